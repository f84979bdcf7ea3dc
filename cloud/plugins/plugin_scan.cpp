// The class registry's scanning side: the hooks of its plug-in collection,
// the class cache "Plugins-<language>" and the blacklist.
#include "cloud/base/atom.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/cstring.h"
#include "cloud/base/message.h"
#include "cloud/base/system_information.h"
#include "cloud/base/warning_output.h"
#include "cloud/plugins/class_cache_table.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/core_module.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_package.h"
#include "cloud/system/settings.h"

#include <cstring>

namespace Zyn {

namespace {

const SignalSource gScanChannel("Zyn.PlugIns");

// The flags of the registry's class cache store.
constexpr std::int32_t kCacheSettingsFlags = kSettingsPlatformFolder | kSettingsAutoSave;

// Bits of the flags argument of the scan calls: 3 asks for a recursive scan that also caches
// discardable modules, 0 for neither.
constexpr std::int32_t kScanRecursiveFlag = 1;
constexpr std::int32_t kScanCacheAllFlag = 2;

// The scan state of one operation, put back afterwards.
class ScanState {
public:
    // Binds to the registry's own fields and copies their present values. The caller sets the
    // fields after constructing this, so the copies are the outer operation's values, and a nested
    // operation hands them back on every return path.
    ScanState(ICodeResourceLoader*& loader, bool (*&filter)(const IUrl&), bool& cacheAll)
        : m_loader(loader), m_filter(filter), m_cacheAll(cacheAll), m_oldLoader(loader), m_oldFilter(filter),
          m_oldCacheAll(cacheAll)
    {}
    ~ScanState()
    {
        m_loader = m_oldLoader;
        m_filter = m_oldFilter;
        m_cacheAll = m_oldCacheAll;
    }
    // A copy would write the old values back a second time, possibly over those of an operation
    // begun in between.
    ScanState(const ScanState&) = delete;
    ScanState& operator=(const ScanState&) = delete;

private:
    ICodeResourceLoader*& m_loader;
    bool (*&m_filter)(const IUrl&);
    bool& m_cacheAll;
    ICodeResourceLoader* m_oldLoader;
    bool (*m_oldFilter)(const IUrl&);
    bool m_oldCacheAll;
};

// A nested list value: a framework attribute list, or null.
Attributes* listIn(const Variant& value)
{
    // The result is borrowed from the variant. A caller that clears the variant and still needs
    // the list must retain it first.
    if (value.kind() != Variant::kObject)
        return nullptr;
    Object* object = objectFrom(value.objectValue());
    return object != nullptr && object->canCast(Attributes::metaClass()) ? static_cast<Attributes*>(object) : nullptr;
}

// The list's persistent form of an object, as a new nested list.
Attributes* savedList(const Object& object)
{
    // The caller owns the new list. The callers here put it in a Variant and pass it on with
    // kAttributeTakeOver, so they do not release it themselves.
    auto* list = static_cast<Attributes*>(newAttributes());
    Storage storage(*list);
    object.save(storage);
    return list;
}

std::string asciiOfText(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingAscii);
    return bytes.chars();
}

void reportDamaged(const Module& module)
{
    String file;
    module.url().getName(file, true);
    reportWarning("Damaged class cache entry of %s dropped\n", asciiOfText(file).c_str());
}

}  // namespace

// ---- the collection's hooks ---------------------------------------------------

Settings& PlugInManager::moduleCache()
{
    // Opened on first use, under a name that depends on the language. From then on
    // restoreFromSharedCache() declines, so even a mere query through this method switches the
    // registry to its own store.
    if (m_cache == nullptr) {
        m_cache = new XmlSettings(Settings::makeLanguageName(name()));
        m_cache->setFlags(m_cache->flags() | kCacheSettingsFlags);
        m_cache->restore();
    }
    return *m_cache;
}

// The filter can only narrow the choice: a file it turns down is never shown to the loader.
// Without a scan loader the collection's own test decides.
bool PlugInManager::isModuleFile(const IUrl& url)
{
    if (m_fileFilter != nullptr && !m_fileFilter(url))
        return false;
    if (m_scanLoader != nullptr)
        return m_scanLoader->isCodeResource(url);
    return PlugInCollection::isModuleFile(url);
}

Module* PlugInManager::createModule(const IUrl& url)
{
    // The module is bound to the loader of the operation in progress, so m_scanLoader has to be
    // set before modules are created.
    auto* module = new CodeModule(&url, m_scanLoader);
    module->setRegistry(this);
    return module;
}

void PlugInManager::getModifiedTime(DateTime& time, Module& module)
{
    auto* code = dynamic_cast<CodeModule*>(&module);
    // A script module that is a folder reports the present local time instead of a file time, so a
    // cached time from an earlier moment counts as older. Without system information the caller's
    // time is left as it came.
    if (code != nullptr && std::strcmp(code->getType(), "Script") == 0 && module.url().getType() == kUrlFolder) {
        if (ISystemInformation* system = getSystemInformation())
            system->getLocalTime(time);
        return;
    }
    PlugInCollection::getModifiedTime(time, module);
}

// Rebuilds the module's classes from its cache entry without loading its code. Nothing is
// registered until the entry has proved complete, so a false result leaves no half-known module
// behind.
bool PlugInManager::restoreFromCache(const String& key, Module& module)
{
    auto* code = dynamic_cast<CodeModule*>(&module);
    if (code == nullptr)
        return false;
    Attributes& entry = moduleCache().getAttributes(key);
    // The classes of a discardable module count as cached only during an operation that asked for
    // everything to be cached.
    if (!m_cacheAll && entry.getInt("discardable") != 0)
        return false;
    Variant stored;
    if (!entry.getAttribute(stored, "version"))
        return false;
    Attributes* versionList = listIn(stored);
    if (versionList == nullptr) {
        reportDamaged(module);
        return false;
    }
    AutoPtr<VersionDescription> version(new VersionDescription);
    Storage versionStorage(*versionList);
    version->load(versionStorage);

    // Every class description out of the queue; anything else is dropped.
    std::vector<Attributes*> lists;
    std::vector<ClassDescription*> classes;
    Variant queued;
    // Unqueuing takes the descriptions out of the entry, so those that loaded are remembered in
    // lists and queued again further down.
    while (entry.unqueueAttribute("Classes", queued)) {
        if (Attributes* list = listIn(queued)) {
            auto* description = new ClassDescription;
            Storage storage(*list);
            if (description->load(storage)) {
                // Keeps the list alive once queued.clear() drops the variant's hold on it.
                list->retain();
                lists.push_back(list);
                classes.push_back(description);
            } else {
                description->release();
                reportDamaged(module);
            }
        }
        queued.clear();
    }
    // With numClasses at 3 and only two descriptions loaded, the entry is incomplete. A stored
    // count of 0 with an empty queue is complete and yields true, whereas a missing count never
    // does.
    const bool complete =
        entry.contains("numClasses") && entry.getInt("numClasses") == static_cast<std::int32_t>(classes.size());
    if (complete) {
        for (ClassDescription* description : classes) {
            description->setLink(code);
            // Every class of the module shares the one version object.
            description->setModuleVersion(version.get());
            registerClass(description);
        }
    } else {
        // None of these was registered, so the reference from new is the last thing to give up.
        for (ClassDescription* description : classes)
            description->release();
    }
    // The originals go back, so that the cache keeps them; an incomplete entry is rebuilt.
    for (Attributes* list : lists) {
        if (complete) {
            Variant value;
            value.setObject(list);
            // The reference taken by retain() above passes to the queue here; the other branch
            // releases it. Either way it is used up exactly once.
            entry.queueAttribute("Classes", value, kAttributeTakeOver);
        } else {
            list->release();
        }
    }
    return complete;
}

// Serves a registry that has not opened a store of its own. Classes are copied out of the shared
// table and registered, and no cache entry is written.
bool PlugInManager::restoreFromSharedCache(const String& key, const DateTime& time, Module& module)
{
    // Once this registry has its own store, that store has the last word.
    if (m_cache != nullptr)
        return false;
    auto* code = dynamic_cast<CodeModule*>(&module);
    if (code == nullptr)
        return false;
    // The lookup is made once, even when it yields no table; the flag tells a table that was not
    // found from one not yet looked for.
    if (!m_sharedCacheLooked) {
        m_sharedCache = ClassCacheTable::of(Settings::makeLanguageName(name()), kCacheSettingsFlags);
        m_sharedCacheLooked = true;
    }
    const ClassCacheTable::Module* entry = m_sharedCache != nullptr ? m_sharedCache->find(key) : nullptr;
    // An entry made at second 100 serves a file of second 100 or earlier; a file of second 101
    // makes it stale.
    if (entry == nullptr || entry->modifiedSeconds < DateTime::toSeconds(time))
        return false;
    if (!m_cacheAll && entry->discardable)
        return false;
    AutoPtr<VersionDescription> version(new VersionDescription(*entry->version));
    for (const ClassDescription* stored : entry->classes) {
        // The stored description is const and belongs to the table, while the link and version are
        // set per registry, so each class gets its own copy.
        auto* description = new ClassDescription(*stored);
        description->setLink(code);
        description->setModuleVersion(version.get());
        registerClass(description);
    }
    return true;
}

// The slow path, which runs when the classes must come from the code itself. It loads the module,
// rewrites its cache entry, registers the classes and unloads the code again.
bool PlugInManager::registerModule(const String& key, Module& module)
{
    auto* code = dynamic_cast<CodeModule*>(&module);
    if (code == nullptr)
        return false;
    String fileName;
    module.url().getName(fileName, false);
    // Comes before getClassFactory(), so a module turned down here does not have its code loaded.
    if (!checkClean(key, fileName))
        return false;
    IClassFactory* factory = code->getClassFactory();
    if (factory == nullptr) {
        code->unloadModule();
        return false;
    }
    ClassList list = readClassList(*factory);
    Attributes& entry = moduleCache().getAttributes(key);
    Variant version;
    version.setObject(savedList(*list.version));
    entry.setAttribute("version", version, kAttributeTakeOver);
    // Old descriptions must go before new ones are queued, or their number would no longer agree
    // with numClasses and restoreFromCache() would reject the entry.
    entry.remove("Classes");
    const std::int32_t offered = static_cast<std::int32_t>(list.classes.size());
    for (ClassDescription* description : list.classes) {
        description->setLink(code);
        // Classes of a discardable module are registered but normally not stored, while numClasses
        // still records all of them. With three classes the entry holds 0 against a count of 3, so
        // a later restore with m_cacheAll set finds it incomplete and the classes are read from
        // the code again.
        if (m_cacheAll || !list.discardable) {
            Variant value;
            value.setObject(savedList(*description));
            entry.queueAttribute("Classes", value, kAttributeTakeOver);
        }
        registerClass(description);
    }
    entry.setInt("numClasses", offered);
    if (list.discardable)
        entry.setInt("discardable", 1);
    else
        entry.remove("discardable");
    list.version->release();
    // The code has loaded and listed its classes, so a blacklist section under this key no longer
    // applies; flushing at once puts that on record.
    if (XmlSettings* store = blacklist()) {
        store->removeSection(key);
        store->flush();
    }
    code->unloadModule();
    // A module without classes yields false although its entry, with a count of 0, has been
    // written.
    return offered > 0;
}

// ---- scans ----------------------------------------------------------------------

std::int32_t PlugInManager::scanFolderWithLoader(const IUrl& folder, ICodeResourceLoader* loader, std::int32_t flags,
                                                 IScanProgress* progress, bool (*fileFilter)(const IUrl&))
{
    // The loader, filter and cache-all setting are not passed to scanFolder(); the hooks
    // isModuleFile(), createModule() and the restore methods read them from these fields while it
    // runs.
    ScanState state(m_scanLoader, m_fileFilter, m_cacheAll);
    m_scanLoader = loader;
    m_fileFilter = fileFilter;
    m_cacheAll = (flags & kScanCacheAllFlag) != 0;
    return scanFolder(folder, (flags & kScanRecursiveFlag) != 0, progress);
}

std::int32_t PlugInManager::scanFolderForType(const IUrl& folder, const char* typeName, std::int32_t flags,
                                              IScanProgress* progress, bool (*fileFilter)(const IUrl&))
{
    // A null or unknown type name leaves the loader null, so the scan falls back on the
    // collection's own test for module files.
    ICodeResourceLoader* loader = nullptr;
    if (typeName != nullptr && std::strcmp(typeName, "Core") == 0)
        loader = &CoreCodeLoader::instance();
    else if (typeName != nullptr && std::strcmp(typeName, "Script") == 0)
        loader = &ScriptCodeLoader::instance();
    return scanFolderWithLoader(folder, loader, flags, progress, fileFilter);
}

bool PlugInManager::isModuleDiscardable(const IUrl& moduleUrl)
{
    // Asks the registry's own store and opens it if need be, which ends the use of the shared
    // cache.
    return moduleCache().getAttributes(cacheKey(moduleUrl)).getInt("discardable") != 0;
}

namespace {

String fileListName(ICodeResourceLoader& loader)
{
    // A loader whose type is "Core" keeps its list under "Core.FileList", so each type has a list
    // of its own.
    String name(loader.getCodeResourceType());
    name.append(String(".FileList"));
    return name;
}

// Matches the callback form that saveModuleList() takes, with the loader as untyped context. Only
// addresses are compared, so the context must be passed as an ICodeResourceLoader pointer, as
// saveFileList() does.
bool usesLoader(const Module& module, const void* loader)
{
    const auto* code = dynamic_cast<const CodeModule*>(&module);
    return code != nullptr && &code->loader() == loader;
}

}  // namespace

namespace {

// The nested lists queued under the name, left in place.
std::vector<Attributes*> queuedLists(Attributes& list, const char* name)
{
    std::vector<Variant> values;
    Variant queued;
    // The queue is emptied completely before anything is put back; queuing again inside this loop
    // would keep it from ending. The second loop restores every value in its old order, including
    // those that are not lists.
    while (list.unqueueAttribute(name, queued)) {
        values.push_back(queued);
        queued.clear();
    }
    std::vector<Attributes*> lists;
    for (Variant& value : values) {
        if (Attributes* nested = listIn(value)) {
            // The caller receives one reference for each list and must release it.
            nested->retain();
            lists.push_back(nested);
        }
        list.queueAttribute(name, value, kAttributeShare);
    }
    return lists;
}

}  // namespace

Result PlugInManager::writeModuleDescription(Attributes& target, const IUrl& moduleUrl, ICodeResourceLoader* loader,
                                             const String& language, IClassFilter* classFilter)
{
    ScanState state(m_scanLoader, m_fileFilter, m_cacheAll);
    m_scanLoader = loader;
    // Both tests come before the module is created, so a file that fails them is not loaded.
    if (!isModuleFile(moduleUrl) || !isTrusted(moduleUrl, false))
        return kResultInvalidArgument;
    AutoPtr<Module> module(createModule(moduleUrl));
    auto* code = dynamic_cast<CodeModule*>(module.get());
    IClassFactory* factory = code != nullptr ? code->getClassFactory() : nullptr;
    if (factory == nullptr)
        return kResultFailed;
    ClassList list = readClassList(*factory, language);
    if (list.discardable)
        target.setInt("discardable", 1);
    Variant version;
    version.setObject(savedList(*list.version));
    target.setAttribute("version", version, kAttributeTakeOver);
    // Nothing is registered here, so every description is released, whether the filter let it
    // through or not. No count is written either; addModuleFromDescription() counts for itself.
    for (ClassDescription* description : list.classes) {
        if (classFilter == nullptr || classFilter->accept(description->asUnknown())) {
            Variant value;
            value.setObject(savedList(*description));
            target.queueAttribute("Classes", value, kAttributeTakeOver);
        }
        description->release();
    }
    list.version->release();
    code->unloadModule();
    return kResultOk;
}

// Adds one module without a folder scan. A given description is first written into the cache as
// though the module had been read, and isCacheValid() then decides in both cases whether the
// module is accepted.
Result PlugInManager::addModuleFromDescription(const IUrl& moduleUrl, ICodeResourceLoader* loader, std::int32_t flags,
                                               Attributes* description, IClassFilter* classFilter, bool* blacklisted)
{
    ScanState state(m_scanLoader, m_fileFilter, m_cacheAll);
    m_scanLoader = loader;
    m_cacheAll = (flags & kScanCacheAllFlag) != 0;
    if (!isModuleFile(moduleUrl) || !isTrusted(moduleUrl, false))
        return kResultInvalidArgument;
    Module* module = createModule(moduleUrl);
    if (module == nullptr)
        return kResultInvalidArgument;
    // A module the collection already holds is left alone; only the new object is released, and
    // the caller gets a result code of its own.
    if (containsModule(*module)) {
        module->release();
        return static_cast<Result>(0x80075010u);
    }
    const String key = cacheKey(module->url());
    DateTime time;
    getModifiedTime(time, *module);
    bool markDiscardable = false;
    if (description != nullptr) {
        // Must come before anything is written for the key, or it would act on the new time and
        // classes instead of the old ones.
        forgetModule(key);
        storeModifiedTime(key, time);
        Attributes& entry = moduleCache().getAttributes(key);
        // An absent or unreadable version leaves a default one, which is stored all the same,
        // since restoreFromCache() refuses an entry without a version.
        AutoPtr<VersionDescription> version(new VersionDescription);
        Variant stored;
        if (description->getAttribute(stored, "version"))
            if (Attributes* versionList = listIn(stored)) {
                Storage storage(*versionList);
                version->load(storage);
            }
        Variant versionValue;
        versionValue.setObject(savedList(*version.get()));
        entry.setAttribute("version", versionValue, kAttributeTakeOver);
        // Counts only what is queued: of five lists with three accepted by the filter, numClasses
        // becomes 3 and the completeness test in restoreFromCache() holds.
        std::int32_t count = 0;
        for (Attributes* list : queuedLists(*description, "Classes")) {
            AutoPtr<ClassDescription> loaded(new ClassDescription);
            Storage storage(*list);
            if (loaded->load(storage) && (classFilter == nullptr || classFilter->accept(loaded->asUnknown()))) {
                Variant value;
                value.setObject(savedList(*loaded.get()));
                entry.queueAttribute("Classes", value, kAttributeTakeOver);
                ++count;
            }
            list->release();
        }
        entry.setInt("numClasses", count);
        // The bit of value 4 has a description that leaves no class at all marked as discardable.
        markDiscardable = count == 0 && (flags & 4) != 0;
        if (XmlSettings* store = blacklist()) {
            store->removeSection(key);
            store->flush();
        }
    }
    if (isCacheValid(key, time, *module)) {
        // Only a number counts as the mark; a text value is ignored. It is written after
        // isCacheValid() has accepted the entry, because restoreFromCache() turns down discardable
        // entries unless m_cacheAll is set.
        Variant discardable;
        const bool described = description != nullptr && description->getAttribute(discardable, "discardable") &&
                               (discardable.kind() == Variant::kInt || discardable.kind() == Variant::kFloat) &&
                               discardable.isTrue();
        if (described || markDiscardable)
            moduleCache().getAttributes(key).setInt("discardable", 1);
        if (auto* code = dynamic_cast<CodeModule*>(module))
            addModule(code);
        else
            PlugInCollection::addModule(module);
        return kResultOk;
    }
    // Written only when the module was not accepted. On the other paths the caller's variable
    // keeps its value, so it should be initialised beforehand.
    if (blacklisted != nullptr) {
        String fileName;
        module->url().getName(fileName, false);
        *blacklisted = !checkClean(key, fileName);
    }
    module->release();
    return kResultClassNotFound;
}

Result PlugInManager::saveFileList(ICodeResourceLoader* loader)
{
    if (loader == nullptr)
        return kResultInvalidArgument;
    saveModuleList(fileListName(*loader), &usesLoader, loader);
    return kResultOk;
}

Result PlugInManager::restoreFileList(ICodeResourceLoader* loader, std::int32_t flags)
{
    if (loader == nullptr)
        return kResultInvalidArgument;
    // The modules named in the list are to be recreated with this loader, which createModule()
    // takes from the scan state.
    ScanState state(m_scanLoader, m_fileFilter, m_cacheAll);
    m_scanLoader = loader;
    m_cacheAll = (flags & kScanCacheAllFlag) != 0;
    return restoreModuleList(fileListName(*loader)) ? kResultOk : kResultClassNotFound;
}

void PlugInManager::saveCache()
{
    moduleCache().flush();
}

void PlugInManager::resetCache()
{
    Settings::removeFiles(name(), true);
}

// ---- the blacklist --------------------------------------------------------------

bool PlugInManager::setBlacklistEnabled(bool on)
{
    // The state before the call is returned, so a caller can switch the blacklist for a while and
    // put it back afterwards.
    const bool had = blacklist() != nullptr;
    if (on && !had)
        setBlacklist(createBlacklist());
    else if (!on && had)
        setBlacklist(nullptr);
    return had;
}

void PlugInManager::resetBlacklist()
{
    Settings::removeFiles(blacklistName(), false);
    // removeSection() shortens the very list being read, so the first section is fetched afresh
    // each time instead of iterating.
    if (XmlSettings* store = blacklist())
        while (!store->sections().empty())
            store->removeSection(store->sections().front()->path());
    // Sent even when the blacklist is off, since the stored files have been removed in that case
    // too.
    Message message("ResetBlacklistDone");
    Subject::signal(gScanChannel, &message);
}

Result PlugInManager::removeFromBlacklist(const IUrl& url)
{
    XmlSettings* store = blacklist();
    if (store == nullptr)
        return kResultUnexpected;
    // Urls from getBlacklist() carry the key itself as their path and must not go through
    // cacheKey() again; any other url is a module's location and is turned into its key.
    const String key = url.getProtocol().compare(String("blacklist")) == 0 ? url.getPath() : cacheKey(url);
    const bool removed = store->removeSection(key);
    store->flush();
    return removed ? kResultOk : kResultFalse;
}

void PlugInManager::getBlacklist(std::vector<Url>& list)
{
    // A store opened just for this call, so the list can be read while the blacklist is switched
    // off. Entries are appended to whatever the caller's list already holds.
    XmlSettings* store = createBlacklist();
    for (const Settings::Section* section : store->sections()) {
        Url url;
        url.setProtocol(String("blacklist"));
        url.setPath(section->path(), kUrlFile);
        list.push_back(url);
    }
    store->release();
}

}  // namespace Zyn
