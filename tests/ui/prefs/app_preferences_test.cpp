// The stored preferences: the defaults and every stored name, the checks a
// value must pass on reading, the machine's hive under the user's, and a
// save read back, the import-tuplets flag included.
#include "platform/registry.h"
#include "ui/prefs/app_preferences.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>
#include <variant>

namespace {

using platform::RegistryHive;
using platform::RegistryType;

// Every key the tests touch is built from this path with "/" between its parts. The same root goes
// to savePreferences, loadPreferences and readDebuggingPreferences, which find the subkeys below
// it themselves, so kPrefsKey and kPathsKey must match the names those methods use.
const ustring kRoot = u"Software/Scrivo Music/Scrivo 1";
const ustring kPrefsKey = kRoot + u"/Preferences";
const ustring kPathsKey = kRoot + u"/SamplePaths";

// A hive has no float type here, so a float preference is stored as the 32 bits of its pattern in
// a REG_DWORD. 1.0f becomes 0x3F800000, where a plain conversion to an integer would give 1 and
// read back as a tiny float.
std::uint32_t floatBits(float f)
{
    // bit_cast compiles only when both types have the same size, so a float of another width would
    // stop the build instead of storing wrong bits.
    return std::bit_cast<std::uint32_t>(f);
}

// The default sample folder depends on the process-wide application data folder. The fixture pins
// that folder, so that a test can expect the fixed path "/opt/scrivo/data/Sounds" on any machine,
// and puts the former one back for the tests that follow in the same process.
class AppPreferences : public ::testing::Test {
protected:
    // The old folder has to be read before the new one is set, or TearDown would restore the
    // test's own path.
    void SetUp() override
    {
        m_saved_folder = appDataFolder();
        setAppDataFolder(u"/opt/scrivo/data");
    }
    void TearDown() override { setAppDataFolder(m_saved_folder); }

    ustring m_saved_folder;
};

// What savePreferences writes for a fresh record, in order: the table's
// names with their defaults.
TEST_F(AppPreferences, SaveWritesEveryValueWithItsDefaultInTableOrder)
{
    using Stored = std::variant<std::uint32_t, const char16_t*>;
    // The row's position is part of the expectation, since each row is compared with the value at
    // the same index in the hive. A preference added to the middle of the saved table needs its
    // row at the same place here. Flags are expected as the numbers 0 and 1, floats as their bit
    // patterns, and texts as plain strings, an empty one included.
    const std::pair<const char16_t*, Stored> expected[] = {
        {u"EchoNoteEntry", 1u},
        {u"EchoSelection", 1u},
        {u"EchoMIDIInput", 1u},
        {u"TransposeMIDIInput", 0u},
        {u"KeepMixerOnTop", 0u},
        {u"KeepVideoOnTop", 0u},
        {u"EnableReWire", 0u},
        {u"AllowDiscovery", 1u},
        {u"Language", u""},
        {u"KeyboardMap", u"English (US) Shortcuts"},
        {u"NumpadMap", u"Default Numpad"},
        {u"StepEntryMap", u"Default"},
        {u"SingleTouchEntry", 0u},
        {u"ShowHUD", 1u},
        {u"Theme", u"Default"},
        {u"LegacyDPIScaling", 0u},
        {u"CheckForUpdates", 1u},
        {u"GlobalTuning", floatBits(0.0f)},
        {u"Volume", floatBits(0.0f)},
        {u"AudioAPI", 2u},
        {u"AudioDeviceName", u""},
        {u"SampleRate", floatBits(44100.0f)},
        {u"DirectSoundSpecified", 0u},
        {u"DirectSoundBatch", 512u},
        {u"DirectSoundPadding", 3000u},
        {u"STempoChannel", 0u},
        {u"STempoSensitivity", floatBits(0.0f)},
        {u"MIDIInputA", u"None"},
        {u"MIDIInputAll", 0u},
        {u"MIDIOutputA", u"-"},
        {u"MIDIOutputB", u"-"},
        {u"MIDIOutputC", u"-"},
        {u"MIDIOutputD", u"-"},
        {u"MetronomeInRecord", 1u},
        {u"MetronomeInPlayback", 0u},
        {u"CountInMeasures", 1u},
        {u"PrerollInRecord", 1u},
        {u"PrerollClick", 1u},
        {u"RecordMinimumVelocity", 2u},
        {u"RecordMinimumDuration", 20u},
        {u"RecordChordLooseness", 2u},
        {u"RecordSplitPoint", 60u},
        {u"RecordUseTuplets", 1u},
        {u"RecordUseMultivoice", 0u},
        {u"RecordGuitarChannels", 0u},
        {u"ImportUseGrandStaff", 1u},
        {u"ImportSplitPoint", 60u},
        {u"ImportUseSequencerStaff", 0u},
        {u"ImportChordLooseness", 2u},
        {u"ImportUseTuplets", 1u},
        {u"ImportUseMultivoice", 0u},
        {u"ShowDockedPalette", 1u},
        {u"ShowDockedChordLibrary", 0u},
        {u"ShowDockedFretboard", 0u},
        {u"ShowDockedDrumpad", 0u},
        {u"ShowDockedPiano", 0u},
        {u"ShowHandwritingArea", 1u},
        {u"MixerShowBuses", 1u},
        {u"MixerShowMaster", 1u},
        {u"AlertMixerErrors", 1u},
        {u"AlertPluginWarnings", 1u},
        {u"MergeToArrangio", 1u},
        {u"LastUpdate", 0u},
        {u"AppLogMask", 1u},
        {u"PropExceptions", 1u},
        {u"ScreenRenderer", 5u},
        {u"ScreenGamma", floatBits(1.4f)},
        {u"ScreenBlackness", floatBits(1.0f)},
        {u"DeveloperTools", 0u},
    };
    // The record is built inside the test body, after SetUp has pinned the data folder, and
    // nothing in it is changed, so what gets saved is the defaults.
    const QelAppPrefs prefs;
    RegistryHive user;
    prefs.savePreferences(user, kRoot);  // an in-memory hive: the values are there, the save is not
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& [name, stored] = expected[i];
        // Values are fetched by index rather than by name, which is what makes the order count. An
        // index past the last value yields null, so the ASSERT below ends the test before the
        // pointer is used.
        const platform::RegistryValue* v = user.valueAt(kPrefsKey, i);
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->name, name) << i;
        if (std::holds_alternative<std::uint32_t>(stored)) {
            EXPECT_EQ(platform::registryDword(*v), std::get<std::uint32_t>(stored)) << i;
        } else {
            // The type is checked next to the text because a text can also be stored as
            // REG_EXPAND_SZ, which the KeyboardMap case further down shows to be refused on
            // reading.
            EXPECT_EQ(v->type, RegistryType::sz) << i;
            EXPECT_EQ(platform::registryText(*v), std::get<const char16_t*>(stored)) << i;
        }
    }
    // One index past the table must be empty. Without this line a value that the save writes in
    // addition to the listed ones would go unnoticed, as the loop stops at the last expected row.
    EXPECT_EQ(user.valueAt(kPrefsKey, std::size(expected)), nullptr);
    // The sample folder and the update feed are never written.
    EXPECT_FALSE(user.hasKey(kPathsKey));
    EXPECT_FALSE(user.hasKey(kRoot + u"/Debugging"));
}

TEST_F(AppPreferences, EmptyHivesGiveTheDefaults)
{
    const RegistryHive machine;
    const RegistryHive user;
    QelAppPrefs prefs;
    // Two fields are moved off their defaults first, so the test fails if a load leaves fields
    // without a stored value as they were. Loading has to reset the record, not just overlay it.
    prefs.m_theme = u"changed";
    prefs.m_volume = 3.0f;
    prefs.loadPreferences(machine, user, kRoot);
    EXPECT_EQ(prefs, QelAppPrefs());
    EXPECT_EQ(prefs.m_language, u"");
    EXPECT_EQ(prefs.m_sample_folder, u"/opt/scrivo/data/Sounds");
    EXPECT_EQ(prefs.m_keyboard_map, u"English (US) Shortcuts");
    EXPECT_EQ(prefs.m_screen_renderer, 5);
    // The field is a double, and with nothing stored the default does not pass through a float. A
    // detour through float would give about 1.39999998, which is too far from 1.4 for this
    // comparison.
    EXPECT_DOUBLE_EQ(prefs.m_screen_gamma, 1.4);
}

// One row of the reading test: store fills the two hives, then check looks at the record loaded
// from them. Both hives are RegistryHive, so swapping the first two arguments would compile; the
// machine's comes first, as in loadPreferences.
struct Hive_case {
    const char* name;
    std::function<void(RegistryHive& machine, RegistryHive& user)> store;
    std::function<void(const QelAppPrefs&)> check;
};

// Stores the number as it is given. A float preference must go through floatBits first, as the
// SampleRate and Volume cases do.
void dword(RegistryHive& hive, const char16_t* name, std::uint32_t value)
{
    hive.setDword(kPrefsKey, name, value);
}

// The type can be chosen so that a case can store a text the reader does not accept for its type.
// The value is a ustring, not a pointer, so it can carry a zero inside: ustring(u"Da\0rk", 5)
// keeps all five units in the hive, and the load then cuts the theme to "Da".
void text(RegistryHive& hive, const char16_t* name, const ustring& value, RegistryType type = RegistryType::sz)
{
    hive.setText(kPrefsKey, name, value, type);
}

TEST_F(AppPreferences, StoredValuesPassTheirChecks)
{
    // Turns a function on the user's hive into the two-hive form that Hive_case expects, leaving
    // the machine's hive empty. The inner lambda must hold f by copy, since the parameter is gone
    // by the time the case runs.
    const auto user_only = [](std::function<void(RegistryHive&)> f) {
        return [f](RegistryHive&, RegistryHive& user) { f(user); };
    };
    // A refused value does not have one common outcome. AudioAPI 9 and SampleRate 96000 fall back
    // to the defaults 2 and 44100. Volume is limited to -60..6, so 10 gives 6 and -80 gives -60,
    // while a NaN gives -60 and not the default 0. A language text outside the accepted names
    // gives "en-US", though the default is empty, and a language of the wrong type is passed over
    // and leaves the default.
    const Hive_case cases[] = {
        {"Theme from the machine", [](RegistryHive& machine, RegistryHive&) { text(machine, u"Theme", u"Dark"); },
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_theme, u"Dark"); }},
        {"Theme of the user over the machine's",
         [](RegistryHive& machine, RegistryHive& user) {
             // With the same name in both hives the user's value must win. The case before this
             // one stores only the machine's, which shows that it is still used when the user has
             // none.
             text(machine, u"Theme", u"Dark");
             text(user, u"Theme", u"Parchment");
         },
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_theme, u"Parchment"); }},
        {"Language de", user_only([](RegistryHive& u) { text(u, u"Language", u"de"); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_language, u"de"); }},
        {"Language zh-Hans", user_only([](RegistryHive& u) { text(u, u"Language", u"zh-Hans"); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_language, u"zh-Hans"); }},
        {"Language in capitals", user_only([](RegistryHive& u) { text(u, u"Language", u"DE"); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_language, u"en-US"); }},
        {"Language outside the nine", user_only([](RegistryHive& u) { text(u, u"Language", u"pt-BR"); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_language, u"en-US"); }},
        {"Language stored empty, as a save without a choice writes it",
         [](RegistryHive& machine, RegistryHive& user) {
             // An empty text in the user's hive counts as a stored value. It hides the machine's
             // "de" and is kept as "no choice", instead of being replaced by "en-US" as an unknown
             // name is. Since a fresh save writes Language empty, treating it as absent would let
             // the machine's language back in after the first save.
             text(machine, u"Language", u"de");
             text(user, u"Language", u"");
         },
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_language, u""); }},
        {"Language as a number", user_only([](RegistryHive& u) { dword(u, u"Language", 7); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_language, u""); }},
        {"DeveloperTools on", user_only([](RegistryHive& u) { dword(u, u"DeveloperTools", 1); }),
         [](const QelAppPrefs& p) { EXPECT_TRUE(p.m_developer_tools); }},
        {"DeveloperTools absent", user_only([](RegistryHive&) {}),
         [](const QelAppPrefs& p) { EXPECT_FALSE(p.m_developer_tools); }},
        {"AudioAPI 3", user_only([](RegistryHive& u) { dword(u, u"AudioAPI", 3); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_audio_api, 2); }},
        {"AudioAPI 7", user_only([](RegistryHive& u) { dword(u, u"AudioAPI", 7); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_audio_api, 7); }},
        {"AudioAPI 8, the null destination", user_only([](RegistryHive& u) { dword(u, u"AudioAPI", 8); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_audio_api, kAudioApiNull); }},
        {"AudioAPI 9", user_only([](RegistryHive& u) { dword(u, u"AudioAPI", 9); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_audio_api, 2); }},
        {"SampleRate 96000", user_only([](RegistryHive& u) { dword(u, u"SampleRate", floatBits(96000.0f)); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_sample_rate, 44100.0f); }},
        {"SampleRate 48000", user_only([](RegistryHive& u) { dword(u, u"SampleRate", floatBits(48000.0f)); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_sample_rate, 48000.0f); }},
        {"Volume -80", user_only([](RegistryHive& u) { dword(u, u"Volume", floatBits(-80.0f)); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_volume, -60.0f); }},
        {"Volume 10", user_only([](RegistryHive& u) { dword(u, u"Volume", floatBits(10.0f)); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_volume, 6.0f); }},
        {"Volume not a number",
         user_only([](RegistryHive& u) { dword(u, u"Volume", floatBits(std::numeric_limits<float>::quiet_NaN())); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_volume, -60.0f); }},
        {"STempoSensitivity 2 and channel 0x1FF", user_only([](RegistryHive& u) {
             // The sensitivity is limited to 1. The channel 0x1FF ends as 0xFF, which both keeping
             // the low byte and capping at 255 would give, so this case does not settle which of
             // the two is done.
             dword(u, u"STempoSensitivity", floatBits(2.0f));
             dword(u, u"STempoChannel", 0x1FF);
         }),
         [](const QelAppPrefs& p) {
             EXPECT_EQ(p.m_stempo_sensitivity, 1.0f);
             EXPECT_EQ(p.m_stempo_channel, 0xFF);
         }},
        {"DirectSoundBatch 128 with DirectSoundSpecified 1", user_only([](RegistryHive& u) {
             // The flag lets a stored batch in, but the batch has a check of its own: 128 is
             // refused and the default 512 stays. The padding of 250 is taken in the same load, so
             // one refused value does not discard its neighbours.
             dword(u, u"DirectSoundSpecified", 1);
             dword(u, u"DirectSoundBatch", 128);
             dword(u, u"DirectSoundPadding", 250);
         }),
         [](const QelAppPrefs& p) {
             EXPECT_EQ(p.m_direct_sound_batch, 512);
             EXPECT_EQ(p.m_direct_sound_padding, 250);
         }},
        {"DirectSoundBatch 1024 with DirectSoundSpecified 0", user_only([](RegistryHive& u) {
             // Here the batch of 1024 is acceptable in itself, as the next case shows, and is
             // dropped only because the flag is 0.
             dword(u, u"DirectSoundSpecified", 0);
             dword(u, u"DirectSoundBatch", 1024);
         }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_direct_sound_batch, 512); }},
        {"DirectSoundSpecified from the machine lets the user's batch in",
         [](RegistryHive& machine, RegistryHive& user) {
             // The flag and the batch may come from different hives. Each value is looked up in
             // both hives separately, and the batch depends on the flag that results, not on a
             // flag in the same hive.
             dword(machine, u"DirectSoundSpecified", 1);
             dword(user, u"DirectSoundBatch", 1024);
         },
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_direct_sound_batch, 1024); }},
        {"KeyboardMap as REG_EXPAND_SZ",
         user_only([](RegistryHive& u) { text(u, u"KeyboardMap", u"Mine", RegistryType::expandSz); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_keyboard_map, u"English (US) Shortcuts"); }},
        {"KeyboardMap of 200 characters",
         user_only([](RegistryHive& u) { text(u, u"KeyboardMap", ustring(200, u'k')); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_keyboard_map, u"English (US) Shortcuts"); }},
        {"KeyboardMap of 127 characters",
         user_only([](RegistryHive& u) { text(u, u"KeyboardMap", ustring(127, u'k')); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_keyboard_map, ustring(127, u'k')); }},
        {"KeyboardMap of 128 characters",
         user_only([](RegistryHive& u) { text(u, u"KeyboardMap", ustring(128, u'k')); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_keyboard_map, u"English (US) Shortcuts"); }},
        {"Theme with a zero inside", user_only([](RegistryHive& u) { text(u, u"Theme", ustring(u"Da\0rk", 5)); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_theme, u"Da"); }},
        {"a flag stored in eight bytes", user_only([](RegistryHive& u) {
             // The type says REG_DWORD but the data is eight bytes long. All of them are zero, so
             // a reader that took the first four would turn the flag off; the expected true is the
             // default, which shows that the value is ignored for its size.
             u.setValue(kPrefsKey, u"EchoNoteEntry", RegistryType::dword, {0, 0, 0, 0, 0, 0, 0, 0});
         }),
         [](const QelAppPrefs& p) { EXPECT_TRUE(p.m_echo_note_entry); }},
        {"a flag stored as a text", user_only([](RegistryHive& u) { text(u, u"EchoNoteEntry", u"0"); }),
         [](const QelAppPrefs& p) { EXPECT_TRUE(p.m_echo_note_entry); }},
        {"a flag of 2 reads true", user_only([](RegistryHive& u) { dword(u, u"KeepMixerOnTop", 2); }),
         [](const QelAppPrefs& p) { EXPECT_TRUE(p.m_keep_mixer_on_top); }},
        {"ScreenRenderer 1 and MIDIInputAll 1", user_only([](RegistryHive& u) {
             // Both names are written by a save, yet a load leaves them alone: the renderer stays
             // 5 and the all-inputs flag stays false whatever the hive holds.
             dword(u, u"ScreenRenderer", 1);
             dword(u, u"MIDIInputAll", 1);
         }),
         [](const QelAppPrefs& p) {
             EXPECT_EQ(p.m_screen_renderer, 5);
             EXPECT_FALSE(p.m_midi_input_all);
         }},
        {"SamplePaths holding only a REG_DWORD at index 0",
         user_only([](RegistryHive& u) { u.setDword(kPathsKey, u"0", 1); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_sample_folder, u"/opt/scrivo/data/Sounds"); }},
        {"SamplePaths: the first value wins", user_only([](RegistryHive& u) {
             // "First" means the order in the hive, not the order of the names. "z" is stored
             // before "0" and wins, where a lookup by the name "0" or a sorted listing would give
             // "/other".
             u.setText(kPathsKey, u"z", u"/music/samples");
             u.setText(kPathsKey, u"0", u"/other");
         }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_sample_folder, u"/music/samples"); }},
        {"SamplePaths: a folder of 300 characters is too long",
         user_only([](RegistryHive& u) { u.setText(kPathsKey, u"0", ustring(300, u'x')); }),
         [](const QelAppPrefs& p) { EXPECT_EQ(p.m_sample_folder, u"/opt/scrivo/data/Sounds"); }},
        {"legacy registry: both import flags take the multi-voice value",
         user_only([](RegistryHive& u) { dword(u, u"ImportUseMultivoice", 1); }),
         [](const QelAppPrefs& p) {
             // The tuplets flag is true by default as well, so this case alone would also pass
             // without any carry-over. It is the next one, with multi-voice stored as 0, that
             // proves the missing tuplets flag takes the multi-voice value: without the carry-over
             // it would stay at its default of true.
             EXPECT_TRUE(p.m_import_use_tuplets);
             EXPECT_TRUE(p.m_import_use_multivoice);
         }},
        {"legacy registry with multi-voice off turns tuplets off",
         user_only([](RegistryHive& u) { dword(u, u"ImportUseMultivoice", 0); }),
         [](const QelAppPrefs& p) { EXPECT_FALSE(p.m_import_use_tuplets); }},
        {"the tuplets flag of its own wins", user_only([](RegistryHive& u) {
             // Opposite values are stored on purpose. If the carry-over from multi-voice also ran
             // when ImportUseTuplets is present, tuplets would come out false here.
             dword(u, u"ImportUseTuplets", 1);
             dword(u, u"ImportUseMultivoice", 0);
         }),
         [](const QelAppPrefs& p) {
             EXPECT_TRUE(p.m_import_use_tuplets);
             EXPECT_FALSE(p.m_import_use_multivoice);
         }},
    };
    for (const Hive_case& c : cases) {
        // The checks run inside lambdas, so a failure would name only a line of the table. The
        // trace adds the name of the case to the message.
        SCOPED_TRACE(c.name);
        // Hives and record are new for each case, so a value stored by one case cannot decide the
        // result of another.
        RegistryHive machine;
        RegistryHive user;
        c.store(machine, user);
        QelAppPrefs prefs;
        prefs.loadPreferences(machine, user, kRoot);
        c.check(prefs);
    }
}

TEST_F(AppPreferences, UpdateUrlComesFromTheUsersDebuggingKeyWhenNotEmpty)
{
    // This key lies beside Preferences and has a reader of its own, which is given the user's hive
    // only, so a machine-wide value has no way in.
    const ustring key = kRoot + u"/Debugging";
    RegistryHive user;
    QelAppPrefs prefs;
    // The built-in address is taken from the fresh record instead of being spelled out, so the
    // test holds when that address changes.
    const ustring built_in = prefs.m_update_url;
    // An empty text is passed over here, unlike an empty Language, which is kept as a choice.
    user.setText(key, u"UpdateURL", u"");
    prefs.readDebuggingPreferences(user, kRoot);
    EXPECT_EQ(prefs.m_update_url, built_in);
    // 128 characters are one too many, the same limit as for KeyboardMap, where 127 are kept and
    // 128 refused. Storing under the same name replaces the former value, so the hive holds one
    // UpdateURL at each step.
    user.setText(key, u"UpdateURL", ustring(128, u'u'));
    prefs.readDebuggingPreferences(user, kRoot);
    EXPECT_EQ(prefs.m_update_url, built_in);
    user.setText(key, u"UpdateURL", u"https://example.org/feed.xml");
    prefs.readDebuggingPreferences(user, kRoot);
    EXPECT_EQ(prefs.m_update_url, u"https://example.org/feed.xml");
}

TEST_F(AppPreferences, SavedValuesReadBack)
{
    // mkdtemp overwrites the six X characters in place with a unique ending, which is why it gets
    // the string's own writable buffer. Afterwards pattern is the real folder name, used for the
    // file path and for the removal at the end.
    std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Only the temporary folder exists at this point. "Scrivo Music" below it does not, so the
    // first save succeeds only if it creates the folder as well as the file.
    const std::filesystem::path file = std::filesystem::path(pattern) / "Scrivo Music" / "registry";

    // The values chosen must pass the checks made on reading, or the comparison below would fail
    // for a reason unrelated to saving. The volume lies within -60..6 and the sample rate is an
    // accepted one. A field left out of this list is compared only at its default.
    QelAppPrefs saved;
    saved.m_echo_note_entry = false;
    saved.m_transpose_midi_input = true;
    saved.m_language = u"fr";
    saved.m_keyboard_map = u"International Shortcuts";
    saved.m_numpad_map = u"Finale Numpad";
    saved.m_step_entry_map = u"QWERTY";
    saved.m_show_hud = 2;
    saved.m_theme = u"Dark";
    saved.m_global_tuning = -12.5f;
    saved.m_volume = -7.25f;
    saved.m_audio_api = kAudioApiWasapi;
    saved.m_audio_device_name = u"hw:1";
    saved.m_sample_rate = 48000.0f;
    // Needed for the next line: with the flag at 0 the batch of 1024 would be ignored on reading
    // and come back as 512.
    saved.m_direct_sound_specified = 1;
    saved.m_direct_sound_batch = 1024;
    saved.m_direct_sound_padding = 4000;
    saved.m_stempo_channel = 9;
    saved.m_stempo_sensitivity = 0.5f;
    saved.m_midi_input_a = u"Keys";
    saved.m_midi_input_all = true;
    saved.m_midi_output[2] = u"Synth";
    saved.m_count_in_measures = 2;
    saved.m_record_split_point = 55;
    saved.m_import_use_tuplets = true;
    saved.m_import_use_multivoice = false;
    saved.m_import_chord_looseness = 4;
    saved.m_show_docked_piano = true;
    saved.m_merge_to_arrangio = false;
    // A number with the top bit set, so that a trip through a signed or narrower type would show.
    saved.m_last_update = 0xFFFFFFF0u;
    saved.m_app_log_mask = 0x3FFF;
    saved.m_prop_exceptions = 0;
    saved.m_screen_renderer = 1;
    // 2.25 has an exact float form, so this field compares equal after being stored as a float.
    // The default 1.4 does not, which the last part of the test has to allow for.
    saved.m_screen_gamma = 2.25;
    saved.m_screen_blackness = 0.5;
    {
        // The hive lives only in this block. The load below opens the file again, so what it
        // compares has been through the file and not just through memory.
        RegistryHive user = RegistryHive::fromFile(file, false);
        ASSERT_TRUE(saved.savePreferences(user, kRoot));
    }

    QelAppPrefs read;
    // The machine's hive is an empty one, so a value that differs from its default can only have
    // come from the file.
    read.loadPreferences(RegistryHive(), RegistryHive::fromFile(file, false), kRoot);
    QelAppPrefs expected = saved;
    // Written, never read back.
    expected.m_midi_input_all = false;
    expected.m_screen_renderer = kScreenRendererSkia;
    EXPECT_EQ(read, expected);
    // Import tuplets on with multi-voice off is the pair that goes wrong if the save leaves out
    // the tuplets flag: the load would then copy false from multi-voice.
    EXPECT_TRUE(read.m_import_use_tuplets);
    EXPECT_FALSE(read.m_import_use_multivoice);

    // And the other way round.
    saved.m_import_use_tuplets = false;
    // With the pair reversed, a missing tuplets flag would come back true. Together the two rounds
    // rule out both a copied value and a default.
    saved.m_import_use_multivoice = true;
    {
        RegistryHive user = RegistryHive::fromFile(file, false);
        ASSERT_TRUE(saved.savePreferences(user, kRoot));
    }
    // The same record is loaded again without a reset, so the load must replace the values left
    // from the first round.
    read.loadPreferences(RegistryHive(), RegistryHive::fromFile(file, false), kRoot);
    EXPECT_FALSE(read.m_import_use_tuplets);
    EXPECT_TRUE(read.m_import_use_multivoice);

    // The defaults come back as they were saved.
    {
        // The file still holds the changed values of the earlier rounds. Saving a default record
        // has to write its values over them, empty texts included, or the old theme or device name
        // would reappear.
        RegistryHive user = RegistryHive::fromFile(file, false);
        ASSERT_TRUE(QelAppPrefs().savePreferences(user, kRoot));
    }
    read.loadPreferences(RegistryHive(), RegistryHive::fromFile(file, false), kRoot);
    QelAppPrefs defaults;
    // Stored as a float.
    defaults.m_screen_gamma = static_cast<float>(defaults.m_screen_gamma);
    // The expected gamma was narrowed to float and widened again, giving about 1.39999998.
    // Compared with the plain double 1.4, the record that was read would differ in this one field.
    EXPECT_EQ(read, defaults);
    std::filesystem::remove_all(pattern);
}

TEST_F(AppPreferences, TheProcessHasOneRecord)
{
    // The record is shared by the whole process, so it is copied first and written back at the end
    // to keep the change from reaching other tests.
    const QelAppPrefs saved = appPreferencesCopy();
    // The temporary guard ends with the statement, so no two guards are alive at once. The
    // pointers outlive their guards and are therefore only compared, never followed.
    const QelAppPrefs* first = &*lockedAppPreferences();
    const QelAppPrefs* second = &*lockedAppPreferences();
    EXPECT_EQ(first, second);
    // Written through one guard and read through a separate copy, which shows that both calls
    // reach the same record.
    lockedAppPreferences()->m_theme = u"Parchment";
    EXPECT_EQ(appPreferencesCopy().m_theme, u"Parchment");
    *lockedAppPreferences() = saved;
}

// Two window threads write their switches while reading the record: every
// write keeps the mixer's two switches opposite and counts once, so a torn
// copy or a lost update shows (and the thread build reports an unguarded
// access).
TEST_F(AppPreferences, SwitchesWrittenByTwoThreadsAreNeitherLostNorTorn)
{
    // Each pass adds one to the counter, so two threads must end at exactly 10000.
    constexpr int kWritesPerThread = 5000;
    const QelAppPrefs saved = appPreferencesCopy();
    // The counter is borrowed from a real preference and starts from its stored value, so it has
    // to be zeroed before the threads run.
    lockedAppPreferences()->m_count_in_measures = 0;
    // Atomic because both threads may add to it, and this count is not covered by the lock on the
    // preferences.
    std::atomic<int> torn{0};
    const auto window = [&](bool showBuses) {
        for (int i = 0; i < kWritesPerThread; ++i) {
            {
                // The guard has a block of its own so that it is released before the copy below is
                // taken. That also gives the other thread a chance to write between this write and
                // the copy.
                const Locked_preferences prefs = lockedAppPreferences();
                // The read, the addition and the write all happen under one guard. With a guard
                // for each step, both threads could read 41 and both write 42, and one count would
                // be lost.
                ++prefs->m_count_in_measures;
                // Both switches must change under the same guard. One thread leaves them at true
                // and false, the other at false and true, so any complete record has them
                // different.
                prefs->m_mixer_show_buses = showBuses;
                prefs->m_mixer_show_master = !showBuses;
            }
            const QelAppPrefs seen = appPreferencesCopy();
            // Equal switches mean that the copy mixes two writes. The default record has both
            // switched on, but neither thread can meet that state, because each one writes before
            // it takes its first copy.
            if (seen.m_mixer_show_buses == seen.m_mixer_show_master)
                ++torn;
        }
    };
    // The lambda refers to locals of the test, so both threads have to be joined before the test
    // returns. The joins also ensure that the totals below are read after the last write.
    std::thread first(window, true);
    std::thread second(window, false);
    first.join();
    second.join();
    EXPECT_EQ(appPreferencesCopy().m_count_in_measures, 2 * kWritesPerThread);
    EXPECT_EQ(torn.load(), 0);
    *lockedAppPreferences() = saved;
}

}  // namespace

// Record and import get different values in all four fields, so a setting taken from the wrong
// group shows at once.
TEST(QuantizeSettings, RecordAndImportTakeTheirOwnPreferences)
{
    QelAppPrefs prefs;
    prefs.m_record_split_point = 48;
    // 14 is above the range of the settings and comes out as 10, while the import value 0 below
    // comes out as 1. The preferences themselves may hold such numbers; the limit of 1..10 is
    // applied when the settings are made.
    prefs.m_record_chord_looseness = 14;
    prefs.m_record_use_tuplets = false;
    prefs.m_record_use_multivoice = true;
    prefs.m_import_split_point = 72;
    prefs.m_import_chord_looseness = 0;
    prefs.m_import_use_tuplets = true;
    prefs.m_import_use_multivoice = false;
    const UI_quantize_settings record = recordQuantizeSettings(prefs);
    EXPECT_EQ(record.m_split_point, 48u);
    EXPECT_EQ(record.m_chord_looseness, 10u);
    EXPECT_FALSE(record.m_use_tuplets);
    EXPECT_TRUE(record.m_use_multivoice);
    const UI_quantize_settings import = importQuantizeSettings(prefs);
    EXPECT_EQ(import.m_split_point, 72u);
    EXPECT_EQ(import.m_chord_looseness, 1u);
    EXPECT_TRUE(import.m_use_tuplets);
    EXPECT_FALSE(import.m_use_multivoice);
}
