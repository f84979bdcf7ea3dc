// The system paste-up over generated scores: how many measures a system
// takes, how its frames are spread, which staves rest, and what it writes
// into the document.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_meta_lists.h"
#include "score/maps/score_range_maps.h"
#include "score/pasteup/score_pasteup_barline.h"
#include "score/pasteup/score_pasteup_frames_dump.h"
#include "score/pasteup/score_pasteup_system.h"
#include "tests/score/pasteup/pasteup_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace pasteup_test;

namespace {

// Far wider than the systems built here. A system laid out in it ends at the measure cap, a forced
// break or the score's end, not for want of room.
constexpr float kWide = 100000.0f;

// Gives barlines fixed widths, so that the frame widths the tests expect don't hang on how a
// barline is drawn. The requests are kept by value in the order they arrive.
class Plain_barlines : public Score_barline_sink {
public:
    float barlineWidth(const Score_layout&, const Score_barline_kinds& kinds) override
    {
        // The extra 10 for a repeat is added once: a barline that both ends and starts a repeat is
        // 12 wide, not 22.
        return 2.0f + (kinds.m_repeat_end || kinds.m_repeat_start ? 10.0f : 0.0f);
    }
    void addBarline(const Score_barline_request& request) override { m_requests.push_back(request); }
    std::vector<Score_barline_request> m_requests;
};

// A bench of one part (id 1) with a quarter note opening every measure.
void fillNotes(Score_bench& bench, std::uint32_t measures, std::uint32_t part_id = 1)
{
    // Measures are numbered from 1, so the bound is inclusive. The note sits at count 0 of staff
    // 1, which keeps a measure from counting as a resting one.
    for (std::uint32_t m = 1; m <= measures; ++m)
        bench.add(part_id, m, notesAt(0, 1));
}

// One system from the first marker into a fresh system record.
std::uint32_t pasteUp(Score_bench& bench, float width, std::uint32_t first = 1, bool no_justify = false)
{
    // Replacing the whole record drops the frames and staves of an earlier call, and also anything
    // a test has set on the system beforehand. A test that presets the system has to call
    // pasteupSystem itself.
    bench.system = Score_system();
    // The params live in the bench and outlast the call, so marker, width and justification are
    // set again each time. Other switches, such as the strip flag, stay as the test left them.
    bench.params.startAt(first);
    bench.params.setWidth(width);
    bench.params.setNoJustify(no_justify);
    Score_meta_lists meta;
    Plain_barlines barlines;
    pasteupSystem(bench.params, bench.document, bench.canvas, bench.layout, bench.system, meta, 0, barlines);
    // The paste-up reports through the params: after the call they hold the last measure the
    // system took.
    return bench.params.m_last_marker;
}

// Counts frames, not measures. The header frame is left out, and a cut or multi-measure rest frame
// counts as one however many measures it covers.
std::uint32_t measureFrames(const Score_system& system)
{
    return static_cast<std::uint32_t>(std::count_if(system.m_frames.begin(), system.m_frames.end(),
                                                    [](const Score_frame& frame) { return frame.m_is_measure; }));
}

// The sum takes in the header frame as well as the measures. Tests run it on an unjustified system
// to learn its unstretched width, then derive a line width that is too tight or too loose by a
// known ratio.
float baseWidths(const Score_system& system)
{
    float sum = 0.0f;
    for (const Score_frame& frame : system.m_frames)
        sum += frame.baseWidth();
    return sum;
}

// A cut mark at count / kLcm of its measure.
Core_packet cutFlow(std::uint16_t direction, std::uint32_t count)
{
    // Count and divisor together give the place in the measure: 0 over kLcm is its start and kLcm
    // over kLcm its end. The checks are EXPECT and not ASSERT because ASSERT can't be used in a
    // function that returns a value.
    Core_packet packet = item(PACKET_FLOW, count);
    EXPECT_EQ(packet.setEnumCode(PROP_FLOW_DIRECTION, direction), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_SPECIFIC_COUNT, count), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_SPECIFIC_DIVIS, kLcm), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, kLcm), kPacketOk);
    return packet;
}

// Leaves the document unfinished, so that a test can still add breaks, slurs or cut marks. The
// caller has to call finishDocument() before the paste-up; the returned bench lets that be
// chained.
Score_bench& oneStaffScore(Score_bench& bench, std::uint32_t measures)
{
    bench.addPart(1, 1);
    fillNotes(bench, measures);
    return bench;
}

}  // namespace

// A system takes its first measure however narrow the line is. If it took none, the next system
// would start at the same marker and the layout would make no progress.
TEST(PasteupSystem, FirstMeasureWiderThanTheLineStillMakesASystem)
{
    Score_bench bench(3);
    oneStaffScore(bench, 3).finishDocument();
    bench.layout.m_part_list = {1};
    EXPECT_EQ(pasteUp(bench, 1.0f), 1u);
    EXPECT_EQ(measureFrames(bench.system), 1u);
    EXPECT_EQ(bench.system.m_staves.size(), 1u);
    // The header frame, then measure 1 at its natural width: the line of 1
    // unit could not stretch or shrink it.
    EXPECT_EQ(dumpPasteupFrames(bench.system.m_frames), "header marker=0 width=10.00 natural=10.00 x=0.00\n"
                                                        "measure marker=1 width=135.00 natural=135.00 x=10.00\n"
                                                        "  box 0: notes@0\n");
}

// With the header frame the lists hold 2, 4 and 7 frames. A vector grown by doubling has no spare
// room at 2 or 4 but has capacity 8 at 7, so the longest case is the one that shows whether the
// surplus is given back.
TEST(PasteupSystem, ASystemKeepsRoomForItsOwnFramesOnly)
{
    // The layout holds every system's frames for as long as it stands.
    for (const std::uint32_t measures : {1u, 3u, 6u}) {
        SCOPED_TRACE(std::to_string(measures) + " measures");
        Score_bench bench(measures);
        oneStaffScore(bench, measures).finishDocument();
        bench.layout.m_part_list = {1};
        EXPECT_EQ(pasteUp(bench, kWide), measures);
        EXPECT_EQ(measureFrames(bench.system), measures);
        EXPECT_EQ(bench.system.m_frames.capacity(), bench.system.m_frames.size());
    }
}

// The cap of 4 is on frames. Plain, they are 1, 2, 3, 4. With the cut they are 1, 2..3, 4, 5, so
// the last marker is 5. With the rest they are 1, 2..4, 5, 6, so it is 6.
TEST(PasteupSystem, FullSystemCountsCutAndRestFramesAsOneMeasureEach)
{
    struct Case {
        const char* what;
        bool cut;
        bool rest;
        std::uint32_t last;
    };
    const Case cases[] = {
        {"four measure frames end the system", false, false, 4},
        {"the cut frame for 2..3 is one of the four", true, false, 5},
        {"the rest frame for 2..4 is one of the four", false, true, 6},
    };
    for (const Case& c : cases) {
        Score_bench bench(12);
        oneStaffScore(bench, 12);
        if (c.cut) {
            // The pair runs from the start of measure 2 to the end of measure 3, so both measures
            // are covered whole. The marks have to be in place before finishDocument() and before
            // the cuts map is built from them.
            bench.add(0, 2, cutFlow(ENUM_FLOW_DIRECTION_CUT_START, 0));
            bench.add(0, 3, cutFlow(ENUM_FLOW_DIRECTION_CUT_END, kLcm));
        }
        bench.finishDocument();
        bench.layout.m_part_list = {1};
        bench.layout.m_max_system_measures = 4;
        if (c.cut) {
            // Hiding cuts takes both the switch and the map. The layout has its own map, so the
            // one built on the metapart is copied over.
            bench.layout.m_hide_cuts = true;
            buildCutsMap(bench.document, bench.document.metapart());
            bench.layout.m_cuts_map = bench.document.metapart().maps().cuts_map;
            // If the two marks didn't pair up there would be no cut frame, and the case would fail
            // later with a less telling count.
            ASSERT_EQ(bench.layout.m_cuts_map.m_pairs.size(), 1u);
        }
        // Every measure has a note, so the rest can't come from the music: the region entered by
        // hand in the layout's map makes the frame. Its three measures, 2 to 4, are above the
        // minimum of 2.
        if (c.rest) {
            bench.layout.m_part_layout = true;
            bench.layout.m_part_id = 1;
            bench.layout.m_min_multirest_measures = 2;
            TRegion_pair rest;
            rest.m_start_pos = Score_pos(2, 0, kLcm);
            rest.m_end_pos = Score_pos(4, kLcm, kLcm);
            bench.layout.m_mbar_rest_map.m_pairs.push_back(rest);
        }
        EXPECT_EQ(pasteUp(bench, kWide), c.last) << c.what;
        EXPECT_EQ(measureFrames(bench.system), 4u) << c.what;
        if (c.rest) {
            // The frame is looked up by the first measure it covers. The ASSERT guards the two
            // reads through the pointer below.
            const Score_frame* frame = bench.system.findFrameByMeasure(2);
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->m_is_mbar_rest);
            // The width of a rest frame is a fixed 16 staff spaces and doesn't grow with the
            // measures it stands for.
            EXPECT_FLOAT_EQ(frame->m_natural_width, bench.layout.spacesToUnits(16.0f));
        }
    }
}

// The line is made about 5 % too narrow for three measures. That overflow lies between the two
// limits, so 0.1 lets measure 3 in and 0.01 sends it on. There are six measures, so neither result
// is a last system.
TEST(PasteupSystem, OverflowJoinsOnlyWithinMaxCrunching)
{
    struct Case {
        const char* what;
        float max_crunching;
        std::uint32_t last;
    };
    const Case cases[] = {
        {"5 % too wide joins under 0.1 and shrinks", 0.1f, 3},
        {"5 % too wide waits for the next system under 0.01", 0.01f, 2},
    };
    for (const Case& c : cases) {
        Score_bench bench(6);
        oneStaffScore(bench, 6).finishDocument();
        bench.layout.m_part_list = {1};
        bench.layout.m_default_looseness = 0.3f;
        bench.layout.m_max_system_measures = 3;
        // A first run, capped at three measures and not justified, measures what three measures
        // need. The second run then has to find its own end by width.
        pasteUp(bench, kWide, 1, true);
        const float three = baseWidths(bench.system);
        // A cap of 0 sets no limit, so from here on the width decides.
        bench.layout.m_max_system_measures = 0;
        bench.layout.m_max_crunching = c.max_crunching;
        // If three measures needed 420 units, the line would be 400.
        const float width = three / 1.05f;
        EXPECT_EQ(pasteUp(bench, width), c.last) << c.what;
        if (c.last == 3) {
            // Once measure 3 has joined, the frames together have to come down to the line width.
            // The check on each frame makes sure none is stretched while others shrink to pay for
            // it.
            float sum = 0.0f;
            for (const Score_frame& frame : bench.system.m_frames) {
                sum += frame.m_width;
                EXPECT_LE(frame.m_width, frame.baseWidth() + 0.001f) << c.what;
            }
            EXPECT_NEAR(sum, width, 0.01f) << c.what;
        }
    }
}

TEST(PasteupSystem, ShortLastSystemKeepsItsNaturalWidth)
{
    // A last system under two thirds of the width: no frame stretches, the
    // header frames no more than the measures.
    Score_bench bench(3);
    oneStaffScore(bench, 3).finishDocument();
    bench.layout.m_part_list = {1};
    // A looseness other than zero, so that the zeros expected in the frames show that the paste-up
    // reset it and not that it was zero from the start.
    bench.layout.m_default_looseness = 0.5f;
    EXPECT_EQ(pasteUp(bench, kWide), 3u);
    for (const Score_frame& frame : bench.system.m_frames) {
        EXPECT_FLOAT_EQ(frame.m_width, frame.baseWidth());
        EXPECT_FLOAT_EQ(frame.m_looseness, 0.0f);
    }
    // One at least two thirds full is justified to the width.
    pasteUp(bench, kWide, 1, true);
    const float natural = baseWidths(bench.system);
    // The content fills 0.8 of this line, above the two-thirds limit, so the same three measures
    // that stayed narrow in the wide line are now justified.
    const float width = natural / 0.8f;
    EXPECT_EQ(pasteUp(bench, width), 3u);
    float filled = 0.0f;
    for (const Score_frame& frame : bench.system.m_frames)
        filled += frame.m_width;
    EXPECT_NEAR(filled, width, 0.1f);
    // A system that does not reach the end is stretched to the width.
    Score_bench longer(12);
    oneStaffScore(longer, 12).finishDocument();
    longer.layout.m_part_list = {1};
    longer.layout.m_default_looseness = 0.9f;
    // The cap ends the system at measure 3 of 12. It isn't the score's last, so the two-thirds
    // rule doesn't apply and the frames are stretched to the full 2000.
    longer.layout.m_max_system_measures = 3;
    EXPECT_EQ(pasteUp(longer, 2000.0f), 3u);
    float sum = 0.0f;
    for (const Score_frame& frame : longer.system.m_frames)
        sum += frame.m_width;
    EXPECT_NEAR(sum, 2000.0f, 0.1f);
}

// The flags are listed per staff: two for part 1, then one for part 2. A part is hidden whole or
// not at all, and being listed isn't enough, since it must also have no note in the system. If
// that would leave no staff, none is hidden.
TEST(PasteupSystem, RestingPartIsHiddenUnlessEveryStaffWouldBe)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> resting;
        // A note on this staff of the two-staff part 1; 0 for none.
        std::uint8_t note_staff;
        bool part2_notes;
        std::vector<bool> hidden;
    };
    const Case cases[] = {
        {"the resting two-staff part is hidden whole", {1}, 0, true, {true, true, false}},
        {"a note on its second staff keeps both shown", {1}, 2, true, {false, false, false}},
        {"a listed part that plays is shown", {1, 2}, 0, true, {true, true, false}},
        {"nothing is hidden when every staff would be", {1, 2}, 0, false, {false, false, false}},
    };
    for (const Case& c : cases) {
        Score_bench bench(2);
        bench.addPart(1, 2);
        bench.addPart(2, 1);
        if (c.part2_notes)
            fillNotes(bench, 2, 2);
        // The note goes into measure 2, the last of the system, so a search that stopped at the
        // first measure would wrongly find the part resting.
        if (c.note_staff != 0)
            bench.add(1, 2, notesAt(0, c.note_staff));
        bench.finishDocument();
        bench.layout.m_part_list = {1, 2};
        // The steps of pasteUp() are written out here because it would replace the system and lose
        // the list of resting parts, which has to be set after the reset and before the paste-up.
        bench.system = Score_system();
        bench.params.startAt(1);
        bench.params.setWidth(kWide);
        Score_meta_lists meta;
        Plain_barlines barlines;
        bench.system.m_hidden_resting_parts = c.resting;
        pasteupSystem(bench.params, bench.document, bench.canvas, bench.layout, bench.system, meta, 0, barlines);
        // A hidden staff keeps its entry in m_staves and is just flagged, so the vector has three
        // elements in every case.
        std::vector<bool> hidden;
        for (const Score_sys_staff& staff : bench.system.m_staves)
            hidden.push_back(staff.m_is_hidden);
        EXPECT_EQ(hidden, c.hidden) << c.what;
    }
}

// A forced break means that its measure opens a system. Measure 9 therefore ends the system from 1
// at measure 8. When 9 is already the first measure the break is met, and obeying it again would
// leave the system empty.
TEST(PasteupSystem, ForcedSystemBreakStartsANewSystemButNotOnItsFirstMeasure)
{
    Score_bench bench(12);
    oneStaffScore(bench, 12);
    Core_packet force(PACKET_SYSTEM_BREAK);
    ASSERT_EQ(force.setEnumCode(PROP_FORCE_BREAK, ENUM_FORCE_BREAK_SYSTEM), kPacketOk);
    bench.add(0, 9, force);
    bench.finishDocument();
    bench.layout.m_part_list = {1};
    EXPECT_EQ(pasteUp(bench, kWide, 1), 8u) << "measure 9 would fit";
    EXPECT_EQ(pasteUp(bench, kWide, 9), 12u) << "on the first measure the break does nothing";
    EXPECT_EQ(bench.system.m_first_marker, 9);
}

// Measure 2 is linked to 3. The line has room for 1 and 2 but not for 3, so 2 is held back too and
// the system ends at 1. From 2 in a wide line, 2 and 3 go in together with the rest.
TEST(PasteupSystem, LinkedMeasuresGoToTheNextSystemTogether)
{
    // Builds both scores the same way except for the link, so that a width measured on the plain
    // one also holds for the linked one.
    const auto score = [](Score_bench& bench, bool linked) {
        oneStaffScore(bench, 6);
        if (linked)
            bench.add(0, 2, Core_packet(PACKET_LINK_TO_NEXT_MEASURE));
        bench.finishDocument();
        bench.layout.m_part_list = {1};
    };
    Score_bench plain(6);
    score(plain, false);
    plain.layout.m_max_system_measures = 2;
    pasteUp(plain, kWide, 1, true);
    const float two = baseWidths(plain.system);
    plain.layout.m_max_system_measures = 0;
    // The control run: without the link this width takes two measures. The extra unit keeps
    // rounding from pushing measure 2 out.
    EXPECT_EQ(pasteUp(plain, two + 1.0f), 2u);

    Score_bench linked(6);
    score(linked, true);
    EXPECT_EQ(pasteUp(linked, two + 1.0f), 1u) << "2 fits alone but 3 is linked to it";
    EXPECT_EQ(pasteUp(linked, kWide, 2), 6u);
}

// Measure 2 gets no frame, yet it doesn't end the system: the paste-up passes over it and the last
// marker is still 3.
TEST(PasteupSystem, MeasureWithoutRhythmicLcmIsLeftOut)
{
    Score_bench bench(3);
    oneStaffScore(bench, 3);
    ASSERT_EQ(bench.metaMarkerPoint(2).setUInt32(PROP_RHYTHMIC_LCM, 0), kPacketOk);
    bench.finishDocument();
    bench.layout.m_part_list = {1};
    EXPECT_EQ(pasteUp(bench, kWide), 3u);
    EXPECT_NE(bench.system.findFrameByMeasure(1), nullptr);
    EXPECT_EQ(bench.system.findFrameByMeasure(2), nullptr);
    EXPECT_NE(bench.system.findFrameByMeasure(3), nullptr);
}

TEST(PasteupSystem, PastingUpACopyLeavesTheOriginalAndASecondRunKeepsTheNumbers)
{
    Score_bench bench(4);
    oneStaffScore(bench, 4);
    bench.add(1, 2, item(PACKET_TEXT, 1));
    bench.finishDocument();
    bench.layout.m_part_list = {1};
    // Taken after finishDocument(), so that later differences can only come from the paste-up.
    const std::vector<Core_packet> before = scorePackets(bench.document);

    // The copy must own its packets. If it shared them with the original, the numbers written
    // below would show up in both documents.
    Score_document copy = bench.document;
    Score_system system;
    Score_pasteup_params params;
    params.startAt(1);
    params.setWidth(kWide);
    Score_meta_lists meta;
    Plain_barlines barlines;
    pasteupSystem(params, copy, bench.canvas, bench.layout, system, meta, 0, barlines);
    EXPECT_EQ(scorePackets(bench.document), before) << "the original is untouched";
    const std::vector<Core_packet> first = scorePackets(copy);
    // Without this check the two equalities would also pass if the paste-up wrote nothing.
    EXPECT_NE(first, before) << "the copy got its numbers";

    Score_system again;
    // The first run left its last marker in the params, so the start has to be set again. The
    // width still stands.
    params.startAt(1);
    pasteupSystem(params, copy, bench.canvas, bench.layout, again, meta, 0, barlines);
    EXPECT_EQ(scorePackets(copy), first) << "a second run keeps every number the first gave";
}

// A chunk may end at a barline that nothing pending crosses. The slur from 1 to 3 crosses the
// barlines after 1 and 2, so the first open one is after 3. From 4 nothing is pending and the
// chunk is that single measure.
TEST(PasteupSystem, StripChunkEndsOnlyWhereNothingCrossesTheBarline)
{
    const auto slur = [](bool start, std::uint32_t count) {
        Core_packet packet = item(PACKET_SLUR, count);
        // Both ends carry the same region id, which ties them together as one slur.
        EXPECT_EQ(packet.setUInt16(PROP_REGION_ID, 1), kPacketOk);
        EXPECT_EQ(packet.setEnumCode(PROP_START_OR_END, start ? ENUM_START_OR_END_START : ENUM_START_OR_END_END),
                  kPacketOk);
        return packet;
    };
    Score_bench bench(6);
    oneStaffScore(bench, 6);
    bench.add(1, 1, slur(true, 0));
    bench.add(1, 3, slur(false, 0));
    bench.finishDocument();
    bench.layout.m_part_list = {1};
    bench.layout.m_page_mode = kPageModeContinuous;
    // pasteUp() doesn't touch the strip flag, so setting it once serves both runs below.
    bench.params.setStrip(true);
    EXPECT_EQ(pasteUp(bench, 4000.0f, 1, true), 3u) << "the slur from 1 to 3 holds 2 and 3 in the chunk";
    EXPECT_EQ(pasteUp(bench, 4000.0f, 4, true), 4u) << "nothing pending: one measure a chunk";
}
