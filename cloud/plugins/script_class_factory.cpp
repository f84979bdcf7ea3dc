/*
 * Offers the classes a script package declares in its "classfactory.xml" through the same
 * IClassFactory interface that compiled modules use. createFromPackage() loads the declarations;
 * createInstance() then finds the class by its identifier and either runs its source file and
 * calls the named function, or, for a meta-class, makes a resource resolver. The factory holds the
 * package file system, the uplink and the object of each script it has run, so classes from one
 * source file share that object. An object lacking the requested interface is wrapped in a stub.
 */
#include "cloud/plugins/script_class_factory.h"

#include "cloud/base/attributes.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/variant.h"
#include "cloud/io/archive_handler.h"
#include "cloud/io/package_info.h"
#include "cloud/io/translation_table.h"
#include "cloud/io/url.h"
#include "cloud/plugins/script_package.h"
#include "cloud/plugins/script_stubs.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace Zyn {

namespace {

// What "classfactory.xml" may make; every other element is skipped.
const std::vector<std::string>& factoryElements()
{
    // Static, so that the list handed to the archive handler by address outlives the call.
    static const std::vector<std::string> names = {"ScriptClass", "ScriptMetaClass", "ScriptClassResource", "Attribute",
                                                   "Version"};
    return names;
}

}  // namespace

Object* newScriptClass()
{
    return new (std::nothrow) ScriptClass;
}

MetaClass& ScriptClass::metaClassRecord()
{
    // Built on first call. Asking for the parent's record in the initialiser makes sure that one
    // exists first, whatever order the program's files are initialised in.
    static MetaClass record(&ClassDescription::metaClass(), &newScriptClass, "ScriptClassFactory::ScriptClass",
                            "ScriptClass");
    return record;
}

const MetaClass& ScriptClass::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ScriptClass::getMetaClass() const
{
    return metaClassRecord();
}

bool ScriptClass::load(Storage& storage)
{
    // The base class goes first, because the attributes it may have loaded are extended below.
    if (!ClassDescription::load(storage))
        return false;
    Attributes& list = storage.attributes();
    m_sourceFile = list.getString("sourceFile");
    m_functionName = list.getString("functionName");
    const String metaClassID = list.getString("metaClassID");
    // The identifier is kept among the class attributes instead of in a field, so
    // getClassAttributes() passes it on with the others.
    if (!metaClassID.isEmpty()) {
        if (attributes() == nullptr) {
            if (auto* made = static_cast<PersistentAttributes*>(newPersistentAttributes())) {
                setAttributes(made);
                // The description holds its own reference by now, as the use of attributes() just
                // below relies on; the one from creation is given up.
                made->release();
            }
        }
        if (PersistentAttributes* own = attributes()) {
            Variant value;
            value.setString(metaClassID);
            value.share();
            own->setAttribute("Class:MetaClassID", value, 0);
        }
    }
    return true;
}

bool ScriptClass::save(Storage& storage) const
{
    if (!ClassDescription::save(storage))
        return false;
    storage.attributes().setString("sourceFile", m_sourceFile);
    storage.attributes().setString("functionName", m_functionName);
    return true;
}

// Calls the class's function in its script and returns the object it gives, with a reference for
// the caller. Every failure yields null, which createInstance() reports as class not found.
IUnknown* ScriptClass::createObject(ScriptClassFactory& factory)
{
    // Belongs to the factory's list of scripts and is therefore not released here, unlike
    // scriptObject, which the query hands over with a reference.
    IUnknown* script = factory.scriptFor(m_sourceFile);
    IScriptObject* scriptObject = nullptr;
    if (script == nullptr ||
        script->queryInterface(kIidScriptObject, reinterpret_cast<void**>(&scriptObject)) != kResultOk)
        return nullptr;
    CString function;
    function.appendString(m_functionName, kEncodingAscii);
    Variant argument;
    // Without an uplink the function is still called, with an empty argument.
    if (ScriptUplink* uplink = factory.uplink())
        argument.setObject(static_cast<IScriptObject*>(uplink));
    Message message(function.chars(), argument);
    Variant result;
    const bool called = scriptObject->invokeMethod(result, message);
    scriptObject->release();
    if (!called || result.kind() != Variant::kObject || result.objectValue() == nullptr)
        return nullptr;
    // result gives up its hold when it goes out of scope, so the caller needs a reference of its
    // own.
    result.objectValue()->retain();
    return result.objectValue();
}

Object* newScriptClassResource()
{
    return new (std::nothrow) ScriptClassResource;
}

MetaClass& ScriptClassResource::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newScriptClassResource, "ScriptClassResource", nullptr);
    return record;
}

const MetaClass& ScriptClassResource::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ScriptClassResource::getMetaClass() const
{
    return metaClassRecord();
}

bool ScriptClassResource::load(Storage& storage)
{
    Attributes& list = storage.attributes();
    // Cleared first because appendString() adds to what is there; loading twice would otherwise
    // join the two texts.
    id = CString();
    language = CString();
    id.appendString(list.getString("id"), kEncodingUtf8);
    language.appendString(list.getString("language"), kEncodingUtf8);
    url = list.getString("url");
    return true;
}

Object* newScriptMetaClass()
{
    return new (std::nothrow) ScriptMetaClass;
}

MetaClass& ScriptMetaClass::metaClassRecord()
{
    static MetaClass record(&ScriptClass::metaClass(), &newScriptMetaClass, "ScriptClassFactory::ScriptMetaClass",
                            "ScriptMetaClass");
    return record;
}

const MetaClass& ScriptMetaClass::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ScriptMetaClass::getMetaClass() const
{
    return metaClassRecord();
}

ScriptMetaClass::~ScriptMetaClass()
{
    for (ScriptClassResource* resource : m_resources)
        resource->release();
}

// Does not call ScriptClass::load(), since a meta-class has neither source file nor function. Its
// identifier serves as its name too, and a text that is no valid identifier makes loading fail.
bool ScriptMetaClass::load(Storage& storage)
{
    Attributes& list = storage.attributes();
    const String idText = list.getString("classID");
    UID classID;
    if (!classID.fromString(idText))
        return false;
    setClassID(classID);
    setName(idText);
    setCategory(String("MetaClass"));
    Variant value;
    // Child elements are queued under the empty name. Resources and attributes are taken, and any
    // other object is dropped.
    while (list.unqueueAttribute("", value)) {
        Object* object = value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
        if (auto* resource = dynamic_cast<ScriptClassResource*>(object)) {
            // value.clear() below would otherwise let go of the resource while the list still
            // points to it.
            resource->retain();
            m_resources.push_back(resource);
        } else if (auto* attribute = dynamic_cast<Attribute*>(object)) {
            if (attributes() == nullptr) {
                if (auto* made = static_cast<PersistentAttributes*>(newPersistentAttributes())) {
                    setAttributes(made);
                    made->release();
                }
            }
            if (PersistentAttributes* own = attributes())
                own->setAttribute(attribute->getName().chars(), attribute->getValue(), 4);
        }
        value.clear();
    }
    return true;
}

Result ScriptMetaClass::resolveResource(IUrl& url, const char* id, const char* language, const IUrl& packageRoot) const
{
    const ScriptClassResource* found = nullptr;
    for (const ScriptClassResource* resource : m_resources) {
        // The first resource with this identifier decides; the language is tested on that one
        // alone.
        if (id != nullptr && std::strcmp(resource->id.chars(), id) == 0) {
            found = resource;
            break;
        }
    }
    if (found == nullptr)
        return kResultFalse;
    // A resource without a language serves every request. One marked "de" serves only a request
    // for "de", and a null language does not match it.
    if (!found->language.isEmpty() && (language == nullptr || std::strcmp(found->language.chars(), language) != 0))
        return kResultFalse;
    const std::u16string_view text = found->url.chars() != nullptr ? found->url.view() : std::u16string_view();
    // Text without "://" is a path inside the package: "images/a.png" is placed under the package
    // root.
    if (text.find(u"://") == std::u16string_view::npos) {
        url.assign(packageRoot);
        url.descend(found->url, 1);
        return kResultOk;
    }
    url.setUrl(found->url, kUrlFile);
    if (url.getHostName().view() == String("$package").view())
        url.setHostName(packageRoot.getHostName());
    return kResultOk;
}

// Runs no script, unlike the ScriptClass version. The new resolver is returned with its first
// reference, and createInstance() treats it like any other object.
IUnknown* ScriptMetaClass::createObject(ScriptClassFactory& factory)
{
    String text("package://");
    text.append(factory.packageId());
    text.append(String("/"));
    const Url root(text, kUrlFolder);
    auto* resolver = new (std::nothrow) ScriptResourceResolver(*this, root);
    // The resolver has several interface bases, so the cast names the one through which it becomes
    // an IUnknown.
    return resolver != nullptr ? static_cast<IResourceResolver*>(resolver) : nullptr;
}

ScriptResourceResolver::ScriptResourceResolver(ScriptMetaClass& metaClass, const IUrl& packageRoot)
    : m_metaClass(metaClass), m_root(packageRoot)
{
    // The resolver may outlive the factory whose list held the meta-class.
    m_metaClass.retain();
}

ScriptResourceResolver::~ScriptResourceResolver()
{
    if (m_description != nullptr)
        m_description->release();
    m_metaClass.release();
}

Result ScriptResourceResolver::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidResourceResolver) {
        retain();
        *object = static_cast<IResourceResolver*>(this);
        return kResultOk;
    }
    if (iid == kIidClassInstance) {
        retain();
        *object = static_cast<IClassInstance*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Result ScriptResourceResolver::resolveResource(IUrl& url, const char* id, const char* language)
{
    return m_metaClass.resolveResource(url, id, language, m_root);
}

void ScriptResourceResolver::setClassDescription(IClassDescription* description)
{
    // Retain before release, so that setting the same description again cannot destroy it.
    if (description != nullptr)
        description->retain();
    if (m_description != nullptr)
        m_description->release();
    m_description = description;
}

Object* newScriptClassFactory()
{
    return new (std::nothrow) ScriptClassFactory;
}

MetaClass& ScriptClassFactory::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newScriptClassFactory, "ScriptClassFactory", nullptr);
    return record;
}

const MetaClass& ScriptClassFactory::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ScriptClassFactory::getMetaClass() const
{
    return metaClassRecord();
}

ScriptClassFactory* ScriptClassFactory::createFromPackage(IPackageFileSystem* files, IUnknown* uplink)
{
    if (files == nullptr)
        return nullptr;
    auto* factory = new (std::nothrow) ScriptClassFactory;
    if (factory == nullptr)
        return nullptr;
    // Files and uplink are in place before loading starts, so on failure a single release() frees
    // them through the destructor.
    files->retain();
    factory->m_files = files;
    if (uplink != nullptr)
        uplink->retain();
    factory->m_uplink = uplink;
    ArchiveHandler handler(files, "");
    // Without a readable "classfactory.xml" there is no factory at all. On success the caller owns
    // the one reference.
    if (!handler.loadObject("classfactory.xml", "ClassFactory", *factory, &factoryElements())) {
        factory->release();
        return nullptr;
    }
    return factory;
}

ScriptClassFactory::~ScriptClassFactory()
{
    // An entry stays without an object if its script could not be run. Script objects go first,
    // while the package files and the uplink are still held.
    for (ScriptEntry& entry : m_scripts) {
        if (entry.object != nullptr)
            entry.object->release();
    }
    for (ScriptClass* entry : m_classes)
        entry->release();
    if (m_version != nullptr)
        m_version->release();
    if (m_uplink != nullptr)
        m_uplink->release();
    if (m_files != nullptr)
        m_files->release();
}

Result ScriptClassFactory::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidClassFactory) {
        retain();
        *object = static_cast<IClassFactory*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

bool ScriptClassFactory::load(Storage& storage)
{
    Attributes& list = storage.attributes();
    Variant value;
    while (list.unqueueAttribute("", value)) {
        // An object of neither kind is skipped. If several versions are given, the last one stays.
        Object* object = value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
        // A meta-class is a script class too.
        if (auto* scriptClass = dynamic_cast<ScriptClass*>(object)) {
            scriptClass->retain();
            m_classes.push_back(scriptClass);
        } else if (auto* version = dynamic_cast<VersionDescription*>(object)) {
            version->retain();
            if (m_version != nullptr)
                m_version->release();
            m_version = version;
        }
        value.clear();
    }
    return true;
}

ScriptClass* ScriptClassFactory::classAt(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_classes.size()))
        return nullptr;
    return m_classes[static_cast<std::size_t>(index)];
}

ScriptClass* ScriptClassFactory::find(const UID& classID) const
{
    for (ScriptClass* entry : m_classes) {
        if (entry->getClassID() == classID)
            return entry;
    }
    return nullptr;
}

// Runs each source file on first demand and keeps its object for later calls. A failed run leaves
// null in the entry, so the next request tries again.
IUnknown* ScriptClassFactory::scriptFor(const String& sourceFile)
{
    ScriptEntry* entry = nullptr;
    for (ScriptEntry& candidate : m_scripts) {
        if (candidate.path.view() == sourceFile.view()) {
            entry = &candidate;
            break;
        }
    }
    if (entry == nullptr) {
        m_scripts.push_back({sourceFile, nullptr});
        // Taken after push_back(), which may move the elements to new storage.
        entry = &m_scripts.back();
    }
    if (entry->object == nullptr && m_files != nullptr)
        entry->object = runPackageScript(*m_files, m_files, sourceFile, packageId());
    return entry->object;
}

ScriptUplink* ScriptClassFactory::uplink() const
{
    // Null both when no uplink was given and when it is of some other class, so callers have to
    // test the result.
    return dynamic_cast<ScriptUplink*>(objectFrom(m_uplink));
}

String ScriptClassFactory::packageId() const
{
    ScriptUplink* link = uplink();
    return link != nullptr ? link->info().getString("Package:ID") : String();
}

Result ScriptClassFactory::createInstance(const UID& classID, const Iid& iid, void** object)
{
    *object = nullptr;
    ScriptClass* entry = find(classID);
    IUnknown* made = entry != nullptr ? entry->createObject(*this) : nullptr;
    if (made == nullptr)
        return kResultClassNotFound;
    // On success the interface comes with its own reference, so the one held by made is released
    // on both paths.
    Result result = made->queryInterface(iid, object);
    // A script's own object stands in through a stub.
    if (result != kResultOk && dynamic_cast<ScriptMetaClass*>(entry) == nullptr)
        result = StubRegistry::instance().createStub(iid, made, object);
    made->release();
    if (result == kResultOk)
        return kResultOk;
    *object = nullptr;
    return kResultClassNotFound;
}

void ScriptClassFactory::getVersion(VersionInfo& version)
{
    // Without a declared version the caller's structure is left as it was.
    if (m_version != nullptr)
        m_version->toInfo(version);
}

bool ScriptClassFactory::getClassDescription(ClassInfo& info, std::int32_t index)
{
    ScriptClass* entry = classAt(index);
    // An index past the end gives false, so a caller can count up from 0 until that happens.
    if (entry == nullptr)
        return false;
    info.classID = entry->getClassID();
    info.category = entry->getCategory();
    info.name = entry->getName();
    info.subCategory = entry->getSubCategory();
    info.description = entry->getDescription();
    return true;
}

bool ScriptClassFactory::getClassAttributes(IAttributeList& list, const UID& classID, const String&)
{
    ScriptClass* entry = find(classID);
    if (entry == nullptr)
        return false;
    bool set = false;
    // The class's own attributes go in first, and translated texts are then set over them. The
    // result is true if either step put something into the list.
    if (entry->attributes() != nullptr && !entry->attributes()->isEmpty())
        set = entry->getClassAttributes(list);
    ScriptUplink* link = uplink();
    ITranslationTable* table =
        link != nullptr && link->codeResource() != nullptr ? link->codeResource()->translations() : nullptr;
    if (table == nullptr)
        return set;
    // The name and the description, each where the package's table translates it.
    const std::pair<const String*, const char*> texts[] = {{&entry->getName(), "Class:LocalizedName"},
                                                           {&entry->getDescription(), "Class:LocalizedDescription"}};
    for (const auto& [text, attribute] : texts) {
        if (text->isEmpty())
            continue;
        CString key;
        key.appendString(*text, kEncodingAscii);
        String translated;
        table->getTranslation(translated, "", key.chars());
        // A translation equal to the source text adds nothing and is left out. For the name
        // "Gain", the result "Gain" sets no attribute, while "Pegel" is stored as
        // "Class:LocalizedName".
        if (translated.view() == text->view())
            continue;
        Variant value;
        value.setString(translated);
        value.share();
        list.setAttribute(attribute, value, 0);
        set = true;
    }
    return set;
}

bool ScriptClassFactory::invokeMethod(Variant& result, Message& message)
{
    // Only "remove" is handled here: it takes the identifier of a class as text and drops that
    // class from the factory.
    if (!message.matches("remove"))
        return Object::invokeMethod(result, message);
    const String text = message.arg(0).asString();
    char ascii[128] = {};
    // At most 127 characters are copied, so the zeroed buffer always ends in a zero. A character
    // beyond ASCII becomes '?', which no hexadecimal field accepts.
    for (std::int32_t index = 0; index < text.length() && index < 127; ++index) {
        const char16_t unit = text.chars()[index];
        ascii[index] = static_cast<char>(unit < 0x80 ? unit : '?');
    }
    UID classID;
    // sscanf() writes through these exact types, and unsigned long can be wider than 32 bits, so
    // the fields are narrowed into the UID afterwards.
    unsigned long data1 = 0;
    unsigned int data2 = 0;
    unsigned int data3 = 0;
    unsigned int bytes[8] = {};
    // All eleven fields must be read before any is used. "{00112233-4455-6677-8899-AABBCCDDEEFF}"
    // gives 0x00112233, 0x4455 and 0x6677, then the eight bytes from 0x88 to 0xFF.
    if (std::sscanf(ascii, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", &data1, &data2, &data3, &bytes[0],
                    &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7]) == 11) {
        classID.data1 = static_cast<std::uint32_t>(data1);
        classID.data2 = static_cast<std::uint16_t>(data2);
        classID.data3 = static_cast<std::uint16_t>(data3);
        for (int index = 0; index < 8; ++index)
            classID.data4[index] = static_cast<std::uint8_t>(bytes[index]);
    }
    std::int32_t removed = 0;
    for (auto entry = m_classes.begin(); entry != m_classes.end(); ++entry) {
        if ((*entry)->getClassID() == classID) {
            (*entry)->release();
            // Erasing invalidates the iterator, so the loop has to end here; one call removes at
            // most one class.
            m_classes.erase(entry);
            removed = 1;
            break;
        }
    }
    // The script receives 1 or 0. The method returns true even when nothing matched, because the
    // message itself was handled.
    result.setInt(removed);
    return true;
}

}  // namespace Zyn
