/*
 * Plays a fixed script of HTTP replies from a thread of its own. The constructor binds a loopback
 * port and starts the thread; serve() takes one connection at a time, and serveConnection() reads
 * a request, records it and plays the next step until a step or the client ends the connection.
 * Peer lets the same reading and writing code work with and without TLS. m_lock guards the
 * recorded requests, which the test's thread copies while the server runs.
 */
#include "http_test_server.h"

#include "test_authority.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace http_test {

// A connection, plain or through TLS.
struct ScriptedServer::Peer {
    int fd = -1;
    SSL* ssl = nullptr;

    long receive(char* buffer, int size)
    {
        return ssl != nullptr ? SSL_read(ssl, buffer, size) : ::recv(fd, buffer, static_cast<std::size_t>(size), 0);
    }
    long send(const char* bytes, std::size_t size)
    {
        // SSL_write takes an int length, so one call gets at most 1 MiB; sendAll() loops over what
        // is left.
        return ssl != nullptr ? SSL_write(ssl, bytes, static_cast<int>(std::min<std::size_t>(size, 1 << 20)))
                              : ::send(fd, bytes, size, MSG_NOSIGNAL);
    }
};

namespace {

// Reads until the head's empty line, then the body its Content-Length
// names; false when the peer closes first.
template <typename Peer>
bool readRequest(Peer& peer, std::string& request)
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
                // The leading line break ties the match to the start of a header line, and case is
                // ignored. The 17 skipped below is the length of the whole mark: a 60-byte head
                // with "Content-Length: 5" gives a wanted size of 65.
                const char* mark = strcasestr(head.c_str(), "\r\nContent-Length:");
                wanted = headEnd + (mark != nullptr ? std::strtoul(mark + 17, nullptr, 10) : 0);
            }
        }
        // Bytes past the wanted size are dropped with data, so a client must wait for the reply
        // before it sends its next request.
        if (headEnd != std::string::npos && data.size() >= wanted) {
            request = data.substr(0, wanted);
            return true;
        }
        const long got = peer.receive(buffer, sizeof buffer);
        if (got <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

template <typename Peer>
void sendAll(Peer& peer, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long sent = peer.send(bytes.data() + done, bytes.size() - done);
        if (sent <= 0)
            return;
        done += static_cast<std::size_t>(sent);
    }
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<Step> script, const cloud_test::Credential* tls)
    : m_script(std::move(script))
{
    if (tls != nullptr) {
        m_tls = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_tls, tls->certificate);
        SSL_CTX_use_PrivateKey(m_tls, tls->key);
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 8) != 0)
        std::abort();
    // The bind asked for port 0, so the system chose the port; it is read back here, before the
    // thread that uses it starts.
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer()
{
    // The flag is set before the shutdown wakes the poll, so the loop sees it on its next turn.
    // The join also waits for a connection still being served: clients must close theirs first.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
    if (m_tls != nullptr)
        SSL_CTX_free(m_tls);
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
    // A peer gone mid-write must not end the test process.
    sigset_t pipe;
    // MSG_NOSIGNAL covers the plain sends alone; SSL_write writes without it, so the signal is
    // blocked for this thread.
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Counted before the handshake, so a client that fails TLS still counts as a connection.
        ++m_connections;
        Peer peer;
        peer.fd = fd;
        if (m_tls != nullptr) {
            peer.ssl = SSL_new(m_tls);
            SSL_set_fd(peer.ssl, fd);
            if (SSL_accept(peer.ssl) != 1) {
                SSL_free(peer.ssl);
                ::close(fd);
                continue;
            }
        }
        while (serveConnection(peer)) {
        }
        if (peer.ssl != nullptr) {
            SSL_shutdown(peer.ssl);
            SSL_free(peer.ssl);
        }
        ::close(fd);
    }
}

bool ScriptedServer::serveConnection(Peer& peer)
{
    std::string request;
    if (!readRequest(peer, request))
        return false;
    Step step;
    {
        // Recorded before the reply goes out, so a client that has its answer finds its request in
        // requests().
        const std::lock_guard<std::mutex> hold(m_lock);
        m_requests.push_back(request);
        if (m_next < m_script.size())
            step = m_script[m_next++];
        else
            step.reply = "HTTP/1.1 500 Server Error\r\nContent-Length: 0\r\n\r\n";
    }
    if (step.after == Step::After::resetInstead) {
        // Lingering for zero seconds makes the close in serve() send a reset in place of an
        // orderly end.
        linger reset{1, 0};
        ::setsockopt(peer.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        return false;
    }
    // The Content-Length in a script must fit the text after this replacement: 40123 is as long as
    // "$PORT", a four-digit port is one byte shorter.
    for (std::size_t at; (at = step.reply.find("$PORT")) != std::string::npos;)
        step.reply.replace(at, 5, std::to_string(m_port));
    sendAll(peer, step.reply);
    return step.after == Step::After::keep;
}

}  // namespace http_test
