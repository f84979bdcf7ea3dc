#include "tests/support/platform/debug_output_capture.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

namespace test_support {

// stderr becomes one end of a packet socket pair, so that each write arrives
// as one packet at the other end, where a thread takes them as they come (a
// full socket would block the writer).
struct Debug_output_capture::State {
    int saved = -1;
    int writeEnd = -1;
    int readEnd = -1;
    mutable std::mutex lock;
    std::vector<std::string> writes;
    std::thread reader;

    // Takes every packet waiting; false once the write end is closed.
    bool drain()
    {
        const std::lock_guard<std::mutex> guard(lock);
        for (;;) {
            char buffer[1 << 16];
            const ssize_t got = ::recv(readEnd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                writes.emplace_back(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
};

Debug_output_capture::Debug_output_capture() : m_state(new State)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        ADD_FAILURE() << "no socket pair for the capture, errno " << errno;
        return;
    }
    m_state->writeEnd = ends[0];
    m_state->readEnd = ends[1];
    m_state->saved = ::dup(STDERR_FILENO);
    ::dup2(m_state->writeEnd, STDERR_FILENO);
    m_state->reader = std::thread([state = m_state.get()] {
        pollfd ready{state->readEnd, POLLIN, 0};
        while (::poll(&ready, 1, -1) >= 0 || errno == EINTR)
            if (!state->drain())
                return;
    });
}

Debug_output_capture::~Debug_output_capture()
{
    if (m_state->saved < 0)
        return;
    ::dup2(m_state->saved, STDERR_FILENO);
    ::close(m_state->saved);
    // The last write end closed: the reader takes what is left and ends.
    ::close(m_state->writeEnd);
    m_state->reader.join();
    ::close(m_state->readEnd);
}

std::string Debug_output_capture::text() const
{
    m_state->drain();
    const std::lock_guard<std::mutex> guard(m_state->lock);
    std::string all;
    for (const std::string& write : m_state->writes)
        all += write;
    return all;
}

int Debug_output_capture::writeCount() const
{
    m_state->drain();
    const std::lock_guard<std::mutex> guard(m_state->lock);
    return static_cast<int>(m_state->writes.size());
}

std::string Debug_output_capture::lastWrite() const
{
    m_state->drain();
    const std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->writes.empty() ? std::string() : m_state->writes.back();
}

}  // namespace test_support
