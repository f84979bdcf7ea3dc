/*
 * Checks the tables that turn rule names into numbers and back. Articulations and flow conditions
 * need an exact match and otherwise give a fixed default, while techniques fall back on a code
 * packed from the name's own characters. The last test runs the numbers through both directions.
 */
#include "playback/destination/ply_rule_names.h"

#include <gtest/gtest.h>

namespace {

// Packs four characters with the first in the highest byte, so "harm" is 0x6861726D. The parameter
// type takes just four-character literals, the fifth element being the terminator. Casting to
// uint8_t first keeps a negative char from filling the upper bits.
constexpr std::uint32_t code(const char (&c)[5])
{
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint8_t(c[3]);
}

// A name that does not match gives 1, the same as the empty name, so 1 cannot be told from "not
// found".
TEST(RuleNames, ArticulationsMatchWholeNameCaseSensitively)
{
    const struct {
        ustring_view name;
        std::int32_t value;
    } cases[] = {
        {u"dash", 2},
        {u"staccato", 3},
        {u"Staccato", 1},  // capital S is no name
        {u"staccato ", 1},
        {u"soft-start", 14},
        {u"staccatissimo-strong-accent", 13},
        {u"mezzo-staccato", 5},
        {u"", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(articulationFromName(c.name), c.value) << std::string(c.name.begin(), c.name.end());
}

TEST(RuleNames, FlowConditionsKeepTheirNumbersOutOfTableOrder)
{
    const struct {
        ustring_view name;
        std::int32_t value;
    } cases[] = {
        {u"note-after-note", 1},   {u"under-slur", 4},     {u"same-string-up", 13},
        {u"same-string-down", 14}, {u"slurred-attack", 5}, {u"with-sustain-pedal", 15},
        {u"slide-down-into", 12},  {u"Under-slur", 0},     {u"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flowConditionFromName(c.name), c.value) << std::string(c.name.begin(), c.name.end());
}

// The table goes before the fallback: "diamond" gives "harm" and not "diam", "plucking c" gives
// "pckc" and not "pluc". A shorter name is packed without padding, so "ab" is 0x6162.
TEST(RuleNames, TechniquesFallBackOnTheFirstFourCharacters)
{
    const struct {
        ustring_view name;
        std::uint32_t value;
    } cases[] = {
        {u"harmonic", code("harm")},
        {u"diamond", code("harm")},
        {u"x", code("lhan")},
        {u"palm mute", code("palm")},
        {u"plucking c", code("pckc")},
        {u"trem", code("trem")},
        {u"tremolo", code("trem")},
        {u"ab", 0x6162},
        {u"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(techniqueFromName(c.name), c.value) << std::string(c.name.begin(), c.name.end());
}

}  // namespace

// Articulation 1 is left out of the loop because it has no name to read back.
TEST(RuleNames, NamesReadBackToTheirNumbers)
{
    for (std::int32_t articulation = 2; articulation <= 14; ++articulation)
        EXPECT_EQ(articulationFromName(articulationName(articulation)), articulation);
    for (std::int32_t condition = 1; condition <= 15; ++condition)
        EXPECT_EQ(flowConditionFromName(flowConditionName(condition)), condition);
    EXPECT_TRUE(articulationName(1).empty());
    EXPECT_TRUE(flowConditionName(16).empty());
}
