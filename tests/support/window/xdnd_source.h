#pragma once
// Another program dragging files onto our windows: a client of its own on
// the test's server that offers data through the XDND protocol. Nothing
// here blocks except the waits, which are limited: a target on this thread
// is driven by calling serve() from its loop; one in another process by
// waitForFinished. Test thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct xcb_connection_t xcb_connection_t;

namespace test_support {

class XdndSource {
public:
    static std::unique_ptr<XdndSource> connect(const std::string& displayName, std::string& error);
    ~XdndSource();
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    // The topmost mapped top-level window at the root point that carries
    // XdndAware, or 0.
    std::uint32_t awareWindowAt(int rootX, int rootY);

    // What a request for the data gets (the type is the first offered).
    void setData(std::string bytes) { m_data = std::move(bytes); }
    // The protocol's messages, in the order a drag sends them. More than
    // three types go into the source's XdndTypeList.
    void enter(std::uint32_t target, const std::vector<std::string>& types, std::uint32_t version = 5);
    void position(int rootX, int rootY);
    void leave();
    void drop();

    // Handles what has arrived: requests for the data, status and finished.
    void serve();
    // Returns once the server has handled every request of this client (its
    // messages are then with their target); what comes back is read by serve.
    void sync();
    bool waitForStatus(int timeoutMs);
    bool waitForFinished(int timeoutMs);

    int statuses = 0;
    bool accepted = false;  // the last status
    bool finished = false;
    bool succeeded = false;  // the finished message's verdict
    int data_requests = 0;

private:
    XdndSource(xcb_connection_t* conn, std::uint32_t root, std::uint32_t window);
    std::uint32_t atom(const char* name);
    // Serves until done() holds, waiting on the connection between rounds;
    // false at timeoutMs.
    bool serveUntil(const std::function<bool()>& done, int timeoutMs);
    void send(const char* type, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3, std::uint32_t d4);

    xcb_connection_t* m_conn;
    std::uint32_t m_root;
    std::uint32_t m_window;
    std::uint32_t m_target = 0;
    std::uint32_t m_data_type = 0;
    std::string m_data;
};

}  // namespace test_support
