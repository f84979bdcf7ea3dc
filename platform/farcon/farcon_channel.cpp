/*
 * Turns a byte stream into numbered AES-256-GCM records and back. Sealer cuts and encrypts
 * outgoing bytes; Opener buffers whatever arrives and yields one record per call to next. No
 * record number is sent: both ends count for themselves, so they must start together with the same
 * key and handle records in the same order. After a false or bad result the two counts can no
 * longer be relied on to agree.
 */
#include "platform/farcon/farcon_channel.h"

#include <algorithm>
#include <limits>
#include <openssl/evp.h>

namespace Korvanta::Farcon::channel {

namespace {

constexpr std::size_t kIvSize = 12;

// 4 zero bytes, then the record's number (big-endian).
void counterIv(std::uint64_t counter, std::uint8_t (&iv)[kIvSize])
{
    // Counter 258 (0x0102) gives ten zero bytes, then 01 02.
    for (std::size_t k = 0; k < 4; ++k)
        iv[k] = 0;
    for (std::size_t k = 0; k < 8; ++k)
        iv[4 + k] = std::uint8_t(counter >> (56 - 8 * k));
}

// Sets cipher and key but no nonce; each record later supplies its own by an init call with null
// cipher and key, which keeps these.
CipherContext makeContext(const pairing::SessionKey& key, bool encrypt)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return nullptr;
    const int done = encrypt ? EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nullptr)
                             : EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nullptr);
    if (done != 1)
        return nullptr;
    return context;
}

}  // namespace

void CipherDeleter::operator()(evp_cipher_ctx_st* context) const
{
    EVP_CIPHER_CTX_free(context);
}

bool Sealer::start(const pairing::SessionKey& key)
{
    m_context = makeContext(key, true);
    // Restarting the count is sound only with a fresh key, because GCM must never see a nonce
    // twice under one key.
    m_counter = 0;
    return m_context != nullptr;
}

bool Sealer::seal(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& out)
{
    if (!m_context)
        return false;
    std::size_t done = 0;
    // The body runs at least once, so empty input still yields one record of 20 bytes. 150000
    // bytes become records of 65536, 65536 and 18928.
    do {
        if (m_counter == std::numeric_limits<std::uint64_t>::max())
            return false;
        const std::size_t n = std::min(size - done, kMaxRecordBytes);
        std::uint8_t iv[kIvSize];
        counterIv(m_counter++, iv);
        const std::size_t at = out.size();
        out.resize(at + kRecordOverhead + n);
        std::uint8_t* record = out.data() + at;
        for (std::size_t k = 0; k < kRecordHeaderSize; ++k)
            record[k] = std::uint8_t(n >> (8 * k));
        int length = 0;
        int tail = 0;
        // The update with a null output feeds the length header in as authenticated but
        // unencrypted data, so it must come before the text. The tag can be read only after the
        // final call.
        if (EVP_EncryptInit_ex(m_context.get(), nullptr, nullptr, nullptr, iv) != 1 ||
            EVP_EncryptUpdate(m_context.get(), nullptr, &length, record, int(kRecordHeaderSize)) != 1 ||
            EVP_EncryptUpdate(m_context.get(), record + kRecordHeaderSize, &length, bytes + done, int(n)) != 1 ||
            EVP_EncryptFinal_ex(m_context.get(), record + kRecordHeaderSize + length, &tail) != 1 ||
            EVP_CIPHER_CTX_ctrl(m_context.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), record + kRecordHeaderSize + n) !=
                1) {
            // Removes just the record that failed; those sealed earlier in this call stay in out.
            out.resize(at);
            return false;
        }
        done += n;
    } while (done < size);
    return true;
}

bool Opener::start(const pairing::SessionKey& key)
{
    m_context = makeContext(key, false);
    m_counter = 0;
    return m_context != nullptr;
}

void Opener::append(const std::uint8_t* bytes, std::size_t size)
{
    // Drops consumed bytes only when that is cheap: all are consumed, or more than half are. With
    // 70000 of 100000 consumed, 30000 move to the front.
    if (m_start > 0 && m_start == m_bytes.size()) {
        m_bytes.clear();
        m_start = 0;
    } else if (m_start > kMaxRecordBytes && m_start * 2 > m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_start));
        m_start = 0;
    }
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

Opener::Result Opener::next(std::vector<std::uint8_t>& plain)
{
    if (!m_context)
        return Result::bad;
    const std::size_t have = m_bytes.size() - m_start;
    if (have < kRecordHeaderSize)
        return Result::needMore;
    const std::uint8_t* record = m_bytes.data() + m_start;
    std::size_t n = 0;
    for (std::size_t k = 0; k < kRecordHeaderSize; ++k)
        n |= std::size_t(record[k]) << (8 * k);
    // A length no sender writes is refused before anything waits for it.
    if (n > kMaxRecordBytes || m_counter == std::numeric_limits<std::uint64_t>::max())
        return Result::bad;
    // The subtraction cannot wrap, as the header is known to be there. Nothing is consumed on
    // needMore, so the next call reads the same header again.
    if (have - kRecordHeaderSize < n + kTagSize)
        return Result::needMore;
    std::uint8_t iv[kIvSize];
    counterIv(m_counter, iv);
    const std::size_t at = plain.size();
    plain.resize(at + n);
    int length = 0;
    int tail = 0;
    std::uint8_t tag[kTagSize];
    // A copy, because the control call takes a non-const pointer.
    std::copy(record + kRecordHeaderSize + n, record + kRecordHeaderSize + n + kTagSize, tag);
    const bool opened =
        EVP_DecryptInit_ex(m_context.get(), nullptr, nullptr, nullptr, iv) == 1 &&
        EVP_DecryptUpdate(m_context.get(), nullptr, &length, record, int(kRecordHeaderSize)) == 1 &&
        EVP_DecryptUpdate(m_context.get(), plain.data() + at, &length, record + kRecordHeaderSize, int(n)) == 1 &&
        EVP_CIPHER_CTX_ctrl(m_context.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag) == 1 &&
        EVP_DecryptFinal_ex(m_context.get(), plain.data() + at + length, &tail) == 1;
    // Decrypted bytes land in plain before the final call checks the tag, so a failure must cut
    // them off again.
    if (!opened) {
        plain.resize(at);
        return Result::bad;
    }
    // Count and position advance only after a record has opened, keeping the count level with the
    // sender's.
    ++m_counter;
    m_start += kRecordOverhead + n;
    return Result::record;
}

}  // namespace Korvanta::Farcon::channel
