/*
 * Applies rule rows to notes and ramps and checks what they change, then covers the pieces around
 * them: packed messages, key-off releases, velocity, the choice of a rule set and the loading of
 * rules files. A row is a list of tests and a list of changes, and its changes take effect when
 * every test holds. Rows work on an event and a note record that are shared and keep their
 * changes, so a later row sees the work of an earlier one and tests reset a field between cases
 * where they need to.
 */
#include "playback/destination/ply_midi_rules.h"

#include "log_capture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

constexpr std::int32_t code(const char (&text)[5])
{
    return static_cast<std::int32_t>(plyCode(text));
}

// The same code for a name held in a table.
std::int32_t codeOf(const char* text)
{
    std::uint32_t value = 0;
    // The first letter ends up in the highest byte: "chan" gives 0x6368616E. The cast to unsigned
    // char keeps a letter above 127 from filling the higher bits with ones. The text must have at
    // least four characters.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(text[i]);
    return static_cast<std::int32_t>(value);
}

Ply_rule_item rowOf(std::vector<Ply_rule_test> tests, std::vector<Ply_rule_mod> mods)
{
    Ply_rule_item row;
    row.m_tests = std::move(tests);
    row.m_mods = std::move(mods);
    return row;
}

Ply_rule_mod mod(const char (&text)[5], double v, double w = 0.0)
{
    return {code(text), v, w, {}};
}

Ply_rule_test floatTest(const char (&text)[5], float value)
{
    // A test holds a 32-bit word, so a float travels as its bit pattern. A plain conversion would
    // store 1 for 1.0f, and not the bits 0x3F800000 that stand for it.
    return {code(text), std::bit_cast<std::uint32_t>(value)};
}

// A one-second note at 44100 frames per second, channel 1, key 60.
struct RuleRowTest : ::testing::Test {
    // Starting values are chosen so that a change is visible: the key can be transposed downwards,
    // and channel 1 can be told from the channels that the rows set.
    RuleRowTest()
    {
        event.start_pos = 0.0;
        event.end_pos = 1.0;
        event.pitch.fromCode(5000);
        note.channel = 1;
        note.key = 60;
    }
    void apply(const Ply_rule_item& row) { applyRuleRow(clock, row, event, note); }

    Ply_midi_rule_clock clock;
    Ply_play_event event;
    Ply_midi_sent_note note;
};

TEST(MidiMessage, UnpacksStatusChannelAndDataBytes)
{
    struct Case {
        std::uint32_t packed;
        Ply_midi_message message;
    };
    const Case cases[] = {
        {0x187090, {0x90, 0, 0x70, 0x18, 0}},
        {0x0040B5, {0xB0, 5, 0x40, 0, 0}},
        // Data bytes with their top bit set arrive as 127.
        {0xFF80E2, {0xE0, 2, 127, 127, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ply_midi_message::fromPacked(c.packed), c.message) << std::hex << c.packed;
        // Packing and unpacking give the same message back, also for the message whose data bytes
        // were limited.
        EXPECT_EQ(Ply_midi_message::fromPacked(c.message.packed()), c.message);
    }
}

TEST_F(RuleRowTest, OnPrefixAppendsTheKeyswitchNote)
{
    // Each code fills its own list. The low byte is split into status and channel, so 0x0040B3 has
    // status 0xB0.
    apply(rowOf({}, {mod("onpx", 0x187090), mod("ofsx", 0x0040B3)}));
    ASSERT_EQ(note.on_prefix.size(), 1u);
    EXPECT_EQ(note.on_prefix[0], (Ply_midi_message{0x90, 0, 0x70, 0x18, 0}));
    ASSERT_EQ(note.off_suffix.size(), 1u);
    EXPECT_EQ(note.off_suffix[0].status, 0xB0u);
}

TEST_F(RuleRowTest, DynamicChangeStaysWithinThreeToTwelve)
{
    struct Case {
        float level;
        double change;
        float expected;
    };
    // The result is held at the ends of the range: 10 + 5 gives 12, and 8 - 9 gives 3. Within it
    // the fraction is kept: 6 + 1.5 is 7.5.
    for (const Case& c : {Case{10, 5, 12}, Case{8, -9, 3}, Case{6, 1.5, 7.5}}) {
        event.fractional_dynamic = c.level;
        event.dynamic_level = static_cast<std::int32_t>(c.level);
        apply(rowOf({}, {mod("dync", c.change)}));
        EXPECT_EQ(event.fractional_dynamic, c.expected) << c.level << " " << c.change;
        EXPECT_GE(event.dynamic_level, 3);
        EXPECT_LE(event.dynamic_level, 12);
    }
}

TEST_F(RuleRowTest, RangedGapFollowsTheDurationBetweenATenthAndOneSecond)
{
    struct Case {
        double seconds;
        double gap;
    };
    // The first value applies at 0.1 s and below, the second at 1 s and above, with a straight
    // line between them. 0.55 s is the midpoint, so the gap is (0.2 + 0.05) / 2 = 0.125.
    for (const Case& c : {Case{0.1, 0.2}, Case{0.55, 0.125}, Case{2.0, 0.05}, Case{0.01, 0.2}}) {
        event.end_pos = c.seconds;
        apply(rowOf({}, {mod("rgap", 0.2, 0.05)}));
        EXPECT_NEAR(event.end_gap, c.gap, 1e-12) << c.seconds;
    }
    // The link's time scale turns event time into seconds.
    clock.time_scale = 0.5;
    // 1.1 of event time at scale 0.5 is 0.55 s, the midpoint again.
    event.end_pos = 1.1;
    apply(rowOf({}, {mod("rgap", 0.2, 0.05)}));
    EXPECT_NEAR(event.end_gap, 0.125, 1e-12);
}

// A condition index past the event's count never holds as set and always
// holds as clear, even where the bit array is longer than the count.
TEST_F(RuleRowTest, ConditionsPastTheCountAreClear)
{
    event.condition_bits = {0xFF};
    event.condition_bit_count = 3;
    struct Case {
        const char* code;
        std::uint32_t bit;
        bool applies;
    };
    // With a count of 3, bit 2 is the last one that can be set. Bit 3 is set in the array but lies
    // past the count.
    const Case cases[] = {{"conT", 2, true}, {"conT", 3, false}, {"conF", 3, true}, {"conF", 2, false}};
    for (const Case& c : cases) {
        // The note is shared by all cases, so the offset left by the one before must be cleared.
        note.velocity_offset = 0;
        Ply_rule_item row = rowOf({{codeOf(c.code), c.bit}}, {mod("velc", 9)});
        apply(row);
        EXPECT_EQ(note.velocity_offset != 0, c.applies) << c.code << " " << c.bit;
    }
}

TEST_F(RuleRowTest, AFailingOrUnknownTestOrADisabledRowChangesNothing)
{
    const Ply_rule_mod change = mod("velc", 5);
    struct Case {
        const char* what;
        Ply_rule_item row;
        bool applies;
    };
    Ply_rule_item disabled = rowOf({}, {change});
    disabled.m_is_enabled = false;
    // All tests of a row must hold, and a test code that is not known counts as failed. The note
    // lasts exactly 1 s, which separates "duGE" from "duGT". The row named "no technique" passes
    // because the event has no techniques.
    const Case cases[] = {
        {"no tests", rowOf({}, {change}), true},
        {"disabled", disabled, false},
        {"unknown test", rowOf({{code("zzzz"), 0}}, {change}), false},
        {"second test fails", rowOf({{code("chan"), 1}, {code("chan"), 2}}, {change}), false},
        {"duration at least 1 s", rowOf({floatTest("duGE", 1.0f)}, {change}), true},
        {"duration over 1 s", rowOf({floatTest("duGT", 1.0f)}, {change}), false},
        {"pitch code", rowOf({{code("pith"), 5000}}, {change}), true},
        {"no technique", rowOf({{code("norm"), 1}, {code("tecE"), 0}}, {change}), true},
        {"ghost", rowOf({{code("ghos"), 1}}, {change}), false},
    };
    for (const Case& c : cases) {
        note.velocity_offset = 0;
        apply(c.row);
        EXPECT_EQ(note.velocity_offset == 5, c.applies) << c.what;
    }
}

// Values from rules files that are not finite or out of range leave their
// field as it was, and never reach an integer conversion.
TEST_F(RuleRowTest, BadValuesFromFilesLeaveTheirFields)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Values unlike any that a case could set, so that a field reset to zero would show up as well
    // as one that was overwritten.
    note.trill_delay = 11;
    note.trill_period = 22;
    const Ply_midi_sent_note before = note;
    const Score_pitch pitch = event.pitch;
    struct Case {
        const char* code;
        double value;
    };
    // Converting a double to an integer type that cannot hold it is undefined in C++, and a NaN
    // makes each ordered comparison false, so a range check has to be written so that NaN fails
    // it.
    const Case cases[] = {
        {"trdl", nan}, {"trdl", -0.5}, {"trdl", 1e12}, {"trtm", inf},  {"trtm", -1.0}, {"chan", 0},
        {"chan", 17},  {"chan", nan},  {"tran", nan},  {"tran", 1e10}, {"fixp", nan},  {"fixp", 1e9},
        {"fixp", -5},  {"velc", inf},  {"onpx", nan},  {"sflg", inf},
    };
    for (const Case& c : cases) {
        // The note is not reset between cases, so a change that slips through also shows in the
        // cases after it.
        apply(rowOf({}, {{codeOf(c.code), c.value, 0.0, {}}}));
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.value));
        EXPECT_EQ(note.trill_delay, before.trill_delay);
        EXPECT_EQ(note.trill_period, before.trill_period);
        EXPECT_EQ(note.channel, before.channel);
        EXPECT_EQ(note.key, before.key);
        EXPECT_EQ(note.velocity_offset, 0);
        EXPECT_TRUE(note.on_prefix.empty());
        EXPECT_TRUE(note.flags.empty());
        EXPECT_EQ(event.pitch, pitch);
    }
}

TEST_F(RuleRowTest, GoodValuesSetTheirFields)
{
    // At 44100 frames per second 0.1 s is 4410 frames and 0.05 s is 2205. Channel 3.7 is cut to 3,
    // index 2, and key 60 - 100 is held at 0. Changes run in list order: flags 7 and 8 are set,
    // then 7 is removed.
    apply(rowOf({}, {mod("trdl", 0.1), mod("trtm", 0.05), mod("chan", 3.7), mod("tran", -100), mod("tril", 1),
                     mod("sflg", 7), mod("sflg", 8), mod("uflg", 7)}));
    EXPECT_EQ(note.trill_delay, 4410);
    EXPECT_EQ(note.trill_period, 2205);
    EXPECT_EQ(note.channel, 3);
    EXPECT_EQ(note.channel_index, 2);
    EXPECT_EQ(note.key, 0);
    EXPECT_TRUE(note.trill);
    EXPECT_EQ(note.flags, (std::set<std::int32_t>{8}));
    // A fixed pitch changes the event and takes the note's key from it, which replaces the
    // transposed key 0.
    apply(rowOf({}, {mod("fixp", 5100)}));
    EXPECT_EQ(event.pitch.toCode(), 5100);
    EXPECT_EQ(note.key, event.pitch.midiKey());
    // Later rows see what earlier ones changed.
    note.velocity_offset = 0;
    apply(rowOf({{code("chan"), 3}, {code("flgT"), 8}}, {mod("velc", -4)}));
    EXPECT_EQ(note.velocity_offset, -4);
}

TEST(MidiRules, KeyOffReleasesSoundingKeyswitchNotesOncePerCall)
{
    Ply_rule_node item;
    Ply_midi_sent_note note;
    // Two of these four messages start a key: 0x187092 and the suffix 0x7F2491. The note-on with
    // velocity 0 is already a release, and 0x0040B0 is a controller, so neither gets one.
    note.on_prefix = {Ply_midi_message::fromPacked(0x187092), Ply_midi_message::fromPacked(0x003090),
                      Ply_midi_message::fromPacked(0x0040B0)};
    note.on_suffix = {Ply_midi_message::fromPacked(0x7F2491)};
    applyKeyOff(item, note);
    EXPECT_TRUE(note.off_suffix.empty());
    // A 'koff' of 0 counts the same as no setting at all.
    item.setRuleSetting(code("koff"), 0);
    applyKeyOff(item, note);
    EXPECT_TRUE(note.off_suffix.empty());
    item.setRuleSetting(code("koff"), 1);
    applyKeyOff(item, note);
    // A release is the same note-on with velocity 0, on the channel the keyswitch was sent on; the
    // prefix comes before the suffix.
    const std::vector<Ply_midi_message> releases = {{0x90, 2, 0x70, 0, 0}, {0x90, 1, 0x24, 0, 0}};
    EXPECT_EQ(note.off_suffix, releases);
    // The function appends and does not check for releases already there, so two calls double
    // them. It should run once for a note.
    applyKeyOff(item, note);
    EXPECT_EQ(note.off_suffix.size(), 4u);
}

TEST(MidiRules, RampRowsKnowOnlyChannelFlagsAndTechniques)
{
    Ply_midi_sent_note record;
    record.channel = 2;
    // The row passes on technique and channel. Its channel and flag changes take effect, while
    // 'velc' and 'tran' are ignored because a ramp has no velocity or key.
    const Score_flagset techniques = {plyCode("pizz")};
    applyRampRuleRow(rowOf({{code("tecT"), plyCode("pizz")}, {code("chan"), 2}},
                           {mod("chan", 5), mod("sflg", 3), mod("velc", 9), mod("tran", 4)}),
                     techniques, record);
    EXPECT_EQ(record.channel, 5);
    EXPECT_EQ(record.flags, (std::set<std::int32_t>{3}));
    EXPECT_EQ(record.velocity_offset, 0);
    EXPECT_EQ(record.key, 0);
    // A note test has no meaning on a ramp and ends the row.
    applyRampRuleRow(rowOf({{code("artc"), 1}}, {mod("chan", 9)}), techniques, record);
    EXPECT_EQ(record.channel, 5);
}

TEST(MidiRules, FindsTheRuleSetInTheOrderOfTheStores)
{
    Ply_rule_tree own;
    Ply_midi_rule_stores stores;
    // The link's own tree has no set with id 1, so kind 18 has to go on to the general store. Id
    // 900 exists in two stores under different names, so the name check shows which store was
    // used.
    own.findOrAddRuleSet(500, u"own rule set");
    own.findOrAddRuleSet(2, u"own device B");
    own.findOrAddRuleSet(77, u"own track");
    stores.vsl.findOrAddRuleSet(900, u"vsl plug-in");
    stores.general.findOrAddRuleSet(900, u"general plug-in");
    stores.general.findOrAddRuleSet(1, u"general default");
    struct Case {
        std::int32_t kind;
        std::uint32_t ruleSet;
        std::uint32_t expected;
        const char16_t* name;
    };
    // A rule set given by id comes first. Without one, kind 19 looks for id 2 in its own tree and
    // kind 6 for the track's id 77. Kinds 7 and 9 look for the plug-in's id 900, in different
    // stores. The rest end at the default set, id 1.
    const Case cases[] = {
        {19, 500, 500, u"own rule set"}, {19, 0, 2, u"own device B"},   {18, 0, 1, u"general default"},
        {6, 0, 77, u"own track"},        {7, 0, 900, u"vsl plug-in"},   {9, 0, 900, u"general plug-in"},
        {5, 0, 1, u"general default"},   {3, 0, 1, u"general default"},
    };
    for (const Case& c : cases) {
        const Ply_rule_node* item = findRuleItem(&own, stores, c.kind, 77, c.ruleSet, 900);
        ASSERT_NE(item, nullptr) << c.kind;
        EXPECT_EQ(item->m_node_id, c.expected) << c.kind;
        EXPECT_EQ(item->m_node_name, c.name) << c.kind;
    }
    Ply_midi_rule_stores empty;
    // With no tree and empty stores the result is null, so a caller has to check it.
    EXPECT_EQ(findRuleItem(nullptr, empty, 18, 0, 0, 0), nullptr);
}

TEST(MidiRules, VelocityFromOverrideOrMapWithOffset)
{
    const Ply_dynamic_map& map = defaultVelocityMap();
    struct Case {
        float override;
        float level;
        std::int32_t offset;
        int velocity;
    };
    // The offset is added to the mapped value and the sum is held within 0 and 127: level 3 with
    // -50 gives 0, level 12 with 10 gives 127. An override that is negative or NaN is treated as
    // absent.
    const Case cases[] = {
        {0.5f, 8, 0, 64}, {-1, 8, 0, 80}, {-1, 3.5f, 0, 20}, {-1, 12, 10, 127},
        {-1, 3, -50, 0},  {-1, 1, 0, 10}, {2.0f, 8, 0, 127}, {std::nanf(""), 8, 0, 80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(noteVelocity(c.override, map, c.level, c.offset), c.velocity) << c.override << " " << c.level;
    // The map itself returns fractions between its entries; turning them into a whole velocity is
    // left to noteVelocity.
    EXPECT_FLOAT_EQ(evaluateLevelMap(map, 11.5f), 118.5f);
}

// Gives a test its own folder below the system's temporary one. The path holds the test's name, so
// two tests of this program do not share files. It is removed before and after, so leftovers of a
// broken run do not count, and it does not exist until write() creates it.
struct RulesFolders : ::testing::Test {
    RulesFolders()
    {
        base = std::filesystem::temp_directory_path() /
               ("scrivo-rules-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
    }
    ~RulesFolders() override { std::filesystem::remove_all(base); }
    void write(const std::filesystem::path& relative, std::uint32_t id)
    {
        std::filesystem::create_directories((base / relative).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when the search reads it.
        std::ofstream(base / relative) << "<?xml version='1.0'?>\n<rule-set version='1'><instrument id='" << id
                                       << "'><rule name='r'/></instrument></rule-set>";
    }
    std::filesystem::path base;
};

TEST_F(RulesFolders, LoadsRulesFilesOfEachLibraryIntoItsStore)
{
    // The extension matches in either case, but the "VSL" prefix does not: the file in "vsl_v1"
    // goes to the general store. Skipped are a folder whose name starts with a dot, another
    // extension, files outside Rules or deeper than it, and a directory named like a rules file.
    write("VSL_v1/Rules/a.PRULES", 10);
    write("VSLPRO_v1/Rules/b.prules", 11);
    write("vsl_v1/Rules/c.prules", 12);
    write(".hidden/Rules/d.prules", 13);
    write("Lib/Rules/e.prules", 14);
    write("Lib/Rules/f.xml", 15);
    write("Lib/g.prules", 16);
    write("Lib/Rules/sub/h.prules", 17);
    std::filesystem::create_directories(base / "Lib/Rules/dir.prules");
    Ply_midi_rule_stores stores;
    findRulesFiles(stores, base);
    auto ids = [](const Ply_rule_tree& store) {
        std::vector<std::uint32_t> out;
        for (const auto& entry : store.m_nodes)
            out.push_back(entry.first);
        return out;
    };
    EXPECT_EQ(ids(stores.vsl), (std::vector<std::uint32_t>{10, 11}));
    EXPECT_EQ(ids(stores.general), (std::vector<std::uint32_t>{12, 14}));
}

TEST_F(RulesFolders, MissingOrEmptyBaseDoesNothing)
{
    Log_capture log;
    Ply_midi_rule_stores stores;
    // An empty path, a missing folder and a path to a plain file are all quiet cases, with no log
    // entry. The missing folder has to be tried before write(), which creates it.
    findRulesFiles(stores, {});
    findRulesFiles(stores, base);
    write("file", 1);
    findRulesFiles(stores, base / "file");
    EXPECT_TRUE(stores.general.isRulesStoreEmpty());
    EXPECT_FALSE(log.has("Error finding rules"));
}

}  // namespace
