#include "platform/debug_output.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

struct Debug_output_capture::State {
    mutable std::mutex lock;
    std::vector<std::string> writes;
};

namespace {

std::atomic<Debug_output_capture*> gCapture{nullptr};

}  // namespace

void writeDebugOutput(const char* text)
{
    if (text == nullptr)
        return;
    if (Debug_output_capture* capture = gCapture.load()) {
        capture->add(text);
        return;
    }
    // One write call, so that lines of two threads do not interleave; a
    // partial write only goes on with the rest.
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

Debug_output_capture::Debug_output_capture() : m_state(new State)
{
    gCapture.store(this);
}

Debug_output_capture::~Debug_output_capture()
{
    Debug_output_capture* expected = this;
    gCapture.compare_exchange_strong(expected, nullptr);
    delete m_state;
}

void Debug_output_capture::add(const char* text)
{
    const std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->writes.emplace_back(text);
}

std::string Debug_output_capture::text() const
{
    const std::lock_guard<std::mutex> guard(m_state->lock);
    std::string all;
    for (const std::string& write : m_state->writes)
        all += write;
    return all;
}

int Debug_output_capture::writeCount() const
{
    const std::lock_guard<std::mutex> guard(m_state->lock);
    return static_cast<int>(m_state->writes.size());
}

std::string Debug_output_capture::lastWrite() const
{
    const std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->writes.empty() ? std::string() : m_state->writes.back();
}

}  // namespace platform
