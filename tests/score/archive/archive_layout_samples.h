/*
 * Builds sample records from the inside out and compares two records of a kind by value. Objects
 * and connectors go into boxes and systems, boxes into frames, frames and staves into systems,
 * while pages take texts and shared objects. The comparisons follow the same nesting: plain
 * members are gathered in tuples, and lists are walked element by element through sameRange.
 * Builders and comparisons are kept in step by hand, so a new member needs a value in the one and
 * a place in the other, or its loss passes unnoticed. Floats are compared exactly, with no
 * tolerance.
 */
#pragma once
// Sample layout records with every archived member away from its default
// (each float distinct, so that a swapped pair shows), holding objects and
// connectors of the test classes; and member-by-member comparisons.

#include "score/layout/score_box.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "tests/score/archive/archive_test_classes.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace layout_samples {

// The caller owns the result, which is typed as the base class, so that whoever stores it has to
// find the real class at run time.
inline std::unique_ptr<Score_object> mark(std::int32_t objnum)
{
    auto m = std::make_unique<Test_mark>();
    m->m_score_objnum = objnum;
    m->m_rh_count = -2;
    m->m_grace_num = 1;
    m->m_object_level = 52;
    m->m_object_visible = false;
    m->m_glyph = 0xE050;
    // The second letter lies outside ASCII, so text handled as plain ASCII would not survive.
    m->m_label = u"p\u00e9";
    m->m_anchor = Score_pos(4, 3, 8, 1);
    m->m_offset = TPoint{1.5f, -2.25f};
    return m;
}

// An object of the base class itself, with no derived part. Grace number and visibility keep their
// defaults here; the mark sets both.
inline std::unique_ptr<Score_object> plainObject(std::int32_t objnum)
{
    auto o = std::make_unique<Score_object>();
    o->m_score_objnum = objnum;
    o->m_rh_count = 12;
    o->m_object_level = 40;
    return o;
}

// Only the frame number varies between anchors, so a mix-up of two anchors shows in that number.
inline Score_connector::Pos anchor(std::uint16_t frame)
{
    Score_connector::Pos p;
    p.cp_nframe = frame;
    p.cp_staff_idx = 1;
    p.cp_nobj = 3;
    p.cp_pos = Score_pos(2, 1, 4, 0);
    return p;
}

// Sets the part that all connectors share. It works on a reference so that line() and slur() can
// fill objects of their own class and then add their own members.
inline void fillConnector(Score_connector& c, std::int32_t objnum)
{
    c.m_part_id = 7;
    c.m_staff_num = 2;
    c.m_score_objnum = objnum;
    c.m_conn_above = true;
    c.m_staff_idx = 1;
    c.m_object_level = 61;
    c.m_object_revealed = true;
    c.m_start = anchor(0);
    // The start is tied to frame 0 and the end to no frame, so one connector covers both the
    // ordinary and the special frame value.
    c.m_end = anchor(Score_connector::Pos::kNoFrame);
    c.m_pair_start = Score_pos(1, 0, 1, 0);
    // A negative count, which must keep its sign.
    c.m_pair_end = Score_pos(5, -2, 1, 0);
}

inline std::unique_ptr<Score_connector> line(std::int32_t objnum)
{
    auto l = std::make_unique<Test_line>();
    fillConnector(*l, objnum);
    l->m_thickness = 0.75f;
    l->m_dashes = 3;
    return l;
}

// The slur is also a line, so it sets the line's members besides its own.
inline std::unique_ptr<Score_connector> slur(std::int32_t objnum)
{
    auto s = std::make_unique<Test_slur>();
    fillConnector(*s, objnum);
    s->m_thickness = 1.25f;
    // Dashes stay at the default of 0 here; the sample from line() has 3.
    s->m_dashes = 0;
    s->m_curve = 0.125;
    // Frame 1 keeps the apex apart from the start at frame 0 and the end without a frame.
    s->m_apex = anchor(1);
    return s;
}

// Sets 44 members, the same 44 that staffTuple compares. Only the part id differs from one staff
// to the next, so two staves in one system can be told apart by it.
inline Score_sys_staff staff(std::int32_t part)
{
    Score_sys_staff s;
    s.m_part_id = part;
    s.m_staff_num = 2;
    s.m_data_staff_num = 1;
    s.m_part_has_pair = true;
    // The two pair flags are given opposite values, so exchanging them shows.
    s.m_is_pair_first = false;
    s.m_is_pair_second = true;
    s.m_staff_type = kStaffTypeTablature;
    s.m_staff_tab_only = true;
    s.m_tab_parallel = true;
    s.m_show_circles_in_tab = true;
    s.m_is_sequence = true;
    s.m_staffline_count = 6;
    s.m_staff_count = 2;
    s.m_data_staff_count = 3;
    s.m_scaling = 0.75f;
    s.m_spc = 7.5f;
    s.m_tab_spc = 9.0f;
    s.m_line_spc = 9.5f;
    s.m_rel_center = -40.0f;
    // Centre and saved centre differ by just 1, which is enough for an exact comparison to tell
    // them apart.
    s.m_center = 610.0f;
    s.m_saved_center = 611.0f;
    s.m_continuous_shift = 3.0f;
    s.m_has_user_fixed_top_padding = true;
    s.m_user_fixed_top_padding = 1.5f;
    // Top and bottom differ only in sign, as do the barline extents below, so both a swap and a
    // lost sign show.
    s.m_top_staffline = 2.5f;
    s.m_bottom_staffline = -2.5f;
    s.m_barline_above = 3.25f;
    s.m_barline_below = -3.25f;
    s.m_min_spaces_above = 5.0f;
    s.m_min_spaces_below = 7.0f;
    s.m_voice_stem_mode = 3;
    s.m_center_line_stem = 2;
    s.m_no_beaming = true;
    // Four different group numbers, one of them negative, so an exchange or a lost sign is seen.
    s.m_brace_group = 1;
    s.m_bracket_group = -2;
    s.m_barline_group = 3;
    s.m_tempo_group = 4;
    s.m_tab_stems = 3;
    s.m_num_tab_strings = 6;
    s.m_active_items = 9;
    s.m_is_trigger_staff = true;
    s.m_is_video_staff = true;
    s.m_cannot_be_hidden = true;
    s.m_is_hidden = true;
    return s;
}

// Uses two object numbers, first_objnum and the one after it, so callers must leave room between
// boxes.
inline Score_box box(std::int32_t first_objnum)
{
    Score_box b;
    b.m_width = 101.0f;
    // The eight extents run from 1 to 8 in the order of the members, so a wrong value also tells
    // which member it came from.
    b.m_left = 1.0f;
    b.m_right = 2.0f;
    b.m_above = 3.0f;
    b.m_below = 4.0f;
    b.m_above_hittest = 5.0f;
    b.m_below_hittest = 6.0f;
    b.m_left_hittest = 7.0f;
    b.m_right_hittest = 8.0f;
    b.m_partially_completed = true;
    b.m_rhythmic_empty = false;
    b.m_initial_grace_count = 2;
    b.m_rest_measure = true;
    // The list mixes a derived object and a base object, so its elements cannot all be treated as
    // one class.
    b.m_objects.push_back(mark(first_objnum));
    b.m_objects.push_back(plainObject(first_objnum + 1));
    return b;
}

inline TPosition_info position(std::int32_t count)
{
    // The values are matched to members by position, so a member added in the middle of
    // TPosition_info shifts those after it. The last one is the object number: position(6) gives
    // 306.
    return TPosition_info{count, 4, 1, 8, -3, 1, 2, true, 4.5f, 2.5f, 1.25f, 0.5f, 47, 300 + count};
}

// The marker is the only thing that varies. The other marker members and the object numbers in the
// boxes are derived from it.
inline Score_frame frame(std::int32_t marker)
{
    Score_frame f;
    f.m_x = 120.0f;
    f.m_left_extent = -3.0f;
    f.m_right_extent = 98.0f;
    f.m_width = 95.0f;
    f.m_natural_width = 80.0f;
    f.m_fixed_width = 90.0f;
    f.m_fixed_left = 12.0f;
    f.m_scale = 1.125f;
    f.m_looseness = 0.25f;
    f.m_rhythmic_lcm = 12;
    // Four neighbouring members get consecutive numbers: frame(3) has 3, 4, 5 and 6, so none can
    // stand in for another.
    f.m_marker = marker;
    f.m_attached_marker = marker + 1;
    f.m_mbar_rest_marker_start = marker + 2;
    f.m_mbar_rest_marker_end = marker + 3;
    f.m_rhythmic_bound = 48;
    f.m_has_stafflines = false;
    f.m_draw_left_edge = true;
    f.m_draw_right_edge = true;
    f.m_draw_bracket = true;
    f.m_is_system_first = true;
    f.m_is_system_header = true;
    f.m_is_system_trailer = true;
    f.m_is_after_header = true;
    f.m_is_cut_frame = true;
    f.m_is_mbar_rest = true;
    f.m_is_measure = true;
    f.m_frame_kind = 4;
    f.m_start_rtime = 2.5;
    f.m_stop_rtime = 3.75;
    f.m_measnum_text = u"12a";
    // The last key needs all 32 bits unsigned; taken as a signed 32-bit number it would be -2.
    f.m_xmap = {{0, 0.0f}, {6, 40.5f}, {0xFFFFFFFE, 80.0f}};
    // The second entry is empty on purpose: it must still be there after loading, or the outer
    // list would be one shorter.
    f.m_grace_offsets = {{{TSuborder_place{6, -1}, 3.5f}, {TSuborder_place{6, -2}, 7.0f}}, {}};
    f.m_suborder_x = {{-1000, 2.0f}, {-1001, 9.0f}};
    f.m_positions = {position(0), position(6)};
    // Boxes start at marker * 10 and five further on. frame(3) holds objects 30, 31, 35 and 36,
    // and the next frame starts at 40, so no number appears twice in a system.
    f.m_boxes.push_back(box(marker * 10));
    f.m_boxes.push_back(box(marker * 10 + 5));
    return f;
}

// Takes two consecutive markers, one for each frame: system(3) runs from marker 3 to 4 and holds
// frame(3) and frame(4).
inline Score_system system(std::int32_t first_marker)
{
    Score_system s;
    s.m_bounds = Score_rect_bounds{10.0f, 500.0f, 700.0f, 600.0f};
    s.m_full_bounds = Score_rect_bounds{5.0f, 505.0f, 720.0f, 580.0f};
    s.m_has_user_fixed_system_distance = true;
    s.m_user_fixed_system_distance = 14.5f;
    s.m_staves = {staff(1), staff(2)};
    s.m_first_marker = first_marker;
    s.m_last_marker = first_marker + 1;
    s.m_sys_start_rtime = 1.5;
    s.m_sys_stop_rtime = 9.25;
    s.m_is_dirty = true;
    s.m_frames.push_back(frame(first_marker));
    s.m_frames.push_back(frame(first_marker + 1));
    // The connectors cover three depths of class: a line, a slur derived from it, and then the
    // plain base class.
    s.m_connectors.push_back(line(81));
    s.m_connectors.push_back(slur(82));
    auto plain = std::make_unique<Score_connector>();
    plain->m_score_objnum = 83;
    // The list owns its connectors, so the pointer has to be moved in.
    s.m_connectors.push_back(std::move(plain));
    TRegion_pair hidden;
    // The hidden range spans the system's own two markers, with a negative count at its end.
    hidden.m_start_pos = Score_pos(first_marker, 0, 1, 0);
    hidden.m_end_pos = Score_pos(first_marker + 1, -2, 1, 0);
    s.m_hidden_regions.m_pairs.push_back(hidden);
    s.m_hidden_regions.m_region_ids.insert(1);
    s.m_hidden_resting_parts = {4, 5};
    return s;
}

inline Score_page_text pageText()
{
    Score_page_text t;
    // The numero sign does not fit in one byte, so characters cut to 8 bits would show.
    t.m_text = u"Sonata \u2116 2";
    t.m_font = Canvas_fontspec{u"DejaVu Serif", u"Bold", 18.0f, true, false};
    t.m_x = 300.0f;
    t.m_y = 820.0f;
    t.m_bounds = TRect{250.0f, 810.0f, 100.0f, 20.0f};
    t.m_objnum = 55;
    t.m_placed = true;
    t.m_hidden = true;
    t.m_horz_anchor = 2;
    t.m_edit_hide = true;
    t.m_edit_descent = 4.5f;
    t.m_fmtpush_rect = TRect{1.0f, 2.0f, 3.0f, 4.0f};
    // The two flags are the reverse of those in m_font, so mixing up the fonts shows there as well
    // as in the name and size.
    t.m_fmtpush_fontspec = Canvas_fontspec{u"Liberation Sans", u"", 9.0f, false, true};
    return t;
}

// The first object is held twice, as the page's shared objects may be.
inline Score_page page(std::int32_t number)
{
    Score_page p;
    p.m_top = 842.0f;
    p.m_bottom = 0.5f;
    p.m_left = 0.25f;
    p.m_right = 595.0f;
    p.m_overflow = 12.0f;
    p.m_strip = true;
    p.m_page_number = number;
    // The index is one less than the number: page(1) has index 0.
    p.m_page_index = number - 1;
    p.m_top_margin = 36.0f;
    p.m_bottom_margin = 37.0f;
    p.m_left_margin = 38.0f;
    p.m_top_pgtext_extent = 60.0f;
    p.m_bottom_pgtext_extent = 61.0f;
    p.m_systems = {Score_page_system_info{0, 780.0f, 600.0f, 490.0f, 11.0f},
                   Score_page_system_info{1, 560.0f, 400.0f, 480.0f, 12.0f}};
    p.m_texts = {pageText()};
    // Ownership passes from the unique_ptr to one shared_ptr, and both places in the list are
    // copies of that one. Building a second shared_ptr from the raw pointer would delete the
    // object twice.
    std::shared_ptr<Score_object> shared(mark(900 + number).release());
    p.m_objects = {shared, std::shared_ptr<Score_object>(plainObject(990).release()), shared};
    p.m_points = {TPoint{1.0f, 2.0f}, TPoint{-3.0f, 4.5f}};
    p.m_diagram_extent = 44.0f;
    return p;
}

// The two halves hold three values and one, and at key 47 they differ in sign, so exchanging them
// cannot go unseen.
inline Score_continuous_ymap ymap(std::int32_t part)
{
    Score_continuous_ymap m;
    m.m_invalid = true;
    m.m_part_id = part;
    m.m_flag2 = true;
    m.m_above.values = {{47, 12.5f}, {52, 20.0f}, {3, 1.0f}};
    m.m_below.values = {{47, -12.5f}};
    return m;
}

// ---- member-by-member comparisons

inline auto pointTuple(const TPoint& p)
{
    // make_tuple copies the values, so the result does not depend on the point staying alive.
    return std::make_tuple(p.x, p.y);
}

inline auto rectTuple(const TRect& r)
{
    return std::make_tuple(r.x, r.y, r.width, r.height);
}

inline auto positionTuple(const TPosition_info& p)
{
    // The members stand in the same order as the values in position(), which makes the two easy to
    // check against each other.
    return std::make_tuple(p.m_count, p.m_divis, p.m_len_count, p.m_len_divis, p.m_suborder, p.m_staff_idx, p.m_voice,
                           p.m_any_voice, p.m_right_space, p.m_left_space, p.left_frame_min, p.left_reaching, p.m_kind,
                           p.objnum);
}

inline auto staffTuple(const Score_sys_staff& s)
{
    // The tuple is joined from three parts, but compares as one flat list of members.
    return std::tuple_cat(
        std::make_tuple(s.m_part_id, s.m_staff_num, s.m_data_staff_num, s.m_part_has_pair, s.m_is_pair_first,
                        s.m_is_pair_second, s.m_staff_type, s.m_staff_tab_only, s.m_tab_parallel,
                        s.m_show_circles_in_tab, s.m_is_sequence, s.m_staffline_count, s.m_staff_count,
                        s.m_data_staff_count, s.m_scaling, s.m_spc, s.m_tab_spc, s.m_line_spc, s.m_rel_center),
        std::make_tuple(s.m_center, s.m_saved_center, s.m_continuous_shift, s.m_has_user_fixed_top_padding,
                        s.m_user_fixed_top_padding, s.m_top_staffline, s.m_bottom_staffline, s.m_barline_above,
                        s.m_barline_below, s.m_min_spaces_above, s.m_min_spaces_below, s.m_voice_stem_mode,
                        s.m_center_line_stem, s.m_no_beaming, s.m_brace_group, s.m_bracket_group),
        std::make_tuple(s.m_barline_group, s.m_tempo_group, s.m_tab_stems, s.m_num_tab_strings, s.m_active_items,
                        s.m_is_trigger_staff, s.m_is_video_staff, s.m_cannot_be_hidden, s.m_is_hidden));
}

template <class A, class B, class Same>
bool sameRange(const A& a, const B& b, Same same)
{
    // Giving both ends makes ranges of different length unequal; with only the start of b, a
    // longer a would be read past b's end. Order counts too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

inline bool sameBox(const Score_box& a, const Score_box& b)
{
    const auto values = [](const Score_box& x) {
        return std::make_tuple(x.m_width, x.m_left, x.m_right, x.m_above, x.m_below, x.m_above_hittest,
                               x.m_below_hittest, x.m_left_hittest, x.m_right_hittest, x.m_partially_completed,
                               x.m_rhythmic_empty, x.m_initial_grace_count, x.m_rest_measure);
    };
    // The boxes own their objects, so pointers from two records differ even when the objects
    // match. The objects are therefore compared by content through sameObject.
    return values(a) == values(b) && sameRange(a.m_objects, b.m_objects, [](const auto& x, const auto& y) {
               return sameObject(x.get(), y.get());
           });
}

inline bool sameFrame(const Score_frame& a, const Score_frame& b)
{
    const auto values = [](const Score_frame& x) {
        return std::tuple_cat(
            std::make_tuple(x.m_x, x.m_left_extent, x.m_right_extent, x.m_width, x.m_natural_width, x.m_fixed_width,
                            x.m_fixed_left, x.m_scale, x.m_looseness, x.m_rhythmic_lcm, x.m_marker, x.m_attached_marker,
                            x.m_mbar_rest_marker_start, x.m_mbar_rest_marker_end),
            std::make_tuple(x.m_rhythmic_bound, x.m_has_stafflines, x.m_draw_left_edge, x.m_draw_right_edge,
                            x.m_draw_bracket, x.m_is_system_first, x.m_is_system_header, x.m_is_system_trailer,
                            x.m_is_after_header, x.m_is_cut_frame, x.m_is_mbar_rest, x.m_is_measure),
            std::make_tuple(x.m_frame_kind, x.m_start_rtime, x.m_stop_rtime, x.m_measnum_text, x.m_xmap,
                            x.m_grace_offsets, x.m_suborder_x));
    };
    // The tuple comes first and && stops at the first difference, so positions and boxes are
    // walked only when the plain members agree.
    return values(a) == values(b) &&
           sameRange(a.m_positions, b.m_positions,
                     [](const auto& x, const auto& y) { return positionTuple(x) == positionTuple(y); }) &&
           sameRange(a.m_boxes, b.m_boxes, sameBox);
}

inline bool sameSystem(const Score_system& a, const Score_system& b)
{
    const auto values = [](const Score_system& x) {
        // The bounds are taken apart into their four sides, so no comparison operator is needed
        // for the rectangle type.
        return std::make_tuple(x.m_bounds.left, x.m_bounds.right, x.m_bounds.top, x.m_bounds.bottom,
                               x.m_full_bounds.left, x.m_full_bounds.right, x.m_full_bounds.top, x.m_full_bounds.bottom,
                               x.m_has_user_fixed_system_distance, x.m_user_fixed_system_distance, x.m_first_marker,
                               x.m_last_marker, x.m_sys_start_rtime, x.m_sys_stop_rtime, x.m_is_dirty);
    };
    return values(a) == values(b) &&
           sameRange(a.m_staves, b.m_staves,
                     [](const auto& x, const auto& y) { return staffTuple(x) == staffTuple(y); }) &&
           sameRange(a.m_frames, b.m_frames, sameFrame) &&
           sameRange(a.m_connectors, b.m_connectors,
                     [](const auto& x, const auto& y) { return sameConnector(x.get(), y.get()); });
}

inline auto systemInfoTuple(const Score_page_system_info& i)
{
    return std::make_tuple(i.m_system_idx, i.m_top, i.m_bottom, i.m_width);
}

inline bool sameText(const Score_page_text& a, const Score_page_text& b)
{
    const auto values = [](const Score_page_text& x) {
        // Both rectangles are spliced in side by side, so their sides count like any other member.
        return std::tuple_cat(
            std::make_tuple(x.m_text, x.m_font, x.m_x, x.m_y), rectTuple(x.m_bounds),
            std::make_tuple(x.m_objnum, x.m_placed, x.m_hidden, x.m_horz_anchor, x.m_edit_hide, x.m_edit_descent),
            rectTuple(x.m_fmtpush_rect), std::make_tuple(x.m_fmtpush_fontspec));
    };
    return values(a) == values(b);
}

inline bool samePage(const Score_page& a, const Score_page& b)
{
    const auto values = [](const Score_page& x) {
        return std::make_tuple(x.m_top, x.m_bottom, x.m_left, x.m_right, x.m_overflow, x.m_strip, x.m_page_number,
                               x.m_page_index, x.m_top_margin, x.m_bottom_margin, x.m_left_margin,
                               x.m_top_pgtext_extent, x.m_bottom_pgtext_extent, x.m_diagram_extent);
    };
    // Objects are matched by content at each place in the list, not by address: a page that holds
    // one object twice equals a page with two equal objects there.
    return values(a) == values(b) &&
           sameRange(a.m_systems, b.m_systems,
                     [](const auto& x, const auto& y) { return systemInfoTuple(x) == systemInfoTuple(y); }) &&
           sameRange(a.m_texts, b.m_texts, sameText) &&
           sameRange(a.m_objects, b.m_objects,
                     [](const auto& x, const auto& y) { return sameObject(x.get(), y.get()); }) &&
           sameRange(a.m_points, b.m_points,
                     [](const auto& x, const auto& y) { return pointTuple(x) == pointTuple(y); });
}

inline bool sameYmap(const Score_continuous_ymap& a, const Score_continuous_ymap& b)
{
    // tie refers to the members without copying them. The two halves are compared with their own
    // equality operator.
    return std::tie(a.m_invalid, a.m_part_id, a.m_flag2, a.m_above, a.m_below) ==
           std::tie(b.m_invalid, b.m_part_id, b.m_flag2, b.m_above, b.m_below);
}

}  // namespace layout_samples
