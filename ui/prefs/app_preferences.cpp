/*
 * Fills the preferences record with defaults, lays registry values over them, writes the record
 * back, and hands the process's one instance out under a mutex. Loading runs the same reading pass
 * over two hives in turn, so a value in the second wins and a missing or rejected one leaves the
 * earlier result standing. Small reader and writer helpers bind a hive to one key path and convert
 * between registry values and field types. Reading and saving are separate lists of value names
 * that have to agree, or a setting will not survive a restart. The last functions turn the stored
 * recording and import options into clamped quantizing settings.
 */
#include "ui/prefs/app_preferences.h"

#include "ui/state/ui_key_maps.h"
#include "util/app_data_folder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace {

using platform::RegistryHive;
using platform::RegistryType;
using platform::RegistryValue;

// A stored text of at most this many bytes, its terminating zero included.
constexpr std::size_t kMaxPreferenceTextBytes = 256;
// The primary sample folder's buffers: name units and data bytes.
constexpr std::size_t kMaxSamplePathNameUnits = 199;
constexpr std::size_t kMaxSamplePathBytes = 500;

// The volume is clamped to these bounds when it is read, so a stored 9.0 becomes 6.0 and a stored
// -80.0 becomes -60.0.
constexpr float kMinVolume = -60.0f;
constexpr float kMaxVolume = 6.0f;
// Unlike the volume, a batch or padding outside its range is dropped, not clamped, and the field
// keeps its earlier value. The defaults of 512 and 3000 lie inside the ranges.
constexpr std::int32_t kMinDirectSoundBatch = 256;
constexpr std::int32_t kMaxDirectSoundBatch = 4096;
constexpr std::int32_t kMinDirectSoundPadding = 200;
constexpr std::int32_t kMaxDirectSoundPadding = 10000;

// Compared exactly, case included: "de" is accepted, while "DE" or a bare "en" is not.
constexpr const char16_t* kLanguageCodes[] = {u"en-US", u"en-GB", u"de", u"es", u"fr", u"it", u"ja", u"ko", u"zh-Hans"};
// Replaces a stored language that is not in the list. An unknown code therefore overrides what an
// earlier hive gave instead of leaving it alone.
constexpr char16_t kFallbackLanguage[] = u"en-US";
constexpr char16_t kSoundsFolderName[] = u"Sounds";
// The update feed is a setting of the deployment; none is built in.
constexpr char16_t kDefaultUpdateUrl[] = u"";

// The order matches the elements of m_midi_output, since loading and saving walk both arrays with
// one index.
constexpr const char16_t* kMidiOutputNames[] = {u"MIDIOutputA", u"MIDIOutputB", u"MIDIOutputC", u"MIDIOutputD"};

ustring preferencesKeyPath(const ustring& root, const char16_t* key)
{
    // With the root "Software/X" and the key "Preferences" this gives "Software/X/Preferences"; an
    // empty root gives the key alone, without a leading slash.
    return root.empty() ? ustring(key) : root + u'/' + key;
}

// Reads the values of one key of one hive.
class Preference_reader {
public:
    Preference_reader(const RegistryHive& hive, ustring key) : m_hive(hive), m_key(std::move(key)) {}

    // The common path for flags, integers and reals, which are all stored as 32-bit values. An
    // empty result means that there is nothing usable, and the callers then leave their field
    // untouched.
    std::optional<std::uint32_t> dword(const char16_t* name) const
    {
        const RegistryValue* v = m_hive.value(m_key, name);
        return v != nullptr ? platform::registryDword(*v) : std::nullopt;
    }
    void flag(const char16_t* name, bool& field) const
    {
        // Any nonzero number counts as true, though a save writes only 0 or 1.
        if (const auto v = dword(name))
            field = *v != 0;
    }
    void integer(const char16_t* name, std::int32_t& field) const
    {
        // The bits are reinterpreted as signed, so 0xFFFFFFFF reads as -1, the reverse of the cast
        // in Preference_writer::integer.
        if (const auto v = dword(name))
            field = static_cast<std::int32_t>(*v);
    }
    void unsignedInteger(const char16_t* name, std::uint32_t& field) const
    {
        if (const auto v = dword(name))
            field = *v;
    }
    std::optional<float> real(const char16_t* name) const
    {
        // The 32 bits are the float itself, not a number to convert: 0x3F800000 is 1.0. No range
        // is checked here, so a caller that needs one applies it afterwards.
        if (const auto v = dword(name))
            return std::bit_cast<float>(*v);
        return std::nullopt;
    }
    void real(const char16_t* name, float& field) const
    {
        if (const auto v = real(name))
            field = *v;
    }
    // Widens the stored float, so a double that was saved comes back with float precision: 1.4
    // returns as about 1.39999998.
    void real(const char16_t* name, double& field) const
    {
        if (const auto v = real(name))
            field = *v;
    }
    // A REG_SZ of at most 256 bytes, up to its first zero.
    std::optional<ustring> text(const char16_t* name) const
    {
        const RegistryValue* v = m_hive.value(m_key, name);
        // Text that is too long is refused as a whole rather than cut, so the field keeps its
        // former value.
        if (v == nullptr || v->type != RegistryType::sz || v->data.size() > kMaxPreferenceTextBytes)
            return std::nullopt;
        return platform::registryText(*v);
    }
    void text(const char16_t* name, ustring& field) const
    {
        if (auto v = text(name))
            field = std::move(*v);
    }

private:
    // Held by reference, so the hive must outlive the reader; the readers here are locals of the
    // functions that receive the hive.
    const RegistryHive& m_hive;
    ustring m_key;
};

// Sets values under one key and remembers whether any write failed. It changes only the hive
// object; the caller saves the hive afterwards.
class Preference_writer {
public:
    Preference_writer(RegistryHive& hive, ustring key) : m_hive(hive), m_key(std::move(key)) {}

    // A failed write is passed over; the next value is written.
    void flag(const char16_t* name, bool value) { m_ok &= m_hive.setDword(m_key, name, value ? 1 : 0); }
    void integer(const char16_t* name, std::int32_t value)
    {
        m_ok &= m_hive.setDword(m_key, name, static_cast<std::uint32_t>(value));
    }
    void unsignedInteger(const char16_t* name, std::uint32_t value) { m_ok &= m_hive.setDword(m_key, name, value); }
    void real(const char16_t* name, double value)
    {
        // Narrows to float before taking the bits, because the stored value has room for 32 bits
        // only. Preference_reader::real undoes the bit cast.
        m_ok &= m_hive.setDword(m_key, name, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
    }
    void text(const char16_t* name, const ustring& value) { m_ok &= m_hive.setText(m_key, name, value); }
    // True only while every write so far has succeeded. The &= operator does not short-circuit, so
    // one failure stays recorded without stopping the later writes.
    bool ok() const { return m_ok; }

private:
    RegistryHive& m_hive;
    ustring m_key;
    bool m_ok = true;
};

bool isLanguageCode(const ustring& text)
{
    return std::any_of(std::begin(kLanguageCodes), std::end(kLanguageCodes),
                       [&](const char16_t* code) { return text == code; });
}

}  // namespace

QelAppPrefs::QelAppPrefs()
{
    // The scalar members have no initializers in the struct, so this call is what gives them
    // defined values.
    setDefaultPreferences();
}

// Has to assign every field: the constructor relies on it, and loadPreferences uses it to wipe
// what an earlier load left. A new field needs a line here, and a stored one also needs matching
// lines in readPreferences and savePreferences.
void QelAppPrefs::setDefaultPreferences()
{
    m_echo_note_entry = true;
    m_echo_selection = true;
    m_echo_midi_input = true;
    m_transpose_midi_input = false;
    m_keep_mixer_on_top = false;
    m_keep_video_on_top = false;
    m_enable_rewire = false;
    m_allow_discovery = true;
    m_language.clear();
    m_keyboard_map = kDefaultKeyboardMapName;
    m_numpad_map = kDefaultNumpadMapName;
    m_step_entry_map = kDefaultStepEntryMapName;
    m_single_touch_entry = false;
    m_show_hud = 1;
    m_theme = u"Default";
    m_legacy_dpi_scaling = false;
    m_check_for_updates = true;
    m_global_tuning = 0.0f;
    m_volume = 0.0f;
    m_audio_api = kAudioApiDefault;
    m_audio_device_name.clear();
    m_sample_rate = 44100.0f;
    m_direct_sound_specified = 0;
    m_direct_sound_batch = 512;
    m_direct_sound_padding = 3000;
    m_stempo_channel = 0;
    m_stempo_sensitivity = 0.0f;
    m_midi_input_a = u"None";
    m_midi_input_all = false;
    for (ustring& port : m_midi_output)
        port = u"-";
    m_metronome_in_record = true;
    m_metronome_in_playback = false;
    m_count_in_measures = 1;
    m_preroll_in_record = true;
    m_preroll_click = true;
    m_record_minimum_velocity = 2;
    m_record_minimum_duration = 20;
    m_record_chord_looseness = 2;
    m_record_split_point = 60;
    m_record_use_tuplets = true;
    m_record_use_multivoice = false;
    m_record_guitar_channels = false;
    m_import_use_grand_staff = true;
    // Split point, looseness and the two flags for imports start from the shared quantizing
    // defaults, while the recording options above have literal values of their own. The casts are
    // needed because the record keeps these numbers signed.
    m_import_split_point = static_cast<std::int32_t>(kImportQuantizeDefaults.m_split_point);
    m_import_use_sequencer_staff = false;
    m_import_chord_looseness = static_cast<std::int32_t>(kImportQuantizeDefaults.m_chord_looseness);
    m_import_use_tuplets = kImportQuantizeDefaults.m_use_tuplets;
    m_import_use_multivoice = kImportQuantizeDefaults.m_use_multivoice;
    m_show_docked_palette = true;
    m_show_docked_chord_library = false;
    m_show_docked_fretboard = false;
    m_show_docked_drumpad = false;
    m_show_docked_piano = false;
    m_show_handwriting_area = true;
    m_mixer_show_buses = true;
    m_mixer_show_master = true;
    m_alert_mixer_errors = true;
    m_alert_plugin_warnings = true;
    m_merge_to_arrangio = true;
    m_usage_history = false;
    m_last_update = 0;
    m_app_log_mask = 1;
    m_prop_exceptions = 1;
    m_screen_renderer = kScreenRendererSkia;
    m_screen_gamma = 1.4;
    m_screen_blackness = 1.0;
    m_developer_tools = false;
    m_update_url = kDefaultUpdateUrl;
    // Looked up each time the defaults are set, so constructing a record makes this call too,
    // while copying one does not.
    m_sample_folder = appDataSubfolder(kSoundsFolderName);
}

void QelAppPrefs::loadPreferences(const RegistryHive& machine, const RegistryHive& user, const ustring& root)
{
    // Starting from the defaults keeps a second load from inheriting values that neither hive
    // holds. It also resets the fields that readPreferences does not touch, such as the update
    // address and m_usage_history.
    setDefaultPreferences();
    readPreferences(machine, root);
    // Must come after the machine's hive, because the later pass overwrites the earlier one value
    // by value.
    readPreferences(user, root);
}

// Does not reset anything first, so it can be laid over an earlier pass. What it leaves in a field
// may come from the defaults, the other hive or this one.
void QelAppPrefs::readPreferences(const RegistryHive& hive, const ustring& root)
{
    const Preference_reader r(hive, preferencesKeyPath(root, kPreferencesKey));
    r.flag(u"EchoNoteEntry", m_echo_note_entry);
    r.flag(u"EchoSelection", m_echo_selection);
    r.flag(u"EchoMIDIInput", m_echo_midi_input);
    r.flag(u"TransposeMIDIInput", m_transpose_midi_input);
    r.flag(u"KeepMixerOnTop", m_keep_mixer_on_top);
    r.flag(u"KeepVideoOnTop", m_keep_video_on_top);
    r.flag(u"EnableReWire", m_enable_rewire);
    r.flag(u"AllowDiscovery", m_allow_discovery);
    // An empty text is what a save writes when no language was chosen; it
    // reads back as none rather than as the fallback.
    if (const auto language = r.text(u"Language"))
        m_language = language->empty() || isLanguageCode(*language) ? *language : ustring(kFallbackLanguage);
    r.text(u"KeyboardMap", m_keyboard_map);
    r.text(u"NumpadMap", m_numpad_map);
    r.text(u"StepEntryMap", m_step_entry_map);
    r.flag(u"SingleTouchEntry", m_single_touch_entry);
    r.integer(u"ShowHUD", m_show_hud);
    r.text(u"Theme", m_theme);
    r.flag(u"LegacyDPIScaling", m_legacy_dpi_scaling);
    r.flag(u"CheckForUpdates", m_check_for_updates);
    r.real(u"GlobalTuning", m_global_tuning);
    // The comparison is written so that a NaN fails it and ends up as -60 instead of passing
    // through std::min.
    if (const auto volume = r.real(u"Volume"))
        m_volume = *volume > kMinVolume ? std::min(*volume, kMaxVolume) : kMinVolume;
    if (const auto api = r.dword(u"AudioAPI")) {
        // Only the known destinations are accepted. A stored 3, for instance, leaves the field at
        // the default or at the machine's choice.
        const auto v = static_cast<std::int32_t>(*api);
        if (v == kAudioApiDefault || v == kAudioApiDirectSound || v == kAudioApiWasapi || v == kAudioApiAsio ||
            v == kAudioApiNull)
            m_audio_api = v;
    }
    r.text(u"AudioDeviceName", m_audio_device_name);
    if (const auto rate = r.real(u"SampleRate")) {
        // Exact comparison works because both rates are whole numbers that a float represents
        // exactly. Other rates, such as 96000, are ignored.
        if (*rate == 44100.0f || *rate == 48000.0f)
            m_sample_rate = *rate;
    }
    r.integer(u"DirectSoundSpecified", m_direct_sound_specified);
    // Tests the field and not this hive's value: if the machine's hive set it to 1 and the user's
    // hive lacks it, the user's batch and padding are still read. When it is 0, both fields keep
    // what they had.
    if (m_direct_sound_specified != 0) {
        if (const auto batch = r.dword(u"DirectSoundBatch")) {
            const auto v = static_cast<std::int32_t>(*batch);
            // The signed cast above turns values from 0x80000000 up into negative numbers, which
            // the lower bound then rejects.
            if (v >= kMinDirectSoundBatch && v <= kMaxDirectSoundBatch)
                m_direct_sound_batch = v;
        }
        if (const auto padding = r.dword(u"DirectSoundPadding")) {
            const auto v = static_cast<std::int32_t>(*padding);
            if (v >= kMinDirectSoundPadding && v <= kMaxDirectSoundPadding)
                m_direct_sound_padding = v;
        }
    }
    // Keeps the low byte to fit the 8-bit field, so a stored 0x101 gives channel 1.
    if (const auto channel = r.dword(u"STempoChannel"))
        m_stempo_channel = static_cast<std::uint8_t>(*channel & 0xFF);
    // Limits the value to 0 to 1; as with the volume, a NaN falls to the lower end.
    if (const auto sensitivity = r.real(u"STempoSensitivity"))
        m_stempo_sensitivity = *sensitivity > 0.0f ? std::min(*sensitivity, 1.0f) : 0.0f;
    r.text(u"MIDIInputA", m_midi_input_a);
    for (int i = 0; i < 4; ++i)
        r.text(kMidiOutputNames[i], m_midi_output[i]);
    r.flag(u"MetronomeInRecord", m_metronome_in_record);
    r.flag(u"MetronomeInPlayback", m_metronome_in_playback);
    r.integer(u"CountInMeasures", m_count_in_measures);
    r.flag(u"PrerollInRecord", m_preroll_in_record);
    r.flag(u"PrerollClick", m_preroll_click);
    r.integer(u"RecordMinimumVelocity", m_record_minimum_velocity);
    r.integer(u"RecordMinimumDuration", m_record_minimum_duration);
    // Looseness and split point are taken as stored, without a range check. quantizeSettings
    // clamps them when they are used, so the record and the next save keep the original number.
    r.integer(u"RecordChordLooseness", m_record_chord_looseness);
    r.integer(u"RecordSplitPoint", m_record_split_point);
    r.flag(u"RecordUseTuplets", m_record_use_tuplets);
    r.flag(u"RecordUseMultivoice", m_record_use_multivoice);
    r.flag(u"RecordGuitarChannels", m_record_guitar_channels);
    r.flag(u"ImportUseGrandStaff", m_import_use_grand_staff);
    r.integer(u"ImportSplitPoint", m_import_split_point);
    r.flag(u"ImportUseSequencerStaff", m_import_use_sequencer_staff);
    r.integer(u"ImportChordLooseness", m_import_chord_looseness);
    // Registries written before the tuplets flag had a name of its own hold
    // only the multi-voice value, which both flags then take.
    if (r.dword(u"ImportUseTuplets"))
        r.flag(u"ImportUseTuplets", m_import_use_tuplets);
    else
        r.flag(u"ImportUseMultivoice", m_import_use_tuplets);
    // Read whichever branch ran above, since those fill only the tuplets flag.
    r.flag(u"ImportUseMultivoice", m_import_use_multivoice);
    r.flag(u"ShowDockedPalette", m_show_docked_palette);
    r.flag(u"ShowDockedChordLibrary", m_show_docked_chord_library);
    r.flag(u"ShowDockedFretboard", m_show_docked_fretboard);
    r.flag(u"ShowDockedDrumpad", m_show_docked_drumpad);
    r.flag(u"ShowDockedPiano", m_show_docked_piano);
    r.flag(u"ShowHandwritingArea", m_show_handwriting_area);
    r.flag(u"MixerShowBuses", m_mixer_show_buses);
    r.flag(u"MixerShowMaster", m_mixer_show_master);
    r.flag(u"AlertMixerErrors", m_alert_mixer_errors);
    r.flag(u"AlertPluginWarnings", m_alert_plugin_warnings);
    r.flag(u"MergeToArrangio", m_merge_to_arrangio);
    r.unsignedInteger(u"LastUpdate", m_last_update);
    r.unsignedInteger(u"AppLogMask", m_app_log_mask);
    r.integer(u"PropExceptions", m_prop_exceptions);
    // "MIDIInputAll" and "ScreenRenderer" are not read back.
    r.real(u"ScreenGamma", m_screen_gamma);
    r.real(u"ScreenBlackness", m_screen_blackness);
    r.flag(u"DeveloperTools", m_developer_tools);

    const ustring sample_paths = preferencesKeyPath(root, kSamplePathsKey);
    // Chosen by position, because the value's name is not fixed. This is why the lookup goes to
    // the hive directly instead of through the reader, and why it has its own, larger size limit.
    if (const RegistryValue* first = hive.valueAt(sample_paths, 0)) {
        if (first->type == RegistryType::sz && first->name.size() <= kMaxSamplePathNameUnits &&
            first->data.size() <= kMaxSamplePathBytes)
            m_sample_folder = platform::registryText(*first);
    }
}

// Call this after loadPreferences, whose reset to the defaults would otherwise discard the address
// read here. An empty stored text counts as missing.
void QelAppPrefs::readDebuggingPreferences(const RegistryHive& user, const ustring& root)
{
    const Preference_reader r(user, preferencesKeyPath(root, kDebuggingKey));
    if (auto url = r.text(u"UpdateURL"); url && !url->empty())
        m_update_url = std::move(*url);
}

// Writes the fields as they stand, without the range checks of loading: a volume of 9.0 in the
// record is stored as 9.0 and becomes 6.0 at the next load.
bool QelAppPrefs::savePreferences(RegistryHive& user, const ustring& root) const
{
    Preference_writer w(user, preferencesKeyPath(root, kPreferencesKey));
    w.flag(u"EchoNoteEntry", m_echo_note_entry);
    w.flag(u"EchoSelection", m_echo_selection);
    w.flag(u"EchoMIDIInput", m_echo_midi_input);
    w.flag(u"TransposeMIDIInput", m_transpose_midi_input);
    w.flag(u"KeepMixerOnTop", m_keep_mixer_on_top);
    w.flag(u"KeepVideoOnTop", m_keep_video_on_top);
    w.flag(u"EnableReWire", m_enable_rewire);
    w.flag(u"AllowDiscovery", m_allow_discovery);
    w.text(u"Language", m_language);
    w.text(u"KeyboardMap", m_keyboard_map);
    w.text(u"NumpadMap", m_numpad_map);
    w.text(u"StepEntryMap", m_step_entry_map);
    w.flag(u"SingleTouchEntry", m_single_touch_entry);
    w.integer(u"ShowHUD", m_show_hud);
    w.text(u"Theme", m_theme);
    w.flag(u"LegacyDPIScaling", m_legacy_dpi_scaling);
    w.flag(u"CheckForUpdates", m_check_for_updates);
    w.real(u"GlobalTuning", m_global_tuning);
    w.real(u"Volume", m_volume);
    w.integer(u"AudioAPI", m_audio_api);
    w.text(u"AudioDeviceName", m_audio_device_name);
    w.real(u"SampleRate", m_sample_rate);
    w.integer(u"DirectSoundSpecified", m_direct_sound_specified);
    w.integer(u"DirectSoundBatch", m_direct_sound_batch);
    w.integer(u"DirectSoundPadding", m_direct_sound_padding);
    w.unsignedInteger(u"STempoChannel", m_stempo_channel);
    w.real(u"STempoSensitivity", m_stempo_sensitivity);
    w.text(u"MIDIInputA", m_midi_input_a);
    w.flag(u"MIDIInputAll", m_midi_input_all);
    for (int i = 0; i < 4; ++i)
        w.text(kMidiOutputNames[i], m_midi_output[i]);
    w.flag(u"MetronomeInRecord", m_metronome_in_record);
    w.flag(u"MetronomeInPlayback", m_metronome_in_playback);
    w.integer(u"CountInMeasures", m_count_in_measures);
    w.flag(u"PrerollInRecord", m_preroll_in_record);
    w.flag(u"PrerollClick", m_preroll_click);
    w.integer(u"RecordMinimumVelocity", m_record_minimum_velocity);
    w.integer(u"RecordMinimumDuration", m_record_minimum_duration);
    w.integer(u"RecordChordLooseness", m_record_chord_looseness);
    w.integer(u"RecordSplitPoint", m_record_split_point);
    w.flag(u"RecordUseTuplets", m_record_use_tuplets);
    w.flag(u"RecordUseMultivoice", m_record_use_multivoice);
    w.flag(u"RecordGuitarChannels", m_record_guitar_channels);
    w.flag(u"ImportUseGrandStaff", m_import_use_grand_staff);
    w.integer(u"ImportSplitPoint", m_import_split_point);
    w.flag(u"ImportUseSequencerStaff", m_import_use_sequencer_staff);
    w.integer(u"ImportChordLooseness", m_import_chord_looseness);
    w.flag(u"ImportUseTuplets", m_import_use_tuplets);
    w.flag(u"ImportUseMultivoice", m_import_use_multivoice);
    w.flag(u"ShowDockedPalette", m_show_docked_palette);
    w.flag(u"ShowDockedChordLibrary", m_show_docked_chord_library);
    w.flag(u"ShowDockedFretboard", m_show_docked_fretboard);
    w.flag(u"ShowDockedDrumpad", m_show_docked_drumpad);
    w.flag(u"ShowDockedPiano", m_show_docked_piano);
    w.flag(u"ShowHandwritingArea", m_show_handwriting_area);
    w.flag(u"MixerShowBuses", m_mixer_show_buses);
    w.flag(u"MixerShowMaster", m_mixer_show_master);
    w.flag(u"AlertMixerErrors", m_alert_mixer_errors);
    w.flag(u"AlertPluginWarnings", m_alert_plugin_warnings);
    w.flag(u"MergeToArrangio", m_merge_to_arrangio);
    w.unsignedInteger(u"LastUpdate", m_last_update);
    w.unsignedInteger(u"AppLogMask", m_app_log_mask);
    w.integer(u"PropExceptions", m_prop_exceptions);
    w.integer(u"ScreenRenderer", m_screen_renderer);
    w.real(u"ScreenGamma", m_screen_gamma);
    w.real(u"ScreenBlackness", m_screen_blackness);
    w.flag(u"DeveloperTools", m_developer_tools);
    // The hive is saved only if every value was set. After a failed write save() is not called,
    // although the other values have already been changed in the hive object.
    return w.ok() && user.save();
}

namespace {

// Keeps the mutex beside the record it guards, so that both come into being together.
struct Shared_preferences {
    std::mutex lock;
    QelAppPrefs record;
};

Shared_preferences& sharedPreferences()
{
    // Built on the first call, which C++ makes safe even when several threads arrive at once.
    // Until loadPreferences has run on it, the record holds the defaults.
    static Shared_preferences shared;
    return shared;
}

}  // namespace

Locked_preferences lockedAppPreferences()
{
    Shared_preferences& shared = sharedPreferences();
    // Blocks until the mutex is free. The returned object owns the lock, so the caller's use of
    // the reference is covered until that object is destroyed.
    return Locked_preferences(shared.lock, shared.record);
}

QelAppPrefs appPreferencesCopy()
{
    // The temporary lock lives to the end of the return statement, so the whole copy is made under
    // it. Calling this while already holding the lock on the same thread would deadlock.
    return *lockedAppPreferences();
}

namespace {

UI_quantize_settings quantizeSettings(std::int32_t split_point, std::int32_t looseness, bool tuplets, bool multivoice)
{
    UI_quantize_settings settings;
    // Clamped while still signed: cast first, a -1 would become 4294967295 and end up at 127
    // instead of 0. A split point of 200 gives 127.
    settings.m_split_point = static_cast<std::uint32_t>(std::clamp(split_point, 0, 127));
    // A looseness of 0 becomes 1 and one of 15 becomes 10, while the recording default of 2 passes
    // unchanged.
    settings.m_chord_looseness = static_cast<std::uint32_t>(std::clamp(looseness, 1, 10));
    settings.m_use_tuplets = tuplets;
    settings.m_use_multivoice = multivoice;
    return settings;
}

}  // namespace

// Carries over only these four options; the minimum velocity and duration for recording stay in
// the record and must be read from there.
UI_quantize_settings recordQuantizeSettings(const QelAppPrefs& prefs)
{
    return quantizeSettings(prefs.m_record_split_point, prefs.m_record_chord_looseness, prefs.m_record_use_tuplets,
                            prefs.m_record_use_multivoice);
}

UI_quantize_settings importQuantizeSettings(const QelAppPrefs& prefs)
{
    return quantizeSettings(prefs.m_import_split_point, prefs.m_import_chord_looseness, prefs.m_import_use_tuplets,
                            prefs.m_import_use_multivoice);
}
