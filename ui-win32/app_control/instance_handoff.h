#pragma once
// One instance per user session and product major version. The first
// instance holds an flock on the lock file "QelApp-<product>-<major>" in
// $XDG_RUNTIME_DIR and listens on a socket beside it
// ("QelAppInfo10-<product>-<major>", mode 0600, same-user peers only). A
// second start connects, sends one message (a flag and its path argument
// as UTF-8, the whole path) and ends; the first instance queues WM_USER+1
// (open the path) or WM_USER+2 (come to the front) for its main loop.
//
// Wire form of a message, little-endian: uint32 message (1025 or 1026),
// uint32 byte length of the path, then the path's UTF-8 bytes (no zero).

#include "text/ustring.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr char kInstanceLockFormat[] = "QelApp-%s-%s";
inline constexpr char kInstanceSocketFormat[] = "QelAppInfo10-%s-%s";
inline constexpr std::size_t kHandOffHeaderBytes = 8;
// Far beyond any path the system opens; a longer one is not sent.
inline constexpr std::size_t kMaxHandOffPathBytes = 64 * 1024;
// A connection that has not sent its whole message by then is dropped.
inline constexpr std::uint32_t kHandOffReadTimeoutMs = 2000;

struct Hand_off_message {
    std::uint32_t message = 0;
    ustring path;
};

enum class Hand_off_parse : std::uint8_t { incomplete, complete, malformed };

std::vector<std::uint8_t> encodeHandOffMessage(std::uint32_t message, std::string_view pathUtf8);
// Reads one message from the front of bytes: complete with consumed set,
// incomplete while more bytes may finish it, malformed for an unknown
// message, a length beyond the bound, bytes that are not UTF-8 or a zero.
Hand_off_parse parseHandOffMessage(const std::uint8_t* bytes, std::size_t size, Hand_off_message& out,
                                   std::size_t& consumed);

// The path without its double quotes.
ustring withoutDoubleQuotes(ustring_view path);
std::filesystem::path pathWithoutDoubleQuotes(const std::filesystem::path& path);
// The path without double quotes and without white space at either end.
ustring cleanedHandOffPath(ustring_view path);
// What a second start sends: a relative path joined to the folder it was
// started in (the first instance's folder is another), anything else as
// given.
std::string handOffPathFrom(const std::string& argument, const std::filesystem::path& folder);
// WM_USER+1 when the cleaned path is not empty, else WM_USER+2.
std::uint32_t handOffMessageFor(ustring_view path);

// $XDG_RUNTIME_DIR/<name formatted with product and major>; empty without
// a usable runtime folder.
std::filesystem::path instanceLockPath(ustring_view product, ustring_view major);
std::filesystem::path instanceSocketPath(ustring_view product, ustring_view major);

// True when this process is the first instance (it then holds the lock).
// When the lock cannot be made, logs "CreateMutex main session failed." and
// answers true. Main thread.
bool takeInstanceMutex(ustring_view product, ustring_view major);
// Releases the lock; any thread (the crash cleanup calls it too).
void closeInstanceMutex() noexcept;
bool holdsInstanceMutex() noexcept;

// The first instance's listener and the connections that are still sending.
// Main thread.
class Hand_off_listener {
public:
    // Null when the socket cannot be made (logged in category 1).
    static std::unique_ptr<Hand_off_listener> publish(ustring_view product, ustring_view major);
    ~Hand_off_listener();
    Hand_off_listener(const Hand_off_listener&) = delete;
    Hand_off_listener& operator=(const Hand_off_listener&) = delete;

    // Takes waiting connections and reads what they sent; each whole message
    // goes to received. Never blocks.
    void poll(const std::function<void(Hand_off_message&&)>& received);
    // Sleeps until there is something for poll() to do: a second start
    // connects or sends, or a connection that stalled runs out of time.
    // False once stopWaiting() was called. The listening thread only.
    bool waitForActivity();
    // Ends the current and every later waitForActivity(). Any thread.
    void stopWaiting() noexcept;

private:
    friend struct Hand_off_listener_test_access;
    struct Impl;
    explicit Hand_off_listener(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
    // How often poll() ran: an idle listener adds nothing. Any thread.
    std::atomic<std::uint64_t> m_polls{0};
};

// The second instance's side: sends the path argument as given, unless it
// is longer than the bound (then only WM_USER+2). False when no first
// instance listens yet or the message could not be sent.
bool handOffToRunningInstance(ustring_view product, ustring_view major, const std::string& pathUtf8);
