#pragma once
// The playback rules in memory: rule sets by id, each an ordered list of
// rules (tests and modifications), its settings and dynamic maps, and the
// envelopes the rules share. The store takes no lock: its one owner fills,
// clears and reads it, and keeps its users apart.

#include "playback/sampler/ply_dynamic_map.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A four-character code, first character in the highest byte.
constexpr std::uint32_t plyCode(const char (&text)[5])
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// The kind of a test not yet given one; no stored test has it.
inline constexpr std::int32_t kRuleTestNone = static_cast<std::int32_t>(plyCode("none"));

struct Ply_rule_test {
    std::int32_t m_type = kRuleTestNone;
    // Read by kind: a code, a number, a level, a pitch code, or the bit
    // pattern of a single-precision duration.
    std::uint32_t uint_value = 0;

    bool operator==(const Ply_rule_test&) const = default;
};

struct Ply_rule_mod {
    std::int32_t m_type = 0;
    double m_value1 = 0.0;
    double m_value2 = 0.0;
    std::string m_string;

    bool operator==(const Ply_rule_mod&) const = default;
};

struct Ply_rule_item {
    ustring m_rule_remark;
    std::uint32_t m_rule_sort = 0;
    bool m_is_legacy = false;
    bool m_is_enabled = true;
    // A rule applies to a note when every test holds.
    std::vector<Ply_rule_test> m_tests;
    std::vector<Ply_rule_mod> m_mods;

    void addTest(std::int32_t kind, std::uint32_t value) { m_tests.push_back({kind, value}); }
    // The operand's bit pattern goes into uint_value.
    void addFloatTest(std::int32_t kind, float value);

    bool operator==(const Ply_rule_item&) const = default;
};

struct Ply_rule_node {
    ustring m_node_name;
    ustring m_node_comments;
    std::uint32_t m_node_id = 0;
    std::vector<Ply_rule_item> m_rules;
    // Copied, merged and archived with the set; nothing here fills it.
    std::vector<Ply_rule_item> m_branches;
    // Not archived.
    std::map<std::int32_t, std::int32_t> m_settings;
    std::map<std::uint32_t, Ply_dynamic_map> m_dynamic_maps;

    void addRule(const Ply_rule_item& rule) { m_rules.push_back(rule); }
    void setRuleSetting(std::int32_t code, std::int32_t value) { m_settings[code] = value; }
    // False, value untouched, when the set has no such setting.
    bool findRuleSetting(std::int32_t code, std::int32_t& value) const;
    const Ply_dynamic_map* findRuleDynamicMap(std::uint32_t id) const;
};

class Ply_rule_tree {
public:
    // Rule sets ascending by id; entries never move when others are added.
    std::map<std::uint32_t, Ply_rule_node> m_nodes;
    std::map<std::uint32_t, Ply_envelope_source> m_envelope_src;
    // What the reader reported, in order, since the store was made or cleared.
    std::vector<ustring> m_read_errors;

    void clearRulesStore();
    bool isRulesStoreEmpty() const { return m_nodes.empty() && m_envelope_src.empty(); }
    const Ply_rule_node* findRuleSet(std::uint32_t id) const;
    Ply_rule_node* findRuleSet(std::uint32_t id);
    // The set with the id, else a new empty one with that name.
    Ply_rule_node& findOrAddRuleSet(std::uint32_t id, const ustring& name);
    const Ply_rule_node* firstRuleSet() const;
    // Keeps an envelope already stored under a non-zero id, with a message.
    void addRuleEnvelope(const Ply_envelope_source& envelope);
    // Null for id 0: an envelope under 0 is never found.
    const Ply_envelope_source* findRuleEnvelope(std::uint32_t id) const;
    // Copies other's sets and envelopes in; the ids this store holds win.
    void mergeRulesStore(const Ply_rule_tree& other);
    // Every set's rules by sort key, stable.
    void sortRuleSets();

    // The rules reader: adds what it reads and takes nothing back when it
    // fails part-way. True when the whole file or text was read.
    bool readRulesFile(const ustring& path);
    bool parseRulesXml(const std::string& text, std::uint32_t default_id);
};

// Largest rules file read.
inline constexpr std::size_t kMaxRulesFileBytes = 16u << 20;
