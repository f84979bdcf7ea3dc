#pragma once
// The crash guard around the handling of a window message: an exception that
// escapes a handler is recorded for the crash report (its text as the
// report's user message, and in the log, category 1) and the message answers
// 0. Window threads.

#include "text/ustring.h"

#include <exception>
#include <functional>

namespace crash_guard {

// What the crash report holds: the user message of the last exception, and
// whether the C++ filter took over (a standard exception was seen).
ustring userMessage();
bool cppFilterActive();
void reset();

// Records the exception in flight (call from a catch block).
void recordCurrentException();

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
