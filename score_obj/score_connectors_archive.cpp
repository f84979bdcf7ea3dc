// Archived members of the connectors, after their Score_connector part,
// class version 0 each.
#include "score_obj/score_connectors_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_con_ending.h"
#include "score_obj/score_con_guitartech.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_tempochg.h"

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

// Text bounds as the score objects archive them.
void textBoundsMembers(Archive_members& m, TBounds& bounds)
{
    m.member(bounds.left);
    m.member(bounds.right);
    m.member(bounds.above);
    m.member(bounds.below);
}

void tempochgMembers(Archive_members& m, Score_con_tempochg& t)
{
    m.member(t.m_tempochg_type);
    m.member(t.m_text);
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

}  // namespace

void registerScoreConnectorArchiveClasses()
{
    registerArchiveClass<Score_con_hairpin, Score_connector, hairpinMembers>("Score_con_hairpin");
    registerArchiveClass<Score_con_ending, Score_connector, endingMembers>("Score_con_ending");
    registerArchiveRecord<TBounds, textBoundsMembers>("TBounds");
    registerArchiveClass<Score_con_tempochg, Score_con_stretchmarks, tempochgMembers>("Score_con_tempochg");
    registerArchiveClass<Score_con_guitartech, Score_connector, guitartechMembers>("Score_con_guitartech");
}
