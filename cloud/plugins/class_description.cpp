/*
 * Holds the data of one class or one module version and moves it between info structs, storage,
 * named properties and URLs. Two small tables pair key names with VersionInfo members, so version
 * loading, saving and property access share one list of keys. A ClassDescription owns a reference
 * to its version, attribute list and link, and its setters and destructor keep those counts
 * balanced. Saving a class writes its ID, texts and attributes but neither version nor link, which
 * whoever loads it has to set again. Localized texts are looked up among the class attributes and
 * fall back to the plain fields.
 */
#include "cloud/plugins/class_description.h"

#include "cloud/base/cstring.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/io/url.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/code_resource.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// A null name matches nothing, so property calls that rely on this check can pass null on to their
// fallback.
bool isName(const char* name, const char* wanted)
{
    return name != nullptr && std::strcmp(name, wanted) == 0;
}

void setText(Variant& value, const String& text)
{
    value.setString(text);
    value.share();
}

String textOf(const Variant& value)
{
    String text;
    value.toString(text);
    return text;
}

// The cast to Interface matters because the descriptions have two bases and the interface part may
// lie at another address than the object. The reference is taken for the caller. Other IDs go to
// Object's version by qualified name, since a virtual call would come straight back here.
template <typename Interface, typename Self>
Result answer(Self* self, const Iid& iid, const Iid& own, void** object)
{
    if (object != nullptr && iid == own) {
        self->retain();
        *object = static_cast<Interface*>(self);
        return kResultOk;
    }
    return self->Object::queryInterface(iid, object);
}

// The version description's five fields under their keys.
struct VersionField {
    // Serves both as storage key and as property name, so changing one makes values saved under
    // the old key load as empty.
    const char* key;
    String VersionInfo::*field;
};
constexpr VersionField kVersionFields[] = {
    {"name", &VersionInfo::name},           {"version", &VersionInfo::version}, {"vendor", &VersionInfo::vendor},
    {"copyright", &VersionInfo::copyright}, {"url", &VersionInfo::url},
};

// The module properties of a class description and the version fields they read.
struct ModuleProperty {
    const char* name;
    String VersionInfo::*field;
};
constexpr ModuleProperty kModuleProperties[] = {
    {"moduleName", &VersionInfo::name},     {"moduleVersion", &VersionInfo::version},
    {"moduleVendor", &VersionInfo::vendor}, {"moduleCopyright", &VersionInfo::copyright},
    {"moduleUrl", &VersionInfo::url},
};

}  // namespace

// The low half holds data1 in bits 0 to 31, data2 in 32 to 47 and data3 in 48 to 63; the high half
// holds data4 with its first byte lowest. A low half of 0x4893D582E889006D gives data1 0xE889006D,
// data2 0xD582 and data3 0x4893.
UID uidFromIid(const Iid& iid)
{
    UID uid;
    uid.data1 = static_cast<std::uint32_t>(iid.low);
    uid.data2 = static_cast<std::uint16_t>(iid.low >> 32);
    uid.data3 = static_cast<std::uint16_t>(iid.low >> 48);
    for (int i = 0; i < 8; ++i)
        uid.data4[i] = static_cast<std::uint8_t>(iid.high >> (8 * i));
    return uid;
}

// The exact reverse of uidFromIid(), so a value survives the trip both ways. The casts to 64 bits
// come before the shifts, as shifting a narrower value by 32 or more would be undefined.
Iid iidFromUid(const UID& uid)
{
    Iid iid;
    iid.low = static_cast<std::uint64_t>(uid.data1) | static_cast<std::uint64_t>(uid.data2) << 32 |
              static_cast<std::uint64_t>(uid.data3) << 48;
    for (int i = 0; i < 8; ++i)
        iid.high |= static_cast<std::uint64_t>(uid.data4[i]) << (8 * i);
    return iid;
}

std::uint64_t mixedHashOf(const UID& uid)
{
    // Each step can be undone (an xor with a right shift, a product with an odd factor), so
    // distinct inputs keep distinct results.
    const auto mix = [](std::uint64_t value) {
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    };
    const Iid iid = iidFromUid(uid);
    // The high half is mixed before it meets the low one, so the two halves do not simply cancel
    // out. For two UIDs that share one half and differ in the other, the hashes always differ.
    return mix(iid.low ^ mix(iid.high));
}

// VersionDescription -------------------------------------------------------

Object* newVersionDescription()
{
    return new (std::nothrow) VersionDescription;
}

VersionDescription::VersionDescription(const VersionInfo& info) : m_info(info) {}

// The Object part is built afresh instead of copied, so the copy starts with base state of its
// own.
VersionDescription::VersionDescription(const VersionDescription& other) : Object(), m_info(other.m_info) {}

// Built on first use, which also makes the parent's record first because it is an argument here.
// That keeps registration independent of the order in which source files are initialized.
MetaClass& VersionDescription::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newVersionDescription, "VersionDescription", "Version");
    return record;
}

const MetaClass& VersionDescription::metaClass()
{
    return metaClassRecord();
}

const MetaClass& VersionDescription::getMetaClass() const
{
    return metaClassRecord();
}

Result VersionDescription::queryInterface(const Iid& iid, void** object)
{
    return answer<IVersionDescription>(this, iid, kIidVersionDescription, object);
}

Object* VersionDescription::clone() const
{
    return new (std::nothrow) VersionDescription(*this);
}

void VersionDescription::toInfo(VersionInfo& info) const
{
    info = m_info;
}

const VersionDescription& VersionDescription::empty()
{
    // Never destroyed, so that descriptions released at exit may still answer it.
    static const VersionDescription* const description = new VersionDescription;
    return *description;
}

// Assigns all fields, so loading into a used description leaves no old text behind. It cannot
// fail; ClassCacheTable relies on that and ignores the result.
bool VersionDescription::load(Storage& storage)
{
    for (const VersionField& entry : kVersionFields)
        m_info.*entry.field = storage.attributes().getString(entry.key);
    return true;
}

bool VersionDescription::save(Storage& storage) const
{
    for (const VersionField& entry : kVersionFields)
        if (!(m_info.*entry.field).isEmpty())
            storage.attributes().setString(entry.key, m_info.*entry.field);
    return true;
}

bool VersionDescription::getProperty(Variant& value, const char* name)
{
    for (const VersionField& entry : kVersionFields) {
        if (isName(name, entry.key)) {
            setText(value, m_info.*entry.field);
            return true;
        }
    }
    return Object::getProperty(value, name);
}

bool VersionDescription::setProperty(const char* name, const Variant& value)
{
    for (const VersionField& entry : kVersionFields) {
        if (isName(name, entry.key)) {
            m_info.*entry.field = textOf(value);
            return true;
        }
    }
    return Object::setProperty(name, value);
}

// ClassDescription ---------------------------------------------------------

Object* newClassDescription()
{
    return new (std::nothrow) ClassDescription;
}

ClassDescription::ClassDescription() = default;

// The info's flags are not kept, as a description has no place for them.
ClassDescription::ClassDescription(const ClassInfo& info)
    : m_classID(info.classID), m_category(info.category), m_name(info.name), m_subCategory(info.subCategory),
      m_description(info.description)
{}

ClassDescription::ClassDescription(const ClassDescription& other)
    : Object(), IClassDescription(), m_classID(other.getClassID()), m_category(other.m_category), m_name(other.m_name),
      m_subCategory(other.m_subCategory), m_description(other.m_description)
{
    setModuleVersion(other.m_moduleVersion);
    // clone() already hands over a reference, so the pointer is stored directly; setAttributes()
    // would add a second one that nobody releases.
    if (other.m_attributes != nullptr)
        m_attributes = static_cast<PersistentAttributes*>(other.m_attributes->clone());
}

// Passing null to each setter gives back the reference held, if there is one.
ClassDescription::~ClassDescription()
{
    setModuleVersion(nullptr);
    setAttributes(nullptr);
    setLink(nullptr);
}

MetaClass& ClassDescription::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newClassDescription, "ClassDescription", nullptr);
    return record;
}

const MetaClass& ClassDescription::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ClassDescription::getMetaClass() const
{
    return metaClassRecord();
}

Result ClassDescription::queryInterface(const Iid& iid, void** object)
{
    // A description with a link answers for its code resource too, and the reference handed out is
    // then on the link, not on this object. Without a link the request falls through to Object.
    if (object != nullptr && iid == kIidCodeResource && m_link != nullptr)
        return m_link->queryInterface(iid, object);
    return answer<IClassDescription>(this, iid, kIidClassDescription, object);
}

Object* ClassDescription::clone() const
{
    return new (std::nothrow) ClassDescription(*this);
}

IClassDescription* ClassDescription::cloneDescription() const
{
    return new (std::nothrow) ClassDescription(*this);
}

void ClassDescription::toInfo(ClassInfo& info) const
{
    info.classID = getClassID();
    info.category = m_category;
    info.name = m_name;
    info.subCategory = m_subCategory;
    info.description = m_description;
}

// The new version is retained before the old one is released, so setting the version already held
// cannot destroy it in between. The other two setters keep the same order.
void ClassDescription::setModuleVersion(VersionDescription* version)
{
    if (version != nullptr)
        version->retain();
    if (m_moduleVersion != nullptr)
        m_moduleVersion->release();
    m_moduleVersion = version;
}

void ClassDescription::setAttributes(PersistentAttributes* attributes)
{
    if (attributes != nullptr)
        attributes->retain();
    if (m_attributes != nullptr)
        m_attributes->release();
    m_attributes = attributes;
}

void ClassDescription::setLink(ICodeResource* link)
{
    if (link != nullptr)
        link->retain();
    if (m_link != nullptr)
        m_link->release();
    m_link = link;
    // Borrowed without a reference of its own: it names the same object as m_link and is replaced
    // along with it. The cast gives null for a null link or another kind of resource.
    m_linkModule = dynamic_cast<CodeModule*>(link);
}

// Both branches return a VersionDescription, which getProperty() depends on when it casts the
// result down.
const IVersionDescription& ClassDescription::getModuleVersion() const
{
    if (m_moduleVersion != nullptr)
        return *m_moduleVersion;
    return VersionDescription::empty();
}

bool ClassDescription::getClassAttribute(Variant& value, const char* name) const
{
    return m_attributes != nullptr && name != nullptr && m_attributes->getAttribute(value, name);
}

// Adds to the list without clearing it first. An attribute list that exists but is empty still
// returns true.
bool ClassDescription::getClassAttributes(IAttributeList& list) const
{
    if (m_attributes == nullptr)
        return false;
    const std::int32_t count = m_attributes->countAttributes();
    for (std::int32_t i = 0; i < count; ++i) {
        CString name;
        Variant value;
        m_attributes->getAttributeName(name, i);
        m_attributes->getAttributeValue(value, i);
        list.setAttribute(name.chars(), value, kAttributeCopy);
    }
    return true;
}

namespace {

// An attribute that is missing, empty or not a string gives the plain text. For instance, a
// "Class:LocalizedName" holding a number is passed over and the class name is used.
void localized(const ClassDescription& description, const char* key, const String& plain, String& text)
{
    Variant value;
    text = String();
    if (description.getClassAttribute(value, key) && value.kind() == Variant::kString)
        text = value.asString();
    if (text.isEmpty())
        text = plain;
}

}  // namespace

void ClassDescription::getLocalizedName(String& text) const
{
    localized(*this, "Class:LocalizedName", m_name, text);
}

void ClassDescription::getLocalizedDescription(String& text) const
{
    localized(*this, "Class:LocalizedDescription", m_description, text);
}

void ClassDescription::getLocalizedSubCategory(String& text) const
{
    localized(*this, "Class:LocalizedSubCategory", m_subCategory, text);
}

// The class ID becomes the host; category and name form the path, so category "Effects" and name
// "Delay" give "Effects/Delay".
void ClassDescription::toUrl(IUrl& url) const
{
    String host;
    getClassID().toString(host);
    String path = m_category;
    path.append(String("/"));
    path.append(m_name);
    url.setProtocol(String("class"));
    url.setHostName(host);
    url.setPath(path, kUrlFile);
}

const char* ClassDescription::getCodeType() const
{
    return m_link != nullptr ? m_link->getType() : "Native";
}

bool ClassDescription::equals(const Object& other) const
{
    if (const auto* description = dynamic_cast<const ClassDescription*>(&other))
        return description->getClassID() == getClassID();
    return this == &other;
}

// Built from the class ID alone, to agree with equals(): two descriptions with one ID but
// different names are equal and must hash alike.
std::uint32_t ClassDescription::getHashCode(std::uint32_t size) const
{
    return m_classID.getHashCode(size);
}

bool ClassDescription::toString(String& text, std::int32_t) const
{
    text = m_name;
    return true;
}

// The required values are read into locals and checked before any member changes, so a failed load
// leaves the description as it was.
bool ClassDescription::load(Storage& storage)
{
    Attributes& list = storage.attributes();
    UID classID;
    if (!classID.fromString(list.getString("classID")))
        return false;
    const String name = list.getString("name");
    const String category = list.getString("category");
    if (name.isEmpty() || category.isEmpty())
        return false;
    setClassID(classID);
    m_name = name;
    m_category = category;
    m_subCategory = list.getString("subCategory");
    m_description = list.getString("description");
    // Drops the attributes of an earlier load, so an entry without any ends up with none. It also
    // has to come before the direct assignment to m_attributes below, which releases nothing.
    setAttributes(nullptr);
    Variant value;
    if (list.getAttribute(value, "attributes") && value.kind() == Variant::kObject) {
        Object* object = objectFrom(value.objectValue());
        if (object != nullptr && object->canCast(PersistentAttributes::metaClass())) {
            // A persistent list is shared with the storage rather than copied; other lists that
            // offer the attribute interface are copied into a new persistent one.
            setAttributes(static_cast<PersistentAttributes*>(object));
        } else if (value.objectValue() != nullptr) {
            void* pointer = nullptr;
            if (value.objectValue()->queryInterface(kIidAttributeList, &pointer) == kResultOk && pointer != nullptr) {
                auto* source = static_cast<IAttributeList*>(pointer);
                if (auto* copy = static_cast<PersistentAttributes*>(newPersistentAttributes())) {
                    copy->copyFrom(source);
                    // Takes over the reference that came with the new list, hence no
                    // setAttributes() here.
                    m_attributes = copy;
                }
                // Gives back the reference that queryInterface() added.
                source->release();
            }
        }
    }
    return true;
}

bool ClassDescription::save(Storage& storage) const
{
    Attributes& list = storage.attributes();
    String classID;
    getClassID().toString(classID);
    list.setString("classID", classID);
    list.setString("category", m_category);
    list.setString("name", m_name);
    if (!m_subCategory.isEmpty())
        list.setString("subCategory", m_subCategory);
    if (!m_description.isEmpty())
        list.setString("description", m_description);
    if (m_attributes != nullptr && !m_attributes->isEmpty()) {
        // As a plain nested list: the XML archive reads those back whole, but
        // a persistent list's values not.
        if (auto* copy = static_cast<Attributes*>(newAttributes())) {
            copy->copyFrom(m_attributes->asUnknown());
            // The list takes over the copy's reference, so there is no release here.
            list.setObject("attributes", copy, kAttributeTakeOver);
        }
    }
    return true;
}

bool ClassDescription::getProperty(Variant& value, const char* name)
{
    if (name == nullptr)
        return false;
    String text;
    if (isName(name, "classID"))
        getClassID().toString(text);
    else if (isName(name, "category"))
        text = m_category;
    else if (isName(name, "name"))
        text = m_name;
    else if (isName(name, "subCategory"))
        text = m_subCategory;
    else if (isName(name, "description"))
        text = m_description;
    else if (isName(name, "localizedName"))
        getLocalizedName(text);
    else if (isName(name, "localizedDescription"))
        getLocalizedDescription(text);
    else if (std::strncmp(name, "module", 6) == 0) {
        VersionInfo info;
        static_cast<const VersionDescription&>(getModuleVersion()).toInfo(info);
        for (const ModuleProperty& entry : kModuleProperties)
            if (isName(name, entry.name))
                text = info.*entry.field;
    } else {
        return Object::getProperty(value, name);
    }
    setText(value, text);
    return true;
}

bool ClassDescription::setProperty(const char* name, const Variant& value)
{
    // The class ID is accepted only as a boxed UID object, although getProperty() returns it as
    // text. A value of another kind returns false and changes nothing.
    if (isName(name, "classID")) {
        Object* object = value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
        const auto* uid = dynamic_cast<const Boxed::UID*>(object);
        if (uid == nullptr)
            return false;
        setClassID(uid->value());
    } else if (isName(name, "category")) {
        m_category = textOf(value);
    } else if (isName(name, "name")) {
        m_name = textOf(value);
    } else if (isName(name, "subCategory")) {
        m_subCategory = textOf(value);
    } else if (isName(name, "description")) {
        m_description = textOf(value);
    } else {
        // Localized texts and module properties are not handled above, so they reach Object like
        // unknown names do.
        return Object::setProperty(name, value);
    }
    return true;
}

bool ClassDescription::invokeMethod(Variant& result, Message& message)
{
    if (message.matches("getClassAttribute")) {
        CString name;
        if (message.argCount() > 0)
            name.appendString(textOf(message.arg(0)), kEncodingAscii);
        // Cleared first, so that an absent attribute or a call without arguments does not leave an
        // old value in the result.
        result.clear();
        getClassAttribute(result, name.chars());
        result.share();
        return true;
    }
    return Object::invokeMethod(result, message);
}

}  // namespace Zyn
