// Beams, tremolo beams and tuplets of a staff: the connectors that the walks
// over generated rhythm tables build, as text dumps.
#include "score/pasteup/score_pasteup_beams.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/pasteup/score_pasteup_rhythm.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_beam.h"
#include "score_obj/score_con_tuplet.h"
#include "score_obj/score_obj_notes.h"
#include "tests/score/pasteup/pasteup_fixture.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pasteup_test;

constexpr std::uint32_t kPartId = 1;

std::string anchorText(const Score_connector::Pos& pos)
{
    std::ostringstream out;
    if (pos.cp_nframe == Score_connector::Pos::kNoFrame)
        return "none";
    out << "f" << pos.cp_nframe << "/s" << static_cast<int>(pos.cp_staff_idx) << "/o" << pos.cp_nobj << "@"
        << pos.cp_pos.m_marker << ":" << pos.cp_pos.m_count;
    if (pos.cp_pos.m_grace_num != 0)
        out << "g" << pos.cp_pos.m_grace_num;
    return out.str();
}

// One line per beam or tuplet of the system, in list order.
std::string dumpConnectors(const Score_system& system)
{
    std::ostringstream out;
    for (const auto& conn : system.m_connectors) {
        if (const auto* beam = dynamic_cast<const Score_con_beam*>(conn.get())) {
            out << (beam->m_is_trem ? "trem" : "beam") << " v" << static_cast<int>(beam->m_voice) << " "
                << anchorText(beam->m_start) << ".." << anchorText(beam->m_end) << " n"
                << beam->m_conn_positions.size();
            if (beam->m_is_grace)
                out << " grace";
            if (beam->m_is_custom)
                out << " custom " << beam->m_beam_angle << "/" << beam->m_beam_stem_length;
            if (beam->m_score_objnum != 0)
                out << " obj" << beam->m_score_objnum;
            if (beam->m_tremolo_slash_deg != 0)
                out << " slash" << static_cast<int>(beam->m_tremolo_slash_deg);
        } else if (const auto* tuplet = dynamic_cast<const Score_con_tuplet*>(conn.get())) {
            out << "tuplet v" << static_cast<int>(tuplet->m_voice) << " " << anchorText(tuplet->m_start) << ".."
                << anchorText(tuplet->m_end) << (tuplet->m_conn_above ? " above" : " below")
                << (tuplet->m_show_bracket ? " bracket" : "") << (tuplet->m_incomplete_tuplet ? " incomplete" : "");
        } else {
            out << conn->typeName();
        }
        out << "\n";
    }
    return out.str();
}

// A quarter note of the voice at count; objnum 100 + 10 x marker + count.
Core_packet note(std::uint32_t marker, std::uint32_t count, std::uint8_t voice = 1)
{
    Core_packet packet = score_test::withObjnum(notesAt(count, 1), 100 + 10 * marker + count);
    EXPECT_EQ(packet.setUInt8(PROP_VOICE, voice), kPacketOk);
    return packet;
}

// The stems of the placed chords of a box, as the objects report them.
void setStems(Score_box& box, const std::vector<bool>& up)
{
    ASSERT_EQ(box.m_objects.size(), up.size());
    for (std::size_t i = 0; i < up.size(); ++i) {
        auto* chord = dynamic_cast<Score_obj_notes*>(box.m_objects[i].get());
        ASSERT_NE(chord, nullptr);
        chord->m_info.rank = 0;
        chord->m_info.set(Notes_flag::StemUp, up[i]);
        ASSERT_EQ(chord->isStemUp(), up[i]);
    }
}

// A one-part, one-staff score of `measures` measures, each with four
// quarters of voice 1 (and what the case adds), its boxes pasted up and its
// rhythm index built; the cases then write the states the walks read.
struct Staff_bench {
    explicit Staff_bench(std::uint32_t measures, bool four_notes = true) : bench(measures), count(measures)
    {
        bench.addPart(kPartId, 1);
        if (four_notes)
            for (std::uint32_t m = 1; m <= measures; ++m)
                for (std::uint32_t c = 0; c < 4; ++c)
                    bench.add(kPartId, m, note(m, c));
    }
    void finish()
    {
        bench.finish(1, count);
        bench.pasteupAllBoxes();
        for (std::uint32_t m = 1; m <= count; ++m) {
            index.m_measures.emplace_back();
            buildMeasureRhythmTables(bench.document, bench.layout, m, bench.system, index.m_measures.back());
        }
        ctx.m_canvas = &bench.canvas;
        ctx.m_layout = &bench.layout;
        ctx.m_system = &bench.system;
        ctx.m_part = bench.document.findPart(kPartId);
        ctx.m_staff_idx = 0;
        ctx.m_staff_num = 1;
        bench.system.fillStaffDrawInfo(bench.system.m_staves[0], ctx);
    }
    std::vector<Score_rhythm_item>& items(std::uint32_t marker)
    {
        return index.m_measures.at(marker - 1).m_tables[0].m_items;
    }
    // Writes the beam states of a measure's items in order.
    void beamStates(std::uint32_t marker, const std::vector<std::uint32_t>& states)
    {
        ASSERT_EQ(items(marker).size(), states.size());
        for (std::size_t i = 0; i < states.size(); ++i)
            items(marker)[i].m_beam_mode = states[i];
    }
    void tupletStates(std::uint32_t marker, const std::vector<std::uint32_t>& states)
    {
        ASSERT_EQ(items(marker).size(), states.size());
        for (std::size_t i = 0; i < states.size(); ++i)
            items(marker)[i].m_tuplet_state = states[i];
    }
    std::string beams(std::uint8_t voice = 1, bool grace = false)
    {
        pasteupStaffBeams(bench.params, bench.document, ctx, voice, grace, index);
        return dumpConnectors(bench.system);
    }
    std::string tuplets(std::uint8_t voice = 1)
    {
        pasteupStaffTuplets(bench.params, bench.document, ctx, voice, index);
        return dumpConnectors(bench.system);
    }

    Score_bench bench;
    std::uint32_t count;
    Score_rhythm_index index;
    Score_pasteup_ctx ctx;
};

Core_packet beamPacket(bool with_length)
{
    Core_packet packet = item(PACKET_BEAM, 0);
    EXPECT_EQ(packet.setUInt8(PROP_ATTACHED_VOICE, 1), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 77), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_BEAM_ANGLE, 0.25f), kPacketOk);
    if (with_length) {
        EXPECT_EQ(packet.setFloat(PROP_BEAM_STEM_LENGTH, 3.5f), kPacketOk);
    }
    return packet;
}

// A user beam with both angle and stem length makes a custom beam; the angle
// alone only gives its object number.
TEST(PasteupStaffBeams, UserBeamIsCustomOnlyWithAngleAndStemLength)
{
    struct Case {
        bool with_length;
        const char* expected;
    };
    const Case cases[] = {
        {true, "beam v1 f0/s0/o0@1:0..f0/s0/o3@1:3 n4 custom 0.25/3.5 obj77\n"},
        {false, "beam v1 f0/s0/o0@1:0..f0/s0/o3@1:3 n4 obj77\n"},
    };
    for (const Case& c : cases) {
        Staff_bench staff(1);
        staff.bench.add(kPartId, 1, beamPacket(c.with_length));
        staff.finish();
        staff.beamStates(1, {kBeamBegin, kBeamContinue, kBeamContinue, kBeamEnd});
        EXPECT_EQ(staff.beams(), c.expected) << c.with_length;
    }
}

// The plain walk passes over grace items inside its group and the grace walk
// builds the grace beam apart.
TEST(PasteupStaffBeams, GraceAndPlainNotesNeverShareABeam)
{
    Staff_bench staff(1);
    staff.finish();
    staff.beamStates(1, {kBeamBegin, kBeamBegin, kBeamEnd, kBeamEnd});
    staff.items(1)[1].m_grace = true;
    staff.items(1)[2].m_grace = true;
    EXPECT_EQ(staff.beams(1, false), "beam v1 f0/s0/o0@1:0..f0/s0/o3@1:3 n2\n");
    EXPECT_EQ(staff.beams(1, true), "beam v1 f0/s0/o0@1:0..f0/s0/o3@1:3 n2\n"
                                    "beam v1 f0/s0/o1@1:1..f0/s0/o2@1:2 n2 grace\n");
}

// A group across a barline is one beam; a second start while one is open
// logs and restarts it; a start with no end logs once and leaves none.
TEST(PasteupStaffBeams, UnendedGroupsAreLoggedAndDropped)
{
    Staff_bench staff(2);
    staff.finish();
    staff.beamStates(1, {kBeamNone, kBeamContinue, kBeamBegin, kBeamContinue});
    staff.beamStates(2, {kBeamEnd, kBeamBegin, kBeamContinue, kBeamContinue});
    Score_log_capture log;
    EXPECT_EQ(staff.beams(), "beam v1 f0/s0/o2@1:2..f1/s0/o0@2:0 n3\n");
    EXPECT_EQ(log.texts(), std::vector<std::u16string>{u"Previous beam had no end"});
}

// Slashes of a single-note tremolo within a beamed group: level 1 with three
// slashes keeps one degree, level 3 keeps the number.
TEST(PasteupStaffBeams, SlashRuleFollowsTheTremoloLevel)
{
    struct Case {
        std::int8_t flags;
        const char* expected;
    };
    const Case cases[] = {
        {1, "beam v1 f0/s0/o0@1:0..f0/s0/o3@1:3 n4 slash1\n"},
        {3, "beam v1 f0/s0/o0@1:0..f0/s0/o3@1:3 n4 slash3\n"},
    };
    for (const Case& c : cases) {
        Staff_bench staff(1);
        staff.finish();
        staff.beamStates(1, {kBeamBegin, kBeamContinue, kBeamContinue, kBeamEnd});
        for (Score_rhythm_item& it : staff.items(1))
            it.m_flag_count = c.flags;
        staff.items(1)[1].m_tremolo_type = ENUM_TREMOLO_TYPE_SLASHES;
        staff.items(1)[1].m_tremolo_number = 3;
        EXPECT_EQ(staff.beams(), c.expected) << static_cast<int>(c.flags);
    }
}

// A two-note tremolo gives one tremolo beam with the first note's number; a
// second start without an end is logged.
TEST(PasteupStaffTremoloBeams, PairsOfTremoloStates)
{
    Staff_bench staff(1);
    staff.finish();
    staff.beamStates(1, {kBeamTremoloBegin, kBeamTremoloEnd, kBeamTremoloBegin, kBeamNone});
    Score_log_capture log;
    pasteupStaffTremoloBeams(staff.bench.params, staff.bench.document, staff.ctx, 1, staff.index);
    EXPECT_EQ(dumpConnectors(staff.bench.system), "trem v1 f0/s0/o0@1:0..f0/s0/o1@1:1 n2 obj110\n");
    EXPECT_EQ(log.texts(), std::vector<std::u16string>{u"Previous trem beam had no end"});
}

// The side of a triplet with free stems follows the stems of its notes (a
// tie of counts goes above); with stems fixed by voice, voice 2 goes below.
TEST(PasteupStaffTuplets, SideFromStemsOrVoice)
{
    constexpr bool kUp = true;
    constexpr bool kDown = false;
    struct Case {
        const char* what;
        std::uint8_t voice;
        std::vector<bool> stems;
        std::uint8_t stem_code;
        const char* expected;
    };
    const Case cases[] = {
        {"two of three down", 1, {kDown, kUp, kDown}, kStemUndecided, "tuplet v1 f0/s0/o0@1:0..f0/s0/o2@1:2 below\n"},
        {"two of three up", 1, {kUp, kDown, kUp}, kStemUndecided, "tuplet v1 f0/s0/o0@1:0..f0/s0/o2@1:2 above\n"},
        {"voice 2 fixed", 2, {kUp, kUp, kUp}, kStemUpperVoice, "tuplet v2 f0/s0/o0@1:0..f0/s0/o2@1:2 below\n"},
        {"voice 1 fixed", 1, {kDown, kDown, kDown}, kStemUpperVoice, "tuplet v1 f0/s0/o0@1:0..f0/s0/o2@1:2 above\n"},
    };
    for (const Case& c : cases) {
        Staff_bench staff(1, false);
        for (std::uint32_t i = 0; i < 3; ++i)
            staff.bench.add(kPartId, 1, note(1, i, c.voice));
        staff.finish();
        setStems(staff.bench.system.m_frames[0].m_boxes[0], c.stems);
        staff.tupletStates(1, {kTupletStart, kTupletInside, kTupletEnd});
        for (Score_rhythm_item& it : staff.items(1)) {
            it.m_stem_code = c.stem_code;
            it.m_beam_mode = kBeamContinue;
            it.m_bracketing_type = ENUM_BRACKETING_TYPE_AUTO;
        }
        EXPECT_EQ(staff.tuplets(c.voice), c.expected) << c.what;
    }
}

// "Auto" shows the bracket only when a note of the group is not beamed;
// "On" and "Off" decide alone.
TEST(PasteupStaffTuplets, BracketByType)
{
    struct Case {
        std::uint32_t type;
        bool one_unbeamed;
        bool bracket;
    };
    const Case cases[] = {
        {ENUM_BRACKETING_TYPE_AUTO, false, false},
        {ENUM_BRACKETING_TYPE_AUTO, true, true},
        {ENUM_BRACKETING_TYPE_ON, false, true},
        {ENUM_BRACKETING_TYPE_OFF, true, false},
    };
    for (const Case& c : cases) {
        Staff_bench staff(1);
        staff.finish();
        staff.tupletStates(1, {kTupletStart, kTupletInside, kTupletEnd, kTupletNone});
        staff.beamStates(1, {kBeamBegin, c.one_unbeamed ? kBeamNone : kBeamContinue, kBeamEnd, kBeamNone});
        for (Score_rhythm_item& it : staff.items(1))
            it.m_bracketing_type = c.type;
        staff.tuplets();
        ASSERT_EQ(staff.bench.system.m_connectors.size(), 1u);
        const auto& tuplet = dynamic_cast<const Score_con_tuplet&>(*staff.bench.system.m_connectors[0]);
        EXPECT_EQ(tuplet.m_show_bracket, c.bracket) << c.type << " " << c.one_unbeamed;
    }
}

// State 5 with no open tuplet makes an incomplete tuplet of that item
// alone, state 4 a complete one; ending an open one state 5 also forces the
// bracket; a start with no end is logged and dropped.
TEST(PasteupStaffTuplets, IncompleteAndUnendedTuplets)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> states;
        const char* expected;
        std::size_t logged;
    };
    const Case cases[] = {
        {"alone",
         {kTupletNone, kTupletIncompleteEnd, kTupletNone, kTupletNone},
         "tuplet v1 f0/s0/o1@1:1..f0/s0/o1@1:1 above incomplete\n",
         0},
        {"ending an open one",
         {kTupletStart, kTupletIncompleteEnd, kTupletNone, kTupletNone},
         "tuplet v1 f0/s0/o0@1:0..f0/s0/o1@1:1 above bracket incomplete\n",
         0},
        {"no end", {kTupletNone, kTupletStart, kTupletInside, kTupletInside}, "", 1},
        {"a group of one item",
         {kTupletNone, kTupletEnd, kTupletNone, kTupletNone},
         "tuplet v1 f0/s0/o1@1:1..f0/s0/o1@1:1 above\n",
         0},
    };
    for (const Case& c : cases) {
        Staff_bench staff(1);
        staff.finish();
        staff.tupletStates(1, c.states);
        for (Score_rhythm_item& it : staff.items(1)) {
            it.m_bracketing_type = ENUM_BRACKETING_TYPE_OFF;
            it.m_tuplet_side = ENUM_TUPLET_SIDE_ABOVE;
        }
        Score_log_capture log;
        EXPECT_EQ(staff.tuplets(), c.expected) << c.what;
        EXPECT_EQ(log.texts().size(), c.logged) << c.what;
    }
}

}  // namespace

namespace {

// A cross-staff note in a beamed group of staff 1 of a two-staff part is
// anchored on staff 2's box, and its beam state is read there.
TEST(PasteupStaffBeams, CrossStaffNoteIsAnchoredOnTheOtherStaff)
{
    Score_bench bench(1);
    bench.addPart(kPartId, 2);
    for (std::uint32_t c = 0; c < 4; ++c)
        bench.add(kPartId, 1, note(1, c));
    bench.finish(1, 1);
    for (Score_sys_staff& staff : bench.system.m_staves)
        staff.m_part_has_pair = true;
    bench.pasteupAllBoxes();
    Score_rhythm_index index;
    index.m_measures.emplace_back();
    buildMeasureRhythmTables(bench.document, bench.layout, 1, bench.system, index.m_measures.back());
    std::vector<Score_rhythm_item>& upper = index.m_measures[0].m_tables.at(0).m_items;
    std::vector<Score_rhythm_item>& lower = index.m_measures[0].m_tables.at(1).m_items;
    std::vector<Score_rhythm_item*> own;
    for (Score_rhythm_item& it : upper)
        own.push_back(&it);
    ASSERT_EQ(own.size(), 4u);
    const std::uint32_t states[] = {kBeamBegin, kBeamNone, kBeamContinue, kBeamEnd};
    for (std::size_t i = 0; i < 4; ++i)
        own[i]->m_beam_mode = states[i];
    own[1]->m_has_cross_staff = true;
    // The other staff's item at the same place carries the state the walk reads.
    ASSERT_EQ(lower.size(), 4u);
    lower[1].m_beam_mode = kBeamContinue;

    Score_pasteup_ctx ctx;
    ctx.m_canvas = &bench.canvas;
    ctx.m_layout = &bench.layout;
    ctx.m_system = &bench.system;
    ctx.m_part = bench.document.findPart(kPartId);
    ctx.m_staff_num = 1;
    bench.system.fillStaffDrawInfo(bench.system.m_staves[0], ctx);
    pasteupStaffBeams(bench.params, bench.document, ctx, 1, false, index);

    ASSERT_EQ(bench.system.m_connectors.size(), 1u);
    const auto& beam = dynamic_cast<const Score_con_beam&>(*bench.system.m_connectors[0]);
    std::string anchors;
    for (const Score_connector::Pos& pos : beam.m_conn_positions)
        anchors += anchorText(pos) + " ";
    EXPECT_EQ(anchors, "f0/s0/o0@1:0 f0/s1/o0@1:1 f0/s0/o2@1:2 f0/s0/o3@1:3 ");
}

}  // namespace

namespace {

// A tablature staff without tab stems gets no beams or tuplets; with stems
// it gets them; an empty rhythm index makes nothing.
TEST(PasteupStaffBeams, TablatureStemsAndEmptyIndex)
{
    struct Case {
        const char* what;
        bool tab;
        std::int32_t tab_stems;
        bool empty_index;
        std::size_t connectors;
    };
    const Case cases[] = {
        {"standard staff", false, ENUM_TAB_STEMS_NONE, false, 2},
        {"tab without stems", true, ENUM_TAB_STEMS_NONE, false, 0},
        {"tab with stems", true, ENUM_TAB_STEMS_ABOVE, false, 2},
        {"empty index", false, ENUM_TAB_STEMS_NONE, true, 0},
    };
    for (const Case& c : cases) {
        Staff_bench staff(1);
        staff.finish();
        staff.beamStates(1, {kBeamBegin, kBeamContinue, kBeamContinue, kBeamEnd});
        staff.tupletStates(1, {kTupletStart, kTupletInside, kTupletEnd, kTupletNone});
        Score_sys_staff& record = staff.bench.system.m_staves[0];
        if (c.tab)
            record.m_staff_type = kStaffTypeTablature;
        record.m_tab_stems = c.tab_stems;
        if (c.empty_index)
            staff.index.m_measures.clear();
        staff.beams();
        staff.tuplets();
        EXPECT_EQ(staff.bench.system.m_connectors.size(), c.connectors) << c.what;
    }
}

}  // namespace
