// Archived members of the connectors, after their Score_connector part,
// class version 0 each.
#include "score_obj/score_connectors_archive.h"

#include "score/archive/score_archive_classes.h"
#include "score_obj/score_con_cresdim.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_trill.h"
#include "score_obj/score_obj_archive.h"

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

}  // namespace

void registerScoreConnectorArchiveClasses()
{
    // The score objects' records (text bounds among them); registering
    // them again is harmless.
    registerScoreObjArchiveClasses();
    registerArchiveClass<Score_con_hairpin, Score_connector, hairpinMembers>("Score_con_hairpin");
    registerArchiveClass<Score_con_cresdim, Score_con_stretchmarks, cresdimMembers>("Score_con_cresdim");
    registerArchiveClass<Score_con_octave, Score_con_stretchmarks, octaveMembers>("Score_con_octave");
    registerArchiveClass<Score_con_trill, Score_con_stretchmarks, trillMembers>("Score_con_trill");
}
