// The MIDI files scrivo-convert writes, as General MIDI players read them:
// the ensemble demo and a generated 16-part score, read back by our MIDI
// reader and by Debian's mido (python3-mido), a reader we did not write.
// Each part's track plays its instrument's program on a channel of its own
// (a port and a channel: 15 pitched channels a port, 10 left to the drums),
// the drum set on channel 10.
#include "convert/conv_midi_tm_reader.h"
#include "playback/dispatcher/ply_compiler.h"
#include "score/storage/score_storage.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "tests/tools/convert_run.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kExportResources = SCRIVO_RESOURCES_FOLDER;
// Channels count from 0 here, so 9 is the drum channel 10 of the players.
constexpr std::uint8_t kDrumChannelIndex = 9;

// What a part's track must carry.
struct Expected_track {
    std::string name;
    std::uint8_t program = 0;  // from 1
    bool drums = false;
};

// Takes what each track must carry from the score in memory and the instrument list, not from the
// exported file. The order of the instruments is kept, as exportAndCheck compares tracks by
// position.
std::vector<Expected_track> expectedTracks(Score_document& document)
{
    std::vector<Expected_track> out;
    for (const Score_instrument& instrument : document.trackTables().m_instruments) {
        UI_instrument_entry entry;
        EXPECT_TRUE(
            UI_instrument_list::listOfKind(instrument.m_playback_link).findEntry(instrument.m_instrument_id, entry))
            << instrument.m_instrument_id;
        // Programs count from 1, so 0 can only mean that the entry has none.
        EXPECT_NE(listedProgram(entry), 0) << instrument.m_instrument_id << " has no program";
        out.push_back({toUtf8(ustring(instrument.m_track_name.begin(), instrument.m_track_name.end())),
                       listedProgram(entry), instrument.baseIdIs680()});
    }
    return out;
}

// mido's view, one line per part track on stderr: "port channels programs",
// channels of the note-ons and channel:program pairs, comma-separated.
constexpr const char* kMidoScript = R"(import sys, mido
for track in mido.MidiFile(sys.argv[1]).tracks[1:]:
    port, channels, programs = 0, set(), set()
    for m in track:
        if m.type == 'midi_port': port = m.port
        elif m.type == 'note_on': channels.add(m.channel)
        elif m.type == 'program_change': programs.add('%d:%d' % (m.channel, m.program))
    print(port, ','.join(str(c) for c in sorted(channels)) or '-', ','.join(sorted(programs)) or '-', file=sys.stderr)
)";

// One line of the script's output. A track that uses channels 0 and 3 has "0,3" in channels, and a
// program is written with its channel, as in "0:40"; "-" stands for an empty set.
struct Mido_track {
    int port = 0;
    std::string channels;
    std::string programs;
};

std::vector<Mido_track> readWithMido(const fs::path& midi)
{
    // After -c and the script, the next argument is sys.argv[1], the file to read. The script
    // prints to stderr because the lines are taken from run.errors.
    const Convert_run run = runProgram(SCRIVO_PYTHON, {"-c", kMidoScript, midi.string()});
    EXPECT_EQ(run.status, 0) << run.errors;
    std::vector<Mido_track> out;
    std::istringstream lines(run.errors);
    Mido_track track;
    // Reads three fields at a time without regard to line ends. The "-" for an empty set keeps the
    // fields in step; a blank would shift all that follow.
    while (lines >> track.port >> track.channels >> track.programs)
        out.push_back(track);
    return out;
}

class MidiExport : public ::testing::Test {
protected:
    // The home, data and config folders lie in the test's own folder, so the tool is not pointed
    // at those of the user.
    std::vector<std::pair<std::string, std::string>> environment() const
    {
        return {{"SCRIVO_RESOURCES_FOLDER", kExportResources.string()},
                {"HOME", m_folder.path().string()},
                {"XDG_DATA_HOME", (m_folder.path() / "data").string()},
                {"XDG_CONFIG_HOME", (m_folder.path() / "config").string()}};
    }

    // Saves the score, lets the converter turn it into MIDI and checks the result with both
    // readers. A failed ASSERT leaves only this method: the calling test goes on, so it must check
    // what it uses afterwards.
    void exportAndCheck(Score_document& document, const std::string& name)
    {
        const fs::path score = m_folder.path() / (name + ".scrivo");
        const fs::path midi = m_folder.path() / (name + ".mid");
        Core_storage context;
        ASSERT_TRUE(writeScoreFileDirect(context, utf8StringToWide(score.string()), kStorageFormatBinary, document));
        const Convert_run run = runConvertTool({score.string(), midi.string()}, environment());
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::vector<Expected_track> expected = expectedTracks(document);

        Conv_midi_tm_reader reader;
        Score_document read_back;
        ASSERT_TRUE(reader.read(read_back, utf8StringToWide(midi.string())));
        ASSERT_EQ(reader.m_tracks.size(), expected.size() + 1) << "a conductor track and a track a part";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Track 0 is the conductor's, so part i is in track i + 1.
            const Conv_midi_track& track = reader.m_tracks[i + 1];
            SCOPED_TRACE("our reader, track " + std::to_string(i + 1) + " " + expected[i].name);
            EXPECT_EQ(toUtf8(track.m_name), expected[i].name);
            EXPECT_EQ(track.m_program, expected[i].program);
            ASSERT_FALSE(track.m_notes.empty());
            std::set<std::uint8_t> channels;
            for (const Conv_midi_note& note : track.m_notes)
                channels.insert(note.m_channel);
            // Must hold before the set's first element is read below; the check for notes above
            // rules out an empty set.
            ASSERT_EQ(channels.size(), 1u);
            // Compares two truths, so a pitched part on the drum channel fails just as a drum part
            // off it does.
            EXPECT_EQ(*channels.begin() == kDrumChannelIndex, expected[i].drums) << int(*channels.begin());
        }

        ASSERT_FALSE(std::string(SCRIVO_PYTHON).empty()) << "no /usr/bin/python3: install python3-mido";
        const std::vector<Mido_track> mido = readWithMido(midi);
        // The script has already skipped the conductor track, so here part i is entry i, without
        // the offset used above.
        ASSERT_EQ(mido.size(), expected.size());
        std::set<std::pair<int, std::string>> places;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("mido, track " + std::to_string(i + 1) + " " + expected[i].name);
            const Mido_track& track = mido[i];
            EXPECT_EQ(track.channels.find(','), std::string::npos) << track.channels;
            EXPECT_EQ(track.channels == std::to_string(kDrumChannelIndex), expected[i].drums) << track.channels;
            // mido counts programs from 0: program 41 on channel 3 must read "3:40". The whole
            // text is compared, so a second program, or one sent on another channel than the
            // notes, fails too.
            EXPECT_EQ(track.programs, track.channels + ":" + std::to_string(expected[i].program - 1));
            // A pitched part needs a pair of port and channel that no earlier one took; channel 0
            // of port 0 and channel 0 of port 1 are two places. Drum parts are not entered in the
            // set, so several may share theirs.
            EXPECT_TRUE(expected[i].drums || places.insert({track.port, track.channels}).second)
                << "port " << track.port << " channel " << track.channels << " twice";
        }
    }

    Temp_folder m_folder;
};

TEST_F(MidiExport, EnsembleDemoPlaysEachPartsProgramOnItsOwnChannel)
{
    // Stops here with a hint when the sound library has not been built, rather than with a harder
    // error from the converter.
    ASSERT_TRUE(fs::exists(kExportResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kExportResources << ": build the sound_library target";
    Score_document document;
    buildEnsembleScore(document);
    exportAndCheck(document, "ensemble");
}

// Sixteen pitched parts: fifteen channels of the first port, the sixteenth
// on channel 1 of the second.
TEST_F(MidiExport, SixteenPartsTakeTheSecondPortPastFifteenChannels)
{
    ASSERT_TRUE(fs::exists(kExportResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kExportResources << ": build the sound_library target";
    Score_document document;
    buildGeneratedScore(document, 16, 4);
    exportAndCheck(document, "generated");
    // Read again because exportAndCheck keeps its own result to itself.
    const std::vector<Mido_track> mido = readWithMido(m_folder.path() / "generated.mid");
    // Guards the indexes below, also when exportAndCheck stopped early.
    ASSERT_EQ(mido.size(), 16u);
    EXPECT_EQ(mido[14].port, 0);
    // Sixteen channels less the drum channel leave fifteen. In order, parts 0 to 8 take channels 0
    // to 8 and parts 9 to 14 take 10 to 15, so part 14 has the last one and part 15 starts the
    // next port.
    EXPECT_EQ(mido[14].channels, "15");
    EXPECT_EQ(mido[15].port, 1);
    EXPECT_EQ(mido[15].channels, "0");
}

}  // namespace
