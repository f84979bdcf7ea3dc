/*
 * Turns the techniques list markup into lookup tables and answers from them which playing
 * techniques an instrument has and how much room each takes. loadTechniquesList parses the file,
 * lets readTechniquesList fill a fresh set of tables and installs it with setTechniquesTables. The
 * queries read g_tables without a lock, so the tables have to be in place before the first reader.
 * A technique is a short text code packed into 32 bits, and lookups for an instrument combine its
 * own entries with those stored under id 0 of its link kind.
 */
#include "ui-guis/palettes/ui_techniques_list.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "playback/dispatcher/ply_control.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_expression.h"
#include "text/text_convert.h"
#include "ui-guis/palettes/ui_palette_table.h"
#include "util/app_data_folder.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <algorithm>

namespace {

// Replaced as a whole by setTechniquesTables. techniquesTables hands out a reference to this
// object, so a caller that keeps the reference sees the new contents after a replacement.
Techniques_tables g_tables;

struct Builtin_technique {
    const char16_t* code;
    std::int32_t command;
};

// Doit, short fall, long fall, rip, shake, scoop and the preset expression.
constexpr Builtin_technique kBuiltinTechniques[] = {
    {u"doit", ENUM_UI_COMMAND_XDIT}, {u"fall", ENUM_UI_COMMAND_XFLL}, {u"lfal", ENUM_UI_COMMAND_XSFL},
    {u"rips", ENUM_UI_COMMAND_XRIP}, {u"shak", ENUM_UI_COMMAND_XSHK}, {u"scop", ENUM_UI_COMMAND_XSCP},
    {u"pres", ENUM_UI_COMMAND_PRSX},
};

// All entries from the expression list share this key. Built-in entries with a smaller palette key
// sort before them, and those with the same key after them, because the expressions are added
// first and the sort is stable.
constexpr std::uint16_t kExpressionOrderKey = 10;
constexpr std::int32_t kBuiltinTextStyle = 24;
// One entry stands for each group of picking and fingering techniques and
// takes the group's room; the group's members take none.
constexpr std::int32_t kPickingGroupWidth = 9;
constexpr std::int32_t kFingeringGroupWidth = 11;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

ustring_view trimmed(ustring_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::int32_t linkKindOf(ustring_view name)
{
    // A name whose lookup gives 0 falls back to the default kind, so its element is still
    // recorded.
    const std::uint16_t code = enumCodeFromText(PROP_PLAYBACK_LINK, trimmed(name));
    return code == 0 ? ENUM_PLAYBACK_LINK_DEFAULT : std::int32_t(code);
}

std::int32_t instrumentIdOf(ustring_view text)
{
    std::int32_t id = 0;
    // Text that is not a number gives 0, the id that stands for the whole kind, so such an element
    // applies to every instrument of its link kind.
    return parseInt(trimmed(text), id) ? id : 0;
}

void addTechnique(Techniques_tables& tables, const Technique_key& key, std::uint32_t code, bool forced)
{
    // Sets absorb repeated elements. forced_techniques is indexed the other way round, from code
    // to instruments, because isTechniqueAvailable starts from a code.
    tables.technique_keys.insert(key);
    tables.instrument_techniques[key].insert(code);
    if (forced)
        tables.forced_techniques[code].insert(key);
}

// The playback link kind the sound is asked about: the built-in kinds as the
// third, the plug-in kinds as the fifth.
std::int32_t soundLinkKind(std::int32_t kind)
{
    // Both range tests depend on the numeric order of the enumeration. A kind outside the two
    // ranges is asked about as itself.
    if (kind >= ENUM_PLAYBACK_LINK_DEFAULT && kind <= ENUM_PLAYBACK_LINK_BUILT_IN_3)
        return ENUM_PLAYBACK_LINK_BUILT_IN_3;
    if (kind >= ENUM_PLAYBACK_LINK_VSTI && kind <= ENUM_PLAYBACK_LINK_TESTVSTI)
        return ENUM_PLAYBACK_LINK_VSTI;
    return kind;
}

bool holds(const std::set<std::uint32_t>& set, std::int32_t code)
{
    // A definition uses 0 for having no such technique, while an empty technique text also packs
    // to 0. Without this test the two would match.
    return code != 0 && set.count(std::uint32_t(code)) != 0;
}

}  // namespace

std::uint32_t techniqueCode(ustring_view text)
{
    // Worked example: "rips" is 0x72, 0x69, 0x70, 0x73 and packs to 0x72697073; "ab" gives 0x6162.
    // Characters after the fourth are ignored, so "falls" and "fall" have the same code.
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < text.size() && i < 4; ++i)
        code = (code << 8) | (std::uint32_t(text[i]) & 0xFFu);
    return code;
}

void readTechniquesList(Util_markup& markup, const std::map<std::uint32_t, std::uint32_t>& upgrade,
                        Techniques_tables& tables)
{
    // Starting from empty tables keeps a second read from mixing with the first.
    tables = Techniques_tables{};
    for (const Builtin_technique& builtin : kBuiltinTechniques)
        tables.builtin_technique_commands[techniqueCode(builtin.code)] = builtin.command;
    while (markup.findElem(u"instrument-techniques")) {
        while (markup.findChildElem(u"instrument-technique")) {
            const std::int32_t element = markup.currentChild();
            // Any non-empty value of the attribute counts, whatever it says.
            const bool forced = !markup.attribAt(element, u"force-valid").empty();
            ustring link, id, technique;
            bool hasLink = false, hasId = false, hasTechnique = false;
            if (markup.intoElem()) {
                while (markup.findChildElem()) {
                    const std::int32_t child = markup.currentChild();
                    const ustring name = markup.tagNameAt(child);
                    // The children may come in any order, and the first of each name wins. The
                    // flag, rather than an empty value, marks it as taken, so an empty first
                    // element still shuts out a later one.
                    const auto take = [&](const char16_t* wanted, ustring& value, bool& taken) {
                        if (!taken && name == wanted) {
                            value = markup.dataAt(child);
                            taken = true;
                        }
                    };
                    take(u"link", link, hasLink);
                    take(u"instrument-id", id, hasId);
                    take(u"technique", technique, hasTechnique);
                }
                // Paired with a successful intoElem; leaving without having entered would lift the
                // cursor one level too far and lose the place in the list.
                markup.outOfElem();
            }
            const std::int32_t kind = linkKindOf(link);
            const std::int32_t instrument = instrumentIdOf(id);
            const std::uint32_t code = techniqueCode(technique);
            addTechnique(tables, {kind, instrument}, code, forced);
            if (kind != ENUM_PLAYBACK_LINK_BUILT_IN_3)
                continue;
            // A negative id would turn into a huge unsigned key, so it is treated as having no
            // counterpart.
            const auto found = instrument < 0 ? upgrade.end() : upgrade.find(std::uint32_t(instrument));
            const std::int32_t legacy = found == upgrade.end() ? 0 : std::int32_t(found->second);
            // Entries of the third built-in kind are repeated for the second. If the map takes 40
            // to 7, id 40 also adds id 7 there; an id without a counterpart adds nothing, since
            // its 0 would grant the technique to the whole kind. An element that itself has id 0
            // does mean the whole kind and is carried over.
            if (legacy != 0 || instrument == 0)
                addTechnique(tables, {ENUM_PLAYBACK_LINK_BUILT_IN_2, legacy}, code, forced);
        }
    }
}

void loadTechniquesList()
{
    const ustring path = appDataPath(u"Lists", u"TechniquesList.xml");
    Util_markup markup;
    ustring error;
    if (!loadMarkupFile(path, markup, error)) {
        logMessage(kLogErrors, u"UI_palette: could not parse techniques list (%s)", error.c_str());
        // An empty document lets the normal path run on: the loops find no element, and the tables
        // end up with just the built-in commands.
        markup.setDoc(u"");
    }
    std::map<std::uint32_t, std::uint32_t> upgrade;
    UI_instrument_list::buildUpgradeMap(UI_instrument_list::legacy(), upgrade);
    Techniques_tables tables;
    readTechniquesList(markup, upgrade, tables);
    setTechniquesTables(std::move(tables));
}

void setTechniquesTables(Techniques_tables tables)
{
    g_tables = std::move(tables);
}

const Techniques_tables& techniquesTables()
{
    return g_tables;
}

std::vector<Technique_entry> techniqueEntries(std::int32_t playlink, std::int32_t instrumentId)
{
    std::set<std::uint32_t> codes;
    // The result is the union of the instrument's own techniques and those of its kind. With
    // instrumentId 0 both keys are equal, and the set drops the repeats.
    for (const Technique_key& key : {Technique_key{playlink, instrumentId}, Technique_key{playlink, 0}}) {
        const auto found = g_tables.instrument_techniques.find(key);
        if (found != g_tables.instrument_techniques.end())
            codes.insert(found->second.begin(), found->second.end());
    }
    std::vector<Technique_entry> entries;
    if (codes.empty())
        return entries;
    for (const Score_expression_def& def : getExpressionList()) {
        if (!holds(codes, def.m_ident_num) && !holds(codes, def.m_note_technique) &&
            !holds(codes, def.m_start_technique))
            continue;
        Technique_entry entry;
        // A definition can match by any of its three codes, but the entry carries one: the note
        // technique first, then the start technique, then the identifier.
        entry.code = std::uint32_t(def.m_note_technique != 0    ? def.m_note_technique
                                   : def.m_start_technique != 0 ? def.m_start_technique
                                                                : def.m_ident_num);
        entry.command = def.m_ui_command;
        entry.glyph = paletteGlyphOf(def.m_ui_command);
        entry.name = def.m_text;
        entry.style_id = def.m_style_id;
        entry.order_key = kExpressionOrderKey;
        entries.push_back(std::move(entry));
    }
    // Second pass, for codes that no expression entry carries. They are kept only if their command
    // has a glyph, since the name they get is a mere question mark.
    for (std::uint32_t code : codes) {
        if (std::any_of(entries.begin(), entries.end(), [&](const Technique_entry& e) { return e.code == code; }))
            continue;
        const auto command = g_tables.builtin_technique_commands.find(code);
        Technique_entry entry;
        entry.code = code;
        entry.command = command == g_tables.builtin_technique_commands.end() ? 0 : command->second;
        entry.glyph = paletteGlyphOf(entry.command);
        entry.order_key = std::uint16_t(paletteOrderKeyOf(entry.command));
        entry.name = u"?";
        entry.style_id = kBuiltinTextStyle;
        if (entry.glyph != 0)
            entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Technique_entry& a, const Technique_entry& b) { return a.order_key < b.order_key; });
    return entries;
}

bool isTechniqueAvailable(std::uint32_t code, std::int32_t playlink, std::int32_t instrumentId)
{
    // The sound is asked first, and without a dispatcher or after a no, the forced list decides. A
    // negative id is not passed on, as the unsigned conversion would make it a large valid-looking
    // number. The forced list is searched with the original kind, not the folded one used for the
    // sound.
    if (Ply_control* dispatcher = getDispatcher())
        if (instrumentId >= 0 &&
            dispatcher->canPlayInstrumentVariant(soundLinkKind(playlink), std::uint32_t(instrumentId), code))
            return true;
    const auto found = g_tables.forced_techniques.find(code);
    if (found == g_tables.forced_techniques.end())
        return false;
    return found->second.count({playlink, instrumentId}) != 0 || found->second.count({playlink, 0}) != 0;
}

std::int32_t techniqueWidth(const Technique_entry& entry)
{
    const std::uint32_t code = entry.code;
    if (code == techniqueCode(u"pckc"))
        return kPickingGroupWidth;
    if (code == techniqueCode(u"fngt"))
        return kFingeringGroupWidth;
    // The group's single entry has already claimed the room: pckc counts 9, and pcka, pcki, pckm
    // and pckp add 0.
    for (const char16_t* grouped : {u"fng1", u"fng2", u"fng3", u"fng4", u"fng5", u"pcka", u"pcki", u"pckm", u"pckp"})
        if (code == techniqueCode(grouped))
            return 0;
    // A glyph takes one unit and a text entry one per character, so a five-letter name without a
    // glyph takes 5.
    return entry.glyph != 0 ? 1 : std::int32_t(entry.name.size());
}

std::vector<std::int32_t> builtinTechniqueCommandList()
{
    // The map yields ascending packed codes, not the order of the built-in table: doit, fall,
    // lfal, pres, rips, scop, shak. The list is empty until tables have been read.
    std::vector<std::int32_t> commands;
    for (const auto& [code, command] : g_tables.builtin_technique_commands)
        commands.push_back(command);
    return commands;
}
