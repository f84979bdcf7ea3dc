// The persistent store's costs, in one run: storing and loading small
// objects (a name and a number) through the store over the SQLite engine
// class, against the same rows through raw SQLite prepared statements.
// Both sides write in one transaction.

#include "bench_scale.h"
#include "cloud/base/kernel.h"
#include "cloud/base/main_thread.h"
#include "cloud/class_registrations.h"
#include "cloud/io/url.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/persistent_store.h"
#include "cloud/plugins/plugin_manager.h"
#include "tests/cloud/plugins/store_fixtures.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Zyn;
using store_test::TestClass;
using store_test::Thing;

// The names must match those given to setText() and setInteger() below. The raw version's table
// holds the same two values as _name and _age.
const PersistentMemberRecord kMembers[] = {{"name", kMemberString}, {"age", kMemberInteger}, {}};

std::int64_t objectCount()
{
    return benchSize<std::int64_t>(100000, 200);
}

MetaClass& person()
{
    return TestClass<1>::define("Person", nullptr, kMembers);
}

// The folder is a function-local static, so the first call makes it and later calls share it. An
// empty path means there is no folder; going on would give a bare relative name such as store.db,
// and the benchmarks would remove and create that file in the working directory.
std::string databasePath(const char* name)
{
    // Removed with the databases at the run's exit.
    static const test_support::TempFolder folder("store-bench");
    if (folder.path().empty())
        std::abort();
    return (folder.path() / name).string();
}

// Returns a new store that the caller must release. The process-wide registrations run on the
// first call alone, guarded by the static flag, since an iteration opens two stores.
PersistentStore* openStore(const std::string& path)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        Korvanta::loadCloudLibrary();
        Threads::registerMainThread();
        Kernel::instance().registerClasses(ClassFactory::library(), "System");
        PlugInManager::instance().registerFactory(ClassFactory::library());
    }
    auto* store = new PersistentStore;
    Url location;
    location.fromPosixPath(path.c_str(), kUrlFile);
    store->setLocation(location);
    store->registerClass(&person(), kMapOwnTable);
    return store;
}

void BM_StoreThenLoadThroughTheStore(benchmark::State& state)
{
    const std::int64_t count = objectCount();
    for (auto _ : state) {
        const std::string path = databasePath("store.db");
        // Starts from an absent file, as rows left by an earlier iteration would be counted too
        // and the check at the end would fail. Removing a file that isn't there is no error.
        fs::remove(path);
        PersistentStore* store = openStore(path);
        // This call and connectionOperationB() enclose the writes at the points where the raw
        // version runs begin and commit.
        store->connectionOperationA();
        for (std::int64_t i = 0; i < count; ++i) {
            auto* thing = new Thing(person());
            thing->setText("name", "someone");
            thing->setInteger("age", i);
            store->storeObject(thing);
            // Drops the loop's own reference once the object has been handed to the store.
            thing->release();
        }
        store->connectionOperationB();
        store->release();
        // Loading goes through a second store on the same path, opened after the first has been
        // released, so the query can't be answered from objects the writing store might have held.
        PersistentStore* reader = openStore(path);
        std::int64_t loaded = 0;
        IUnknownIterator* query = reader->newQuery(&person(), nullptr);
        // done() is asked before each step, so an empty result gives zero passes and loaded stays
        // 0.
        while (!query->done()) {
            benchmark::DoNotOptimize(query->nextUnknown());
            ++loaded;
        }
        query->release();
        reader->release();
        if (loaded != count)
            state.SkipWithError("not every object came back");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// One iteration already covers the full number of objects, so the count is fixed at one rather
// than left to the library to choose.
BENCHMARK(BM_StoreThenLoadThroughTheStore)->Unit(benchmark::kMillisecond)->Iterations(1);

// Does the same work as the store version with one connection for both writing and reading, and
// with the SQL prepared once for each direction.
void BM_StoreThenLoadWithRawStatements(benchmark::State& state)
{
    const std::int64_t count = objectCount();
    for (auto _ : state) {
        const std::string path = databasePath("raw.db");
        fs::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "create table Person (oid INTEGER PRIMARY KEY,cid INTEGER,_name TEXT,_age INTEGER)", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into Person(oid,cid,_name,_age)values(?,?,?,?)", -1, &insert, nullptr);
        for (std::int64_t i = 0; i < count; ++i) {
            // A null for an INTEGER PRIMARY KEY makes SQLite assign the row id itself.
            sqlite3_bind_null(insert, 1);
            sqlite3_bind_int64(insert, 2, 1);
            // SQLITE_STATIC tells SQLite that the text outlives the statement, which holds for a
            // literal, so no copy is made. A temporary buffer would need SQLITE_TRANSIENT.
            sqlite3_bind_text(insert, 3, "someone", -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 4, i);
            sqlite3_step(insert);
            // The statement must be reset before it can be bound and stepped for the next row.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "select oid, cid, _name, _age from Person", -1, &select, nullptr);
        std::int64_t loaded = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Columns count from 0 while bound parameters count from 1, so the name is parameter 3
            // above and column 2 here. It is copied because SQLite's pointer lasts only until the
            // next step.
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            benchmark::DoNotOptimize(name);
            benchmark::DoNotOptimize(sqlite3_column_int64(select, 3));
            ++loaded;
        }
        // Comes before the close, since sqlite3_close() refuses a connection that still has
        // unfinalized statements.
        sqlite3_finalize(select);
        sqlite3_close(db);
        if (loaded != count)
            state.SkipWithError("not every row came back");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StoreThenLoadWithRawStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
