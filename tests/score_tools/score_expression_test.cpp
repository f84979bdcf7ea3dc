/*
 * Tests reading expression definitions from packets, the lookups on the process-wide expression
 * list, and writing an expression packet from a definition. The first group builds packet lists in
 * memory and reads them into tables of its own. For the "ExpressionList" tests a global
 * environment writes a list file to a temporary folder and sets that folder as the app data folder
 * before the tests run. The list is loaded once on demand, so the file has to be in place before
 * the first request. Expectations there depend on the definitions the environment writes,
 * including one that is refused and one ident that occurs twice.
 */
#include "score_tools/score_expression.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

// Idents are compared as four-character codes. Shorter ones are padded with spaces to four, as in
// "pz  ".
std::uint32_t code(const char16_t* text)
{
    return fourCharCodeFromText(text);
}

// An "Expression define" packet built property by property.
class Definition {
public:
    explicit Definition(const char16_t* ident) : m_packet(PACKET_EXPRESSION_DEFINE)
    {
        // A null ident leaves the property out of the packet altogether, which is not the same as
        // storing an empty text.
        if (ident != nullptr)
            text(PROP_EXPRESSION_IDENT, ident);
    }
    // Returns the object itself so that calls can be chained. The result of a chain is an lvalue,
    // so listOf receives a copy and does not depend on the temporary that started the chain.
    Definition& text(std::int32_t id, const char16_t* value)
    {
        EXPECT_EQ(m_packet.setString(id, value), kPacketOk);
        return *this;
    }
    Definition& enumValue(std::int32_t id, const char16_t* value)
    {
        const std::uint16_t c = enumCodeFromText(id, value);
        // Zero is treated as an unknown name, so a misspelt value fails here and not later as a
        // puzzling mismatch.
        EXPECT_NE(c, 0) << toUtf8(value);
        EXPECT_EQ(m_packet.setEnumCode(id, c), kPacketOk);
        return *this;
    }
    Definition& flag(std::int32_t id, bool value)
    {
        EXPECT_EQ(m_packet.setBool(id, value), kPacketOk);
        return *this;
    }
    Definition& number(std::int32_t id, std::uint32_t value)
    {
        EXPECT_EQ(m_packet.setUInt32(id, value), kPacketOk);
        return *this;
    }
    const Core_packet& packet() const { return m_packet; }

private:
    Core_packet m_packet;
};

// Appends the packets in the order given. That order matters: it decides the numbers in the error
// log, the order of the index entries and which of two equal idents is found.
Core_packet_list listOf(std::initializer_list<Definition> definitions)
{
    Core_packet_list list;
    for (const Definition& d : definitions)
        list.pushBack(d.packet());
    return list;
}

// The log is shared by the whole process, so a test that compares it has to clear it first.
std::vector<ustring> errorLog()
{
    std::vector<ustring> texts;
    for (const platform::CrashLogEntry& e : platform::CrashLog::instance().entries())
        texts.push_back(e.text);
    return texts;
}

// One ident can own several entries; their order in the index is kept, so the expectations check
// the order too.
std::vector<ustring> entryTexts(const std::vector<Score_expression_entry>& index, std::uint32_t ident)
{
    std::vector<ustring> texts;
    for (const Score_expression_entry& e : index) {
        if (e.m_ident == ident)
            texts.push_back(e.m_text);
    }
    return texts;
}

TEST(ReadExpressionPackets, RefusedDefinitionsAreLoggedAndKeepTheNumbering)
{
    platform::CrashLog_test_access::clear();
    // Definitions 2 to 4 are refused: an ident of two characters, no ident, and neither glyph nor
    // text. The last one shows that a glyph alone is enough.
    Core_packet_list list = listOf({
        Definition(u"pizz").text(PROP_EXPRESSION_TEXT, u"pizz."),
        Definition(u"pp").text(PROP_EXPRESSION_TEXT, u"pp"),
        Definition(nullptr).text(PROP_EXPRESSION_TEXT, u"no ident"),
        Definition(u"void"),
        Definition(u"arco").text(PROP_EXPRESSION_TEXT, u"arco"),
        Definition(u"ferm").enumValue(PROP_GLYPH_ID, u"ferA"),
    });
    // Packets of other types are not counted.
    list.insertBefore(list.firstNode(), Core_packet(PACKET_EXPRESSION));

    Score_expression_tables tables;
    readExpressionPackets(list, tables);
    ASSERT_EQ(tables.m_definitions.size(), 3u);
    EXPECT_EQ(tables.m_definitions[0].m_ident_str, u"pizz");
    EXPECT_EQ(tables.m_definitions[1].m_ident_str, u"arco");
    EXPECT_EQ(tables.m_definitions[2].m_ident_num, static_cast<std::int32_t>(code(u"ferm")));
    // The numbers count from 1 and include refused definitions, so "pp" is 2 and the packet after
    // it is 3. Counting the "Expression" packet put in front would have made "pp" number 3.
    EXPECT_EQ(errorLog(), (std::vector<ustring>{u"Error: expression 2 has an invalid ident (pp)",
                                                u"Error: expression 3 has an invalid ident ()",
                                                u"Error: expression 4 has neither glyph nor text"}));
}

TEST(ReadExpressionPackets, ReadsEveryFieldAndKeepsDefaultsOfAbsentOnes)
{
    Core_packet_list list = listOf({
        Definition(u"sulp")
            .text(PROP_EXPRESSION_TEXT, u"sul pont.")
            .text(PROP_EXPRESSION_NAME, u"Sul ponticello")
            .enumValue(PROP_STYLE_ID, u"expr")
            .number(PROP_EXPRESSION_LEVEL, 300)
            .text(PROP_EXPRESSION_CONFLICT, u"bowpos")
            .flag(PROP_EXPRESSION_BOTH_SIDES, true)
            .enumValue(PROP_EXPRESSION_COMPAT, u"dnbw")
            .number(PROP_EXPRESSION_XREFSYM, 77)
            .text(PROP_NOTE_TECHNIQUE, u"sulp")
            .text(PROP_START_TECHNIQUE, u"pont")
            .text(PROP_END_TECHNIQUES, u"abcd, efgh;ijkl")
            .text(PROP_EXPRESSION_CATEGORIES, u"Dynamics, Tempo;;")
            .flag(PROP_METAPART_ENTRY, true)
            .enumValue(PROP_STAFF_SIDE, u"abov")
            .flag(PROP_MOVES_WITH_VOICE, true)
            .enumValue(PROP_ALIGNMENT, u"left")
            .enumValue(PROP_UI_COMMAND, u"xpon"),
        Definition(u"bare").text(PROP_EXPRESSION_TEXT, u"bare"),
    });
    Score_expression_tables tables;
    readExpressionPackets(list, tables);
    ASSERT_EQ(tables.m_definitions.size(), 2u);

    const Score_expression_def& d = tables.m_definitions[0];
    EXPECT_EQ(d.m_text, u"sul pont.");
    EXPECT_EQ(d.m_name, u"Sul ponticello");
    // The packet has no glyph property; 1 is the value of a definition without a glyph.
    EXPECT_EQ(d.m_glyph_id, 1);
    EXPECT_EQ(d.m_style_id, 24);
    EXPECT_EQ(d.m_level, 300u);
    EXPECT_EQ(d.m_conflict, u"bowpos");
    EXPECT_TRUE(d.m_both_sides);
    EXPECT_EQ(d.m_compat_id, 2);
    EXPECT_EQ(d.m_compat_xrefsym, 77u);
    EXPECT_EQ(d.m_note_technique, static_cast<std::int32_t>(code(u"sulp")));
    EXPECT_EQ(d.m_start_technique, static_cast<std::int32_t>(code(u"pont")));
    // Technique codes are split at commas and semicolons, and the space after the comma is
    // dropped. Compare the categories below, where it stays.
    EXPECT_EQ(d.m_end_techniques, (std::vector<std::int32_t>{static_cast<std::int32_t>(code(u"abcd")),
                                                             static_cast<std::int32_t>(code(u"efgh")),
                                                             static_cast<std::int32_t>(code(u"ijkl"))}));
    // Commas and semicolons separate here as well, but the space before "Tempo" is part of the
    // name. The empty parts after the last semicolons give no entries.
    EXPECT_EQ(d.m_categories, (std::vector<ustring>{u"Dynamics", u" Tempo"}));
    EXPECT_TRUE(d.m_metapart_entry);
    EXPECT_EQ(d.m_staff_side, kExpressionSideAbove);
    EXPECT_TRUE(d.m_moves_with_voice);
    EXPECT_EQ(d.m_alignment, kExpressionAlignLeft);
    EXPECT_EQ(d.m_ui_command, 633);

    // Sets the three fields the second definition must fill and compares the whole record, so a
    // value left over from the definition before it would show.
    Score_expression_def defaults;
    defaults.m_ident_str = u"bare";
    defaults.m_ident_num = static_cast<std::int32_t>(code(u"bare"));
    defaults.m_text = u"bare";
    EXPECT_EQ(tables.m_definitions[1], defaults);
}

TEST(ReadExpressionPackets, ShortcutsAndImportsFallBackToTheText)
{
    // Shortcuts and imports are separate indexes with the same rule: a given list is split at
    // semicolons and put in lower case, and without one the expression's own text takes its place.
    Core_packet_list list = listOf({
        Definition(u"pizz").text(PROP_EXPRESSION_TEXT, u"Pizz."),
        Definition(u"pz  ").text(PROP_EXPRESSION_TEXT, u"x").text(PROP_EXPRESSION_SHORTCUTS, u"Pz;Pizz"),
        Definition(u"ab  ").text(PROP_EXPRESSION_TEXT, u"x").text(PROP_EXPRESSION_SHORTCUTS, u"a;;b"),
        Definition(u"a   ").text(PROP_EXPRESSION_TEXT, u"x").text(PROP_EXPRESSION_SHORTCUTS, u"a;"),
        Definition(u"glyf").enumValue(PROP_GLYPH_ID, u"ferA").text(PROP_EXPRESSION_SHORTCUTS, u""),
        Definition(u"crsc").text(PROP_EXPRESSION_TEXT, u"cresc.").text(PROP_EXPRESSION_IMPORTS, u"Cresc;Crescendo"),
    });
    Score_expression_tables tables;
    readExpressionPackets(list, tables);
    const auto& s = tables.m_shortcuts;
    // No shortcuts given, so the text "Pizz." serves, in lower case.
    EXPECT_EQ(entryTexts(s, code(u"pizz")), (std::vector<ustring>{u"pizz."}));
    EXPECT_EQ(entryTexts(s, code(u"pz  ")), (std::vector<ustring>{u"pz", u"pizz"}));
    // An empty part between two semicolons is kept as an entry, while the one after a final
    // semicolon, in the next line, is not.
    EXPECT_EQ(entryTexts(s, code(u"ab  ")), (std::vector<ustring>{u"a", u"", u"b"}));
    EXPECT_EQ(entryTexts(s, code(u"a   ")), (std::vector<ustring>{u"a"}));
    // An empty shortcut text and no expression text leave nothing to enter.
    EXPECT_TRUE(entryTexts(s, code(u"glyf")).empty());
    // This definition lists imports but no shortcuts, so the shortcut falls back to "cresc." while
    // the imports below use their own list.
    EXPECT_EQ(entryTexts(s, code(u"crsc")), (std::vector<ustring>{u"cresc."}));

    const auto& i = tables.m_imports;
    EXPECT_EQ(entryTexts(i, code(u"pizz")), (std::vector<ustring>{u"pizz."}));
    EXPECT_EQ(entryTexts(i, code(u"crsc")), (std::vector<ustring>{u"cresc", u"crescendo"}));
    // File order is kept across definitions.
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0].m_ident, code(u"pizz"));
    // "pizz" has a single entry, so the first one of the next definition follows directly.
    EXPECT_EQ(s[1].m_ident, code(u"pz  "));
}

TEST(ReadExpressionList, MissingFileLeavesTheTablesEmpty)
{
    Score_expression_tables tables;
    // Two leftover definitions show that a failed load also empties the tables instead of keeping
    // the old contents.
    tables.m_definitions.resize(2);
    EXPECT_FALSE(readExpressionList(u"/nonexistent/Lists/ExpressionList.tpk", tables));
    EXPECT_TRUE(tables.m_definitions.empty());
    EXPECT_TRUE(tables.m_shortcuts.empty());
}

TEST(UiCommandForAction, MapsThePaletteExpressionRanges)
{
    // Two ranges are moved by different amounts: 1146 to 1193 by 582 (1150 gives 568) and 1194 to
    // 1296 by 574 (1296 gives 722). Numbers outside them, such as 1145, 1297 and 568, come back
    // unchanged.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {1145, 1145}, {1146, 564}, {1150, 568}, {1193, 611}, {1194, 620}, {1296, 722}, {1297, 1297}, {568, 568},
    };
    for (const auto& [action, command] : cases)
        EXPECT_EQ(uiCommandForAction(action), command) << action;
}

TEST(WriteExpressionPacket, WritesIdentSideOnlyWhenSetAndAlignment)
{
    Score_expression_def d;
    d.m_ident_str = u"pizz";
    // Starts as another packet type with a property of its own. Writing must change the type and
    // drop the chord root, which the list of present properties confirms.
    Core_packet packet(PACKET_CHORD_SYMBOL);
    ASSERT_EQ(packet.setEnumCode(PROP_CHORD_ROOT, 3), kPacketOk);
    EXPECT_TRUE(writeExpressionPacket(d, packet));
    EXPECT_EQ(packet.type(), PACKET_EXPRESSION);
    std::vector<std::int32_t> present;
    packet.listPropertyIds(kListPresentRows, present);
    // The alignment is written even at its default, while the staff side appears just when the
    // definition sets one.
    EXPECT_EQ(present, (std::vector<std::int32_t>{PROP_EXPRESSION_IDENT, PROP_ALIGNMENT}));
    std::uint16_t value = 0;
    ASSERT_EQ(packet.getEnumCode(PROP_ALIGNMENT, value), kPacketOk);
    EXPECT_EQ(value, kExpressionAlignTucked);

    d.m_staff_side = kExpressionSideBelow;
    EXPECT_TRUE(writeExpressionPacket(d, packet));
    ASSERT_EQ(packet.getEnumCode(PROP_STAFF_SIDE, value), kPacketOk);
    EXPECT_EQ(value, kExpressionSideBelow);

    // No alignment has the code 9. The packet refuses it, and the failure arrives as an exception,
    // not as a false result.
    d.m_alignment = 9;
    EXPECT_THROW(writeExpressionPacket(d, packet), Core_packet_error);
}

// ---- the process-wide list, loaded once from a list this test writes.

class Expression_list_environment : public ::testing::Environment {
public:
    // Runs before the first test, which matters because the process-wide list is loaded once: a
    // request made before the folder is set could not use this file.
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time from sharing a folder.
        m_folder =
            std::filesystem::temp_directory_path() / ("scrivo-expr-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(m_folder / "Lists");
        // Nine definitions are written and eight are loaded, since "pp" is refused for its short
        // ident. The second "ortr" stays in the list, though a lookup by ident stops at the first.
        Core_packet_list list = listOf({
            Definition(u"pizz").text(PROP_EXPRESSION_TEXT, u"pizz.").text(PROP_EXPRESSION_CONFLICT, u"bowing"),
            Definition(u"pp").text(PROP_EXPRESSION_TEXT, u"pp"),
            Definition(u"arco").text(PROP_EXPRESSION_TEXT, u"arco").text(PROP_EXPRESSION_CONFLICT, u"bowing"),
            Definition(u"ortr").enumValue(PROP_GLYPH_ID, u"ortr").enumValue(PROP_UI_COMMAND, u"ortr"),
            Definition(u"upbw")
                .enumValue(PROP_GLYPH_ID, u"xupb")
                .text(PROP_EXPRESSION_CONFLICT, u"bow")
                .flag(PROP_EXPRESSION_BOTH_SIDES, true),
            Definition(u"dnbw")
                .enumValue(PROP_GLYPH_ID, u"xdnb")
                .text(PROP_EXPRESSION_CONFLICT, u"bow")
                .flag(PROP_EXPRESSION_BOTH_SIDES, true)
                .number(PROP_EXPRESSION_XREFSYM, 12),
            Definition(u"free").text(PROP_EXPRESSION_TEXT, u"free"),
            Definition(u"ortr").text(PROP_EXPRESSION_TEXT, u"second ortr"),
            Definition(u"sord")
                .text(PROP_EXPRESSION_TEXT, u"con sord.")
                .enumValue(PROP_STAFF_SIDE, u"abov")
                .enumValue(PROP_ALIGNMENT, u"cntr"),
        });
        Core_storage storage;
        const ustring path = utf8StringToWide((m_folder / "Lists" / "ExpressionList.tpk").string());
        ASSERT_TRUE(storage.writePacketFile(path, kStorageFormatXml, list)) << toUtf8(storage.errorText());
        // The loader adds "Lists" and the file name itself, so it is given the parent folder.
        setAppDataFolder(utf8StringToWide(m_folder.string()));
    }
    void TearDown() override
    {
        // With an error code the removal reports failure there instead of throwing, so a leftover
        // folder does not fail the run.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

// Initialising this constant registers the environment before the tests are started. GoogleTest
// takes ownership of the object and deletes it, so nothing here may.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Expression_list_environment);

// Threads that ask at once all see the one list, loaded once.
TEST(ExpressionList, ThreadsAskingAtOnceSeeOneLoadedList)
{
    constexpr int kThreads = 8;
    // Sized before the threads start, so each thread writes its own element and no lock is needed.
    // The results are read after the joins.
    std::vector<std::size_t> counts(kThreads);
    std::vector<const void*> shortcutLists(kThreads);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&counts, &shortcutLists, i] {
                Score_expression_def found;
                // The result is not used; the call is there so that the threads meet on the first
                // request for the list.
                findExpressionDefById(code(u"pizz"), found);
                counts[i] = getExpressionList().size();
                shortcutLists[i] = &expressionShortcuts();
            });
        }
        for (std::thread& t : threads)
            t.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(counts[i], 8u);
        // Equal addresses mean that the threads were given the same index and not copies from
        // separate loads.
        EXPECT_EQ(shortcutLists[i], shortcutLists[0]);
    }
}

TEST(ExpressionList, LooksUpByIdentTextXrefAndCommand)
{
    const std::vector<Score_expression_def> list = getExpressionList();
    ASSERT_EQ(list.size(), 8u);

    Score_expression_def found;
    ASSERT_TRUE(findExpressionDefById(code(u"arco"), found));
    EXPECT_EQ(found.m_text, u"arco");
    ASSERT_TRUE(findExpressionDef(u"ortr", found));
    EXPECT_EQ(found.m_text, u"");  // the first of the two
    ASSERT_TRUE(findExpressionDefByXref(12, found));
    EXPECT_EQ(found.m_ident_str, u"dnbw");
    // Action 1150 is first mapped to command 568, the command of "ortr". The same definition is
    // then found by 568 directly, which the mapping leaves alone.
    ASSERT_TRUE(findExpressionDefByCommand(1150, found));
    EXPECT_EQ(found.m_ui_command, 568);
    EXPECT_EQ(found.m_ident_str, u"ortr");
    ASSERT_TRUE(findExpressionDefByCommand(568, found));
    EXPECT_EQ(found.m_ident_str, u"ortr");

    // A failed lookup must leave the caller's record as it was; the marker text is checked after
    // four misses.
    Score_expression_def untouched;
    untouched.m_text = u"keep";
    EXPECT_FALSE(findExpressionDefById(code(u"none"), untouched));
    // "pp" is in the file but was refused at loading, so it cannot be found.
    EXPECT_FALSE(findExpressionDef(u"pp", untouched));
    EXPECT_FALSE(findExpressionDefByXref(99, untouched));
    // 1151 maps to 569, a command that no definition in the list has.
    EXPECT_FALSE(findExpressionDefByCommand(1151, untouched));
    EXPECT_EQ(untouched.m_text, u"keep");

    EXPECT_EQ(entryTexts(expressionShortcuts(), code(u"free")), (std::vector<ustring>{u"free"}));
    EXPECT_EQ(entryTexts(expressionImports(), code(u"pizz")), (std::vector<ustring>{u"pizz."}));
}

TEST(ExpressionList, ConflictsFollowGroupsAndBothSides)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool sameSide;
        bool conflict;
    };
    // Two expressions conflict when they share a non-empty group, unless both may stand on both
    // sides and they are placed on different sides.
    const Case cases[] = {
        {u"pizz", u"arco", false, true},  // neither may stand on both sides
        {u"pizz", u"arco", true, true},  {u"upbw", u"dnbw", false, false},  // both may: only on the same side
        {u"upbw", u"dnbw", true, true},  {u"pizz", u"upbw", true, false},  // different groups
        {u"free", u"free", true, false},  // empty group
        {u"pizz", u"none", true, false},  // unknown ident
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expressionsConflictByText(c.a, c.b, c.sameSide), c.conflict)
            << toUtf8(c.a) << " " << toUtf8(c.b) << " " << c.sameSide;
        // The same cases by code must agree with the answers by text; "none" checks that an
        // unknown ident conflicts with nothing.
        EXPECT_EQ(expressionsConflict(code(c.a), code(c.b), c.sameSide), c.conflict);
    }
}

TEST(ExpressionList, WritesThePacketOfAnIdent)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    // An unknown ident gives false and leaves the packet's type alone, so the caller's packet is
    // not half converted.
    EXPECT_FALSE(writeExpressionPacketForIdent(code(u"none"), packet));
    EXPECT_EQ(packet.type(), PACKET_CHORD_SYMBOL);

    ASSERT_TRUE(writeExpressionPacketForIdent(code(u"sord"), packet));
    EXPECT_EQ(packet.type(), PACKET_EXPRESSION);
    ustring ident;
    ASSERT_EQ(packet.getString(PROP_EXPRESSION_IDENT, ident), kPacketOk);
    EXPECT_EQ(ident, u"sord");
    std::uint16_t value = 0;
    ASSERT_EQ(packet.getEnumCode(PROP_STAFF_SIDE, value), kPacketOk);
    EXPECT_EQ(value, kExpressionSideAbove);
    ASSERT_EQ(packet.getEnumCode(PROP_ALIGNMENT, value), kPacketOk);
    EXPECT_EQ(value, kExpressionAlignCenter);
}

}  // namespace
