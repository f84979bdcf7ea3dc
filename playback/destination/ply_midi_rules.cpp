/*
 * Chooses the rule set for a track, runs its rows over a play event and the note's record, and
 * turns dynamic levels into velocities. A row tests the event and record as they stand and then
 * changes both, so the order of rows matters and later rows see what earlier ones did. Key
 * releases are derived from the messages the rows collected, so applyKeyOff belongs after the last
 * row. The rule sets come from the track's own tree or from the two stores that findRulesFiles
 * fills from disk.
 */
#include "playback/destination/ply_midi_rules.h"

#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// Takes exactly four letters plus the terminator, and is constexpr so that the codes can serve as
// case labels.
constexpr std::int32_t midiRulesCode(const char (&text)[5])
{
    return static_cast<std::int32_t>(plyCode(text));
}

constexpr double kShortestGapNote = 0.1;
constexpr double kLongestGapNote = 1.0;
constexpr std::int32_t kLevelLowest = 3;
constexpr std::int32_t kLevelHighest = 12;
// The pitch codes a pitch can have: diatones -49..49.
constexpr double kPitchCodeLowest = 100;
constexpr double kPitchCodeHighest = 9999;

// The whole part of v when v is finite and its whole part lies in lo..hi.
bool wholeIn(double v, double lo, double hi, std::int32_t& out)
{
    if (!std::isfinite(v))
        return false;
    // Cut toward zero before the range test: for 1..16, 16.9 passes as 16 and 0.9 fails as 0. On
    // false, out keeps its old value, so callers can leave their field alone.
    const double whole = std::trunc(v);
    if (whole < lo || whole > hi)
        return false;
    out = static_cast<std::int32_t>(whole);
    return true;
}

bool wholeInt(double v, std::int32_t& out)
{
    return wholeIn(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), out);
}

// Frames for seconds at the sample rate; false for a negative or endless time.
bool framesFor(float sampleRate, double seconds, std::int32_t& out)
{
    // Written as a negation so that NaN fails too; an infinite time is refused by wholeIn. For
    // example, 0.25 s at 44100 gives 11025 frames.
    if (!(seconds >= 0.0))
        return false;
    return wholeIn(static_cast<double>(sampleRate) * seconds, 0, std::numeric_limits<std::int32_t>::max(), out);
}

float testFloat(const Ply_rule_test& test)
{
    // The test's 32 bits are read as a float, not converted: 0x3F800000 is 1.0. The duration tests
    // need this, while the dynamics tests convert the same field as a whole number.
    return std::bit_cast<float>(test.uint_value);
}

std::uint8_t keyOf(const Score_pitch& pitch)
{
    return std::min<std::uint8_t>(pitch.midiKey(), 127);
}

// Reads the channel and flags from the record and the rest from the event, both as changed by
// earlier rows. An unknown code counts as failed, so its row does nothing.
bool testHolds(const Ply_midi_rule_clock& clock, const Ply_rule_test& test, const Ply_play_event& event,
               const Ply_midi_sent_note& note)
{
    const std::uint32_t value = test.uint_value;
    const double duration = (event.end_pos - event.start_pos) * clock.time_scale;
    const bool noTechnique = event.techniques.empty();
    switch (test.m_type) {
    case midiRulesCode("artc"):
        return static_cast<std::uint32_t>(event.articulation) == value;
    case midiRulesCode("nart"):
        // Only the low byte counts: 1 asks for articulation 1, 0 for any other articulation, and a
        // different byte never matches. 'ghos' and 'norm' work the same way.
        return static_cast<std::uint8_t>(value) == (event.articulation == 1 ? 1 : 0);
    case midiRulesCode("chan"):
        return note.channel == value;
    case midiRulesCode("comp"):
        return event.component == value;
    case midiRulesCode("conT"):
        return event.hasCondition(value);
    case midiRulesCode("conF"):
        return !event.hasCondition(value);
    case midiRulesCode("duGE"):
        return testFloat(test) <= duration;
    case midiRulesCode("duGT"):
        return duration > testFloat(test);
    case midiRulesCode("duLE"):
        return testFloat(test) >= duration;
    case midiRulesCode("duLT"):
        return testFloat(test) > duration;
    case midiRulesCode("dyGE"):
        // The bound is a whole level but the dynamic is fractional: with 7, a level of 7.0 holds
        // and 6.9 does not.
        return event.fractional_dynamic >= static_cast<float>(value);
    case midiRulesCode("dyLE"):
        return event.fractional_dynamic <= static_cast<float>(value);
    case midiRulesCode("flgT"):
        return note.flags.count(static_cast<std::int32_t>(value)) != 0;
    case midiRulesCode("flgF"):
        return note.flags.count(static_cast<std::int32_t>(value)) == 0;
    case midiRulesCode("ghos"):
        return static_cast<std::uint8_t>(value) == (event.ghost ? 1 : 0);
    case midiRulesCode("inid"):
        return note.instrument_id == value;
    case midiRulesCode("norm"):
        return static_cast<std::uint8_t>(value) == (noTechnique ? 1 : 0);
    case midiRulesCode("pith"):
        return event.pitch.toCode() == value;
    case midiRulesCode("strn"):
        return event.string_num == value;
    case midiRulesCode("symb"):
        return event.note_symbol == value;
    case midiRulesCode("tecE"):
        return noTechnique;
    case midiRulesCode("tecT"):
        return event.techniques.count(value) != 0;
    case midiRulesCode("tecF"):
        return event.techniques.count(value) == 0;
    case midiRulesCode("user"):
        return event.user_technique == value;
    default:
        return false;
    }
}

// The tests a ramp's record can answer; any other code ends the row.
bool rampTestHolds(const Ply_rule_test& test, const Score_flagset& techniques, const Ply_midi_sent_note& record)
{
    const std::uint32_t value = test.uint_value;
    switch (test.m_type) {
    case midiRulesCode("chan"):
        return record.channel == value;
    case midiRulesCode("flgT"):
        return record.flags.count(static_cast<std::int32_t>(value)) != 0;
    case midiRulesCode("flgF"):
        return record.flags.count(static_cast<std::int32_t>(value)) == 0;
    case midiRulesCode("inid"):
        return record.instrument_id == value;
    case midiRulesCode("norm"):
        return static_cast<std::uint8_t>(value) == (techniques.empty() ? 1 : 0);
    case midiRulesCode("tecT"):
        return techniques.count(value) != 0;
    case midiRulesCode("tecF"):
        return techniques.count(value) == 0;
    default:
        return false;
    }
}

void setChannel(double v, Ply_midi_sent_note& note)
{
    std::int32_t channel = 0;
    if (!wholeIn(v, 1, 16, channel))
        return;
    note.channel = static_cast<std::uint8_t>(channel);
    note.channel_index = static_cast<std::uint8_t>(channel - 1);
}

// The modifiers both kinds of row share; true when code was one of them.
bool applyFlagOrChannel(const Ply_rule_mod& mod, Ply_midi_sent_note& note)
{
    std::int32_t whole = 0;
    // True means the code was recognised, even when its value was refused, so applyModifier does
    // not look at it again.
    switch (mod.m_type) {
    case midiRulesCode("chan"):
        setChannel(mod.m_value1, note);
        return true;
    case midiRulesCode("sflg"):
        if (wholeInt(mod.m_value1, whole))
            note.flags.insert(whole);
        return true;
    case midiRulesCode("uflg"):
        if (wholeInt(mod.m_value1, whole))
            note.flags.erase(whole);
        return true;
    default:
        return false;
    }
}

// Where a value must be whole or in a range, one that does not fit leaves its field as it was.
// Unknown codes are skipped, and the row's other modifiers still run.
void applyModifier(const Ply_midi_rule_clock& clock, const Ply_rule_mod& mod, Ply_play_event& event,
                   Ply_midi_sent_note& note)
{
    if (applyFlagOrChannel(mod, note))
        return;
    const double v = mod.m_value1;
    const double w = mod.m_value2;
    std::int32_t whole = 0;
    switch (mod.m_type) {
    case midiRulesCode("comp"):
        if (wholeIn(v, 0, std::numeric_limits<std::int32_t>::max(), whole))
            event.component = static_cast<std::uint32_t>(whole);
        break;
    case midiRulesCode("cstp"):
        event.component_stop = v != 0.0;
        break;
    case midiRulesCode("durc"):
        event.duration_change = v;
        event.duration_change_max = w;
        break;
    case midiRulesCode("dync"):
        if (std::isfinite(v)) {
            // The change is added to the level so far, so several 'dync' modifiers add up, each
            // result being held to 3..12: 11.5 plus 2 gives 12.
            const double level = std::clamp(event.fractional_dynamic + v, double{kLevelLowest}, double{kLevelHighest});
            event.fractional_dynamic = static_cast<float>(level);
            // The whole level moves on its own and is cut, not taken from the fractional one: from
            // 5, a change of 1.5 gives 6 here and 6.5 above.
            event.dynamic_level = static_cast<std::int32_t>(
                std::clamp(std::trunc(event.dynamic_level + v), double{kLevelLowest}, double{kLevelHighest}));
        }
        break;
    case midiRulesCode("fgap"):
        event.end_gap = v;
        break;
    case midiRulesCode("rgap"): {
        const double duration = (event.end_pos - event.start_pos) * clock.time_scale;
        // std::clamp would hand a NaN back unchanged, so it is replaced by the shortest length
        // first.
        const double d =
            std::clamp(std::isnan(duration) ? kShortestGapNote : duration, kShortestGapNote, kLongestGapNote);
        // Linear from v at 0.1 or shorter to w at 1.0 or longer. With v 0.05, w 0.2 and a duration
        // of 0.55, the gap is 0.05 + 0.15 * 0.45 / 0.9 = 0.125.
        event.end_gap = v + (w - v) * (d - kShortestGapNote) / (kLongestGapNote - kShortestGapNote);
        break;
    }
    case midiRulesCode("fixp"):
        if (wholeIn(v, kPitchCodeLowest, kPitchCodeHighest, whole)) {
            event.pitch.fromCode(static_cast<std::uint16_t>(whole));
            // The key is taken anew from the pitch, so a 'tran' before this is lost and one after
            // it shifts the fixed pitch.
            note.key = keyOf(event.pitch);
        }
        break;
    case midiRulesCode("tran"):
        if (wholeIn(v, -127, 127, whole))
            note.key = static_cast<std::uint8_t>(std::clamp(note.key + whole, 0, 127));
        break;
    case midiRulesCode("velc"):
        if (wholeIn(v, -127, 127, whole))
            note.velocity_offset = whole;
        break;
    case midiRulesCode("tril"):
        note.trill = v != 0.0;
        break;
    case midiRulesCode("trdl"):
        if (framesFor(clock.sample_rate, v, whole))
            note.trill_delay = whole;
        break;
    case midiRulesCode("trtm"):
        if (framesFor(clock.sample_rate, v, whole))
            note.trill_period = whole;
        break;
    case midiRulesCode("onpx"):
    case midiRulesCode("onsx"):
    case midiRulesCode("ofpx"):
    case midiRulesCode("ofsx"): {
        if (!wholeInt(v, whole))
            break;
        // The value is a whole short message packed into one number. Each list keeps the order in
        // which the modifiers ran.
        const Ply_midi_message message = Ply_midi_message::fromPacked(static_cast<std::uint32_t>(whole));
        std::vector<Ply_midi_message>& list = mod.m_type == midiRulesCode("onpx")   ? note.on_prefix
                                              : mod.m_type == midiRulesCode("onsx") ? note.on_suffix
                                              : mod.m_type == midiRulesCode("ofpx") ? note.off_prefix
                                                                                    : note.off_suffix;
        list.push_back(message);
        break;
    }
    default:
        break;
    }
}

// Fills levels 3..12 only and sets the bounds to match, so a level outside them takes the nearer
// end. Level 6 gives 60 and level 6.5 gives 65.
Ply_dynamic_map makeDefaultVelocityMap()
{
    Ply_dynamic_map map;
    const double values[] = {10, 30, 50, 60, 70, 80, 90, 100, 110, 127};
    for (std::int32_t level = kLevelLowest; level <= kLevelHighest; ++level)
        map.m_values[static_cast<std::size_t>(level)] = values[level - kLevelLowest];
    map.m_min_dynamic = kLevelLowest;
    map.m_max_dynamic = kLevelHighest;
    return map;
}

// The match is exact, including case; a folder with any other name feeds the general store.
bool isVslFolder(const std::string& name)
{
    return name == "VSLPRO_v1" || name == "VSL_v1";
}

bool isRulesFile(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // Lowers ASCII letters only, so the result does not depend on the locale. A file named just
    // ".prules" has no extension for std::filesystem and is not taken.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension == ".prules";
}

// Entries of a folder by name, so that loading does not depend on the order
// the file system lists them in.
std::vector<std::filesystem::directory_entry> sortedEntries(const std::filesystem::path& folder, std::error_code& error)
{
    std::vector<std::filesystem::directory_entry> entries;
    std::filesystem::directory_iterator it(folder, error), end;
    // The error_code forms do not throw on a failed listing: the loop ends, error is set, and the
    // entries read so far are still sorted and returned.
    for (; !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

}  // namespace

// Two ids steer the search: base for the track's own tree, named for the shared stores. The kind
// of link decides what each one holds. The result is null when even general set 1 is absent, and
// own may be null.
const Ply_rule_node* findRuleItem(const Ply_rule_tree* own, const Ply_midi_rule_stores& stores, std::int32_t kind,
                                  std::uint32_t trackRef, std::uint32_t ruleSetId, std::uint32_t pluginId)
{
    std::uint32_t base = pluginId;
    std::uint32_t named = 1;
    bool vsl = false;
    if (kind == 6) {
        base = trackRef;
    } else if (kind == 7 || kind == 8) {
        named = pluginId;
        vsl = true;
    } else if (kind >= 9 && kind <= kLinkVstLast) {
        named = pluginId;
    } else if (kind >= kLinkMidiDeviceA && kind <= kLinkMidiDeviceD) {
        // Devices A to D look for sets 1 to 4 in the track's own tree, while named stays 1 for the
        // general store.
        base = static_cast<std::uint32_t>(kind - kLinkMidiDeviceA + 1);
    } else if (kind != kLinkVstFirst) {
        base = 0;
    }
    const Ply_rule_node* item = nullptr;
    // Id 0 means that no set was chosen. A chosen id that the tree lacks falls through to base
    // instead of ending the search.
    if (own && ruleSetId != 0)
        item = own->findRuleSet(ruleSetId);
    if (!item && own)
        item = own->findRuleSet(base);
    if (!item && vsl)
        item = stores.vsl.findRuleSet(named);
    if (!item)
        item = stores.general.findRuleSet(named);
    // Set 1 of the general store is the last resort for a plug-in id without a set of its own.
    if (!item)
        item = stores.general.findRuleSet(1);
    return item;
}

void applyRuleRow(const Ply_midi_rule_clock& clock, const Ply_rule_item& row, Ply_play_event& event,
                  Ply_midi_sent_note& note)
{
    if (!row.m_is_enabled)
        return;
    // All tests finish before the first modifier runs, so a row may change a flag or channel it
    // tests without stopping itself. A row without tests always applies.
    for (const Ply_rule_test& test : row.m_tests)
        if (!testHolds(clock, test, event, note))
            return;
    for (const Ply_rule_mod& mod : row.m_mods)
        applyModifier(clock, mod, event, note);
}

// With a non-zero 'koff' setting, adds a release for each key that the on messages press. It
// appends to off_suffix on each call, so a second call for the same note would double the
// releases.
void applyKeyOff(const Ply_rule_node& item, Ply_midi_sent_note& note)
{
    std::int32_t keyOff = 0;
    if (!item.findRuleSetting(midiRulesCode("koff"), keyOff) || keyOff == 0)
        return;
    for (const auto* list : {&note.on_prefix, &note.on_suffix})
        for (const Ply_midi_message& message : *list)
            if (message.status == kMidiNoteOn && message.data2 > 0) {
                // The copy keeps the key, and a note on with velocity 0 acts as a note off in
                // MIDI. A press with velocity 100 in on_prefix thus gives the same message with
                // data2 0 at the end of off_suffix.
                Ply_midi_message release = message;
                release.data2 = 0;
                note.off_suffix.push_back(release);
            }
}

// The row form for hairpins, which have no play event: techniques come in separately, and a test
// that needs an event fails the row.
void applyRampRuleRow(const Ply_rule_item& row, const Score_flagset& techniques, Ply_midi_sent_note& record)
{
    if (!row.m_is_enabled)
        return;
    for (const Ply_rule_test& test : row.m_tests)
        if (!rampTestHolds(test, techniques, record))
            return;
    // The result is ignored on purpose: modifiers other than channel and flags have no effect on a
    // ramp.
    for (const Ply_rule_mod& mod : row.m_mods)
        applyFlagOrChannel(mod, record);
}

float evaluateLevelMap(const Ply_dynamic_map& map, float level)
{
    return map.valueAt(level);
}

const Ply_dynamic_map& defaultVelocityMap()
{
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference.
    static const Ply_dynamic_map map = makeDefaultVelocityMap();
    return map;
}

std::uint8_t noteVelocity(float velocityOverride, const Ply_dynamic_map& map, float level, std::int32_t offset)
{
    // Exactly -1 means no override. Any other finite value bypasses the map, the level and the
    // offset, and is rounded: 0.5 gives 63.5, sent as 64.
    if (velocityOverride != -1.0f && std::isfinite(velocityOverride)) {
        const double scaled = std::clamp(static_cast<double>(velocityOverride) * 127.0, 0.0, 127.0);
        return static_cast<std::uint8_t>(std::lround(scaled));
    }
    // The map's value is cut, not rounded, before the offset: with the default map, level 6.25
    // gives 62.5, then 62, and an offset of -10 makes it 52.
    const double value = std::clamp(std::trunc(static_cast<double>(evaluateLevelMap(map, level))), 0.0, 127.0);
    // Added in 64 bits so that no 32-bit offset can overflow before the clamp.
    const std::int64_t offsetted = static_cast<std::int64_t>(value) + offset;
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(offsetted, 0, 127));
}

void findRulesFiles(Ply_midi_rule_stores& stores, const std::filesystem::path& base)
{
    // A path that is not there is no error; only a listing that fails is.
    std::error_code quiet;
    if (base.empty() || !std::filesystem::is_directory(base, quiet))
        return;
    std::error_code error;
    for (const auto& library : sortedEntries(base, error)) {
        // Also set by the listing of the previous library's Rules folder: the files found before
        // that failure are still read, but no further library is.
        if (error)
            break;
        const std::string name = library.path().filename().string();
        if (name.empty() || name[0] == '.' || !library.is_directory(quiet))
            continue;
        const std::filesystem::path rules = library.path() / "Rules";
        if (!std::filesystem::is_directory(rules, quiet))
            continue;
        Ply_rule_tree& store = isVslFolder(name) ? stores.vsl : stores.general;
        for (const auto& file : sortedEntries(rules, error))
            if (file.is_regular_file(quiet) && isRulesFile(file.path()))
                store.readRulesFile(utf8StringToWide(file.path().string()));
    }
    // Reached after a failure in either listing, including that of the last library, which the
    // test inside the loop would not see.
    if (error)
        logMessage(kLogErrors, u"Error finding rules in '%s': %s", utf8StringToWide(base.string()).c_str(),
                   utf8StringToWide(error.message()).c_str());
}
