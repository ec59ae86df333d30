#pragma once
// The lexical layer of the scenario language: lines, words, numbers and texts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct ScriptLine {
  int number = 0;    // 1-based line number in the script
  std::string text;  // the line as written, without its line break
};

// Splits a script into its lines. Accepts "\n" and "\r\n" line breaks and a leading UTF-8 byte-order mark; a final
// line break does not start another (empty) line.
std::vector<ScriptLine> SplitLines(std::string_view script);

// Reads the words of one line, left to right. Blanks are spaces and tabs. A '#' outside a double-quoted string
// starts a comment that runs to the end of the line.
//
// Each reader returns nullopt on failure, leaves the position where it was and sets Error(); on success the value
// is consumed.
class LineReader {
 public:
  explicit LineReader(std::string_view line);

  // True when only blanks or a comment are left.
  bool AtEnd() const;

  // The next blank-separated word, as written. A word that starts with '"' is one quoted string (escapes as in
  // Text, \xHH kept as a raw byte), so that a path holding blanks can be followed by more words.
  std::optional<std::string> Word();

  // The next word as a number: decimal or 0x hexadecimal, with an optional leading '-'; it must fit in 64 signed
  // bits. nullopt (nothing consumed) if the next word is not one.
  std::optional<std::int64_t> Number();

  // The rest of the line as text: either one double-quoted string with the escapes \" \\ \n \t \xHH \uHHHH, or the
  // unquoted rest of the line trimmed of blanks and taken as UTF-8 with no escapes. \xHH is a byte: bytes are
  // gathered and decoded as UTF-8 together with the literal text around them; \uHHHH is one 16-bit unit. Empty
  // when nothing is left. Fails on a bad escape, a missing closing quote or text after the closing quote.
  std::optional<WString> Text();

  // Like Text, as UTF-8 bytes: \xHH stays a raw byte and \uHHHH is encoded as UTF-8 (for file contents).
  std::optional<std::string> TextBytes();

  // The rest of the line exactly as written, comment removed and trimmed of blanks: quotes and escapes are kept
  // (for comparing against a printed value). Always succeeds; empty when nothing is left.
  std::string Rest();

  // The message of the last failure, e.g. "expected a number, found 'abc'".
  const std::string& Error() const { return error_; }

 private:
  struct TextForms {
    WString text;       // bytes decoded as UTF-8, \uHHHH as given
    std::string bytes;  // \xHH raw, \uHHHH encoded as UTF-8
  };
  std::optional<TextForms> ReadText();
  void SkipBlanks();
  std::string_view PeekWord() const;  // the next unquoted word after the blanks; empty at the end
  bool Fail(std::string message);

  std::string line_;
  std::size_t end_ = 0;  // where the comment starts, or the line's length
  std::size_t pos_ = 0;
  std::string error_;
};
