/*
 * Keeps whole files in two nested sorted vectors, areas and then their files, and serves them as
 * streams. Opening for reading copies a file's bytes into a private MemoryStream; opening for
 * writing gives a Writer that fills its own buffer and, when destroyed, hands the bytes to commit,
 * which replaces the shared content. One shared mutex guards both vectors: lookups take it shared,
 * while creation, commit and removal take it exclusively. The find and make helpers don't lock, so
 * their callers must already hold it. A Writer keeps a plain reference to the file system, which
 * therefore has to outlive it.
 */
#include "cloud/system/memory_file_system.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/object_list.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/text_units.h"
#include "cloud/io/url.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace Zyn {

namespace {

// Binary search by code units, valid only while the vector stays sorted by name. The result is the
// first item not less than the name, which is also where a missing one belongs: among "a" and "c",
// a search for "b" lands on "c". Callers therefore compare the name before they take the result
// for a match.
template <typename Item>
auto lowerBound(std::vector<Item>& items, const std::u16string& name)
{
    return std::lower_bound(items.begin(), items.end(), name,
                            [](const Item& item, const std::u16string& wanted) { return item.name < wanted; });
}

// Copies the bytes, so an open reader doesn't change when a later commit replaces the file. Null
// bytes, as a new file has until its first commit, give an empty stream.
IStream* readerOver(const std::string* bytes)
{
    auto* stream = new (std::nothrow) MemoryStream;
    if (stream == nullptr)
        return nullptr;
    const auto size = bytes != nullptr ? static_cast<std::int32_t>(bytes->size()) : 0;
    if (size > 0 && (!stream->allocate(size) || stream->write(bytes->data(), size) != size)) {
        stream->release();
        return nullptr;
    }
    // The write left the position at the end; without this the first read would find nothing.
    stream->seek(0, kSeekSet);
    return stream;
}

}  // namespace

// Collects in memory; the bytes become the file's content at the last release.
class MemoryFileSystem::Writer final : public Unknown, public IStream {
public:
    Writer(MemoryFileSystem& owner, std::u16string area, std::u16string name)
        : m_owner(owner), m_area(std::move(area)), m_name(std::move(name))
    {}
    // The commit takes the file system's lock exclusively, so the last release must not come from
    // a thread that already holds it. Of two writers open on one file, the last one destroyed sets
    // the content.
    ~Writer() override
    {
        const auto* bytes = static_cast<const char*>(m_buffer.getMemory());
        m_owner.commit(m_area, m_name,
                       std::make_shared<const std::string>(bytes, static_cast<std::size_t>(m_buffer.getSize())));
    }

    // Preloads the old content and goes back to position 0, so a shorter write keeps the rest:
    // over "hello", writing "J" commits "Jello".
    bool start(const std::string* content)
    {
        const auto size = content != nullptr ? static_cast<std::int32_t>(content->size()) : 0;
        if (size > 0 && m_buffer.write(content->data(), size) != size)
            return false;
        m_buffer.seek(0, kSeekSet);
        return true;
    }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidStream) {
            retain();
            *object = static_cast<IStream*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::int32_t read(void* buffer, std::int32_t size) override { return m_buffer.read(buffer, size); }
    std::int32_t write(const void* buffer, std::int32_t size) override { return m_buffer.write(buffer, size); }
    std::int64_t tell() override { return m_buffer.tell(); }
    bool isSeekable() override { return true; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override { return m_buffer.seek(offset, mode); }

private:
    MemoryFileSystem& m_owner;
    std::u16string m_area;
    std::u16string m_name;
    MemoryStream m_buffer;
};

// Hands out the pointer without counting, since retain and release do nothing here; it is valid
// only as long as the owner keeps the object.
Result MemoryFileSystem::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (!isFileSystemIid(iid) && iid != kIidUnknown) {
        *object = nullptr;
        return kResultNoInterface;
    }
    *object = static_cast<IFileSystem*>(this);
    return kResultOk;
}

// The pointer goes into the vector, so an insert or erase can leave it dangling; use it only
// within the same hold of m_lock.
MemoryFileSystem::Area* MemoryFileSystem::findArea(const std::u16string& name)
{
    const auto found = lowerBound(m_areas, name);
    return found != m_areas.end() && found->name == name ? &*found : nullptr;
}

MemoryFileSystem::File* MemoryFileSystem::findFile(const std::u16string& area, const std::u16string& name)
{
    Area* inside = findArea(area);
    if (inside == nullptr)
        return nullptr;
    const auto found = lowerBound(inside->files, name);
    return found != inside->files.end() && found->name == name ? &*found : nullptr;
}

// Needs the exclusive lock, since it may insert into either vector. New entries go where the
// search ended, which keeps the order lowerBound relies on. A new file starts with null content,
// which counts as size 0.
MemoryFileSystem::File& MemoryFileSystem::makeFile(const std::u16string& area, const std::u16string& name)
{
    auto at = lowerBound(m_areas, area);
    if (at == m_areas.end() || at->name != area)
        at = m_areas.insert(at, Area{area, {}});
    auto file = lowerBound(at->files, name);
    if (file == at->files.end() || file->name != name)
        file = at->files.insert(file, File{name, nullptr});
    return *file;
}

// Finds the file by name again instead of keeping a pointer from the open, so a file removed while
// its Writer was open comes back here.
void MemoryFileSystem::commit(const std::u16string& area, const std::u16string& name, Content content)
{
    const std::unique_lock<std::shared_mutex> hold(m_lock);
    makeFile(area, name).content = std::move(content);
}

IStream* MemoryFileSystem::openStream(const IUrl& url, std::int32_t mode, IUnknown*)
{
    const std::u16string area = unitsOf(url.getHostName());
    const std::u16string name = unitsOf(url.getPath());
    Content content;
    // Until the Writer commits, an existing file still shows its old content to readers, and a new
    // one exists with size 0.
    if ((mode & kOpenCreate) != 0) {
        const std::unique_lock<std::shared_mutex> hold(m_lock);
        // A created file is written from empty, so no old tail outlives a shorter write.
        makeFile(area, name);
    } else {
        const std::shared_lock<std::shared_mutex> hold(m_lock);
        const File* file = findFile(area, name);
        if (file == nullptr)
            return nullptr;
        // The shared pointer keeps these bytes alive once the lock is gone, even if a commit or
        // removal drops them from the file.
        content = file->content;
        if ((mode & kOpenWrite) == 0)
            return readerOver(content.get());
    }
    // Both locks have ended by here, and must have: releasing a Writer commits, and that would
    // deadlock on a lock this thread still held.
    auto* writer = new (std::nothrow) Writer(*this, area, name);
    if (writer != nullptr && !writer->start(content.get())) {
        writer->release();
        return nullptr;
    }
    return writer;
}

bool MemoryFileSystem::fileExists(const IUrl& url)
{
    const std::shared_lock<std::shared_mutex> hold(m_lock);
    return findFile(unitsOf(url.getHostName()), unitsOf(url.getPath())) != nullptr;
}

// Only the size is filled in. Two files of 3 and 5 bytes in an area give 8 for the area's url. A
// missing area or file answers false and leaves info alone, while an empty host and path succeed
// even with no files, with size 0.
bool MemoryFileSystem::getFileInfo(FileInfo& info, const IUrl& url)
{
    const std::u16string area = unitsOf(url.getHostName());
    const std::u16string name = unitsOf(url.getPath());
    const std::shared_lock<std::shared_mutex> hold(m_lock);
    auto sizeOf = [](const File& file) {
        return file.content != nullptr ? static_cast<std::int64_t>(file.content->size()) : 0;
    };
    std::int64_t size = 0;
    if (area.empty() && name.empty()) {
        for (const Area& each : m_areas) {
            for (const File& file : each.files)
                size += sizeOf(file);
        }
    } else if (name.empty()) {
        const Area* found = findArea(area);
        if (found == nullptr)
            return false;
        for (const File& file : found->files)
            size += sizeOf(file);
    } else {
        const File* file = findFile(area, name);
        if (file == nullptr)
            return false;
        size = sizeOf(*file);
    }
    info.size = size;
    return true;
}

bool MemoryFileSystem::removeFile(const IUrl& url, std::int32_t)
{
    const std::u16string area = unitsOf(url.getHostName());
    const std::u16string name = unitsOf(url.getPath());
    const std::unique_lock<std::shared_mutex> hold(m_lock);
    const auto at = lowerBound(m_areas, area);
    if (at == m_areas.end() || at->name != area)
        return false;
    const auto file = lowerBound(at->files, name);
    if (file == at->files.end() || file->name != name)
        return false;
    at->files.erase(file);
    // Dropping the emptied area keeps the rule that a listed area has at least one file, so a url
    // with just its host stops being found.
    if (at->files.empty())
        m_areas.erase(at);
    return true;
}

// Lists a snapshot: the urls are built under the lock and don't follow later changes. An unknown
// area gives null, but an empty host gives an iterator even when there are no files.
IUnknownIterator* MemoryFileSystem::newIterator(const IUrl& folder, std::int32_t mode)
{
    if ((mode & kIterateFiles) == 0)
        return nullptr;
    const std::u16string area = unitsOf(folder.getHostName());
    AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
    if (!list)
        return nullptr;
    list->setOwnsObjects(true);
    {
        const std::shared_lock<std::shared_mutex> hold(m_lock);
        auto addArea = [&](const Area& each) {
            for (const File& file : each.files) {
                auto* entry = new (std::nothrow) Url;
                if (entry == nullptr)
                    continue;
                entry->setProtocol(folder.getProtocol());
                entry->setHostName(stringOfUnits(each.name));
                entry->setPath(stringOfUnits(file.name), kUrlFile);
                list->add(entry);
            }
        };
        if (area.empty()) {
            for (const Area& each : m_areas)
                addArea(each);
        } else if (const Area* found = findArea(area)) {
            addArea(*found);
        } else {
            return nullptr;
        }
    }
    HoldingIterator* iterator = HoldingIterator::create(*list.get());
    return iterator != nullptr ? static_cast<IUnknownIterator*>(iterator) : nullptr;
}

}  // namespace Zyn
