// scrivo-convert's renders: each bad case exits with 1 and says what went
// wrong on stderr, and leaves every file where it was; the etude renders to
// its real time and tail, not silent, the same bytes each time.
#include "convert/conv_midi_tm_reader.h"
#include "score/storage/score_storage.h"
#include "tests/tools/convert_run.h"
#include "tests/tools/sf_test_writer.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/make-sounds/sound_library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kResources = SCRIVO_RESOURCES_FOLDER;
const fs::path kEtude = fs::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.scrivo";
const fs::path kEnsemble = fs::path(SCRIVO_DEMO_FOLDER) / "evening-promenade.scrivo";
const fs::path kEnsembleProfile = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "evening-promenade.profile.txt";

std::vector<std::string> folderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A folder the child can read and, unless locked, write, whoever it runs as.
fs::path openFolder(const fs::path& path)
{
    fs::create_directories(path);
    fs::permissions(path, fs::perms::all);
    return path;
}

class ScoreRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::permissions(m_folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        m_home = openFolder(m_folder.path() / "home");
    }
    void TearDown() override
    {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder.path(), ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    // The environment of a run: its own per-user folders, the resources given.
    std::vector<std::pair<std::string, std::string>> environment(const fs::path& resources) const
    {
        return {{"SCRIVO_RESOURCES_FOLDER", resources.string()},
                {"HOME", m_home.string()},
                {"XDG_DATA_HOME", (m_home / "data").string()},
                {"XDG_CONFIG_HOME", (m_home / "config").string()}};
    }
    Temp_folder m_folder;
    fs::path m_home;
};

TEST_F(ScoreRender, UnreadableScoresAndAMissingLibraryAreRefused)
{
    const fs::path out = openFolder(m_folder.path() / "out");
    std::ofstream(m_folder.path() / "corrupt.scrivo", std::ios::binary) << "SCRV\x01\x02 not a score at all";
    const fs::path empty = openFolder(m_folder.path() / "no-library");
    const struct {
        const char* what;
        fs::path in;
        fs::path resources;
        std::string says;
    } cases[] = {
        {"a missing score", m_folder.path() / "missing.scrivo", kResources, "missing.scrivo: "},
        {"a corrupt score", m_folder.path() / "corrupt.scrivo", kResources, "corrupt.scrivo: "},
        {"no sound library", kEtude, empty, "No sound library"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"a.wav", "a.mp3", "a.mid"}) {
            SCOPED_TRACE(std::string(c.what) + " -> " + name);
            const Convert_run run = runConvertTool({c.in.string(), (out / name).string()}, environment(c.resources));
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.errors.find("scrivo-convert: "), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
            EXPECT_TRUE(folderNames(out).empty());
        }
    }
}

TEST_F(ScoreRender, UnwritableFolderKeepsTheFileThere)
{
    ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kResources << ": build the sound_library target";
    const fs::path locked = openFolder(m_folder.path() / "locked");
    for (const char* name : {"kept.wav", "kept.mp3", "kept.mid"}) {
        SCOPED_TRACE(name);
        const std::string old_bytes = std::string("what stood in ") + name;
        std::ofstream(locked / name, std::ios::binary) << old_bytes;
        // Read and enter, never write: owned by nobody when the test runs as
        // root, whose child then has no capability to pass over the mode.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(locked.c_str(), kNobodyId, kNobodyId), 0);
        }
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const Convert_run run =
            runConvertTool({kEtude.string(), (locked / name).string()}, environment(kResources), true);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("scrivo-convert: "), std::string::npos) << run.errors;
        EXPECT_EQ(Temp_folder::readBytes(locked / name), old_bytes);
        fs::permissions(locked, fs::perms::all);
        fs::remove(locked / name);
        EXPECT_TRUE(folderNames(locked).empty());
    }
}

// The etude plays for 9.3333 seconds (its tempo marks and ritardando), and an
// audio render adds a five-second tail; whole batches of 512 frames leave at
// most two batches of difference.
constexpr double kEtudeSeconds = 9.0 + 1.0 / 3.0;
constexpr double kTailSeconds = 5.0;
constexpr double kBatchSeconds = 512.0 / 44100.0;
// Below this RMS (full scale 1) a half second counts as silence: -60 dB.
constexpr double kSilenceFloor = 0.001;

// A WAV file of any of the sizes the converter writes, as samples of full
// scale 1 (the chunks walked, as lame --decode writes its own). False for a
// file whose chunk sizes run past its end.
struct Wav_audio {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
    std::uint16_t block_align = 0;
    std::vector<double> samples;  // interleaved
    std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

bool readWav(const std::string& bytes, Wav_audio& out)
{
    const auto u16 = [&](std::size_t at) {
        return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = u32(at + 4);
        if (size > bytes.size() - at - 8)
            return false;  // cut short, or its sizes never finished
        if (id == "fmt " && size >= 16) {
            out.channels = u16(at + 10);
            out.rate = u32(at + 12);
            out.block_align = u16(at + 20);
            out.bits = u16(at + 22);
        } else if (id == "data") {
            if (out.bits != 16 && out.bits != 24 && out.bits != 32)
                return false;
            const std::size_t width = out.bits / 8;
            const double scale = std::ldexp(1.0, int(out.bits) - 1);
            for (std::size_t k = at + 8; k + width <= at + 8 + size; k += width) {
                std::uint32_t raw = 0;
                for (std::size_t b = 0; b < width; ++b)
                    raw |= std::uint32_t(std::uint8_t(bytes[k + b])) << (8 * (b + 4 - width));
                out.samples.push_back(double(std::int32_t(raw)) / std::ldexp(1.0, 32 - int(out.bits)) / scale);
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// RMS of each half second over both channels, in dB full scale.
std::vector<double> halfSecondLevels(const Wav_audio& wav)
{
    std::vector<double> out;
    const std::size_t half = wav.rate / 2;
    for (std::size_t start = 0; start + half <= wav.frames(); start += half) {
        double sum = 0.0;
        for (std::size_t i = 2 * start; i < 2 * (start + half); ++i)
            sum += wav.samples[i] * wav.samples[i];
        out.push_back(10.0 * std::log10(std::max(sum / double(2 * half), 1e-12)));
    }
    return out;
}

TEST_F(ScoreRender, EtudeRendersItsRealTimeAndTailTheSameEachTime)
{
    ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kResources << ": build the sound_library target";
    const fs::path out = openFolder(m_folder.path() / "out");
    for (const char* name : {"first.wav", "second.wav"}) {
        const Convert_run run = runConvertTool({kEtude.string(), (out / name).string()}, environment(kResources));
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    const std::string first = Temp_folder::readBytes(out / "first.wav");
    EXPECT_TRUE(first == Temp_folder::readBytes(out / "second.wav")) << "two renders differ";

    Wav_audio wav;
    ASSERT_TRUE(readWav(first, wav));
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, 44100u);
    const double seconds = double(wav.samples.size() / 2) / wav.rate;
    EXPECT_NEAR(seconds, kEtudeSeconds + kTailSeconds, 2 * kBatchSeconds);

    const std::size_t half = wav.rate / 2;
    for (std::size_t start = 0; start + half <= std::size_t(kEtudeSeconds * wav.rate); start += half) {
        double sum = 0.0;
        for (std::size_t frame = start; frame < start + half; ++frame) {
            const double mono = (wav.samples[2 * frame] + wav.samples[2 * frame + 1]) / 2.0;
            sum += mono * mono;
        }
        EXPECT_GT(std::sqrt(sum / double(half)), kSilenceFloor) << "silent at " << double(start) / wav.rate << " s";
    }
}

// --bits and --rate: the header says what was asked for, the length is the
// etude's at that rate, and the 24- and 32-bit files hold the 16-bit file's
// samples at a finer step. Values the converter does not write are refused
// before anything is rendered.
TEST_F(ScoreRender, SampleSizesAndRates)
{
    ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kResources << ": build the sound_library target";
    const fs::path out = openFolder(m_folder.path() / "out");
    const struct {
        const char* bits;
        const char* rate;
        std::uint16_t block_align;
    } cases[] = {{"16", "44100", 4}, {"24", "44100", 6}, {"32", "44100", 8}, {"16", "48000", 4}, {"24", "48000", 6}};
    Wav_audio reference;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bits) + " bits at " + c.rate);
        const fs::path file = out / (std::string(c.bits) + "-" + c.rate + ".wav");
        const Convert_run run = runConvertTool({"--bits", c.bits, "--rate", c.rate, kEtude.string(), file.string()},
                                               environment(kResources));
        ASSERT_EQ(run.status, 0) << run.errors;
        Wav_audio wav;
        ASSERT_TRUE(readWav(Temp_folder::readBytes(file), wav));
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.rate, std::uint32_t(std::stoul(c.rate)));
        EXPECT_EQ(wav.bits, std::stoul(c.bits));
        EXPECT_EQ(wav.block_align, c.block_align);
        EXPECT_NEAR(double(wav.frames()) / wav.rate, kEtudeSeconds + kTailSeconds, 2 * 512.0 / wav.rate);
        if (wav.rate != 44100)
            continue;
        if (wav.bits == 16) {
            reference = wav;
            continue;
        }
        ASSERT_EQ(wav.samples.size(), reference.samples.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < wav.samples.size(); ++i)
            worst = std::max(worst, std::abs(wav.samples[i] - reference.samples[i]));
        EXPECT_LT(worst, 1.5 / 32767.0);
    }

    const struct {
        std::vector<std::string> options;
        std::string says;
    } refused[] = {
        {{"--bits", "20"}, "16, 24 or 32 bits per sample, not 20"},
        {{"--bits", "8"}, "not 8"},
        {{"--rate", "22050"}, "44100 or 48000, not 22050"},
        {{"--rate", "96000"}, "not 96000"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.says);
        std::vector<std::string> arguments = r.options;
        arguments.push_back(kEtude.string());
        arguments.push_back((out / "refused.wav").string());
        const Convert_run run = runConvertTool(arguments, environment(kResources));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(r.says), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(out / "refused.wav"));
    }
}

// The MP3 render decodes (lame --decode, which drops the encoder delay and
// padding the stream's info frame records) to the WAV render's length
// within the encoder delay, and at the WAV's level half second by half
// second wherever the music is not near silence.
TEST_F(ScoreRender, Mp3DecodesToTheWavLengthAndLevel)
{
    ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kResources << ": build the sound_library target";
    const fs::path out = openFolder(m_folder.path() / "out");
    for (const char* name : {"etude.wav", "etude.mp3"}) {
        const Convert_run run = runConvertTool({kEtude.string(), (out / name).string()}, environment(kResources));
        ASSERT_EQ(run.status, 0) << name << ": " << run.errors;
    }
    const Convert_run decode =
        runProgram("lame", {"--decode", "--quiet", (out / "etude.mp3").string(), (out / "decoded.wav").string()});
    ASSERT_EQ(decode.status, 0) << "lame --decode: " << decode.errors;
    Wav_audio wav;
    Wav_audio decoded;
    ASSERT_TRUE(readWav(Temp_folder::readBytes(out / "etude.wav"), wav));
    ASSERT_TRUE(readWav(Temp_folder::readBytes(out / "decoded.wav"), decoded));
    EXPECT_EQ(decoded.rate, wav.rate);
    EXPECT_EQ(decoded.channels, 2);
    // The encoder's delay: 576 frames, and the decoder's 529.
    EXPECT_NEAR(double(decoded.frames()), double(wav.frames()), 576.0 + 529.0);

    const std::vector<double> expected = halfSecondLevels(wav);
    const std::vector<double> measured = halfSecondLevels(decoded);
    ASSERT_EQ(measured.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] > -50.0) {
            EXPECT_NEAR(measured[i], expected[i], 1.0) << "at " << 0.5 * double(i) << " s";
        }
    }
}

// Two seconds a measure (4/4 at 120), the generated score's parts in turn
// flute, cello and piano; the small test font has a flute and a piano, no
// cello.
constexpr std::uint32_t kGeneratedParts = 3;
constexpr std::uint32_t kGeneratedMeasures = 3;
constexpr double kGeneratedSeconds = 2.0 * kGeneratedMeasures;

TEST_F(ScoreRender, GeneratedScoreWithATestSampleSetRendersToWaveAndMidi)
{
    // The library converted from a small font written here.
    const fs::path resources = openFolder(m_folder.path() / "resources");
    const fs::path font = m_folder.path() / "test.sf2";
    {
        const std::vector<std::uint8_t> bytes = smallTestFont().bytes();
        std::ofstream(font, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Sound_library_report report;
        std::string error;
        ASSERT_TRUE(convertSoundFontFile(font, resources / "Sounds", resources / "Metronome", report, error)) << error;
    }
    const fs::path score = m_folder.path() / "generated.scrivo";
    {
        Core_storage context;
        Score_document document;
        buildGeneratedScore(document, kGeneratedParts, kGeneratedMeasures);
        ASSERT_TRUE(writeScoreFileDirect(context, utf8StringToWide(score.string()), kStorageFormatBinary, document));
    }
    const fs::path out = openFolder(m_folder.path() / "out");
    for (const char* name : {"generated.wav", "generated.mid"}) {
        const Convert_run run = runConvertTool({score.string(), (out / name).string()}, environment(resources));
        ASSERT_EQ(run.status, 0) << name << ": " << run.errors;
        // The cello has no set in the small library: said, not fatal.
        if (std::string(name) == "generated.wav") {
            EXPECT_NE(run.errors.find("warning: Cello sounds are not available."), std::string::npos) << run.errors;
        }
    }

    Wav_audio wav;
    ASSERT_TRUE(readWav(Temp_folder::readBytes(out / "generated.wav"), wav));
    const double seconds = double(wav.samples.size() / 2) / wav.rate;
    EXPECT_NEAR(seconds, kGeneratedSeconds + kTailSeconds, 2 * kBatchSeconds);
    double sum = 0.0;
    for (std::size_t frame = 0; frame < std::size_t(kGeneratedSeconds * wav.rate); ++frame)
        sum += wav.samples[2 * frame] * wav.samples[2 * frame];
    EXPECT_GT(std::sqrt(sum / (kGeneratedSeconds * wav.rate)), kSilenceFloor);

    // The MIDI file read back: a track for each part, each with its four
    // quarter notes a measure.
    Conv_midi_tm_reader reader;
    Score_document read_back;
    ASSERT_TRUE(reader.read(read_back, utf8StringToWide((out / "generated.mid").string())));
    std::vector<std::size_t> notes;
    for (const Conv_midi_track& track : reader.m_tracks) {
        if (!track.m_notes.empty())
            notes.push_back(track.m_notes.size());
    }
    EXPECT_EQ(notes, std::vector<std::size_t>(kGeneratedParts, 4 * kGeneratedMeasures));
}

// The RMS of each whole half second over both channels, in dB full scale
// rounded, -100 for silence: "seconds dB" lines.
std::vector<std::pair<double, long>> loudnessProfile(const Wav_audio& wav)
{
    std::vector<std::pair<double, long>> out;
    const std::size_t half = wav.rate / 2;
    const std::size_t frames = wav.samples.size() / 2;
    for (std::size_t start = 0; start + half <= frames; start += half) {
        double sum = 0.0;
        for (std::size_t i = 2 * start; i < 2 * (start + half); ++i)
            sum += wav.samples[i] * wav.samples[i];
        const double power = sum / double(2 * half);
        const double db = power > 0.0 ? std::max(-100.0, 10.0 * std::log10(power)) : -100.0;
        out.emplace_back(double(start) / wav.rate, std::lround(db));
    }
    return out;
}

std::vector<std::pair<double, long>> readProfile(const fs::path& path)
{
    std::vector<std::pair<double, long>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        double seconds = 0.0;
        long db = 0;
        if (fields >> seconds >> db)
            out.emplace_back(seconds, db);
    }
    return out;
}

// The ensemble demo against its reviewed profile: the quieter introduction,
// the section entering at 4.8 s and its repeat, the louder swung section from
// 24 s, the ritardando's fall and the release and reverb of the tail. A
// dB either way allows for rounding; a part missing, a gap or a dead tail
// moves whole half seconds much further. Its MIDI file has every part's notes.
TEST_F(ScoreRender, EnsembleDemoMatchesItsLoudnessProfileAndExportsEveryPart)
{
    ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kResources << ": build the sound_library target";
    const fs::path out = openFolder(m_folder.path() / "out");
    for (const char* name : {"ensemble.wav", "ensemble.mid"}) {
        const Convert_run run = runConvertTool({kEnsemble.string(), (out / name).string()}, environment(kResources));
        ASSERT_EQ(run.status, 0) << name << ": " << run.errors;
    }
    Wav_audio wav;
    ASSERT_TRUE(readWav(Temp_folder::readBytes(out / "ensemble.wav"), wav));
    const std::vector<std::pair<double, long>> expected = readProfile(kEnsembleProfile);
    const std::vector<std::pair<double, long>> measured = loudnessProfile(wav);
    ASSERT_FALSE(expected.empty()) << kEnsembleProfile;
    std::ostringstream listing;
    for (const auto& [seconds, db] : measured)
        listing << seconds << ' ' << db << '\n';
    ASSERT_EQ(measured.size(), expected.size()) << listing.str();
    for (std::size_t i = 0; i < measured.size(); ++i) {
        EXPECT_DOUBLE_EQ(measured[i].first, expected[i].first);
        EXPECT_NEAR(double(measured[i].second), double(expected[i].second), 1.0)
            << "at " << measured[i].first << " s; measured:\n"
            << listing.str();
    }

    Score_document document;
    buildEnsembleScore(document);
    Conv_midi_tm_reader reader;
    Score_document read_back;
    ASSERT_TRUE(reader.read(read_back, utf8StringToWide((out / "ensemble.mid").string())));
    std::size_t tracks_with_notes = 0;
    for (const Conv_midi_track& track : reader.m_tracks)
        tracks_with_notes += track.m_notes.empty() ? 0 : 1;
    EXPECT_EQ(tracks_with_notes, document.partsVector().size());
}

}  // namespace
