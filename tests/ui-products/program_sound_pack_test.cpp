// The built program on a private X server, started with a sound pack as its
// file: it asks whether to install it, OK copies it into the sound library's
// "Bundled" folder and a box says it was installed. Each box's golden guards
// its text: the same box with the text painted over must fail it.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/known_folders.h"
#include "platform/registry.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace program_sound_pack_test {

namespace fs = std::filesystem;
using test_support::ProgramSession;
using test_support::ProgramWindow;

constexpr std::uint32_t kKeyReturn = 0xff0d;
// A box's text is a few hundred pixels of ink: a golden allows 40 of them to
// differ, far below what painting the text over changes.
const test_support::PixelTolerance kBoxTolerance{24, 40.0 / (400.0 * 150.0)};

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-pack-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool isBox(const ProgramWindow& window)
{
    return window.frame.width < 700 && window.frame.height < 400;
}

// The top row of a box's button: the last run of rows holding dark pixels;
// 0 when the box shows no text above a button.
int buttonTop(platform::gfx::RasterSurface& box)
{
    const auto darkRow = [&](int y) {
        for (int x = 4; x < box.width() - 4; ++x) {
            const std::uint32_t argb = box.pixelAt(x, y);
            const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            if ((r * 299 + g * 587 + b * 114) / 1000 < 128)
                return true;
        }
        return false;
    };
    int runs = 0;
    int top = 0;
    for (int y = 0; y < box.height(); ++y)
        if (darkRow(y) && (y == 0 || !darkRow(y - 1))) {
            ++runs;
            top = y;
        }
    return runs >= 2 ? top : 0;
}

// The box's settled picture matches the golden; painted white above its
// button, it does not.
testing::AssertionResult showsBoxGolden(ProgramSession& session, const ProgramWindow& box, const char* golden)
{
    session.useWindow(box.id);
    if (!session.waitForFocus(box.id))
        return testing::AssertionFailure() << "the box never took the focus";
    const fs::path path = testDataFolder() / golden;
    const auto expected = test_support::readGolden(path);
    std::unique_ptr<platform::gfx::RasterSurface> shot;
    if (expected && !test_support::updatingGoldens())
        shot = session.waitForPicture(
            [&](platform::gfx::RasterSurface& s) { return test_support::withinTolerance(s, *expected, kBoxTolerance); });
    if (!shot)
        shot = session.settledPicture();
    if (!shot)
        return testing::AssertionFailure() << "no screenshot";
    const int top = buttonTop(*shot);
    if (top == 0)
        return testing::AssertionFailure() << "no text above a button";
    auto result = test_support::matchesGolden(*shot, path, kBoxTolerance);
    if (!result)
        return result;
    auto twin = test_support::croppedPicture(*shot, 0, 0, shot->width(), shot->height());
    test_support::blankRect(*twin, 0, 0, twin->width(), top, 0xFFFFFFFF);
    return test_support::differsFromGolden(*twin, path, kBoxTolerance);
}

TEST(ProgramSoundPack, APackOnTheCommandLineIsAskedForThenInstalledIntoBundled)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    // The user's sound library is the test's folder.
    const fs::path sounds = temp.path() / "Sounds";
    const fs::path config = temp.path() / "config";
    fs::create_directories(sounds);
    fs::create_directories(config / platform::kUserFolderName);
    {
        platform::RegistryHive user =
            platform::RegistryHive::fromFile(config / platform::kUserFolderName / platform::kRegistryFileName, false);
        const std::string folder = sounds.string();
        ASSERT_TRUE(user.createKey(u"Software/Scrivo Music/Scrivo 0/SamplePaths"));
        ASSERT_TRUE(user.setText(u"Software/Scrivo Music/Scrivo 0/SamplePaths", u"0", ustring(folder.begin(), folder.end())));
        ASSERT_TRUE(user.save());
    }
    // A generated pack: the magic, then bytes of its own.
    const fs::path pack = temp.path() / "x.rezu";
    const std::string bytes = std::string("rezu") + std::string(5000, '\x5a');
    std::ofstream(pack, std::ios::binary) << bytes;

    test_support::ProgramOptions options;
    options.arguments = {pack.string()};
    options.environment = {{"XDG_CONFIG_HOME", config.string()}};
    options.wait_for_window = false;
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;

    // "Do you want to install the sound file x.rezu?", a blank line and
    // "Please be patient as the install may take a few minutes." over OK and
    // Cancel.
    // The question comes before the score window shows: a box, whatever
    // type the window manager is told, is the small window.
    const auto question = session->waitForWindow(isBox);
    ASSERT_TRUE(question) << session->errorOutput();
    EXPECT_TRUE(showsBoxGolden(*session, *question, "program_sound_pack_question.png"));
    EXPECT_FALSE(fs::exists(sounds / "Bundled" / "x.rezu")) << "installed before the answer";
    ASSERT_TRUE(session->key(kKeyReturn));

    // The document: the pack's bytes in "Bundled"; the pack itself stays.
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(sounds / "Bundled" / "x.rezu"); }))
        << session->errorOutput();
    EXPECT_TRUE(test_support::waitUntil([&] { return readFile(sounds / "Bundled" / "x.rezu") == bytes; }));
    EXPECT_EQ(readFile(pack), bytes);

    // "x.rezu was installed." over OK, in a box of its own.
    std::optional<ProgramWindow> done;
    ASSERT_TRUE(test_support::waitUntil([&] {
        for (const ProgramWindow& w : session->windows())
            if (isBox(w) && w.id != question->id) {
                session->useWindow(w.id);
                auto shot = session->screenshot();
                if (shot && buttonTop(*shot) > 0) {
                    done = w;
                    return true;
                }
            }
        return false;
    })) << session->errorOutput();
    EXPECT_TRUE(showsBoxGolden(*session, *done, "program_sound_pack_installed.png"));
    ASSERT_TRUE(session->key(kKeyReturn));
    EXPECT_TRUE(test_support::waitUntil([&] {
        for (const ProgramWindow& w : session->windows())
            if (isBox(w))
                return false;
        return true;
    })) << "the box closes";
}

}  // namespace program_sound_pack_test
