// The local transport: one listening socket per process in an owner-only
// folder under $XDG_RUNTIME_DIR; a process connects to every socket there
// whose name sorts after its own, so that each pair shares one connection.
// Local_socket takes only peers of this user.

#include "platform/farcon/farcon_manager.h"

#include "platform/local_socket.h"
#include "platform/random_id.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvanta::Farcon {

namespace {

constexpr const char* kFolderName = "farconnet";
constexpr const char* kSocketSuffix = ".sock";
// Without a folder watch, the folder is looked through this often.
constexpr auto kScanInterval = std::chrono::milliseconds(250);
// Bytes read from one connection per pump, and the most left unsent before
// the connection is dropped as stuck.
constexpr std::size_t kReadBudget = std::size_t(8) << 20;
constexpr std::size_t kMaxBacklog = std::size_t(256) << 20;

// Makes the folder, or takes an existing one only when it is a real folder
// of this user that nobody else may enter.
bool ownerOnlyFolder(const std::filesystem::path& folder, std::string& error)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "Cannot make " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    if (info.st_uid != geteuid()) {
        error = folder.string() + " belongs to another user";
        return false;
    }
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        error = "Cannot restrict " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// How socket paths in the folder are named to bind and connect: by the
// folder's path, or, when that leaves too little of a socket address's 108
// bytes, through /proc/self/fd and a handle on the folder.
class FolderReach {
public:
    static constexpr std::size_t kMostDirectPath = 72;

    FolderReach(const std::filesystem::path& folder, std::string& error) : m_path(folder)
    {
        if (folder.string().size() <= kMostDirectPath)
            return;
        m_fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            error = "Cannot open " + folder.string() + ": " + std::strerror(errno);
            m_path.clear();
            return;
        }
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~FolderReach()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderReach(const FolderReach&) = delete;
    FolderReach& operator=(const FolderReach&) = delete;

    bool usable() const { return !m_path.empty(); }
    std::filesystem::path socketPath(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};

class LocalLink final : public Transport_link {
public:
    LocalLink(std::filesystem::path folder, std::string ownName, std::unique_ptr<FolderReach> reach,
              std::unique_ptr<platform::Local_listener> listener)
        : m_folder(std::move(folder)), m_ownName(std::move(ownName)), m_reach(std::move(reach)),
          m_listener(std::move(listener))
    {
        // A socket of a new process appears by a rename into the folder
        // (created, in an older process, by its bind).
        m_folderWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_folderWatch >= 0 && inotify_add_watch(m_folderWatch, m_folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(m_folderWatch);
            m_folderWatch = -1;
        }
    }
    ~LocalLink() override
    {
        if (m_folderWatch >= 0)
            ::close(m_folderWatch);
    }
    LocalLink(const LocalLink&) = delete;
    LocalLink& operator=(const LocalLink&) = delete;

    void pump(Manager& manager) override
    {
        while (auto socket = m_listener->accept())
            add(std::move(socket), {});
        if (m_folderWatch >= 0) {
            if (folderChanged() || !m_scanned) {
                m_scanned = true;
                scan();
            }
        } else if (const auto now = std::chrono::steady_clock::now(); now - m_lastScan >= kScanInterval) {
            m_lastScan = now;
            scan();
        }
        std::vector<std::uint8_t> buffer(65536);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            Connection& c = it->second;
            bool alive = flush(c);
            std::size_t read = 0;
            while (alive && read < kReadBudget) {
                const std::ptrdiff_t n = c.socket->receive(buffer.data(), buffer.size());
                if (n < 0)
                    alive = false;
                if (n <= 0)
                    break;
                read += std::size_t(n);
                c.reader.append(buffer.data(), std::size_t(n));
                // A peer that sent something malformed is dropped.
                alive = manager.linkFrames(it->first, c.reader);
            }
            if (alive && !c.socket->connected())
                alive = false;
            if (!alive) {
                manager.linkClosed(it->first);
                m_peers.erase(c.peerName);
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool send(int connection, const std::vector<std::uint8_t>& frame) override
    {
        const auto it = m_connections.find(connection);
        if (it == m_connections.end())
            return false;
        Connection& c = it->second;
        c.out.insert(c.out.end(), frame.begin(), frame.end());
        return flush(c);
    }

    bool watch(std::vector<Watched_descriptor>& watched) const override
    {
        if (m_folderWatch < 0)
            return false;
        watched.push_back({m_listener->descriptor(), false});
        watched.push_back({m_folderWatch, false});
        for (const auto& [id, c] : m_connections)
            watched.push_back({c.socket->descriptor(), c.sent < c.out.size()});
        return true;
    }

    std::size_t backlog(int connection) const override
    {
        const auto it = m_connections.find(connection);
        return it == m_connections.end() ? 0 : it->second.out.size() - it->second.sent;
    }

    void announce(const wire::WireServers& servers) override
    {
        m_announced.clear();
        wire::appendServersFrame(m_announced, servers);
        for (auto& [id, c] : m_connections) {
            c.out.insert(c.out.end(), m_announced.begin(), m_announced.end());
            flush(c);
        }
    }

private:
    struct Connection {
        std::unique_ptr<platform::Local_socket> socket;
        wire::FrameReader reader;
        std::vector<std::uint8_t> out;
        std::size_t sent = 0;
        std::string peerName;
    };

    void add(std::unique_ptr<platform::Local_socket> socket, const std::string& peerName)
    {
        Connection c;
        c.socket = std::move(socket);
        c.peerName = peerName;
        c.out = m_announced;
        const int id = m_nextConnection++;
        flush(m_connections.emplace(id, std::move(c)).first->second);
        if (!peerName.empty())
            m_peers.insert(peerName);
    }

    // Reads every waiting notice; true when there was one.
    bool folderChanged()
    {
        alignas(inotify_event) char notices[4096];
        bool changed = false;
        for (;;) {
            const ssize_t n = ::read(m_folderWatch, notices, sizeof(notices));
            if (n > 0) {
                changed = true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return changed;
        }
    }

    void scan()
    {
        std::error_code failed;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, failed)) {
            const std::string name = entry.path().filename().string();
            if (name.size() <= std::strlen(kSocketSuffix) ||
                name.compare(name.size() - std::strlen(kSocketSuffix), std::string::npos, kSocketSuffix) != 0)
                continue;
            if (name <= m_ownName || m_peers.count(name) != 0)
                continue;
            std::string error;
            auto socket = platform::Local_socket::connect(m_reach->socketPath(name), error);
            if (socket)
                add(std::move(socket), name);
            else if (errno == ECONNREFUSED)
                unlink(entry.path().c_str());  // nobody listens: left by a process that ended
        }
    }

    // False when the connection is gone or stuck.
    static bool flush(Connection& c)
    {
        while (c.sent < c.out.size()) {
            const std::ptrdiff_t n = c.socket->sendSome(c.out.data() + c.sent, c.out.size() - c.sent);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            c.sent += std::size_t(n);
        }
        return wire::settleSent(c.out, c.sent, kMaxBacklog);
    }

    std::filesystem::path m_folder;
    std::string m_ownName;
    // Outlives the listener, which removes its socket through it.
    std::unique_ptr<FolderReach> m_reach;
    std::unique_ptr<platform::Local_listener> m_listener;
    std::map<int, Connection> m_connections;
    std::set<std::string> m_peers;
    std::vector<std::uint8_t> m_announced;
    int m_nextConnection = 1;
    std::chrono::steady_clock::time_point m_lastScan{};
    // inotify on the folder, or -1 (then the folder is scanned on a clock).
    int m_folderWatch = -1;
    bool m_scanned = false;
};

}  // namespace

std::unique_ptr<Transport_link> makeLocalLink(std::string& error)
{
    const std::filesystem::path folder = platform::runtimeSocketPath(kFolderName);
    if (folder.empty()) {
        error = "XDG_RUNTIME_DIR is not set to an absolute path";
        return nullptr;
    }
    if (!ownerOnlyFolder(folder, error))
        return nullptr;
    platform::RandomId random;
    if (!platform::makeRandomId(random)) {
        error = "No random source";
        return nullptr;
    }
    char name[64];
    std::snprintf(name, sizeof(name), "%ld-%08x%s", long(getpid()), unsigned(random.data1), kSocketSuffix);
    auto reach = std::make_unique<FolderReach>(folder, error);
    if (!reach->usable())
        return nullptr;
    auto listener = platform::Local_listener::listen(reach->socketPath(name), error);
    if (!listener)
        return nullptr;
    return std::make_unique<LocalLink>(folder, name, std::move(reach), std::move(listener));
}

}  // namespace Korvanta::Farcon
