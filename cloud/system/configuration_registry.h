#pragma once
// Zyn::Registry: the process-wide table of configuration values in sections,
// kept in memory only; a change is announced to its observers as "changed"
// (section, key). Zyn::Loader fills it from a configuration file: each
// attribute "Section.Name.Key" is the key after the last '.' in the section
// before it. Any thread that holds no other registry call (one lock).

#include "cloud/base/attributes.h"
#include "cloud/base/object.h"

#include <mutex>

namespace Zyn {

class XmlSettings;

inline constexpr Iid kIidRegistry = iidFromText("{109CF9C7-202C-4D43-B127-E9B996053745}");

class IRegistry : public IUnknown {
public:
    virtual void setValue(const char* section, const char* key, const Variant& value) = 0;
    // Cleared first; true when found. A missing section is appended, empty.
    virtual bool getValue(Variant& value, const char* section, const char* key) = 0;

protected:
    ~IRegistry() = default;
};

class Registry final : public Object, public IRegistry {
public:
    static constexpr std::int32_t kSingletonEntry = 5;

    // Entry 5 of the kernel's table, made on first use and released at unload.
    static Registry& instance();
    // A string value's text, else empty; true when the key exists.
    static bool getString(String& text, const char* section, const char* key);

    Registry();
    ~Registry() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    void setValue(const char* section, const char* key, const Variant& value) override;
    bool getValue(Variant& value, const char* section, const char* key) override;
    // The sections' paths in their order.
    std::vector<String> sectionPaths();

    // "getValue" (section, key): the value, or an empty variant.
    bool invokeMethod(Variant& result, Message& message) override;

private:
    std::mutex m_lock;
    XmlSettings* m_store;
};

class Loader final : public PersistentAttributes {
public:
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // The attributes, then each named "a.b" into the registry.
    bool load(Storage& storage) override;
};

Object* newRegistry();
Object* newLoader();

}  // namespace Zyn
