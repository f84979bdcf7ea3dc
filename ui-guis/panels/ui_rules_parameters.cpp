// The rules editor's value lists and glyph buttons.
#include "ui-guis/panels/ui_rules_parameters.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_resources.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_tables.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_build.h"
#include "ui-guis/panels/ui_rules_vocabulary.h"
#include "ui-interface/ui_interface_layout.h"
#include "ui/state/ui_preset_list.h"

#include <algorithm>
#include <map>
#include <string>

using namespace rules_vocabulary;

namespace rules_parameters {

namespace {

constexpr std::int32_t kMidiValues = 128;
// Half-steps in either direction, so the transpose list runs from -60 to 60 and has 121 entries.
constexpr std::int32_t kTransposeLimit = 60;
// Both ends are included: levels 3 to 12 make ten entries, and the level itself is the entry's
// value.
constexpr std::int32_t kDynamicFirst = 3;
constexpr std::int32_t kDynamicLast = 12;
constexpr float kGlyphSize = 17;
// The add and remove signs are ordinary code points that makeGlyphButton draws with the QelPalette
// font, so they depend on that font being used.
constexpr char16_t kGlyphAdd = u'\uFF31';
constexpr char16_t kGlyphRemove = u'\uFF30';

ustring number(std::int32_t n)
{
    return utf8StringToWide(std::to_string(n));
}

// Replaces the first occurrence of the mark. The length is fixed at 3, so a mark has to be three
// characters long, like %1%. A pattern without the mark comes back unchanged.
ustring replaced(ustring text, const char16_t* mark, const ustring& by)
{
    const std::size_t at = text.find(mark);
    if (at != ustring::npos)
        text.replace(at, 3, by);
    return text;
}

// Labels are translated when the list is filled, while the table's value travels with the entry.
// Selecting by value therefore works the same in each language.
void fillTable(UI_control_pulldown& pulldown, std::span<const Named_entry> table)
{
    for (const Named_entry& row : table)
        pulldown.addEntry(tr(row.label), row.value);
}

}  // namespace

void fillNamedConditionList(UI_control_pulldown& pulldown)
{
    fillTable(pulldown, namedConditionTable());
}

void fillArticulationList(UI_control_pulldown& pulldown)
{
    fillTable(pulldown, articulationTable());
}

void fillDynamicList(UI_control_pulldown& pulldown)
{
    for (std::int32_t level = kDynamicFirst; level <= kDynamicLast; ++level)
        pulldown.addEntry(dynamicText(level), level);
}

void fillStringList(UI_control_pulldown& pulldown)
{
    // The first string has a label of its own, so the loop for the plain numbers starts at 2.
    pulldown.addEntry(tr(u"1 (highest)"), 1);
    for (std::int32_t n = 2; n <= 7; ++n)
        pulldown.addEntry(number(n), n);
}

void fillNoteheadList(UI_control_pulldown& pulldown)
{
    fillTable(pulldown, noteheadTable());
}

void fillTrueFalseList(UI_control_pulldown& pulldown)
{
    pulldown.addEntry(tr(u"True"), 1);
    pulldown.addEntry(tr(u"False"), 0);
}

void fillOnOffList(UI_control_pulldown& pulldown)
{
    pulldown.addEntry(tr(u"On"), 1);
    pulldown.addEntry(tr(u"Off"), 0);
}

void fillChannelList(UI_control_pulldown& pulldown)
{
    // Values count from 1, as the labels do: "Channel 1" has the value 1, not 0.
    for (std::int32_t n = 1; n <= 16; ++n)
        pulldown.addEntry(replaced(tr(u"Channel %1%"), u"%1%", number(n)), n);
}

void fillKeyswitchPlacementList(UI_control_pulldown& pulldown)
{
    fillTable(pulldown, keyswitchPlacementTable());
}

namespace {

// The 128-entry lists, built once per thread and label pattern: rows of a
// large rule set fill hundreds of them.
struct Midi_list_cache {
    // The translated pattern the entries were made from. It acts as the cache key, so a change of
    // language leads to a rebuild.
    ustring m_pattern;
    std::vector<UI_pulldown_entry> m_entries;
};

// Appends 128 entries, values 0 to 127. The label function runs only when the cache is rebuilt, so
// whatever its text depends on, apart from the number, has to be part of the pattern.
template <class Label>
void fillMidiList(UI_control_pulldown& pulldown, Midi_list_cache& cache, const ustring& pattern, Label label)
{
    // The test for emptiness covers the first call; the comparison covers a later change of
    // pattern.
    if (cache.m_entries.empty() || cache.m_pattern != pattern) {
        cache.m_pattern = pattern;
        cache.m_entries.clear();
        for (std::int32_t n = 0; n < kMidiValues; ++n) {
            const ustring text = label(pattern, n);
            cache.m_entries.push_back({text, text, n});
        }
    }
    // Copies the entries behind those the pulldown already holds, keeping the rule that list
    // builders append.
    pulldown.m_entries.insert(pulldown.m_entries.end(), cache.m_entries.begin(), cache.m_entries.end());
}

}  // namespace

void fillPitchList(UI_control_pulldown& pulldown)
{
    // Each list function has its own cache. Sharing one would make lists with different patterns
    // throw out each other's entries.
    thread_local Midi_list_cache cache;
    fillMidiList(pulldown, cache, tr(u"%1% (%2%)"), [](const ustring& pattern, std::int32_t n) {
        Score_pitch pitch;
        pitch.spellInKey(static_cast<std::uint8_t>(n), 2, 1, false);
        pitch.respellWithin(0, 1);
        // The marks are filled one after the other: for 60, "%1% (%2%)" becomes "60 (%2%)", and
        // then the pitch name goes between the brackets.
        return replaced(replaced(pattern, u"%1%", number(n)), u"%2%", pitch.toString());
    });
}

void fillVelocityList(UI_control_pulldown& pulldown)
{
    thread_local Midi_list_cache cache;
    fillMidiList(pulldown, cache, tr(u"Velocity %1%"),
                 [](const ustring& pattern, std::int32_t n) { return replaced(pattern, u"%1%", number(n)); });
}

void fillControllerList(UI_control_pulldown& pulldown)
{
    thread_local Midi_list_cache cache;
    // The two names are part of the pattern's key: a new catalogue renames them.
    const ustring key = tr(u"%1% %2%") + u"\n" + tr(u"(Volume)") + u"\n" + tr(u"(Expression)");
    // The pattern argument is ignored here because it is the joined key, not a format. The label
    // asks for the translations again; controller 7 becomes "7 (Volume)" and 11 becomes "11
    // (Expression)".
    fillMidiList(pulldown, cache, key, [](const ustring&, std::int32_t n) {
        const ustring name = n == 7 ? tr(u"(Volume)") : n == 11 ? tr(u"(Expression)") : ustring();
        return replaced(replaced(tr(u"%1% %2%"), u"%1%", number(n)), u"%2%", name);
    });
}

void fillControllerValueList(UI_control_pulldown& pulldown)
{
    thread_local Midi_list_cache cache;
    // Plain numbers need no translation, so the pattern is constant and each thread builds this
    // list once.
    fillMidiList(pulldown, cache, u"%1%", [](const ustring&, std::int32_t n) { return number(n); });
}

void fillDynamicChangeList(UI_control_pulldown& pulldown)
{
    for (std::int32_t n = -4; n <= 4; ++n)
        pulldown.addEntry(number(n), n);
}

void fillTransposeList(UI_control_pulldown& pulldown)
{
    const ustring pattern = tr(u"%1% half-steps %2%");
    const ustring lower = tr(u"lower");
    const ustring higher = tr(u"higher");
    // The sign moves into the word while the value keeps it: -12 reads "12 half-steps lower" and
    // 12 reads "12 half-steps higher". Zero takes the "higher" wording.
    for (std::int32_t i = -kTransposeLimit; i <= kTransposeLimit; ++i)
        pulldown.addEntry(replaced(replaced(pattern, u"%1%", number(i < 0 ? -i : i)), u"%2%", i < 0 ? lower : higher),
                          i);
}

void fillTechniqueList(UI_control_pulldown& pulldown)
{
    // Code unit order; a later entry of one label replaces the code.
    std::map<ustring, std::int32_t> byLabel;
    for (const Score_expression_def& def : getExpressionList())
        if (!def.m_name.empty())
            byLabel[def.m_name] = def.m_ident_num;
    // Built-in techniques are entered second, so they win over an expression with the same label.
    for (const Named_entry& row : builtinTechniqueTable())
        byLabel[tr(row.label)] = row.value;
    for (const auto& [label, code] : byLabel)
        pulldown.addEntry(label, code);
}

void fillUserTechniqueList(UI_control_pulldown& pulldown, const UI_preset_list* presets)
{
    // The value 0 stands for no technique and is present even without presets, so a line can
    // select it as its start.
    pulldown.addEntry(tr(u"None"), 0);
    if (!presets)
        return;
    std::vector<ustring> names;
    presets->identifiers(names);
    std::vector<ustring> done;
    for (const ustring& name : names) {
        // The same identifier can turn up more than once; its techniques are listed the first time
        // only, in the order the identifiers arrive.
        if (std::find(done.begin(), done.end(), name) != done.end())
            continue;
        done.push_back(name);
        std::vector<UI_preset_entry> techniques;
        presets->techniquesOf(name, techniques);
        for (const UI_preset_entry& technique : techniques)
            pulldown.addEntry(technique.m_text + u" (" + number(technique.m_number) + u")", technique.m_number);
    }
}

std::int32_t firstNamedTechnique()
{
    // First in the order of the expression list, which need not be the first entry of the sorted
    // pulldown.
    for (const Score_expression_def& def : getExpressionList())
        if (!def.m_name.empty())
            return def.m_ident_num;
    // Without a named expression the first built-in is used, so that table must have at least one
    // row.
    return builtinTechniqueTable().front().value;
}

ustring writtenPitchName(std::int32_t midiKey)
{
    Score_pitch pitch;
    // Clamping comes before the narrowing to eight bits: 300 becomes 127, where the bare cast
    // would wrap it to 44.
    pitch.spellInKey(static_cast<std::uint8_t>(std::clamp(midiKey, 0, kMidiValues - 1)), 2, 1, false);
    return pitch.toString();
}

// Reads the low 16 bits of the code; higher bits are dropped by the cast.
std::int32_t midiKeyOfPitchCode(std::uint32_t code)
{
    Score_pitch pitch;
    pitch.fromCode(static_cast<std::uint16_t>(code));
    return pitch.midiKey();
}

// The opposite direction of midiKeyOfPitchCode. Keys outside 0 to 127 are clamped, and the
// spelling is the one writtenPitchName uses.
std::uint32_t pitchCodeOfMidiKey(std::int32_t midiKey)
{
    Score_pitch pitch;
    pitch.spellInKey(static_cast<std::uint8_t>(std::clamp(midiKey, 0, kMidiValues - 1)), 2, 1, false);
    return pitch.toCode();
}

// The button is appended at once, so the order of calls decides its place in the layout. The
// caller still has to set the command value and the shift.
std::shared_ptr<UI_interface_area> makeGlyphButton(UI_interface_layout& parent, Canvas_output* canvas,
                                                   std::int32_t command)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_background = false;
    area->m_draw_border = false;
    area->m_border_pixel = false;
    area->m_uicmd = command;
    auto item = std::make_shared<UI_item_text>(canvas);
    item->m_shadow = false;
    item->m_height_from_font = true;
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    item->m_highlighted_box_stroke = item->m_highlighted_box_fill = false;
    Canvas_fontspec font;
    font.m_font_family = u"QelPalette";
    font.m_font_size = kGlyphSize;
    // Stays empty for a command that is neither an add nor a remove.
    ustring glyph;
    if (command == ENUM_UI_COMMAND_ARCD || command == ENUM_UI_COMMAND_ARAC)
        glyph = ustring(1, kGlyphAdd);
    else if (command == ENUM_UI_COMMAND_DRCD || command == ENUM_UI_COMMAND_DRAC)
        glyph = ustring(1, kGlyphRemove);
    // Black is the starting colour when there is no canvas; readableOn may still exchange it for a
    // label colour that stands out from the panel.
    const Canvas_color label = readableOn(
        canvas ? canvas->themeColorsForId(kElementControlLabel).m_stroke : Canvas_color{0, 0, 0, 1}, kRulesPanelColor);
    item->setText(canvas, font, label, label, {1, 1, 1, 1}, glyph);
    area->addItem(item);
    parent.addArea(area);
    return area;
}

}  // namespace rules_parameters
