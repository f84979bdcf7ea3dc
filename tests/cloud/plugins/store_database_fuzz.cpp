// Arbitrary bytes as the persistent store's database file: the store opens
// it, stores an object and queries its class. Nothing may crash, hang or
// leak; a file that does not open stays byte for byte as it was.
#include "cloud/base/kernel.h"
#include "cloud/base/main_thread.h"
#include "cloud/class_registrations.h"
#include "cloud/io/url.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/persistent_store.h"
#include "cloud/plugins/plugin_manager.h"
#include "tests/cloud/plugins/store_fixtures.h"
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace Zyn;

const PersistentMemberRecord kMembers[] = {{"name", kMemberString}, {"age", kMemberInteger}, {}};

// Aborts by itself instead of using assert, so the check also holds in builds with NDEBUG, and the
// fuzzer sees the failure as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The static's initialiser runs the set-up once per process, on the first input; later inputs only
// get the path.
const std::string& databasePath()
{
    static const std::string path = [] {
        Korvanta::loadCloudLibrary();
        Threads::registerMainThread();
        Kernel::instance().registerClasses(ClassFactory::library(), "System");
        PlugInManager::instance().registerFactory(ClassFactory::library());
        // Removed with the database at the process's exit.
        static const test_support::TempFolder folder("store-fuzz");
        check(!folder.path().empty());
        return (folder.path() / "input.db").string();
    }();
    return path;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = databasePath();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ::unlink((path + "-journal").c_str());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the store opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    MetaClass& person = store_test::TestClass<1>::define("Person", nullptr, kMembers);
    auto* store = new PersistentStore;
    Url location;
    location.fromPosixPath(path.c_str(), kUrlFile);
    store->setLocation(location);
    store->registerClass(&person, kMapOwnTable);
    auto* thing = new store_test::Thing(person);
    thing->setText("name", "fuzz");
    // A failed store counts as a file that did not open, and the last check depends on this flag.
    const bool opened = store->storeObject(thing) == kResultOk;
    thing->release();
    if (IUnknownIterator* query = store->newQuery(&person, nullptr)) {
        // The bound ends the loop even if a damaged file yields a query that is never done.
        for (int i = 0; i < 1000 && !query->done(); ++i)
            query->nextUnknown();
        query->release();
    }
    // The store is released before the file is read back, so that whatever it does on closing is
    // part of the comparison.
    store->release();
    if (!opened)
        check(readAll(path) == bytes);
    return 0;
}
