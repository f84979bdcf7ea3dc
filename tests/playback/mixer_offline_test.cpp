// An export through the whole mixer: two sines through a send, a bus, a
// plug-in strip and the master into WAV taps, measured back from the file.

#include "playback/destination/ply_mixer.h"

#include "dsp/audio_samples.h"
#include "mixer_fixture.h"
#include "playback/destination/ply_file_destination.h"
#include "playback/destination/ply_render_base.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "tests/support/wait_until.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr float kRate = 44100.0f;
constexpr std::uint32_t kBatch = 512;
constexpr int kBatches = 87;  // just over one second

struct Wav {
    std::uint32_t data_bytes = 0;
    std::vector<std::int16_t> samples;  // interleaved stereo
};

Wav readWav(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return wav;
    std::memcpy(&wav.data_bytes, bytes.data() + 40, 4);
    wav.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

// Amplitude of the frequency in one channel over the first count frames.
double amplitudeAt(const Wav& wav, int channel, double frequency, std::size_t count)
{
    std::complex<double> sum;
    for (std::size_t n = 0; n < count; ++n) {
        const double x = wav.samples[2 * n + static_cast<std::size_t>(channel)] / 32767.0;
        sum += x * std::polar(1.0, -2.0 * M_PI * frequency * static_cast<double>(n) / kRate);
    }
    return 2.0 * std::abs(sum) / static_cast<double>(count);
}

// Rising zero crossings a second: the frequency of a pure tone.
double crossingsPerSecond(const Wav& wav, int channel, std::size_t count)
{
    int crossings = 0;
    for (std::size_t n = 1; n < count; ++n) {
        const std::int16_t a = wav.samples[2 * (n - 1) + static_cast<std::size_t>(channel)];
        const std::int16_t b = wav.samples[2 * n + static_cast<std::size_t>(channel)];
        crossings += a < 0 && b >= 0 ? 1 : 0;
    }
    return crossings * kRate / static_cast<double>(count);
}

// A: 440 Hz, 0.5 left and 0.25 right, to the master and at -6 dB to Bus A
// (itself at -6 dB). B: 1000 Hz at 0.1, heard only through the plug-in strip
// that takes it, panned hard left.
struct Sine_scene {
    std::vector<Test_track> tracks;
    std::vector<Score_channel> channels;
};

Sine_scene sineScene()
{
    Test_track a{instrumentTrack(10000), {0.5f, 0.25f}, 440.0};
    a.settings.m_sends = {{200, -6.0f, false}};
    Test_track b{instrumentTrack(10001), {0.1f, 0.1f}, 1000.0};
    b.settings.m_master_mute = true;

    Score_channel master = channelTrack(kMasterTrackRef);
    Score_channel bus = channelTrack(200);
    bus.m_track_gain = -6.0f;
    Score_channel strip = channelTrack(300, kChannelSourcePlugin);
    strip.m_source_ref = 10001;
    strip.m_source_inputs = {0, 1};
    strip.m_track_panL = -1.0f;
    strip.m_track_panR = -1.0f;
    return {{a, b}, {master, bus, strip}};
}

// The master mix of the scene over its first second.
void expectSceneMaster(const Wav& out)
{
    const double g6 = levelGain(-6.0f);
    const double through = 1.0 + g6 * g6;
    const std::size_t second = static_cast<std::size_t>(kRate);
    EXPECT_NEAR(amplitudeAt(out, 0, 440.0, second), 0.5 * through, 2e-3);
    EXPECT_NEAR(amplitudeAt(out, 1, 440.0, second), 0.25 * through, 2e-3);
    EXPECT_NEAR(amplitudeAt(out, 0, 1000.0, second), 0.2, 2e-3);
    EXPECT_NEAR(amplitudeAt(out, 1, 1000.0, second), 0.0, 2e-3);
    EXPECT_NEAR(crossingsPerSecond(out, 1, second), 440.0, 1.0);
}

TEST(MixerExport, SinesThroughSendBusStripAndMasterReachTheTapsAtTheirLevels)
{
    const Sine_scene scene = sineScene();
    Test_link link(scene.tracks);
    link.prepare(kBatch, kRate);
    Ply_mixer mixer;
    mixer.setSampleRate(kRate);
    mixer.allocateBatches(2, kBatch);
    mixer.addLink(&link);
    mixer.setTracks(scene.channels);

    const fs::path master_file = fs::current_path() / "mixer_master_tap.wav";
    const fs::path bus_file = fs::temp_directory_path() / "mixer_bus_tap.wav";
    std::vector<ustring> errors;
    ASSERT_TRUE(mixer.openRenderTaps(
        kExportWav16, {{utf8StringToWide(master_file.string()), 100}, {utf8StringToWide(bus_file.string()), 200}},
        errors));
    ASSERT_TRUE(errors.empty());
    for (int i = 0; i < kBatches; ++i)
        mixer.renderOffline(kBatch);
    ASSERT_TRUE(mixer.closeRenderTaps(errors));

    const Wav out = readWav(master_file);
    const Wav bus_out = readWav(bus_file);
    fs::remove(bus_file);
    const std::uint32_t frames = kBatches * kBatch;
    ASSERT_EQ(out.data_bytes, frames * 4);
    ASSERT_EQ(out.samples.size(), frames * 2u);
    EXPECT_EQ(bus_out.data_bytes, frames * 4);  // every tap keeps the same length
    expectSceneMaster(out);
    // The bus tap holds the bus after its gain: A at -12 dB in all.
    const double g6 = levelGain(-6.0f);
    EXPECT_NEAR(amplitudeAt(bus_out, 0, 440.0, static_cast<std::size_t>(kRate)), 0.5 * g6 * g6, 2e-3);
}

// The same scene played into a file destination: its own thread drives the
// mixer through renderNow, and the device output it is handed is the master.
TEST(MixerExport, SinesThroughAFileDestinationGiveTheMasterMix)
{
    const Sine_scene scene = sineScene();
    Test_link link(scene.tracks);
    link.prepare(kBatch, kRate);
    Ply_mixer mixer;
    mixer.setSampleRate(kRate);
    mixer.allocateBatches(2, kBatch);
    mixer.addLink(&link);
    mixer.setTracks(scene.channels);

    const fs::path file = fs::temp_directory_path() / ("mixer_file_destination_" + std::to_string(getpid()) + ".wav");
    auto destination = std::make_unique<Ply_file_destination>(kExportWav16);
    const Ply_file_destination& target = *destination;
    Ply_audio_settings settings;
    settings.sampleRate = kRate;
    settings.framesPerBatch = static_cast<std::int32_t>(kBatch);
    App_error_info error;
    ASSERT_TRUE(destination->open(mixer, settings, utf8StringToWide(file.string()), error));
    mixer.setDestination(std::move(destination));
    mixer.startDestination();
    const std::uint64_t wanted = std::uint64_t{kBatches} * kBatch;
    EXPECT_TRUE(test_support::waitUntil([&] { return target.framesSubmitted() >= wanted; }));
    mixer.drain();
    mixer.releaseDestination();  // closes it: the file is finished

    const Wav out = readWav(file);
    fs::remove(file);
    ASSERT_GE(out.samples.size(), wanted * 2) << "the destination's thread stopped early";
    EXPECT_EQ(out.samples.size() % (2 * kBatch), 0u) << "whole batches only";
    expectSceneMaster(out);
}

// Taps dropped by a new openRenderTaps are not finished: the file they would
// have replaced keeps its bytes, and no partial file is left beside it.
TEST(MixerExport, DroppedTapsLeaveTheOldFileAsItWas)
{
    const fs::path folder = fs::temp_directory_path() / "mixer_dropped_taps";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / "master.wav";
    std::ofstream(target) << "old export";

    Test_link link({{instrumentTrack(10000), {0.5f, 0.5f}, 440.0}});
    link.prepare(kBatch, kRate);
    Ply_mixer mixer;
    mixer.setSampleRate(kRate);
    mixer.allocateBatches(2, kBatch);
    mixer.addLink(&link);
    mixer.setTracks({channelTrack(kMasterTrackRef)});
    std::vector<ustring> errors;
    ASSERT_TRUE(mixer.openRenderTaps(kExportWav16, {{utf8StringToWide(target.string()), 100}}, errors));
    for (int i = 0; i < 4; ++i)
        mixer.renderOffline(kBatch);
    ASSERT_TRUE(mixer.openRenderTaps(kExportWav16, {}, errors));
    ASSERT_TRUE(mixer.closeRenderTaps(errors));

    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old export");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

// A tap whose file cannot be finished fails the close with its text; the
// taps after it are still finished.
TEST(MixerExport, ATapThatCannotFinishFailsTheCloseAndTheOthersFinish)
{
    const fs::path folder = fs::temp_directory_path() / "mixer_close_fails";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path taken = folder / "master.wav";
    const fs::path other = folder / "bus.wav";
    Ply_mixer mixer;
    mixer.setSampleRate(kRate);
    mixer.allocateBatches(2, kBatch);
    mixer.setTracks({channelTrack(kMasterTrackRef)});
    std::vector<ustring> errors;
    ASSERT_TRUE(mixer.openRenderTaps(
        kExportWav16, {{utf8StringToWide(taken.string()), 100}, {utf8StringToWide(other.string()), 200}}, errors));
    for (int i = 0; i < 4; ++i)
        mixer.renderOffline(kBatch);
    // A folder takes the first target's path: no rename replaces it.
    fs::create_directories(taken / "inside");
    EXPECT_FALSE(mixer.closeRenderTaps(errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(toUtf8(errors[0]), "Error saving to '" + taken.string() + "': 'Is a directory' (21)");
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_EQ(fs::file_size(other), 44u + 4u * kBatch * 4u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(folder);
}

// A writer that stops taking frames (a full disk) must not hold the export
// in the loop that pads every tap to the same length.
TEST(MixerExport, AWriterThatTakesNothingDoesNotHangTheExport)
{
    class Stuck_writer : public Ply_render_base {
    public:
        bool open(ustring, int, float, ustring&) override { return true; }
        bool close(ustring&) override { return true; }
        void write(const AudioBuffer&, std::uint32_t) override {}
        std::uint64_t framesWritten() const override { return 0; }
    };
    Ply_mixer mixer;
    mixer.setSampleRate(kRate);
    mixer.allocateBatches(2, kBatch);
    mixer.setTracks({channelTrack(kMasterTrackRef)});
    mixer.setRenderFactory([](int) -> std::shared_ptr<Ply_render_base> { return std::make_shared<Stuck_writer>(); });
    std::vector<ustring> errors;
    ASSERT_TRUE(mixer.openRenderTaps(kExportWav16, {{u"stuck.wav", 100}}, errors));
    for (int i = 0; i < 3; ++i)
        mixer.renderOffline(kBatch);
    EXPECT_TRUE(mixer.closeRenderTaps(errors));
}

}  // namespace
