#pragma once
// The record a starting instance leaves in the hand-off file for the running one.
#include <cstddef>
#include <string>

#include "platform/types.h"

// The record is the first kHandOffRecordBytes bytes of a buffer of
// kHandOffBufferChars UTF-16LE characters holding the command line and its
// zero terminator (zeros after it). A path of up to 126 characters arrives
// whole with its terminator; a longer one arrives cut after 127 characters.
inline constexpr std::size_t kHandOffBufferChars = 256;
inline constexpr std::size_t kHandOffRecordBytes = 255;

// The record for `commandLine`; a command line longer than 255 characters is
// cut to 255 so that the buffer keeps its terminator. Always 255 bytes.
std::string HandOffRecord(const WString& commandLine);
