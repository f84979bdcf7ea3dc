// Every exit 1 of scrivo-convert and scrivo-dump, run as child processes:
// the last line on stderr is "TOOL: FILE: MESSAGE" with a message, and the
// refused output is not there. A MIDI file converts to notation: a score
// file, a PDF and MusicXML of its quantized notes.
#include "tests/convert/midi_file_writer.h"
#include "tests/tools/convert_run.h"
#include "tests/tools/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A readable score, so the cases that use it fail over their output, options or sound library and
// not over their input.
const fs::path kEtudeScore = fs::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.scrivo";

void writeText(const fs::path& path, const std::string& text)
{
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
    // statement, so the file is complete before a tool opens it.
    std::ofstream(path, std::ios::binary) << text;
}

void writeTune(const fs::path& path)
{
    midi_test::Track track;
    // The first number of each event is the time since the one before. A note off after 480 ticks,
    // at 480 ticks per quarter, makes each note a quarter; keys 72 and 74 are the C5 and D5 looked
    // for below.
    track.name("Flute").program(0, 0, 73).noteOn(0, 0, 72, 100).noteOff(480, 0, 72).noteOn(0, 0, 74, 90);
    track.noteOff(480, 0, 74).end();
    const midi_test::Bytes bytes = midi_test::file(1, 480, {track});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The message of the run's last stderr line after "TOOL: FILE: ".
std::string messageOf(const Convert_run& run, const std::string& tool, const std::string& file)
{
    std::string last = run.errors;
    // Trailing newlines go first; otherwise the last line would be the empty text behind the final
    // one.
    while (!last.empty() && last.back() == '\n')
        last.pop_back();
    // With a single line rfind finds nothing and the line starts at 0. For "a\nb" it finds 1, so
    // the line starts at 2 and is "b".
    last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
    const std::string prefix = tool + ": " + file + ": ";
    // A wrong prefix comes back as text starting with "(no line", which the tests search for. An
    // empty result therefore means that the prefix was right but no message followed it.
    if (last.compare(0, prefix.size(), prefix) != 0)
        return "(no line " + prefix + ")";
    return last.substr(prefix.size());
}

// Each test gets a new folder with the same set of broken inputs and one good MIDI file. The names
// that contain "missing" are never written.
class ToolRefusals : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeText(m_folder.path() / "corrupt.scrivo", "SCRV\x01\x02 not a score at all");
        writeText(m_folder.path() / "not-midi.mid", "RIFF this is no MIDI file");
        writeText(m_folder.path() / "root.xml", "<?xml version=\"1.0\"?><score/>");
        writeText(m_folder.path() / "garbage.tpk", "<not a packet list");
        writeTune(m_folder.path() / "tune.mid");
        // The folder exists but is empty, so a run that takes its resources from it lacks the
        // sound library and not the folder itself.
        fs::create_directories(m_folder.path() / "no-library");
    }
    std::string at(const std::string& name) const { return (m_folder.path() / name).string(); }
    // HOME and the XDG folders lie below the test's folder, so a child that follows these
    // variables stays away from the real user's data and settings.
    std::vector<std::pair<std::string, std::string>> environment(const fs::path& resources) const
    {
        return {{"SCRIVO_RESOURCES_FOLDER", resources.string()},
                {"HOME", (m_folder.path() / "home").string()},
                {"XDG_DATA_HOME", (m_folder.path() / "home" / "data").string()},
                {"XDG_CONFIG_HOME", (m_folder.path() / "home" / "config").string()}};
    }
    Temp_folder m_folder;
};

// The file named in the message depends on the stage that fails: the input when it cannot be read,
// the output when its extension, folder or audio option is refused, and the library's folder when
// there are no sounds.
TEST_F(ToolRefusals, EveryConvertFailureSaysWhy)
{
    const struct {
        const char* what;
        std::vector<std::string> arguments;  // the last is OUT
        std::string file;  // the file the message is about
        std::string says;  // part of the message; empty: any
    } cases[] = {
        {"a missing score", {at("missing.scrivo"), at("a.scrivo")}, at("missing.scrivo"), ""},
        {"a corrupt score", {at("corrupt.scrivo"), at("a.scrivo")}, at("corrupt.scrivo"), ""},
        {"an extension no reader has", {at("piece.xyz"), at("a.scrivo")}, at("piece.xyz"), ".xyz"},
        {"an extension no writer has", {kEtudeScore.string(), at("a.pdfx")}, at("a.pdfx"), ".pdfx"},
        {"MusicXML of a wrong root", {at("root.xml"), at("a.scrivo")}, at("root.xml"), ""},
        {"a file that is no MIDI file", {at("not-midi.mid"), at("a.scrivo")}, at("not-midi.mid"), ""},
        {"a folder that is not there", {kEtudeScore.string(), at("none/a.scrivo")}, at("none/a.scrivo"), ""},
        {"a WAV sample size", {"--bits", "8", kEtudeScore.string(), at("a.wav")}, at("a.wav"), "16, 24 or 32"},
        {"a sample rate", {"--rate", "22050", kEtudeScore.string(), at("a.wav")}, at("a.wav"), "44100 or 48000"},
        {"no sound library", {kEtudeScore.string(), at("a.wav")}, at("no-library/Sounds"), "No sound library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty library folder is used for all rows, not just the last. The rows with a bad
        // sample size or rate thus also require that the option is refused before the library is
        // looked for.
        const Convert_run run = runConvertTool(c.arguments, environment(m_folder.path() / "no-library"));
        EXPECT_EQ(run.status, 1) << run.errors;
        const std::string message = messageOf(run, "scrivo-convert", c.file);
        EXPECT_FALSE(message.empty()) << run.errors;
        // The marker for a wrong prefix is not empty, so the check above would let it pass.
        EXPECT_EQ(message.find("(no line"), std::string::npos) << run.errors;
        // Searching for an empty string gives position 0, so rows without an expected text pass
        // here.
        EXPECT_NE(message.find(c.says), std::string::npos) << run.errors;
        // Several rows share a.scrivo or a.wav, so a file left behind by one row would also fail
        // the later rows that name it.
        EXPECT_FALSE(fs::exists(c.arguments.back())) << c.arguments.back();
    }
}

// Text of the file quoted in a message reaches the terminal escaped: a crafted
// value cannot set the terminal's title or colour, nor start a line.
TEST_F(ToolRefusals, FileTextInMessagesPrintsNoControlByte)
{
    // Three pieces: a title sequence ended by the bell character, a colour sequence, and a newline
    // followed by text that looks like a message of the tool itself.
    const std::string crafted = "x\x1b]0;TITLE\x07\x1b[31m RED\nscrivo-convert: forged";
    // The crafted text stands where a frame note's string number belongs. The rest is a small
    // complete score, so this value is what the tools have to complain about.
    writeText(m_folder.path() / "crafted.xml",
              "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
              "<part-name>Guitar</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\">"
              "<attributes><divisions>1</divisions></attributes><harmony><root><root-step>C</root-step></root>"
              "<kind>major</kind><frame><frame-strings>6</frame-strings><frame-frets>4</frame-frets><frame-note>"
              "<string>" +
                  crafted +
                  "</string><fret>0</fret></frame-note></frame></harmony>"
                  "<note><rest/><duration>4</duration></note></measure></part></score-partwise>");
    const struct {
        const char* tool;
        std::vector<std::string> arguments;
    } runs[] = {
        {SCRIVO_CONVERT_TOOL, {at("crafted.xml"), at("crafted-out.xml")}},
        {SCRIVO_DUMP_TOOL, {at("crafted.xml")}},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.tool);
        const Convert_run run = runProgram(r.tool, r.arguments, environment(m_folder.path() / "no-library"));
        // The bad string number is reported but does not stop the run, unlike the refusals in the
        // other tests.
        EXPECT_EQ(run.status, 0) << run.errors;
        // The backslashes are doubled for C++ only: stderr must hold a backslash, an x and two hex
        // digits for each control byte, with the newline as 0a.
        EXPECT_NE(run.errors.find("string 'x\\x1b]0;TITLE\\x07\\x1b[31m RED\\x0ascrivo-convert: forged'"),
                  std::string::npos)
            << run.errors;
        // Newlines are let through because they end the tool's own lines. One copied raw from the
        // file would already fail the search above.
        for (const char c : run.errors) {
            if (c != '\n') {
                // Where char is signed, bytes from 0x80 up are negative and would count as below
                // 0x20 without the cast, so UTF-8 text would fail. 0x7f is the delete character.
                EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20) || c == 0x7f) << int(c);
            }
        }
    }
}

TEST_F(ToolRefusals, EveryDumpFailureSaysWhy)
{
    // The same kinds of broken or missing input return behind --measures, --pages and --compile,
    // so these modes must refuse them in the same form as the plain dump.
    const struct {
        const char* what;
        std::vector<std::string> arguments;  // the last is FILE
    } cases[] = {
        {"a missing score", {at("missing.scrivo")}},
        {"a corrupt score", {at("corrupt.scrivo")}},
        {"a file that is no MIDI file", {at("not-midi.mid")}},
        {"MusicXML of a wrong root", {at("root.xml")}},
        {"a packet list that is no XML", {at("garbage.tpk")}},
        {"the measures of a corrupt score", {"--measures", at("corrupt.scrivo")}},
        {"the measures of a missing MIDI file", {"--measures", at("missing.mid")}},
        {"the pages of a corrupt score", {"--pages", at("corrupt.scrivo")}},
        {"the pages of a file that is no MIDI file", {"--pages", at("not-midi.mid")}},
        {"the compile of a corrupt score", {"--compile", at("corrupt.scrivo")}},
        {"the compile of a missing score", {"--compile", at("missing.scrivo")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Convert_run run = runProgram(SCRIVO_DUMP_TOOL, c.arguments);
        EXPECT_EQ(run.status, 1) << run.errors;
        // FILE comes last even after an option, so back() is the name that the message must carry.
        const std::string message = messageOf(run, "scrivo-dump", c.arguments.back());
        EXPECT_FALSE(message.empty()) << run.errors;
        EXPECT_EQ(message.find("(no line"), std::string::npos) << run.errors;
    }
}

// Two quarters (C5, D5): the score file holds them as notes of a notation
// part with an empty timeline, the PDF draws their note heads and the
// MusicXML names them; the plain dump of the MIDI file still shows what the
// reader made of it.
TEST_F(ToolRefusals, MidiFileConvertsToNotation)
{
    // The shell sends the dump's standard output to a file, which is then read back. The words
    // after the script become $0 and $1, and quoting them there keeps a path with spaces in one
    // piece.
    const auto dumpOf = [this](const std::string& file, const std::string& name) {
        const fs::path out = m_folder.path() / name;
        const Convert_run run =
            runProgram("/bin/sh", {"-c", std::string(SCRIVO_DUMP_TOOL) + " \"$0\" > \"$1\"", file, out.string()});
        EXPECT_EQ(run.status, 0) << run.errors;
        return Temp_folder::readBytes(out);
    };
    const std::string imported = dumpOf(at("tune.mid"), "imported.txt");
    // Shows that the reader yields sequence notes, which gives the check for their absence after
    // the conversion its meaning.
    EXPECT_NE(imported.find("Sequence note"), std::string::npos) << imported;

    const Convert_run score = runConvertTool({at("tune.mid"), at("tune.scrivo")}, environment(m_folder.path()));
    ASSERT_EQ(score.status, 0) << score.errors;
    const std::string saved = dumpOf(at("tune.scrivo"), "saved.txt");
    EXPECT_NE(saved.find("Part type: note"), std::string::npos) << saved;
    // The notes must have moved into notation; if they were also kept in the timeline, this text
    // would still be there.
    EXPECT_EQ(saved.find("Sequence note"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Notes v1 1/4 C5]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Notes v1 1/4 D5]"), std::string::npos) << saved;

    const Convert_run pdf = runConvertTool({at("tune.mid"), at("tune.pdf")}, environment(m_folder.path()));
    ASSERT_EQ(pdf.status, 0) << pdf.errors;
    // pdftotext must be on the PATH. Without it the shell returns a status other than 0 and the
    // test stops at the next check.
    const Convert_run text = runProgram(
        "/bin/sh", {"-c", "pdftotext \"$0\" \"$1\"", at("tune.pdf"), (m_folder.path() / "tune.txt").string()});
    ASSERT_EQ(text.status, 0) << text.errors;
    const std::string drawn = Temp_folder::readBytes(m_folder.path() / "tune.txt");
    // U+E0A4, the black note head, once per quarter.
    std::size_t heads = 0;
    // The three bytes are the UTF-8 form of that code point. Going on from pos + 1 cannot count
    // the same head twice.
    for (std::size_t pos = drawn.find("\xEE\x82\xA4"); pos != std::string::npos;
         pos = drawn.find("\xEE\x82\xA4", pos + 1))
        ++heads;
    // An exact count also catches a quarter that was split into tied notes or written twice.
    EXPECT_EQ(heads, 2u) << drawn;

    const Convert_run xml = runConvertTool({at("tune.mid"), at("tune.musicxml")}, environment(m_folder.path()));
    ASSERT_EQ(xml.status, 0) << xml.errors;
    const std::string written = Temp_folder::readBytes(m_folder.path() / "tune.musicxml");
    EXPECT_NE(written.find("<type>quarter</type>"), std::string::npos);
    EXPECT_NE(written.find("<step>D</step>"), std::string::npos);
}

}  // namespace
