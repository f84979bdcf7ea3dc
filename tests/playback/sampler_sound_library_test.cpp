// The sampler on the sound library the build converts from FluidR3_GM:
// rendered notes sound at their pitch, and a looping note passes its loop
// points without a click. The library must exist: a missing one fails here.

#include "sampler_fixture.h"
#include "score/values/key_spelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace {

using namespace sampler_test;

const fs::path kResources = SCRIVO_RESOURCES_FOLDER;
constexpr float kRate = 44100.0f;
constexpr std::uint32_t kBatch = 512;
constexpr std::uint32_t kPiano = 2100;
constexpr std::uint32_t kFlute = 2301;

// A sampler opened on the converted library, rendering as an export does.
class Library_rig {
public:
    Library_rig()
    {
        folder =
            fs::temp_directory_path() /
            ("scrivo_sampler_library_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        PlaybackSettings settings;
        settings.sampleRate = kRate;
        settings.sampleMemoryMb = 256;
        settings.libraryFolders = {utf8StringToWide((kResources / "Metronome").string()),
                                   utf8StringToWide((kResources / "Sounds").string())};
        sampler.open(settings);
        sampler.setBatchSize(kBatch);
        sampler.setDocument(kRow);
        sampler.setOffline(true);
    }
    ~Library_rig()
    {
        sampler.close();
        fs::remove_all(folder);
    }
    void useInstrument(std::uint32_t id)
    {
        Score_instrument track;
        track.m_track_ref = kTrack;
        track.m_instrument_id = id;
        track.updateBaseId();
        track.resetLevels();
        sampler.setChannel(kRow, track);
    }
    // The left channel of batches batches of one note; positions, the voice's
    // read position after each batch.
    std::vector<float> playNote(Score_pitch pitch, std::uint32_t batches,
                                std::vector<std::uint32_t>* positions = nullptr)
    {
        Ply_play_event event = Sampler_rig::note(kTrack, pitch);
        event.end_pos = 1000.0;
        event.load_now = 1;
        EXPECT_TRUE(sampler.playEvent(event));
        std::vector<float> left;
        for (std::uint32_t b = 0; b < batches; ++b) {
            mixer.routes.clear();
            sampler.renderBatch(mixer, kBatch);
            if (mixer.routes.empty())
                left.insert(left.end(), kBatch, 0.0f);
            else
                left.insert(left.end(), mixer.routes[0].left.begin(), mixer.routes[0].left.end());
            if (positions != nullptr)
                positions->push_back(sampler.activeVoiceCount() > 0 ? sampler.activeVoice(0).position : 0);
        }
        sampler.allNotesOff();
        return left;
    }

    fs::path folder;
    Ply_sampler sampler;
    Capture_mixer mixer;
};

// Amplitude of a frequency in a Hann-windowed stretch.
double amplitude(const std::vector<float>& x, std::size_t from, std::size_t count, double f)
{
    std::complex<double> sum;
    for (std::size_t n = 0; n < count; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * n / (count - 1));
        sum += w * x[from + n] * std::polar(1.0, -2.0 * M_PI * f * n / kRate);
    }
    return std::abs(sum);
}

// The strongest frequency within a semitone of nominal, to a hundredth of a cent.
double strongestNear(const std::vector<float>& x, std::size_t from, std::size_t count, double nominal)
{
    double best_cents = 0.0;
    double best = -1.0;
    for (double c = -100.0; c <= 100.0; c += 1.0) {
        const double a = amplitude(x, from, count, nominal * std::pow(2.0, c / 1200.0));
        if (a > best) {
            best = a;
            best_cents = c;
        }
    }
    double low = best_cents - 1.0;
    double high = best_cents + 1.0;
    for (int i = 0; i < 40; ++i) {
        const double m1 = low + (high - low) / 3.0;
        const double m2 = high - (high - low) / 3.0;
        if (amplitude(x, from, count, nominal * std::pow(2.0, m1 / 1200.0)) <
            amplitude(x, from, count, nominal * std::pow(2.0, m2 / 1200.0)))
            low = m1;
        else
            high = m2;
    }
    return (low + high) / 2.0;
}

class SamplerSoundLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
            << "no sound library under " << kResources
            << ": build the sound_library target (make-sounds, from package fluid-soundfont-gm)";
    }
};

// A MIDI key as C major spells it.
Score_pitch pitchOfKey(int key)
{
    Score_pitch pitch;
    pitch.spellInKey(static_cast<std::uint8_t>(key), kNoteNameC, kModeMajor, false);
    return pitch;
}

// Each pair: a piano sample's own key and a key transposed from it (the
// piano's fundamental is steady; the flute's vibrato and the synth layers'
// detuning are not measurable to a cent). The
// recordings' own intonation is within 10 cents of equal temperament; the
// transposition itself must be exact to a cent.
TEST_F(SamplerSoundLibrary, NotesSoundAtTheirPitch)
{
    const struct {
        std::uint32_t instrument;
        int sample_key;
        int key;
    } cases[] = {{kPiano, 46, 43}, {kPiano, 54, 51}, {kPiano, 62, 59}, {kPiano, 70, 67}};
    Library_rig rig;
    for (const auto& c : cases) {
        rig.useInstrument(c.instrument);
        double cents[2] = {0.0, 0.0};
        const int keys[2] = {c.sample_key, c.key};
        for (int i = 0; i < 2; ++i) {
            const std::vector<float> left = rig.playNote(pitchOfKey(keys[i]), 70);
            const double nominal = 440.0 * std::pow(2.0, (keys[i] - 69) / 12.0);
            // Half a second from 0.2 s on, past the attack.
            cents[i] = strongestNear(left, 8820, 22050, nominal);
            EXPECT_NEAR(cents[i], 0.0, 10.0) << "instrument " << c.instrument << " key " << keys[i];
        }
        EXPECT_NEAR(cents[1], cents[0], 1.0)
            << "instrument " << c.instrument << " key " << c.key << " transposed from " << c.sample_key;
        std::printf("instrument %u: key %d %+.2f cents, key %d %+.2f cents\n", c.instrument, c.sample_key, cents[0],
                    c.key, cents[1]);
    }
}

// Where the voice wrapped (its position fell between batches), the signal's
// second difference stays within what the rest of the sustain shows.
TEST_F(SamplerSoundLibrary, AFluteNoteLoopsWithoutAClick)
{
    Library_rig rig;
    rig.useInstrument(kFlute);
    std::vector<std::uint32_t> positions;
    const std::uint32_t batches = 6 * static_cast<std::uint32_t>(kRate) / kBatch;
    const std::vector<float> left = rig.playNote(Score_pitch(5, 0), batches, &positions);
    std::vector<double> peaks(batches, 0.0);
    for (std::size_t k = 1; k + 1 < left.size(); ++k) {
        const double d2 = std::abs(left[k + 1] - 2.0 * left[k] + left[k - 1]);
        peaks[k / kBatch] = std::max(peaks[k / kBatch], d2);
    }
    double wrapped = 0.0;
    double steady = 0.0;
    int wraps = 0;
    for (std::uint32_t b = 100; b < batches; ++b) {
        if (positions[b] < positions[b - 1]) {
            wrapped = std::max(wrapped, peaks[b]);
            ++wraps;
        } else {
            steady = std::max(steady, peaks[b]);
        }
    }
    ASSERT_GT(wraps, 0) << "the note never reached its loop end";
    EXPECT_GT(steady, 0.0);
    EXPECT_LE(wrapped, 1.5 * steady) << wraps << " wraps";
    std::printf("%d wraps: largest second difference %.5f at a wrap, %.5f elsewhere\n", wraps, wrapped, steady);
}

}  // namespace
