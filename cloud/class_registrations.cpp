#include "cloud/class_registrations.h"

#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/container.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"
#include "cloud/base/object_hash_table.h"
#include "cloud/base/object_list.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/io/file_type.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/material.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/text_resource.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"
#include "cloud/system/file_type_registry.h"
#include "cloud/system/native_file_system.h"
#include "cloud/web_feed_cipher_classes.h"

namespace Korvanta {

namespace {

void registerFrameworkClasses()
{
    // In registration order: a class before the classes that name it as parent.
    using namespace Zyn;
    registerClass(Object::metaClassRecord(), nullptr, "Object", &newPlainObject, nullptr, false);
    registerClass(ObjectArray::metaClassRecord(), &Container::metaClass(), "ObjectArray", &newObjectArray, nullptr,
                  false);
    registerClass(ObjectList::metaClassRecord(), &Container::metaClass(), "ObjectList", &newObjectList, nullptr, false);
    registerClass(ObjectStack::metaClassRecord(), &ObjectList::metaClass(), "ObjectStack", &newObjectStack, nullptr,
                  false);
    registerClass(StringList::metaClassRecord(), &Object::metaClass(), "StringList", &newStringList, nullptr, false);
    registerClass(ObjectHashTable::metaClassRecord(), &Object::metaClass(), "ObjectHashTable", &newObjectHashTable,
                  nullptr, false);
    registerClass(Boxed::UID::metaClassRecord(), &Object::metaClass(), "Boxed::UID", &Boxed::newUID, "UID", false);
    registerClass(Boxed::Variant::metaClassRecord(), &Object::metaClass(), "Boxed::Variant", &Boxed::newVariant,
                  "Variant", false);
    registerClass(Boxed::String::metaClassRecord(), &Object::metaClass(), "Boxed::String", &Boxed::newString,
                  "String", false);
    registerClass(Boxed::DateTime::metaClassRecord(), &Object::metaClass(), "Boxed::DateTime", &Boxed::newDateTime,
                  "DateTime", false);
    registerClass(Boxed::Formatter::metaClassRecord(), &Object::metaClass(), "Boxed::Formatter",
                  &Boxed::newFormatter, nullptr, false);
    registerClass(Attribute::metaClassRecord(), &Object::metaClass(), "Attribute", &newAttribute, nullptr, false);
    registerClass(Attributes::metaClassRecord(), &Object::metaClass(), "Attributes", &newAttributes, nullptr, false);
    Attributes::metaClassRecord().methodTable = Attributes::scriptMethods();
    registerClass(PersistentAttributes::metaClassRecord(), &Attributes::metaClass(), "PersistentAttributes",
                  &newPersistentAttributes, nullptr, false);
    registerClass(AttributeQueue::metaClassRecord(), &ObjectArray::metaClass(), "AttributeQueue", &newAttributeQueue,
                  nullptr, false);
    registerClass(Association::metaClassRecord(), &Object::metaClass(), "Association", &newAssociation, nullptr, false);
    registerClass(StringDictionary::metaClassRecord(), &Object::metaClass(), "StringDictionary", &newStringDictionary,
                  nullptr, false);
    registerClass(CStringDictionary::metaClassRecord(), &Object::metaClass(), "CStringDictionary",
                  &newCStringDictionary, nullptr, false);
    registerClass(Url::metaClassRecord(), &Object::metaClass(), "Url", &newUrl, nullptr, false);
    registerClass(UrlWithTitle::metaClassRecord(), &Url::metaClass(), "UrlWithTitle", &newUrlWithTitle, nullptr,
                  false);
    registerClass(Boxed::FileType::metaClassRecord(), &Object::metaClass(), "Boxed::FileType", &Boxed::newFileType,
                  "FileType", false);
    registerClass(ObjectNode::metaClassRecord(), &Object::metaClass(), "ObjectNode", &newObjectNode, nullptr, false);
    registerClass(XmlNode::metaClassRecord(), &ObjectNode::metaClass(), "XmlNode", &newXmlNode, nullptr, false);
    registerClass(StorableObject::metaClassRecord(), &Object::metaClass(), "StorableObject", &newStorableObject, nullptr,
                  false);
    registerClass(Material::metaClassRecord(), &StorableObject::metaClass(), "Material", &newMaterial, "CryptoMaterial", false);
    registerClass(RawMaterial::metaClassRecord(), &Material::metaClass(), "RawMaterial", &newRawMaterial, nullptr,
                  false);
    registerClass(TextResource::metaClassRecord(), &StorableObject::metaClass(), "TextResource", &newTextResource,
                  nullptr, false);
    registerClass(TextFile::metaClassRecord(), &Object::metaClass(), "TextFile", &newTextFile, nullptr, false);
    registerClass(XmlTree::metaClassRecord(), &Object::metaClass(), "XmlTree", &newXmlTree, nullptr, false);
    Korvanta::registerWebFeedAndCipherClasses();
}

bool gLoaded = false;

}  // namespace

void loadCloudLibrary()
{
    if (gLoaded)
        return;
    gLoaded = true;
    registerFrameworkClasses();
    Zyn::setFileSystem(&Zyn::NativeFileSystem::instance());
    Zyn::setFileTypeRegistry(&Zyn::FileTypeRegistry::instance());
    Zyn::FileUtilities::instance().setObjectReader(&Zyn::readStoredObject);
}

}  // namespace Korvanta
