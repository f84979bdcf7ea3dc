// The shipped themes: read without a complaint, the default names every
// output element, and the themes laid over it name only real elements.
#include "core/core_packet_list.h"
#include "core/core_storage.h"
#include "graphics/theme_record.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path kThemes = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "Themes";
constexpr std::uint16_t kLastOutputElement = 131;

// Reads one shipped theme; packets counts what the file held.
Theme_record readShippedTheme(const char* file, std::size_t& packets_read)
{
    Core_storage storage;
    Core_packet_list packets;
    EXPECT_TRUE(storage.readPacketFile(utf8StringToWide((kThemes / file).string()), kStorageFormatXml, packets))
        << file;
    EXPECT_TRUE(storage.warnings().empty()) << file;
    Theme_record theme;
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next)
        readThemeColor(theme, node->m_packet);
    packets_read = packets.count();
    return theme;
}

TEST(ShippedThemes, DefaultNamesEveryOutputElement)
{
    std::size_t packets = 0;
    const Theme_record theme = readShippedTheme("Default.tpk", packets);
    EXPECT_EQ(packets, kLastOutputElement + 1U) << "one colour per element, one adjustment";
    ASSERT_EQ(theme.m_colors.size(), kLastOutputElement);
    EXPECT_EQ(theme.m_colors.begin()->first, 1);
    EXPECT_EQ(theme.m_colors.rbegin()->first, kLastOutputElement);
    // The page is white, the tooltip is not the missing-entry colour.
    EXPECT_EQ(theme.m_colors.at(54).m_fill, (Theme_rgba{1, 1, 1, 1}));
    EXPECT_NE(theme.m_colors.at(80).m_fill, kThemeFallbackColor);
}

// The view clears its ground to these colours and fills pages with them, so
// a translucent one would show as its colour over black: the page, nonpage,
// continuous and score-setup grounds are opaque in every theme, and the
// score-setup page stays light under black notes.
TEST(ShippedThemes, ViewGroundsAreOpaque)
{
    for (const char* file : {"Default.tpk", "Parchment.tpk", "Dark.tpk"}) {
        std::size_t packets = 0;
        const Theme_record theme = readShippedTheme(file, packets);
        for (const std::int32_t element : {54, 55, 56, 57, 58, 59}) {
            const auto found = theme.m_colors.find(element);
            if (found == theme.m_colors.end())
                continue;
            EXPECT_EQ(found->second.m_fill[3], 1.0F) << file << " element " << element;
        }
    }
    std::size_t packets = 0;
    const Theme_record theme = readShippedTheme("Default.tpk", packets);
    const Theme_rgba page = theme.m_colors.at(58).m_fill;
    EXPECT_GT(page[0] + page[1] + page[2], 2.4F) << "the score-setup page is light";
}

TEST(ShippedThemes, LaidOverThemesNameRealElements)
{
    for (const char* file : {"Parchment.tpk", "Dark.tpk"}) {
        std::size_t packets = 0;
        const Theme_record theme = readShippedTheme(file, packets);
        ASSERT_FALSE(theme.m_colors.empty()) << file;
        EXPECT_GE(theme.m_colors.begin()->first, 1) << file;
        EXPECT_LE(theme.m_colors.rbegin()->first, kLastOutputElement) << file;
    }
}

}  // namespace
