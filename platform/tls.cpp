/*
 * Runs the client side of TLS over a descriptor that the caller connected and keeps. The creation
 * step builds a context and a session, fixes the name the certificate must match and asks for a
 * stapled status. Handshake, read and write then each make one OpenSSL call and pass any result
 * other than success to one shared routine, which turns it into a status and an error text. No
 * call loops or waits by itself, so the caller repeats a step for as long as it reports progress.
 * OpenSSL's error queue belongs to the thread, so a failure is read right after the call that
 * caused it.
 */
#include "platform/tls.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <ctime>
#include <openssl/err.h>
#include <openssl/ocsp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pthread.h>

namespace platform::tls {

// Owns both OpenSSL objects. Either may still be null, since creation can return early after any
// step and leaves the cleanup to this destructor. Freeing the session does not close the
// descriptor, because SSL_set_fd attaches it without taking ownership.
struct Connection::State {
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;

    ~State()
    {
        if (ssl != nullptr)
            SSL_free(ssl);
        if (context != nullptr)
            SSL_CTX_free(context);
    }
};

namespace {

std::string errorQueueText()
{
    // Takes the oldest entry, the first thing that went wrong, and drops the rest: SSL_get_error
    // also looks at this queue, so a leftover entry could make a later call look failed.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "TLS failure";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// OpenSSL writes to the socket without MSG_NOSIGNAL: while one lives, a
// write to a closed peer fails with EPIPE instead of raising SIGPIPE, and a
// SIGPIPE it caused is taken off the thread again.
class NoBrokenPipeSignal {
public:
    NoBrokenPipeSignal()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        // Notes whether a SIGPIPE was pending before the guard, so that the destructor leaves a
        // signal it did not cause.
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~NoBrokenPipeSignal()
    {
        if (!m_wasPending) {
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                // A zero timeout collects the pending signal without waiting. This must come
                // before the old mask is restored, or unblocking would deliver the signal.
                const timespec none = {0, 0};
                sigtimedwait(&m_pipe, nullptr, &none);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
    NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_wasPending = false;
};

// A stapled OCSP answer, when the server sent one, must be signed for the
// verified chain and must not say revoked; without one revocation stays
// unchecked. 1 accepts, 0 fails the handshake.
int checkStapledStatus(SSL* ssl, void*)
{
    const unsigned char* answer = nullptr;
    const long length = SSL_get_tlsext_status_ocsp_resp(ssl, &answer);
    if (answer == nullptr || length <= 0)
        return 1;
    // The parser advances the pointer it is given. The bytes belong to the session, so only the
    // parsed response is freed below.
    OCSP_RESPONSE* response = d2i_OCSP_RESPONSE(nullptr, &answer, length);
    if (response == nullptr)
        return 0;
    int verdict = 0;
    OCSP_BASICRESP* basic = nullptr;
    // Borrowed from the session, so it is not freed here.
    STACK_OF(X509)* chain = SSL_get0_verified_chain(ssl);
    // Two certificates are needed because the status is looked up by the server's certificate
    // together with its issuer, entries 0 and 1 of the chain. When any of these conditions fails,
    // the verdict stays 0.
    if (OCSP_response_status(response) == OCSP_RESPONSE_STATUS_SUCCESSFUL &&
        (basic = OCSP_response_get1_basic(response)) != nullptr && chain != nullptr && sk_X509_num(chain) >= 2 &&
        OCSP_basic_verify(basic, chain, SSL_CTX_get_cert_store(SSL_get_SSL_CTX(ssl)), 0) > 0) {
        OCSP_CERTID* id = OCSP_cert_to_id(nullptr, sk_X509_value(chain, 0), sk_X509_value(chain, 1));
        int status = V_OCSP_CERTSTATUS_UNKNOWN;
        int reason = 0;
        ASN1_GENERALIZEDTIME* revoked = nullptr;
        ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
        ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
        if (id != nullptr &&
            OCSP_resp_find_status(basic, id, &status, &reason, &revoked, &thisUpdate, &nextUpdate) == 1) {
            // The validity times get 300 seconds of leeway for clocks that differ, and -1 sets no
            // limit on age. With a next update at 12:00:00, the answer still counts at 12:04 and
            // no longer at 12:06.
            verdict = status != V_OCSP_CERTSTATUS_REVOKED && OCSP_check_validity(thisUpdate, nextUpdate, 300, -1) == 1
                          ? 1
                          : 0;
        } else if (id != nullptr) {
            verdict = 1;
        }
        OCSP_CERTID_free(id);
    }
    OCSP_BASICRESP_free(basic);
    OCSP_RESPONSE_free(response);
    return verdict;
}

// Decides which kind of name check applies. Sixteen bytes hold the larger of the two forms, an
// IPv6 address; the parsed bytes themselves are not used.
bool isNumericAddress(const std::string& name)
{
    unsigned char bytes[16];
    return inet_pton(AF_INET, name.c_str(), bytes) == 1 || inet_pton(AF_INET6, name.c_str(), bytes) == 1;
}

}  // namespace

Connection::Connection(std::unique_ptr<State> state) : m_state(std::move(state)) {}

// Defaulted here because State is only complete in this file, and the unique_ptr needs the
// complete type to delete it.
Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::create(int fd, const std::string& hostName, std::string& error)
{
    auto state = std::make_unique<State>();
    state->context = SSL_CTX_new(TLS_client_method());
    if (state->context == nullptr || SSL_CTX_set_min_proto_version(state->context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(state->context) != 1) {
        error = errorQueueText();
        return nullptr;
    }
    // With no callback, OpenSSL's own verdict on the chain stands and a bad chain ends the
    // handshake.
    SSL_CTX_set_verify(state->context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_tlsext_status_cb(state->context, checkStapledStatus);
    // Partial writes let a call report fewer bytes than it was given. The moving buffer mode
    // accepts a retry whose data has the same contents at another address.
    SSL_CTX_set_mode(state->context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    state->ssl = SSL_new(state->context);
    if (state->ssl == nullptr || SSL_set_fd(state->ssl, fd) != 1) {
        error = errorQueueText();
        return nullptr;
    }
    if (hostName.empty()) {
        error = "TLS needs the server's host name";
        return nullptr;
    }
    bool named;
    // A numeric address is matched against the certificate's address entries and is not announced
    // to the server, since the server name extension carries DNS names only.
    if (isNumericAddress(hostName)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(state->ssl), hostName.c_str()) == 1;
    } else {
        named = SSL_set_tlsext_host_name(state->ssl, hostName.c_str()) == 1 &&
                SSL_set1_host(state->ssl, hostName.c_str()) == 1;
    }
    if (!named) {
        error = errorQueueText();
        return nullptr;
    }
    SSL_set_tlsext_status_type(state->ssl, TLSEXT_STATUSTYPE_ocsp);
    // Sets the client role, which SSL_do_handshake needs to know before its first step.
    SSL_set_connect_state(state->ssl);
    return std::unique_ptr<Connection>(new Connection(std::move(state)));
}

// Takes the return value of the OpenSSL call just made on this thread, with no other OpenSSL call
// in between, because SSL_get_error judges by that value and the error queue together.
int Connection::finish(int result)
{
    switch (SSL_get_error(m_state->ssl, result)) {
    case SSL_ERROR_NONE:
        return kDone;
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        return kInProgress;
    // The peer's close notice is no failure: a read then reports kDone with 0 bytes.
    case SSL_ERROR_ZERO_RETURN:
        return kDone;
    default:
        break;
    }
    // The certificate check is asked first, since its text names the actual reason where the queue
    // would only say that verification failed.
    const long verified = SSL_get_verify_result(m_state->ssl);
    if (verified != X509_V_OK) {
        m_error = X509_verify_cert_error_string(verified);
    } else if (ERR_GET_REASON(ERR_peek_error()) == SSL_R_INVALID_STATUS_RESPONSE) {
        m_error = "the server's stapled status refuses its certificate";
        ERR_clear_error();
        ERR_clear_error();
    } else {
        m_error = errorQueueText();
    }
    return kFailed;
}

int Connection::handshakeStep()
{
    const NoBrokenPipeSignal guard;
    const int result = SSL_do_handshake(m_state->ssl);
    return result == 1 ? kDone : finish(result);
}

std::size_t Connection::read(void* buffer, std::size_t size, int& status)
{
    const NoBrokenPipeSignal guard;
    std::size_t count = 0;
    const int result = SSL_read_ex(m_state->ssl, buffer, size, &count);
    status = result == 1 ? kDone : finish(result);
    return status == kDone ? count : 0;
}

// Moves at most one record, so the caller advances by the returned count and calls again: of 40000
// bytes the first call takes at most 16384, which leaves at least 23616.
std::size_t Connection::write(const void* data, std::size_t size, int& status)
{
    const NoBrokenPipeSignal guard;
    std::size_t count = 0;
    // At most one record's plaintext a call.
    const int result = SSL_write_ex(m_state->ssl, data, std::min<std::size_t>(size, kMaxRecordBytes), &count);
    status = result == 1 ? kDone : finish(result);
    return status == kDone ? count : 0;
}

// Decrypted bytes no longer show on the socket, so a caller that polls the descriptor must look
// here first or it may wait for data it already has.
std::size_t Connection::pending() const
{
    const int count = SSL_pending(m_state->ssl);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

void Connection::shutdown()
{
    const NoBrokenPipeSignal guard;
    SSL_shutdown(m_state->ssl);
    // The result of the close is ignored, so its errors are removed before they can colour the
    // next call on this thread.
    ERR_clear_error();
}

}  // namespace platform::tls
