/*
 * Maps registered classes to SQL tables and moves their objects between memory and the database.
 * Classes are described first; open() then connects on demand and builds tables, views and
 * prepared statements. Storing pulls an object's members into PersistentValues, binds them and
 * follows references and containers by recursion; loading goes from a row back to an object,
 * unless the class's cache already has that id. The cache holds plain pointers, so an object must
 * leave it through objectReleased() before it dies. Nothing here locks the shared statements, so
 * one thread at a time may use a store.
 */
#include "cloud/plugins/persistent_store.h"

#include "cloud/plugins/persistent_store_helpers.h"

#include "cloud/base/file_system.h"
#include "cloud/base/object_list.h"
#include "cloud/base/stream.h"
#include "cloud/base/text_encoding.h"
#include "cloud/plugins/class_description.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/sql_condition_writer.h"
#include "cloud/system/error_handler.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace Zyn {

using namespace store_detail;

namespace {

// " where " and the filter's condition over the class's columns; false, with
// the writer's error reported, when the filter cannot be written.
bool appendFilter(std::string& sql, IQueryCondition& filter, const PersistentClass& type)
{
    SqlConditionWriter writer;
    writer.writeCondition(filter, type);
    // The test comes before the text is touched, so on false the caller's SQL is unchanged. On
    // success "select * from X_v" simply grows by " where " and the condition.
    if (writer.failed()) {
        reportError(writer.error(), kResultInvalidArgument);
        return false;
    }
    sql += " where ";
    sql += writer.text().chars();
    return true;
}

// One operation and one class: a slot per member name, in binding order.
class PersistentValues final : public IPersistentValues {
public:
    // The slots are sized once from memberNames and matched to them by index. The class is held by
    // reference and must outlive this object.
    explicit PersistentValues(const PersistentClass& type) : m_type(type), m_slots(type.memberNames.size()) {}

    void setValue(const char* name, const Variant& value) override
    {
        if (Variant* slot = find(name)) {
            *slot = value;
            slot->share();
        }
    }
    void setString(const char* name, const String& value) override
    {
        if (Variant* slot = find(name)) {
            slot->setString(value);
            slot->share();
        }
    }
    void setObject(const char* name, IScriptObject* object) override
    {
        if (Variant* slot = find(name))
            slot->setObject(object);
    }
    Variant getValue(const char* name) override
    {
        if (Variant* slot = find(name))
            return *slot;
        return Variant();
    }
    // The container is returned without a reference for the caller; it stays valid as long as the
    // object in the slot does. Null stands for an unknown name, a slot without an object, or an
    // object that is no container.
    IContainer* getContainer(const char* name) override
    {
        Variant* slot = find(name);
        if (slot == nullptr || slot->kind() != Variant::kObject || slot->objectValue() == nullptr)
            return nullptr;
        IContainer* container = nullptr;
        if (slot->objectValue()->queryInterface(kIidContainer, reinterpret_cast<void**>(&container)) != kResultOk)
            return nullptr;
        container->release();
        return container;
    }

    Variant& at(std::size_t index) { return m_slots[index]; }

private:
    // An unknown or null name gives null, which the callers above turn into an ignored write or an
    // empty Variant, so an object may offer members that the class does not map.
    Variant* find(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        for (std::size_t i = 0; i < m_type.memberNames.size(); ++i) {
            if (same(m_type.memberNames[i], name))
                return &m_slots[i];
        }
        return nullptr;
    }

    const PersistentClass& m_type;
    std::vector<Variant> m_slots;
};

// Every store, update and remove is one transaction of the connection.
class Transaction {
public:
    explicit Transaction(ISqlConnection& connection) : m_connection(connection) { m_connection.beginTransaction(); }
    // The commit runs on each way out of the scope, so early returns in the operations need no
    // call of their own.
    ~Transaction() { m_connection.commitTransaction(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    ISqlConnection& m_connection;
};

// Walks the rows of several classes as one sequence, one class after the other. It reads one
// object ahead: m_current is the next to hand out and m_last the one handed out before.
class PersistentQuery final : public Unknown, public IUnknownIterator {
public:
    PersistentQuery(PersistentStore& store, ISqlConnection& connection, IQueryCondition* filter,
                    std::vector<PersistentClass*> classes)
        : m_store(store), m_connection(connection), m_filter(filter), m_classes(std::move(classes))
    {
        // The query may outlive the caller's interest in the store, so it keeps store, connection
        // and filter alive itself. position() runs last, since it uses them to load the first
        // object, which makes done() correct from the start.
        m_store.retain();
        m_connection.retain();
        if (m_filter != nullptr)
            m_filter->retain();
        position();
    }
    ~PersistentQuery() override
    {
        // The cursor and the objects go before the connection and the store they came from.
        m_cursor.reset();
        m_current.reset();
        m_last.reset();
        releaseInterface(m_filter);
        m_connection.release();
        m_store.release();
    }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidPersistentIterator) {
            retain();
            *object = static_cast<IUnknownIterator*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool done() override { return !m_current; }
    // The returned object is kept by m_last and has no reference for the caller, so it is certain
    // to live only until the next call; retain it to keep it longer. After the end the answer is
    // null.
    IUnknown* nextUnknown() override
    {
        m_last = std::move(m_current);
        if (m_cursor && m_type != nullptr && m_cursor->next())
            m_current.reset(m_store.loadFromRow(*m_type, *m_cursor.get()));
        // When the open cursor gives no further object it is closed, and position() looks for one
        // in the classes that follow.
        if (!m_current) {
            m_cursor.reset();
            position();
        }
        return m_last.get();
    }

private:
    // The next class whose view gives a row, its object current.
    void position()
    {
        // m_index starts at -1, so the first pass takes class 0. The current object is tested
        // before the increment, so the index does not move on while there is still an object to
        // hand out.
        while (!m_current && ++m_index < static_cast<std::int32_t>(m_classes.size())) {
            m_type = m_classes[static_cast<std::size_t>(m_index)];
            std::string sql = "select * from ";
            sql += quoted(m_type->viewName.chars());
            // A class whose columns the filter does not fit, or whose query fails, is passed over
            // and the walk goes on with the next one.
            if (m_filter != nullptr && !appendFilter(sql, *m_filter, *m_type))
                continue;
            AutoPtr<ISqlStatement> statement(m_connection.prepare(sql.c_str()));
            ISqlCursor* cursor = nullptr;
            if (!statement || !statement->executeQuery(cursor) || cursor == nullptr)
                continue;
            m_cursor.reset(cursor);
            while (!m_current && m_cursor->next())
                m_current.reset(m_store.loadFromRow(*m_type, *m_cursor.get()));
            if (!m_current)
                m_cursor.reset();
        }
    }

    PersistentStore& m_store;
    ISqlConnection& m_connection;
    AutoPtr<ISqlCursor> m_cursor;
    IQueryCondition* m_filter;
    std::vector<PersistentClass*> m_classes;
    PersistentClass* m_type = nullptr;
    std::int32_t m_index = -1;
    AutoPtr<IPersistentObject> m_current;
    AutoPtr<IPersistentObject> m_last;
};

}  // namespace

// Takes the table name from the class name and the view name from the same with "_v" added: class
// Track reads from Track_v.
PersistentClass::PersistentClass(const MetaClass& type, std::int32_t mappingMode) : mode(mappingMode), classType(&type)
{
    sqlName.append(type.getClassName());
    viewName.append(type.getClassName());
    viewName.append("_v");
}

Result PersistentClass::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidPersistentClass) {
        retain();
        *object = static_cast<IPersistentClass*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// The cache holds no references, so this must run before a cached object is destroyed, or cached()
// would read a dead pointer. An object that is not cached is ignored.
void PersistentClass::objectReleased(IUnknown* object)
{
    auto found = std::find(cache.begin(), cache.end(), object);
    if (found != cache.end())
        cache.erase(found);
}

// Searches the bindings and not the members that registerClass() fills in, so it finds nothing
// until the mapping exists; collectValues() therefore opens the store first.
PersistentMember* PersistentClass::findMember(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& binding : bindings) {
        if (same(binding->member->name, name))
            return binding->member;
    }
    return nullptr;
}

// The way to the one live object per id within a class. The result carries no new reference;
// callers that hand it out retain it first.
IPersistentObject* PersistentClass::cached(std::int64_t id) const
{
    for (IUnknown* entry : cache) {
        auto* object = static_cast<IPersistentObject*>(entry);
        if (object->getObjectId() == id)
            return object;
    }
    return nullptr;
}

PersistentStore::~PersistentStore()
{
    // Prepared statements belong to the connection, so they are dropped before it is closed, and
    // the connection goes before the engine that opened it.
    for (PersistentClass* type : m_classes) {
        type->load.reset();
        for (auto& ref : type->tables) {
            ref->insert.reset();
            ref->update.reset();
            ref->remove.reset();
        }
    }
    m_classInsert.reset();
    m_tables.clear();
    m_connection.reset();
    // The engine came from the plug-in manager and goes back through it. existing() is used so
    // that shutting down does not depend on a manager still being there; without one the reference
    // is released directly.
    if (m_engine != nullptr) {
        if (PlugInManager* manager = PlugInManager::existing())
            manager->releaseInstance(m_engine);
        else
            m_engine->release();
    }
    // The classes go last, because the tables and statements cleared above were reached through
    // them.
    for (PersistentClass* type : m_classes)
        type->release();
}

Result PersistentStore::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidPersistentStore) {
        retain();
        *object = static_cast<IPersistentStore*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& PersistentStore::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newPersistentStore, "PersistentStore", nullptr);
    return record;
}

const MetaClass& PersistentStore::metaClass()
{
    return metaClassRecord();
}

const MetaClass& PersistentStore::getMetaClass() const
{
    return metaClassRecord();
}

Result PersistentStore::registerClass(const MetaClass* classType, std::int32_t mode)
{
    if (classType == nullptr)
        return kResultInvalidArgument;
    auto* type = new (std::nothrow) PersistentClass(*classType, mode);
    if (type == nullptr)
        return kResultOutOfMemory;
    // The member table ends at an entry with a null name, and a class without a table gets no
    // members. Register classes before the first operation: the mapping is built when open()
    // connects and not again while connected.
    for (const PersistentMemberRecord* record = classType->memberTable; record != nullptr && record->name != nullptr;
         ++record) {
        auto member = std::make_unique<PersistentMember>();
        member->name = CString(record->name);
        // Column names get a leading underscore, so a member "size" is stored in "_size".
        member->columnName.append("_");
        member->columnName.append(record->name);
        member->typeCode = record->typeCode;
        if (record->referenced != nullptr)
            member->referencedName = CString(record->referenced->getClassName());
        type->members.push_back(std::move(member));
    }
    m_classes.push_back(type);
    return kResultOk;
}

// Replaces the member's flags as a whole rather than adding to them. A null class is an invalid
// argument; an unregistered class or an unknown or null member name answers kResultFailed.
Result PersistentStore::setMemberFlags(const MetaClass* classType, const char* memberName, std::int32_t flags)
{
    if (classType == nullptr)
        return kResultInvalidArgument;
    PersistentClass* type = registered(classType);
    if (type == nullptr || memberName == nullptr)
        return kResultFailed;
    for (auto& member : type->members) {
        if (same(member->name, memberName)) {
            member->flags = flags;
            return kResultOk;
        }
    }
    return kResultFailed;
}

Result PersistentStore::setLocation(const IUrl& url)
{
    // An open connection stays with the file it was opened on, so the location must be set before
    // the first operation.
    if (m_connection)
        return kResultFailed;
    m_location.assign(url);
    return kResultOk;
}

// Begins a transaction, opening the store first if needed; 0 when it cannot be opened.
std::int32_t PersistentStore::connectionOperationA()
{
    return open() ? m_connection->beginTransaction() : 0;
}

// Commits the transaction, with the same rule as above for a store that cannot be opened.
std::int32_t PersistentStore::connectionOperationB()
{
    return open() ? m_connection->commitTransaction() : 0;
}

// Compares the address of the meta class, not its name; findClass() is the look-up by name.
PersistentClass* PersistentStore::registered(const MetaClass* classType) const
{
    for (PersistentClass* type : m_classes) {
        if (type->classType == classType)
            return type;
    }
    return nullptr;
}

PersistentClass* PersistentStore::findClass(const char* storageName) const
{
    for (PersistentClass* type : m_classes) {
        if (std::strcmp(type->storageName(), storageName) == 0)
            return type;
    }
    return nullptr;
}

// Called at the start of the operations, so the connection is made on first use and later calls
// return at once. A failed attempt leaves no connection, and the next operation tries again.
bool PersistentStore::open()
{
    if (m_connection)
        return true;
    // The engine is kept even when opening fails later on, so a new attempt does not create a
    // second one.
    if (m_engine == nullptr) {
        void* engine = nullptr;
        if (PlugInManager::instance().createInstance(uidFromIid(kClassIdSqlEngine), kIidSqlEngine, &engine) !=
                kResultOk ||
            engine == nullptr)
            return false;
        m_engine = static_cast<ISqlEngine*>(engine);
    }
    // Creates the folder that is to hold the database. The result is not looked at, because the
    // engine's open() below decides whether the location is usable.
    if (IFileSystem* files = getFileSystem()) {
        Url folder;
        folder.assign(m_location);
        if (folder.ascend())
            files->createFolder(folder);
    }
    m_connection.reset(m_engine->open(m_location));
    if (!m_connection)
        return false;
    buildMapping();
    // Tables for all classes are in place before the first view is made, since the views read from
    // them. Any failure undoes the whole opening through failOpening().
    for (auto& table : m_tables) {
        if (!createOrExtend(*table))
            return failOpening("The store's table could not be created or extended: ", table->name);
    }
    for (PersistentClass* type : m_classes) {
        if (!buildView(*type))
            return failOpening("The store's view could not be created: ", type->viewName);
        buildStatements(*type);
    }
    return true;
}

bool PersistentStore::failOpening(const char* message, const CString& name)
{
    // The message is put together first: name refers into a table or class of the mapping, which
    // resetMapping() is about to take down. Mapping and connection are then dropped so that the
    // next open() starts from nothing. The answer is false so that callers can return it directly.
    String text;
    text.appendCString(kEncodingUtf8, message);
    text.appendCString(kEncodingUtf8, name.chars());
    reportError(text, kResultFailed);
    resetMapping();
    m_connection.reset();
    return false;
}

// Finds the class by the name in the object's type information. Without a limit, an object that
// has no name or an unregistered one gives null; with a limit the search stays within that class,
// and a nameless object is taken for the limit class itself.
PersistentClass* PersistentStore::classOf(IUnknown* object, PersistentClass* within) const
{
    const char* name = nullptr;
    if (IScriptObject* script = queryOf<IScriptObject>(object, kIidScriptObject)) {
        if (ITypeInfo* info = script->getTypeInfo())
            name = info->getClassName();
        script->release();
    }
    if (within == nullptr)
        return name != nullptr ? findClass(name) : nullptr;
    return findWithin(within, name != nullptr ? name : within->storageName());
}

void PersistentStore::storeReferences(PersistentClass& type, IPersistentValues& values)
{
    // Referenced objects are stored before this object's values are bound,
    // so that storing one of the same class cannot overwrite the bindings.
    for (const auto& binding : type.bindings) {
        const PersistentMember& member = *binding->member;
        if (member.kind() != kMemberReference)
            continue;
        const Variant value = values.getValue(member.name.chars());
        if (value.kind() != Variant::kObject)
            continue;
        IPersistentObject* object = queryOf<IPersistentObject>(value.objectValue(), kIidPersistentObject);
        if (object == nullptr)
            continue;
        // The id is not needed here. Once stored, the object carries it, and bindValues() gets it
        // back from store() without a second insert.
        if (PersistentClass* target = classOf(object, member.referenced))
            store(*target, *object);
        object->release();
    }
}

void PersistentStore::bindValues(PersistentClass& type, IPersistentValues& values, bool insert)
{
    // An insert has the object id and class id as parameters 0 and 1, so its members start at 2;
    // an update starts with the members. A parameterIndex of 3 thus means parameter 5 in the
    // insert and 3 in the update.
    const std::int32_t start = insert ? 2 : 0;
    for (const auto& binding : type.bindings) {
        const PersistentMember& member = *binding->member;
        ISqlStatement* statement = insert ? binding->table->insert.get() : binding->table->update.get();
        if (statement == nullptr || member.kind() == kMemberContainer)
            continue;
        const std::int32_t index = start + binding->parameterIndex;
        const Variant value = values.getValue(member.name.chars());
        switch (member.typeCode) {
        case kMemberInteger:
        case kMemberInt64:
            // By the value's kind: a float is truncated as the variant does.
            if (value.kind() == Variant::kInt || value.kind() == Variant::kFloat || value.kind() == Variant::kString)
                statement->bindInt64(index, value.toInt());
            else
                statement->bindNull(index);
            continue;
        case kMemberFloat:
            if (value.kind() == Variant::kFloat)
                statement->bindDouble(index, value.floatValue());
            else if (value.kind() == Variant::kInt)
                statement->bindDouble(index, static_cast<double>(value.intValue()));
            else
                statement->bindNull(index);
            continue;
        case kMemberString:
            // A value that is not a string is bound as empty text, where the other types bind
            // null.
            statement->bindString(index, value.kind() == Variant::kString ? value.asString() : String());
            continue;
        case kMemberBlob: {
            IUnknown* stream = nullptr;
            if (value.kind() == Variant::kObject && value.objectValue() != nullptr)
                stream = queryOf<IUnknown>(value.objectValue(), kIidStream);
            // An object counts as a blob only if it offers a stream; anything else is bound as
            // null.
            if (stream != nullptr) {
                statement->bindObject(index, stream);
                stream->release();
            } else {
                statement->bindNull(index);
            }
            continue;
        }
        default:
            break;
        }
        if (member.kind() == kMemberReference) {
            std::int64_t id = -1;
            PersistentClass* target = nullptr;
            if (value.kind() == Variant::kObject) {
                if (IPersistentObject* object = queryOf<IPersistentObject>(value.objectValue(), kIidPersistentObject)) {
                    target = classOf(object, member.referenced);
                    // For an object already stored by storeReferences() this just returns its id,
                    // so no statement is bound anew halfway through this one.
                    if (target != nullptr)
                        id = store(*target, *object);
                    object->release();
                }
            }
            if (id >= 0) {
                // A reference takes two neighbouring parameters, and index is the second: with
                // index 5, the class id goes to 4 and the object id to 5. The class id is needed
                // because the object may belong to a class other than the declared one. Without a
                // stored target both are null.
                statement->bindInt64(index - 1, target->cid);
                statement->bindInt64(index, id);
            } else {
                statement->bindNull(index - 1);
                statement->bindNull(index);
            }
            continue;
        }
        statement->bindNull(index);
    }
}

std::int64_t PersistentStore::store(PersistentClass& type, IPersistentObject& object)
{
    std::int64_t id = object.getObjectId();
    // An object that has an id is already in the database and is not written again. This also ends
    // the recursion when several objects share a target.
    if (id >= 0)
        return id;
    if (type.tables.empty())
        return -1;
    PersistentValues values(type);
    object.storeValues(values);
    // Pulling the values, storing the referenced objects and binding must stay in this order, as
    // the insert statements belong to the class and are shared with nested calls.
    storeReferences(type, values);
    bindValues(type, values, true);
    std::int64_t newId = -1;
    for (std::size_t i = 0; i < type.tables.size(); ++i) {
        ISqlStatement* insert = type.tables[i]->insert.get();
        if (insert == nullptr) {
            m_statementFailed = true;
            return -1;
        }
        insert->bindInt64(1, type.cid);
        // The first table assigns the id: its id parameter is null and executeInsert() answers
        // with the new one. The remaining tables get that same id, so the rows of one object
        // belong together across tables.
        if (i == 0) {
            insert->bindNull(0);
            newId = insert->executeInsert();
            if (newId < 0) {
                m_statementFailed = true;
                return -1;
            }
            // Id and cache entry are set before the containers are walked, so an item that refers
            // back to this object finds it already stored.
            object.setObjectId(&type, newId);
            type.cache.push_back(&object);
        } else {
            insert->bindInt64(0, newId);
            // A failure here is noted and the remaining tables are still written; storeObject()
            // and updateObject() read the flag at the end.
            if (!insert->execute())
                m_statementFailed = true;
        }
    }
    if (type.hasContainers) {
        for (std::size_t i = 0; i < type.bindings.size(); ++i) {
            const PersistentMember& member = *type.bindings[i]->member;
            if (member.kind() != kMemberContainer || member.linkTable == nullptr || !member.linkTable->insert)
                continue;
            IContainer* container = values.getContainer(member.name.chars());
            if (container == nullptr)
                continue;
            AutoPtr<IUnknownIterator> iterator(container->createIterator());
            while (iterator && !iterator->done()) {
                IPersistentObject* item = queryOf<IPersistentObject>(iterator->nextUnknown(), kIidPersistentObject);
                // Items that are not persistent are skipped. nextUnknown() has already moved on,
                // so the loop still comes to its end.
                if (item == nullptr)
                    continue;
                if (PersistentClass* itemType = classOf(item, member.referenced)) {
                    const std::int64_t itemId = store(*itemType, *item);
                    if (itemId >= 0) {
                        // The link is bound only after the item is stored, because storing an item
                        // of the same class can use this same statement. Its row holds the owner's
                        // id and class id, then the item's id and class id.
                        ISqlStatement& link = *member.linkTable->insert.get();
                        link.bindInt64(0, newId);
                        link.bindInt64(1, type.cid);
                        link.bindInt64(2, itemId);
                        link.bindInt64(3, itemType->cid);
                        if (!link.execute())
                            m_statementFailed = true;
                    }
                }
                item->release();
            }
        }
    }
    return newId;
}

Result PersistentStore::storeObject(IPersistentObject* object)
{
    if (object == nullptr)
        return kResultInvalidArgument;
    PersistentClass* type = classOf(object, nullptr);
    if (type == nullptr || !open())
        return kResultFailed;
    Transaction transaction(*m_connection.get());
    // The flag is shared by the nested store() calls, so it is cleared once here and gathers the
    // failures of the whole object tree. An object that already has an id is left as it is and
    // answers kResultOk; updateObject() is the way to write changes.
    m_statementFailed = false;
    store(*type, *object);
    return m_statementFailed ? kResultFailed : kResultOk;
}

Result PersistentStore::updateObject(IPersistentObject* object)
{
    if (object == nullptr)
        return kResultInvalidArgument;
    PersistentClass* type = classOf(object, nullptr);
    if (type == nullptr || !open())
        return kResultFailed;
    const std::int64_t id = object->getObjectId();
    // An object that was not stored before has no row to change, so this fails rather than
    // inserting it.
    if (id < 0)
        return kResultFailed;
    Transaction transaction(*m_connection.get());
    m_statementFailed = false;
    PersistentValues values(*type);
    object->storeValues(values);
    // References set since the last save may point to new objects; these are inserted within the
    // same transaction. Targets already stored are not updated.
    storeReferences(*type, values);
    bindValues(*type, values, false);
    for (auto& ref : type->tables) {
        if (!ref->update)
            continue;
        // The id follows the set columns: with 3 of them at parameters 0 to 2, it is bound at 3.
        // Tables without an update statement are passed over.
        ref->update->bindInt64(ref->setColumnCount, id);
        if (!ref->update->execute())
            m_statementFailed = true;
    }
    return m_statementFailed ? kResultFailed : kResultOk;
}

Result PersistentStore::removeObject(IPersistentObject* object)
{
    if (object == nullptr)
        return kResultInvalidArgument;
    PersistentClass* type = classOf(object, nullptr);
    if (type == nullptr || !open())
        return kResultFailed;
    const std::int64_t id = object->getObjectId();
    if (id < 0)
        return kResultFailed;
    Transaction transaction(*m_connection.get());
    bool failed = false;
    for (auto& ref : type->tables) {
        if (!ref->remove)
            continue;
        ref->remove->bindInt64(0, id);
        // execute() stands first in the expression so that it runs even after an earlier failure;
        // swapped, the rows of the remaining tables would stay.
        failed = !ref->remove->execute() || failed;
    }
    if (failed)
        return kResultFailed;
    // Only a complete removal takes the object out of the cache, so a later look-up by this id
    // does not find it there.
    type->objectReleased(object);
    return kResultOk;
}

// The result carries a reference for the caller, from the cache or from a fresh load alike. Null
// means no load statement, a failed query or no row with this id.
IPersistentObject* PersistentStore::loadById(PersistentClass& type, std::int64_t id)
{
    if (IPersistentObject* object = type.cached(id)) {
        object->retain();
        return object;
    }
    if (!type.load)
        return nullptr;
    type.load->bindInt64(0, id);
    ISqlCursor* raw = nullptr;
    if (!type.load->executeQuery(raw) || raw == nullptr)
        return nullptr;
    AutoPtr<ISqlCursor> cursor(raw);
    return cursor->next() ? loadFromRow(type, *cursor.get()) : nullptr;
}

IPersistentObject* PersistentStore::loadFromRow(PersistentClass& type, ISqlCursor& cursor)
{
    const std::int64_t id = cursor.getInt64(0);
    if (id < 0)
        return nullptr;
    // A live object is answered as it stands and the row's values are not applied to it, so
    // changes not yet saved survive a query and one id leads to one object.
    if (IPersistentObject* object = type.cached(id)) {
        object->retain();
        return object;
    }
    Object* instance = type.classType->createObject();
    if (instance == nullptr)
        return nullptr;
    // The object now has two references, from its creation and from this query. The first is
    // dropped at the end, and the second goes to the caller.
    IPersistentObject* object = queryOf<IPersistentObject>(instance->asUnknown(), kIidPersistentObject);
    if (object == nullptr) {
        instance->release();
        return nullptr;
    }
    PersistentValues values(type);
    // Loaded references and containers, held until the object has taken them.
    std::vector<AutoPtr<IPersistentObject>> referenced;
    std::vector<Object*> lists;
    // Column 0 is the id, and the members start at 2 in binding order. An integer, a reference and
    // a string take columns 2, 3 with 4, and 5; a container takes none, as its items come from a
    // link table.
    std::int32_t column = 2;
    for (std::size_t i = 0; i < type.bindings.size(); ++i) {
        const PersistentMember& member = *type.bindings[i]->member;
        Variant& slot = values.at(i);
        if (member.kind() == kMemberContainer) {
            PersistentTable* link = member.linkTable;
            if (link == nullptr || !link->select)
                continue;
            auto* list = static_cast<ObjectList*>(newObjectList());
            if (list == nullptr)
                continue;
            // Ownership is turned on before items are added, because each item brings a reference
            // that the list must release.
            list->setOwnsObjects(true);
            link->select->bindInt64(0, id);
            link->select->bindInt64(1, type.cid);
            ISqlCursor* raw = nullptr;
            if (link->select->executeQuery(raw) && raw != nullptr) {
                AutoPtr<ISqlCursor> items(raw);
                while (items->next()) {
                    const std::int64_t oid = items->getInt64(0);
                    const std::int64_t cid = items->getInt64(1);
                    // The class id in the link row selects the item's class, which must lie within
                    // the member's declared one; otherwise the item is left out.
                    PersistentClass* itemType = oid >= 0 ? findCidWithin(member.referenced, cid) : nullptr;
                    if (itemType == nullptr)
                        continue;
                    IPersistentObject* item = loadById(*itemType, oid);
                    if (item == nullptr)
                        continue;
                    // The list takes over the loader's reference.
                    if (Object* itemObject = objectFrom(item))
                        list->add(itemObject);
                    else
                        item->release();
                }
            }
            slot.takeObject(static_cast<IScriptObject*>(list));
            // Gives back the reference from creating the list, now that the slot has it.
            list->release();
            continue;
        }
        if (member.kind() == kMemberReference) {
            const std::int64_t cid = cursor.getInt64(column);
            const std::int64_t oid = cursor.getInt64(column + 1);
            // Both columns are counted before the target is checked; otherwise an empty reference
            // would shift all members after it.
            column += 2;
            PersistentClass* target = oid >= 0 ? findCidWithin(member.referenced, cid) : nullptr;
            if (target == nullptr)
                continue;
            if (IPersistentObject* loaded = loadById(*target, oid)) {
                if (IScriptObject* script = queryOf<IScriptObject>(loaded, kIidScriptObject)) {
                    slot.setObject(script);
                    script->release();
                }
                // Keeps the loader's reference until the end of this method, past restoreValues(),
                // so the object can take over its own.
                referenced.emplace_back(loaded);
            }
            continue;
        }
        Variant value;
        // When the cursor gives no value the slot stays an empty Variant, and the column is
        // counted all the same.
        if (cursor.getValue(column, value))
            slot = value;
        ++column;
    }
    object->restoreValues(values);
    object->setObjectId(&type, id);
    // Cached without a reference, as in store(); the object has been given its class, through
    // which objectReleased() can be reached.
    type.cache.push_back(object);
    instance->release();
    return object;
}

IUnknownIterator* PersistentStore::newQuery(const MetaClass* classType, IQueryCondition* filter)
{
    // An unregistered class gives null before any connection is made. The condition is written
    // once into a throwaway string just to test it, as position() would merely skip a class it
    // does not fit.
    PersistentClass* type = registered(classType);
    if (type == nullptr || !open())
        return nullptr;
    // A filter the class cannot take fails the query, never widens it.
    std::string probe;
    if (filter != nullptr && !appendFilter(probe, *filter, *type))
        return nullptr;
    // Each collected class is queried through its own view, in the order of this list. The new
    // query comes with the caller's reference.
    std::vector<PersistentClass*> list;
    collectClasses(*type, list);
    return new (std::nothrow) PersistentQuery(*this, *m_connection.get(), filter, std::move(list));
}

Result PersistentStore::collectValues(IValueCollector* collector, const MetaClass* classType, const char* memberName,
                                      IQueryCondition* filter)
{
    PersistentClass* type = registered(classType);
    if (collector == nullptr || type == nullptr || !open())
        return kResultFailed;
    // Looked up after open(), since the bindings come with the mapping. A container has no column
    // of its own, so it has no values to collect.
    const PersistentMember* member = type->findMember(memberName);
    if (member == nullptr || member->kind() == kMemberContainer)
        return kResultFailed;
    // For a member "size" of class Track this gives, names quoted, select distinct _size from
    // Track_v, then the filter if there is one, then order by _size. The collector thus gets each
    // value once, in the database's order. Unlike newQuery(), it reads the view of this one class.
    std::string sql = "select distinct ";
    sql += quoted(member->columnName.chars());
    sql += " from ";
    sql += quoted(type->viewName.chars());
    if (filter != nullptr && !appendFilter(sql, *filter, *type))
        return kResultFailed;
    sql += " order by ";
    sql += quoted(member->columnName.chars());
    AutoPtr<ISqlStatement> statement(m_connection->prepare(sql.c_str()));
    ISqlCursor* raw = nullptr;
    if (!statement || !statement->executeQuery(raw) || raw == nullptr)
        return kResultFailed;
    AutoPtr<ISqlCursor> cursor(raw);
    while (cursor->next()) {
        Variant value;
        // Rows whose value cannot be read are left out and do not fail the call; no rows at all is
        // a success too.
        if (cursor->getValue(0, value))
            collector->add(value);
    }
    return kResultOk;
}

Object* newPersistentStore()
{
    return new (std::nothrow) PersistentStore;
}

}  // namespace Zyn
