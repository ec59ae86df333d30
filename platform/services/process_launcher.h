#pragma once
// Starting other programs on the host.
#include <string>

// Starts hostProgram (an absolute host path) as a new process with `argument`
// as its one argument (none when empty), never through a shell, and returns
// without waiting. The child starts with default signal handling and an empty
// signal mask, and is reaped when it ends so no zombie is left. False when the
// program does not exist, is not a regular executable file, or cannot start.
bool LaunchProcess(const std::string& hostProgram, const std::string& argument);
