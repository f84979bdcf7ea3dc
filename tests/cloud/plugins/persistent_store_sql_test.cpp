// The store's schema and statements, exactly as the recording engine sees them.
#include "cloud/io/url.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/persistent_store.h"
#include "cloud/plugins/plugin_manager.h"
#include "tests/cloud/plugins/store_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace store_sql_test {

using namespace Zyn;
using namespace store_test;

// Compares the SQL that the store issues, text for text, with what a recording engine logged. The
// fixture registers a factory that makes this engine under the SQL engine's class ID, so the store
// picks it up through the plug-in manager as it would any other. A test registers its classes,
// opens the store, and then reads the shared log: statements executed directly, statements
// prepared, and the calls that bind values. The order of registration matters, because it decides
// the class numbers that show up in the view conditions. Each member list ends with an empty
// record.
const PersistentMemberRecord kPersonMembers[] = {{"name", kMemberString}, {"age", kMemberInteger}, {}};
// The person's two members and one more, used as the later shape of a class whose table already
// exists.
const PersistentMemberRecord kPersonWithMail[] = {
    {"name", kMemberString}, {"age", kMemberInteger}, {"email", kMemberString}, {}};
const PersistentMemberRecord kStampMembers[] = {{"ticks", kMemberInt64}, {"other", 0x777}, {}};
const PersistentMemberRecord kBaseMembers[] = {{"name", kMemberString}, {}};
const PersistentMemberRecord kItemMembers[] = {{"size", kMemberInteger}, {}};

// The engine is made by a plain function registered with a null context, so the log reaches it
// through this pointer. It must be set before an engine is created, since makeEngine dereferences
// it.
SqlLog* gLog = nullptr;

IUnknown* makeEngine(const UID&, void*)
{
    // The cast settles which base the IUnknown pointer is taken from.
    return static_cast<ISqlEngine*>(new FakeEngine(*gLog));
}

class StoreSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLog = &log;
        factory = new ClassFactory;
        ClassInfo info;
        info.classID = uidFromIid(kClassIdSqlEngine);
        info.name = String("RecordingEngine");
        info.category = String("System");
        factory->registerClass(info, &makeEngine, nullptr);
        // The manager must know the factory before the store opens, as that is when the engine is
        // looked up by class ID.
        ASSERT_EQ(PlugInManager::instance().registerFactory(factory), kResultOk);
        store = new PersistentStore;
        Url location;
        location.fromPosixPath("/nonexistent-store-folder/test.db", kUrlFile);
        store->setLocation(location);
    }
    // Takes things down in reverse: the store goes while the factory is still registered, then the
    // factory is unregistered and the test's own reference dropped, and the log pointer is cleared
    // last.
    void TearDown() override
    {
        store->release();
        PlugInManager::instance().unregisterFactory(factory);
        factory->release();
        gLog = nullptr;
    }
    // Opens the database through the first operation that needs it.
    void openStore()
    {
        store->connectionOperationA();
        store->connectionOperationB();
    }
    // Looks for the whole statement, so a difference of one space or quote counts as missing.
    bool executed(const std::string& sql) const
    {
        return std::find(log.executed.begin(), log.executed.end(), sql) != log.executed.end();
    }
    int executedStarting(const std::string& prefix) const
    {
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        return static_cast<int>(std::count_if(log.executed.begin(), log.executed.end(),
                                              [&](const std::string& sql) { return sql.rfind(prefix, 0) == 0; }));
    }

    SqlLog log;
    ClassFactory* factory = nullptr;
    PersistentStore* store = nullptr;
};

TEST_F(StoreSql, ANewDatabaseGetsTheClassTableTablesIndexesAndOneTableViews)
{
    // Each class in this file has a TestClass number of its own, so the several classes named
    // "Person" are separate types.
    MetaClass& person = TestClass<1>::define("Person", nullptr, kPersonMembers);
    ASSERT_EQ(store->registerClass(&person, kMapOwnTable), kResultOk);
    // The flag is set before opening because the index is made along with the schema. Member names
    // are matched by case: "Name" finds nothing.
    EXPECT_EQ(store->setMemberFlags(&person, "name", kMemberIndexed), kResultOk);
    EXPECT_EQ(store->setMemberFlags(&person, "Name", kMemberIndexed), kResultFailed);
    EXPECT_EQ(store->setMemberFlags(nullptr, "name", 1), kResultInvalidArgument);
    openStore();
    EXPECT_TRUE(executed(R"(create table "_classes" ("cid" INTEGER PRIMARY KEY, "class" TEXT))"));
    EXPECT_TRUE(
        executed(R"(create table "Person" ("oid" INTEGER PRIMARY KEY,"cid" INTEGER,"_name" TEXT,"_age" INTEGER))"));
    EXPECT_TRUE(executed(R"(create index if not exists "Person_name" on "Person" ("_name"))"));
    // The condition holds 1 because the class is the first to get a row in "_classes".
    EXPECT_TRUE(
        executed(R"(create view "Person_v" as select "oid", "cid","_name","_age" from "Person" where "cid"=1)"));
    // The full list in order: read the existing schema, number the class, then select, insert,
    // update and delete for its one table. Any additional prepared statement would fail the
    // comparison.
    const std::vector<std::string> statements = {
        R"(select "name", "type" from "sqlite_master" where "type" in ('table','view'))",
        R"(insert into "_classes" ("class") values (?))",
        R"(select * from "Person_v" where "oid"=?)",
        R"(insert into "Person"("oid","cid","_name","_age")values(?,?,?,?))",
        R"(update "Person" set "_name"=?,"_age"=? where "oid"=?)",
        R"(delete from "Person" where "oid"=?)",
    };
    EXPECT_EQ(log.prepared, statements);
}

TEST_F(StoreSql, ContainersGetLinkTablesAndOtherCodesNoneColumns)
{
    MetaClass& person = TestClass<2>::define("Person", nullptr, kPersonMembers);
    // Built inside the test because two records point to the person class defined just above.
    const PersistentMemberRecord folderMembers[] = {
        {"items", kMemberContainer, &person}, {"owner", kMemberReference, &person}, {}};
    MetaClass& folder = TestClass<3>::define("Folder", nullptr, folderMembers);
    MetaClass& stamp = TestClass<4>::define("Stamp", nullptr, kStampMembers);
    store->registerClass(&person, kMapOwnTable);
    store->registerClass(&folder, kMapOwnTable);
    store->registerClass(&stamp, kMapOwnTable);
    openStore();
    // The container "items" has no column here. The reference takes two: "c_owner" for the class
    // number and "_owner" for the object's ID.
    EXPECT_TRUE(executed(
        R"(create table "Folder" ("oid" INTEGER PRIMARY KEY,"cid" INTEGER,"c_owner" INTEGER,"_owner" INTEGER))"));
    // A link row holds the ID and class number of the owner, then those of the item, so items of
    // different classes could share the table.
    EXPECT_TRUE(executed(
        R"(create table "_Folder_items" ("owner_oid" INTEGER,"owner_cid" INTEGER,"oid" INTEGER,"cid" INTEGER))"));
    EXPECT_TRUE(
        executed(R"(create table "Stamp" ("oid" INTEGER PRIMARY KEY,"cid" INTEGER,"_ticks" NONE,"_other" NONE))"));
    EXPECT_TRUE(
        executed(R"(create view "Folder_v" as select "oid", "cid","c_owner","_owner" from "Folder" where "cid"=2)"));
    const auto& prepared = log.prepared;
    // These are searched for one by one, so their place among the other prepared statements does
    // not matter.
    for (const char* sql : {R"(insert into "_Folder_items"("owner_oid","owner_cid","oid","cid")values(?,?,?,?))",
                            R"(select "oid","cid" from "_Folder_items" where "owner_oid"=? and "owner_cid"=?)",
                            R"(insert into "Folder"("oid","cid","c_owner","_owner")values(?,?,?,?))",
                            R"(update "Folder" set "c_owner"=?,"_owner"=? where "oid"=?)"})
        EXPECT_NE(std::find(prepared.begin(), prepared.end(), sql), prepared.end()) << sql;
}

TEST_F(StoreSql, SplitTablesJoinWithoutACidConditionAndAsBaseWithoutABaseIsOwnTable)
{
    MetaClass& base = TestClass<5>::define("Base", nullptr, kBaseMembers);
    MetaClass& item = TestClass<6>::define("Item", &base, kItemMembers);
    MetaClass& plainItem = TestClass<7>::define("PlainItem", &base, nullptr);
    MetaClass& lone = TestClass<8>::define("Lone", nullptr, kItemMembers);
    // Class numbers follow this order: Base 1, Item 2, PlainItem 3, Lone 4. The view conditions
    // below depend on it.
    store->registerClass(&base, kMapOwnTable);
    store->registerClass(&item, kMapSplitTables);
    store->registerClass(&plainItem, kMapSplitTables);
    store->registerClass(&lone, kMapAsBase);
    openStore();
    // The table of a split class holds only its own member; the inherited "_name" stays in "Base"
    // and is joined in by the view.
    EXPECT_TRUE(executed(R"(create table "Item" ("oid" INTEGER PRIMARY KEY,"cid" INTEGER,"_size" INTEGER))"));
    EXPECT_TRUE(executed(
        R"(create view "Item_v" as select "a"."oid" as "oid", "a"."cid" as "cid","_name","_size" from "Base" "a","Item" "b" where "a"."oid"= "b"."oid")"));
    // Without members of its own, the subclass shares its base's one table.
    EXPECT_TRUE(executed(R"(create view "PlainItem_v" as select "oid", "cid","_name" from "Base" where "cid"=3)"));
    // kMapAsBase has no base to share with here, so the class gets a table of its own.
    EXPECT_TRUE(executed(R"(create table "Lone" ("oid" INTEGER PRIMARY KEY,"cid" INTEGER,"_size" INTEGER))"));
    EXPECT_TRUE(executed(R"(create view "Lone_v" as select "oid", "cid","_size" from "Lone" where "cid"=4)"));
    EXPECT_EQ(executedStarting(R"(create table "PlainItem")"), 0);
}

TEST_F(StoreSql, ASplitClassBeforeItsBaseInheritsNoTablesAndGetsNoView)
{
    MetaClass& base = TestClass<9>::define("Base", nullptr, kBaseMembers);
    MetaClass& early = TestClass<10>::define("Early", &base, nullptr);
    // At this point the base has no tables in the store to inherit, and the class has no members
    // that would give it one. It still takes class number 1, which leaves 2 for Base.
    store->registerClass(&early, kMapSplitTables);
    store->registerClass(&base, kMapOwnTable);
    openStore();
    EXPECT_EQ(executedStarting(R"(create view "Early_v")"), 0);
    EXPECT_TRUE(executed(R"(create view "Base_v" as select "oid", "cid","_name" from "Base" where "cid"=2)"));
    EXPECT_EQ(store->findClass("Early")->tables.size(), 0u);
}

TEST_F(StoreSql, ReopeningWithANewMemberAddsOneColumnAndKeepsTheView)
{
    // Fills the log with the schema of an existing file, so the store finds its tables, columns
    // and view in place.
    log.tables = {"_classes", "Person"};
    for (const char* column : {"oid", "cid", "_name", "_age"})
        log.columns.insert({"Person", column});
    log.views = {"Person_v"};
    // A number other than 1 shows that the class ID was read from the row and not counted afresh.
    log.classRows = {{7, "Person"}};
    MetaClass& person = TestClass<11>::define("Person", nullptr, kPersonWithMail);
    store->registerClass(&person, kMapOwnTable);
    openStore();
    // The whole list is compared: one added column and no create statement for a table, an index
    // or a view.
    const std::vector<std::string> expected = {R"(alter table "Person" add column "_email" TEXT)"};
    EXPECT_EQ(log.executed, expected);
    EXPECT_EQ(store->findClass("Person")->cid, 7);
    EXPECT_EQ(std::count(log.prepared.begin(), log.prepared.end(), R"(insert into "_classes" ("class") values (?))"),
              0);
}

TEST_F(StoreSql, AFloatForAnIntegerMemberIsTruncatedAndEachStoreIsOneTransaction)
{
    MetaClass& person = TestClass<12>::define("Person", nullptr, kPersonMembers);
    store->registerClass(&person, kMapOwnTable);
    auto* thing = new Thing(person);
    Variant age;
    age.setFloat(41.9);
    thing->set("age", age);
    thing->setText("name", "Ann");
    openStore();
    // Opening has already used the log, so the count is remembered and the calls are cleared
    // before the one store under test.
    const int begunBefore = log.begun;
    log.calls.clear();
    ASSERT_EQ(store->storeObject(thing), kResultOk);
    EXPECT_EQ(log.begun - begunBefore, 1);
    // Compared over the whole run: no transaction is left without its commit.
    EXPECT_EQ(log.begun, log.committed);
    // Positions count from 0 in the insert's column order: oid 0, cid 1, "_name" 2, "_age" 3. The
    // oid is bound as null for a new object, and 41.9 arrives as 41. The insert runs after all
    // four are bound.
    const std::vector<std::string> calls = {
        "string(2)Ann",
        "int64(3)41",
        "int64(1)1",
        "null(0)",
        R"(insert insert into "Person"("oid","cid","_name","_age")values(?,?,?,?))",
    };
    EXPECT_EQ(log.calls, calls);
    EXPECT_EQ(thing->getObjectId(), 2);
    thing->release();
}

}  // namespace store_sql_test
