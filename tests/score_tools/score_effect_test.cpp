/*
 * Tests the settings record of a built-in effect: an effect kind plus a map from parameter id to
 * float value. Lookups by kind and by id come first, then the defaults a new record gets and the
 * rule that a parameter is stored just for the kind that owns its id. The packet tests write a
 * record to a "plugin setting" packet as two parallel lists, ids and values, beside the kind, and
 * read it back. They also pin down lists of unequal length, repeated ids, an empty map and packets
 * or kinds that are refused.
 */
#include "score_tools/score_effect.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/score_tools/packet_text_form.h"

#include <gtest/gtest.h>

namespace {

// Gives the ids in the order the map is walked. The expectations are written in ascending order,
// so a change of that order fails too.
std::vector<std::uint32_t> keysOf(const Score_effect_settings& settings)
{
    std::vector<std::uint32_t> keys;
    for (const auto& entry : settings.parameters())
        keys.push_back(entry.first);
    return keys;
}

TEST(EffectKinds, KeysNamesAndAbbreviations)
{
    struct Case {
        std::int32_t kind;
        const char16_t* key;
        const char16_t* name;
        const char16_t* abbreviation;
    };
    // Kinds 2 to 7 have names. Kind 1 is the "no effect" kind, and 8 and 0 lie just outside the
    // table; these three give empty texts instead of an error.
    const Case cases[] = {
        {1, u"", u"", u""},
        {2, u"dist", u"iPad Distortion", u"Dist"},
        {3, u"rev", u"Reverb", u"Reverb"},
        {4, u"ampsim", u"Amp Simulator", u"Amp Sim"},
        {5, u"qfx-eq", u"EQ", u"EQ"},
        {6, u"qfx-comp", u"Compressor", u"Comp"},
        {7, u"qfx-lim", u"Limiter", u"Limiter"},
        {8, u"", u"", u""},
        {0, u"", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effectKindKey(c.kind), c.key) << c.kind;
        EXPECT_EQ(effectDisplayName(c.kind), c.name) << c.kind;
        EXPECT_EQ(effectAbbreviation(c.kind), c.abbreviation) << c.kind;
    }
}

TEST(EffectParameters, KeysAndKinds)
{
    struct Case {
        std::uint32_t id;
        const char16_t* key;
        std::int32_t kind;
    };
    // The ids sit at the edges of the ranges: 99 and 116 fall just outside, 203 follows the
    // limiter's last id, and 227 lies in the gap between equalizer bands 1 and 2.
    const Case cases[] = {
        {99, u"", kEffectNone},
        {100, u"reverb-ratio", kEffectReverb},
        {103, u"reverb-damping", kEffectReverb},
        {104, u"distortion-drive", kEffectDistortion},
        {108, u"distortion-feedback-gain", kEffectDistortion},
        {115, u"ampsim-bias", kEffectAmpSimulator},
        {116, u"", kEffectNone},
        {202, u"qfx-limiter-reduction", kEffectLimiter},
        {203, u"", kEffectNone},
        {217, u"qfx-compressor-gain", kEffectCompressor},
        {220, u"qfx-eq-on", kEffectEqualizer},
        {221, u"qfx-eq-band1-type", kEffectEqualizer},
        {227, u"", kEffectNone},
        {244, u"qfx-eq-band3-freq", kEffectEqualizer},
        {256, u"qfx-eq-band4-option", kEffectEqualizer},
        {257, u"", kEffectNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effectParameterKey(c.id), c.key) << c.id;
        EXPECT_EQ(effectKindOfParameter(c.id), c.kind) << c.id;
    }
    // Bands start ten ids apart, at 221, 231, 241 and 251, and the frequency is the fourth id of
    // its band: 241 + 3 = 244.
    EXPECT_EQ(eqBandParameter(3, kEqBandFreq), 244u);
}

TEST(EffectDefaults, EqualizerHoldsSeventeenEntries)
{
    const Score_effect_settings eq(kEffectEqualizer);
    // One "on" entry (220) and four entries for each of the four bands make 17. The first and
    // sixth id of a band, type and option, get no default entry, for example 221 and 256.
    EXPECT_EQ(keysOf(eq), (std::vector<std::uint32_t>{220, 222, 223, 224, 225, 232, 233, 234, 235, 242, 243, 244, 245,
                                                      252, 253, 254, 255}));
    EXPECT_FLOAT_EQ(eq.getParameter(eqBandParameter(2, kEqBandFreq)), 320.0f);
    EXPECT_FLOAT_EQ(eq.getParameter(eqBandParameter(4, kEqBandQ)), 0.6f);

    Core_packet packet(PACKET_PLUGIN_SETTING);
    eq.writeProperties(packet);
    std::vector<std::uint32_t> keys;
    ASSERT_EQ(packet.getUInt32Vector(PROP_EFFECT_KEYS, keys), kPacketOk);
    EXPECT_EQ(keys, keysOf(eq));
}

TEST(EffectDefaults, PerKind)
{
    const Score_effect_settings limiter(kEffectLimiter);
    EXPECT_EQ(keysOf(limiter), (std::vector<std::uint32_t>{200, 201}));
    EXPECT_EQ(limiter.getParameter(200), 1.0f);
    // Id 202 belongs to the limiter but has no default entry; a missing entry reads as zero.
    EXPECT_EQ(limiter.getParameter(202), 0.0f);

    EXPECT_EQ(keysOf(Score_effect_settings(kEffectReverb)), (std::vector<std::uint32_t>{100, 101, 102, 103}));
    EXPECT_EQ(keysOf(Score_effect_settings(kEffectDistortion)), (std::vector<std::uint32_t>{104}));
    EXPECT_EQ(keysOf(Score_effect_settings(kEffectAmpSimulator)),
              (std::vector<std::uint32_t>{110, 111, 112, 113, 114}));
    EXPECT_EQ(keysOf(Score_effect_settings(kEffectCompressor)).size(), 8u);
    EXPECT_TRUE(Score_effect_settings(kEffectNone).parameters().empty());
    // A kind outside the table is accepted by the constructor and gets no defaults.
    EXPECT_TRUE(Score_effect_settings(12).parameters().empty());
    EXPECT_EQ(Score_effect_settings().kind(), kEffectNone);
}

TEST(EffectDefaults, SettingDefaultsKeepsOtherEntries)
{
    Score_effect_settings reverb(kEffectReverb);
    reverb.setParameter(100, 0.9f);
    reverb.setDefaultParameters();
    EXPECT_FLOAT_EQ(reverb.getParameter(100), 0.5f);
    // Neither changing the kind nor setting defaults clears the map. The defaults overwrite or add
    // the current kind's ids, so the reverb entries 100 to 103 stay beside the new 104.
    reverb.setKind(kEffectDistortion);
    reverb.setDefaultParameters();
    EXPECT_EQ(keysOf(reverb), (std::vector<std::uint32_t>{100, 101, 102, 103, 104}));
}

TEST(EffectParameters, SetParameterOnlyForTheRecordsKind)
{
    Score_effect_settings reverb(kEffectReverb);
    // Id 104 belongs to distortion, so a reverb record drops the call without an error.
    reverb.setParameter(104, 0.8f);
    EXPECT_FALSE(reverb.parameters().count(104));
    Score_effect_settings distortion(kEffectDistortion);
    distortion.setParameter(104, 0.8f);
    // Id 109 has no default entry, yet it is in the distortion range and can therefore be stored.
    distortion.setParameter(109, -3.0f);
    EXPECT_FLOAT_EQ(distortion.getParameter(104), 0.8f);
    EXPECT_FLOAT_EQ(distortion.getParameter(109), -3.0f);
    Score_effect_settings none;
    none.setParameter(300, 1.0f);  // ids outside every range belong to kind 1
    EXPECT_FLOAT_EQ(none.getParameter(300), 1.0f);
    none.setParameter(100, 1.0f);
    EXPECT_FALSE(none.parameters().count(100));
}

TEST(EffectPacket, EveryKindReadsBackWhatItWroteThroughTheTextForm)
{
    for (std::int32_t kind = kEffectNone; kind <= kEffectLimiter; ++kind) {
        Score_effect_settings written(kind);
        // Both calls are made for each kind, but 221 is stored just by the equalizer and 110 by
        // the amp simulator; the other kinds refuse both. So these two kinds carry an entry that
        // was set by hand.
        written.setParameter(eqBandParameter(1, kEqBandType), 2.0f);
        written.setParameter(110, 1.0f);
        Core_packet packet(PACKET_PLUGIN_SETTING);
        written.writeProperties(packet);
        // Starts as "no effect" with an empty map, so kind and entries must come from the packet.
        Score_effect_settings read;
        read.readProperties(throughTextForm(packet));
        EXPECT_EQ(read, written) << kind;
    }
}

TEST(EffectPacket, ShortValueListReadsZeroAndRepeatedIdsKeepTheLaterValue)
{
    Core_packet packet(PACKET_PLUGIN_SETTING);
    // Ids and values are paired by position: 100 gets 0.7, and 101 has no partner and gets zero.
    // Reading replaces the map, so the reverb defaults 102 and 103 are gone afterwards.
    packet.setUInt32Vector(PROP_EFFECT_KEYS, {100, 101});
    packet.setFloatVector(PROP_EFFECT_VALUES, {0.7f});
    Score_effect_settings settings(kEffectReverb);
    settings.readProperties(packet);
    EXPECT_EQ(settings.kind(), kEffectReverb);  // no "Builtin effect": the kind stays
    EXPECT_EQ(keysOf(settings), (std::vector<std::uint32_t>{100, 101}));
    EXPECT_FLOAT_EQ(settings.getParameter(100), 0.7f);
    EXPECT_FLOAT_EQ(settings.getParameter(101), 0.0f);

    // Id 100 comes twice and the second value, 0.2, wins. The fourth value has no id and is
    // ignored, and 101 from the read before does not survive.
    packet.setUInt32Vector(PROP_EFFECT_KEYS, {100, 100, 250});
    packet.setFloatVector(PROP_EFFECT_VALUES, {0.1f, 0.2f, 5.0f, 9.0f});
    settings.readProperties(packet);
    EXPECT_EQ(keysOf(settings), (std::vector<std::uint32_t>{100, 250}));  // ids not checked against the kind
    EXPECT_FLOAT_EQ(settings.getParameter(100), 0.2f);
}

TEST(EffectPacket, EmptyMapRemovesBothListsAndPluginPropertiesStay)
{
    Core_packet packet(PACKET_PLUGIN_SETTING);
    packet.setBool(PROP_PLUGIN_ENABLED, true);
    Score_effect_settings(kEffectReverb).writeProperties(packet);
    ASSERT_TRUE(packet.hasProperty(PROP_EFFECT_KEYS));
    // The packet still holds the reverb lists. An empty record must remove them, or a later read
    // would bring back entries the record does not have.
    Score_effect_settings().writeProperties(packet);
    EXPECT_FALSE(packet.hasProperty(PROP_EFFECT_KEYS));
    EXPECT_FALSE(packet.hasProperty(PROP_EFFECT_VALUES));
    EXPECT_TRUE(packet.hasProperty(PROP_PLUGIN_ENABLED));
    std::uint16_t kind = 0;
    // The kind is written even when the map is empty, so a reader can tell "no effect" from an
    // absent property, which would leave its kind unchanged.
    EXPECT_EQ(packet.getEnumCode(PROP_BUILTIN_EFFECT, kind), kPacketOk);
    EXPECT_EQ(kind, kEffectNone);
}

TEST(EffectPacket, PacketErrors)
{
    Core_packet packet(PACKET_PLUGIN_SETTING);
    Score_effect_settings unknown;
    // setKind takes any number; the check comes at writing. The exception must leave the packet
    // without a kind.
    unknown.setKind(8);
    EXPECT_THROW(unknown.writeProperties(packet), Core_packet_error);
    EXPECT_FALSE(packet.hasProperty(PROP_BUILTIN_EFFECT));

    Core_packet instrument(PACKET_INSTRUMENT);
    Score_effect_settings settings(kEffectReverb);
    // A packet of another type is refused in both directions by an exception, not by a status
    // code.
    EXPECT_THROW(settings.writeProperties(instrument), Core_packet_error);
    EXPECT_THROW(settings.readProperties(instrument), Core_packet_error);
}

}  // namespace
