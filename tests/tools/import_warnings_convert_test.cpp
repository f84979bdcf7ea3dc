// scrivo-convert prints what a MusicXML or MIDI import could not hold, one
// line a kind with its count, and still writes the rest.
#include "tests/convert/midi_file_writer.h"
#include "tests/tools/convert_run.h"
#include "tests/tools/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace import_warnings_convert {

// Only whole lines count, so a warning with another number or more text in it isn't found. Text
// after the last newline is left out: in "a\nb\na" the line "a" is counted once, as no newline
// ends the second one.
std::size_t lineCount(const std::string& text, const std::string& line)
{
    std::size_t n = 0;
    for (std::size_t at = 0, end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at))
        n += text.compare(at, end - at, line) == 0;
    return n;
}

// Runs the tool twice on one file: plainly, where losses are warnings and the status is 0, then
// with --strict, where the same losses make it 1. Both runs must leave their output file.
TEST(ImportWarningsConvert, ConvertPrintsEachLossOnceWithItsCount)
{
    Temp_folder folder;
    const std::string in = std::string(SCRIVO_TOOLS_DATA_FOLDER) + "/import-losses.musicxml";
    const std::string out = (folder.path() / "losses.scrivo").string();
    // Both variables point into the temporary folder, so settings in the home folder of whoever
    // runs the test play no part.
    const Convert_run run = runConvertTool({in, out}, {{"HOME", (folder.path() / "home").string()},
                                                       {"XDG_CONFIG_HOME", (folder.path() / "home/config").string()}});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(fs::exists(out));
    // The number inside a line is how many things were lost, the 1 is how often the line is
    // printed: three figures told by three lines would fail just as a missing line does.
    for (const char* line :
         {"MusicXML: 3 figured-bass figures were not imported",
          "MusicXML: 2 hidden notes were not imported (their time is kept as hidden rests)",
          "MusicXML: 1 'eyeglasses' direction was not imported", "MusicXML: 1 'shake' mark was not imported"})
        EXPECT_EQ(lineCount(run.errors, std::string("scrivo-convert: warning: ") + line), 1u) << line << "\n"
                                                                                              << run.errors;
    // What the warnings told of is lost: --strict fails, the output written all the same.
    const std::string strict_out = (folder.path() / "strict.scrivo").string();
    const Convert_run strict =
        runConvertTool({"--strict", in, strict_out}, {{"HOME", (folder.path() / "home").string()},
                                                      {"XDG_CONFIG_HOME", (folder.path() / "home/config").string()}});
    EXPECT_EQ(strict.status, 1) << strict.errors;
    EXPECT_NE(strict.errors.find("marks were dropped; --strict makes that a failure"), std::string::npos)
        << strict.errors;
    EXPECT_TRUE(fs::exists(strict_out));
}

// Notes shorter than a 128th note beside quarters: one count line, and a
// failure under --strict; the same tune without them passes.
TEST(ImportWarningsConvert, MidiNotesTooShortForTheNotationAreCountedAsLost)
{
    const std::string line =
        "scrivo-convert: warning: MIDI import: 3 notes are shorter than a 128th note; the notation does not keep "
        "their length";
    // short_ticks sets the length and also switches the short notes on. Three of them still give
    // lines = 1, since a single line carries the 3.
    const struct {
        const char* what;
        int short_ticks;  // 0: no short notes
        std::size_t lines;
        int strict_status;
    } cases[] = {{"quarters alone", 0, 0, 0}, {"three 1-tick notes among them", 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_folder folder;
        midi_test::Track track;
        track.name("Flute").program(0, 0, 73);
        for (int n = 0; n < 4; ++n) {
            // Times count from the event before. At 480 ticks a quarter, a 128th is 480 / 32 = 15
            // ticks, so a note of 1 tick is well under it. Each short note starts where its
            // quarter ends and moves the next on by a tick: the quarters start at 0, 481, 962 and
            // 1443. Keys 60 to 62 stay apart from the quarters' 72 to 75.
            track.noteOn(0, 0, 72 + n, 100).noteOff(480, 0, 72 + n);
            if (c.short_ticks != 0 && n < 3)
                track.noteOn(0, 0, 60 + n, 100).noteOff(std::uint32_t(c.short_ticks), 0, 60 + n);
        }
        track.end();
        const midi_test::Bytes bytes = midi_test::file(1, 480, {track});
        const std::string in = (folder.path() / "tune.mid").string();
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before the tool reads it.
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const std::vector<std::pair<std::string, std::string>> env = {
            {"HOME", (folder.path() / "home").string()}, {"XDG_CONFIG_HOME", (folder.path() / "home/config").string()}};
        const Convert_run run = runConvertTool({in, (folder.path() / "tune.scrivo").string()}, env);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(lineCount(run.errors, line), c.lines) << run.errors;
        const std::string strict_out = (folder.path() / "strict.scrivo").string();
        const Convert_run strict = runConvertTool({"--strict", in, strict_out}, env);
        EXPECT_EQ(strict.status, c.strict_status) << strict.errors;
        EXPECT_EQ(strict.errors.find("--strict makes that a failure") != std::string::npos, c.strict_status == 1)
            << strict.errors;
        EXPECT_TRUE(fs::exists(strict_out));
    }
}

// Notes of one pitch struck a few ticks apart fall on one note of the
// notation: the merge is counted, and --strict fails on it; as many notes
// of other pitches make a chord and lose nothing.
TEST(ImportWarningsConvert, MidiNotesMergedIntoOthersOfTheirPitchAreCounted)
{
    // Five notes on one pitch leave one standing, hence 4 merged.
    const std::string merged_line = "scrivo-convert: warning: MIDI import: 4 notes fall on others of their pitch at "
                                    "the notation's resolution and are merged into them";
    const struct {
        const char* what;
        int pitch_step;  // between the repeated notes: 0 repeats one pitch
        std::size_t lines;
    } cases[] = {{"one pitch five times", 0, 1}, {"five pitches", 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_folder folder;
        midi_test::Track track;
        track.name("Flute").program(0, 0, 73);
        // Five eighths two ticks apart, then three quarters.
        for (int n = 0; n < 5; ++n)
            track.noteOn(n == 0 ? 0 : 2, 0, 72 + n * c.pitch_step, 100);
        // The notes start at ticks 0, 2, 4, 6 and 8, so 232 more puts every note-off at 240, the
        // end of an eighth. With a pitch_step of 0, key 72 gets five note-offs there, one for each
        // note-on; with 2 the keys are 72, 74, 76, 78 and 80.
        for (int n = 0; n < 5; ++n)
            track.noteOff(n == 0 ? 232 : 0, 0, 72 + n * c.pitch_step);
        // The gap of 240 takes the first quarter to tick 480, on the beat. The others follow at
        // 960 and 1440, each starting where the one before ends.
        for (int n = 0; n < 3; ++n)
            track.noteOn(n == 0 ? 240 : 0, 0, 60 + n, 100).noteOff(480, 0, 60 + n);
        track.end();
        const midi_test::Bytes bytes = midi_test::file(1, 480, {track});
        const std::string in = (folder.path() / "tune.mid").string();
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const std::vector<std::pair<std::string, std::string>> env = {
            {"HOME", (folder.path() / "home").string()}, {"XDG_CONFIG_HOME", (folder.path() / "home/config").string()}};
        const Convert_run run = runConvertTool({in, (folder.path() / "tune.musicxml").string()}, env);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(lineCount(run.errors, merged_line), c.lines) << run.errors;
        const Convert_run strict = runConvertTool({"--strict", in, (folder.path() / "strict.musicxml").string()}, env);
        EXPECT_EQ(strict.status, c.lines == 0 ? 0 : 1) << strict.errors;
    }
}

}  // namespace import_warnings_convert
