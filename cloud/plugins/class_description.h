#pragma once
// Class and version descriptions: the class registry's record of one
// creatable class (class ID, category, name, sub-category, description, the
// providing module's version, further class attributes and the code that
// creates its instances) and of one module's version. Zyn::ClassInfo and
// Zyn::VersionInfo carry the same data from a module's factory to the
// registry. One thread at a time per object.

#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/object.h"
#include "cloud/base/uid.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class CodeModule;
class ICodeResource;
class IUrl;

inline constexpr Iid kIidClassDescription = iidFromText("{E889006D-D582-4893-9AA3-8DF93ECD2D8B}");
inline constexpr Iid kIidVersionDescription = iidFromText("{52E6FF91-6721-47F5-94AC-C6271F14BF2E}");

// ClassInfo flag: the class's module is discardable; its class list is never cached.
inline constexpr std::uint32_t kClassInfoDiscardable = 1;

struct ClassInfo {
    std::uint32_t flags = 0;
    UID classID;
    String category;
    String name;
    String subCategory;
    String description;
};

struct VersionInfo {
    String name;
    String version;
    String vendor;
    String copyright;
    String url;
};

// The same 16 bytes, between the kernel's identifiers and UIDs.
UID uidFromIid(const Iid& iid);
Iid iidFromUid(const UID& uid);
// A hash of all 16 bytes for in-memory tables, every bit of it mixed.
std::uint64_t mixedHashOf(const UID& uid);

class IVersionDescription : public IUnknown {
public:
    virtual const String& getName() const = 0;
    virtual const String& getVersion() const = 0;
    virtual const String& getVendor() const = 0;
    virtual const String& getCopyright() const = 0;
    virtual const String& getUrl() const = 0;

protected:
    ~IVersionDescription() = default;
};

class IClassDescription : public IUnknown {
public:
    virtual const UID& getClassID() const = 0;
    virtual const String& getCategory() const = 0;
    virtual const String& getName() const = 0;
    virtual const String& getSubCategory() const = 0;
    virtual const String& getDescription() const = 0;
    // A copy without link, the caller's reference; null when memory runs out.
    virtual IClassDescription* cloneDescription() const = 0;
    // The module's version, else one process-wide empty description; not retained.
    virtual const IVersionDescription& getModuleVersion() const = 0;
    // False when there is no attribute list or no such attribute.
    virtual bool getClassAttribute(Variant& value, const char* name) const = 0;
    // Every class attribute into the list; false when there is none.
    virtual bool getClassAttributes(IAttributeList& list) const = 0;
    // "Class:LocalizedName" (and so on) when it is a non-empty string, else the plain field.
    virtual void getLocalizedName(String& text) const = 0;
    virtual void getLocalizedDescription(String& text) const = 0;
    virtual void getLocalizedSubCategory(String& text) const = 0;
    // "class://{class ID}/category/name".
    virtual void toUrl(IUrl& url) const = 0;
    // The link's type; "Native" without a link.
    virtual const char* getCodeType() const = 0;

protected:
    ~IClassDescription() = default;
};

class VersionDescription final : public Object, public IVersionDescription {
public:
    VersionDescription() = default;
    explicit VersionDescription(const VersionInfo& info);
    VersionDescription(const VersionDescription& other);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    void toInfo(VersionInfo& info) const;
    // The process-wide empty description, made once.
    static const VersionDescription& empty();

    const String& getName() const override { return m_info.name; }
    const String& getVersion() const override { return m_info.version; }
    const String& getVendor() const override { return m_info.vendor; }
    const String& getCopyright() const override { return m_info.copyright; }
    const String& getUrl() const override { return m_info.url; }

    // Only the fields that are set are saved; missing keys load as empty.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // "name", "version", "vendor", "copyright", "url".
    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;

private:
    VersionInfo m_info;
};

Object* newVersionDescription();

class ClassDescription : public Object, public IClassDescription {
public:
    ClassDescription();
    explicit ClassDescription(const ClassInfo& info);
    // Class ID and strings copied, the version shared, the attributes deep-copied, no link.
    ClassDescription(const ClassDescription& other);
    ~ClassDescription() override;

    // The description's own interface, the link's code resource, then the object's.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    // Class ID and strings; the flags are left as they are.
    void toInfo(ClassInfo& info) const;

    const UID& getClassID() const override { return m_classID.value(); }
    const String& getCategory() const override { return m_category; }
    const String& getName() const override { return m_name; }
    const String& getSubCategory() const override { return m_subCategory; }
    const String& getDescription() const override { return m_description; }
    IClassDescription* cloneDescription() const override;
    const IVersionDescription& getModuleVersion() const override;
    bool getClassAttribute(Variant& value, const char* name) const override;
    bool getClassAttributes(IAttributeList& list) const override;
    void getLocalizedName(String& text) const override;
    void getLocalizedDescription(String& text) const override;
    void getLocalizedSubCategory(String& text) const override;
    void toUrl(IUrl& url) const override;
    const char* getCodeType() const override;

    void setClassID(const UID& classID) { m_classID.set(classID); }
    void setCategory(const String& text) { m_category = text; }
    void setName(const String& text) { m_name = text; }
    void setSubCategory(const String& text) { m_subCategory = text; }
    void setDescription(const String& text) { m_description = text; }
    // Retained; null clears.
    void setModuleVersion(VersionDescription* version);
    VersionDescription* moduleVersion() const { return m_moduleVersion; }
    // Retained; null clears.
    void setAttributes(PersistentAttributes* attributes);
    PersistentAttributes* attributes() const { return m_attributes; }
    // Retained; null clears.
    void setLink(ICodeResource* link);
    ICodeResource* link() const { return m_link; }
    // The link as a plug-in module, resolved once when it is set; else null.
    CodeModule* linkModule() const { return m_linkModule; }

    // Equal class IDs for another description, else identity.
    bool equals(const Object& other) const override;
    std::uint32_t getHashCode(std::uint32_t size) const override;
    // The name.
    bool toString(String& text, std::int32_t flags) const override;
    // Fails for a class ID that does not parse or an empty name or category.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;
    // "getClassAttribute" (name): the value, empty when absent.
    bool invokeMethod(Variant& result, Message& message) override;

private:
    Boxed::UID m_classID;
    String m_category;
    String m_name;
    String m_subCategory;
    String m_description;
    VersionDescription* m_moduleVersion = nullptr;
    PersistentAttributes* m_attributes = nullptr;
    ICodeResource* m_link = nullptr;
    CodeModule* m_linkModule = nullptr;
};

Object* newClassDescription();

}  // namespace Zyn
