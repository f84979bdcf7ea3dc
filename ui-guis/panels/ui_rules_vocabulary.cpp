// The rules editor's vocabularies and kind menus.
#include "ui-guis/panels/ui_rules_vocabulary.h"

#include "util/util_localization.h"

#include <cmath>

namespace rules_vocabulary {

namespace {

// Serves the rules editor's menus and its text writer from static tables of codes, labels and
// written names. The lookups scan a table from the top and take the first match; a miss gives an
// empty string, false or ActionKind::none, and callers test for that. The two menu builders add
// entries in array order, so moving a row moves its menu entry. The returned spans view constant
// arrays that live as long as the program, and nothing here keeps changing state.
constexpr Condition_kind kConditionKinds[] = {
    {ruleCode("artc"), u"Articulation is", u"articulation"},
    {ruleCode("nart"), u"No articulation", u"no-articulation"},
    {ruleCode("conT"), u"Condition is true", u"condition"},
    {ruleCode("conF"), u"Condition is false", u"not-condition"},
    {ruleCode("comp"), u"Component id is", u"component"},
    {ruleCode("duGT"), u"Duration >", u"duration-gt"},
    {ruleCode("duLT"), u"Duration <", u"duration-lt"},
    {ruleCode("duGE"), u"Duration >=", u"duration-ge"},
    {ruleCode("duLE"), u"Duration <=", u"duration-le"},
    {ruleCode("dyGE"), u"Dynamic >=", u"dynamic-ge"},
    {ruleCode("dyLE"), u"Dynamic <=", u"dynamic-le"},
    {ruleCode("flgT"), u"Flag", u"flag"},
    {ruleCode("flgF"), u"Not Flag", u"not-flag"},
    {ruleCode("ghos"), u"Is Ghost", u"ghost"},
    {ruleCode("chan"), u"MIDI Channel is", u"midi-channel"},
    {ruleCode("symb"), u"Note Symbol is", u"note-symbol"},
    {ruleCode("pith"), u"Pitch is", u"pitch"},
    {ruleCode("strn"), u"String is", u"string"},
    {ruleCode("tecT"), u"Technique is on", u"technique"},
    {ruleCode("tecF"), u"Technique is not", u"not-technique"},
    {ruleCode("norm"), u"No techniques", u"no-techniques"},
    {ruleCode("user"), u"User technique", u"user-technique"},
};

// Rows are sorted by label, not by value. The values cover 2 to 14 once each, and conditionValue
// in the writer names only that range, so a new row with a value outside it would be written as
// empty text.
constexpr Named_entry kArticulations[] = {
    {u"Accent", 6, u"accent"},
    {u"Dash", 2, u"dash"},
    {u"Legato accent", 7, u"legato-accent"},
    {u"Legato strong accent", 11, u"legato-strong-accent"},
    {u"Mezzo-staccato", 5, u"mezzo-staccato"},
    {u"Soft start", 14, u"soft-start"},
    {u"Staccato", 3, u"staccato"},
    {u"Staccato accent", 8, u"staccato-accent"},
    {u"Staccato strong accent", 12, u"staccato-strong-accent"},
    {u"Staccatissimo", 4, u"staccatissimo"},
    {u"Staccatissimo accent", 9, u"staccatissimo-accent"},
    {u"Staccatissimo strong accent", 13, u"staccatissimo-strong-accent"},
    {u"Strong accent", 10, u"strong-accent"},
};

// The values run from 1 to 15 without gaps, though the rows follow the menu order. The writer
// names a condition through flowConditionName rather than the third column, so a renamed entry
// must be changed in both places to stay in step.
constexpr Named_entry kNamedConditions[] = {
    {u"Breath mark", 8, u"breath-mark"},
    {u"Note after note", 1, u"note-after-note"},
    {u"Note before note", 2, u"note-before-note"},
    {u"Note after same", 3, u"note-after-same"},
    {u"Open tie", 7, u"open-tie"},
    {u"Same string up", 13, u"same-string-up"},
    {u"Same string down", 14, u"same-string-down"},
    {u"Slide up", 9, u"slide-up"},
    {u"Slide up into", 10, u"slide-up-into"},
    {u"Slide down", 11, u"slide-down"},
    {u"Slide down into", 12, u"slide-down-into"},
    {u"Slurred attack", 5, u"slurred-attack"},
    {u"Slurred release", 6, u"slurred-release"},
    {u"Under slur", 4, u"under-slur"},
    {u"With sustain pedal", 15, u"with-sustain-pedal"},
};

constexpr Named_entry kNoteheads[] = {
    {u"Circle x", 4, u"circle x"},
    {u"Diamond", 5, u"diamond"},
    {u"Slashed", 3, u"slashed"},
    {u"Triangle", 2, u"triangle"},
    {u"x", 1, u"x"},
};

// These codes serve three purposes: they are the values of the placement pulldown, the source of
// the written "type" attribute, and the test by which actionKindForMod recognises a keyswitch or
// controller record.
constexpr Named_entry kPlacements[] = {
    {u"After note-off", ruleCode("ofsx"), u"note-off-suffix"},
    {u"After note-on", ruleCode("onsx"), u"note-on-suffix"},
    {u"Before note-off", ruleCode("ofpx"), u"note-off-prefix"},
    {u"Before note-on", ruleCode("onpx"), u"note-on-prefix"},
};

constexpr Named_entry kBuiltinTechniques[] = {
    {u"Tremolo", ruleCode("trem"), u"trem"},
    {u"Trill (half-step)", ruleCode("trhf"), u"trhf"},
    {u"Trill (whole-step)", ruleCode("trwh"), u"trwh"},
    {u"Minor third shake", ruleCode("min3"), u"min3"},
    {u"Major third shake", ruleCode("maj3"), u"maj3"},
    {u"Harmonic", ruleCode("harm"), u"harm"},
    {u"Doit", ruleCode("doit"), u"doit"},
    {u"Fall (short)", ruleCode("fall"), u"fall"},
    {u"Fall (long)", ruleCode("lfal"), u"lfal"},
    {u"Rip", ruleCode("rips"), u"rips"},
    {u"Shake", ruleCode("shak"), u"shak"},
    {u"Scoop", ruleCode("scop"), u"scop"},
    {u"Palm mute (guitar/bass)", ruleCode("palm"), u"palm"},
    {u"Slap (guitar/bass)", ruleCode("slap"), u"slap"},
};

// Keyswitch and controller are offered here but have no row in kActionCodes, because their records
// carry a placement code instead. Kinds found only in kActionCodes, such as note_order, can be
// read from a record but are not in the menu.
constexpr Action_kind_row kActionKinds[] = {
    {ActionKind::channel_change, u"Channel change"},
    {ActionKind::component_stop, u"Component stop"},
    {ActionKind::duration_change, u"Duration change"},
    {ActionKind::dynamic_change, u"Dynamic change"},
    {ActionKind::fixed_end_gap, u"Fixed end gap"},
    {ActionKind::fixed_pitch, u"Fixed pitch"},
    {ActionKind::relative_end_gap, u"Relative end gap"},
    {ActionKind::controller, u"Send CC"},
    {ActionKind::keyswitch, u"Send keyswitch"},
    {ActionKind::set_flag, u"Set flag"},
    {ActionKind::unset_flag, u"Unset flag"},
    {ActionKind::set_technique, u"Set technique"},
    {ActionKind::unset_technique, u"Unset technique"},
    {ActionKind::component_id, u"Set component id"},
    {ActionKind::transpose, u"Transpose"},
    {ActionKind::trill, u"Trill"},
    {ActionKind::velocity_change, u"Velocity change"},
    {ActionKind::volume_change, u"Volume change"},
};

// Ties a record code to its kind and element name. Several codes may share one kind ("tril",
// "trtm" and "trdl" all give trill), so a code leads to one kind but a kind does not lead back to
// one code. Rows of the same kind need the same element, since actionElementName stops at the
// first.
struct Code_kind {
    std::int32_t code;
    ActionKind kind;
    const char16_t* element;
};

// Record codes by kind; an empty element is a kind the writer has no name for.
constexpr Code_kind kActionCodes[] = {
    {ruleCode("sflg"), ActionKind::set_flag, u"set-flag"},
    {ruleCode("uflg"), ActionKind::unset_flag, u"unset-flag"},
    {ruleCode("stec"), ActionKind::set_technique, u"set-technique"},
    {ruleCode("utec"), ActionKind::unset_technique, u"unset-technique"},
    {ruleCode("aenv"), ActionKind::attack_envelope, u"attack-envelope"},
    {ruleCode("adur"), ActionKind::attack_duration, u""},
    {ruleCode("asmp"), ActionKind::attack_sample, u""},
    {ruleCode("renv"), ActionKind::release_envelope, u"release-envelope"},
    {ruleCode("rdur"), ActionKind::release_duration, u""},
    {ruleCode("rset"), ActionKind::release_sampleset, u"release-sampleset"},
    {ruleCode("rpit"), ActionKind::release_sound, u"release-sound"},
    {ruleCode("vari"), ActionKind::variation, u""},
    {ruleCode("durc"), ActionKind::duration_change, u"duration-change"},
    {ruleCode("volc"), ActionKind::volume_change, u"volume-change"},
    {ruleCode("dync"), ActionKind::dynamic_change, u"dynamic-change"},
    {ruleCode("fgap"), ActionKind::fixed_end_gap, u"end-gap"},
    {ruleCode("rgap"), ActionKind::relative_end_gap, u"end-gap"},
    {ruleCode("sart"), ActionKind::sample_start, u""},
    {ruleCode("dely"), ActionKind::initial_delay, u""},
    {ruleCode("fixp"), ActionKind::fixed_pitch, u"fixed-pitch"},
    {ruleCode("comp"), ActionKind::component_id, u"component"},
    {ruleCode("cstp"), ActionKind::component_stop, u"component-stop"},
    {ruleCode("tril"), ActionKind::trill, u"trill"},
    {ruleCode("trtm"), ActionKind::trill, u"trill"},
    {ruleCode("trdl"), ActionKind::trill, u"trill"},
    {ruleCode("tran"), ActionKind::transpose, u"transpose"},
    {ruleCode("velc"), ActionKind::velocity_change, u"velocity-change"},
    {ruleCode("chan"), ActionKind::channel_change, u"channel-change"},
    {ruleCode("ofon"), ActionKind::note_order, u"note-order"},
};

// MIDI status bytes with the channel bits at zero, to be compared with a value already masked by
// 0xF0.
constexpr std::int32_t kStatusNoteOff = 0x80;
constexpr std::int32_t kStatusNoteOn = 0x90;
constexpr std::int32_t kStatusController = 0xB0;

bool isPlacementCode(std::int32_t code)
{
    for (const Named_entry& row : kPlacements)
        if (row.value == code)
            return true;
    return false;
}

}  // namespace

std::span<const Condition_kind> conditionKinds()
{
    return kConditionKinds;
}

// The instrument id is tested apart because it has no table row: the menu never offers it, yet a
// loaded condition of that code still gets a name. ConditionLine::isWritable reads an empty result
// as a condition that must not be written.
ustring conditionAttributeName(std::int32_t code)
{
    if (code == kConditionInstrumentId)
        return u"instrument-id";
    for (const Condition_kind& row : kConditionKinds)
        if (row.code == code)
            return row.attribute;
    return {};
}

// False for "none" and for the instrument id as well, since neither has a row, even though the
// latter has an attribute name.
bool isOfferedConditionCode(std::int32_t code)
{
    for (const Condition_kind& row : kConditionKinds)
        if (row.code == code)
            return true;
    return false;
}

std::span<const Named_entry> articulationTable()
{
    return kArticulations;
}

std::span<const Named_entry> namedConditionTable()
{
    return kNamedConditions;
}

std::span<const Named_entry> noteheadTable()
{
    return kNoteheads;
}

std::span<const Named_entry> keyswitchPlacementTable()
{
    return kPlacements;
}

std::span<const Named_entry> builtinTechniqueTable()
{
    return kBuiltinTechniques;
}

ustring keyswitchPlacementName(std::int32_t code)
{
    for (const Named_entry& row : kPlacements)
        if (row.value == code)
            return row.written;
    return {};
}

std::span<const Action_kind_row> actionKinds()
{
    return kActionKinds;
}

bool isOfferedActionKind(ActionKind kind)
{
    for (const Action_kind_row& row : kActionKinds)
        if (row.kind == kind)
            return true;
    return false;
}

// Keyswitch and controller are answered before the scan because kActionCodes has no row for them.
// A row with an empty element gives the same result as no row, and writeRuleSetXml then leaves the
// action out.
ustring actionElementName(ActionKind kind)
{
    if (kind == ActionKind::keyswitch)
        return u"key-switch";
    if (kind == ActionKind::controller)
        return u"cc";
    for (const Code_kind& row : kActionCodes)
        if (row.kind == kind)
            return row.element;
    return {};
}

// Placement codes come back as none, and actionKindForMod depends on that to know that it must
// look at the value.
ActionKind actionKindForCode(std::int32_t code)
{
    for (const Code_kind& row : kActionCodes)
        if (row.code == code)
            return row.kind;
    return ActionKind::none;
}

// Tries the plain code first and reads value1 only for a placement code that has no kind of its
// own. With "onpx" and 147 (0x93) the masked status is 0x90, a keyswitch; 178 (0xB2) gives 0xB0, a
// controller; 192 (0xC0) matches neither and gives none.
ActionKind actionKindForMod(std::int32_t code, double value1)
{
    const ActionKind kind = actionKindForCode(code);
    // The finite and magnitude tests must come before the cast below, because converting NaN,
    // infinity or an out-of-range double to an integer is undefined.
    if (kind != ActionKind::none || !isPlacementCode(code) || !std::isfinite(value1) || std::fabs(value1) > 2e9)
        return kind;
    // The mask drops the channel bits and everything above the low byte, so data packed higher up
    // does no harm: 15504 (0x3C90) still yields 0x90.
    const std::int32_t status = static_cast<std::int32_t>(static_cast<std::int64_t>(value1) & 0xF0);
    if (status == kStatusNoteOn || status == kStatusNoteOff)
        return ActionKind::keyswitch;
    if (status == kStatusController)
        return ActionKind::controller;
    return ActionKind::none;
}

ustring tr(const char16_t* text)
{
    return translate(text, "ui_rules_editor");
}

// "None" is added only when it is the current code, so a condition that already has a kind cannot
// be set back to none from this menu.
std::shared_ptr<UI_control_pulldown> buildConditionKindMenu(Canvas_output* canvas, std::int32_t current)
{
    auto menu = std::make_shared<UI_control_pulldown>(canvas, 0, true);
    if (current == kConditionNone)
        menu->addEntry(tr(u"None"), kConditionNone);
    for (const Condition_kind& row : kConditionKinds)
        menu->addEntry(tr(row.label), row.code);
    // Selecting comes last, because the entry for the current code has to be in the menu first.
    menu->selectValue(current);
    return menu;
}

// Entry values are the numbers of the enum, not record codes, so a selection has to be cast back
// to ActionKind.
std::shared_ptr<UI_control_pulldown> buildActionKindMenu(Canvas_output* canvas, ActionKind current)
{
    auto menu = std::make_shared<UI_control_pulldown>(canvas, 0, true);
    // "None" is stored as 0 while the selection below casts current to an integer, so the two
    // match only as long as ActionKind::none is 0.
    if (current == ActionKind::none)
        menu->addEntry(tr(u"None"), 0);
    for (const Action_kind_row& row : kActionKinds)
        menu->addEntry(tr(row.label), static_cast<std::int32_t>(row.kind));
    menu->selectValue(static_cast<std::int32_t>(current));
    return menu;
}

}  // namespace rules_vocabulary
