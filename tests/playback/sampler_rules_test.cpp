// Note preparation: rule tests and modifications as the sampler applies
// them, legacy claims, technique changes, the set choices and canPlay, on a
// catalogue built in the test (no sample data is read).

#include "playback/sampler/ply_sampler_rules.h"

#include "playback/dispatcher/ply_play_event.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "score_tools/score_channel.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// Serves as both sound id and base id in most of these tests, so rule sets stored under it and
// sample sets carrying it are the ones found for instrument(kBase).
constexpr std::uint32_t kBase = 10;

Ply_rule_item item(std::vector<Ply_rule_test> tests, std::vector<Ply_rule_mod> mods, bool legacy = false)
{
    Ply_rule_item rule;
    rule.m_tests = std::move(tests);
    rule.m_mods = std::move(mods);
    rule.m_is_legacy = legacy;
    return rule;
}

// Taking a reference to a five-character array lets only a four-letter literal compile, since the
// fifth place is the terminator. The code is kept signed because the rule's field is.
Ply_rule_mod mod(const char (&code)[5], double a, double b = 0.0)
{
    return {static_cast<std::int32_t>(plyCode(code)), a, b, {}};
}

// The value is a raw 32-bit word. A test that compares against a float needs the float's bits
// here, not the number converted to an integer.
Ply_rule_test test(const char (&code)[5], std::uint32_t value)
{
    return {static_cast<std::int32_t>(plyCode(code)), value};
}

// A base of 0 stands for "same as the sound", so instrument(400) has base id 400. A base id of 0
// itself cannot be asked for through this helper.
Score_instrument instrument(std::uint32_t sound, std::uint32_t base = 0)
{
    Score_instrument track;
    track.m_track_ref = 10000;
    track.m_instrument_id = sound;
    track.setBaseId(base != 0 ? base : sound);
    return track;
}

// The length matches the 2.0 in the fixture's context: 0.5 seconds becomes an end of 1.25, a
// quarter of a whole note, which the context turns back into 0.5 seconds.
Ply_play_event noteOfSeconds(double seconds)
{
    Ply_play_event event;
    event.start_pos = 1.0;
    event.end_pos = 1.0 + seconds / 2.0;  // two seconds a whole note
    return event;
}

// Builds a set that suits any dynamic and the pitches from -30 to 30 steps. The edit runs after
// the sample is added and before finish, so it may change the sample as well as the set, and
// finish sees the final values.
Ply_sample_set setOf(std::uint32_t id, const std::function<void(Ply_sample_set&)>& edit = {})
{
    Ply_sample_set set;
    set.m_instrument_id = id;
    set.m_dynamic_low = kDynamicLowest;
    set.m_dynamic_high = kDynamicHighest;
    Ply_sample_def sample;
    sample.m_lower_pitch = Score_pitch(-30, 0);
    sample.m_upper_pitch = Score_pitch(30, 0);
    set.addSample(sample);
    // Calling an empty std::function throws, so the default argument has to be skipped here.
    if (edit)
        edit(set);
    set.finish();
    return set;
}

// GoogleTest makes a new fixture for each test, so the catalogue and request start fresh there.
// Within one test they carry over from case to case, which some tests below rely on.
class SamplerRules : public ::testing::Test {
protected:
    Ply_sound_catalogue catalogue;
    // Must stay declared after the catalogue, because members are initialised in declaration order
    // and this one is built from it. The tests fill the catalogue later and expect the context to
    // see what they added.
    Ply_note_context context{catalogue, 2.0};
    Ply_sampler_request request;
};

TEST_F(SamplerRules, DynamicChangesStayWithinPppToFff)
{
    // The sum is held between 3 and 12: 10 + 5 would be 15 and ends at 12, and 5 - 9 would be -4
    // and ends at 3. 8 + 1 stays inside and is kept as 9.
    const struct {
        double change;
        std::int32_t level;
        std::int32_t expected;
    } cases[] = {{5, 10, 12}, {-9, 5, 3}, {1, 8, 9}, {30, 3, 12}};
    for (const auto& c : cases) {
        Ply_play_event event;
        event.dynamic_level = c.level;
        ASSERT_TRUE(applyRule(context, instrument(kBase), item({}, {mod("dync", c.change)}), event, request));
        EXPECT_EQ(event.dynamic_level, c.expected) << c.change << " on " << c.level;
    }
}

TEST_F(SamplerRules, RangeGapsFollowTheNoteLength)
{
    // The gap runs from 0.2 at a tenth of a second to 0.4 at one second and is held outside that
    // span. 0.55 seconds lies halfway, (0.55 - 0.1) / 0.9 = 0.5, and so gives 0.3.
    const struct {
        double seconds;
        double gap;
    } cases[] = {{0.05, 0.2}, {0.1, 0.2}, {0.55, 0.3}, {1.0, 0.4}, {2.0, 0.4}};
    for (const auto& c : cases) {
        Ply_play_event event = noteOfSeconds(c.seconds);
        applyRule(context, instrument(kBase), item({}, {mod("rgap", 0.2, 0.4)}), event, request);
        EXPECT_NEAR(event.end_gap, c.gap, 1e-9) << c.seconds;
    }
}

TEST_F(SamplerRules, DurationTestsCompareSecondsAtTheLinksTempo)
{
    // Three cases sit exactly on or beside the bound to tell the strict tests from the inclusive
    // ones: a one-second note passes duGE 1.0 but fails duGT 1.0. The lengths are binary
    // fractions, so the comparison for equality is exact.
    const struct {
        const char* code;
        float value;
        double seconds;
        bool passes;
    } cases[] = {
        {"duGE", 1.0f, 1.0, true}, {"duGT", 1.0f, 1.0, false}, {"duLE", 0.5f, 0.25, true}, {"duLT", 0.5f, 0.5, false}};
    for (const auto& c : cases) {
        Ply_play_event event = noteOfSeconds(c.seconds);
        char code[5] = {c.code[0], c.code[1], c.code[2], c.code[3], 0};
        // The float travels as its bit pattern: 1.0f is stored as 0x3F800000. Storing the integer
        // 1 instead would be read back as a number very close to zero.
        Ply_rule_test t{static_cast<std::int32_t>(plyCode(code)), std::bit_cast<std::uint32_t>(c.value)};
        EXPECT_EQ(applyRule(context, instrument(kBase), item({t}, {mod("fgap", 1)}), event, request), c.passes)
            << c.code;
    }
}

// An attack item of variant test 0 claims; one with a non-zero variant test
// takes over; a third with a non-zero variant test is refused.
TEST_F(SamplerRules, LegacyAttackItemsClaimOnceAndAVariantTakesOver)
{
    // Held by reference so that addRule changes the node inside the catalogue. With a copy,
    // applyRules would find no rules.
    Ply_rule_node& node = catalogue.m_rules.findOrAddRuleSet(kBase, u"legacy");
    node.addRule(item({}, {mod("vari", 5)}));
    node.addRule(item({test("vari", 0)}, {mod("asmp", 1)}, true));
    node.addRule(item({test("vari", 5)}, {mod("asmp", 2)}, true));
    node.addRule(item({test("vari", 5)}, {mod("asmp", 3)}, true));
    Ply_play_event event;
    applyRules(context, instrument(kBase), event, request);
    // The first rule puts variant 5 in force. The item testing for 0 then claims with number 1,
    // the first item testing for 5 replaces it with 2, and the last one, though it also matches,
    // leaves the 2 in place.
    EXPECT_EQ(request.attack_number, 2);
    EXPECT_TRUE(request.attack_claimed);
    EXPECT_EQ(request.attack_claim_variant, 5);
}

TEST_F(SamplerRules, ConditionTestsPastTheBitsFailForSetAndPassForClear)
{
    // One event serves all cases, since the rule under test carries no modifications. Bits 16 and
    // 20 behave as clear bits: the set test fails and the clear test passes, just as for bit 5.
    Ply_play_event event;
    event.setCondition(4);
    const struct {
        const char* code;
        std::uint32_t bit;
        bool passes;
    } cases[] = {{"conT", 4, true},   {"conF", 4, false}, {"conT", 5, false},  {"conF", 5, true},
                 {"conT", 20, false}, {"conF", 20, true}, {"conT", 16, false}, {"conF", 16, true}};
    for (const auto& c : cases) {
        char code[5] = {c.code[0], c.code[1], c.code[2], c.code[3], 0};
        Ply_rule_test t{static_cast<std::int32_t>(plyCode(code)), c.bit};
        EXPECT_EQ(applyRule(context, instrument(kBase), item({t}, {}), event, request), c.passes)
            << c.code << " " << c.bit;
    }
}

TEST_F(SamplerRules, UnknownTestsFailAndUnknownModificationsAreSkipped)
{
    Ply_play_event event;
    EXPECT_FALSE(applyRule(context, instrument(kBase), item({test("zzzz", 0)}, {mod("dync", 1)}), event, request));
    // 8 is the level a new event starts with, so the failed test kept the whole rule from acting.
    // The next rule reuses this event, and its expected 9 depends on that.
    EXPECT_EQ(event.dynamic_level, 8);
    // The unknown code comes first on purpose: the known one behind it must still raise the level
    // from 8 to 9, so an unknown modification neither fails the rule nor ends it.
    EXPECT_TRUE(applyRule(context, instrument(kBase), item({}, {mod("zzzz", 1), mod("dync", 1)}), event, request));
    EXPECT_EQ(event.dynamic_level, 9);
}

TEST_F(SamplerRules, ADisabledRuleIsNotApplied)
{
    Ply_rule_node& node = catalogue.m_rules.findOrAddRuleSet(kBase, u"rules");
    Ply_rule_item off = item({}, {mod("dync", 2), mod("volc", -6)});
    off.m_is_enabled = false;
    node.addRule(off);
    node.addRule(item({}, {mod("dync", -1)}));
    Ply_play_event event;
    applyRules(context, instrument(kBase), event, request);
    // Only the second rule counts: 8 - 1 = 7. Had the disabled rule run too, the level would be 9
    // and the volume factor about 0.5.
    EXPECT_EQ(event.dynamic_level, 7);
    EXPECT_EQ(request.volume_change, 1.0f);
}

TEST_F(SamplerRules, NonFiniteValuesLeaveTheirFields)
{
    Ply_play_event event;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1e300 is finite but fits no integer field, and converting such a value to an integer is
    // undefined in C++. It has to be turned away like the two NaN values, leaving the defaults
    // checked below.
    applyRule(context, instrument(kBase), item({}, {mod("dync", nan), mod("asmp", 1e300), mod("fgap", nan)}), event,
              request);
    EXPECT_EQ(event.dynamic_level, 8);
    EXPECT_EQ(request.attack_number, 0);
    EXPECT_EQ(event.end_gap, 0.0);
}

TEST_F(SamplerRules, ModificationsReachTheEventAndTheRequest)
{
    // One rule carries all the modifications, with mostly different values, so a value that lands
    // in the wrong field shows up. Codes and pitches pass through a double unharmed, because a
    // double holds any 32-bit integer exactly.
    Ply_play_event event;
    applyRule(context, instrument(kBase),
              item({}, {mod("aenv", plyCode("at01")), mod("adur", 0.25), mod("renv", 7), mod("rdur", 0.5),
                        mod("volc", -6), mod("sart", 0.1), mod("dely", 0.2), mod("hair", 3), mod("comp", 4),
                        mod("cstp", 1), mod("durc", 0.8, 2.0), mod("fixp", Score_pitch(7, 1).toCode()),
                        mod("rpit", Score_pitch(2, 0).toCode()), mod("stec", plyCode("harm")), mod("sflg", 9)}),
              event, request);
    EXPECT_EQ(request.attack_envelope, plyCode("at01"));
    EXPECT_FLOAT_EQ(request.attack_seconds, 0.25f);
    EXPECT_EQ(request.release_envelope, 7u);
    // The change is given in decibels and kept as a factor: 10^(-6/20) is about 0.501187.
    EXPECT_NEAR(request.volume_change, 0.501187f, 1e-5);
    EXPECT_FLOAT_EQ(request.sample_start_seconds, 0.1f);
    EXPECT_FLOAT_EQ(request.initial_delay_seconds, 0.2f);
    EXPECT_EQ(request.hairpin_mode, 3);
    EXPECT_EQ(event.component, 4u);
    EXPECT_TRUE(event.component_stop);
    EXPECT_EQ(event.duration_change, 0.8);
    EXPECT_EQ(event.duration_change_max, 2.0);
    EXPECT_EQ(event.pitch, Score_pitch(7, 1));
    EXPECT_TRUE(request.has_release_pitch);
    EXPECT_EQ(request.release_pitch, Score_pitch(2, 0));
    EXPECT_EQ(event.techniques.count(plyCode("harm")), 1u);
    EXPECT_EQ(request.flags.count(9), 1u);
    // Flags and techniques come off again; a flag test sees them.
    EXPECT_TRUE(applyRule(context, instrument(kBase),
                          item({test("flgT", 9)}, {mod("uflg", 9), mod("utec", plyCode("harm"))}), event, request));
    // The second rule worked on the same event and request. Its flag test could pass only because
    // the first rule had put flag 9 there.
    EXPECT_TRUE(request.flags.empty());
    EXPECT_TRUE(event.techniques.empty());
}

TEST_F(SamplerRules, TechniquesFollowTheSoundId)
{
    // A technique is added beside the one present, not in its place. For sound 400, plus alone
    // brings stpd, but plus together with circ brings nothing. Sound 300 shows the untouched case.
    const struct {
        std::uint32_t sound;
        std::vector<std::uint32_t> before;
        std::vector<std::uint32_t> after;
    } cases[] = {
        {201, {plyCode("circ")}, {plyCode("circ"), plyCode("harm")}},
        {400, {plyCode("plus")}, {plyCode("plus"), plyCode("stpd")}},
        {400, {plyCode("plus"), plyCode("circ")}, {plyCode("plus"), plyCode("circ")}},
        {561, {plyCode("plus")}, {plyCode("plus"), plyCode("mute")}},
        {300, {plyCode("circ")}, {plyCode("circ")}},
    };
    for (const auto& c : cases) {
        Ply_play_event event;
        event.techniques.insert(c.before.begin(), c.before.end());
        adjustTechniques(instrument(c.sound), event);
        EXPECT_EQ(event.techniques, Score_flagset(c.after.begin(), c.after.end())) << c.sound;
    }
    Ply_play_event decaying;
    decaying.decay = true;
    adjustTechniques(instrument(150), decaying);
    // The decay mark is traded for a technique: it is cleared at the same time as ldcy goes in, so
    // the two do not both remain.
    EXPECT_FALSE(decaying.decay);
    EXPECT_EQ(decaying.techniques.count(plyCode("ldcy")), 1u);
}

TEST_F(SamplerRules, TechniquesNoSetOffersArePruned)
{
    // Variant 10 is what makes this set offer pont. No set of instrument 200 offers legn or harm,
    // so those two are removed below.
    catalogue.addSampleSet(setOf(200, [](Ply_sample_set& set) { set.m_variant_id = 10; }));
    Ply_play_event event;
    event.techniques = {plyCode("pont"), plyCode("legn"), plyCode("harm")};
    pruneTechniques(context, instrument(200), event);
    EXPECT_EQ(event.techniques, Score_flagset{plyCode("pont")});
}

TEST_F(SamplerRules, BaseIdSpecialsChangeTheEvent)
{
    Ply_play_event low;
    low.pitch = Score_pitch(3, 1);
    prepareEvent(instrument(602), low);
    // Seven diatonic steps down, 3 - 7 = -4, is one octave, and the alteration of 1 is kept.
    EXPECT_EQ(low.pitch, Score_pitch(-4, 1));
    Ply_play_event piano;
    piano.string_num = 3;
    prepareEvent(instrument(2100), piano);
    EXPECT_EQ(piano.string_num, 0);
    Ply_play_event ninety_six;
    prepareEvent(instrument(96), ninety_six);
    EXPECT_EQ(ninety_six.after_component_stop, 1);
}

TEST_F(SamplerRules, AttackAndReleaseSetsMatchNumberVariantStringAndLoudness)
{
    catalogue.addSampleSet(setOf(kBase));
    catalogue.addSampleSet(setOf(kBase, [](Ply_sample_set& set) { set.m_attack_num = 2; }));
    catalogue.addSampleSet(setOf(kBase, [](Ply_sample_set& set) {
        set.m_attack_num = 2;
        // Low and high both at 12 leave this set a single level. The event is at its starting
        // level of 8, so the set must lose to the full-range one with the same attack number.
        set.m_dynamic_low = set.m_dynamic_high = 12;
    }));
    catalogue.addSampleSet(setOf(kBase, [](Ply_sample_set& set) { set.m_release_num = 3; }));
    Ply_play_event event;
    request.attack_number = 2;
    request.release_number = 3;
    const Ply_sample_set* attack = chooseAttackSet(context, instrument(kBase), event, request);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->m_dynamic_low, kDynamicLowest) << "the loud-only set does not suit mf";
    const Ply_sample_set* release = chooseReleaseSet(context, instrument(kBase), event, request);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->m_release_num, 3u);
    // The request still names attack 2 and release 3, yet the main set must be the one with
    // neither number.
    const Ply_sample_set* main = chooseMainSet(context, instrument(kBase), event, request);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->m_attack_num + main->m_release_num, 0u);
    // No set here has variant 1, so the choice yields null, and code that asks for an attack set
    // must expect that.
    request.variant = 1;
    EXPECT_EQ(chooseAttackSet(context, instrument(kBase), event, request), nullptr);
}

// A fretted set with a string covers only F7 (diatonic step 24): only the
// last pitch canPlay tries finds it.
TEST_F(SamplerRules, CanPlayTriesDiatonicStepTwentyFourLast)
{
    auto fretted = [](Score_pitch low, Score_pitch high) {
        return setOf(850, [=](Ply_sample_set& set) {
            set.m_string_num = 1;
            set.m_samples.front().m_lower_pitch = low;
            set.m_samples.front().m_upper_pitch = high;
            set.m_lowest_pitch = low;
            set.m_highest_pitch = high;
        });
    };
    catalogue.addSampleSet(fretted(Score_pitch(24, 0), Score_pitch(24, 0)));
    EXPECT_TRUE(canPlay(context, instrument(850), 0));
    EXPECT_FALSE(canPlay(context, instrument(850), plyCode("harm"))) << "no set offers the technique";
    // Without clearing, the set covering step 24 would still be found and the next check could not
    // fail as it should.
    catalogue.clear();
    // Steps 25 and 26 lie just above the last pitch tried, so a set that does exist still counts
    // as not playable.
    catalogue.addSampleSet(fretted(Score_pitch(25, 0), Score_pitch(26, 0)));
    EXPECT_FALSE(canPlay(context, instrument(850), 0));
    EXPECT_TRUE(canPlay(context, instrument(99), 0)) << "the metronome always plays";
}

}  // namespace
