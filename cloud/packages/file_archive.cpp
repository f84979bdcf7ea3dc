// The archive's file, tree look-ups, adding, extracting and flushing.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/cstring.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/translated_texts.h"
#include "cloud/base/variant.h"
#include "cloud/io/filter_streams.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/zlib_transformer.h"
#include "cloud/packages/archive_file_system.h"
#include "cloud/system/virtual_file_system.h"
#include "platform/safe_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <typeinfo>

namespace Zyn {

namespace {

namespace fs = std::filesystem;

// Both ways of flushing gather their small writes in a buffer of this size, 128 KiB.
constexpr std::int32_t kFlushBufferSize = 131072;
// Data moves in pieces of at most 64 KiB, so each piece's size fits the 32-bit sizes of
// IStream::read.
constexpr std::size_t kCopyChunk = 65536;

// A framework stream over a C file it does not own.
class StdioStream final : public Unknown, public IStream {
public:
    // With owned set, the last release closes the file. flush leaves it unset, because its writer
    // still needs the file for commit or abandon.
    explicit StdioStream(std::FILE* file, bool owned = false) : m_file(file), m_owned(owned) {}
    ~StdioStream() override
    {
        if (m_owned)
            std::fclose(m_file);
    }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidStream || iid == kIidUnknown) {
            retain();
            *object = static_cast<IStream*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t read(void* buffer, std::int32_t size) override
    {
        if (size < 0)
            return -1;
        const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(size), m_file);
        // Bytes read before an error are still delivered; -1 is given when there are none. At the
        // end of the file the result is 0.
        return got == 0 && std::ferror(m_file) != 0 ? -1 : static_cast<std::int32_t>(got);
    }
    // With sparse writing, a run of zeros past the file's end is passed over
    // (the file keeps a hole there); the end is fixed by finishSparse.
    std::int32_t write(const void* buffer, std::int32_t size) override
    {
        if (size < 0)
            return -1;
        const std::int64_t at = ::ftello(m_file);
        // Skipping is allowed only at or past m_end, the furthest offset reached by this stream's
        // writes. Before it, older bytes would stay in place of the zeros. For example, 8192 zeros
        // at offset 10000 with m_end 10000 only move the position and m_end to 18192.
        if (m_sparse && size >= kSparseRun && at >= m_end && isZero(buffer, size)) {
            if (::fseeko(m_file, static_cast<off_t>(at + size), SEEK_SET) != 0)
                return -1;
            m_end = std::max(m_end, at + size);
            return size;
        }
        const std::size_t put = std::fwrite(buffer, 1, static_cast<std::size_t>(size), m_file);
        if (put > 0)
            m_end = std::max(m_end, at + static_cast<std::int64_t>(put));
        // A short write returns the count that got through; -1 stands for nothing written although
        // something was asked.
        return put == 0 && size > 0 ? -1 : static_cast<std::int32_t>(put);
    }
    void setSparse() { m_sparse = true; }
    // Gives the file its full length when it ends in a passed-over run.
    bool finishSparse()
    {
        // The C buffer must reach the file before its length is set, as ftruncate works beneath
        // it. Without sparse writing m_end is simply the end of the furthest write.
        return std::fflush(m_file) == 0 && ::ftruncate(::fileno(m_file), static_cast<off_t>(m_end)) == 0;
    }
    std::int64_t tell() override { return ::ftello(m_file); }
    bool isSeekable() override { return true; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override
    {
        // A mode that is neither end nor current counts from the start of the file.
        const int whence = mode == kSeekEnd ? SEEK_END : mode == kSeekCurrent ? SEEK_CUR : SEEK_SET;
        if (::fseeko(m_file, static_cast<off_t>(offset), whence) != 0)
            return -1;
        return ::ftello(m_file);
    }

private:
    // Shorter runs are written out as ordinary zeros. The size is that of one write call, so zeros
    // spread over several small calls are not joined.
    static constexpr std::int32_t kSparseRun = 4096;

    static bool isZero(const void* buffer, std::int32_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        // Compares the block with itself moved by one byte: if the first byte is zero and each
        // byte equals the next, all are zero. For 4 bytes it compares 0 to 2 with 1 to 3. The size
        // must be at least 1, which the kSparseRun test before the call ensures.
        return bytes[0] == 0 && std::memcmp(bytes, bytes + 1, static_cast<std::size_t>(size - 1)) == 0;
    }

    std::FILE* m_file;
    bool m_owned;
    bool m_sparse = false;
    std::int64_t m_end = 0;
};

std::string utf8(const String& text)
{
    CString bytes;
    bytes.fromString(text, kEncodingUtf8);
    return bytes.chars();
}

// Splits at "/" and drops empty names, so "a//b/" gives "a" and "b", and "" or "/" gives no parts.
std::vector<String> components(const String& path)
{
    std::vector<String> parts;
    const char16_t* chars = path.chars();
    std::int32_t start = 0;
    // Runs one step past the last character, so that the end of the path closes the last name as a
    // "/" would.
    for (std::int32_t i = 0; i <= path.length(); ++i) {
        if (i == path.length() || chars[i] == u'/') {
            if (i > start)
                parts.push_back(path.subString(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

ItemTime localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0: January 2024 comes as 124 and 0 and
    // is stored as 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

}  // namespace

void FolderItem::removeDeleted()
{
    // Goes from the last child to the first, so that taking one out does not shift those still to
    // be visited. A deleted folder goes whole, without a look at its children.
    for (std::int32_t i = countChildren() - 1; i >= 0; --i) {
        FileSystemItem* child = getChild(i);
        if ((child->getFlags() & kItemDeleted) != 0) {
            removeChild(child);
            child->release();
        } else if (child->isFolder()) {
            static_cast<FolderItem*>(child)->removeDeleted();
        }
    }
}

// The view only stores the reference to the archive here, which is still being built.
FileArchive::FileArchive() : m_view(std::make_unique<ArchiveFileSystem>(*this)) {}

FileArchive::~FileArchive()
{
    // A derived class has gone already; closing needs none of it.
    if (isOpen())
        FileArchive::closeResource();
}

// Opens the archive's bytes a second time, so that the new stream has a read position of its own.
// The caller owns the result, which is null when the file cannot be opened.
IStream* FileArchive::reopenArchiveStream() const
{
    if (m_file.empty())
        return VirtualFileSystem::instance().openStream(resourceUrl(), kOpenRead | kOpenShareRead, nullptr);
    std::FILE* handle = std::fopen(m_file.c_str(), "rb");
    return handle != nullptr ? new StdioStream(handle, true) : nullptr;
}

void FileArchive::setCompressed(bool compressed)
{
    // Items take their compressed flag from this setting when they are added or created; flags
    // already set are not changed here.
    m_method = compressed ? kZlibMethod : Guid{};
}

void FileArchive::setCompressionLevel(float level)
{
    // Values outside the range are pulled to its ends, so 1.5 becomes 1.
    m_compressionLevel = std::clamp(level, 0.0f, 1.0f);
}

bool FileArchive::open(const std::filesystem::path& file)
{
    if (isOpen() || !openFile(file))
        return false;
    markOpen();
    return true;
}

// Does the opening for both open and openResource. It neither checks nor sets the open state; open
// does both itself.
bool FileArchive::openFile(const std::filesystem::path& file)
{
    if (file.empty())
        return false;
    std::FILE* handle = std::fopen(file.c_str(), "rb");
    if (handle == nullptr)
        return false;
    // The stream owns the file: item streams may keep it past close.
    auto* stream = new StdioStream(handle, true);
    // While this is false, lookUp may create items that are missing. Both ways out of this method
    // set it back to true.
    m_readOnly = false;
    if (!readContents(*stream)) {
        stream->release();
        // Items parsed before the failure must not stay behind in an archive that did not open.
        m_root.removeAll();
        m_readOnly = true;
        return false;
    }
    // Takes over the reference from new, so there is no retain; closeResource releases it.
    m_stream = stream;
    m_file = file;
    resourceUrl().fromPosixPath(file.c_str(), kUrlFile);
    m_readOnly = true;
    m_created = false;
    return true;
}

bool FileArchive::create(const std::filesystem::path& file)
{
    if (isOpen() || file.empty())
        return false;
    // The url has to be set first, because createResource takes the target path from it. The test
    // above keeps an open archive's url from being replaced.
    resourceUrl().fromPosixPath(file.c_str(), kUrlFile);
    return create(0);
}

IStream* FileArchive::createItemStream(const String& path)
{
    // The returned stream writes to a temporary file, which becomes the item's source file. The
    // item's data is thus read from there when the archive is written, and closeResource deletes
    // whatever has not been flushed.
    if (!isOpen() || m_readOnly)
        return nullptr;
    // Asking for a file makes lookUp match or create only a file as the last name, which the cast
    // relies on. An existing item is reused and gets new contents.
    auto* item = static_cast<FileStreamItem*>(lookUp(path, false, true));
    if (item == nullptr)
        return nullptr;
    std::error_code error;
    // One temporary folder serves all items until closeResource removes it.
    if (m_temporaryFolder.empty()) {
        char pattern[] = "archive.XXXXXX";
        const std::string folder = (fs::temp_directory_path(error) / pattern).string();
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy
        // of the path.
        std::vector<char> name(folder.begin(), folder.end());
        name.push_back('\0');
        if (error || ::mkdtemp(name.data()) == nullptr)
            return nullptr;
        m_temporaryFolder = name.data();
    }
    // The counter gives each call a file of its own: creating the same item twice yields, say,
    // item1 and item2, and the second does not truncate a file that a stream may still have open.
    const fs::path file = m_temporaryFolder / ("item" + std::to_string(++m_temporaryCount));
    std::FILE* handle = std::fopen(file.c_str(), "w+b");
    if (handle == nullptr)
        return nullptr;
    item->setSourceFile(file);
    // Tells writeData to delete the source file once the item is written; files added by the user
    // lack this mark and are kept.
    item->setTemporary(true);
    item->setData({});
    item->setFlags(isCompressed() ? kItemCompressed : 0);
    auto* stream = new StdioStream(handle, true);
    return stream;
}

namespace {

// An item's read stream: counted by its archive while it lives.
class ItemStream final : public StreamWrapper {
public:
    ItemStream(IStream* inner, std::shared_ptr<std::atomic<std::int32_t>> count)
        : StreamWrapper(inner), m_count(std::move(count))
    {
        // The increment here and the decrement in the destructor keep the count equal to the
        // number of living item streams.
        m_count->fetch_add(1);
    }
    ~ItemStream() override { m_count->fetch_sub(1); }

private:
    // Shared, so that a stream released after its archive still has a counter to decrement;
    // atomic, as streams may end on different threads.
    std::shared_ptr<std::atomic<std::int32_t>> m_count;
};

}  // namespace

// Builds a chain for reading: the archive's stream, a section limited to the item's stored bytes
// and, for a compressed item, a decoder on top. The outermost layer is the counted ItemStream.
// Null is returned if a step fails.
IStream* FileArchive::openItemStream(const FileStreamItem& item)
{
    if (!isOpen())
        return nullptr;
    AutoPtr<IStream> base;
    // A source file holds the plain data, whatever the item's compressed flag says, so neither
    // section nor decoder is used.
    if (!item.getSourceFile().empty()) {
        std::FILE* handle = std::fopen(item.getSourceFile().c_str(), "rb");
        if (handle == nullptr)
            return nullptr;
        base.reset(new StdioStream(handle, true));
        return new ItemStream(base.get(), m_openStreams);
    }
    // A newly created archive has no stream to read from, so an item without a source file cannot
    // be opened there.
    if (m_stream == nullptr)
        return nullptr;
    // An archive read from a stream it was handed has nothing to open anew.
    if (m_threadSafe && (!m_file.empty() || !resourceUrl().isEmpty())) {
        // A stream of its own keeps this item's reads from moving the position of other item
        // streams.
        base.reset(reopenArchiveStream());
        if (!base)
            return nullptr;
    } else {
        // AutoPtr releases what it holds, so the shared stream gets an extra reference first.
        m_stream->retain();
        base.reset(m_stream);
    }
    const std::int64_t length = base->seek(0, kSeekEnd);
    const std::int64_t start = dataStart(*base.get(), item);
    // The size is compared with what remains after start, since adding two values from a damaged
    // archive could overflow. With length 1000 and start 900, a stored size of 100 passes and 101
    // fails.
    if (length < 0 || start < 0 || start > length || item.getStoredSize() < 0 || item.getStoredSize() > length - start)
        return nullptr;
    AutoPtr<SectionStream> section(new SectionStream(base.get(), start, item.getStoredSize(), false));
    if ((item.getFlags() & kItemCompressed) == 0)
        return new ItemStream(section.get(), m_openStreams);
    AutoPtr<ZlibDecompressor> inflater(new ZlibDecompressor);
    // The archive's class decides how its compressed data is framed; the decoder has to be told
    // before it reads.
    inflater->setWindowBits(decoderWindowBits());
    AutoPtr<TransformReadStream> decoder(new TransformReadStream);
    if (decoder->attach(inflater.get(), section.get()) != kResultOk)
        return nullptr;
    return new ItemStream(decoder.get(), m_openStreams);
}

bool FileArchive::closeResource()
{
    // Unflushed data of items made by createItemStream is lost here, as their temporary files go
    // with the folder.
    if (!m_temporaryFolder.empty()) {
        std::error_code error;
        fs::remove_all(m_temporaryFolder, error);
        m_temporaryFolder.clear();
    }
    m_root.removeAll();
    if (m_stream != nullptr) {
        // Drops just the archive's own reference, so the stream lives on for as long as others
        // hold one.
        m_stream->release();
        m_stream = nullptr;
    }
    if (m_target != nullptr) {
        m_target->release();
        m_target = nullptr;
    }
    m_readOnly = true;
    m_created = false;
    return true;
}

// Writes the whole archive anew, into the target stream if one is set, otherwise through a
// SafeFileWriter. An archive that was opened and not created has nothing to flush and gives false.
bool FileArchive::flush(IProgressNotify* progress)
{
    if (!isOpen() || !m_created)
        return false;
    if (m_target != nullptr)
        return flushIntoStream(*m_target, progress);
    platform::SafeFileWriter writer(m_file);
    if (!writer.open())
        return false;
    // Stays false if the buffer cannot be made, which leads to abandon below.
    bool written = false;
    {
        // The streams live in this inner block so that they are gone before the writer commits or
        // abandons the file they use.
        AutoPtr<StdioStream> file(new StdioStream(writer.file()));
        if (m_sparseWrite)
            file->setSparse();
        AutoPtr<BufferedStream> buffered(BufferedStream::create(file.get(), kFlushBufferSize));
        // The order matters: the buffer has to hand its last bytes to the file before finishSparse
        // fixes the length from the furthest write.
        if (buffered)
            written = writeContents(*buffered.get(), progress) && buffered->flush() && file->finishSparse();
    }
    if (!written) {
        writer.abandon();
        return false;
    }
    return writer.commit();
}

// Writes over the target from its start, then cuts off what is left of a longer earlier content.
bool FileArchive::flushIntoStream(IStream& target, IProgressNotify* progress)
{
    if (target.seek(0, kSeekSet) != 0)
        return false;
    {
        // The buffer is flushed and gone at the end of this block, so the position read next is
        // the true end of the new data.
        AutoPtr<BufferedStream> buffered(BufferedStream::create(&target, kFlushBufferSize));
        if (!buffered || !writeContents(*buffered.get(), progress) || !buffered->flush())
            return false;
    }
    // What an earlier, longer flush left after the end goes.
    const std::int64_t end = target.tell();
    const std::int64_t length = target.seek(0, kSeekEnd);
    if (end < 0 || length < 0)
        return false;
    // If 5000 bytes were there and 3000 are written now, end is 3000 and length 5000, so the
    // stream must be shortened; with equal values nothing is left to do.
    bool whole = length == end;
    if (!whole) {
        IMemoryStream* memory = nullptr;
        INativeStream* native = nullptr;
        // The memory stream takes a 32-bit size, so a greater end is not passed to it.
        if (end <= INT32_MAX &&
            target.queryInterface(kIidMemoryStream, reinterpret_cast<void**>(&memory)) == kResultOk) {
            whole = memory->setSize(static_cast<std::int32_t>(end));
            memory->release();
        } else if (target.queryInterface(kIidNativeStream, reinterpret_cast<void**>(&native)) == kResultOk) {
            whole = ::ftruncate(static_cast<int>(native->getNativeHandle()), static_cast<off_t>(end)) == 0;
            native->release();
        }
    }
    // Leaves the position at the end of the archive. A target with old bytes left that can be
    // shortened in neither way gives false.
    return target.seek(end, kSeekSet) == end && whole;
}

Result FileArchive::setOption(const char* name, double value)
{
    // Names are compared exactly, including case. For the switches any value other than 0 means
    // on.
    const std::string option(name);
    if (option == "compressed")
        setCompressed(value != 0.0);
    else if (option == "compressionLevel")
        setCompressionLevel(static_cast<float>(value));
    else if (option == "threadsafe")
        m_threadSafe = value != 0.0;
    else if (option == "failOnInvalid")
        m_failOnInvalid = value != 0.0;
    else if (option == "detailedProgressEnabled")
        m_detailedProgress = value != 0.0;
    else
        return kResultInvalidArgument;
    return kResultOk;
}

// Switches come back as 1 or 0. For a name it does not answer, value is left as it was.
Result FileArchive::getOption(const char* name, double& value) const
{
    const std::string option(name);
    if (option == "compressed")
        value = isCompressed() ? 1.0 : 0.0;
    else if (option == "compressionLevel")
        value = m_compressionLevel;
    else if (option == "threadsafe")
        value = m_threadSafe ? 1.0 : 0.0;
    else
        return kResultInvalidArgument;
    return kResultOk;
}

// Walks the path name by name from the root. The folder argument is the kind wanted for the last
// name, and create adds what is missing. Callers cast the result to the item type by that kind, so
// the two must agree.
FileSystemItem* FileArchive::lookUp(const String& path, bool folder, bool create)
{
    // A path that starts at a file system's root names nothing here.
    if (path.length() > 0 && (path.chars()[0] == u'/' || path.chars()[0] == u'\\'))
        return nullptr;
    const std::vector<String> parts = components(path);
    // A path without names means the root, which exists only as a folder.
    if (parts.empty())
        return folder ? &m_root : nullptr;
    FolderItem* at = &m_root;
    FileSystemItem* found = nullptr;
    for (std::size_t i = 0; i < parts.size() && at != nullptr; ++i) {
        const bool last = i + 1 == parts.size();
        FileSystemItem* match = nullptr;
        for (std::int32_t c = 0; c < at->countChildren(); ++c) {
            FileSystemItem* child = at->getChild(c);
            // Names before the last must be folders, the last one must be of the wanted kind. For
            // file "a/b", a file called "a" is passed over, so a file and a folder of one name can
            // stand side by side.
            if (child->getName().compare(parts[i]) == 0 && child->isFolder() == (!last || folder)) {
                match = child;
                break;
            }
        }
        // A deleted item is hidden from plain look-ups but still in the tree. Creating it again
        // clears the mark instead of adding a second item of that name; a folder revived so has
        // its old children back.
        if (match != nullptr && (match->getFlags() & kItemDeleted) != 0) {
            if (!create)
                return nullptr;
            match->setFlags(match->getFlags() & ~kItemDeleted);
        }
        if (match == nullptr) {
            // Names are checked before an item is made, so no refused name enters the tree by this
            // way.
            if (!create || m_readOnly || !isSafeItemName(parts[i]))
                return nullptr;
            std::unique_ptr<FileSystemItem> made;
            if (last && !folder)
                made = std::make_unique<FileStreamItem>(parts[i]);
            else
                made = std::make_unique<FolderItem>(parts[i]);
            // The plain pointer is taken before the move, which leaves made empty.
            match = made.get();
            at->append(std::move(made));
        }
        found = match;
        // A file ends the walk, as it has no children to go on with.
        at = match->isFolder() ? static_cast<FolderItem*>(match) : nullptr;
    }
    return found;
}

bool FileArchive::fileExists(const String& path)
{
    // True for a file or a folder of that path, and for the root.
    return components(path).empty() || lookUp(path, false, false) != nullptr || lookUp(path, true, false) != nullptr;
}

bool FileArchive::removeFile(const String& path)
{
    FileSystemItem* item = lookUp(path, false, false);
    if (item == nullptr)
        return false;
    // Only marks the item: look-ups miss it from now on, and writeAllData takes it out of the
    // tree. Until then lookUp with create can bring it back.
    item->setFlags(item->getFlags() | kItemDeleted);
    return true;
}

bool FileArchive::removeFolder(const String& path)
{
    FileSystemItem* item = lookUp(path, true, false);
    // The root belongs to the archive itself and cannot be marked.
    if (item == nullptr || item == &m_root)
        return false;
    // The children keep their own flags; they are out of reach because lookUp stops at the deleted
    // folder.
    item->setFlags(item->getFlags() | kItemDeleted);
    return true;
}

// The kItemDeleted mark is not tested, so marked children are listed until the next write removes
// them. A path that is not found gives an empty list, as an empty folder does.
std::vector<String> FileArchive::listFolder(const String& path)
{
    std::vector<String> names;
    FolderItem* folder = &m_root;
    for (const String& part : components(path)) {
        FileSystemItem* next = folder->findChild(part);
        if (next == nullptr || !next->isFolder())
            return names;
        folder = static_cast<FolderItem*>(next);
    }
    for (std::int32_t i = 0; i < folder->countChildren(); ++i)
        names.push_back(folder->getChild(i)->getName());
    return names;
}

FileStreamItem* FileArchive::addFile(const String& path, const std::filesystem::path& source)
{
    auto* item = static_cast<FileStreamItem*>(lookUp(path, false, true));
    if (item == nullptr)
        return nullptr;
    // The file is only noted here and read when the archive is written, so it must still exist by
    // then.
    item->setSourceFile(source);
    item->setFlags(isCompressed() ? kItemCompressed : 0);
    return item;
}

FileStreamItem* FileArchive::addData(const String& path, std::vector<std::uint8_t> data)
{
    auto* item = static_cast<FileStreamItem*>(lookUp(path, false, true));
    if (item == nullptr)
        return nullptr;
    item->setData(std::move(data));
    // readSource prefers a source file to the data in memory, so an earlier one has to be cleared
    // for the new data to count.
    item->setSourceFile({});
    // Data from memory has no file time to take over, so the item gets the current time.
    item->setTime(localNow());
    item->setFlags(isCompressed() ? kItemCompressed : 0);
    return item;
}

std::int32_t FileArchive::addFolder(const std::filesystem::path& folder, bool recursive)
{
    if (!isOpen() || m_readOnly)
        return 0;
    return addEntries(m_root, folder, recursive);
}

// Adds the entries of one disk folder to target and calls itself for the folders below. It returns
// the number of files and folders added.
std::int32_t FileArchive::addEntries(FolderItem& target, const std::filesystem::path& folder, bool recursive)
{
    std::error_code error;
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        entries.push_back(entry);
    // A directory is listed in no fixed order; sorting by name makes the item order the same for
    // the same files.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    std::int32_t count = 0;
    for (const auto& entry : entries) {
        const String name(entry.path().filename().c_str(), kEncodingUtf8);
        // Links are left out, so the walk does not leave the folder or run in circles through one.
        // A name the target already has is skipped too, and its item keeps its contents.
        if (entry.is_symlink(error) || !isSafeItemName(name) || target.findChild(name) != nullptr)
            continue;
        if (entry.is_directory(error)) {
            if (!recursive)
                continue;
            auto child = std::make_unique<FolderItem>(name);
            const std::int32_t below = addEntries(*child, entry.path(), recursive);
            target.append(std::move(child));
            // The folder counts as well: one holding two files adds 3.
            count += below + 1;
        } else if (entry.is_regular_file(error)) {
            auto child = std::make_unique<FileStreamItem>(name);
            child->setSourceFile(entry.path());
            child->setFlags(isCompressed() ? kItemCompressed : 0);
            target.append(std::move(child));
            ++count;
        }
    }
    return count;
}

// Copies the item's stored bytes as they are, without decompressing them, along with its sizes,
// checksum and time.
FileStreamItem* FileArchive::addFromArchive(FileArchive& other, const String& pathThere, const String& pathHere)
{
    auto* source = static_cast<FileStreamItem*>(other.lookUp(pathThere, false, false));
    if (source == nullptr || other.m_stream == nullptr)
        return nullptr;
    // Compressed bytes are framed by their format (zlib in packages, raw
    // deflate in zip files): they move only between archives of one class.
    if ((source->getFlags() & kItemCompressed) != 0 && (other.m_method != m_method || typeid(other) != typeid(*this)))
        return nullptr;
    std::vector<std::uint8_t> stored;
    const std::int64_t length = other.m_stream->seek(0, kSeekEnd);
    const std::int64_t start = other.dataStart(*other.m_stream, *source);
    if (length < 0 || start < 0 || start > length || source->getStoredSize() > length - start ||
        other.m_stream->seek(start, kSeekSet) != start)
        return nullptr;
    stored.resize(static_cast<std::size_t>(source->getStoredSize()));
    std::size_t got = 0;
    // A read that gives fewer bytes than asked ends the copy with null, so a cut-off item is not
    // taken over.
    while (got < stored.size()) {
        const auto step = static_cast<std::int32_t>(std::min(stored.size() - got, kCopyChunk));
        if (other.m_stream->read(stored.data() + got, step) != step)
            return nullptr;
        got += static_cast<std::size_t>(step);
    }
    // The item is made only after all bytes have been read, so a failed read leaves this archive's
    // tree as it was. An empty pathHere means the same path as in the other archive.
    auto* item = static_cast<FileStreamItem*>(lookUp(pathHere.isEmpty() ? pathThere : pathHere, false, true));
    if (item == nullptr)
        return nullptr;
    item->setRawCopy(std::move(stored));
    item->setSourceFile({});
    // The copied mark records that the bytes are already in stored form; a deletion mark is not
    // carried over.
    item->setFlags((source->getFlags() & ~kItemDeleted) | kItemCopied);
    item->setTime(source->getTime());
    // The offset in the other archive means nothing here, so it starts at 0.
    item->setPlacement(0, source->getStoredSize(), source->getUncompressedSize());
    item->setCrc32(source->getCrc32());
    return item;
}

std::int64_t FileArchive::dataStart(IStream&, const FileStreamItem& item) const
{
    // Here the offset already points at the data. The stream is passed for classes that must read
    // from it to find the start.
    return item.getOffset();
}

bool FileArchive::readItem(const FileStreamItem& item, std::vector<std::uint8_t>& data)
{
    if (m_stream == nullptr)
        return false;
    return readItemData(*m_stream, item, data);
}

std::int32_t FileArchive::extractAll(const std::filesystem::path& folder, bool recursive)
{
    if (!isOpen() || m_stream == nullptr)
        return 0;
    std::error_code error;
    // Resolves links in the part of the path that exists, giving extractFolder an absolute,
    // normalised base to compare with.
    const std::filesystem::path base =
        std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
    if (error)
        return 0;
    return extractFolder(m_root, base, base, recursive);
}

// Writes the files of one folder below target and calls itself for folders. It returns the number
// of files written; folders are not counted, and an item that fails is skipped while the rest goes
// on.
std::int32_t FileArchive::extractFolder(const FolderItem& folder, const std::filesystem::path& target,
                                        const std::filesystem::path& base, bool recursive)
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < folder.countChildren(); ++i) {
        const FileSystemItem* child = folder.getChild(i);
        if ((child->getFlags() & kItemDeleted) != 0 || !isSafeItemName(child->getName()))
            continue;
        // Normalising takes out "." and ".." parts first; otherwise a path could begin with the
        // base and still lead out of it.
        const std::filesystem::path path = (target / utf8(child->getName())).lexically_normal();
        // Each target stays inside the folder, whatever the names hold.
        const auto [end, unused] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
        // All parts of base must match the start of path. With base /out, the path /out/a passes,
        // while /other and /out itself are skipped.
        if (end != base.end() || path == base)
            continue;
        std::error_code error;
        if (child->isFolder()) {
            if (!recursive)
                continue;
            std::filesystem::create_directories(path, error);
            // An existing link of this name would pass the comparison of names and yet lead
            // elsewhere, so it is not followed.
            if (std::filesystem::is_symlink(path, error))
                continue;
            count += extractFolder(*static_cast<const FolderItem*>(child), path, base, recursive);
            continue;
        }
        std::filesystem::create_directories(target, error);
        platform::SafeFileWriter writer(path);
        if (m_stream == nullptr || !writer.open())
            continue;
        std::FILE* out = writer.file();
        // The item goes to the file piece by piece, so a large one need not fit in memory; a short
        // fwrite stops the reading.
        const bool read = readItemChunks(
            *m_stream, *static_cast<const FileStreamItem*>(child),
            [out](const std::uint8_t* bytes, std::size_t size) { return std::fwrite(bytes, 1, size, out) == size; });
        // The file is committed only after the item was read whole; otherwise the writer drops
        // what it has.
        if (read && writer.commit())
            ++count;
        else
            writer.abandon();
    }
    return count;
}

bool FileArchive::writeAllData(IStream& stream, IProgressNotify* progress)
{
    // Takes out what the user removed, so that it is not written.
    m_root.removeDeleted();
    if (progress != nullptr)
        progress->beginProgress();
    const bool written = writeData(stream, m_root, String(), progress);
    if (progress != nullptr)
        progress->endProgress();
    // The second pass takes out the items that writeData marked because they could not be written,
    // so the tree matches the archive.
    m_root.removeDeleted();
    return written;
}

bool FileArchive::writeFolderEntry(IStream&, FolderItem&, const String&)
{
    // By default folders leave no entry of their own, and writing goes on; a class whose format
    // stores them overrides this.
    return true;
}

// Goes through the tree depth first, writing a folder's entry before its contents. False stops the
// whole writing, either after a cancel, a failed folder entry, or a failed item with
// m_failOnInvalid set.
bool FileArchive::writeData(IStream& stream, FolderItem& folder, const String& path, IProgressNotify* progress)
{
    // The count may be taken once, since failed items are only marked here and stay in the list.
    const std::int32_t count = folder.countChildren();
    std::int32_t done = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        FileSystemItem* child = folder.getChild(i);
        String childPath = path;
        if (!childPath.isEmpty())
            childPath.append(String("/"));
        childPath.append(child->getName());
        if (child->isFolder()) {
            auto* childFolder = static_cast<FolderItem*>(child);
            if (!writeFolderEntry(stream, *childFolder, childPath) ||
                !writeData(stream, *childFolder, childPath, progress))
                return false;
            continue;
        }
        if (progress != nullptr) {
            if (progress->isCanceled())
                return false;
            Variant name;
            name.setString(child->getName());
            String text;
            text.appendFormat(Texts::packageFilePackaging.get(), name);
            progress->setProgressText(text);
            // The share is that of the current folder alone: with 2 files written out of 4
            // children it is 0.5. Without detailed progress, -1 is passed instead.
            progress->setProgress(m_detailedProgress ? static_cast<double>(done) / count : -1.0);
        }
        auto* file = static_cast<FileStreamItem*>(child);
        const bool written = writeItem(stream, *file, childPath);
        if (written && file->isTemporary()) {
            // The data now lives in the archive being written.
            std::error_code error;
            fs::remove(file->getSourceFile(), error);
            file->setTemporary(false);
            file->setSourceFile({});
        }
        if (!written) {
            // The mark lets writeAllData drop the item afterwards. Unless m_failOnInvalid is set,
            // the remaining items are still written.
            child->setFlags(child->getFlags() | kItemDeleted);
            if (m_failOnInvalid)
                return false;
            continue;
        }
        ++done;
    }
    return true;
}

bool FileArchive::readItemData(IStream& stream, const FileStreamItem& item, std::vector<std::uint8_t>& data) const
{
    data.clear();
    const bool read = readItemChunks(stream, item, [&data](const std::uint8_t* bytes, std::size_t size) {
        data.insert(data.end(), bytes, bytes + size);
        return true;
    });
    // Pieces that arrived before a failure are thrown away, so the caller gets the whole item or
    // nothing.
    if (!read)
        data.clear();
    return read;
}

// Delivers wanted bytes of an item to take, piece by piece, and computes their checksum. It does
// not compare the checksum; that is left to the caller. False from take ends the reading.
bool FileArchive::readStored(IStream& stream, std::int64_t start, std::int64_t stored, std::int64_t wanted,
                             bool compressed, std::int32_t windowBits, const Take& take, std::uint32_t& crc)
{
    crc = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
    // Uncompressed data must have equal stored and full sizes, otherwise the entry contradicts
    // itself.
    if (start < 0 || stored < 0 || wanted < 0 || (!compressed && stored != wanted))
        return false;
    // Limits reading to the item's own bytes, so a damaged compressed stream cannot run on into
    // the next item.
    AutoPtr<SectionStream> section(new SectionStream(&stream, start, stored, false));
    AutoPtr<ZlibDecompressor> inflater;
    AutoPtr<TransformReadStream> decoder;
    IStream* source = section.get();
    if (compressed) {
        inflater.reset(new ZlibDecompressor);
        inflater->setWindowBits(windowBits);
        decoder.reset(new TransformReadStream);
        if (decoder->attach(inflater.get(), section.get()) != kResultOk)
            return false;
        source = decoder.get();
    }
    std::vector<std::uint8_t> chunk(kCopyChunk);
    std::int64_t delivered = 0;
    while (delivered < wanted) {
        // For 70000 wanted bytes the steps are 65536 and 4464, so data beyond the stated size is
        // not delivered.
        const auto step = static_cast<std::int32_t>(std::min<std::int64_t>(wanted - delivered, kCopyChunk));
        const std::int32_t got = source->read(chunk.data(), step);
        // The data ended or failed before the stated size was reached.
        if (got <= 0 || got > step)
            return false;
        crc = static_cast<std::uint32_t>(::crc32(crc, chunk.data(), static_cast<uInt>(got)));
        if (!take(chunk.data(), static_cast<std::size_t>(got)))
            return false;
        delivered += got;
    }
    // A compressed stream must still end whole, its own check included;
    // bytes beyond the uncompressed size are left unread.
    return !compressed || decoder->read(chunk.data(), 1) >= 0;
}

// Hands the data of an item to take when it is written, from its source file or from memory, and
// gives the number of bytes in total.
bool FileArchive::readSource(FileStreamItem& item, const Take& take, std::int64_t& total)
{
    total = 0;
    if (item.getSourceFile().empty()) {
        const std::vector<std::uint8_t>& data = item.getData();
        total = static_cast<std::int64_t>(data.size());
        // Data in memory goes over in a single call, even when it is empty; an empty source file
        // leads to no call.
        return take(data.data(), data.size());
    }
    std::FILE* file = std::fopen(item.getSourceFile().c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat info {};
    // Asks about the file already open, not the path, so the answer holds for the very file read
    // below. Anything but a regular file is refused.
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return false;
    }
    std::tm local{};
    ::localtime_r(&info.st_mtime, &local);
    // The item takes over the file's modification time, in local time, before its data is
    // delivered.
    item.setTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0});
    std::vector<std::uint8_t> chunk(kCopyChunk);
    bool good = true;
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got > 0 && !take(chunk.data(), got)) {
            good = false;
            break;
        }
        total += static_cast<std::int64_t>(got);
        // A short read means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes needs a second read, which gives 0 and ends the loop.
        if (got < chunk.size()) {
            good = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return good;
}

}  // namespace Zyn
