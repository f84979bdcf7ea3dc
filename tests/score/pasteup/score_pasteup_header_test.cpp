// The frames in front of a system's first measure and the cut frame, as a
// text dump of their kinds, widths and objects.
#include "score/pasteup/score_pasteup_header.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_object.h"
#include "score/maps/score_time.h"
#include "score/pasteup/score_pasteup_frames_dump.h"
#include "score_obj/score_con_title.h"
#include "score_tools/score_channel.h"
#include "tests/score/pasteup/frames_fixture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using frames_test::Frames_bench;

// Spelled note names.
constexpr std::int32_t kBFlat = 19;
constexpr std::int32_t kFSharp = 12;

// Complete dump of a one-staff header with just a clef in it. Tests compare against the whole
// string, so an extra frame, box or sign fails them; equal width and natural mean that nothing
// widened the frame.
constexpr const char* kClefOnly = "header marker=0 width=15.75 natural=15.75 x=0.00\n"
                                  "  box 0: clef@0\n";

// A cut mark as entered: at count / divis of its measure.
Core_packet cutFlow(std::uint16_t direction, std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(PACKET_FLOW);
    packet.setEnumCode(PROP_FLOW_DIRECTION, direction);
    // The same fraction goes into both the specific and the rhythmic pair, so the mark has one
    // place whichever pair is read. divis must not be 0; a mark at the start of a measure is
    // entered as 0 / 1.
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_RHYTHMIC_DIVIS, divis);
    return packet;
}

// Lays out the header of a system that starts at marker and returns its text. Callers enter their
// signs and call build() on the bench first.
std::string headerDump(Frames_bench& bench, std::uint32_t marker)
{
    return dumpPasteupFrames(bench.header(marker));
}

// The key is entered at measure 1 alone, so the header at measure 5 shows whether a key still in
// force is repeated there, unlike a time signature.
TEST(SystemHeader, KeySignatureInEveryHeaderButNoneForCMajor)
{
    struct Case {
        const char* what;
        std::int32_t fifths;
        std::uint32_t transposition;
        std::int32_t sounding;
        bool shown;
    };
    // The written key depends on both the fifths and the display. A B flat part is written a whole
    // tone above its sound, which adds two sharps: C major goes from 0 to 2 and shows a signature,
    // B flat major from -2 to 0 and shows none. In concert display the fifths stay as entered.
    const Case cases[] = {
        {"D major shows its two sharps in the first header", 2, ENUM_SCORE_TRANSPOSITION_DEFAULT, 2, true},
        {"C major shows nothing", 0, ENUM_SCORE_TRANSPOSITION_DEFAULT, 2, false},
        {"C major in concert display of a B flat part shows nothing", 0, ENUM_SCORE_TRANSPOSITION_DEFAULT, kBFlat,
         false},
        {"C major transposed for a B flat part shows the written key", 0, ENUM_SCORE_TRANSPOSITION_TRANSPOSED, kBFlat,
         true},
        {"B flat major transposed for a B flat part is written in C: none", -2, ENUM_SCORE_TRANSPOSITION_TRANSPOSED,
         kBFlat, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench;
        bench.key(1, c.fifths);
        bench.layout.m_score_transposition = c.transposition;
        TSounding_info sounding;
        sounding.m_sounding_pitch = c.sounding;
        // The sounding pitch goes straight into the part's map, at the start of measure 1, so it
        // holds for both systems looked at below.
        bench.part().maps().soundingMap(1).setValue({1, 0, 1, 0}, sounding);
        bench.build();
        // One bench serves both systems: the first of the score and a later one without a key
        // change of its own.
        for (std::uint32_t marker : {1u, 5u}) {
            const std::string dump = headerDump(bench, marker);
            EXPECT_EQ(dump.find("keysig@0") != std::string::npos, c.shown) << "system at " << marker << "\n" << dump;
        }
    }
}

TEST(SystemHeader, TimeSignatureOnlyWhereItStartsOrAtTheScoreStart)
{
    Frames_bench bench;
    bench.time(1, 4, 4);
    bench.time(5, 3, 4);
    bench.build();
    struct Case {
        std::uint32_t marker;
        bool shown;
    };
    // Measures 3 and 6 lie inside a stretch of 4/4 and of 3/4, where the signature is in force but
    // does not start, so their headers leave it out. Measure 5 shows that a later system gets one
    // when the change falls on its first measure.
    for (const Case c : {Case{1, true}, Case{3, false}, Case{5, true}, Case{6, false}}) {
        const std::string dump = headerDump(bench, c.marker);
        EXPECT_EQ(dump.find("timesig@0") != std::string::npos, c.shown) << "system at " << c.marker << "\n" << dump;
    }
}

TEST(SystemHeader, HiddenTimeSignatureOnlyWhenRevealed)
{
    for (bool reveal : {false, true}) {
        Frames_bench bench;
        // time() hands back the entered packet, so the hidden flag is on it before build() reads
        // the score.
        bench.time(1, 4, 4).setBool(PROP_HIDDEN, true);
        bench.layout.m_reveal_hidden = reveal;
        bench.build();
        // The search leaves out the "@0" so that a time signature at any position in the header
        // counts. With the flag set on the packet, its presence must equal the reveal setting.
        EXPECT_EQ(headerDump(bench, 1).find("timesig") != std::string::npos, reveal);
    }
}

TEST(SystemHeader, CMajorHeaderHoldsTheClefAlone)
{
    Frames_bench bench;
    // C major is entered as a real key change here, not left out, so the test covers a key packet
    // that has nothing to draw.
    bench.key(1, 0);
    bench.build();
    EXPECT_EQ(headerDump(bench, 3), kClefOnly);
}

TEST(SystemHeader, TitleFrameFollowsTheSettingOfFirstAndLaterSystems)
{
    Frames_bench bench;
    bench.layout.m_systitle_first = ENUM_SYSTITLE_FIRST_PART_NAME;
    bench.layout.m_systitle_following = ENUM_SYSTITLE_FIRST_NONE;
    bench.layout.m_title_gap = 7.5f;
    bench.build();
    // Just the first line is compared, since the clef's header frame follows the title frame in
    // the same dump.
    const std::string first = headerDump(bench, 1);
    // "Flute", five characters of 8, and the title gap.
    EXPECT_EQ(first.substr(0, first.find('\n')), "title marker=0 width=47.50 natural=47.50 x=0.00") << first;
    EXPECT_EQ(headerDump(bench, 3), kClefOnly) << "later systems have no title frame";

    // The layout still says "none" for later systems, so the title can come only from this marker
    // point. The test calls pasteupSystemHeader() itself to hand that point in. The abbreviation
    // "Fl." is three characters of 8, which with the gap of 7.5 gives 31.50.
    Core_packet marker_point = score_test::markerPoint(3, frames_test::kLcm, frames_test::kLcm);
    marker_point.setEnumCode(PROP_SYSTITLE_MEASURE, ENUM_SYSTITLE_FIRST_PART_ABBR);
    std::vector<Score_frame> group;
    pasteupSystemHeader(bench.params, bench.document, bench.canvas, bench.layout, bench.system, 3, marker_point, group);
    EXPECT_EQ(dumpPasteupFrames(group), std::string("title marker=0 width=31.50 natural=31.50 x=0.00\n") + kClefOnly)
        << "the measure's own setting gives a title frame, of the abbreviation";
}

TEST(SystemHeader, IndentAndBracketFramesStandBeforeTheHeader)
{
    Frames_bench bench(12, 2);
    // Sharing a brace group number is what pairs the two staves; the bench sets no bracket option
    // for it.
    bench.system.m_staves[0].m_brace_group = 1;
    bench.system.m_staves[1].m_brace_group = 1;
    bench.build();
    Core_packet marker_point = score_test::markerPoint(1, frames_test::kLcm, frames_test::kLcm);
    // The indent is given in staff spaces: 4 spaces of 5 make the 20.00 of the indent frame. The
    // frames come out in the order indent, bracket, header, each still at x 0 because placing them
    // is not part of this call.
    marker_point.setFloat(PROP_SYSTEM_INDENT, 4.0f);
    std::vector<Score_frame> group;
    pasteupSystemHeader(bench.params, bench.document, bench.canvas, bench.layout, bench.system, 1, marker_point, group);
    EXPECT_EQ(dumpPasteupFrames(group), "indent marker=0 width=20.00 natural=20.00 x=0.00\n"
                                        "bracket marker=0 width=6.88 natural=6.88 x=0.00\n"
                                        "header marker=0 width=15.75 natural=15.75 x=0.00\n"
                                        "  box 0: clef@0\n"
                                        "  box 1: clef@0\n")
        << "a brace pair gets the bracket frame with \"Show brackets\" None";
}

TEST(SystemHeader, NothingOnTheStrip)
{
    Frames_bench bench;
    bench.build();
    // The flag is set after build(), so the document and layout are the same as for a normal
    // system and the empty result comes from the flag alone.
    bench.params.setStrip(true);
    EXPECT_TRUE(bench.header(1).empty());
}

// The frame stands for the whole hidden stretch and is ten spaces of 5, so 50.00 wide, whether it
// holds one mark or two. An end mark at the start of measure 9 belongs to the measure after the
// cut and is therefore not drawn in the frame.
TEST(CutFrame, CutOfMeasures5To8GivesOneTenSpaceFrameWithBothMarks)
{
    struct Case {
        const char* what;
        std::uint32_t end_marker;
        std::uint32_t end_count;
        const char* dump;
    };
    const Case cases[] = {
        {"to the end of measure 8: start and end marks", 8, frames_test::kLcm,
         "cut marker=0 width=50.00 natural=50.00 x=0.00\n  box 0: flow@0 flow@1\n"},
        {"to the start of measure 9: the start mark only", 9, 0,
         "cut marker=0 width=50.00 natural=50.00 x=0.00\n  box 0: flow@0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench;
        bench.addMeta(5, cutFlow(ENUM_FLOW_DIRECTION_CUT_START, 0, 1));
        // A count of 0 takes divis 1, giving the start of the measure without a zero divisor.
        // Otherwise count and divis are equal, as in kLcm / kLcm, which is the full length and so
        // the end of the measure.
        const Core_packet end = cutFlow(ENUM_FLOW_DIRECTION_CUT_END, c.end_count, c.end_count == 0 ? 1 : c.end_count);
        bench.addMeta(c.end_marker, end);
        bench.layout.m_hide_cuts = true;
        bench.build();
        std::vector<Score_frame> group;
        // Measure 9 is the first one shown after the cut, and the cut frame is asked for by that
        // measure, not by the measure where the cut starts.
        pasteupCutFrame(bench.params, bench.document, bench.canvas, bench.layout, bench.system, 9, group);
        EXPECT_EQ(dumpPasteupFrames(group), c.dump);
        // The start mark carries the number now stored in the cut's own packet.
        Score_part_filter filter = Score_part_filter::ofType(PACKET_FLOW);
        // Type and marker together narrow the search to the start mark in measure 5; the end mark
        // is also a flow packet but lies in measure 8 or 9. The packet is read after pasteup,
        // since cutFlow() gives it no number.
        filter.setMarker(5);
        Score_part_cursor cursor = bench.document.metapart().cursorAtMarkerFiltered(5, filter);
        ASSERT_TRUE(cursor.stepForward());
        std::uint32_t stored = 0;
        ASSERT_EQ(cursor.packet()->getUInt32(PROP_SCORE_OBJNUM, stored), kPacketOk);
        // These two checks stop the test before the indexing below, which would be undefined on an
        // empty group or box.
        ASSERT_FALSE(group.empty());
        ASSERT_FALSE(group[0].m_boxes[0].m_objects.empty());
        EXPECT_EQ(group[0].m_boxes[0].m_objects[0]->m_score_objnum, static_cast<std::int32_t>(stored));
    }
}

// The width is the text's plus the accidental glyph's: "Cl. in B" is 8 characters of 8, so 64, and
// the flat adds 4 for 68. A pitch out of range still gets its "in", with a question mark and no
// glyph, which leaves 64.
TEST(StaffTitle, InstrumentShownInItsKeyGetsTheKeyAndItsAccidental)
{
    struct Case {
        const char* what;
        std::int32_t show;
        std::uint32_t display;
        std::int32_t sounding;
        const char16_t* text;
        std::int32_t glyph;
        float width;
    };
    // Characters of 8; the flat glyph 4 wide, the sharp 5.
    const Case cases[] = {
        {"in B flat", ENUM_SHOW_TRANSPOSITION_INKEY, ENUM_SCORE_TRANSPOSITION_DEFAULT, kBFlat, u"Cl. in B",
         kTitleGlyphFlat, 68.0f},
        {"in F sharp, transposed", ENUM_SHOW_TRANSPOSITION_INKEY, ENUM_SCORE_TRANSPOSITION_TRANSPOSED, kFSharp,
         u"Cl. in F", kTitleGlyphSharp, 69.0f},
        {"concert pitch shows no key", ENUM_SHOW_TRANSPOSITION_INKEY, ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH, kBFlat,
         u"Cl.", kTitleGlyphNone, 24.0f},
        {"not asked to show it", ENUM_SHOW_TRANSPOSITION_NONE, ENUM_SCORE_TRANSPOSITION_DEFAULT, kBFlat, u"Cl.",
         kTitleGlyphNone, 24.0f},
        {"a sounding pitch out of range", ENUM_SHOW_TRANSPOSITION_INKEY, ENUM_SCORE_TRANSPOSITION_DEFAULT, 40,
         u"Cl. in ?", kTitleGlyphNone, 64.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench;
        bench.layout.m_score_transposition = c.display;
        Score_instrument instrument;
        instrument.m_show_transposition = c.show;
        instrument.m_sounding_pitch = c.sounding;
        // measureStaffTitle() appends the key to this string in place, so each case needs a fresh
        // name.
        ustring text = u"Cl.";
        float width = 0.0f;
        std::int32_t glyph = 0;
        measureStaffTitle(bench.params, bench.canvas, bench.layout, instrument, text, width, glyph);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(glyph, c.glyph);
        EXPECT_FLOAT_EQ(width, c.width);
    }
}

// The name's key glyph is measured at the size the title draws it: on a
// larger staff space the glyph set's glyph grows, the name's text does not.
TEST(StaffTitle, KeyGlyphIsMeasuredAtTheSizeTheTitleDrawsIt)
{
    Frames_bench bench;
    Score_instrument instrument;
    instrument.m_show_transposition = ENUM_SHOW_TRANSPOSITION_INKEY;
    instrument.m_sounding_pitch = kBFlat;
    ustring text = u"Cl.";
    float at_five = 0.0f;
    std::int32_t glyph = 0;
    measureStaffTitle(bench.params, bench.canvas, bench.layout, instrument, text, at_five, glyph);
    ASSERT_EQ(glyph, kTitleGlyphFlat);

    // The staff space and the glyph widths are doubled together, as a larger glyph set would have
    // them. The text width must stay the same through this.
    bench.layout.m_space_height = 2.0f * frames_test::kSpace;
    for (auto& [id, g] : bench.layout.m_glyphset.m_glyphs.own())
        g.m_x_to_right *= 2.0f;
    const float scale = titleGlyphScale(bench.layout);
    // With a scale of 1 the scaled and unscaled glyph would measure alike and the last check would
    // prove nothing.
    ASSERT_LT(scale, 1.0f);
    // The first call left the key in the string, so the bare name is put back; otherwise the key
    // would be appended to it again.
    text = u"Cl.";
    float at_ten = 0.0f;
    measureStaffTitle(bench.params, bench.canvas, bench.layout, instrument, text, at_ten, glyph);
    // The flat is read after the doubling, so half of it is what at_five contained. Starting from
    // 68 with a flat now 8 wide, the expected width is 68 - 4 + 8 * scale.
    const float flat = bench.layout.glyph(kTitleGlyphFlat, false).m_x_to_right;
    EXPECT_FLOAT_EQ(at_ten, at_five - flat / 2.0f + scale * flat);
}

TEST(CutFrame, BareCutRegionGivesMarksWithoutNumbers)
{
    // A cut region with no packet behind it (the getters would raise the
    // packet error on an empty packet).
    Frames_bench bench;
    bench.layout.m_hide_cuts = true;
    bench.build();
    // The region covers measures 5 to 8 with measure 9 next, and goes into the cuts map after
    // build(), so no flow packet stands in the document for it.
    TRegion_pair region;
    region.m_start_pos = Score_pos{5, 0, 1, 0};
    region.m_end_pos = Score_pos{8, frames_test::kLcm, frames_test::kLcm, 0};
    region.m_next_pos = Score_pos{9, 0, 1, 0};
    bench.layout.m_cuts_map.m_pairs.push_back(region);
    std::vector<Score_frame> group;
    ASSERT_NO_THROW(pasteupCutFrame(bench.params, bench.document, bench.canvas, bench.layout, bench.system, 9, group));
    ASSERT_EQ(group.size(), 1u);
    // An object number of 0 means that the mark has no packet to refer to.
    for (const auto& object : group[0].m_boxes[0].m_objects)
        EXPECT_EQ(object->m_score_objnum, 0);
}

TEST(CutFrame, NothingWhileCutsAreShown)
{
    Frames_bench bench;
    bench.build();
    std::vector<Score_frame> group;
    pasteupCutFrame(bench.params, bench.document, bench.canvas, bench.layout, bench.system, 9, group);
    EXPECT_TRUE(group.empty());
}

}  // namespace

namespace {

// The edge lies halfway through measure 3, while key and time were entered at measure 1. Unlike a
// system header, the strip's header shows the time signature there too, because it gives what is
// in force. The width of 75.00 is 50 plus five spaces of 5; natural keeps the 43.00 of the signs.
TEST(StripHeader, SignsInForceAtTheEdgeAndRoomForTheAbbreviation)
{
    Frames_bench bench(12, 2);
    bench.system.m_staves[0].m_brace_group = 1;
    bench.system.m_staves[1].m_brace_group = 1;
    bench.key(1, 2);
    bench.time(1, 4, 4);
    // The strip header is built in the continuous page mode and stays empty without it.
    bench.layout.m_page_mode = ENUM_PAGE_MODE_CONTINUOUS;
    bench.build();
    Score_system header;
    pasteupStripHeader(bench.params, bench.document, bench.canvas, bench.layout, bench.system, {3, 2, 4, 0}, header);
    ASSERT_EQ(header.m_staves.size(), 2u);
    // "Fl." (50 wide in the layout's default font on this canvas) and five
    // spaces outgrow the signs.
    EXPECT_EQ(dumpPasteupFrames(header.m_frames), "bracket marker=0 width=10.00 natural=10.00 x=0.00\n"
                                                  "header marker=0 width=75.00 natural=43.00 x=0.00\n"
                                                  "  box 0: clef@0 keysig@0 timesig@0\n"
                                                  "  box 1: clef@0 keysig@0 timesig@0\n");
}

TEST(StripHeader, RoomForTheTempoInForceAtTheEdge)
{
    // A quarter at 132.25 in measure 1: the first staff's header makes room for
    // its metronome text, wider than the abbreviation.
    Frames_bench bench(12, 2);
    bench.layout.m_page_mode = ENUM_PAGE_MODE_CONTINUOUS;
    Core_packet tempo(PACKET_TEMPO);
    tempo.setUInt32(PROP_RHYTHMIC_COUNT, 0);
    tempo.setUInt32(PROP_BEAT_COUNT, 1);
    tempo.setUInt32(PROP_BEAT_DIVIS, 4);
    tempo.setDouble(PROP_BEATS_PER_MIN, 132.25);
    bench.addMeta(1, tempo);
    bench.build();
    // The first header is made before the tempo map exists, so the entered packet has no effect on
    // it yet. It serves as the measure to compare with.
    Score_system without;
    pasteupStripHeader(bench.params, bench.document, bench.canvas, bench.layout, bench.system, {3, 2, 4, 0}, without);
    // From here on the tempo of measure 1 is known to be in force at the edge in measure 3. The
    // two calls around this line differ in nothing else.
    buildTempoMap(bench.document);
    Score_system with;
    pasteupStripHeader(bench.params, bench.document, bench.canvas, bench.layout, bench.system, {3, 2, 4, 0}, with);
    ASSERT_FALSE(without.m_frames.empty());
    ASSERT_FALSE(with.m_frames.empty());
    // The header frame is the last of the group, so back() finds it whether or not a bracket frame
    // comes first.
    EXPECT_GT(with.m_frames.back().m_width, without.m_frames.back().m_width);
}

TEST(StripHeader, NothingOutsideTheContinuousMode)
{
    // The page mode is left as the bench sets it. Both the frames and the staves must stay empty,
    // so a caller gets no half-filled system.
    Frames_bench bench;
    bench.build();
    Score_system header;
    pasteupStripHeader(bench.params, bench.document, bench.canvas, bench.layout, bench.system, {3, 0, 1, 0}, header);
    EXPECT_TRUE(header.m_frames.empty());
    EXPECT_TRUE(header.m_staves.empty());
}

}  // namespace
