#include "cloud/plugins/core_module.h"

#include "cloud/base/attributes.h"
#include "cloud/base/kernel.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/property_file.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/system/executable_loader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

CoreCodeLoader* gCoreLoader = nullptr;

// The "key=value" lines through the framework's one property-file reader.
void readProperties(const char* text, std::size_t length, PropertyFile& file)
{
    static constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    auto* stream = new MemoryStream;
    stream->write(kUtf8Mark, 3);
    if (length > 0)
        stream->write(text, static_cast<std::int32_t>(length));
    stream->seek(0, 0);
    file.loadFrom(*stream);
    stream->release();
}

String valueOf(const PropertyFile& file, const char* key)
{
    const StringDictionary& entries = file.entries();
    for (std::int32_t i = 0; i < entries.count(); ++i)
        if (entries.keyAt(i).compare(String(key)) == 0)
            return entries.valueAt(i);
    return String();
}

// The native code resource's plain form: the factory and the library, no entry point at unload.
class CoreCodeResource final : public CodeResource {
public:
    explicit CoreCodeResource(IExecutableImage* image) : m_image(image) {}
    ~CoreCodeResource() override
    {
        releaseFactory();
        m_image->release();
    }
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidExecutableImage)
            return m_image->queryInterface(iid, object);
        return CodeResource::queryInterface(iid, object);
    }
    const char* getType() override { return "Core"; }
    IAttributeList* getMetaInfo() override { return m_image->getMetaInfo(); }
    bool getPath(IUrl& url) override { return m_image->getPath(url); }
    IExecutableImage& image() { return *m_image; }
    void setFactory(IClassFactory* factory) { m_factory = factory; }

private:
    IExecutableImage* m_image;
};

class ClassReference final : public Unknown, public ICoreClassReference {
public:
    explicit ClassReference(const CoreClassRecord& record) : m_record(record) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidUnknown || iid == kIidCoreClassReference) {
            retain();
            *object = static_cast<ICoreClassReference*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const CoreClassRecord* getClassRecord() override { return &m_record; }
    bool getClassID(UID& uid) override
    {
        return m_record.classID != nullptr && m_record.classID[0] == '{' && uid.fromCString(m_record.classID);
    }

private:
    const CoreClassRecord& m_record;
};

}  // namespace

// CoreCodeLoader ---------------------------------------------------------------

CoreCodeLoader::~CoreCodeLoader()
{
    if (gCoreLoader == this)
        gCoreLoader = nullptr;
}

CoreCodeLoader& CoreCodeLoader::instance()
{
    if (gCoreLoader == nullptr) {
        gCoreLoader = new CoreCodeLoader;
        Kernel::instance().addObjectToRelease(gCoreLoader, true);
    }
    return *gCoreLoader;
}

bool CoreCodeLoader::isCodeResource(const IUrl& url)
{
    return NativeCodeLoader::instance().isCodeResource(url);
}

Result CoreCodeLoader::createCodeResource(ICodeResource*& resource, const IUrl& url)
{
    resource = nullptr;
    IExecutableImage* image = nullptr;
    const Result loaded = System::instance().loadImage(url, image);
    if (loaded != kResultOk || image == nullptr)
        return loaded != kResultOk ? loaded : kResultFailed;
    auto* core = new CoreCodeResource(image);
    auto get = reinterpret_cast<CoreGetClassInfoBundleFunction>(image->getFunctionPointer("CoreGetClassInfoBundle"));
    const CoreClassInfoBundle* bundle = nullptr;
    if (get != nullptr) {
        try {
            bundle = get(kCoreBundleVersion);
        } catch (...) {
            bundle = nullptr;
        }
    }
    if (bundle != nullptr)
        core->setFactory(createClassFactory(*bundle));
    if (core->getClassFactory() == nullptr) {
        core->release();
        return kResultFailed;
    }
    resource = core;
    return kResultOk;
}

bool CoreCodeLoader::describeClass(ClassInfo& info, const CoreClassRecord& record)
{
    for (ICoreClassHandler* handler : m_handlers)
        if (handler->describe(info, record))
            return true;
    return false;
}

IUnknown* CoreCodeLoader::createInstance(const CoreClassRecord& record, const Iid& iid)
{
    if (!(iid == kIidCoreClassReference)) {
        for (ICoreClassHandler* handler : m_handlers)
            if (IUnknown* object = handler->create(record, iid))
                return object;
    }
    return static_cast<ICoreClassReference*>(new ClassReference(record));
}

void CoreCodeLoader::addHandler(ICoreClassHandler* handler)
{
    if (handler != nullptr)
        m_handlers.push_back(handler);
}

void CoreCodeLoader::removeHandler(ICoreClassHandler* handler)
{
    const auto at = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (at != m_handlers.end())
        m_handlers.erase(at);
}

IClassFactory* CoreCodeLoader::createClassFactory(const CoreClassInfoBundle& bundle)
{
    return new CoreClassFactory(bundle, *this);
}

// CoreClassFactory ---------------------------------------------------------------

CoreClassFactory::CoreClassFactory(const CoreClassInfoBundle& bundle, CoreCodeLoader& loader)
    : m_bundle(bundle), m_loader(loader)
{
    if (bundle.moduleAttributes == nullptr)
        return;
    PropertyFile file;
    readProperties(bundle.moduleAttributes, std::strlen(bundle.moduleAttributes), file);
    m_version.name = valueOf(file, "name");
    m_version.version = valueOf(file, "version");
    m_version.vendor = valueOf(file, "vendor");
    m_version.copyright = valueOf(file, "copyright");
    m_version.url = valueOf(file, "url");
}

Result CoreClassFactory::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidClassFactory || iid == kIidClassAllocator || iid == kIidUnknown) {
        retain();
        *object = static_cast<IClassFactory*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

const CoreClassRecord* CoreClassFactory::find(const UID& classID) const
{
    char text[UID::kTextBytes];
    classID.toCString(text);
    for (std::int32_t i = 0; i < (m_bundle.count > 0 ? m_bundle.count : 0); ++i) {
        const CoreClassRecord* record = m_bundle.classes[i];
        if (record != nullptr && record->classID != nullptr && strcasecmp(record->classID, text) == 0)
            return record;
    }
    return nullptr;
}

void CoreClassFactory::describe(ClassInfo& info, const CoreClassRecord& record)
{
    info = ClassInfo();
    if (record.classID == nullptr || !info.classID.fromCString(record.classID))
        info.classID = UID();
    info.flags = record.flags & 1u;
    const char* category = record.category != nullptr ? record.category : "";
    if (const char* colon = std::strchr(category, ':')) {
        info.category = String(std::string(category, colon).c_str());
        info.subCategory = String(colon + 1);
    } else {
        info.category = String(category);
    }
    info.name = String(record.name != nullptr ? record.name : "", kEncodingUtf8);
    m_loader.describeClass(info, record);
}

bool CoreClassFactory::getClassDescription(ClassInfo& info, std::int32_t index)
{
    if (index < 0 || index >= getNumClasses() || m_bundle.classes[index] == nullptr)
        return false;
    describe(info, *m_bundle.classes[index]);
    return true;
}

bool CoreClassFactory::getClassAttributes(IAttributeList& list, const UID& classID, const String&)
{
    const CoreClassRecord* record = find(classID);
    if (record == nullptr)
        return false;
    ClassInfo info;
    describe(info, *record);
    bool answer = false;
    if (!info.subCategory.isEmpty()) {
        Variant folder;
        folder.setString(info.subCategory);
        list.setAttribute("Class:Folder", folder, kAttributeCopy);
        answer = true;
    }
    const char* text = record->attributes != nullptr ? record->attributes : "";
    if (text[0] == '{') {
        if (const char* close = std::strchr(text, '}')) {
            const String component(std::string(text, close + 1).c_str());
            Variant value;
            value.setString(component);
            list.setAttribute("Class:ComponentClassID", value, kAttributeCopy);
            text = close + 1;
        }
    }
    if (text[0] != '\0') {
        PropertyFile file;
        readProperties(text, std::strlen(text), file);
        const StringDictionary& entries = file.entries();
        for (std::int32_t i = 0; i < entries.count(); ++i) {
            CString key;
            key.appendString(entries.keyAt(i), kEncodingUtf8);
            const String value = entries.valueAt(i);
            Variant variant;
            variant.setString(value);
            list.setAttribute(key.chars(), variant, kAttributeCopy);
        }
    }
    return answer;
}

Result CoreClassFactory::createInstance(const UID& classID, const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    *object = nullptr;
    const CoreClassRecord* record = find(classID);
    if (record == nullptr)
        return kResultNoInterface;
    IUnknown* made = m_loader.createInstance(*record, iid);
    if (made == nullptr)
        return kResultNoInterface;
    const Result result = made->queryInterface(iid, object);
    made->release();
    return result;
}

}  // namespace Zyn
