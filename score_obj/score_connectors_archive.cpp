// Archived members of the connectors, after their Score_connector part,
// class version 0 each.
#include "score_obj/score_connectors_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_con_beam.h"
#include "score_obj/score_con_hairpin.h"

#include <cmath>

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

void anchorMembers(Archive_members& m, Score_connector::Pos& p)
{
    m.member(p.cp_nframe);
    m.member(p.cp_staff_idx);
    m.member(p.cp_nobj);
    m.member(p.cp_pos);
}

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
        b.m_beam_angle = 0.0f;
        b.m_beam_stem_length = 0.0f;
        b.m_is_custom = false;
    }
}

}  // namespace

void registerScoreConnectorArchiveClasses()
{
    registerArchiveRecord<Score_connector::Pos, anchorMembers>("Score_connector::Pos");
    registerArchiveClass<Score_con_beam, Score_connector, beamMembers>("Score_con_beam");
    registerArchiveClass<Score_con_hairpin, Score_connector, hairpinMembers>("Score_con_hairpin");
}
