// Renders audio. Each part of the ensemble demo alone, two ways: our engine
// through scrivo-convert to WAV (the other parts muted in the score), and
// FluidSynth on the General MIDI font playing that part's track of the MIDI
// file scrivo-convert writes (the conductor track and the part's track, cut
// out by mido). A General MIDI player of the file must hear each part at
// the level we play it: a wrong program, channel, velocity or gain shows as
// a part louder or softer than ours.
#include "score/storage/score_storage.h"
#include "score/tracks/score_instruments.h"
#include "tests/tools/convert_run.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kLevelsResources = SCRIVO_RESOURCES_FOLDER;
constexpr const char* kGeneralMidiFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int kLevelsRate = 48000;
constexpr std::size_t kWavHeader = 44;
constexpr double kToleranceDb = 3.0;
// Room for the demo's length, so that a render does not grow its buffer.
constexpr std::size_t kReservedSeconds = 60;

// mido: the part tracks one by one, each with the conductor track in a file
// of its own ("track-K.mid"), and on stderr "K FIRST LAST": the seconds of
// the track's first note-on and last note-off as the file plays.
constexpr const char* kSplitScript = R"(import sys, mido
whole = mido.MidiFile(sys.argv[1])
for k in range(1, len(whole.tracks)):
    one = mido.MidiFile(type=1, ticks_per_beat=whole.ticks_per_beat)
    one.tracks.extend([whole.tracks[0], whole.tracks[k]])
    path = '%s/track-%d.mid' % (sys.argv[2], k)
    one.save(path)
    at, first, last = 0.0, None, 0.0
    for m in mido.MidiFile(path):
        at += m.time
        if m.type == 'note_on' and m.velocity > 0 and first is None: first = at
        if m.type in ('note_on', 'note_off'): last = at
    print(k, first, last, file=sys.stderr)
)";

struct Part_span {
    int track = 0;
    double first = 0.0;
    double last = 0.0;
};

// Mean square of interleaved stereo samples from frame first to frame last.
double rmsDb(const std::vector<float>& stereo, double first, double last)
{
    const auto from = static_cast<std::size_t>(first * kLevelsRate) * 2;
    const auto to = std::min(stereo.size(), static_cast<std::size_t>(last * kLevelsRate) * 2);
    double energy = 0.0;
    for (std::size_t i = from; i < to; ++i)
        energy += double(stereo[i]) * stereo[i];
    return 10.0 * std::log10(std::max(energy / double(std::max<std::size_t>(to - from, 1)), 1e-12));
}

// A 16-bit stereo WAV file at kLevelsRate as floats; empty when it is not one.
std::vector<float> readWav16(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    if (bytes.size() < kWavHeader)
        return {};
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    std::memcpy(&bits, bytes.data() + 34, 2);
    if (channels != 2 || rate != kLevelsRate || bits != 16)
        return {};
    const std::size_t count = (bytes.size() - kWavHeader) / 2;
    std::vector<std::int16_t> samples(count);
    if (count != 0)
        std::memcpy(samples.data(), bytes.data() + kWavHeader, count * 2);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = samples[i] / 32768.0f;
    return out;
}

void quietFluid(int, const char*, void*) {}

// FluidSynth as its command line plays a file (its default gain, reverb
// and chorus); the font's samples load as its presets are chosen.
class Fluid_rig {
public:
    Fluid_rig()
    {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, quietFluid, nullptr);
        m_settings = new_fluid_settings();
        fluid_settings_setnum(m_settings, "synth.sample-rate", kLevelsRate);
        fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        m_synth = new_fluid_synth(m_settings);
        m_loaded = m_synth != nullptr && fluid_synth_sfload(m_synth, kGeneralMidiFont, 1) != FLUID_FAILED;
    }
    ~Fluid_rig()
    {
        delete_fluid_synth(m_synth);
        delete_fluid_settings(m_settings);
    }
    Fluid_rig(const Fluid_rig&) = delete;
    Fluid_rig& operator=(const Fluid_rig&) = delete;

    bool loaded() const { return m_loaded; }

    // The file played to its end, as interleaved stereo.
    std::vector<float> render(const fs::path& midi)
    {
        std::vector<float> out;
        out.reserve(kReservedSeconds * kLevelsRate * 2);
        fluid_player_t* player = new_fluid_player(m_synth);
        fluid_player_add(player, midi.c_str());
        fluid_player_play(player);
        constexpr int kBlock = 512;
        float left[kBlock];
        float right[kBlock];
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
               fluid_synth_write_float(m_synth, kBlock, left, 0, 1, right, 0, 1) == FLUID_OK) {
            for (int k = 0; k < kBlock; ++k) {
                out.push_back(left[k]);
                out.push_back(right[k]);
            }
        }
        delete_fluid_player(player);
        fluid_synth_system_reset(m_synth);
        return out;
    }

private:
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    bool m_loaded = false;
};

class PartLevels : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> environment() const
    {
        return {{"SCRIVO_RESOURCES_FOLDER", kLevelsResources.string()},
                {"HOME", m_folder.path().string()},
                {"XDG_DATA_HOME", (m_folder.path() / "data").string()},
                {"XDG_CONFIG_HOME", (m_folder.path() / "config").string()}};
    }

    fs::path writeScore(Score_document& document, const std::string& name)
    {
        const fs::path score = m_folder.path() / (name + ".scrivo");
        Core_storage context;
        EXPECT_TRUE(writeScoreFileDirect(context, utf8StringToWide(score.string()), kStorageFormatBinary, document));
        return score;
    }

    std::vector<Part_span> splitWithMido(const fs::path& midi)
    {
        const Convert_run run =
            runProgram(SCRIVO_PYTHON, {"-c", kSplitScript, midi.string(), m_folder.path().string()});
        EXPECT_EQ(run.status, 0) << run.errors;
        std::vector<Part_span> out;
        std::istringstream lines(run.errors);
        Part_span span;
        while (lines >> span.track >> span.first >> span.last)
            out.push_back(span);
        return out;
    }

    Temp_folder m_folder;
};

// The two players' overall levels differ (FluidSynth's gain of 0.2, 14 dB,
// among it), so each part's difference is held against the parts' mean:
// the balance of the parts, the profile, must agree.
TEST_F(PartLevels, FluidSynthPlaysEachEnsemblePartAtOurBalance)
{
    ASSERT_TRUE(fs::exists(kLevelsResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kLevelsResources << ": build the sound_library target";
    ASSERT_FALSE(std::string(SCRIVO_PYTHON).empty()) << "no /usr/bin/python3: install python3-mido";
    Fluid_rig fluid_rig;
    ASSERT_TRUE(fluid_rig.loaded()) << "FluidSynth cannot load " << kGeneralMidiFont << ": install fluid-soundfont-gm";
    Score_document document;
    buildEnsembleScore(document);
    const fs::path midi = m_folder.path() / "ensemble.mid";
    const Convert_run exported =
        runConvertTool({writeScore(document, "ensemble").string(), midi.string()}, environment());
    ASSERT_EQ(exported.status, 0) << exported.errors;
    const std::vector<Part_span> spans = splitWithMido(midi);
    const std::list<Score_instrument> instruments = document.trackTables().m_instruments;
    ASSERT_EQ(spans.size(), instruments.size());

    // Each part alone, the others muted as the score mutes a track; the
    // renders run side by side.
    std::vector<fs::path> scores;
    for (const Score_instrument& alone : instruments) {
        for (Score_instrument other : instruments) {
            other.setMute(other.m_track_ref != alone.m_track_ref);
            ASSERT_TRUE(updateInstrumentPacket(document, other));
        }
        scores.push_back(writeScore(document, "part-" + std::to_string(scores.size() + 1)));
    }
    std::vector<Convert_run> runs(scores.size());
    {
        std::vector<std::jthread> renders;
        for (std::size_t i = 0; i < scores.size(); ++i) {
            renders.emplace_back([&, i] {
                fs::path wav = scores[i];
                runs[i] = runConvertTool(
                    {"--rate", std::to_string(kLevelsRate), scores[i].string(), wav.replace_extension(".wav").string()},
                    environment());
            });
        }
    }

    struct Level {
        std::string name;
        double ours = 0.0;
        double fluid = 0.0;
    };
    std::vector<Level> levels;
    double mean_difference = 0.0;
    std::size_t index = 0;
    for (const Score_instrument& alone : instruments) {
        const Part_span& span = spans[index];
        const std::string name = toUtf8(ustring(alone.m_track_name.begin(), alone.m_track_name.end()));
        ASSERT_EQ(runs[index].status, 0) << name << ": " << runs[index].errors;
        const std::vector<float> ours = readWav16(fs::path(scores[index]).replace_extension(".wav"));
        ASSERT_FALSE(ours.empty()) << name << ": not a 16-bit stereo WAV file at " << kLevelsRate << " Hz";
        const Level level{name, rmsDb(ours, span.first, span.last),
                          rmsDb(fluid_rig.render(m_folder.path() / ("track-" + std::to_string(span.track) + ".mid")),
                                span.first, span.last)};
        ASSERT_LT(span.first, span.last) << level.name;
        RecordProperty(level.name + " ours dB", std::to_string(level.ours));
        RecordProperty(level.name + " FluidSynth dB", std::to_string(level.fluid));
        mean_difference += (level.ours - level.fluid) / double(instruments.size());
        levels.push_back(level);
        ++index;
    }
    RecordProperty("mean difference dB", std::to_string(mean_difference));
    for (const Level& level : levels) {
        EXPECT_NEAR(level.ours - level.fluid, mean_difference, kToleranceDb)
            << level.name << ": ours " << level.ours << " dB, FluidSynth " << level.fluid << " dB";
    }
}

}  // namespace
