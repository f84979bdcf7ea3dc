/*
 * Renders through a fake mixer into real files in a temporary folder and checks the bytes on disk.
 * The normal path is attach, open, start, wait for batches, stop and close, after which the target
 * holds a header and every submitted frame. The other tests leave that path: a destination
 * destroyed without close must not touch an existing target, and a failed open must explain itself
 * and create nothing.
 */
#include "playback/destination/ply_file_destination.h"

#include "fake_mixer.h"
#include "log_capture.h"
#include "playback/destination/ply_render_base.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty list and no error, so callers compare the size or
// the content.
Bytes readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t le32(const Bytes& b, std::size_t at)
{
    // The bytes are promoted to int, and a top byte of 0x80 or more shifted by 24 would not fit
    // one, hence the cast on the last term. The caller makes sure that four bytes exist from at.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

class FileDestination : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a folder named after it, and it is removed first in case an aborted run
        // left files that would upset the file counts.
        m_folder = fs::temp_directory_path() /
                   ("file_dest_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_settings.sampleRate = 48000.0f;
        m_settings.framesPerBatch = 300;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path target() const { return m_folder / "mix.wav"; }
    ustring targetText() const { return utf8StringToWide(target().string()); }
    std::size_t filesInFolder() const
    {
        // Counts every entry and not just the target, so a temporary file left behind is noticed.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    fs::path m_folder;
    Ply_audio_settings m_settings;
};

// Every submitted batch lands in the file, whichever driver renders it, and
// the header counts exactly the frames the destination took.
TEST_F(FileDestination, WritesEverySubmittedBatch)
{
    // Both rounds write the same target, so the second one also replaces a finished file.
    for (Ply_null_driver driver : {Ply_null_driver::renderNow, Ply_null_driver::destinationReady}) {
        Fake_mixer mixer(0.5f, -0.25f);
        Ply_file_destination destination(kExportWav16, driver);
        mixer.attach(destination, 300);
        App_error_info error;
        ASSERT_TRUE(destination.open(mixer, m_settings, targetText(), error));
        destination.start();
        ASSERT_TRUE(waitUntil([&] { return destination.batchesSubmitted() >= 40; }));
        destination.stop();
        destination.close();
        // Joins the mixer's thread, which may still be inside a submit, before the counters are
        // read and before the destination, declared later, is destroyed.
        mixer.stopServing();

        const std::uint64_t frames = destination.framesSubmitted();
        EXPECT_EQ(frames, destination.batchesSubmitted() * 300);
        EXPECT_EQ(destination.framesWritten(), frames);
        const Bytes b = readAll(target());
        // A 44-byte header, then two channels of two bytes per frame: 40 batches of 300 frames
        // would make 48044 bytes.
        ASSERT_EQ(b.size(), 44 + 4 * frames);
        // In this header the sample rate is at offset 24 and the size of the sample data at offset
        // 40, both little-endian.
        EXPECT_EQ(le32(b, 24), 48000u);
        EXPECT_EQ(le32(b, 40), 4 * frames);
        // Looks at the first and the last frame. Scaled by 32768, 0.5 is 0x4000 and -0.25 is
        // 0xE000, each stored low byte first.
        for (std::size_t at : {std::size_t{44}, b.size() - 4}) {
            EXPECT_EQ(b[at + 0], 0x00);  // 0.5: 16384
            EXPECT_EQ(b[at + 1], 0x40);
            EXPECT_EQ(b[at + 2], 0x00);  // -0.25: -8192
            EXPECT_EQ(b[at + 3], 0xE0);
        }
        EXPECT_EQ(filesInFolder(), 1u);
    }
}

TEST_F(FileDestination, DestroyedUnclosedLeavesTheOldFileAndNoOther)
{
    {
        std::ofstream(target(), std::ios::binary).write("old", 3);
    }
    {
        Fake_mixer mixer;
        Ply_file_destination destination(kExportWav24);
        mixer.attach(destination, 300);
        App_error_info error;
        ASSERT_TRUE(destination.open(mixer, m_settings, targetText(), error));
        destination.start();
        // Waits until audio has really been submitted, so that there is unfinished output to
        // discard.
        ASSERT_TRUE(waitUntil([&] { return destination.batchesSubmitted() >= 10; }));
        // Destroyed while rendering, without close.
    }
    // The new audio may reach the target's name only through close; until then the three old bytes
    // must stay.
    EXPECT_EQ(readAll(target()), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(FileDestination, FailedOpensReportWhy)
{
    struct Case {
        const char* what;
        int format;
        fs::path path;
        std::string message;
    };
    const fs::path missing = m_folder / "missing" / "mix.wav";
    // The first two rows fail on the folder, for two different formats, and must report the same
    // system error. The last has a usable path, so only the format number can be at fault.
    const Case cases[] = {
        {"missing folder", kExportWav16, missing,
         "Error saving to '" + missing.string() + "': 'No such file or directory' (2)"},
        {"missing folder, MP3", kExportMp3, missing,
         "Error saving to '" + missing.string() + "': 'No such file or directory' (2)"},
        {"no writer for the format", 9, target(), "File destination: no writer for the export format 9"},
    };
    for (const Case& c : cases) {
        const Log_capture log;
        // The mixer is not attached, so its destination pointer is null: an open that failed but
        // still asked for a batch would crash here.
        Fake_mixer mixer;
        Ply_file_destination destination(c.format);
        App_error_info error;
        EXPECT_FALSE(destination.open(mixer, m_settings, utf8StringToWide(c.path.string()), error)) << c.what;
        EXPECT_TRUE(error.failed) << c.what;
        EXPECT_EQ(toUtf8(error.message), c.message) << c.what;
        // Closing after a failed open must be harmless and must not create the file late, which
        // the count below checks.
        destination.close();
        mixer.stopServing();
        EXPECT_EQ(filesInFolder(), 0u) << c.what;
    }
}

}  // namespace
