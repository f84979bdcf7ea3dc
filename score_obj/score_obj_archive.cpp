// Archived members of the chord of notes and its records, class version 0
// each. The per-note entries of the rhythm item and the cross-staff marks
// of the items are rebuilt by process and not archived.
// Clefs, key and time signatures archive every member, with their records.
#include "score_obj/score_obj_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_timesig.h"

#include <cstdint>

namespace {

// The flags take three bytes: bits 0-7, 8-15, and 16-19 in the low four
// bits of the third.
constexpr std::uint32_t kFlagBits = 0xFFFFFu;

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
    std::uint8_t bytes[3] = {static_cast<std::uint8_t>(info.flags & 0xFFu),
                             static_cast<std::uint8_t>((info.flags >> 8) & 0xFFu),
                             static_cast<std::uint8_t>((info.flags >> 16) & 0x0Fu)};
    for (std::uint8_t& byte : bytes)
        m.member(byte);
    if (m.loading())
        info.flags = (bytes[0] | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16) &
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
    archiveRecord(m, notes.m_info);
    m.member(notes.m_items);
    m.member(notes.m_seq_items);
}

void clefMembers(Archive_members& m, Score_obj_clef& clef)
{
    m.member(clef.m_suborder);
    m.member(clef.m_clef_type);
    m.member(clef.m_staffpos);
    m.member(clef.m_glyph_id);
}

void timesigGroupMembers(Archive_members& m, TTimesig_group& group)
{
    m.member(group.m_uppers);
    m.member(group.m_downers);
    m.member(group.m_upper_width);
    m.member(group.m_downer_width);
}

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

}  // namespace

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
}
