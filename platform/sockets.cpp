#include "platform/sockets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::sockets {

namespace {

thread_local int t_last_error = 0;

int failed()
{
    t_last_error = errno;
    return -1;
}

static_assert(sizeof(Address::bytes) >= sizeof(sockaddr_storage));

const sockaddr* raw(const Address& address)
{
    return reinterpret_cast<const sockaddr*>(address.bytes.data());
}

bool store(const sockaddr* source, socklen_t size, Address& address)
{
    if (size == 0 || size > sizeof(address.bytes))
        return false;
    address.bytes.fill(0);
    std::memcpy(address.bytes.data(), source, size);
    address.size = size;
    return true;
}

bool ipv4Of(const Address& address, in_addr& out)
{
    if (address.size == 0) {
        out.s_addr = htonl(INADDR_ANY);
        return true;
    }
    if (address.family() != AF_INET)
        return false;
    sockaddr_in in;
    std::memcpy(&in, address.bytes.data(), sizeof in);
    out = in.sin_addr;
    return true;
}

int membership(int fd, const Address& group, const Address& interfaceAddress, int option)
{
    ip_mreq request{};
    if (!ipv4Of(group, request.imr_multiaddr) || group.size == 0 || !ipv4Of(interfaceAddress, request.imr_interface)) {
        t_last_error = EINVAL;
        return -1;
    }
    if (::setsockopt(fd, IPPROTO_IP, option, &request, sizeof request) != 0)
        return failed();
    return 0;
}

}  // namespace

int Address::family() const
{
    if (size < sizeof(sa_family_t))
        return 0;
    return raw(*this)->sa_family;
}

int Address::port() const
{
    if (family() == AF_INET) {
        sockaddr_in in;
        std::memcpy(&in, bytes.data(), sizeof in);
        return ntohs(in.sin_port);
    }
    if (family() == AF_INET6) {
        sockaddr_in6 in;
        std::memcpy(&in, bytes.data(), sizeof in);
        return ntohs(in.sin6_port);
    }
    return 0;
}

void Address::setPort(int port)
{
    const std::uint16_t value = htons(static_cast<std::uint16_t>(port));
    if (family() == AF_INET)
        std::memcpy(bytes.data() + offsetof(sockaddr_in, sin_port), &value, sizeof value);
    else if (family() == AF_INET6)
        std::memcpy(bytes.data() + offsetof(sockaddr_in6, sin6_port), &value, sizeof value);
}

std::string Address::hostText() const
{
    char text[NI_MAXHOST] = {};
    if (size == 0 || ::getnameinfo(raw(*this), size, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return text;
}

int lastError()
{
    return t_last_error;
}

bool isWouldBlock(int error)
{
    // 10035 is the number the framework's portable code gives would-block.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == kPortableWouldBlock;
}

int systemFamily(int family)
{
    return family == kPortableFamilyIPv6 ? kFamilyIPv6 : family;
}

int portableFamily(const Address& address)
{
    const int family = address.family();
    return family == kFamilyIPv6 ? kPortableFamilyIPv6 : family;
}

bool parseAddress(const char* text, int port, Address& address)
{
    if (text == nullptr)
        return false;
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text, nullptr, &hints, &found) != 0 || found == nullptr) {
        t_last_error = EINVAL;
        return false;
    }
    const bool stored = store(found->ai_addr, found->ai_addrlen, address);
    ::freeaddrinfo(found);
    if (stored)
        address.setPort(port);
    return stored;
}

bool resolve(const char* host, int family, Address& address)
{
    if (host == nullptr || *host == '\0')
        return false;
    addrinfo hints{};
    hints.ai_family = family == kFamilyIPv4 ? AF_INET : family == kFamilyIPv6 ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        t_last_error = EHOSTUNREACH;
        return false;
    }
    const bool stored = chooseAddress(found, address);
    ::freeaddrinfo(found);
    if (!stored)
        t_last_error = EHOSTUNREACH;
    return stored;
}

bool chooseAddress(const addrinfo* list, Address& address)
{
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next)
        if (entry->ai_addr != nullptr && entry->ai_family == AF_INET &&
            store(entry->ai_addr, entry->ai_addrlen, address))
            return true;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next)
        if (entry->ai_addr != nullptr && store(entry->ai_addr, entry->ai_addrlen, address))
            return true;
    return false;
}

std::string formatMacAddress(const std::array<std::uint8_t, 6>& bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return text;
}

namespace {

std::string firstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

bool macAddress(std::array<std::uint8_t, 6>& bytes)
{
    bytes.fill(0);
    std::error_code failed;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", failed))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::filesystem::path folder = std::filesystem::path("/sys/class/net") / name;
        // Type 1 is Ethernet, wireless adapters included.
        if (firstLine(folder / "type") != "1" || firstLine(folder / "operstate") != "up")
            continue;
        unsigned values[6];
        if (std::sscanf(firstLine(folder / "address").c_str(), "%x:%x:%x:%x:%x:%x", &values[0], &values[1], &values[2],
                        &values[3], &values[4], &values[5]) != 6)
            continue;
        for (int i = 0; i < 6; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(values[i]);
        return true;
    }
    return false;
}

bool adapterName(const Address& address, std::string& name)
{
    if (address.family() != AF_INET)
        return false;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    std::vector<std::string> seen;
    bool found = false;
    for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        // The first IPv4 address of each adapter only.
        if (std::find(seen.begin(), seen.end(), entry->ifa_name) != seen.end())
            continue;
        seen.emplace_back(entry->ifa_name);
        const auto* mine = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        const auto* wanted = reinterpret_cast<const sockaddr_in*>(address.bytes.data());
        if (mine->sin_addr.s_addr == wanted->sin_addr.s_addr) {
            name = std::string(entry->ifa_name).substr(0, 31);
            found = true;
        }
    }
    ::freeifaddrs(list);
    return found;
}

bool hostNameOf(const Address& address, std::string& name)
{
    char text[NI_MAXHOST] = {};
    if (address.size == 0 || ::getnameinfo(raw(address), address.size, text, sizeof text, nullptr, 0, NI_NAMEREQD) != 0)
        return false;
    name = text;
    return true;
}

bool localHostName(std::string& name)
{
    char text[256] = {};
    if (::gethostname(text, sizeof text - 1) != 0) {
        failed();
        return false;
    }
    name = text;
    return true;
}

int open(int family, int type, int protocol)
{
    const int kind = type == kTypeStream ? SOCK_STREAM : type == kTypeDatagram ? SOCK_DGRAM : -1;
    const int domain = family == kFamilyIPv4 ? AF_INET : family == kFamilyIPv6 ? AF_INET6 : -1;
    if (kind < 0 || domain < 0) {
        t_last_error = EAFNOSUPPORT;
        return -1;
    }
    const int fd = ::socket(domain, kind | SOCK_CLOEXEC, protocol);
    return fd < 0 ? failed() : fd;
}

int close(int fd)
{
    return ::close(fd) == 0 ? 0 : failed();
}

int connect(int fd, const Address& address)
{
    int result;
    do
        result = ::connect(fd, raw(address), address.size);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : failed();
}

int bind(int fd, const Address& address)
{
    return ::bind(fd, raw(address), address.size) == 0 ? 0 : failed();
}

int listen(int fd, int backlog)
{
    return ::listen(fd, backlog) == 0 ? 0 : failed();
}

int accept(int fd, Address* peer)
{
    sockaddr_storage from{};
    socklen_t size = sizeof from;
    int result;
    do
        result = ::accept4(fd, reinterpret_cast<sockaddr*>(&from), &size, SOCK_CLOEXEC);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return failed();
    if (peer != nullptr)
        store(reinterpret_cast<const sockaddr*>(&from), size, *peer);
    return result;
}

int shutdown(int fd)
{
    return ::shutdown(fd, SHUT_RDWR) == 0 ? 0 : failed();
}

int localAddress(int fd, Address& address)
{
    sockaddr_storage own{};
    socklen_t size = sizeof own;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &size) != 0)
        return failed();
    store(reinterpret_cast<const sockaddr*>(&own), size, address);
    return 0;
}

int peerAddress(int fd, Address& address)
{
    sockaddr_storage other{};
    socklen_t size = sizeof other;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&other), &size) != 0)
        return failed();
    store(reinterpret_cast<const sockaddr*>(&other), size, address);
    return 0;
}

int setOption(int fd, int option, int value)
{
    if (option == kOptionNonBlocking) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0)
            return failed();
        const int wanted = value != 0 ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
        return ::fcntl(fd, F_SETFL, wanted) == 0 ? 0 : failed();
    }
    int level = SOL_SOCKET;
    int name = 0;
    switch (option) {
    case kOptionReuseAddress:
        name = SO_REUSEADDR;
        break;
    case kOptionNoDelay:
        level = IPPROTO_TCP;
        name = TCP_NODELAY;
        break;
    case kOptionKeepAlive:
        name = SO_KEEPALIVE;
        break;
    case kOptionBroadcast:
        name = SO_BROADCAST;
        break;
    case kOptionSendBuffer:
        name = SO_SNDBUF;
        break;
    case kOptionReceiveBuffer:
        name = SO_RCVBUF;
        break;
    default:
        t_last_error = EINVAL;
        return -1;
    }
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0 ? 0 : failed();
}

std::ptrdiff_t send(int fd, const void* data, std::size_t size, int flags)
{
    ssize_t result;
    do
        result = ::send(fd, data, size, flags | MSG_NOSIGNAL);
    while (result < 0 && errno == EINTR);
    return result < 0 ? failed() : result;
}

std::ptrdiff_t receive(int fd, void* buffer, std::size_t size, int flags)
{
    ssize_t result;
    do
        result = ::recv(fd, buffer, size, flags);
    while (result < 0 && errno == EINTR);
    return result < 0 ? failed() : result;
}

std::ptrdiff_t sendTo(int fd, const void* data, std::size_t size, const Address& address, int flags)
{
    ssize_t result;
    do
        result = ::sendto(fd, data, size, flags | MSG_NOSIGNAL, raw(address), address.size);
    while (result < 0 && errno == EINTR);
    return result < 0 ? failed() : result;
}

std::ptrdiff_t receiveFrom(int fd, void* buffer, std::size_t size, Address& address, int flags)
{
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    ssize_t result;
    do
        result = ::recvfrom(fd, buffer, size, flags, reinterpret_cast<sockaddr*>(&from), &length);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return failed();
    store(reinterpret_cast<const sockaddr*>(&from), length, address);
    return result;
}

int joinGroup(int fd, const Address& group, const Address& interfaceAddress)
{
    return membership(fd, group, interfaceAddress, IP_ADD_MEMBERSHIP);
}

int leaveGroup(int fd, const Address& group, const Address& interfaceAddress)
{
    return membership(fd, group, interfaceAddress, IP_DROP_MEMBERSHIP);
}

int poll(std::vector<PollEntry>& entries, int timeoutMs)
{
    std::vector<pollfd> list(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        list[i].fd = entries[i].fd;
        list[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
    }
    int result;
    do
        result = ::poll(list.data(), list.size(), timeoutMs < 0 ? -1 : timeoutMs);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return failed();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].readable = (list[i].revents & (POLLIN | POLLHUP)) != 0 && entries[i].wantRead;
        entries[i].writable = (list[i].revents & POLLOUT) != 0;
        entries[i].failed = (list[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
    return result;
}

namespace {

PollEntry waitOne(int fd, bool read, bool write, int timeoutMs)
{
    std::vector<PollEntry> entries(1);
    entries[0].fd = fd;
    entries[0].wantRead = read;
    entries[0].wantWrite = write;
    if (poll(entries, timeoutMs) < 0)
        entries[0].failed = true;
    return entries[0];
}

}  // namespace

bool isReadable(int fd, int timeoutMs)
{
    return waitOne(fd, true, false, timeoutMs).readable;
}

bool isWritable(int fd, int timeoutMs)
{
    return waitOne(fd, false, true, timeoutMs).writable;
}

bool hasError(int fd, int timeoutMs)
{
    return waitOne(fd, false, false, timeoutMs).failed;
}

}  // namespace platform::sockets
