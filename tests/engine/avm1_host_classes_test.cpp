// The classes that face a host this player does not have: ExternalInterface,
// LocalConnection, ContextMenu(Item) and FileReferenceList keep what scripts
// give them and answer as a player with no container, menu or file dialog.
#include <gtest/gtest.h>

#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

// MovieUrl returns whatever url holds at the time of each call, so one LocalConnection can be
// asked its domain for several urls in turn.
class UrlHost : public avm1test::LogHost {
 public:
  std::string MovieUrl() override { return url; }
  std::string url;
};

// Fetches flash.<package>.<cls> without constructing it. ExternalInterface is used through its
// class members, and FileReferenceList is constructed by the caller.
Value Package(Script& s, const char* package, const char* cls) { return s.Get(s.Get(s.Global("flash"), package), cls); }

TEST(Avm1HostClasses, ExternalInterfaceIsAbsentAndUnescapesTheFiveEntities) {
  Script s;
  Value ei = Package(s, "external", "ExternalInterface");
  // With no container, available is false, addCallback answers false and call gives null.
  EXPECT_EQ(s.Str(s.Get(ei, "available")), "false");
  EXPECT_EQ(s.Str(s.Call(ei, "addCallback", {s.Text("f"), Value(), Value()})), "false");
  EXPECT_TRUE(s.Call(ei, "call", {s.Text("f")}).IsNull());
  // With no argument, or an empty string, _unescapeXML gives null.
  EXPECT_TRUE(s.Call(ei, "_unescapeXML").IsNull());
  EXPECT_TRUE(s.Call(ei, "_unescapeXML", {s.Text("")}).IsNull());
  // Only the five lower-case named entities are replaced, in a single pass, so "&amp;gt;" becomes
  // "&gt;" and not ">". Other cases and numeric references are left as written.
  const std::pair<const char*, const char*> cases[] = {
      {"a&amp;b&lt;c&gt;d&quot;e&apos;f", "a&b<c>d\"e'f"},
      {"&amp;gt;", "&gt;"},  // one pass
      {"a&LT;b&Amp;c&#x20;", "a&LT;b&Amp;c&#x20;"},
      {"null", "null"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(s.Str(s.Call(ei, "_unescapeXML", {s.Text(in)})), out) << in;
  EXPECT_EQ(s.Str(s.Call(ei, "_unescapeXML", {Value::Null()})), "null");
}

TEST(Avm1HostClasses, LocalConnectionNamesItsDomainAndChecksNames) {
  UrlHost host;
  // Builds the machine directly on UrlHost, because Script always owns a plain LogHost.
  avm1::Vm vm(host, 8);
  auto call = [&](Value o, const char* name, std::vector<Value> args = {}) {
    return vm.ToString(vm.CallMethod(o, vm.Intern(name), avm1::Args{args.data(), args.size()}));
  };
  // LocalConnection is a global, reached outside the flash package.
  Value lc = vm.Construct(vm.Get(vm.global(), vm.Intern("LocalConnection")), {});
  // A file url gives localhost; any other url gives its host name without port, path or query.
  const std::pair<const char*, const char*> domains[] = {
      {"file:///home/a/movie.swf", "localhost"},
      {"http://example.org:8080/m.swf", "example.org"},
      {"https://games.example.com/x/y.swf?z", "games.example.com"},
  };
  for (const auto& [url, domain] : domains) {
    host.url = url;
    EXPECT_EQ(call(lc, "domain"), domain) << url;
  }
  // A plain name connects; a name holding a colon, or a value that is not a string, is refused.
  EXPECT_EQ(call(lc, "connect", {vm.Text("channel")}), "true");
  EXPECT_EQ(call(lc, "connect", {vm.Text("a:b")}), "false");
  EXPECT_EQ(call(lc, "connect", {Value(3)}), "false");
}

TEST(Avm1HostClasses, ContextMenuItemsAndFileListsKeepWhatScriptsGive) {
  Script s;
  Value item = s.New("ContextMenuItem", {s.Text("Go"), Value()});
  EXPECT_EQ(s.Str(s.Get(item, "caption")), "Go");
  EXPECT_EQ(s.Str(s.Get(item, "separatorBefore")), "false");
  EXPECT_EQ(s.Str(s.Get(item, "enabled")), "true");
  EXPECT_EQ(s.Str(s.Get(item, "visible")), "true");
  EXPECT_EQ(s.Str(s.Get(s.Call(item, "copy"), "caption")), "Go");
  Value menu = s.New("ContextMenu");
  s.Call(menu, "hideBuiltInItems");
  EXPECT_EQ(s.Str(s.Get(s.Get(menu, "builtInItems"), "zoom")), "false");
  EXPECT_EQ(s.Str(s.Get(s.Get(menu, "customItems"), "length")), "0");

  Value list = s.vm.Construct(Package(s, "net", "FileReferenceList"), {});
  Value listener = Value(s.vm.NewObject());
  s.Call(list, "addListener", {listener});
  EXPECT_EQ(s.Str(s.Get(s.Get(list, "_listeners"), "length")), "1");
  EXPECT_EQ(s.Str(s.Call(list, "browse")), "false");
}

}  // namespace
