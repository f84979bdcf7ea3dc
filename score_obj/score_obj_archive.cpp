// Archived members of the score objects and their records, class version 0
// each. The chord's per-note entries of the rhythm item and the cross-staff
// marks of its items are rebuilt by process and not archived; clefs, key and
// time signatures archive every member, with their records.
#include "score_obj/score_obj_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_obj_basic.h"
#include "score_obj/score_obj_basic_cursor.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_dynamic.h"
#include "score_obj/score_obj_expression.h"
#include "score_obj/score_obj_flow.h"
#include "score_obj/score_obj_guitartuning.h"
#include "score_obj/score_obj_harptuning.h"
#include "score_obj/score_obj_hitpoint.h"
#include "score_obj/score_obj_instrument.h"
#include "score_obj/score_obj_jazzbend.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_measrep.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_pause.h"
#include "score_obj/score_obj_rehearsal.h"
#include "score_obj/score_obj_rest.h"
#include "score_obj/score_obj_shape.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_obj/score_obj_swing.h"
#include "score_obj/score_obj_tabnote.h"
#include "score_obj/score_obj_tempo.h"
#include "score_obj/score_obj_tempodub.h"
#include "score_obj/score_obj_timecode.h"
#include "score_obj/score_obj_timesig.h"

#include <cstdint>
#include <vector>

namespace {

// The flags take three bytes: bits 0-7, 8-15, and 16-19 in the low four
// bits of the third.
constexpr std::uint32_t kFlagBits = 0xFFFFFu;

// The same function serves saving and loading: member() hands each value over in the current
// direction. The order of the calls is therefore the order in the archive, and adding, dropping or
// swapping a call changes how archives already written are read. This holds for all the member
// functions below.
void infoMembers(Archive_members& m, TNoteobj_info& info)
{
    m.member(info.rank);
    m.member(info.voice);
    m.member(info.nflags);
    m.member(info.stem_fill);
    m.member(info.dots);
    m.member(info.widest_idx);
    m.member(info.artic_place);
    m.member(info.arpeggio);
    m.member(info.tuplet_status);
    m.member(info.tremolo_type);
    m.member(info.tremolo_number);
    m.member(info.beam_overrides);
    m.member(info.arpeggio_shift);
    m.member(info.artic_horizontal_offset);
    m.member(info.artic_vertical_offset);
    // Split by shifts, so the bytes do not depend on the machine's byte order. Flags 0xABCDE
    // become 0xDE, 0xBC and 0x0A. When loading, these start values are just placeholders that the
    // loop replaces.
    std::uint8_t bytes[3] = {static_cast<std::uint8_t>(info.flags & 0xFFu),
                             static_cast<std::uint8_t>((info.flags >> 8) & 0xFFu),
                             static_cast<std::uint8_t>((info.flags >> 16) & 0x0Fu)};
    for (std::uint8_t& byte : bytes)
        m.member(byte);
    // Joined again only when loading, so saving leaves the flags in memory alone, with any bits
    // above 19 they hold. The mask drops the high half of the third byte: 0xFA read there counts
    // as 0x0A.
    if (m.loading())
        info.flags =
            (bytes[0] | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16) &
            kFlagBits;
}

void itemMembers(Archive_members& m, TNoteobj_item& item)
{
    m.member(item.objsub);
    m.member(item.glyph_id);
    m.member(item.staffidx);
    m.member(item.staffdeg);
    m.member(item.dotdeg);
    m.member(item.sideshift);
    m.member(item.is_headshift);
    m.member(item.has_ledgers);
    m.member(item.item_type);
}

// The two positions go first and the two deltas after them, not one position with its delta.
void seqItemMembers(Archive_members& m, TNoteseq_item& item)
{
    m.member(item.objsub);
    m.member(item.staffidx);
    m.member(item.staffdeg);
    m.member(item.intensity);
    m.member(item.start_pos);
    m.member(item.stop_pos);
    m.member(item.start_delta);
    m.member(item.stop_delta);
}

void notesMembers(Archive_members& m, Score_obj_notes& notes)
{
    // The single record goes through archiveRecord and the two lists through member(). The record
    // comes first, so the lists can't be read without passing it.
    archiveRecord(m, notes.m_info);
    m.member(notes.m_items);
    m.member(notes.m_seq_items);
}

// Registered straight on Score_object, so basicMembers does not run for a clef, and m_suborder has
// to be listed here. The time and key signatures do the same with m_suborder and m_from_meta.
void clefMembers(Archive_members& m, Score_obj_clef& clef)
{
    m.member(clef.m_suborder);
    m.member(clef.m_clef_type);
    m.member(clef.m_staffpos);
    m.member(clef.m_glyph_id);
}

// Both sets of numbers come before both widths.
void timesigGroupMembers(Archive_members& m, TTimesig_group& group)
{
    m.member(group.m_uppers);
    m.member(group.m_downers);
    m.member(group.m_upper_width);
    m.member(group.m_downer_width);
}

// The width, the left extent and the glyph are archived beside the signatures themselves, so they
// come back as they were saved.
void timesigMembers(Archive_members& m, Score_obj_timesig& timesig)
{
    m.member(timesig.m_suborder);
    m.member(timesig.m_from_meta);
    m.member(timesig.m_width);
    m.member(timesig.m_left_extent_spaces);
    m.member(timesig.m_common_glyph);
    m.member(timesig.m_timesigs);
    m.member(timesig.m_object_revealed);
}

void keysigItemMembers(Archive_members& m, TKeysig_draw_item& item)
{
    m.member(item.glyph_id);
    m.member(item.staffpos);
    m.member(item.xplace);
}

// The previous key is archived whether or not m_has_prev is set. The layout stays the same for
// every key signature, and the flag tells a reader whether m_fifths_prev counts.
void keysigMembers(Archive_members& m, Score_obj_keysig& keysig)
{
    m.member(keysig.m_suborder);
    m.member(keysig.m_from_meta);
    m.member(keysig.m_show_cancel);
    m.member(keysig.m_fifths);
    m.member(keysig.m_fifths_prev);
    m.member(keysig.m_has_prev);
    m.member(keysig.m_draw_items);
    m.member(keysig.m_left_extent_spaces);
}

// Shared by every record of bounds in this file: the text-like base, dynamics, tempos and harp
// tunings all reach it through archiveRecord. A change here moves the bytes of each of them.
void boundsMembers(Archive_members& m, TBounds& bounds)
{
    m.member(bounds.left);
    m.member(bounds.right);
    m.member(bounds.above);
    m.member(bounds.below);
}

// The base part of every class registered below on Score_obj_basic. A member added here lands in
// the archives of all those classes, from plain texts to guitar tunings, while rests, clefs and
// the others registered on Score_object are not touched.
void basicMembers(Archive_members& m, Score_obj_basic& basic)
{
    m.member(basic.m_text);
    m.member(basic.m_style_id);
    m.member(basic.m_glyph_id);
    m.member(basic.m_from_meta);
    m.member(basic.m_staff_dis);
    m.member(basic.m_suborder);
    m.member(basic.m_alignment);
    m.member(basic.m_staff_side);
    // The measured box is archived too, already scaled to the staff by layoutText, so it must not
    // be scaled a second time after loading.
    archiveRecord(m, basic.m_render_bounds);
    m.member(basic.m_push_left);
    m.member(basic.m_push_right);
    m.member(basic.m_padding_left);
    m.member(basic.m_padding_right);
    m.member(basic.m_padding_top);
    m.member(basic.m_padding_bottom);
    m.member(basic.m_text_tuck);
    m.member(basic.m_text_border);
    m.member(basic.m_border_padding);
    m.member(basic.m_editing_text);
    m.member(basic.m_object_revealed);
    m.member(basic.m_y_offset);
    m.member(basic.m_min_y_offset);
    m.member(basic.m_horizontal_offset);
    m.member(basic.m_fixed_staff_dis);
    // Both fonts are kept: the object's own one, and the italic one that layoutText derives from
    // its size.
    m.member(basic.m_fontspec);
    m.member(basic.m_fmtpush_fontspec);
    m.member(basic.m_has_font_choice);
}

// Rests keep none of the text-like base's members.
void restMembers(Archive_members& m, Score_obj_rest& rest)
{
    m.member(rest.m_glyph_id);
    m.member(rest.m_staff_deg);
    m.member(rest.m_is_meas_rest);
    m.member(rest.m_beam_level);
    m.member(rest.m_dot_count);
    m.member(rest.m_ledger_half);
    m.member(rest.m_ledger_whole);
    m.member(rest.m_is_cues);
    m.member(rest.m_is_tacet);
    m.member(rest.m_over_timesig);
    m.member(rest.m_part_tm);
    m.member(rest.m_hidden);
    m.member(rest.m_tab_hidden);
    m.member(rest.m_voice);
}

// Classes archived as their text-like base alone.
template <class T>
void noOwnMembers(Archive_members&, T&)
{}

void useRulesMembers(Archive_members& m, Score_obj_use_rules& rules)
{
    m.member(rules.m_rules_text);
}

void adjustMembers(Archive_members& m, Score_obj_adjust& adjust)
{
    m.member(adjust.m_default_text);
}

// The line-up group is set again by the system layout: not archived.
void dynamicMembers(Archive_members& m, Score_obj_dynamic& dynamic)
{
    m.member(dynamic.m_tweak_text);
    // The bounds belong to the text just before them and follow it directly; tempos keep the same
    // text and bounds pairing.
    archiveRecord(m, dynamic.m_tweak_bounds);
    m.member(dynamic.m_mid_space);
    m.member(dynamic.m_score_pos);
}

void expressionMembers(Archive_members& m, Score_obj_expression& expression)
{
    // This comes on top of the m_text that the base part archives. The archive holds a value for
    // each, so neither call can be dropped alone.
    m.member(expression.m_text);
}

void flowMembers(Archive_members& m, Score_obj_flow& flow)
{
    m.member(flow.m_flow_dir);
    m.member(flow.m_flow_string);
}

void pauseMembers(Archive_members& m, Score_obj_pause& pause)
{
    m.member(pause.m_draw_count);
}

void instrumentMembers(Archive_members& m, Score_obj_instrument& instrument)
{
    m.member(instrument.m_instrument_text);
}

void measrepMembers(Archive_members& m, Score_obj_measrep& measrep)
{
    // Registered on Score_object, so this one glyph id is all that a measure repeat adds to its
    // base part.
    m.member(measrep.m_glyph_id);
}

void jazzbendMembers(Archive_members& m, Score_obj_jazzbend& bend)
{
    m.member(bend.m_type);
    m.member(bend.m_attached_pitch);
    m.member(bend.m_attached_voice);
    m.member(bend.m_objnum_start);
    m.member(bend.m_objsub_start);
    m.member(bend.m_glyph);
}

// Both texts and their bounds are archived even when the flags at the end say that a part is not
// shown. Reading never depends on a flag, so the flags can safely come last.
void tempoMembers(Archive_members& m, Score_obj_tempo& tempo)
{
    m.member(tempo.m_bpm_text);
    archiveRecord(m, tempo.m_bpm_bounds);
    m.member(tempo.m_abbr_text);
    archiveRecord(m, tempo.m_abbr_bounds);
    m.member(tempo.m_mid_space);
    m.member(tempo.m_show_parens);
    m.member(tempo.m_show_mm);
    m.member(tempo.m_show_abbr);
}

void swingMembers(Archive_members& m, Score_obj_swing& swing)
{
    m.member(swing.m_swing_div);
    m.member(swing.m_swing_percent);
}

// Ties, harmonics and the ghost mark are kept per item here. The note's own m_tied_back and
// m_tied_forw are separate values, archived by tabnoteMembers.
void tabnoteItemMembers(Archive_members& m, TTabnote_item& item)
{
    m.member(item.m_digits);
    m.member(item.m_digits_width);
    m.member(item.m_staff_pos);
    m.member(item.m_objsub);
    m.member(item.m_glyph_id);
    m.member(item.m_note_symbol);
    m.member(item.m_tied_back);
    m.member(item.m_tied_forw);
    m.member(item.m_has_pitch_attachment);
    m.member(item.m_harmonic);
    m.member(item.m_artificial_harmonic);
    m.member(item.m_right_shift);
    m.member(item.m_is_ghost);
}

// The voice is not archived: it reads back as 1.
void tabnoteMembers(Archive_members& m, Score_obj_tabnote& tabnote)
{
    m.member(tabnote.m_nflags);
    m.member(tabnote.m_ndots);
    m.member(tabnote.m_has_stem);
    m.member(tabnote.m_is_beamed);
    m.member(tabnote.m_is_grace);
    m.member(tabnote.m_tied_back);
    m.member(tabnote.m_tied_forw);
    m.member(tabnote.m_all_tied_back);
    m.member(tabnote.m_stem_up);
    m.member(tabnote.m_over_timesig);
    m.member(tabnote.m_bounds_width);
    m.member(tabnote.m_tuplet_status);
    // The list of items with pitch attachments comes before the full list of items, so the two
    // calls can't be swapped.
    m.member(tabnote.m_items_with_pitch_attachments);
    m.member(tabnote.m_items);
    m.member(tabnote.m_needs_circle);
}

void lyricMembers(Archive_members& m, Score_obj_lyric& lyric)
{
    m.member(lyric.m_word_continues);
    m.member(lyric.m_verse_num);
    m.member(lyric.m_melisma_count);
}

// Boost's vector of doubles: the count in 8 bytes (low word first), then the
// values. Read one at a time, so that a damaged count runs out of bytes and
// fails the archive before it can size anything.
void doublesMember(Archive_members& m, std::vector<double>& values)
{
    // When loading, this first value is only the size of the old vector; the two words read below
    // replace it.
    std::uint64_t count = values.size();
    // A count of 3 goes as low 3 and high 0. A count of 0x100000002 would go as low 2 and high 1.
    std::uint32_t low = static_cast<std::uint32_t>(count & 0xFFFFFFFFu);
    std::uint32_t high = static_cast<std::uint32_t>(count >> 32);
    m.member(low);
    m.member(high);
    if (!m.loading()) {
        for (double& value : values)
            m.member(value);
        return;
    }
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    count = static_cast<std::uint64_t>(high) << 32 | low;
    // Values already in the vector go first, or the loaded ones would be added after them.
    values.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        double value = 0.0;
        m.member(value);
        values.push_back(value);
    }
}

// Registered on Score_object, so basicMembers does not run for it. That is why the staff distance,
// the y offset and the revealed flag, which that function handles for text-like objects, are
// listed here as well.
void tempodubMembers(Archive_members& m, Score_obj_tempodub& dub)
{
    m.member(dub.m_replay_command);
    doublesMember(m, dub.m_tempo_changes);
    m.member(dub.m_staff_dis);
    m.member(dub.m_y_offset);
    m.member(dub.m_object_revealed);
}

void tweenMembers(Archive_members& m, TPosition_tween& tween)
{
    m.member(tween.m_pos1);
    m.member(tween.m_pos2);
    m.member(tween.m_tween);
}

void hitpointMembers(Archive_members& m, Score_obj_hitpoint& hitpoint)
{
    m.member(hitpoint.m_hitpoint_timestr);
    m.member(hitpoint.m_hitpoint_label);
    // The tween is a record held inside the hitpoint, set between the two strings and the height.
    // Its own three members are read in place by tweenMembers.
    archiveRecord(m, hitpoint.m_hitpoint_tween);
    m.member(hitpoint.m_timestr_height);
}

void timecodeMembers(Archive_members& m, Score_obj_timecode& timecode)
{
    m.member(timecode.m_timecode_pos);
    m.member(timecode.m_timecode_seconds);
}

void diagramStringMembers(Archive_members& m, TChord_diagram_string& s)
{
    m.member(s.m_tabstring);
    m.member(s.m_pitch);
    m.member(s.m_fret);
    m.member(s.m_fret_offset);
    m.member(s.m_fingering);
}

// The extensions go as Boost's vector of 4-byte values, the same bytes
// whether signed or not.
void chordDiagramMembers(Archive_members& m, TChord_diagram& chord)
{
    m.member(chord.m_root);
    m.member(chord.m_root_missing);
    m.member(chord.m_flavor);
    m.member(chord.m_options);
    // The copy gives member() a vector of one fixed element type. When loading, the old extensions
    // copied here are replaced by those read. A signed -1 goes out as 0xFFFFFFFF and is -1 again
    // once assigned to a signed element.
    std::vector<std::uint32_t> extensions(chord.m_extensions.begin(), chord.m_extensions.end());
    m.member(extensions);
    // Without this the extensions read would stay in the local copy and be lost. When saving, the
    // chord is left as it is.
    if (m.loading())
        chord.m_extensions.assign(extensions.begin(), extensions.end());
    m.member(chord.m_label);
    m.member(chord.m_has_over);
    m.member(chord.m_over);
    m.member(chord.m_diagram_strings);
}

// The chord record is archived even when m_show_diagram is off, and the letters and widths even
// when m_show_text is off, so that every chord symbol has the same layout.
void chordsymMembers(Archive_members& m, Score_obj_chordsym& chordsym)
{
    m.member(chordsym.m_show_diagram);
    archiveRecord(m, chordsym.m_chord);
    m.member(chordsym.m_show_text);
    m.member(chordsym.m_root_letter);
    m.member(chordsym.m_root_width);
    m.member(chordsym.m_root_height);
    m.member(chordsym.m_root_accid);
    m.member(chordsym.m_label_width);
    m.member(chordsym.m_over_letter);
    m.member(chordsym.m_over_width);
    m.member(chordsym.m_over_accid);
    m.member(chordsym.m_slash_width);
}

// Three separate parts, with no single pitch number: all three are needed to bring a pitch back.
void pitchMembers(Archive_members& m, Score_pitch& pitch)
{
    m.member(pitch.m_diatone);
    m.member(pitch.m_chromat);
    m.member(pitch.m_quarter);
}

void harpDisplayMembers(Archive_members& m, Score_obj_harptuning::THarptuning_display& entry)
{
    // The letter travels as a plain 16-bit number, so u'C' is archived as 67. It passes through a
    // local, which is why loading has to store it back before the function goes on.
    auto letter = static_cast<std::uint16_t>(entry.m_pitch_letter);
    m.member(letter);
    if (m.loading())
        entry.m_pitch_letter = static_cast<char16_t>(letter);
    archiveRecord(m, entry.m_text_bounds);
    m.member(entry.m_accid_glyph);
}

// The pitches and their display entries are two separate lists, archived one after the other. The
// bounds that follow are one record for the whole object, while each display entry carries its
// own.
void harptuningMembers(Archive_members& m, Score_obj_harptuning& harp)
{
    m.member(harp.m_pitches);
    m.member(harp.m_pitch_display);
    archiveRecord(m, harp.m_pitch_bounds);
    m.member(harp.m_padding);
}

void guitartuningMembers(Archive_members& m, Score_obj_guitartuning& guitar)
{
    m.member(guitar.m_tuning_text);
    m.member(guitar.m_show_tuning);
    m.member(guitar.m_show_capo);
}

}  // namespace

// The order keeps what is used ahead of its users: a record comes before the class that archives
// it, and Score_obj_basic before the classes built on it. Keep to this when adding a class. Each
// member function is a template argument, so its second parameter must be a reference to the type
// named first.
void registerScoreObjArchiveClasses()
{
    registerArchiveRecord<TNoteobj_info, infoMembers>("TNoteobj_info");
    registerArchiveRecord<TNoteobj_item, itemMembers>("TNoteobj_item");
    registerArchiveRecord<TNoteseq_item, seqItemMembers>("TNoteseq_item");
    registerArchiveClass<Score_obj_notes, Score_object, notesMembers>("Score_obj_notes");
    registerArchiveClass<Score_obj_clef, Score_object, clefMembers>("Score_obj_clef");
    registerArchiveRecord<TTimesig_group, timesigGroupMembers>("TTimesig_group");
    registerArchiveClass<Score_obj_timesig, Score_object, timesigMembers>("Score_obj_timesig");
    registerArchiveRecord<TKeysig_draw_item, keysigItemMembers>("TKeysig_draw_item");
    registerArchiveClass<Score_obj_keysig, Score_object, keysigMembers>("Score_obj_keysig");
    // Registered ahead of Score_obj_basic, whose m_render_bounds is the first user of this record.
    registerArchiveRecord<TBounds, boundsMembers>("TBounds");
    registerArchiveClass<Score_obj_basic, Score_object, basicMembers>("Score_obj_basic");
    // The base named here is Score_object, which is what keeps the text-like members out of a
    // rest's archive.
    registerArchiveClass<Score_obj_rest, Score_object, restMembers>("Score_obj_rest");
    // With noOwnMembers only the base part is archived. A member added to such a class is lost on
    // saving until the class gets a member function of its own.
    registerArchiveClass<Score_obj_audio_file, Score_obj_basic, noOwnMembers<Score_obj_audio_file>>(
        "Score_obj_audio_file");
    registerArchiveClass<Score_obj_use_rules, Score_obj_basic, useRulesMembers>("Score_obj_use_rules");
    registerArchiveClass<Score_obj_adjust, Score_obj_basic, adjustMembers>("Score_obj_adjust");
    registerArchiveClass<Score_obj_measnum, Score_obj_basic, noOwnMembers<Score_obj_measnum>>("Score_obj_measnum");
    registerArchiveClass<Score_obj_user_technique, Score_obj_basic, noOwnMembers<Score_obj_user_technique>>(
        "Score_obj_user_technique");
    registerArchiveClass<Score_obj_text, Score_obj_basic, noOwnMembers<Score_obj_text>>("Score_obj_text");
    registerArchiveClass<Score_obj_dynamic, Score_obj_basic, dynamicMembers>("Score_obj_dynamic");
    registerArchiveClass<Score_obj_expression, Score_obj_basic, expressionMembers>("Score_obj_expression");
    registerArchiveClass<Score_obj_flow, Score_obj_basic, flowMembers>("Score_obj_flow");
    registerArchiveClass<Score_obj_pause, Score_obj_basic, pauseMembers>("Score_obj_pause");
    registerArchiveClass<Score_obj_rehearsal, Score_obj_basic, noOwnMembers<Score_obj_rehearsal>>(
        "Score_obj_rehearsal");
    registerArchiveClass<Score_obj_instrument, Score_obj_basic, instrumentMembers>("Score_obj_instrument");
    registerArchiveClass<Score_obj_measrep, Score_object, measrepMembers>("Score_obj_measrep");
    // A shape archives its base part alone: the packet copy is not kept.
    registerArchiveClass<Score_obj_shape, Score_object, noOwnMembers<Score_obj_shape>>("Score_obj_shape");
    registerArchiveClass<Score_obj_jazzbend, Score_object, jazzbendMembers>("Score_obj_jazzbend");
    registerArchiveClass<Score_obj_tempo, Score_obj_basic, tempoMembers>("Score_obj_tempo");
    registerArchiveClass<Score_obj_swing, Score_obj_basic, swingMembers>("Score_obj_swing");
    registerArchiveClass<Score_obj_basic_cursor, Score_obj_basic, noOwnMembers<Score_obj_basic_cursor>>(
        "Score_obj_basic_cursor");
    registerArchiveRecord<TTabnote_item, tabnoteItemMembers>("TTabnote_item");
    registerArchiveClass<Score_obj_tabnote, Score_object, tabnoteMembers>("Score_obj_tabnote");
    registerArchiveClass<Score_obj_lyric, Score_obj_basic, lyricMembers>("Score_obj_lyric");
    registerArchiveClass<Score_obj_tempodub, Score_object, tempodubMembers>("Score_obj_tempodub");
    registerArchiveRecord<TPosition_tween, tweenMembers>("TPosition_tween");
    registerArchiveClass<Score_obj_hitpoint, Score_obj_basic, hitpointMembers>("Score_obj_hitpoint");
    registerArchiveClass<Score_obj_timecode, Score_obj_basic, timecodeMembers>("Score_obj_timecode");
    // A diagram holds a list of these strings and a chord symbol holds a diagram, so the three are
    // registered from the inside out.
    registerArchiveRecord<TChord_diagram_string, diagramStringMembers>("TChord_diagram_string");
    registerArchiveRecord<TChord_diagram, chordDiagramMembers>("TChord_diagram");
    registerArchiveClass<Score_obj_chordsym, Score_obj_basic, chordsymMembers>("Score_obj_chordsym");
    registerArchiveRecord<Score_pitch, pitchMembers>("Score_pitch");
    // The archive name leaves out the enclosing class, so another nested type with the same short
    // name would clash with it.
    registerArchiveRecord<Score_obj_harptuning::THarptuning_display, harpDisplayMembers>("THarptuning_display");
    registerArchiveClass<Score_obj_harptuning, Score_obj_basic, harptuningMembers>("Score_obj_harptuning");
    registerArchiveClass<Score_obj_guitartuning, Score_obj_basic, guitartuningMembers>("Score_obj_guitartuning");
}
