#pragma once
// What a rule set is while the rules editor holds it: the condition and
// action codes, the kinds the menus offer with their labels and written
// names, the named value tables, and the kind menus. Interface thread only.

#include "text/ustring.h"
#include "ui-guis/panels/ui_rules_editor.h"

#include <cstdint>
#include <memory>
#include <span>

namespace rules_vocabulary {

using ActionKind = UI_rules_editor::ActionKind;

// A four-character code, first character in the highest byte.
constexpr std::int32_t ruleCode(const char (&text)[5])
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])));
}

inline constexpr std::int32_t kConditionNone = ruleCode("none");
inline constexpr std::int32_t kConditionInstrumentId = ruleCode("inid");
inline constexpr std::int32_t kActionCodeNone = ruleCode("none");

// The value 128 stands for no controller in the settings pulldowns.
inline constexpr std::int32_t kNoController = 128;

// One offered condition kind: its code, menu label and written attribute.
struct Condition_kind {
    std::int32_t code;
    const char16_t* label;
    const char16_t* attribute;
};
// The offered kinds in menu order ("None" not among them).
std::span<const Condition_kind> conditionKinds();
// The attribute name of a condition code ("inid" included); empty otherwise.
ustring conditionAttributeName(std::int32_t code);

// A menu entry of a named value table: label, stored value, written name.
struct Named_entry {
    const char16_t* label;
    std::int32_t value;
    const char16_t* written;
};
std::span<const Named_entry> articulationTable();
std::span<const Named_entry> namedConditionTable();
std::span<const Named_entry> noteheadTable();
// Values are the placement codes.
std::span<const Named_entry> keyswitchPlacementTable();
// Written as the text of their code.
std::span<const Named_entry> builtinTechniqueTable();

// "note-on-prefix" .. "note-off-suffix"; empty for another code.
ustring keyswitchPlacementName(std::int32_t code);

// One offered action kind: its menu label and element name.
struct Action_kind_row {
    ActionKind kind;
    const char16_t* label;
};
// The offered kinds in menu order ("None" not among them).
std::span<const Action_kind_row> actionKinds();
// The element the writer names an action kind by; empty for kinds 0, 6, 7,
// 9, 12, 18, 19 and any other number.
ustring actionElementName(ActionKind kind);
bool isOfferedActionKind(ActionKind kind);
bool isOfferedConditionCode(std::int32_t code);

// The kind of a record code; 0 for codes the table lacks (the keyswitch
// placements among them).
ActionKind actionKindForCode(std::int32_t code);
// As actionKindForCode; a placement code is a keyswitch (note on or off)
// or a controller message by the status in value1's low byte.
ActionKind actionKindForMod(std::int32_t code, double value1);

// The editor's texts through the catalogue, context "ui_rules_editor".
ustring tr(const char16_t* text);

// New wide pulldowns, "None" first only for the current none.
std::shared_ptr<UI_control_pulldown> buildConditionKindMenu(Canvas_output* canvas, std::int32_t current);
std::shared_ptr<UI_control_pulldown> buildActionKindMenu(Canvas_output* canvas, ActionKind current);

}  // namespace rules_vocabulary
