#include "cloud/plugins/plugin_collection.h"

#include "cloud/base/alert_event.h"
#include "cloud/base/boxed.h"
#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/file_system.h"
#include "cloud/base/kernel.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/system_information.h"
#include "cloud/base/warning_output.h"
#include "cloud/plugins/code_module.h"
#include "cloud/system/file_type_registry.h"
#include "cloud/system/settings.h"
#include "cloud/system/system_information.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace Zyn {

namespace {

constexpr std::int32_t kCodeModuleType = 9;
// Iterator flags of a scan.
constexpr std::int32_t kScanRecursive = 7;
constexpr std::int32_t kScanFiles = 1;

std::string posixPathOf(const IUrl& url)
{
    char buffer[PATH_MAX] = {};
    if (!url.toPosixPath(buffer, static_cast<std::int32_t>(sizeof buffer)))
        return std::string();
    return buffer;
}

// The resolved path, or empty when it does not exist.
std::string resolved(const std::string& path)
{
    if (path.empty())
        return std::string();
    char buffer[PATH_MAX] = {};
    if (realpath(path.c_str(), buffer) == nullptr)
        return std::string();
    return buffer;
}

// A folder's resolved path, kept per process with the folder (device and
// inode) the path reached: while the named path still reaches that folder,
// one stat stands in for the walk over every component.
std::string resolvedFolderPath(const std::string& path)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return std::string();
    struct Known {
        std::uint64_t device;
        std::uint64_t inode;
        std::string resolved;
    };
    static auto* lock = new std::mutex;
    static auto* known = new std::unordered_map<std::string, Known>;
    const auto device = static_cast<std::uint64_t>(info.st_dev);
    const auto inode = static_cast<std::uint64_t>(info.st_ino);
    {
        const std::lock_guard<std::mutex> hold(*lock);
        const auto at = known->find(path);
        if (at != known->end() && at->second.device == device && at->second.inode == inode)
            return at->second.resolved;
    }
    std::string result = resolved(path);
    if (!result.empty()) {
        const std::lock_guard<std::mutex> hold(*lock);
        (*known)[path] = Known{device, inode, result};
    }
    return result;
}

bool isInside(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

std::string locationPath(std::uint32_t type)
{
    ISystemInformation* system = getSystemInformation();
    Url folder;
    if (system == nullptr || !system->getLocation(folder, type))
        return std::string();
    return resolvedFolderPath(posixPathOf(folder));
}

}  // namespace

// The process-wide module cache of collections without their own.
Settings& defaultModuleCache()
{
    static XmlSettings* cache = [] {
        auto* store = new XmlSettings;
        store->setFlags(store->flags() | kSettingsAutoSave);
        Kernel::instance().addObjectToRelease(store, false);
        store->restore();
        return store;
    }();
    return *cache;
}

PlugInCollection::PlugInCollection(const String& name, const String& blacklistName)
    : m_name(name), m_blacklistName(blacklistName)
{}

PlugInCollection::~PlugInCollection()
{
    setBlacklist(nullptr);
    for (Module* module : m_modules)
        module->release();
    m_modules.clear();
    m_modulePaths.clear();
    m_moduleFiles.clear();
}

Object* newPlugInCollection()
{
    return new (std::nothrow) PlugInCollection(String(), String());
}

MetaClass& PlugInCollection::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newPlugInCollection, "PlugInCollection", nullptr);
    return record;
}

const MetaClass& PlugInCollection::metaClass()
{
    return metaClassRecord();
}

const MetaClass& PlugInCollection::getMetaClass() const
{
    return metaClassRecord();
}

Settings& PlugInCollection::moduleCache()
{
    return defaultModuleCache();
}

bool PlugInCollection::isModuleFile(const IUrl& url)
{
    const FileType type = FileTypeRegistry::instance().getFileType(kCodeModuleType);
    return !type.extension.isEmpty() && url.getFileType().extension.compare(type.extension, kCompareIgnoreCase) == 0;
}

Module* PlugInCollection::createModule(const IUrl&)
{
    return nullptr;
}

void PlugInCollection::getModifiedTime(DateTime& time, Module& module)
{
    FileInfo info;
    IFileSystem* fileSystem = getFileSystem();
    if (fileSystem == nullptr || !fileSystem->getFileInfo(info, module.url()))
        return;
    time = info.modified;
    time.millisecond = 0;
}

bool PlugInCollection::restoreFromCache(const String&, Module&)
{
    return false;
}

bool PlugInCollection::restoreFromSharedCache(const String&, const DateTime&, Module&)
{
    return false;
}

bool PlugInCollection::registerModule(const String&, Module&)
{
    return true;
}

void PlugInCollection::forgetModule(const String& key)
{
    moduleCache().removeSection(key);
}

String PlugInCollection::cacheKey(const IUrl& url)
{
    const String& path = url.getPath();
    const char16_t* units = path.chars();
    std::int32_t slash = -1;
    for (std::int32_t i = 0; i < path.length(); ++i)
        if (units[i] == u'/')
            slash = i;
    std::uint32_t hash = 0;
    for (std::int32_t i = 0; i < slash; ++i)
        hash = hash * 65599u + units[i];
    char text[16];
    std::snprintf(text, sizeof text, "%08X/", hash);
    String key(text);
    key.append(path.subString(slash + 1, path.length() - slash - 1));
    return key;
}

void PlugInCollection::addTrustedFolder(const IUrl& folder)
{
    if (posixPathOf(folder).rfind('/', 0) != 0)
        return;
    m_trusted.emplace_back(folder);
}

std::vector<Url> PlugInCollection::trustedFolders() const
{
    std::vector<Url> folders;
    ISystemInformation* system = getSystemInformation();
    Url plugIns;
    if (system != nullptr && system->getLocation(plugIns, Location::plugIns))
        folders.push_back(plugIns);
    folders.insert(folders.end(), m_trusted.begin(), m_trusted.end());
    return folders;
}

PlugInCollection::TrustPaths PlugInCollection::trustPaths() const
{
    TrustPaths paths;
    for (const Url& root : trustedFolders())
        paths.trusted.push_back(resolvedFolderPath(posixPathOf(root)));
    for (const std::uint32_t location : {Location::temp, Location::downloads, Location::userContent})
        paths.below.push_back(locationPath(location));
    for (const std::uint32_t location : {Location::appSettings, Location::appSettingsPlatform})
        paths.cache.push_back(locationPath(location));
    return paths;
}

bool PlugInCollection::isTrusted(const IUrl& url, bool folder) const
{
    if (m_scanPaths != nullptr)
        return isTrusted(url, folder, *m_scanPaths);
    return isTrusted(url, folder, trustPaths());
}

namespace {

// The file's resolved path and its status; false when it does not exist.
// The folder named and resolved last is kept in the memo.
bool resolveFile(const std::string& given, bool folder, std::string& memoFolder, std::string& memoResolved,
                 std::string& resolvedPath, struct stat& info)
{
    // A plain file (no link) resolves as its folder does; anything else as a whole.
    const std::size_t slash = given.rfind('/');
    const bool plainName = !folder && slash != std::string::npos && slash + 1 < given.size() &&
                           given.compare(slash + 1, std::string::npos, ".") != 0 &&
                           given.compare(slash + 1, std::string::npos, "..") != 0;
    if (plainName && lstat(given.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        const std::string parent = slash == 0 ? std::string("/") : given.substr(0, slash);
        if (memoFolder != parent || memoResolved.empty()) {
            memoFolder = parent;
            memoResolved = resolvedFolderPath(parent);
        }
        if (memoResolved.empty())
            return false;
        resolvedPath = memoResolved;
        if (resolvedPath.back() != '/')
            resolvedPath += '/';
        resolvedPath.append(given, slash + 1, std::string::npos);
        return true;
    }
    resolvedPath = folder ? resolvedFolderPath(given) : resolved(given);
    return !resolvedPath.empty() && stat(resolvedPath.c_str(), &info) == 0;
}

}  // namespace

bool PlugInCollection::isTrusted(const IUrl& url, bool folder, const TrustPaths& paths) const
{
    const char* what = folder ? "folder" : "module";
    std::string path;
    struct stat info {};
    const std::string given = posixPathOf(url);
    if (!resolveFile(given, folder, paths.folder, paths.resolvedFolder, path, info))
        return false;
    if (!folder) {
        paths.file = given;
        paths.fileId = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    }
    const auto below = [&path](const std::vector<std::string>& folders) {
        return std::any_of(folders.begin(), folders.end(),
                           [&path](const std::string& folder) { return isInside(path, folder); });
    };
    if (!below(paths.trusted)) {
        reportWarning("Plug-in %s refused, not in a trusted folder: %s\n", what, path.c_str());
        return false;
    }
    if (below(paths.below)) {
        reportWarning("Plug-in %s refused, below a temporary, download or content folder: %s\n", what, path.c_str());
        return false;
    }
    if (below(paths.cache)) {
        reportWarning("Plug-in %s refused, below the cache's folder: %s\n", what, path.c_str());
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reportWarning("Plug-in %s refused, writable by group or others: %s\n", what, path.c_str());
        return false;
    }
    if (info.st_uid != getuid() && info.st_uid != 0) {
        reportWarning("Plug-in %s refused, owned by another user: %s\n", what, path.c_str());
        return false;
    }
    return true;
}

std::pair<std::uint64_t, std::uint64_t> PlugInCollection::fileOf(const Module& module) const
{
    struct stat info {};
    const std::string path = posixPathOf(module.url());
    // The file the scan just checked.
    if (m_scanPaths != nullptr && !path.empty() && m_scanPaths->file == path)
        return m_scanPaths->fileId;
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return {0, 0};
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

namespace {

std::u16string pathOf(const Module& module)
{
    const String& path = module.url().getPath();
    return std::u16string(path.chars(), static_cast<std::size_t>(path.length()));
}

}  // namespace

void PlugInCollection::addModule(Module* module)
{
    if (module == nullptr)
        return;
    m_modules.push_back(module);
    m_modulePaths.insert(pathOf(*module));
    if (const auto file = fileOf(*module); file.second != 0)
        m_moduleFiles.insert(file);
}

bool PlugInCollection::removeModule(Module* module)
{
    const auto at = std::find(m_modules.begin(), m_modules.end(), module);
    if (at == m_modules.end())
        return false;
    m_modules.erase(at);
    const auto path = m_modulePaths.find(pathOf(*module));
    if (path != m_modulePaths.end())
        m_modulePaths.erase(path);
    const auto file = m_moduleFiles.find(fileOf(*module));
    if (file != m_moduleFiles.end())
        m_moduleFiles.erase(file);
    module->release();
    return true;
}

bool PlugInCollection::containsModule(const Module& module) const
{
    if (const auto file = fileOf(module); file.second != 0 && m_moduleFiles.count(file) != 0)
        return true;
    if (m_modulePaths.find(pathOf(module)) == m_modulePaths.end())
        return false;
    return std::any_of(m_modules.begin(), m_modules.end(),
                       [&module](const Module* held) { return held->equals(module); });
}

std::int32_t PlugInCollection::scanFolder(const IUrl& folder, bool recursive, IScanProgress* progress)
{
    const bool top = m_scanRoot == nullptr;
    TrustPaths paths;
    if (top) {
        m_scanRoot = &folder;
        paths = trustPaths();
        m_scanPaths = &paths;
    }
    std::int32_t count = 0;
    IFileSystem* fileSystem = getFileSystem();
    if (fileSystem != nullptr && isTrusted(folder, true)) {
        if (progress != nullptr) {
            String text;
            folder.getUrl(text, false);
            progress->setText(text);
            progress->setProgress(-1.0, 1);
        }
        if (IUnknownIterator* items = fileSystem->newIterator(folder, recursive ? kScanRecursive : kScanFiles)) {
            while (IUnknown* item = items->nextUnknown()) {
                IUrl* url = nullptr;
                if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)) != kResultOk || url == nullptr)
                    continue;
                if (url->getType() == kUrlFile || isModuleFile(*url)) {
                    if (loadModuleFile(*url))
                        ++count;
                } else if (url->getType() == kUrlFolder && recursive) {
                    count += scanFolder(*url, true, nullptr);
                }
                url->release();
                if (progress != nullptr) {
                    progress->setProgress(-1.0, 1);
                    if (progress->isCanceled())
                        break;
                }
            }
            items->release();
        }
    }
    if (top) {
        m_scanRoot = nullptr;
        m_scanPaths = nullptr;
    }
    return count;
}

bool PlugInCollection::loadModuleFile(const IUrl& url)
{
    if (!isModuleFile(url) || !isTrusted(url, false))
        return false;
    Module* module = createModule(url);
    if (module == nullptr)
        return false;
    if (containsModule(*module)) {
        module->release();
        return false;
    }
    const String key = cacheKey(module->url());
    DateTime time;
    getModifiedTime(time, *module);
    if (isCacheValid(key, time, *module)) {
        addModule(module);
        return true;
    }
    storeModifiedTime(key, time);
    if (!registerModule(key, *module)) {
        forgetModule(key);
        module->release();
        return false;
    }
    addModule(module);
    return true;
}

bool PlugInCollection::isCacheValid(const String& key, const DateTime& time, Module& module)
{
    if (restoreFromSharedCache(key, time, module))
        return true;
    Attributes& entry = moduleCache().getAttributes(key);
    Variant value;
    if (!entry.getAttribute(value, "modifiedTime") || value.kind() != Variant::kObject)
        return false;
    const auto* stored = dynamic_cast<const Boxed::DateTime*>(objectFrom(value.objectValue()));
    if (stored == nullptr || DateTime::toSeconds(stored->value()) < DateTime::toSeconds(time))
        return false;
    return restoreFromCache(key, module);
}

void PlugInCollection::storeModifiedTime(const String& key, const DateTime& time)
{
    Attributes& entry = moduleCache().getAttributes(key);
    auto* boxed = new Boxed::DateTime(time);
    Variant value;
    value.setObject(boxed);
    entry.setAttribute("modifiedTime", value, kAttributeTakeOver);
}

bool PlugInCollection::checkClean(const String& key, const String& fileName)
{
    if (m_blacklist == nullptr)
        return true;
    Attributes& entry = m_blacklist->getAttributes(key);
    Variant clean;
    bool isClean = true;
    if (entry.getAttribute(clean, "clean")) {
        if (clean.kind() == Variant::kInt)
            isClean = clean.intValue() != 0;
        else if (clean.kind() == Variant::kFloat)
            isClean = clean.floatValue() != 0.0;
        else
            isClean = false;
    }
    if (!isClean) {
        String message = fileName;
        message.append(String(" ignored because it is blacklisted."));
        getLogEventBroadcaster()->reportEvent(AlertEvent(message, AlertSeverity::warning));
        return false;
    }
    entry.setInt("clean", 0);
    m_blacklist->flush();
    return true;
}

void PlugInCollection::saveModuleList(const String& key, bool (*filter)(const Module&, const void*),
                                      const void* context)
{
    Settings& cache = moduleCache();
    cache.removeSection(key);
    Attributes& list = cache.getAttributes(key);
    for (const Module* module : m_modules) {
        if (filter != nullptr && !filter(*module, context))
            continue;
        Variant value;
        value.setObject(new Url(module->url()));
        list.queueAttribute("", value, kAttributeTakeOver);
    }
}

bool PlugInCollection::restoreModuleList(const String& key)
{
    Settings& cache = moduleCache();
    if (cache.findSection(key) == nullptr)
        return false;
    Attributes& list = cache.getAttributes(key);
    std::vector<Url> urls;
    Variant queued;
    while (list.unqueueAttribute("", queued)) {
        IUrl* url = nullptr;
        if (queued.kind() == Variant::kObject && queued.objectValue() != nullptr &&
            queued.objectValue()->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)) == kResultOk &&
            url != nullptr) {
            urls.emplace_back(*url);
            url->release();
        }
        queued.clear();
    }
    for (const Url& url : urls) {
        Variant value;
        value.setObject(new Url(url));
        list.queueAttribute("", value, kAttributeTakeOver);
    }
    // The list is the cache's word only: each file must still be one that a scan would take.
    for (const Url& url : urls) {
        if (!isModuleFile(url) || !isTrusted(url, false))
            continue;
        Module* module = createModule(url);
        if (module == nullptr)
            continue;
        if (!containsModule(*module) && restoreFromCache(cacheKey(module->url()), *module))
            addModule(module);
        else
            module->release();
    }
    return true;
}

XmlSettings* PlugInCollection::createBlacklist() const
{
    auto* store = new XmlSettings(m_blacklistName);
    store->setFlags(store->flags() | kSettingsPlatformFolder);
    store->restore();
    return store;
}

void PlugInCollection::setBlacklist(XmlSettings* store)
{
    if (m_blacklist != nullptr)
        m_blacklist->release();
    m_blacklist = store;
}

}  // namespace Zyn
