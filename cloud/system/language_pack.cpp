/*
 * Opens a language pack from its url, mounts it in the virtual file system and answers where its
 * tables and resources lie. Opening reads the package's description, which fills the locale
 * description and two name maps, and then mounts the package under its ID. From then on the
 * lookups build urls of the "package" protocol with that ID as host, so they work alike for
 * folders and package files. m_mounted holds the reference that opening obtained, and closing
 * gives it back. LanguagePackList::collect reads descriptions without mounting anything.
 */
#include "cloud/system/language_pack.h"

#include "cloud/base/container.h"
#include "cloud/base/file_system.h"
#include "cloud/io/archive_handler.h"
#include "cloud/io/file.h"
#include "cloud/io/file_resource.h"
#include "cloud/io/package_info.h"
#include "cloud/io/property_file.h"
#include "cloud/system/folder_package.h"
#include "cloud/system/package_handler.h"
#include "cloud/system/virtual_file_system.h"

#include <string>
#include <vector>

namespace Zyn {

namespace {

constexpr const char* kLocaleInfoFile = "localeinfo.xml";
constexpr const char* kTableMapFile = "tables.properties";
constexpr const char* kResourceMapFile = "resources.properties";

IFileSystem& files()
{
    return VirtualFileSystem::instance();
}

// Files of a folder pack by path relative to its root.
class FolderFiles final : public Unknown, public IPackageFile, public IPackageFileSystem {
public:
    explicit FolderFiles(const Url& root) : m_root(root) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        // Checked first, because both branches below write through the pointer.
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidPackageFile) {
            retain();
            *object = static_cast<IPackageFile*>(this);
            return kResultOk;
        }
        if (iid == kIidPackageFileSystem) {
            retain();
            *object = static_cast<IPackageFileSystem*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    IPackageFileSystem* getFileSystem() override { return this; }
    // Descends on a copy, so that m_root stays the root for the next file. A path that descend
    // refuses gives null.
    IStream* openStream(const IUrl& url, std::int32_t mode) override
    {
        Url file(m_root);
        if (!file.descend(url.getPath(), kUrlFile))
            return nullptr;
        return files().openStream(file, mode, nullptr);
    }

private:
    Url m_root;
};

// Tells whether a relative path could name something outside its folder: one with a leading slash,
// a ".." segment or a colon. Whole segments are compared, so "a/../b" is caught while "a..b"
// passes. An empty path returns false and stands for the folder itself.
bool leavesFolder(const String& path)
{
    const std::u16string text(path.view());
    if (text.empty() || text[0] == u'/' || text[0] == u'\\')
        return !text.empty();
    std::size_t start = 0;
    // After a trailing slash start equals the size, a position that compare still accepts, with an
    // empty segment. The last segment sets end to the size, so start becomes size + 1 and the loop
    // ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"/\\", start);
        if (end == std::u16string::npos)
            end = text.size();
        if (text.compare(start, end - start, u"..") == 0)
            return true;
        start = end + 1;
    }
    return text.find(u':') != std::u16string::npos;
}

// The package of a pack's url as the package handler opens it (a package
// file, a zip file, a marker file or a folder), with a reference for the
// caller; null when nothing opens.
Object* openPackageOf(const IUrl& url)
{
    return PackageHandler::instance().openAnyPackage(url);
}

// Reads the description from the package: through the package's own file
// access, or for a folder package through its folder.
bool readDescription(PackageInfo& description, Object& package)
{
    IPackageFile* access = nullptr;
    if (package.queryInterface(kIidPackageFile, reinterpret_cast<void**>(&access)) == kResultOk && access != nullptr) {
        const bool read = description.loadFrom(*access);
        access->release();
        return read;
    }
    IFileResource* resource = nullptr;
    if (package.queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)) != kResultOk ||
        resource == nullptr)
        return false;
    Url root;
    resource->getRootLocation(root);
    resource->release();
    // A folder package that has no IPackageFile gets this temporary one; the release below gives
    // back the reference that new made.
    auto* folder = new FolderFiles(root);
    const bool read = description.loadFrom(*folder);
    folder->release();
    return read;
}

// Accepts null, so that callers can pass m_mounted while the pack is closed. The result is usable
// only as long as the package itself is held.
IFileResource* resourceOf(Object* package)
{
    IFileResource* resource = nullptr;
    if (package == nullptr ||
        package->queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)) != kResultOk)
        return nullptr;
    // The package holds itself; the pointer is borrowed.
    resource->release();
    return resource;
}

}  // namespace

bool isFolderPackage(const IUrl& url)
{
    Url description(folderPackageRoot(url));
    description.descend(String("metainfo.xml"), kUrlFile);
    return files().fileExists(description);
}

Object* newLanguagePack()
{
    return new LanguagePack(Url());
}

LanguagePack::LanguagePack(const IUrl& url)
    : FileResource(url), m_info(new LocaleInfo), m_tables(new StringDictionary), m_resources(new StringDictionary)
{
    // Table and resource names are looked up without regard to case, so "Menus" and "menus" reach
    // the same entry.
    m_tables->setCaseSensitive(false);
    m_resources->setCaseSensitive(false);
}

// A pack destroyed while open must still be unmounted, and this has to happen here, while its own
// members exist.
LanguagePack::~LanguagePack()
{
    if (isOpen())
        closePackage();
    m_info->release();
    m_tables->release();
    m_resources->release();
}

MetaClass& LanguagePack::metaClassRecord()
{
    static MetaClass record(&FileResource::metaClass(), &newLanguagePack, "LanguagePack", nullptr);
    return record;
}

const MetaClass& LanguagePack::metaClass()
{
    return metaClassRecord();
}

const MetaClass& LanguagePack::getMetaClass() const
{
    return metaClass();
}

Result LanguagePack::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidLanguagePack) {
        retain();
        *object = static_cast<ILanguagePack*>(this);
        return kResultOk;
    }
    return FileResource::queryInterface(iid, object);
}

// Identity is the url, which lets collect find a pack that is already listed before it reads the
// new one's description.
bool LanguagePack::equals(const Object& other) const
{
    if (const auto* pack = dynamic_cast<const LanguagePack*>(&other))
        return pack == this || resourceUrl().isEqualUrl(pack->getUrl(), true);
    return &other == this;
}

// Uses another key than equals: two packs with the same title compare as 0 without being equal.
// Against an object of another class the order is that of the addresses.
int LanguagePack::compare(const Object& other) const
{
    if (const auto* pack = dynamic_cast<const LanguagePack*>(&other))
        return getTitle().compare(pack->getTitle());
    return this < &other ? -1 : (this == &other ? 0 : 1);
}

Object* LanguagePack::clone() const
{
    auto* copy = new LanguagePack(resourceUrl());
    // The constructor already made a LocaleInfo; it is released before the pointer is replaced.
    // The retain pays for the release in the copy's destructor. A change to the shared description
    // shows in both packs, whereas the two maps are copied.
    copy->m_info->release();
    copy->m_info = m_info;
    m_info->retain();
    copy->m_tables->copyFrom(*m_tables);
    copy->m_resources->copyFrom(*m_resources);
    // m_mounted is not copied, so the copy starts closed, and insidePack refuses its lookups
    // although the ID is set.
    copy->m_packageId = m_packageId;
    copy->m_revision = m_revision;
    return copy;
}

bool LanguagePack::closeResource()
{
    closePackage();
    return true;
}

void LanguagePack::getRootLocation(IUrl& root) const
{
    // An open pack answers its package's root: a package file is its own.
    if (IFileResource* resource = resourceOf(m_mounted))
        resource->getRootLocation(root);
    else
        root.assign(folderPackageRoot(resourceUrl()));
}

IFileSystem* LanguagePack::getRootFileSystem()
{
    IFileResource* resource = resourceOf(m_mounted);
    return resource != nullptr ? resource->getRootFileSystem() : nullptr;
}

std::int32_t LanguagePack::countOpenStreams() const
{
    IFileResource* resource = resourceOf(m_mounted);
    return resource != nullptr ? resource->countOpenStreams() : 0;
}

// Runs as a chain in which a failed step skips the later ones: read the description, take the ID,
// require a language, mount. The maps and m_mounted change only after the mount succeeded. The
// locale description and revision are filled earlier and stay as read if the mount fails.
bool LanguagePack::openPackage()
{
    Object* package = openPackageOf(resourceUrl());
    if (package == nullptr)
        return false;
    auto* description = new PackageInfo;
    auto* tables = new PropertyFile;
    auto* resources = new PropertyFile;
    // The targets must be registered before readDescription, which fills them. m_info is filled in
    // place, while the two property files are temporary and copied into the maps later.
    description->addResource("LanguagePack:LocaleInfo", String(kLocaleInfoFile), m_info);
    description->addResource("LanguagePack:TableMap", String(kTableMapFile), tables);
    description->addResource("LanguagePack:ResourceMap", String(kResourceMapFile), resources);
    bool opened = readDescription(*description, *package);
    String id;
    if (opened) {
        id = description->getString("Package:ID");
        opened = !id.isEmpty();
    }
    if (opened) {
        m_packageId = id;
        m_revision = description->getInt("LanguagePack:Revision");
        // LocaleInfo::load leaves the language alone when the file has none, so an empty one means
        // that no language was ever loaded into m_info.
        opened = !m_info->getLanguage().isEmpty();
    }
    if (opened)
        opened = PackageHandler::instance().mountPackage(package, id, kMountHidden) == kResultOk;
    if (opened) {
        // The reference from openPackageOf passes to m_mounted here; the failure branch releases
        // it instead.
        m_mounted = package;
        // Emptied first, so that names from an earlier opening do not linger beside the new ones.
        m_tables->removeAll();
        m_tables->copyFrom(tables->entries());
        m_resources->removeAll();
        m_resources->copyFrom(resources->entries());
    } else {
        m_packageId.clear();
        package->release();
    }
    tables->release();
    resources->release();
    description->release();
    return opened;
}

// May be called again on a closed pack, since m_mounted is then null. The handler is asked for
// with existing(), and when there is none only the reference is dropped. Unmounting comes before
// the release, because it needs the package alive.
void LanguagePack::closePackage()
{
    if (m_mounted != nullptr) {
        if (PackageHandler* handler = PackageHandler::existing())
            handler->unmountPackage(m_mounted);
        m_mounted->release();
        m_mounted = nullptr;
    }
    m_packageId.clear();
}

// Makes the same checks as openPackage up to the language, but mounts nothing and keeps no
// reference to the package. Only m_info is filled; ID, revision and maps keep their values.
bool LanguagePack::readLocaleInfo()
{
    Object* package = openPackageOf(resourceUrl());
    if (package == nullptr)
        return false;
    auto* description = new PackageInfo;
    description->addResource("LanguagePack:LocaleInfo", String(kLocaleInfoFile), m_info);
    const bool read = readDescription(*description, *package) && !description->getString("Package:ID").isEmpty() &&
                      !m_info->getLanguage().isEmpty();
    description->release();
    package->release();
    return read;
}

// Folder "tables" and path "menus" give a url with the package ID as host and tables/menus as
// path. The url is changed even when the file turns out to be missing, so the callers pass a local
// one and leave their own caller's url untouched on failure.
bool LanguagePack::insidePack(Url& url, const char* folder, const String& path, std::int32_t type) const
{
    if (!isOpen() || m_mounted == nullptr || leavesFolder(path))
        return false;
    // Inside the mounted pack, whatever form it has on disk.
    url = Url();
    url.setProtocol(String("package"));
    url.setHostName(m_packageId);
    url.descend(String(folder), kUrlFolder);
    url.descend(path, type);
    return files().fileExists(url);
}

bool LanguagePack::getTableUrl(IUrl& url, const String& tableName) const
{
    // An unmapped table falls back to its own name, which then passes the same checks in
    // insidePack as a mapped folder.
    String folder = m_tables->lookup(tableName);
    if (folder.isEmpty())
        folder = tableName;
    Url found;
    if (!insidePack(found, "tables", folder, kUrlFolder))
        return false;
    String text;
    found.getUrl(text, true);
    url.setUrl(text, kUrlFolder);
    return true;
}

bool LanguagePack::getResourceUrl(IUrl& url, const String& name) const
{
    // Unlike tables, a resource has no fallback: a name missing from the map is not found.
    const String path = m_resources->lookup(name);
    if (path.isEmpty())
        return false;
    Url found;
    if (!insidePack(found, "resources", path, kUrlFile))
        return false;
    String text;
    found.getUrl(text, true);
    url.setUrl(text, kUrlFile);
    return true;
}

// Works in two passes: it copies the urls of likely entries and releases the iterator, then tries
// each candidate as a pack. Returns 0 when the folder cannot be iterated.
std::int32_t LanguagePackList::collect(ObjectList& packs, const IUrl& folder, const IUrlFilter* filter)
{
    IUnknownIterator* entries = files().newIterator(folder, kIterateAll);
    if (entries == nullptr)
        return 0;
    std::vector<Url> candidates;
    while (IUnknown* item = entries->nextUnknown()) {
        IUrl* entry = nullptr;
        if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) != kResultOk || entry == nullptr)
            continue;
        String extension;
        entry->getExtension(extension);
        String name;
        entry->getName(name, true);
        if (filter != nullptr && !filter->matches(name)) {
            entry->release();
            continue;
        }
        // The extension, in whatever case, is enough to make a candidate; other entries are put to
        // the package handler. Whether a candidate really is a pack is settled by readLocaleInfo
        // below.
        if (extension.compare(String("langpack"), kCompareIgnoreCase) == 0 ||
            PackageHandler::instance().isPackage(*entry))
            candidates.emplace_back(*entry);
        entry->release();
    }
    entries->release();
    std::int32_t added = 0;
    for (const Url& candidate : candidates) {
        auto* pack = new LanguagePack(candidate);
        // The url comparison comes first and spares opening a package that is already listed. An
        // added pack leaves its first reference to the list; a rejected one is released here.
        if (packs.findEqual(*pack) == nullptr && pack->readLocaleInfo()) {
            packs.add(pack);
            ++added;
        } else {
            pack->release();
        }
    }
    return added;
}

}  // namespace Zyn
