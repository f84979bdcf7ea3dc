// The class table and the load-time steps after it: script tables,
// categories and class identifiers.
#include "cloud/class_table.h"

#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/container.h"
#include "cloud/base/message.h"
#include "cloud/base/object.h"
#include "cloud/base/object_hash_table.h"
#include "cloud/base/object_list.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/crypto/cipher.h"
#include "cloud/crypto/crypto_key_store.h"
#include "cloud/crypto/crypto_service.h"
#include "cloud/crypto/signed_message.h"
#include "cloud/io/file.h"
#include "cloud/io/file_type.h"
#include "cloud/io/material.h"
#include "cloud/io/news_reader.h"
#include "cloud/io/package_info.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/text_resource.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"
#include "cloud/net/dav_client.h"
#include "cloud/net/http_client.h"
#include "cloud/net/http_message.h"
#include "cloud/net/http_stream.h"
#include "cloud/net/service_discovery.h"
#include "cloud/net/transfer_manager.h"
#include "cloud/net/web_client.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_server.h"
#include "cloud/net/web_service.h"
#include "cloud/net/xml_http_request.h"
#include "cloud/packages/zip_file.h"
#include "cloud/plugins/class_description.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/code_resource.h"
#include "cloud/plugins/log_file.h"
#include "cloud/plugins/object_table.h"
#include "cloud/plugins/persistent_store.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_class_factory.h"
#include "cloud/plugins/scripting_host.h"
#include "cloud/plugins/service_manager.h"
#include "cloud/plugins/sqlite_engine.h"
#include "cloud/service/install_manifest.h"
#include "cloud/service/result_lists.h"
#include "cloud/service/server_product.h"
#include "cloud/service/service_client.h"
#include "cloud/service/web_api_v1.h"
#include "cloud/service/web_api_v2.h"
#include "cloud/system/async_operation.h"
#include "cloud/system/configuration_registry.h"
#include "cloud/system/error_handler.h"
#include "cloud/system/geographic_regions.h"
#include "cloud/system/locale_info.h"
#include "cloud/system/settings.h"
#include "cloud/system/system_information.h"
#include "cloud/system/virtual_file_system.h"

#include <vector>

namespace Korvanta {

using Zyn::ScriptMember;

namespace Constant {

Zyn::Object* newPlainObject()
{
    return Zyn::newPlainObject();
}

// Constant classes of this subsystem whose records live nowhere else.
const Zyn::MetaClass& storage()
{
    static const Zyn::MetaClass record(&Zyn::Object::metaClass(), nullptr, "Storage", nullptr);
    return record;
}

const Zyn::MetaClass& asyncReadRequest()
{
    static const Zyn::MetaClass record(&Zyn::Object::metaClass(), &newPlainObject, "AsyncReadRequest", nullptr);
    return record;
}

const Zyn::MetaClass& deferredFileOperation()
{
    static const Zyn::MetaClass record(&Zyn::Object::metaClass(), &newPlainObject, "DeferredFileOperation", nullptr);
    return record;
}

}  // namespace Constant

std::span<const ClassTableEntry> classTable()
{
    using namespace Zyn;
    // Registration order; a parent may come after its child.
    static const std::vector<ClassTableEntry> table = {
        {&Item::metaClassRecord(), &Object::metaClassRecord(), "Item", &newItem, "InstallItem"},
        {&Medium::metaClassRecord(), &Item::metaClassRecord(), "Medium", &newMedium, "InstallMedium"},
        {&Package::metaClassRecord(), &ContainerItem::metaClass(), "Package", &newPackage, "InstallPackage"},
        {&Install::File::metaClassRecord(), &Item::metaClassRecord(), "Install::File", &newInstallFile, "InstallFile"},
        {&Executable::metaClassRecord(), &Install::File::metaClassRecord(), "Executable", &newExecutable,
         "InstallExecute"},
        {&DependentItem::metaClassRecord(), &Item::metaClassRecord(), "DependentItem", &newDependentItem,
         "InstallDependent"},
        {&RequiredApp::metaClassRecord(), &Item::metaClassRecord(), "RequiredApp", &newRequiredApp, nullptr},
        {&ExcludedApp::metaClassRecord(), &RequiredApp::metaClassRecord(), "ExcludedApp", &newExcludedApp, nullptr},
        {&RequiredFramework::metaClassRecord(), &RequiredApp::metaClassRecord(), "RequiredFramework",
         &newRequiredFramework, nullptr},
        {&Action::metaClassRecord(), &ContainerItem::metaClass(), "Action", &newAction, "InstallAction"},
        {&IncludeItem::metaClassRecord(), &Item::metaClassRecord(), "IncludeItem", &newIncludeItem, "InstallInclude"},
        {&Manifest::metaClassRecord(), &StorableObject::metaClass(), "Manifest", &newManifest, "InstallManifest"},
        {&HistoryEntry::metaClassRecord(), &Item::metaClassRecord(), "HistoryEntry", &newHistoryEntry, "InstallEntry"},
        {&History::metaClassRecord(), &StorableObject::metaClass(), "History", &newHistory, "InstallHistory"},
        {&Product::metaClassRecord(), &ResultItem::metaClass(), "Product", &newProduct, "Licenser.Product"},
        {&Product::Content::metaClassRecord(), &ResultItem::metaClass(), "Product::Content", &newProductContent,
         "Licenser.Product.Content"},
        {&ProductList::metaClassRecord(), &ResultList::metaClass(), "ProductList", &newProductList,
         "Licenser.ProductList"},
        // A storage item is a result item, as its list and its equality need.
        {&StorageItem::metaClassRecord(), &ResultItem::metaClass(), "StorageItem", &newStorageItem,
         "Licenser.StorageItem"},
        {&UrlWithTitle::metaClassRecord(), &Url::metaClassRecord(), "UrlWithTitle", &newUrlWithTitle, nullptr},
        {&Url::metaClassRecord(), &Object::metaClassRecord(), "Url", &newUrl, nullptr},
        {&Boxed::FileType::metaClassRecord(), &Object::metaClassRecord(), "Boxed::FileType", &Boxed::newFileType,
         "FileType"},
        {&AttributeQueue::metaClassRecord(), &ObjectArray::metaClassRecord(), "AttributeQueue", &newAttributeQueue,
         nullptr},
        {&Attribute::metaClassRecord(), &Object::metaClassRecord(), "Attribute", &newAttribute, nullptr},
        {&Attributes::metaClassRecord(), &Object::metaClassRecord(), "Attributes", &newAttributes, nullptr},
        {&PersistentAttributes::metaClassRecord(), &Attributes::metaClassRecord(), "PersistentAttributes",
         &newPersistentAttributes, nullptr},
        {&Boxed::UID::metaClassRecord(), &Object::metaClassRecord(), "Boxed::UID", &Boxed::newUID, "UID"},
        {&Boxed::Variant::metaClassRecord(), &Object::metaClassRecord(), "Boxed::Variant", &Boxed::newVariant,
         "Variant"},
        {&Boxed::String::metaClassRecord(), &Object::metaClassRecord(), "Boxed::String", &Boxed::newString, "String"},
        {&Boxed::DateTime::metaClassRecord(), &Object::metaClassRecord(), "Boxed::DateTime", &Boxed::newDateTime,
         "DateTime"},
        {&ObjectArray::metaClassRecord(), &Container::metaClass(), "ObjectArray", &newObjectArray, nullptr},
        {&Material::metaClassRecord(), &StorableObject::metaClass(), "Material", &newMaterial, "CryptoMaterial"},
        {&Object::metaClassRecord(), nullptr, "Object", &newPlainObject, nullptr},
        {&VirtualFileSystem::metaClassRecord(), &Object::metaClassRecord(), "VirtualFileSystem", &newVirtualFileSystem,
         nullptr},
        {&RelativeFileSystem::metaClassRecord(), &Object::metaClassRecord(), "RelativeFileSystem",
         &newRelativeFileSystem, nullptr},
        {&Settings::Section::metaClassRecord(), &Object::metaClassRecord(), "Settings::Section", &newSettingsSection,
         "Section"},
        {&InstanceAssoc::metaClassRecord(), &Object::metaClassRecord(), "InstanceAssoc", &newInstanceAssoc, nullptr},
        {&ClassDescription::metaClassRecord(), &Object::metaClassRecord(), "ClassDescription", &newClassDescription,
         nullptr},
        {&VersionDescription::metaClassRecord(), &Object::metaClassRecord(), "VersionDescription",
         &newVersionDescription, "Version"},
        {&PlugInManager::metaClassRecord(), &PlugInCollection::metaClassRecord(), "PlugInManager", &newPlugInManager,
         nullptr},
        {&CodeModule::metaClassRecord(), &Module::metaClassRecord(), "CodeModule", &newCodeModule, nullptr},
        {&Association::metaClassRecord(), &Object::metaClassRecord(), "Association", &newAssociation, nullptr},
        {&StringDictionary::metaClassRecord(), &Object::metaClassRecord(), "StringDictionary", &newStringDictionary,
         nullptr},
        {&CStringDictionary::metaClassRecord(), &Object::metaClassRecord(), "CStringDictionary", &newCStringDictionary,
         nullptr},
        {&Transfer::metaClassRecord(), &Object::metaClassRecord(), "Transfer", &newTransfer, "WebTransfer"},
        {&ObjectStack::metaClassRecord(), &ObjectList::metaClassRecord(), "ObjectStack", &newObjectStack, nullptr},
        {&ObjectList::metaClassRecord(), &Container::metaClass(), "ObjectList", &newObjectList, nullptr},
        {&LocaleInfoList::metaClassRecord(), &Object::metaClassRecord(), "LocaleInfoList", &newLocaleInfoList,
         "Locales"},
        {&LocaleInfo::metaClassRecord(), &Object::metaClassRecord(), "LocaleInfo", &newLocaleInfo, "LocaleInfo"},
        {&ObjectHashTable::metaClassRecord(), &Object::metaClassRecord(), "ObjectHashTable", &newObjectHashTable,
         nullptr},
        {&StringList::metaClassRecord(), &Object::metaClassRecord(), "StringList", &newStringList, nullptr},
        {&XMLHttpRequest::metaClassRecord(), &Object::metaClassRecord(), "XMLHttpRequest", &newXMLHttpRequest, nullptr},
        {&MountPoint::metaClassRecord(), &Object::metaClassRecord(), "MountPoint", &newMountPoint, nullptr},
        {&Loader::metaClassRecord(), &PersistentAttributes::metaClassRecord(), "Loader", &newLoader, "Configuration"},
        {&PersistentStore::metaClassRecord(), &Object::metaClassRecord(), "PersistentStore", &newPersistentStore,
         nullptr},
        {&SqliteEngine::metaClassRecord(), &Object::metaClassRecord(), "SqliteEngine", &newSqliteEngine, nullptr},
        {&CodeResource::metaClassRecord(), &Object::metaClassRecord(), "CodeResource", &newCodeResource, nullptr},
        {&CodeResourceLoader::metaClassRecord(), &Object::metaClassRecord(), "CodeResourceLoader",
         &newCodeResourceLoader, nullptr},
        {&PlugInCollection::metaClassRecord(), &Object::metaClassRecord(), "PlugInCollection", &newPlugInCollection,
         nullptr},
        {&NativeModule::metaClassRecord(), &Module::metaClassRecord(), "NativeModule", &newNativeModule, nullptr},
        {&Zyn::ScriptClassResource::metaClassRecord(), &Object::metaClassRecord(), "ScriptClassResource",
         &Zyn::newScriptClassResource, nullptr},
        {&Zyn::ScriptClass::metaClassRecord(), &ClassDescription::metaClassRecord(), "ScriptClassFactory::ScriptClass",
         &Zyn::newScriptClass, "ScriptClass"},
        {&Zyn::ScriptMetaClass::metaClassRecord(), &Zyn::ScriptClass::metaClassRecord(),
         "ScriptClassFactory::ScriptMetaClass", &Zyn::newScriptMetaClass, "ScriptMetaClass"},
        {&XmlNode::metaClassRecord(), &ObjectNode::metaClassRecord(), "XmlNode", &newXmlNode, nullptr},
        {&XmlTree::metaClassRecord(), &StorableObject::metaClass(), "XmlTree", &newXmlTree, nullptr},
        {&ObjectNode::metaClassRecord(), &Object::metaClassRecord(), "ObjectNode", &newObjectNode, nullptr},
        {&PackageInfo::metaClassRecord(), &PersistentAttributes::metaClassRecord(), "PackageInfo", &newPackageInfo,
         nullptr},
        {&PackageFile::metaClassRecord(), &FileArchive::metaClass(), "PackageFile", &newPackageFile, nullptr},
        {&ZipFile::metaClassRecord(), &FileArchive::metaClass(), "ZipFile", &newZipFile, nullptr},
        {&FolderItem::metaClassRecord(), &FileSystemItem::metaClass(), "FolderItem", &newFolderItem, nullptr},
        {&RootFolderItem::metaClassRecord(), &FolderItem::metaClassRecord(), "RootFolderItem", &newRootFolderItem,
         nullptr},
        {&FileStreamItem::metaClassRecord(), &FileSystemItem::metaClass(), "FileStreamItem", &newFileStreamItem,
         nullptr},
        {&Zyn::ScriptingHostInterfaceList::metaClassRecord(), &Object::metaClassRecord(),
         "ScriptingHost::InterfaceList", &Zyn::newScriptingHostInterfaceList, nullptr},
        {&Zyn::ScriptingHostResultsList::metaClassRecord(), &Object::metaClassRecord(), "ScriptingHost::ResultsList",
         &Zyn::newScriptingHostResultsList, nullptr},
        {&Zyn::ScriptingHostConsole::metaClassRecord(), &Object::metaClassRecord(), "ScriptingHost::Console",
         &Zyn::newScriptingHostConsole, nullptr},
        {&Zyn::ScriptingHostSignals::metaClassRecord(), &Object::metaClassRecord(), "ScriptingHost::Signals",
         &Zyn::newScriptingHostSignals, nullptr},
        {&Zyn::ScriptingHostScriptableIO::metaClassRecord(), &Object::metaClassRecord(), "ScriptingHost::ScriptableIO",
         &Zyn::newScriptingHostScriptableIO, nullptr},
        {&Zyn::ScriptingHost::metaClassRecord(), &Object::metaClassRecord(), "ScriptingHost", &Zyn::newScriptingHost,
         nullptr},
        {&LogEvent::metaClassRecord(), &Object::metaClassRecord(), "LogEvent", &newLogEvent, nullptr},
        {&LogEventList::metaClassRecord(), &StorableObject::metaClass(), "LogEventList", &newLogEventList, nullptr},
        {&Linkable::metaClassRecord(), &Object::metaClassRecord(), "Linkable", &newLinkable, nullptr},
        {&SystemInformation::metaClassRecord(), &Object::metaClassRecord(), "SystemInformation", &newSystemInformation,
         nullptr},
        {&GeographicRegion::metaClassRecord(), &Object::metaClassRecord(), "GeographicRegion", &newGeographicRegion,
         nullptr},
        {&ErrorHandler::metaClassRecord(), &Object::metaClassRecord(), "ErrorHandler", &newErrorHandler, nullptr},
        // Made by name, so that stored objects of this class name read back.
        {&ServerProduct::metaClassRecord(), &Object::metaClassRecord(), "ServerProduct", &newServerProduct, nullptr},
    };
    return table;
}

std::span<const Zyn::MetaClass* const> constantClasses()
{
    static const std::vector<const Zyn::MetaClass*> classes = {
        // Subsystem 27, in its order.
        &Zyn::StorableObject::metaClass(),
        &Zyn::AttributeFilter::metaClass(),
        &Zyn::File::metaClass(),
        &Zyn::FileDescriptor::metaClass(),
        &Zyn::Container::metaClass(),
        &Zyn::Iterator::metaClass(),
        &Zyn::RawMaterial::metaClass(),
        &Constant::storage(),
        &Zyn::TextFile::metaClass(),
        &Zyn::WebCredentials::metaClass(),
        &Zyn::WebClient::metaClass(),
        &Zyn::SimpleFileClient::metaClass(),
        &Zyn::NewsReader::metaClass(),
        &Zyn::XmlNewsReader::metaClass(),
        &Zyn::NewsItem::metaClass(),
        &Zyn::NewsFeed::metaClass(),
        &Zyn::NewsLink::metaClass(),
        &Constant::asyncReadRequest(),
        &Constant::deferredFileOperation(),
        &Zyn::PackageResource::metaClass(),
        &Zyn::AtomTable::metaClass(),
        &Zyn::Atom::metaClass(),
        &Zyn::Boxed::Formatter::metaClass(),
        &Zyn::TextResource::metaClass(),
        // Subsystem 28, as far as it has code.
        &Zyn::WebService::metaClass(),
        &Zyn::AsyncOperation::metaClass(),
        &Zyn::CryptoKeyStore::metaClass(),
        &Zyn::Message::metaClass(),
        // Subsystem 29, as far as it has code.
        &Zyn::ServiceInstance::metaClass(),
        &Zyn::LogFile::metaClass(),
        &Zyn::ObjectTable::metaClass(),
        &Zyn::ServiceManager::metaClass(),
        &Zyn::ServiceDescription::metaClass(),
        // Subsystems 30 and 31, as far as they have code.
        &Zyn::Cipher::metaClass(),
        &Zyn::TransferManager::metaClass(),
        &Zyn::SignedMessage::metaClass(),
        &Zyn::SignedXmlMessage::metaClass(),
        &Zyn::Signer::metaClass(),
        &Zyn::Verifier::metaClass(),
        &Zyn::LocalClient::metaClass(),
        &Zyn::WebServer::metaClass(),
        &Zyn::Http::Server::metaClass(),
        &Zyn::Http::Client::metaClass(),
        &Zyn::DAVClient::metaClass(),
        &Zyn::Http::Connection::metaClass(),
        &Zyn::WebStream::metaClass(),
        &Zyn::Stream::metaClass(),
        &Zyn::CryptoService::metaClass(),
        &Zyn::WebRequest::metaClass(),
        &Zyn::Http::Request::metaClass(),
        &Zyn::WebResponse::metaClass(),
        &Zyn::Http::Response::metaClass(),
        &Zyn::WebHeaderCollection::metaClass(),
        &Zyn::HeaderList::metaClass(),
        &Zyn::WebClientProtocol::metaClass(),
        &Zyn::ContainerItem::metaClass(),
        &Zyn::ServiceProtocol::metaClass(),
        &Zyn::ServiceRequest::metaClass(),
        &Zyn::AsyncServiceRequest::metaClass(),
        &Zyn::ServiceResponse::metaClass(),
        &Zyn::ServiceClient::metaClass(),
        &Zyn::ServerResult::metaClass(),
        &Zyn::Server::metaClass(),
        &Zyn::Request::metaClass(),
        &Zyn::Response::metaClass(),
        &Zyn::ResultItem::metaClass(),
        &Zyn::ResultList::metaClass(),
        &Zyn::StorageList::metaClass(),
    };
    return classes;
}

namespace {

constexpr ScriptMember kEnd{nullptr, nullptr, nullptr};

constexpr ScriptMember kStorableObjectMethods[] = {
    {"saveToFile", "path", "bool"}, {"loadFromFile", "path", "bool"}, kEnd};
constexpr ScriptMember kUidMethods[] = {{"equals", "object_or_string", "bool"}, kEnd};
constexpr ScriptMember kDateTimeMethods[] = {{"toSeconds", nullptr, nullptr}, kEnd};
constexpr ScriptMember kFormatterMethods[] = {{"print", "value", "string"}, {"scan", "string", "value"}, kEnd};
constexpr ScriptMember kTextFileProperties[] = {{"endOfStream", nullptr, nullptr}, kEnd};
constexpr ScriptMember kTextFileMethods[] = {
    {"readLine", nullptr, nullptr}, {"writeLine", nullptr, nullptr}, {"close", nullptr, nullptr}, kEnd};
constexpr ScriptMember kXmlTreeProperties[] = {{"root", nullptr, nullptr}, {"errorMessage", nullptr, nullptr}, kEnd};
constexpr ScriptMember kXmlNodeProperties[] = {{"name", nullptr, nullptr},
                                               {"parent", nullptr, nullptr},
                                               {"text", nullptr, nullptr},
                                               {"comment", nullptr, nullptr},
                                               kEnd};
constexpr ScriptMember kXmlNodeMethods[] = {{"newNode", "title=''", "XmlNode"},
                                            {"setAttribute", "key, value", nullptr},
                                            {"getAttribute", "key", "string"},
                                            {"addChild", "node", nullptr},
                                            {"findNode", "name", "XmlNode"},
                                            {"newIterator", nullptr, "Iterator"},
                                            kEnd};
constexpr ScriptMember kObjectNodeMethods[] = {{"find", nullptr, nullptr}, kEnd};
constexpr ScriptMember kClassDescriptionMethods[] = {{"getClassAttribute", nullptr, nullptr}, kEnd};
constexpr ScriptMember kPlugInManagerMethods[] = {{"createInstance", "className_or_cid", "object"},
                                                  {"getClassDescription", "className_or_cid", "class"},
                                                  {"newIterator", "category", "Iterator"},
                                                  kEnd};
constexpr ScriptMember kFileArchiveMethods[] = {{"setOption", nullptr, nullptr},  {"create", nullptr, nullptr},
                                                {"embedd", nullptr, nullptr},     {"extract", nullptr, nullptr},
                                                {"extractAll", nullptr, nullptr}, {"flush", nullptr, nullptr},
                                                {"close", nullptr, nullptr},      kEnd};
constexpr ScriptMember kXmlHttpRequestProperties[] = {
    {"readyState", nullptr, nullptr}, {"status", nullptr, nullptr}, kEnd};
constexpr ScriptMember kXmlHttpRequestMethods[] = {{"abort", nullptr, nullptr},
                                                   {"open", "method, url, async=true, user='', password=''", nullptr},
                                                   {"setRequestHeader", "header, value", nullptr},
                                                   {"send", "data=0", nullptr},
                                                   kEnd};
constexpr ScriptMember kScriptingHostProperties[] = {
    {"Interfaces", nullptr, nullptr}, {"Results", nullptr, nullptr},   {"Classes", nullptr, nullptr},
    {"Objects", nullptr, nullptr},    {"Services", nullptr, nullptr},  {"Console", nullptr, nullptr},
    {"Signals", nullptr, nullptr},    {"Locales", nullptr, nullptr},   {"SystemInfo", nullptr, nullptr},
    {"IO", nullptr, nullptr},         {"FileTypes", nullptr, nullptr}, kEnd};
constexpr ScriptMember kScriptingHostMethods[] = {
    {"retain", "obj", nullptr},        {"release", "obj", nullptr},      {"UID", nullptr, nullptr},
    {"Url", nullptr, nullptr},         {"Attributes", nullptr, nullptr}, {"DateTime", nullptr, nullptr},
    {"getPlatform", nullptr, nullptr}, {"sleep", nullptr, nullptr},      kEnd};
constexpr ScriptMember kScriptableIoMethods[] = {{"File", nullptr, nullptr},
                                                 {"findFiles", "startPoint, searchPattern", "Iterator"},
                                                 {"openTextFile", "path, [encoding]", "TextFile"},
                                                 {"createTextFile", "path, [encoding]", "TextFile"},
                                                 {"XmlTree", nullptr, nullptr},
                                                 {"toBase64", "string, [encoding]", "string"},
                                                 {"fromBase64", "string, [encoding]", "string"},
                                                 {"openPackage", "path", "PackageFile"},
                                                 {"createPackage", "path, [mimeType]", "PackageFile"},
                                                 kEnd};
constexpr ScriptMember kSignalsMethods[] = {{"signal", "subject_or_atom, messageId, ...", nullptr},
                                            {"flush", nullptr, nullptr},
                                            {"advise", "subject_or_atom, observer", nullptr},
                                            {"unadvise", "subject_or_atom, observer", nullptr},
                                            kEnd};
constexpr ScriptMember kConsoleMethods[] = {{"writeLine", "string", nullptr}, kEnd};
constexpr ScriptMember kMessageMethods[] = {{"getArg", nullptr, nullptr}, {"getArgCount", nullptr, nullptr}, kEnd};

struct ScriptTables {
    Zyn::MetaClass* record;
    const ScriptMember* methods;
    const ScriptMember* properties;
};

// The tables of classes whose own files keep none (Url, Attributes, File,
// Container and Iterator keep theirs on their records).
std::vector<ScriptTables> scriptTables()
{
    return {
        {&Zyn::StorableObject::metaClassRecord(), kStorableObjectMethods, nullptr},
        {&Zyn::Boxed::UID::metaClassRecord(), kUidMethods, nullptr},
        {&Zyn::Boxed::DateTime::metaClassRecord(), kDateTimeMethods, nullptr},
        {&Zyn::Boxed::Formatter::metaClassRecord(), kFormatterMethods, nullptr},
        {&Zyn::TextFile::metaClassRecord(), kTextFileMethods, kTextFileProperties},
        {&Zyn::XmlTree::metaClassRecord(), nullptr, kXmlTreeProperties},
        {&Zyn::XmlNode::metaClassRecord(), kXmlNodeMethods, kXmlNodeProperties},
        {&Zyn::ObjectNode::metaClassRecord(), kObjectNodeMethods, nullptr},
        {&Zyn::Message::metaClassRecord(), kMessageMethods, nullptr},
        {&Zyn::ClassDescription::metaClassRecord(), kClassDescriptionMethods, nullptr},
        {&Zyn::PlugInManager::metaClassRecord(), kPlugInManagerMethods, nullptr},
        {&Zyn::FileArchive::metaClassRecord(), kFileArchiveMethods, nullptr},
        {&Zyn::XMLHttpRequest::metaClassRecord(), kXmlHttpRequestMethods, kXmlHttpRequestProperties},
        {&Zyn::ScriptingHost::metaClassRecord(), kScriptingHostMethods, kScriptingHostProperties},
        {&Zyn::ScriptingHostScriptableIO::metaClassRecord(), kScriptableIoMethods, nullptr},
        {&Zyn::ScriptingHostSignals::metaClassRecord(), kSignalsMethods, nullptr},
        {&Zyn::ScriptingHostConsole::metaClassRecord(), kConsoleMethods, nullptr},
    };
}

struct PublicClass {
    Zyn::MetaClass* record;
    // Null: the group "Zyn".
    const char* category;
    Zyn::ClassId classId;
};

// Exactly the classes handed to the class factories at the framework start.
std::vector<PublicClass> publicClasses()
{
    using Zyn::iidFromText;
    return {
        {&Zyn::AttributeQueue::metaClassRecord(), "System", iidFromText("{A0303ADD-0E4F-4557-8CA4-AE3ECC42C493}")},
        {&Zyn::Attributes::metaClassRecord(), "System", iidFromText("{138ED4E7-1786-4A9D-A0EF-D76FBA49B4DA}")},
        {&Zyn::PersistentAttributes::metaClassRecord(), "System",
         iidFromText("{9B8AA2E3-36FD-4FCB-B1DF-DE71E1A546B3}")},
        {&Zyn::PersistentStore::metaClassRecord(), "System", Zyn::kClassIdPersistentStore},
        {&Zyn::SqliteEngine::metaClassRecord(), "System", Zyn::kClassIdSqlEngine},
        {&Zyn::XMLHttpRequest::metaClassRecord(), "Network", iidFromText("{0EABD31C-6CD1-4FF4-A7C0-B2B9F854A7F3}")},
        {&Zyn::PackageFile::metaClassRecord(), nullptr, iidFromText("{6B4597CD-D7F6-422A-88CC-5CA1CA923A89}")},
        {&Zyn::ZipFile::metaClassRecord(), nullptr, iidFromText("{706B59B6-0EC0-4243-907D-0945BC5A7B69}")},
    };
}

}  // namespace

void registerClassTable()
{
    for (const ClassTableEntry& entry : classTable()) {
        // Tables a class's own file set on its record survive the registration.
        const ScriptMember* methods = entry.record->methodTable;
        const ScriptMember* properties = entry.record->propertyTable;
        Zyn::registerClass(*entry.record, entry.parent, entry.className, entry.factory, entry.persistentName, false);
        entry.record->methodTable = methods;
        entry.record->propertyTable = properties;
    }
    for (const ScriptTables& tables : scriptTables()) {
        tables.record->methodTable = tables.methods;
        tables.record->propertyTable = tables.properties;
    }
    for (const PublicClass& entry : publicClasses()) {
        entry.record->category = entry.category;
        entry.record->classId = entry.classId;
    }
}

}  // namespace Korvanta
