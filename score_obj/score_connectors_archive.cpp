// Archived members of the connectors, after their Score_connector part,
// class version 0 each.
#include "score_obj/score_connectors_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_melisma.h"
#include "score_obj/score_con_slide.h"

namespace {

// The vertex offset goes before the end offset, unlike the declaration.
void hairpinMembers(Archive_members& m, Score_con_hairpin& h)
{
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

void pitchMembers(Archive_members& m, Score_pitch& pitch)
{
    m.member(pitch.m_diatone);
    m.member(pitch.m_chromat);
    m.member(pitch.m_quarter);
}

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

}  // namespace

void registerScoreConnectorArchiveClasses()
{
    registerArchiveClass<Score_con_hairpin, Score_connector, hairpinMembers>("Score_con_hairpin");
    // TBounds and TPosition_tween are the score objects' records.
    registerArchiveRecord<Score_pitch, pitchMembers>("Score_pitch");
    registerArchiveClass<Score_con_gliss, Score_connector, glissMembers>("Score_con_gliss");
    registerArchiveClass<Score_con_slide, Score_connector, slideMembers>("Score_con_slide");
    registerArchiveClass<Score_con_melisma, Score_connector, melismaMembers>("Score_con_melisma");
}
