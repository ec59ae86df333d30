// Target paths as getProperty, tellTarget and eval read them: slash, dot and
// colon forms, levels and parents, and the narrower SWF 4 rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scripted_movie.h"

namespace {

using namespace scripted;

std::vector<std::uint8_t> CString(const std::string& s) {
  std::vector<std::uint8_t> b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

const std::string kPrimitive = "Parameters of primitive types are no longer coerced into the required type - Object.";

struct PathCase {
  std::string path;
  std::string named;  // _target of what the path names, "undefined" for nothing
};

// _root.a (with a.child inside) and _root.b, placed by the timeline; a holds
// the variable v and the root the variable n.
std::vector<SwfTag> Scene(const Asm& script) {
  Asm inA;
  inA.Str("v").Str("text").Op(act::SetVariable);
  Asm inRoot;
  inRoot.Str("n").Num(5).Op(act::SetVariable);
  return {SpriteTag(1, {{}}),   SpriteTag(2, {{PlaceClip(1, 1, "child"), DoAction(inA)}}),
          PlaceClip(1, 2, "a"), PlaceClip(2, 2, "b"),
          DoAction(inRoot),     DoAction(script)};
}

// getProperty(path, _target) for each case, traced; with `from`, inside tellTarget(from).
std::string TargetsOf(const std::vector<PathCase>& cases, int version, const std::string& from = "") {
  Asm a;
  if (!from.empty()) a.Rec(act::SetTarget, CString(from));
  for (const PathCase& c : cases) a.Str(c.path).Num(11).Op(act::GetProperty).Op(act::Trace);
  if (!from.empty()) a.Rec(act::SetTarget, {0});
  ScriptedMovie run({Scene(a)}, version);
  return run.Take();
}

std::string Expected(const std::vector<PathCase>& cases) {
  std::string want;
  for (const PathCase& c : cases) want += c.named + "\n";
  return want;
}

TEST(TargetPaths, SlashDotAndColonFormsNameClips) {
  const std::vector<PathCase> cases = {
      {"/", "/"},
      {"//", "undefined"},  // an empty name before a slash names nothing
      {"/a/", "/a"},
      {"a/child", "/a/child"},
      {"a.child", "/a/child"},
      {"a:child", "/a/child"},
      {"_level0.a/child", "/a/child"},
      {"_level0/a.child", "undefined"},  // after a slash a dot belongs to the name
      {"_level0/:a", "/a"},              // a part after ':' may start empty
      {"_level0/:::a", "/a"},
      {"a/..", "/"},
      {"a/..:b", "/b"},
      {"_level0...", "/"},  // ".." after a dot is no parent: empty names
      {"_level0/../a", "undefined"},
      {"_flash0/a", "/a"},
      {"/_level0/a", "/a"},
      {"_root/b", "/b"},
      {"_level0/a:_level0", "/"},
      {"a:_level0..", "/"},
      {"_flash0/_flash0:/", "/"},  // a part that starts with '/' starts at the root
      {"this", "undefined"},
      {".a", "undefined"},
      {"n", kPrimitive + "\nundefined"},  // a variable is no clip, as the log says
      {"unknown/_level0", "undefined"},
  };
  EXPECT_EQ(TargetsOf(cases, 6), Expected(cases));
}

TEST(TargetPaths, PathsReadFromTheTargetOfTellTarget) {
  const std::vector<PathCase> cases = {
      {"", "/a"}, {"..", "/"}, {"../b", "/b"}, {"child", "/a/child"}, {"_parent.b", "/b"}, {"/b", "/b"},
  };
  EXPECT_EQ(TargetsOf(cases, 6, "a"), Expected(cases));
}

TEST(TargetPaths, SwfFourSplitsAtSlashesAndKnowsLevelsFirstOnly) {
  const std::vector<PathCase> cases = {
      {"/a", "/a"},
      {"a/child", "/a/child"},
      {"a/../b", "/b"},
      {"_level0:x", "/"},  // the level name ends at the number
      {"a:child", "undefined"},
      {"a.child", "undefined"},
      {"_root", "undefined"},
      {"/_level0", "undefined"},
      {"n", "undefined"},
  };
  EXPECT_EQ(TargetsOf(cases, 4), Expected(cases));
}

TEST(TargetPaths, EvalSplitsTheVariableAtTheLastColonOrDot) {
  const std::vector<PathCase> cases = {
      {"a:v", "text"},
      {"/a/:v", "text"},
      {"a/../a:v", "text"},
      {"a.v", "text"},
      {"_level0:a.v", "text"},
      {"_level0/:a:v", "text"},
      {"/:n", "5"},
      {":n", "undefined"},
      {".n", "undefined"},
      {"_level0/::a", "undefined"},  // the holder "_level0/:" names nothing
      {"a/..", "undefined"},
      {"a/child", "_level0.a.child"},
  };
  Asm a;
  for (const PathCase& c : cases) a.Str(c.path).Op(act::GetVariable).Op(act::Trace);
  ScriptedMovie run({Scene(a)}, 6);
  EXPECT_EQ(run.Take(), Expected(cases));
}

TEST(TargetPaths, AFailedTellTargetNamesNoClipButReadsNamesInTheRoot) {
  Asm a;
  a.Rec(act::SetTarget, CString("nowhere"));
  a.Str("").Num(11).Op(act::GetProperty).Op(act::Trace);
  a.Str("n").Op(act::GetVariable).Op(act::Trace);
  a.Rec(act::SetTarget, {0});
  ScriptedMovie run({Scene(a)}, 6);
  EXPECT_EQ(run.Take(), "undefined\n5\n");
}

}  // namespace
