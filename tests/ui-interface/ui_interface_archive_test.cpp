// The archive form of areas and their items: every member in its order, the
// items in their own classes, and the owning panel written as none.
#include "ui-interface/ui_interface_archive.h"

#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// Exists to give an area a non-null owner, so that the test can tell an owner left out by the
// archive from one that was never set.
class Archive_test_panel : public UI_interface {
public:
    Archive_test_panel() : UI_interface(false) {}
    void buildContents(const void*, Canvas_output*) override {}
};

std::string areaXml(const UI_interface_area& area)
{
    std::ostringstream out;
    {
        // The archive writes its closing tags in its destructor. The inner scope ends it before
        // the string is taken; without that the XML would be incomplete.
        boost::archive::xml_oarchive ar(out);
        ar << boost::serialization::make_nvp("area", area);
    }
    return out.str();
}

UI_interface_area areaFromXml(const std::string& xml)
{
    // The bytes, the buffer over them, the stream and the archive each build on the one before, so
    // this order of declaration also keeps each alive until its users are gone.
    const std::vector<std::uint8_t> bytes(xml.begin(), xml.end());
    Archive_source_buf source(bytes);
    std::istream in(&source);
    Checked_xml_iarchive ar(in, source);
    // Items are stored through base pointers, so the reader needs the permitted classes before it
    // meets the first one. They are registered here, then handed over with the move, after which
    // this pointer is empty; all of it has to happen before the area is read.
    auto classes = std::make_unique<Xml_pointer_classes>(ar);
    ui_archive::allowAreaClasses(*classes);
    ar.attachPointerReader(std::move(classes));
    UI_interface_area area;
    ar >> boost::serialization::make_nvp("area", area);
    ar.finish();
    return area;
}

// Position of each name's first element, in the order given; -1 when missing.
std::vector<long> elementPositions(const std::string& xml, const std::vector<std::string>& names)
{
    // Each search starts where the last name was found, so a name that occurs only earlier in the
    // text gives -1, just like a missing one. A miss leaves the starting point alone, and the
    // names after it are still checked. Searching for "<" plus the name skips closing tags and
    // accepts an element with attributes.
    std::vector<long> positions;
    std::size_t from = 0;
    for (const std::string& name : names) {
        const std::size_t at = xml.find("<" + name, from);
        positions.push_back(at == std::string::npos ? -1 : long(at));
        if (at != std::string::npos)
            from = at;
    }
    return positions;
}

}  // namespace

TEST(UiArchive, AreaMembersInArchiveOrderWithTheirItems)
{
    Archive_test_panel panel;
    UI_interface_area area;
    area.m_ui_interface = &panel;
    auto text = std::make_shared<UI_item_text>();
    // The accented letter checks that text outside ASCII survives both writing and reading.
    text->m_text = u"Vol\u00e9";
    text->m_font.m_font_size = 9;
    text->m_pos_x = 4.5f;
    area.addItem(text);
    // The break is an item too and takes index 1, so two items are expected back, in this order.
    area.addItemBreak();
    area.m_area_bg_items.push_back(std::make_shared<UI_item_image>());
    area.m_uicmd = 42;
    area.m_default_value = 3;
    area.setBounds(nullptr, {1, 2, 30, 10});

    const std::string xml = areaXml(area);
    const std::vector<std::string> order = {"m_ui_items",
                                            "m_selectable",
                                            "m_pos_y",
                                            "m_text",
                                            "m_font",
                                            "m_vertical",
                                            "m_layout_mode",
                                            "m_area_bg_items",
                                            "m_area_id",
                                            "m_internal_loc",
                                            "m_bounds",
                                            "m_use_grp_bounds",
                                            "m_rounded_corners",
                                            "m_segments",
                                            "m_draw_glyph",
                                            "m_fill_color",
                                            "m_outelem",
                                            "m_ui_interface",
                                            "m_uicmd",
                                            "m_is_sticky",
                                            "m_value",
                                            "m_is_continuous",
                                            "m_default_value",
                                            "m_value_to_user",
                                            "m_unit_suffix",
                                            "m_max_rotation_angle"};
    const std::vector<long> positions = elementPositions(xml, order);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_GE(positions[i], 0) << order[i] << " missing or out of order";
    // Boost writes a null pointer with class id -1. The area does have an owner here, so this
    // shows that the owner is replaced by none on writing.
    EXPECT_TRUE(std::regex_search(xml, std::regex("<m_ui_interface class_id=\"-1\"")))
        << "the panel is written as none";
    EXPECT_EQ(xml.find("m_points"), std::string::npos);
    EXPECT_EQ(xml.find("m_group_command"), std::string::npos) << "not a member of the archive";

    const UI_interface_area back = areaFromXml(xml);
    ASSERT_EQ(back.m_ui_items.size(), 2u);
    // The class is asserted before the cast below, which does no checking of its own; a wrong
    // class ends the test here.
    ASSERT_TRUE(back.m_ui_items[0]->isText());
    const auto& backText = static_cast<const UI_item_text&>(*back.m_ui_items[0]);
    EXPECT_EQ(backText.m_text, u"Vol\u00e9");
    EXPECT_EQ(backText.m_font.m_font_size, 9);
    EXPECT_EQ(backText.m_pos_x, 4.5f);
    EXPECT_TRUE(back.m_ui_items[1]->isBreak());
    ASSERT_EQ(back.m_area_bg_items.size(), 1u);
    EXPECT_TRUE(back.m_area_bg_items[0]->isImage());
    EXPECT_EQ(back.m_ui_interface, nullptr);
    EXPECT_EQ(back.m_uicmd, 42);
    EXPECT_EQ(back.m_default_value, 3);
    EXPECT_EQ(back.m_segments.size(), 3u);
    EXPECT_EQ(back.m_bounds, (UI_rect{1, 2, 30, 10}));
}

TEST(UiArchive, TruncatedAreaIsAnError)
{
    UI_interface_area area;
    area.addItem(std::make_shared<UI_item_text>());
    // Half of the text leaves elements open. The reader must throw instead of returning a partly
    // filled area, and any exception type will do.
    const std::string xml = areaXml(area);
    EXPECT_ANY_THROW(areaFromXml(xml.substr(0, xml.size() / 2)));
}
