// Archived members of the connectors, after their Score_connector part,
// class version 0 each.
#include "score_obj/score_connectors_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_con_hairpin.h"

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

}  // namespace

void registerScoreConnectorArchiveClasses()
{
    registerArchiveClass<Score_con_hairpin, Score_connector, hairpinMembers>("Score_con_hairpin");
}
