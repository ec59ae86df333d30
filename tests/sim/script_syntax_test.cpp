/*
 * Tests the script text layer: SplitLines cuts a whole script into numbered lines, and LineReader
 * takes one line apart from left to right with Word, Number, Text, TextBytes and Rest. The reader
 * treats a '#' outside quotes as the start of a comment, and AtEnd counts a line holding only
 * blanks and a comment as finished. Each read that returns nullopt leaves a message in Error. A
 * failed Number leaves its word in place, so callers can try another read on the same word.
 */
#include "apps/tavlo-sim/script_syntax.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Shared by the SplitLines and word-splitting tables; in the word table, lines holds the expected
// words, and any failure appears as an "ERROR: " entry.
struct SplitCase {
  const char* name;
  std::string script;
  std::vector<std::string> lines;  // numbered from 1
};

// A break ends a line rather than separating two lines: "a\nb\n" gives 2 lines and "\n" gives 1
// empty line. A leading byte-order mark is dropped, and a CR is only part of a break when an LF
// follows it.
TEST(SplitLinesTest, KeepsLineNumbersAcrossLineBreakStyles) {
  const SplitCase cases[] = {
      {"empty", "", {}},
      {"no final break", "a\nb", {"a", "b"}},
      {"final break adds no line", "a\nb\n", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"blank lines count", "a\n\n\r\nb", {"a", "", "", "b"}},
      {"only a break", "\n", {""}},
      {"byte-order mark", "\xEF\xBB\xBFstart\nexit", {"start", "exit"}},
      {"lone cr stays in the line", "a\rb\n", {"a\rb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = SplitLines(c.script);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Numbers run 1, 2, 3 with no gaps, so blank lines keep later numbers matching the script.
      EXPECT_EQ(lines[i].number, static_cast<int>(i) + 1);
      EXPECT_EQ(lines[i].text, c.lines[i]);
    }
  }
}

// Stops at the first failed Word, so a table row ends with at most one error entry.
std::vector<std::string> AllWords(std::string_view line) {
  LineReader reader(line);
  std::vector<std::string> words;
  while (!reader.AtEnd()) {
    auto word = reader.Word();
    if (!word) {
      words.push_back("ERROR: " + reader.Error());
      break;
    }
    words.push_back(*word);
  }
  return words;
}

// A '#' ends the words even when glued to one, except inside quotes. A quote in the middle of a
// word is plain text. An unclosed quote swallows the '#', so that row fails with missing closing
// quote, not a comment.
TEST(LineReaderTest, SplitsWordsAndDropsComments) {
  const SplitCase cases[] = {
      {"blanks and tabs", "  screen\t240   320 ", {"screen", "240", "320"}},
      {"empty", "", {}},
      {"comment only", "   # nothing here", {}},
      {"comment after words", "advance 50 # one tick", {"advance", "50"}},
      {"comment glued to a word", "advance 50#tick", {"advance", "50"}},
      {"quoted word holds blanks", R"(file "\\My Documents\\a b.txt" hi)", {"file", "\\My Documents\\a b.txt", "hi"}},
      {"hash inside quotes is text", R"(registry "a#b" x # c)", {"registry", "a#b", "x"}},
      {"escaped quote inside quotes", R"("say \"#\"" # c)", {"say \"#\""}},
      {"quote inside a word is plain", R"(a"b # c)", {"a\"b"}},
      {"text glued to a closing quote", R"("ab"c d)", {"ERROR: unexpected text after the closing quote: 'c'"}},
      {"unclosed quote hides the hash", R"(x "a # b)", {"x", "ERROR: missing closing quote"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AllWords(c.script), c.lines);
  }
}

// After "exit", only "  # done" is left, which AtEnd already treats as the end, so Word fails.
TEST(LineReaderTest, WordAtTheEndFails) {
  LineReader reader("exit  # done");
  ASSERT_EQ(reader.Word(), "exit");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Word(), std::nullopt);
  EXPECT_EQ(reader.Error(), "expected a word, found the end of the line");
}

struct NumberCase {
  const char* word;
  std::optional<std::int64_t> value;
  const char* error;  // when value is nullopt
};

// Decimal or 0x/0X hex digits in either case, with one optional leading minus and leading zeros
// allowed. The full int64 range is accepted: "-9223372036854775808" is INT64_MIN, one more than
// INT64_MAX is out of range. Plus signs, fractions, quotes and trailing letters are not numbers.
TEST(LineReaderTest, ReadsNumbers) {
  const NumberCase cases[] = {
      {"0", 0, ""},
      {"50", 50, ""},
      {"-80", -80, ""},
      {"007", 7, ""},
      {"0x86", 0x86, ""},
      {"0XfF", 255, ""},
      {"-0x10", -16, ""},
      {"9223372036854775807", INT64_MAX, ""},
      {"-9223372036854775808", INT64_MIN, ""},
      {"0x7FFFFFFFFFFFFFFF", INT64_MAX, ""},
      {"9223372036854775808", std::nullopt, "number out of range: '9223372036854775808'"},
      {"0x10000000000000000", std::nullopt, "number out of range: '0x10000000000000000'"},
      {"abc", std::nullopt, "expected a number, found 'abc'"},
      {"12px", std::nullopt, "expected a number, found '12px'"},
      {"0x", std::nullopt, "expected a number, found '0x'"},
      {"0xG1", std::nullopt, "expected a number, found '0xG1'"},
      {"-", std::nullopt, "expected a number, found '-'"},
      {"--5", std::nullopt, "expected a number, found '--5'"},
      {"+5", std::nullopt, "expected a number, found '+5'"},
      {"1.5", std::nullopt, "expected a number, found '1.5'"},
      {"\"5\"", std::nullopt, "expected a number, found '\"5\"'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // The trailing " next" shows how far Number moved: after a success Word finds "next", and
    // after a failure Rest still holds the whole line.
    LineReader reader(std::string(c.word) + " next");
    EXPECT_EQ(reader.Number(), c.value);
    if (c.value) {
      EXPECT_EQ(reader.Word(), "next");
    } else {
      EXPECT_EQ(reader.Error(), c.error);
      EXPECT_EQ(reader.Rest(), std::string(c.word) + " next") << "a failed Number must not consume the word";
    }
  }
}

// The comment after 5 counts as the end of the line, so the second Number fails with the
// end-of-line message.
TEST(LineReaderTest, NumberAtTheEndOrBeforeAComment) {
  LineReader reader("seek 5 # pos");
  ASSERT_EQ(reader.Word(), "seek");
  EXPECT_EQ(reader.Number(), 5);
  EXPECT_EQ(reader.Number(), std::nullopt);
  EXPECT_EQ(reader.Error(), "expected a number, found the end of the line");
}

// Text returns UTF-16 code units, while TextBytes returns the raw bytes of the same line.
struct TextCase {
  const char* name;
  std::string line;  // read with Text() from its start
  std::optional<WString> text;
  std::optional<std::string> bytes;  // TextBytes() of the same line
  std::string error;                 // when both fail
};

TEST(LineReaderTest, ReadsTextAndTextBytes) {
  const TextCase cases[] = {
      {"nothing left", "", u"", "", ""},
      {"only a comment", "  # c", u"", "", ""},
      {"unquoted keeps backslashes", R"( \Movies\intro.swf  )", u"\\Movies\\intro.swf", "\\Movies\\intro.swf", ""},
      {"unquoted stops at comment", "hello world # c", u"hello world", "hello world", ""},
      {"unquoted inner quote is plain", R"(5" tall # c)", u"5\" tall", "5\" tall", ""},
      {"unquoted is UTF-8", "caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9", ""},
      {"quoted keeps blanks and hash", R"(  " a # b "  # c)", u" a # b ", " a # b ", ""},
      {"empty quotes", R"("")", u"", "", ""},
      {"simple escapes", R"("\"q\" \\ \n\t")", u"\"q\" \\ \n\t", "\"q\" \\ \n\t", ""},
      {"hex bytes join into UTF-8", R"("caf\xC3\xA9!")", u"caf\u00E9!", "caf\xC3\xA9!", ""},
      {"hex byte joins literal UTF-8", "\"\\xC3\xA9\"", u"\u00E9", "\xC3\xA9", ""},
      {"lone high byte", R"("\xFF")", u"\uFFFD", "\xFF", ""},
      {"hex byte zero", R"("a\x00b")", WString(u"a\0b", 3), std::string("a\0b", 3), ""},
      {"u escape", R"("\u00e9\u4E2D")", u"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD", ""},
      {"surrogate pair", R"("\uD83D\uDE00")", u"\U0001F600", "\xF0\x9F\x98\x80", ""},
      {"lone surrogate stays a unit", R"("\uD800")", WString(1, char16_t{0xD800}), "\xEF\xBF\xBD", ""},
      {"u escape cuts a byte run", R"("\xC3\u0041\xA9")", u"\uFFFDA\uFFFD",
       "\xC3"
       "A\xA9",
       ""},
      {"bad escape letter", R"("a\qb")", std::nullopt, std::nullopt, R"(bad escape '\q')"},
      {"short hex escape", R"("\x4")", std::nullopt, std::nullopt, R"(bad escape '\x4"')"},
      {"non-hex u escape", R"("\u12G4")", std::nullopt, std::nullopt, R"(bad escape '\u12G4')"},
      {"hex escape at line end", R"("\x)", std::nullopt, std::nullopt, R"(bad escape '\x')"},
      {"missing closing quote", R"("abc)", std::nullopt, std::nullopt, "missing closing quote"},
      {"escaped final quote", R"("abc\")", std::nullopt, std::nullopt, "missing closing quote"},
      {"backslash at line end", "\"abc\\", std::nullopt, std::nullopt, "missing closing quote"},
      {"text after closing quote", R"("a" b # c)", std::nullopt, std::nullopt,
       "unexpected text after the closing quote: 'b'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineReader textReader(c.line);
    EXPECT_EQ(textReader.Text(), c.text);
    LineReader bytesReader(c.line);
    EXPECT_EQ(bytesReader.TextBytes(), c.bytes);
    // Both forms share one escape and quote grammar, so they fail on the same rows with the same
    // message. A successful Text has consumed everything up to the comment.
    if (!c.text) {
      EXPECT_EQ(textReader.Error(), c.error);
      EXPECT_EQ(bytesReader.Error(), c.error);
    } else {
      EXPECT_TRUE(textReader.AtEnd());
    }
  }
}

// Rest hands back what is left without decoding it, quotes and escapes as written. It drops the
// trailing blanks and the comment and leaves the reader at the end.
TEST(LineReaderTest, RestKeepsQuotesAndEscapes) {
  LineReader reader(R"(expect popup  "Play/Pause #1\"" view   # the pop-up)");
  ASSERT_EQ(reader.Word(), "expect");
  ASSERT_EQ(reader.Word(), "popup");
  EXPECT_EQ(reader.Rest(), R"("Play/Pause #1\"" view)");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Rest(), "");
}

// "0x190" reads as 400. Number then fails on "frames" without consuming it, so the following Word
// still gets it. Text reads "compressed" unquoted and stops at the comment.
TEST(LineReaderTest, ReadsACommandLeftToRight) {
  LineReader reader(R"(movie "\\My Movies\\a.swf" 550 0x190 frames 200 compressed # big)");
  EXPECT_EQ(reader.Word(), "movie");
  EXPECT_EQ(reader.Word(), "\\My Movies\\a.swf");
  EXPECT_EQ(reader.Number(), 550);
  EXPECT_EQ(reader.Number(), 400);
  EXPECT_EQ(reader.Number(), std::nullopt);
  EXPECT_EQ(reader.Word(), "frames");
  EXPECT_EQ(reader.Number(), 200);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.Text(), u"compressed");
  EXPECT_TRUE(reader.AtEnd());
}

// Every prefix of lines full of quotes, escapes and comments, read in every way: no reader may run past the line.
TEST(LineReaderTest, TruncatedLinesNeverReadOutOfBounds) {
  // Cutting these lines at every length leaves the reader ending inside quotes, escapes, hex
  // digits and surrogate pairs.
  const std::string lines[] = {
      R"(file "\\a b\\c.txt" "x\"y\\\xC3\xA9\u00E9\uD83D\uDE00\t\n" # "c")",
      R"(a"b "c\" -0x7F 12 "#" \x "\u12)",
  };
  for (const auto& line : lines) {
    for (std::size_t n = 0; n <= line.size(); ++n) {
      const std::string prefix = line.substr(0, n);
      // Each mode starts the rotation with a different read, so every method meets every cut
      // first.
      for (int mode = 0; mode < 4; ++mode) {
        LineReader reader(prefix);
        // The cap of 12 steps ends the loop even when failed reads consume nothing, as a failed
        // Number does.
        for (int step = 0; step < 12 && !reader.AtEnd(); ++step) {
          switch ((mode + step) % 4) {
            case 0:
              (void)reader.Word();
              break;
            case 1:
              (void)reader.Number();
              break;
            case 2:
              (void)reader.Text();
              break;
            default:
              (void)reader.TextBytes();
              break;
          }
        }
        (void)reader.Rest();
        EXPECT_TRUE(reader.AtEnd());
      }
    }
  }
}

}  // namespace
