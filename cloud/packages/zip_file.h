#pragma once
// Zyn::ZipFile: zip files as archives: stored and deflated entries, zip64
// sizes and offsets, code page 437 and UTF-8 names, folder entries, the
// hidden attribute of MS-DOS hosts, and a scan of local headers for files
// without a central directory. One thread at a time.

#include "cloud/packages/package_file.h"

#include <cstdint>

namespace Zyn {

class ZipFile final : public FileArchive {
public:
    ZipFile() = default;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    bool readContents(IStream& stream) override;
    bool writeContents(IStream& stream, IProgressNotify* progress = nullptr) override;
    // Raw inflate for compressed items; the data's CRC-32, when known, must match.
    bool readItemChunks(IStream& stream, const FileStreamItem& item, const Take& take) const override;
    // Past the local header when the offset names it.
    std::int64_t dataStart(IStream& stream, const FileStreamItem& item) const override;

    // Set while reading a file with a zip64 locator, and while writing once
    // an offset or size passes 0xFFFFFFFE or the entries pass 65,535.
    bool hasZip64Mark() const { return m_zip64; }

protected:
    bool writeItem(IStream& stream, FileStreamItem& item, const String& path) override;
    bool writeFolderEntry(IStream& stream, FolderItem& folder, const String& path) override;
    std::int32_t decoderWindowBits() const override { return -15; }

private:
    bool readDirectory(IStream& stream, std::int64_t length, std::uint64_t offset, std::uint64_t size,
                       std::uint64_t entries, std::int64_t directoryEnd);
    bool scanLocalHeaders(IStream& stream, std::int64_t length);
    // Makes the item for a decoded name; none for an unsafe one.
    FileSystemItem* itemForName(const String& name);
    bool writeDirectory(IStream& stream, const FolderItem& folder, const String& path, std::vector<std::uint8_t>& out,
                        std::uint64_t& entries) const;

    bool m_zip64 = false;
};

// The class table's factory of "ZipFile".
Object* newZipFile();

}  // namespace Zyn
