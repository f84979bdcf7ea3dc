#pragma once
// TLS client connections over a connected stream socket (OpenSSL). The
// peer's certificate chain is checked against the system's trust store and
// its name against the host name given; neither check can be turned off.
// A stapled OCSP answer is asked for and honoured (revoked fails); without
// one, revocation is not checked.

#include <cstddef>
#include <memory>
#include <string>

namespace platform::tls {

// Results of a handshake step and statuses of a read or write.
inline constexpr int kDone = 0;
inline constexpr int kInProgress = 1;
inline constexpr int kFailed = 2;

// The plaintext one record holds: a write takes at most this much.
inline constexpr std::size_t kMaxRecordBytes = 16384;

class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A client over the descriptor (not owned), which should be
    // non-blocking; the host name (a DNS name or a numeric address) is sent
    // for the server's choice and checked against the certificate. Null with
    // error set when the context cannot be made.
    static std::unique_ptr<Connection> create(int fd, const std::string& hostName, std::string& error);

    // kDone, kInProgress (waiting for the peer) or kFailed.
    int handshakeStep();
    // Bytes moved; status kDone, kInProgress (would block, retry with the
    // same arguments) or kFailed (0 bytes). A read of 0 bytes with kDone is
    // the peer's close.
    std::size_t read(void* buffer, std::size_t size, int& status);
    // At most kMaxRecordBytes a call.
    std::size_t write(const void* data, std::size_t size, int& status);
    // Bytes already decrypted and waiting.
    std::size_t pending() const;
    // Sends the close notice; never waits for the peer's.
    void shutdown();
    // The last failure's text (the certificate check's when that failed).
    const std::string& lastError() const { return m_error; }

private:
    struct State;
    explicit Connection(std::unique_ptr<State> state);

    int finish(int result);

    std::unique_ptr<State> m_state;
    std::string m_error;
};

}  // namespace platform::tls
