#include "cloud/plugins/class_factory.h"

#include "cloud/base/cstring.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/translation_table.h"

#include <new>

namespace Zyn {

namespace {

ClassFactory* gLibraryFactory = nullptr;

IUnknown* createFromMetaClass(const UID&, void* userData)
{
    const auto* metaClass = static_cast<const MetaClass*>(userData);
    Object* object = metaClass != nullptr ? metaClass->createObject() : nullptr;
    return object != nullptr ? object->asUnknown() : nullptr;
}

CString ascii(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingAscii);
    return bytes;
}

}  // namespace

ClassFactory::ClassFactory() = default;

ClassFactory::~ClassFactory()
{
    for (const std::unique_ptr<Entry>& entry : m_entries)
        if (entry->attributes != nullptr)
            entry->attributes->release();
    if (gLibraryFactory == this)
        gLibraryFactory = nullptr;
}

ClassFactory* ClassFactory::library()
{
    return gLibraryFactory;
}

void ClassFactory::setLibrary(ClassFactory* factory)
{
    gLibraryFactory = factory;
}

Result ClassFactory::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidClassFactory || iid == kIidClassAllocator) {
        retain();
        *object = static_cast<IClassFactory*>(this);
        return kResultOk;
    }
    if (iid == kIidUnknown) {
        retain();
        *object = static_cast<Unknown*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

std::size_t ClassFactory::bucketOf(const UID& classID)
{
    // Cheaper than a byte hash on the path of every createInstance.
    return static_cast<std::size_t>(mixedHashOf(classID) % kBuckets);
}

ClassFactory::Entry* ClassFactory::findClass(const UID& classID) const
{
    for (Entry* entry : m_index[bucketOf(classID)])
        if (entry->info.classID == classID)
            return entry;
    return nullptr;
}

bool ClassFactory::registerClass(const ClassInfo& info, const MetaClass& metaClass)
{
    return registerClass(info, &createFromMetaClass, const_cast<MetaClass*>(&metaClass));
}

bool ClassFactory::registerClass(const ClassInfo& info, ClassCreateFunction create, void* userData)
{
    if (findClass(info.classID) != nullptr) {
        reportWarning("UID conflict on class registration: %s (%s %s)\n", ascii(info.name).chars(),
                      ascii(info.category).chars(), ascii(info.subCategory).chars());
        return false;
    }
    auto entry = std::make_unique<Entry>();
    entry->info = info;
    entry->create = create;
    entry->userData = userData;
    m_index[bucketOf(info.classID)].push_back(entry.get());
    m_entries.push_back(std::move(entry));
    return true;
}

void ClassFactory::addClass(const KernelClassEntry& kernelEntry, const MetaClass& metaClass)
{
    // A later framework start enters the same classes again.
    const Entry* known = findClass(uidFromIid(kernelEntry.classId));
    if (known != nullptr && known->userData == &metaClass)
        return;
    ClassInfo info;
    info.classID = uidFromIid(kernelEntry.classId);
    info.category = String(kernelEntry.group.chars());
    info.name = String(kernelEntry.name != nullptr ? kernelEntry.name : "");
    info.subCategory = String(kernelEntry.subCategory.chars());
    info.description = kernelEntry.description;
    registerClass(info, metaClass);
}

Result ClassFactory::createInstance(const UID& classID, const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    *object = nullptr;
    const Entry* entry = findClass(classID);
    return entry != nullptr ? createFrom(*entry, classID, iid, object) : kResultClassNotFound;
}

Result ClassFactory::createFrom(const Entry& entry, const UID& classID, const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    *object = nullptr;
    if (entry.create == nullptr)
        return kResultClassNotFound;
    IUnknown* made = entry.create(classID, entry.userData);
    if (made == nullptr)
        return kResultClassNotFound;
    const Result result = made->queryInterface(iid, object);
    made->release();
    return result;
}

bool ClassFactory::getClassDescription(ClassInfo& info, std::int32_t index)
{
    if (index < 0 || index >= getNumClasses())
        return false;
    info = m_entries[static_cast<std::size_t>(index)]->info;
    return true;
}

bool ClassFactory::getClassAttributes(IAttributeList& list, const UID& classID, const String& language)
{
    bool result = m_provider != nullptr && m_provider->getClassAttributes(list, classID, language);
    const Entry* entry = findClass(classID);
    if (entry == nullptr)
        return result;
    if (entry->attributes != nullptr) {
        const std::int32_t count = entry->attributes->countAttributes();
        for (std::int32_t i = 0; i < count; ++i) {
            CString name;
            Variant value;
            entry->attributes->getAttributeName(name, i);
            entry->attributes->getAttributeValue(value, i);
            list.setAttribute(name.chars(), value, kAttributeCopy);
        }
        result = true;
    }
    if (m_folderAttributes && !entry->info.subCategory.isEmpty()) {
        Variant value;
        value.setString(entry->info.subCategory);
        list.setAttribute("Class:Folder", value, kAttributeCopy);
        result = true;
    }
    if (m_localizedAttributes && m_translations != nullptr) {
        const struct {
            const String& text;
            const char* key;
        } fields[] = {{entry->info.name, "Class:LocalizedName"},
                      {entry->info.subCategory, "Class:LocalizedSubCategory"},
                      {entry->info.description, "Class:LocalizedDescription"}};
        for (const auto& field : fields) {
            if (field.text.isEmpty())
                continue;
            String translated;
            if (m_translations->getTranslation(translated, "", field.text) != kResultOk || translated.isEmpty() ||
                translated.compare(field.text) == 0)
                continue;
            Variant value;
            value.setString(translated);
            list.setAttribute(field.key, value, kAttributeCopy);
            result = true;
        }
    }
    return result;
}

bool ClassConstantsProvider::getClassAttributes(IAttributeList& list, const UID& classID, const String&)
{
    Attributes constants;
    if (!ClassConstants::copyTo(constants, iidFromUid(classID)))
        return false;
    return list.addFrom(&constants, nullptr);
}

}  // namespace Zyn
