#pragma once
// Keys and certificates made by the tests: a self-signed authority, and
// server certificates for "localhost" and 127.0.0.1 signed by it. The
// process's authority is trusted through SSL_CERT_FILE. A failure of the
// library here aborts: nothing can be tested without them.

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace cloud_test {

struct Credential {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    Credential() = default;
    Credential(const Credential&) = delete;
    Credential& operator=(const Credential&) = delete;
    ~Credential();
};

// An authority when none is given, else a server certificate it signs.
void makeCredential(Credential& made, const char* commonName, const Credential* authority);

// The process's trusted authority, made and written on first use; its file
// is removed at exit.
const Credential& trustedAuthority();
// A server certificate for "localhost" and 127.0.0.1 from that authority,
// made on first use.
const Credential& localhostCredential();

}  // namespace cloud_test
