#pragma once
// The record a starting instance leaves in the hand-off file for the running one.
#include <cstddef>
#include <string>

#include "platform/types.h"

// The record holds the command line (at most kHandOffBufferChars - 1
// characters) in UTF-16LE. A command line under kHandOffShortChars characters
// gives the first kHandOffRecordBytes bytes of the zero-filled buffer, the
// record older readers expect; a longer one gives its characters and a zero
// terminator, so it arrives whole, while a reader of only the first 255 bytes
// still finds its first 127 characters there.
inline constexpr std::size_t kHandOffBufferChars = 256;
inline constexpr std::size_t kHandOffRecordBytes = 255;
inline constexpr std::size_t kHandOffShortChars = 128;
// The largest record: 255 characters and the terminator.
inline constexpr std::size_t kHandOffMaxRecordBytes = 2 * kHandOffBufferChars;

// The record for `commandLine`; a command line longer than 255 characters is
// cut to 255. Never shorter than kHandOffRecordBytes.
std::string HandOffRecord(const WString& commandLine);
