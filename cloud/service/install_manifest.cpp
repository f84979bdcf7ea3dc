#include "cloud/service/install_manifest.h"

#include "cloud/base/attributes.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/service/stored_values.h"

#include <new>

namespace Zyn {

// ---- Manifest -----------------------------------------------------------------------

const std::vector<std::string>& installDocumentClasses()
{
    static const std::vector<std::string> names = {
        "InstallItem", "InstallMedium", "InstallPackage",    "InstallFile",   "InstallExecute", "InstallDependent",
        "RequiredApp", "ExcludedApp",   "RequiredFramework", "InstallAction", "InstallInclude", "InstallEntry",
        "DateTime",    "Url",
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
    : StorableObject(), m_version(other.m_version), m_media(other.m_media), m_packages(other.m_packages),
      m_files(other.m_files), m_actions(other.m_actions), m_includes(other.m_includes)
{}

Object* Manifest::clone() const
{
    return new (std::nothrow) Manifest(*this);
}

bool Manifest::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    m_version = storedVersion(attributes, "version");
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
    storeVersionIfSet(attributes, "version", m_version);
    queueChildren(attributes, m_includes, kQueueBorrowed);
    queueChildren(attributes, m_packages, kQueueBorrowed);
    queueChildren(attributes, m_media, kQueueBorrowed);
    queueChildren(attributes, m_files, kQueueBorrowed);
    queueChildren(attributes, m_actions, kQueueBorrowed);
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
    bytes.copyTo(*stream);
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
    m_version = storedVersion(attributes, "version");
    while (Object* entry = attributes.getObject(kUnnamedChildren, HistoryEntry::metaClass()))
        m_entries.add(entry);
    return true;
}

bool History::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    storeVersionIfSet(attributes, "version", m_version);
    queueChildren(attributes, m_entries, kQueueBorrowed);
    return true;
}

bool History::loadFrom(IStream& stream)
{
    return loadInstallDocument(*this, stream);
}

// ---- Factories ----------------------------------------------------------------------

Object* newManifest()
{
    return new (std::nothrow) Manifest;
}

Object* newHistory()
{
    return new (std::nothrow) History;
}

}  // namespace Zyn
