#include "cloud/net/head_lines.h"

#include "cloud/io/memory_stream.h"
#include "cloud/net/http_message.h"

#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zyn::Http {

namespace {

// Read ahead at a time from a seekable stream that is not in memory; a head
// and the start of its body fit in one.
constexpr std::size_t kBlockBytes = 4096;

constexpr std::uint64_t kByteOnes = 0x0101010101010101ULL;

std::uint64_t load64(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The top bit of each zero byte set (and maybe of bytes above one).
std::uint64_t zeroBytes(std::uint64_t word)
{
    return (word - kByteOnes) & ~word & (0x80 * kByteOnes);
}

std::uint64_t byteMask(char c)
{
    return static_cast<unsigned char>(c) * kByteOnes;
}

// Where the first LF lies in the bytes (count when none), and where the first
// CR or NUL and the first ':' lie: when none comes before the LF, a place at
// or past the LF's, or count. A zero-byte mark may be false only above a true
// one, so the lowest marks are exact.
std::size_t findFeed(const char* bytes, std::size_t count, std::size_t& special, std::size_t& colon)
{
    static_assert(std::endian::native == std::endian::little, "the lowest byte of a word comes first");
    special = count;
    colon = count;
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time where the machine has the vector compares.
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i separator = _mm_set1_epi8(':');
    const __m128i zero = _mm_setzero_si128();
    for (; at + 16 <= count; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const auto others = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, carriageReturn), _mm_cmpeq_epi8(chunk, zero))));
        if (others != 0 && special == count)
            special = at + static_cast<std::size_t>(std::countr_zero(others));
        const auto colons = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, separator)));
        if (colons != 0 && colon == count)
            colon = at + static_cast<std::size_t>(std::countr_zero(colons));
        const auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feed)));
        if (feeds != 0)
            return at + static_cast<std::size_t>(std::countr_zero(feeds));
    }
#endif
    for (; at + 8 <= count; at += 8) {
        const std::uint64_t word = load64(bytes + at);
        const std::uint64_t others = zeroBytes(word) | zeroBytes(word ^ byteMask('\r'));
        if (others != 0 && special == count)
            special = at + static_cast<std::size_t>(std::countr_zero(others) / 8);
        const std::uint64_t colons = zeroBytes(word ^ byteMask(':'));
        if (colons != 0 && colon == count)
            colon = at + static_cast<std::size_t>(std::countr_zero(colons) / 8);
        const std::uint64_t feeds = zeroBytes(word ^ byteMask('\n'));
        if (feeds != 0)
            return at + static_cast<std::size_t>(std::countr_zero(feeds) / 8);
    }
    for (; at < count; ++at) {
        if (bytes[at] == '\n')
            return at;
        if ((bytes[at] == '\r' || bytes[at] == '\0') && special == count)
            special = at;
        if (bytes[at] == ':' && colon == count)
            colon = at;
    }
    return count;
}

}  // namespace

IMemoryStream* memoryInterfaceOf(IStream* stream)
{
    void* memory = nullptr;
    if (stream == nullptr || stream->queryInterface(kIidMemoryStream, &memory) != kResultOk || memory == nullptr)
        return nullptr;
    auto* answer = static_cast<IMemoryStream*>(memory);
    // The caller's hold on the stream keeps the interface alive.
    answer->release();
    return answer;
}

HeadLines::HeadLines(IStream& stream, IMemoryStream* memory) : m_stream(stream)
{
    if (memory != nullptr) {
        const std::int64_t size = memory->getSize();
        const std::int64_t at = memory->tell();
        if (at >= 0 && at <= size) {
            m_source = Source::memory;
            m_data = static_cast<const char*>(memory->getMemory()) + at;
            m_size = static_cast<std::size_t>(size - at);
            m_dataStart = at;
            m_streamAt = at;
            return;
        }
    }
    if (stream.isSeekable()) {
        m_block.reset(new (std::nothrow) char[kBlockBytes]);
        m_streamAt = stream.tell();
        if (m_block != nullptr && m_streamAt >= 0) {
            m_source = Source::blocks;
            m_data = m_block.get();
            m_dataStart = m_streamAt;
        }
    }
}

HeadLines::~HeadLines()
{
    finish();
}

bool HeadLines::finish()
{
    if (m_source == Source::bytes)
        return true;
    const std::int64_t target = m_dataStart + static_cast<std::int64_t>(m_used);
    if (target == m_streamAt)
        return true;
    if (m_stream.seek(target, kSeekSet) != target)
        return false;
    m_streamAt = target;
    return true;
}

bool HeadLines::readBlock()
{
    if (m_source != Source::blocks)
        return false;
    m_dataStart += static_cast<std::int64_t>(m_size);
    m_size = 0;
    m_used = 0;
    const std::int32_t got = m_stream.read(m_block.get(), static_cast<std::int32_t>(kBlockBytes));
    if (got <= 0)
        return false;
    m_size = static_cast<std::size_t>(got);
    m_streamAt = m_dataStart + got;
    return true;
}

bool HeadLines::keep(const char* at, const char* end)
{
    while (at < end) {
        const auto* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
        const char* runEnd = cr != nullptr ? cr : end;
        const std::size_t room = static_cast<std::size_t>(kMaxLineBytes) - m_line.size();
        if (static_cast<std::size_t>(runEnd - at) > room) {
            // The byte after the room is the one that passes the limit: read, not kept.
            m_used = static_cast<std::size_t>(at + room + 1 - m_data);
            return false;
        }
        m_line.append(at, runEnd);
        at = cr != nullptr ? cr + 1 : end;
    }
    return true;
}

bool HeadLines::next(std::string_view& line)
{
    std::size_t colon = 0;
    return next(line, colon);
}

bool HeadLines::next(std::string_view& line, std::size_t& colon)
{
    if (m_source == Source::bytes) {
        if (!nextByBytes(line))
            return false;
        colon = line.find(':');
        return true;
    }
    m_line.clear();
    try {
        for (;;) {
            const char* at = m_data + m_used;
            const std::size_t left = m_size - m_used;
            std::size_t special = 0;
            std::size_t separator = 0;
            const std::size_t span = findFeed(at, left, special, separator);
            const char* feed = span < left ? at + span : nullptr;
            if (feed != nullptr && m_line.empty()) {
                // Most lines hold no NUL and no CR but the one before their LF: taken in place.
                std::size_t length = span;
                if (length > 0 && at[length - 1] == '\r')
                    --length;
                if (length <= static_cast<std::size_t>(kMaxLineBytes) && special >= length) {
                    m_used += span + 1;
                    line = std::string_view(at, length);
                    colon = separator < length ? separator : std::string_view::npos;
                    return true;
                }
            }
            if (!keep(at, at + span)) {
                finish();
                return false;
            }
            if (feed != nullptr) {
                m_used += span + 1;
                line = std::string_view(m_line).substr(0, m_line.find('\0'));
                colon = line.find(':');
                return true;
            }
            m_used = m_size;
            if (!readBlock()) {
                finish();
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        finish();
        return false;
    }
}

bool HeadLines::nextByBytes(std::string_view& line)
{
    m_line.clear();
    try {
        for (;;) {
            char byte = 0;
            if (m_stream.read(&byte, 1) != 1)
                return false;
            // Every CR is dropped, so no line ever holds one.
            if (byte == '\r')
                continue;
            if (byte == '\n') {
                line = std::string_view(m_line).substr(0, m_line.find('\0'));
                return true;
            }
            if (m_line.size() >= static_cast<std::size_t>(kMaxLineBytes))
                return false;
            m_line.push_back(byte);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace Zyn::Http
