#include "ui-win32/dialogs/crash_guard.h"

#include "platform/crash_log.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace {

struct Report_state {
    std::mutex lock;
    ustring user_message;
    bool cpp_filter = false;
};

Report_state& state()
{
    static Report_state s;
    return s;
}

thread_local crash_guard::Modal_scope* t_modal = nullptr;
// The exception last recorded on this thread: one thrown again from a
// modal run and caught by the guard outside it is reported once.
thread_local std::exception_ptr t_last_recorded;

}  // namespace

namespace crash_guard {

ustring userMessage()
{
    std::lock_guard<std::mutex> guard(state().lock);
    return state().user_message;
}

bool cppFilterActive()
{
    std::lock_guard<std::mutex> guard(state().lock);
    return state().cpp_filter;
}

void reset()
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().user_message.clear();
    state().cpp_filter = false;
}

Modal_scope::Modal_scope(std::function<void()> endLoop) : m_end_loop(std::move(endLoop)), m_outer(t_modal)
{
    t_modal = this;
}

Modal_scope::~Modal_scope()
{
    t_modal = m_outer;
}

void Modal_scope::rethrowCaught()
{
    if (m_caught) {
        std::exception_ptr caught = std::move(m_caught);
        m_caught = nullptr;
        std::rethrow_exception(caught);
    }
}

void recordCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    if (Modal_scope* scope = t_modal; scope != nullptr && !scope->m_caught) {
        scope->m_caught = current;
        if (scope->m_end_loop)
            scope->m_end_loop();
    }
    if (current != nullptr && current == t_last_recorded)
        return;
    t_last_recorded = current;
    ustring text;
    bool standard = false;
    try {
        throw;
    } catch (const std::exception& e) {
        standard = true;
        const char* what = e.what();
        if (what != nullptr && *what != 0)
            utf8ToWideTolerant(std::string_view(what, std::strlen(what)), text);
    } catch (...) {
    }
    {
        std::lock_guard<std::mutex> guard(state().lock);
        if (!text.empty())
            state().user_message = text;
        if (standard)
            state().cpp_filter = true;
    }
    logMessage(kLogErrors, u"Exception in a window message handler: %s", text.empty() ? u"(no text)" : text.c_str());
    platform::CrashLog::instance().writeFile();
}

}  // namespace crash_guard
