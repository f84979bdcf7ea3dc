// Pitch through the whole path: generated sine sets at several pitches and
// both sample rates played by the sampler, mixed by the mixer into a WAV
// export, and the frequency of each note measured back from the file; an
// attached 48 kHz file on a 44.1 kHz link keeps its pitch.

#include "sampler_fixture.h"

#include "mixer_fixture.h"
#include "playback/destination/ply_mixer.h"
#include "playback/destination/ply_render_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>

namespace {

using namespace sampler_test;

constexpr std::uint32_t kBatch = 512;
constexpr std::uint32_t kPitchSound = 10;

std::vector<std::int16_t> readWavLeft(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> left;
    for (std::size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        std::int16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        left.push_back(v);
    }
    return left;
}

// From the first to the last rising zero crossing, each placed between its
// two samples: cycles a second of a pure tone.
double measuredFrequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double rate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t n = from + 1; n < to && n < s.size(); ++n) {
        if (s[n - 1] < 0 && s[n] >= 0) {
            const double t = static_cast<double>(n - 1) + s[n - 1] / static_cast<double>(s[n - 1] - s[n]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * rate / (last - first);
}

double cents(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

double keyFrequency(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// The mixer a rig's sampler plays into, exporting the master to a WAV file.
struct Export {
    Export(Sampler_rig& rig, float rate, const fs::path& file) : path(file)
    {
        mixer.setSampleRate(rate);
        mixer.allocateBatches(2, kBatch);
        mixer.addLink(&rig.sampler);
        mixer.setTracks({channelTrack(kMasterTrackRef)});
        mixer.setTransport(true, 2.0, 0.0, 0.0);
        std::vector<ustring> errors;
        EXPECT_TRUE(mixer.openRenderTaps(kExportWav16, {{utf8StringToWide(path.string()), 100}}, errors));
    }
    void render(std::uint32_t batches)
    {
        for (std::uint32_t i = 0; i < batches; ++i)
            mixer.renderOffline(kBatch);
    }
    std::vector<std::int16_t> finish()
    {
        std::vector<ustring> errors;
        EXPECT_TRUE(mixer.closeRenderTaps(errors));
        return readWavLeft(path);
    }
    Ply_mixer mixer;
    fs::path path;
};

// Four A's two octaves apart as one set, each sample looped over a whole
// number of its periods and covering the keys around it.
void addSineSet(Sampler_rig& rig, std::uint32_t rate)
{
    std::vector<Ply_sample_def> samples;
    for (int i = 0; i < 4; ++i) {
        Wav_tone tone;
        tone.rate = rate;
        tone.frames = rate * 2;
        tone.frequency = 110.0 * (1 << i);
        tone.base_key = static_cast<std::uint8_t>(45 + 12 * i);
        tone.low_key = static_cast<std::uint8_t>(tone.base_key - 6);
        tone.high_key = static_cast<std::uint8_t>(tone.base_key + 5);
        Ply_sample_def def = readDef(rig.wav("a" + std::to_string(i) + "_" + std::to_string(rate) + ".wav", tone));
        const auto f = static_cast<std::uint32_t>(tone.frequency);
        const std::uint32_t period_frames = rate / std::gcd(rate, f);
        def.m_loop_begin = rate / 4;
        def.m_loop_end = def.m_loop_begin + period_frames * ((rate - rate / 4) / period_frames);
        samples.push_back(def);
    }
    rig.addSet(kPitchSound, samples);
}

TEST(SamplerPitch, SineSetsAtBothRatesPlayEveryNoteWithinOneCent)
{
    const struct {
        std::uint32_t sample_rate;
        float link_rate;
    } cases[] = {{44100, 44100.0f}, {48000, 44100.0f}, {44100, 48000.0f}, {48000, 48000.0f}};
    // G2, E3, C4, F#4, E5, C6 as (diatonic step, alteration) with their keys.
    const struct {
        std::int8_t diatone;
        std::int8_t alteration;
        int key;
    } notes[] = {{-10, 0, 43}, {-5, 0, 52}, {0, 0, 60}, {3, 1, 66}, {9, 0, 76}, {14, 0, 84}};
    for (const auto& c : cases) {
        Sampler_rig rig(c.link_rate, kBatch);
        addSineSet(rig, c.sample_rate);
        rig.load();
        Score_instrument track = rig.track(kTrack, kPitchSound);
        track.resetLevels();
        rig.sampler.setChannel(kRow, track);
        Export out(rig, c.link_rate, rig.folder / "pitch.wav");
        // 1.5 s a note (past its loop start), two batches of release between.
        const std::uint32_t note_batches = static_cast<std::uint32_t>(1.5 * c.link_rate / kBatch);
        for (const auto& n : notes) {
            Ply_play_event event = Sampler_rig::note(kTrack, Score_pitch(n.diatone, n.alteration));
            ASSERT_TRUE(rig.sampler.playEvent(event));
            out.render(note_batches);
            rig.sampler.stopEvent(event);
            out.render(2);
        }
        const std::vector<std::int16_t> left = out.finish();
        const std::size_t span = std::size_t{note_batches + 2} * kBatch;
        ASSERT_GE(left.size(), span * std::size(notes));
        for (std::size_t i = 0; i < std::size(notes); ++i) {
            const std::size_t start = i * span;
            const double f =
                measuredFrequency(left, start + 2048, start + std::size_t{note_batches} * kBatch - 2048, c.link_rate);
            EXPECT_NEAR(cents(f, keyFrequency(notes[i].key)), 0.0, 1.0)
                << "key " << notes[i].key << ", " << c.sample_rate << " Hz sample at " << c.link_rate << " Hz";
        }
    }
}

// A loop over whole periods joins without a step: no sample-to-sample jump
// larger than the sine's own steepest one.
TEST(SamplerPitch, ALoopedSineJoinsWithoutAClick)
{
    Sampler_rig rig(44100.0f, kBatch);
    addSineSet(rig, 44100);
    rig.load();
    Score_instrument track = rig.track(kTrack, kPitchSound);
    track.resetLevels();
    rig.sampler.setChannel(kRow, track);
    Export out(rig, 44100.0f, rig.folder / "loop.wav");
    Ply_play_event event = Sampler_rig::note(kTrack, Score_pitch(5, 0));  // A4, the sample's own pitch
    ASSERT_TRUE(rig.sampler.playEvent(event));
    out.render(350);  // four seconds: the 1.75 s loop has wrapped twice
    const std::vector<std::int16_t> left = out.finish();
    const double steepest = 32767.0 * 0.5 * 2.0 * M_PI * 440.0 / 44100.0;
    double worst = 0.0;
    for (std::size_t n = 1; n < left.size(); ++n)
        worst = std::max(worst, std::abs(static_cast<double>(left[n]) - left[n - 1]));
    EXPECT_LT(worst, steepest * 1.01);
    EXPECT_GT(worst, steepest * 0.9) << "the note sounded";
}

TEST(SamplerPitch, AnAttached48kHzFileKeepsItsPitchOnA44kHzLink)
{
    Sampler_rig rig(44100.0f, kBatch);
    fs::create_directories(rig.folder / "doc");
    Wav_tone tone;
    tone.rate = 48000;
    tone.frames = 96000;
    tone.frequency = 440.0;
    tone.with_inst = false;
    writeWav(rig.folder / "doc" / "take.wav", tone);
    Score_instrument track = rig.track(kTrack, kPitchSound);
    track.resetLevels();
    rig.sampler.setChannel(kRow, track);
    rig.sampler.setDocumentFolder(rig.folder / "doc");
    std::vector<Ply_attached_audio_item> items(1);
    items[0].row = static_cast<std::int32_t>(kRow);
    items[0].track_ref = kTrack;
    items[0].relative = true;
    items[0].relative_name = u"take.wav";
    rig.sampler.setAudioAttachments(items);
    ASSERT_FALSE(items[0].resolved_path.empty());
    EXPECT_DOUBLE_EQ(items[0].duration_seconds, 2.0);
    rig.sampler.preloadAudioAttachment(items[0].resolved_path, true, 1);
    Export out(rig, 44100.0f, rig.folder / "attached.wav");
    rig.sampler.playAudioAttachment(items[0], 0.0);
    out.render(150);
    const std::vector<std::int16_t> left = out.finish();
    EXPECT_NEAR(cents(measuredFrequency(left, 1024, 150 * kBatch - 1024, 44100.0), 440.0), 0.0, 1.0);
}

}  // namespace
