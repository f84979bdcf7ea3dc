#include "playback/destination/ply_render_lame.h"
#include "playback/destination/ply_render_wav.h"

#include "dsp/audio_buffer.h"
#include "log_capture.h"
#include "tests/graphics/run_tool.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr float kRate = 44100.0f;
constexpr double kTwoPi = 6.283185307179586;

Bytes readFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t littleEndian32(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The 16-bit stereo samples of a decoded WAV file, interleaved.
struct Decoded {
    bool ok = false;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
    long frames() const { return static_cast<long>(samples.size() / 2); }
    // RMS of one channel over [from, to) frames, full scale 1.0.
    double rms(int channel, long from, long to) const
    {
        double sum = 0.0;
        for (long k = from; k < to; ++k) {
            const double s = samples[static_cast<std::size_t>(2 * k + channel)] / 32768.0;
            sum += s * s;
        }
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
    }
};

Decoded decodeMp3(const fs::path& mp3)
{
    Decoded out;
    const fs::path wav = fs::path(mp3).replace_extension(".decoded.wav");
    std::string ignored;
    if (!runTool({"lame", "--quiet", "--decode", mp3.string(), wav.string()}, ignored))
        return out;
    const Bytes b = readFileBytes(wav);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF")
        return out;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        std::size_t size = littleEndian32(b, at + 4);
        if (id == "fmt ")
            out.rate = littleEndian32(b, at + 12);
        if (id == "data") {
            size = std::min(size, b.size() - at - 8);
            out.samples.resize(size / 2);
            for (std::size_t k = 0; k < out.samples.size(); ++k)
                out.samples[k] = static_cast<std::int16_t>(b[at + 8 + 2 * k] | (b[at + 9 + 2 * k] << 8));
            out.ok = true;
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

class RenderLame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder =
            fs::temp_directory_path() / ("render_lame_" + std::to_string(::getpid()) + "_" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path target() const { return m_folder / "export.mp3"; }
    ustring targetText() const { return utf8StringToWide(target().string()); }
    std::size_t filesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    fs::path m_folder;
};

// Fills frames of a batch: a 441 Hz sine at 0.5 on the left, its inverse at
// 0.25 on the right, continuing from frame first.
void fillSine(AudioBuffer& buffer, std::uint32_t frames, long first)
{
    for (std::uint32_t k = 0; k < frames; ++k) {
        const double phase = kTwoPi * 441.0 * static_cast<double>(first + k) / kRate;
        buffer.channel(0)[k] = static_cast<float>(0.5 * std::sin(phase));
        buffer.channel(1)[k] = static_cast<float>(-0.25 * std::sin(phase));
    }
}

// Batches of every size the dispatcher allows, and one far beyond, decode
// to the rendered length and level. A 4096-frame batch of loud noise needs
// more room than a buffer sized for 2048 frames; the long batch more than
// one sized for 4096.
TEST_F(RenderLame, DecodesToTheRenderedLengthAndLevel)
{
    struct Case {
        const char* what;
        std::uint32_t batch;
        long frames;
        bool noise;
    };
    const Case cases[] = {
        {"sine in 512-frame batches", 512, 44100, false},
        {"sine in 4096-frame batches", 4096, 66000, false},
        {"noise in 4096-frame batches", 4096, 44100, true},
        {"noise in one 100000-frame batch", 100000, 100000, true},
    };
    for (const Case& c : cases) {
        const Log_capture log;
        AudioBuffer buffer;
        allocAudioBuffer(buffer, 2, c.batch);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        Ply_render_lame mp3;
        ustring error;
        ASSERT_TRUE(mp3.open(targetText(), kExportMp3, kRate, error)) << c.what;
        for (long done = 0; done < c.frames;) {
            const auto n = static_cast<std::uint32_t>(std::min<long>(c.batch, c.frames - done));
            if (c.noise) {
                for (std::uint32_t k = 0; k < n; ++k) {
                    buffer.channel(0)[k] = noise(random);
                    buffer.channel(1)[k] = noise(random);
                }
            } else {
                fillSine(buffer, n, done);
            }
            mp3.write(buffer, n);
            done += n;
        }
        EXPECT_EQ(mp3.framesWritten(), static_cast<std::uint64_t>(c.frames)) << c.what;
        mp3.close();
        EXPECT_FALSE(log.has("MP3 encoder error")) << c.what;
        EXPECT_FALSE(log.has("MP3 flush error")) << c.what;
        EXPECT_EQ(filesInFolder(), 1u) << c.what;

        const Decoded decoded = decodeMp3(target());
        ASSERT_TRUE(decoded.ok) << c.what;
        EXPECT_EQ(decoded.rate, 44100u) << c.what;
        // The info frame's delay and padding let the decoder cut exactly.
        EXPECT_EQ(decoded.frames(), c.frames) << c.what;
        // Away from the ends: the sine's RMS (amplitude / sqrt 2); the
        // noise's (1 / sqrt 3) less what the encoder's low-pass takes.
        const long from = 4096, to = std::min(decoded.frames(), c.frames) - 4096;
        const double left = c.noise ? 0.53 : 0.354, right = c.noise ? 0.53 : 0.177;
        const double tolerance = c.noise ? 0.1 : 0.03;
        EXPECT_NEAR(decoded.rms(0, from, to), left, tolerance * left) << c.what;
        EXPECT_NEAR(decoded.rms(1, from, to), right, tolerance * right) << c.what;
        fs::remove(fs::path(target()).replace_extension(".decoded.wav"));
    }
}

// Overloads and NaN reach the encoder as full scale and silence: the sine
// that follows them comes out at its level.
TEST_F(RenderLame, OverloadAndNaNDoNotSpoilWhatFollows)
{
    constexpr std::uint32_t kBatch = 1024;
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, kBatch);
    Ply_render_lame mp3;
    ustring error;
    ASSERT_TRUE(mp3.open(targetText(), kExportMp3, kRate, error));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (std::uint32_t k = 0; k < kBatch; ++k) {
        buffer.channel(0)[k] = k % 3 == 0 ? nan : (k % 3 == 1 ? 8.0f : -inf);
        buffer.channel(1)[k] = k % 2 ? 40.0f : nan;
    }
    for (int batch = 0; batch < 8; ++batch)
        mp3.write(buffer, kBatch);
    const long overload = 8 * kBatch;
    for (long done = 0; done < 44100; done += kBatch) {
        fillSine(buffer, kBatch, done);
        mp3.write(buffer, kBatch);
    }
    mp3.close();
    const Decoded decoded = decodeMp3(target());
    ASSERT_TRUE(decoded.ok);
    const long from = overload + 8192, to = decoded.frames() - 4096;
    ASSERT_GT(to, from);
    EXPECT_NEAR(decoded.rms(0, from, to), 0.354, 0.02);
    EXPECT_NEAR(decoded.rms(1, from, to), 0.177, 0.01);
}

TEST_F(RenderLame, OpenFailureGivesTheSaveMessage)
{
    const Log_capture log;
    const ustring path = utf8StringToWide((m_folder / "missing" / "export.mp3").string());
    Ply_render_lame mp3;
    ustring error;
    EXPECT_FALSE(mp3.open(path, kExportMp3, kRate, error));
    const std::string expected = "Error saving to '" + toUtf8(path) + "': 'No such file or directory' (2)";
    EXPECT_EQ(toUtf8(error), expected);
    EXPECT_TRUE(log.has(expected));
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, 16);
    mp3.write(buffer, 16);  // nothing open: nothing happens
    mp3.close();
    EXPECT_EQ(mp3.framesWritten(), 0u);
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
}

// A rate that is no rate fails the open and leaves no file (the encoder
// itself would take 0 as its default).
TEST_F(RenderLame, UnusableRateFailsTheOpen)
{
    for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const Log_capture log;
        Ply_render_lame mp3;
        ustring error;
        EXPECT_FALSE(mp3.open(targetText(), kExportMp3, rate, error)) << rate;
        EXPECT_EQ(toUtf8(error), "MP3 render could not be initialized") << rate;
        EXPECT_TRUE(log.has("MP3 render could not be initialized")) << rate;
        mp3.close();
        EXPECT_EQ(filesInFolder(), 0u) << rate;
    }
}

bool lameMapped()
{
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), {});
    return text.find("/libmp3lame.so") != std::string::npos;
}

// Programs that never write an MP3 file (the converter to PDF or score
// files) do not load the encoder at start-up.
TEST_F(RenderLame, EncoderIsLoadedOnlyWhenARenderOpens)
{
    // Only a process that runs this test alone (CTest runs each so) shows
    // how it started.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        EXPECT_FALSE(lameMapped());
    }
    Ply_render_lame mp3;
    ustring error;
    ASSERT_TRUE(mp3.open(targetText(), kExportMp3, 44100.0f, error)) << toUtf8(error);
    EXPECT_TRUE(lameMapped());
    EXPECT_TRUE(mp3.close(error)) << toUtf8(error);
}

// Every renderer: dropped unfinished, it leaves an old file as it was and,
// without one, nothing at all.
TEST_F(RenderLame, DroppedUnfinishedLeavesTheOldFileAndNoOther)
{
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, 4096);
    fillSine(buffer, 4096, 0);
    for (int format : {kExportWav16, kExportWav24, kExportWav32, kExportMp3}) {
        {
            std::ofstream(target(), std::ios::binary).write("old", 3);
        }
        for (bool oldFile : {true, false}) {
            if (!oldFile)
                fs::remove(target());
            {
                const std::shared_ptr<Ply_render_base> writer = createRenderer(format);
                ustring error;
                ASSERT_TRUE(writer->open(targetText(), format, kRate, error)) << format;
                for (int batch = 0; batch < 10; ++batch)
                    writer->write(buffer, 4096);
                EXPECT_EQ(fs::exists(target()), oldFile) << format;  // open replaces nothing yet
            }
            EXPECT_EQ(filesInFolder(), oldFile ? 1u : 0u) << format;
            if (oldFile) {
                EXPECT_EQ(readFileBytes(target()), (Bytes{'o', 'l', 'd'})) << format;
            }
        }
    }
}

// Every renderer: a close that cannot put the file at its target (a folder
// took the path meanwhile, which no permission lets a rename replace) fails
// with the save message and leaves the path as it was, without a temporary
// file beside it.
TEST_F(RenderLame, CloseThatCannotReplaceTheTargetFailsWithTheSaveMessage)
{
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, 2048);
    fillSine(buffer, 2048, 0);
    const std::string expected = "Error saving to '" + target().string() + "': 'Is a directory' (21)";
    for (int format : {kExportWav16, kExportWav24, kExportWav32, kExportMp3}) {
        const Log_capture log;
        const std::shared_ptr<Ply_render_base> writer = createRenderer(format);
        ustring error;
        ASSERT_TRUE(writer->open(targetText(), format, kRate, error)) << format;
        writer->write(buffer, 2048);
        fs::create_directories(target() / "taken");
        EXPECT_FALSE(writer->close(error)) << format;
        EXPECT_EQ(toUtf8(error), expected) << format;
        EXPECT_TRUE(log.has(expected)) << format;
        EXPECT_TRUE(fs::is_directory(target() / "taken")) << format;
        EXPECT_EQ(filesInFolder(), 1u) << format;
        // Nothing is open any more: a second close has nothing to report.
        ustring again;
        EXPECT_TRUE(writer->close(again)) << format;
        EXPECT_TRUE(again.empty()) << format;
        fs::remove_all(target());
    }
}

TEST_F(RenderLame, CloseTwiceAndWriteAfterCloseAreHarmless)
{
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 1, 2048);  // a mono buffer feeds both sides
    fillSine(buffer, 0, 0);
    Ply_render_lame mp3;
    ustring error;
    ASSERT_TRUE(mp3.open(targetText(), kExportMp3, kRate, error));
    mp3.write(buffer, 2048);
    mp3.close();
    const Bytes first = readFileBytes(target());
    mp3.write(buffer, 2048);
    mp3.close();
    EXPECT_EQ(readFileBytes(target()), first);
    EXPECT_EQ(mp3.framesWritten(), 2048u);
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST(RenderFactory, FormatNumbersGiveTheirWriter)
{
    struct Case {
        int format;
        const char* writer;
    };
    const Case cases[] = {{0, "none"}, {1, "wav"}, {2, "wav"}, {3, "wav"}, {4, "mp3"}, {5, "none"}, {-1, "none"}};
    for (const Case& c : cases) {
        const std::shared_ptr<Ply_render_base> writer = createRenderer(c.format);
        const char* kind = !writer                                        ? "none"
                           : dynamic_cast<Ply_render_wav*>(writer.get())  ? "wav"
                           : dynamic_cast<Ply_render_lame*>(writer.get()) ? "mp3"
                                                                          : "other";
        EXPECT_STREQ(kind, c.writer) << c.format;
    }
}

}  // namespace
