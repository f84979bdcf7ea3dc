/*
 * Keeps rule sets and shared envelopes in maps keyed by id, and finds, adds, merges and orders
 * them. Lookups return pointers into those maps, which stay valid while other entries are added
 * but die when the store is cleared. When an id is already taken, the entry stored first stays and
 * the newcomer is dropped with a log message, except for envelopes under id 0. Sorting is a
 * separate step, to be run after rules have been added or merged if their order matters.
 */
#include "playback/sampler/ply_rule_tree.h"

#include "util/log.h"

#include <algorithm>
#include <bit>

bool Ply_rule_node::findRuleSetting(std::int32_t code, std::int32_t& value) const
{
    const auto found = m_settings.find(code);
    if (found == m_settings.end())
        return false;
    value = found->second;
    return true;
}

const Ply_dynamic_map* Ply_rule_node::findRuleDynamicMap(std::uint32_t id) const
{
    const auto found = m_dynamic_maps.find(id);
    return found != m_dynamic_maps.end() ? &found->second : nullptr;
}

// The bits are kept, not the rounded number: 0.5 is stored as 0x3F000000. Tests therefore compare
// equal by bit pattern, and 0.0 differs from -0.0.
void Ply_rule_item::addFloatTest(std::int32_t kind, float value)
{
    m_tests.push_back({kind, std::bit_cast<std::uint32_t>(value)});
}

void Ply_rule_tree::clearRulesStore()
{
    m_nodes.clear();
    m_envelope_src.clear();
    m_read_errors.clear();
}

const Ply_rule_node* Ply_rule_tree::findRuleSet(std::uint32_t id) const
{
    const auto found = m_nodes.find(id);
    return found != m_nodes.end() ? &found->second : nullptr;
}

Ply_rule_node* Ply_rule_tree::findRuleSet(std::uint32_t id)
{
    const auto found = m_nodes.find(id);
    return found != m_nodes.end() ? &found->second : nullptr;
}

// The name is used only for a new set; one that already exists keeps its own.
Ply_rule_node& Ply_rule_tree::findOrAddRuleSet(std::uint32_t id, const ustring& name)
{
    const auto [at, added] = m_nodes.try_emplace(id);
    if (added) {
        at->second.m_node_name = name;
        at->second.m_node_id = id;
    }
    return at->second;
}

const Ply_rule_node* Ply_rule_tree::firstRuleSet() const
{
    return m_nodes.empty() ? nullptr : &m_nodes.begin()->second;
}

// Id 0 skips the duplicate check, so each such envelope silently replaces the last.
void Ply_rule_tree::addRuleEnvelope(const Ply_envelope_source& envelope)
{
    const std::uint32_t id = envelope.m_envelope_id;
    if (id != 0 && m_envelope_src.count(id) != 0) {
        logMessage(kLogErrors, u"Sampler: attempt to add envelope with duplicate ID %u", id);
        return;
    }
    m_envelope_src[id] = envelope;
}

const Ply_envelope_source* Ply_rule_tree::findRuleEnvelope(std::uint32_t id) const
{
    if (id == 0)
        return nullptr;
    const auto found = m_envelope_src.find(id);
    return found != m_envelope_src.end() ? &found->second : nullptr;
}

void Ply_rule_tree::mergeRulesStore(const Ply_rule_tree& other)
{
    // A set goes in under its own id, which a damaged archive may give
    // apart from its key.
    for (const auto& [key, node] : other.m_nodes) {
        // The check uses the set's own id: key 5 with id 7 is stored under 7. If two sets of other
        // share an id, the one with the lower key wins.
        if (m_nodes.count(node.m_node_id) != 0) {
            logMessage(kLogErrors, u"Rules: Instrument has rules in more than one definitions cache.");
            continue;
        }
        m_nodes.emplace(node.m_node_id, node);
    }
    for (const auto& [key, envelope] : other.m_envelope_src) {
        const std::uint32_t id = envelope.m_envelope_id;
        if (id != 0 && m_envelope_src.count(id) != 0) {
            logMessage(kLogErrors, u"Rules: Envelope is in more than one definitions cache.");
            continue;
        }
        m_envelope_src[id] = envelope;
    }
}

// Rules with equal sort keys keep the order in which they were added. m_branches is not sorted.
void Ply_rule_tree::sortRuleSets()
{
    for (auto& [id, node] : m_nodes)
        std::stable_sort(node.m_rules.begin(), node.m_rules.end(),
                         [](const Ply_rule_item& a, const Ply_rule_item& b) { return a.m_rule_sort < b.m_rule_sort; });
}
