#pragma once
// A scripted HTTP server for tests, on 127.0.0.1 only: each request it
// reads (head and a body of its Content-Length) takes the next step of the
// script, whose bytes go back as they are; the step then keeps the
// connection, closes it, or resets it instead of answering. Every request
// is recorded whole. "$PORT" in a reply becomes the server's port. Given a
// credential, the server speaks TLS with it.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace cloud_test {
struct Credential;
}

namespace http_test {

struct Step {
    enum class After { keep, close, resetInstead };
    std::string reply;
    After after = After::keep;
};

class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<Step> script, const cloud_test::Credential* tls = nullptr);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:port".
    std::string hostText() const;
    // The requests read so far, each head and body as received.
    std::vector<std::string> requests();
    int connections() const { return m_connections.load(); }

private:
    void serve();
    struct Peer;
    bool serveConnection(Peer& peer);

    std::vector<Step> m_script;
    std::size_t m_next = 0;
    SSL_CTX* m_tls = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

}  // namespace http_test
