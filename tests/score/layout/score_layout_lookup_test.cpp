// Score_layout look-ups by rectangle, measure, selection record, score
// position and score time.
#include "score/layout/score_layout.h"

#include "score/layout/score_connector.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// An object with fixed bounds and kind flags; with two part rectangles it
// answers them instead of its bounds.
class Probe_object : public Score_object {
public:
    Probe_object(std::int32_t objnum, TBounds bounds) : m_bounds(bounds) { m_score_objnum = objnum; }
    Score_object* clone() const override { return new Probe_object(*this); }
    std::int32_t objectKind() const override { return 2; }
    bool isMeasureNumber() const override { return m_measure_number; }
    bool isHitpoint() const override { return m_hitpoint; }
    bool isFromMeta() const override { return m_from_meta; }
    // Keeps the box that the context held at the time of the call, so a test can prove that the
    // caller set ctx.m_box before it asked for the bounds.
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool) override
    {
        m_seen_box = ctx.m_box;
        bounds = m_bounds;
    }
    // False means there are no separate rectangles and leaves both outputs untouched; the caller
    // then has to go by getBounds.
    bool connectorBounds(Score_pasteup_ctx&, TBounds& first, TBounds& second, std::int32_t) override
    {
        if (!m_two_parts)
            return false;
        first = m_head;
        second = m_stem;
        return true;
    }

    TBounds m_bounds;
    bool m_measure_number = false;
    bool m_hitpoint = false;
    bool m_from_meta = false;
    bool m_two_parts = false;
    TBounds m_head;
    TBounds m_stem;
    // Points into the layout's own boxes, so it is comparable only while the frames stay where
    // they are. Null means getBounds was never called.
    const Score_box* m_seen_box = nullptr;
};

// A connector with nothing but an object number, which is all that the search by selection needs
// here.
class Numbered_connector : public Score_connector {
public:
    explicit Numbered_connector(std::int32_t objnum) { m_score_objnum = objnum; }
    Score_connector* clone() const override { return new Numbered_connector(*this); }
};

// A measure frame 50 wide at x, its time [start, start + 1) in whole notes,
// counts of 1/4: bound 4.
Score_frame measure(std::int32_t marker, float x, double start)
{
    Score_frame frame;
    frame.m_marker = marker;
    frame.m_is_measure = true;
    frame.m_x = x;
    frame.m_width = 50.0f;
    frame.m_natural_width = 50.0f;
    frame.m_right_extent = 50.0f;
    // With a bound of 4, count c lies at start + c / 4: in a measure that starts at 1.0, count 3
    // is at 1.75.
    frame.m_rhythmic_lcm = 4;
    frame.m_rhythmic_bound = 4;
    frame.m_start_rtime = start;
    frame.m_stop_rtime = start + 1.0;
    return frame;
}

// A barline frame between measures: no marker, no time.
Score_frame barlineFrame(float x)
{
    Score_frame frame;
    frame.m_x = x;
    // Width 0 lets the barline take an index in the frame list without shifting the measures: the
    // barline and measure 2 both stand at x 50.
    frame.m_width = 0.0f;
    return frame;
}

// A system of the parts' staves (part 1 staves 1 and 2 centred at -20 and
// -60, boxes 10 above and below), a header frame and the measures from
// first_marker, each 50 wide, one system after the other 100 units down.
Score_system system(std::int32_t first_marker, std::int32_t measures, double start, float top)
{
    // The vertical layout follows from top. For top -100 the staves are centred at -120 and -160
    // and the bounds run from -100 to -180, which leaves a gap of 20 below a system whose top is
    // 0.
    Score_system result;
    for (std::int32_t k = 0; k < 2; ++k) {
        Score_sys_staff staff;
        staff.m_part_id = 1;
        staff.m_staff_num = static_cast<std::uint8_t>(k + 1);
        staff.m_data_staff_num = staff.m_staff_num;
        staff.m_center = top - 20.0f - 40.0f * static_cast<float>(k);
        result.m_staves.push_back(staff);
    }
    Score_frame header;
    header.m_is_system_header = true;
    header.m_width = 0.0f;
    result.m_frames.push_back(header);
    for (std::int32_t m = 0; m < measures; ++m) {
        // Barlines go between measures only, so the m-th measure, counted from 0, is frame 1 + 2 *
        // m. The second measure of a system is therefore frame 3, an index the tests below rely
        // on.
        if (m > 0)
            result.m_frames.push_back(barlineFrame(50.0f * static_cast<float>(m)));
        result.m_frames.push_back(measure(first_marker + m, 50.0f * static_cast<float>(m), start + m));
    }
    // Runs after the frame list is complete so that the header and barline frames get boxes too.
    // Each frame needs one box per staff, because the staff index also selects the box.
    for (Score_frame& frame : result.m_frames) {
        frame.resizeBoxes(2);
        for (Score_box& box : frame.m_boxes) {
            box.m_width = frame.m_width;
            box.m_above = 10.0f;
            box.m_below = -10.0f;
        }
    }
    result.m_bounds = Score_rect_bounds{0.0f, 50.0f * static_cast<float>(measures), top, top - 80.0f};
    result.m_full_bounds = result.m_bounds;
    result.m_first_marker = first_marker;
    result.m_last_marker = first_marker + measures - 1;
    result.m_sys_start_rtime = start;
    // Each measure lasts 1.0, so the stop time is also the start time of a system that follows
    // directly.
    result.m_sys_stop_rtime = start + measures;
    return result;
}

// Measures 1-2 in system 0, 3-4 in system 1 (frames: header, m, barline, m).
Score_layout& twoLaidOutSystems(Score_layout& layout)
{
    layout.m_systems.push_back(system(1, 2, 0.0, 0.0f));
    // Marker, time and top all continue from the first system: measure 3 starts at 2.0, just where
    // measure 2 stops.
    layout.m_systems.push_back(system(3, 2, 2.0, -100.0f));
    layout.m_part_list = {1};
    return layout;
}

// Puts a probe into an existing box, which then owns it. The bounds are relative to the frame's x
// and the staff's centre: x 10..14 and y -2..2 in frame 3 of staff 2 cover 60..64 and -62..-58 on
// the page. The indices must name a real box, as the pointer from boxAt is used unchecked.
Probe_object& place(Score_layout& layout, std::int32_t system_idx, std::int32_t frame_idx, std::int32_t staff_idx,
                    std::int32_t objnum, TBounds bounds, std::int32_t rh_count = 0)
{
    auto object = std::make_unique<Probe_object>(objnum, bounds);
    object->m_rh_count = rh_count;
    // Taken before the move below empties the unique_ptr. The object itself stays at its heap
    // address, so the reference holds for as long as the box keeps the object.
    Probe_object& result = *object;
    layout.boxAt(system_idx, frame_idx, staff_idx)->m_objects.push_back(std::move(object));
    return result;
}

TEST(LayoutBoxesInRect, CollectsTheShownBoxesTheRectMeets)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    layout.m_systems[0].m_staves[1].m_is_hidden = true;
    struct Case {
        const char* what;
        TRect rect;
        std::vector<std::array<std::int32_t, 3>> boxes;
    };
    // A rectangle is left, bottom, width, height. The tall one spans y -125..-5, so it meets the
    // upper boxes at -30..-10 and -130..-110, but not the last staff's box at -170..-150. It would
    // also cross system 0's lower box, which is left out because that staff is hidden.
    const Case cases[] = {
        {"inside measure 1's upper box", {10.0f, -25.0f, 5.0f, 5.0f}, {{0, 1, 0}}},
        // Edges touch: the barline frame at 50 and measure 2 meet it too.
        {"touching measure 1's right edge", {50.0f, -25.0f, 5.0f, 5.0f}, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},
        {"over the hidden staff", {10.0f, -65.0f, 5.0f, 5.0f}, {}},
        {"down across both systems", {10.0f, -125.0f, 5.0f, 120.0f}, {{0, 1, 0}, {1, 1, 0}}},
        {"between the systems", {10.0f, -95.0f, 5.0f, 5.0f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The made-up entry must be gone afterwards: boxesInRect replaces the list, whereas
        // hitTestAll appends to it.
        std::vector<TBox_locator> locators{TBox_locator{9, 9, 9, true}};
        layout.boxesInRect(c.rect, locators);
        ASSERT_EQ(locators.size(), c.boxes.size());
        for (std::size_t i = 0; i < locators.size(); ++i) {
            EXPECT_TRUE(locators[i].m_is_valid);
            EXPECT_EQ(locators[i].m_system_idx, c.boxes[i][0]);
            EXPECT_EQ(locators[i].m_frame_idx, c.boxes[i][1]);
            EXPECT_EQ(locators[i].m_staff_idx, c.boxes[i][2]);
        }
    }
}

// Checks how a placed object turns into records: which types it yields, where the position comes
// from and what the metapart changes. The order of the records follows the frames.
TEST(LayoutObjectsInRect, MakesOneRecordPerNumberedObjectAndMeasureNumber)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    // Measure 2 (frame 3) of staff 2: a note at count 2 spanning x 10..14.
    Probe_object& note = place(layout, 0, 3, 1, 41, TBounds{10.0f, 14.0f, 2.0f, -2.0f}, 2);
    // The header's measure number, unnumbered, above staff 1.
    Probe_object& number = place(layout, 0, 0, 0, 0, TBounds{0.0f, 6.0f, 14.0f, 11.0f});
    number.m_measure_number = true;
    // A numbered measure number of the metapart in measure 1.
    Probe_object& numbered = place(layout, 0, 1, 0, 77, TBounds{0.0f, 6.0f, 14.0f, 11.0f}, 0);
    numbered.m_measure_number = true;
    numbered.m_from_meta = true;
    // A hit point outside the rectangles below.
    place(layout, 0, 1, 1, 90, TBounds{40.0f, 45.0f, 2.0f, -2.0f}).m_hitpoint = true;

    Score_pasteup_ctx ctx;
    // Three blank entries show that the call clears the list first, since one record is expected
    // after it.
    std::vector<Score_selection> selections(3);
    // Over the note only: x 58..62, y -62..-58.
    ASSERT_TRUE(layout.objectsInRect(ctx, selections, TRect{58.0f, -62.0f, 4.0f, 4.0f}));
    ASSERT_EQ(selections.size(), 1u);
    const Score_selection& hit = selections[0];
    EXPECT_EQ(hit.m_sel_type, kSelectionPartPacket);
    EXPECT_EQ(hit.m_packet_objnum, 41u);
    EXPECT_EQ(hit.m_screen_objnum, 41u);
    EXPECT_EQ(hit.m_packet_objsub, 1u);
    EXPECT_EQ(hit.m_screen_objsub, 1u);
    // The marker comes from the frame and the count from the object's m_rh_count; the divisor 4
    // matches the frame's rhythmic values. A single object starts and ends at the same count.
    EXPECT_EQ(hit.m_from_pos.m_marker, 2u);
    EXPECT_EQ(hit.m_from_pos.m_count, 2u);
    EXPECT_EQ(hit.m_from_pos.m_divis, 4u);
    EXPECT_EQ(hit.m_to_pos.m_count, 2u);
    EXPECT_EQ(hit.m_lox.m_frame_idx, 3);
    EXPECT_EQ(hit.m_lox.m_staff_idx, 1);
    EXPECT_EQ(hit.m_part_id, 1);
    EXPECT_EQ(hit.m_staff_num, 2u);
    EXPECT_EQ(hit.m_data_staff_num, 2u);
    EXPECT_EQ(hit.m_score_obj_type, 2);
    // The context must already hold the object's own box when its bounds are asked for, and it
    // keeps the layout after the call.
    EXPECT_EQ(note.m_seen_box, layout.boxAt(0, 3, 1));
    EXPECT_EQ(ctx.m_layout, &layout);

    // Over both measure numbers: the header's gives one type 5 record at
    // the system's first measure, the numbered one a type 5 and a type 1.
    ASSERT_TRUE(layout.objectsInRect(ctx, selections, TRect{0.0f, -11.0f, 4.0f, 4.0f}));
    // Both numbers reach y -9..-6, which is the centre -20 plus 11..14, and the rectangle spans
    // -11..-7. The header is frame 0, so its record comes before the two from frame 1.
    ASSERT_EQ(selections.size(), 3u);
    EXPECT_EQ(selections[0].m_sel_type, kSelectionMeasure);
    EXPECT_EQ(selections[0].m_from_pos.m_marker, 1u);
    EXPECT_EQ(selections[0].m_lox.m_frame_idx, 0);
    EXPECT_EQ(selections[0].m_packet_objnum, 0u);
    EXPECT_EQ(selections[0].m_part_id, 1);
    EXPECT_EQ(selections[1].m_sel_type, kSelectionMeasure);
    EXPECT_EQ(selections[1].m_lox.m_frame_idx, 1);
    // The metapart's measure record carries part 0 and staff 0, unlike the header's, which names
    // part 1.
    EXPECT_EQ(selections[1].m_part_id, 0);
    EXPECT_EQ(selections[1].m_staff_num, 0u);
    EXPECT_EQ(selections[2].m_sel_type, kSelectionPartPacket);
    EXPECT_EQ(selections[2].m_packet_objnum, 77u);

    // This rectangle lies in the gap between the systems, y -95..-91. A search without a hit
    // returns false and also empties the list.
    EXPECT_FALSE(layout.objectsInRect(ctx, selections, TRect{20.0f, -95.0f, 4.0f, 4.0f}));
    EXPECT_TRUE(selections.empty());
}

TEST(LayoutObjectsInRect, HitPointsAndPartRectangles)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    place(layout, 0, 1, 1, 90, TBounds{40.0f, 45.0f, 2.0f, -2.0f}).m_hitpoint = true;
    // Its bounds lie far away; its stem rectangle reaches x 20..21, y 0..8.
    Probe_object& note = place(layout, 0, 1, 0, 12, TBounds{0.0f, 1.0f, 1.0f, -1.0f});
    // From here on connectorBounds answers with the two rectangles set below.
    note.m_two_parts = true;
    note.m_head = TBounds{30.0f, 34.0f, 1.0f, -1.0f};
    note.m_stem = TBounds{20.0f, 21.0f, 8.0f, 0.0f};

    Score_pasteup_ctx ctx;
    std::vector<Score_selection> selections;
    // The hit point covers x 40..45 and y -62..-58 on the page. Its flag alone turns the record
    // type from a part packet into a header packet.
    ASSERT_TRUE(layout.objectsInRect(ctx, selections, TRect{41.0f, -61.0f, 2.0f, 2.0f}));
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].m_sel_type, kSelectionHeaderPacket);

    // Between head and stem counts: either part may be caught.
    ASSERT_TRUE(layout.objectsInRect(ctx, selections, TRect{24.0f, -16.0f, 2.0f, 2.0f}));
    // On the page the head covers x 30..34, y -21..-19 and the stem x 20..21, y -20..-12. The
    // rectangle, x 24..26 and y -16..-14, touches neither, but it lies within the area that spans
    // both, and that counts as a hit.
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].m_packet_objnum, 12u);
    // This rectangle is inside the note's plain bounds, x 0..1 and y -21..-19, so the miss shows
    // that those are ignored once the two rectangles exist.
    EXPECT_FALSE(layout.objectsInRect(ctx, selections, TRect{0.0f, -20.5f, 0.5f, 0.5f}));
}

TEST(LayoutLocateMeasure, FindsSystemFrameAndStaff)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    Score_system empty_system = system(5, 1, 4.0, -200.0f);
    // The system still claims measure 5 and has its frames; only the staff step of the search can
    // fail.
    empty_system.m_staves.clear();
    layout.m_systems.push_back(empty_system);
    struct Case {
        const char* what;
        std::int32_t part_id;
        std::int32_t staff_num;
        std::int32_t marker;
        bool found;
        std::int32_t system;
        std::int32_t frame;
        std::int32_t staff;
    };
    // For part 0 the staff number is not looked at, so 5 still gives staff 0. Otherwise only its
    // low byte counts: 258 is 256 + 2 and finds staff 2.
    const Case cases[] = {
        {"part 0 gives staff 0", 0, 5, 3, true, 1, 1, 0},
        {"the part's second staff", 1, 2, 4, true, 1, 3, 1},
        {"the staff number as a byte", 1, 258, 2, true, 0, 3, 1},
        {"a part the system does not show", 2, 1, 2, false, 0, 0, 0},
        {"a measure no system holds", 1, 1, 9, false, 0, 0, 0},
        {"a system without staves, part 0", 0, 1, 5, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBox_locator locator;
        EXPECT_EQ(layout.locateMeasure(c.part_id, c.staff_num, c.marker, locator), c.found);
        // The same search in its other form, which reports a failure through the locator's valid
        // flag instead of a return value.
        const TBox_locator filled = layout.locatorForMeasure(c.part_id, c.staff_num, c.marker);
        EXPECT_EQ(filled.m_is_valid, c.found);
        if (c.found) {
            EXPECT_EQ(filled.m_system_idx, c.system);
            EXPECT_EQ(filled.m_frame_idx, c.frame);
            EXPECT_EQ(filled.m_staff_idx, c.staff);
        } else {
            // A failed search must leave no half-found result behind, such as the system of a
            // measure whose part is not shown.
            EXPECT_EQ(filled.m_system_idx, 0);
            EXPECT_EQ(filled.m_frame_idx, 0);
        }
    }
}

TEST(LayoutSelections, EnsureLocationFindAndPlace)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    // The note and the connector below share number 55, so each look-up has to search its own kind
    // of list.
    Probe_object& note = place(layout, 1, 3, 1, 55, TBounds{});
    Probe_object& number = place(layout, 0, 1, 0, 0, TBounds{});
    number.m_measure_number = true;
    layout.m_systems[1].m_connectors.push_back(std::make_unique<Numbered_connector>(55));

    Score_selection selection;
    selection.m_part_id = 1;
    selection.m_staff_num = 2;
    // The arguments are marker, count, divisor and grace number. Measure 4 is the second measure
    // of system 1, hence frame 3, and staff 2 is index 1.
    selection.m_from_pos = Score_pos(4, 0, 1, 0);
    selection.m_screen_objnum = 55;
    selection.m_packet_objnum = 55;
    ASSERT_TRUE(layout.ensureLocation(selection));
    EXPECT_EQ(selection.m_lox.m_system_idx, 1);
    EXPECT_EQ(selection.m_lox.m_frame_idx, 3);
    EXPECT_EQ(selection.m_lox.m_staff_idx, 1);
    EXPECT_EQ(layout.findPlacedObject(selection), &note);
    EXPECT_EQ(layout.findConnectorBySelection(selection), layout.m_systems[1].m_connectors[0].get());

    Score_pasteup_ctx ctx;
    // Fills the context from the whole down to the detail: layout, system, frame, box and staff
    // index all describe the same place.
    layout.placeSelection(selection, ctx);
    EXPECT_EQ(ctx.m_layout, &layout);
    EXPECT_EQ(ctx.m_system, &layout.m_systems[1]);
    EXPECT_EQ(ctx.m_frame, layout.frameAt(1, 3));
    EXPECT_EQ(ctx.m_box, layout.boxAt(1, 3, 1));
    EXPECT_EQ(ctx.m_staff_idx, 1u);

    // A valid locator stays; a part's selection is located again anyway.
    Score_selection stale = selection;
    // This locator is valid but names measure 1, while the selection's part, staff and position
    // still name measure 4. ensureLocation accepts it unchanged; findPlacedObject goes by the
    // latter and still finds the note.
    stale.m_lox = TBox_locator{0, 1, 0, true};
    EXPECT_TRUE(layout.ensureLocation(stale));
    EXPECT_EQ(stale.m_lox.m_system_idx, 0);
    EXPECT_EQ(layout.findPlacedObject(stale), &note);

    // The metapart's measure number through its locator.
    Score_selection measure_sel;
    measure_sel.m_sel_type = kSelectionMeasure;
    measure_sel.m_lox = TBox_locator{0, 1, 0, true};
    // No object has number 999, so the match can only come from the selection type and the box in
    // the locator.
    measure_sel.m_screen_objnum = 999;
    EXPECT_EQ(layout.findPlacedObject(measure_sel), &number);
    // With the same locator and number but the other type, the object number counts again and
    // nothing matches.
    measure_sel.m_sel_type = kSelectionPartPacket;
    EXPECT_EQ(layout.findPlacedObject(measure_sel), nullptr);

    // Nothing laid out: no location, no object, only the layout placed.
    Score_selection missing = selection;
    missing.m_lox = TBox_locator{};
    // Neither system shows part 7, so with the locator reset there is nothing left to locate by.
    missing.m_part_id = 7;
    EXPECT_FALSE(layout.ensureLocation(missing));
    EXPECT_FALSE(missing.m_lox.m_is_valid);
    EXPECT_EQ(layout.findPlacedObject(missing), nullptr);
    // A new context, since the one used above already holds pointers that would hide a missing
    // write.
    Score_pasteup_ctx unplaced;
    layout.placeSelection(missing, unplaced);
    EXPECT_EQ(unplaced.m_layout, &layout);
    EXPECT_EQ(unplaced.m_system, nullptr);
    EXPECT_EQ(unplaced.m_box, nullptr);

    // Connectors: objnum 0 or a system out of range give none.
    Score_selection no_objnum = selection;
    no_objnum.m_packet_objnum = 0;
    EXPECT_EQ(layout.findConnectorBySelection(no_objnum), nullptr);
    Score_selection far = selection;
    far.m_lox.m_system_idx = 5;
    EXPECT_EQ(layout.findConnectorBySelection(far), nullptr);
    // System 0 exists but has no connectors. The null result shows that the search stays in the
    // system the locator names and does not go on to system 1.
    far.m_lox.m_system_idx = 0;
    EXPECT_EQ(layout.findConnectorBySelection(far), nullptr);
}

// Staff 2 is hidden in measures 3-4 and staff 1 in measures 5-6. One hidden system within the
// measure range is enough for a yes, and a system that only partly overlaps the range counts too.
TEST(LayoutHiddenStaves, HiddenAtStopsPastTheRange)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    layout.m_systems.push_back(system(5, 2, 4.0, -200.0f));
    layout.m_systems[1].m_staves[1].m_is_hidden = true;
    layout.m_systems[2].m_staves[0].m_is_hidden = true;
    struct Case {
        const char* what;
        std::int32_t staff_num;
        std::int32_t first;
        std::int32_t last;
        bool hidden;
    };
    const Case cases[] = {
        {"hidden in the range's second system", 2, 2, 3, true},
        {"shown over the range", 1, 1, 4, false},
        // Measures 1-2 only: the walk stops at system 1 before system 2.
        {"hidden only after the range", 1, 1, 2, false},
        {"hidden in the last system", 1, 6, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layout.isStaffHiddenAt(1, c.staff_num, c.first, c.last), c.hidden);
    }
}

TEST(LayoutHiddenResting, PartsOnceInPartListOrder)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    layout.m_systems.push_back(system(5, 2, 4.0, -200.0f));
    // Neither sorted nor in the order of the systems' own lists, so the result can only get its
    // order from here.
    layout.m_part_list = {4, 2, 3};
    layout.m_systems[0].m_hidden_resting_parts = {2};
    layout.m_systems[1].m_hidden_resting_parts = {3, 2};
    layout.m_systems[2].m_hidden_resting_parts = {4};

    std::vector<std::int32_t> parts;
    layout.partsHiddenRestingBetween(Score_pos(1, 0, 1, 0), Score_pos(4, 1, 2, 0), parts);
    // Systems 0 and 1 together hold 2, 3 and 2 again. Part 2 appears once, and it comes before 3
    // although system 1 lists 3 first.
    EXPECT_EQ(parts, (std::vector<std::int32_t>{2, 3}));
    parts.clear();
    layout.partsHiddenRestingBetween(Score_pos(3, 0, 1, 0), Score_pos(6, 0, 1, 0), parts);
    // Measures 3 to 6 take in systems 1 and 2. Part 4 is found last but stands first in the part
    // list.
    EXPECT_EQ(parts, (std::vector<std::int32_t>{4, 2, 3}));
    // A position in no system gives nothing.
    parts.clear();
    // The start lies in system 0, yet measure 9 is in no system, so not even system 0's part 2 is
    // reported.
    layout.partsHiddenRestingBetween(Score_pos(1, 0, 1, 0), Score_pos(9, 0, 1, 0), parts);
    EXPECT_TRUE(parts.empty());
}

TEST(LayoutSystemAtPosition, FirstSystemHoldingThePosition)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    struct Case {
        const char* what;
        Score_pos position;
        bool found;
        std::int32_t index;
    };
    // The end of measure 2 and the start of measure 3 are the same moment, 2.0, but the marker
    // decides: the first belongs to system 0, the second to system 1. A grace note before count 0
    // stays with its own measure's system.
    const Case cases[] = {
        {"a grace note at the start of measure 3", Score_pos(3, 0, 1, 1), true, 1},
        {"the start of measure 3", Score_pos(3, 0, 1, 0), true, 1},
        {"the end of measure 2", Score_pos(2, 0xFFFFFFFEu, 1, 0), true, 0},
        {"mid measure 2", Score_pos(2, 3, 4, 0), true, 0},
        {"marker 0 is in no system", Score_pos(0, 0, 1, 0), false, 0},
        {"after the last system", Score_pos(5, 0, 1, 0), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t index = -1;
        EXPECT_EQ(layout.systemIndexAtPosition(c.position, index), c.found);
        if (c.found) {
            EXPECT_EQ(index, c.index);
        }
    }
}

// The result is a pair of positions around the time and the fraction of the way from the first to
// the second.
TEST(LayoutLocateTime, CountsAroundTheTimeAndTheNextMeasure)
{
    Score_layout layout;
    twoLaidOutSystems(layout);
    struct Case {
        const char* what;
        double rtime;
        bool found;
        Score_pos pos1;
        Score_pos pos2;
        float tween;
    };
    // Time 0.375 is 1.5 counts into measure 1, so it lies halfway between counts 1 and 2. Time 1.9
    // is 3.6 counts into measure 2: the pair is count 3 and the start of measure 3 in the next
    // system, with fraction 0.6. After the last measure the second position has marker 0. The end
    // time 4.0 itself is outside.
    const Case cases[] = {
        {"on count 1 of measure 1", 0.25, true, {1, 1, 4}, {1, 1, 4}, 0.0f},
        {"between counts 1 and 2", 0.375, true, {1, 1, 4}, {1, 2, 4}, 0.5f},
        // Past the last count: the next measure, past the barline frame.
        {"after the last count of measure 1", 0.875, true, {1, 3, 4}, {2, 0, 1}, 0.5f},
        {"after the last count of a system", 1.9, true, {2, 3, 4}, {3, 0, 1}, 0.6f},
        {"after the last count of the score", 3.8, true, {4, 3, 4}, {0, 0, 1}, 0.2f},
        {"the end of the score", 4.0, false, {}, {}, 0.0f},
        {"before the score", -0.5, false, {}, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPosition_tween tween;
        // Fatal on a mismatch, because the fields read below mean nothing after a failed search.
        ASSERT_EQ(layout.locateTime(c.rtime, tween), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(tween.m_pos1.m_marker, c.pos1.m_marker);
        EXPECT_EQ(tween.m_pos1.m_count, c.pos1.m_count);
        EXPECT_EQ(tween.m_pos1.m_divis, c.pos1.m_divis);
        EXPECT_EQ(tween.m_pos2.m_marker, c.pos2.m_marker);
        EXPECT_EQ(tween.m_pos2.m_count, c.pos2.m_count);
        EXPECT_EQ(tween.m_pos2.m_divis, c.pos2.m_divis);
        EXPECT_EQ(tween.m_pos2.m_grace_num, 0u);
        // Times such as 1.9 and 3.8 have no exact binary form, so the fraction is compared with a
        // tolerance.
        EXPECT_NEAR(tween.m_tween, c.tween, 1e-5f);
    }
}

}  // namespace
