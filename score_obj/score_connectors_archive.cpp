// Archived members of the connectors, after their Score_connector part,
// class version 0 each.
#include "score_obj/score_connectors_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_slur.h"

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

void durationMembers(Archive_members& m, Score_dur& d)
{
    m.member(d.m_count);
    m.member(d.m_divis);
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
    archiveRecord(m, s.m_slur_duration);
    m.member(s.m_staff_side);
    m.member(s.m_adjust_y0);
    m.member(s.m_adjust_y1);
    m.member(s.m_apply_to_voice);
    archiveRecord(m, s.m_slur_points);
}

}  // namespace

void registerScoreConnectorArchiveClasses()
{
    registerArchiveClass<Score_con_hairpin, Score_connector, hairpinMembers>("Score_con_hairpin");
    registerArchiveRecord<Score_dur, durationMembers>("Score_dur");
    registerArchiveRecord<Slur_points, slurPointsMembers>("Slur_points");
    registerArchiveClass<Score_con_slur, Score_connector, slurMembers>("Score_con_slur");
}
