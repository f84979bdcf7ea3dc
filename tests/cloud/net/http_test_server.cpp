#include "http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace http_test {

namespace {

// Reads until the head's empty line, then the body its Content-Length
// names; false when the peer closes first.
bool readRequest(int fd, std::string& request)
{
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                headEnd += 4;
                const std::string head = data.substr(0, headEnd);
                const char* mark = strcasestr(head.c_str(), "\r\nContent-Length:");
                wanted = headEnd + (mark != nullptr ? std::strtoul(mark + 17, nullptr, 10) : 0);
            }
        }
        if (headEnd != std::string::npos && data.size() >= wanted) {
            request = data.substr(0, wanted);
            return true;
        }
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

void sendAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        done += static_cast<std::size_t>(sent);
    }
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<Step> script) : m_script(std::move(script))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0)
        std::abort();
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer()
{
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
}

std::string ScriptedServer::hostText() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> ScriptedServer::requests()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_requests;
}

void ScriptedServer::serve()
{
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        while (serveConnection(fd)) {
        }
        ::close(fd);
    }
}

bool ScriptedServer::serveConnection(int fd)
{
    std::string request;
    if (!readRequest(fd, request))
        return false;
    Step step;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_requests.push_back(request);
        if (m_next < m_script.size())
            step = m_script[m_next++];
        else
            step.reply = "HTTP/1.1 500 Server Error\r\nContent-Length: 0\r\n\r\n";
    }
    if (step.after == Step::After::resetInstead) {
        linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        return false;
    }
    for (std::size_t at; (at = step.reply.find("$PORT")) != std::string::npos;)
        step.reply.replace(at, 5, std::to_string(m_port));
    sendAll(fd, step.reply);
    return step.after == Step::After::keep;
}

}  // namespace http_test
