// The audio-export panel over the engine as the program starts it (the null
// destination, the converted library): a generated two-part score bounced
// to its master and to its instruments, read back as WAV files; a render
// whose file cannot be written shows the render's own error.
#include "ui-guis/console/ui_bounce.h"

#include "app/app_engine.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "tests/support/wait_until.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui/prefs/ui_preferences.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Starts the real engine once for the suite, lets the panel render a generated score to disk, and
// reads the resulting WAV headers back. Each test gets its own output folder, a fresh score and
// default preferences, while the engine and its per-user folder are shared through static members.
// The bounce helper makes the calls of a host in their required order, from the options face to
// the done face. The tests then check the panel's result line and the format and length of the
// files.
const fs::path kResources = SCRIVO_RESOURCES_FOLDER;
constexpr double kRate = 44100.0;
// Four measures of four quarters at quarter = 120, then the render's tail.
constexpr double kScoreSeconds = 8.0;
// A complete file therefore lasts 8 + 5 = 13 seconds, which is 573300 frames at 44100 per second.
constexpr double kTailSeconds = 5.0;

// The other fields mean something only when ok is true; a file that is missing or cannot be parsed
// leaves it false.
struct Wav_info {
    bool ok = false;
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
    std::uint64_t frames = 0;
};

// Each byte is made unsigned before widening, because a plain char may be signed and 0xAC would
// spread ones over the upper bits. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t le32(const char* p)
{
    return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
           std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

std::uint16_t le16(const char* p)
{
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}

// The format and the frame count of a RIFF WAVE file.
Wav_info readWav(const fs::path& path)
{
    Wav_info info;
    std::ifstream in(path, std::ios::binary);
    // The whole file is loaded, and a file that cannot be opened gives an empty vector. The extra
    // parentheses keep the line from being parsed as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first so that the comparisons at offsets 0 and 8 stay within the buffer.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return info;
    std::size_t at = 12;
    std::uint32_t data = 0;
    bool haveFormat = false, haveData = false;
    // Walks the chunks, each an id of four bytes and a size of four bytes followed by its payload,
    // until no full chunk header is left.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = le32(bytes.data() + at + 4);
        // The payload starts 8 bytes into the chunk, so channels, rate and bits at payload offsets
        // 2, 4 and 14 are read at 10, 12 and 22. The extra 16 bytes in the condition cover these
        // reads.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 8 + 16 <= bytes.size()) {
            info.channels = le16(bytes.data() + at + 10);
            info.rate = le32(bytes.data() + at + 12);
            info.bits = le16(bytes.data() + at + 22);
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = size;
            haveData = true;
            // The samples themselves are not examined. Since the walk ends here, a format chunk
            // that came after the data would not be found and the result would stay not ok.
            break;
        }
        // Chunks are padded to an even length: a payload of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // Refusing zero channels and fewer than 8 bits also keeps the divisor below from being zero.
    if (!haveFormat || !haveData || info.channels == 0 || info.bits < 8)
        return info;
    // Stereo at 16 bits takes 4 bytes a frame, so 2293200 data bytes make 573300 frames.
    info.frames = data / (info.channels * (info.bits / 8u));
    info.ok = true;
    return info;
}

class BounceRender : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        s_home = fs::temp_directory_path() / ("scrivo-bounce-render-" + std::to_string(::getpid()));
        fs::create_directories(s_home);
        // The engine's per-user files go to a folder of this run (the
        // process's own caches, written at its exit, stay in the user's).
        setenv("XDG_DATA_HOME", (s_home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (s_home / "config").c_str(), 1);
        App_engine_settings settings;
        settings.data_folder = utf8StringToWide(kResources.string());
        settings.sound_folder = utf8StringToWide((kResources / "Sounds").string());
        settings.metronome_folder = utf8StringToWide((kResources / "Metronome").string());
        settings.sample_rate = float(kRate);
        ustring error;
        // The outcome is stored, not asserted, so that SetUp can fail each test with the engine's
        // own error text.
        s_started = startAudioEngine(settings, error);
        s_error = toUtf8(error);
    }
    static void TearDownTestSuite()
    {
        // The engine is stopped before its per-user folder is deleted. The error code overload
        // keeps a failed deletion from throwing.
        stopAudioEngine();
        std::error_code ignored;
        fs::remove_all(s_home, ignored);
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_error;
        m_folder = s_home / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_folder);
        // Two parts and four measures: the expected number of instrument files and the 8 seconds
        // of music depend on these arguments.
        buildGeneratedScore(m_model, 2, 4);
        repairQuietly(m_model, false);
        // The master test stores no choice of its own and relies on these defaults for a 16-bit
        // master file.
        resetInterfacePreferences(m_state.modes().mutableUiPreferences());
    }

    // The panel's OK, the host's control event, then its 33 ms polling until
    // the done face.
    void bounce(UI_bounce& panel)
    {
        // The rebuild reads the stored choices into the panel, so a test must write its
        // preferences before calling this helper.
        panel.rebuild(&m_state.modes().mutableUiPreferences(), &m_canvas);
        panel.onOkClick(nullptr, 0, 0);
        ASSERT_TRUE(panel.m_want_edit);
        // The click only asks for the edit; the render is started here, where the panel is given
        // the score.
        panel.performEdit(&m_model, nullptr, &m_state);
        panel.clearRequests();
        // Calling refresh inside the condition is what moves the panel on, so waiting without it
        // would run into the 60 second limit.
        ASSERT_TRUE(test_support::waitUntil(
            [&] {
                panel.refresh();
                return panel.m_state == kBounceDone;
            },
            60.0))
            << "the render did not end";
    }

    void expectWholeRender(const fs::path& path)
    {
        const Wav_info wav = readWav(path);
        ASSERT_TRUE(wav.ok) << path;
        EXPECT_EQ(wav.rate, std::uint32_t(kRate));
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.bits, 16);
        const double seconds = double(wav.frames) / kRate;
        // The tolerance of 0.1 seconds allows about 4410 frames either way.
        EXPECT_NEAR(seconds, kScoreSeconds + kTailSeconds, 0.1) << path;
    }

    static fs::path s_home;
    static bool s_started;
    static std::string s_error;
    fs::path m_folder;
    Score_model m_model;
    UI_state m_state;
    Ui_test_canvas m_canvas;
};
fs::path BounceRender::s_home;
bool BounceRender::s_started = false;
std::string BounceRender::s_error;

TEST_F(BounceRender, MasterAndInstrumentsBounceToWavsOfTheScoresLength)
{
    UI_bounce master;
    master.setFolder(utf8StringToWide(m_folder.string()));
    master.setBaseName(u"Generated");
    bounce(master);
    EXPECT_EQ(master.m_progress_line2, u"Successful!");
    expectWholeRender(m_folder / "Generated.wav");

    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceTargets, kBounceAllInstruments);
    // A new panel is used because the first one is already showing its done face.
    UI_bounce instruments;
    instruments.setFolder(utf8StringToWide(m_folder.string()));
    instruments.setBaseName(u"Generated");
    bounce(instruments);
    EXPECT_EQ(instruments.m_progress_line2, u"Successful!");
    // One target for each generated part. Each file must have the full length of the score and
    // tail, so that the files line up when placed together.
    ASSERT_EQ(instruments.m_targets.size(), 2u);
    for (const Ply_render_item& target : instruments.m_targets)
        expectWholeRender(fs::path(toUtf8(target.path)));
    EXPECT_NE(instruments.m_targets[0].path, instruments.m_targets[1].path);
}

TEST_F(BounceRender, AFileThatCannotBeWrittenShowsTheRendersError)
{
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceTargets, kBounceAllInstruments);
    UI_bounce panel;
    panel.setFolder(utf8StringToWide(m_folder.string()));
    panel.setBaseName(u"Blocked");
    std::vector<Ply_render_item> targets;
    // Set by hand because collectTargets runs here before any rebuild; the bounce below reads the
    // same choice from the preferences.
    panel.m_targets_choice = kBounceAllInstruments;
    panel.collectTargets(m_model, targets);
    ASSERT_FALSE(targets.empty());
    // A folder where the first instrument's file goes: the writer cannot put
    // its file there.
    fs::create_directories(fs::path(toUtf8(targets[0].path)) / "inside");
    bounce(panel);
    EXPECT_NE(panel.m_progress_line2, u"Successful!");
    EXPECT_FALSE(panel.m_progress_line2.empty());
    // The base name must occur in the message, so the user can tell which file failed.
    EXPECT_NE(toUtf8(panel.m_progress_line2).find("Blocked"), std::string::npos) << toUtf8(panel.m_progress_line2);
    // The inner folder keeps the blocking one from being empty, so an ordinary remove or rename
    // could not silently put a file in its place.
    EXPECT_TRUE(fs::is_directory(fs::path(toUtf8(targets[0].path)) / "inside")) << "what stood there stays";
}

}  // namespace
