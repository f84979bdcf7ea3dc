/*
 * Runs the TLS client against OpenSSL servers on loopback. Each server object handles one
 * connection on its own thread and joins that thread in its destructor, so a test has to connect
 * before the server leaves its scope. Clients are driven at three levels: NetworkSupport streams,
 * TlsSocket, and the step-by-step SSLSocket. Errors are read from an ErrorScope opened beforehand,
 * and cancelling is counted by CancelAfter, passed either as a progress monitor or through
 * SocketWaitCancel. ScriptedTlsServer adds an OCSP answer and a callback that takes over the
 * connection after the handshake.
 */
#include "cloud/base/file_system.h"
#include "cloud/base/stream.h"
#include "cloud/base/zyn_string.h"
#include "cloud/net/network_support.h"
#include "cloud/net/socket_errors.h"
#include "cloud/net/socket_wait_cancel.h"
#include "cloud/net/tls_socket.h"
#include "cloud/system/error_handler.h"
#include "platform/sockets.h"
#include "platform/tls.h"
#include "test_authority.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/ocsp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tls_socket_test {

using namespace Zyn;
namespace sockets = platform::sockets;

using cloud_test::Credential;

void make(Credential& made, const char* commonName, const Credential* authority)
{
    cloud_test::makeCredential(made, commonName, authority);
}

// A server context with the credential's certificate and key.
SSL_CTX* serverContext(const Credential& server)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    // OpenSSL takes its own references to certificate and key, so the Credential stays the owner
    // of its pair. The key comes second so that it is checked against the certificate.
    SSL_CTX_use_certificate(context, server.certificate);
    SSL_CTX_use_PrivateKey(context, server.key);
    return context;
}

// A socket listening on 127.0.0.1 at a port of the system's choice, which
// the address receives.
int listenOnLoopback(SocketAddress& address)
{
    const int fd = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
    EXPECT_TRUE(sockets::parseAddress("127.0.0.1", 0, address));
    EXPECT_EQ(sockets::bind(fd, address), 0);
    EXPECT_EQ(sockets::listen(fd, 4), 0);
    // Overwrites the requested port 0 with the one the system chose, so that clients can connect
    // to this address.
    EXPECT_EQ(sockets::localAddress(fd, address), 0);
    return fd;
}

// One TLS server on 127.0.0.1 that answers its connection's first line
// with "pong" and closes; or, when told not to answer, closes right after
// the handshake.
class TlsServer {
public:
    explicit TlsServer(const Credential& server, bool answer = true) : m_answer(answer)
    {
        m_context = serverContext(server);
        m_fd = listenOnLoopback(address);
        // The thread starts last because serveOne uses the context and the listening descriptor
        // straight away.
        m_thread = std::thread([this] { serveOne(); });
    }
    ~TlsServer()
    {
        // The join comes first, since the thread still uses the descriptor and the context. It
        // waits until a client has connected and been served.
        m_thread.join();
        sockets::close(m_fd);
        SSL_CTX_free(m_context);
    }

    SocketAddress address;
    // Written on the server thread and read by the test, hence atomic. It is set only by a server
    // that is told to answer, so with answer false it stays false even after a good handshake.
    std::atomic<bool> handshook{false};

private:
    void serveOne()
    {
        const int peer = sockets::accept(m_fd, nullptr);
        if (peer < 0)
            return;
        SSL* ssl = SSL_new(m_context);
        SSL_set_fd(ssl, peer);
        // The handshake runs in either mode. With m_answer false the connection is then closed
        // without a TLS shutdown message.
        if (SSL_accept(ssl) == 1 && m_answer) {
            handshook = true;
            char buffer[64];
            if (SSL_read(ssl, buffer, sizeof buffer) > 0)
                SSL_write(ssl, "pong", 4);
            // Sends the TLS close message, which lets the client see an orderly end, a read of 0,
            // and not a failure.
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(peer);
    }

    bool m_answer;
    SSL_CTX* m_context = nullptr;
    int m_fd = -1;
    std::thread m_thread;
};

// The process's trusted authority, which SSL_CERT_FILE names.
class TlsSockets : public testing::Test {
protected:
    // Runs before the suite's first test, so SSL_CERT_FILE is set before any of these clients
    // connects.
    static void SetUpTestSuite() { s_authority = &cloud_test::trustedAuthority(); }

    static const Credential* s_authority;
};

const Credential* TlsSockets::s_authority = nullptr;

class CancelAfter final : public IProgressNotify {
public:
    explicit CancelAfter(int asks) : m_asks(asks) {}
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    // The object lives on a test's stack, so counting references would be pointless: a constant 1
    // keeps it from ever being deleted.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    void beginProgress() override {}
    void endProgress() override {}
    void setProgress(double) override {}
    // Answers true from the given call on: with 3 it says false, false, true. The count stays
    // readable, so a test can check that nobody asked again after the yes.
    bool isCanceled() override { return ++asked >= m_asks; }
    int asked = 0;

private:
    int m_asks;
};

TEST_F(TlsSockets, AVerifiedServerCarriesBytesThroughTheStream)
{
    Credential server;
    make(server, "localhost", s_authority);
    TlsServer peer(server);
    ErrorScope scope;
    // A limit of 2^30 asks is not reached in practice, so this takes the path with a monitor
    // without ever cancelling.
    CancelAfter never(1 << 30);
    IStream* stream = NetworkSupport::instance().connectTls(peer.address, String("localhost"), &never);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->write("ping\n", 5), 5);
    std::string got;
    char buffer[16];
    std::int32_t count;
    // A read returns a positive count for data, 0 at the orderly end and -1 on failure. The count
    // is kept after the loop so that the end can be told from a failure.
    while ((count = stream->read(buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<std::size_t>(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(got, "pong");
    EXPECT_EQ(scope.context()->getEventCount(), 0);
    stream->release();
}

TEST_F(TlsSockets, WritingToAPeerThatHasGoneFailsWithoutABrokenPipeSignal)
{
    Credential server;
    make(server, "localhost", s_authority);
    IStream* stream = nullptr;
    {
        // The scope ends the server before the writes begin: its destructor joins the thread,
        // which has closed the connection by then.
        TlsServer peer(server, false);
        stream = NetworkSupport::instance().connectTls(peer.address, String("localhost"), nullptr);
        ASSERT_NE(stream, nullptr);
    }
    // The server has closed its end: the writes fail once the reset is back.
    const std::string block(4096, 'w');
    std::int32_t written = 0;
    // The first writes may succeed, as the kernel accepts them before the peer's reset is back.
    // The bound of 10000 blocks of 4096 bytes, 40,960,000 in all, keeps the loop finite.
    for (int i = 0; i < 10000 && written >= 0; ++i)
        written = stream->write(block.data(), static_cast<std::int32_t>(block.size()));
    // Reaching this line is part of the test: an unhandled SIGPIPE would have ended the process
    // during the writes.
    EXPECT_EQ(written, -1);
    stream->release();
}

TEST_F(TlsSockets, AWrongHostNameAndAnUnknownAuthorityFailVerification)
{
    Credential stranger;
    make(stranger, "Unknown Authority", nullptr);
    struct Case {
        const char* host;
        const Credential* signer;
        const char16_t* why;
    };
    // Each case breaks one thing only: first a trusted signer with the wrong host name, then the
    // right name with a signer that is not in the trust file.
    for (const Case& entry : {Case{"wrong.invalid", s_authority, u"hostname mismatch"},
                              Case{"localhost", &stranger, u"unable to get local issuer certificate"}}) {
        SCOPED_TRACE(entry.host);
        Credential server;
        make(server, "localhost", entry.signer);
        TlsServer peer(server);
        ErrorScope scope;
        EXPECT_EQ(NetworkSupport::instance().connectTls(peer.address, String(entry.host), nullptr), nullptr);
        // The client checks the certificate before it sends its Finished message, so a refusal
        // makes the server's SSL_accept fail as well.
        EXPECT_FALSE(peer.handshook);
        ASSERT_EQ(scope.context()->getEventCount(), 1);
        EXPECT_EQ(scope.context()->getEvent(0).resultCode, kResultFailed);
        const std::u16string text(scope.context()->getEvent(0).message.view());
        // Only the reason is searched for, so the wording around it in the message may change.
        EXPECT_NE(text.find(entry.why), std::u16string::npos);
    }
}

TEST_F(TlsSockets, AConnectToAStalledServerAbortsWhenCancelledAndFailsAtItsTimeOut)
{
    // Listens but never answers: the handshake waits for the server's hello.
    const int listener = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
    SocketAddress address;
    ASSERT_TRUE(sockets::parseAddress("127.0.0.1", 0, address));
    ASSERT_EQ(sockets::bind(listener, address), 0);
    // The backlog completes the TCP connection without an accept, so the client gets past
    // connecting and stalls in the handshake.
    ASSERT_EQ(sockets::listen(listener, 4), 0);
    ASSERT_EQ(sockets::localAddress(listener, address), 0);

    TlsSocket* socket = new TlsSocket(sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0));
    socket->setHostName(String("localhost"));
    CancelAfter third(3);
    EXPECT_EQ(static_cast<std::uint32_t>(socket->connect(address, &third)), 0x80004004u);
    // The monitor is asked again and again while the handshake waits, and the first yes ends it:
    // exactly three asks, none after that.
    EXPECT_EQ(third.asked, 3);
    socket->release();

    // Without a monitor the handshake gives up at its time-out.
    ErrorScope scope;
    TlsSocket* waiting = new TlsSocket(sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0));
    waiting->setHostName(String("localhost"));
    // Has to be set before connect, which runs the whole handshake.
    waiting->setHandshakeTimeout(20);
    EXPECT_EQ(waiting->connect(address), kResultFailed);
    // The scope was opened after the cancelled connect, so this one event belongs to the time-out.
    ASSERT_EQ(scope.context()->getEventCount(), 1);
    EXPECT_EQ(std::u16string(scope.context()->getEvent(0).message.view()),
              u"TLS handshake failed: the server did not answer in time.");
    waiting->release();
    sockets::close(listener);
}

// The thread's stop check, answering true at its given call.
bool askCounter(void* counter)
{
    // The check gets back the pointer that was registered with it, so only a CancelAfter may be
    // registered together with this function.
    auto* asks = static_cast<CancelAfter*>(counter);
    return asks->isCanceled();
}

TEST_F(TlsSockets, TheThreadsStopCheckEndsHandshakesAndStreamWaits)
{
    SocketAddress address;
    const int listener = listenOnLoopback(address);

    // The handshake with a server that never answers, given no monitor.
    {
        CancelAfter third(3);
        // Declared after the counter and therefore destroyed before it, so the registered pointer
        // never outlives its object.
        const SocketWaitCancel stop(&askCounter, &third);
        TlsSocket* socket = new TlsSocket(sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0));
        socket->setHostName(String("localhost"));
        // No monitor is passed, yet the result equals that of a cancelled monitor: the stop check
        // is consulted in its place.
        EXPECT_EQ(static_cast<std::uint32_t>(socket->connect(address)), 0x80004004u);
        EXPECT_EQ(third.asked, 3);
        socket->release();
    }
    // A read that would wait for the stream's whole time-out; then bytes and
    // the peer's close come through a scope that never says stop.
    SocketAddress plainAddress;
    const int plainListener = listenOnLoopback(plainAddress);
    IStream* stream = NetworkSupport::instance().connectTcp(plainAddress, 6);
    ASSERT_NE(stream, nullptr);
    const int peer = sockets::accept(plainListener, nullptr);
    ASSERT_GE(peer, 0);
    char buffer[8];
    {
        CancelAfter third(3);
        const SocketWaitCancel stop(&askCounter, &third);
        // The peer has sent nothing, so only the stop check can end this read early. It ends as a
        // failure, -1, and not as the end of the stream.
        EXPECT_EQ(stream->read(buffer, sizeof buffer), -1);
        EXPECT_EQ(third.asked, 3);
    }
    {
        CancelAfter never(1 << 30);
        const SocketWaitCancel stop(&askCounter, &never);
        ASSERT_EQ(sockets::send(peer, "abc", 3, 0), 3);
        // The same stream still works after the stopped read, so stopping a wait does not harm the
        // connection.
        EXPECT_EQ(stream->read(buffer, sizeof buffer), 3);
        EXPECT_EQ(std::string(buffer, 3), "abc");
        EXPECT_EQ(stream->write("xy", 2), 2);
        // Read before the close, which would otherwise reset the connection.
        char got[2] = {0, 0};
        EXPECT_EQ(sockets::receive(peer, got, 2, 0), 2);
        sockets::close(peer);
        // Nothing is left to read and the peer has closed, so the stream reports its end with 0.
        EXPECT_EQ(stream->read(buffer, sizeof buffer), 0);
    }
    // All the scopes above have ended, and each has to take its check away with it.
    EXPECT_FALSE(SocketWaitCancel::active());
    stream->release();
    sockets::close(plainListener);
    sockets::close(listener);
}

}  // namespace tls_socket_test

namespace tls_socket_test {

// An OCSP answer for the certificate, signed by its authority.
std::string makeStaple(const Credential& leaf, const Credential& authority, int status)
{
    // The id is built from the issuer's name and key and the leaf's serial number, so both
    // certificates are needed. An answer counts only for the certificate its id names.
    OCSP_CERTID* id = OCSP_cert_to_id(EVP_sha1(), leaf.certificate, authority.certificate);
    OCSP_BASICRESP* basic = OCSP_BASICRESP_new();
    ASN1_TIME* now = X509_gmtime_adj(nullptr, 0);
    ASN1_TIME* next = X509_gmtime_adj(nullptr, 3600);
    ASN1_TIME* revokedAt = X509_gmtime_adj(nullptr, -60);
    // The answer is valid from now for 3600 seconds. The revocation time goes in only for a
    // revoked status; for the others it is null and the reason has no effect.
    OCSP_basic_add1_status(basic, id, status, OCSP_REVOKED_STATUS_KEYCOMPROMISE,
                           status == V_OCSP_CERTSTATUS_REVOKED ? revokedAt : nullptr, now, next);
    // Signed after the status is added, because the signature covers it.
    OCSP_basic_sign(basic, authority.certificate, authority.key, EVP_sha256(), nullptr, 0);
    OCSP_RESPONSE* response = OCSP_response_create(OCSP_RESPONSE_STATUS_SUCCESSFUL, basic);
    // A null pointer makes the encoder allocate the buffer, which is copied into the string and
    // then freed with OpenSSL's own function.
    unsigned char* der = nullptr;
    const int length = i2d_OCSP_RESPONSE(response, &der);
    // A failed encoding returns a negative length, which becomes an empty string here; the server
    // below treats that as having no answer to staple.
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(std::max(length, 0)));
    OPENSSL_free(der);
    OCSP_RESPONSE_free(response);
    OCSP_BASICRESP_free(basic);
    ASN1_TIME_free(now);
    ASN1_TIME_free(next);
    ASN1_TIME_free(revokedAt);
    OCSP_CERTID_free(id);
    return bytes;
}

// A TLS server on 127.0.0.1 for one connection, without session tickets,
// stapling the answer it is given; after the handshake it runs the test's
// part on the connection.
class ScriptedTlsServer {
public:
    ScriptedTlsServer(const Credential& server, std::string staple, std::function<void(SSL*, int)> part)
        : m_staple(std::move(staple)), m_part(std::move(part))
    {
        m_context = serverContext(server);
        // Without tickets the server sends nothing of its own after the handshake, so whatever the
        // client then receives comes from the test's part.
        SSL_CTX_set_num_tickets(m_context, 0);
        SSL_CTX_set_tlsext_status_cb(m_context, &ScriptedTlsServer::staple);
        // The callback is static and finds its object through this pointer, so both are set before
        // the thread starts and the server must stay at its address.
        SSL_CTX_set_tlsext_status_arg(m_context, this);
        m_fd = listenOnLoopback(address);
        m_thread = std::thread([this] { serveOne(); });
    }
    ~ScriptedTlsServer()
    {
        m_thread.join();
        sockets::close(m_fd);
        SSL_CTX_free(m_context);
    }

    SocketAddress address;

private:
    static int staple(SSL* ssl, void* self)
    {
        const std::string& bytes = static_cast<ScriptedTlsServer*>(self)->m_staple;
        // Tells OpenSSL to go on with the handshake without a stapled answer.
        if (bytes.empty())
            return SSL_TLSEXT_ERR_NOACK;
        // OpenSSL takes over the buffer and frees it itself, so it gets a copy from its own
        // allocator and never the string's memory.
        auto* copy = static_cast<unsigned char*>(OPENSSL_memdup(bytes.data(), bytes.size()));
        SSL_set_tlsext_status_ocsp_resp(ssl, copy, static_cast<long>(bytes.size()));
        return SSL_TLSEXT_ERR_OK;
    }
    void serveOne()
    {
        const int peer = sockets::accept(m_fd, nullptr);
        if (peer < 0)
            return;
        SSL* ssl = SSL_new(m_context);
        SSL_set_fd(ssl, peer);
        // The part runs on the server thread, and only after a good handshake. Whatever it shares
        // with the test has to be synchronized, and the connection is closed once it returns.
        if (SSL_accept(ssl) == 1)
            m_part(ssl, peer);
        SSL_free(ssl);
        ::close(peer);
    }

    std::string m_staple;
    std::function<void(SSL*, int)> m_part;
    SSL_CTX* m_context = nullptr;
    int m_fd = -1;
    std::thread m_thread;
};

// Handshake steps until done or failed, waiting for the socket between them.
int handshake(Core::Sockets::SSLSocket& socket)
{
    for (;;) {
        const int step = socket.handshakeStep();
        if (step != platform::tls::kInProgress)
            return step;
        // The result is ignored because the next step finds out by itself whether anything
        // arrived; the wait only keeps the loop from spinning.
        socket.isReadable(1000);
    }
}

TEST_F(TlsSockets, AStapledRevokedAnswerFailsTheHandshakeAndAGoodOneOrNoneDoesNot)
{
    Credential server;
    make(server, "localhost", s_authority);
    struct Case {
        const char* name;
        std::string staple;
        int result;
    };
    // A missing answer is accepted, but one that is present has to be readable and must not say
    // revoked. Garbled bytes therefore fail the handshake and are not treated like none.
    const std::vector<Case> cases = {
        {"good", makeStaple(server, *s_authority, V_OCSP_CERTSTATUS_GOOD), platform::tls::kDone},
        {"revoked", makeStaple(server, *s_authority, V_OCSP_CERTSTATUS_REVOKED), platform::tls::kFailed},
        {"none", std::string(), platform::tls::kDone},
        {"garbled", std::string("not an answer"), platform::tls::kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty part makes the server close as soon as the handshake is over.
        ScriptedTlsServer peer(server, c.staple, [](SSL*, int) {});
        Core::Sockets::SSLSocket socket(sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0));
        socket.setHostName("localhost");
        ASSERT_TRUE(socket.connect(peer.address));
        EXPECT_EQ(handshake(socket), c.result);
    }
}

TEST_F(TlsSockets, HalfARecordWaitsForTheRestAndAWriteTakesOneRecord)
{
    Credential server;
    make(server, "localhost", s_authority);
    // The two flags fix the order between the threads: the first half goes out, the test makes its
    // two reads, and only then does the rest follow.
    std::atomic<bool> halfSent{false};
    std::atomic<bool> sendRest{false};
    ScriptedTlsServer peer(server, std::string(), [&](SSL* ssl, int fd) {
        // The record is made in memory and goes out in two halves.
        BIO* memory = BIO_new(BIO_s_mem());
        // Only the write side moves to memory, and the connection object now owns that buffer and
        // frees it. Reading would still use the socket.
        SSL_set0_wbio(ssl, memory);
        SSL_write(ssl, "hello", 5);
        char* bytes = nullptr;
        const long length = BIO_get_mem_data(memory, &bytes);
        // The pointer refers to memory inside the buffer object, so the record is copied out
        // before it is sent.
        const std::string record(bytes, static_cast<std::size_t>(length));
        // Integer division leaves the odd byte to the second half. In TLS 1.3 with a 16-byte tag,
        // "hello" takes 5 + 5 + 1 + 16 = 27 bytes, sent as 13 and then 14.
        const std::size_t half = record.size() / 2;
        ::send(fd, record.data(), half, MSG_NOSIGNAL);
        halfSent = true;
        while (!sendRest)
            std::this_thread::yield();
        ::send(fd, record.data() + half, record.size() - half, MSG_NOSIGNAL);
        // Drain what the client writes until it closes.
        char sink[4096];
        // Reads the raw socket, since the content does not matter. Draining keeps the connection
        // open during the client's large write and ends when recv no longer returns data.
        while (::recv(fd, sink, sizeof sink, 0) > 0) {
        }
    });
    Core::Sockets::SSLSocket socket(sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0));
    socket.setHostName("localhost");
    ASSERT_TRUE(socket.connect(peer.address));
    ASSERT_EQ(handshake(socket), platform::tls::kDone);
    while (!halfSent)
        std::this_thread::yield();
    ASSERT_TRUE(socket.isReadable(5000));
    char buffer[16];
    int status = -1;
    // The socket is readable, yet no whole record is there: 0 bytes with kInProgress means wait,
    // and is neither an end nor a failure.
    EXPECT_EQ(socket.tlsRead(buffer, sizeof buffer, status), 0u);
    EXPECT_EQ(status, platform::tls::kInProgress);
    // A second read without new bytes has to give the same answer, and the half received so far
    // must be kept.
    EXPECT_EQ(socket.tlsRead(buffer, sizeof buffer, status), 0u);
    EXPECT_EQ(status, platform::tls::kInProgress);
    sendRest = true;
    std::size_t got = 0;
    // Being readable does not promise a whole record, so the read is repeated until bytes come
    // out. A failed status ends the test at once.
    while (got == 0) {
        socket.isReadable(5000);
        got = socket.tlsRead(buffer, sizeof buffer, status);
        ASSERT_NE(status, platform::tls::kFailed);
    }
    EXPECT_EQ(std::string(buffer, got), "hello");

    const std::string big(100000, 'b');
    // Of the 100000 bytes offered, at most one record's worth is taken although the status is
    // kDone. A caller has to go on from the returned count to send the rest.
    const std::size_t taken = socket.tlsWrite(big.data(), big.size(), status);
    EXPECT_EQ(status, platform::tls::kDone);
    EXPECT_GT(taken, 0u);
    EXPECT_LE(taken, platform::tls::kMaxRecordBytes);
    // Ends the server's drain loop, so that its thread can finish and be joined.
    socket.disconnect();
}

}  // namespace tls_socket_test
