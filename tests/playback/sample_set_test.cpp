/*
 * Checks how a sample set is filled from named properties, how it maps dynamic levels to gains,
 * and how it picks a sample for a pitch. A set is built by setting fields or properties and adding
 * samples; finish() then sorts the samples and works out the gain limits that matching relies on.
 * Matching is tested by walking several sets in order and handing the best so far to the next one,
 * as the outcome depends on both. Further tests write a set as property text and read it back, and
 * cover rejected files, path changes and loader entries.
 */
#include "playback/sampler/ply_sample_set.h"

#include "log_capture.h"
#include "playback/dispatcher/ply_play_event.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Positions in the 14-entry gain table, which runs from 0 to 13. Level 8 is where an untouched map
// has its bounds.
constexpr std::int32_t kPp = 5, kP = 6, kMf = 8, kPppp = 3, kFff = 11;

// Pitches are given as diatonic steps counted from C4, so 4 is G4 and -3 is G3; the second
// argument stays 0 throughout.
Ply_sample_def sampleAt(std::int8_t base, std::int8_t low, std::int8_t high)
{
    Ply_sample_def def;
    def.setPitches(Score_pitch(base, 0), Score_pitch(low, 0), Score_pitch(high, 0));
    return def;
}

// Leading blanks and a plus sign are accepted, but anything after the digits rejects the whole
// value. "-1" is accepted and wraps to the largest 32-bit number, while a value too long for 32
// bits is rejected.
TEST(SampleSetProperties, IntegerValuesMustBeOneWholeNumber)
{
    const struct {
        ustring_view value;
        std::uint32_t id;
    } cases[] = {
        {u"12a", 5},         {u"", 5},     {u"1 2", 5},  {u"12 ", 5}, {u"+", 5},
        {u"99999999999", 5}, {u" 12", 12}, {u"+12", 12}, {u"\t7", 7}, {u"-1", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        Ply_sample_set set;
        // A starting value other than 0 tells a rejected text, which leaves the 5, from one that
        // is read as zero.
        set.m_instrument_id = 5;
        set.setProperty(u"Instrument ID", c.value, kDynamicNone);
        EXPECT_EQ(set.m_instrument_id, c.id) << std::string(c.value.begin(), c.value.end());
    }
}

TEST(SampleSetProperties, NamesAndValuesApplyExactly)
{
    Ply_sample_set set;
    set.setProperty(u"instrument id", u"9", kDynamicNone);  // names are case-sensitive
    set.setProperty(u"Dynamic low", u"pp", kDynamicNone);
    set.setProperty(u"Dynamic high", u"loud", kDynamicNone);  // unknown dynamic: unchanged
    set.setProperty(u"Technique", u"diamond", kDynamicNone);
    set.setProperty(u"Expression", u"trem", kDynamicNone);
    set.setProperty(u"Release", u"rl", kDynamicNone);
    set.setProperty(u"Single shot", u"let-ring", kDynamicNone);
    set.setProperty(u"Loop", u"entire-sample", kDynamicNone);
    // The value is case-sensitive too: "True" does not switch the flag on.
    set.setProperty(u"Custom sounds", u"True", kDynamicNone);
    set.setProperty(u"Sample encoding codec", u"G711", kDynamicNone);
    // Any other number than 0 should count as yes here, as 2 does.
    set.setProperty(u"Component required", u"2", kDynamicNone);
    EXPECT_EQ(set.m_instrument_id, 0u);
    EXPECT_EQ(set.m_dynamic_low, kPp);
    EXPECT_EQ(set.m_dynamic_high, kDynamicNone);
    // Technique and Expression both add to the same flag set; the second does not replace the
    // first.
    EXPECT_EQ(set.m_techniques, (Score_flagset{0x6861726Du, 0x7472656Du}));
    EXPECT_EQ(set.m_release_num, 0x726Cu);
    EXPECT_TRUE(set.letRing());
    EXPECT_TRUE(set.m_loop_entire_sample);
    EXPECT_FALSE(set.m_custom_sounds);
    EXPECT_EQ(set.m_codec, kCodecG711);
    EXPECT_TRUE(set.m_component_req);
    // An unknown codec name resets the codec to 0, whereas an unknown dynamic above leaves the old
    // value in place.
    set.setProperty(u"Sample encoding codec", u"MP3", kDynamicNone);
    EXPECT_EQ(set.m_codec, 0u);
}

TEST(SampleSetProperties, EmptyTechniqueIsLogged)
{
    Log_capture log;
    Ply_sample_set set;
    // The name is set first because the log line quotes it.
    set.m_debug_name = u"Violin";
    set.setProperty(u"Technique", u"", kDynamicNone);
    EXPECT_TRUE(set.m_techniques.empty());
    EXPECT_TRUE(log.has("Sampler: could not read technique name '' in set Violin"));
}

TEST(SampleSetGains, GainNeedsADynamicAndWidensTheBounds)
{
    Ply_sample_set set;
    // Without a dynamic there is no table entry to store the gain in, so the map keeps its bounds
    // and its 14 zeros.
    set.setProperty(u"Gain", u"-3", kDynamicNone);
    EXPECT_EQ(set.m_gain_map.m_min_dynamic, kMf);
    EXPECT_EQ(set.m_gain_map.m_values, std::vector<double>(14, 0.0));
    // Blanks on both sides are fine for a gain, unlike the trailing blank of an integer property.
    // Storing at level 2 also pulls the lower bound down from 8 to 2.
    set.setProperty(u"Gain", u" -3 ", 2);  // "ppppp"
    EXPECT_EQ(set.m_gain_map.m_min_dynamic, 2);
    EXPECT_DOUBLE_EQ(set.m_gain_map.m_values[2], -3.0);
    // Level 14 is one past the last table index, 13. Accepting it would raise the upper bound,
    // which has to stay at 8.
    set.setGain(14, 5.0f);
    set.setGain(1, 5.0f);
    EXPECT_EQ(set.m_gain_map.m_max_dynamic, kMf);
}

// Only "pp" -10 dB and "p" -5 dB: bounds 5 and 8, linear between levels.
TEST(SampleSetGains, MapInterpolatesWithinItsBounds)
{
    Ply_sample_set set;
    set.setGain(kPp, -10.0f);
    set.setGain(kP, -5.0f);
    EXPECT_EQ(set.m_gain_map.m_min_dynamic, 5);
    EXPECT_EQ(set.m_gain_map.m_max_dynamic, 8);
    const struct {
        float level;
        float gain;
    } cases[] = {{5.5f, -7.5f}, {6.0f, -5.0f}, {8.0f, 0.0f}, {12.0f, 0.0f}, {4.5f, -10.0f}, {6.5f, -2.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(set.gainAt(c.level), c.gain) << c.level;
    set.m_dynamic_low = kPp;
    set.m_dynamic_high = kP;
    // Takes the gain limits from the map, so gains and dynamics must be set before it. The upper
    // limit is the gain at 6.5, half a level above "p", and not the -5 of "p" itself.
    set.finish();
    EXPECT_FLOAT_EQ(set.m_gain_low, -10.0f);
    EXPECT_FLOAT_EQ(set.m_gain_high, -2.5f);
}

TEST(SampleSetGains, MapBoundsFromAFileStayInsideTheTable)
{
    Ply_dynamic_map map;
    // Bounds can be set to anything, so valueAt must also hold the level within 0 to 13. Level 200
    // then reads entry 13, and -200 reads entry 0; indexing with the raw bounds would run outside
    // the table.
    map.m_min_dynamic = -40;
    map.m_max_dynamic = 90;
    map.m_values[13] = 4.0;
    EXPECT_FLOAT_EQ(map.valueAt(200.0f), 4.0f);
    EXPECT_FLOAT_EQ(map.valueAt(-200.0f), 0.0f);
    // With no values left there is no entry to clamp to, and the answer is 0 dB.
    map.m_values.clear();
    EXPECT_FLOAT_EQ(map.valueAt(5.0f), 0.0f);
}

// The order of checks is instrument ID, then samples, then string number. The first case lacks
// both an ID and samples but logs just the ID. Instrument 850 needs a string number, while 900
// does not.
TEST(SampleSetValidation, ReportsOnlyTheFirstFault)
{
    const struct {
        std::uint32_t instrument;
        std::uint32_t string;
        bool samples;
        const char* message;  // null: valid
    } cases[] = {
        {0, 0, false, "sample set has no instrument ID (S)"},
        {10, 0, false, "sample set has no samples (S)"},
        {850, 0, true, "sample set has no string number (S)"},
        {850, 3, true, nullptr},
        {900, 0, true, nullptr},
    };
    for (const auto& c : cases) {
        Log_capture log;
        Ply_sample_set set;
        set.m_debug_name = u"S";
        set.m_instrument_id = c.instrument;
        set.m_string_num = c.string;
        // Dynamics are filled in for each case, leaving the faults listed in the table as the ones
        // to be reported.
        set.m_dynamic_low = kPp;
        set.m_dynamic_high = kMf;
        if (c.samples)
            set.addSample(sampleAt(0, -5, 5));
        EXPECT_EQ(set.validate(), c.message == nullptr) << c.instrument;
        EXPECT_EQ(log.lines().size(), c.message == nullptr ? 0u : 1u) << c.instrument;
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message)) << c.message;
        }
    }
}

// With exactly two samples, steps below 7 take the first and steps from 7 up take the second. Step
// 6 therefore gives the sample based on 20, although its range starts at 14. finish() is not
// called, so the samples stay in the order they were added.
TEST(SampleSetSamples, TwoSamplesChooseByDiatonicStepAlone)
{
    Ply_sample_set set;
    set.addSample(sampleAt(20, 14, 30));  // ranges that say the opposite
    set.addSample(sampleAt(-10, -20, 0));
    // Adding a sample widens the set's limits by its lower and upper pitch, not by its base: -20
    // comes from the second sample and 30 from the first.
    EXPECT_EQ(set.m_lowest_pitch, Score_pitch(-20, 0));
    EXPECT_EQ(set.m_highest_pitch, Score_pitch(30, 0));
    const struct {
        std::int8_t step;
        std::int8_t base;
    } cases[] = {{6, 20}, {7, -10}, {-30, 20}, {40, -10}};
    for (const auto& c : cases) {
        const Ply_sample_def* out = set.sampleForPitch(Score_pitch(c.step, 0));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->m_base_pitch.m_diatone, c.base) << int(c.step);
    }
}

TEST(SampleSetSamples, FinishSortsStablyAndManySamplesUseRanges)
{
    Ply_sample_set set;
    set.addSample(sampleAt(7, 5, 9));
    Ply_sample_def second = sampleAt(0, -3, 4);
    second.m_sample_frames = 500;
    set.addSample(second);
    Ply_sample_def third = sampleAt(0, 10, 12);
    third.m_leaf_path = u"third";
    set.addSample(third);
    // Must be set before finish(), which is what applies it, setting each loop end to the sample's
    // frame count: 500 for the second sample.
    set.m_loop_entire_sample = true;
    set.finish();
    // Sorting goes by base pitch: the two samples on 0 come before the one on 7. The one added
    // second stays ahead of the third, as their bases are equal.
    EXPECT_EQ(set.m_samples[0].m_lower_pitch.m_diatone, -3);
    EXPECT_EQ(set.m_samples[1].m_leaf_path, u"third");  // equal base pitches keep their order
    EXPECT_EQ(set.m_samples[0].m_loop_end, 500u);
    // With three samples the range decides: step 8 lies in 5 to 9. Step 30 lies in no range, so
    // the answer is null and callers must check for it.
    const Ply_sample_def* out = set.sampleForPitch(Score_pitch(8, 0));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_base_pitch.m_diatone, 7);
    EXPECT_EQ(set.sampleForPitch(Score_pitch(30, 0)), nullptr);
    // Ids are given out in sorted order as 41, 42 and 43. The return value is the next free id,
    // ready to pass to the following set.
    EXPECT_EQ(set.numberSamples(41), 44u);
    EXPECT_EQ(set.m_samples[2].m_sample_id, 43u);
}

// A finished set of one sample over the whole keyboard, levels pp..mf.
Ply_sample_set layer(std::uint32_t variant, std::uint32_t string = 0, std::int8_t low = -30, std::int8_t high = 30)
{
    Ply_sample_set set;
    set.m_instrument_id = 5;
    set.m_variant_id = variant;
    set.m_string_num = string;
    set.m_dynamic_low = kPp;
    set.m_dynamic_high = kMf;
    set.addSample(sampleAt(0, low, high));
    set.finish();
    return set;
}

// The sampler keeps the last set accepted, walking the sets in order.
const Ply_sample_set* choose(const std::vector<const Ply_sample_set*>& sets, const Ply_play_event& event,
                             std::uint32_t variant)
{
    const Ply_sample_set* best = nullptr;
    for (const Ply_sample_set* set : sets) {
        // The current best is part of the question: a set that fits the event can still be refused
        // because the best one fits better.
        if (set->matchesEvent(event, variant, best))
            best = set;
    }
    return best;
}

// Variant 0 is the common one, which stands in when the requested variant has no set of its own.
// It does not work the other way round: asking for 0 refuses variant 3 even when nothing else is
// there.
TEST(SampleSetMatch, RequestedVariantWinsInEitherOrder)
{
    const Ply_sample_set common = layer(0);
    const Ply_sample_set third = layer(3);
    Ply_play_event event;
    event.dynamic_level = kP;
    EXPECT_EQ(choose({&common, &third}, event, 3), &third);
    EXPECT_EQ(choose({&third, &common}, event, 3), &third);
    EXPECT_EQ(choose({&common, &third}, event, 0), &common);
    EXPECT_EQ(choose({&third, &common}, event, 0), &common);
    EXPECT_EQ(choose({&third}, event, 0), nullptr);
}

// The gain range includes its lower limit and excludes its upper one: of -6 to -3, a gain of -6
// fits and -3 does not. A layer starting at "pppp" is open downwards and takes -20; one reaching
// "fff" is open upwards and takes 10.
TEST(SampleSetMatch, ExplicitGainOutsideTheLayer)
{
    Ply_sample_set soft = layer(0);
    soft.m_dynamic_low = kPppp;
    soft.m_gain_low = -6.0f;
    soft.m_gain_high = -3.0f;
    // Copies keep the limits of -6 and -3, so the layers differ in their dynamics alone.
    Ply_sample_set loud = soft;
    loud.m_dynamic_low = kPp;
    loud.m_dynamic_high = kFff;
    Ply_sample_set middle = soft;
    middle.m_dynamic_low = kPp;
    const struct {
        const Ply_sample_set* set;
        float gain;
        bool accepted;
    } cases[] = {
        {&soft, -20.0f, true},   {&soft, -3.0f, false}, {&middle, -20.0f, false}, {&middle, -6.0f, true},
        {&middle, -3.0f, false}, {&loud, 10.0f, true},  {&loud, -3.0f, true},     {&loud, -20.0f, false},
    };
    for (const auto& c : cases) {
        Ply_play_event event;
        event.explicit_level = 4.0f;
        event.explicit_gain = c.gain;
        event.dynamic_level = 13;  // not looked at with an explicit level
        EXPECT_EQ(c.set->matchesEvent(event, 0, nullptr), c.accepted) << c.gain;
    }
}

TEST(SampleSetMatch, TechniquesComponentAndString)
{
    Ply_sample_set plain = layer(0);
    Ply_sample_set pizz = layer(0);
    pizz.m_techniques = {0x70697A7Au};
    Ply_play_event event;
    event.dynamic_level = kP;
    EXPECT_FALSE(pizz.matchesEvent(event, 0, nullptr)) << "the layer's technique is missing from the event";
    event.techniques = {0x70697A7Au};
    // Both sets fit the event, but pizz comes first and plain covers none of the techniques, so
    // plain must not replace it.
    EXPECT_EQ(choose({&pizz, &plain}, event, 0), &pizz) << "fewer of the event's techniques than the best";

    Ply_sample_set component = layer(0);
    component.m_component_id = 4;
    // With this flag the set is kept for events that name component 4. The reverse holds as well:
    // an event with a component refuses a set that has none.
    component.m_component_req = true;
    Ply_play_event plainEvent;
    plainEvent.dynamic_level = kP;
    EXPECT_FALSE(component.matchesEvent(plainEvent, 0, nullptr));
    plainEvent.component = 4;
    EXPECT_TRUE(component.matchesEvent(plainEvent, 0, nullptr));
    EXPECT_FALSE(plain.matchesEvent(plainEvent, 0, nullptr));

    // String 2 over C4..G4: an event without a string is held to its range.
    const Ply_sample_set second = layer(0, 2, 0, 4);
    Ply_play_event noString;
    noString.dynamic_level = kP;
    noString.pitch = Score_pitch(10, 0);
    EXPECT_FALSE(second.matchesEvent(noString, 0, nullptr));
    noString.pitch = Score_pitch(2, 0);
    EXPECT_TRUE(second.matchesEvent(noString, 0, nullptr));
}

TEST(SampleSetText, WritesTenGainsAndReadsBack)
{
    Ply_sample_set set;
    // Contains characters that XML reserves; unless they are escaped on writing, the text could
    // not be read back.
    set.m_debug_name = u"Cello <arco> & co";
    set.m_instrument_id = 301;
    set.m_dynamic_low = kPp;
    set.m_dynamic_high = kMf;
    set.m_techniques = {0x70697A7Au, 0x61726373u};
    set.m_single_shot_stop = true;
    std::string text;
    set.writeProperties(text);
    std::size_t gains = 0;
    // Searching on from one past the last match counts each element once and ends when find
    // reports no further match.
    for (std::size_t at = text.find("name='Gain'"); at != std::string::npos; at = text.find("name='Gain'", at + 1))
        ++gains;
    // One for each level from "pppp" (3) to "ffff" (12), even where the gain is 0.
    EXPECT_EQ(gains, 10u);
    EXPECT_NE(text.find("<property name='Gain' dynamic='pppp'>0</property>"), std::string::npos);
    EXPECT_NE(text.find("<property name='Gain' dynamic='ffff'>0</property>"), std::string::npos);
    // Techniques are written in ascending order of their codes, so "arcs" comes first although it
    // was given second.
    EXPECT_NE(text.find("<property name='Technique'>arcs</property><property name='Technique'>pizz</property>"),
              std::string::npos);
    EXPECT_NE(text.find("<property name='Release'></property>"), std::string::npos);
    EXPECT_NE(text.find("<property name='Sample encoding codec'>WAV16</property>"), std::string::npos);

    const test_support::TempFolder folder("scrivo-sample-set");
    const auto path = folder.path() / "roundtrip.pset";
    // writeProperties gives no root element, so it is added here. The unnamed stream closes at the
    // end of the statement, which puts the whole file on disk before it is read.
    std::ofstream(path) << "<sampleset>" << text << "</sampleset>";
    Ply_sample_set back;
    ASSERT_TRUE(back.readInfoFile(utf8StringToWide(path.string())));
    std::filesystem::remove(path);
    EXPECT_EQ(back.m_debug_name, set.m_debug_name);
    EXPECT_EQ(back.m_instrument_id, 301u);
    EXPECT_EQ(back.m_techniques, set.m_techniques);
    EXPECT_EQ(back.m_dynamic_low, kPp);
    EXPECT_TRUE(back.m_single_shot_stop);
}

// Whatever the reason for the failure, the set stays as it was: the large and the broken file both
// begin with an instrument ID of 3, yet it must still be 0 afterwards.
TEST(SampleSetText, PropertyFilesThatCannotBeRead)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto big = dir / "scrivo_sample_set_big.pset";
    {
        std::ofstream out(big);
        out << "<sampleset><property name='Instrument ID'>3</property>";
        // The blanks alone reach the size limit, so the tags around them push the file over it
        // while the XML stays valid.
        out << std::string(kMaxPropertyFileBytes, ' ') << "</sampleset>";
    }
    const auto broken = dir / "scrivo_sample_set_broken.pset";
    // The property element is never closed, which makes the XML malformed.
    std::ofstream(broken) << "<sampleset><property name='Instrument ID'>3</sampleset>";
    const struct {
        std::filesystem::path path;
        const char* message;
    } cases[] = {
        {big, "The file is too large."},
        {broken, "Sampler: could not parse sample set info"},
        {dir / "scrivo_no_such.pset", "The file could not be found."},
    };
    for (const auto& c : cases) {
        Log_capture log;
        Ply_sample_set set;
        EXPECT_FALSE(set.readInfoFile(utf8StringToWide(c.path.string()))) << c.path;
        EXPECT_TRUE(log.has(c.message)) << c.path;
        EXPECT_EQ(set.m_instrument_id, 0u);
    }
    std::filesystem::remove(big);
    std::filesystem::remove(broken);
}

TEST(SampleSetText, PropertyFileWithDynamics)
{
    const test_support::TempFolder folder("scrivo-sample-set");
    const auto path = folder.path() / "two.pset";
    std::ofstream(path) << "<?xml version='1.0'?><sampleset><property name='Gain' dynamic='p'>-4.5</property>"
                           "<property name='Debug name'>A &amp; B</property>"
                           "<property name='Variant'>2</property>"
                           "<property name='Gain' dynamic='none'>9</property></sampleset>";
    Ply_sample_set set;
    ASSERT_TRUE(set.readInfoFile(utf8StringToWide(path.string())));
    std::filesystem::remove(path);
    EXPECT_EQ(set.m_debug_name, u"A & B");
    EXPECT_EQ(set.m_variant_id, 2u);
    // The gain goes to the entry of the dynamic named in its attribute. The last gain, with
    // dynamic 'none', has no entry and is dropped, so the upper bound stays at 8.
    EXPECT_DOUBLE_EQ(set.m_gain_map.m_values[kP], -4.5);
    EXPECT_EQ(set.m_gain_map.m_max_dynamic, kMf);
}

// Both kinds of slash separate components and a trailing one is ignored. A path without a
// separator is its own last component.
TEST(SampleSetPaths, LastPathComponentAndRelativePaths)
{
    const struct {
        ustring_view path;
        ustring_view last;
    } cases[] = {
        {u"a/b/Strings/", u"Strings"}, {u"a\\b\\Brass", u"Brass"}, {u"Flute", u"Flute"}, {u"/", u""}, {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lastPathComponent(c.path), c.last);

    Ply_sample_set set;
    Ply_sample_def def;
    def.m_file_path = u"/lib/x/a.wav";
    set.addSample(def);
    def.m_file_path = u"/other/b.wav";
    set.addSample(def);
    // False because the second path is not under the prefix. The first is shortened all the same,
    // so a false result does not mean that nothing changed.
    EXPECT_FALSE(set.makePathsRelative(u"/lib/"));
    EXPECT_EQ(set.m_samples[0].m_file_path, u"x/a.wav");
    set.makePathsAbsolute(u"/lib/");
    EXPECT_EQ(set.m_samples[0].m_file_path, u"/lib/x/a.wav");
    // An empty set also answers false, as there was no path to shorten.
    EXPECT_FALSE(Ply_sample_set().makePathsRelative(u"/lib/"));
}

// The result is the codec's bits per sample times the channels: 5 bits over 2 channels give 10.
// Codec 0 and Wavpack have no fixed figure here and give 0, so code dividing by this value must
// check it first.
TEST(SampleSetEntries, BitsPerFrameFromTheCodec)
{
    const struct {
        std::uint32_t codec;
        std::uint32_t channels;
        std::uint32_t bits;
    } cases[] = {{kCodecWav16, 2, 32}, {kCodecWav16, 1, 16}, {kCodecAdpcm, 1, 4}, {kCodecG726_5, 2, 10}, {0, 2, 0},
                 {kCodecWavpack, 2, 0}};
    for (const auto& c : cases) {
        Ply_sample_def def;
        def.m_codec = c.codec;
        def.m_sample_channels = c.channels;
        def.m_sample_id = 9;
        Ply_sample_entry entry;
        def.makeLoaderEntry(entry);
        EXPECT_EQ(entry.bits_per_frame, c.bits) << c.codec;
        EXPECT_EQ(entry.sample_id, 9u);
    }
}

}  // namespace
