#pragma once
// A zip archive as a file package: the framework's own reader of the zip
// format, serving stored and deflated members. The archive is untrusted:
// every size, offset and count is checked against the archive's size before
// it is used, a member is delivered only whole and with its CRC-32 matching,
// and encrypted members are refused. Failures answer false or null and
// leave the reason in getLastError; nothing is logged. One thread at a time.

#include "framework/fixed_strings.h"
#include "framework/io/buffer.h"
#include "framework/io/stream.h"
#include "framework/portable/file_package.h"
#include "framework/threads/lists.h"

#include <cstdint>
#include <memory>

namespace Core::Portable {

struct ZipEndRecord;

class ZipPackage : public FilePackage {
public:
    struct Entry {
        CString256 name;  // '/' as separator, at most 255 bytes
        std::uint32_t localHeaderOffset = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t uncompressedSize = 0;
        std::uint32_t crc32 = 0;
        std::uint16_t flags = 0;  // of the central directory
    };

    enum class Error : std::int32_t {
        kNone = 0,
        kNotOpen,  // no archive, or it could not be opened
        kNoEndRecord,  // no end-of-central-directory record near the end
        kCorruptDirectory,  // the central directory lies outside the archive
        kNotFound,  // no member of that name
        kCorruptEntry,  // a local header or a member's sizes do not fit the archive
        kEncrypted,  // encrypted members are not supported
        kUnsupportedMethod,  // only stored and deflated members are served
        kCorruptData,  // the deflate data is damaged or inflates to another size
        kCrcMismatch,  // the member's bytes do not match its CRC-32
        kReadFailed,  // reading the source or reserving memory failed
    };

    static constexpr std::int32_t kEntryGrowth = 5;
    // The end record is looked for in the last this many bytes (plus one
    // window): archive comments up to about 1000 bytes are supported.
    static constexpr std::int32_t kEndSearchSpan = 1024;
    // Deflate cannot expand its input further than this.
    static constexpr std::uint64_t kMaxDeflateRatio = 1032;

    ZipPackage() = default;
    ~ZipPackage() override;
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Into memory reads the whole file first; otherwise members are read
    // from the open file when they are opened.
    bool openFile(const char* path, bool intoMemory);
    // The bytes stay the caller's and must outlive the package and every
    // stream it opened: streams of stored members view them.
    bool openMemory(void* data, std::int32_t length);
    void close();

    bool exists(const char* name) override;
    std::unique_ptr<IO::Stream> openStream(const char* name) override;

    // Ignores ASCII letter case; among equal names the first in directory order.
    const Entry* findEntry(const char* name) const;
    // The uncompressed size, 0 when there is no such member.
    std::uint32_t getFileSize(const char* name) const;
    // The first member in name order, with its uncompressed size.
    std::unique_ptr<IO::Stream> openFirstEntry(std::uint32_t& size);
    // A memory stream with the member's bytes, positioned at its start.
    std::unique_ptr<IO::Stream> openEntry(const Entry& entry);

    // Sorted by name without regard to ASCII letter case; members of
    // compressed size 0 (folders, empty stored files) are left out.
    const Vector<Entry>& getEntries() const { return m_entries; }
    Error getLastError() const { return m_lastError; }
    static const char* getErrorText(Error error);

private:
    bool readDirectory();
    bool findEndRecord(ZipEndRecord& record, std::int64_t& position);
    bool seekSource(std::int64_t offset);
    bool fail(Error error);
    std::unique_ptr<IO::Stream> failEntry(Error error);

    std::unique_ptr<IO::Stream> m_source;
    IO::Buffer m_data;  // views the archive when it lies in the caller's memory
    Vector<Entry> m_entries{kEntryGrowth};
    std::int64_t m_archiveSize = 0;
    Error m_lastError = Error::kNotOpen;
};

}  // namespace Core::Portable
