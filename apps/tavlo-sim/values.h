#pragma once
// How queries print their values. Every form here reads back through LineReader where it is text.
#include <cstdint>
#include <string>

#include "platform/types.h"

// Decimal, with a leading '-' when negative.
std::string FormatInt(std::int64_t v);

// The shortest form that reads back to the same double: "-80", "333", "133.33334350585938", "0.5", "1e+100".
// Not-a-number and infinities print as "nan", "inf", "-inf".
std::string FormatDouble(double v);

// "true" or "false".
std::string FormatBool(bool v);

// The text in double quotes. '"' and '\' are escaped with a backslash, newline and tab as \n and \t, other control
// characters below 0x80 as \xHH, non-printable characters from 0x80 up (C1 controls, invisible format characters,
// noncharacters, unpaired surrogates) as \uHHHH (a character beyond 16 bits as its two surrogates); every other
// character as UTF-8. Hex digits are upper-case.
std::string QuoteText(const WString& text);

// "0x" and upper-case hex digits, zero-padded to at least `digits` digits (never cut short).
std::string FormatHex(std::uint64_t v, int digits);

// What a query prints for something that does not exist: "<missing>".
std::string Missing();
