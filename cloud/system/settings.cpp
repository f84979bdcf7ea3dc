/*
 * Keeps settings as reference-counted sections in a list, with an index by path beside it, and
 * moves them to and from a Storage over an attribute tree. XmlSettings adds the file: restore()
 * parses it into a separate tree, passes that to load() and then tells the handlers, while flush()
 * tells the handlers first and then writes. List and index have to change together. Because a
 * section can be renamed without its settings knowing, a process-wide counter of renames shows
 * each settings object when its index is out of date.
 */
#include "cloud/system/settings.h"

#include "cloud/base/container.h"
#include "cloud/base/file_system.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/system_information.h"
#include "cloud/base/translated_string.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "cloud/system/system_information.h"
#include "platform/safe_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

constexpr const char* kRootName = "Settings";
constexpr const char* kExtension = ".settings";

// Renames of listed sections, in any settings: an index made before the
// latest one is rebuilt before it answers.
std::atomic<std::uint64_t> listedRenames{0};

// A null name matches nothing; the test comes first because strcmp must not be given null.
bool isName(const char* name, const char* wanted)
{
    return name != nullptr && std::strcmp(name, wanted) == 0;
}

Variant objectVariant(Object* object)
{
    Variant value;
    value.setObject(scriptObjectOf(object));
    return value;
}

String currentLanguage()
{
    // Without a locale manager the language is empty, so makeLanguageName("Plugins") then gives
    // "Plugins-".
    ILocaleManager* locales = getLocaleManager();
    const CString code = locales != nullptr ? locales->getLanguage() : CString();
    return String(code.chars() != nullptr ? code.chars() : "");
}

std::string narrow(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    // A std::string must not be built from a null pointer, so null chars become an empty string.
    return bytes.chars() != nullptr ? std::string(bytes.chars()) : std::string();
}

// The url's local path, or "" for other protocols.
std::string localPath(const IUrl& url)
{
    if (url.getProtocol().compare(String("file"), kCompareIgnoreCase) != 0)
        return std::string();
    // When toPosixPath() reports failure the result is empty as well, and save() then writes
    // through a stream.
    char buffer[4096];
    return url.toPosixPath(buffer, static_cast<std::int32_t>(sizeof buffer)) ? std::string(buffer) : std::string();
}

}  // namespace

// ---- Section --------------------------------------------------------------------

Settings::Section::~Section()
{
    if (m_attributes != nullptr)
        m_attributes->release();
}

MetaClass& Settings::Section::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newSettingsSection, "Settings::Section", "Section");
    return record;
}

const MetaClass& Settings::Section::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Settings::Section::getMetaClass() const
{
    return metaClass();
}

// The attribute list is cloned, not shared, so changes to the copy stay in the copy. The listing
// count is not carried over: the copy starts at 0 because no settings list it yet.
Object* Settings::Section::clone() const
{
    auto* copy = new (std::nothrow) Section(m_path);
    if (copy != nullptr && m_attributes != nullptr)
        copy->m_attributes = static_cast<Attributes*>(m_attributes->clone());
    return copy;
}

// Only the path counts; two sections with different attributes are equal when their paths are.
bool Settings::Section::equals(const Object& other) const
{
    const auto* section = dynamic_cast<const Section*>(&other);
    return section != nullptr && section->m_path.compare(m_path) == 0;
}

int Settings::Section::compare(const Object& other) const
{
    const auto* section = dynamic_cast<const Section*>(&other);
    if (section == nullptr)
        return Object::compare(other);
    const std::int32_t order = m_path.compare(section->m_path);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Returns a reference, so a failed allocation throws here instead of giving null. The section owns
// the list and releases it in its destructor or when load() replaces it.
Attributes& Settings::Section::attributes()
{
    if (m_attributes == nullptr)
        m_attributes = new Attributes;
    return *m_attributes;
}

bool Settings::Section::load(Storage& storage)
{
    Attributes& stored = storage.attributes();
    m_path = stored.getString("path");
    // The index of each settings object listing this section still has the old path as its key.
    // Raising the count makes them rebuild before the next lookup; an unlisted section is in no
    // index and needs no such signal.
    if (m_listings > 0)
        ++listedRenames;
    // A reload replaces the old list instead of merging into it. If the storage holds none, the
    // pointer stays null until attributes() makes a new list.
    if (m_attributes != nullptr) {
        m_attributes->release();
        m_attributes = nullptr;
    }
    m_attributes = dynamic_cast<Attributes*>(stored.getObject("", Attributes::metaClass()));
    return true;
}

bool Settings::Section::save(Storage& storage) const
{
    Attributes& stored = storage.attributes();
    stored.setString("path", m_path);
    if (m_attributes != nullptr)
        stored.queueAttribute("", objectVariant(m_attributes), kAttributeShare);
    return true;
}

// ---- Settings -------------------------------------------------------------------

Settings::~Settings()
{
    removeAllSections();
    // Balances the retain() in addHandler(); a handler added twice is told twice and released
    // twice.
    for (ISettingsHandler* handler : m_handlers)
        handler->release();
}

const MetaClass& Settings::metaClass()
{
    static MetaClass record(&Object::metaClass(), &newSettings, "Settings", nullptr);
    return record;
}

const MetaClass& Settings::getMetaClass() const
{
    return metaClass();
}

// Takes effect at the next updatePath(). A file url that is already set stays as it is.
void Settings::setFolderNames(const String& first, const String& second)
{
    m_firstFolder = first;
    m_secondFolder = second;
}

Settings::Section* Settings::findSection(const String& path) const
{
    // The counter is shared by all settings, so a rename in one object also costs the others one
    // rebuild at their next lookup.
    if (m_indexRenames != listedRenames.load())
        rebuildIndex();
    // lower_bound gives the first entry not less than the path, which may be a different one:
    // looking for "b" among "a" and "c" lands on "c", so the path is compared before the section
    // is returned.
    const auto found = m_index.lower_bound(path);
    return found != m_index.end() && found->first.compare(path) == 0 ? found->second : nullptr;
}

void Settings::rebuildIndex() const
{
    // Read before the paths are, so a count that moves during the rebuild leaves the index marked
    // as stale.
    m_indexRenames = listedRenames.load();
    m_index.clear();
    // The multimap puts an equal key behind those it already has, so going through the list in
    // order keeps the first listed section first.
    for (Section* section : m_sections)
        m_index.emplace(section->path(), section);
}

void Settings::listSection(std::vector<Section*>::iterator place, Section* section)
{
    ++section->m_listings;
    // Has to come before the index step, since rebuildIndex() reads m_sections and must find the
    // new section there.
    m_sections.insert(place, section);
    if (m_indexRenames == listedRenames.load())
        m_index.emplace(section->path(), section);
    else
        rebuildIndex();
}

// Even a call meant only for reading adds a section when the path is unknown, and save() will then
// write it.
Attributes& Settings::getAttributes(const String& path)
{
    Section* section = findSection(path);
    if (section == nullptr) {
        section = new Section(path);
        listSection(m_sections.end(), section);
    }
    return section->attributes();
}

Settings::Section& Settings::insertSectionSorted(const String& path)
{
    if (Section* known = findSection(path))
        return *known;
    auto* section = new Section(path);
    // The new section goes before the first one with a greater path. In a list sorted so far that
    // keeps the order: "b" goes between "a" and "c". Sections appended by getAttributes() are not
    // sorted, so with "c", "a" the "b" lands in front of "c".
    const auto place = std::find_if(m_sections.begin(), m_sections.end(),
                                    [&path](const Section* other) { return other->path().compare(path) > 0; });
    listSection(place, section);
    return *section;
}

bool Settings::removeSection(const String& path)
{
    Section* section = findSection(path);
    if (section == nullptr)
        return false;
    // The first of the path in the index is the first listed one.
    m_index.erase(m_index.lower_bound(path));
    m_sections.erase(std::find(m_sections.begin(), m_sections.end(), section));
    --section->m_listings;
    // Comes last because the path argument may be the section's own path(), which can die with
    // this release.
    section->release();
    return true;
}

void Settings::removeAllSections()
{
    // The list is emptied before the first release, so code run by a section's end finds no
    // half-released entries.
    std::vector<Section*> sections;
    sections.swap(m_sections);
    m_index.clear();
    for (Section* section : sections) {
        --section->m_listings;
        section->release();
    }
}

void Settings::addHandler(ISettingsHandler* handler)
{
    if (handler == nullptr)
        return;
    handler->retain();
    m_handlers.push_back(handler);
}

void Settings::tellHandlers(bool restored)
{
    // Handlers are called in the order they were added. The list must not change during the loop,
    // as growth would invalidate the iteration.
    for (ISettingsHandler* handler : m_handlers) {
        if (restored)
            handler->onRestore(*this);
        else
            handler->onFlush(*this);
    }
}

bool Settings::load(Storage& storage)
{
    Attributes& stored = storage.attributes();
    // Each check either compares or adopts: with its flag set the stored value must match, without
    // it the object takes the stored value over. By default both flags are set, so settings of
    // version 1 refuse a file of version 2.
    const String storedName = stored.getString("name");
    if ((m_flags & kSettingsCheckName) == 0)
        m_name = storedName;
    else if (storedName.compare(m_name) != 0)
        return false;
    const std::int32_t storedVersion = stored.getInt("version");
    if ((m_flags & kSettingsCheckVersion) == 0)
        m_version = storedVersion;
    else if (storedVersion != m_version)
        return false;
    if ((m_flags & kSettingsCheckLanguage) != 0 && stored.getString("language").compare(currentLanguage()) != 0)
        return false;
    // Reached only after all checks have passed, which is why a refused load keeps the old
    // sections.
    removeAllSections();
    // Each item arrives with a reference: a section keeps it for as long as it is listed, anything
    // else is released at once.
    while (Object* item = stored.nextObject("")) {
        if (auto* section = dynamic_cast<Section*>(item)) {
            ++section->m_listings;
            m_sections.push_back(section);
        } else {
            item->release();
        }
    }
    // Built once at the end and not through listSection(), because stored paths may repeat. Both
    // sections are then listed, and findSection() answers with the first.
    rebuildIndex();
    return true;
}

bool Settings::save(Storage& storage) const
{
    Attributes& stored = storage.attributes();
    if (!m_name.isEmpty())
        stored.setString("name", m_name);
    stored.setInt("version", m_version);
    if ((m_flags & kSettingsCheckLanguage) != 0)
        stored.setString("language", currentLanguage());
    for (Section* section : m_sections)
        stored.queueAttribute("", objectVariant(section), kAttributeShare);
    return true;
}

bool Settings::invokeMethod(Variant& result, Message& message)
{
    if (!isName(message.identifier(), "getAttributes"))
        return Object::invokeMethod(result, message);
    result.setObject(scriptObjectOf(&getAttributes(message.arg(0).asString())));
    return true;
}

void Settings::notify(ISubject* subject, Message* message)
{
    // flush() is virtual: plain settings do nothing here, XmlSettings writes its file. The base
    // class gets the message in either case.
    if (message != nullptr && message->matches("AutoSaveSettings") && (m_flags & kSettingsAutoSave) != 0)
        flush();
    Object::notify(subject, message);
}

String Settings::makeLanguageName(const String& baseName)
{
    String name = baseName;
    name.append(String("-"));
    name.append(currentLanguage());
    return name;
}

void Settings::removeFiles(const String& name, bool allLanguages)
{
    ISystemInformation* system = getSystemInformation();
    IFileSystem* fileSystem = getFileSystem();
    if (system == nullptr || fileSystem == nullptr)
        return;
    const std::string base = narrow(name);
    // A folder that cannot be found is skipped and the other is still handled.
    for (const LocationType location : {Location::appSettings32, Location::appSettings64}) {
        Url folder;
        if (!system->getLocation(folder, location))
            continue;
        if (!allLanguages) {
            Url file(folder);
            file.descend(String((base + kExtension).c_str()), kUrlFile);
            if (fileSystem->fileExists(file))
                fileSystem->removeFile(file, 0);
            continue;
        }
        IUnknownIterator* entries = fileSystem->newIterator(folder, kIterateFiles);
        if (entries == nullptr)
            continue;
        // Files are collected first and removed after the iterator is gone, so the folder does not
        // change while it is being listed.
        std::vector<Url> doomed;
        while (IUnknown* item = entries->nextUnknown()) {
            IUrl* entry = nullptr;
            if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) != kResultOk || entry == nullptr)
                continue;
            String entryName;
            entry->getName(entryName, true);
            const std::string text = narrow(entryName);
            const std::string prefix = base + "-";
            // The length test keeps prefix and extension from overlapping and asks for at least
            // one character between them. For "Plugins" the limit is 8 + 9 = 17:
            // "Plugins-de.settings" has 19 characters and goes, "Plugins-.settings" has 17 and
            // stays, and "Plugins.settings" fails on the prefix.
            if (text.size() > prefix.size() + std::strlen(kExtension) && text.rfind(prefix, 0) == 0 &&
                text.compare(text.size() - std::strlen(kExtension), std::string::npos, kExtension) == 0)
                doomed.emplace_back(*entry);
            entry->release();
        }
        entries->release();
        for (const Url& file : doomed)
            fileSystem->removeFile(file, 0);
    }
}

// ---- XmlSettings ----------------------------------------------------------------

const MetaClass& XmlSettings::metaClass()
{
    static MetaClass record(&Settings::metaClass(), &newXmlSettings, "XmlSettings", nullptr);
    return record;
}

const MetaClass& XmlSettings::getMetaClass() const
{
    return metaClass();
}

void XmlSettings::updatePath(const String& fileName)
{
    String file = fileName;
    // Only the object's own name is made legal; a given file name is used as it stands and must
    // come without the extension, which is appended below.
    if (file.isEmpty()) {
        file = m_name;
        makeLegalFileName(file);
    }
    if (file.isEmpty())
        file = String("UserSettings");
    Url folder;
    if (ISystemInformation* system = getSystemInformation()) {
        // One folder name is enough to leave the application folder: "Acme" and "Synth" give
        // Acme/Synth below the user settings, and kSettingsPlatformFolder then has no effect.
        if (m_firstFolder.isEmpty() && m_secondFolder.isEmpty()) {
            system->getLocation(folder, (m_flags & kSettingsPlatformFolder) != 0 ? Location::appSettingsPlatform
                                                                                 : Location::appSettings);
        } else {
            system->getLocation(folder, Location::userSettings);
            if (!m_firstFolder.isEmpty())
                folder.descend(m_firstFolder, kUrlFolder);
            if (!m_secondFolder.isEmpty())
                folder.descend(m_secondFolder, kUrlFolder);
        }
    }
    file.append(String(kExtension));
    folder.descend(file, kUrlFile);
    m_file = folder;
}

// Computes the url only while it is empty, so a later change of flags or folder names does not
// move the file.
void XmlSettings::ensurePath()
{
    if (m_file.getPath().isEmpty())
        updatePath(String());
}

bool XmlSettings::restore()
{
    ensurePath();
    IFileSystem* fileSystem = getFileSystem();
    // No file yet, as on a first start, counts as success, but the handlers are not told.
    if (fileSystem == nullptr || !fileSystem->fileExists(m_file))
        return true;
    IStream* stream = fileSystem->openStream(m_file, kOpenRead | kOpenShareRead, nullptr);
    if (stream == nullptr)
        return false;
    // The document is read into a separate tree, so a damaged file changes nothing in this object.
    Attributes stored;
    const bool read = XmlArchive(*stream, kXmlArchiveQuietErrors).loadAttributes(kRootName, stored);
    stream->release();
    if (!read) {
        String text;
        m_file.getUrl(text, false);
        reportWarning("Settings file '%s' cannot be read; nothing restored\n", narrow(text).c_str());
        return false;
    }
    Storage storage(stored);
    if (!load(storage))
        return false;
    tellHandlers(true);
    return true;
}

bool XmlSettings::flush()
{
    // Comes before the save so that what handlers put into the sections still gets into the file.
    tellHandlers(false);
    ensurePath();
    return save(m_file);
}

bool XmlSettings::save(const IUrl& url)
{
    Attributes stored;
    Storage storage(stored);
    if (!save(storage))
        return false;
    // The whole document is made in memory first; if that fails, the target has not been opened.
    auto* memory = new (std::nothrow) MemoryStream;
    if (memory == nullptr)
        return false;
    bool saved = XmlArchive(*memory, kXmlArchiveNamespace).saveAttributes(kRootName, stored);
    IFileSystem* fileSystem = getFileSystem();
    if (saved && fileSystem != nullptr)
        fileSystem->createFolder(url);
    const std::string path = localPath(url);
    if (saved && !path.empty()) {
        // A temporary file of its own beside the target, synced and renamed:
        // the target holds the old bytes or the new ones at every moment.
        platform::SafeFileWriter writer{std::filesystem::path(path)};
        const auto size = static_cast<std::size_t>(memory->getSize());
        // The chain stops at the first failure, so a short write is never committed.
        saved = writer.open() && std::fwrite(memory->getMemory(), 1, size, writer.file()) == size && writer.commit();
    } else if (saved) {
        // For urls without a local path. Only a write that took all bytes counts as saved.
        IStream* stream = fileSystem != nullptr
                              ? fileSystem->openStream(url, kOpenRead | kOpenWrite | kOpenCreate, nullptr)
                              : nullptr;
        saved = stream != nullptr && stream->write(memory->getMemory(), memory->getSize()) == memory->getSize();
        if (stream != nullptr)
            stream->release();
    }
    memory->release();
    return saved;
}

void XmlSettings::notify(ISubject* subject, Message* message)
{
    // The order matters: the count is tested before the argument is read, and its kind before its
    // object is used.
    if (message != nullptr && message->matches("BackupSettings") && (m_flags & kSettingsBackup) != 0 &&
        message->argCount() > 0 && message->arg(0).kind() == Variant::kObject &&
        message->arg(0).objectValue() != nullptr) {
        IUnknownList* backup = nullptr;
        if (message->arg(0).objectValue()->queryInterface(kIidUnknownList, reinterpret_cast<void**>(&backup)) ==
                kResultOk &&
            backup != nullptr) {
            ensurePath();
            if (auto* copy = new (std::nothrow) Url(m_file)) {
                // On success the list takes over the reference; if it refuses, the copy is
                // released here.
                if (!backup->add(copy->asUnknown(), false))
                    copy->release();
            }
            backup->release();
        }
    }
    Settings::notify(subject, message);
}

// Called through the class record; gives null when memory runs out.
Object* newSettings()
{
    return new (std::nothrow) Settings;
}

Object* newXmlSettings()
{
    return new (std::nothrow) XmlSettings;
}

Object* newSettingsSection()
{
    return new (std::nothrow) Settings::Section;
}

}  // namespace Zyn
