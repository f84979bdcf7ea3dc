#include "cloud/net/head_lines.h"

#include "cloud/io/memory_stream.h"
#include "cloud/net/http_message.h"

#include <cstring>
#include <new>

namespace Zyn::Http {

namespace {

// Read ahead at a time from a seekable stream that is not in memory; a head
// and the start of its body fit in one.
constexpr std::size_t kBlockBytes = 4096;

}  // namespace

HeadLines::HeadLines(IStream& stream) : m_stream(stream)
{
    void* memory = nullptr;
    if (stream.queryInterface(kIidMemoryStream, &memory) == kResultOk && memory != nullptr) {
        m_memory = static_cast<IMemoryStream*>(memory);
        const std::int64_t size = m_memory->getSize();
        const std::int64_t at = m_memory->tell();
        if (at >= 0 && at <= size) {
            m_source = Source::memory;
            m_data = static_cast<const char*>(m_memory->getMemory()) + at;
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
    if (m_memory != nullptr)
        m_memory->release();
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
    if (m_source == Source::bytes)
        return nextByBytes(line);
    m_line.clear();
    try {
        for (;;) {
            const char* at = m_data + m_used;
            const std::size_t left = m_size - m_used;
            const auto* feed = left > 0 ? static_cast<const char*>(std::memchr(at, '\n', left)) : nullptr;
            const std::size_t span = feed != nullptr ? static_cast<std::size_t>(feed - at) : left;
            if (feed != nullptr && m_line.empty()) {
                // Most lines hold no CR but the one before their LF: taken in place.
                std::size_t length = span;
                if (length > 0 && at[length - 1] == '\r')
                    --length;
                if (length <= static_cast<std::size_t>(kMaxLineBytes) && std::memchr(at, '\r', length) == nullptr) {
                    m_used += span + 1;
                    line = std::string_view(at, length);
                    return true;
                }
            }
            if (!keep(at, at + span)) {
                finish();
                return false;
            }
            if (feed != nullptr) {
                m_used += span + 1;
                line = m_line;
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
                line = m_line;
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
