#pragma once
// Internal to the rules reader: one read of a rules document into a store.

#include "playback/sampler/ply_rule_tree.h"
#include "util/util_markup.h"

#include <cstdint>

class Ply_rules_reader {
public:
    Ply_rules_reader(Ply_rule_tree& store, const Util_markup& markup, std::uint32_t default_id)
        : m_store(store), m_markup(markup), m_default_id(default_id)
    {}

    // The children of the "rule-set" element; false at the first fault,
    // with what was added before it kept.
    bool readRuleSet(std::int32_t elem);

private:
    // Logs the message and keeps it in the store's read errors.
    void report(const char16_t* format, ...);
    bool readGroup(std::int32_t elem, const ustring& name);
    void readEnvelope(std::int32_t elem);
    bool readDynamicMap(std::int32_t elem, Ply_rule_node& node);
    void readSetup(std::int32_t elem, Ply_rule_node& node);
    bool readRule(std::int32_t elem, Ply_rule_node& node);
    bool readTest(std::int32_t elem, const ustring& label, Ply_rule_item& rule);
    // A modification element; false when name is none or the element fails.
    bool readModification(std::int32_t elem, const ustring& name, Ply_rule_item& rule);

    ustring attrib(std::int32_t elem, const char16_t* name) const { return m_markup.attribAt(elem, name); }
    std::int32_t firstChild(std::int32_t elem) const { return m_markup.elemAt(elem).firstChild; }
    std::int32_t nextSibling(std::int32_t elem) const { return m_markup.elemAt(elem).nextSibling; }

    Ply_rule_tree& m_store;
    const Util_markup& m_markup;
    std::uint32_t m_default_id;
};
