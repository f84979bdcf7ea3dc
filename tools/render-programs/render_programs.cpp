// render-programs RESOURCES_FOLDER OUT.wav: a two-octave C major scale of
// every General MIDI program of the converted sound library, in program
// order, into one 16-bit 44.1 kHz stereo WAV file; one line per program on
// stdout with the notes that sounded, the measured pitch of the first and
// the earlier program it sounds as, if any, and a count of the distinct.

#include "score/values/key_spelling.h"
#include "tools/render-programs/pitch_measure.h"

#include "core/core_packet_list.h"
#include "dsp/audio_buffer.h"
#include "playback/destination/ply_render_wav.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "playback/sampler/ply_sampler.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_channel.h"
#include "text/text_convert.h"
#include "tools/make-resources/shipped_resources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double kRate = 44100.0;
// Frames per sampler call and also the size of Sum_mixer's arrays, so lengths of rendered sound
// are multiples of 512.
constexpr std::uint32_t kBatch = 512;
constexpr std::uint32_t kRow = 1;
constexpr std::uint32_t kTrack = 10000;
constexpr double kNoteSeconds = 0.25;
constexpr double kGapSeconds = 0.05;
constexpr double kPauseSeconds = 0.5;
constexpr float kSoundedPeak = 1.0e-3f;  // about -60 dB
// Two runs sound alike when what differs between them is this far below them.
constexpr double kAlikeRatio = 0.01;
// Semitones above the first key: two octaves of the major scale, both end notes included. The 15
// entries match the "/15" printed in main.
constexpr int kScaleSteps[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24};

// Sums every route of a batch into one stereo batch.
class Sum_mixer final : public Ply_mixer_interface {
public:
    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t) override { return 0; }
    void resetReadyCount() override {}
    std::uint32_t batchFrames() const override { return 0; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer& buffer, const Score_track&, std::uint32_t frames) override
    {
        // The arrays hold kBatch frames, so a larger request is cut to fit.
        const std::uint32_t n = std::min(frames, kBatch);
        for (std::uint32_t k = 0; k < n; ++k) {
            left[k] += buffer.channel(0)[k];
            // A mono buffer feeds its one channel to both sides.
            right[k] += buffer.channel(buffer.channelCount() > 1 ? 1 : 0)[k];
        }
    }
    bool trackLevelsBypassed() const override { return false; }

    // route adds to these, so whoever renders must zero them before each batch, as
    // Renderer::render does.
    float left[kBatch] = {};
    float right[kBatch] = {};
};

// A MIDI key as C major spells it.
Score_pitch pitchOfKey(int key)
{
    Score_pitch pitch;
    pitch.spellInKey(static_cast<std::uint8_t>(key), kNoteNameC, kModeMajor, false);
    return pitch;
}

// C4 (key 60), or the nearest C whose two octaves fit the entry's key range.
int firstKey(const UI_instrument_entry& entry)
{
    const int low = entry.m_range_low;
    // A high end of zero is taken as no limit.
    const int high = entry.m_range_high > 0 ? entry.m_range_high : 127;
    int key = 60;
    // Goes down by octaves until the top note fits: with a high end of 76, 60 + 24 = 84 is too
    // high, so the scale starts at 48 and ends at 72.
    while (key + 24 > high && key - 12 >= 0)
        key -= 12;
    // Runs second, so the low end wins when the range is narrower than two octaves: for 60 to 72
    // the first loop gives 48 and this one returns to 60. The bound of 36 is the octave about to
    // be added plus the scale's two, which keeps the top note within MIDI's 127.
    while (key < low && key + 36 <= 127)
        key += 12;
    return key;
}

// Owns the sampler and keeps everything it renders in two growing channels. open must succeed
// before the other calls; then useInstrument picks the sound, and playNote and render append
// frames. Positions are handed out as frame indices, not pointers, because the vectors move as
// they grow.
class Renderer {
public:
    bool open(const fs::path& resources, const fs::path& data_home)
    {
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        // The environment is changed before the sampler opens, and stays changed for the whole
        // process.
        PlaybackSettings settings;
        settings.sampleRate = static_cast<float>(kRate);
        settings.sampleMemoryMb = 512;
        settings.libraryFolders = {utf8StringToWide((resources / "Metronome").string()),
                                   utf8StringToWide((resources / "Sounds").string())};
        if (!m_sampler.open(settings))
            return false;
        // Must agree with the frame count render passes to renderBatch.
        m_sampler.setBatchSize(kBatch);
        m_sampler.setDocument(kRow);
        m_sampler.setOffline(true);
        return true;
    }
    void close() { m_sampler.close(); }

    void useInstrument(std::uint32_t id)
    {
        Score_instrument track;
        // The same row and track are used for each program, and playNote's events carry the same
        // pair, so the notes go to the instrument set here.
        track.m_track_ref = kTrack;
        track.m_instrument_id = id;
        track.updateBaseId();
        track.resetLevels();
        m_sampler.setChannel(kRow, track);
    }
    // Renders whole batches for at least seconds; returns the first frame.
    std::size_t render(double seconds)
    {
        const std::size_t first = left.size();
        // Rounds up to whole batches: a note of 0.25 s is 11025 frames, which takes 22 batches or
        // 11264 frames.
        const auto batches = static_cast<std::uint32_t>(std::ceil(seconds * kRate / kBatch));
        for (std::uint32_t b = 0; b < batches; ++b) {
            // Without clearing, the previous batch would be summed into this one.
            std::fill(std::begin(m_mixer.left), std::end(m_mixer.left), 0.0f);
            std::fill(std::begin(m_mixer.right), std::end(m_mixer.right), 0.0f);
            m_sampler.renderBatch(m_mixer, kBatch);
            left.insert(left.end(), std::begin(m_mixer.left), std::end(m_mixer.left));
            right.insert(right.end(), std::begin(m_mixer.right), std::end(m_mixer.right));
        }
        return first;
    }
    // One note; the frame it starts at, or SIZE_MAX when the sampler refused it.
    std::size_t playNote(int key)
    {
        Ply_play_event event;
        event.row = static_cast<std::int32_t>(kRow);
        event.track_ref = kTrack;
        event.pitch = pitchOfKey(key);
        event.start_pos = 0.0;
        event.end_pos = 1000.0;
        event.load_now = 1;
        const bool played = m_sampler.playEvent(event);
        // Rendered even when the sampler refused the note. Each program's run therefore has the
        // same length, 15 × (11264 + 2560) + 22528 = 229888 frames, and note positions line up
        // when main compares runs.
        const std::size_t first = render(kNoteSeconds);
        // Takes the same event that started the note; the gap rendered next holds the start of its
        // release.
        m_sampler.stopEvent(event);
        render(kGapSeconds);
        return played ? first : SIZE_MAX;
    }
    void silence() { m_sampler.allNotesOff(); }

    // Both channels have equal length at all times, since render appends to them together. A full
    // set of 128 programs comes to about 29 million frames in each.
    std::vector<float> left;
    std::vector<float> right;

private:
    Ply_sampler m_sampler;
    Sum_mixer m_mixer;
};

double sumOfSquares(const float* a, std::size_t n)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        sum += static_cast<double>(a[k]) * a[k];
    return sum;
}

// Whether two runs of n frames sound alike (both channels).
bool soundAlike(const std::vector<float>& left, const std::vector<float>& right, std::size_t a, std::size_t b,
                std::size_t n)
{
    // Compares frame by frame, so two runs that differ merely by a small time shift do not count
    // as alike. Both ranges must lie inside the vectors.
    double difference = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double l = left[a + k] - left[b + k];
        const double r = right[a + k] - right[b + k];
        difference += l * l + r * r;
    }
    // The quieter run sets the level, so a silent run cannot match a sounding one.
    const double level = std::min(sumOfSquares(left.data() + a, n) + sumOfSquares(right.data() + a, n),
                                  sumOfSquares(left.data() + b, n) + sumOfSquares(right.data() + b, n));
    // These are energies, so the amplitude ratio is squared: 0.01 becomes 0.0001, or 40 dB down.
    // The equality lets two silent runs count as alike.
    return difference <= kAlikeRatio * kAlikeRatio * level;
}

// A program's run in the rendered frames.
struct Program_run {
    int program = 0;
    std::size_t first = 0;
    std::size_t frames = 0;
};

bool writeWav(const fs::path& path, const std::vector<float>& left, const std::vector<float>& right, std::string& error)
{
    Ply_render_wav wav;
    ustring wide_error;
    if (!wav.open(utf8StringToWide(path.string()), 1, static_cast<float>(kRate), wide_error)) {
        error = wideToUtf8Portable(wide_error);
        return false;
    }
    AudioBuffer buffer;
    // Allocated after the open check, so the early return has nothing to free; the loop must not
    // be left without reaching freeAudioBuffer.
    allocAudioBuffer(buffer, 2, 4096);
    for (std::size_t at = 0; at < left.size(); at += 4096) {
        // The last block is usually shorter than 4096 frames.
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(4096, left.size() - at));
        std::copy_n(left.begin() + static_cast<std::ptrdiff_t>(at), n, buffer.channel(0));
        std::copy_n(right.begin() + static_cast<std::ptrdiff_t>(at), n, buffer.channel(1));
        wav.write(buffer, n);
    }
    // Read before close; this count is how a short write in the loop above is noticed.
    const std::uint64_t written = wav.framesWritten();
    wav.close();
    freeAudioBuffer(buffer);
    if (written != left.size() || !fs::exists(path)) {
        error = "the WAV file was not written completely";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage, 1 a failure while working.
    if (argc != 3) {
        std::fprintf(stderr, "usage: render-programs RESOURCES_FOLDER OUT.wav\n");
        return 2;
    }
    const fs::path resources = argv[1];
    const fs::path out = argv[2];
    if (!fs::exists(resources / "Sounds" / "_samplesets.pdef")) {
        std::fprintf(stderr, "render-programs: no sound library under %s (build the sound_library target)\n",
                     resources.c_str());
        return 1;
    }
    Core_packet_list packets;
    ustring list_error;
    if (!buildInstrumentListPackets(Instrument_list_file::builtin, packets, list_error)) {
        std::fprintf(stderr, "render-programs: the built-in instrument list cannot be built: %s\n",
                     wideToUtf8Portable(list_error).c_str());
        return 1;
    }
    UI_instrument_list list;
    readInstrumentPackets(list, kBuiltinListKind, true, packets, "BuiltinInstruments.tpk");

    // The process id keeps runs at the same time from sharing a scratch folder. It is removed on
    // the later exits and when open fails.
    const fs::path data_home = fs::temp_directory_path() / ("render-programs-" + std::to_string(::getpid()));
    fs::create_directories(data_home);
    Renderer renderer;
    if (!renderer.open(resources, data_home)) {
        std::fprintf(stderr, "render-programs: the sampler cannot open the library under %s\n", resources.c_str());
        fs::remove_all(data_home);
        return 1;
    }
    std::vector<Program_run> runs;
    int unlike = 0;
    // Programs count from 1 here, which leaves 0 free to mean "none" in alike below.
    for (int program = 1; program <= 128; ++program) {
        UI_instrument_entry entry;
        if (!list.findByGmProgram(program, entry)) {
            std::printf("%3d  (no instrument)\n", program);
            // Such a program adds no frames and no run, so it is missing from the WAV file and
            // from the final total.
            continue;
        }
        std::string name;
        if (!entry.m_names.empty())
            utf16ToUtf8(entry.m_names[0].m_name, name);
        renderer.useInstrument(entry.m_instrument_id);
        const int base = firstKey(entry);
        const std::size_t runFirst = renderer.left.size();
        int sounded = 0;
        double measured = 0.0;
        for (const int step : kScaleSteps) {
            const int key = base + step;
            const std::size_t first = renderer.playNote(key);
            if (first == SIZE_MAX)
                continue;
            // The nominal 11025 frames, slightly fewer than were rendered, so the peak is taken
            // before stopEvent.
            const auto note = static_cast<std::size_t>(kNoteSeconds * kRate);
            float peak = 0.0f;
            for (std::size_t k = first; k < first + note && k < renderer.left.size(); ++k)
                peak = std::max({peak, std::fabs(renderer.left[k]), std::fabs(renderer.right[k])});
            if (peak > kSoundedPeak)
                ++sounded;
            // Pitch is measured on the scale's first note, and just when it sounded, so measured
            // stays 0 otherwise.
            if (step == 0 && peak > kSoundedPeak) {
                // The steady part: past the attack, before the release.
                const auto from = first + static_cast<std::size_t>(0.06 * kRate);
                // 0.06 s + 0.18 s ends at 0.24 s, inside the 0.25 s note. The left channel alone
                // is measured, around the equal-tempered frequency of the key: 261.63 Hz for key
                // 60.
                const auto count = static_cast<std::size_t>(0.18 * kRate);
                measured = measureFundamental(renderer.left.data() + from, count, kRate,
                                              440.0 * std::pow(2.0, (base - 69) / 12.0));
            }
        }
        // Notes are cut off before the pause is rendered, so the pause takes up what still rings
        // rather than the next program's first note.
        renderer.silence();
        renderer.render(kPauseSeconds);
        const Program_run run{program, runFirst, renderer.left.size() - runFirst};
        int alike = 0;
        // Searches in program order and stops at the first match, so a group of like programs is
        // reported under its earliest member.
        for (const Program_run& earlier : runs)
            if (earlier.frames == run.frames &&
                soundAlike(renderer.left, renderer.right, earlier.first, run.first, run.frames)) {
                alike = earlier.program;
                break;
            }
        // Added after the search, or the run would match itself.
        runs.push_back(run);
        unlike += alike == 0 ? 1 : 0;
        const double expected = 440.0 * std::pow(2.0, (base - 69) / 12.0);
        std::printf("%3d  %-28s  from key %3d  sounded %2d/15  ", program, name.c_str(), base, sounded);
        // Cents are 1200 times the base-2 logarithm of the ratio: 264 Hz against 261.63 Hz prints
        // about +15.6. The test also keeps a zero out of the logarithm.
        if (measured > 0.0)
            std::printf("%8.2f Hz vs %8.2f Hz  %+7.1f cents", measured, expected,
                        1200.0 * std::log2(measured / expected));
        else
            std::printf("no pitch measured (expected %.2f Hz)", expected);
        if (alike != 0)
            std::printf("  sounds as program %d", alike);
        std::printf("\n");
        // Shows each line as its program finishes, even when stdout is a pipe or a file.
        std::fflush(stdout);
    }
    std::printf("%d of %zu programs sound unlike every program before them\n", unlike, runs.size());
    // The sampler is closed before its scratch folder goes; the rendered frames stay in the
    // renderer for writeWav.
    renderer.close();
    fs::remove_all(data_home);
    std::string error;
    if (!writeWav(out, renderer.left, renderer.right, error)) {
        std::fprintf(stderr, "render-programs: %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
