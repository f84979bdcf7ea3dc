#include "cloud/service/install_manifest.h"

#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/translated_string.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/service/size_text.h"
#include "cloud/service/stored_values.h"

#include <cmath>
#include <new>

namespace Zyn {

namespace {

// The queue of unnamed child objects.
constexpr const char* kUnnamedChildren = "";
constexpr std::int32_t kQueueBorrowed = 0;

// Nothing for an empty list, so that an element without children stays empty.
void queueChildren(Attributes& attributes, const OwnedObjects& list)
{
    if (list.count() > 0)
        attributes.queueObjects(kUnnamedChildren, const_cast<OwnedObjects&>(list), kQueueBorrowed);
}

// The next unnamed child item, with the caller's reference; null at the end.
Item* nextChildItem(Attributes& attributes)
{
    return static_cast<Item*>(attributes.getObject(kUnnamedChildren, Item::metaClass()));
}

void storeTextIfAny(Attributes& attributes, const char* name, const String& value)
{
    if (!value.isEmpty())
        attributes.setString(name, value);
}

// The flag from "<name>-<language>" when the list holds it, else from the name.
bool languageFlag(const Attributes& attributes, const char* name)
{
    ILocaleManager* manager = getLocaleManager();
    const CString language = manager != nullptr ? manager->getLanguage() : CString();
    if (!language.isEmpty()) {
        const std::string localName = std::string(name) + "-" + language.chars();
        if (attributes.contains(localName.c_str()))
            return storedFlag(attributes, localName.c_str());
    }
    return storedFlag(attributes, name);
}

VersionNumber versionOf(const Attributes& attributes, const char* name)
{
    return VersionNumber::fromString(storedText(attributes, name));
}

void setVersionIfSet(Attributes& attributes, const char* name, const VersionNumber& version)
{
    if (isVersionSet(version))
        attributes.setString(name, VersionNumber::toString(version));
}

}  // namespace

int compareVersions(const VersionNumber& first, const VersionNumber& second)
{
    const std::int32_t a[] = {first.major, first.minor, first.revision, first.build};
    const std::int32_t b[] = {second.major, second.minor, second.revision, second.build};
    for (int i = 0; i < 4; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

bool isVersionSet(const VersionNumber& version)
{
    return compareVersions(version, VersionNumber{}) != 0;
}

OwnedObjects::OwnedObjects(const OwnedObjects& other) : ObjectArray()
{
    setOwnsObjects(true);
    for (std::int32_t i = 0; i < other.count(); ++i) {
        Object* item = other.at(i);
        if (item == nullptr)
            continue;
        if (Object* copy = item->clone())
            add(copy);
    }
}

// ---- Item -------------------------------------------------------------------

MetaClass& Item::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newItem, "Item", "InstallItem");
    return record;
}

const MetaClass& Item::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Item::getMetaClass() const
{
    return metaClass();
}

Item::Item(const Item& other) : Object(), m_id(other.m_id), m_title(other.m_title) {}

Object* Item::clone() const
{
    return new (std::nothrow) Item(*this);
}

bool Item::equals(const Object& other) const
{
    if (!other.canCast(Item::metaClass()))
        return &other == this;
    return m_id.view() == static_cast<const Item&>(other).m_id.view();
}

bool Item::load(Storage& storage)
{
    m_id = storedText(storage.attributes(), "id");
    m_title = storedText(storage.attributes(), "title");
    return true;
}

bool Item::save(Storage& storage) const
{
    storeTextIfAny(storage.attributes(), "id", m_id);
    storeTextIfAny(storage.attributes(), "title", m_title);
    return true;
}

// ---- ContainerItem ------------------------------------------------------------

MetaClass& ContainerItem::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), nullptr, "ContainerItem", nullptr);
    return record;
}

const MetaClass& ContainerItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ContainerItem::getMetaClass() const
{
    return metaClass();
}

ContainerItem::ContainerItem(const ContainerItem& other) : Item(other), m_children(other.m_children) {}

Object* ContainerItem::clone() const
{
    return new (std::nothrow) ContainerItem(*this);
}

bool ContainerItem::load(Storage& storage)
{
    if (!Item::load(storage))
        return false;
    while (Item* child = nextChildItem(storage.attributes()))
        m_children.add(child);
    return true;
}

bool ContainerItem::save(Storage& storage) const
{
    Item::save(storage);
    queueChildren(storage.attributes(), m_children);
    return true;
}

// ---- Medium -------------------------------------------------------------------

MetaClass& Medium::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newMedium, "Medium", "InstallMedium");
    return record;
}

const MetaClass& Medium::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Medium::getMetaClass() const
{
    return metaClass();
}

Medium::Medium(const Medium& other) : Item(other), m_detect(other.m_detect) {}

Object* Medium::clone() const
{
    return new (std::nothrow) Medium(*this);
}

bool Medium::load(Storage& storage)
{
    if (!Item::load(storage))
        return false;
    m_detect = storedFlag(storage.attributes(), "detect");
    return true;
}

bool Medium::save(Storage& storage) const
{
    Item::save(storage);
    storeInteger(storage.attributes(), "detect", m_detect ? 1 : 0);
    return true;
}

// ---- Package ------------------------------------------------------------------

MetaClass& Package::metaClassRecord()
{
    static MetaClass record(&ContainerItem::metaClass(), &newPackage, "Package", "InstallPackage");
    return record;
}

const MetaClass& Package::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Package::getMetaClass() const
{
    return metaClass();
}

Object* Package::clone() const
{
    return new (std::nothrow) Package(*this);
}

// ---- RequiredApp and its kinds ------------------------------------------------------

MetaClass& RequiredApp::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newRequiredApp, "RequiredApp", nullptr);
    return record;
}

const MetaClass& RequiredApp::metaClass()
{
    return metaClassRecord();
}

const MetaClass& RequiredApp::getMetaClass() const
{
    return metaClass();
}

RequiredApp::RequiredApp(const RequiredApp& other)
    : Item(other), m_minimum(other.m_minimum), m_maximum(other.m_maximum)
{}

Object* RequiredApp::clone() const
{
    return new (std::nothrow) RequiredApp(*this);
}

bool RequiredApp::load(Storage& storage)
{
    if (!Item::load(storage))
        return false;
    Attributes& attributes = storage.attributes();
    m_minimum = versionOf(attributes, "minVersion");
    String maximum = storedText(attributes, "maxVersion");
    maximum.trimWhitespace();
    if (maximum.isEmpty() || maximum.view() == ustring_view(u"*"))
        m_maximum = kUnlimitedVersion;
    else
        m_maximum = VersionNumber::fromString(maximum);
    return true;
}

bool RequiredApp::save(Storage& storage) const
{
    Item::save(storage);
    Attributes& attributes = storage.attributes();
    setVersionIfSet(attributes, "minVersion", m_minimum);
    if (isVersionSet(m_maximum)) {
        if (compareVersions(m_maximum, kUnlimitedVersion) >= 0)
            attributes.setString("maxVersion", String("*"));
        else
            attributes.setString("maxVersion", VersionNumber::toString(m_maximum));
    }
    return true;
}

MetaClass& ExcludedApp::metaClassRecord()
{
    static MetaClass record(&RequiredApp::metaClass(), &newExcludedApp, "ExcludedApp", nullptr);
    return record;
}

const MetaClass& ExcludedApp::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ExcludedApp::getMetaClass() const
{
    return metaClass();
}

Object* ExcludedApp::clone() const
{
    return new (std::nothrow) ExcludedApp(*this);
}

MetaClass& RequiredFramework::metaClassRecord()
{
    static MetaClass record(&RequiredApp::metaClass(), &newRequiredFramework, "RequiredFramework", nullptr);
    return record;
}

const MetaClass& RequiredFramework::metaClass()
{
    return metaClassRecord();
}

const MetaClass& RequiredFramework::getMetaClass() const
{
    return metaClass();
}

Object* RequiredFramework::clone() const
{
    return new (std::nothrow) RequiredFramework(*this);
}

// ---- DependentItem ------------------------------------------------------------------

MetaClass& DependentItem::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newDependentItem, "DependentItem", "InstallDependent");
    return record;
}

const MetaClass& DependentItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& DependentItem::getMetaClass() const
{
    return metaClass();
}

Object* DependentItem::clone() const
{
    return new (std::nothrow) DependentItem(*this);
}

// ---- Install::File ---------------------------------------------------------------

namespace Install {

namespace {

// Read and written in this order ("source" before "target"); the finish
// action has its own place.
constexpr const char* kTextNames[File::kTextCount] = {"parent", "file",   "medium", "icon",        "license",
                                                      "source", "target", "unpack", "finishAction"};
constexpr File::Text kStoredOrder[] = {File::kParent,  File::kFile,   File::kMedium, File::kIcon,
                                       File::kLicense, File::kSource, File::kTarget, File::kUnpack};

}  // namespace

MetaClass& File::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newInstallFile, "Install::File", "InstallFile");
    return record;
}

const MetaClass& File::metaClass()
{
    return metaClassRecord();
}

const MetaClass& File::getMetaClass() const
{
    return metaClass();
}

File::File(const File& other)
    : Item(other),
      m_size(other.m_size),
      m_restart(other.m_restart),
      m_recommended(other.m_recommended),
      m_minimum(other.m_minimum),
      m_sharedLocation(other.m_sharedLocation),
      m_requiredApps(other.m_requiredApps),
      m_dependents(other.m_dependents)
{
    for (int i = 0; i < kTextCount; ++i)
        m_texts[i] = other.m_texts[i];
}

Object* File::clone() const
{
    return new (std::nothrow) File(*this);
}

Result File::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidFileDescriptor) {
        retain();
        *object = static_cast<IFileDescriptor*>(this);
        return kResultOk;
    }
    return Item::queryInterface(iid, object);
}

bool File::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    for (const Text which : kStoredOrder)
        m_texts[which] = storedText(attributes, kTextNames[which]);
    parseSizeText(storedText(attributes, "size"), m_size);
    m_restart = storedFlag(attributes, "restart");
    m_recommended = languageFlag(attributes, "recommended");
    m_minimum = languageFlag(attributes, "minimum");
    m_sharedLocation = storedFlag(attributes, "sharedLocation");
    m_texts[kFinishAction] = storedText(attributes, "finishAction");
    while (Item* child = nextChildItem(attributes)) {
        if (child->canCast(RequiredApp::metaClass()))
            m_requiredApps.add(child);
        else if (child->canCast(DependentItem::metaClass()))
            m_dependents.add(child);
        else
            child->release();
    }
    return Item::load(storage);
}

bool File::save(Storage& storage) const
{
    Item::save(storage);
    Attributes& attributes = storage.attributes();
    for (const Text which : kStoredOrder)
        storeTextIfAny(attributes, kTextNames[which], m_texts[which]);
    if (m_size != 0 && !std::isnan(m_size))
        attributes.setString("size", formatSizeText(m_size));
    if (m_restart)
        storeInteger(attributes, "restart", 1);
    if (m_recommended)
        storeInteger(attributes, "recommended", 1);
    if (m_minimum)
        storeInteger(attributes, "minimum", 1);
    storeTextIfAny(attributes, "finishAction", m_texts[kFinishAction]);
    if (m_sharedLocation)
        storeInteger(attributes, "sharedLocation", 1);
    queueChildren(attributes, m_requiredApps);
    queueChildren(attributes, m_dependents);
    return true;
}

bool File::getTitle(String& title) const
{
    title = Item::title();
    return true;
}

bool File::getFileName(String& name) const
{
    name = m_texts[kFile];
    return true;
}

bool File::getFileType(FileType& type) const
{
    Url url;
    url.setName(m_texts[kFile], kUrlFile);
    type = url.getFileType();
    return true;
}

bool File::getFileSize(std::int64_t& size) const
{
    size = storedInteger(m_size);
    return true;
}

bool File::getFileTime(DateTime&) const
{
    return false;
}

bool File::getMetaInfo(Attributes& info) const
{
    info.setString("Package:ID", id());
    return true;
}

}  // namespace Install

// ---- Executable ---------------------------------------------------------------------

MetaClass& Executable::metaClassRecord()
{
    static MetaClass record(&Install::File::metaClass(), &newExecutable, "Executable", "InstallExecute");
    return record;
}

const MetaClass& Executable::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Executable::getMetaClass() const
{
    return metaClass();
}

Object* Executable::clone() const
{
    return new (std::nothrow) Executable(*this);
}

// ---- Action -------------------------------------------------------------------------

MetaClass& Action::metaClassRecord()
{
    static MetaClass record(&ContainerItem::metaClass(), &newAction, "Action", "InstallAction");
    return record;
}

const MetaClass& Action::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Action::getMetaClass() const
{
    return metaClass();
}

Action::Action(const Action& other) : ContainerItem(other), m_type(other.m_type) {}

Object* Action::clone() const
{
    return new (std::nothrow) Action(*this);
}

bool Action::load(Storage& storage)
{
    if (!ContainerItem::load(storage))
        return false;
    m_type = CString();
    m_type.appendString(storedText(storage.attributes(), "type"), kEncodingAscii);
    return true;
}

bool Action::save(Storage& storage) const
{
    ContainerItem::save(storage);
    storage.attributes().setCString("type", m_type.chars() != nullptr ? m_type.chars() : "");
    return true;
}

// ---- IncludeItem -------------------------------------------------------------------

MetaClass& IncludeItem::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newIncludeItem, "IncludeItem", "InstallInclude");
    return record;
}

const MetaClass& IncludeItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& IncludeItem::getMetaClass() const
{
    return metaClass();
}

IncludeItem::IncludeItem(const IncludeItem& other) : Item(other), m_url(other.m_url) {}

Object* IncludeItem::clone() const
{
    return new (std::nothrow) IncludeItem(*this);
}

bool IncludeItem::load(Storage& storage)
{
    if (!Item::load(storage))
        return false;
    m_url = storedText(storage.attributes(), "url");
    return true;
}

bool IncludeItem::save(Storage& storage) const
{
    Item::save(storage);
    storage.attributes().setString("url", m_url);
    return true;
}

// ---- HistoryEntry -------------------------------------------------------------------

MetaClass& HistoryEntry::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newHistoryEntry, "HistoryEntry", "InstallEntry");
    return record;
}

const MetaClass& HistoryEntry::metaClass()
{
    return metaClassRecord();
}

const MetaClass& HistoryEntry::getMetaClass() const
{
    return metaClass();
}

HistoryEntry::HistoryEntry(const HistoryEntry& other) : Item(other), m_date(other.m_date), m_path(other.m_path) {}

Object* HistoryEntry::clone() const
{
    return new (std::nothrow) HistoryEntry(*this);
}

bool HistoryEntry::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    Boxed::DateTime date{DateTime()};
    attributes.restoreObject("date", date);
    m_date = date.value();
    attributes.restoreObject("path", m_path);
    return Item::load(storage);
}

bool HistoryEntry::save(Storage& storage) const
{
    Item::save(storage);
    Attributes& attributes = storage.attributes();
    Boxed::DateTime date(m_date);
    attributes.storeObject("date", &date, true);
    attributes.storeObject("path", const_cast<Url*>(&m_path), true);
    return true;
}

// ---- Manifest -----------------------------------------------------------------------

const std::vector<std::string>& installDocumentClasses()
{
    static const std::vector<std::string> names = {
        "InstallItem",       "InstallMedium",  "InstallPackage", "InstallFile", "InstallExecute",
        "InstallDependent",  "RequiredApp",    "ExcludedApp",    "RequiredFramework",
        "InstallAction",     "InstallInclude", "InstallEntry",   "DateTime",    "Url",
    };
    return names;
}

namespace {

bool loadInstallDocument(StorableObject& object, IStream& stream)
{
    Attributes attributes;
    XmlArchive archive(stream);
    archive.allowClasses(installDocumentClasses());
    if (!archive.loadAttributes(object.rootName(), attributes))
        return false;
    Storage storage(attributes);
    return object.load(storage);
}

}  // namespace

MetaClass& Manifest::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newManifest, "Manifest", "InstallManifest");
    return record;
}

const MetaClass& Manifest::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Manifest::getMetaClass() const
{
    return metaClass();
}

Manifest::Manifest(const Manifest& other)
    : StorableObject(),
      m_version(other.m_version),
      m_media(other.m_media),
      m_packages(other.m_packages),
      m_files(other.m_files),
      m_actions(other.m_actions),
      m_includes(other.m_includes)
{}

Object* Manifest::clone() const
{
    return new (std::nothrow) Manifest(*this);
}

bool Manifest::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    m_version = versionOf(attributes, "version");
    while (Item* child = nextChildItem(attributes)) {
        if (child->canCast(Install::File::metaClass()))
            m_files.add(child);
        else if (child->canCast(Medium::metaClass()))
            m_media.add(child);
        else if (child->canCast(Package::metaClass()))
            m_packages.add(child);
        else if (child->canCast(Action::metaClass()))
            m_actions.add(child);
        else if (child->canCast(IncludeItem::metaClass()))
            m_includes.add(child);
        else
            child->release();
    }
    return true;
}

bool Manifest::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    setVersionIfSet(attributes, "version", m_version);
    queueChildren(attributes, m_includes);
    queueChildren(attributes, m_packages);
    queueChildren(attributes, m_media);
    queueChildren(attributes, m_files);
    queueChildren(attributes, m_actions);
    return true;
}

bool Manifest::loadFrom(IStream& stream)
{
    return loadInstallDocument(*this, stream);
}

bool Manifest::loadFromBase64Text(const String& text)
{
    CString ascii;
    ascii.appendString(text, kEncodingAscii);
    Material bytes;
    bytes.decodeBase64(ascii.chars() != nullptr ? ascii.chars() : "");
    auto* stream = new (std::nothrow) MemoryStream;
    if (stream == nullptr)
        return false;
    if (bytes.size() > 0)
        stream->write(bytes.bytes(), bytes.size());
    stream->seek(0, kSeekSet);
    const bool loaded = StorableObject::load(stream);
    stream->release();
    return loaded;
}

// ---- History ------------------------------------------------------------------------

MetaClass& History::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newHistory, "History", "InstallHistory");
    return record;
}

const MetaClass& History::metaClass()
{
    return metaClassRecord();
}

const MetaClass& History::getMetaClass() const
{
    return metaClass();
}

History::History(const History& other) : StorableObject(), m_version(other.m_version), m_entries(other.m_entries) {}

Object* History::clone() const
{
    return new (std::nothrow) History(*this);
}

bool History::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    m_version = versionOf(attributes, "version");
    while (Object* entry = attributes.getObject(kUnnamedChildren, HistoryEntry::metaClass()))
        m_entries.add(entry);
    return true;
}

bool History::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    setVersionIfSet(attributes, "version", m_version);
    queueChildren(attributes, m_entries);
    return true;
}

bool History::loadFrom(IStream& stream)
{
    return loadInstallDocument(*this, stream);
}

// ---- Factories ----------------------------------------------------------------------

Object* newItem()
{
    return new (std::nothrow) Item;
}

Object* newMedium()
{
    return new (std::nothrow) Medium;
}

Object* newPackage()
{
    return new (std::nothrow) Package;
}

Object* newInstallFile()
{
    return new (std::nothrow) Install::File;
}

Object* newExecutable()
{
    return new (std::nothrow) Executable;
}

Object* newDependentItem()
{
    return new (std::nothrow) DependentItem;
}

Object* newRequiredApp()
{
    return new (std::nothrow) RequiredApp;
}

Object* newExcludedApp()
{
    return new (std::nothrow) ExcludedApp;
}

Object* newRequiredFramework()
{
    return new (std::nothrow) RequiredFramework;
}

Object* newAction()
{
    return new (std::nothrow) Action;
}

Object* newIncludeItem()
{
    return new (std::nothrow) IncludeItem;
}

Object* newManifest()
{
    return new (std::nothrow) Manifest;
}

Object* newHistoryEntry()
{
    return new (std::nothrow) HistoryEntry;
}

Object* newHistory()
{
    return new (std::nothrow) History;
}

}  // namespace Zyn
