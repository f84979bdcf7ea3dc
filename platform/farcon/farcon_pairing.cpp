#include "platform/farcon/farcon_pairing.h"

#include "platform/known_folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvanta::Farcon::pairing {

namespace {

constexpr std::uint8_t kAnnouncementMagic[4] = {'F', 'C', 'N', '1'};
constexpr std::uint8_t kHelloMagic[4] = {'F', 'C', 'H', '1'};
constexpr std::uint8_t kProofMagic[4] = {'F', 'C', 'P', '1'};

bool readAll(int fd, std::uint8_t* out, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    // Nothing may follow the 32 bytes.
    std::uint8_t extra = 0;
    return ::read(fd, &extra, 1) == 0;
}

}  // namespace

std::filesystem::path secretPath()
{
    return platform::configHomeFolder() / platform::kUserFolderName / "farcon-pairing.key";
}

bool randomBytes(std::uint8_t* out, std::size_t size)
{
    return RAND_bytes(out, int(size)) == 1;
}

namespace {

// Reads the secret at path; missing says there is no file yet.
bool readSecret(const std::filesystem::path& path, Secret& secret, std::string& error, bool& missing)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        if (!missing)
            error = "Cannot read " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    const bool sound =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    const bool read = sound && readAll(fd, secret.data(), secret.size());
    ::close(fd);
    if (!sound)
        error = path.string() + " must be a file of this user that nobody else may read (mode 0600)";
    else if (!read)
        error = path.string() + " does not hold a pairing secret of 32 bytes";
    return sound && read;
}

}  // namespace

bool loadOrCreateSecret(const std::filesystem::path& path, Secret& secret, std::string& error)
{
    bool missing = false;
    if (readSecret(path, secret, error, missing))
        return true;
    if (!missing)
        return false;
    std::error_code failed;
    std::filesystem::create_directories(path.parent_path(), failed);
    if (failed) {
        error = "Cannot make " + path.parent_path().string() + ": " + failed.message();
        return false;
    }
    if (!randomBytes(secret.data(), secret.size())) {
        error = "No random source for the pairing secret";
        return false;
    }
    // Written whole under a private name, then linked into place: a program
    // starting at the same time sees no secret or all of it, and the first
    // link wins.
    std::string temporary = path.string() + ".XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        error = "Cannot make " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool written = ::fchmod(out, 0600) == 0 &&
                         ::write(out, secret.data(), secret.size()) == ssize_t(secret.size()) && ::fsync(out) == 0;
    const bool closed = ::close(out) == 0;
    const bool linked = written && closed && ::link(temporary.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked) {
        if (const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return true;
    }
    secret.fill(0);
    if (written && closed && linkError == EEXIST)
        return readSecret(path, secret, error, missing);
    error = "Cannot write " + path.string();
    return false;
}

Proof prove(const Secret& secret, const std::uint8_t* bytes, std::size_t size)
{
    Proof proof{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), int(secret.size()), bytes, size, proof.data(), &length);
    return proof;
}

bool sameProof(const Proof& a, const std::uint8_t* b)
{
    return CRYPTO_memcmp(a.data(), b, a.size()) == 0;
}

std::array<std::uint8_t, kAnnouncementSize> makeAnnouncement(const Secret& secret, const Instance& instance,
                                                             std::uint16_t port)
{
    std::array<std::uint8_t, kAnnouncementSize> out{};
    std::memcpy(out.data(), kAnnouncementMagic, 4);
    std::memcpy(out.data() + 4, instance.data(), kInstanceSize);
    out[4 + kInstanceSize] = std::uint8_t(port);
    out[5 + kInstanceSize] = std::uint8_t(port >> 8);
    const std::size_t signedSize = kAnnouncementSize - kProofSize;
    const Proof proof = prove(secret, out.data(), signedSize);
    std::memcpy(out.data() + signedSize, proof.data(), kProofSize);
    return out;
}

bool readAnnouncement(const Secret& secret, const std::uint8_t* bytes, std::size_t size, Instance& instance,
                      std::uint16_t& port)
{
    if (size != kAnnouncementSize)
        return false;
    const std::size_t signedSize = kAnnouncementSize - kProofSize;
    if (!sameProof(prove(secret, bytes, signedSize), bytes + signedSize))
        return false;
    if (std::memcmp(bytes, kAnnouncementMagic, 4) != 0)
        return false;
    std::memcpy(instance.data(), bytes + 4, kInstanceSize);
    port = std::uint16_t(bytes[4 + kInstanceSize] | (bytes[5 + kInstanceSize] << 8));
    return true;
}

std::array<std::uint8_t, kHelloSize> makeHello(const Instance& instance, const Nonce& nonce)
{
    std::array<std::uint8_t, kHelloSize> out{};
    std::memcpy(out.data(), kHelloMagic, 4);
    std::memcpy(out.data() + 4, instance.data(), kInstanceSize);
    std::memcpy(out.data() + 4 + kInstanceSize, nonce.data(), kNonceSize);
    return out;
}

bool readHello(const std::uint8_t* bytes, Instance& instance, Nonce& nonce)
{
    if (std::memcmp(bytes, kHelloMagic, 4) != 0)
        return false;
    std::memcpy(instance.data(), bytes + 4, kInstanceSize);
    std::memcpy(nonce.data(), bytes + 4 + kInstanceSize, kNonceSize);
    return true;
}

Proof connectionProof(const Secret& secret, const Nonce& peerNonce, const Nonce& ownNonce, const Instance& own)
{
    std::uint8_t bytes[4 + 2 * kNonceSize + kInstanceSize];
    std::memcpy(bytes, kProofMagic, 4);
    std::memcpy(bytes + 4, peerNonce.data(), kNonceSize);
    std::memcpy(bytes + 4 + kNonceSize, ownNonce.data(), kNonceSize);
    std::memcpy(bytes + 4 + 2 * kNonceSize, own.data(), kInstanceSize);
    return prove(secret, bytes, sizeof(bytes));
}

}  // namespace Korvanta::Farcon::pairing
