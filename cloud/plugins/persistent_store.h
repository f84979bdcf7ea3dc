#pragma once
// Zyn::PersistentStore: framework objects kept in an SQL database. Clients
// register classes (before the database opens), give a location, then store,
// update, remove and query objects. At opening, the classes are mapped to
// tables, columns, link tables and views; every class gets its prepared
// statements. The SQL engine is a registry class, created by class ID; the
// store talks to it only through the engine interfaces. Names in SQL texts
// come only from registered class types and are always quoted; every value
// is a bound parameter.

#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/plugins/sql_engine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zyn {

class IQueryCondition;
class PersistentClass;

inline constexpr Iid kIidPersistentStore = iidFromText("{FF804C0C-5178-4732-862E-D779896806DE}");
inline constexpr Iid kIidPersistentClass = iidFromText("{51CEA18E-F7BF-463B-876D-E1EC9CACD284}");
inline constexpr Iid kIidPersistentObject = iidFromText("{2D15EF42-2452-43D6-AFFB-24EDD89B3589}");
// The query iterator answers the iterator interface of bare pointers.
inline constexpr Iid kIidPersistentIterator = kIidUnknownIterator;
inline constexpr Iid kIidValueCollector = iidFromText("{3C8E1B7A-5D2F-4A96-8B0E-6F1A2C3D4E55}");
inline constexpr Iid kClassIdPersistentStore = iidFromText("{0FEE2CD6-B229-47A5-A545-BB07C8A65A60}");

// Member type codes; the low four bits give the kind.
inline constexpr std::int32_t kMemberInteger = 0x101;
inline constexpr std::int32_t kMemberFloat = 0x201;
inline constexpr std::int32_t kMemberString = 0x301;
inline constexpr std::int32_t kMemberInt64 = 0x401;
inline constexpr std::int32_t kMemberBlob = 0x501;
inline constexpr std::int32_t kMemberReference = 2;
inline constexpr std::int32_t kMemberContainer = 3;
// Member flags: bit 0, an index on the column.
inline constexpr std::int32_t kMemberIndexed = 1;

// Mapping modes of registerClass.
inline constexpr std::int32_t kMapOwnTable = 0;
inline constexpr std::int32_t kMapSplitTables = 1;
inline constexpr std::int32_t kMapNone = 2;
inline constexpr std::int32_t kMapAsBase = 3;

// The value list an object writes its member values into and reads them
// from: one slot per member name of its class.
class IPersistentValues {
public:
    virtual void setValue(const char* name, const Variant& value) = 0;
    // Holds a reference to the text.
    virtual void setString(const char* name, const String& value) = 0;
    // Without a reference.
    virtual void setObject(const char* name, IScriptObject* object) = 0;
    // Empty for a name that is not a member.
    virtual Variant getValue(const char* name) = 0;
    // The slot's object as a container, not retained; null when it is none.
    virtual IContainer* getContainer(const char* name) = 0;

protected:
    ~IPersistentValues() = default;
};

class IPersistentClass : public IUnknown {
public:
    // The object leaves the class's cache.
    virtual void objectReleased(IUnknown* object) = 0;

protected:
    ~IPersistentClass() = default;
};

class IPersistentObject : public IUnknown {
public:
    virtual void setObjectId(IPersistentClass* owner, std::int64_t id) = 0;
    // Negative until stored.
    virtual std::int64_t getObjectId() = 0;
    virtual Result storeValues(IPersistentValues& values) = 0;
    virtual Result restoreValues(IPersistentValues& values) = 0;

protected:
    ~IPersistentObject() = default;
};

// Receives the distinct values of collectValues.
class IValueCollector : public IUnknown {
public:
    virtual void add(const Variant& value) = 0;

protected:
    ~IValueCollector() = default;
};

class IPersistentStore : public IUnknown {
public:
    virtual Result registerClass(const MetaClass* classType, std::int32_t mode) = 0;
    virtual Result setMemberFlags(const MetaClass* classType, const char* memberName, std::int32_t flags) = 0;
    virtual Result setLocation(const IUrl& url) = 0;
    // The connection's begin and commit of a transaction; 0 without a database.
    virtual std::int32_t connectionOperationA() = 0;
    virtual std::int32_t connectionOperationB() = 0;
    virtual Result storeObject(IPersistentObject* object) = 0;
    virtual Result updateObject(IPersistentObject* object) = 0;
    virtual Result removeObject(IPersistentObject* object) = 0;
    // A new iterator with the caller's reference; each item an IPersistentObject.
    virtual IUnknownIterator* newQuery(const MetaClass* classType, IQueryCondition* filter) = 0;
    virtual Result collectValues(IValueCollector* collector, const MetaClass* classType, const char* memberName,
                                 IQueryCondition* filter) = 0;

protected:
    ~IPersistentStore() = default;
};

struct PersistentColumn {
    CString name;
    // 0 NONE, 1 INTEGER PRIMARY KEY, 2 INTEGER, 3 REAL, 4 TEXT, 5 BLOB.
    std::int32_t type = 0;
};

struct PersistentTable {
    CString name;
    std::vector<PersistentColumn> columns;
    std::vector<std::size_t> indexed;
    // Link tables only.
    AutoPtr<ISqlStatement> insert;
    AutoPtr<ISqlStatement> select;
};

struct PersistentMember {
    CString name;
    CString columnName;
    std::int32_t flags = 0;
    std::int32_t typeCode = 0;
    CString referencedName;
    PersistentClass* referenced = nullptr;
    PersistentTable* linkTable = nullptr;

    std::int32_t kind() const { return typeCode & 0xF; }
};

struct PersistentTableRef {
    CString tableName;
    std::int32_t setColumnCount = 0;
    AutoPtr<ISqlStatement> insert;
    AutoPtr<ISqlStatement> update;
    AutoPtr<ISqlStatement> remove;
};

struct PersistentColumnBinding {
    PersistentMember* member = nullptr;
    PersistentTableRef* table = nullptr;
    std::int32_t parameterIndex = 0;
};

class PersistentClass final : public Object, public IPersistentClass {
public:
    PersistentClass(const MetaClass& classType, std::int32_t mode);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }

    void objectReleased(IUnknown* object) override;

    const char* storageName() const { return classType->getClassName(); }
    // The member of the first column binding with exactly that name, or null.
    PersistentMember* findMember(const char* name) const;
    IPersistentObject* cached(std::int64_t id) const;

    std::int64_t cid = -1;
    PersistentClass* parent = nullptr;
    std::int32_t mode = kMapAsBase;
    // The name of the class's table and, with "_v", of its view: the storage
    // name unless SQL, which ignores the case of names, would take it for
    // another class's (then set when the database opens).
    CString sqlName;
    CString viewName;
    const MetaClass* classType;
    std::vector<std::unique_ptr<PersistentTableRef>> tables;
    std::vector<std::unique_ptr<PersistentColumnBinding>> bindings;
    std::vector<PersistentClass*> subclasses;
    std::vector<std::unique_ptr<PersistentMember>> members;
    AutoPtr<ISqlStatement> load;
    std::vector<IUnknown*> cache;
    bool hasContainers = false;
    std::vector<CString> memberNames;
};

class PersistentStore final : public Object, public IPersistentStore {
public:
    PersistentStore() = default;
    ~PersistentStore() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    Result registerClass(const MetaClass* classType, std::int32_t mode) override;
    Result setMemberFlags(const MetaClass* classType, const char* memberName, std::int32_t flags) override;
    Result setLocation(const IUrl& url) override;
    std::int32_t connectionOperationA() override;
    std::int32_t connectionOperationB() override;
    Result storeObject(IPersistentObject* object) override;
    Result updateObject(IPersistentObject* object) override;
    Result removeObject(IPersistentObject* object) override;
    IUnknownIterator* newQuery(const MetaClass* classType, IQueryCondition* filter) override;
    Result collectValues(IValueCollector* collector, const MetaClass* classType, const char* memberName,
                         IQueryCondition* filter) override;

    // Used by the query: an object of the class from the cursor's row, the
    // caller's reference, or null.
    IPersistentObject* loadFromRow(PersistentClass& type, ISqlCursor& cursor);
    PersistentClass* findClass(const char* storageName) const;
    const std::vector<PersistentClass*>& classes() const { return m_classes; }

private:
    bool open();
    void buildMapping();
    void readClassTable();
    void nameTables();
    void addMembers(PersistentClass& type, const PersistentClass& owner, PersistentTable& table,
                    PersistentTableRef& ref);
    PersistentTable& findOrCreateTable(const char* name, bool link);
    // False when one of its statements failed.
    bool createOrExtend(PersistentTable& table);
    // Forgets the mapping built at a failed opening, so that the next one starts afresh.
    void resetMapping();
    // Reports the message and the name, forgets the mapping and the connection; false.
    bool failOpening(const char* message, const CString& name);
    // False when the view was missing and could not be made.
    bool buildView(PersistentClass& type);
    void buildStatements(PersistentClass& type);
    PersistentClass* classOf(IUnknown* object, PersistentClass* within) const;
    PersistentClass* registered(const MetaClass* classType) const;
    std::int64_t store(PersistentClass& type, IPersistentObject& object);
    void storeReferences(PersistentClass& type, IPersistentValues& values);
    void bindValues(PersistentClass& type, IPersistentValues& values, bool insert);
    IPersistentObject* loadById(PersistentClass& type, std::int64_t id);

    ISqlEngine* m_engine = nullptr;
    AutoPtr<ISqlConnection> m_connection;
    Url m_location;
    std::vector<PersistentClass*> m_classes;
    std::vector<std::unique_ptr<PersistentTable>> m_tables;
    AutoPtr<ISqlStatement> m_classInsert;
    // Set when a statement of the current store or update failed.
    bool m_statementFailed = false;
};

Object* newPersistentStore();

}  // namespace Zyn
