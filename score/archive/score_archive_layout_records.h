/*
 * Defines the byte layout of the layout records by listing their members in archive order. One
 * template usually serves both directions, since ar& writes when saving and reads when loading;
 * is_saving and is_loading branches cover the places where the two differ. Records nest: a system
 * brings its staves, frames and connectors, a frame its positions and boxes, a box its objects.
 * Owned pointers are the exception, with separate overloads for each archive type that call the
 * class registry. No function looks at its version argument, so adding, removing or moving a
 * member changes the format for existing archives too.
 */
#pragma once
// Internal to score_archive (includes Boost): the serialize functions of the
// layout records, members in the order the layout pickles fix. Vectors of
// records are read element by element (Growing_collection), and owned object
// and connector pointers go through the class registry. A 4-byte slot is
// written as the member's own 4 bytes, whatever its type. Include only from
// this folder's .cpp files.

#include "score/archive/score_archive_classes.h"
#include "score/archive/score_archive_registry.h"
#include "score/archive/score_archive_serialize.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index_container.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <vector>

namespace archive_io {

// The container Hashed_map_u32_f stands for in the archive.
using Hashed_pairs = boost::multi_index::multi_index_container<
    Pair_u32_float, boost::multi_index::indexed_by<boost::multi_index::hashed_unique<
                        boost::multi_index::member<Pair_u32_float, std::uint32_t, &Pair_u32_float::key>>>>;

// typeid on a dereferenced pointer gives the most derived class if T is polymorphic, which is how
// a base pointer leads to the right registry entry. Null is answered first because typeid(*object)
// would throw std::bad_typeid for it.
template <class T>
const std::type_info* dynamicType(const T* object)
{
    return object != nullptr ? &typeid(*object) : nullptr;
}

// Archives a collection through the Growing_collection wrapper instead of Boost's own vector
// support. The wrapper must refer to items, not copy them, because nothing is copied back after a
// load. Use it on both sides of a format: the same call runs when saving and when loading.
template <class Archive, class C>
void growing(Archive& ar, C& items)
{
    Growing_collection<C> box{items};
    ar& box;
}

}  // namespace archive_io

// The shared pointer's class record as Boost's own std::shared_ptr support
// writes it: version 1, never tracked.
namespace boost::serialization {
// Boost puts a class version in the stream ahead of the first object of a type that has a class
// record. Without this specialization the number would be the default 0 and the bytes would
// differ. type and value state the same number in two forms and must change together.
template <>
struct version<std::shared_ptr<Score_object>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<1> type;
    BOOST_STATIC_CONSTANT(int, value = 1);
};
// This concerns the shared_ptr object itself, not the object it points to. Without it Boost would
// choose by its default rule whether to track the pointer's address, and the tracking flag in the
// class record could change.
template <>
struct tracking_level<std::shared_ptr<Score_object>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = track_never);
};
}  // namespace boost::serialization

namespace boost::serialization {

// ---- owned pointers: the pointer's class record, then Boost's pointer
// format (class id, the class name the first time, the object)

inline void serialize(boost::archive::binary_oarchive& ar, std::unique_ptr<Score_object>& p, const unsigned int)
{
    // The dynamic type goes along with the raw pointer because the static type is just the base
    // class. For an empty p both arguments are null. Ownership stays with p.
    saveArchivePointer(ar, p.get(), archive_io::dynamicType(p.get()), Archive_root::object);
}

// Takes ownership of the object read. A null in the archive passes the check and empties p; a
// failure throws before p is touched, so its old object stays.
inline void serialize(Checked_iarchive& ar, std::unique_ptr<Score_object>& p, const unsigned int)
{
    const Loaded_pointer loaded = loadArchivePointer(ar, Archive_root::object);
    // An object without an entry is one the archive has already handed out. A second unique_ptr to
    // it would delete it twice, so the load is refused.
    if (loaded.object != nullptr && loaded.entry == nullptr)
        throw Archive_check_error("object owned twice");
    // static_cast makes no runtime check, so the Archive_root passed above has to name the same
    // family as the type cast to here.
    p.reset(static_cast<Score_object*>(loaded.object));
}

inline void serialize(boost::archive::binary_oarchive& ar, std::unique_ptr<Score_connector>& p, const unsigned int)
{
    // Connectors share the object format but go under their own root, which the matching load has
    // to name as well.
    saveArchivePointer(ar, p.get(), archive_io::dynamicType(p.get()), Archive_root::connector);
}

// Works as the Score_object version does, with two differences that belong together: the connector
// root in the load call and the connector type in the cast.
inline void serialize(Checked_iarchive& ar, std::unique_ptr<Score_connector>& p, const unsigned int)
{
    const Loaded_pointer loaded = loadArchivePointer(ar, Archive_root::connector);
    if (loaded.object != nullptr && loaded.entry == nullptr)
        throw Archive_check_error("connector owned twice");
    p.reset(static_cast<Score_connector*>(loaded.object));
}

inline void serialize(boost::archive::binary_oarchive& ar, std::shared_ptr<Score_object>& p, const unsigned int)
{
    // After the shared pointer's own class record, the object is written by the same call as for a
    // unique_ptr.
    saveArchivePointer(ar, p.get(), archive_io::dynamicType(p.get()), Archive_root::object);
}

inline void serialize(Checked_iarchive& ar, std::shared_ptr<Score_object>& p, const unsigned int)
{
    // Takes a finished shared_ptr instead of wrapping a raw pointer here: two shared_ptrs built
    // separately from one raw pointer would each keep their own count and both delete the object.
    p = loadSharedArchiveObject(ar);
}

// ---- small records

template <class Archive>
void serialize(Archive& ar, TPoint& p, const unsigned int)
{
    // make_nvp adds a name that a binary archive does not store. Members with and without it give
    // the same bytes, so what identifies a value is its position, not its label.
    ar& make_nvp("x", p.x);
    ar& make_nvp("y", p.y);
}

template <class Archive>
void serialize(Archive& ar, TRect& r, const unsigned int)
{
    ar& make_nvp("x", r.x);
    ar& make_nvp("y", r.y);
    ar& make_nvp("width", r.width);
    ar& make_nvp("height", r.height);
}

template <class Archive>
void serialize(Archive& ar, TBounds& b, const unsigned int)
{
    ar& make_nvp("left", b.left);
    ar& make_nvp("right", b.right);
    ar& make_nvp("above", b.above);
    ar& make_nvp("below", b.below);
}

template <class Archive>
void serialize(Archive& ar, TSuborder_place& p, const unsigned int)
{
    ar& p.count;
    ar& p.suborder;
}

// Also the element type of Hashed_pairs, so a change here alters the stored form of
// Hashed_map_u32_f as well.
template <class Archive>
void serialize(Archive& ar, Pair_u32_float& p, const unsigned int)
{
    ar& p.key;
    ar& p.value;
}

// Written in key order, so that equal maps give equal bytes.
template <class Archive>
void serialize(Archive& ar, Hashed_map_u32_f& map, const unsigned int)
{
    // Stands between the map and the archive in both directions: filled from the map before
    // saving, filled by the archive when loading.
    archive_io::Hashed_pairs pairs;
    if constexpr (Archive::is_saving::value) {
        std::vector<Pair_u32_float> sorted;
        for (const auto& [key, value] : map.values)
            sorted.push_back(Pair_u32_float{key, value});
        // The map's own iteration order is not relied on. Keys met as 9, 2, 5 are inserted as 2,
        // 5, 9, so the way pairs is built depends on the contents alone.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        pairs.insert(sorted.begin(), sorted.end());
    }
    ar& pairs;
    // Runs after the archive call, so a read that throws leaves the map as it was. The clear is
    // needed because emplace keeps an existing entry: without it, an old value under key 5 would
    // win over the one just read.
    if constexpr (Archive::is_loading::value) {
        map.values.clear();
        for (const Pair_u32_float& pair : pairs)
            map.values.emplace(pair.key, pair.value);
    }
}

template <class Archive>
void serialize(Archive& ar, Score_connector::Pos& p, const unsigned int)
{
    ar& make_nvp("cp_nframe", p.cp_nframe);
    // The staff index does not go straight to the archive. The helper gets the direction, the
    // member and a callback that archives whichever value it is handed; the callback is generic so
    // that the helper decides that value's type. The call must stay between cp_nframe and cp_nobj.
    archiveAnchorStaffIndex([&ar](auto& value) { ar& make_nvp("cp_staff_idx", value); }, Archive::is_loading::value,
                            p.cp_staff_idx);
    ar& make_nvp("cp_nobj", p.cp_nobj);
    ar& make_nvp("cp_pos", p.cp_pos);
}

template <class Archive>
void serialize(Archive& ar, TPosition_info& p, const unsigned int)
{
    ar& p.m_count;
    ar& p.m_divis;
    ar& p.m_len_count;
    ar& p.m_len_divis;
    ar& p.m_suborder;
    ar& p.m_staff_idx;
    ar& p.m_voice;
    ar& p.m_any_voice;
    ar& p.m_right_space;
    ar& p.m_left_space;
    ar& make_nvp("left_frame_min", p.left_frame_min);
    ar& make_nvp("left_reaching", p.left_reaching);
    ar& p.m_kind;
    ar& make_nvp("objnum", p.objnum);
}

// ---- layout records

template <class Archive>
void serialize(Archive& ar, Score_sys_staff& s, const unsigned int)
{
    // A long flat run in which position is everything. If two neighbours of the same type were
    // swapped, an existing archive would still load without an error, with each value in the
    // other's member. Add a new member to this list or it will be lost on saving.
    ar& s.m_part_id;
    ar& s.m_staff_num;
    ar& s.m_data_staff_num;
    ar& s.m_part_has_pair;
    ar& s.m_is_pair_first;
    ar& s.m_is_pair_second;
    ar& s.m_staff_type;
    ar& make_nvp("m_staff_tab_only", s.m_staff_tab_only);
    ar& make_nvp("m_tab_parallel", s.m_tab_parallel);
    ar& make_nvp("m_show_circles_in_tab", s.m_show_circles_in_tab);
    ar& make_nvp("m_is_sequence", s.m_is_sequence);
    ar& make_nvp("m_staffline_count", s.m_staffline_count);
    ar& make_nvp("m_staff_count", s.m_staff_count);
    ar& make_nvp("m_data_staff_count", s.m_data_staff_count);
    ar& make_nvp("m_scaling", s.m_scaling);
    ar& make_nvp("m_spc", s.m_spc);
    ar& make_nvp("m_tab_spc", s.m_tab_spc);
    ar& make_nvp("m_line_spc", s.m_line_spc);
    ar& make_nvp("m_rel_center", s.m_rel_center);
    ar& make_nvp("m_center", s.m_center);
    ar& make_nvp("m_saved_center", s.m_saved_center);
    ar& make_nvp("m_continuous_shift", s.m_continuous_shift);
    ar& make_nvp("m_has_user_fixed_top_padding", s.m_has_user_fixed_top_padding);
    ar& make_nvp("m_user_fixed_top_padding", s.m_user_fixed_top_padding);
    ar& make_nvp("m_top_staffline", s.m_top_staffline);
    ar& make_nvp("m_bottom_staffline", s.m_bottom_staffline);
    ar& make_nvp("m_barline_above", s.m_barline_above);
    ar& make_nvp("m_barline_below", s.m_barline_below);
    ar& make_nvp("m_min_spaces_above", s.m_min_spaces_above);
    ar& make_nvp("m_min_spaces_below", s.m_min_spaces_below);
    ar& s.m_voice_stem_mode;
    ar& s.m_center_line_stem;
    ar& make_nvp("m_no_beaming", s.m_no_beaming);
    ar& make_nvp("m_brace_group", s.m_brace_group);
    ar& make_nvp("m_bracket_group", s.m_bracket_group);
    ar& make_nvp("m_barline_group", s.m_barline_group);
    ar& make_nvp("m_tempo_group", s.m_tempo_group);
    ar& s.m_tab_stems;
    ar& make_nvp("m_num_tab_strings", s.m_num_tab_strings);
    ar& make_nvp("m_active_items", s.m_active_items);
    ar& make_nvp("m_is_trigger_staff", s.m_is_trigger_staff);
    ar& make_nvp("m_is_video_staff", s.m_is_video_staff);
    ar& make_nvp("m_cannot_be_hidden", s.m_cannot_be_hidden);
    ar& make_nvp("m_is_hidden", s.m_is_hidden);
}

// The hit-test x range comes before the y range, unlike the memory order.
template <class Archive>
void serialize(Archive& ar, Score_box& b, const unsigned int)
{
    ar& b.m_width;
    ar& b.m_left;
    ar& b.m_right;
    ar& b.m_above;
    ar& b.m_below;
    ar& b.m_left_hittest;
    ar& b.m_right_hittest;
    ar& b.m_above_hittest;
    ar& make_nvp("m_below_hittest", b.m_below_hittest);
    ar& make_nvp("m_partially_completed", b.m_partially_completed);
    ar& make_nvp("m_rhythmic_empty", b.m_rhythmic_empty);
    ar& make_nvp("m_initial_grace_count", b.m_initial_grace_count);
    ar& make_nvp("m_rest_measure", b.m_rest_measure);
    // The objects follow the box's own fields, and each one goes through the pointer overloads
    // above, so reading a box may fail on a class the registry does not know.
    archive_io::growing(ar, b.m_objects);
}

template <class Archive>
void serialize(Archive& ar, Score_frame& f, const unsigned int)
{
    ar& f.m_x;
    ar& f.m_left_extent;
    ar& f.m_right_extent;
    ar& f.m_width;
    ar& f.m_natural_width;
    ar& f.m_fixed_width;
    ar& f.m_fixed_left;
    ar& f.m_scale;
    ar& make_nvp("m_looseness", f.m_looseness);
    ar& f.m_rhythmic_lcm;
    ar& f.m_marker;
    ar& f.m_attached_marker;
    ar& f.m_mbar_rest_marker_start;
    ar& make_nvp("m_mbar_rest_marker_end", f.m_mbar_rest_marker_end);
    ar& make_nvp("m_rhythmic_bound", f.m_rhythmic_bound);
    ar& make_nvp("m_has_stafflines", f.m_has_stafflines);
    ar& make_nvp("m_draw_left_edge", f.m_draw_left_edge);
    ar& make_nvp("m_draw_right_edge", f.m_draw_right_edge);
    ar& make_nvp("m_draw_bracket", f.m_draw_bracket);
    ar& make_nvp("m_is_system_first", f.m_is_system_first);
    ar& make_nvp("m_is_system_header", f.m_is_system_header);
    ar& make_nvp("m_is_system_trailer", f.m_is_system_trailer);
    ar& make_nvp("m_is_after_header", f.m_is_after_header);
    ar& make_nvp("m_is_cut_frame", f.m_is_cut_frame);
    ar& make_nvp("m_is_mbar_rest", f.m_is_mbar_rest);
    ar& make_nvp("m_is_measure", f.m_is_measure);
    ar& f.m_frame_kind;
    ar& make_nvp("m_start_rtime", f.m_start_rtime);
    ar& make_nvp("m_stop_rtime", f.m_stop_rtime);
    ar& make_nvp("m_measnum_text", f.m_measnum_text);
    // The two x tables, m_xmap and m_suborder_x, go to the archive by their own types'
    // serialization, while the three collections around them use growing. Changing one form for
    // the other may change the bytes even where the contents are equal.
    ar& f.m_xmap;
    archive_io::growing(ar, f.m_grace_offsets);
    ar& f.m_suborder_x;
    archive_io::growing(ar, f.m_positions);
    archive_io::growing(ar, f.m_boxes);
}

// m_hidden_regions and m_hidden_resting_parts are not stored: a loaded
// system has them empty.
template <class Archive>
void serialize(Archive& ar, Score_system& s, const unsigned int)
{
    // Writes eight values: left, right, top and bottom of m_bounds, then the same four of
    // m_full_bounds. The loop goes over pointers so that loading fills the members themselves.
    // Archiving the sides one by one keeps any class record for Score_rect_bounds out of the
    // stream.
    for (Score_rect_bounds* bounds : {&s.m_bounds, &s.m_full_bounds}) {
        ar & bounds->left;
        ar & bounds->right;
        ar & bounds->top;
        ar & bounds->bottom;
    }
    // Flag and distance are both stored whatever the flag says, so a system has the same sequence
    // of fields in either case.
    ar& make_nvp("m_has_user_fixed_system_distance", s.m_has_user_fixed_system_distance);
    ar& make_nvp("m_user_fixed_system_distance", s.m_user_fixed_system_distance);
    archive_io::growing(ar, s.m_staves);
    ar& make_nvp("m_first_marker", s.m_first_marker);
    ar& make_nvp("m_last_marker", s.m_last_marker);
    ar& make_nvp("m_sys_start_rtime", s.m_sys_start_rtime);
    ar& make_nvp("m_sys_stop_rtime", s.m_sys_stop_rtime);
    // The dirty mark is kept as it is: a system saved while dirty comes back dirty.
    ar& make_nvp("m_is_dirty", s.m_is_dirty);
    // Nested records are written depth first. With two frames of three boxes each, frame 0 goes
    // out with its three boxes and their objects before the first field of frame 1. One box read
    // with a wrong field count therefore shifts everything after it.
    archive_io::growing(ar, s.m_frames);
    archive_io::growing(ar, s.m_connectors);
    // Loading assigns just the members listed above. If s held data before, its old regions and
    // resting parts would otherwise remain beside the new frames.
    if constexpr (Archive::is_loading::value) {
        s.m_hidden_regions = Score_region_list{};
        s.m_hidden_resting_parts.clear();
    }
}

// The left edge is not archived.
template <class Archive>
void serialize(Archive& ar, Score_page_system_info& i, const unsigned int)
{
    // Loading does not set the left edge either; it keeps what the target object already held.
    ar& i.m_system_idx;
    ar& i.m_top;
    ar& i.m_bottom;
    ar& i.m_width;
}

template <class Archive>
void serialize(Archive& ar, Score_page_text& t, const unsigned int)
{
    // Text and font are archived directly by their own types, without the string helper that the
    // track and instrument names use.
    ar& t.m_text;
    ar& t.m_font;
    ar& t.m_x;
    ar& t.m_y;
    ar& t.m_bounds;
    ar& t.m_objnum;
    ar& t.m_placed;
    ar& t.m_hidden;
    ar& t.m_horz_anchor;
    ar& make_nvp("m_edit_hide", t.m_edit_hide);
    ar& make_nvp("m_edit_descent", t.m_edit_descent);
    ar& make_nvp("m_fmtpush_rect", t.m_fmtpush_rect);
    ar& make_nvp("m_fmtpush_fontspec", t.m_fmtpush_fontspec);
}

template <class Archive>
void serialize(Archive& ar, Score_page& p, const unsigned int)
{
    ar& p.m_top;
    ar& p.m_bottom;
    ar& p.m_left;
    ar& p.m_right;
    ar& p.m_overflow;
    ar& p.m_strip;
    ar& p.m_page_number;
    ar& p.m_page_index;
    ar& make_nvp("m_top_margin", p.m_top_margin);
    ar& make_nvp("m_bottom_margin", p.m_bottom_margin);
    ar& make_nvp("m_left_margin", p.m_left_margin);
    ar& make_nvp("m_top_pgtext_extent", p.m_top_pgtext_extent);
    ar& make_nvp("m_bottom_pgtext_extent", p.m_bottom_pgtext_extent);
    // These are Score_page_system_info summaries, not systems. The Score_system records are
    // archived in a vector of their own, after all pages, so a page read alone does not bring its
    // systems with it.
    archive_io::growing(ar, p.m_systems);
    archive_io::growing(ar, p.m_texts);
    archive_io::growing(ar, p.m_objects);
    archive_io::growing(ar, p.m_points);
    // Comes after the four collections, so its position in the stream depends on how many elements
    // they hold. Keep it last, or pages already stored will be misread.
    ar& make_nvp("m_diagram_extent", p.m_diagram_extent);
}

template <class Archive>
void serialize(Archive& ar, Score_continuous_ymap& m, const unsigned int)
{
    // Five fields stored as they stand, with nothing derived or reset on loading. m_flag2 holds
    // its place in the sequence like the others.
    ar& m.m_invalid;
    ar& m.m_part_id;
    ar& m.m_flag2;
    ar& m.m_above;
    ar& m.m_below;
}

}  // namespace boost::serialization
