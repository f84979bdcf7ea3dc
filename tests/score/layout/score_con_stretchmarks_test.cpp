// Region markings in a system: a region entry read into the anchors, clipped
// where the span runs past the system or starts in a hidden measure, and the
// anchors' objects looked up.
#include "score/layout/score_con_stretchmarks.h"

#include "core/core_property_ids.h"
#include "score/layout/score_object.h"
#include "score/layout/score_records_dump.h"
#include "score/layout/score_system.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks how a region marking finds its place in a system. regionSystem builds one small system
// with a hidden measure, regionOf the region entry, and attach runs attachToFrame and hands the
// connector to the system, whose record dump is then compared with a stored line. The later tests
// skip the attaching and write anchors by hand, to try the object lookup and the comparison of a
// region's position with its anchor. A change to the frames or objects of regionSystem shifts the
// indices that the expected lines and rows name.
constexpr std::uint32_t kEnd = 0xFFFFFFFEu;

// A note or rest at a count of its frame (lcm 4).
class Anchor_object : public Score_object {
public:
    Anchor_object(bool note, std::int32_t count, std::int32_t grace, std::int32_t voice) : m_note(note), m_voice(voice)
    {
        m_rh_count = count;
        m_grace_num = grace;
    }
    bool isNoteObject() const override { return m_note; }
    bool isRest() const override { return !m_note; }
    std::int32_t voice() const override { return m_voice; }

    bool m_note;
    std::int32_t m_voice;
};

// A plain object that is neither note nor rest.
class Other_object : public Score_object {};

Score_frame measureFrame(std::int32_t marker)
{
    Score_frame frame;
    frame.m_marker = marker;
    frame.m_is_measure = true;
    // An object's count is measured against this number: position 1/2 matches an object at count
    // 2, because 1 * 4 equals 2 * 2.
    frame.m_rhythmic_lcm = 4;
    frame.m_boxes.resize(1);
    return frame;
}

// Measures 10 to 13 on one staff (part 7, staff 2); measure 11 is hidden
// behind a cut frame. Frames: 0 header, 1 m10, 2 cut, 3 m12, 4 m13, 5
// trailer. Measure 10's box: a grace note at count 0, the voice-1 note at
// count 0, a clef-like object, a voice-2 rest and a voice-1 note at count 2.
Score_system regionSystem()
{
    Score_system system;
    system.m_first_marker = 10;
    system.m_last_marker = 13;
    Score_sys_staff staff;
    staff.m_part_id = 7;
    staff.m_staff_num = 2;
    system.appendStaff(staff);

    Score_frame header;
    header.m_is_system_header = true;
    header.m_attached_marker = 10;
    header.m_boxes.resize(1);
    system.m_frames.push_back(std::move(header));
    Score_frame m10 = measureFrame(10);
    // The push order fixes the object indices 0 to 4 that the tests name. The box is filled before
    // the frame is moved into the system, since m10 must not be used after the move.
    auto& objects = m10.m_boxes[0].m_objects;
    objects.push_back(std::make_unique<Anchor_object>(true, 0, 1, 1));
    objects.push_back(std::make_unique<Anchor_object>(true, 0, 0, 1));
    objects.push_back(std::make_unique<Other_object>());
    objects.push_back(std::make_unique<Anchor_object>(false, 2, 0, 2));
    objects.push_back(std::make_unique<Anchor_object>(true, 2, 0, 1));
    system.m_frames.push_back(std::move(m10));
    Score_frame cut;
    cut.m_is_cut_frame = true;
    cut.m_boxes.resize(1);
    system.m_frames.push_back(std::move(cut));
    // Both measures have empty boxes, so an anchor there has a frame but finds no object, which
    // the dump shows as 65535.
    system.m_frames.push_back(measureFrame(12));
    system.m_frames.push_back(measureFrame(13));
    Score_frame trailer;
    trailer.m_is_system_trailer = true;
    trailer.m_boxes.resize(1);
    system.m_frames.push_back(std::move(trailer));

    // The region runs from 0 to 1/1 of measure 11, the whole of it; the cut frame alone does not
    // tell which measure is hidden.
    TRegion_pair hidden;
    hidden.m_start_pos = Score_pos(11, 0, 1);
    hidden.m_end_pos = Score_pos(11, 1, 1);
    system.m_hidden_regions.m_pairs.push_back(hidden);
    return system;
}

TRegion_pair regionOf(Score_pos start, Score_pos end, std::int32_t side = kStaffSideAbove)
{
    TRegion_pair region;
    region.m_start_pos = start;
    region.m_end_pos = end;
    region.m_objnum = 31;
    region.m_staff_side = side;
    region.m_start_pkt = Core_packet(PACKET_HAIRPIN);
    return region;
}

// The connector's line of the system's records dump.
std::string connectorLine(const Score_system& system)
{
    std::string out;
    dumpSystemRecords(system, 0, 0, out);
    const std::size_t at = out.find("connector 0");
    // When the line is missing the whole dump is returned, so a failed comparison shows what the
    // system holds.
    if (at == std::string::npos)
        return out;
    return out.substr(at, out.find('\n', at) - at);
}

// The system owns the connector and marks only points to it, so the pointer is good as long as the
// system lives.
struct Attached {
    Score_system system;
    Score_con_stretchmarks* marks = nullptr;
    bool attached = false;
};

Attached attach(const TRegion_pair& region)
{
    Attached result{regionSystem()};
    auto marks = std::make_unique<Score_con_stretchmarks>();
    // The order matters: the connector is attached while still local, its address is taken, and
    // only then is it moved, which empties the local pointer. It is handed over even when the
    // attach fails, so result.marks is set either way.
    result.attached = marks->attachToFrame(result.system, 0, region);
    result.marks = marks.get();
    result.system.m_connectors.push_back(std::move(marks));
    return result;
}

TEST(StretchmarksAttach, RegionEntriesGiveTheSegmentOfTheSystem)
{
    struct Case {
        const char* shows;
        TRegion_pair region;
        const char* golden;
        bool start_detached;
        bool end_detached;
    };
    // There are two ways of clipping. Past the system's range only the anchor moves and the pair
    // keeps the region's own position, so the two can part: pair 15:0/1 against anchor 13:-2/1 is
    // detached. In a hidden measure the pair moves with the anchor, so they agree and nothing is
    // detached: a start at 11:1/4 becomes 12:0/4 in both. A count of -2 is the end of a measure.
    const Case cases[] = {
        {"a span from two systems before to two systems after runs from count 0 of the first measure frame "
         "to the system's end, detached at both ends",
         regionOf(Score_pos(4, 1, 4), Score_pos(19, 2, 4)),
         "connector 0 - part 7 staff-num 2 objnum 31 above 1 staff 0 level 47 revealed 0 start frame 1 staff 0 "
         "object 1 at 10:0/1g0 end frame - staff 0 object 0 at 13:-2/1g0 pair 4:1/4g0 to 19:2/4g0",
         true, true},
        {"a start on a grace note at count 0 of the first measure counts as before the system: the start "
         "moves to count 0 of the first measure frame and keeps its grace number",
         regionOf(Score_pos(10, 0, 4, 1), Score_pos(12, 2, 4), kStaffSideBelow),
         "connector 0 - part 7 staff-num 2 objnum 31 above 0 staff 0 level 47 revealed 0 start frame 1 staff 0 "
         "object 0 at 10:0/1g1 end frame 3 staff 0 object 65535 at 12:2/4g0 pair 10:0/4g1 to 12:2/4g0",
         false, false},
        {"a start in the hidden measure moves to the first shown position after it, and the pair start with it",
         regionOf(Score_pos(11, 1, 4), Score_pos(13, 1, 4)),
         "connector 0 - part 7 staff-num 2 objnum 31 above 1 staff 0 level 47 revealed 0 start frame 3 staff 0 "
         "object 65535 at 12:0/4g0 end frame 4 staff 0 object 65535 at 13:1/4g0 pair 12:0/4g0 to 13:1/4g0",
         false, false},
        {"an end in the hidden measure moves back to the end of the measure before it",
         regionOf(Score_pos(10, 2, 4), Score_pos(11, 2, 4)),
         "connector 0 - part 7 staff-num 2 objnum 31 above 1 staff 0 level 47 revealed 0 start frame 1 staff 0 "
         "object 3 at 10:2/4g0 end frame 1 staff 0 object 65535 at 10:-2/4g0 pair 10:2/4g0 to 10:-2/4g0",
         false, false},
        {"a span that begins inside and runs on keeps its start and runs to the system's end",
         regionOf(Score_pos(12, 1, 4), Score_pos(15, 0, 1), kStaffSideNone),
         "connector 0 - part 7 staff-num 2 objnum 31 above 0 staff 0 level 47 revealed 0 start frame 3 staff 0 "
         "object 65535 at 12:1/4g0 end frame - staff 0 object 0 at 13:-2/1g0 pair 12:1/4g0 to 15:0/1g0",
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Attached a = attach(c.region);
        ASSERT_TRUE(a.attached);
        EXPECT_EQ(connectorLine(a.system), c.golden);
        EXPECT_EQ(a.marks->startDetachedFromPair(), c.start_detached);
        EXPECT_EQ(a.marks->endDetachedFromPair(), c.end_detached);
        // The dump prints above 0 both for a marking below and for one with no side, so the side
        // itself is checked apart.
        EXPECT_EQ(a.marks->m_staff_side, c.region.m_staff_side);
    }
}

TEST(StretchmarksAttach, ReadsStaffDistanceAndOffsetFromThePacket)
{
    TRegion_pair region = regionOf(Score_pos(10, 0, 4), Score_pos(12, 0, 4));
    ASSERT_EQ(region.m_start_pkt.setFloat(PROP_STAFF_DISTANCE, -3.5f), 0);
    ASSERT_EQ(region.m_start_pkt.setFloat(PROP_HORIZONTAL_OFFSET, 0.75f), 0);
    Attached a = attach(region);
    ASSERT_TRUE(a.attached);
    EXPECT_TRUE(a.marks->m_has_staff_distance);
    EXPECT_FLOAT_EQ(a.marks->m_staff_distance, -3.5f);
    EXPECT_FLOAT_EQ(a.marks->m_horizontal_offset, 0.75f);

    Attached plain = attach(regionOf(Score_pos(10, 0, 4), Score_pos(12, 0, 4)));
    // Without the property, the flag is what tells no staff distance from a distance of 0; an
    // absent horizontal offset simply reads as 0.
    EXPECT_FALSE(plain.marks->m_has_staff_distance);
    EXPECT_FLOAT_EQ(plain.marks->m_horizontal_offset, 0.0f);
}

TEST(StretchmarksAttach, SystemWithoutFramesRefuses)
{
    Score_system system;
    // The range covers the region, so the missing frames are the only ground for the refusal.
    system.m_first_marker = 1;
    system.m_last_marker = 2;
    Score_con_stretchmarks marks;
    EXPECT_FALSE(marks.attachToFrame(system, 0, regionOf(Score_pos(1, 0, 1), Score_pos(2, 0, 1))));
}

TEST(StretchmarksAttach, RegionWithADivisorOfZeroIsSkippedWithAWarning)
{
    const TRegion_pair regions[] = {regionOf(Score_pos(10, 1, 0), Score_pos(12, 0, 4)),
                                    regionOf(Score_pos(10, 1, 4), Score_pos(12, 3, 0))};
    for (const TRegion_pair& region : regions) {
        Score_system system = regionSystem();
        Score_con_stretchmarks marks;
        // The capture is created inside the loop and before the attach, so each pass sees just its
        // own warning.
        const Score_log_capture log;
        EXPECT_FALSE(marks.attachToFrame(system, 0, region));
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(log.texts()[0], u"Region of object 31 skipped: a position with a divisor of 0");
        // Nothing was read into the anchors.
        EXPECT_EQ(marks.m_start.cp_nframe, Score_connector::Pos::kNoFrame);
        EXPECT_EQ(marks.m_pair_start.m_marker, 0u);
    }
}

TEST(StretchmarksAttach, AdjustmentAddsUpAndTheAttachClearsIt)
{
    Attached a = attach(regionOf(Score_pos(10, 0, 4), Score_pos(12, 0, 4)));
    a.marks->adjustY(2.0f);
    a.marks->adjustY(-0.5f);
    EXPECT_FLOAT_EQ(a.marks->m_adjust_y, 1.5f);
    // Attaching again starts the adjustment from zero, so the 1.5 gathered so far (2.0 - 0.5) must
    // not carry over.
    ASSERT_TRUE(a.marks->attachToFrame(a.system, 0, regionOf(Score_pos(10, 0, 4), Score_pos(12, 0, 4))));
    EXPECT_FLOAT_EQ(a.marks->m_adjust_y, 0.0f);
    a.marks->adjustY(4.0f);
    a.marks->resetAdjustY();
    EXPECT_FLOAT_EQ(a.marks->m_adjust_y, 0.0f);
}

TEST(ConnectorAnchors, ResolvingFindsTheFirstNoteOrRestAtThePosition)
{
    struct Case {
        const char* shows;
        Score_pos pos;
        bool match_voice;
        std::uint16_t object;
    };
    // At count 2 both the rest (index 3) and the voice-1 note (index 4) fit, so the first in box
    // order wins unless the voice is matched.
    const Case cases[] = {
        {"the grace note is found at its own grace number", Score_pos(10, 0, 4, 1), false, 0},
        {"the main note at count 0, offsets cross-multiplied", Score_pos(10, 0, 1), false, 1},
        {"without voice matching the voice-2 rest comes first", Score_pos(10, 1, 2), false, 3},
        {"with voice matching the base's voice 1 skips the rest", Score_pos(10, 2, 4), true, 4},
        {"no object at the position keeps the index", Score_pos(10, 3, 4), false, 9},
        {"another measure than the frame's keeps the index", Score_pos(12, 0, 4), false, 9},
    };
    const Score_system system = regionSystem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Score_con_stretchmarks marks;
        // Index 9 is beyond the five objects of the box, so finding 9 afterwards means the lookup
        // left it alone.
        marks.m_start = Score_connector::Pos{1, 0, 9, c.pos};
        marks.resolveAnchorObjects(system, c.match_voice);
        EXPECT_EQ(marks.m_start.cp_nobj, c.object);
        // The end without a frame is left alone.
        EXPECT_EQ(marks.m_end.cp_nobj, 0);
    }
}

TEST(ConnectorAnchors, AnchoredObjectsAreNullOutsideTheSystem)
{
    const Score_system system = regionSystem();
    Score_con_stretchmarks marks;
    EXPECT_EQ(marks.startObject(system), nullptr);
    marks.m_start = Score_connector::Pos{1, 0, 4, Score_pos(10, 2, 4)};
    EXPECT_EQ(marks.startObject(system), system.m_frames[1].m_boxes[0].m_objects[4].get());
    // From here one index at a time goes one past the end: object 5 of five, then frame 6 of six,
    // then box 1 of one.
    marks.m_end = Score_connector::Pos{1, 0, 5, Score_pos(10, 2, 4)};
    EXPECT_EQ(marks.endObject(system), nullptr);
    marks.m_end = Score_connector::Pos{6, 0, 0, Score_pos(10, 2, 4)};
    EXPECT_EQ(marks.endObject(system), nullptr);
    marks.m_end = Score_connector::Pos{1, 1, 0, Score_pos(10, 2, 4)};
    EXPECT_EQ(marks.endObject(system), nullptr);
}

TEST(ConnectorAnchors, DetachmentComparesMeasureOffsetAndGrace)
{
    struct Case {
        Score_pos pair;
        Score_pos anchor;
        bool detached;
    };
    // Offsets are compared as fractions: 1/4 and 2/8 agree since 1 * 8 equals 2 * 4, while 1/4 and
    // 1/2 do not. A marker of 0 on either side means there is no position to compare, and the
    // answer is false however much the rest differs.
    const Case cases[] = {
        {Score_pos(3, 1, 4), Score_pos(3, 2, 8), false}, {Score_pos(3, 1, 4), Score_pos(4, 1, 4), true},
        {Score_pos(3, 1, 4), Score_pos(3, 1, 2), true},  {Score_pos(3, 1, 4), Score_pos(3, 1, 4, 1), true},
        {Score_pos(0, 1, 4), Score_pos(3, 1, 4), false}, {Score_pos(3, 1, 4), Score_pos(0, 0, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(anchorDetachedFromPair(c.pair, c.anchor), c.detached)
            << c.pair.m_marker << ":" << c.pair.m_count << " / " << c.anchor.m_marker << ":" << c.anchor.m_count;
}

}  // namespace
