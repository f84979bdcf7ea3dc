// General MIDI programs that the instrument list once gave one entry (or ids
// that alias one base id) play their own presets once converted: a track of
// each program's entry renders that program's sound through the sampler.
#include "tests/tools/sf_test_writer.h"
#include "tests/tools/temp_folder.h"
#include "tools/make-sounds/sound_library.h"

#include "core/core_packet_list.h"
#include "dsp/audio_buffer.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "playback/sampler/ply_sampler.h"
#include "score/values/key_spelling.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_channel.h"
#include "text/text_convert.h"
#include "tools/make-resources/shipped_resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRow = 1;
constexpr std::uint32_t kTrack = 10000;
constexpr std::uint32_t kBatch = 512;
constexpr std::uint32_t kBatches = 20;
constexpr int kAttenuationGen = 48;
constexpr int kSampleModesGen = 54;
constexpr int kPanGen = 17;
constexpr int kHoldVolEnvGen = 35;
constexpr int kDecayVolEnvGen = 36;
constexpr int kSustainVolEnvGen = 37;

// The left channel of every route, summed.
class Left_mixer final : public Ply_mixer_interface {
public:
    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t) override { return 0; }
    void resetReadyCount() override {}
    std::uint32_t batchFrames() const override { return kBatch; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer& buffer, const Score_track&, std::uint32_t frames) override
    {
        for (std::uint32_t k = 0; k < frames && k < kBatch; ++k)
            left[k] += buffer.channel(0)[k];
    }
    bool trackLevelsBypassed() const override { return false; }

    float left[kBatch] = {};
};

class SoundPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (m_temp.path() / "data").c_str(), 1);
        Core_packet_list packets;
        ustring error;
        ASSERT_TRUE(buildInstrumentListPackets(Instrument_list_file::builtin, packets, error));
        readInstrumentPackets(m_list, kBuiltinListKind, true, packets, "BuiltinInstruments.tpk");
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    // The font with one preset more per program, each over an instrument of
    // the font.
    bool convert(Sf_test_font font, const std::vector<std::pair<std::uint16_t, int>>& programs, std::string& error)
    {
        for (const auto& [program, instrument] : programs)
            font.m_presets.push_back(
                {"Program " + std::to_string(program + 1), program, 0, {Sf_test_zone{{}, instrument}}});
        const std::vector<std::uint8_t> bytes = font.bytes();
        const fs::path path = m_temp.path() / "programs.sf2";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Sound_library_report report;
        return convertSoundFontFile(path, m_temp.path() / "Sounds", m_temp.path() / "Metronome", report, error);
    }

    // One note of a track of the program's built-in entry; empty when the
    // sampler refused it.
    std::vector<float> render(std::int32_t program, std::uint8_t key)
    {
        UI_instrument_entry entry;
        EXPECT_TRUE(m_list.findByGmProgram(program, entry)) << program;
        Ply_sampler sampler;
        PlaybackSettings settings;
        settings.sampleRate = 44100.0f;
        settings.sampleMemoryMb = 16;
        settings.libraryFolders = {utf8StringToWide((m_temp.path() / "Metronome").string()),
                                   utf8StringToWide((m_temp.path() / "Sounds").string())};
        EXPECT_TRUE(sampler.open(settings));
        sampler.setBatchSize(kBatch);
        sampler.setDocument(kRow);
        sampler.setOffline(true);
        Score_instrument track;
        track.m_track_ref = kTrack;
        track.m_instrument_id = entry.m_instrument_id;
        track.updateBaseId();
        track.resetLevels();
        sampler.setChannel(kRow, track);

        Ply_play_event event;
        event.row = static_cast<std::int32_t>(kRow);
        event.track_ref = kTrack;
        event.pitch.spellInKey(key, kNoteNameC, kModeMajor, false);
        event.end_pos = 1000.0;
        event.load_now = 1;
        std::vector<float> out;
        if (sampler.playEvent(event)) {
            Left_mixer mixer;
            for (std::uint32_t b = 0; b < kBatches; ++b) {
                std::fill(std::begin(mixer.left), std::end(mixer.left), 0.0f);
                sampler.renderBatch(mixer, kBatch);
                out.insert(out.end(), std::begin(mixer.left), std::end(mixer.left));
            }
        }
        sampler.close();
        return out;
    }

    Temp_folder m_temp;
    UI_instrument_list m_list;
};

double rms(const std::vector<float>& a)
{
    double sum = 0.0;
    for (float v : a)
        sum += double(v) * v;
    return a.empty() ? 0.0 : std::sqrt(sum / double(a.size()));
}

double decibels(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-9));
}

// The RMS of the later half, past the attack.
double steadyRms(const std::vector<float>& a)
{
    return rms(std::vector<float>(a.begin() + static_cast<std::ptrdiff_t>(a.size() / 2), a.end()));
}

double rmsOfDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> d(std::min(a.size(), b.size()));
    for (std::size_t k = 0; k < d.size(); ++k)
        d[k] = a[k] - b[k];
    return rms(d);
}

}  // namespace

// Instruments of the small font: 0 piano, 2 flute, 3 trumpet.
TEST_F(SoundPrograms, ProgramsOnceSharingAnEntryRenderTheirOwnPresets)
{
    struct Case {
        const char* what;
        std::int32_t first, second;  // programs counted from 1
    } cases[] = {
        {"one entry held both (acoustic guitars)", 25, 26},
        {"one entry held both (electric guitars)", 27, 31},
        {"an aliased id (bright piano plays the piano's base id)", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_temp.path() / "Sounds");
        fs::remove_all(m_temp.path() / "Metronome");
        std::string error;
        // The first program keeps the font's piano where it is program 1.
        std::vector<std::pair<std::uint16_t, int>> programs = {{static_cast<std::uint16_t>(c.second - 1), 2}};
        if (c.first != 1)
            programs.push_back({static_cast<std::uint16_t>(c.first - 1), 3});
        ASSERT_TRUE(convert(smallTestFont(), programs, error)) << error;
        const std::vector<float> first = render(c.first, 69);
        const std::vector<float> second = render(c.second, 69);
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_GT(rms(first), 1e-3);
        EXPECT_GT(rms(second), 1e-3);
        EXPECT_GT(rmsOfDifference(first, second), 0.5 * std::min(rms(first), rms(second)))
            << "programs " << c.first << " and " << c.second << " sound the same";
    }
}

// Initial attenuation plays as FluidSynth plays the font, 0.04 dB a unit: in
// a set's gain against another program, and in the samples between the zones
// of one program. Read as nominal centibels the General MIDI font's piano
// sank 8 dB below its strings.
TEST_F(SoundPrograms, AttenuationBalancesProgramsAsTheFontIsPlayed)
{
    Sf_test_font font = smallTestFont();
    Sf_test_sample tone{"Tone", sinePoints(100.0, 8000), 44100, 69};
    tone.m_loop_start = 1000;
    tone.m_loop_end = 7000;
    font.m_samples.push_back(tone);
    const int sample = static_cast<int>(font.m_samples.size() - 1);
    Sf_test_instrument even{"Even", {Sf_test_zone{{}, sample}.gen(kSampleModesGen, 1)}};
    Sf_test_instrument attenuated{"Attenuated", {}};
    attenuated.m_zones.push_back(
        Sf_test_zone{{}, sample}.keys(0, 63).gen(kSampleModesGen, 1).gen(kAttenuationGen, 250));
    attenuated.m_zones.push_back(
        Sf_test_zone{{}, sample}.keys(64, 127).gen(kSampleModesGen, 1).gen(kAttenuationGen, 100));
    font.m_instruments.push_back(even);
    font.m_instruments.push_back(attenuated);
    const int evenIndex = static_cast<int>(font.m_instruments.size() - 2);
    constexpr std::int32_t kEvenProgram = 69;  // oboe, counted from 1
    constexpr std::int32_t kAttenuatedProgram = 71;  // bassoon
    std::string error;
    ASSERT_TRUE(convert(font, {{kEvenProgram - 1, evenIndex}, {kAttenuatedProgram - 1, evenIndex + 1}}, error))
        << error;
    const struct {
        std::uint8_t key;
        double expectedDb;
    } cases[] = {{69, -100 * 0.04}, {57, -250 * 0.04}};
    for (const auto& c : cases) {
        const std::vector<float> reference = render(kEvenProgram, c.key);
        const std::vector<float> quieter = render(kAttenuatedProgram, c.key);
        ASSERT_FALSE(reference.empty()) << int(c.key);
        ASSERT_FALSE(quieter.empty()) << int(c.key);
        ASSERT_GT(steadyRms(reference), 1e-3) << int(c.key);
        EXPECT_NEAR(decibels(steadyRms(quieter)) - decibels(steadyRms(reference)), c.expectedDb, 0.25)
            << "key " << int(c.key);
    }
}

// A volume envelope that settles on its sustain level at once (the General MIDI
// font's strings: 3 dB down within a tenth of a second) plays held notes at
// that level, 0.096 dB a unit as FluidSynth plays it; one that gets there
// late, or decays to silence, leaves the level to the samples. Without it
// the converted strings played 3 dB above the font's balance.
TEST_F(SoundPrograms, SustainLevelReachedAtOnceHoldsTheNote)
{
    const struct {
        const char* what;
        int sustain;  // units of the envelope's sustain
        int hold;  // timecents
        int decay;  // timecents
        double expectedDb;
    } cases[] = {
        {"settles in 0.09 s", 30, -12000, 1902, -72 * 0.04},
        {"settles in 3 s", 30, -12000, 7973, 0.0},
        {"holds 0.5 s first", 30, -1200, -12000, 0.0},
        {"decays to silence", 1000, -12000, -3986, 0.0},
    };
    constexpr std::int32_t kEvenProgram = 69;  // oboe, counted from 1
    constexpr std::int32_t kShapedProgram = 71;  // bassoon
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_temp.path() / "Sounds");
        fs::remove_all(m_temp.path() / "Metronome");
        Sf_test_font font = smallTestFont();
        Sf_test_sample tone{"Tone", sinePoints(100.0, 8000), 44100, 69};
        tone.m_loop_start = 1000;
        tone.m_loop_end = 7000;
        font.m_samples.push_back(tone);
        const int sample = static_cast<int>(font.m_samples.size() - 1);
        font.m_instruments.push_back({"Even", {Sf_test_zone{{}, sample}.gen(kSampleModesGen, 1)}});
        font.m_instruments.push_back({"Shaped",
                                      {Sf_test_zone{{}, sample}
                                           .gen(kSampleModesGen, 1)
                                           .gen(kSustainVolEnvGen, c.sustain)
                                           .gen(kHoldVolEnvGen, c.hold)
                                           .gen(kDecayVolEnvGen, c.decay)}});
        const int evenIndex = static_cast<int>(font.m_instruments.size() - 2);
        std::string error;
        ASSERT_TRUE(convert(font, {{kEvenProgram - 1, evenIndex}, {kShapedProgram - 1, evenIndex + 1}}, error))
            << error;
        const std::vector<float> reference = render(kEvenProgram, 69);
        const std::vector<float> shaped = render(kShapedProgram, 69);
        ASSERT_FALSE(reference.empty());
        ASSERT_FALSE(shaped.empty());
        ASSERT_GT(steadyRms(reference), 1e-3);
        EXPECT_NEAR(decibels(steadyRms(shaped)) - decibels(steadyRms(reference)), c.expectedDb, 0.25);
    }
}

// The sampler adds a mono sample into both channels at full level; the font's
// player pans it at equal power. A mono sound alone at its keys plays 3 dB
// under each half of a stereo pair of the same tone, as FluidSynth plays
// them; two unlinked mono halves panned apart over the same keys (the General
// MIDI font's stereo sounds) play as the pair. Before, the ensemble's mono
// bass stood 2 dB above the font's balance.
TEST_F(SoundPrograms, MonoSoundAloneSitsThreeDecibelsUnderAStereoHalf)
{
    Sf_test_font font = smallTestFont();
    Sf_test_sample tone{"Tone", sinePoints(100.0, 8000), 44100, 69};
    tone.m_loop_start = 1000;
    tone.m_loop_end = 7000;
    const int mono = static_cast<int>(font.m_samples.size());
    font.m_samples.push_back(tone);
    Sf_test_sample left = tone;
    left.m_name = "Tone L";
    left.m_type = 4;
    left.m_link = static_cast<std::uint16_t>(mono + 2);
    Sf_test_sample right = tone;
    right.m_name = "Tone R";
    right.m_type = 2;
    right.m_link = static_cast<std::uint16_t>(mono + 1);
    font.m_samples.push_back(left);
    font.m_samples.push_back(right);
    const auto halves = [](int first, int second) {
        return std::vector<Sf_test_zone>{Sf_test_zone{{}, first}.gen(kSampleModesGen, 1).gen(kPanGen, -500),
                                         Sf_test_zone{{}, second}.gen(kSampleModesGen, 1).gen(kPanGen, 500)};
    };
    const int pairIndex = static_cast<int>(font.m_instruments.size());
    font.m_instruments.push_back({"Linked pair", halves(mono + 1, mono + 2)});
    font.m_instruments.push_back({"Unlinked halves", halves(mono, mono)});
    font.m_instruments.push_back({"Mono", {Sf_test_zone{{}, mono}.gen(kSampleModesGen, 1)}});
    constexpr std::int32_t kPairProgram = 69;  // oboe, counted from 1
    const struct {
        const char* what;
        std::int32_t program;
        int instrument;
        double expectedDb;
    } cases[] = {
        {"unlinked halves", 71, pairIndex + 1, 0.0},
        {"mono alone", 72, pairIndex + 2, -75 * 0.04},
    };
    std::vector<std::pair<std::uint16_t, int>> programs = {{kPairProgram - 1, pairIndex}};
    for (const auto& c : cases)
        programs.push_back({static_cast<std::uint16_t>(c.program - 1), c.instrument});
    std::string error;
    ASSERT_TRUE(convert(font, programs, error)) << error;
    const std::vector<float> pair = render(kPairProgram, 69);
    ASSERT_FALSE(pair.empty());
    ASSERT_GT(steadyRms(pair), 1e-3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> other = render(c.program, 69);
        ASSERT_FALSE(other.empty());
        EXPECT_NEAR(decibels(steadyRms(other)) - decibels(steadyRms(pair)), c.expectedDb, 0.25);
    }
}
