// The built program on a private X server with a sound library of the
// test's: started with a sound pack as its file, it asks whether to install
// it, OK copies it into the library's "Bundled" folder and a box says it was
// installed; Help > Check For Updated Sounds... asks the test's feed over
// verified HTTPS and names the pack whose size differs. Each golden guards
// the box's text: the same box with the text painted over must fail it.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/known_folders.h"
#include "platform/registry.h"
#include "tests/cloud/net/http_test_server.h"
#include "tests/cloud/net/test_authority.h"
#include "tests/support/pixel_at.h"
#include "tests/support/temp_folder.h"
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
using test_support::TempFolder;

namespace win = platform::window;

constexpr std::uint32_t kKeyReturn = 0xff0d;
// A box's text is a few hundred pixels of ink: a golden allows 40 of them to
// differ, far below what painting the text over changes.
constexpr double kAllowedPixels = 40.0;
// Window pixels: the Help menu's title and its "Check For Updated Sounds..." item.
constexpr win::Point kHelpTitle{272, 10};
constexpr win::Point kCheckForUpdatedSoundsItem{320, 167};

test_support::PixelTolerance boxTolerance(int width, int height)
{
    return {24, kAllowedPixels / (double(width) * double(height))};
}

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
            const std::uint32_t argb = test_support::pixelAt(box, x, y);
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
        shot = session.waitForPicture([&](platform::gfx::RasterSurface& s) {
            return test_support::withinTolerance(s, *expected, boxTolerance(s.width(), s.height()));
        });
    if (!shot)
        shot = session.settledPicture();
    if (!shot)
        return testing::AssertionFailure() << "no screenshot";
    const int top = buttonTop(*shot);
    if (top == 0)
        return testing::AssertionFailure() << "no text above a button";
    const test_support::PixelTolerance tolerance = boxTolerance(shot->width(), shot->height());
    auto result = test_support::matchesGolden(*shot, path, tolerance);
    if (!result)
        return result;
    auto twin = test_support::croppedPicture(*shot, 0, 0, shot->width(), shot->height());
    test_support::blankRect(*twin, 0, 0, twin->width(), top, 0xFFFFFFFF);
    return test_support::differsFromGolden(*twin, path, tolerance);
}

// The user's sound library is the test's "Sounds" folder: the preference
// in a configuration folder of the test's, which the program is given.
class ProgramSounds : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        fs::create_directories(sounds);
        fs::create_directories(config / platform::kUserFolderName);
        platform::RegistryHive user =
            platform::RegistryHive::fromFile(config / platform::kUserFolderName / platform::kRegistryFileName, false);
        const std::string folder = sounds.string();
        ASSERT_TRUE(user.createKey(kSamplePaths));
        ASSERT_TRUE(user.setText(kSamplePaths, u"0", ustring(folder.begin(), folder.end())));
        ASSERT_TRUE(user.save());
    }

    static constexpr char16_t kSamplePaths[] = u"Software/Scrivo Music/Scrivo 0/SamplePaths";
    TempFolder temp{"scrivo-pack"};
    const fs::path sounds = temp.path() / "Sounds";
    const fs::path config = temp.path() / "config";
};

TEST_F(ProgramSounds, APackOnTheCommandLineIsAskedForThenInstalledIntoBundled)
{  // A generated pack: the magic, then bytes of its own.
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

std::string okReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Sparse packs of the given sizes.
void makePack(const fs::path& path, std::uintmax_t size)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).put('r');
    fs::resize_file(path, size);
}

TEST_F(ProgramSounds, CheckForUpdatedSoundsNamesThePackTheFeedSizesOtherwise)
{
    makePack(sounds / "Bundled" / "Piano.rezu", 1000);
    makePack(sounds / "Bundled" / "Harp.rezu", 10);
    makePack(sounds / "Expansion" / "Strings Expansion.rezu", 2000);
    http_test::ScriptedServer server(
        {{okReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rezu_info>\n"
                  "<file name=\"Piano.rezu\" size=\"1000\"/>\n<file name=\"Harp.rezu\" size=\"11\"/>\n"
                  "<file name=\"Strings Expansion.rezu\" size=\"2000\"/>\n</rezu_info>\n"),
          http_test::Step::After::close}},
        &cloud_test::localhostCredential());
    cloud_test::trustedAuthority();
    const char* authority = std::getenv("SSL_CERT_FILE");
    ASSERT_NE(authority, nullptr);

    // An empty window: no score asks for sounds the test's library lacks.
    test_support::ProgramOptions options;
    options.arguments = {"--sounds-feed", "https://" + server.hostText() + "/scrivo6/scrivo6-sounds.xml",
                         "--sounds-authority", authority};
    options.environment = {{"XDG_CONFIG_HOME", config.string()}};
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const std::uint32_t main = session->window();
    auto before = session->settledPicture();
    ASSERT_TRUE(before);
    session->click(kHelpTitle.x, kHelpTitle.y);
    ASSERT_TRUE(session->waitForChange(*before)) << "the Help menu opens";
    session->click(kCheckForUpdatedSoundsItem.x, kCheckForUpdatedSoundsItem.y);

    // "Updated versions of these sounds are available:" and "Harp.rezu",
    // over "Visit Download Page" and "Close".
    const auto dialog =
        session->waitForWindow([&](const ProgramWindow& w) { return w.id != main && w.title == "Update Sounds"; });
    ASSERT_TRUE(dialog) << session->errorOutput();
    EXPECT_TRUE(showsBoxGolden(*session, *dialog, "program_sounds_update_dialog.png"));
    // The one request: the feed's path, once.
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /scrivo6/scrivo6-sounds.xml HTTP/1.1\r\n", 0), 0u) << requests[0];
    // Its "Close" button, in the dialog's lower right corner.
    session->useWindow(dialog->id);
    session->click(dialog->frame.width - 38, dialog->frame.height - 20);
    EXPECT_TRUE(test_support::waitUntil([&] {
        for (const ProgramWindow& w : session->windows())
            if (w.id == dialog->id)
                return false;
        return true;
    })) << "the dialog closes";
}

}  // namespace program_sound_pack_test
