#pragma once
// IClassFactory: how a code module tells the class registry which classes it
// offers and creates their instances; Zyn::ClassFactory is the framework's
// ready-made one, filled by its module before it is handed out and then
// only read (no lock). The library keeps one for its own classes, which the
// kernel fills from the registered meta-classes with a class ID.

#include "cloud/base/kernel.h"
#include "cloud/base/unknown.h"
#include "cloud/plugins/class_description.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zyn {

class ITranslationTable;

inline constexpr Iid kIidClassFactory = iidFromText("{BEAC2A68-8C44-4CE3-B446-589BD9215CEE}");
inline constexpr Iid kIidClassAllocator = iidFromText("{C489642F-ED26-490F-B60A-67886458B0C1}");

// What creates instances by class ID: every class factory and the class registry.
class IClassAllocator : public IUnknown {
public:
    // kResultClassNotFound for an unknown class or a failed create, else the
    // new object's queryInterface answer (the allocator keeps no reference).
    virtual Result createInstance(const UID& classID, const Iid& iid, void** object) = 0;

protected:
    ~IClassAllocator() = default;
};

class IClassFactory : public IClassAllocator {
public:
    virtual void getVersion(VersionInfo& version) = 0;
    virtual std::int32_t getNumClasses() = 0;
    // False, the record untouched, for an index outside 0..count-1.
    virtual bool getClassDescription(ClassInfo& info, std::int32_t index) = 0;
    // Attributes of the class for the language; false when none were provided.
    virtual bool getClassAttributes(IAttributeList& list, const UID& classID, const String& language) = 0;

protected:
    ~IClassFactory() = default;
};

// Asked first for class attributes.
class IClassAttributeProvider {
public:
    virtual bool getClassAttributes(IAttributeList& list, const UID& classID, const String& language) = 0;

protected:
    ~IClassAttributeProvider() = default;
};

// A new object of the class with the caller's reference, or null.
using ClassCreateFunction = IUnknown* (*)(const UID& classID, void* userData);

class ClassFactory final : public Unknown, public IClassFactory, public IKernelClassSink {
public:
    struct Entry {
        ClassInfo info;
        ClassCreateFunction create = nullptr;
        void* userData = nullptr;
        // Owned; none at first.
        PersistentAttributes* attributes = nullptr;
    };

    ClassFactory();
    ~ClassFactory() override;

    // IClassFactory, and the allocator identifier with the same interface.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result createInstance(const UID& classID, const Iid& iid, void** object) override;
    // createInstance for the class of a known entry.
    static Result createFrom(const Entry& entry, const UID& classID, const Iid& iid, void** object);
    void getVersion(VersionInfo& version) override { version = m_version; }
    std::int32_t getNumClasses() override { return static_cast<std::int32_t>(m_entries.size()); }
    bool getClassDescription(ClassInfo& info, std::int32_t index) override;
    bool getClassAttributes(IAttributeList& list, const UID& classID, const String& language) override;

    void setVersion(const VersionInfo& version) { m_version = version; }
    // An instance of the meta-class given as user data.
    bool registerClass(const ClassInfo& info, const MetaClass& metaClass);
    // A class ID already present warns "UID conflict on class registration"
    // and answers false; the earlier entry stays.
    bool registerClass(const ClassInfo& info, ClassCreateFunction create, void* userData);
    Entry* findClass(const UID& classID) const;
    // Not owned; asked before the entries.
    void setAttributeProvider(IClassAttributeProvider* provider) { m_provider = provider; }
    void setFolderAttributes(bool on) { m_folderAttributes = on; }
    // Translations through the table (not owned; none: no translation).
    void setLocalizedAttributes(bool on, ITranslationTable* table)
    {
        m_localizedAttributes = on;
        m_translations = table;
    }

    // The kernel's entries: one class per registered meta-class with a class
    // ID; a meta-class entered before is skipped without a warning.
    void addClass(const KernelClassEntry& entry, const MetaClass& metaClass) override;

    // The library's own factory, while one exists.
    static ClassFactory* library();
    static void setLibrary(ClassFactory* factory);

private:
    static constexpr std::size_t kBuckets = 256;
    static std::size_t bucketOf(const UID& classID);

    VersionInfo m_version;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::array<std::vector<Entry*>, kBuckets> m_index;
    IClassAttributeProvider* m_provider = nullptr;
    bool m_folderAttributes = false;
    bool m_localizedAttributes = false;
    ITranslationTable* m_translations = nullptr;
};

// The kernel's class constants as class attributes.
class ClassConstantsProvider final : public IClassAttributeProvider {
public:
    bool getClassAttributes(IAttributeList& list, const UID& classID, const String& language) override;
};

}  // namespace Zyn
