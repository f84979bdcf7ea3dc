/*
 * Saves and restores areas and what hangs from them, using one template per type for both
 * directions: the archive passed in decides whether a member is written or filled. An area's
 * serialize is the usual entry. It makes the item classes known, then descends through its item
 * pointers, outline segments and colours, and each item handles its base part before its own
 * fields. Members are read in the order they were written, so the sequence and element names here
 * are the format, and changing either breaks reading of existing archives.
 */
#pragma once
// Internal to the toolkit's archives (includes Boost): the archive forms of
// areas, their outline segments, value mappings and items, each a class of
// version 0 with its members as elements in the order below. An area's
// owning panel is written as a null pointer: panels are not archived.
// Include only from .cpp files.

#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"
#include "util/archive/archive_text.h"

#include <boost/serialization/array.hpp>
#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>

// The panel type has a pure virtual buildContents, so Boost must not try to construct one when it
// instantiates the loading code for a panel pointer. The macro says so outright instead of leaving
// it to detection.
BOOST_SERIALIZATION_ASSUME_ABSTRACT(UI_interface)

namespace ui_archive {

// The font of a text item, member by member.
struct Font_form {
    // A reference, so loading writes straight into the item's own font. The form is a short-lived
    // view and must not outlive the item it was made from.
    Canvas_fontspec& font;
};

// Areas and their items go through the base pointer: every concrete item
// class is known to the archive before the first one.
template <class Archive>
void registerItemClasses(Archive& ar)
{
    // Boost numbers classes in the order they are registered, and saving and loading both come
    // through here, so this order is part of the format. A class inserted in the middle shifts the
    // numbers after it. The call is repeated for each area, but registering a known class again
    // changes nothing.
    ar.template register_type<UI_item>();
    ar.template register_type<UI_item_break>();
    ar.template register_type<UI_item_image>();
    ar.template register_type<UI_item_sprite>();
    ar.template register_type<UI_item_text>();
}

// The classes that the area and item pointers of an XML archive may hold.
inline void allowAreaClasses(Xml_pointer_classes& classes)
{
    // Each pair gives the declared pointer type, then a concrete class it may hold. A new item
    // class needs an entry here as well as in registerItemClasses.
    classes.allow<UI_interface_area, UI_interface_area>();
    classes.allow<UI_item, UI_item>();
    classes.allow<UI_item, UI_item_break>();
    classes.allow<UI_item, UI_item_image>();
    classes.allow<UI_item, UI_item_sprite>();
    classes.allow<UI_item, UI_item_text>();
}

}  // namespace ui_archive

namespace boost::serialization {

// Empty, yet required: the template code for an area's panel pointer needs a serialize for the
// panel type in order to compile, even though the pointer written is null.
template <class Archive>
void serialize(Archive&, UI_interface&, const unsigned int)
{}

// An area keeps several colours in one field, such as m_fill_color, which its draw indexes from 0
// to 3 by state. Each of them passes through here.
template <class Archive>
void serialize(Archive& ar, Canvas_color& c, const unsigned int)
{
    ar& make_nvp("red", c.red);
    ar& make_nvp("green", c.green);
    ar& make_nvp("blue", c.blue);
    ar& make_nvp("alpha", c.alpha);
}

template <class Archive>
void serialize(Archive& ar, UI_point& p, const unsigned int)
{
    ar& make_nvp("x", p.x);
    ar& make_nvp("y", p.y);
}

// The y is the bottom edge, as unionOf treats it, and the extent is stored as sizes, not as a far
// corner.
template <class Archive>
void serialize(Archive& ar, UI_rect& r, const unsigned int)
{
    ar& make_nvp("x", r.x);
    ar& make_nvp("y", r.y);
    ar& make_nvp("width", r.width);
    ar& make_nvp("height", r.height);
}

// A segment stores no start point: it begins where the previous one ended, and the first begins at
// the area's m_segments_x and m_segments_y. The order of the segments therefore matters as much as
// their values.
template <class Archive>
void serialize(Archive& ar, UI_bezier_segment& s, const unsigned int)
{
    ar& make_nvp("m_cp1_x", s.m_cp1_x);
    ar& make_nvp("m_cp1_y", s.m_cp1_y);
    ar& make_nvp("m_cp2_x", s.m_cp2_x);
    ar& make_nvp("m_cp2_y", s.m_cp2_y);
    ar& make_nvp("m_end_x", s.m_end_x);
    ar& make_nvp("m_end_y", s.m_end_y);
    ar& make_nvp("m_is_curve", s.m_is_curve);
}

// The table of points is not archived.
template <class Archive>
void serialize(Archive& ar, Interpolator& m, const unsigned int)
{
    // Loading sets these five numbers only. Whatever table the target object already holds stays
    // as it was.
    ar& make_nvp("m_input_lo", m.m_input_lo);
    ar& make_nvp("m_input_hi", m.m_input_hi);
    ar& make_nvp("m_output_lo", m.m_output_lo);
    ar& make_nvp("m_output_hi", m.m_output_hi);
    ar& make_nvp("m_k", m.m_k);
}

template <class Archive>
void serialize(Archive& ar, ui_archive::Font_form& form, const unsigned int)
{
    // The family and variant go through wideMember, as the unit suffix and the item texts do,
    // while the size and the flags are plain named elements.
    archive_io::wideMember(ar, "m_font_family", form.font.m_font_family);
    archive_io::wideMember(ar, "m_font_variant", form.font.m_font_variant);
    ar& make_nvp("m_font_size", form.font.m_font_size);
    ar& make_nvp("m_font_bold", form.font.m_font_bold);
    ar& make_nvp("m_font_italic", form.font.m_font_italic);
}

// A base with no members of its own.
template <class Archive>
void serialize(Archive&, UI_boundary&, const unsigned int)
{}

template <class Archive>
void serialize(Archive& ar, UI_item& item, const unsigned int)
{
    // The base is written even though it has no members, and base_object also records the
    // derived-to-base relation that Boost needs to convert pointers between the two classes.
    ar& make_nvp("UI_boundary", base_object<UI_boundary>(item));
    // The selected and highlighted marks are part of the archive, so an item comes back marked as
    // it was saved. Its m_hidden flag and its scales are not in this list and keep what
    // construction gave them.
    ar& make_nvp("m_selectable", item.m_selectable);
    ar& make_nvp("m_selected", item.m_selected);
    ar& make_nvp("m_highlighted", item.m_highlighted);
    ar& make_nvp("m_selected_box_stroke", item.m_selected_box_stroke);
    ar& make_nvp("m_selected_box_fill", item.m_selected_box_fill);
    ar& make_nvp("m_selected_box_stroke_color", item.m_selected_box_stroke_color);
    ar& make_nvp("m_selected_box_fill_color", item.m_selected_box_fill_color);
    ar& make_nvp("m_highlighted_box_stroke", item.m_highlighted_box_stroke);
    ar& make_nvp("m_highlighted_box_fill", item.m_highlighted_box_fill);
    ar& make_nvp("m_highlighted_box_stroke_color", item.m_highlighted_box_stroke_color);
    ar& make_nvp("m_highlighted_box_fill_color", item.m_highlighted_box_fill_color);
    ar& make_nvp("m_clickable_horz_padding", item.m_clickable_horz_padding);
    ar& make_nvp("m_clickable_vert_padding", item.m_clickable_vert_padding);
    ar& make_nvp("m_clickable_horz_shift", item.m_clickable_horz_shift);
    ar& make_nvp("m_clickable_vert_shift", item.m_clickable_vert_shift);
    ar& make_nvp("m_alpha", item.m_alpha);
    ar& make_nvp("m_rotate", item.m_rotate);
    ar& make_nvp("m_rotation", item.m_rotation);
    ar& make_nvp("m_pos_x", item.m_pos_x);
    ar& make_nvp("m_pos_y", item.m_pos_y);
}

template <class Archive>
void serialize(Archive& ar, UI_item_break& item, const unsigned int)
{
    // A break carries nothing beyond the base part. Its class alone is the information, since
    // computeRows ends a row wherever it meets one.
    ar& make_nvp("UI_item", base_object<UI_item>(item));
}

// Image handles belong to a canvas's cache and are not archived.
template <class Archive>
void serialize(Archive& ar, UI_item_image& item, const unsigned int)
{
    ar& make_nvp("UI_item", base_object<UI_item>(item));
}

// Sprite objects belong to a canvas and are not archived.
template <class Archive>
void serialize(Archive& ar, UI_item_sprite& item, const unsigned int)
{
    ar& make_nvp("UI_item", base_object<UI_item>(item));
}

template <class Archive>
void serialize(Archive& ar, UI_item_text& item, const unsigned int)
{
    ar& make_nvp("UI_item", base_object<UI_item>(item));
    archive_io::wideMember(ar, "m_text", item.m_text);
    archive_io::wideMember(ar, "m_measured_text", item.m_measured_text);
    ar& make_nvp("m_measured", item.m_measured);
    ar& make_nvp("m_text_align", item.m_text_align);
    ar& make_nvp("m_center_offset", item.m_center_offset);
    // A named local is needed because make_nvp binds to a non-const reference. On loading, the
    // values reach item.m_font through the form's own reference.
    ui_archive::Font_form font{item.m_font};
    ar& make_nvp("m_font", font);
    ar& make_nvp("m_text_color", item.m_text_color);
    ar& make_nvp("m_text_selected_color", item.m_text_selected_color);
    ar& make_nvp("m_text_highlighted_color", item.m_text_highlighted_color);
    ar& make_nvp("m_ascent", item.m_ascent);
    ar& make_nvp("m_descent", item.m_descent);
    ar& make_nvp("m_height_from_font", item.m_height_from_font);
    ar& make_nvp("m_no_descent", item.m_no_descent);
    ar& make_nvp("m_text_left", item.m_text_left);
    ar& make_nvp("m_shadow", item.m_shadow);
    ar& make_nvp("m_shadow_offset", item.m_shadow_offset);
    ar& make_nvp("m_shadow_color", item.m_shadow_color);
    ar& make_nvp("m_fixed_box", item.m_fixed_box);
    ar& make_nvp("m_box_text_width", item.m_box_text_width);
    ar& make_nvp("m_box_text_height", item.m_box_text_height);
    ar& make_nvp("m_box_align", item.m_box_align);
    ar& make_nvp("m_vertical", item.m_vertical);
}

// The margins, paddings and shifts, m_width and m_height, and the area's own selected and
// highlighted marks are not in this list, so they keep the values of the object being loaded. A
// later setBounds takes the width and height from the bounds again.
template <class Archive>
void serialize(Archive& ar, UI_interface_area& a, const unsigned int)
{
    // Must come before m_ui_items and m_area_bg_items: both hold base pointers, and Boost has to
    // know the concrete class to write such an item or construct it.
    ui_archive::registerItemClasses(ar);
    ar& make_nvp("UI_boundary", base_object<UI_boundary>(a));
    ar& make_nvp("m_ui_items", a.m_ui_items);
    ar& make_nvp("m_layout_mode", a.m_layout_mode);
    // The count, width and height lists run in parallel with one entry per row. They are results
    // of computeRows, which works them out again at the next layout if the area has items.
    ar& make_nvp("m_ui_items_count_per_row", a.m_ui_items_count_per_row);
    ar& make_nvp("m_ui_items_row_widths", a.m_ui_items_row_widths);
    ar& make_nvp("m_ui_items_row_heights", a.m_ui_items_row_heights);
    ar& make_nvp("m_ui_items_max_width", a.m_ui_items_max_width);
    ar& make_nvp("m_ui_items_total_height", a.m_ui_items_total_height);
    ar& make_nvp("m_area_bg_items", a.m_area_bg_items);
    ar& make_nvp("m_area_bg_shift_x", a.m_area_bg_shift_x);
    ar& make_nvp("m_area_bg_shift_y", a.m_area_bg_shift_y);
    ar& make_nvp("m_area_id", a.m_area_id);
    ar& make_nvp("m_internal_loc", a.m_internal_loc);
    ar& make_nvp("m_bounds", a.m_bounds);
    ar& make_nvp("m_use_grp_bounds", a.m_use_grp_bounds);
    ar& make_nvp("m_rounded_corners", a.m_rounded_corners);
    ar& make_nvp("m_roundness", a.m_roundness);
    ar& make_nvp("m_corner_size", a.m_corner_size);
    // The segments and their start point belong together. A rounded outline starts halfway up the
    // left side and a square one at the corner, so a mismatched pair would draw a different shape.
    ar& make_nvp("m_segments", a.m_segments);
    ar& make_nvp("m_segments_x", a.m_segments_x);
    ar& make_nvp("m_segments_y", a.m_segments_y);
    ar& make_nvp("m_clickable_horz_padding", a.m_clickable_horz_padding);
    ar& make_nvp("m_clickable_vert_padding", a.m_clickable_vert_padding);
    ar& make_nvp("m_clickable_horz_shift", a.m_clickable_horz_shift);
    ar& make_nvp("m_clickable_vert_shift", a.m_clickable_vert_shift);
    ar& make_nvp("m_draw_glyph", a.m_draw_glyph);
    ar& make_nvp("m_glyph_color", a.m_glyph_color);
    ar& make_nvp("m_draw_background", a.m_draw_background);
    ar& make_nvp("m_fill_color", a.m_fill_color);
    ar& make_nvp("m_draw_border", a.m_draw_border);
    ar& make_nvp("m_border_color", a.m_border_color);
    ar& make_nvp("m_border_width", a.m_border_width);
    ar& make_nvp("m_border_pixel", a.m_border_pixel);
    ar& make_nvp("m_brightness", a.m_brightness);
    ar& make_nvp("m_invalidated", a.m_invalidated);
    ar& make_nvp("m_outelem", a.m_outelem);
    // Written as none: a panel is not part of the archive, and an area read
    // back belongs to no panel until one adopts it.
    UI_interface* panel = nullptr;
    // Using a local instead of the member means that saving writes null and leaves the area's real
    // owner in place.
    ar& make_nvp("m_ui_interface", panel);
    if constexpr (Archive::is_loading::value) {
        // Saving can only produce null, so a panel here means the archive was not written by this
        // function, and the load stops.
        if (panel)
            throw Archive_check_error("m_ui_interface: an archived area names a panel");
        // Drops any owner the area had before loading. Until a panel is set again, a double click
        // on an editable area opens no edit box.
        a.m_ui_interface = nullptr;
    }
    ar& make_nvp("m_uicmd", a.m_uicmd);
    ar& make_nvp("m_is_sticky", a.m_is_sticky);
    ar& make_nvp("m_break", a.m_break);
    ar& make_nvp("m_layout_align", a.m_layout_align);
    ar& make_nvp("m_layout_vertalign", a.m_layout_vertalign);
    ar& make_nvp("m_alpha", a.m_alpha);
    ar& make_nvp("m_value_axis", a.m_value_axis);
    ar& make_nvp("m_min_value", a.m_min_value);
    ar& make_nvp("m_max_value", a.m_max_value);
    ar& make_nvp("m_value", a.m_value);
    ar& make_nvp("m_is_continuous", a.m_is_continuous);
    ar& make_nvp("m_default_value", a.m_default_value);
    ar& make_nvp("m_value_to_user", a.m_value_to_user);
    ar& make_nvp("m_editable", a.m_editable);
    archive_io::wideMember(ar, "m_unit_suffix", a.m_unit_suffix);
    ar& make_nvp("m_value_show_plus_minus", a.m_value_show_plus_minus);
    ar& make_nvp("m_value_adjustment_in_user", a.m_value_adjustment_in_user);
    ar& make_nvp("m_value_adjustment", a.m_value_adjustment);
    ar& make_nvp("m_min_rotation_angle", a.m_min_rotation_angle);
    ar& make_nvp("m_max_rotation_angle", a.m_max_rotation_angle);
}

}  // namespace boost::serialization
