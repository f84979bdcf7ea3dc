#pragma once
// One entry of an instrument list: what a part can be set up with (names,
// transposition, staff layout, groups, MIDI and import data), copied out
// whole by every look-up. Text read from packets is kept as UTF-16 units;
// the wide-string fields are plain ustrings. Enum fields hold the
// property's stored code.

#include "score/values/score_pitch.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Core_packet;
class Core_packet_list;

struct UI_instrument_name_pair {
    unit_vector m_name;  // the full name
    unit_vector m_abbr;

    bool operator==(const UI_instrument_name_pair&) const = default;
};

// "Sounding direction" (1 none, 2 up, 3 down), "Sounding pitch" (spelled
// index 1..21 of written C's sounding note) and the two octave counts.
struct UI_instrument_sounding {
    std::int32_t m_direction = 1;
    std::int32_t m_pitch = 2;
    std::uint8_t m_octave = 0;
    std::uint8_t m_c_octave = 0;

    bool operator==(const UI_instrument_sounding&) const = default;
};

class UI_instrument_entry {
public:
    UI_instrument_entry() = default;
    UI_instrument_entry(const UI_instrument_entry&) = default;
    UI_instrument_entry& operator=(const UI_instrument_entry&) = default;
    ~UI_instrument_entry() = default;

    bool operator==(const UI_instrument_entry&) const = default;

    // Writes the entry into an "Instrument" packet with kind as its
    // "Playback link". An enum code outside its table, or a packet type that
    // does not carry a property, raises the packet error.
    void writeInstrumentPacket(std::int32_t kind, Core_packet& packet) const;

    // ---- an instrument preset's packets (ui_instrument_presets.cpp). A
    // packet whose property cannot be read is logged and passed over.
    // Link 1 ("Default"), mixer group "Preset", gliss chromatic, then each
    // packet in order: an enabled slot-0 "Plugin setting" with an id and
    // data makes the entry a user preset (link 6) of that plug-in; "List
    // instrument", "Instrument" and "Rules" packets add what they hold.
    void readPresetPackets(const Core_packet_list& packets);
    // Each property when present; "Setup group" into m_setup_group_text.
    void readListInstrumentPacket(const Core_packet& packet);
    void readInstrumentPacket(const Core_packet& packet);
    // One library's four-character id is found in both byte orders; it is
    // stored in one.
    static std::uint32_t storedPluginId(std::uint32_t id);
    static constexpr std::uint32_t kPlkPluginId = 0x50483130;
    static constexpr std::uint32_t kPlkReversedPluginId = 0x30314850;

    std::uint32_t m_instrument_id = 0;
    unit_vector m_setup_denote;
    bool m_sounds_enabled = false;
    std::vector<UI_instrument_name_pair> m_names;  // the first is the usual name
    std::vector<UI_instrument_sounding> m_soundings;
    UI_instrument_sounding m_sounding;  // the one read last
    std::uint8_t m_range_low = 0;  // MIDI keys
    std::uint8_t m_range_high = 0;
    std::uint32_t m_drum_set_id = 0;
    std::int32_t m_gliss_style = 1;  // 1 none, 2 slide, 3 chromatic, 4 piano, 5 harp
    std::vector<Score_pitch> m_fixed_pitches;
    std::uint16_t m_bracket_group = 0;
    std::uint16_t m_barline_group = 0;
    std::uint16_t m_tempo_group = 0;
    unit_vector m_mixer_group;
    std::uint32_t m_orchestral_order = 0;
    // "Part setup type": 1 standard, 2 grand, 3 organ, 4 tablature, 5
    // standard and tab, 6 drum set, 7 percussion.
    std::int32_t m_part_setup_type = 1;
    std::int32_t m_clef_type = 1;  // treble
    std::vector<Score_pitch> m_tab_tuning;
    std::vector<std::uint8_t> m_tab_shortening;
    float m_track_gain = 0.0f;  // dB
    std::uint32_t m_midi_bus = 0;  // the bus of a ReWire entry
    std::uint8_t m_midi_channel = 0;  // 1..16 in MIDI and ReWire entries
    std::uint8_t m_midi_program = 0;
    std::uint32_t m_plugin_id = 0;
    std::vector<std::uint8_t> m_plugin_data;
    std::vector<float> m_plugin_params;
    unit_vector m_export_name;
    std::vector<ustring> m_import_names;
    // "Import genre": 1 none, 2 chamber, 3 orchestral, 4 wind band, 5 choral,
    // 6 pop jazz.
    std::int32_t m_import_genre = 1;
    std::vector<std::uint8_t> m_gm_import;  // General MIDI programs that find this entry
    std::uint8_t m_gm_export = 0;
    std::uint32_t m_compat_id = 0;
    std::int32_t m_show_transposition = 1;  // 1 none, 2 in key
    std::uint32_t m_upgrade_id = 0;  // the built-in entry that replaces a legacy one
    std::int32_t m_playback_link = 3;
    ustring m_preset_source;
    ustring m_rules_name;
    ustring m_rules_data;
    ustring m_setup_group_text;
};
