// The persistent store over the SQLite engine class, in temporary folders:
// class ids, storing, link rows, loading and the cache, queries, a child
// killed while storing, damaged files.
#include "cloud/base/kernel.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/object_list.h"
#include "cloud/class_registrations.h"
#include "cloud/io/url.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/persistent_store.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/sql_condition_writer.h"
#include "cloud/system/error_handler.h"
#include "tests/cloud/cloud_files.h"
#include "tests/cloud/cloud_text.h"
#include "tests/cloud/plugins/store_fixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace store_sqlite_test {

using namespace Zyn;
using namespace store_test;
namespace fs = std::filesystem;

// Runs the store on real SQLite files, a new temporary folder for each test, and checks the
// outcome both through the store and by reading the file directly with SQLite. Stores are created
// by class ID through the plug-in manager and handed back to it; a second store on the same path
// stands for a later opening of the database. A test registers its classes first, because the
// first operation opens the file and builds the schema from them. Further tests read what queries
// and failures leave behind, with the failures caused by locks, name clashes, damaged bytes or a
// killed process.
const PersistentMemberRecord kPersonMembers[] = {{"name", kMemberString}, {"age", kMemberInteger}, {}};
const PersistentMemberRecord kBaseMembers[] = {{"name", kMemberString}, {}};
const PersistentMemberRecord kItemMembers[] = {{"size", kMemberInteger}, {}};

// Gives a value as plain bytes; the returned string is a copy, so it outlives the local buffer.
std::string text(const Variant& value)
{
    CString bytes;
    bytes.append(value.asString());
    return bytes.chars();
}

// Tests call this again and again and treat the result as one class, for example when registering
// it and then creating objects of it. The fixed number 101 keeps the calls on the same type.
MetaClass& person()
{
    return TestClass<101>::define("Person", nullptr, kPersonMembers);
}

// The library's classes reach the registry once per process.
void registerLibraryClasses()
{
    // The flag is set before the work, so a failed first attempt is not repeated by later tests. A
    // failed assertion here leaves this function but not the SetUp that called it.
    static bool done = false;
    if (done)
        return;
    done = true;
    Korvanta::loadCloudLibrary();
    ClassFactory* factory = ClassFactory::library();
    ASSERT_NE(factory, nullptr);
    Kernel::instance().registerClasses(factory, "System");
    ASSERT_EQ(PlugInManager::instance().registerFactory(factory), kResultOk);
}

// Rows of a query run straight on the file, each row's columns joined by "|".
std::vector<std::string> rows(const std::string& path, const char* sql)
{
    // An error in opening or preparing gives an empty list, the same as a query without rows.
    // Where a test expects rows, the comparison covers that too; where it expects none, an error
    // would go unnoticed.
    std::vector<std::string> result;
    sqlite3* db = nullptr;
    // Opened read-only, so a missing file is not created by looking at it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::string row;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    if (i > 0)
                        row += "|";
                    // SQLite returns a null pointer for NULL. Written as "null", it stays distinct
                    // from empty text, which leaves nothing between the bars.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                    row += text != nullptr ? text : "null";
                }
                result.push_back(row);
            }
        }
        // Reached after a failed prepare as well; finalizing a null statement does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// Runs statements straight on the file, making it and its folder when missing.
void runOnFile(const std::string& path, const char* sql)
{
    // SQLite creates a missing file but not the folder above it.
    fs::create_directories(fs::path(path).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class StoreSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerLibraryClasses();
        Threads::registerMainThread();
        // mkdtemp writes the final name into its argument, which therefore has to be a writable
        // array.
        char pattern[] = "/tmp/store-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        // The "data" folder is not made here, so storing the first object also shows that a
        // missing folder is no obstacle.
        path = root + "/data/objects.db";
    }
    void TearDown() override { fs::remove_all(root); }

    // A new store on the test's file, created through the registry by class ID.
    PersistentStore* newStore()
    {
        void* object = nullptr;
        EXPECT_EQ(
            PlugInManager::instance().createInstance(uidFromIid(kClassIdPersistentStore), kIidPersistentStore, &object),
            kResultOk);
        // The pointer arrives as void* and refers to the interface that was asked for, so it must
        // be cast back to exactly that type before going on to the object and the concrete class.
        auto* store = static_cast<PersistentStore*>(objectFrom(static_cast<IPersistentStore*>(object)));
        Url location;
        location.fromPosixPath(path.c_str(), kUrlFile);
        store->setLocation(location);
        return store;
    }
    // Opens the database without storing anything, for tests that look at the class IDs alone.
    void open(PersistentStore& store)
    {
        store.connectionOperationA();
        store.connectionOperationB();
    }
    // Counterpart of newStore: the instance goes back to the manager that created it, through the
    // same interface.
    void dispose(PersistentStore* store)
    {
        PlugInManager::instance().releaseInstance(static_cast<IPersistentStore*>(store));
    }

    std::string root;
    std::string path;
};

TEST_F(StoreSqlite, ClassIdsStayAcrossOpeningsAndANewClassAddsOneRow)
{
    // Differs from person() in case only, to show that class names are told apart by case.
    MetaClass& lower = TestClass<102>::define("person", nullptr, kBaseMembers);
    MetaClass& base = TestClass<103>::define("Base", nullptr, kBaseMembers);
    PersistentStore* first = newStore();
    first->registerClass(&person(), kMapOwnTable);
    first->registerClass(&lower, kMapOwnTable);
    open(*first);
    const std::int64_t personId = first->findClass("Person")->cid;
    const std::int64_t lowerId = first->findClass("person")->cid;
    EXPECT_NE(personId, lowerId);
    dispose(first);
    EXPECT_EQ(rows(path, "select cid, class from _classes order by cid"),
              (std::vector<std::string>{"1|Person", "2|person"}));

    // The classes are registered in another order with a new one in front. Person and person must
    // keep 1 and 2, and Base, though first, gets the next free number, 3.
    PersistentStore* second = newStore();
    second->registerClass(&base, kMapOwnTable);
    second->registerClass(&lower, kMapOwnTable);
    second->registerClass(&person(), kMapOwnTable);
    open(*second);
    EXPECT_EQ(second->findClass("Person")->cid, personId);
    EXPECT_EQ(second->findClass("person")->cid, lowerId);
    EXPECT_EQ(second->findClass("Base")->cid, 3);
    dispose(second);
    EXPECT_EQ(rows(path, "select count(*) from _classes"), std::vector<std::string>{"3"});
}

// The names of a class query's objects.
std::vector<std::string> namesOf(PersistentStore& store, const MetaClass& type, const char* member = "name")
{
    std::vector<std::string> names;
    // A query that could not be made comes back null and yields an empty list. Objects are read at
    // once and not retained, as they are not needed beyond the loop.
    IUnknownIterator* query = store.newQuery(&type, nullptr);
    while (query != nullptr && !query->done())
        names.push_back(text(static_cast<Thing*>(objectFrom(query->nextUnknown()))->get(member)));
    if (query != nullptr)
        query->release();
    return names;
}

TEST_F(StoreSqlite, NamesThatDifferOnlyInCaseOrHoldQuotesGetTablesOfTheirOwn)
{
    // Quotes in a member name and in a class name would end a quoted SQL identifier early if they
    // were not escaped.
    static const PersistentMemberRecord quotedMembers[] = {{"say \"hi\"", kMemberString}, {}};
    MetaClass& lower = TestClass<113>::define("person", nullptr, kPersonMembers);
    MetaClass& odd = TestClass<114>::define("odd\" name", nullptr, quotedMembers);
    PersistentStore* first = newStore();
    first->registerClass(&person(), kMapOwnTable);
    first->registerClass(&lower, kMapOwnTable);
    first->registerClass(&odd, kMapOwnTable);
    for (auto [type, member, value] : {std::tuple{&person(), "name", "Ann"}, std::tuple{&lower, "name", "bob"},
                                       std::tuple{&odd, "say \"hi\"", "hello"}}) {
        auto* thing = new Thing(*type);
        thing->setText(member, value);
        ASSERT_EQ(first->storeObject(thing), kResultOk) << value;
        // A stored object has an ID of 1 or more.
        EXPECT_GE(thing->getObjectId(), 1) << value;
        thing->release();
    }
    EXPECT_EQ(namesOf(*first, person()), std::vector<std::string>{"Ann"});
    EXPECT_EQ(namesOf(*first, lower), std::vector<std::string>{"bob"});
    EXPECT_EQ(namesOf(*first, odd, "say \"hi\""), std::vector<std::string>{"hello"});
    dispose(first);
    // The first class keeps its plain name, so files written before read as they were.
    EXPECT_EQ(rows(path, "select _name from Person"), std::vector<std::string>{"Ann"});
    // SQLite's LIKE ignores the case of ASCII letters, so the pattern counts "Person" and the
    // table of the other class, whatever its exact name. The type condition leaves the views out.
    EXPECT_EQ(rows(path, "select count(*) from sqlite_master where type='table' and name like 'person%'"),
              std::vector<std::string>{"2"});

    // Registered the other way round, each class finds its own table again.
    PersistentStore* second = newStore();
    // Now person comes before Person. If the plain table name went to whichever class came first,
    // "Ann" and "bob" would change places.
    second->registerClass(&odd, kMapOwnTable);
    second->registerClass(&lower, kMapOwnTable);
    second->registerClass(&person(), kMapOwnTable);
    EXPECT_EQ(namesOf(*second, lower), std::vector<std::string>{"bob"});
    EXPECT_EQ(namesOf(*second, person()), std::vector<std::string>{"Ann"});
    EXPECT_EQ(namesOf(*second, odd, "say \"hi\""), std::vector<std::string>{"hello"});
    dispose(second);
}

TEST_F(StoreSqlite, StoringWritesValuesAndAnObjectWithAnIdWritesNothing)
{
    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    auto* ann = new Thing(person());
    // The apostrophe would end an SQL text literal; the row below must show it unharmed.
    ann->setText("name", "O'Brien");
    Variant age;
    age.setFloat(41.9);
    ann->set("age", age);
    auto* known = new Thing(person());
    // An object that already has an ID counts as stored: the call succeeds and adds no row.
    known->forceId(12);
    known->setText("name", "Known");
    EXPECT_EQ(store->storeObject(ann), kResultOk);
    EXPECT_EQ(store->storeObject(known), kResultOk);
    EXPECT_EQ(ann->getObjectId(), 1);
    EXPECT_EQ(ann->unknownKind, Variant::kEmpty);
    // One row settles several points: the known object is missing, 41.9 was cut to 41, and the
    // column holds an integer and not a float.
    EXPECT_EQ(rows(path, "select oid, cid, _name, _age, typeof(_age) from Person"),
              std::vector<std::string>{"1|1|O'Brien|41|integer"});

    ann->setInteger("age", 42);
    EXPECT_EQ(store->updateObject(ann), kResultOk);
    EXPECT_EQ(rows(path, "select _age from Person"), std::vector<std::string>{"42"});
    auto* unstored = new Thing(person());
    // Without an ID there is no row to change or delete, so both calls fail.
    EXPECT_EQ(store->updateObject(unstored), kResultFailed);
    EXPECT_EQ(store->removeObject(unstored), kResultFailed);
    unstored->release();
    ann->release();
    known->release();
    dispose(store);
}

TEST_F(StoreSqlite, ASplitClassInsertsItsSecondRowWithTheFirstRowsId)
{
    MetaClass& base = TestClass<104>::define("Base", nullptr, kBaseMembers);
    MetaClass& item = TestClass<105>::define("Item", &base, kItemMembers);
    PersistentStore* store = newStore();
    store->registerClass(&base, kMapOwnTable);
    store->registerClass(&item, kMapSplitTables);
    auto* plain = new Thing(base);
    auto* sized = new Thing(item);
    sized->setText("name", "box");
    sized->setInteger("size", 7);
    // The plain object goes first to set the two tables apart: Base is then at row 1 while Item is
    // empty. A row numbered by Item itself would get 1, so the 2 found there must come from the
    // Base row.
    ASSERT_EQ(store->storeObject(plain), kResultOk);
    ASSERT_EQ(store->storeObject(sized), kResultOk);
    EXPECT_EQ(sized->getObjectId(), 2);
    // The plain object's name was not set and is written as empty text, not as NULL.
    EXPECT_EQ(rows(path, "select oid, cid, _name from Base order by oid"),
              (std::vector<std::string>{"1|1|", "2|2|box"}));
    EXPECT_EQ(rows(path, "select oid, cid, _size from Item"), std::vector<std::string>{"2|2|7"});
    // The two-table view has no cid condition: the base class's object shows in both.
    EXPECT_EQ(rows(path, "select oid, _name, _size from Item_v"), std::vector<std::string>{"2|box|7"});
    // Removal deletes the row from both tables and leaves the other object's row in Base alone.
    EXPECT_EQ(store->removeObject(sized), kResultOk);
    EXPECT_TRUE(rows(path, "select oid from Item").empty());
    EXPECT_EQ(rows(path, "select oid from Base"), std::vector<std::string>{"1"});
    plain->release();
    sized->release();
    dispose(store);
}

TEST_F(StoreSqlite, ContainedItemsAreStoredFirstAndLoadBackThroughTheLinkTable)
{
    const PersistentMemberRecord folderMembers[] = {
        {"title", kMemberString}, {"items", kMemberContainer, &person()}, {"owner", kMemberReference, &person()}, {}};
    MetaClass& folder = TestClass<106>::define("Folder", nullptr, folderMembers);
    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    store->registerClass(&folder, kMapOwnTable);
    auto* stored = new Thing(person());
    stored->setText("name", "first");
    // Stored ahead of the folder, this person already has ID 1. Inside the list it should get a
    // link row but no second row of its own.
    ASSERT_EQ(store->storeObject(stored), kResultOk);
    auto* list = static_cast<ObjectList*>(newObjectList());
    // The list takes over the items, which is why the test does not release them one by one.
    list->setOwnsObjects(true);
    list->add(stored);
    for (const char* name : {"second", "third"}) {
        auto* item = new Thing(person());
        item->setText("name", name);
        list->add(item);
    }
    auto* owner = new Thing(person());
    owner->setText("name", "owner");
    auto* box = new Thing(folder);
    box->setText("title", "box");
    box->setObjectValue("items", list);
    box->setObjectValue("owner", owner);
    // The folder keeps the list and the owner by references of its own, so the test gives up its
    // two here.
    list->release();
    owner->release();
    ASSERT_EQ(store->storeObject(box), kResultOk);
    // The owner gets ID 2 before the two new items get 3 and 4, although "items" is declared ahead
    // of "owner": references are stored before the contents of containers.
    EXPECT_EQ(rows(path, "select oid, _name from Person order by oid"),
              (std::vector<std::string>{"1|first", "2|owner", "3|second", "4|third"}));
    // In "1|2|3|1" the folder has ID 1 and class number 2, and the item has ID 3 and class number
    // 1. The rows keep the order of the list.
    EXPECT_EQ(rows(path, "select owner_oid, owner_cid, oid, cid from _Folder_items order by rowid"),
              (std::vector<std::string>{"1|2|1|1", "1|2|3|1", "1|2|4|1"}));
    // The class number comes first, then the object's ID: a Person with ID 2.
    EXPECT_EQ(rows(path, "select c_owner, _owner from Folder"), std::vector<std::string>{"1|2"});
    // Kept aside because the folder is released before the loaded copy is compared with it.
    const std::int64_t boxId = box->getObjectId();
    box->release();
    dispose(store);

    // A second store has no objects cached, so what follows is read from the file.
    PersistentStore* again = newStore();
    again->registerClass(&person(), kMapOwnTable);
    again->registerClass(&folder, kMapOwnTable);
    IUnknownIterator* query = again->newQuery(&folder, nullptr);
    ASSERT_NE(query, nullptr);
    ASSERT_FALSE(query->done());
    auto* loaded = static_cast<Thing*>(objectFrom(query->nextUnknown()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getObjectId(), boxId);
    EXPECT_EQ(text(loaded->get("title")), "box");
    auto* items = static_cast<ObjectList*>(objectFrom(loaded->get("items").objectValue()));
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->count(), 3);
    // Index 2 holds "third", so the order survived storing and loading.
    EXPECT_EQ(text(static_cast<Thing*>(items->at(2))->get("name")), "third");
    auto* loadedOwner = static_cast<Thing*>(objectFrom(loaded->get("owner").objectValue()));
    ASSERT_NE(loadedOwner, nullptr);
    EXPECT_EQ(text(loadedOwner->get("name")), "owner");
    EXPECT_TRUE(query->done());
    query->release();
    dispose(again);
}

TEST_F(StoreSqlite, LoadingTheSameIdTwiceGivesTheCachedInstance)
{
    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    auto* ann = new Thing(person());
    ann->setText("name", "Ann");
    store->storeObject(ann);
    ann->release();
    // With the first store gone, the queries below have to load the object from the file at least
    // once.
    dispose(store);

    PersistentStore* again = newStore();
    again->registerClass(&person(), kMapOwnTable);
    IUnknownIterator* first = again->newQuery(&person(), nullptr);
    IUnknown* one = first->nextUnknown();
    // This reference keeps the object alive after its query is released, so the next query can
    // meet it in the cache.
    one->retain();
    first->release();
    IUnknownIterator* second = again->newQuery(&person(), nullptr);
    EXPECT_EQ(second->nextUnknown(), one);
    second->release();
    one->release();
    // Released, the object left the cache: a new instance comes.
    IUnknownIterator* third = again->newQuery(&person(), nullptr);
    // Only checked for null: a new instance might be given the same address as the old one, so
    // comparing pointers would prove nothing.
    EXPECT_NE(third->nextUnknown(), nullptr);
    third->release();
    dispose(again);
}

TEST_F(StoreSqlite, AQueryVisitsTheClassThenEachSubclassAndAppliesTheFilter)
{
    MetaClass& base = TestClass<107>::define("Base", nullptr, kBaseMembers);
    MetaClass& left = TestClass<108>::define("Left", &base, nullptr);
    MetaClass& right = TestClass<109>::define("Right", &base, nullptr);
    PersistentStore* store = newStore();
    store->registerClass(&base, kMapOwnTable);
    // Both subclasses keep their rows in the Base table and are told apart by their class number.
    store->registerClass(&left, kMapAsBase);
    store->registerClass(&right, kMapAsBase);
    std::vector<Thing*> things;
    // Stored as r, l, b on purpose: the result b, l, r then cannot come from the order of the
    // rows.
    for (auto [type, name] : {std::pair{&right, "r"}, std::pair{&left, "l"}, std::pair{&base, "b"}}) {
        auto* thing = new Thing(*type);
        thing->setText("name", name);
        store->storeObject(thing);
        things.push_back(thing);
    }
    std::vector<std::string> names;
    IUnknownIterator* query = store->newQuery(&base, nullptr);
    while (!query->done()) {
        auto* thing = static_cast<Thing*>(objectFrom(query->nextUnknown()));
        CString text;
        text.append(thing->get("name").asString());
        names.push_back(text.chars());
    }
    query->release();
    EXPECT_EQ(names, (std::vector<std::string>{"b", "l", "r"}));
    for (Thing* thing : things)
        thing->release();
    dispose(store);
}

TEST_F(StoreSqlite, JoinedViewsShowSubclassRowsAndLoadingTakesTheViewsClass)
{
    MetaClass& base = TestClass<110>::define("Base", nullptr, kBaseMembers);
    MetaClass& item = TestClass<111>::define("Item", &base, kItemMembers);
    MetaClass& sub = TestClass<112>::define("Sub", &item, nullptr);
    PersistentStore* store = newStore();
    store->registerClass(&base, kMapOwnTable);
    store->registerClass(&item, kMapSplitTables);
    store->registerClass(&sub, kMapSplitTables);
    auto* stored = new Thing(sub);
    stored->setText("name", "s");
    stored->setInteger("size", 3);
    ASSERT_EQ(store->storeObject(stored), kResultOk);
    // The item view has no cid condition: the query meets the row in the
    // item view first, as an item, then in the subclass view as the cached object.
    std::vector<Object*> seen;
    IUnknownIterator* query = store->newQuery(&item, nullptr);
    while (!query->done()) {
        Object* object = objectFrom(query->nextUnknown());
        // Retained so that both objects outlive the query and can be compared after it.
        object->retain();
        seen.push_back(object);
    }
    query->release();
    ASSERT_EQ(seen.size(), 2u);
    // The row was stored as a Sub, but an object loaded through the item view is an Item.
    EXPECT_EQ(&seen[0]->getMetaClass(), &item);
    EXPECT_EQ(static_cast<Thing*>(seen[0])->getObjectId(), stored->getObjectId());
    EXPECT_EQ(text(static_cast<Thing*>(seen[0])->get("name")), "s");
    // The test still holds the stored object, so the subclass view yields that same instance. One
    // row is thus present as two objects with the same ID, one for each class.
    EXPECT_EQ(seen[1], static_cast<Object*>(stored));
    for (Object* object : seen)
        object->release();
    stored->release();
    dispose(store);
}

// A containment filter on one property.
class Contains final : public Unknown, public IQueryCondition {
public:
    // The property name is kept as a bare pointer and must outlive the filter; the tests pass
    // literals. The text to search for is held in a String.
    Contains(const char* property, const char* text) : m_property(property), m_text(text) {}
    // Reference counting comes from Unknown; these three functions forward the interface's calls
    // to it.
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::int32_t getKind() override { return kConditionContains; }
    // A single condition has no parts, so both are null.
    IQueryCondition* getFirst() override { return nullptr; }
    IQueryCondition* getSecond() override { return nullptr; }
    String getPropertyName() override { return String(m_property); }
    Variant getValue() override
    {
        Variant value;
        value.setString(m_text);
        value.share();
        return value;
    }
    // The one value is given by getValue; there is no list, so any index is refused.
    bool getValueAt(std::int32_t, Variant&) override { return false; }

private:
    const char* m_property;
    String m_text;
};

// Keeps the values it is given in order of arrival. They are turned into integers, so it suits
// numeric members.
class Collector final : public Unknown, public IValueCollector {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void add(const Variant& value) override { values.push_back(value.toInt()); }
    std::vector<std::int64_t> values;
};

TEST_F(StoreSqlite, FiltersSelectObjectsAndDistinctValuesComeInOrder)
{
    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    for (auto [name, age] : {std::pair{"Bob", 41}, std::pair{"Ann", 30}, std::pair{"50% off", 30}}) {
        auto* thing = new Thing(person());
        thing->setText("name", name);
        thing->setInteger("age", age);
        store->storeObject(thing);
        thing->release();
    }
    Collector collector;
    ASSERT_EQ(store->collectValues(&collector, &person(), "age", nullptr), kResultOk);
    // The stored ages are 41, 30 and 30: the repeated one comes once, and the values ascend
    // although 41 was stored first.
    EXPECT_EQ(collector.values, (std::vector<std::int64_t>{30, 41}));
    EXPECT_EQ(store->collectValues(&collector, &person(), "height", nullptr), kResultFailed);
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // Percent and underscore are wildcards in an SQL LIKE pattern but must count as plain
    // characters here: "%" finds just the name that contains one, and "_" finds none. The text
    // with a quote is likewise searched for as it stands and matches nothing.
    const std::vector<Case> cases = {
        {"o", {"Bob", "50% off"}}, {"0%", {"50% off"}}, {"%", {"50% off"}}, {"_", {}}, {"' OR 1=1 --", {}},
    };
    for (const Case& entry : cases) {
        Contains filter("name", entry.text);
        std::vector<std::string> names;
        IUnknownIterator* query = store->newQuery(&person(), &filter);
        ASSERT_NE(query, nullptr);
        while (!query->done())
            names.push_back(text(static_cast<Thing*>(objectFrom(query->nextUnknown()))->get("name")));
        query->release();
        EXPECT_EQ(names, entry.names) << entry.text;
    }
    dispose(store);
}

// The messages of the thread's error context.
std::vector<std::string> errorMessages()
{
    std::vector<std::string> messages;
    // There may be no context at all, in which case the list is empty.
    const ErrorContext* context = ErrorHandler::instance().getCurrentContext();
    for (std::int32_t index = 0; context != nullptr && index < context->getEventCount(); ++index)
        messages.push_back(cloud_test::narrow(context->getEvent(index).message));
    return messages;
}

bool reported(const std::string& text)
{
    for (const std::string& message : errorMessages()) {
        // A part of the message is enough, so text around it may change without breaking the
        // tests.
        if (message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(StoreSqlite, AFilterOnAPropertyTheClassLacksFailsAndNamesIt)
{
    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    auto* thing = new Thing(person());
    thing->setText("name", "Ann");
    // One object is stored so that the query has something it could wrongly return.
    ASSERT_EQ(store->storeObject(thing), kResultOk);
    thing->release();
    const ErrorScope errors;
    Contains filter("height", "x");
    // The result is null and not an iterator, so a caller cannot mistake the bad filter for a
    // search without matches or for no filter.
    EXPECT_EQ(store->newQuery(&person(), &filter), nullptr);
    EXPECT_TRUE(reported("property the class does not have: height"));
    Collector collector;
    // "name" is a valid member, so the failure comes from the filter, and the collector must have
    // received nothing.
    EXPECT_EQ(store->collectValues(&collector, &person(), "name", &filter), kResultFailed);
    EXPECT_TRUE(collector.values.empty());
    dispose(store);
}

TEST_F(StoreSqlite, ASchemaStatementThatFailsFailsTheOpeningAndTheNextOneTriesAgain)
{
    struct Case {
        const char* block;
        const char* unblock;
        const char* error;
    };
    // Another object holds the name the class's table or view needs.
    const std::vector<Case> cases = {
        {"create view Person as select 1 as oid", "drop view Person", "table could not be created or extended: Person"},
        {"create table Person_v (oid)", "drop table Person_v", "view could not be created: Person_v"},
    };
    for (const Case& entry : cases) {
        // Each case starts without a database, so the blocking object is in place before the store
        // first opens the file.
        fs::remove_all(root + "/data");
        runOnFile(path, entry.block);
        PersistentStore* store = newStore();
        store->registerClass(&person(), kMapOwnTable);
        auto* thing = new Thing(person());
        thing->setText("name", "Ann");
        {
            // The scope covers the failing call and the reading of its messages, and ends before
            // the retry.
            const ErrorScope errors;
            EXPECT_EQ(store->storeObject(thing), kResultFailed) << entry.block;
            EXPECT_TRUE(reported(entry.error)) << entry.block;
        }
        // A failed store must leave the object without an ID. With one it would count as stored,
        // and the retry would report success without writing a row.
        EXPECT_LT(thing->getObjectId(), 0);
        runOnFile(path, entry.unblock);
        // The same store is used again: it does not remember the failed opening but builds the
        // schema now that the name is free.
        EXPECT_EQ(store->storeObject(thing), kResultOk) << entry.block;
        // Read through the view, so one query shows that both the table and the view exist.
        EXPECT_EQ(rows(path, "select _name from Person_v"), (std::vector<std::string>{"Ann"})) << entry.block;
        thing->release();
        dispose(store);
    }
}

TEST_F(StoreSqlite, AStatementThatFailsFailsItsOperation)
{
    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    auto* ann = new Thing(person());
    ann->setText("name", "Ann");
    ASSERT_EQ(store->storeObject(ann), kResultOk);
    struct Case {
        const char* what;
        // Each operation runs twice, first against the lock and then without it.
        std::function<Result()> operation;
    };
    const std::vector<Case> cases = {
        {"store",
         [&] {
             // Made anew for each run, since an object stored once would be skipped the next time.
             auto* bob = new Thing(person());
             const Result result = store->storeObject(bob);
             bob->release();
             return result;
         }},
        {"update", [&] { return store->updateObject(ann); }},
        {"remove", [&] { return store->removeObject(ann); }},
    };
    for (const Case& entry : cases) {
        // Another program holds the file's write lock past the engine's busy wait.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // An exclusive transaction takes its lock at once, with no need to write anything first.
        ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(entry.operation(), kResultFailed) << entry.what;
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The same call succeeds once the lock is gone, so the failure left no transaction open in
        // the store. Removal is the last case because the update needs Ann's row.
        EXPECT_EQ(entry.operation(), kResultOk) << entry.what;
    }
    ann->release();
    dispose(store);
}

TEST_F(StoreSqlite, AStoredTextHoldingAZeroCharacterIsRefusedNotCut)
{
    PersistentStore* writer = newStore();
    writer->registerClass(&person(), kMapOwnTable);
    auto* thing = new Thing(person());
    thing->setText("name", "Ann");
    thing->setInteger("age", 7);
    ASSERT_EQ(writer->storeObject(thing), kResultOk);
    thing->release();
    dispose(writer);
    // "A", U+0000, "nn", as another program may have written it.
    runOnFile(path, "update Person set _name=cast(x'41006e6e' as text)");
    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    const ErrorScope errors;
    IUnknownIterator* query = store->newQuery(&person(), nullptr);
    ASSERT_NE(query, nullptr);
    ASSERT_FALSE(query->done());
    auto* loaded = static_cast<Thing*>(objectFrom(query->nextUnknown()));
    // The value stays empty: "A", the part before the zero, would look like a valid name. The rest
    // of the object still loads, as the age shows.
    EXPECT_EQ(loaded->get("name").kind(), Variant::kEmpty) << text(loaded->get("name"));
    EXPECT_EQ(loaded->get("age").toInt(), 7);
    EXPECT_TRUE(reported("holds U+0000"));
    query->release();
    dispose(store);
}

TEST_F(StoreSqlite, AChildKilledWhileStoringLeavesAReadableDatabase)
{
    // The child writes one byte for each object after storing it, which tells the parent how many
    // stores have finished.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        PersistentStore* store = newStore();
        store->registerClass(&person(), kMapOwnTable);
        // Has no end of its own: the child stores until it is killed, so the kill can fall at any
        // point of a store.
        for (std::int64_t i = 0;; ++i) {
            auto* thing = new Thing(person());
            thing->setInteger("age", i);
            thing->setText("name", "many");
            store->storeObject(thing);
            thing->release();
            const char mark = 'x';
            if (::write(pipeEnds[1], &mark, 1) != 1)
                ::_exit(1);
        }
    }
    ::close(pipeEnds[1]);
    char marks[200];
    std::size_t seen = 0;
    // A read may return fewer bytes than asked for, so the counts are added up. The bytes carry no
    // meaning, and each read may overwrite the last.
    while (seen < sizeof marks) {
        const ssize_t count = ::read(pipeEnds[0], marks, sizeof marks - seen);
        // Zero means that no writer is left, so the child ended early. This works because the
        // parent has closed its own writing end; otherwise the read would wait for ever.
        if (count <= 0)
            break;
        seen += static_cast<std::size_t>(count);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeEnds[0]);
    // Checked after the child has been waited for, so that a failure leaves no process running.
    ASSERT_EQ(seen, sizeof marks);
    // The child must have died from the signal and not left through its own exit after a failed
    // write.
    ASSERT_TRUE(WIFSIGNALED(status));

    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    auto* thing = new Thing(person());
    // Opening and writing must work with whatever the killed process left next to the database.
    EXPECT_EQ(store->storeObject(thing), kResultOk);
    thing->release();
    dispose(store);
    EXPECT_EQ(rows(path, "pragma integrity_check"), std::vector<std::string>{"ok"});
    const std::vector<std::string> count = rows(path, "select count(*) from Person");
    ASSERT_EQ(count.size(), 1u);
    // At least 201 rows: 200 stores reported by the child and the one made just now. There may be
    // more, since the child went on storing until the signal came.
    EXPECT_GE(std::stoi(count[0]), static_cast<int>(sizeof marks) + 1);
}

TEST_F(StoreSqlite, ADamagedOrForeignFileFailsTheOpenAndStaysAsItWas)
{
    // A sound database to damage: its pages after the header overwritten.
    PersistentStore* store = newStore();
    store->registerClass(&person(), kMapOwnTable);
    // Fifty long names make the file larger than 4096 bytes, as the assertion below requires;
    // otherwise the damage would have nothing to hit.
    for (int i = 0; i < 50; ++i) {
        auto* thing = new Thing(person());
        thing->setText("name", "a fairly long name to fill some pages of the file");
        store->storeObject(thing);
        thing->release();
    }
    dispose(store);
    std::string sound = cloud_test::readFile(path);
    ASSERT_GT(sound.size(), 4096u);
    std::string damaged = sound;
    // Starts at byte 4104 and changes every seventh byte. The first 4096 bytes stay intact, so the
    // file still looks like a database and the damage shows only when later pages are read.
    for (std::size_t i = 4096 + 8; i < damaged.size(); i += 7)
        damaged[i] = static_cast<char>(0xA5);
    // Besides the damaged file, a plain text and a file with the right first 16 bytes but a
    // senseless remainder. The length 16 is given because the string would otherwise stop before
    // the zero byte that belongs to the signature.
    const std::vector<std::string> files = {damaged, "This is a text file, not a database at all.\n",
                                            std::string("SQLite format 3\0", 16) + std::string(200, '\x7f')};
    for (const std::string& contents : files) {
        cloud_test::writeFile(path, contents);
        PersistentStore* broken = newStore();
        broken->registerClass(&person(), kMapOwnTable);
        auto* thing = new Thing(person());
        EXPECT_EQ(broken->storeObject(thing), kResultFailed);
        // Queries fail as well, with a null result and not an empty one.
        EXPECT_EQ(broken->newQuery(&person(), nullptr), nullptr);
        thing->release();
        dispose(broken);
        // Compared after the store is gone, byte for byte: neither the failed attempts nor the
        // closing may repair, empty or replace a file the store could not read.
        EXPECT_EQ(cloud_test::readFile(path), contents);
    }
}

}  // namespace store_sqlite_test
