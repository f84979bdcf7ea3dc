// Archived members of the connectors, after their Score_connector part,
// class version 0 each.
#include "score_obj/score_connectors_archive.h"

#include "score/archive/score_archive_checked.h"
#include "score/archive/score_archive_classes.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_beam.h"
#include "score_obj/score_con_bend.h"
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_cresdim.h"
#include "score_obj/score_con_ending.h"
#include "score_obj/score_con_event.h"
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_guitartech.h"
#include "score_obj/score_con_guitartietech.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_mbar_rest.h"
#include "score_obj/score_con_melisma.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_phrase.h"
#include "score_obj/score_con_slide.h"
#include "score_obj/score_con_slur.h"
#include "score_obj/score_con_tempochg.h"
#include "score_obj/score_con_tie.h"
#include "score_obj/score_con_title.h"
#include "score_obj/score_con_tmnote.h"
#include "score_obj/score_con_trill.h"
#include "score_obj/score_con_tuplet.h"
#include "score_obj/score_obj_archive.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The vertex offset goes before the end offset, unlike the declaration.
void hairpinMembers(Archive_members& m, Score_con_hairpin& h)
{
    // Each list in this namespace serves both directions: member writes the field when saving and
    // overwrites it when loading. The order of the calls is therefore the stored layout. No list
    // tests a version, so moving, adding or dropping a line makes existing archives load later
    // values into the wrong fields.
    m.member(h.m_staff_side);
    m.member(h.m_hairpin_dir);
    m.member(h.m_staff_dis);
    m.member(h.m_fixed_staff_dis);
    m.member(h.m_adjust_y);
    m.member(h.m_horizontal_offset_start);
    m.member(h.m_vertex_vertical_offset);
    m.member(h.m_horizontal_offset_end);
    m.member(h.m_opening_width);
    m.member(h.m_fixed_opening_width);
    m.member(h.m_link_back);
    m.member(h.m_link_forw);
    m.member(h.m_squeeze_start);
    m.member(h.m_squeeze_end);
}

// The text sits in the middle of the list and has no fixed length, so the distances after it can
// be found only by reading in sequence.
void endingMembers(Archive_members& m, Score_con_ending& e)
{
    m.member(e.m_ending_end);
    m.member(e.m_starts_in_system);
    m.member(e.m_extends_before_system);
    m.member(e.m_extends_after_system);
    m.member(e.m_ending_text);
    m.member(e.m_staff_dis);
    m.member(e.m_fixed_staff_dis);
    m.member(e.m_adjust_y);
}

// Registered with Score_con_stretchmarks as its base, not Score_connector directly. This list
// holds just what the class adds to that base.
void tempochgMembers(Archive_members& m, Score_con_tempochg& t)
{
    m.member(t.m_tempochg_type);
    m.member(t.m_text);
    // Bounds are a record with a registration of their own, made by
    // registerScoreObjArchiveClasses, hence archiveRecord where the plain fields use member. The
    // tweak text and its bounds follow as a second pair of the same form.
    archiveRecord(m, t.m_text_bounds);
    m.member(t.m_tweak_text);
    archiveRecord(m, t.m_tweak_bounds);
}

void guitartechMembers(Archive_members& m, Score_con_guitartech& g)
{
    m.member(g.m_technique);
    m.member(g.m_text);
    archiveRecord(m, g.m_text_bounds);
    m.member(g.m_style_id);
    m.member(g.m_staff_side);
    m.member(g.m_adjust_y);
}

// The base is Score_con_stretchmarks here as well, so fields of that class belong in its part and
// not in this list.
void cresdimMembers(Archive_members& m, Score_con_cresdim& c)
{
    m.member(c.m_hairpin_dir);
    m.member(c.m_text);
    archiveRecord(m, c.m_text_bounds);
    m.member(c.m_style_id);
    m.member(c.m_dragoff_start);
    m.member(c.m_dragoff_end);
    m.member(c.m_drag_bling_start);
    m.member(c.m_drag_bling_end);
}

void octaveMembers(Archive_members& m, Score_con_octave& c)
{
    m.member(c.m_octave_type);
    m.member(c.m_glyph_id);
}

void trillMembers(Archive_members& m, Score_con_trill& c)
{
    m.member(c.m_accidental);
}

// Stored form of one connector anchor, registered as a record and not as a class, since Pos has no
// Score_connector part of its own.
void anchorMembers(Archive_members& m, Score_connector::Pos& p)
{
    m.member(p.cp_nframe);
    // The staff index is the one anchor field not passed straight to member. The helper gets the
    // stream step as a callback, plus the direction, so the helper decides what value stands in
    // this place. The callback takes any type by reference, so that value need not have the type
    // of cp_staff_idx. Keep the call between the frame and the object number.
    archiveAnchorStaffIndex([&m](auto& value) { m.member(value); }, m.loading(), p.cp_staff_idx);
    m.member(p.cp_nobj);
    m.member(p.cp_pos);
}

// Unlike the other lists of plain fields, this one also repairs what it has loaded, in the step
// after the last member.
void beamMembers(Archive_members& m, Score_con_beam& b)
{
    m.member(b.m_voice);
    m.member(b.m_common_level);
    m.member(b.m_max_level);
    m.member(b.m_start_qspc);
    m.member(b.m_end_qspc);
    m.member(b.m_is_small);
    m.member(b.m_is_grace);
    m.member(b.m_is_cues);
    m.member(b.m_is_tacet);
    m.member(b.m_is_trem);
    m.member(b.m_dragoff_start);
    m.member(b.m_dragoff_end);
    m.member(b.m_start_x);
    m.member(b.m_end_x);
    m.member(b.m_beam_angle);
    m.member(b.m_beam_stem_length);
    m.member(b.m_is_custom);
    m.member(b.m_tremolo_slash_deg);
    m.member(b.m_conn_positions);
    // A user angle or stem length that is not a number counts as none: the
    // beam is not custom.
    if (m.loading() && (!std::isfinite(b.m_beam_angle) || !std::isfinite(b.m_beam_stem_length))) {
        // Both numbers are cleared even if just one is bad: an angle of NaN with a stem length of
        // 3.5 loads as 0 and 0, not custom. The test has to follow the whole list, because
        // m_is_custom is read after the two floats and an earlier reset of the flag would be
        // overwritten. Saving changes nothing in the beam.
        b.m_beam_angle = 0.0f;
        b.m_beam_stem_length = 0.0f;
        b.m_is_custom = false;
    }
}

// The flag goes before the segment number, unlike the declaration.
void slurPointsMembers(Archive_members& m, Slur_points& p)
{
    m.member(p.m_start_point_offset);
    m.member(p.m_end_point_offset);
    m.member(p.m_control_point1);
    m.member(p.m_control_point2);
    m.member(p.m_has_adjustments);
    m.member(p.m_segment_num);
}

void slurMembers(Archive_members& m, Score_con_slur& s)
{
    m.member(s.m_slur_duration);
    m.member(s.m_staff_side);
    m.member(s.m_adjust_y0);
    m.member(s.m_adjust_y1);
    m.member(s.m_apply_to_voice);
    // The points have their own layout in slurPointsMembers, so a change there alters the stored
    // form of each slur too.
    archiveRecord(m, s.m_slur_points);
}

void tieMembers(Archive_members& m, Score_con_tie& t)
{
    m.member(t.m_attached_pitch);
    m.member(t.m_attached_voice);
    m.member(t.m_objnum_start);
    m.member(t.m_objnum_end);
    m.member(t.m_objsub_start);
    m.member(t.m_objsub_end);
    m.member(t.m_start_part_of_cluster);
    m.member(t.m_end_part_of_cluster);
    m.member(t.m_top_pitch);
    m.member(t.m_bottom_pitch);
    m.member(t.m_tie_to_end);
    m.member(t.m_is_cues);
    m.member(t.m_is_tacet);
}

// The start is stored by object number alone, while the end also has m_objsub_end.
void guitarTieTechMembers(Archive_members& m, Score_con_guitartietech& g)
{
    m.member(g.m_attached_pitch);
    m.member(g.m_attached_voice);
    m.member(g.m_guitartietech);
    m.member(g.m_draw_text);
    m.member(g.m_style_id);
    m.member(g.m_text);
    // These bounds go through member, where the other connectors with text bounds use
    // archiveRecord. Don't swap the call for the sake of uniformity unless both are known to give
    // the same stored form.
    m.member(g.m_text_bounds);
    m.member(g.m_objnum_start);
    m.member(g.m_objnum_end);
    m.member(g.m_objsub_end);
}

void phraseMembers(Archive_members& m, Score_con_phrase& p)
{
    m.member(p.m_phrase_start);
    m.member(p.m_phrase_end);
    m.member(p.m_phrase_duration);
    m.member(p.m_staff_distance);
    m.member(p.m_phrase_places);
    m.member(p.m_phrase_amounts);
    m.member(p.m_phrase_pos);
    m.member(p.m_place_index);
    m.member(p.m_start_amount);
    m.member(p.m_end_amount);
}

// Text, ends, pitches and tweens are interleaved: the staff numbers stand between the pitch pair
// and the tween pair, so the start and end fields can't be regrouped without changing the layout.
void glissMembers(Archive_members& m, Score_con_gliss& g)
{
    m.member(g.m_attached_voice);
    m.member(g.m_end_voice);
    m.member(g.m_gliss_type);
    m.member(g.m_text);
    m.member(g.m_style_id);
    m.member(g.m_gliss_down);
    m.member(g.m_gliss_staff_degrees);
    archiveRecord(m, g.m_text_bounds);
    m.member(g.m_objnum_start);
    m.member(g.m_objnum_end);
    m.member(g.m_objsub_start);
    m.member(g.m_objsub_end);
    archiveRecord(m, g.m_start_pitch);
    archiveRecord(m, g.m_end_pitch);
    m.member(g.m_staff_num_start);
    m.member(g.m_staff_num_end);
    archiveRecord(m, g.m_start_tween);
    archiveRecord(m, g.m_end_tween);
}

// The degree distance is not kept; the end's object number and head come
// before the pitches.
void slideMembers(Archive_members& m, Score_con_slide& s)
{
    m.member(s.m_attached_pitch);
    m.member(s.m_attached_voice);
    m.member(s.m_direction);
    m.member(s.m_intooutof);
    m.member(s.m_objnum_start);
    m.member(s.m_objsub_start);
    m.member(s.m_objnum_end);
    m.member(s.m_objsub_end);
    archiveRecord(m, s.m_start_pitch);
    archiveRecord(m, s.m_end_pitch);
}

void melismaMembers(Archive_members& m, Score_con_melisma& melisma)
{
    m.member(melisma.m_word_continuation);
    m.member(melisma.m_lyric_x_height);
}

// Stores the data members in declaration order, all but m_given_text. Laid-out results go in as
// well (the text, its size, both end positions), so a loaded tuplet has its last layout before
// process runs again.
void tupletMembers(Archive_members& m, Score_con_tuplet& t)
{
    m.member(t.m_voice);
    m.member(t.m_show_bracket);
    m.member(t.m_bracketing_type);
    m.member(t.m_show_ratio);
    m.member(t.m_tuplet_side);
    m.member(t.m_tuplet_fits);
    m.member(t.m_tuplet_into);
    m.member(t.m_tuplet_text);
    m.member(t.m_text_width);
    m.member(t.m_text_height);
    m.member(t.m_start_pos);
    m.member(t.m_end_pos);
    m.member(t.m_adjust_y0);
    m.member(t.m_adjust_y1);
    m.member(t.m_incomplete_tuplet);
    m.member(t.m_is_cues);
    m.member(t.m_is_tacet);
}

void barlineMembers(Archive_members& m, Score_con_barline& b)
{
    m.member(b.m_frame_idx);
    m.member(b.m_marker);
    m.member(b.m_single_bar);
    m.member(b.m_repeat_end);
    m.member(b.m_repeat_start);
    m.member(b.m_repeat_shared);
    m.member(b.m_doublebar);
    m.member(b.m_finalbar);
    m.member(b.m_dashedbar);
    m.member(b.m_after_header);
    m.member(b.m_repeat_text);
}

void braceMembers(Archive_members& m, Score_con_brace& b)
{
    m.member(b.m_brace_frame);
    m.member(b.m_first_staff_idx);
    m.member(b.m_final_staff_idx);
    m.member(b.m_indent);
}

// Same shape as the brace's list, with its own frame field. The sub-bracket relies on this list
// too, so a change here alters both classes.
void bracketMembers(Archive_members& m, Score_con_bracket& b)
{
    m.member(b.m_bracket_frame);
    m.member(b.m_first_staff_idx);
    m.member(b.m_final_staff_idx);
    m.member(b.m_indent);
}

// Its members are the bracket's.
void subBracketMembers(Archive_members&, Score_con_sub_bracket&) {}

void mbarRestMembers(Archive_members& m, Score_con_mbar_rest& r)
{
    m.member(r.m_frame_idx);
    m.member(r.m_measure_count);
    m.member(r.m_measure_count_glyphs);
    m.member(r.m_measure_count_text_width);
}

void cutXMembers(Archive_members& m, Score_con_cut_x& c)
{
    m.member(c.m_cut_frame);
}

void titleMembers(Archive_members& m, Score_con_title& t)
{
    m.member(t.m_title_text);
    m.member(t.m_title_glyph);
    m.member(t.m_text_align);
    m.member(t.m_text_vert_align);
    m.member(t.m_first_staff_idx);
    m.member(t.m_final_staff_idx);
    archiveRecord(m, t.m_text_bounds);
    m.member(t.m_text_xheight);
    m.member(t.m_padding_left);
    m.member(t.m_padding_right);
}

// Boost's form of a vector of 16-bit values: an 8-byte count, then the
// values. Archive_members has no such overload, so the count goes as its two
// 32-bit halves, low first as the little-endian archive lays it out, and the
// values one by one; loading grows the vector only as values are read.
static_assert(std::endian::native == std::endian::little, "the count's halves assume little-endian archives");
// Upper limit on a loaded count, checked before any value is read: 65536 is accepted, 65537
// throws. It keeps a damaged count from driving a very long read.
constexpr std::uint64_t kMaxShortVector = 65536;

// Saves or loads one list, replacing the old contents on load. An empty list is just the count 0.
// A list of 3 values is stored as low 3, high 0, then the three values, which makes 8 + 3 * 2 = 14
// bytes.
template <class T>
void shortVectorMember(Archive_members& m, std::vector<T>& values)
{
    // Held in 64 bits whatever the width of size_t, so that the shift by 32 below is defined.
    std::uint64_t count = values.size();
    auto low = static_cast<std::uint32_t>(count & 0xFFFFFFFFu);
    auto high = static_cast<std::uint32_t>(count >> 32);
    // When loading, the halves computed above are mere placeholders from the old vector, and these
    // two calls overwrite them with the stored ones.
    m.member(low);
    m.member(high);
    if (!m.loading()) {
        for (T& value : values)
            m.member(value);
        return;
    }
    // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined. A stored
    // high of 1 with low 0 gives 4294967296, which the limit then rejects; ignoring the high half
    // would take it for an empty list.
    count = (static_cast<std::uint64_t>(high) << 32) | low;
    if (count > kMaxShortVector)
        throw Archive_check_error("a list of " + std::to_string(count) + " 16-bit values");
    // Cleared only after the count has passed, so a rejected count leaves the old values in place.
    // Without the clear, loaded values would be appended to them.
    values.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        T value{};
        m.member(value);
        values.push_back(value);
    }
}

void bendSegmentMembers(Archive_members& m, Bend_segment& s)
{
    m.member(s.m_bend_release_segment);
    m.member(s.m_wtime);
    m.member(s.m_quarter_tones);
    m.member(s.m_draw_text);
    m.member(s.m_bend_text);
    archiveRecord(m, s.m_bend_text_bounds);
    archiveRecord(m, s.m_bend_pos_tween);
}

void bendMembers(Archive_members& m, Score_con_bend& b)
{
    // Both lists of 16-bit values in this class need the helper, as member has no overload for
    // them.
    shortVectorMember(m, b.m_attached_pitches);
    m.member(b.m_attached_voice);
    m.member(b.m_quarter_tones);
    m.member(b.m_bend_segments);
    m.member(b.m_minimum_string_in_chord);
    m.member(b.m_maximum_string_in_chord);
    m.member(b.m_draw_bend_text);
    m.member(b.m_bend_text);
    archiveRecord(m, b.m_bend_text_bounds);
    m.member(b.m_starts_in_system);
    m.member(b.m_objnum_start);
    m.member(b.m_start_rtime);
    m.member(b.m_start_pos);
    // Carries its own count, independent of the one stored for m_attached_pitches.
    shortVectorMember(m, b.m_objsub_starts);
    m.member(b.m_system_begin);
    m.member(b.m_system_end);
    m.member(b.m_extends_before_system);
    m.member(b.m_extends_after_system);
    m.member(b.m_min_staff_degree);
    m.member(b.m_max_staff_degree);
}

void tmnoteMembers(Archive_members& m, Score_con_tmnote& t)
{
    m.member(t.m_staff_deg);
    m.member(t.m_accid_glyph);
    m.member(t.m_is_midway);
    archiveRecord(m, t.m_start_tween);
    archiveRecord(m, t.m_stop_tween);
    m.member(t.m_note_drag);
    m.member(t.m_drag_pt);
    m.member(t.m_in_tab);
    m.member(t.m_tab_digits);
    m.member(t.m_recording_note);
    m.member(t.m_voice);
    m.member(t.m_has_ledgers);
    m.member(t.m_artic_glyph);
    m.member(t.m_intensity);
}

// The four channels go in the order red, green, blue, alpha; the event's screen colour is stored
// through this record.
void colorMembers(Archive_members& m, TColor& c)
{
    m.member(c.m_val_r);
    m.member(c.m_val_g);
    m.member(c.m_val_b);
    m.member(c.m_alpha);
}

void eventMembers(Archive_members& m, Score_con_event& e)
{
    m.member(e.m_amount);
    archiveRecord(m, e.m_pos_tween);
    m.member(e.m_text);
    archiveRecord(m, e.m_screen_color);
}

}  // namespace

// Ties each connector to its member list, its base and a quoted name. A new connector needs its
// list above and a line here; a struct without a base goes in through registerArchiveRecord
// instead. The quoted name is a separate string, so renaming the C++ type does not change it.
void registerScoreConnectorArchiveClasses()
{
    // The score objects' records (text bounds among them); registering
    // them again is harmless.
    registerScoreObjArchiveClasses();
    registerArchiveRecord<Score_connector::Pos, anchorMembers>("Score_connector::Pos");
    registerArchiveClass<Score_con_beam, Score_connector, beamMembers>("Score_con_beam");
    registerArchiveClass<Score_con_hairpin, Score_connector, hairpinMembers>("Score_con_hairpin");
    registerArchiveClass<Score_con_ending, Score_connector, endingMembers>("Score_con_ending");
    registerArchiveClass<Score_con_tempochg, Score_con_stretchmarks, tempochgMembers>("Score_con_tempochg");
    registerArchiveClass<Score_con_guitartech, Score_connector, guitartechMembers>("Score_con_guitartech");
    registerArchiveClass<Score_con_cresdim, Score_con_stretchmarks, cresdimMembers>("Score_con_cresdim");
    registerArchiveClass<Score_con_octave, Score_con_stretchmarks, octaveMembers>("Score_con_octave");
    registerArchiveClass<Score_con_trill, Score_con_stretchmarks, trillMembers>("Score_con_trill");
    registerArchiveRecord<Slur_points, slurPointsMembers>("Slur_points");
    registerArchiveClass<Score_con_slur, Score_connector, slurMembers>("Score_con_slur");
    registerArchiveClass<Score_con_tie, Score_connector, tieMembers>("Score_con_tie");
    registerArchiveClass<Score_con_guitartietech, Score_connector, guitarTieTechMembers>("Score_con_guitartietech");
    registerArchiveClass<Score_con_phrase, Score_connector, phraseMembers>("Score_con_phrase");
    // TBounds, TPosition_tween and Score_pitch are the score objects' records.
    registerArchiveClass<Score_con_gliss, Score_connector, glissMembers>("Score_con_gliss");
    registerArchiveClass<Score_con_slide, Score_connector, slideMembers>("Score_con_slide");
    registerArchiveClass<Score_con_melisma, Score_connector, melismaMembers>("Score_con_melisma");
    registerArchiveClass<Score_con_tuplet, Score_connector, tupletMembers>("Score_con_tuplet");
    registerArchiveClass<Score_con_barline, Score_connector, barlineMembers>("Score_con_barline");
    registerArchiveClass<Score_con_brace, Score_connector, braceMembers>("Score_con_brace");
    registerArchiveClass<Score_con_bracket, Score_connector, bracketMembers>("Score_con_bracket");
    // The base must be Score_con_bracket: the sub-bracket's own list is empty, so with
    // Score_connector here its frame, staff range and indent would not be stored.
    registerArchiveClass<Score_con_sub_bracket, Score_con_bracket, subBracketMembers>("Score_con_sub_bracket");
    registerArchiveClass<Score_con_mbar_rest, Score_connector, mbarRestMembers>("Score_con_mbar_rest");
    registerArchiveClass<Score_con_cut_x, Score_connector, cutXMembers>("Score_con_cut_x");
    registerArchiveClass<Score_con_title, Score_connector, titleMembers>("Score_con_title");
    registerArchiveRecord<Bend_segment, bendSegmentMembers>("Bend_segment");
    registerArchiveClass<Score_con_bend, Score_connector, bendMembers>("Score_con_bend");
    registerArchiveClass<Score_con_tmnote, Score_connector, tmnoteMembers>("Score_con_tmnote");
    registerArchiveRecord<TColor, colorMembers>("TColor");
    registerArchiveClass<Score_con_event, Score_connector, eventMembers>("Score_con_event");
}
