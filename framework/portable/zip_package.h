#pragma once
// A zip archive as a file package: the framework's own reader of the zip
// format, serving stored and deflated members. The archive is untrusted:
// every size, offset and count is checked against the archive's size before
// it is used, a member is delivered only whole and with its CRC-32 matching
// (readEntry hands it over in pieces, bounded while it inflates), and
// encrypted members are refused. Failures answer false or null and
// leave the reason in getLastError; nothing is logged. One thread at a time.

#include "framework/fixed_strings.h"
#include "framework/io/buffer.h"
#include "framework/io/stream.h"
#include "framework/portable/file_package.h"
#include "framework/threads/lists.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
        kCorruptData,  // the deflate data is damaged
        kCrcMismatch,  // the member's bytes do not match its CRC-32
        kReadFailed,  // reading the source or reserving memory failed
        kTruncated,  // the deflate data ends before the stream's last block
        kSizeMismatch,  // the member inflates to another size than the directory gives
        kTooLarge,  // the member inflates past the reader's limit
        kStopped,  // the receiver of readEntry's pieces stopped the read
    };

    // Receives a member's bytes in order, a piece at a time; false stops the read.
    using EntrySink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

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
    // Hands the member's bytes to sink as they are read or inflated, never
    // holding more than a piece of them: kTooLarge once more than limit bytes
    // come out (whatever the directory claims), kSizeMismatch once more than
    // the directory's size, then the size and the CRC-32 at the end. On
    // false the pieces already handed over are not the member and the
    // caller drops them.
    bool readEntry(const Entry& entry, std::uint64_t limit, const EntrySink& sink);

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
    // Checks the local header; the data's start and method, or false.
    bool locateData(const Entry& entry, std::uint64_t& dataStart, std::uint16_t& method);
    bool inflateEntry(const Entry& entry, std::uint64_t dataStart, std::uint64_t limit, const EntrySink& sink,
                      std::uint32_t& crc);
    bool copyStoredEntry(const Entry& entry, std::uint64_t dataStart, const EntrySink& sink, std::uint32_t& crc);
    // The next piece of compressed bytes at offset: a view of the caller's
    // memory, or read from the source into buffer.
    const std::uint8_t* sourceBytes(std::uint64_t offset, std::uint32_t count, std::uint8_t* buffer);

    std::unique_ptr<IO::Stream> m_source;
    IO::Buffer m_data;  // views the archive when it lies in the caller's memory
    Vector<Entry> m_entries{kEntryGrowth};
    std::int64_t m_archiveSize = 0;
    Error m_lastError = Error::kNotOpen;
};

}  // namespace Core::Portable
