// The persistent store's mapping: the class table read, tables, link tables,
// indexes and views made or extended, and the statements of each class.
#include "cloud/plugins/persistent_store.h"

#include "cloud/plugins/persistent_store_helpers.h"
#include "cloud/plugins/sql_condition_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Zyn {

using namespace store_detail;

void PersistentStore::readClassTable()
{
    ISqlConnection& connection = *m_connection.get();
    if (!connection.tableExists("_classes")) {
        connection.execute("create table \"_classes\" (\"cid\" INTEGER PRIMARY KEY, \"class\" TEXT)");
        return;
    }
    AutoPtr<ISqlStatement> statement(connection.prepare("select \"cid\", \"class\" from \"_classes\""));
    ISqlCursor* raw = nullptr;
    if (!statement || !statement->executeQuery(raw) || raw == nullptr)
        return;
    AutoPtr<ISqlCursor> cursor(raw);
    while (cursor->next()) {
        const std::int64_t cid = cursor->getInt64(0);
        const CString name = cursor->getText(1);
        if (PersistentClass* type = findClass(name.chars()))
            type->cid = cid;
    }
}

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Another name that SQL takes for this one.
bool takenByAnother(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& other) { return other != name && sameIgnoringCase(other, name); });
}

// The capitals of a name as hex digits, a bit per character.
std::string caseMark(const std::string& name)
{
    static const char digits[] = "0123456789abcdef";
    std::string mark;
    for (std::size_t start = 0; start < name.size(); start += 4) {
        int bits = 0;
        for (std::size_t i = start; i < start + 4 && i < name.size(); ++i)
            bits = bits * 2 + (name[i] >= 'A' && name[i] <= 'Z' ? 1 : 0);
        mark += digits[bits];
    }
    return mark;
}

}  // namespace

void PersistentStore::nameTables()
{
    // The database's tables and class views, each by its class's name.
    std::vector<std::string> existing;
    AutoPtr<ISqlStatement> statement(
        m_connection->prepare("select \"name\", \"type\" from \"sqlite_master\" where \"type\" in ('table','view')"));
    ISqlCursor* raw = nullptr;
    if (statement && statement->executeQuery(raw) && raw != nullptr) {
        AutoPtr<ISqlCursor> cursor(raw);
        while (cursor->next()) {
            std::string name = cursor->getText(0).chars();
            if (same(cursor->getText(1), "view") && name.size() > 2 && name.compare(name.size() - 2, 2, "_v") == 0)
                name.resize(name.size() - 2);
            existing.push_back(name);
        }
    }
    // A name the database has is kept; one that another name would share in
    // SQL gets the mark of its capitals, the same at every opening.
    std::vector<std::string> claimed;
    for (PersistentClass* type : m_classes) {
        std::string name = type->storageName();
        if (std::find(existing.begin(), existing.end(), name) == existing.end() &&
            (takenByAnother(existing, name) || takenByAnother(claimed, name))) {
            const std::string mark = caseMark(name);
            name += '$';
            name += mark;
            while (takenByAnother(existing, name) || takenByAnother(claimed, name))
                name += "$";
        }
        claimed.push_back(name);
        type->sqlName = CString(name.c_str());
        type->viewName = CString((name + "_v").c_str());
    }
}

void PersistentStore::buildMapping()
{
    readClassTable();
    nameTables();
    for (PersistentClass* type : m_classes) {
        if (const MetaClass* parentType = type->classType->parent) {
            type->parent = findClass(parentType->getClassName());
            if (type->parent == type)
                type->parent = nullptr;
            if (type->parent != nullptr)
                type->parent->subclasses.push_back(type);
        }
        for (auto& member : type->members) {
            if ((member->kind() == kMemberReference || member->kind() == kMemberContainer) &&
                !member->referencedName.isEmpty())
                member->referenced = findClass(member->referencedName.chars());
        }
        if (type->cid != -1)
            continue;
        if (!m_classInsert)
            m_classInsert.reset(m_connection->prepare("insert into \"_classes\" (\"class\") values (?)"));
        if (!m_classInsert)
            continue;
        m_classInsert->bindText(0, type->storageName());
        type->cid = m_classInsert->executeInsert();
    }
    for (PersistentClass* type : m_classes) {
        if (type->mode != kMapAsBase)
            continue;
        std::int32_t resolved = kMapOwnTable;
        for (PersistentClass* up = type->parent; up != nullptr; up = up->parent) {
            if (up->mode != kMapAsBase) {
                resolved = up->mode;
                break;
            }
        }
        type->mode = resolved;
    }
    for (PersistentClass* type : m_classes) {
        if (type->mode == kMapOwnTable) {
            PersistentTable& table = findOrCreateTable(type->sqlName.chars(), false);
            auto ref = std::make_unique<PersistentTableRef>();
            ref->tableName = table.name;
            PersistentTableRef& reference = *ref;
            type->tables.push_back(std::move(ref));
            std::vector<const PersistentClass*> chain;
            for (const PersistentClass* up = type->parent; up != nullptr; up = up->parent)
                chain.insert(chain.begin(), up);
            for (const PersistentClass* owner : chain)
                addMembers(*type, *owner, table, reference);
            addMembers(*type, *type, table, reference);
        } else if (type->mode == kMapSplitTables) {
            if (type->parent != nullptr) {
                for (const auto& parentRef : type->parent->tables) {
                    auto ref = std::make_unique<PersistentTableRef>();
                    ref->tableName = parentRef->tableName;
                    type->tables.push_back(std::move(ref));
                }
                for (const auto& parentBinding : type->parent->bindings) {
                    auto binding = std::make_unique<PersistentColumnBinding>();
                    binding->member = parentBinding->member;
                    for (auto& ref : type->tables) {
                        if (same(ref->tableName, parentBinding->table->tableName.chars())) {
                            binding->table = ref.get();
                            break;
                        }
                    }
                    type->bindings.push_back(std::move(binding));
                }
            }
            if (!type->members.empty()) {
                PersistentTable& table = findOrCreateTable(type->sqlName.chars(), false);
                auto ref = std::make_unique<PersistentTableRef>();
                ref->tableName = table.name;
                PersistentTableRef& reference = *ref;
                type->tables.push_back(std::move(ref));
                addMembers(*type, *type, table, reference);
            }
        }
    }
}

void PersistentStore::addMembers(PersistentClass& type, const PersistentClass& owner, PersistentTable& table,
                                 PersistentTableRef& ref)
{
    for (const auto& member : owner.members) {
        const bool indexed = (member->flags & kMemberIndexed) != 0;
        switch (member->kind()) {
        case kMemberReference: {
            std::string cidColumn = "c";
            cidColumn += member->columnName.chars();
            addColumn(table, cidColumn.c_str(), 2, false);
            addColumn(table, member->columnName.chars(), 2, indexed);
            break;
        }
        case kMemberContainer:
            break;
        default:
            addColumn(table, member->columnName.chars(), columnTypeOf(member->typeCode), indexed);
            break;
        }
        auto binding = std::make_unique<PersistentColumnBinding>();
        binding->member = member.get();
        binding->table = &ref;
        type.bindings.push_back(std::move(binding));
        if (member->kind() == kMemberContainer) {
            std::string name = "_";
            name += table.name.chars();
            name += member->columnName.chars();
            member->linkTable = &findOrCreateTable(name.c_str(), true);
        }
    }
}

PersistentTable& PersistentStore::findOrCreateTable(const char* name, bool link)
{
    for (auto& table : m_tables) {
        if (same(table->name, name))
            return *table;
    }
    auto table = std::make_unique<PersistentTable>();
    table->name = CString(name);
    if (link) {
        for (const char* column : {"owner_oid", "owner_cid", "oid", "cid"})
            addColumn(*table, column, 2, false);
    } else {
        addColumn(*table, "oid", 1, false);
        addColumn(*table, "cid", 2, false);
    }
    m_tables.push_back(std::move(table));
    return *m_tables.back();
}

bool PersistentStore::createOrExtend(PersistentTable& table)
{
    bool done = true;
    ISqlConnection& connection = *m_connection.get();
    const char* name = table.name.chars();
    if (connection.tableExists(name)) {
        for (const PersistentColumn& column : table.columns) {
            if (connection.columnExists(name, column.name.chars()))
                continue;
            std::string sql = "alter table ";
            sql += quoted(name);
            sql += " add column ";
            sql += quoted(column.name.chars());
            sql += columnTypeText(column.type);
            done = connection.execute(sql.c_str()) && done;
        }
    } else {
        std::string sql = "create table ";
        sql += quoted(name);
        sql += " (";
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (i > 0)
                sql += ",";
            sql += quoted(table.columns[i].name.chars());
            sql += columnTypeText(table.columns[i].type);
        }
        sql += ")";
        done = connection.execute(sql.c_str()) && done;
    }
    for (std::size_t index : table.indexed) {
        const char* column = table.columns[index].name.chars();
        std::string sql = "create index if not exists ";
        sql += quoted((std::string(name) + column).c_str());
        sql += " on ";
        sql += quoted(name);
        sql += " (";
        sql += quoted(column);
        sql += ")";
        done = connection.execute(sql.c_str()) && done;
    }
    return done;
}

void PersistentStore::resetMapping()
{
    m_classInsert.reset();
    for (PersistentClass* type : m_classes) {
        type->parent = nullptr;
        type->subclasses.clear();
        type->load.reset();
        type->tables.clear();
        type->bindings.clear();
        type->memberNames.clear();
        type->hasContainers = false;
        for (auto& member : type->members) {
            member->referenced = nullptr;
            member->linkTable = nullptr;
        }
    }
    m_tables.clear();
}

bool PersistentStore::buildView(PersistentClass& type)
{
    if (type.tables.empty() || m_connection->viewExists(type.viewName.chars()))
        return true;
    std::string members;
    for (const auto& binding : type.bindings) {
        const PersistentMember& member = *binding->member;
        if (member.kind() == kMemberContainer)
            continue;
        if (member.kind() == kMemberReference) {
            members += ",";
            members += quoted((std::string("c") + member.columnName.chars()).c_str());
        }
        members += ",";
        members += quoted(member.columnName.chars());
    }
    std::string sql = "create view ";
    sql += quoted(type.viewName.chars());
    if (type.tables.size() == 1) {
        sql += " as select \"oid\", \"cid\"";
        sql += members;
        sql += " from ";
        sql += quoted(type.tables[0]->tableName.chars());
        sql += " where \"cid\"=";
        SqlConditionWriter writer;
        Variant cid;
        cid.setInt64(type.cid);
        writer.writeValue(cid);
        sql += writer.text().chars();
    } else {
        sql += " as select \"a\".\"oid\" as \"oid\", \"a\".\"cid\" as \"cid\"";
        sql += members;
        sql += " from ";
        for (std::size_t i = 0; i < type.tables.size(); ++i) {
            if (i > 0)
                sql += ",";
            sql += quoted(type.tables[i]->tableName.chars());
            sql += " \"";
            sql += static_cast<char>('a' + i % 26);
            sql += "\"";
        }
        sql += " where";
        for (std::size_t i = 1; i < type.tables.size(); ++i) {
            if (i > 1)
                sql += " AND";
            sql += " \"a\".\"oid\"= \"";
            sql += static_cast<char>('a' + i % 26);
            sql += "\".\"oid\"";
        }
    }
    return m_connection->execute(sql.c_str());
}

void PersistentStore::buildStatements(PersistentClass& type)
{
    ISqlConnection& connection = *m_connection.get();
    std::string load = "select * from ";
    load += quoted(type.viewName.chars());
    load += " where \"oid\"=?";
    type.load.reset(connection.prepare(load.c_str()));
    for (auto& ref : type.tables) {
        std::string insert = "insert into ";
        insert += quoted(ref->tableName.chars());
        insert += "(\"oid\",\"cid\"";
        std::string values = ")values(?,?";
        std::string update = "update ";
        update += quoted(ref->tableName.chars());
        update += " set ";
        std::int32_t n = 0;
        bool any = false;
        for (auto& binding : type.bindings) {
            if (binding->table != ref.get())
                continue;
            any = true;
            PersistentMember& member = *binding->member;
            if (member.kind() == kMemberContainer) {
                type.hasContainers = true;
                if (PersistentTable* link = member.linkTable) {
                    if (!link->insert) {
                        std::string sql = "insert into ";
                        sql += quoted(link->name.chars());
                        sql += "(\"owner_oid\",\"owner_cid\",\"oid\",\"cid\")values(?,?,?,?)";
                        link->insert.reset(connection.prepare(sql.c_str()));
                    }
                    if (!link->select) {
                        std::string sql = "select \"oid\",\"cid\" from ";
                        sql += quoted(link->name.chars());
                        sql += " where \"owner_oid\"=? and \"owner_cid\"=?";
                        link->select.reset(connection.prepare(sql.c_str()));
                    }
                }
                binding->parameterIndex = n;
                type.memberNames.push_back(member.name);
                continue;
            }
            if (member.kind() == kMemberReference) {
                const std::string cidColumn = quoted((std::string("c") + member.columnName.chars()).c_str());
                insert += ",";
                insert += cidColumn;
                values += ",?";
                if (n > 0)
                    update += ",";
                update += cidColumn;
                update += "=?";
                ++n;
            }
            const std::string column = quoted(member.columnName.chars());
            insert += ",";
            insert += column;
            values += ",?";
            if (n > 0)
                update += ",";
            update += column;
            update += "=?";
            binding->parameterIndex = n;
            type.memberNames.push_back(member.name);
            ++n;
        }
        // Every table takes its row, also one that holds none of the class's columns.
        ref->insert.reset(connection.prepare((insert + values + ")").c_str()));
        if (any && n > 0)
            ref->update.reset(connection.prepare((update + " where \"oid\"=?").c_str()));
        ref->setColumnCount = n;
    }
    for (auto& ref : type.tables) {
        std::string sql = "delete from ";
        sql += quoted(ref->tableName.chars());
        sql += " where \"oid\"=?";
        ref->remove.reset(connection.prepare(sql.c_str()));
    }
}

}  // namespace Zyn
