#pragma once
// QelAppPrefs: the program-wide preferences, kept in the registry below the
// application's root key ("Software/Scrivo Music/<product> <major>"): the
// values of "Preferences", the primary sample folder (the first value of
// "SamplePaths") and "UpdateURL" of "Debugging". Loading reads the machine's
// hive and then the user's over it; saving writes the user's hive. A value
// replaces a field only when it has the right type and passes the field's
// check; otherwise the field keeps what it had.
//
// The process has one record, filled on the main thread before the first
// window thread starts and saved after the last one has ended; in between the
// window threads read it and write their run-time switches (the docked panels,
// metronome, pre-roll and count-in, the mixer's), so it is reached only under
// its lock (lockedAppPreferences) or as a copy (appPreferencesCopy).

#include "platform/registry.h"
#include "text/ustring.h"
#include "ui/state/ui_quantize_settings.h"

#include <cstdint>
#include <mutex>

inline constexpr char16_t kPreferencesKey[] = u"Preferences";
inline constexpr char16_t kSamplePathsKey[] = u"SamplePaths";
inline constexpr char16_t kDebuggingKey[] = u"Debugging";

// "AudioAPI": default device, DirectSound, WASAPI, ASIO, and the null
// destination (no device: headless runs and tests play through it).
inline constexpr std::int32_t kAudioApiDefault = 2;
inline constexpr std::int32_t kAudioApiDirectSound = 5;
inline constexpr std::int32_t kAudioApiWasapi = 6;
inline constexpr std::int32_t kAudioApiAsio = 7;
inline constexpr std::int32_t kAudioApiNull = 8;

// "ScreenRenderer": 5 is the one renderer there is.
inline constexpr std::int32_t kScreenRendererSkia = 5;

struct QelAppPrefs {
    // Every field at its default.
    QelAppPrefs();

    // The defaults of the table; the sample folder is "Sounds" in the data
    // folder.
    void setDefaultPreferences();
    // Defaults, then the machine's hive, then the user's over it.
    void loadPreferences(const platform::RegistryHive& machine, const platform::RegistryHive& user,
                         const ustring& root);
    // The "Preferences" values and the primary sample folder of one hive.
    void readPreferences(const platform::RegistryHive& hive, const ustring& root);
    // "UpdateURL" of the user's "Debugging" key.
    void readDebuggingPreferences(const platform::RegistryHive& user, const ustring& root);
    // Writes every value but the sample folder and "UpdateURL" into the
    // user's hive and saves it. A failed save is not reported to the user;
    // the record keeps its values. False when the hive was not written.
    bool savePreferences(platform::RegistryHive& user, const ustring& root) const;

    bool operator==(const QelAppPrefs&) const = default;

    bool m_echo_note_entry;
    bool m_echo_selection;
    bool m_echo_midi_input;
    bool m_transpose_midi_input;
    bool m_keep_mixer_on_top;
    bool m_keep_video_on_top;
    bool m_enable_rewire;
    bool m_allow_discovery;
    // Empty, or one of the nine language codes.
    ustring m_language;
    ustring m_keyboard_map;
    ustring m_numpad_map;
    ustring m_step_entry_map;
    bool m_single_touch_entry;
    std::int32_t m_show_hud;
    ustring m_theme;
    bool m_legacy_dpi_scaling;
    bool m_check_for_updates;
    float m_global_tuning;
    // Decibels, -60 ... +6.
    float m_volume;
    std::int32_t m_audio_api;
    ustring m_audio_device_name;
    float m_sample_rate;
    std::int32_t m_direct_sound_specified;
    // Frames.
    std::int32_t m_direct_sound_batch;
    std::int32_t m_direct_sound_padding;
    std::uint8_t m_stempo_channel;
    // 0 ... 1.
    float m_stempo_sensitivity;
    ustring m_midi_input_a;
    // Written, never read back: the dialog offers no "All Devices".
    bool m_midi_input_all;
    // Ports A to D.
    ustring m_midi_output[4];
    bool m_metronome_in_record;
    bool m_metronome_in_playback;
    std::int32_t m_count_in_measures;
    bool m_preroll_in_record;
    bool m_preroll_click;
    std::int32_t m_record_minimum_velocity;
    std::int32_t m_record_minimum_duration;
    std::int32_t m_record_chord_looseness;
    std::int32_t m_record_split_point;
    bool m_record_use_tuplets;
    bool m_record_use_multivoice;
    bool m_record_guitar_channels;
    bool m_import_use_grand_staff;
    std::int32_t m_import_split_point;
    bool m_import_use_sequencer_staff;
    std::int32_t m_import_chord_looseness;
    bool m_import_use_tuplets;
    bool m_import_use_multivoice;
    bool m_show_docked_palette;
    bool m_show_docked_chord_library;
    bool m_show_docked_fretboard;
    bool m_show_docked_drumpad;
    bool m_show_docked_piano;
    bool m_show_handwriting_area;
    bool m_mixer_show_buses;
    bool m_mixer_show_master;
    bool m_alert_mixer_errors;
    bool m_alert_plugin_warnings;
    bool m_merge_to_arrangio;
    // Not stored: set by the preferences dialog for the current run.
    bool m_usage_history;
    std::uint32_t m_last_update;
    std::uint32_t m_app_log_mask;
    std::int32_t m_prop_exceptions;
    // Written, never read back: one renderer exists.
    std::int32_t m_screen_renderer;
    double m_screen_gamma;
    double m_screen_blackness;
    // The Debug menu and the Preferences' Debugging page, for the program's
    // developers; off for everyone else.
    bool m_developer_tools;
    ustring m_update_url;
    ustring m_sample_folder;
};

// The record of the process, its lock held for as long as this lives. The
// lock is not recursive: while holding it, call nothing that takes it again;
// copy out what a longer task needs. A member read in one expression,
// `lockedAppPreferences()->m_theme`, holds it to the end of that expression.
class Locked_preferences {
public:
    QelAppPrefs* operator->() const { return &m_record; }
    QelAppPrefs& operator*() const { return m_record; }

private:
    friend Locked_preferences lockedAppPreferences();
    Locked_preferences(std::mutex& lock, QelAppPrefs& record) : m_guard(lock), m_record(record) {}

    std::unique_lock<std::mutex> m_guard;
    QelAppPrefs& m_record;
};

// Any thread.
Locked_preferences lockedAppPreferences();
// A snapshot of the record, for readers that need no more. Any thread.
QelAppPrefs appPreferencesCopy();

// The quantizing options of recording ("Record...") and of imports
// ("Import..."); a looseness outside 1..10 is clamped, a negative split
// point taken as 0.
UI_quantize_settings recordQuantizeSettings(const QelAppPrefs& prefs);
UI_quantize_settings importQuantizeSettings(const QelAppPrefs& prefs);
