// The archive forms of the editing state's records in the XML archive: the
// elements in their file order, numbers as numbers, and every member read
// back; what must stay out (the grace-note count, the extra index) stays out.
#include "tests/ui/state/xml_child_elements.h"
#include "ui/state/ui_state_archive.h"

#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T>
std::string recordXml(const T& record, const char* name)
{
    std::ostringstream out;
    {
        boost::archive::xml_oarchive ar(out);
        ar << boost::serialization::make_nvp(name, record);
    }
    return out.str();
}

template <class T>
T recordFromXml(const std::string& xml, const char* name)
{
    const std::vector<std::uint8_t> bytes(xml.begin(), xml.end());
    Archive_source_buf source(bytes);
    std::istream in(&source);
    Checked_xml_iarchive ar(in, source);
    T record;
    ar >> boost::serialization::make_nvp(name, record);
    ar.finish();
    return record;
}

// The text of the first element with that name.
std::string elementText(const std::string& xml, const std::string& name)
{
    const std::smatch m = [&] {
        std::smatch found;
        std::regex_search(xml, found, std::regex("<" + name + "[^>]*>([^<]*)</" + name + ">"));
        return found;
    }();
    return m.empty() ? std::string("(missing)") : m[1].str();
}

TEST(UiStateArchive, PointInfoWritesItsMembersInOrderAndReadsThemBack)
{
    TPoint_info info;
    info.m_over_pos = Score_pos(3, 2, 8, 0);
    info.m_prev_pos = Score_pos(3, 1, 8, 801);
    info.m_next_pos = Score_pos(3, kMeasureEndCount, 8, 0);
    info.m_bound_pos = Score_pos(3, 8, 8, 0);
    info.m_upcoming_pos = Score_pos(3, 4, 8, 0);
    info.m_frame_off = 12.5f;
    info.m_over_off = 0.25f;
    info.m_prev_off = 1.0f / 3.0f;
    info.m_next_off = 7.0f;
    info.m_lox = {2, 5, 1, true};
    info.m_part_id = 4000000000u;
    info.m_staff_type = 3;
    info.m_staff_num = 2;
    info.m_data_staff_num = 255;
    info.m_staff_deg = -7;
    info.m_rtime = 0.1;
    info.m_over_frame_left = true;
    info.m_over_special_barline = true;

    const std::string xml = recordXml(info, "m_pointer_info");
    EXPECT_EQ(childElements(xml, "m_pointer_info"),
              (std::vector<std::string>{"m_over_pos", "m_prev_pos", "m_next_pos", "m_bound_pos", "m_upcoming_pos",
                                        "m_frame_off", "m_over_off", "m_prev_off", "m_next_off", "m_lox", "m_part_id",
                                        "m_staff_type", "m_staff_num", "m_data_staff_num", "m_staff_deg", "m_rtime",
                                        "m_over_frame_left", "m_over_frame_right", "m_over_special_barline"}));
    EXPECT_EQ(childElements(xml, "m_lox"),
              (std::vector<std::string>{"system_idx", "frame_idx", "staff_idx", "is_valid"}));
    // Bytes as numbers, never as characters; reals in scientific notation.
    EXPECT_EQ(elementText(xml, "m_staff_deg"), "-7");
    EXPECT_EQ(elementText(xml, "m_data_staff_num"), "255");
    EXPECT_EQ(elementText(xml, "m_part_id"), "4000000000");
    EXPECT_TRUE(std::regex_match(elementText(xml, "m_rtime"), std::regex(R"(1\.0{15,}[0-9]*e-01)")))
        << elementText(xml, "m_rtime");
    EXPECT_TRUE(std::regex_match(elementText(xml, "m_frame_off"), std::regex(R"(1\.250+e\+01)")))
        << elementText(xml, "m_frame_off");
    EXPECT_EQ(elementText(xml, "m_over_frame_left"), "1");

    const TPoint_info back = recordFromXml<TPoint_info>(xml, "m_pointer_info");
    EXPECT_EQ(back.m_prev_pos.m_grace_num, 801u);
    EXPECT_EQ(back.m_next_pos.m_count, kMeasureEndCount);
    EXPECT_EQ(back.m_bound_pos.m_count, 8u);
    EXPECT_EQ(back.m_upcoming_pos.m_count, 4u);
    EXPECT_EQ(back.m_over_pos.m_divis, 8u);
    EXPECT_EQ(back.m_frame_off, 12.5f);
    EXPECT_EQ(back.m_over_off, 0.25f);
    EXPECT_EQ(back.m_prev_off, 1.0f / 3.0f);
    EXPECT_EQ(back.m_next_off, 7.0f);
    EXPECT_EQ(back.m_lox.m_frame_idx, 5);
    EXPECT_TRUE(back.m_lox.m_is_valid);
    EXPECT_EQ(back.m_part_id, 4000000000u);
    EXPECT_EQ(back.m_staff_type, 3);
    EXPECT_EQ(back.m_staff_num, 2);
    EXPECT_EQ(back.m_data_staff_num, 255);
    EXPECT_EQ(back.m_staff_deg, -7);
    EXPECT_EQ(back.m_rtime, 0.1);
    EXPECT_TRUE(back.m_over_frame_left);
    EXPECT_FALSE(back.m_over_frame_right);
    EXPECT_TRUE(back.m_over_special_barline);
}

TEST(UiStateArchive, SelectionInfoPutsTheAlignmentCountsLast)
{
    UI_selection_info info;
    info.m_grace_count = 5;
    info.m_alignment_tucked = 3;
    info.m_markers = {4, 2};
    info.m_voices = {1, 6};
    info.m_noterest_duration_range.test(Score_dur(1, 8));
    const std::string xml = recordXml(info, "m_sel_info");
    const std::vector<std::string> names = childElements(xml, "m_sel_info");
    ASSERT_EQ(names.size(), 45u);
    EXPECT_EQ(names[21], "m_is_cues_count");
    EXPECT_EQ(names[22], "m_is_tacet_count");
    EXPECT_EQ(names[34], "m_notated_total");
    EXPECT_EQ(
        std::vector<std::string>(names.begin() + 35, names.end()),
        (std::vector<std::string>{"m_noterest_duration_range", "m_noterest_notated_range", "m_noterest_position_range",
                                  "m_markers", "m_voices", "m_alignment_prop", "m_alignment_left", "m_alignment_center",
                                  "m_alignment_right", "m_alignment_tucked"}));
    EXPECT_EQ(xml.find("m_grace_count"), std::string::npos);

    const UI_selection_info back = recordFromXml<UI_selection_info>(xml, "m_sel_info");
    EXPECT_EQ(back.m_grace_count, 0);
    EXPECT_EQ(back.m_alignment_tucked, 3);
    EXPECT_EQ(back.m_markers, (std::set<std::uint32_t>{2, 4}));
    EXPECT_EQ(back.m_voices, (std::set<std::uint8_t>{1, 6}));
    EXPECT_EQ(back.m_noterest_duration_range.m_test_count, 1);
    EXPECT_EQ(back.m_noterest_duration_range.maximum().m_divis, 8u);
}

TEST(UiStateArchive, SelectionRecordLeavesOutTheExtraIndex)
{
    Score_selection s;
    s.m_sel_type = 4;
    s.m_from_pos = Score_pos(9, 1, 2);
    s.m_extra_idx = 6;
    s.m_packet_objsub = 1750;
    s.m_staff_num = 2;
    s.m_page_idx = -1;
    s.m_to_rtime = 2.5;
    const std::string xml = recordXml(s, "m_entry_range");
    const std::vector<std::string> names = childElements(xml, "m_entry_range");
    ASSERT_EQ(names.size(), 17u);
    EXPECT_EQ(names[11], "m_packet_objsub");
    EXPECT_EQ(names.back(), "m_page_idx");
    const Score_selection back = recordFromXml<Score_selection>(xml, "m_entry_range");
    EXPECT_EQ(back.m_extra_idx, 0);
    Score_selection expected = s;
    expected.m_extra_idx = 0;
    EXPECT_TRUE(back == expected);
    EXPECT_EQ(back.m_staff_num, 2);
    EXPECT_EQ(back.m_page_idx, -1);
}

TEST(UiStateArchive, TargetsDebugSwitchesAndKeyBindingsRoundTrip)
{
    const std::string targets = recordXml(UI_target_types(), "m_targets");
    const std::vector<std::string> target_names = childElements(targets, "m_targets");
    ASSERT_EQ(target_names.size(), 27u);
    EXPECT_EQ(target_names.front(), "m_accidentals");
    EXPECT_EQ(target_names.back(), "m_upper_voice");
    for (const std::string& name : target_names)
        EXPECT_EQ(elementText(targets, name), "1") << name << " starts true";

    UI_debug_options debug;
    debug.m_show_without_quantizing = true;
    debug.m_show_box_natural_bounds = true;
    const std::string debug_xml = recordXml(debug, "m_debug");
    const std::vector<std::string> debug_names = childElements(debug_xml, "m_debug");
    ASSERT_EQ(debug_names.size(), 16u);
    EXPECT_EQ(debug_names[3], "m_show_box_natural_bounds");
    EXPECT_EQ(debug_names[15], "m_show_without_quantizing");
    EXPECT_EQ(recordFromXml<UI_debug_options>(debug_xml, "m_debug"), debug);

    UI_key_mapping binding;
    binding.m_uicmd = 176;
    binding.m_keyboard_sym = 65;
    binding.m_keyboard_seq = u"g\u00e9";
    binding.m_keyboard_dir = kKeyUp;
    binding.m_keymode_playing = true;
    binding.m_keep_keys = true;
    const std::string binding_xml = recordXml(binding, "m_binding");
    const std::vector<std::string> binding_names = childElements(binding_xml, "m_binding");
    ASSERT_EQ(binding_names.size(), 16u);
    EXPECT_EQ(binding_names[2], "m_keyboard_seq");
    EXPECT_EQ(recordFromXml<UI_key_mapping>(binding_xml, "m_binding"), binding);
}

}  // namespace
