// The built program on the demo, its stored recent list holding an older
// score: File > Open Recent names both documents; its Clear empties the list
// in the user's registry file at once and leaves the submenu "(empty)".
#include "platform/graphics/gfx_surfaces.h"
#include "platform/registry.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

// A namespace of its own: names here match other files' in a unity batch.
namespace program_recent_test {

namespace fs = std::filesystem;
namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;

constexpr char16_t kRecentKey[] = u"Software/Scrivo Music/Scrivo 0/Recent Document List";

// Window pixels: the File menu's title, its items' column and rows (Open
// Recent the fourth); the submenu opens beside Open Recent, its first
// entry on that row, and its entries' paths reach the columns that the
// submenu with "(empty)" alone does not cover.
constexpr win::Point kFileMenu{16, 10};
constexpr int kFileItemX = 60;
constexpr int kFirstItemY = 35;
constexpr int kItemRow = 22;
constexpr int kOpenRecentRow = 3;
constexpr int kRecentEntryX = 300;
constexpr int kPathFrom = 360;
constexpr int kPathTo = 540;
// A path leaves hundreds of dark pixels there.
constexpr std::size_t kLeastPathInk = 100;

constexpr int rowY(int row)
{
    return kFirstItemY + row * kItemRow;
}

std::size_t pathInkOnRow(Surface& picture, int row)
{
    std::size_t ink = 0;
    for (int y = rowY(row) - 7; y <= rowY(row) + 7; ++y)
        for (int x = kPathFrom; x < kPathTo; ++x) {
            const std::uint32_t argb = test_support::pixelAt(picture, x, y);
            const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
            ink += std::min({r, g, b}) < 160;
        }
    return ink;
}

// Pixels of the row's path columns that differ between the pictures.
std::size_t pathColumnsChanged(Surface& picture, Surface& before, int row)
{
    std::size_t changed = 0;
    for (int y = rowY(row) - 7; y <= rowY(row) + 7; ++y)
        for (int x = kPathFrom; x < kPathTo; ++x)
            changed += test_support::pixelAt(picture, x, y) != test_support::pixelAt(before, x, y);
    return changed;
}

// The stored entries' texts, "Document1" on; empty ones included.
std::vector<std::u16string> storedEntries(const fs::path& file)
{
    std::vector<std::u16string> out;
    platform::RegistryHive hive = platform::RegistryHive::fromFile(file, false);
    for (int index = 1; index <= 16; ++index) {
        const std::string name = "Document" + std::to_string(index);
        if (const platform::RegistryValue* value = hive.value(kRecentKey, std::u16string(name.begin(), name.end())))
            out.push_back(platform::isRegistryText(*value) ? platform::registryText(*value) : u"?");
    }
    return out;
}

class ProgramRecentDocuments : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("scrivo-recent-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "config" / "Scrivo Music");
        older = folder / "an-older-score-kept-in-the-recent-list.scrivo";
        fs::copy_file(test_support::demoScore(), older);
        registry = folder / "config" / "Scrivo Music" / "registry";
        platform::RegistryHive hive = platform::RegistryHive::fromFile(registry, false);
        const std::string path = older.string();
        ASSERT_TRUE(hive.createKey(kRecentKey));
        ASSERT_TRUE(hive.setDword(kRecentKey, u"DocumentCount", 7));
        ASSERT_TRUE(hive.setText(kRecentKey, u"Document1", std::u16string(path.begin(), path.end())));
        ASSERT_TRUE(hive.save());

        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.environment["XDG_CONFIG_HOME"] = (folder / "config").string();
        std::string error;
        session = test_support::ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        still = session->settledPicture();
        ASSERT_TRUE(still);
    }
    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // File > Open Recent, opened with the mouse: the picture with its submenu.
    std::unique_ptr<Surface> openRecentSubmenu()
    {
        session->click(kFileMenu.x, kFileMenu.y);
        auto menu = session->waitForChange(*still);
        if (!menu)
            return nullptr;
        session->click(kFileItemX, rowY(kOpenRecentRow));
        return session->waitForChange(*menu);
    }

    fs::path folder, older, registry;
    std::unique_ptr<test_support::ProgramSession> session;
    std::unique_ptr<Surface> still;
};

// The submenu lists the demo (opened last) and the stored older score, then
// Clear; Clear writes every entry empty at once (the program still runs),
// and the submenu opened again shows only its greyed "(empty)".
TEST_F(ProgramRecentDocuments, ClearEmptiesTheStoredListAndTheSubmenu)
{
    auto listed = openRecentSubmenu();
    ASSERT_TRUE(listed) << "no Open Recent submenu; " << session->errorOutput();
    EXPECT_GT(pathInkOnRow(*listed, kOpenRecentRow), kLeastPathInk) << "the demo is not listed";
    EXPECT_GT(pathInkOnRow(*listed, kOpenRecentRow + 1), kLeastPathInk) << "the older score is not listed";
    const std::string olderPath = older.string();
    ASSERT_EQ(storedEntries(registry).front(), std::u16string(olderPath.begin(), olderPath.end()));

    session->click(kRecentEntryX, rowY(kOpenRecentRow + 2));
    const bool stored = test_support::waitUntil([&] {
        const std::vector<std::u16string> entries = storedEntries(registry);
        return !entries.empty() &&
               std::all_of(entries.begin(), entries.end(), [](const std::u16string& e) { return e.empty(); });
    });
    EXPECT_TRUE(stored) << "the stored list keeps an entry";
    ASSERT_TRUE(session->waitForPicture([&](Surface& s) { return pathColumnsChanged(s, *still, kOpenRecentRow) == 0; }))
        << "the menu stays open";

    auto emptied = openRecentSubmenu();
    ASSERT_TRUE(emptied) << "no Open Recent submenu after Clear";
    // The narrow submenu leaves the path columns to the window behind it.
    for (int row : {kOpenRecentRow, kOpenRecentRow + 1})
        EXPECT_EQ(pathColumnsChanged(*emptied, *still, row), 0u) << "the submenu still names a document on row " << row;
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "Clear opened or closed a document";
}

}  // namespace program_recent_test
