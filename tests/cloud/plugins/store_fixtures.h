/*
 * Lets the persistent store run against memory in place of a database. The engine opens
 * connections, a connection prepares statements and a statement's query makes a cursor; engine,
 * connections and statements share one SqlLog by reference, so the log must outlive them. A test
 * fills the log's tables, columns, views and class rows beforehand and reads the recorded calls
 * afterwards. On the object side, define() fills a static meta-class whose factory makes Things,
 * and a Thing exchanges its values with the store in storeValues() and restoreValues().
 */
#pragma once
// Stored objects for the persistent store's tests: one object class whose
// meta-class is chosen per instance, member values kept by name, and a
// recording SQL engine that logs every statement text and binding.

#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"
#include "cloud/base/variant.h"
#include "cloud/plugins/persistent_store.h"
#include "cloud/plugins/sql_engine.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace store_test {

using namespace Zyn;

// A stored object of any test class: its values by member name.
class Thing final : public Object, public IPersistentObject {
public:
    // Only a reference to the meta-class is kept, so it has to outlive the object; the static
    // records of TestClass do.
    explicit Thing(const MetaClass& type) : m_type(type) {}
    ~Thing() override
    {
        // The owner is told first and released second: the reference taken in setObjectId() keeps
        // it alive during the call.
        if (m_owner != nullptr) {
            m_owner->objectReleased(static_cast<IPersistentObject*>(this));
            m_owner->release();
        }
    }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidPersistentObject) {
            // The caller gets a reference of its own. The cast matters, since the interface is a
            // second base and its address can differ from that of the object.
            retain();
            *object = static_cast<IPersistentObject*>(this);
            return kResultOk;
        }
        return Object::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override { return m_type; }

    void setObjectId(IPersistentClass* owner, std::int64_t id) override
    {
        // The new owner is retained before the old one is released, so passing the same owner
        // again cannot free it in between. A null owner detaches the object.
        if (owner != nullptr)
            owner->retain();
        if (m_owner != nullptr)
            m_owner->release();
        m_owner = owner;
        m_id = id;
    }
    std::int64_t getObjectId() override { return m_id; }
    Result storeValues(IPersistentValues& values) override
    {
        // The map hands the values over sorted by name, not in the order of the member table.
        for (auto& [name, value] : m_values)
            values.setValue(name.c_str(), value);
        unknownKind = values.getValue("no such member").kind();
        return kResultOk;
    }
    Result restoreValues(IPersistentValues& values) override
    {
        // Walks from the object's own class up through its parents. A class without a table is
        // passed over, and each table ends at a null name.
        for (const MetaClass* type = &m_type; type != nullptr; type = type->parent) {
            for (const PersistentMemberRecord* record = type->memberTable; record != nullptr && record->name != nullptr;
                 ++record) {
                Variant value = values.getValue(record->name);
                // Shared because the map keeps the value after this call. Empty values are
                // skipped, so a member the store has no value for keeps what it had.
                value.share();
                if (value.kind() != Variant::kEmpty)
                    m_values[record->name] = value;
            }
        }
        unknownKind = values.getValue("no such member").kind();
        return kResultOk;
    }

    void set(const char* name, const Variant& value)
    {
        // The copy is shared before it is kept: setText() passes a value whose string ends when it
        // returns.
        Variant copy = value;
        copy.share();
        m_values[name] = copy;
    }
    void setText(const char* name, const char* text)
    {
        String string(text);
        Variant value;
        value.setString(string);
        set(name, value);
    }
    void setInteger(const char* name, std::int64_t number)
    {
        Variant value;
        value.setInt64(number);
        set(name, value);
    }
    // Goes round set() and its share(): the value enters the map just as takeObject() left it.
    void setObjectValue(const char* name, Object* object)
    {
        Variant value;
        value.takeObject(object);
        m_values[name] = value;
    }
    // A name that was never set gives an empty value, the same as one set to empty.
    Variant get(const char* name) const
    {
        auto found = m_values.find(name);
        return found != m_values.end() ? found->second : Variant();
    }
    // Changes the number alone; the owner and its reference stay as they are.
    void forceId(std::int64_t id) { m_id = id; }

    // The kind of the value the store returned for an unknown member, noted by both storing and
    // restoring. 0xFFFF means that neither has run yet.
    std::uint16_t unknownKind = 0xFFFF;

private:
    const MetaClass& m_type;
    IPersistentClass* m_owner = nullptr;
    // Stays -1 until setObjectId() or forceId() gives a number.
    std::int64_t m_id = -1;
    std::map<std::string, Variant> m_values;
};

// A test meta-class whose factory makes a Thing of it.
template <int N>
struct TestClass {
    // One record per N. Two classes in the same test need different numbers, or the second
    // definition overwrites the first.
    static MetaClass& record()
    {
        static MetaClass meta;
        return meta;
    }
    static Object* make() { return new Thing(record()); }
    // Sets the fields again on every call, so a test may redefine its class, which also changes
    // the Things already made of it. The member table is kept by pointer and must stay alive.
    static MetaClass& define(const char* name, const MetaClass* parent, const PersistentMemberRecord* members,
                             const char* persistentName = nullptr)
    {
        MetaClass& meta = record();
        meta.className = name;
        meta.persistentName = persistentName;
        meta.parent = parent;
        meta.factory = &make;
        meta.memberTable = members;
        return meta;
    }
};

// The SQL engine that records.
struct SqlLog {
    // Texts run directly on a connection; those given to prepare() go to the next list, and what a
    // statement then does goes to calls, in order with its bindings.
    std::vector<std::string> executed;
    std::vector<std::string> prepared;
    std::vector<std::string> calls;
    // Answers to the existence questions. The fakes never add to these sets, so a recorded "create
    // table" does not make the table exist.
    std::set<std::string> tables;
    std::set<std::pair<std::string, std::string>> columns;
    std::set<std::string> views;
    // Rows of the class table's query.
    std::vector<std::pair<std::int64_t, std::string>> classRows;
    // Shared by the inserts of all statements on this log, which thus return 1, 2, 3 and so on.
    std::int64_t nextRowId = 1;
    int begun = 0;
    int committed = 0;
};

class FakeCursor final : public Unknown, public ISqlCursor {
public:
    explicit FakeCursor(std::vector<std::pair<std::int64_t, std::string>> rows) : m_rows(std::move(rows)) {}
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    // The row starts at -1, so next() must come before the first read. With two rows it answers
    // true, true, false; after false no row may be read.
    bool next() override { return ++m_row < static_cast<int>(m_rows.size()); }
    bool getValue(std::int32_t, Variant& value) override
    {
        value.clear();
        return true;
    }
    // Column 0 is the row's number and any other gives -1, while getText() returns the row's text
    // whatever the column.
    std::int64_t getInt64(std::int32_t column) override
    {
        return column == 0 ? m_rows[static_cast<std::size_t>(m_row)].first : -1;
    }
    CString getText(std::int32_t) override { return CString(m_rows[static_cast<std::size_t>(m_row)].second.c_str()); }

private:
    std::vector<std::pair<std::int64_t, std::string>> m_rows;
    int m_row = -1;
};

class FakeStatement final : public Unknown, public ISqlStatement {
public:
    FakeStatement(SqlLog& log, std::string sql) : m_log(log), m_sql(std::move(sql)) {}
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    bool bindObject(std::int32_t index, IUnknown*) override { return note("object", index, ""); }
    bool bindDouble(std::int32_t index, double value) override { return note("double", index, std::to_string(value)); }
    bool bindInt64(std::int32_t index, std::int64_t value) override
    {
        return note("int64", index, std::to_string(value));
    }
    bool bindText(std::int32_t index, const char* text) override { return note("text", index, text); }
    bool bindString(std::int32_t index, const String& text) override
    {
        // Converted to bytes first, because the log holds plain strings.
        CString bytes;
        bytes.append(text);
        return note("string", index, bytes.chars());
    }
    bool bindNull(std::int32_t index) override { return note("null", index, ""); }
    bool executeQuery(ISqlCursor*& cursor) override
    {
        m_log.calls.push_back("query " + m_sql);
        // Only this exact text gets the class rows. Any other query, even the same one spelt
        // differently, gets a cursor without rows.
        cursor = new FakeCursor(m_sql == "select \"cid\", \"class\" from \"_classes\""
                                    ? m_log.classRows
                                    : std::vector<std::pair<std::int64_t, std::string>>{});
        return true;
    }
    bool execute() override
    {
        m_log.calls.push_back("execute " + m_sql);
        return true;
    }
    std::int64_t executeInsert() override
    {
        m_log.calls.push_back("insert " + m_sql);
        return m_log.nextRowId++;
    }

private:
    bool note(const char* kind, std::int32_t index, const std::string& value)
    {
        // Binding 7 as an integer at index 2 is logged as "int64(2)7"; objects and nulls have
        // nothing after the bracket.
        m_log.calls.push_back(std::string(kind) + "(" + std::to_string(index) + ")" + value);
        return true;
    }
    SqlLog& m_log;
    std::string m_sql;
};

class FakeConnection final : public Unknown, public ISqlConnection {
public:
    explicit FakeConnection(SqlLog& log) : m_log(log) {}
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    ISqlStatement* prepare(const char* sql) override
    {
        m_log.prepared.push_back(sql);
        return new FakeStatement(m_log, sql);
    }
    bool execute(const char* sql) override
    {
        m_log.executed.push_back(sql);
        return true;
    }
    // The comma operator counts the call and then returns 0, whatever the new count is.
    std::int32_t beginTransaction() override { return ++m_log.begun, 0; }
    std::int32_t commitTransaction() override { return ++m_log.committed, 0; }
    bool tableExists(const char* name) override { return m_log.tables.count(name) > 0; }
    bool columnExists(const char* table, const char* column) override
    {
        return m_log.columns.count({table, column}) > 0;
    }
    bool viewExists(const char* name) override { return m_log.views.count(name) > 0; }

private:
    SqlLog& m_log;
};

class FakeEngine final : public Unknown, public ISqlEngine {
public:
    explicit FakeEngine(SqlLog& log) : m_log(log) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidSqlEngine) {
            retain();
            *object = static_cast<ISqlEngine*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    // The location is ignored. Each call makes a new connection, but all of them write to the same
    // log.
    ISqlConnection* open(const IUrl&) override { return new FakeConnection(m_log); }

private:
    SqlLog& m_log;
};

}  // namespace store_test
