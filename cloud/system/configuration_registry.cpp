#include "cloud/system/configuration_registry.h"

#include "cloud/base/configuration_values.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/system/settings.h"

#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

bool readText(String& text, const char* section, const char* key)
{
    return Registry::getString(text, section, key);
}

CString asciiOf(const Variant& value)
{
    String text;
    value.toString(text);
    CString bytes;
    bytes.appendString(text, kEncodingAscii);
    return bytes;
}

}  // namespace

Registry& Registry::instance()
{
    Kernel& kernel = Kernel::instance();
    if (auto* known = static_cast<Registry*>(kernel.singleton(kSingletonEntry)))
        return *known;
    auto* registry = new Registry;
    kernel.setSingleton(kSingletonEntry, registry);
    kernel.addObjectToRelease(registry, true);
    setConfigurationTextReader(&readText);
    return *registry;
}

bool Registry::getString(String& text, const char* section, const char* key)
{
    Variant value;
    text.clear();
    if (!instance().getValue(value, section, key))
        return false;
    if (value.kind() == Variant::kString)
        text = value.asString();
    return true;
}

Registry::Registry() : m_store(new XmlSettings(String())) {}

Registry::~Registry()
{
    m_store->release();
    Message destroyed("destroyed");
    signal(&destroyed);
    Kernel& kernel = Kernel::instance();
    if (kernel.singleton(kSingletonEntry) == this) {
        kernel.setSingleton(kSingletonEntry, nullptr);
        setConfigurationTextReader(nullptr);
    }
}

const MetaClass& Registry::metaClass()
{
    static MetaClass record(&Object::metaClass(), &newRegistry, "Registry", nullptr);
    return record;
}

const MetaClass& Registry::getMetaClass() const
{
    return metaClass();
}

Result Registry::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidRegistry) {
        retain();
        *object = static_cast<IRegistry*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void Registry::setValue(const char* section, const char* key, const Variant& value)
{
    const String path(section != nullptr ? section : "", kEncodingAscii);
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_store->insertSectionSorted(path).attributes().setAttribute(key, value, kAttributeShare);
    }
    const String sectionText(section != nullptr ? section : "");
    const String keyText(key != nullptr ? key : "");
    Variant first;
    first.setString(sectionText);
    Variant second;
    second.setString(keyText);
    Message changed("changed", first, second);
    signal(&changed);
}

bool Registry::getValue(Variant& value, const char* section, const char* key)
{
    value.clear();
    const String path(section != nullptr ? section : "", kEncodingAscii);
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_store->getAttributes(path).getAttribute(value, key);
}

std::vector<String> Registry::sectionPaths()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    std::vector<String> paths;
    for (const Settings::Section* section : m_store->sections())
        paths.push_back(section->path());
    return paths;
}

bool Registry::invokeMethod(Variant& result, Message& message)
{
    if (std::strcmp(message.identifier(), "getValue") != 0)
        return Object::invokeMethod(result, message);
    const CString section = asciiOf(message.arg(0));
    const CString key = asciiOf(message.arg(1));
    Variant value;
    if (getValue(value, section.chars() != nullptr ? section.chars() : "", key.chars() != nullptr ? key.chars() : ""))
        result = value;
    return true;
}

// ---- Loader ---------------------------------------------------------------------

MetaClass& Loader::metaClassRecord()
{
    static MetaClass record(&PersistentAttributes::metaClass(), &newLoader, "Loader", "Configuration");
    return record;
}

const MetaClass& Loader::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Loader::getMetaClass() const
{
    return metaClass();
}

bool Loader::load(Storage& storage)
{
    if (!PersistentAttributes::load(storage))
        return false;
    Registry& registry = Registry::instance();
    for (std::int32_t i = 0; i < countAttributes(); ++i) {
        CString name;
        Variant value;
        if (!getAttributeName(name, i) || !getAttributeValue(value, i) || name.chars() == nullptr)
            continue;
        const std::string text(name.chars());
        const std::size_t dot = text.rfind('.');
        if (dot == std::string::npos)
            continue;
        registry.setValue(text.substr(0, dot).c_str(), text.substr(dot + 1).c_str(), value);
    }
    return true;
}

Object* newRegistry()
{
    return new (std::nothrow) Registry;
}

Object* newLoader()
{
    return new (std::nothrow) Loader;
}

}  // namespace Zyn
