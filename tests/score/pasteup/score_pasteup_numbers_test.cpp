// Measure numbers over the first shown staff by "Measure numbering" and
// each marker's own setting; timecodes and hit points on the video staff.
#include "score/pasteup/score_pasteup_numbers.h"

#include "core/core_property_ids.h"
#include "score/layout/score_object.h"
#include "score_obj/score_obj_hitpoint.h"
#include "tests/score/pasteup/pasteup_fixture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pasteup_test::Score_bench;

// The markers of the frames whose box on the staff holds an object of the type.
std::vector<std::int32_t> framesHolding(const Score_system& system, std::size_t staff_idx, const char* type_name)
{
    // A marker is listed once for each matching object, in frame order, so a number placed twice
    // in one measure shows up as a repeated entry and fails the comparison.
    std::vector<std::int32_t> out;
    for (const Score_frame& frame : system.m_frames) {
        // A frame may have fewer boxes than the system has staves; such a frame counts as holding
        // nothing.
        if (staff_idx >= frame.m_boxes.size())
            continue;
        for (const auto& object : frame.m_boxes[staff_idx].m_objects)
            if (std::string(object->typeName()) == type_name)
                out.push_back(frame.m_marker);
    }
    return out;
}

// One change to a measure's marker point. The property decides how it is written: for
// PROP_CONTINUATION_MEASURE the test sets true and does not read value.
struct Marker_setting {
    std::uint32_t marker;
    std::int32_t property;
    std::uint16_t value;  // enum code, or 1 for a bool
};

TEST(PasteupMeasureNumbers, NumberingModesAndMarkerSettings)
{
    struct Case {
        const char* what;
        std::uint16_t numbering;
        std::uint32_t first;
        std::vector<Marker_setting> settings;
        std::vector<std::int32_t> numbered;
    };
    // The system runs from first to measure 4, and numbered lists the measures expected to carry a
    // number. Measure "1" is left out unless forced on, so a system from 1 numbered at each
    // measure gives 2, 3, 4. With 2 a pickup and 4 a continuation, 3 alone remains. A marker's
    // force on or force off wins over the numbering mode.
    const Case cases[] = {
        {"start of systems skips a first measure \"1\"", ENUM_MEASURE_NUMBERING_START_OF_SYSTEMS, 1, {}, {}},
        {"start of systems numbers the first measure", ENUM_MEASURE_NUMBERING_START_OF_SYSTEMS, 3, {}, {3}},
        {"force on shows measure \"1\"",
         ENUM_MEASURE_NUMBERING_START_OF_SYSTEMS,
         1,
         {{1, PROP_SHOW_MEASURE_NUM, ENUM_SHOW_MEASURE_NUM_FORCE_ON}},
         {1}},
        {"each measure, without measure \"1\"", ENUM_MEASURE_NUMBERING_EACH_MEASURE, 1, {}, {2, 3, 4}},
        {"each measure without pickups and continuations",
         ENUM_MEASURE_NUMBERING_EACH_MEASURE,
         1,
         {{2, PROP_MARKER_TYPE, ENUM_MARKER_TYPE_PICKUP}, {4, PROP_CONTINUATION_MEASURE, 1}},
         {3}},
        {"force off hides a number in every mode",
         ENUM_MEASURE_NUMBERING_EACH_MEASURE,
         3,
         {{3, PROP_SHOW_MEASURE_NUM, ENUM_SHOW_MEASURE_NUM_FORCE_OFF}},
         {4}},
        {"force on shows a number with no numbers",
         ENUM_MEASURE_NUMBERING_NO_NUMBERS,
         1,
         {{3, PROP_SHOW_MEASURE_NUM, ENUM_SHOW_MEASURE_NUM_FORCE_ON}},
         {3}},
        {"no numbers", ENUM_MEASURE_NUMBERING_NO_NUMBERS, 2, {}, {}},
    };
    for (const Case& c : cases) {
        Score_bench bench(4);
        bench.addPart(1, 1);
        // The settings are entered before finish(), which makes the system from the document.
        for (const Marker_setting& setting : c.settings) {
            Core_packet& point = bench.metaMarkerPoint(setting.marker);
            // A continuation is a bool property and the others are enum codes, so each needs its
            // own setter.
            if (setting.property == PROP_CONTINUATION_MEASURE)
                ASSERT_EQ(point.setBool(setting.property, true), kPacketOk);
            else
                ASSERT_EQ(point.setEnumCode(setting.property, setting.value), kPacketOk);
        }
        bench.finish(c.first, 4);
        bench.layout.m_measure_numbering = c.numbering;
        pasteupSystemMeasureNumbers(bench.params, bench.document, &bench.canvas, bench.layout, bench.system);
        EXPECT_EQ(framesHolding(bench.system, 0, "measure number"), c.numbered) << c.what;
    }
}

TEST(PasteupMeasureNumbers, MultiBarRestShowsItsFirstMeasureOnly)
{
    Score_bench bench(4);
    bench.addPart(1, 1);
    bench.finish(1, 4);
    // Measures 2 and 3 folded into one rest frame.
    Score_frame& rest = bench.system.m_frames[1];
    // Frame 1 becomes a rest that spans measures 2 to 3, and the frame of measure 3 at index 2 is
    // then removed, as the rest now covers it. Erasing behind frame 1 leaves that frame in its
    // place.
    rest.m_is_measure = false;
    rest.m_is_mbar_rest = true;
    rest.m_mbar_rest_marker_start = 2;
    rest.m_mbar_rest_marker_end = 3;
    bench.system.m_frames.erase(bench.system.m_frames.begin() + 2);
    pasteupSystemMeasureNumbers(bench.params, bench.document, &bench.canvas, bench.layout, bench.system);
    // Measure 1 has no number by the rule for "1", the rest shows its start, 2, and counting goes
    // on at 4, so the folded measure 3 does not appear.
    EXPECT_EQ(framesHolding(bench.system, 0, "measure number"), (std::vector<std::int32_t>{2, 4}));
}

TEST(PasteupMeasureNumbers, NumbersStandOnTheFirstShownStaff)
{
    Score_bench bench(2);
    bench.addPart(1, 1);
    bench.addPart(2, 1);
    bench.finish(1, 2);
    // Hiding the top staff moves the numbers to index 1. They must not stay in the hidden staff's
    // box, nor appear on both staves.
    bench.system.m_staves[0].m_is_hidden = true;
    pasteupSystemMeasureNumbers(bench.params, bench.document, &bench.canvas, bench.layout, bench.system);
    EXPECT_TRUE(framesHolding(bench.system, 0, "measure number").empty());
    EXPECT_EQ(framesHolding(bench.system, 1, "measure number"), std::vector<std::int32_t>{2});
}

// A quarter at 60 a minute: each measure (a whole note) lasts 4 seconds.
Core_packet slowTempo()
{
    Core_packet packet(PACKET_TEMPO);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, 0), kPacketOk);
    // The beat is 1 / 4, a quarter, and at 60 a minute it lasts one second. Measure 1 thus starts
    // at 0 seconds, measure 2 at 4 and measure 3 at 8, which the hit point test counts on.
    EXPECT_EQ(packet.setUInt32(PROP_BEAT_COUNT, 1), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_BEAT_DIVIS, 4), kPacketOk);
    EXPECT_EQ(packet.setDouble(PROP_BEATS_PER_MIN, 60.0), kPacketOk);
    return packet;
}

Core_packet hitpointAt(std::uint32_t seconds, const char16_t* label)
{
    Core_packet packet(PACKET_HITPOINT);
    // The seconds go in the third of the four fields, so 5 is shown as 00:00:05,00.
    const std::vector<std::uint32_t> timecode = {0, 0, seconds, 0};
    EXPECT_EQ(packet.setUInt32Vector(PROP_TIMECODE, timecode), kPacketOk);
    EXPECT_EQ(packet.setString(PROP_SCORE_TEXT, label), kPacketOk);
    return packet;
}

// The part has one staff, so index 1 is the video staff. With the views off no frame may hold a
// timecode; with them on measures 1 and 3 do, and the pickup in measure 2 is passed over.
TEST(PasteupTimecodes, OnlyWithTheVideoStaffAndNotOnPickups)
{
    for (const bool video : {false, true}) {
        Score_bench bench(3);
        bench.addPart(1, 1);
        bench.add(0, 1, slowTempo());
        ASSERT_EQ(bench.metaMarkerPoint(2).setEnumCode(PROP_MARKER_TYPE, ENUM_MARKER_TYPE_PICKUP), kPacketOk);
        bench.finish(1, 3, true);
        bench.layout.m_video_staff_views = video ? ENUM_VIDEO_STAFF_VIEWS_BOTH : ENUM_VIDEO_STAFF_VIEWS_NONE;
        pasteupSystemTimecodes(bench.params, bench.document, &bench.canvas, bench.layout, bench.system);
        // No hit points are entered here, so this call must leave the timecodes as they are.
        pasteupSystemHitpoints(bench.params, bench.document, &bench.canvas, bench.layout, bench.system);
        const std::vector<std::int32_t> expected =
            video ? std::vector<std::int32_t>{1, 3} : std::vector<std::int32_t>();
        EXPECT_EQ(framesHolding(bench.system, 1, "timecode"), expected) << video;
        EXPECT_TRUE(framesHolding(bench.system, 0, "timecode").empty());
    }
}

// Measure 1 lasts from 0 to 4 seconds and measure 2 from 4 to 8. Second 5 falls in measure 2, and
// second 8, the very end of the system, still goes to measure 2 instead of being dropped. Second 9
// lies past the end and gets no object.
TEST(PasteupHitpoints, PlacedWhereTheirTimeFallsIncludingTheSystemsEnd)
{
    // Measures 1 and 2 in the system: 0 to 8 seconds.
    Score_bench bench(3);
    bench.addPart(1, 1);
    bench.add(0, 1, slowTempo());
    Core_packet_list& header = bench.document.headerPackets();
    header.pushBack(hitpointAt(0, u"start"));
    header.pushBack(hitpointAt(5, u"inside"));
    header.pushBack(hitpointAt(8, u"end"));
    header.pushBack(hitpointAt(9, u"after"));
    // A hit point without a timecode has no place in time and must be skipped without disturbing
    // the others.
    header.pushBack(Core_packet(PACKET_HITPOINT));
    // The document has three measures but the system ends with the second, so second 8 is both the
    // system's end and the start of a measure outside it.
    bench.finish(1, 2, true);
    bench.layout.m_video_staff_views = ENUM_VIDEO_STAFF_VIEWS_BOTH;
    pasteupSystemHitpoints(bench.params, bench.document, &bench.canvas, bench.layout, bench.system);

    std::vector<std::string> placed;
    for (const Score_frame& frame : bench.system.m_frames)
        for (const auto& object : frame.m_boxes[1].m_objects)
            if (object->isHitpoint()) {
                // isHitpoint() is checked first, which is what makes this cast valid.
                const auto& hitpoint = static_cast<const Score_obj_hitpoint&>(*object);
                placed.push_back(std::to_string(frame.m_marker) + " " + toUtf8(hitpoint.m_hitpoint_label) + " " +
                                 toUtf8(hitpoint.m_hitpoint_timestr));
            }
    // Each entry joins the frame's marker, the label and the time text, so a hit point in the
    // wrong measure or with a wrong time fails as well as a missing one.
    EXPECT_EQ(placed, (std::vector<std::string>{"1 start 00:00:00,00", "2 inside 00:00:05,00", "2 end 00:00:08,00"}));
}

}  // namespace
