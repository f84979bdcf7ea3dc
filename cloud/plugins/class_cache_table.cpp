/*
 * Turns the stored class cache into ready-made version and class descriptions, one module per
 * settings section, and shares the result between callers. A call to of() resolves the settings
 * file to a path, stamps the file and returns the remembered table if the stamp still matches.
 * Otherwise it restores the XML and hands each section with attributes to parse(), which gives
 * either a complete module or null. The path map is guarded by one mutex, while a table is filled
 * before it is shared and is then reached only as const. Modules belong to their table, so a
 * pointer from find() is good only while the caller holds the table.
 */
#include "cloud/plugins/class_cache_table.h"

#include "cloud/base/boxed.h"
#include "cloud/base/date_time.h"
#include "cloud/system/settings.h"

#include <sys/stat.h>

#include <climits>
#include <map>
#include <mutex>

namespace Zyn {

namespace {

// What tells one version of the file from another.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t seconds = 0;
    // Tells apart two writes within one second, as far as the file system records times that
    // finely.
    std::int64_t nanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Only a regular file gets a stamp. An empty path, which is how of() passes on a failed path
// conversion, returns false and leaves the stamp untouched.
bool stampOf(const std::string& path, FileStamp& stamp)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return true;
}

// The returned pointer is borrowed from the variant's object, so callers keep the variant alive
// while they read the list.
Attributes* nestedList(const Variant& value)
{
    if (value.kind() != Variant::kObject)
        return nullptr;
    Object* object = objectFrom(value.objectValue());
    return object != nullptr && object->canCast(Attributes::metaClass()) ? static_cast<Attributes*>(object) : nullptr;
}

struct Parsed {
    FileStamp stamp;
    // Null when the file did not read. That outcome is remembered too, so an unchanged unreadable
    // file is not parsed again.
    std::shared_ptr<const ClassCacheTable> table;
};

// By file path; never destroyed, so that registries released at exit may still ask.
std::mutex& tablesLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<std::string, Parsed>& parsedTables()
{
    static auto* parsed = new std::map<std::string, Parsed>;
    return *parsed;
}

}  // namespace

// Also cleans up after parse(): its early returns drop a half-filled module, whose version may
// still be null.
ClassCacheTable::Module::~Module()
{
    if (version != nullptr)
        version->release();
    for (ClassDescription* description : classes)
        description->release();
}

// Null both for an unknown key and for a key whose entry parse() turned down, since such entries
// are stored as null.
const ClassCacheTable::Module* ClassCacheTable::find(const String& key) const
{
    const auto at = m_modules.find(std::u16string(key.chars(), static_cast<std::size_t>(key.length())));
    return at != m_modules.end() ? at->second.get() : nullptr;
}

std::unique_ptr<ClassCacheTable::Module> ClassCacheTable::parse(Attributes& entry)
{
    auto module = std::make_unique<Module>();
    Variant value;
    if (!entry.getAttribute(value, "modifiedTime") || value.kind() != Variant::kObject)
        return nullptr;
    const auto* stored = dynamic_cast<const Boxed::DateTime*>(objectFrom(value.objectValue()));
    if (stored == nullptr)
        return nullptr;
    module->modifiedSeconds = DateTime::toSeconds(stored->value());
    module->discardable = entry.getInt("discardable") != 0;
    Variant version;
    if (!entry.getAttribute(version, "version"))
        return nullptr;
    Attributes* versionList = nestedList(version);
    if (versionList == nullptr)
        return nullptr;
    module->version = new VersionDescription;
    Storage versionStorage(*versionList);
    module->version->load(versionStorage);
    // The entry is this table's own copy: its queue may be emptied.
    Variant queued;
    while (entry.unqueueAttribute("Classes", queued)) {
        Attributes* list = nestedList(queued);
        if (list == nullptr)
            return nullptr;
        auto* description = new ClassDescription;
        // Handed to the module before loading, so that a failed load still releases the
        // description.
        module->classes.push_back(description);
        Storage storage(*list);
        if (!description->load(storage))
            return nullptr;
        queued.clear();
    }
    // Guards against an incomplete list: with numClasses 3 and two queued classes the whole entry
    // is refused.
    if (!entry.contains("numClasses") ||
        entry.getInt("numClasses") != static_cast<std::int32_t>(module->classes.size()))
        return nullptr;
    return module;
}

std::shared_ptr<const ClassCacheTable> ClassCacheTable::of(const String& settingsName, std::int32_t settingsFlags)
{
    auto* store = new XmlSettings(settingsName);
    store->setFlags(store->flags() | settingsFlags);
    store->updatePath(String());
    char buffer[PATH_MAX] = {};
    const std::string path =
        store->fileUrl().toPosixPath(buffer, static_cast<std::int32_t>(sizeof buffer)) ? buffer : std::string();
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        store->release();
        return nullptr;
    }
    {
        // The lock covers only the lookup, not the parsing below. Two threads may therefore parse
        // the same file at once; each gets a usable table and the later one stays in the map.
        const std::lock_guard<std::mutex> hold(tablesLock());
        const auto known = parsedTables().find(path);
        if (known != parsedTables().end() && known->second.stamp == stamp) {
            store->release();
            return known->second.table;
        }
    }
    std::shared_ptr<ClassCacheTable> table;
    if (store->restore()) {
        table = std::make_shared<ClassCacheTable>();
        for (Settings::Section* section : store->sections()) {
            if (!section->hasAttributes())
                continue;
            const String& key = section->path();
            std::u16string name(key.chars(), static_cast<std::size_t>(key.length()));
            if (table->m_modules.count(name) != 0)
                continue;
            // An entry that cannot be taken as it is still hides any later one of the key.
            table->m_modules.emplace(std::move(name), parse(section->attributes()));
        }
    }
    store->release();
    // Written while it was read: the next registry reads it again.
    FileStamp after;
    if (!stampOf(path, after) || !(after == stamp))
        return table;
    const std::lock_guard<std::mutex> hold(tablesLock());
    parsedTables()[path] = Parsed{stamp, table};
    return table;
}

}  // namespace Zyn
