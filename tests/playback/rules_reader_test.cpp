/*
 * Feeds small XML texts to the rules reader and checks the store, the result and the messages.
 * Helpers wrap a fragment in a rule-set element, or in one rule of instrument 1, so that each
 * table row holds just the part under test. The tests go from group ids and whole documents
 * through rules, conditions and modifications to setup, dynamic maps and envelopes. Faults differ
 * in weight: some end the read with false, others drop one entry, log it and go on.
 */
#include "playback/sampler/ply_rule_tree.h"

#include "log_capture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The four-character code of a four-character text.
std::int32_t kind(const char* text)
{
    // Built up unsigned, since shifting into the sign bit is not well defined for signed values in
    // older C++. The first character ends up in the highest byte, and the result is signed to
    // compare with m_type.
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<unsigned char>(text[i]);
    return static_cast<std::int32_t>(code);
}

// The body starts on the second line of the text, after the XML declaration.
std::string ruleSet(const std::string& body)
{
    return "<?xml version='1.0'?>\n<rule-set version='1'>" + body + "</rule-set>";
}

// One rule in instrument 1 holding body; the store and the read's result.
struct Rule_read {
    Ply_rule_tree store;
    bool ok = false;
    // Null when set 1 is missing or has no rules, as when its one rule failed to read. The pointer
    // leads into store, so it is good for as long as this Rule_read lives and its rules are not
    // changed.
    const Ply_rule_item* rule() const
    {
        const Ply_rule_node* node = store.findRuleSet(1);
        return node != nullptr && !node->m_rules.empty() ? &node->m_rules.front() : nullptr;
    }
};

// The rule is named "r", which is why the expected messages end in 'r'.
Rule_read readRule(const std::string& body)
{
    Rule_read read;
    read.ok =
        read.store.parseRulesXml(ruleSet("<instrument id='1'><rule name='r'>" + body + "</rule></instrument>"), 0);
    return read;
}

// A midi-out letter counts from 1 in either case, so B is set 2, the same as instrument 2. A
// plugin id of four characters is a code even when they are digits: 1234 is the code, 12345 the
// number. A group needs exactly the four-character form here, as "abc" fails. An instrument id is
// read up to the first non-digit, so "7x" is 7.
TEST(RulesGroups, IdsShareOneSpace)
{
    const struct {
        const char* body;
        std::uint32_t set;  // 0: the read fails
    } cases[] = {
        {"<midi-out id='B'/>", 2},       {"<midi-out id='e'/>", 0},
        {"<midi-out id='ab'/>", 0},      {"<plugin id='1234'/>", plyCode("1234")},
        {"<plugin id='12345'/>", 12345}, {"<group id='abcd'/>", plyCode("abcd")},
        {"<group id='abc'/>", 0},        {"<section id='5'/>", 0},
        {"<instrument id='0'/>", 0},     {"<instrument id='7x'/>", 7},
    };
    for (const auto& c : cases) {
        Log_capture log;
        Ply_rule_tree store;
        const bool ok = store.parseRulesXml(ruleSet(c.body), 0);
        // 0 can mark failure in the table because it is not accepted as an id, as the instrument
        // row with 0 shows.
        EXPECT_EQ(ok, c.set != 0) << c.body;
        if (c.set != 0) {
            ASSERT_NE(store.findRuleSet(c.set), nullptr) << c.body;
            EXPECT_EQ(store.findRuleSet(c.set)->m_node_name, u"node");
        } else {
            // A bad id gives two messages, one for the group and one for the whole read.
            EXPECT_TRUE(log.has("Rules: no valid ID for rules group")) << c.body;
            EXPECT_TRUE(log.has("Rules: could not interpret rules.")) << c.body;
        }
    }
}

TEST(RulesGroups, InstrumentAndMidiOutNameOneSetAndMergeInOrder)
{
    Ply_rule_tree store;
    ASSERT_TRUE(store.parseRulesXml(ruleSet("<instrument id='40'><rule name='a'/></instrument>"
                                            "<instrument id='40'><rule name='b'/></instrument>"
                                            "<instrument id='2'><rule name='c'/></instrument>"
                                            "<midi-out id='b'><rule name='d'/></midi-out>"),
                                    0));
    // Four groups make two sets: both instruments 40 share one, and midi-out b joins instrument 2.
    // Rules are appended in document order, so "a" stays before "b".
    ASSERT_EQ(store.m_nodes.size(), 2u);
    const auto& forty = store.findRuleSet(40)->m_rules;
    ASSERT_EQ(forty.size(), 2u);
    EXPECT_EQ(forty[0].m_rule_remark, u"a");
    EXPECT_EQ(forty[1].m_rule_remark, u"b");
    EXPECT_EQ(store.findRuleSet(2)->m_rules.size(), 2u);
}

// "rules" takes the caller's id and ends the document; a file gives it none.
TEST(RulesGroups, RulesElementTakesTheDefaultIdAndEndsTheRead)
{
    Ply_rule_tree store;
    // The unknown bogus element would fail the read if it were reached, so success shows that
    // reading stops after rules.
    EXPECT_TRUE(store.parseRulesXml(ruleSet("<rules><rule name='x'/></rules><bogus/>"), 5));
    ASSERT_NE(store.findRuleSet(5), nullptr);
    EXPECT_EQ(store.findRuleSet(5)->m_rules.size(), 1u);

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("scrivo_rules_default_" + std::to_string(::getpid()) + ".prules");
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // readRulesFile opens it. The process id in the name keeps test processes running side by side
    // off each other's file.
    std::ofstream(path) << ruleSet("<rules/>");
    Log_capture log;
    Ply_rule_tree from_file;
    EXPECT_FALSE(from_file.readRulesFile(utf8StringToWide(path.string())));
    EXPECT_TRUE(log.has("Rules: no valid ID for rules group"));
    EXPECT_TRUE(log.has("Rules: could not interpret rules in '"));
    std::filesystem::remove(path);
}

TEST(RulesFile, DocumentLevelFaults)
{
    const struct {
        std::string text;
        bool ok;
        const char* message;
    } cases[] = {
        {"<rules-x/>", false, "Error while parsing rules: The XML data is too short."},
        {"<?xml version='1.0'?><other><rule-set/></other>", false, "Rules: could not find rule-set element."},
        {ruleSet(""), true, nullptr},
        {ruleSet("<instrument id='1'/><oops/>"), false, "Rules: unrecognized tag 'oops'"},
    };
    for (const auto& c : cases) {
        Log_capture log;
        Ply_rule_tree store;
        EXPECT_EQ(store.parseRulesXml(c.text, 0), c.ok) << c.text;
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message)) << c.text;
        }
        if (!c.ok && c.text.find("instrument") != std::string::npos) {
            EXPECT_NE(store.findRuleSet(1), nullptr) << "what was read before the fault stays";
        }
    }
}

TEST(RulesFile, MissingFileAndMissingRuleSet)
{
    Log_capture log;
    Ply_rule_tree store;
    EXPECT_FALSE(store.readRulesFile(u"/nonexistent/folder/x.prules"));
    EXPECT_TRUE(log.has("Rules: could not parse file '/nonexistent/folder/x.prules'"));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("scrivo_rules_noroot_" + std::to_string(::getpid()) + ".prules");
    std::ofstream(path) << "<?xml version='1.0'?><root><x/></root>";
    EXPECT_FALSE(store.readRulesFile(utf8StringToWide(path.string())));
    EXPECT_TRUE(log.has("Rules: could not find rule-set element in '"));
    // Unlike a fault inside the rule set, a missing rule-set element leaves nothing in the store.
    EXPECT_TRUE(store.isRulesStoreEmpty());
    std::filesystem::remove(path);
}

TEST(RulesRule, LabelEnabledAndUnknownChild)
{
    Ply_rule_tree store;
    ASSERT_TRUE(store.parseRulesXml(
        ruleSet("<instrument id='1'><rule name='n' remark=''/><rule name='n' remark='m' enabled='False'/>"
                "<rule name='off' enabled='false'><note-order/></rule></instrument>"),
        0));
    const auto& rules = store.findRuleSet(1)->m_rules;
    ASSERT_EQ(rules.size(), 3u);
    // An empty remark counts as none, and the label falls back on the name.
    EXPECT_EQ(rules[0].m_rule_remark, u"n");
    EXPECT_EQ(rules[1].m_rule_remark, u"m");
    // Only the exact text "false" disables a rule; "False" leaves it enabled and gives no error.
    EXPECT_TRUE(rules[1].m_is_enabled);
    EXPECT_FALSE(rules[2].m_is_enabled);
    EXPECT_TRUE(rules[2].m_mods.empty());

    Log_capture log;
    Ply_rule_tree failing;
    EXPECT_FALSE(failing.parseRulesXml(
        ruleSet("<instrument id='1'><rule name='kept'/><rule name='bad'><wobble/></rule></instrument>"), 0));
    EXPECT_TRUE(log.has("Rules: unrecognized tag 'wobble'"));
    EXPECT_TRUE(log.has("Rules: failed to read rule 'bad'"));
    // A failing rule is not added in part: "bad" is absent, while the rule read before it stays.
    ASSERT_EQ(failing.findRuleSet(1)->m_rules.size(), 1u);
    EXPECT_EQ(failing.findRuleSet(1)->m_rules[0].m_rule_remark, u"kept");
}

TEST(RulesTests, AttributesGiveKindsAndOperands)
{
    float half = 0.5f;
    std::uint32_t half_bits = 0;
    // Operands are compared as raw 32 bits through uint_value, so a duration has to be given as
    // the bit pattern of its float; 0.5 is 0x3F000000. Comparing with the number 0.5 would not
    // work.
    std::memcpy(&half_bits, &half, sizeof half_bits);
    // Names differ in strictness. An unknown technique is taken by its first four characters, so
    // "wobbly" becomes "wobb", while an unknown articulation, condition, dynamic or note symbol
    // fails the rule. The rows also fix the limits: midi channels 0 and 17 fail and 16 passes,
    // instrument id 100000 passes and 100001 fails. "False" is refused for no-techniques, although
    // the enabled attribute lets it through.
    const struct {
        const char* attributes;
        const char* kind;  // null: fails with message
        std::uint32_t operand;
        const char* message;
    } cases[] = {
        {"flag='abcd'", "flgT", plyCode("abcd"), nullptr},
        {"flag=''", nullptr, 0, "Rules: invalid conditional in 'r'"},
        {"not-condition='open-tie'", "conF", 7, nullptr},
        {"condition='open tie'", nullptr, 0, "Rules: invalid condition name in 'r'"},
        {"technique='palm mute'", "tecT", plyCode("palm"), nullptr},
        {"technique='wobbly'", "tecT", plyCode("wobb"), nullptr},
        {"technique-empty='anything'", "norm", 1, nullptr},
        {"no-techniques='false'", "norm", 0, nullptr},
        {"no-techniques='False'", nullptr, 0, "Rules: invalid no-techniques in 'r'"},
        {"user-technique='12'", "user", 12, nullptr},
        {"articulation='staccato'", "artc", 3, nullptr},
        {"articulation='Staccato'", nullptr, 0, "Rules: invalid articulation name in 'r'"},
        {"dynamic-ge='mf'", "dyGE", 8, nullptr},
        {"dynamic-le='loud'", nullptr, 0, "Rules: invalid dynamic in 'r'"},
        {"duration-lt='0.5'", "duLT", half_bits, nullptr},
        {"duration-gt='x'", nullptr, 0, "Rules: invalid duration in 'r'"},
        {"pitch='c4x'", nullptr, 0, "Rules: invalid pitch in 'r'"},
        {"note-symbol='diamond'", "symb", 5, nullptr},
        {"note-symbol='square'", nullptr, 0, "Rules: invalid note-symbol in 'r'"},
        {"ghost='true'", "ghos", 1, nullptr},
        {"midi-channel='0'", nullptr, 0, "Rules: invalid midi channel in 'r'"},
        {"midi-channel='17'", nullptr, 0, "Rules: invalid midi channel in 'r'"},
        {"midi-channel='16'", "chan", 16, nullptr},
        {"instrument-id='100000'", "inid", 100000, nullptr},
        {"instrument-id='100001'", nullptr, 0, "Rules: invalid instrument ID in 'r'"},
        {"unknown='1'", nullptr, 0, "Rules: invalid conditional in 'r'"},
    };
    for (const auto& c : cases) {
        Log_capture log;
        const Rule_read read = readRule(std::string("<if ") + c.attributes + "/>");
        EXPECT_EQ(read.ok, c.kind != nullptr) << c.attributes;
        if (c.kind != nullptr) {
            ASSERT_NE(read.rule(), nullptr) << c.attributes;
            ASSERT_EQ(read.rule()->m_tests.size(), 1u) << c.attributes;
            EXPECT_EQ(read.rule()->m_tests[0].m_type, kind(c.kind)) << c.attributes;
            EXPECT_EQ(read.rule()->m_tests[0].uint_value, c.operand) << c.attributes;
        } else {
            EXPECT_TRUE(log.has(c.message)) << c.attributes;
            // The cause is logged first by the attribute's own message, then the rule that holds
            // it is named.
            EXPECT_TRUE(log.has("Rules: failed to read rule 'r'")) << c.attributes;
        }
    }
}

TEST(RulesModifications, ElementsGiveTheirRecords)
{
    // One expected modification: the kind as four characters and its two values. A value the
    // element does not set is expected as 0.
    struct Record {
        const char* kind;
        double value1, value2;
    };
    // A MIDI message is packed with the status lowest, then the first and second data bytes. The
    // key switch is 0x90 + 24 * 256 + 100 * 65536 = 6559888. The controller 64.9 is cut to 64, not
    // rounded. One element can give two records in a fixed order, as attack-envelope does with its
    // id and duration, and end-gap picks its kind by its attributes: min with max gives "rgap",
    // duration alone "fgap", min alone an error.
    const struct {
        const char* element;
        std::vector<Record> records;  // empty: fails
        const char* message;
    } cases[] = {
        {"<key-switch type='note-on-prefix' midi-pitch='24' velocity='100'/>", {{"onpx", 6559888, 0}}, nullptr},
        {"<key-switch type='on' midi-pitch='24' velocity='100'/>", {}, "Rules: invalid key-switch rule type"},
        {"<key-switch type='note-off-suffix' midi-pitch='128' velocity='1'/>",
         {},
         "Rules: invalid key-switch midi-pitch value"},
        {"<cc type='note-off-prefix' controller='64.9' value='127'/>",
         {{"ofpx", 0xB0 + 64 * 256 + 127 * 65536, 0}},
         nullptr},
        {"<cc type='note-off-prefix' controller='1' value='-1'/>", {}, "Rules: invalid cc value"},
        {"<apply-hairpins hairpins='YES'/>", {{"hair", 2, 0}}, nullptr},
        {"<apply-hairpins hairpins='No'/>", {{"hair", 3, 0}}, nullptr},
        {"<apply-hairpins hairpins='maybe'/>", {}, "Rules: invalid apply-hairpins rule"},
        {"<transpose halfsteps='61'/>", {}, "Rules: invalid transpose rule"},
        {"<transpose halfsteps='-60'/>", {{"tran", -60, 0}}, nullptr},
        {"<trill delay='0.25'/>", {{"trdl", 0.25, 0}}, nullptr},
        {"<trill/>", {}, "Rules: invalid trill rule"},
        {"<end-gap min='0.1' max='0.3'/>", {{"rgap", 0.1, 0.3}}, nullptr},
        {"<end-gap duration='0.2'/>", {{"fgap", 0.2, 0}}, nullptr},
        {"<end-gap min='0.1'/>", {}, "Rules: invalid end-gap rule"},
        {"<attack-envelope id='att1' duration='2'/>", {{"aenv", plyCode("att1"), 0}, {"adur", 2, 0}}, nullptr},
        {"<release-envelope id='' duration='2'/>", {}, "Rules: invalid release-envelope rule"},
        {"<release-sampleset id='none'/>", {{"rset", 0, 0}}, nullptr},
        {"<release-sampleset/>", {}, "Rules: invalid release-sampleset rule"},
        {"<duration-change amount='0.5'/>", {{"durc", 0.5, 0}}, nullptr},
        {"<duration-change amount='0.5' max='2'/>", {{"durc", 0.5, 2}}, nullptr},
        {"<dynamic-change bump='5'/>", {}, "Rules: invalid dynamic-change rule"},
        {"<dynamic-change bump='-4'/>", {{"dync", -4, 0}}, nullptr},
        {"<channel-change channel='17'/>", {}, "Rules: invalid channel-change value"},
        {"<set-technique name='diamond'/>", {{"stec", plyCode("harm"), 0}}, nullptr},
        {"<unset-flag name=''/>", {}, "Rules: invalid flag name"},
        {"<fixed-pitch pitch='c4'/>", {{"fixp", -1, 0}}, nullptr},
    };
    for (const auto& c : cases) {
        Log_capture log;
        const Rule_read read = readRule(c.element);
        EXPECT_EQ(read.ok, !c.records.empty()) << c.element;
        if (c.records.empty()) {
            EXPECT_TRUE(log.has(c.message)) << c.element;
            // A failed rule is not stored, so there are no records to look at.
            continue;
        }
        ASSERT_NE(read.rule(), nullptr) << c.element;
        const auto& mods = read.rule()->m_mods;
        ASSERT_EQ(mods.size(), c.records.size()) << c.element;
        for (std::size_t i = 0; i < mods.size(); ++i) {
            EXPECT_EQ(mods[i].m_type, kind(c.records[i].kind)) << c.element;
            // In this table -1 means that value1 is not compared, as in the fixed-pitch row, where
            // kind and value2 are still checked. A row that really expects -1 would need another
            // mark.
            if (c.records[i].value1 != -1) {
                EXPECT_DOUBLE_EQ(mods[i].m_value1, c.records[i].value1) << c.element;
            }
            EXPECT_DOUBLE_EQ(mods[i].m_value2, c.records[i].value2) << c.element;
        }
    }
}

TEST(RulesSetup, SettingsAreStoredOrSkippedWithAMessage)
{
    Log_capture log;
    Ply_rule_tree store;
    // The read succeeds although three values are out of range or not understood and one tag is
    // unknown. In setup, such an entry is skipped and the rest are still stored.
    ASSERT_TRUE(store.parseRulesXml(
        ruleSet("<instrument id='3'><setup><hairpin-cc value='64.9'/><hairpin-cc value='128'/><mixer-cc value='128'/>"
                "<velocity-map id='VELO'/><send-keyswitch-off value='yes'/><hairpin-anchor value='0'/>"
                "<other/></setup></instrument>"),
        0));
    const Ply_rule_node& node = *store.findRuleSet(3);
    std::int32_t value = -5;
    EXPECT_TRUE(node.findRuleSetting(kind("hctl"), value));
    // 64.9 is cut to 64, and the refused 128 that follows must not replace it.
    EXPECT_EQ(value, 64);
    EXPECT_TRUE(node.findRuleSetting(kind("vmap"), value));
    EXPECT_EQ(value, kind("VELO"));
    EXPECT_TRUE(node.findRuleSetting(kind("hach"), value));
    // A stored 0 is a real setting: the look-up reports true, unlike for a missing one.
    EXPECT_EQ(value, 0);
    // Set back to a value that no setting here has, so that the last check shows a failed look-up
    // leaves its output alone.
    value = -5;
    EXPECT_FALSE(node.findRuleSetting(kind("mxcc"), value));
    EXPECT_FALSE(node.findRuleSetting(kind("koff"), value));
    EXPECT_EQ(value, -5);
    EXPECT_TRUE(log.has("Rules: invalid hairpin-cc value"));
    EXPECT_TRUE(log.has("Rules: invalid mixer-cc value"));
    EXPECT_TRUE(log.has("Rules: invalid send-keyswitch-off value"));
}

TEST(RulesDynamicMaps, LevelsWidenTheBounds)
{
    Log_capture log;
    Ply_rule_tree store;
    ASSERT_TRUE(store.parseRulesXml(
        ruleSet("<instrument id='1'><dynamic-map id='VELO'><dynamic dynamic='mf' value='0.5'/></dynamic-map>"
                "<dynamic-map id='HAIR'><dynamic dynamic='mf' value='0.5'/><dynamic dynamic='pp' value='0.1'/>"
                "<dynamic dynamic='loud' value='1'/><dynamic dynamic='f'/></dynamic-map>"
                "<dynamic-map id='NONE'><dynamic dynamic='zz' value='1'/></dynamic-map></instrument>"),
        0));
    const Ply_rule_node& node = *store.findRuleSet(1);
    const Ply_dynamic_map* velo = node.findRuleDynamicMap(plyCode("VELO"));
    ASSERT_NE(velo, nullptr);
    EXPECT_DOUBLE_EQ(velo->m_values[8], 0.5);
    // The first level sets both bounds to its own index, 8 for mf. They must not start at 0, or
    // the lower bound would stay there.
    EXPECT_EQ(velo->m_min_dynamic, 8);
    EXPECT_EQ(velo->m_max_dynamic, 8);
    const Ply_dynamic_map* hair = node.findRuleDynamicMap(plyCode("HAIR"));
    ASSERT_NE(hair, nullptr);
    // pp has index 5, below the 8 of mf, so the lower bound moves down even though pp comes
    // second. The unreadable "loud" and the f without a value are logged and leave the map in
    // place.
    EXPECT_EQ(hair->m_min_dynamic, 5);
    // A map without one readable level is not stored, so a look-up gives null and not an empty
    // map.
    EXPECT_EQ(node.findRuleDynamicMap(plyCode("NONE")), nullptr);
    EXPECT_TRUE(log.has("Rules: could not read dynamic 'loud'"));
    EXPECT_TRUE(log.has("Rules: no dynamic value specified"));

    // A missing map id is graver than a bad level: it fails the whole read.
    EXPECT_FALSE(store.parseRulesXml(ruleSet("<instrument id='1'><dynamic-map/></instrument>"), 0));
    EXPECT_TRUE(log.has("Rules: no dynamic ID specified"));
}

TEST(RulesEnvelopes, SegmentsAndTheLastTime)
{
    Log_capture log;
    Ply_rule_tree store;
    ASSERT_TRUE(store.parseRulesXml(
        ruleSet("<envelope id='zero'><segment time='0' multiplier='1' power='1'/></envelope>"
                "<envelope id='keep'><segment time='0' multiplier='0' power='1'/>"
                "<segment time='0.5' multiplier='1'/><segment time='1' multiplier='0.5' power='2'/></envelope>"
                "<envelope id='keep'><segment time='2' multiplier='1' power='1'/></envelope>"),
        0));
    // The last time of this envelope is 0, so it has no length and is left out, while the read
    // goes on.
    EXPECT_EQ(store.findRuleEnvelope(plyCode("zero")), nullptr);
    const Ply_envelope_source* keep = store.findRuleEnvelope(plyCode("keep"));
    ASSERT_NE(keep, nullptr);
    // The middle segment has no power and is dropped from times and powers alike, which keeps the
    // vectors parallel. The later envelope with the same id, ending at 2, does not replace this
    // one.
    EXPECT_EQ(keep->m_times, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(keep->m_powers, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_TRUE(log.has("Rules: envelope 'keep' does not specify 'power'"));
    EXPECT_EQ(log.count("Sampler: attempt to add envelope with duplicate ID"), 1u);
}

}  // namespace

TEST(RulesRule, TheStoreKeepsWhatTheReaderReportedUntilCleared)
{
    Log_capture log;
    Ply_rule_tree store;
    EXPECT_FALSE(store.parseRulesXml(ruleSet("<instrument id='1'><rule name='bad'><wobble/></rule></instrument>"), 0));
    // Errors are kept in the order they arise, from the innermost tag out to the whole read, so
    // the front entry names the cause.
    EXPECT_EQ(store.m_read_errors,
              (std::vector<ustring>{u"Rules: unrecognized tag 'wobble'", u"Rules: failed to read rule 'bad'",
                                    u"Rules: could not interpret rules."}));
    EXPECT_TRUE(log.has("Rules: unrecognized tag 'wobble'")) << "still logged";
    store.clearRulesStore();
    // Clearing empties the error list along with the rules; otherwise the front entry below would
    // still be the one about 'wobble'.
    EXPECT_TRUE(store.m_read_errors.empty());
    // Neither element is closed, so the XML parser itself fails and the default id 7 does not
    // matter.
    EXPECT_FALSE(store.parseRulesXml("<rule-set><rules>", 7));
    ASSERT_FALSE(store.m_read_errors.empty());
    // rfind with position 0 tests for a prefix; the rest of the text is the parser's own and is
    // not compared.
    EXPECT_EQ(store.m_read_errors.front().rfind(u"Error while parsing rules: ", 0), 0u);
}
