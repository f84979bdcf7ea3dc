#pragma once
// The editing state's keys: the modifiers as the view last read them, the
// bindings of the three chosen key maps and their names, and the keys of a
// multi-key binding typed so far. One per window; its window's thread.

#include "text/ustring.h"
#include "ui/state/ui_state_values.h"

#include <cstdint>
#include <utility>
#include <vector>

class UI_key_input {
public:
    // ---- modifiers
    bool shift() const { return m_keymod_shift; }
    // Ctrl here, Cmd on the other platform.
    bool control() const { return m_keymod_cmdctl; }
    bool alt() const { return m_keymod_alt; }
    // How many of Shift, Ctrl and Alt setModifiers found held.
    std::int32_t modifierCount() const { return m_keymod_count; }
    bool capsLock() const { return m_caps_lock; }
    // All of them as a key or click reads them, the count with them.
    void setModifiers(bool shift, bool control, bool alt, bool caps_lock);
    // One flag alone; the count stays as it was.
    void setShift(bool held) { m_keymod_shift = held; }
    void setControl(bool held) { m_keymod_cmdctl = held; }
    void setAlt(bool held) { m_keymod_alt = held; }
    void setModifierCount(std::int32_t count) { m_keymod_count = count; }
    void setCapsLock(bool on) { m_caps_lock = on; }

    // ---- the typed sequence
    const ustring& sequence() const { return m_key_sequence; }
    void setSequence(const ustring& keys) { m_key_sequence = keys; }
    // The sequence emptied, and with it the binding's wish to keep it.
    void clearSequence();
    // The binding that matched last keeps the typed sequence after it fires.
    bool keepKeys() const { return m_keep_keys; }
    void setKeepKeys(bool keep) { m_keep_keys = keep; }

    // ---- bindings, in the order the maps were read
    const std::vector<UI_key_mapping>& mappings() const { return m_key_mappings; }
    void setMappings(std::vector<UI_key_mapping> mappings) { m_key_mappings = std::move(mappings); }
    void addMapping(const UI_key_mapping& mapping) { m_key_mappings.push_back(mapping); }
    void clearMappings() { m_key_mappings.clear(); }

    // ---- the chosen maps' names (a file name without ".tpk")
    const ustring& keyboardMapName() const { return m_keyboard_map_name; }
    const ustring& numpadMapName() const { return m_numpad_map_name; }
    const ustring& stepEntryMapName() const { return m_step_entry_map_name; }
    void setKeyboardMapName(const ustring& name) { m_keyboard_map_name = name; }
    void setNumpadMapName(const ustring& name) { m_numpad_map_name = name; }
    void setStepEntryMapName(const ustring& name) { m_step_entry_map_name = name; }

    // A fresh window's modifiers and no wish to keep keys; the sequence, the
    // bindings and the map names survive.
    void reset();

private:
    bool m_keymod_shift = false;
    bool m_keymod_cmdctl = false;
    bool m_keymod_alt = false;
    std::int32_t m_keymod_count = 0;
    bool m_caps_lock = false;
    ustring m_key_sequence;
    std::vector<UI_key_mapping> m_key_mappings;
    bool m_keep_keys = false;
    ustring m_keyboard_map_name;
    ustring m_numpad_map_name;
    ustring m_step_entry_map_name;
};
