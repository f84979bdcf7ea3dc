// The techniques list: its reader's keys, links, ids and forced techniques,
// the entries an instrument gets, their widths, and a missing file.
#include "ui-guis/palettes/ui_techniques_list.h"

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/playback/quiet_control.h"
#include "text/text_convert.h"
#include "ui-guis/palettes/ui_palette_table.h"
#include "util/app_data_folder.h"
#include "util/util_markup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Key = Technique_key;
using Keys = std::set<Technique_key>;

// An instrument-technique element; null leaves a child out.
std::string row(const char* link, const char* id, const char* technique, const char* forced = nullptr)
{
    // Null and empty differ for the forced argument: null writes no attribute, while an empty
    // string writes force-valid="", a case the reader must treat as not forced.
    std::string out = "<instrument-technique";
    if (forced)
        out += std::string(" force-valid=\"") + forced + "\"";
    out += ">";
    if (link)
        out += std::string("<link>") + link + "</link>";
    if (id)
        out += std::string("<instrument-id>") + id + "</instrument-id>";
    if (technique)
        out += std::string("<technique>") + technique + "</technique>";
    return out + "</instrument-technique>";
}

// Wraps the rows in the root element and reads them into fresh tables, so nothing carries over
// between calls. The upgrade map leads from a built-in id to its legacy id and is empty unless a
// test passes one.
Techniques_tables read(const std::string& rows, const std::map<std::uint32_t, std::uint32_t>& upgrade = {})
{
    Util_markup markup;
    markup.setDocUtf8("<instrument-techniques>" + rows + "</instrument-techniques>");
    Techniques_tables tables;
    readTechniquesList(markup, upgrade, tables);
    return tables;
}

TEST(TechniquesList, CodesKeysAndLinks)
{
    // A code packs up to four characters, one byte each, with the first one highest: r, i, p, s
    // are 72, 69, 70, 73 in hex. Shorter names are not padded, so "ab" is 0x6162, and a fifth
    // character is dropped.
    EXPECT_EQ(techniqueCode(u"rips"), 0x72697073u);
    EXPECT_EQ(techniqueCode(u"ab"), 0x6162u);
    EXPECT_EQ(techniqueCode(u"ripsx"), techniqueCode(u"rips"));
    EXPECT_EQ(techniqueCode(u""), 0u);

    // Only a technique: every instrument of the Default link.
    Techniques_tables tables = read(row(nullptr, nullptr, "rips"));
    // Keys are pairs of link number and instrument id. A missing link gives 1, and a missing id
    // gives 0, which stands for every instrument of that link.
    EXPECT_EQ(tables.technique_keys, (Keys{{1, 0}}));
    EXPECT_EQ(tables.instrument_techniques[Key(1, 0)], (std::set<std::uint32_t>{techniqueCode(u"rips")}));
    EXPECT_TRUE(tables.forced_techniques.empty());
    // The built-in commands are there whatever the rows hold. Their number is checked before the
    // lookup below, since operator[] would add an absent code.
    EXPECT_EQ(tables.builtin_technique_commands.size(), 7u);
    EXPECT_EQ(tables.builtin_technique_commands[techniqueCode(u"doit")], 727);

    // Blanks around a link name go; its case stays, so capitals mean Default.
    // A non-numeric id counts as 0; the children come in any order.
    tables = read(row(" btin ", "7", "pizz") + row("BTIN", "8", "arco") + row("vsti", "x1", "mute") +
                  "<instrument-technique><technique>trem</technique><instrument-id>4</instrument-id>"
                  "<link>svo3</link><other>9</other></instrument-technique>");
    // The rows give {2, 7} for the trimmed btin, {1, 8} for the capitals, {5, 0} for the id x1 and
    // {3, 4} for the shuffled children. The set sorts them, so row order plays no part.
    EXPECT_EQ(tables.technique_keys, (Keys{{1, 8}, {2, 7}, {3, 4}, {5, 0}}));
}

TEST(TechniquesList, TheThirdLinkAlsoRegistersTheSecondThroughUpgradeIds)
{
    // Built-in id 2200 is legacy id 200; 2999 has no legacy twin.
    const std::map<std::uint32_t, std::uint32_t> upgrade{{2200, 200}};
    Techniques_tables tables =
        read(row("svo3", "0", "pizz") + row("svo3", "2200", "arco", "yes") + row("svo3", "2999", "legn"), upgrade);
    // Id 0 is carried over to link 2 unchanged, without an entry in the map. 2200 becomes {2,
    // 200}, and 2999 stays under link 3 alone.
    EXPECT_EQ(tables.technique_keys, (Keys{{2, 0}, {2, 200}, {3, 0}, {3, 2200}, {3, 2999}}));
    EXPECT_EQ(tables.instrument_techniques[Key(2, 200)], (std::set<std::uint32_t>{techniqueCode(u"arco")}));
    // The forced mark follows the technique to both keys, not just to the one written in the file.
    EXPECT_EQ(tables.forced_techniques[techniqueCode(u"arco")], (Keys{{2, 200}, {3, 2200}}));
    // Uses count, because operator[] would create the very key whose absence is checked.
    EXPECT_EQ(tables.instrument_techniques.count(Key(2, 2999)), 0u);
}

TEST(TechniquesList, AnEmptyForceValidForcesNothing)
{
    // The tables are shared by the whole program, so each test that sets them puts empty ones back
    // at its end.
    setTechniquesTables(read(row("defa", "3", "pizz", "") + row("defa", "0", "arco", "1")));
    EXPECT_TRUE(techniquesTables().forced_techniques.count(techniqueCode(u"arco")));
    EXPECT_FALSE(techniquesTables().forced_techniques.count(techniqueCode(u"pizz")));
    // No dispatcher runs here: only forced techniques are available, for the
    // instrument or its whole kind.
    EXPECT_FALSE(isTechniqueAvailable(techniqueCode(u"pizz"), 1, 3));
    // Arco is forced under {1, 0}, so it holds for instrument 3 of link 1, but not for the same id
    // under link 2.
    EXPECT_TRUE(isTechniqueAvailable(techniqueCode(u"arco"), 1, 3));
    EXPECT_FALSE(isTechniqueAvailable(techniqueCode(u"arco"), 2, 3));
    setTechniquesTables({});
}

TEST(TechniquesList, BuiltinTechniquesGiveEntriesInOrderOfTheirKeys)
{
    // No expression list is loaded in this test: entries come from the
    // built-in commands; a code without one yields nothing.
    setTechniquesTables(read(row("defa", "5", "doit") + row("defa", "0", "rips") + row("defa", "5", "zzzz") +
                             row("defa", "5", "scop")));
    // The entries for {1, 5} join the instrument's own techniques with those of {1, 0}. Four rows
    // leave three entries, as zzzz has no command.
    const std::vector<Technique_entry> entries = techniqueEntries(1, 5);
    ASSERT_EQ(entries.size(), 3u);
    // The order comes from order_key: sorting by code would put doit first, and file order would
    // put it before rips too.
    EXPECT_EQ(entries[0].code, techniqueCode(u"rips"));
    EXPECT_EQ(entries[1].code, techniqueCode(u"scop"));
    EXPECT_EQ(entries[2].code, techniqueCode(u"doit"));
    EXPECT_EQ(entries[2].command, 727);
    EXPECT_EQ(entries[2].glyph, paletteGlyphOf(727));
    EXPECT_EQ(entries[2].order_key, 2);
    EXPECT_EQ(entries[2].name, u"?");
    EXPECT_EQ(entries[2].style_id, 24);
    EXPECT_TRUE(techniqueEntries(1, 6).size() == 1u) << "only the kind's rip";
    EXPECT_TRUE(techniqueEntries(2, 5).empty());
    setTechniquesTables({});
}

TEST(TechniquesList, WidthsKeepFingeringAndPluckingGroupsTogether)
{
    // Sets just the three fields that differ between the cases; the rest of the entry keeps its
    // defaults.
    const auto width = [](const char16_t* code, std::uint16_t glyph, const char16_t* name) {
        Technique_entry entry;
        entry.code = techniqueCode(code);
        entry.glyph = glyph;
        entry.name = name;
        return techniqueWidth(entry);
    };
    // One entry of each group carries the width for the whole group, 9 for pckc and 11 for fngt.
    // The members in the loop below count 0, so the group is not counted twice.
    EXPECT_EQ(width(u"pckc", 1, u""), 9);
    EXPECT_EQ(width(u"fngt", 1, u""), 11);
    for (const char16_t* code : {u"fng1", u"fng5", u"pcka", u"pcki", u"pckm", u"pckp"})
        EXPECT_EQ(width(code, 1, u""), 0) << toUtf8(code);
    // With a glyph the width is 1 whatever the name; without one it is the length of the name, 5
    // for "pizz."
    EXPECT_EQ(width(u"doit", 0xFE40, u"?"), 1);
    EXPECT_EQ(width(u"pizz", 0, u"pizz."), 5);
}

TEST(TechniquesList, AMissingFileIsLoggedAndLeavesTheTablesEmpty)
{
    // mkdtemp writes the final name over the X characters in place, so the pattern must be a
    // writable string, and the folder is taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-techniques-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    setAppDataFolder(utf8StringToWide(folder.string()));
    // Emptied first, so that a matching entry can only come from the load below.
    platform::CrashLog_test_access::clear();
    loadTechniquesList();
    bool logged = false;
    // Matches the start of the message only; what follows the bracket is left open.
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
        logged = logged || entry.text.find(u"UI_palette: could not parse techniques list (") == 0;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(techniquesTables().technique_keys.empty());
    // A failed load still leaves the built-in commands in place.
    EXPECT_EQ(techniquesTables().builtin_technique_commands.size(), 7u);

    // A file there is read.
    std::filesystem::create_directories(folder / "Lists");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before it is loaded.
    std::ofstream(folder / "Lists" / "TechniquesList.xml")
        << "<?xml version=\"1.0\"?><instrument-techniques>" << row("svo3", "0", "fltt") << "</instrument-techniques>";
    loadTechniquesList();
    EXPECT_EQ(techniquesTables().technique_keys, (Keys{{2, 0}, {3, 0}}));
    setTechniquesTables({});
    setAppDataFolder(u"");
    // With an error code remove_all does not throw, so a failed cleanup cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The sound is asked with the built-in kinds as the third link and the
// plug-in kinds as the fifth; what it supports is available.
class Asked_control : public Quiet_control {
public:
    bool canPlayInstrumentVariant(std::int32_t kind, std::uint32_t id, std::uint32_t variant) override
    {
        // Noted before the answer is worked out, so refused questions are recorded too. The kind
        // does not affect the answer; it shows only in this list.
        asked.push_back(kind);
        return id == 9 && variant == techniqueCode(u"pizz");
    }
    std::vector<std::int32_t> asked;
};

TEST(TechniquesList, TheSoundIsAskedThroughTheDispatcher)
{
    // No forced techniques are set here, so the answers have to come from the control.
    Asked_control control;
    registerDispatcher(&control);
    EXPECT_TRUE(isTechniqueAvailable(techniqueCode(u"pizz"), 2, 9));
    EXPECT_FALSE(isTechniqueAvailable(techniqueCode(u"arco"), 1, 9));
    EXPECT_FALSE(isTechniqueAvailable(techniqueCode(u"pizz"), 7, 8));
    EXPECT_TRUE(isTechniqueAvailable(techniqueCode(u"pizz"), 17, 9));
    // The control is a local, so it is unregistered before it goes out of scope.
    registerDispatcher(nullptr);
    // One question for each call, in order: links 2 and 1 both ask as 3, 7 asks as 5, and 17 stays
    // 17.
    EXPECT_EQ(control.asked, (std::vector<std::int32_t>{3, 3, 5, 17}));
}

}  // namespace
