/*
 * Makes keys and X.509 certificates in memory with OpenSSL and publishes the authority's
 * certificate as a PEM file named by SSL_CERT_FILE. One function builds both kinds of certificate;
 * the two accessors keep a shared authority and a shared server credential in statics. OpenSSL
 * reads that variable when a client loads its default trust paths, so trustedAuthority has to run
 * before then.
 */
#include "test_authority.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace cloud_test {

namespace {

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    // The context names issuer and subject because some values are computed from them: "hash"
    // derives the key identifier from the subject's public key, which therefore has to be set
    // first.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        std::abort();
    // The certificate takes a copy, so the extension is freed here; -1 appends it at the end.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

struct TrustedFile {
    Credential authority;
    std::filesystem::path file;

    TrustedFile()
    {
        makeCredential(authority, "Scrivo Test Authority", nullptr);
        // The process id keeps test programs that run at the same time from overwriting each
        // other's file.
        file = std::filesystem::temp_directory_path() / ("scrivo-tls-ca-" + std::to_string(::getpid()) + ".pem");
        FILE* out = std::fopen(file.c_str(), "w");
        if (out == nullptr)
            std::abort();
        PEM_write_X509(out, authority.certificate);
        std::fclose(out);
        ::setenv("SSL_CERT_FILE", file.c_str(), 1);
    }
    ~TrustedFile()
    {
        std::error_code ignored;
        // The overload with an error code does not throw, which matters in a destructor, and a
        // file that is already gone does no harm.
        std::filesystem::remove(file, ignored);
    }
};

}  // namespace

Credential::~Credential()
{
    // Both functions accept null, so a credential that was never filled can be destroyed too.
    X509_free(certificate);
    EVP_PKEY_free(key);
}

void makeCredential(Credential& made, const char* commonName, const Credential* authority)
{
    made.key = EVP_EC_gen("P-256");
    if (made.key == nullptr)
        std::abort();
    made.certificate = X509_new();
    X509* certificate = made.certificate;
    // Versions count from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(certificate, 2);
    // The counter gives each new certificate its own serial number, as certificates of one issuer
    // must not share one.
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, made.key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // Without an authority the certificate is its own issuer, so its subject name has to be set
    // before it is copied as the issuer name.
    X509* issuer = authority != nullptr ? authority->certificate : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(issuer));
    if (authority == nullptr) {
        addExtension(certificate, issuer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate, issuer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate, issuer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    }
    addExtension(certificate, issuer, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers all fields and extensions. The call returns
    // the signature's size, so zero or less means failure.
    if (X509_sign(certificate, authority != nullptr ? authority->key : made.key, EVP_sha256()) <= 0)
        std::abort();
}

const Credential& trustedAuthority()
{
    static TrustedFile trusted;
    return trusted.authority;
}

const Credential& localhostCredential()
{
    static Credential made;
    if (made.key == nullptr)
        makeCredential(made, "localhost", &trustedAuthority());
    return made;
}

}  // namespace cloud_test
