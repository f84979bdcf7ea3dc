// The shipped expression list: rebuilt byte for byte by make-resources, read
// without a complaint, one definition per expression command, and every
// definition the same after a trip through the packet text form.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "score_tools/score_expression.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-resources/shipped_resources.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Checks the shipped expression list from three sides: as bytes, as packets, and as the
// definitions that readExpressionList builds from it. Apart from the rebuild test, which also
// covers the other rebuilt resource files, the tests take their path from shippedList() and read
// the file afresh, so they share no parsed data. A failed read ends its test through ASSERT_TRUE,
// because the checks after it would have nothing to work on.
const std::filesystem::path kResources = SCRIVO_RESOURCES_FOLDER;

ustring shippedList()
{
    return utf8StringToWide((kResources / "Lists" / "ExpressionList.tpk").string());
}

TEST(ShippedResources, RebuildGivesTheShippedBytes)
{
    // The rebuild goes to a temporary folder, so the shipped files stay as they are and can serve
    // as the other side of the comparison.
    Temp_folder folder;
    ustring error;
    ASSERT_TRUE(writeShippedResources(folder.wide(), error)) << toUtf8(error);
    for (const char* name :
         {"Lists/ExpressionList.tpk", "Lists/BuiltinInstruments.tpk", "Lists/LegacyInstruments.tpk",
          "Lists/Tooltips.tpk", "Chordlib/GuitarChords.tpk", "Chordlib/UkuleleChords.tpk",
          "Keymaps/English (US) Shortcuts.tpk", "Numpads/Default Numpad.tpk", "StepEntryMaps/Default.tpk",
          "Themes/Default.tpk", "Themes/Parchment.tpk", "Themes/Dark.tpk"}) {
        const std::string shipped = Temp_folder::readBytes(kResources / name);
        // Two empty strings compare equal, so a missing or empty shipped file has to fail on its
        // own.
        EXPECT_FALSE(shipped.empty()) << name;
        // EXPECT_TRUE around == keeps a mismatch from printing both whole files, as EXPECT_EQ
        // would.
        EXPECT_TRUE(Temp_folder::readBytes(folder.path() / name) == shipped)
            << name << ": run make-resources resources to refresh it";
    }
}

TEST(ShippedExpressions, ReadWithoutComplaint)
{
    // The crash log is a single shared instance: entries left by an earlier test in the same
    // process would fail the check below.
    platform::CrashLog_test_access::clear();
    Score_expression_tables tables;
    ASSERT_TRUE(readExpressionList(shippedList(), tables));
    EXPECT_TRUE(platform::CrashLog::instance().entries().empty());

    // The second read stays at packet level. A packet that yields no definition makes the two
    // counts differ.
    Core_storage storage;
    Core_packet_list packets;
    ASSERT_TRUE(storage.readPacketFile(shippedList(), kStorageFormatXml, packets));
    EXPECT_TRUE(storage.warnings().empty());
    EXPECT_EQ(tables.m_definitions.size(), packets.count());

    std::set<ustring> idents;
    for (const Score_expression_def& d : tables.m_definitions) {
        // insert() returns false in second when the ident is already in the set, which is how a
        // repeat shows.
        EXPECT_TRUE(idents.insert(d.m_ident_str).second) << toUtf8(d.m_ident_str) << " twice";
        EXPECT_FALSE(d.m_name.empty()) << toUtf8(d.m_ident_str);
    }
}

TEST(ShippedExpressions, EveryExpressionCommandEntersOneDefinition)
{
    Score_expression_tables tables;
    ASSERT_TRUE(readExpressionList(shippedList(), tables));
    std::map<std::int32_t, int> perCommand;
    for (const Score_expression_def& d : tables.m_definitions) {
        // Command 1 is kept out of the count, so it may occur any number of times. Counted, it
        // would fail the range check below.
        if (d.m_ui_command != 1)
            ++perCommand[d.m_ui_command];
    }
    // Both ends are included: 564 to 611 gives 48 commands and 620 to 722 gives 103, 151 together.
    // Indexing perCommand enters a 0 for a command without a definition, and 0 then fails against
    // 1.
    for (const auto& [first, last] : {std::pair{564, 611}, std::pair{620, 722}}) {
        for (std::int32_t command = first; command <= last; ++command)
            EXPECT_EQ(perCommand[command], 1) << "UI command " << command;
    }
    // The opposite direction: a definition with a command outside both ranges, such as 615, fails
    // here. Zeros entered by the loop above lie inside the ranges and pass.
    for (const auto& [command, count] : perCommand)
        EXPECT_TRUE((command >= 564 && command <= 611) || (command >= 620 && command <= 722)) << command;
    // Every palette expression action reaches its command's definition.
    for (std::int32_t action = 1146; action <= 1296; ++action)
        EXPECT_EQ(perCommand[uiCommandForAction(action)], 1) << "action " << action;
}

TEST(ShippedExpressions, HoldTheMarksOtherPartsAskFor)
{
    Score_expression_tables tables;
    ASSERT_TRUE(readExpressionList(shippedList(), tables));
    // A set holds an ident at most once, so the counts below test presence only; repeats are
    // caught in ReadWithoutComplaint.
    std::set<ustring> idents;
    for (const Score_expression_def& d : tables.m_definitions)
        idents.insert(d.m_ident_str);
    // Playback, the converters and the layout look these up by ident.
    for (const char16_t* ident :
         {u"tonr", u"scap", u"rcap", u"mvua", u"rnot", u"norm", u"pddn", u"pdup", u"atta", u"lvib", u"hmon",
          u"plof", u"dnbw", u"upbw", u"plus", u"circ", u"snap", u"fng1", u"fng5", u"stir", u"nstr", u"fing",
          u"solo", u"pizz", u"arco", u"stra", u"cupm", u"hmop", u"hrmn", u"buck", u"pgcd", u"ston", u"fzdo",
          u"sfzo", u"sffz", u"sfdo", u"sfpo", u"fpno", u"rfzo", u"dy4p", u"dy4f", u"crsc", u"dimn", u"allg",
          u"ritd", u"sord", u"snsd", u"legt", u"stac", u"trem", u"palm", u"lrng"})
        EXPECT_EQ(idents.count(ident), 1u) << toUtf8(ident);
}

TEST(ShippedExpressions, EveryDefinitionSurvivesThePacketTextForm)
{
    Core_storage storage;
    Core_packet_list packets;
    ASSERT_TRUE(storage.readPacketFile(shippedList(), kStorageFormatXml, packets));
    // With no packets the loop would not run and the test would pass without checking anything.
    ASSERT_FALSE(packets.empty());
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        ustring ident;
        packet.getString(PROP_EXPRESSION_IDENT, ident);
        std::vector<std::int32_t> present;
        packet.listPropertyIds(kListPresentRows, present);
        // The copy starts with nothing but the type, so whatever it holds at the final comparison
        // came through the text form.
        Core_packet copy(packet.type());
        for (std::int32_t id : present) {
            ustring text;
            // Without a text there is nothing to set, so this failure ends the test, while a
            // failed setFromText lets the remaining properties be tried.
            ASSERT_EQ(packet.valueToText(id, text), kPacketOk) << toUtf8(ident) << " property " << id;
            EXPECT_EQ(copy.setFromText(id, text), kPacketOk) << toUtf8(ident) << " property " << id;
        }
        EXPECT_TRUE(copy == packet) << toUtf8(ident);
    }
}

}  // namespace
