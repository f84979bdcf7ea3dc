#include "cloud/plugins/plugin_manager.h"

#include "cloud/base/atom.h"
#include "cloud/base/cstring.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/signal_routing.h"
#include "cloud/base/sync_object.h"
#include "cloud/base/translated_string.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/url.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/core_module.h"
#include "cloud/system/settings.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Zyn {

namespace {

PlugInManager* gInstance = nullptr;

const SignalSource gPlugInsChannel("Zyn.PlugIns");

CString asciiOf(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingAscii);
    return bytes;
}

bool sameText(const String& first, const String& second)
{
    return first.compare(second) == 0;
}

String currentLanguage()
{
    ILocaleManager* locales = getLocaleManager();
    return locales != nullptr ? String(locales->getLanguage().chars()) : String();
}

// The UID of a text form, read as ASCII from at most 127 characters.
bool parseUid(const String& text, UID& uid)
{
    return !text.isEmpty() && uid.fromString(text);
}

template <typename Interface>
Interface* interfaceOf(IUnknown* object, const Iid& iid)
{
    void* pointer = nullptr;
    if (object == nullptr || object->queryInterface(iid, &pointer) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(pointer);
}

// Every entry of the instance goes, under the registry's lock.
void forgetIn(InstanceClasses& table, const void* instance)
{
    while (!table.emptyWhileChangesHeld() && table.takeFirst(instance) != nullptr) {
    }
}

}  // namespace

PlugInManager::ScopedLock::ScopedLock(ISyncObject* lock) : m_lock(lock)
{
    if (m_lock != nullptr)
        m_lock->lock();
}

PlugInManager::ScopedLock::~ScopedLock()
{
    if (m_lock != nullptr)
        m_lock->unlock();
}

// ClassCategory ------------------------------------------------------------

Result ClassCategory::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidClassCategory) {
        retain();
        *object = static_cast<IClassCategory*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

ClassDescription* ClassCategory::at(std::int32_t index) const
{
    return static_cast<ClassDescription*>(m_classes.at(index));
}

IClassDescription& ClassCategory::getClass(std::int32_t index) const
{
    if (index < 0 || index >= m_classes.count()) {
        // Never destroyed: answers may outlive any static order.
        static ClassDescription* const emptyDescription = new ClassDescription;
        return *emptyDescription;
    }
    return *at(index);
}

bool ClassCategory::equals(const Object& other) const
{
    if (const auto* category = dynamic_cast<const ClassCategory*>(&other))
        return sameText(category->m_name, m_name);
    return this == &other;
}

ClassCategory& ClassCategory::empty()
{
    static ClassCategory* const category = new ClassCategory(String());
    return *category;
}

// InstanceAssoc ------------------------------------------------------------

Object* newInstanceAssoc()
{
    return new (std::nothrow) InstanceAssoc;
}

MetaClass& InstanceAssoc::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newInstanceAssoc, "InstanceAssoc", nullptr);
    return record;
}

const MetaClass& InstanceAssoc::metaClass()
{
    return metaClassRecord();
}

const MetaClass& InstanceAssoc::getMetaClass() const
{
    return metaClassRecord();
}

Object* InstanceAssoc::clone() const
{
    return new (std::nothrow) InstanceAssoc(m_instance, m_description);
}

bool InstanceAssoc::equals(const Object& other) const
{
    if (const auto* assoc = dynamic_cast<const InstanceAssoc*>(&other))
        return assoc->m_instance == m_instance;
    return this == &other;
}

std::uint32_t InstanceAssoc::getHashCode(std::uint32_t size) const
{
    if (size == 0)
        return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(m_instance);
    return static_cast<std::uint32_t>((address >> 6) & 0x1FFFFFFu) % size;
}

// PlugInManager ------------------------------------------------------------

PlugInManager::PlugInManager()
    : PlugInCollection(String("Plugins"), String("PluginBlacklist")),
      m_lock(LocalClassFactory::createInstance(kClassLock))
{}

PlugInManager::~PlugInManager()
{
    routeCancelDeliveries(asSubject(), asObserver());
    m_deferred.clear();
    // Classes first, so that no description links a module that goes.
    for (ClassCategory* category : m_categories)
        for (std::int32_t i = category->countClasses() - 1; i >= 0; --i)
            if (category->at(i)->linkModule() != nullptr)
                removeClass(*category, category->at(i));
    for (Module* module : m_modules) {
        module->unloadModule();
        if (auto* code = dynamic_cast<CodeModule*>(module))
            code->setRegistry(nullptr);
        module->release();
    }
    m_modules.clear();
    clearModulePaths();
    if (m_cache != nullptr) {
        m_cache->flush();
        m_cache->release();
    }
    while (!m_factoryResources.empty())
        unregisterFactory(m_factoryResources.back()->getClassFactory());
    for (ClassCategory* category : m_categories)
        category->release();
    m_categories.clear();
    m_instances.clear();
    m_released.clear();
    if (m_lock != nullptr)
        m_lock->release();
    if (gInstance == this)
        gInstance = nullptr;
}

PlugInManager& PlugInManager::instance()
{
    if (gInstance == nullptr) {
        gInstance = new PlugInManager;
        Kernel::instance().addObjectToRelease(gInstance, true);
    }
    return *gInstance;
}

PlugInManager* PlugInManager::existing()
{
    return gInstance;
}

Object* newPlugInManager()
{
    PlugInManager& manager = PlugInManager::instance();
    manager.retain();
    return &manager;
}

MetaClass& PlugInManager::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newPlugInManager, "PlugInManager", nullptr);
    return record;
}

const MetaClass& PlugInManager::metaClass()
{
    return metaClassRecord();
}

const MetaClass& PlugInManager::getMetaClass() const
{
    return metaClassRecord();
}

Result PlugInManager::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && (iid == kIidPlugInManager || iid == kIidClassAllocator)) {
        retain();
        *object = static_cast<IPlugInManager*>(this);
        return kResultOk;
    }
    if (object != nullptr && iid == kIidObjectSource) {
        retain();
        *object = static_cast<IObjectSource*>(this);
        return kResultOk;
    }
    return PlugInCollection::queryInterface(iid, object);
}

Object* PlugInManager::getObject(const char* name)
{
    if (name != nullptr && std::strcmp(name, "CoreCodeLoader") == 0)
        return &CoreCodeLoader::instance();
    return nullptr;
}

// ---- registration ---------------------------------------------------------

bool PlugInManager::registerClass(ClassDescription* description)
{
    if (description == nullptr)
        return false;
    if (const ClassDescription* known = find(description->getClassID())) {
        if (!sameText(known->getName(), description->getName()))
            reportWarning("UID conflict on class registration: %s (%s %s) => used by: %s (%s %s)\n",
                          asciiOf(description->getName()).chars(), asciiOf(description->getCategory()).chars(),
                          asciiOf(description->getSubCategory()).chars(), asciiOf(known->getName()).chars(),
                          asciiOf(known->getCategory()).chars(), asciiOf(known->getSubCategory()).chars());
        description->release();
        return false;
    }
    for (IClassFilter* filter : m_filters) {
        if (!filter->accept(description->asUnknown())) {
            description->release();
            return false;
        }
    }
    ClassCategory* category = findCategory(description->getCategory());
    if (category == nullptr) {
        category = new ClassCategory(description->getCategory());
        m_categories.push_back(category);
    }
    category->add(description);
    ClassRecord record;
    record.classID = description->getClassID();
    record.description = description;
    // A ready-made factory behind a plain code resource makes instances through its entry.
    if (description->linkModule() == nullptr && dynamic_cast<CodeResource*>(description->link()) != nullptr)
        if (auto* factory = dynamic_cast<ClassFactory*>(description->link()->getClassFactory()))
            record.entry = factory->findClass(record.classID);
    m_classIndex.insert(record);
    return true;
}

PlugInManager::ClassList PlugInManager::readClassList(IClassFactory& factory) const
{
    return readClassList(factory, currentLanguage());
}

PlugInManager::ClassList PlugInManager::readClassList(IClassFactory& factory, const String& language) const
{
    if (language.isEmpty() && !currentLanguage().isEmpty())
        return readClassList(factory, currentLanguage());
    ClassList list;
    VersionInfo info;
    factory.getVersion(info);
    list.version = new VersionDescription(info);
    const std::int32_t count = factory.getNumClasses();
    for (std::int32_t i = 0; i < count; ++i) {
        ClassInfo record;
        if (!factory.getClassDescription(record, i))
            continue;
        if ((record.flags & kClassInfoDiscardable) != 0)
            list.discardable = true;
        auto* description = new ClassDescription(record);
        description->setModuleVersion(list.version);
        auto* attributes = static_cast<PersistentAttributes*>(newPersistentAttributes());
        if (attributes != nullptr) {
            factory.getClassAttributes(*attributes, record.classID, language);
            description->setAttributes(attributes);
            attributes->release();
        }
        list.classes.push_back(description);
    }
    return list;
}

std::vector<ClassDescription*> PlugInManager::readClasses(IClassFactory& factory) const
{
    ClassList list = readClassList(factory);
    list.version->release();
    return list.classes;
}

CodeResource* PlugInManager::resourceOf(IClassFactory* factory) const
{
    if (factory == nullptr)
        return nullptr;
    for (CodeResource* resource : m_factoryResources)
        if (resource->getClassFactory() == factory)
            return resource;
    return nullptr;
}

Result PlugInManager::registerFactory(IClassFactory* factory)
{
    if (factory == nullptr)
        return kResultInvalidArgument;
    factory->retain();
    auto* resource = new CodeResource(factory);
    m_factoryResources.push_back(resource);
    for (ClassDescription* description : readClasses(*factory)) {
        description->setLink(resource);
        registerClass(description);
    }
    return kResultOk;
}

void PlugInManager::removeClass(ClassCategory& category, ClassDescription* description)
{
    category.take(description);
    m_classIndex.remove(description->getClassID(), description);
    description->setLink(nullptr);
    description->release();
}

Result PlugInManager::unregisterFactory(IClassFactory* factory)
{
    CodeResource* resource = resourceOf(factory);
    if (resource == nullptr)
        return kResultInvalidArgument;
    for (ClassCategory* category : m_categories) {
        for (std::int32_t i = category->countClasses() - 1; i >= 0; --i) {
            ClassDescription* description = category->at(i);
            if (description->link() == resource)
                removeClass(*category, description);
        }
    }
    m_factoryResources.erase(std::find(m_factoryResources.begin(), m_factoryResources.end(), resource));
    resource->release();
    return kResultOk;
}

Result PlugInManager::updateFactory(IClassFactory* factory)
{
    CodeResource* resource = resourceOf(factory);
    if (resource == nullptr)
        return kResultInvalidArgument;
    std::vector<ClassDescription*> fresh = readClasses(*factory);
    std::vector<String> changed;
    const auto note = [&changed](const String& name) {
        for (const String& seen : changed)
            if (sameText(seen, name))
                return;
        changed.push_back(name);
    };
    for (ClassCategory* category : m_categories) {
        for (std::int32_t i = category->countClasses() - 1; i >= 0; --i) {
            ClassDescription* description = category->at(i);
            if (description->link() != resource)
                continue;
            const auto kept = std::find_if(fresh.begin(), fresh.end(), [description](ClassDescription* entry) {
                return entry->getClassID() == description->getClassID();
            });
            if (kept != fresh.end()) {
                (*kept)->release();
                fresh.erase(kept);
            } else {
                note(category->name());
                removeClass(*category, description);
            }
        }
    }
    for (ClassDescription* description : fresh) {
        description->setLink(resource);
        note(description->getCategory());
        registerClass(description);
    }
    for (const String& name : changed) {
        Message* message = new Message("ClassCategoryChanged");
        Variant argument;
        argument.setString(name);
        message->addArgument(argument);
        Subject::signal(gPlugInsChannel, message);
        message->release();
    }
    return kResultOk;
}

void PlugInManager::addHook(IUnknown* object)
{
    if (object == nullptr)
        return;
    if (auto* hook = interfaceOf<ICodeResourceHook>(object, kIidCodeResourceHook)) {
        m_hooks.push_back(hook);
        hook->release();
    }
    if (auto* filter = interfaceOf<IClassFilter>(object, kIidClassFilter)) {
        m_filters.push_back(filter);
        filter->release();
    }
}

void PlugInManager::removeHook(IUnknown* object)
{
    if (object == nullptr)
        return;
    if (auto* hook = interfaceOf<ICodeResourceHook>(object, kIidCodeResourceHook)) {
        const auto at = std::find(m_hooks.begin(), m_hooks.end(), hook);
        if (at != m_hooks.end())
            m_hooks.erase(at);
        hook->release();
    }
    if (auto* filter = interfaceOf<IClassFilter>(object, kIidClassFilter)) {
        const auto at = std::find(m_filters.begin(), m_filters.end(), filter);
        if (at != m_filters.end())
            m_filters.erase(at);
        filter->release();
    }
}

// ---- look-ups -------------------------------------------------------------

ClassDescription* PlugInManager::find(const UID& classID) const
{
    const ClassRecord* record = m_classIndex.find(classID);
    return record != nullptr ? record->description : nullptr;
}

ClassCategory* PlugInManager::findCategory(const String& name) const
{
    for (ClassCategory* category : m_categories)
        if (sameText(category->name(), name))
            return category;
    return nullptr;
}

IClassCategory& PlugInManager::getCategory(const String& name)
{
    if (ClassCategory* category = findCategory(name))
        return *category;
    return ClassCategory::empty();
}

IClassDescription* PlugInManager::getClassDescription(const UID& classID)
{
    return find(classID);
}

ClassDescription* PlugInManager::findByName(const String& text) const
{
    const std::u16string_view units(text.chars(), static_cast<std::size_t>(text.length()));
    const std::size_t last = units.rfind(u':');
    std::u16string_view prefix = units;
    std::u16string_view className = units;
    if (last != std::u16string_view::npos) {
        prefix = units.substr(0, last);
        className = units.substr(last + 1);
    }
    std::u16string_view category = prefix;
    std::u16string_view subCategory;
    bool wantsSubCategory = false;
    const std::size_t first = prefix.find(u':');
    if (first != std::u16string_view::npos) {
        category = prefix.substr(0, first);
        subCategory = prefix.substr(first + 1);
        wantsSubCategory = true;
    }
    String categoryName;
    categoryName.append(category.data(), static_cast<std::int32_t>(category.size()));
    const ClassCategory* entry = findCategory(categoryName);
    if (entry == nullptr)
        return nullptr;
    const auto view = [](const String& value) {
        return std::u16string_view(value.chars(), static_cast<std::size_t>(value.length()));
    };
    for (std::int32_t i = 0; i < entry->countClasses(); ++i) {
        ClassDescription* description = entry->at(i);
        if (view(description->getName()) != className)
            continue;
        if (wantsSubCategory && view(description->getSubCategory()) != subCategory)
            continue;
        return description;
    }
    return nullptr;
}

IClassDescription* PlugInManager::getClassDescriptionForName(const String& name)
{
    return findByName(name);
}

IClassDescription* PlugInManager::getClassDescriptionForUrl(const IUrl& url)
{
    if (url.getProtocol().compare(String("class")) != 0)
        return nullptr;
    UID classID;
    if (!parseUid(url.getHostName(), classID))
        return nullptr;
    return find(classID);
}

ClassDescription* PlugInManager::findFromVariant(const Variant& value) const
{
    if (value.kind() == Variant::kObject && value.objectValue() != nullptr) {
        if (auto* boxed = interfaceOf<IBoxedUID>(value.objectValue(), kIidBoxedUID)) {
            UID classID;
            boxed->get(classID);
            boxed->release();
            return find(classID);
        }
    }
    String text;
    value.toString(text);
    if (text.isEmpty())
        return nullptr;
    UID classID;
    if (parseUid(text, classID))
        return find(classID);
    return findByName(text);
}

IClassDescription* PlugInManager::getMetaClassDescription(const UID& classID)
{
    const ClassDescription* description = find(classID);
    if (description == nullptr)
        return nullptr;
    Variant value;
    if (!description->getClassAttribute(value, "Class:MetaClassID"))
        return nullptr;
    String text;
    value.toString(text);
    UID metaID;
    if (!parseUid(text, metaID))
        return nullptr;
    return find(metaID);
}

IClassDescription* PlugInManager::getAlternativeClassDescription(const UID& classID)
{
    const String language = currentLanguage();
    for (CodeResource* resource : m_factoryResources) {
        IClassFactory* factory = resource->getClassFactory();
        if (factory == nullptr)
            continue;
        auto* attributes = static_cast<Attributes*>(newAttributes());
        if (attributes == nullptr)
            return nullptr;
        if (!factory->getClassAttributes(*attributes, classID, language)) {
            attributes->release();
            continue;
        }
        UID alternative;
        const bool named = parseUid(attributes->getString("Class:AltClassID"), alternative) && !(alternative == UID());
        attributes->release();
        return named ? find(alternative) : nullptr;
    }
    return nullptr;
}

ClassDescription* PlugInManager::namedClassOf(IUnknown* object, bool& unnamed) const
{
    unnamed = false;
    if (auto* instance = interfaceOf<IClassInstance>(object, kIidClassInstance)) {
        IClassDescription* named = instance->getClassDescription();
        instance->release();
        return named != nullptr ? find(named->getClassID()) : nullptr;
    }
    if (const Object* framework = objectFrom(object)) {
        const ClassId& classId = framework->getMetaClass().classId;
        if (!classId.isZero())
            return find(uidFromIid(classId));
    }
    unnamed = true;
    return nullptr;
}

ClassDescription* PlugInManager::findOfInstance(IUnknown* object, bool& byAssociation, bool lockHeld) const
{
    byAssociation = false;
    if (object == nullptr)
        return nullptr;
    bool unnamed = false;
    if (lockHeld) {
        // Under the lock no association is of a named instance (one made at
        // a released instance's address takes those out), so the probes come
        // before the two queries that fail on an associated instance.
        ClassDescription* associated = m_instances.findWhileChangesHeld(object);
        if (associated == nullptr && !m_released.emptyWhileChangesHeld())
            associated = m_released.findWhileChangesHeld(object);
        byAssociation = associated != nullptr;
        return byAssociation ? associated : namedClassOf(object, unnamed);
    }
    ClassDescription* named = namedClassOf(object, unnamed);
    if (!unnamed)
        return named;
    ClassDescription* associated = m_instances.find(object);
    if (associated == nullptr)
        associated = m_released.find(object);
    byAssociation = associated != nullptr;
    return associated;
}

IClassDescription* PlugInManager::getClassDescriptionOfInstance(IUnknown* object)
{
    bool byAssociation = false;
    return findOfInstance(object, byAssociation, false);
}

// ---- instances ------------------------------------------------------------

Result PlugInManager::createLocked(ClassDescription& description, const Iid& iid, void** object)
{
    ICodeResource* link = description.link();
    IClassFactory* factory = link != nullptr ? link->getClassFactory() : nullptr;
    if (factory == nullptr)
        return kResultClassNotFound;
    CodeModule* module = description.linkModule();
    const Result result = factory->createInstance(description.getClassID(), iid, object);
    if (result != kResultOk || *object == nullptr) {
        if (module != nullptr)
            module->tryUnload(false);
        return result;
    }
    if (module != nullptr)
        module->addInstance();
    noteInstance(description, static_cast<IUnknown*>(*object));
    return result;
}

void PlugInManager::noteInstance(ClassDescription& description, IUnknown* made)
{
    // An instance released while held elsewhere is either this one again or
    // gone, and this one has its memory: its associations end here.
    forgetIn(m_released, made);
    if (auto* instance = interfaceOf<IClassInstance>(made, kIidClassInstance)) {
        instance->setClassDescription(&description);
        instance->release();
        return;
    }
    const Object* framework = objectFrom(made);
    if (framework == nullptr || framework->getMetaClass().classId.isZero())
        m_instances.add(made, &description);
}

Result PlugInManager::createInstance(const UID& classID, const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    *object = nullptr;
    ScopedLock locked(m_lock);
    const ClassRecord* record = m_classIndex.find(classID);
    if (record == nullptr)
        return kResultClassNotFound;
    if (record->entry != nullptr) {
        // No module to load or count: the factory's entry makes it at once.
        const Result result = ClassFactory::createFrom(*record->entry, classID, iid, object);
        if (result == kResultOk && *object != nullptr)
            noteInstance(*record->description, static_cast<IUnknown*>(*object));
        return result;
    }
    return createLocked(*record->description, iid, object);
}

Result PlugInManager::createInstanceByName(const String& name, const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    *object = nullptr;
    ScopedLock locked(m_lock);
    ClassDescription* description = findByName(name);
    if (description == nullptr)
        return kResultClassNotFound;
    return createLocked(*description, iid, object);
}

void PlugInManager::releaseInstance(IUnknown* object)
{
    if (object == nullptr)
        return;
    ScopedLock locked(m_lock);
    bool byAssociation = false;
    ClassDescription* description = findOfInstance(object, byAssociation, true);
    CodeModule* module = description != nullptr ? description->linkModule() : nullptr;
    // The object's destructor may unregister its class: the description, and
    // through it the module, stay for the work after the release. Without a
    // module nothing after the release reads the description.
    if (module != nullptr)
        description->retain();
    const std::uint32_t left = object->release();
    // Only the last reference ends the instance: one held elsewhere keeps its module loaded.
    if (module != nullptr && left == 0) {
        module->removeInstance();
        module->tryUnload(false);
    }
    if (byAssociation) {
        // Held elsewhere, the instance keeps its class for look-ups until its
        // address is handed out again.
        ClassDescription* taken = m_instances.takeFirst(object);
        if (left == 0)
            forgetIn(m_released, object);
        else if (taken != nullptr)
            m_released.add(object, taken);
    }
    if (module != nullptr)
        description->release();
}

IUnknown* PlugInManager::createMetaClass(const UID& classID)
{
    IClassDescription* description = getMetaClassDescription(classID);
    if (description == nullptr)
        return nullptr;
    void* object = nullptr;
    if (createInstance(description->getClassID(), kIidMetaClassObject, &object) != kResultOk)
        return nullptr;
    return static_cast<IUnknown*>(object);
}

// ---- scripting ------------------------------------------------------------

bool PlugInManager::invokeMethod(Variant& result, Message& message)
{
    const Variant none;
    const Variant& argument = message.argCount() > 0 ? message.arg(0) : none;
    if (message.matches("createInstance")) {
        result.clear();
        if (ClassDescription* description = findFromVariant(argument)) {
            void* object = nullptr;
            if (createInstance(description->getClassID(), kIidScriptObject, &object) == kResultOk &&
                object != nullptr) {
                result.takeObject(static_cast<IScriptObject*>(object));
                static_cast<IScriptObject*>(object)->release();
            }
        }
        return true;
    }
    if (message.matches("getClassDescription")) {
        result.clear();
        if (ClassDescription* description = findFromVariant(argument))
            if (Object* copy = description->clone()) {
                result.takeObject(copy);
                copy->release();
            }
        return true;
    }
    if (message.matches("newIterator")) {
        result.clear();
        String name;
        argument.toString(name);
        auto* copies = new ObjectArray;
        copies->setOwnsObjects(true);
        if (const ClassCategory* category = findCategory(name))
            for (std::int32_t i = 0; i < category->countClasses(); ++i)
                if (Object* copy = category->at(i)->clone())
                    copies->add(copy);
        if (HoldingIterator* iterator = HoldingIterator::create(*copies)) {
            result.takeObject(iterator);
            iterator->release();
        }
        copies->release();
        return true;
    }
    return Object::invokeMethod(result, message);
}

}  // namespace Zyn
