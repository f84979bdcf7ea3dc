#pragma once
// BSD sockets for the framework's network code: IPv4 and IPv6 stream and
// datagram sockets, host-name resolution and waiting with poll. Every call
// that fails leaves errno in the calling thread's last socket error.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct addrinfo;

namespace platform::sockets {

inline constexpr int kFamilyIPv4 = 2;
inline constexpr int kFamilyIPv6 = 10;
inline constexpr int kTypeStream = 1;
inline constexpr int kTypeDatagram = 2;

// A socket address of either family, stored as the system lays it out.
struct Address {
    std::array<std::uint8_t, 128> bytes{};
    std::uint32_t size = 0;

    int family() const;
    int port() const;
    void setPort(int port);
    // Numeric host text ("127.0.0.1", "::1"); empty for an unset address.
    std::string hostText() const;
};

// The errno of the calling thread's last failed call here.
int lastError();
// The framework's portable numbers: IPv6 is 30, would-block 10035.
inline constexpr int kPortableFamilyIPv6 = 30;
inline constexpr int kPortableWouldBlock = 10035;
// The system's family for a portable one (30 is IPv6; others unchanged).
int systemFamily(int family);
// The address's family in the portable numbering.
int portableFamily(const Address& address);

// True for the errors that mean "try again later", 10035 included.
bool isWouldBlock(int error);

// Numeric address text and a port; false for a malformed text.
bool parseAddress(const char* text, int port, Address& address);
// Resolves a host name (getaddrinfo); the first address of the family, or
// when family is 0 the first IPv4 address, else the first IPv6 one. False
// when nothing is found.
bool resolve(const char* host, int family, Address& address);
// The walk resolve makes over a list when family is 0.
bool chooseAddress(const ::addrinfo* list, Address& address);

// "%02X:%02X:%02X:%02X:%02X:%02X".
std::string formatMacAddress(const std::array<std::uint8_t, 6>& bytes);
// The physical address of the first adapter that is up, of Ethernet type
// (wired or wireless) and has a six-byte address; false and zeros when none.
bool macAddress(std::array<std::uint8_t, 6>& bytes);
// The adapter whose first IPv4 address is the address's, its name cut to
// 31 characters.
bool adapterName(const Address& address, std::string& name);
// Reverse look-up; false when the address has no name.
bool hostNameOf(const Address& address, std::string& name);
bool localHostName(std::string& name);

// A descriptor closed on exec, or -1.
int open(int family, int type, int protocol);
int close(int fd);
int connect(int fd, const Address& address);
int bind(int fd, const Address& address);
int listen(int fd, int backlog);
// A new descriptor or -1; the peer's address when peer is given.
int accept(int fd, Address* peer);
// Both directions.
int shutdown(int fd);
int localAddress(int fd, Address& address);
int peerAddress(int fd, Address& address);

// Option numbers of setOption.
inline constexpr int kOptionNonBlocking = 1;
inline constexpr int kOptionReuseAddress = 2;
inline constexpr int kOptionNoDelay = 3;
inline constexpr int kOptionKeepAlive = 4;
inline constexpr int kOptionBroadcast = 5;
inline constexpr int kOptionSendBuffer = 6;
inline constexpr int kOptionReceiveBuffer = 7;
// -1 with EINVAL for an unknown option.
int setOption(int fd, int option, int value);

// Byte counts or -1; sending never raises SIGPIPE.
std::ptrdiff_t send(int fd, const void* data, std::size_t size, int flags);
std::ptrdiff_t receive(int fd, void* buffer, std::size_t size, int flags);
std::ptrdiff_t sendTo(int fd, const void* data, std::size_t size, const Address& address, int flags);
std::ptrdiff_t receiveFrom(int fd, void* buffer, std::size_t size, Address& address, int flags);

// IPv4 multicast membership; the interface address may be unset (any).
int joinGroup(int fd, const Address& group, const Address& interfaceAddress);
int leaveGroup(int fd, const Address& group, const Address& interfaceAddress);

// Waits on each entry's wanted conditions; fills the ready ones. A negative
// time-out waits without limit, 0 answers at once. The count of ready entries, 0 on
// time-out, -1 on failure.
struct PollEntry {
    int fd = -1;
    bool wantRead = false;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
    // An error or hang-up on the descriptor.
    bool failed = false;
};
int poll(std::vector<PollEntry>& entries, int timeoutMs);

// Single-descriptor waits; timeoutMs 0 answers at once.
bool isReadable(int fd, int timeoutMs);
bool isWritable(int fd, int timeoutMs);
bool hasError(int fd, int timeoutMs);

}  // namespace platform::sockets
