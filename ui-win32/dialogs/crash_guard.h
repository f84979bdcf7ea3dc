#pragma once
// The crash guard around the handling of a window message: an exception that
// escapes a handler is recorded for the crash report (its text as the
// report's user message, and in the log, category 1). It never leaves the
// handler into the window layer's loop: inside a dialog's modal run the run
// ends and the exception is thrown again from runModal to whoever ran the
// dialog, past every window-layer frame; outside one the message answers 0.
// Window threads.

#include "text/ustring.h"

#include <exception>
#include <functional>

namespace crash_guard {

// What the crash report holds: the user message of the last exception, and
// whether the C++ filter took over (a standard exception was seen).
ustring userMessage();
bool cppFilterActive();
void reset();

// Records the exception in flight (call from a catch block) and, inside a
// modal scope of this thread, ends that scope's loop with it.
void recordCurrentException();

// One dialog's modal run on this thread; scopes nest, the innermost takes
// an exception. endLoop ends the run's loop.
class Modal_scope {
public:
    explicit Modal_scope(std::function<void()> endLoop);
    ~Modal_scope();
    Modal_scope(const Modal_scope&) = delete;
    Modal_scope& operator=(const Modal_scope&) = delete;
    // After the loop: throws the exception a handler let escape, if any.
    void rethrowCaught();
    bool caught() const { return m_caught != nullptr; }

private:
    friend void recordCurrentException();
    std::function<void()> m_end_loop;
    std::exception_ptr m_caught;
    Modal_scope* m_outer;
};

}  // namespace crash_guard

// Runs f; an exception it throws is recorded and the answer is fallback.
template <class R, class F>
R guardedCall(F&& f, R fallback)
{
    try {
        return f();
    } catch (...) {
        crash_guard::recordCurrentException();
        return fallback;
    }
}

template <class F>
void guardedCall(F&& f)
{
    try {
        f();
    } catch (...) {
        crash_guard::recordCurrentException();
    }
}
