#pragma once
// A one-request HTTP server on 127.0.0.1 for the upload tests: it takes one
// request on a port of its own, keeps its bytes and answers with the status
// it was given. Its thread ends after the request or when the server goes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

class Local_http_server {
public:
    explicit Local_http_server(int status) : m_status(status)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~Local_http_server()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    Local_http_server(const Local_http_server&) = delete;
    Local_http_server& operator=(const Local_http_server&) = delete;

    std::string address(const std::string& path = "/receive_history.cgi") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // The request as it came, headers and body; empty before one came.
    std::string request() const
    {
        std::lock_guard lock(m_lock);
        return m_request;
    }
    int requests() const { return m_count.load(); }

private:
    bool readable(int fd) const
    {
        while (!m_stop) {
            pollfd entry{fd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, 20);
            if (ready > 0)
                return true;
        }
        return false;
    }
    void serve()
    {
        if (!readable(m_listener))
            return;
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            return;
        std::string bytes;
        std::size_t wanted = std::string::npos;
        bool continued = false;
        char buffer[4096];
        while (wanted == std::string::npos || bytes.size() < wanted) {
            if (!readable(peer))
                break;
            const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            const std::size_t end = bytes.find("\r\n\r\n");
            if (end == std::string::npos || wanted != std::string::npos)
                continue;
            const std::string headers = bytes.substr(0, end);
            const std::size_t at = headers.find("Content-Length: ");
            wanted = end + 4 + (at == std::string::npos ? 0 : std::stoul(headers.substr(at + 16)));
            if (!continued && headers.find("Expect: 100-continue") != std::string::npos) {
                continued = true;
                const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
                (void)::send(peer, go.data(), go.size(), MSG_NOSIGNAL);
            }
        }
        {
            std::lock_guard lock(m_lock);
            m_request = bytes;
        }
        const std::string answer =
            "HTTP/1.1 " + std::to_string(m_status) + " Answer\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        (void)::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(peer);
        ++m_count;
    }

    int m_status;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    mutable std::mutex m_lock;
    std::string m_request;
    std::thread m_thread;
};

}  // namespace test_support
