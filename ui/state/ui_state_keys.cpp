// Key maps: the keys part, the three map names, loading the bindings and
// matching a key.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "ui-interface/ui_tooltip_sources.h"
#include "ui/state/ui_key_maps.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"
#include "util/util_listed_file.h"

#include <cwctype>
#include <exception>
#include <optional>

namespace {

const char16_t* keyMapFolderName(UI_key_map_kind kind)
{
    // The keyboard kind leaves the switch and reaches the return at the end, which also serves a
    // value outside the enumeration.
    switch (kind) {
    case UI_key_map_kind::numpad:
        return kNumpadMapsFolder;
    case UI_key_map_kind::step_entry:
        return kStepEntryMapsFolder;
    case UI_key_map_kind::keyboard:
        break;
    }
    return kKeyboardMapsFolder;
}

bool keyMappingFlag(const Core_packet& packet, std::int32_t property)
{
    bool value = false;
    if (packet.canHaveProperty(property))
        packet.getBool(property, value);
    return value;
}

std::int32_t keyMappingCode(const Core_packet& packet, std::int32_t property, std::int32_t fallback)
{
    std::uint16_t code = 0;
    // A property that the packet cannot have, or that fails to read, gives the fallback, so a
    // binding need not spell it out.
    if (packet.canHaveProperty(property) && packet.getEnumCode(property, code) == kPacketOk)
        return code;
    return fallback;
}

// Locale-aware case mapping of one UTF-16 unit.
char16_t keyLowerCased(char16_t c)
{
    return static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
}

char16_t keyUpperCased(char16_t c)
{
    return static_cast<char16_t>(std::towupper(static_cast<std::wint_t>(c)));
}

}  // namespace

ustring keyMapFolder(UI_key_map_kind kind)
{
    return appDataSubfolder(keyMapFolderName(kind));
}

ustring keyMapFile(UI_key_map_kind kind, ustring_view name)
{
    return listedFilePath(keyMapFolder(kind), name, kKeyMapExtension);
}

UI_key_mapping keyMappingFromPacket(const Core_packet& packet)
{
    UI_key_mapping m;
    // What a packet leaves out becomes no command, no key symbol, key down, and false for the
    // flags. A binding without a symbol can be reached in matchKey through its character sequence
    // alone.
    m.m_uicmd = keyMappingCode(packet, PROP_UI_COMMAND, ENUM_UI_COMMAND_NONE);
    m.m_keyboard_sym = keyMappingCode(packet, PROP_KEYBOARD_SYMBOL, kKeySymbolNil);
    if (packet.canHaveProperty(PROP_KEYBOARD_SEQUENCE))
        packet.getString(PROP_KEYBOARD_SEQUENCE, m.m_keyboard_seq);
    m.m_keyboard_dir = keyMappingCode(packet, PROP_KEYBOARD_DIR, kKeyDirectionDown);
    m.m_keyboard_shift = keyMappingFlag(packet, PROP_KEYBOARD_SHIFT);
    m.m_keyboard_alt = keyMappingFlag(packet, PROP_KEYBOARD_ALT);
    m.m_keyboard_cmd_ctl = keyMappingFlag(packet, PROP_KEYBOARD_CMD_CTL);
    m.m_keymode_arrow = keyMappingFlag(packet, PROP_KEYMODE_ARROW);
    m.m_keymode_selected = keyMappingFlag(packet, PROP_KEYMODE_SELECTED);
    m.m_keymode_range_selected = keyMappingFlag(packet, PROP_KEYMODE_RANGE_SELECTED);
    m.m_keymode_playing = keyMappingFlag(packet, PROP_KEYMODE_PLAYING);
    m.m_keymode_entry = keyMappingFlag(packet, PROP_KEYMODE_ENTRY);
    m.m_keymode_note_entry = keyMappingFlag(packet, PROP_KEYMODE_NOTE_ENTRY);
    m.m_keymode_step = keyMappingFlag(packet, PROP_KEYMODE_STEP);
    m.m_keymode_parts_ctl = keyMappingFlag(packet, PROP_KEYMODE_PARTS_CTL);
    m.m_keep_keys = keyMappingFlag(packet, PROP_KEEP_KEYS);
    return m;
}

void appendKeyMappings(const Core_packet_list& packets, std::vector<UI_key_mapping>& out)
{
    for (const Core_packet_node* n = packets.firstNode(); n != packets.endNode(); n = n->m_next)
        out.push_back(keyMappingFromPacket(n->m_packet));
}

void UI_key_input::setModifiers(bool shift, bool control, bool alt, bool caps_lock)
{
    m_keymod_shift = shift;
    m_keymod_cmdctl = control;
    m_keymod_alt = alt;
    // Caps lock is stored but not counted: shift with alt gives 2 whatever its state.
    m_keymod_count = (shift ? 1 : 0) + (control ? 1 : 0) + (alt ? 1 : 0);
    m_caps_lock = caps_lock;
}

void UI_key_input::clearSequence()
{
    m_key_sequence.clear();
    m_keep_keys = false;
}

void UI_key_input::reset()
{
    // The typed sequence is left alone here; clearSequence is the method that drops it.
    m_keymod_shift = false;
    m_keymod_cmdctl = false;
    m_keymod_alt = false;
    m_keymod_count = 0;
    m_caps_lock = false;
    m_keep_keys = false;
}

void UI_state::setKeyboardMap(const ustring& name)
{
    // The comparison has to come before the new name is stored. The bindings themselves do not
    // change until loadKeyMaps runs.
    if (name != m_keys.keyboardMapName())
        markChanged(UI_change::tooltips);
    m_keys.setKeyboardMapName(name);
}

void UI_state::loadKeyMaps()
{
    std::vector<UI_key_mapping> mappings;
    // The order sets precedence: of two equally long matches matchKey keeps the earlier, so the
    // keyboard map wins over the numpad map, and that one over step entry.
    const std::pair<UI_key_map_kind, const ustring*> maps[] = {
        {UI_key_map_kind::keyboard, &m_keys.keyboardMapName()},
        {UI_key_map_kind::numpad, &m_keys.numpadMapName()},
        {UI_key_map_kind::step_entry, &m_keys.stepEntryMapName()},
    };
    for (const auto& [kind, name] : maps) {
        const ustring file = keyMapFile(kind, *name);
        if (file.empty())
            continue;
        // A damaged map adds nothing, and bindings appended before it stay.
        try {
            Core_storage storage;
            Core_packet_list packets;
            if (storage.readShippedPacketFile(file, packets))
                appendKeyMappings(packets, mappings);
        } catch (const std::exception&) {
        }
    }
    // The whole set is replaced at once, so the bindings of the former maps go even if no file
    // could be read.
    m_keys.setMappings(std::move(mappings));
}

std::int32_t UI_state::matchKey(char16_t c, std::int32_t key_type, std::int32_t direction)
{
    // 1. The erase key in and after playback.
    if (m_modes.mode() != kModePerform && key_type == kKeySymbolErase && direction == kKeyDirectionDown) {
        // During playback the erase key sets the flag and goes on to the bindings below. Once
        // playback has stopped, the set flag makes it return PLRW, ahead of the deletion in step
        // entry. The flag is not cleared here.
        if (m_modes.isPlaying())
            m_modes.setEraseWillRewind(true);
        else if (m_modes.eraseWillRewind())
            return ENUM_UI_COMMAND_PLRW;
        else if (m_modes.mode() == kModeStep)
            return ENUM_UI_COMMAND_DLEN;
    }

    // 2, 3. Shift carries the character's case.
    const char16_t k = m_keys.shift() ? keyUpperCased(c) : keyLowerCased(c);
    ustring single;
    ustring extended = m_keys.sequence();
    // With c equal to 0 single stays empty, which cannot match below, while extended is still the
    // sequence typed so far.
    if (k != 0) {
        single.push_back(k);
        extended.push_back(k);
    }

    // 4.
    const bool range_selected = m_selection.hasRangeSelection();
    const bool something_selected = !m_selection.objects().empty() || range_selected;
    const bool arrow_mode =
        (m_modes.mode() == kModeSelect && !something_selected) || m_modes.mode() == kModeRecordEngaged;
    const bool object_mode = m_modes.isObjectMode();
    const bool note_mode =
        m_modes.mode() == kModeNote || m_modes.mode() == kModeGrace || m_modes.mode() == kModeTabNote;

    // 5.
    std::size_t best_length = 0;
    std::int32_t result = ENUM_UI_COMMAND_NONE;
    for (const UI_key_mapping& m : m_keys.mappings()) {
        bool applies = false;
        // During playback the playing flag alone decides. Otherwise one fitting flag is enough:
        // the range flag adds a case to the arrow and selected flags and does not narrow them.
        if (m_modes.isPlaying()) {
            applies = m.m_keymode_playing;
        } else {
            bool a = m.m_keymode_arrow && arrow_mode;
            a = a || (something_selected && m.m_keymode_selected);
            applies = m.m_keymode_range_selected ? (range_selected || a) : a;
            applies = applies || (m.m_keymode_entry && object_mode);
            applies = applies || (m.m_keymode_note_entry && note_mode);
            applies = applies || (m.m_keymode_step && m_modes.mode() == kModeStep);
            applies = applies || (m.m_keymode_parts_ctl && m_modes.mode() == kModePartsControl);
        }
        if (!applies || m.m_keyboard_dir != direction)
            continue;
        if (key_type == kKeySymbolNil) {
            // Shift is not compared for characters, because k already carries it: a shifted a is
            // looked up as "A".
            if (m.m_keyboard_alt != m_keys.alt() || m.m_keyboard_cmd_ctl != m_keys.control())
                continue;
            // With "g" pending and c typed, the candidates are "c" and "gc". The longer match wins
            // wherever it stands in the list, and the strict comparison keeps the first of equals
            // and rules out an empty sequence. extended was built before the loop, so storing a
            // sequence here does not alter it.
            for (const ustring* candidate : {&single, &extended}) {
                if (m.m_keyboard_seq == *candidate && candidate->size() > best_length) {
                    result = m.m_uicmd;
                    m_keys.setSequence(*candidate);
                    m_keys.setKeepKeys(m.m_keep_keys);
                    best_length = candidate->size();
                }
            }
        } else if (key_type == m.m_keyboard_sym && m.m_keyboard_shift == m_keys.shift() &&
                   m.m_keyboard_alt == m_keys.alt() && m.m_keyboard_cmd_ctl == m_keys.control()) {
            // A named key takes the first binding that fits, with all three modifiers compared,
            // and ends the typed sequence.
            result = m.m_uicmd;
            m_keys.setSequence(ustring());
            break;
        }
    }

    // 6.
    if (result == ENUM_UI_COMMAND_TRNX)
        m_entry.setTriggerIntensity(-1.0f);
    // Without a match the result is ENUM_UI_COMMAND_NONE, and the pending sequence and the keep
    // flag are as they were, so clearing them is left to the caller.
    return result;
}

void UI_state::reloadTooltipSources()
{
    // The keyboard map's file is found by its current name, so a new name has to be stored before
    // this call.
    reloadTooltipSourceFiles(appDataPath(kTooltipListFolder, kTooltipListFile),
                             keyMapFile(UI_key_map_kind::keyboard, m_keys.keyboardMapName()));
}
