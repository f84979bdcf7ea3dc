#pragma once
// The kernel's list of registered meta-classes, in registration order, with a
// table by name (100 buckets). Not counted; used without a lock on the
// loading thread and the thread that starts and stops the library.

#include "cloud/base/meta_class.h"

#include <array>
#include <cstdint>
#include <list>

namespace Zyn {

inline constexpr Iid kIidTypeLibrary = iidFromText("{25CA4B07-72B2-46D9-A59F-C5B398B4C3BF}");

struct PropertyDescription {
    const char* name = nullptr;
    const char* type = nullptr;
    std::int32_t value = 0;
};

class IPropertyDescriptionReceiver {
public:
    virtual void addDescription(const PropertyDescription& description) = 0;

protected:
    ~IPropertyDescriptionReceiver() = default;
};

class ITypeLibrary : public IUnknown {
public:
    virtual const char* getLibraryName() const = 0;
    virtual const ITypeInfo* findTypeInfo(const char* name) const = 0;
    virtual Result getPropertyDescriptions(IPropertyDescriptionReceiver& receiver,
                                           const MetaClass& metaClass) const = 0;

protected:
    ~ITypeLibrary() = default;
};

class ClassList : public ITypeLibrary {
public:
    static constexpr std::uint32_t kBucketCount = 100;

    ClassList() = default;
    ClassList(const ClassList&) = delete;
    ClassList& operator=(const ClassList&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    // "Native Classes" when no name is set.
    const char* getLibraryName() const override;
    // Answers null: scripts find classes through the class factory.
    const ITypeInfo* findTypeInfo(const char* name) const override;
    // Each property of the class's own table as {name, "", 1}; kResultOk.
    Result getPropertyDescriptions(IPropertyDescriptionReceiver& receiver, const MetaClass& metaClass) const override;

    // Appends to the list and to its name's bucket; a second class under one
    // name stays behind the first. False when memory ran out (nothing added).
    bool add(MetaClass& metaClass);
    // A new object of the class first registered under the name (exact case),
    // null when none is or it is abstract.
    Object* createObject(const char* name) const;
    const MetaClass* findByName(const char* name) const;
    // The first registered class with the identifier; null for all zero.
    const MetaClass* findMetaClass(const ClassId& classId) const;

    const std::list<MetaClass*>& classes() const { return m_classes; }
    std::int32_t entryCount() const { return m_entryCount; }

private:
    struct NameEntry {
        const char* key;
        MetaClass* metaClass;
    };
    static std::uint32_t bucketOf(const char* key);

    const char* m_name = nullptr;
    std::list<MetaClass*> m_classes;
    std::array<std::list<NameEntry>, kBucketCount> m_buckets;
    std::int32_t m_entryCount = 0;
};

}  // namespace Zyn
