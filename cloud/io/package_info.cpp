/*
 * Loads a package's attributes from its XML description, then fills caller-supplied target objects
 * from the files that its resources name. addResource has to run before loadFrom, because loadFrom
 * walks the resources already in the list. A resource holds its own reference to its target and
 * the list holds the resources, so a target stays alive at least as long as a resource that points
 * to it. The class records tie the class names to the functions that create the objects.
 */
#include "cloud/io/package_info.h"

#include "cloud/base/meta_class.h"
#include "cloud/io/archive_handler.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

constexpr const char* kMetaInfoFile = "metainfo.xml";
constexpr const char* kMetaInfoRoot = "MetaInformation";

}  // namespace

// PackageResource --------------------------------------------------------

Object* newPackageResource()
{
    return new (std::nothrow) PackageResource;
}

MetaClass& PackageResource::metaClassRecord()
{
    // Built on the first call, so its use does not depend on the order in which static objects of
    // different translation units are initialised.
    static MetaClass record(&Object::metaClass(), &newPackageResource, "PackageResource", nullptr);
    return record;
}

const MetaClass& PackageResource::metaClass()
{
    return metaClassRecord();
}

const MetaClass& PackageResource::getMetaClass() const
{
    return metaClass();
}

PackageResource::PackageResource(const char* identifier, const String& fileName, Object* target)
    // An empty CString would only view the caller's characters.
    : m_identifier(identifier != nullptr && identifier[0] != '\0' ? CString(identifier) : CString()),
      m_fileName(fileName), m_target(target)
{
    if (m_target != nullptr)
        m_target->retain();
}

PackageResource::~PackageResource()
{
    // Gives back the reference the constructor took. A default-constructed resource has a null
    // target and releases nothing.
    if (m_target != nullptr)
        m_target->release();
}

Object* PackageResource::clone() const
{
    // Going through the constructor gives the copy its own reference to the target, so either of
    // the two can be destroyed first.
    return new (std::nothrow) PackageResource(m_identifier.chars(), m_fileName, m_target);
}

// PackageInfo ------------------------------------------------------------

Object* newPackageInfo()
{
    return new (std::nothrow) PackageInfo;
}

MetaClass& PackageInfo::metaClassRecord()
{
    static MetaClass record(&PersistentAttributes::metaClass(), &newPackageInfo, "PackageInfo", nullptr);
    return record;
}

const MetaClass& PackageInfo::metaClass()
{
    return metaClassRecord();
}

const MetaClass& PackageInfo::getMetaClass() const
{
    return metaClass();
}

PackageInfo::PackageInfo()
{
    // With ownership on, the list keeps the reference that new produced. That is why addResource
    // releases the resource itself only when add fails.
    m_resources.setOwnsObjects(true);
}

Result PackageInfo::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidPackageInfo) {
        // The caller gets a reference of its own and has to release it. The cast below matters
        // because IPackageInfo is a second base, whose address can differ from that of the whole
        // object.
        retain();
        *object = static_cast<IPackageInfo*>(this);
        return kResultOk;
    }
    return PersistentAttributes::queryInterface(iid, object);
}

Object* PackageInfo::clone() const
{
    auto* copy = new (std::nothrow) PackageInfo;
    if (copy == nullptr)
        return nullptr;
    copy->copyFrom(const_cast<PackageInfo*>(this)->asUnknown());
    for (std::int32_t i = 0; i < m_resources.count(); ++i) {
        Object* entry = m_resources.at(i)->clone();
        if (entry != nullptr && !copy->m_resources.add(entry))
            entry->release();
    }
    return copy;
}

bool PackageInfo::load(Storage& storage)
{
    Attributes& source = storage.attributes();
    // ArchiveReader queues values that came without an id under the empty name, so one attribute
    // with an empty name is enough to select the persistent form.
    for (std::int32_t i = 0; i < source.countAttributes(); ++i) {
        CString name;
        if (source.getAttributeName(name, i) && name.isEmpty())
            return PersistentAttributes::load(storage);
    }
    return copyFrom(source.asUnknown());
}

Object* PackageInfo::findResourceTarget(const char* identifier)
{
    if (identifier == nullptr)
        return nullptr;
    // The search runs in the order of adding, so the earliest of several resources with the same
    // identifier wins.
    for (std::int32_t i = 0; i < m_resources.count(); ++i) {
        const auto* resource = static_cast<const PackageResource*>(m_resources.at(i));
        if (std::strcmp(resource->identifier().chars(), identifier) == 0)
            return resource->target();
    }
    return nullptr;
}

bool PackageInfo::addResource(const char* identifier, const String& fileName, Object* target)
{
    if (identifier == nullptr)
        return false;
    auto* resource = new (std::nothrow) PackageResource(identifier, fileName, target);
    if (resource == nullptr)
        return false;
    if (!m_resources.add(resource)) {
        resource->release();
        return false;
    }
    return setString(identifier, fileName);
}

bool PackageInfo::loadFrom(IPackageFile& package)
{
    IPackageFileSystem* files = package.getFileSystem();
    if (files == nullptr)
        return false;
    ArchiveHandler handler(files, "");
    const bool described = handler.loadObject(kMetaInfoFile, kMetaInfoRoot, *this);
    for (std::int32_t i = 0; i < m_resources.count(); ++i) {
        const auto* resource = static_cast<const PackageResource*>(m_resources.at(i));
        if (resource->target() == nullptr)
            continue;
        CString path;
        path.appendString(resource->fileName(), kEncodingUtf8);
        // The path comes from the resource, not from the attribute of the same identifier, so a
        // loaded description does not redirect it. A failure here does not change the returned
        // result.
        handler.loadFromStream(path.chars(), *resource->target());
    }
    return described;
}

}  // namespace Zyn
