/*
 * Tests the load and release functions for optional Windows libraries by swapping the system calls
 * for fakes that work on a map of library names. The fakes reach their data through g_system,
 * which the fixture points at its own FakeSystem. They log each open and close, so a test can tell
 * from the counts whether a library was cached, retried or released. The libraries under test are
 * process-wide state, so the fixture releases them after each test.
 */
#include "util/late_bound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A made-up system: which libraries exist and what they export.
struct FakeSystem {
    // The addresses of the map keys and set elements serve as handles and function pointers. Both
    // containers keep elements in place when others are added, so a handle stays valid until its
    // own entry is erased.
    std::map<std::string, std::set<std::string>> libraries;
    std::vector<std::string> opened;
    std::vector<std::string> closed;
    std::map<std::string, std::string> names;  // handle text -> library
};

FakeSystem* g_system = nullptr;

void* fakeOpen(const char* name)
{
    // Logged before the look-up, so failed attempts count as opens too.
    g_system->opened.push_back(name);
    auto it = g_system->libraries.find(name);
    return it == g_system->libraries.end() ? nullptr : const_cast<std::string*>(&it->first);
}

void* fakeFind(void* library, const char* function)
{
    // The handle is the address of the library's name, so the name can be read straight from it.
    const std::string& name = *static_cast<std::string*>(library);
    const std::set<std::string>& exports = g_system->libraries[name];
    // Any distinct non-null address will do.
    auto it = exports.find(function);
    return it == exports.end() ? nullptr : const_cast<std::string*>(&*it);
}

void fakeClose(void* library)
{
    g_system->closed.push_back(*static_cast<std::string*>(library));
}

const late_bound::LibraryLoader kFakeLoader = {&fakeOpen, &fakeFind, &fakeClose};

class LateBoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the loader, because the fakes dereference g_system without a check.
        g_system = &m_system;
        late_bound::setLibraryLoader(&kFakeLoader);
    }
    void TearDown() override
    {
        // The releases come first, while the fake loader and g_system are still in place:
        // fakeClose needs both to log the close. A library left loaded would keep a handle into
        // m_system, which is destroyed with the fixture.
        releaseAvrt();
        releaseDwmapi();
        releaseUser32();
        releaseShcore();
        late_bound::setLibraryLoader(nullptr);
        g_system = nullptr;
    }
    int opens(const std::string& library) const
    {
        int n = 0;
        for (const std::string& name : m_system.opened)
            n += name == library;
        return n;
    }

    FakeSystem m_system;
};

TEST(LateBoundSystemTest, EveryWin32LookUpIsAbsentOnLinux)
{
    using LookUp = void* (*)();
    const LookUp lookUps[] = {
        &loadAvSetMmThreadCharacteristics,
        &loadDwmIsCompositionEnabled,
        &loadDwmExtendFrameIntoClientArea,
        &loadSetGestureConfig,
        &loadGetGestureInfo,
        &loadCloseGestureInfoHandle,
        &loadGetPointerInfo,
        &loadGetPointerPenInfo,
        &loadGetPointerTouchInfo,
        &loadSetProcessDpiAwareness,
        &loadGetDpiForMonitor,
    };
    // Asks twice, so that a first failure cannot turn into a non-null result on the second call.
    for (LookUp lookUp : lookUps) {
        EXPECT_EQ(lookUp(), nullptr);
        EXPECT_EQ(lookUp(), nullptr);
    }
    releaseAvrt();
}

TEST_F(LateBoundTest, MissingLibraryIsTriedAgainOnTheNextCall)
{
    EXPECT_EQ(loadSetProcessDpiAwareness(), nullptr);
    EXPECT_EQ(loadGetDpiForMonitor(), nullptr);
    // Two look-ups in the same absent library make two attempts, since a failure is not
    // remembered. Once the library exists, the third attempt succeeds.
    EXPECT_EQ(opens("Shcore.dll"), 2);
    m_system.libraries["Shcore.dll"] = {"SetProcessDpiAwareness"};
    EXPECT_NE(loadSetProcessDpiAwareness(), nullptr);
    EXPECT_EQ(opens("Shcore.dll"), 3);
}

TEST_F(LateBoundTest, LibraryWithoutTheFunctionStaysLoaded)
{
    m_system.libraries["dwmapi.dll"] = {"DwmIsCompositionEnabled"};
    EXPECT_NE(loadDwmIsCompositionEnabled(), nullptr);
    EXPECT_EQ(loadDwmExtendFrameIntoClientArea(), nullptr);
    // The second look-up uses the library that the first one opened. Missing a function neither
    // closes it nor opens it again.
    EXPECT_EQ(opens("dwmapi.dll"), 1);
    EXPECT_TRUE(m_system.closed.empty());
}

TEST_F(LateBoundTest, ReleaseUnloadsOnceAndTheNextLookUpLoadsAgain)
{
    releaseAvrt();  // never loaded: nothing happens
    EXPECT_TRUE(m_system.closed.empty());
    m_system.libraries["avrt.dll"] = {"AvSetMmThreadCharacteristicsW"};
    EXPECT_NE(loadAvSetMmThreadCharacteristics(), nullptr);
    releaseAvrt();
    releaseAvrt();
    // Two releases after one load log a single close; the second finds nothing to unload.
    EXPECT_EQ(m_system.closed, (std::vector<std::string>{"avrt.dll"}));
    EXPECT_NE(loadAvSetMmThreadCharacteristics(), nullptr);
    EXPECT_EQ(opens("avrt.dll"), 2);
}

TEST_F(LateBoundTest, SetGestureConfigIsKeptEvenAfterRelease)
{
    // In this style the child runs the test binary afresh, up to this test's death statement, so
    // it starts with an empty cache.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The cache is never cleared, so this runs in a child process.
    auto child = [this] {
        m_system.libraries["User32.dll"] = {"SetGestureConfig", "GetPointerInfo"};
        void* first = loadSetGestureConfig();
        // Has to come before the erase below, because fakeClose reads the library name through the
        // handle, which points into that map entry.
        releaseUser32();
        m_system.libraries.erase("User32.dll");
        // The cached function is returned without another open, so the count stays 1. The next
        // line then looks up a function that is not cached, which tries the erased library again
        // and brings the count to 2.
        const bool kept = first != nullptr && loadSetGestureConfig() == first && opens("User32.dll") == 1;
        const bool othersLookAgain = loadGetPointerInfo() == nullptr && opens("User32.dll") == 2;
        std::exit(kept && othersLookAgain ? 0 : 1);
    };
    // The exit code is the sole result that comes back; what the child does to m_system and the
    // cache never reaches this process.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
