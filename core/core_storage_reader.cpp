// Core_storage_reader over a pull source or a byte vector.
#include "core/core_storage_reader.h"

#include "core/core_byte_reader.h"
#include "core/core_storage_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Skipping a stream source reads through a buffer of this size.
constexpr std::size_t kSkipStep = 16384;
// What a file source reads ahead at a time.
constexpr std::size_t kReadAheadBytes = 1 << 16;

}  // namespace

// Called only once the buffer is used up, since it overwrites the bytes from index 0 on. On a
// failed read both indexes end at 0, so the buffer counts as empty.
bool Core_file_source::refill()
{
    if (m_buffer == nullptr)
        m_buffer.reset(new std::uint8_t[kReadAheadBytes]);
    // fread need not touch errno, so a value left by an earlier call would otherwise pass for the
    // cause of this failure.
    errno = 0;
    m_begin = 0;
    m_end = std::fread(m_buffer.get(), 1, kReadAheadBytes, m_file);
    // A stream error without an error number becomes EIO, because 0 is kept for data that simply
    // ended.
    if (m_end == 0)
        m_error = std::ferror(m_file) ? (errno != 0 ? errno : EIO) : 0;
    return m_end != 0;
}

std::size_t Core_file_source::pull(void* out, std::size_t n)
{
    // Buffered bytes go out first. With 10 bytes buffered, a pull of 100000 copies those 10 and
    // reads the other 99990 directly, as that is at least 65536.
    auto* to = static_cast<std::uint8_t*>(out);
    std::size_t got = 0;
    while (got < n) {
        if (m_begin == m_end) {
            // A large read goes straight to its destination.
            if (n - got >= kReadAheadBytes) {
                errno = 0;
                const std::size_t direct = std::fread(to + got, 1, n - got, m_file);
                got += direct;
                if (got < n)
                    m_error = std::ferror(m_file) ? (errno != 0 ? errno : EIO) : 0;
                return got;
            }
            if (!refill())
                return got;
        }
        const std::size_t step = std::min(n - got, m_end - m_begin);
        std::memcpy(to + got, m_buffer.get() + m_begin, step);
        m_begin += step;
        got += step;
    }
    return got;
}

bool Core_file_source::exhausted()
{
    // A stream in error is not at its end: the next read reports the error.
    return m_begin == m_end && !refill() && m_error == 0;
}

bool Core_storage_reader::failShortRead(int error_number)
{
    // A stream that simply ends has no system error to show.
    m_error = error_number != 0 ? coreStorageSystemError(u"Read error:", error_number)
                                : coreStorageText(u"Read error:") + u" " + coreStorageText(u"The data ends too early.");
    return false;
}

bool Core_storage_reader::read(void* out, std::size_t n)
{
    if (m_source != nullptr) {
        const std::size_t got = m_source->pull(out, n);
        // The bytes of a short pull count too, so the position stays in step with the source after
        // a failure.
        m_position += got;
        if (got != n)
            return failShortRead(m_source->lastError());
        return true;
    }
    if (m_bytes != nullptr) {
        Core_byte_reader bytes(m_bytes->data(), m_bytes->size());
        // Unlike with a source, a failed read leaves the position where it was.
        if (!bytes.seek(static_cast<std::size_t>(m_position)) || !bytes.readBytes(out, n)) {
            m_error = u"No data left to read.";
            return false;
        }
        m_position = bytes.position();
        return true;
    }
    m_error = u"No data provider.";
    return false;
}

bool Core_storage_reader::readUInt32(std::uint32_t& out)
{
    std::uint8_t bytes[4];
    if (!read(bytes, sizeof bytes))
        return false;
    Core_byte_reader reader(bytes, sizeof bytes);
    return reader.readU32BE(out);
}

bool Core_storage_reader::skip(std::uint64_t n)
{
    if (m_source != nullptr) {
        std::uint8_t scratch[kSkipStep];
        while (n != 0) {
            // The minimum is taken in 64 bits before narrowing, so a huge n cannot be cut off.
            // Skipping 40000 bytes takes steps of 16384, 16384 and 7232.
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, kSkipStep));
            if (!read(scratch, step))
                return false;
            n -= step;
        }
        return true;
    }
    if (m_bytes != nullptr) {
        // Comparing with what is left avoids an overflow in position plus n, and the clamp keeps
        // the subtraction from wrapping. With 10 bytes at position 8, a skip of 3 fails because 3
        // is more than 2.
        if (n > m_bytes->size() - std::min<std::uint64_t>(m_position, m_bytes->size())) {
            m_error = u"No data left to read.";
            return false;
        }
        m_position += n;
        return true;
    }
    m_error = u"No data provider.";
    return false;
}

bool Core_storage_reader::atEnd()
{
    if (m_source != nullptr)
        return m_source->exhausted();
    if (m_bytes != nullptr)
        return m_position >= m_bytes->size();
    return true;
}

bool Core_storage_reader::readString(std::string& out)
{
    if (m_bytes == nullptr) {
        m_error = u"Read string is only supported for byte vectors.";
        return false;
    }
    // An empty rest is an error here, not an empty string.
    if (m_position >= m_bytes->size()) {
        m_error = u"No data left to read.";
        return false;
    }
    out.assign(m_bytes->begin() + static_cast<std::ptrdiff_t>(m_position), m_bytes->end());
    return true;
}
