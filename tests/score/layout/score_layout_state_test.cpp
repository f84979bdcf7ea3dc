// Layout state: reset values, copy rules, the lock, sizes, record look-ups,
// continuous y-maps and the display transposition.
#include "score/layout/score_layout.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_maps.h"
#include "score_tools/score_channel.h"
#include "tests/framework/threads/thread_test_support.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(LayoutState, ANewLayoutHoldsTheResetValues)
{
    // The layout is const and no reset() is called, so these values must come from construction
    // alone.
    const Score_layout layout;
    EXPECT_EQ(layout.m_layout_name, u"(no name)");
    EXPECT_EQ(layout.m_title, u"(no title)");
    EXPECT_FALSE(layout.isPartLayout());
    EXPECT_EQ(layout.m_glyphset_id, ENUM_GLYPHSET_ID_DIDOD);
    EXPECT_EQ(layout.m_page_mode, ENUM_PAGE_MODE_CONTINUOUS);
    EXPECT_EQ(layout.m_score_transposition, ENUM_SCORE_TRANSPOSITION_TRANSPOSED);
    EXPECT_EQ(layout.m_systitle_alignment, ENUM_ALIGNMENT_RIGHT);
    EXPECT_EQ(layout.m_measnum_side, ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    EXPECT_EQ(layout.m_show_brackets, ENUM_SHOW_BRACKETS_NONE);
    EXPECT_TRUE(layout.m_print_cue_notes);
    EXPECT_FALSE(layout.m_show_grace_slash);
    EXPECT_FLOAT_EQ(layout.m_screen_view_factor, 1.0f);
    // With no staff space set, lengths counted in spaces come out as 0 until m_space_height gets a
    // value.
    EXPECT_FLOAT_EQ(layout.m_space_height, 0.0f);
    EXPECT_FLOAT_EQ(layout.m_first_page_margin, 144.0f);
    EXPECT_FLOAT_EQ(layout.m_continuous_inset, 15.0f);
    EXPECT_FLOAT_EQ(layout.m_total_width, 72.0f);
    EXPECT_FLOAT_EQ(layout.m_total_height, 72.0f);
    EXPECT_FALSE(layout.m_staff_titles_measured);
    EXPECT_TRUE(layout.m_drag_handles.empty());
}

TEST(LayoutState, ResetBuildsTheFallbackGlyph)
{
    Score_layout layout;
    // Clearing the map also drops the fallback entry that construction made, so only reset() can
    // bring it back. Glyph 57 is defined in neither set, which sends both look-ups to the
    // fallback.
    layout.m_glyphset.m_glyphs.clear();
    layout.reset();
    EXPECT_EQ(layout.glyph(57, false).m_glyph_text, u"?");
    EXPECT_EQ(layout.glyph(57, true).m_glyph_text, u"?");
}

TEST(LayoutState, ResetEmptiesRecordsAndYMaps)
{
    Score_layout layout;
    layout.m_systems.resize(2);
    layout.m_pages.resize(1);
    // The write to row 1 grows the table to two rows, which reset() has to drop again.
    layout.setContinuousExtent(1, 3, 2, 100, 5.0f);
    layout.m_part_list = {1, 2};
    layout.m_layout_index = 4;
    layout.m_frames_changed = 1;
    layout.reset();
    EXPECT_TRUE(layout.m_systems.empty());
    EXPECT_TRUE(layout.m_pages.empty());
    EXPECT_FALSE(layout.hasContinuousMap(0));
    EXPECT_TRUE(layout.m_part_list.empty());
    EXPECT_EQ(layout.m_layout_index, 0u);
    EXPECT_EQ(layout.m_frames_changed, 0);
}

// A layout whose every copied and uncopied member differs from a new one.
void fill(Score_layout& layout)
{
    layout.m_layout_index = 2;
    layout.m_part_layout = true;
    layout.m_part_id = 5;
    layout.m_rebuild_requested = 1;
    layout.m_staff_hiding_off = 1;
    layout.m_layout_name = u"Parts";
    layout.m_title = u"Oboe";
    layout.m_text_styles.pushBack(Core_packet(PACKET_TEXT_STYLE));
    layout.m_page_texts.pushBack(Core_packet(PACKET_PAGE_TEXT));
    layout.m_space_height = 7.0f;
    layout.m_page_mode = ENUM_PAGE_MODE_ACROSS;
    layout.m_hide_cuts = true;
    layout.m_continuous_inset = 5.0f;
    layout.m_part_list = {5};
    // The two glyph sets get different thicknesses, so a copy that swapped them or filled both
    // from one would be noticed.
    layout.m_glyphset.m_barline_thickness = 3.0f;
    layout.m_small_glyphset.m_barline_thickness = 2.0f;
    layout.m_tab_number_height = 4.0f;
    layout.m_total_width = 900.0f;
    layout.m_staff_titles.push_back({u"Oboe", {5}, 0, 9, 20.0f, false, false, {}});
    layout.m_staff_titles_measured = true;
    layout.m_title_gap = 10.5f;
    layout.m_chord_diagrams.push_back({5, 7, 1, 0, 1, Core_packet(PACKET_CHORD_SYMBOL)});
    // The three maps get 1, 2 and 3 pairs for the same reason: their sizes tell them apart after
    // the copy.
    layout.m_cuts_map.m_pairs.push_back({});
    layout.m_resting_map.m_pairs.resize(2);
    layout.m_mbar_rest_map.m_pairs.resize(3);
    layout.m_systems.resize(2);
    layout.m_pages.resize(3);
    layout.m_continuous_header.m_first_marker = 9;
    layout.setContinuousExtent(0, 5, 2, 100, 1.0f);
}

TEST(LayoutCopy, AssignCopiesSettingsAndLeavesTheRecords)
{
    Score_layout source;
    fill(source);
    Score_layout target;
    target.m_systems.resize(1);
    // The mark 42 appears nowhere in the source. Finding it after the copy, in a list that still
    // has one system where the source has two, proves that the target kept its own record.
    target.m_systems[0].m_first_marker = 42;
    target.m_pages.resize(1);
    // assign() takes over settings and measured values but not what was laid out from them, so a
    // target has to be laid out again before its records match its new settings.
    target.assign(source);

    EXPECT_EQ(target.m_layout_index, 2u);
    EXPECT_TRUE(target.m_part_layout);
    EXPECT_EQ(target.m_part_id, 5u);
    EXPECT_EQ(target.m_rebuild_requested, 1);
    EXPECT_TRUE(target.isStaffHidingOff());
    EXPECT_EQ(target.m_layout_name, u"Parts");
    EXPECT_EQ(target.m_title, u"Oboe");
    EXPECT_EQ(target.m_text_styles.count(), 1u);
    EXPECT_EQ(target.m_page_texts.count(), 1u);
    EXPECT_FLOAT_EQ(target.m_space_height, 7.0f);
    EXPECT_TRUE(target.isPagesAcross());
    EXPECT_TRUE(target.m_hide_cuts);
    EXPECT_FLOAT_EQ(target.m_continuous_inset, 5.0f);
    EXPECT_EQ(target.m_part_list, (std::vector<std::int32_t>{5}));
    EXPECT_FLOAT_EQ(target.m_glyphset.m_barline_thickness, 3.0f);
    EXPECT_FLOAT_EQ(target.m_small_glyphset.m_barline_thickness, 2.0f);
    EXPECT_FLOAT_EQ(target.m_tab_number_height, 4.0f);
    EXPECT_FLOAT_EQ(target.m_total_width, 900.0f);
    // The measured flag comes across although the titles do not. buildStaffTitles() clears it, so
    // titles must be built on the copy before cacheTextMetrics() will measure them.
    EXPECT_TRUE(target.m_staff_titles_measured);
    EXPECT_FLOAT_EQ(target.m_title_gap, 10.5f);
    EXPECT_EQ(target.m_chord_diagrams.size(), 1u);
    EXPECT_EQ(target.m_cuts_map.m_pairs.size(), 1u);
    EXPECT_EQ(target.m_resting_map.m_pairs.size(), 2u);
    EXPECT_EQ(target.m_mbar_rest_map.m_pairs.size(), 3u);

    // Not copied: the records, the header system, staff titles and y-maps.
    ASSERT_EQ(target.m_systems.size(), 1u);
    EXPECT_EQ(target.m_systems[0].m_first_marker, 42);
    EXPECT_EQ(target.m_pages.size(), 1u);
    // The source's header has marker 9; 0 is the value the target was constructed with.
    EXPECT_EQ(target.m_continuous_header.m_first_marker, 0);
    EXPECT_TRUE(target.m_staff_titles.empty());
    EXPECT_FALSE(target.hasContinuousMap(0));
}

TEST(LayoutCopy, AssignFromItselfKeepsEverything)
{
    Score_layout layout;
    fill(layout);
    // A copy that cleared its lists before reading the source would lose them here, as both are
    // the same object. The counts below cover two copied lists as well as the systems and titles,
    // which assign() leaves alone.
    layout.assign(layout);
    EXPECT_EQ(layout.m_layout_name, u"Parts");
    EXPECT_EQ(layout.m_text_styles.count(), 1u);
    EXPECT_EQ(layout.m_chord_diagrams.size(), 1u);
    EXPECT_EQ(layout.m_systems.size(), 2u);
    EXPECT_EQ(layout.m_staff_titles.size(), 1u);
}

TEST(LayoutCopy, CopyFromHasItsOwnLock)
{
    Score_layout source;
    fill(source);
    // Held until the test ends. The lock admits its holder again, so copyFrom() can run on this
    // thread even if it locks the source itself.
    const Score_layout_lock held = source.lock(kLockPasteupSystemLoop);
    std::unique_ptr<Score_layout> copy = Score_layout::copyFrom(source);
    EXPECT_EQ(copy->m_layout_name, u"Parts");
    EXPECT_TRUE(copy->m_systems.empty());
    EXPECT_TRUE(copy->m_pages.empty());

    // Another thread takes the copy's lock while the source's is held here.
    std::atomic<bool> locked{false};
    // A lock shared with the source would block this thread for good, so that failure shows as a
    // join that never returns and not as a failed expectation.
    std::thread other([&] {
        const Score_layout_lock copy_held = copy->lock(kLockDelete);
        locked = true;
    });
    other.join();
    EXPECT_TRUE(locked);
}

TEST(LayoutLock, TheHolderMayEnterAgainAndOthersWaitForTheLastRelease)
{
    // lock() works on a const layout, so code that only reads can take it too.
    const Score_layout layout;
    // Not const, unlike the inner lock, because it is moved from further down.
    Score_layout_lock outer = layout.lock(kLockReadLayoutParams);
    {
        // The same thread locks a second time; with a lock that cannot be entered again the test
        // would hang here. Leaving the block gives back this second hold only.
        const Score_layout_lock inner = layout.lock(kLockPasteupPageResize);
        EXPECT_EQ(inner.layout(), &layout);
        EXPECT_STREQ(inner.label(), "Pasteup page resize");
    }
    // One release of two: the lock is still held by this thread.
    std::atomic<int> stage{0};
    // -1 means that the other thread has not entered yet, 0 that it entered too early, and 1 that
    // it entered after the release.
    std::atomic<int> seen{-1};
    std::atomic<platform::ThreadId> otherId{0};
    std::thread other([&] {
        // The id is published before the lock is requested, so that this test can watch the thread
        // while it waits. 0 serves as "not started yet".
        otherId = platform::currentThreadId();
        const Score_layout_lock held = layout.lock(kLockDelete);
        seen = stage.load();
    });
    // The other thread waits in the lock; it must not get it yet.
    EXPECT_TRUE(test_support::waitUntil([&] { return otherId.load() != 0; }));
    // Without this wait, the -1 checked next could simply mean that the thread had not reached the
    // lock.
    EXPECT_TRUE(test_support::waitUntilBlocked(otherId.load()));
    EXPECT_EQ(seen.load(), -1);
    // Set before the release: the other thread reads the stage while holding the lock, so a
    // correct lock lets it see 1 and nothing else.
    stage = 1;
    // The move hands over the one remaining hold and leaves the old object without a layout, so
    // the layout stays locked and the hold is not given back twice.
    Score_layout_lock moved = std::move(outer);
    EXPECT_EQ(outer.layout(), nullptr);
    moved.release();
    EXPECT_EQ(moved.layout(), nullptr);
    // Releasing an already empty lock must do nothing; a second unlock would upset the balance of
    // holds and releases.
    moved.release();
    other.join();
    EXPECT_EQ(seen, 1);
}

TEST(LayoutSizes, PageModesAndFactorsGiveTheSizes)
{
    struct Case {
        std::uint32_t page_mode;
        float factor;
        float space_height;
        float space_size;
        float display_scale;
    };
    // Only screen mode applies the view factor: 5 x 2 = 10 and 6 x 0.5 = 3. Page-down and
    // continuous modes ignore it, so factor 3 with height 4 still gives 4 and a display scale of
    // 1.
    const Case cases[] = {
        {ENUM_PAGE_MODE_SCREEN, 2.0f, 5.0f, 10.0f, 2.0f},
        {ENUM_PAGE_MODE_SCREEN, 0.5f, 6.0f, 3.0f, 0.5f},
        {ENUM_PAGE_MODE_DOWN, 2.0f, 5.0f, 5.0f, 1.0f},
        {ENUM_PAGE_MODE_CONTINUOUS, 3.0f, 4.0f, 4.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page mode " << c.page_mode << ", factor " << c.factor);
        Score_layout layout;
        layout.m_page_mode = c.page_mode;
        layout.m_screen_view_factor = c.factor;
        layout.m_space_height = c.space_height;
        layout.m_continuous_inset = 3.0f;
        // The left edge is not 0, so the header's 40 units have to be computed as right minus
        // left, 50 - 10.
        layout.m_continuous_header.m_bounds.left = 10.0f;
        layout.m_continuous_header.m_bounds.right = 50.0f;
        EXPECT_FLOAT_EQ(layout.spaceSize(), c.space_size);
        EXPECT_FLOAT_EQ(layout.displayScale(), c.display_scale);
        EXPECT_FLOAT_EQ(layout.spacesToUnits(2.0f), 2.0f * c.space_size);
        // In the first case a space is 10 units: the gap is 4 x 10 = 40, the inset 40 + 10 = 50,
        // and the width 40 + 50 = 90, which is the inset plus the gap. The left inset is given in
        // spaces and becomes 3 x 10 = 30.
        EXPECT_FLOAT_EQ(layout.headerGap(), 4.0f * c.space_size);
        EXPECT_FLOAT_EQ(layout.continuousHeaderInset(), 40.0f + c.space_size);
        EXPECT_FLOAT_EQ(layout.continuousHeaderWidth(), 40.0f + 5.0f * c.space_size);
        EXPECT_FLOAT_EQ(layout.continuousLeftInset(), 3.0f * c.space_size);
    }
}

TEST(LayoutSizes, VideoStaffShowsInTheViewsItNames)
{
    struct Case {
        std::uint32_t views;
        std::uint32_t page_mode;
        bool shown;
    };
    // The pages setting covers the across and down modes but neither screen nor one-system-across.
    // The setting for both views does show the staff in screen mode, so it accepts a mode that the
    // pages setting refuses.
    const Case cases[] = {
        {ENUM_VIDEO_STAFF_VIEWS_NONE, ENUM_PAGE_MODE_CONTINUOUS, false},
        {ENUM_VIDEO_STAFF_VIEWS_CONTINUOUS, ENUM_PAGE_MODE_CONTINUOUS, true},
        {ENUM_VIDEO_STAFF_VIEWS_CONTINUOUS, ENUM_PAGE_MODE_DOWN, false},
        {ENUM_VIDEO_STAFF_VIEWS_PAGES, ENUM_PAGE_MODE_ACROSS, true},
        {ENUM_VIDEO_STAFF_VIEWS_PAGES, ENUM_PAGE_MODE_DOWN, true},
        {ENUM_VIDEO_STAFF_VIEWS_PAGES, ENUM_PAGE_MODE_SCREEN, false},
        {ENUM_VIDEO_STAFF_VIEWS_PAGES, ENUM_PAGE_MODE_ONE_SYSTEM_ACROSS, false},
        {ENUM_VIDEO_STAFF_VIEWS_PAGES, ENUM_PAGE_MODE_CONTINUOUS, false},
        {ENUM_VIDEO_STAFF_VIEWS_BOTH, ENUM_PAGE_MODE_SCREEN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "views " << c.views << ", page mode " << c.page_mode);
        Score_layout layout;
        layout.m_video_staff_views = c.views;
        layout.m_page_mode = c.page_mode;
        EXPECT_EQ(layout.showsVideoStaff(), c.shown);
    }
}

TEST(LayoutSizes, MultirestMinimumOnlyInALayoutOfOnePart)
{
    struct Case {
        bool part_layout;
        std::vector<std::int32_t> parts;
        std::uint32_t minimum;
    };
    // One listed part gives the minimum of 3 whatever the flag says, and two parts give 0 whatever
    // the flag says. The part-layout flag matters only for an empty list: 3 when set, 0 when not.
    const Case cases[] = {
        {true, {4}, 3},     {true, {}, 3},  {true, {4, 5}, 0}, {false, {4}, 3},  // a full score of one part
        {false, {4, 5}, 0}, {false, {}, 0},
    };
    for (const Case& c : cases) {
        Score_layout layout;
        layout.m_part_layout = c.part_layout;
        layout.m_part_list = c.parts;
        layout.m_min_multirest_measures = 3;
        EXPECT_EQ(layout.multirestMinimum(), c.minimum);
    }
}

// Two systems: measures 1..4 (two frames of two staves) and 5..8.
void stateTwoSystems(Score_layout& layout)
{
    // The second system gets a measure range but no staves or frames, so look-ups into it meet
    // empty lists.
    layout.m_systems.resize(2);
    layout.m_systems[0].m_first_marker = 1;
    layout.m_systems[0].m_last_marker = 4;
    layout.m_systems[0].m_staves.resize(2);
    layout.m_systems[0].m_frames.resize(2);
    for (Score_frame& frame : layout.m_systems[0].m_frames)
        frame.m_boxes.resize(2);
    // A marker of its own lets a test tell frame 1 from frame 0.
    layout.m_systems[0].m_frames[1].m_marker = 3;
    layout.m_systems[1].m_first_marker = 5;
    layout.m_systems[1].m_last_marker = 8;
}

TEST(LayoutLookups, IndexesOutOfRangeGiveNull)
{
    Score_layout layout;
    stateTwoSystems(layout);
    EXPECT_EQ(layout.systemCount(), 2u);
    EXPECT_EQ(layout.systemAt(1), &layout.m_systems[1]);
    EXPECT_EQ(layout.systemAt(2), nullptr);
    // Indexes are signed, so a negative one has to be refused as well as one past the end.
    EXPECT_EQ(layout.systemAt(-1), nullptr);
    // A reference names system, frame and staff in that order, so this one reaches the second
    // frame, marked 3.
    EXPECT_EQ(layout.frameAtRef({0, 1, 0, true})->m_marker, 3);
    EXPECT_EQ(layout.frameAt(0, 2), nullptr);
    EXPECT_EQ(layout.frameAt(2, 0), nullptr);
    EXPECT_EQ(layout.boxAt(0, 1, 1), &layout.m_systems[0].m_frames[1].m_boxes[1]);
    // Frame 1 has boxes 0 and 1, so staff 2 finds none even though the reference is flagged true.
    EXPECT_EQ(layout.boxAtRef({0, 1, 2, true}), nullptr);
    EXPECT_EQ(layout.boxAt(1, 0, 0), nullptr) << "system 1 has no frames";
    // Staves belong to the system and not to a frame, so the frame index 5, which does not exist,
    // plays no part in finding staff 1.
    EXPECT_EQ(layout.staffAtRef({0, 5, 1, true}), &layout.m_systems[0].m_staves[1]);
    EXPECT_EQ(layout.staffAt(0, 2), nullptr);
    EXPECT_EQ(layout.staffAt(-3, 0), nullptr);
}

TEST(LayoutLookups, SystemOfAMeasure)
{
    Score_layout layout;
    stateTwoSystems(layout);
    // Both ends of a range count: measure 4 is still in system 0 and 5 already in system 1.
    // Measures 0 and 9 lie outside both ranges and give -1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, -1}, {1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, -1}};
    for (const auto& [marker, index] : cases) {
        SCOPED_TRACE(marker);
        EXPECT_EQ(layout.systemIndexOfMeasure(marker), index);
        // The pointer look-up must agree with the index look-up, with null standing for -1.
        EXPECT_EQ(layout.findSystemWithMeasure(marker), index < 0 ? nullptr : &layout.m_systems[index]);
    }
}

TEST(LayoutYMaps, ExtentsKeepTheOuterYPerKey)
{
    Score_layout layout;
    EXPECT_TRUE(layout.isContinuousMapInvalid(0)) << "a row that does not exist";
    layout.setContinuousExtent(5, 7, 2, 100, 3.0f);
    ASSERT_EQ(layout.m_continuous_ymaps.size(), 6u) << "rows 0..5";
    EXPECT_TRUE(layout.hasContinuousMap(5));
    EXPECT_FALSE(layout.hasContinuousMap(6));
    // Writing an extent also makes its row valid; no separate call is needed.
    EXPECT_FALSE(layout.isContinuousMapInvalid(5));

    // With the 3 already stored, side 2 receives 3, 4, 1 and keeps 4, while side 3 receives -2,
    // -5, -1 and keeps -5. The extreme value comes in the middle, so keeping the first or the last
    // write would fail.
    layout.setContinuousExtent(5, 7, 2, 100, 4.0f);
    layout.setContinuousExtent(5, 7, 2, 100, 1.0f);
    layout.setContinuousExtent(5, 7, 3, 100, -2.0f);
    layout.setContinuousExtent(5, 7, 3, 100, -5.0f);
    layout.setContinuousExtent(5, 7, 3, 100, -1.0f);
    float y = 0.0f;
    ASSERT_TRUE(layout.continuousExtent(5, 2, 100, y));
    EXPECT_FLOAT_EQ(y, 4.0f) << "above keeps the greatest";
    // Written as side 3 but read as side 1: sides other than 2 share one extent for a key.
    ASSERT_TRUE(layout.continuousExtent(5, 1, 100, y));
    EXPECT_FLOAT_EQ(y, -5.0f) << "any other side keeps the least";
    // An unknown key, a row past the end and a row never written to all answer false, so callers
    // must test the result before using y.
    EXPECT_FALSE(layout.continuousExtent(5, 2, 101, y));
    EXPECT_FALSE(layout.continuousExtent(6, 2, 100, y));
    EXPECT_FALSE(layout.continuousExtent(4, 2, 100, y)) << "a grown row starts empty";
}

TEST(LayoutYMaps, InvalidationEmptiesTheRowsItNames)
{
    Score_layout layout;
    layout.setContinuousExtent(0, 1, 2, 10, 1.0f);
    layout.setContinuousExtent(1, 2, 3, 10, -1.0f);
    // The argument is not a row index: 2 empties row 1 and leaves row 0 alone, whereas
    // isContinuousMapInvalid() does take the row.
    layout.invalidateContinuousMap(2);
    float y = 0.0f;
    EXPECT_FALSE(layout.isContinuousMapInvalid(0));
    EXPECT_TRUE(layout.continuousExtent(0, 2, 10, y));
    EXPECT_TRUE(layout.isContinuousMapInvalid(1));
    EXPECT_FALSE(layout.continuousExtent(1, 3, 10, y));

    // This is more than a flag: the extent that row 0 still had is gone afterwards.
    layout.markContinuousMapsInvalid();
    EXPECT_TRUE(layout.isContinuousMapInvalid(0));
    EXPECT_FALSE(layout.continuousExtent(0, 2, 10, y));
    // Both rows turn valid, including row 1, which was invalidated by itself earlier, and the
    // table keeps its two rows.
    layout.markContinuousMapsValid();
    EXPECT_FALSE(layout.isContinuousMapInvalid(0));
    EXPECT_FALSE(layout.isContinuousMapInvalid(1));
    EXPECT_EQ(layout.m_continuous_ymaps.size(), 2u);
}

TEST(LayoutTransposition, FollowsTheLayoutsScoreTransposition)
{
    // A B-flat instrument sounds a tone below what it reads.
    Score_instrument clarinet;
    clarinet.m_sounding_direction = ENUM_SOUNDING_DIRECTION_DOWN;
    clarinet.m_sounding_pitch = 19;
    TKeysig_info key;
    const Score_pitch c4(0, 0);

    Score_layout layout;
    layout.m_score_transposition = ENUM_SCORE_TRANSPOSITION_TRANSPOSED;
    std::vector<Score_pitch> pitches{c4};
    // The instrument sounds lower than written, so the pitch to display lies higher than the
    // sounding one: C4 becomes D4.
    layout.transposeForDisplay(clarinet, pitches, key, 0);
    ASSERT_EQ(pitches.size(), 1u);
    const Score_pitch written = pitches[0];
    EXPECT_EQ(written, Score_pitch(1, 0)) << "D4";
    // The record form undoes the display form, so the two calls in a row return the starting
    // pitch.
    layout.transposeRecordForDisplay(clarinet, pitches, key, 0);
    EXPECT_EQ(pitches[0], c4);

    // The forms for a single pitch must give the same results as those for a vector, in both
    // directions.
    Score_pitch one = c4;
    layout.transposeOneForDisplay(clarinet, one, key, 0);
    EXPECT_EQ(one, written);
    layout.transposeOneRecordForDisplay(clarinet, one, key, 0);
    EXPECT_EQ(one, c4);

    // In concert pitch the display shows what sounds, so the same instrument leaves C4 as it is.
    // The pitch is back at C4 from the call above, which this check relies on.
    layout.m_score_transposition = ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH;
    layout.transposeOneForDisplay(clarinet, one, key, 0);
    EXPECT_EQ(one, c4);
}

}  // namespace
