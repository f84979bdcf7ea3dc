#pragma once
// Internal to the editing state's XML archive (includes Boost): the archive
// members of its value records, each a class of its own at version 0, its
// members as elements in the order below. Include only from .cpp files.

#include "score/document/score_selection.h"
#include "score/layout/score_layout_types.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/score_values_archive.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_expression.h"
#include "ui-interface/ui_interface_archive.h"
#include "ui/state/ui_debug_options.h"
#include "ui/state/ui_point_info.h"
#include "ui/state/ui_state_values.h"
#include "util/archive/archive_text.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/set.hpp>

namespace ui_state_archive {

// Records of lower targets written in the state's archive through a form of
// their own: x, y (and width, height) for points and rectangles; a tuning's
// strings, capo and shortening.
struct Point_form {
    TPoint& point;
};
struct Rect_form {
    TRect& rect;
};
struct Tuning_form {
    Score_tab_tuning& tuning;
};

// The pointer classes of the state's archive, registered before the first
// member on both sides so that their class ids agree.
template <class Archive>
void registerPointerClasses(Archive& ar)
{
    ar.template register_type<UI_interface_area>();
    ui_archive::registerItemClasses(ar);
}

inline void allowPointerClasses(Xml_pointer_classes& classes)
{
    ui_archive::allowAreaClasses(classes);
}

}  // namespace ui_state_archive

BOOST_CLASS_TRACKING(ui_state_archive::Point_form, boost::serialization::track_never)
BOOST_CLASS_TRACKING(ui_state_archive::Rect_form, boost::serialization::track_never)
BOOST_CLASS_TRACKING(ui_state_archive::Tuning_form, boost::serialization::track_never)

namespace boost::serialization {

template <class Archive>
void serialize(Archive& ar, ui_state_archive::Point_form& form, const unsigned int)
{
    ar& make_nvp("x", form.point.x);
    ar& make_nvp("y", form.point.y);
}

template <class Archive>
void serialize(Archive& ar, ui_state_archive::Rect_form& form, const unsigned int)
{
    ar& make_nvp("x", form.rect.x);
    ar& make_nvp("y", form.rect.y);
    ar& make_nvp("width", form.rect.width);
    ar& make_nvp("height", form.rect.height);
}

template <class Archive>
void serialize(Archive& ar, ui_state_archive::Tuning_form& form, const unsigned int)
{
    Score_pitch_list pitches;
    std::uint8_t capo = form.tuning.capo();
    std::vector<std::uint8_t> shortening = form.tuning.shortening();
    if constexpr (Archive::is_saving::value)
        pitches.pitches = form.tuning.stringPitches();
    ar& make_nvp("m_tuning", pitches);
    ar& make_nvp("m_tab_capo", capo);
    ar& make_nvp("m_shortning", shortening);
    if constexpr (Archive::is_loading::value)
        form.tuning.setTuning(pitches.pitches, capo, shortening);
}

template <class Archive>
void serialize(Archive& ar, Score_expression_def& d, const unsigned int)
{
    ar& make_nvp("m_ident_num", d.m_ident_num);
    ar& make_nvp("m_ident_str", d.m_ident_str);
    ar& make_nvp("m_categories", d.m_categories);
    ar& make_nvp("m_glyph_id", d.m_glyph_id);
    ar& make_nvp("m_text", d.m_text);
    ar& make_nvp("m_name", d.m_name);
    ar& make_nvp("m_style_id", d.m_style_id);
    ar& make_nvp("m_level", d.m_level);
    ar& make_nvp("m_conflict", d.m_conflict);
    ar& make_nvp("m_both_sides", d.m_both_sides);
    ar& make_nvp("m_compat_id", d.m_compat_id);
    ar& make_nvp("m_compat_xrefsym", d.m_compat_xrefsym);
    ar& make_nvp("m_note_technique", d.m_note_technique);
    ar& make_nvp("m_start_technique", d.m_start_technique);
    ar& make_nvp("m_end_techniques", d.m_end_techniques);
    ar& make_nvp("m_metapart_entry", d.m_metapart_entry);
    ar& make_nvp("m_staff_side", d.m_staff_side);
    ar& make_nvp("m_moves_with_voice", d.m_moves_with_voice);
    ar& make_nvp("m_alignment", d.m_alignment);
    ar& make_nvp("m_ui_command", d.m_ui_command);
}

template <class Archive>
void serialize(Archive& ar, TChord_diagram_string& s, const unsigned int)
{
    ar& make_nvp("m_tabstring", s.m_tabstring);
    ar& make_nvp("m_pitch", s.m_pitch);
    ar& make_nvp("m_fret", s.m_fret);
    ar& make_nvp("m_fret_offset", s.m_fret_offset);
    ar& make_nvp("m_fingering", s.m_fingering);
}

template <class Archive>
void serialize(Archive& ar, TChord_diagram& c, const unsigned int)
{
    ar& make_nvp("m_root", c.m_root);
    ar& make_nvp("m_root_missing", c.m_root_missing);
    ar& make_nvp("m_flavor", c.m_flavor);
    ar& make_nvp("m_options", c.m_options);
    ar& make_nvp("m_extensions", c.m_extensions);
    ar& make_nvp("m_label", c.m_label);
    ar& make_nvp("m_has_over", c.m_has_over);
    ar& make_nvp("m_over", c.m_over);
    ar& make_nvp("m_diagram_strings", c.m_diagram_strings);
}

template <class Archive>
void serialize(Archive& ar, TBox_locator& lox, const unsigned int)
{
    ar& make_nvp("system_idx", lox.m_system_idx);
    ar& make_nvp("frame_idx", lox.m_frame_idx);
    ar& make_nvp("staff_idx", lox.m_staff_idx);
    ar& make_nvp("is_valid", lox.m_is_valid);
}

// The extra index is not archived.
template <class Archive>
void serialize(Archive& ar, Score_selection& s, const unsigned int)
{
    ar& make_nvp("m_sel_type", s.m_sel_type);
    ar& make_nvp("m_from_pos", s.m_from_pos);
    ar& make_nvp("m_to_pos", s.m_to_pos);
    ar& make_nvp("m_from_rtime", s.m_from_rtime);
    ar& make_nvp("m_to_rtime", s.m_to_rtime);
    ar& make_nvp("m_lox", s.m_lox);
    ar& make_nvp("m_part_id", s.m_part_id);
    ar& make_nvp("m_staff_num", s.m_staff_num);
    ar& make_nvp("m_data_staff_num", s.m_data_staff_num);
    ar& make_nvp("m_part_tm", s.m_part_tm);
    ar& make_nvp("m_packet_objnum", s.m_packet_objnum);
    ar& make_nvp("m_packet_objsub", s.m_packet_objsub);
    ar& make_nvp("m_screen_objnum", s.m_screen_objnum);
    ar& make_nvp("m_screen_objsub", s.m_screen_objsub);
    ar& make_nvp("m_score_obj_type", s.m_score_obj_type);
    ar& make_nvp("m_mapped_object", s.m_mapped_object);
    ar& make_nvp("m_page_idx", s.m_page_idx);
}

template <class Archive>
void serialize(Archive& ar, TStaff_ident& staff, const unsigned int)
{
    ar& make_nvp("m_part_id", staff.m_part_id);
    ar& make_nvp("m_staff_num", staff.m_staff_num);
}

template <class Archive, class T>
void serialize(Archive& ar, Range_finder<T>& range, const unsigned int)
{
    ar& make_nvp("m_test_count", range.m_test_count);
    ar& make_nvp("m_default", range.m_default);
    ar& make_nvp("m_test_min", range.m_test_min);
    ar& make_nvp("m_test_max", range.m_test_max);
}

// The grace-note count is not archived, and the alignment counts come last.
template <class Archive>
void serialize(Archive& ar, UI_selection_info& info, const unsigned int)
{
    ar& make_nvp("m_object_count", info.m_object_count);
    ar& make_nvp("m_note_count", info.m_note_count);
    ar& make_nvp("m_rest_count", info.m_rest_count);
    ar& make_nvp("m_split_rest_count", info.m_split_rest_count);
    ar& make_nvp("m_noterest_count", info.m_noterest_count);
    ar& make_nvp("m_timesig_count", info.m_timesig_count);
    ar& make_nvp("m_keysig_count", info.m_keysig_count);
    ar& make_nvp("m_tempo_count", info.m_tempo_count);
    ar& make_nvp("m_slur_count", info.m_slur_count);
    ar& make_nvp("m_chord_symbol_count", info.m_chord_symbol_count);
    ar& make_nvp("m_note_as_rhythm", info.m_note_as_rhythm);
    ar& make_nvp("m_note_symbol_all", info.m_note_symbol_all);
    ar& make_nvp("m_note_symbol_standard", info.m_note_symbol_standard);
    ar& make_nvp("m_note_symbol_x", info.m_note_symbol_x);
    ar& make_nvp("m_note_symbol_triangle", info.m_note_symbol_triangle);
    ar& make_nvp("m_note_symbol_slashed", info.m_note_symbol_slashed);
    ar& make_nvp("m_note_symbol_circle_x", info.m_note_symbol_circle_x);
    ar& make_nvp("m_note_symbol_diamond", info.m_note_symbol_diamond);
    ar& make_nvp("m_note_slashes_min", info.m_note_slashes_min);
    ar& make_nvp("m_note_slashes_max", info.m_note_slashes_max);
    ar& make_nvp("m_rests_hidden", info.m_rests_hidden);
    ar& make_nvp("m_is_cues_count", info.m_is_cues_count);
    ar& make_nvp("m_is_tacet_count", info.m_is_tacet_count);
    ar& make_nvp("m_is_cross_staff_count", info.m_is_cross_staff_count);
    ar& make_nvp("m_is_grand_staff_count", info.m_is_grand_staff_count);
    ar& make_nvp("m_staffside_prop", info.m_staffside_prop);
    ar& make_nvp("m_staffside_none", info.m_staffside_none);
    ar& make_nvp("m_staffside_above", info.m_staffside_above);
    ar& make_nvp("m_staffside_below", info.m_staffside_below);
    ar& make_nvp("m_staff_distance_set", info.m_staff_distance_set);
    ar& make_nvp("m_potential_hidden_count", info.m_potential_hidden_count);
    ar& make_nvp("m_hidden_count", info.m_hidden_count);
    ar& make_nvp("m_tempo_abbr_count", info.m_tempo_abbr_count);
    ar& make_nvp("m_duration_total", info.m_duration_total);
    ar& make_nvp("m_notated_total", info.m_notated_total);
    ar& make_nvp("m_noterest_duration_range", info.m_noterest_duration_range);
    ar& make_nvp("m_noterest_notated_range", info.m_noterest_notated_range);
    ar& make_nvp("m_noterest_position_range", info.m_noterest_position_range);
    ar& make_nvp("m_markers", info.m_markers);
    ar& make_nvp("m_voices", info.m_voices);
    ar& make_nvp("m_alignment_prop", info.m_alignment_prop);
    ar& make_nvp("m_alignment_left", info.m_alignment_left);
    ar& make_nvp("m_alignment_center", info.m_alignment_center);
    ar& make_nvp("m_alignment_right", info.m_alignment_right);
    ar& make_nvp("m_alignment_tucked", info.m_alignment_tucked);
}

template <class Archive>
void serialize(Archive& ar, UI_target_types& t, const unsigned int)
{
    ar& make_nvp("m_accidentals", t.m_accidentals);
    ar& make_nvp("m_articulations", t.m_articulations);
    ar& make_nvp("m_notes", t.m_notes);
    ar& make_nvp("m_rests", t.m_rests);
    ar& make_nvp("m_double_bars", t.m_double_bars);
    ar& make_nvp("m_dynamics", t.m_dynamics);
    ar& make_nvp("m_endings_repeats", t.m_endings_repeats);
    ar& make_nvp("m_intensities", t.m_intensities);
    ar& make_nvp("m_pauses", t.m_pauses);
    ar& make_nvp("m_rehearsals", t.m_rehearsals);
    ar& make_nvp("m_slurs", t.m_slurs);
    ar& make_nvp("m_tempo_marks", t.m_tempo_marks);
    ar& make_nvp("m_tempo_changes", t.m_tempo_changes);
    ar& make_nvp("m_tempo_overdubs", t.m_tempo_overdubs);
    ar& make_nvp("m_text_boxes", t.m_text_boxes);
    ar& make_nvp("m_instrument_changes", t.m_instrument_changes);
    ar& make_nvp("m_bar_rests", t.m_bar_rests);
    ar& make_nvp("m_lyrics", t.m_lyrics);
    ar& make_nvp("m_chord_symbols", t.m_chord_symbols);
    ar& make_nvp("m_pedal_markings", t.m_pedal_markings);
    ar& make_nvp("m_expressions", t.m_expressions);
    ar& make_nvp("m_clefs", t.m_clefs);
    ar& make_nvp("m_timesigs", t.m_timesigs);
    ar& make_nvp("m_keysigs", t.m_keysigs);
    ar& make_nvp("m_basic", t.m_basic);
    ar& make_nvp("m_lower_voice", t.m_lower_voice);
    ar& make_nvp("m_upper_voice", t.m_upper_voice);
}

template <class Archive>
void serialize(Archive& ar, UI_key_mapping& m, const unsigned int)
{
    ar& make_nvp("m_uicmd", m.m_uicmd);
    ar& make_nvp("m_keyboard_sym", m.m_keyboard_sym);
    ar& make_nvp("m_keyboard_seq", m.m_keyboard_seq);
    ar& make_nvp("m_keyboard_dir", m.m_keyboard_dir);
    ar& make_nvp("m_keyboard_shift", m.m_keyboard_shift);
    ar& make_nvp("m_keyboard_alt", m.m_keyboard_alt);
    ar& make_nvp("m_keyboard_cmd_ctl", m.m_keyboard_cmd_ctl);
    ar& make_nvp("m_keymode_arrow", m.m_keymode_arrow);
    ar& make_nvp("m_keymode_selected", m.m_keymode_selected);
    ar& make_nvp("m_keymode_range_selected", m.m_keymode_range_selected);
    ar& make_nvp("m_keymode_playing", m.m_keymode_playing);
    ar& make_nvp("m_keymode_entry", m.m_keymode_entry);
    ar& make_nvp("m_keymode_note_entry", m.m_keymode_note_entry);
    ar& make_nvp("m_keymode_step", m.m_keymode_step);
    ar& make_nvp("m_keymode_parts_ctl", m.m_keymode_parts_ctl);
    ar& make_nvp("m_keep_keys", m.m_keep_keys);
}

template <class Archive>
void serialize(Archive& ar, TPoint_info& info, const unsigned int)
{
    ar& make_nvp("m_over_pos", info.m_over_pos);
    ar& make_nvp("m_prev_pos", info.m_prev_pos);
    ar& make_nvp("m_next_pos", info.m_next_pos);
    ar& make_nvp("m_bound_pos", info.m_bound_pos);
    ar& make_nvp("m_upcoming_pos", info.m_upcoming_pos);
    ar& make_nvp("m_frame_off", info.m_frame_off);
    ar& make_nvp("m_over_off", info.m_over_off);
    ar& make_nvp("m_prev_off", info.m_prev_off);
    ar& make_nvp("m_next_off", info.m_next_off);
    ar& make_nvp("m_lox", info.m_lox);
    ar& make_nvp("m_part_id", info.m_part_id);
    ar& make_nvp("m_staff_type", info.m_staff_type);
    ar& make_nvp("m_staff_num", info.m_staff_num);
    ar& make_nvp("m_data_staff_num", info.m_data_staff_num);
    ar& make_nvp("m_staff_deg", info.m_staff_deg);
    ar& make_nvp("m_rtime", info.m_rtime);
    ar& make_nvp("m_over_frame_left", info.m_over_frame_left);
    ar& make_nvp("m_over_frame_right", info.m_over_frame_right);
    ar& make_nvp("m_over_special_barline", info.m_over_special_barline);
}

template <class Archive>
void serialize(Archive& ar, UI_debug_options& d, const unsigned int)
{
    ar& make_nvp("m_show_object_bounds", d.m_show_object_bounds);
    ar& make_nvp("m_show_conn_bounds", d.m_show_conn_bounds);
    ar& make_nvp("m_show_box_bounds", d.m_show_box_bounds);
    ar& make_nvp("m_show_box_natural_bounds", d.m_show_box_natural_bounds);
    ar& make_nvp("m_show_frame_bounds", d.m_show_frame_bounds);
    ar& make_nvp("m_show_staff_bounds", d.m_show_staff_bounds);
    ar& make_nvp("m_show_system_bounds", d.m_show_system_bounds);
    ar& make_nvp("m_show_margin_bounds", d.m_show_margin_bounds);
    ar& make_nvp("m_show_markers", d.m_show_markers);
    ar& make_nvp("m_show_curve_points", d.m_show_curve_points);
    ar& make_nvp("m_show_alignment_map", d.m_show_alignment_map);
    ar& make_nvp("m_show_with_transparency", d.m_show_with_transparency);
    ar& make_nvp("m_show_with_hit_test", d.m_show_with_hit_test);
    ar& make_nvp("m_show_unjustified", d.m_show_unjustified);
    ar& make_nvp("m_show_without_border", d.m_show_without_border);
    ar& make_nvp("m_show_without_quantizing", d.m_show_without_quantizing);
}

}  // namespace boost::serialization
