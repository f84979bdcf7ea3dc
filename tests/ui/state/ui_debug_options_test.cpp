// The Debug menu's switches: packing to the document's word and back, the
// high bits ignored, and the toggles with " Objects" carrying bit 1 along.
#include "ui/state/ui_debug_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds the named switches, the packed word, the lookup by index and the menu commands against
// each other, so that bit i means the same switch in each of them. The first test goes from the
// word to the switches and back. The later two flip switches by command number; the last reads the
// effect through the packed word, where a stray change of another switch shows up as an extra bit.
TEST(UiDebugOptions, PackAndUnpackMapSwitchIToBitI)
{
    const struct {
        const char* what;
        std::uint32_t mask;
        std::uint32_t packed_back;
    } cases[] = {
        {"bits 0 and 15", 1u + 32768u, 1u + 32768u},
        {"bit 16 alone is ignored", 1u << 16, 0u},
        {"bits above 15 ignored beside low ones", 0xFFFF0000u | 0x0124u, 0x0124u},
        {"every switch", 0xFFFFu, 0xFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_debug_options options;
        // Unpacking sets every switch, also the ones that were on before.
        options.m_show_markers = true;
        unpackDebugOptions(options, c.mask);
        // In the third case 0xFFFF0124 keeps only 0x0124 = 256 + 32 + 4, so bits 2, 5 and 8 must
        // read as on and the rest as off.
        for (std::size_t bit = 0; bit < kDebugOptionCount; ++bit)
            EXPECT_EQ(*debugOptionAt(options, bit), ((c.mask >> bit) & 1u) != 0) << "bit " << bit;
        EXPECT_EQ(packDebugOptions(options), c.packed_back);
    }
    UI_debug_options named;
    named.m_show_object_bounds = true;
    named.m_show_without_quantizing = true;
    EXPECT_EQ(packDebugOptions(named), 1u + 32768u);
    // Indices run from 0 to 15. One past the end answers null, so a caller has to test the pointer
    // before reading the switch.
    EXPECT_EQ(debugOptionAt(named, 16), nullptr);
}

TEST(UiDebugOptions, ObjectsToggleCarriesConnectorBoundsAlong)
{
    UI_debug_options options;
    // Connector bounds start on while object bounds are off. The first toggle must leave them on,
    // since they take the new value of bit 0; a plain flip of bit 1 would turn them off here.
    options.m_show_conn_bounds = true;
    ASSERT_TRUE(toggleDebugOption(options, 32787));
    EXPECT_TRUE(options.m_show_object_bounds);
    EXPECT_TRUE(options.m_show_conn_bounds);
    ASSERT_TRUE(toggleDebugOption(options, 32787));
    EXPECT_FALSE(options.m_show_object_bounds);
    EXPECT_FALSE(options.m_show_conn_bounds);
}

TEST(UiDebugOptions, EachToggleFlipsItsOwnBitOnly)
{
    // Command 32787 is not in this table because it moves two bits at once.
    const struct {
        std::uint32_t command;
        const char16_t* text;
        std::uint32_t bits;
    } cases[] = {
        {32798, u" Boxes", 1u << 2},
        {32800, u" Staffs", 1u << 5},
        {32801, u" Systems", 1u << 6},
        {32835, u"Show Marker Values", 1u << 8},
        {32879, u"Show Curve Points", 1u << 9},
        {32813, u"Show Alignment Map", 1u << 10},
        {32836, u"Show With Transparency", 1u << 11},
        {32837, u"Show With Hit Test", 1u << 12},
        {32791, u"Show Without Justifying", 1u << 13},
        {32848, u"Show Without Border", 1u << 14},
        {32852, u"Show Without Quantizing", 1u << 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        UI_debug_options options;
        ASSERT_TRUE(toggleDebugOption(options, c.command));
        EXPECT_EQ(packDebugOptions(options), c.bits);
        ASSERT_TRUE(toggleDebugOption(options, c.command));
        EXPECT_EQ(packDebugOptions(options), 0u);
        // Ties the number to its menu text: a command that toggles but is absent from the menu, or
        // stands there under another label, fails here.
        bool listed = false;
        for (const UI_debug_menu_item& item : debugMenuToggles())
            listed = listed || (item.m_command == c.command && std::u16string(item.m_text) == c.text);
        EXPECT_TRUE(listed);
    }
    // Not toggles: the document default and a number of no Debug command.
    for (const std::uint32_t command : {kDebugSetAsDocumentDefault, 32799u, 0u}) {
        UI_debug_options options;
        EXPECT_FALSE(toggleDebugOption(options, command));
        EXPECT_EQ(packDebugOptions(options), 0u);
    }
}

}  // namespace
