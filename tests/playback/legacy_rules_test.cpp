// The legacy library's cross references and deviants made into rules: the
// tests of symbols and dynamics, the modifications of attributes, the
// reference and deviant files, and the order of the rules after a walk.
#include "legacy_tree.h"
#include "log_capture.h"

#include "playback/sampler/ply_legacy_symbols.h"
#include "playback/sampler/ply_sound_catalogue.h"

#include <bit>

namespace {

using W = Legacy_writer;
using Tests = std::vector<std::pair<std::string, std::uint32_t>>;
using Mods = std::vector<std::pair<std::string, double>>;

// Type codes hold four characters with the first in the top byte, so 0x76617269 comes out as vari
// and the tables below can name codes as text.
std::string codeText(std::int32_t code)
{
    const auto c = static_cast<std::uint32_t>(code);
    return {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
}

// Operands are read as unsigned numbers even where the rule compares floats. Such expectations are
// written with bits(), so 0.5 stands as 0x3F000000.
Tests testsOf(const Ply_rule_item& rule)
{
    Tests out;
    for (const Ply_rule_test& t : rule.m_tests)
        out.emplace_back(codeText(t.m_type), t.uint_value);
    return out;
}

Mods modsOf(const Ply_rule_item& rule)
{
    Mods out;
    for (const Ply_rule_mod& m : rule.m_mods)
        out.emplace_back(codeText(m.m_type), m.m_value1);
    return out;
}

std::uint32_t bits(float f)
{
    return std::bit_cast<std::uint32_t>(f);
}

// A loader whose walk has read the sound sets of legacy numbers 200
// (bundle 1, instrument 7) and 10 and 30 (bundle 4, instruments 11 and 33).
class Legacy_rules : public Legacy_tree {
protected:
    void SetUp() override
    {
        Legacy_tree::SetUp();
        m_loader.m_rules = &m_rules;
        // A walk learns this number from the envelope file. Set by hand here, it shows up as 1004
        // in rules for dec attributes that come without a release envelope.
        m_loader.m_decay_crossover = 4;
        instrument(1, 200, 7);
        instrument(4, 10, 11);
        instrument(4, 30, 33);
    }
    void instrument(std::int32_t bundle, std::int32_t legacy, std::uint32_t id)
    {
        m_loader.m_instrument_ids[legacy] = static_cast<std::int32_t>(id);
        m_loader.m_bundle_members[bundle].insert(legacy);
        m_rules.findOrAddRuleSet(id, u"set");
    }
    const std::vector<Ply_rule_item>& rulesOf(std::uint32_t id) { return m_rules.findRuleSet(id)->m_rules; }
    void deviant(std::uint32_t number, const W::Bytes& bytes)
    {
        const std::string rel = "legacy/bundled/deviants/" + std::to_string(number) + ".dvt";
        write(rel, bytes);
        m_loader.m_deviant_paths[number] = path(rel);
    }
    void instrumentRef(const std::vector<W::Symbol>& symbols)
    {
        // Messages quote this path in full, while the remarks of rules carry only its last part,
        // 1_200_0.ref.
        m_loader.readInstrumentRefBytes(1, 200, 0, W::reference(symbols), u"/x/1_200_0.ref");
    }

    Ply_rule_tree m_rules;
    Ply_xref_loader m_loader{finder()};
};

// The base's tests come first in a rule, then dynamics, then the symbol's. Symbols 0 to 33 are the
// whole range and need no dynamics test; the narrower ranges here write both bounds, so a low
// symbol of 1 gives levels 3 to 13. Envelope numbers gain 1000. Attribute 9 depends on attribute
// 7: 25 becomes a duration of 1 - 0.25 = 0.75 with it and a gap of 0.25 without it. Kind 11 gives
// up the whole record, even the good attribute after it.
TEST_F(Legacy_rules, RecordsBecomeTestsAndModifications)
{
    struct Case {
        const char* what;
        std::uint32_t symbol;
        W::Record record;
        Tests tests;  // empty: no rule
        Mods mods;
        const char* message = nullptr;
    };
    const W::Attribute attack12{3, 12, ""};
    const Case cases[] = {
        {"whole range", 106, {0, 33, {attack12}}, {{"vari", 0}, {"artc", 6}}, {{"aenv", 1012}}},
        {"low symbol 1",
         106,
         {1, 33, {attack12}},
         {{"vari", 0}, {"dyGE", 3}, {"dyLE", 13}, {"artc", 6}},
         {{"aenv", 1012}}},
        {"high symbol 32",
         106,
         {0, 32, {attack12}},
         {{"vari", 0}, {"dyGE", 2}, {"dyLE", 12}, {"artc", 6}},
         {{"aenv", 1012}}},
        {"dec_3", 106, {0, 33, {{2, 0, "dec_3"}}}, {{"vari", 0}, {"artc", 6}}, {{"rset", 3}, {"renv", 1004}}},
        {"dec", 106, {0, 33, {{2, 0, "dec"}}}, {{"vari", 0}, {"artc", 6}}, {{"rset", 1}, {"renv", 1004}}},
        {"release envelope given",
         106,
         {0, 33, {{2, 0, "dec_3"}, {4, 20, ""}}},
         {{"vari", 0}, {"artc", 6}},
         {{"rset", 3}, {"renv", 1020}}},
        {"ATT_2", 106, {0, 33, {{1, 0, "ATT_2"}}}, {{"vari", 0}, {"artc", 6}}, {{"asmp", 2}}},
        {"duration change", 106, {0, 33, {{7, 1, ""}, {9, 25, ""}}}, {{"vari", 0}, {"artc", 6}}, {{"durc", 0.75}}},
        {"end gap", 106, {0, 33, {{9, 25, ""}}}, {{"vari", 0}, {"artc", 6}}, {{"fgap", 0.25}}},
        {"variants",
         106,
         {0, 33, {{6, 3, ""}, {8, 4, ""}, {5, 9, ""}}},
         {{"vari", 0}, {"artc", 6}},
         {{"vari", 3}, {"vari", 4}}},
        {"context symbol", 7, {0, 33, {attack12}}, {{"vari", 0}, {"conT", 1}, {"conT", 5}}, {{"aenv", 1012}}},
        {"technique symbol", 142, {0, 33, {attack12}}, {{"vari", 0}, {"tecT", 0x6861726D}}, {{"aenv", 1012}}},
        {"no modification", 106, {0, 33, {{5, 1, ""}}}, {}, {}},
        {"kind 11", 106, {0, 33, {{11, 1, ""}, attack12}}, {}, {}, "Xref: invalid xref attribute"},
        {"silent symbol", 5, {0, 33, {attack12}}, {}, {}},
        {"unhandled symbol", 6, {0, 33, {attack12}}, {}, {}, "Unhandled symbol: 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_rules.findRuleSet(7)->m_rules.clear();
        Log_capture log;
        Ply_rule_item base;
        base.addTest(static_cast<std::int32_t>(plyCode("vari")), 0);
        Legacy_writer record;
        record.record(c.record);
        Core_byte_reader in(record.bytes().data(), record.bytes().size());
        m_loader.readXrefRecord(c.symbol, 1, 200, 0, base, in);
        // Records follow one another directly, so bytes left unread would be taken for the next
        // one. Rows with a message are excused, as reading may stop inside their record.
        EXPECT_TRUE(in.atEnd() || c.message != nullptr) << "the whole record read";
        if (c.tests.empty()) {
            EXPECT_TRUE(rulesOf(7).empty());
        } else {
            ASSERT_EQ(rulesOf(7).size(), 1u);
            EXPECT_EQ(testsOf(rulesOf(7)[0]), c.tests);
            EXPECT_EQ(modsOf(rulesOf(7)[0]), c.mods);
            EXPECT_TRUE(rulesOf(7)[0].m_is_legacy);
        }
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message));
        }
        // Symbols 5 and 6 both give no rule, but only 6, which has no row in the symbol table, is
        // reported.
        EXPECT_EQ(log.has("Unhandled symbol"), c.symbol == 6);
    }
}

// Symbol 109 stands last in both damaged files and would give a second rule, so a single rule
// shows that reading stopped at the symbol before it. A count of 1001 and an unknown symbol both
// end the file, while rules already made stay.
TEST_F(Legacy_rules, InstrumentFilesNameTheirRulesAndStopAtDamage)
{
    const W::Record rec{0, 33, {{3, 12, ""}}};
    Log_capture log;
    instrumentRef({{106, {rec}}, {107, {rec}, 1001}, {109, {rec}}});
    ASSERT_EQ(rulesOf(7).size(), 1u) << "the symbol before the bad count keeps its rule";
    EXPECT_EQ(rulesOf(7)[0].m_rule_remark, u"1_200_0.ref [Accent]");
    EXPECT_EQ(rulesOf(7)[0].m_rule_sort, 31u);
    EXPECT_TRUE(log.has("Xref: /x/1_200_0.ref has unreasonable number of parts: 1001"));

    m_rules.findRuleSet(7)->m_rules.clear();
    instrumentRef({{106, {rec}}, {999, {rec}}, {109, {rec}}});
    EXPECT_EQ(rulesOf(7).size(), 1u);
    EXPECT_TRUE(log.has("Xref: could not find symbol 999 in /x/1_200_0.ref"));

    m_rules.findRuleSet(7)->m_rules.clear();
    m_loader.readInstrumentRefBytes(4, 200, 0, W::reference({{106, {rec}}}), u"4_200_0.ref");
    EXPECT_TRUE(rulesOf(7).empty()) << "200 is no member of bundle 4";
}

// Two records of symbol 106 and one of 105 go to each member of bundle 4, which makes three rules
// apiece. The group's 2 becomes the operand of the first test. Sort numbers lie 1000 above an
// instrument file's, 1031 against 31, so group rules sort after instrument rules.
TEST_F(Legacy_rules, GroupFilesApplyEachSymbolToEveryMember)
{
    const W::Record rec{0, 33, {{3, 12, ""}}};
    m_loader.readGroupRefBytes(4, 2, W::reference({{106, {rec, rec}}, {105, {rec}}}), u"4_2.ref");
    for (std::uint32_t id : {11u, 33u}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(rulesOf(id).size(), 3u);
        EXPECT_EQ(rulesOf(id)[0].m_rule_sort, 1031u);
        EXPECT_EQ(rulesOf(id)[0].m_rule_remark, u"4_2.ref [Accent]");
        EXPECT_EQ(testsOf(rulesOf(id)[0]).front(), (std::pair<std::string, std::uint32_t>{"vari", 2}));
        EXPECT_EQ(rulesOf(id)[2].m_rule_sort, 1001u);
        EXPECT_EQ(rulesOf(id)[2].m_rule_remark, u"4_2.ref [Fluttertongue]");
    }
    EXPECT_TRUE(rulesOf(7).empty());
}

// Records are read on behalf of members, so without any the reader does not get past them to the
// next symbol ID and has to leave the file.
TEST_F(Legacy_rules, AGroupFileOfABundleWithoutMembersEndsThere)
{
    const W::Record rec{0, 33, {{3, 12, ""}}};
    Log_capture log;
    m_loader.readGroupRefBytes(9, 0, W::reference({{106, {rec}}, {107, {rec}}}), u"9_0.ref");
    EXPECT_TRUE(log.has("Xref: bundle 9 has no instruments, the rest of 9_0.ref is not read"));
    EXPECT_FALSE(log.has("could not find symbol")) << "record bytes were read as a symbol id";
}

// A rule takes its durations from the deviant's entry and its dynamics from the record naming the
// deviant. Durations are percentages with the upper bound included: 0 to 49 becomes below (49 + 1)
// / 100 = 0.5, and 50 to 99 starts at 0.5, leaving no gap. A lower duration of 0 and a lowest
// level of 2 get no test.
TEST_F(Legacy_rules, DeviantEntriesTestDynamicsAndDurations)
{
    const W::Record inner{0, 33, {{3, 12, ""}}};
    deviant(1, W::deviant({{0, 49, {inner}}, {50, 99, {inner}}}));
    // Low symbol 0 is level 2, high symbol 21 level 9.
    instrumentRef({{106, {{0, 21, {{10, 1, ""}}}}}});
    ASSERT_EQ(rulesOf(7).size(), 2u) << "the record naming the deviant has no modification of its own";
    EXPECT_EQ(testsOf(rulesOf(7)[0]), (Tests{{"vari", 0}, {"dyLE", 9}, {"duLT", bits(0.5f)}, {"artc", 6}}));
    EXPECT_EQ(testsOf(rulesOf(7)[1]),
              (Tests{{"vari", 0}, {"dyLE", 9}, {"duGE", bits(0.5f)}, {"duLT", bits(1.0f)}, {"artc", 6}}));
    EXPECT_EQ(modsOf(rulesOf(7)[1]), (Mods{{"aenv", 1012}}));
    EXPECT_EQ(rulesOf(7)[0].m_rule_sort, 30u);
    EXPECT_EQ(rulesOf(7)[0].m_rule_remark, u"1.dvt: deviant [Accent]");
}

// The naming record has no modification of its own, so a deviant that cannot be read leaves no
// rule at all. The last file ends right after claiming 4294967295 entries.
TEST_F(Legacy_rules, DeviantsThatCannotBeRead)
{
    struct Case {
        const char* what;
        W::Bytes file;
        std::uint32_t named;
        const char* message;
    };
    const Case cases[] = {
        {"unknown number", W::deviant({}), 5, "Xref: invalid deviant number 5"},
        {"version", W::deviant({{0, 9, {{0, 33, {{3, 1, ""}}}}}}, 0x31), 1,
         "Xref: can't read deviant 1, it is version 0x0031"},
        {"entry count past the end", Legacy_writer().u32(0x30).u32(0).text("d").u32(0xFFFFFFFFu).bytes(), 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This loader knows deviant 1 only. The instrument tables are copied from the fixture so
        // that 200 still leads to rule set 7.
        Ply_xref_loader loader(finder());
        loader.m_rules = &m_rules;
        loader.m_instrument_ids = m_loader.m_instrument_ids;
        loader.m_bundle_members = m_loader.m_bundle_members;
        write("d.dvt", c.file);
        loader.m_deviant_paths[1] = path("d.dvt");
        Log_capture log;
        loader.readInstrumentRefBytes(1, 200, 0, W::reference({{106, {{0, 33, {{10, c.named, ""}}}}}}), u"r.ref");
        EXPECT_TRUE(rulesOf(7).empty());
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message));
        }
    }
}

// Each deviant holds one record that sets an envelope and names the next deviant, so the rule
// count equals the number of deviants read: 1 for the one naming itself, 2 for the pair, and 8 for
// the chain, from 10 to 17.
TEST_F(Legacy_rules, DeviantCyclesAndDeepChainsStop)
{
    const auto naming = [](std::uint32_t next) {
        return W::deviant({{0, 9, {{0, 33, {{3, 1, ""}, {10, next, ""}}}}}});
    };
    deviant(1, naming(1));
    deviant(2, naming(3));
    deviant(3, naming(2));
    for (std::uint32_t n = 10; n < 20; ++n)
        deviant(n, naming(n + 1));
    struct Case {
        std::uint32_t first;
        const char* message;
        std::size_t rules;
    };
    const Case cases[] = {
        {1, "Xref: deviant 1 reaches itself again", 1},
        {2, "Xref: deviant 2 reaches itself again", 2},
        {10, "Xref: deviants nest deeper than 8, deviant 18 not read", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        m_rules.findRuleSet(7)->m_rules.clear();
        Log_capture log;
        instrumentRef({{106, {{0, 33, {{10, c.first, ""}}}}}});
        EXPECT_TRUE(log.has(c.message));
        EXPECT_EQ(rulesOf(7).size(), c.rules);
    }
}

// Without a limit this would give 12 rules: 3 from deviant 1 and 3 x 3 from deviant 2, which each
// of those records names. The budget belongs to the loader and is not refilled between files, so
// the second reference adds nothing.
TEST_F(Legacy_rules, DeviantFanOutStopsAtTheWalksRecordBudget)
{
    const W::Record leaf{0, 33, {{3, 1, ""}}};
    const W::Record fan{0, 33, {{3, 1, ""}, {10, 2, ""}}};
    deviant(1, W::deviant({{0, 9, {fan, fan, fan}}}));
    deviant(2, W::deviant({{0, 9, {leaf, leaf, leaf}}}));
    m_loader.m_deviant_record_budget = 5;
    Log_capture log;
    instrumentRef({{106, {{0, 33, {{10, 1, ""}}}}}});
    EXPECT_TRUE(log.has("Xref: deviants gave more records than one walk reads"));
    EXPECT_EQ(rulesOf(7).size(), 5u);
    instrumentRef({{106, {{0, 33, {{10, 1, ""}}}}}});
    EXPECT_EQ(rulesOf(7).size(), 5u) << "the budget holds for the rest of the walk";
}

// A count of 900 passes the limit that refuses 1001, so the failure comes from running out of
// bytes. The one complete record gives no rule either.
TEST_F(Legacy_rules, ASymbolWhoseRecordsRunPastTheEndEndsTheFile)
{
    Log_capture log;
    instrumentRef({{106, {{0, 33, {{3, 12, ""}}}}, 900}});
    EXPECT_TRUE(log.has("Xref: /x/1_200_0.ref ends inside the records of symbol 106"));
    EXPECT_TRUE(rulesOf(7).empty());
}

// The rows cover each group from 0 to 5. Names are wrapped in strings so that text is compared and
// not addresses.
TEST_F(Legacy_rules, SymbolTableRowsAndLookUp)
{
    EXPECT_EQ(legacySymbolTable().size(), 160u);
    struct Case {
        std::uint32_t id;
        std::uint32_t group;
        const char16_t* name;
    };
    const Case cases[] = {
        {12, 0, u"Last tied staccato"},
        {345, 0, u"sul G"},
        {334, 1, u"Flageolet"},
        {340, 2, u"side stick"},
        {139, 3, u"Marcato semistaccato"},
        {13, 4, u"Note before same note decay"},
        {4, 5, u"Note after same note attack"},
    };
    for (const Case& c : cases) {
        const Ply_legacy_symbol* row = findLegacySymbol(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->group, c.group) << c.id;
        EXPECT_EQ(ustring(row->name), ustring(c.name)) << c.id;
    }
    EXPECT_EQ(findLegacySymbol(6), nullptr);
    EXPECT_EQ(findLegacySymbol(65535), nullptr);
}

// The sound set has to be read before the references, as it enters 31 in bundle 4, and both
// reference files find their instrument through that. In reading order the sort numbers would be
// 1001, 30, 31, so the order expected below shows that the walk sorts the rules afterwards.
TEST_F(Legacy_rules, AWalkSortsEachRuleSetDeviantsInstrumentsThenGroups)
{
    write("legacy/bundled/samplesets/horn.sam", W::sampleMap(0x20, {{50, 70, 60}}));
    write("legacy/bundled/nso/horn.nso", W::sampleBank({wav()}));
    write("legacy/bundled/envelopes2/envelopes.env", W::envelopes({W::dynamics(245, 1000)}));
    write("legacy/bundled/soundsets/4_31_0_0.snd", W::soundSet(0x30, "4_31_0_0", 0, {{"horn"}}));
    const W::Record rec{0, 33, {{3, 12, ""}}};
    write("legacy/bundled/deviants/3.dvt", W::deviant({{0, 9, {rec}}}));
    // Read in name order: the group rule first, then the deviant's, then the
    // instrument's.
    write("legacy/bundled/xref/4_0.ref", W::reference({{105, {rec}}}));
    // This record sets an envelope and also names deviant 3, so it yields two rules, sorted 31 and
    // 30.
    write("legacy/bundled/xref/4_31_0.ref", W::reference({{106, {{0, 33, {{3, 12, ""}, {10, 3, ""}}}}}}));
    Ply_sound_catalogue catalogue;
    Ply_xref_loader loader(finder());
    load(catalogue, loader);
    const Ply_rule_node* set = catalogue.m_rules.findRuleSet(31 + kInstrumentOffset);
    ASSERT_NE(set, nullptr);
    std::vector<std::uint32_t> order;
    for (const Ply_rule_item& rule : set->m_rules)
        order.push_back(rule.m_rule_sort);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{30, 31, 1001}));
    EXPECT_EQ(catalogue.m_sample_sets.count(31 + kInstrumentOffset), 1u);
}

}  // namespace
