/*
 * Writes small buffers through the WAV writer into a folder of its own per test, then checks the
 * result as raw bytes: header fields, sample encoding and file size. One test also feeds the
 * export to the sample reader, so that writer and reader are held to the same layout. Others cover
 * what surrounds the bytes: when the target is replaced, what a failed open reports, and how odd
 * frame counts, channel counts and formats show up in the header. The tests rely on the order
 * open, write, close, because the target gets its new content only at close.
 */
#include "playback/destination/ply_render_wav.h"

#include "dsp/audio_buffer.h"
#include "log_capture.h"
#include "playback/sampler/ply_wav_reader.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixture that gives each test an empty folder with one fixed target name. Because the folder
// holds nothing else, counting its entries reveals a temporary file left behind by the writer.
class RenderWav : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's own name is part of the folder name, so two tests of this fixture do not
        // share files.
        m_folder = fs::temp_directory_path() /
                   ("render_wav_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run skips TearDown, so leftovers are removed first; they would upset
        // filesInFolder and the old-file checks.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path target() const { return m_folder / "export.wav"; }
    ustring targetText() const { return utf8StringToWide(target().string()); }
    std::size_t filesInFolder() const
    {
        // A default-constructed directory_iterator is the end marker, so the distance is the
        // number of entries, subfolders included.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }
    // A file that cannot be opened comes back as an empty vector, which is why callers check the
    // size before they index into the bytes.
    static Bytes readAll(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_folder;
};

// Little-endian read without a bounds check. The top byte is widened before the shift because a
// uint8_t promotes to int, where 0x80 << 24 would not fit.
std::uint32_t le32(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t le16(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

AudioBuffer stereoOf(float left, float right, std::uint32_t frames = 1)
{
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, frames);
    for (std::uint32_t k = 0; k < frames; ++k) {
        buffer.channel(0)[k] = left;
        buffer.channel(1)[k] = right;
    }
    return buffer;
}

// With no write between open and close the file is the bare 44-byte header. The RIFF size leaves
// out its own first 8 bytes, hence 36.
TEST_F(RenderWav, EmptyExportHeaderForEachFormat)
{
    struct Case {
        int format;
        std::uint32_t byteRate, align, bits;
    };
    // align is 2 channels times bits / 8, and byteRate is align times 44100: 24 bits give 2 * 3 =
    // 6 and 6 * 44100 = 264600.
    const Case cases[] = {{1, 176400, 4, 16}, {2, 264600, 6, 24}, {3, 352800, 8, 32}};
    for (const Case& c : cases) {
        Ply_render_wav wav;
        ustring error;
        ASSERT_TRUE(wav.open(targetText(), c.format, 44100.0f, error));
        wav.close();
        const Bytes b = readAll(target());
        ASSERT_EQ(b.size(), 44u) << c.format;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(le32(b, 4), 36u);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le32(b, 16), 16u);
        EXPECT_EQ(le16(b, 20), 1u);
        EXPECT_EQ(le16(b, 22), 2u);
        EXPECT_EQ(le32(b, 24), 44100u);
        EXPECT_EQ(le32(b, 28), c.byteRate);
        EXPECT_EQ(le16(b, 32), c.align);
        EXPECT_EQ(le16(b, 34), c.bits);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        EXPECT_EQ(le32(b, 40), 0u);
    }
}

TEST_F(RenderWav, SampleBytesAndFullScaleClamp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int format;
        float sample;
        Bytes bytes;
    };
    // The 16-bit rows scale by 32767, so -1.0 becomes -32767 (01 80) and 0.5 becomes 16383.5,
    // rounded up to 0x4000. The 24-bit and 32-bit rows scale by a power of two: -1.0 reaches the
    // lowest value exactly, while 1.0 would be one step too high and is held at the maximum.
    const Case cases[] = {
        {1, 1.0f, {0xFF, 0x7F}},
        {1, -1.0f, {0x01, 0x80}},
        {1, 0.5f, {0x00, 0x40}},
        {1, 1.5f, {0xFF, 0x7F}},  // an overload clips, never wraps negative
        {1, -2.0f, {0x01, 0x80}},
        {1, nan, {0x00, 0x00}},
        {2, 0.5f, {0x00, 0x00, 0x40}},
        {2, 1.0f, {0xFF, 0xFF, 0x7F}},  // exactly 1.0 is beyond the 32-bit range
        {2, -1.0f, {0x00, 0x00, 0x80}},
        {3, 0.5f, {0x00, 0x00, 0x00, 0x40}},
        {3, 1.0f, {0xFF, 0xFF, 0xFF, 0x7F}},
        {3, -1.0f, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        Ply_render_wav wav;
        ustring error;
        ASSERT_TRUE(wav.open(targetText(), c.format, 48000.0f, error));
        // One frame with a silent right side: the left sample starts right after the header at
        // byte 44, and the data is two samples long.
        wav.write(stereoOf(c.sample, 0.0f), 1);
        wav.close();
        const Bytes b = readAll(target());
        ASSERT_EQ(b.size(), 44u + 2 * c.bytes.size()) << c.format << " " << c.sample;
        EXPECT_EQ(Bytes(b.begin() + 44, b.begin() + 44 + static_cast<long>(c.bytes.size())), c.bytes)
            << c.format << " " << c.sample;
        EXPECT_EQ(le32(b, 40), 2 * c.bytes.size());
        EXPECT_EQ(le32(b, 4), 36 + 2 * c.bytes.size());
    }
}

TEST_F(RenderWav, SineReadsBackThroughTheSampleReader)
{
    constexpr std::uint32_t kBatch = 441;
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, kBatch);
    Ply_render_wav wav;
    ustring error;
    ASSERT_TRUE(wav.open(targetText(), kExportWav16, 44100.0f, error));
    std::vector<float> left;
    for (int batch = 0; batch < 10; ++batch) {
        for (std::uint32_t k = 0; k < kBatch; ++k) {
            // left.size() is the running frame index over all batches, so the phase carries on
            // across batch borders. 441 Hz at 44100 gives a period of 100 frames, while a batch is
            // 441 frames, so batches start at different phases.
            const float s = 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * static_cast<float>(left.size()) / 44100.0f);
            buffer.channel(0)[k] = s;
            buffer.channel(1)[k] = -s;
            left.push_back(s);
        }
        wav.write(buffer, kBatch);
    }
    EXPECT_EQ(wav.framesWritten(), 4410u);
    wav.close();

    const Bytes bytes = readAll(target());
    std::FILE* file = std::fopen(target().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    Ply_sample_def def;
    const bool ok = readWavSample(def, file, static_cast<std::uint32_t>(bytes.size()), targetText(), false, true, 0);
    std::fclose(file);
    ASSERT_TRUE(ok);
    EXPECT_EQ(def.m_sample_channels, 2u);
    EXPECT_EQ(def.m_sample_rate, 44100u);
    EXPECT_EQ(def.m_sample_frames, 4410u);
    EXPECT_EQ(def.m_data_start, 44u);
    // A step of 37 shares no factor with the 100-frame period, so the 120 probes touch every phase
    // of the sine.
    for (std::size_t k = 0; k < left.size(); k += 37) {
        // A stereo 16-bit frame takes 4 bytes, left at 44 + 4k and right two bytes later. le16
        // returns 0 to 65535; the cast to int16_t brings back the sign.
        const auto l = static_cast<std::int16_t>(le16(bytes, 44 + 4 * k));
        const auto r = static_cast<std::int16_t>(le16(bytes, 46 + 4 * k));
        EXPECT_NEAR(l, left[k] * 32767.0f, 1.0f) << k;
        EXPECT_NEAR(r, -l, 1) << k;  // rounding half up is not symmetric
    }
}

TEST_F(RenderWav, OldFileStaysUntilCloseAndDroppedWriterLeavesIt)
{
    const Bytes old = {'o', 'l', 'd'};
    {
        std::ofstream(target(), std::ios::binary).write("old", 3);
    }
    {
        // The inner scope ends this writer without a close, which is the abandoned export that
        // must not touch the old file.
        Ply_render_wav wav;
        ustring error;
        ASSERT_TRUE(wav.open(targetText(), kExportWav16, 44100.0f, error));
        wav.write(stereoOf(0.25f, 0.25f, 64), 64);
        EXPECT_EQ(readAll(target()), old);  // open does not replace at once
    }
    // Dropped unfinished: the old file stands and no temporary file is left.
    EXPECT_EQ(readAll(target()), old);
    EXPECT_EQ(filesInFolder(), 1u);

    Ply_render_wav wav;
    ustring error;
    ASSERT_TRUE(wav.open(targetText(), kExportWav16, 44100.0f, error));
    wav.write(stereoOf(0.25f, 0.25f, 64), 64);
    wav.close();
    wav.close();  // the second close finds no file
    const Bytes b = readAll(target());
    // 64 frames of 4 bytes make the 256 data bytes, and the new export has taken the place of the
    // 3-byte file.
    EXPECT_EQ(b.size(), 44u + 256u);
    EXPECT_EQ(le32(b, 40), 256u);
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(RenderWav, OpenFailureGivesErrorTextAndLogs)
{
    const Log_capture log;
    // The folder "missing" is never created, so opening fails with error 2, and the same text must
    // reach both the caller and the log.
    const ustring path = utf8StringToWide((m_folder / "missing" / "export.wav").string());
    Ply_render_wav wav;
    ustring error;
    EXPECT_FALSE(wav.open(path, kExportWav16, 44100.0f, error));
    const std::string expected = "Error saving to '" + toUtf8(path) + "': 'No such file or directory' (2)";
    EXPECT_EQ(toUtf8(error), expected);
    EXPECT_TRUE(log.has(expected));
    wav.write(stereoOf(0.5f, 0.5f), 1);  // nothing open: nothing happens
    wav.close();
    EXPECT_EQ(wav.framesWritten(), 0u);
}

// The header must describe what was really written, not what was asked for. 100 frames from a
// buffer of 8 count as 8, and an unknown format still opens but yields an empty file without even
// a header.
TEST_F(RenderWav, OddInputsStayConsistentWithTheHeader)
{
    struct Case {
        const char* what;
        int format;
        std::uint32_t channels, capacity, frames;
        std::size_t bytes;
        std::uint64_t counted;
    };
    const Case cases[] = {
        {"more frames than the buffer holds", 1, 2, 8, 100, 44 + 8 * 4, 8},
        {"mono buffer feeds both sides", 1, 1, 4, 4, 44 + 4 * 4, 4},
        {"buffer without channels", 1, 0, 0, 4, 44, 0},
        {"unknown format: empty file", 7, 2, 4, 4, 0, 0},
    };
    for (const Case& c : cases) {
        AudioBuffer buffer;
        allocAudioBuffer(buffer, c.channels, c.capacity);
        // A buffer without channels has no channel 0 to write to.
        if (c.channels)
            buffer.channel(0)[0] = 0.5f;
        Ply_render_wav wav;
        ustring error;
        ASSERT_TRUE(wav.open(targetText(), c.format, 44100.0f, error)) << c.what;
        wav.write(buffer, c.frames);
        EXPECT_EQ(wav.framesWritten(), c.counted) << c.what;
        wav.close();
        const Bytes b = readAll(target());
        ASSERT_EQ(b.size(), c.bytes) << c.what;
        // The unknown format leaves 0 bytes, so reading the size field at 40 would run past the
        // end of the vector.
        if (c.bytes >= 44) {
            EXPECT_EQ(le32(b, 40), c.bytes - 44) << c.what;
        }
        // Byte 46 is the right sample of the first frame. The buffer has only a left channel
        // holding 0.5, so 0x4000 here shows that it was copied to both sides.
        if (c.channels == 1) {
            EXPECT_EQ(le16(b, 46), 0x4000u) << c.what;
        }
    }
}

}  // namespace
