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

void recordCurrentException()
{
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
    logMessage(kLogErrors, u"Exception in a window message handler: %s",
               text.empty() ? u"(no text)" : text.c_str());
    platform::CrashLog::instance().writeFile();
}

}  // namespace crash_guard
