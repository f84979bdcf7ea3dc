// Window placements in the registry, where a new score window opens, and
// whether the ReWire registration is this program's.
#include "platform/registry.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/qelappctl.h"
#include "ui/prefs/app_preferences.h"

#include <gtest/gtest.h>

namespace {

// Stores window placements in a registry hive made for the test, reads them back, and checks the
// position that initialPlacementFrom works out from the hive, the screen and the windows already
// open. Expected rectangles are built with rect(), and screen1024() supplies the one monitor they
// are worked out for. The ReWire tests compare a registered device path with the program's folder,
// and check that a failed registration is returned and that nothing is reported once the
// preference is off.
constexpr char16_t kPlacementRoot[] = u"Software/Scrivo Music/Scrivo 0";
// The root, then Placement, then the window name given to the placement functions. Tests that look
// into the hive directly need this full key, and it must stay in step with kPlacementRoot.
constexpr char16_t kScoreWindowKey[] = u"Software/Scrivo Music/Scrivo 0/Placement/ScoreWindow";

// The default show command 1 is an ordinary window; the tests use 2 for a minimised and 3 for a
// maximised one.
QelWindowPlacement rect(int left, int top, int right, int bottom, int show = 1)
{
    QelWindowPlacement p;
    p.showCommand = show;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    return p;
}

// The virtual screen is as large as the single monitor, so any stored rectangle beyond 1024 x 768
// lies off every screen.
Placement_screens screen1024()
{
    Placement_screens screens;
    screens.hasMonitor = true;
    screens.monitorRight = 1024;
    screens.monitorBottom = 768;
    screens.virtualWidth = 1024;
    screens.virtualHeight = 768;
    return screens;
}

TEST(WindowPlacement, StoresTenValuesAndReadsMinimisedAsRestore)
{
    platform::RegistryHive hive;
    QelWindowPlacement stored = rect(20, 30, 820, 630, 2);
    stored.flags = 1;
    stored.minX = -1;
    stored.maxY = 5;
    ASSERT_TRUE(writePlacementTo(hive, kPlacementRoot, u"ScoreWindow", stored));
    QelWindowPlacement read;
    ASSERT_TRUE(readPlacementFrom(hive, kPlacementRoot, u"ScoreWindow", read));
    // The window was stored with 2, minimised, and comes back with 9, restore, so it does not
    // reopen as an icon. The other values return unchanged, including the negative one.
    EXPECT_EQ(read.showCommand, 9);
    EXPECT_EQ(read.flags, 1);
    EXPECT_EQ(read.minX, -1);
    EXPECT_EQ(read.maxY, 5);
    EXPECT_EQ(read.left, 20);
    EXPECT_EQ(read.bottom, 630);
    // Values are found by the order they were written in: index 0 is flags and index 9 is bottom,
    // ten in all.
    const platform::RegistryValue* first = hive.valueAt(kScoreWindowKey, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, u"flags");
    EXPECT_EQ(hive.valueAt(kScoreWindowKey, 9)->name, u"bottom");

    // A missing key leaves the caller's values.
    QelWindowPlacement untouched = rect(1, 2, 3, 4);
    EXPECT_FALSE(readPlacementFrom(hive, kPlacementRoot, u"PacketEditor", untouched));
    EXPECT_EQ(untouched.right, 3);
}

TEST(WindowPlacement, InitialPlacementClampsSizesAndCascades)
{
    struct Case {
        const char* name;
        std::function<void(platform::RegistryHive&)> store;
        std::vector<QelWindowPlacement> open;
        QelWindowPlacement expected;
    };
    // Worked numbers: the default is 1024 - 10 = 1014 by 768 - 10 = 758. An open window at 12, 8
    // counts as being at 10, 10, so the match is not exact. Each push adds 30 to all four edges,
    // as in 1014 + 30 = 1044. Two pushes give 70 and 1074, past the monitor's edge, so the result
    // is not clamped again after cascading.
    const Case cases[] = {
        {"nothing stored: the work area moved in by 10", [](platform::RegistryHive&) {}, {}, rect(10, 10, 1014, 758)},
        {"only showcmd: 500 x 300 at the screen's corner",
         [](platform::RegistryHive& h) { h.setDword(kScoreWindowKey, u"showcmd", 1); },
         {},
         rect(0, 0, 500, 300)},
        {"a rectangle on a monitor that was to the right is pulled in",
         [](platform::RegistryHive& h) {
             // The right edge is brought to 1024 and the left to 1024 - 500 = 524, so the width
             // shrinks from 800 to 500. Top and bottom already fit and stay at 100 and 700.
             writePlacementTo(h, kPlacementRoot, u"ScoreWindow", rect(2000, 100, 2800, 700));
         },
         {},
         rect(524, 100, 1024, 700)},
        {"a rectangle on a monitor that was to the left is pulled in",
         [](platform::RegistryHive& h) {
             // All edges are negative, so the window starts at 0, 0 and gets 500 x 300 instead of
             // its stored 800 x 800.
             writePlacementTo(h, kPlacementRoot, u"ScoreWindow", rect(-1500, -900, -700, -100));
         },
         {},
         rect(0, 0, 500, 300)},
        {"a window at the same place pushes 30 right and down",
         [](platform::RegistryHive&) {},
         {rect(12, 8, 900, 700)},
         rect(40, 40, 1044, 788)},
        {"a maximised window does not push",
         [](platform::RegistryHive&) {},
         {rect(10, 10, 900, 700, 3)},
         rect(10, 10, 1014, 758)},
        {"one pass: a window already passed is not looked at again",
         [](platform::RegistryHive&) {},
         {rect(40, 40, 900, 700), rect(10, 10, 900, 700)},
         rect(40, 40, 1044, 788)},
        {"two in order push twice",
         [](platform::RegistryHive&) {},
         {rect(10, 10, 900, 700), rect(40, 40, 900, 700)},
         rect(70, 70, 1074, 818)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RegistryHive hive;
        c.store(hive);
        // No row expects -5, so an edge that the function left unset would show up.
        QelWindowPlacement placement = rect(-5, -5, -5, -5);
        initialPlacementFrom(hive, kPlacementRoot, u"ScoreWindow", screen1024(), c.open, placement);
        EXPECT_EQ(placement.left, c.expected.left);
        EXPECT_EQ(placement.top, c.expected.top);
        EXPECT_EQ(placement.right, c.expected.right);
        EXPECT_EQ(placement.bottom, c.expected.bottom);
    }
}

TEST(ReWireRegistration, OnlyThisFolderExactlyAsWrittenIsOurs)
{
    constexpr char16_t kKey[] = u"Software/Propellerhead Software/ReWire/Scrivo";
    struct Case {
        const char* name;
        const char16_t* stored;
        bool ours;
    };
    const Case cases[] = {
        {"this folder", u"/opt/scrivo/RewireAdapter.so", true},
        {"another copy's folder", u"/home/old/scrivo/RewireAdapter.so", false},
        {"the same folder in another letter case", u"/opt/Scrivo/RewireAdapter.so", false},
        {"no registration", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RegistryHive machine;
        // For the null row nothing is written, so the key itself is missing from the hive.
        if (c.stored != nullptr)
            machine.setText(kKey, u"Device Path", c.stored);
        // The stored text must equal the folder followed by /RewireAdapter.so, letter case
        // included, since paths differ by case on this platform.
        EXPECT_EQ(reWireRegistrationMatches(machine, u"Scrivo", u"/opt/scrivo"), c.ours);
    }
}

TEST(ReWireRegistration, RegistrationFailsWithoutTheToolAndNothingIsTestedWhenOff)
{
    QelAppCtl app;
    // No registration tool runs here: the failure comes back, unreported.
    EXPECT_FALSE(app.registerWithReWire());
    lockedAppPreferences()->m_enable_rewire = false;
    EXPECT_FALSE(app.reportReWireFailure());
}

}  // namespace
