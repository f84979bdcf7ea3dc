#pragma once
// Zyn::ObjectTable: a process-wide directory of named framework objects that
// a host application or a script publishes: each entry an object (retained),
// a 16-byte ID, a name and flags (bit 0: the host application). Changes
// signal "changed" to the table's observers. No lock: one thread changes it.

#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/uid.h"

#include <cstdint>

namespace Zyn {

class IUrl;

inline constexpr Iid kIidObjectTable = iidFromText("{89656398-20A4-4107-A052-F0A28EFBAF53}");
// Entry flags: bit 0, the host application.
inline constexpr std::int32_t kObjectIsHostApp = 1;

class IObjectTable : public IUnknown {
public:
    // kResultInvalidPointer for null; the same object may come twice.
    virtual Result registerObject(IUnknown* object, const UID& id, const char* name, std::int32_t flags) = 0;
    // kResultFalse when no entry holds the object.
    virtual Result unregisterObject(IUnknown* object) = 0;
    virtual std::int32_t count() = 0;
    // Empty outside 0..count-1.
    virtual CString nameAt(std::int32_t index) = 0;
    // The look-ups answer without a reference of the caller's own.
    virtual IUnknown* objectAt(std::int32_t index) = 0;
    virtual IUnknown* getObjectByID(const UID& id) = 0;
    // Without an entry of the name, "hostapp" (any case) finds the first host entry.
    virtual IUnknown* getObjectByName(const char* name) = 0;
    // The host names the entry; a path is found through its node interface.
    virtual IUnknown* getObjectByUrl(const IUrl& url) = 0;

protected:
    ~IObjectTable() = default;
};

class ObjectTableEntry final : public Object {
public:
    ObjectTableEntry() = default;
    ObjectTableEntry(IUnknown* object, const UID& id, const char* name, std::int32_t flags);
    ~ObjectTableEntry() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    std::int32_t flags = 0;
    IUnknown* object = nullptr;
    UID id;
    CString name;
};

class ObjectTable final : public Object, public IObjectTable {
public:
    ObjectTable();
    ~ObjectTable() override;

    // Made on first use and put on the kernel's release list.
    static ObjectTable& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    Result registerObject(IUnknown* object, const UID& id, const char* name, std::int32_t flags) override;
    Result unregisterObject(IUnknown* object) override;
    std::int32_t count() override { return m_entries.count(); }
    CString nameAt(std::int32_t index) override;
    IUnknown* objectAt(std::int32_t index) override;
    IUnknown* getObjectByID(const UID& id) override;
    IUnknown* getObjectByName(const char* name) override;
    IUnknown* getObjectByUrl(const IUrl& url) override;

    // Scripts: any property name is an entry's name; the methods
    // "registerObject", "unregisterObject", "getObjectByName",
    // "getObjectByID" and "getObjectByUrl".
    bool getProperty(Variant& value, const char* name) override;
    bool invokeMethod(Variant& result, Message& message) override;

private:
    ObjectTableEntry* entryAt(std::int32_t index) const;
    void signalChanged();

    ObjectArray m_entries;
};

Object* newObjectTable();

}  // namespace Zyn
