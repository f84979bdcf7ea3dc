// The page header, the page size and the closing barline of an imported
// MusicXML file: what the file holds, and nothing the file does not hold.
#include "core/core_enum_codes.h"
#include "score/check/score_document_check.h"
#include "score/tracks/score_instruments.h"
#include "tests/convert/conv_test_support.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using conv_test::enumCode;
using conv_test::ofType;
using conv_test::part;
using conv_test::partwise;
using conv_test::readText;
using conv_test::scorePart;

std::string fixture(const std::string& name)
{
    std::ifstream in(std::filesystem::path(SCRIVO_CONVERT_DATA_FOLDER) / (name + ".musicxml"), std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string fourCc(std::uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((code >> shift) & 0xFF);
    return text;
}

// A page text as "style anchor text", with " size n" when it has a size.
std::string describeText(const Core_packet& packet)
{
    ustring text;
    packet.getString(PROP_PAGE_TEXT, text);
    std::uint32_t style = 0;
    std::uint32_t vert = 0;
    packet.getEnum(PROP_STYLE_ID, style);
    packet.getEnum(PROP_VERT_ANCHOR, vert);
    std::string out = fourCc(style) + " " + fourCc(vert) + " " + toUtf8(text);
    float size = 0;
    if (packet.getFloat(PROP_FONT_SIZE, size) == kPacketOk)
        out += " size " + std::to_string(int(size));
    return out;
}

// The page texts of the first layout: each layout gets the same ones.
std::vector<std::string> firstLayoutTexts(const Score_document& document)
{
    const std::vector<Core_packet> texts = ofType(document.headerPackets(), PACKET_PAGE_TEXT);
    EXPECT_EQ(texts.size() % 3, 0u);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < texts.size() / 3; ++i)
        out.push_back(describeText(texts[i]));
    return out;
}

const char* const kOnePart = "<score-part id=\"P1\"><part-name>A</part-name></score-part>";

TEST(ConvMusicXmlPageTexts, HeaderHoldsWhatTheFileHoldsAndNothingElse)
{
    struct Row {
        std::string file;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        // No title anywhere: no title is printed.
        {partwise(kOnePart, ""), {}},
        {fixture("header-no-title"), {}},
        {partwise(kOnePart, "", "<movement-title>Only</movement-title>"), {"titl top  Only"}},
        {partwise(kOnePart, "",
                  "<work><work-title>W</work-title><x-work-sub-title>S</x-work-sub-title></work>"
                  "<movement-title>M</movement-title><identification><creator>C</creator></identification>"),
         {"titl top  W", "sbtl top  S", "sbtl top  M", "cred top  C"}},
        // A movement title that repeats the work title is printed once.
        {partwise(kOnePart, "", "<work><work-title>Hymn</work-title></work><movement-title> Hymn</movement-title>"),
         {"titl top  Hymn"}},
        // Creators in file order; a line break inside one starts another line.
        {partwise(kOnePart, "",
                  "<work><work-title>W</work-title></work><identification>"
                  "<creator type='lyricist'>Words: B. Poet\r\n  after a hymn\n\n</creator><creator>Z</creator>"
                  "<creator type='composer'>A</creator></identification>"),
         {"titl top  W", "cred top  Words: B. Poet", "cred top  after a hymn", "cred top  Z", "cred top  A"}},
        // The one large centred credit is the title, at its size.
        {fixture("header-title-credit"), {"titl top  My Song size 24"}},
        // Credits are the header; the identification fills in the arranger
        // they lack, and nothing of the engraver or the file name.
        {fixture("header-credits-and-identification"),
         {"titl top  Real Title size 20", "cred top  B. Arranger", "cred top  A. Composer size 10",
          "cprt bttm Rights of the file size 8"}},
        // Words of one credit run on as one line.
        {fixture("header-credit-run-on"), {"titl top  The Song size 24", "sbtl top  a subtitle size 12"}},
        {fixture("header-credit-order"),
         {"titl top  Top Title size 20", "cred top  Zed First", "cred top  Abe Second",
          "cred top  Lower Composer size 10"}},
        // A title and a composer that the file sets low belong to the top.
        {fixture("header-credits-at-foot"), {"titl top  Foot Title size 20", "cred top  Foot Composer size 10"}},
        // Line breaks inside a credit and between two rights start new lines.
        {fixture("header-line-breaks"),
         {"cprt bttm First rights", "cprt bttm Second rights", "cred top  Upper line size 10",
          "cred top  Lower line size 10"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.substr(0, 200));
        Conv_musicxml_reader reader;
        Score_document document;
        ASSERT_TRUE(readText(reader, row.file, document));
        EXPECT_EQ(firstLayoutTexts(document), row.texts);
        EXPECT_EQ(ofType(document.headerPackets(), PACKET_LAYOUT_CONTROL).size(), 3u);
    }
}

// Lines of one text follow each other down the page; a placed credit keeps
// the side and the distance from the page's edge that the file gives.
TEST(ConvMusicXmlPageTexts, CreditsKeepTheirPlaceAndLinesFollowEachOther)
{
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, fixture("header-line-breaks"), document));
    const std::vector<Core_packet> texts = ofType(document.headerPackets(), PACKET_PAGE_TEXT);
    ASSERT_GE(texts.size(), 4u);
    const auto padding = [](const Core_packet& packet, std::int32_t property) {
        float value = -1;
        packet.getFloat(property, value);
        return value;
    };
    // Rights at the foot: the first line above the second.
    EXPECT_GT(padding(texts[0], PROP_PADDING_VERTICAL), padding(texts[1], PROP_PADDING_VERTICAL));
    // The credit: 90 tenths from the left, its top 144 tenths below the
    // page's top (5 points a staff space of 40 tenths), the next line 12
    // points lower at 10 points.
    EXPECT_EQ(enumCode(texts[2], PROP_HORZ_ANCHOR), ENUM_HORZ_ANCHOR_LEFT);
    EXPECT_FLOAT_EQ(padding(texts[2], PROP_PADDING_HORIZONTAL), 45.0f);
    EXPECT_FLOAT_EQ(padding(texts[2], PROP_PADDING_VERTICAL), 72.0f);
    EXPECT_FLOAT_EQ(padding(texts[3], PROP_PADDING_VERTICAL), 84.0f);
}

TEST(ConvMusicXmlPageTexts, MissingAbbreviationLeavesLaterSystemsUnnamed)
{
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader,
                         partwise(scorePart("P1", "Flute") + "<score-part id=\"P2\"><part-name>Oboe</part-name>"
                                                             "<part-abbreviation>Ob.</part-abbreviation></score-part>",
                                  part("P1", {""}) + part("P2", {""})),
                         document));
    ASSERT_EQ(document.partCount(), 2u);
    const std::vector<const char16_t*> abbreviations = {u"", u"Ob."};
    for (std::size_t i = 0; i < 2; ++i) {
        const Score_part& imported = document.partsVector()[i];
        const std::vector<Core_packet> control = ofType(imported.packetList(), PACKET_PART_CONTROL);
        ASSERT_EQ(control.size(), 1u);
        ustring abbreviation;
        control[0].getString(PROP_PART_ABBR, abbreviation);
        EXPECT_EQ(abbreviation, abbreviations[i]);
        Score_instrument instrument;
        ASSERT_TRUE(getInstrument(document, std::uint32_t(10000 + i), instrument));
        EXPECT_EQ(ustring(instrument.m_track_abbr.begin(), instrument.m_track_abbr.end()), abbreviations[i]);
    }
}

// The score closes with the barline its last bar gives: a plain one when
// it gives none.
TEST(ConvMusicXmlPageTexts, LastBarClosesWithTheBarlineTheFileGives)
{
    struct Row {
        const char* barline;
        std::vector<std::string> after_end;
    };
    const Row rows[] = {
        {"", {}},
        {"<barline location=\"right\"><bar-style>regular</bar-style></barline>", {}},
        {"<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>", {"final"}},
        {"<barline location=\"right\"><bar-style>light-light</bar-style></barline>", {"double"}},
        {"<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/></barline>",
         {"repeat end", "final"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.barline);
        Conv_musicxml_reader reader;
        Score_document document;
        ASSERT_TRUE(readText(reader, partwise(scorePart("P1", "A"), part("P1", {"", row.barline})), document));
        std::vector<std::string> after_end;
        std::size_t ends = 0;
        for (const Core_packet_node* node = document.metapart().packetList().firstNode();
             node != document.metapart().packetList().endNode(); node = node->m_next) {
            const Core_packet& packet = node->m_packet;
            bool flag = false;
            if (packet.type() == PACKET_END_MARKER)
                ++ends;
            else if (ends == 0)
                continue;
            else if (packet.type() == PACKET_SECTION_REPEAT)
                after_end.push_back("repeat end");
            else if (packet.type() == PACKET_SECTION_BREAK && packet.getBool(PROP_FINAL_BAR, flag) == kPacketOk && flag)
                after_end.push_back("final");
            else if (packet.type() == PACKET_SECTION_BREAK && packet.getBool(PROP_DOUBLE_BAR, flag) == kPacketOk &&
                     flag)
                after_end.push_back("double");
        }
        EXPECT_EQ(ends, 1u);
        EXPECT_EQ(after_end, row.after_end);
        // The document check adds no closing barline of its own.
        std::vector<ustring> messages;
        checkDocument(document, true, messages);
        std::size_t final_bars = 0;
        for (const Core_packet_node* node = document.metapart().packetList().firstNode();
             node != document.metapart().packetList().endNode(); node = node->m_next) {
            bool flag = false;
            final_bars += node->m_packet.type() == PACKET_SECTION_BREAK &&
                          node->m_packet.getBool(PROP_FINAL_BAR, flag) == kPacketOk && flag;
        }
        EXPECT_EQ(final_bars, std::count(row.after_end.begin(), row.after_end.end(), "final"));
    }
}

// Without a page size in the file the full score stays on a letter page,
// however many parts it has; a size the file gives is kept.
TEST(ConvMusicXmlPageTexts, PageStaysLetterUnlessTheFileGivesASize)
{
    struct Row {
        std::string file;
        float width, height;
    };
    const Row rows[] = {
        {fixture("header-twelve-parts"), 612, 792},
        {fixture("header-credit-order"), 612, 1500},
    };
    for (const Row& row : rows) {
        Conv_musicxml_reader reader;
        Score_document document;
        ASSERT_TRUE(readText(reader, row.file, document));
        const std::vector<Core_packet> layouts = ofType(document.headerPackets(), PACKET_LAYOUT_CONTROL);
        ASSERT_FALSE(layouts.empty());
        float width = 0;
        float height = 0;
        layouts[0].getFloat(PROP_PAGE_WIDTH, width);
        layouts[0].getFloat(PROP_PAGE_HEIGHT, height);
        EXPECT_FLOAT_EQ(width, row.width);
        EXPECT_FLOAT_EQ(height, row.height);
    }
}

}  // namespace
