/*
 * Lets Crypto++ filters pull from and push to framework streams. A source is set up by
 * StoreInitialize, which rewinds the stream and notes its length; transfers then go through
 * TransferTo2 into CopyRangeTo2, which reads a range into a scratch buffer, hands it to the target
 * and wipes it. The sink passes what it is given straight to its stream. Both report stream
 * trouble by throwing, which ends the running pipeline.
 */
#include "cloud/crypto/crypto_stream.h"

#include "cloud/base/stream.h"

#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <cryptopp/misc.h>

#include <algorithm>
#include <limits>

namespace Zyn {

namespace {

[[noreturn]] void fail(const char* text)
{
    throw CryptoPP::Exception(CryptoPP::Exception::IO_ERROR, text);
}

constexpr const char* kReadFailed = "IStream read failed!";
constexpr const char* kWriteFailed = "IStream write failed!";

}  // namespace

CryptoStreamSource::CryptoStreamSource(IStream* stream)
{
    Initialize(CryptoPP::MakeParameters(kCryptoStreamParameter, stream));
}

CryptoStreamSource::~CryptoStreamSource()
{
    std::fill(m_buffer.begin(), m_buffer.end(), CryptoPP::byte{0});
}

void CryptoStreamSource::StoreInitialize(const CryptoPP::NameValuePairs& parameters)
{
    IStream* stream = nullptr;
    // Finds nothing when the parameter is absent, so the stream stays null and the source acts as
    // empty. The variable's type has to match the IStream* that was put in.
    parameters.GetValue(kCryptoStreamParameter, stream);
    m_stream = stream;
    m_length = 0;
    m_position = 0;
    if (m_stream == nullptr)
        return;
    m_stream->seek(0, kSeekSet);
    // A stream that cannot seek gives a length of 0 instead of a negative one.
    m_length = std::max<std::int64_t>(m_stream->seek(0, kSeekEnd), 0);
    m_stream->seek(0, kSeekSet);
}

CryptoPP::lword CryptoStreamSource::MaxRetrievable() const
{
    if (m_stream == nullptr)
        return 0;
    // Measured from the stream's own position, which is put back afterwards.
    const std::int64_t here = m_stream->tell();
    const std::int64_t end = m_stream->seek(0, kSeekEnd);
    m_stream->seek(here, kSeekSet);
    return end > here ? static_cast<CryptoPP::lword>(end - here) : 0;
}

size_t CryptoStreamSource::CopyRangeTo2(CryptoPP::BufferedTransformation& target, CryptoPP::lword& begin,
                                        CryptoPP::lword end, const std::string& channel, bool blocking) const
{
    if (m_stream == nullptr || end <= begin)
        return 0;
    const auto length = static_cast<CryptoPP::lword>(m_length);
    // Clamping begin first keeps the sum from overflowing. With length 100, position 40 and begin
    // 10, start is 50, and an open end gives a count of 50.
    const CryptoPP::lword start = std::min(length, static_cast<CryptoPP::lword>(m_position) + std::min(begin, length));
    const CryptoPP::lword count = std::min(end - begin, length - start);
    if (count == 0)
        return 0;
    // Framework streams count in 32-bit signed integers.
    if (count > static_cast<CryptoPP::lword>(std::numeric_limits<std::int32_t>::max()))
        fail(kReadFailed);
    try {
        m_buffer.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        fail(kReadFailed);
    }
    const auto wanted = static_cast<std::int32_t>(count);
    // Seeks to an absolute place, so the copy does not depend on where the stream was left. A
    // short read counts as a failure.
    if (m_stream->seek(static_cast<std::int64_t>(start), kSeekSet) != static_cast<std::int64_t>(start) ||
        m_stream->read(m_buffer.data(), wanted) != wanted) {
        std::fill(m_buffer.begin(), m_buffer.end(), CryptoPP::byte{0});
        fail(kReadFailed);
    }
    const size_t blocked = target.ChannelPut2(channel, m_buffer.data(), m_buffer.size(), 0, blocking);
    // begin moves only when the target took everything, so a blocked call can be repeated from the
    // same place.
    if (blocked == 0)
        begin += count;
    std::fill(m_buffer.begin(), m_buffer.end(), CryptoPP::byte{0});
    return blocked;
}

size_t CryptoStreamSource::TransferTo2(CryptoPP::BufferedTransformation& target, CryptoPP::lword& transferBytes,
                                       const std::string& channel, bool blocking)
{
    CryptoPP::lword copied = 0;
    const size_t blocked = CopyRangeTo2(target, copied, transferBytes, channel, blocking);
    // copied stays 0 if the target blocked, so the position then stays too.
    m_position += static_cast<std::int64_t>(copied);
    transferBytes = copied;
    return blocked;
}

CryptoPP::lword CryptoStreamSource::Skip(CryptoPP::lword skipMax)
{
    if (m_stream == nullptr)
        return 0;
    const std::int64_t here = m_stream->tell();
    // Half the range at most, so that adding the step to the position cannot overflow.
    const std::int64_t step = static_cast<std::int64_t>(
        std::min<CryptoPP::lword>(skipMax, static_cast<CryptoPP::lword>(std::numeric_limits<std::int64_t>::max() / 2)));
    const std::int64_t moved = m_stream->seek(std::min(here + step, m_length), kSeekSet);
    if (moved < here)
        return 0;
    m_position += moved - here;
    return static_cast<CryptoPP::lword>(moved - here);
}

size_t CryptoStreamSink::Put2(const CryptoPP::byte* bytes, size_t length, int, bool)
{
    // A bare message end arrives with no bytes and needs no work, since nothing is buffered here.
    if (length == 0)
        return 0;
    if (m_stream == nullptr || length > static_cast<size_t>(std::numeric_limits<std::int32_t>::max()))
        fail(kWriteFailed);
    const auto wanted = static_cast<std::int32_t>(length);
    if (m_stream->write(bytes, wanted) != wanted)
        fail(kWriteFailed);
    return 0;
}

}  // namespace Zyn
