#pragma once
// The playing symbols of the legacy library's cross references: each
// symbol's group (which orders its rules) and name (which the rules'
// remarks carry), and the tests a symbol gives a rule.

#include "playback/sampler/ply_rule_tree.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct Ply_legacy_symbol {
    std::uint32_t id = 0;
    std::uint32_t group = 0;
    const char16_t* name = u"";
};

// In table order; an id may occur twice, the first row counts.
std::span<const Ply_legacy_symbol> legacySymbolTable();
// Null when the table lacks the id.
const Ply_legacy_symbol* findLegacySymbol(std::uint32_t id);

// What a symbol adds to a rule's tests.
enum class Legacy_symbol_tests {
    Tests,  // the tests were appended
    Silent,  // a symbol known to add none
    Unhandled,  // a symbol the test table lacks
};
Legacy_symbol_tests appendLegacySymbolTests(Ply_rule_item& rule, std::uint32_t symbol);
