// The text dump of layout records: one line per record under its parent,
// stable numbers and texts.
#include "score/layout/score_records_dump.h"

#include "score/layout/score_connector.h"
#include "score/layout/score_object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Dot : public Score_object {
public:
    Score_object* clone() const override { return new Dot(*this); }
    const char* typeName() const override { return "dot"; }
};

class Tie : public Score_connector {
public:
    Score_connector* clone() const override { return new Tie(*this); }
    const char* typeName() const override { return "tie"; }
};

// One page placing one system of one staff, one measure frame with one box
// holding a dot, and a tie from the dot to beyond the system.
struct Small_layout {
    std::vector<Score_page> pages;
    std::vector<Score_system> systems;

    Small_layout()
    {
        Score_page page;
        page.m_top = 842.0f;
        page.m_right = 595.0f;
        page.m_page_number = 1;
        page.m_systems = {Score_page_system_info{0, 800.0f, 700.0f, 500.0f, 40.0f}};
        page.m_points = {TPoint{1.0f, 2.5f}};
        pages.push_back(std::move(page));

        Score_system system;
        system.m_bounds = Score_rect_bounds{40.0f, 540.0f, 800.0f, 700.0f};
        system.m_first_marker = 3;
        system.m_last_marker = 3;
        system.m_sys_stop_rtime = 1.0;
        // Every member the dump shows is set here, so that the golden does
        // not hang on the record's defaults.
        Score_sys_staff staff;
        staff.m_part_id = 2;
        staff.m_staff_num = 1;
        staff.m_data_staff_num = 1;
        staff.m_staff_type = 1;
        staff.m_staffline_count = 5;
        staff.m_staff_count = 1;
        staff.m_data_staff_count = 1;
        staff.m_scaling = 1.0f;
        staff.m_top_staffline = 2.0f;
        staff.m_bottom_staffline = -2.0f;
        staff.m_barline_above = 2.0f;
        staff.m_barline_below = -2.0f;
        staff.m_min_spaces_above = 4.5f;
        staff.m_min_spaces_below = 4.5f;
        staff.m_voice_stem_mode = 2;
        staff.m_center_line_stem = 1;
        staff.m_tab_stems = 1;
        system.m_staves = {staff};
        Score_frame frame;
        frame.m_x = 40.0f;
        frame.m_width = 500.0f;
        frame.m_marker = 3;
        frame.m_is_measure = true;
        // One unit by count: g++ 12 under the sanitizers warns falsely on a literal.
        frame.m_measnum_text = ustring(1, u'3');
        frame.m_xmap = {{0, 10.0f}};
        frame.m_grace_offsets.resize(1);
        frame.m_positions = {TPosition_info{0, 4, 1, 4, 0, 0, 1, false, 12.0f, 2.0f, 0.0f, 0.0f, 47, 9}};
        Score_box box;
        box.m_width = 500.0f;
        auto dot = std::make_unique<Dot>();
        dot->m_score_objnum = 9;
        box.m_objects.push_back(std::move(dot));
        frame.m_boxes.push_back(std::move(box));
        system.m_frames.push_back(std::move(frame));
        auto tie = std::make_unique<Tie>();
        tie->m_part_id = 2;
        tie->m_staff_num = 1;
        tie->m_staff_idx = 0;
        tie->m_start.cp_nframe = 0;
        tie->m_start.cp_pos = Score_pos(3, 0, 1, 0);
        tie->m_end.cp_pos = Score_pos(4, 0, 1, 0);
        system.m_connectors.push_back(std::move(tie));
        systems.push_back(std::move(system));
    }
};

}  // namespace

TEST(RecordsDump, SmallLayoutGolden)
{
    const Small_layout layout;
    const std::string expected =
        "page 0 edges 842.00 0.00 0.00 595.00 overflow 0.00 strip 0 number 1 index 0 margins 0.00 0.00 0.00 "
        "text-extents 0.00 0.00 diagrams 0.00\n"
        "  placed 0 system 0 top-bottom 800.00 700.00 width 500.00 left 40.00\n"
        "  points 1 1.00 2.50\n"
        "system 0 bounds 40.00 540.00 800.00 700.00 full 0.00 0.00 0.00 0.00 fixed-distance 0 distance 0.00 "
        "markers 3 to 3 rtime 0.00 1.00 dirty 0 hidden-regions 0 resting-parts 0\n"
        "  staff 0 part 2 staff-num 1 data 1 type 1 lines 5 pair 0 first 0 second 0 tab-only 0 parallel 0 circles 0 "
        "sequence 0 staves 1 data-staves 1 scaling-spaces 1.00 0.00 0.00 0.00 center 0.00 0.00 0.00 0.00 padding 0 "
        "by 0.00 lines-at 2.00 -2.00 barline 2.00 -2.00 min-spaces 4.50 4.50 stem-mode 2 center-stem 1 no-beaming 0 "
        "brace 0 bracket 0 barline-group 0 tempo 0 tab-stems 1 strings 0 active 0 trigger 0 video 0 keep 0 "
        "hidden 0\n"
        "  frame 0 x 40.00 extent 0.00 0.00 width 500.00 0.00 0.00 0.00 scale 1.00 looseness 0.00 lcm 1 marker 3 "
        "attached 0 rest-from 0 rest-to 0 bound 0 kind 1 rtime 0.00 0.00 number \"3\" flags lines,measure\n"
        "    xmap 1 0 10.00\n"
        "    grace-offsets 0\n"
        "    suborder-x 0\n"
        "    position 0 0/4 len 1/4 suborder 0 staff 0 voice 1 any-voice 0 space 2.00 12.00 frame-min 0.00 "
        "reaching 0.00 kind 47 objnum 9\n"
        "    box 0 width 500.00 x 0.00 0.00 y 0.00 0.00 hit-x 0.00 0.00 hit-y 0.00 0.00 partial 0 empty 1 graces 0 "
        "rest-measure 0 objects 1\n"
        "      object 0 dot objnum 9 count 0 grace 0 level 47 visible 1\n"
        "  connector 0 tie part 2 staff-num 1 objnum 0 above 0 staff 0 level 47 revealed 0 start frame 0 staff 0 "
        "object 0 at 3:0/1g0 end frame - staff 0 object 0 at 4:0/1g0 pair 0:0/1g0 to 0:0/1g0\n";
    EXPECT_EQ(dumpLayoutRecords(layout.pages, layout.systems), expected);
}

TEST(RecordsDump, NumbersAndTextsPrintStably)
{
    const struct {
        const char* name;
        double value;
        ustring text;
        const char* number;
        const char* quoted;
    } cases[] = {
        {"rounded", 2.126, u"plain", "x 2.13 ", "\"plain\""},
        {"negative zero", -0.001, u"a\"b\\c", "x 0.00 ", "\"a\\u0022b\\u005Cc\""},
        {"negative", -12.5, u"\u00e9\U0001D11E", "x -12.50 ", "\"\\u00E9\\uD834\\uDD1E\""},
        {"large and a zero unit", 123456.0, ustring(u"x\0y", 3), "x 123456.00 ", "\"x\\u0000y\""},
    };
    for (const auto& c : cases) {
        Score_system system;
        Score_frame frame;
        frame.m_x = static_cast<float>(c.value);
        frame.m_measnum_text = c.text;
        system.m_frames.push_back(std::move(frame));
        std::string out;
        dumpSystemRecords(system, 0, 0, out);
        EXPECT_NE(out.find(c.number), std::string::npos) << c.name << "\n" << out;
        EXPECT_NE(out.find(std::string("number ") + c.quoted + " flags"), std::string::npos) << c.name << "\n" << out;
    }
}

TEST(RecordsDump, NullObjectsAndConnectorsPrintAsNull)
{
    Score_system system;
    system.m_connectors.push_back(nullptr);
    Score_page page;
    page.m_objects.push_back(nullptr);
    const std::string out = dumpLayoutRecords({page}, {});
    EXPECT_NE(out.find("  page-object 0 null\n"), std::string::npos) << out;
    std::string systems;
    dumpSystemRecords(system, 4, 1, systems);
    EXPECT_EQ(systems.substr(0, 9), "  system ");
    EXPECT_NE(systems.find("    connector 0 null\n"), std::string::npos) << systems;
}
