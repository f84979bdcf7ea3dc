/*
 * Tests the store that holds rule sets by node id and envelopes by envelope id. It covers sorting,
 * look-up, duplicates and the merging of two stores, then sends a parsed store through the
 * definition cache's bytes and compares the result. Small helpers build rules and envelopes that
 * differ in one visible value, so a test can tell which of two entries was kept.
 */
#include "playback/sampler/ply_rule_tree.h"

#include "log_capture.h"
#include "playback/sampler/ply_sound_catalogue.h"

#include <gtest/gtest.h>

namespace {

// The label has no part in the sorting; it tells rules with equal keys apart.
Ply_rule_item ruleSorted(std::uint32_t key, const char16_t* label)
{
    Ply_rule_item rule;
    rule.m_rule_sort = key;
    rule.m_rule_remark = label;
    return rule;
}

// The three vectors run in parallel, one entry per point. Tests tell two envelopes of one id apart
// by last_time.
Ply_envelope_source envelope(std::uint32_t id, float last_time)
{
    Ply_envelope_source e;
    e.m_envelope_id = id;
    e.m_times = {0.0f, last_time};
    e.m_amplitudes = {0.0f, 1.0f};
    e.m_powers = {1.0f, 1.0f};
    return e;
}

TEST(RulesStore, SortIsStableAndUnsigned)
{
    Ply_rule_tree store;
    Ply_rule_node& node = store.findOrAddRuleSet(9, u"node");
    // As a signed number 0x80000000 would be negative and come first; it must come last. The two
    // rules with key 3 must keep the order in which they were added.
    for (const auto& [key, label] : std::vector<std::pair<std::uint32_t, const char16_t*>>{
             {3, u"3a"}, {1, u"1"}, {0x80000000u, u"high"}, {3, u"3b"}, {2, u"2"}})
        node.addRule(ruleSorted(key, label));
    store.sortRuleSets();
    std::vector<ustring> order;
    for (const Ply_rule_item& rule : store.findRuleSet(9)->m_rules)
        order.push_back(rule.m_rule_remark);
    EXPECT_EQ(order, (std::vector<ustring>{u"1", u"2", u"3a", u"3b", u"high"}));
}

TEST(RulesStore, LookUpsAndFindOrAdd)
{
    Ply_rule_tree store;
    EXPECT_TRUE(store.isRulesStoreEmpty());
    EXPECT_EQ(store.firstRuleSet(), nullptr);
    Ply_rule_node& first = store.findOrAddRuleSet(300, u"node");
    store.findOrAddRuleSet(12, u"node");
    // Adding set 12 in between must not move set 300, as callers hold references to it. A second
    // request returns the same node and ignores the new name.
    EXPECT_EQ(&store.findOrAddRuleSet(300, u"other"), &first);
    EXPECT_EQ(first.m_node_name, u"node");
    ASSERT_NE(store.firstRuleSet(), nullptr);
    // First means the lowest id, not the one added first.
    EXPECT_EQ(store.firstRuleSet()->m_node_id, 12u);
    EXPECT_EQ(store.findRuleSet(13), nullptr);

    Ply_rule_tree envelopes_only;
    envelopes_only.addRuleEnvelope(envelope(0, 1.0f));
    EXPECT_FALSE(envelopes_only.isRulesStoreEmpty());
    // An envelope with id 0 is stored, and so the store is not empty, but a look-up of 0 finds
    // nothing.
    EXPECT_EQ(envelopes_only.findRuleEnvelope(0), nullptr);
    envelopes_only.clearRulesStore();
    EXPECT_TRUE(envelopes_only.isRulesStoreEmpty());
}

TEST(RulesStore, DuplicateEnvelopesKeepTheFirstUnlessIdZero)
{
    Log_capture log;
    Ply_rule_tree store;
    store.addRuleEnvelope(envelope(7, 1.0f));
    store.addRuleEnvelope(envelope(7, 2.0f));
    store.addRuleEnvelope(envelope(0, 1.0f));
    store.addRuleEnvelope(envelope(0, 2.0f));
    EXPECT_EQ(store.findRuleEnvelope(7)->m_times.back(), 1.0f);
    // Read from the map directly because findRuleEnvelope gives null for id 0. With this id the
    // later envelope replaces the earlier one.
    EXPECT_EQ(store.m_envelope_src.at(0).m_times.back(), 2.0f);
    EXPECT_EQ(log.count("Sampler: attempt to add envelope with duplicate ID 7"), 1u);
}

TEST(RulesStore, MergeKeepsTheFirstStoresIdsAndUsesNodeIds)
{
    Log_capture log;
    Ply_rule_tree a;
    a.findOrAddRuleSet(5, u"from a");
    a.addRuleEnvelope(envelope(7, 1.0f));
    Ply_rule_tree b;
    b.findOrAddRuleSet(5, u"from b");
    b.addRuleEnvelope(envelope(7, 2.0f));
    // Keyed apart from its id, as a damaged archive may hold it.
    Ply_rule_node odd;
    // The map key is 6 and the node's own id 44. The merge has to file it under 44, so a look-up
    // of 6 in the merged store fails.
    odd.m_node_id = 44;
    b.m_nodes.emplace(6, odd);
    Ply_rule_tree merged;
    merged.mergeRulesStore(a);
    merged.mergeRulesStore(b);
    EXPECT_EQ(merged.findRuleSet(5)->m_node_name, u"from a");
    EXPECT_NE(merged.findRuleSet(44), nullptr);
    EXPECT_EQ(merged.findRuleSet(6), nullptr);
    EXPECT_EQ(merged.findRuleEnvelope(7)->m_times.back(), 1.0f);
    // Merging a into the empty store reports nothing; set 5 and envelope 7 of b then give one
    // message each, and the entries from a stay.
    EXPECT_EQ(log.count("Rules: Instrument has rules in more than one definitions cache."), 1u);
    EXPECT_EQ(log.count("Rules: Envelope is in more than one definitions cache."), 1u);
}

// Through the definition cache's archive: everything but the settings.
TEST(RulesStore, ArchiveRoundTripDropsOnlyTheSettings)
{
    Ply_sound_catalogue catalogue;
    ASSERT_TRUE(catalogue.m_rules.parseRulesXml(
        "<?xml version='1.0'?><rule-set><instrument id='40'><setup><hairpin-cc value='3'/></setup>"
        "<dynamic-map id='VELO'><dynamic dynamic='pp' value='0.25'/></dynamic-map>"
        "<rule name='r' remark='label'><if duration-lt='0.5'/><if technique='pizzicato'/>"
        "<cc type='note-on-suffix' controller='1' value='2'/><end-gap min='0.1' max='0.3'/></rule></instrument>"
        "<envelope id='env1'><segment time='1' multiplier='0.5' power='2'/></envelope></rule-set>",
        0));
    Ply_rule_item branch;
    branch.m_rule_remark = u"branch";
    // Added by hand so that the comparison of m_branches below has something to compare.
    catalogue.m_rules.findRuleSet(40)->m_branches.push_back(branch);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(catalogue.writeDefinitionCacheBytes(bytes));
    Ply_sound_catalogue back;
    ASSERT_TRUE(back.readDefinitionCacheBytes(bytes));
    const Ply_rule_node& original = *catalogue.m_rules.findRuleSet(40);
    const Ply_rule_node* read = back.m_rules.findRuleSet(40);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_rules, original.m_rules);
    EXPECT_EQ(read->m_branches, original.m_branches);
    EXPECT_EQ(read->m_node_name, original.m_node_name);
    EXPECT_TRUE(read->m_settings.empty());
    // Shows that there were settings to drop; without it, the check above would also pass if the
    // parser had read none.
    EXPECT_FALSE(original.m_settings.empty());
    ASSERT_EQ(read->m_dynamic_maps.size(), 1u);
    EXPECT_EQ(read->m_dynamic_maps.begin()->second.m_values, original.m_dynamic_maps.begin()->second.m_values);
    ASSERT_NE(back.m_rules.findRuleEnvelope(plyCode("env1")), nullptr);
    EXPECT_EQ(back.m_rules.findRuleEnvelope(plyCode("env1"))->m_powers, std::vector<float>{2.0f});
}

}  // namespace
