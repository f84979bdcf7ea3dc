// The command-line conventions of scrivo, scrivo-convert and scrivo-dump, run
// as child processes: --help on stdout with exit 0, --version with the product
// version and the commit (named in a git checkout's build), an unknown option
// refused with the usage and exit 2, and several inputs with one that cannot
// be read: the others are still done and the exit status says that one failed.
#include "tests/tools/convert_run.h"
#include "tests/tools/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Demo scores from the source tree, used only as inputs; what the tests write goes into the
// fixture's own folder.
const fs::path kDemo = SCRIVO_DEMO_FOLDER;

struct Program {
    const char* name;
    const char* path;
};
// The order is fixed: tests that concern one program pick it by index, 0 for the score program, 1
// for the converter and 2 for the dump tool.
const Program kPrograms[] = {
    {"scrivo", SCRIVO_PROGRAM},
    {"scrivo-convert", SCRIVO_CONVERT_TOOL},
    {"scrivo-dump", SCRIVO_DUMP_TOOL},
};

// A file that cannot be opened gives an empty string and no failure, so two missing files would
// compare equal; callers check an exit status or a size as well.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runtime folder is open to its owner alone, as the XDG convention asks. The damaged
        // file is complete before a child starts, because the temporary stream closes at the end
        // of its statement.
        fs::create_directories(m_folder.path() / "run");
        fs::permissions(m_folder.path() / "run", fs::perms::owner_all);
        std::ofstream(m_folder.path() / "damaged.scrivo", std::ios::binary) << "SCRV\x01\x02 not a score";
    }
    // Points the home and XDG folders into this test's folder, so that settings of the user who
    // runs the tests do not reach the child and the child's own do not reach the user. The display
    // name is one that cannot be opened, so a run that needs a screen fails the same way on a
    // desktop as on a server.
    Convert_run run(const Program& program, const std::vector<std::string>& arguments) const
    {
        return runProgram(program.path, arguments,
                          {{"HOME", m_folder.path().string()},
                           {"XDG_RUNTIME_DIR", (m_folder.path() / "run").string()},
                           {"XDG_DATA_HOME", (m_folder.path() / "data").string()},
                           {"XDG_CONFIG_HOME", (m_folder.path() / "config").string()},
                           {"DISPLAY", ":no-such-display"}});
    }
    std::string at(const std::string& name) const { return (m_folder.path() / name).string(); }
    Temp_folder m_folder;
};

TEST_F(CommandLine, HelpGoesToStdoutWithTheOptionsFormatsAndAnExample)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const Convert_run help = run(program, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.errors, "");
        // With start position 0, rfind matches only at the very beginning. The space after the
        // name matters: "usage: scrivo " does not match the text "usage: scrivo-convert ".
        EXPECT_EQ(help.output.rfind(std::string("usage: ") + program.name + " ", 0), 0u) << help.output;
        for (const char* part : {"--version", ".musicxml", ".gp5", "Example", "Exit status"})
            EXPECT_NE(help.output.find(part), std::string::npos) << part;
    }
    const std::string convert = run(kPrograms[1], {"--help"}).output;
    for (const char* part : {"--to FORMAT", "--output-dir", ".pdf", ".wav", ".mp3"})
        EXPECT_NE(convert.find(part), std::string::npos) << part;
}

TEST_F(CommandLine, VersionNamesTheProductVersionAndTheSourceCommit)
{
    // Built from a git checkout, the commit; from a tree without one, "unknown".
    const std::string commit = SCRIVO_SOURCE_IS_GIT_CHECKOUT ? "[0-9a-f]{12}" : "unknown";
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const Convert_run version = run(program, {"--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.errors, "");
        // The dots of the project version are escaped to match only dots: 1.2 becomes 1\.2. At
        // least one more numeric part must follow, so 1.2 alone fails and 1.2.7 passes.
        // regex_match covers the whole output, so an extra line or a missing newline fails too.
        const std::regex line(std::string(program.name) + " \\(Scrivo\\) " +
                              std::regex_replace(SCRIVO_PROJECT_VERSION, std::regex("\\."), "\\.") +
                              "(\\.[0-9]+)+ \\(commit " + commit + "\\)\n");
        EXPECT_TRUE(std::regex_match(version.output, line)) << version.output;
    }
}

TEST_F(CommandLine, AnUnknownOptionIsRefusedWithTheUsage)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        // A readable score follows the bad option, so the empty stdout shows that the option stops
        // the run before that score is handled.
        const Convert_run refused = run(program, {"--frobnicate", (kDemo / "etude-for-two.scrivo").string()});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.output, "");
        EXPECT_NE(refused.errors.find("unknown option --frobnicate"), std::string::npos) << refused.errors;
        EXPECT_NE(refused.errors.find(std::string("usage: ") + program.name + " "), std::string::npos);
    }
    // Each row is a command line the converter refuses: an option without its value, a batch
    // without a folder, an unknown format, and an input without a destination. The test creates
    // none of the named inputs, and status 2 rather than 1 tells a usage error from a file that
    // failed.
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } usage[] = {
        {{"--bits"}, "--bits needs a number"},
        {{"--to", "pdf", "in.scrivo"}, "a batch needs both --to and --output-dir"},
        {{"--to", "docx", "-o", "out", "in.scrivo"}, "no converter writes the format \"docx\""},
        {{"one.scrivo"}, "usage: scrivo-convert"},
    };
    for (const auto& c : usage) {
        const Convert_run refused = run(kPrograms[1], c.arguments);
        EXPECT_EQ(refused.status, 2) << c.said;
        EXPECT_NE(refused.errors.find(c.said), std::string::npos) << refused.errors;
    }
}

TEST_F(CommandLine, ConvertBatchGoesOnPastADamagedInput)
{
    const std::string etude = (kDemo / "etude-for-two.scrivo").string();
    const std::string promenade = (kDemo / "evening-promenade.scrivo").string();
    // The damaged file stands between two good ones, so the output of the last shows that the
    // batch went on. An output takes its input's name with the format as extension:
    // etude-for-two.scrivo becomes out/etude-for-two.musicxml.
    const Convert_run batch =
        run(kPrograms[1], {"--to", "musicxml", "-o", at("out"), etude, at("damaged.scrivo"), promenade});
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.errors.find("scrivo-convert: " + at("damaged.scrivo") + ": "), std::string::npos) << batch.errors;
    EXPECT_FALSE(fs::exists(at("out/damaged.musicxml")));
    // Each output is what a conversion of its own writes.
    for (const std::string name : {"etude-for-two", "evening-promenade"}) {
        SCOPED_TRACE(name);
        const Convert_run single = run(kPrograms[1], {(kDemo / (name + ".scrivo")).string(), at(name + ".musicxml")});
        ASSERT_EQ(single.status, 0) << single.errors;
        EXPECT_EQ(readFile(at("out/" + name + ".musicxml")), readFile(at(name + ".musicxml")));
    }

    // Two inputs of one name would write one output: the second is refused.
    fs::create_directories(at("copy"));
    fs::copy_file(etude, at("copy/etude-for-two.scrivo"));
    const Convert_run clash =
        run(kPrograms[1], {"--to", "xml.scrivo", "-o", at("clash"), etude, at("copy/etude-for-two.scrivo")});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.errors.find("Another input of this batch is written to"), std::string::npos) << clash.errors;
    // Refusing the second input leaves the first one's output in place.
    EXPECT_TRUE(fs::exists(at("clash/etude-for-two.xml.scrivo")));
}

TEST_F(CommandLine, RendersInOneProcessMatchRendersOfTheirOwn)
{
    // The engine started for the first render leaves nothing that changes
    // the second.
    const std::string etude = (kDemo / "etude-for-two.scrivo").string();
    const std::string promenade = (kDemo / "evening-promenade.scrivo").string();
    // The promenade comes second, so it is the one rendered after the engine has already been
    // used; its bytes are then held against a render from a fresh process.
    const Convert_run batch = run(kPrograms[1], {"--to", "wav", "-o", at("renders"), etude, promenade});
    ASSERT_EQ(batch.status, 0) << batch.errors;
    const Convert_run single = run(kPrograms[1], {promenade, at("promenade.wav")});
    ASSERT_EQ(single.status, 0) << single.errors;
    const std::string alone = readFile(at("promenade.wav"));
    // The size bounds keep empty or missing files from passing as equal renders.
    EXPECT_GT(alone.size(), 44u);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both audio files into the log on a
    // mismatch.
    EXPECT_TRUE(readFile(at("renders/evening-promenade.wav")) == alone);
    EXPECT_GT(readFile(at("renders/etude-for-two.wav")).size(), 44u);
}

TEST_F(CommandLine, DumpShowsEveryFileAndGoesOnPastADamagedOne)
{
    const std::string etude = (kDemo / "etude-for-two.scrivo").string();
    const std::string promenade = (kDemo / "evening-promenade.scrivo").string();
    const Convert_run dump = run(kPrograms[2], {"--measures", etude, at("damaged.scrivo"), promenade});
    EXPECT_EQ(dump.status, 1);
    // The first header opens the output, while later ones are searched with the newline before
    // them.
    const std::size_t first = dump.output.find("==> " + etude + " <==\n");
    const std::size_t second = dump.output.find("\n==> " + at("damaged.scrivo") + " <==\n");
    const std::size_t third = dump.output.find("\n==> " + promenade + " <==\n");
    EXPECT_EQ(first, 0u) << dump.output;
    // These two stop the test when a header is missing: npos plus the header's length would wrap
    // round to a small offset in the substr below.
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(second, third);
    // The damaged file's dump is its error, the others' their measures.
    const Convert_run alone = run(kPrograms[2], {"--measures", promenade});
    ASSERT_EQ(alone.status, 0);
    // A single input is dumped without a header. The text after the last header runs to the end of
    // the output, so this comparison needs the promenade to be the last argument.
    EXPECT_EQ(dump.output.substr(third + ("\n==> " + promenade + " <==\n").size()), alone.output);
    EXPECT_NE(dump.errors.find("scrivo-dump: " + at("damaged.scrivo") + ": "), std::string::npos) << dump.errors;
}

TEST_F(CommandLine, ProgramRefusesAScreenshotRunWithAFileItCannotRead)
{
    // The files are checked before the display is opened: the run ends with
    // the unreadable one named and exit 1.
    const std::string etude = (kDemo / "etude-for-two.scrivo").string();
    // The missing file stands between readable ones, so checking only the first or the last would
    // not find it. As the display cannot be opened either, the message tells which of the two was
    // tried first.
    const Convert_run shot = run(kPrograms[0], {"--screenshot", at("shot.png"), etude, at("missing.scrivo"), etude});
    EXPECT_EQ(shot.status, 1);
    EXPECT_NE(shot.errors.find("scrivo: cannot read " + at("missing.scrivo")), std::string::npos) << shot.errors;
    EXPECT_FALSE(fs::exists(at("shot.png")));
}

}  // namespace
