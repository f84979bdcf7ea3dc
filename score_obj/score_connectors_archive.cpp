// Archived members of the connectors, after their Score_connector part,
// class version 0 each.
#include "score_obj/score_connectors_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_con_guitartietech.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_phrase.h"
#include "score_obj/score_con_tie.h"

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

void guitarTieTechMembers(Archive_members& m, Score_con_guitartietech& g)
{
    m.member(g.m_attached_pitch);
    m.member(g.m_attached_voice);
    m.member(g.m_guitartietech);
    m.member(g.m_draw_text);
    m.member(g.m_style_id);
    m.member(g.m_text);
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

}  // namespace

void registerScoreConnectorArchiveClasses()
{
    registerArchiveClass<Score_con_hairpin, Score_connector, hairpinMembers>("Score_con_hairpin");
    registerArchiveClass<Score_con_tie, Score_connector, tieMembers>("Score_con_tie");
    registerArchiveClass<Score_con_guitartietech, Score_connector, guitarTieTechMembers>("Score_con_guitartietech");
    registerArchiveClass<Score_con_phrase, Score_connector, phraseMembers>("Score_con_phrase");
}
