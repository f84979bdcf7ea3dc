#pragma once
// Catches what the process writes to stderr (the debugger's output line of
// platform/debug_output.h), one entry per write, while one exists. One at a
// time, on the thread that made it; the writes may come from any thread.

#include <memory>
#include <string>

namespace test_support {

class Debug_output_capture {
public:
    Debug_output_capture();
    // Puts stderr back.
    ~Debug_output_capture();
    Debug_output_capture(const Debug_output_capture&) = delete;
    Debug_output_capture& operator=(const Debug_output_capture&) = delete;

    // Every write since the capture began, in order.
    std::string text() const;
    int writeCount() const;
    std::string lastWrite() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace test_support
