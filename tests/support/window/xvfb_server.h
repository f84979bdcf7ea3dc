#pragma once
// A private X server for one test: Xvfb started on a display it picks itself
// (-displayfd), without TCP, ended by its pid when the object goes. The
// server also ends if the thread that started it dies, so a crashed test
// leaves no server behind. Start it on the test's own thread.

#include <memory>
#include <string>

namespace test_support {

class XvfbServer {
public:
    // Null, with the reason, when Xvfb cannot be started or names no display
    // within a few seconds.
    static std::unique_ptr<XvfbServer> start(std::string& error, int width = 1024, int height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", for Display::open.
    const std::string& displayName() const { return m_name; }
    int pid() const { return m_pid; }

private:
    XvfbServer(int pid, std::string name) : m_pid(pid), m_name(std::move(name)) {}
    int m_pid;
    std::string m_name;
};

}  // namespace test_support
