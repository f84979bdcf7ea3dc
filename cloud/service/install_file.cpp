#include "cloud/service/install_file.h"

#include "cloud/base/attributes.h"
#include "cloud/service/size_text.h"
#include "cloud/service/stored_values.h"

#include <cmath>
#include <new>

namespace Zyn {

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

RequiredApp::RequiredApp(const RequiredApp& other) : Item(other), m_minimum(other.m_minimum), m_maximum(other.m_maximum)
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
    m_minimum = storedVersion(attributes, "minVersion");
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
    storeVersionIfSet(attributes, "minVersion", m_minimum);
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

// ---- Install::File ---------------------------------------------------------------

namespace Install {

namespace {

// Read and written in this order ("source" before "target"); the finish
// action has its own place.
constexpr const char* kTextNames[File::kTextCount] = {"parent", "file",   "medium", "icon",        "license",
                                                      "source", "target", "unpack", "finishAction"};
constexpr File::Text kStoredOrder[] = {File::Text::parent,  File::Text::file,   File::Text::medium, File::Text::icon,
                                       File::Text::license, File::Text::source, File::Text::target, File::Text::unpack};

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
    : Item(other), m_size(other.m_size), m_restart(other.m_restart), m_recommended(other.m_recommended),
      m_minimum(other.m_minimum), m_sharedLocation(other.m_sharedLocation), m_requiredApps(other.m_requiredApps),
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
        setText(which, storedText(attributes, kTextNames[static_cast<int>(which)]));
    parseSizeText(storedText(attributes, "size"), m_size);
    m_restart = storedFlag(attributes, "restart");
    m_recommended = storedLanguageFlag(attributes, "recommended");
    m_minimum = storedLanguageFlag(attributes, "minimum");
    m_sharedLocation = storedFlag(attributes, "sharedLocation");
    m_texts[static_cast<int>(Text::finishAction)] = storedText(attributes, "finishAction");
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
        storeTextIfAny(attributes, kTextNames[static_cast<int>(which)], text(which));
    if (m_size != 0 && !std::isnan(m_size))
        attributes.setString("size", formatSizeText(m_size));
    if (m_restart)
        storeInteger(attributes, "restart", 1);
    if (m_recommended)
        storeInteger(attributes, "recommended", 1);
    if (m_minimum)
        storeInteger(attributes, "minimum", 1);
    storeTextIfAny(attributes, "finishAction", m_texts[static_cast<int>(Text::finishAction)]);
    if (m_sharedLocation)
        storeInteger(attributes, "sharedLocation", 1);
    queueChildren(attributes, m_requiredApps, kQueueBorrowed);
    queueChildren(attributes, m_dependents, kQueueBorrowed);
    return true;
}

bool File::getTitle(String& title) const
{
    title = Item::title();
    return true;
}

bool File::getFileName(String& name) const
{
    name = m_texts[static_cast<int>(Text::file)];
    return true;
}

bool File::getFileType(FileType& type) const
{
    Url url;
    url.setName(m_texts[static_cast<int>(Text::file)], kUrlFile);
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

// ---- Factories ----------------------------------------------------------------------

Object* newInstallFile()
{
    return new (std::nothrow) Install::File;
}

Object* newExecutable()
{
    return new (std::nothrow) Executable;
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

}  // namespace Zyn
