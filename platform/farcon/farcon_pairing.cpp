/*
 * Keeps the pairing secret on disk and derives from it all that two instances use to recognise
 * each other. loadOrCreateSecret() supplies the secret; makeAnnouncement() and readAnnouncement()
 * sign and check datagrams with it, and AnnouncementGate then refuses those that are stale,
 * repeated or from another address. Hellos carry an instance and a nonce without any signature.
 * Once both hellos are known, deriveSession() turns secret and transcript into one proof per role
 * and one key per direction. Apart from the gate's list of seen nonces, nothing is remembered
 * between calls.
 */
#include "platform/farcon/farcon_pairing.h"

#include "platform/known_folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvanta::Farcon::pairing {

namespace {

constexpr std::uint8_t kAnnouncementMagic[4] = {'F', 'C', 'N', '2'};
constexpr std::uint8_t kHelloMagic[4] = {'F', 'C', 'H', '2'};
// Not sent: it only opens the salt in deriveSession().
constexpr std::uint8_t kTranscriptMagic[4] = {'F', 'C', 'T', '2'};

// True only if the file holds exactly size bytes. A file of 31 bytes ends too early, and one of 33
// fails at the extra read.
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

// False when the generator fails, in which case out must not be used. size has to fit an int.
bool randomBytes(std::uint8_t* out, std::size_t size)
{
    return RAND_bytes(out, int(size)) == 1;
}

namespace {

// Reads the secret at path; missing says there is no file yet.
bool readSecret(const std::filesystem::path& path, Secret& secret, std::string& error, bool& missing)
{
    missing = false;
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. That error is not ENOENT,
    // so it is reported and no new secret is made.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist leaves error unset, as the caller then creates one.
        missing = errno == ENOENT;
        if (!missing)
            error = "Cannot read " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asked of the open descriptor, so the file checked is the file read. The mask 077 covers
    // group and others: 0640 leaves 040 and is refused, while 0600 and 0400 leave 0.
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

// Creates a secret only when there is no file. One that exists but cannot be used is an error and
// is left alone, since replacing it would break the pairing with other computers.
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
    // Fills in the X's within the string itself. The file lies in the same folder as the target,
    // because link() cannot cross file systems.
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        error = "Cannot make " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Synced before it gets its final name, so that a crash does not leave that name on a file
    // without its content.
    const bool written = ::fchmod(out, 0600) == 0 &&
                         ::write(out, secret.data(), secret.size()) == ssize_t(secret.size()) && ::fsync(out) == 0;
    const bool closed = ::close(out) == 0;
    // link() fails when the name exists, where rename() would replace a secret that another
    // program may already be using.
    const bool linked = written && closed && ::link(temporary.c_str(), path.c_str()) == 0;
    // Saved at once, as unlink() may change errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked) {
        // Syncs the folder so that the new name survives a crash too. A failure here is ignored,
        // as the secret is already in place.
        if (const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return true;
    }
    // This secret was not stored, so it must not be used. If another program linked its own first,
    // that one is read instead and both end up with the same secret.
    secret.fill(0);
    if (written && closed && linkError == EEXIST)
        return readSecret(path, secret, error, missing);
    error = "Cannot write " + path.string();
    return false;
}

// HMAC-SHA256 of the bytes, keyed with the secret.
Proof prove(const Secret& secret, const std::uint8_t* bytes, std::size_t size)
{
    Proof proof{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), int(secret.size()), bytes, size, proof.data(), &length);
    return proof;
}

// Takes the same time wherever the first difference lies, which memcmp does not promise. b must
// point to as many bytes as a proof has.
bool sameProof(const Proof& a, const std::uint8_t* b)
{
    return CRYPTO_memcmp(a.data(), b, a.size()) == 0;
}

namespace {

// Lowest byte first, whatever the byte order of the machine: port 47810 is 0xBAC2 and is written
// as C2 BA.
void putLittle(std::uint8_t* out, std::uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out[k] = std::uint8_t(value >> (8 * k));
}

std::uint64_t getLittle(const std::uint8_t* in, int bytes)
{
    std::uint64_t value = 0;
    // Widened before the shift, as a byte would otherwise become an int, too narrow for the upper
    // bytes of the time.
    for (int k = 0; k < bytes; ++k)
        value |= std::uint64_t(in[k]) << (8 * k);
    return value;
}

// Offsets in an announcement.
constexpr std::size_t kAnnouncedInstance = 4;
constexpr std::size_t kAnnouncedPort = kAnnouncedInstance + kInstanceSize;
constexpr std::size_t kAnnouncedAddress = kAnnouncedPort + 2;
constexpr std::size_t kAnnouncedTime = kAnnouncedAddress + 4;
constexpr std::size_t kAnnouncedNonce = kAnnouncedTime + 8;
// Everything before this offset is signed, and the proof starts here. A new field has to go before
// it, and the assertion below then forces kAnnouncementSize to change as well.
constexpr std::size_t kAnnouncementSigned = kAnnouncedNonce + kAnnouncementNonceSize;
static_assert(kAnnouncementSigned + kProofSize == kAnnouncementSize);

}  // namespace

// Fills in the nonce itself, in the caller's announcement too, so each datagram differs even with
// the same port and address. On false nothing has been written to out.
bool makeAnnouncement(const Secret& secret, Announcement& announcement,
                      std::array<std::uint8_t, kAnnouncementSize>& out)
{
    if (!randomBytes(announcement.nonce.data(), announcement.nonce.size()))
        return false;
    std::memcpy(out.data(), kAnnouncementMagic, 4);
    std::memcpy(out.data() + kAnnouncedInstance, announcement.instance.data(), kInstanceSize);
    putLittle(out.data() + kAnnouncedPort, announcement.port, 2);
    for (int k = 0; k < 4; ++k)
        out[kAnnouncedAddress + std::size_t(k)] = std::uint8_t(announcement.address >> (24 - 8 * k));
    putLittle(out.data() + kAnnouncedTime, std::uint64_t(announcement.timeMs), 8);
    std::memcpy(out.data() + kAnnouncedNonce, announcement.nonce.data(), kAnnouncementNonceSize);
    const Proof proof = prove(secret, out.data(), kAnnouncementSigned);
    std::memcpy(out.data() + kAnnouncementSigned, proof.data(), kProofSize);
    return true;
}

// The size is checked first because the later steps read at fixed offsets, and the proof before
// any field is used. out is changed only on success.
bool readAnnouncement(const Secret& secret, const std::uint8_t* bytes, std::size_t size, Announcement& out)
{
    if (size != kAnnouncementSize)
        return false;
    if (!sameProof(prove(secret, bytes, kAnnouncementSigned), bytes + kAnnouncementSigned))
        return false;
    if (std::memcmp(bytes, kAnnouncementMagic, 4) != 0)
        return false;
    std::memcpy(out.instance.data(), bytes + kAnnouncedInstance, kInstanceSize);
    out.port = std::uint16_t(getLittle(bytes + kAnnouncedPort, 2));
    out.address = 0;
    for (int k = 0; k < 4; ++k)
        out.address = (out.address << 8) | bytes[kAnnouncedAddress + std::size_t(k)];
    out.timeMs = std::int64_t(getLittle(bytes + kAnnouncedTime, 8));
    std::memcpy(out.nonce.data(), bytes + kAnnouncedNonce, kAnnouncementNonceSize);
    return true;
}

// Meant for announcements that readAnnouncement() has accepted. Each one admitted is remembered,
// so asking twice about the same one gives true, then false.
bool AnnouncementGate::admit(const Announcement& announcement, std::uint32_t sourceAddress, std::int64_t nowMs)
{
    // The address inside is signed but the datagram's source is not, so the same datagram sent on
    // from another address is refused.
    if (announcement.address != sourceAddress)
        return false;
    // Written so that no time read from the network overflows.
    if (announcement.timeMs < nowMs - kWindowMs || announcement.timeMs > nowMs + kWindowMs)
        return false;
    // A nonce is forgotten once its announcement has left the window, when a
    // replay of it would be refused as stale.
    for (auto it = m_seen.begin(); it != m_seen.end();)
        it = it->second < nowMs - kWindowMs ? m_seen.erase(it) : std::next(it);
    // When the list is full, new announcements are refused rather than old nonces forgotten, since
    // a forgotten one could be admitted again.
    if (m_seen.size() >= kMaxRemembered)
        return false;
    // emplace() inserts nothing when the nonce is already there, and its false result marks the
    // repeat.
    return m_seen.emplace(announcement.nonce, announcement.timeMs).second;
}

std::array<std::uint8_t, kHelloSize> makeHello(const Instance& instance, const Nonce& nonce)
{
    std::array<std::uint8_t, kHelloSize> out{};
    std::memcpy(out.data(), kHelloMagic, 4);
    std::memcpy(out.data() + 4, instance.data(), kInstanceSize);
    std::memcpy(out.data() + 4 + kInstanceSize, nonce.data(), kNonceSize);
    return out;
}

// Reads kHelloSize bytes, so the caller must have that many. It checks the magic alone: what the
// hello claims counts for nothing until the proof has been compared.
bool readHello(const std::uint8_t* bytes, Instance& instance, Nonce& nonce)
{
    if (std::memcmp(bytes, kHelloMagic, 4) != 0)
        return false;
    std::memcpy(instance.data(), bytes + 4, kInstanceSize);
    std::memcpy(nonce.data(), bytes + 4 + kInstanceSize, kNonceSize);
    return true;
}

// Derives everything for one connection in one go with HKDF-SHA256, the secret as key and the
// transcript as salt. Any difference in instance, nonce or role order between the ends gives other
// proofs, and the handshake fails.
bool deriveSession(const Secret& secret, const Transcript& transcript, Session& session)
{
    // The salt is the transcript in a fixed order: initiator first, so that
    // both ends draw the same values and a proof made in one role never
    // passes for the other.
    std::uint8_t salt[4 + 2 * kInstanceSize + 2 * kNonceSize];
    std::uint8_t* at = salt;
    auto put = [&at](const std::uint8_t* bytes, std::size_t n) {
        std::memcpy(at, bytes, n);
        at += n;
    };
    put(kTranscriptMagic, 4);
    put(transcript.initiator.data(), kInstanceSize);
    put(transcript.responder.data(), kInstanceSize);
    put(transcript.initiatorNonce.data(), kNonceSize);
    put(transcript.responderNonce.data(), kNonceSize);
    // Part of the derivation, not just a label: both ends need the same text to the byte, so
    // changing it stops them from pairing with instances that have the old one.
    static constexpr char kInfo[] = "farcon session: initiator proof, responder proof, keys i>r, r>i";
    std::uint8_t out[2 * kProofSize + 2 * kSessionKeySize];
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_KDF_CTX* context = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    // The context holds its own reference to the algorithm, so this one can go at once; freeing
    // null does nothing.
    EVP_KDF_free(kdf);
    if (!context)
        return false;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(secret.data()), secret.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt, sizeof(salt)),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(kInfo), sizeof(kInfo) - 1),
        OSSL_PARAM_construct_end(),
    };
    const bool derived = EVP_KDF_derive(context, out, sizeof(out), params) == 1;
    EVP_KDF_CTX_free(context);
    if (!derived)
        return false;
    // The output is cut in the order that kInfo names: both proofs, then both keys. The pieces do
    // not overlap, so a proof sent in plain shows no byte of a key.
    std::memcpy(session.initiatorProof.data(), out, kProofSize);
    std::memcpy(session.responderProof.data(), out + kProofSize, kProofSize);
    std::memcpy(session.initiatorToResponder.data(), out + 2 * kProofSize, kSessionKeySize);
    std::memcpy(session.responderToInitiator.data(), out + 2 * kProofSize + kSessionKeySize, kSessionKeySize);
    // A plain memset before the return could be optimised away, leaving the keys on the stack.
    OPENSSL_cleanse(out, sizeof(out));
    return true;
}

}  // namespace Korvanta::Farcon::pairing
