#pragma once
// The debugger's output line: a text written to stderr in one write. Any
// thread.

namespace platform {

// Writes the zero-terminated text as it is (no newline added); nothing for null.
void writeDebugOutput(const char* text);

}  // namespace platform
