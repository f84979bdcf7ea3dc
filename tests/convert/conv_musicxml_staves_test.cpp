// Parts of three and four staves: each stays one part with one brace and one
// name, every staff keeps voices of its own, and the beams and chords within
// the part stay whole.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_title.h"
#include "text/text_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kFixture =
    std::filesystem::path(SCRIVO_CONVERT_DATA_FOLDER) / "three-and-four-staves.musicxml";

void importFixture(Score_model& model, std::vector<ustring>& warnings)
{
    ustring error;
    ASSERT_TRUE(openForDump(utf8StringToWide(kFixture.string()), model, warnings, error)) << toUtf8(error);
}

// One line per note: staff, voice and the beam mode of its rhythm item.
std::string notesOf(Score_part& part, std::uint32_t marker)
{
    std::string out;
    for (std::uint8_t staff = 1; staff <= part.staffCount(); ++staff) {
        Score_rhythm_table table;
        table.setStaff(part.staves().at(staff - 1u));
        table.build(part, 0, staff, marker, ENUM_SCORE_TRANSPOSITION_TRANSPOSED, true, false);
        table.resolveItems(part, staff, marker);
        for (const Score_rhythm_item& item : table.m_items) {
            if (item.m_staff != staff)
                continue;
            out += "s" + std::to_string(item.m_staff) + " v" + std::to_string(item.m_voice) + " n" +
                   std::to_string(item.m_notes.size()) + " beam" + std::to_string(item.m_beam_mode) +
                   (item.m_beam_mode != kBeamNone ? item.m_beam_stem_up ? " up" : " down" : "") + "\n";
        }
    }
    return out;
}

std::string repeated(const std::string& line, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

// Four beamed eighths of a staff and voice, stems as given.
std::string beamedFour(const std::string& staff_voice, const std::string& stem)
{
    return staff_voice + " n1 beam3 " + stem + "\n" + repeated(staff_voice + " n1 beam4 " + stem + "\n", 2) +
           staff_voice + " n1 beam5 " + stem + "\n";
}

TEST(ConvMusicXmlStaves, PartsOfThreeAndFourStavesStayOnePartEach)
{
    Score_model model;
    std::vector<ustring> warnings;
    ASSERT_NO_FATAL_FAILURE(importFixture(model, warnings));
    for (const ustring& warning : warnings)
        ADD_FAILURE() << toUtf8(warning);
    ASSERT_EQ(model.partCount(), 2u);
    std::vector<std::uint32_t> markers;
    for (const Core_packet_node* node = model.metapart().packetList().firstNode();
         node != model.metapart().packetList().endNode(); node = node->m_next) {
        std::uint32_t marker = 0;
        if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == kPacketOk)
            markers.push_back(marker);
    }
    ASSERT_EQ(markers.size(), 2u);

    struct Row {
        const char* name;
        std::uint8_t staves;
        std::string first_bar;
        std::string second_bar;
    };
    const Row rows[] = {
        // Staff 2 also lists voice "1" (the chord member of bar 2), so voice
        // "2" is its second. The chord across the manuals stands on staff 1;
        // the pedal's eighths are a voice of their own, stems up as their
        // pitches ask.
        {"Organ", 3, "s1 v1 n1 beam1\ns2 v6 n1 beam1\ns3 v2 n1 beam1\n",
         "s1 v1 n2 beam1\n" + beamedFour("s3 v2", "up") + beamedFour("s3 v2", "up")},
        {"Choir", 4,
         beamedFour("s1 v1", "down") + beamedFour("s1 v1", "down") + "s2 v5 n3 beam1\n" + beamedFour("s3 v2", "down") +
             beamedFour("s3 v2", "down") + "s4 v6 n1 beam1\n",
         "s1 v1 n1 beam1\ns2 v5 n1 beam1\ns3 v2 n1 beam1\ns4 v6 n1 beam1\n"},
    };
    std::set<std::uint16_t> braces;
    for (std::size_t p = 0; p < 2; ++p) {
        const Row& row = rows[p];
        SCOPED_TRACE(row.name);
        Score_part& part = model.partsVector().at(p);
        EXPECT_EQ(toUtf8(part.partName()), row.name);
        ASSERT_EQ(part.staffCount(), row.staves);
        // One brace group over all the part's staves, its own.
        const std::uint16_t brace = part.staves().front().m_brace_group;
        EXPECT_NE(brace, 0);
        for (const Score_sys_staff& staff : part.staves())
            EXPECT_EQ(staff.m_brace_group, brace);
        braces.insert(brace);
        EXPECT_EQ(notesOf(part, markers[0]), row.first_bar);
        EXPECT_EQ(notesOf(part, markers[1]), row.second_bar);
    }
    EXPECT_EQ(braces.size(), 2u);
}

// The page: each part's name once, beside all its staves, and one brace from
// its first staff to its last.
TEST(ConvMusicXmlStaves, ThePageBracesEachPartOnceUnderOneName)
{
    Score_model model;
    std::vector<ustring> warnings;
    ASSERT_NO_FATAL_FAILURE(importFixture(model, warnings));
    const std::int32_t view = ensurePageView(model, warnings);
    ASSERT_GE(view, 0);
    std::string marks;
    ustring error;
    const bool laid_out =
        pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error, [&](Canvas_output&, Score_layout& layout) {
            ASSERT_FALSE(layout.m_systems.empty());
            for (const auto& connector : layout.m_systems.front().m_connectors) {
                if (const auto* brace = dynamic_cast<const Score_con_brace*>(connector.get()))
                    marks += "brace " + std::to_string(brace->m_first_staff_idx) + ".." +
                             std::to_string(brace->m_final_staff_idx) + "\n";
                else if (const auto* title = dynamic_cast<const Score_con_title*>(connector.get()))
                    marks += "name " + toUtf8(title->m_title_text) + " " + std::to_string(title->m_first_staff_idx) +
                             ".." + std::to_string(title->m_final_staff_idx) + "\n";
            }
        });
    ASSERT_TRUE(laid_out) << toUtf8(error);
    EXPECT_EQ(marks, "brace 0..2\nbrace 3..6\nname Organ 0..2\nname Choir 3..6\n");
}

}  // namespace
