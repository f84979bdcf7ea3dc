/*
 * Lets one running instance take over the work of later starts. An flock on a file in the runtime
 * folder decides who is first, and a local socket beside it carries a single message per
 * connection, either a path to open or a plain request to come forward. A later start calls
 * handOffToRunningInstance, which encodes and sends; the listener's poll collects the bytes,
 * parses them and passes complete messages to its callback. waitForActivity sleeps between polls
 * until there is something to do or stopWaiting ends it. Lock and socket are independent: either
 * can fail without the other.
 */
#include "ui-win32/app_control/instance_handoff.h"

#include "platform/local_socket.h"
#include "platform/threads.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "ui-win32/application/qelappctl.h"
#include "util/log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The descriptor that carries the lock, or -1 when none is held. The lock lasts as long as this
// stays open.
std::atomic<int> g_lock_fd{-1};

// Lowest byte first whatever the host's byte order: 0x0102 goes out as 02 01 00 00. getU32 must
// mirror this.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t getU32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Gives an empty path when the formatted name contains a slash, so callers test for empty before
// they open or connect.
std::filesystem::path runtimeName(const char* format, ustring_view product, ustring_view major)
{
    const std::string name = formatNarrowString(format, toUtf8(product).c_str(), toUtf8(major).c_str());
    // A product name that would step out of the runtime folder names nothing.
    if (name.find('/') != std::string::npos)
        return {};
    return platform::runtimeSocketPath(name.c_str());
}

}  // namespace

std::vector<std::uint8_t> encodeHandOffMessage(std::uint32_t message, std::string_view pathUtf8)
{
    std::vector<std::uint8_t> out;
    out.reserve(kHandOffHeaderBytes + pathUtf8.size());
    putU32(out, message);
    putU32(out, static_cast<std::uint32_t>(pathUtf8.size()));
    out.insert(out.end(), pathUtf8.begin(), pathUtf8.end());
    return out;
}

// Can be called again on the same growing buffer: "incomplete" asks for more bytes. The out
// message and a non-zero consumed count are set only on "complete".
Hand_off_parse parseHandOffMessage(const std::uint8_t* bytes, std::size_t size, Hand_off_message& out,
                                   std::size_t& consumed)
{
    consumed = 0;
    if (size < 4)
        return Hand_off_parse::incomplete;
    const std::uint32_t message = getU32(bytes);
    // Checked as soon as four bytes are there, so an unknown message number is refused without
    // waiting for the rest of the header.
    if (message != kMsgOpenHandedOffPath && message != kMsgBringToFront)
        return Hand_off_parse::malformed;
    if (size < kHandOffHeaderBytes)
        return Hand_off_parse::incomplete;
    const std::uint32_t length = getU32(bytes + 4);
    if (length > kMaxHandOffPathBytes)
        return Hand_off_parse::malformed;
    // The subtraction cannot wrap, because the header size was checked above.
    if (size - kHandOffHeaderBytes < length)
        return Hand_off_parse::incomplete;
    const std::string_view text(reinterpret_cast<const char*>(bytes + kHandOffHeaderBytes), length);
    // A NUL would cut the path short wherever it is later used as a C string.
    if (text.find('\0') != std::string_view::npos)
        return Hand_off_parse::malformed;
    ustring path;
    if (!utf8ToWide(text, path))
        return Hand_off_parse::malformed;
    out.message = message;
    out.path = std::move(path);
    consumed = kHandOffHeaderBytes + length;
    return Hand_off_parse::complete;
}

ustring withoutDoubleQuotes(ustring_view path)
{
    ustring cleaned;
    cleaned.reserve(path.size());
    for (char16_t c : path)
        if (c != u'"')
            cleaned += c;
    return cleaned;
}

// Works on the native bytes without converting them, so a file name that is not valid UTF-8 keeps
// its other bytes unchanged.
std::filesystem::path pathWithoutDoubleQuotes(const std::filesystem::path& path)
{
    std::string cleaned;
    cleaned.reserve(path.native().size());
    for (char c : path.native())
        if (c != '"')
            cleaned += c;
    return cleaned;
}

// Quotes go first, so that blanks just inside them are trimmed too: "  a b.svo " in quotes becomes
// a b.svo, with the inner blank kept.
ustring cleanedHandOffPath(ustring_view path)
{
    const ustring cleaned = withoutDoubleQuotes(path);
    std::size_t begin = 0;
    while (begin < cleaned.size() && isBlank(cleaned[begin]))
        ++begin;
    std::size_t end = cleaned.size();
    while (end > begin && isBlank(cleaned[end - 1]))
        --end;
    return cleaned.substr(begin, end - begin);
}

// Resolves a relative argument against the given folder, since the receiving process may have
// another working directory: ../a.svo with /home/u/songs becomes /home/u/a.svo. An argument that
// is absolute, blank or not convertible comes back as it was, quotes included.
std::string handOffPathFrom(const std::string& argument, const std::filesystem::path& folder)
{
    ustring wide;
    if (!utf8ToWide(argument, wide))
        return argument;
    const ustring cleaned = cleanedHandOffPath(wide);
    if (cleaned.empty())
        return argument;
    const std::filesystem::path path(toUtf8(cleaned));
    if (path.is_absolute() || folder.empty())
        return argument;
    return (folder / path).lexically_normal().string();
}

std::uint32_t handOffMessageFor(ustring_view path)
{
    return cleanedHandOffPath(path).empty() ? kMsgBringToFront : kMsgOpenHandedOffPath;
}

std::filesystem::path instanceLockPath(ustring_view product, ustring_view major)
{
    return runtimeName(kInstanceLockFormat, product, major);
}

std::filesystem::path instanceSocketPath(ustring_view product, ustring_view major)
{
    return runtimeName(kInstanceSocketFormat, product, major);
}

// False means just one thing: another holder has the lock. If the lock file cannot be opened or
// locked for another reason the result is still true, so the program starts, but
// holdsInstanceMutex then reports false.
bool takeInstanceMutex(ustring_view product, ustring_view major)
{
    // An flock belongs to the open file, not the process, so a second open here would collide with
    // our own earlier lock.
    closeInstanceMutex();
    const std::filesystem::path path = instanceLockPath(product, major);
    // O_CLOEXEC keeps a launched program from inheriting the descriptor and holding the lock after
    // we exit.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        logMessage(kLogErrors, u"CreateMutex main session failed.");
        return true;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        g_lock_fd.store(fd);
        return true;
    }
    // Saved first because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return false;
    logMessage(kLogErrors, u"CreateMutex main session failed.");
    return true;
}

// The exchange hands the descriptor to one caller, so repeated or concurrent calls cannot close it
// twice.
void closeInstanceMutex() noexcept
{
    const int fd = g_lock_fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

bool holdsInstanceMutex() noexcept
{
    return g_lock_fd.load() >= 0;
}

// ---------------------------------------------------------------- listener

struct Hand_off_listener::Impl {
    // One sender's bytes gathered over several polls; since is the clock reading at accept, from
    // which the read timeout runs.
    struct Connection {
        std::unique_ptr<platform::Local_socket> socket;
        std::vector<std::uint8_t> bytes;
        std::uint32_t since = 0;
    };
    std::unique_ptr<platform::Local_listener> listener;
    std::vector<Connection> connections;
    std::atomic<bool> stopped{false};
};

Hand_off_listener::Hand_off_listener(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Hand_off_listener::~Hand_off_listener() = default;

// Returns null when listening fails, so an existing listener object has a socket and the other
// methods use it unchecked.
std::unique_ptr<Hand_off_listener> Hand_off_listener::publish(ustring_view product, ustring_view major)
{
    const std::filesystem::path path = instanceSocketPath(product, major);
    std::string error = "no runtime folder";
    auto impl = std::make_unique<Impl>();
    if (!path.empty())
        impl->listener = platform::Local_listener::listen(path, error);
    if (!impl->listener) {
        logMessage(kLogErrors, u"Cannot publish the instance: %s", utf8StringToWide(error).c_str());
        return nullptr;
    }
    return std::unique_ptr<Hand_off_listener>(new Hand_off_listener(std::move(impl)));
}

// The callback runs in the middle of the loop over the connections, so it must not call poll
// again.
void Hand_off_listener::poll(const std::function<void(Hand_off_message&&)>& received)
{
    m_polls.fetch_add(1, std::memory_order_relaxed);
    while (auto socket = m_impl->listener->accept())
        m_impl->connections.push_back({std::move(socket), {}, platform::millisecondClock()});

    const std::uint32_t now = platform::millisecondClock();
    auto& connections = m_impl->connections;
    for (std::size_t i = 0; i < connections.size();) {
        Impl::Connection& connection = connections[i];
        bool done = false;
        for (;;) {
            std::uint8_t buffer[4096];
            const std::ptrdiff_t n = connection.socket->receive(buffer, sizeof buffer);
            if (n > 0) {
                connection.bytes.insert(connection.bytes.end(), buffer, buffer + n);
                // Beyond this size parsing can no longer answer "incomplete", so the connection is
                // dropped below and a sender cannot grow the buffer without end.
                if (connection.bytes.size() > kHandOffHeaderBytes + kMaxHandOffPathBytes)
                    break;
                continue;
            }
            // Zero means nothing more for now and keeps the connection. After an end or error the
            // bytes already received are still parsed, which serves a sender that writes and
            // closes at once.
            done = n < 0;
            break;
        }
        Hand_off_message message;
        std::size_t consumed = 0;
        const Hand_off_parse parse =
            parseHandOffMessage(connection.bytes.data(), connection.bytes.size(), message, consumed);
        // One message per connection; whatever follows it is ignored.
        if (parse == Hand_off_parse::complete)
            received(std::move(message));
        else if (parse == Hand_off_parse::malformed)
            logMessage(kLogErrors, u"A hand-over message was malformed and dropped.");
        // The unsigned difference survives a clock wrap: since 0xFFFFFFF0 and now 0x10 give 32 ms.
        // Erasing moves the next connection to index i, hence no increment in that branch.
        if (parse != Hand_off_parse::incomplete || done || now - connection.since > kHandOffReadTimeoutMs)
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// True means poll should run, also when only a time limit ran out; false means stopped. It reads
// the connection list without a lock, so it must not overlap with poll.
bool Hand_off_listener::waitForActivity()
{
    using Wait = platform::Local_listener::Wait_result;
    for (;;) {
        if (m_impl->stopped.load())
            return false;
        // No time limit unless a connection is still sending: then until the
        // first of them runs out of time.
        int timeout = platform::Local_listener::kWaitNoLimit;
        std::vector<const platform::Local_socket*> sockets;
        const std::uint32_t now = platform::millisecondClock();
        for (const Impl::Connection& connection : m_impl->connections) {
            sockets.push_back(connection.socket.get());
            const std::uint32_t spent = now - connection.since;
            // The extra millisecond matters because poll drops a connection only once the limit is
            // exceeded; waking exactly on it would find nothing to drop.
            const int left = spent > kHandOffReadTimeoutMs ? 0 : int(kHandOffReadTimeoutMs - spent) + 1;
            if (timeout == platform::Local_listener::kWaitNoLimit || left < timeout)
                timeout = left;
        }
        const Wait result = m_impl->listener->wait(sockets, timeout);
        if (result != Wait::interrupted)
            return !m_impl->stopped.load();
    }
}

// The flag is set before the wake-up; the other way round, the waiter could see it unset and go
// back to sleep.
void Hand_off_listener::stopWaiting() noexcept
{
    m_impl->stopped.store(true);
    m_impl->listener->interrupt();
}

// True says the bytes were sent, not that the other instance acted on them; no reply is read.
bool handOffToRunningInstance(ustring_view product, ustring_view major, const std::string& pathUtf8)
{
    const std::filesystem::path path = instanceSocketPath(product, major);
    if (path.empty())
        return false;
    std::string error;
    auto socket = platform::Local_socket::connect(path, error);
    if (!socket)
        return false;
    ustring wide;
    std::uint32_t message = kMsgBringToFront;
    std::string_view sent;
    // A path that is too long or not convertible is left out, and the running instance is still
    // asked to come forward.
    if (pathUtf8.size() <= kMaxHandOffPathBytes && utf8ToWide(pathUtf8, wide)) {
        message = handOffMessageFor(wide);
        sent = pathUtf8;
    }
    const std::vector<std::uint8_t> bytes = encodeHandOffMessage(message, sent);
    return socket->send(bytes.data(), bytes.size());
}
