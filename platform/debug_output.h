#pragma once
// The debugger's output line: a text written to stderr in one write. Tests
// capture the writes instead. Any thread.

#include <string>

namespace platform {

// Writes the zero-terminated text as it is (no newline added); nothing for null.
void writeDebugOutput(const char* text);

// While one exists, writeDebugOutput appends to it instead of stderr. One at
// a time; the text may be read while no other thread writes.
class Debug_output_capture {
public:
    Debug_output_capture();
    ~Debug_output_capture();
    Debug_output_capture(const Debug_output_capture&) = delete;
    Debug_output_capture& operator=(const Debug_output_capture&) = delete;

    // Every write since the capture began, one entry per write.
    std::string text() const;
    int writeCount() const;
    std::string lastWrite() const;

private:
    friend void writeDebugOutput(const char* text);
    void add(const char* text);

    struct State;
    State* m_state;
};

}  // namespace platform
