/*
 * Reads drum-set markup into keyed sounds and uses them both ways: a notated percussion event
 * becomes a sample component and pitch, and a MIDI key becomes a notated pitch and symbol again.
 * Folder, file and byte readers all end in readDrumSetMarkup, which calls readSound per sound
 * element and hands the set over once the whole file has passed. In playback, applyDrumSet builds
 * a key from the event and retries it with fewer details. Reader and playback share techniqueFlag,
 * so a technique has the same key bit on both sides.
 */
#include "playback/dispatcher/ply_drum_set.h"

#include "playback/destination/ply_rule_names.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

constexpr std::int32_t kLogDrumSets = 1;
constexpr char16_t kDrumSetFolder[] = u"Drumsets";
constexpr char kDrumSetExtension[] = ".drumset";

struct Named_symbol {
    const char16_t* name;
    std::uint8_t symbol;
};

// The names have to be in lower case, because readSound lowers the file's text before it compares.
// The numbers are the m_symbol values of Ply_drum_key.
const Named_symbol kSymbols[] = {
    {u"x", 1}, {u"triangle", 2}, {u"slashed", 3}, {u"circle x", 4}, {u"diamond", 5},
};

// Changes A to Z only; accented and other letters pass through as they are.
ustring lowered(ustring text)
{
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// The first character lands in the highest byte, so "roll" gives 0x726F6C6C. Going through uint8_t
// keeps a negative char from spreading its sign bits over the other bytes.
std::uint32_t fourCc(const char (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint8_t(code[3]);
}

// The flag bit a technique code sets in a sound key; 0 for the others.
std::uint32_t techniqueFlag(std::uint32_t code)
{
    // These four codes share one bit, so a key cannot tell them apart: a sound notated with "trem"
    // also answers an event that carries "roll".
    if (code == fourCc("roll") || code == fourCc("trem") || code == fourCc("trhf") || code == fourCc("trwh"))
        return kDrumRollFlag;
    if (code == fourCc("plus"))
        return kDrumPlusFlag;
    if (code == fourCc("circ"))
        return kDrumCircleFlag;
    if (code == fourCc("ccir"))
        return kDrumCutCircleFlag;
    if (code == fourCc("lvib"))
        return kDrumLetVibrateFlag;
    if (code == fourCc("stir"))
        return kDrumStirFlag;
    return 0;
}

bool parseDecimal(const ustring& text, std::int64_t& out)
{
    // Ten digits reach 9999999999 at most, which cannot overflow the 64-bit value but does exceed
    // 32 bits, so callers check the range themselves. Signs and spaces are refused, and out is
    // written only on success.
    if (text.empty() || text.size() > 10)
        return false;
    std::int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

// One "sound" element at the markup's current child; false ends the file.
bool readSound(Util_markup& markup, Ply_drum_sound& sound)
{
    const std::int32_t element = markup.currentChild();
    const ustring name = markup.attribAt(element, u"name");
    if (!name.empty())
        sound.m_name = name;
    bool have_pitch = false;
    bool have_component = false;
    bool have_sample = false;
    // Has to be paired with outOfElem before any return; otherwise the caller's search for the
    // next "sound" would go on among this element's children.
    markup.intoElem();
    while (markup.findChildElem()) {
        const std::int32_t child = markup.currentChild();
        const ustring tag = markup.tagNameAt(child);
        const ustring text = markup.dataAt(child);
        if (tag == u"notated-pitch") {
            // Assigned, not accumulated: with several such elements the last one decides, and an
            // unreadable last one rejects the sound. The sample pitch works the same way.
            have_pitch = sound.m_key.m_pitch.parseName(text);
        } else if (tag == u"notated-symbol") {
            const ustring low = lowered(text);
            bool known = false;
            for (const Named_symbol& row : kSymbols) {
                if (low == row.name) {
                    sound.m_key.m_symbol = row.symbol;
                    known = true;
                }
            }
            // An unknown symbol does not reject the sound, which keeps the symbol it had, 0 by
            // default.
            if (!known)
                logMessage(kLogDrumSets, u"Drum set: could not understand symbol (%s)", sound.m_name.c_str());
        } else if (tag == u"notated-expression" || tag == u"notated-technique") {
            // Several techniques add up in the flags. A known technique without a key flag adds 0
            // and is not logged.
            if (isTechniqueName(text))
                sound.m_key.m_flags |= techniqueFlag(techniqueFromName(text));
            else
                logMessage(kLogDrumSets, u"Drum set: could not understand technique (%s)", sound.m_name.c_str());
        } else if (tag == u"notated-articulation") {
            // No name maps to "none", so "none" means the name is unknown.
            const std::int32_t articulation = articulationFromName(lowered(text));
            if (articulation == kArticulationNone)
                logMessage(kLogDrumSets, u"Drum set: could not understand articulation (%s)", sound.m_name.c_str());
            // Stored even when the name is unknown; the sound is then keyed without an
            // articulation, where the fallback keys of applyDrumSet can still reach it.
            sound.m_key.m_articulation = articulation;
        } else if (tag == u"sample-component") {
            std::int64_t value = 0;
            if (parseDecimal(text, value) && value > 0 && value <= INT32_MAX) {
                sound.m_component = static_cast<std::int32_t>(value);
                have_component = true;
            }
        } else if (tag == u"sample-pitch") {
            have_sample = sound.m_sample_pitch.parseName(text);
        } else if (tag == u"component-stop") {
            // The element's presence is enough; its text is not looked at.
            sound.m_component_stop = true;
        } else if (tag == u"no-stop") {
            if (text == u"false")
                sound.m_no_stop = false;
        }
    }
    markup.outOfElem();
    const char16_t* missing = nullptr;
    if (!have_pitch)
        missing = u"Drum set: sound does not have notated pitch (%s)";
    else if (!have_component)
        missing = u"Drum set: sound does not have component (%s)";
    else if (!have_sample)
        missing = u"Drum set: sound does not have sample pitch (%s)";
    if (missing != nullptr) {
        logMessage(kLogDrumSets, missing, sound.m_name.c_str());
        return false;
    }
    return true;
}

bool readDrumSetMarkup(Ply_drum_set& out, Util_markup& markup)
{
    std::int64_t id = 0;
    // The id is parsed before its range is tested: 4294967295 is accepted and 4294967296 refused,
    // though both have the ten digits parseDecimal allows.
    if (!markup.findElem(u"drum-map") || !parseDecimal(markup.attribAt(markup.currentElem(), u"id"), id) || id == 0 ||
        id > UINT32_MAX) {
        logMessage(kLogDrumSets, u"Drum set: file does not have an ID");
        return false;
    }
    // Filled aside and moved out at the end, so a bad third sound does not leave the caller with a
    // set of two.
    Ply_drum_set set;
    set.setId(static_cast<std::uint32_t>(id));
    while (markup.findChildElem(u"sound")) {
        Ply_drum_sound sound;
        if (!readSound(markup, sound))
            return false;
        set.addSound(sound);
    }
    out = std::move(set);
    return true;
}

}  // namespace

bool Ply_drum_set::findNotation(Score_pitch& pitch, std::uint8_t& symbol) const
{
    // Compares MIDI keys, not pitches, and walks the whole map because the map is ordered by
    // notation, not by sample. Without a match both arguments keep their values.
    const std::uint8_t key = pitch.midiKey();
    for (const auto& [sound_key, sound] : m_sounds) {
        if (sound.m_sample_pitch.midiKey() == key) {
            pitch = sound_key.m_pitch;
            symbol = sound_key.m_symbol;
            return true;
        }
    }
    return false;
}

const Ply_drum_sound* Ply_drum_set::find(const Ply_drum_key& key) const
{
    const auto it = m_sounds.find(key);
    // Equal keys keep the order they were read in, so the lower bound is the first.
    if (it == m_sounds.end())
        return nullptr;
    // Points into the map, so it stays valid only as long as the set keeps that sound.
    return &m_sounds.lower_bound(key)->second;
}

bool applyDrumSet(const Ply_drum_set& set, Ply_play_event& event)
{
    Ply_drum_key key;
    key.m_pitch = event.pitch;
    key.m_symbol = event.note_symbol;
    key.m_articulation = event.articulation;
    // Flagged techniques move from the event into the key. erase returns the following element, so
    // the iterator must not be advanced again after it.
    for (auto it = event.techniques.begin(); it != event.techniques.end();) {
        const std::uint32_t flag = techniqueFlag(*it);
        key.m_flags |= flag;
        it = flag != 0 ? event.techniques.erase(it) : std::next(it);
    }
    // The exact key, then without the articulation, then plainer noteheads,
    // then without the technique flags.
    const std::uint8_t symbol = key.m_symbol;
    const std::uint32_t flags = key.m_flags;
    // The first hit wins, so the order is the preference. An event with symbol 5, flags 1 and an
    // articulation tries 5/1 with it, then without it 5/1, 0/1, 1/1, 5/0 and 0/0. The braces
    // follow the member order of Ply_drum_key. The pitch is never relaxed.
    const Ply_drum_key tries[] = {
        key,
        {key.m_pitch, symbol, flags, kArticulationNone},
        {key.m_pitch, 0, flags, kArticulationNone},
        {key.m_pitch, 1, flags, kArticulationNone},
        {key.m_pitch, symbol, 0, kArticulationNone},
        {key.m_pitch, 0, 0, kArticulationNone},
    };
    const Ply_drum_sound* sound = nullptr;
    for (const Ply_drum_key& k : tries) {
        if ((sound = set.find(k)) != nullptr)
            break;
    }
    if (sound == nullptr)
        return false;
    event.component = static_cast<std::uint32_t>(sound->m_component);
    event.pitch = sound->m_sample_pitch;
    event.decay = sound->m_no_stop;
    event.component_stop = sound->m_component_stop;
    // The symbol has done its work in choosing the sound, and the event's pitch is now a sample
    // pitch, no longer a notated one.
    event.note_symbol = 0;
    event.techniques.erase(fourCc("stck"));
    if (sound->m_component == 1) {
        event.techniques.erase(fourCc("brsh"));
        event.techniques.erase(fourCc("snof"));
    } else if (sound->m_component >= 3 && sound->m_component <= 5) {
        event.techniques.erase(fourCc("snof"));
    }
    return true;
}

bool Ply_drum_set::mapNote(Score_note_item& item) const
{
    // Both members are passed by reference, so the item is rewritten in place.
    return findNotation(item.m_pitch, item.m_note_symbol);
}

bool readDrumSetBytes(Ply_drum_set& out, const char* bytes, std::size_t count)
{
    Util_markup markup;
    ustring error;
    // The size is tested first, so that too large a block is never decoded.
    if (count > kMaxDrumSetFileBytes || !decodeMarkupBytes(bytes, count, markup, error)) {
        logMessage(kLogDrumSets, u"Drum set: could not read file");
        return false;
    }
    return readDrumSetMarkup(out, markup);
}

bool readDrumSet(Ply_drum_set& out, const ustring& path)
{
    Util_markup markup;
    ustring error;
    std::error_code size_error;
    // The error_code overload reports a missing file without throwing. The size is known before
    // anything is loaded; a file of exactly 1048576 bytes still passes.
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(toUtf8(path)), size_error);
    if (size_error || size > kMaxDrumSetFileBytes || !loadMarkupFile(path, markup, error)) {
        logMessage(kLogDrumSets, u"Drum set: could not read file");
        return false;
    }
    return readDrumSetMarkup(out, markup);
}

void loadDrumSets(std::vector<Ply_drum_set>& list)
{
    const std::filesystem::path folder = std::filesystem::path(toUtf8(appDataFolder())) / toUtf8(kDrumSetFolder);
    std::error_code error;
    // A missing folder is no failure for the caller: the list just stays as it was.
    if (!std::filesystem::is_directory(folder, error)) {
        logMessage(kLogDrumSets, u"Dispatcher: no drum sets folder");
        return;
    }
    std::filesystem::directory_iterator entries(folder, error);
    // Neither the constructor nor increment throws here; an error in the listing ends the loop and
    // keeps the sets read so far.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        // Case counts: "kit.DRUMSET" is passed over.
        if (path.extension().string() != kDrumSetExtension)
            continue;
        Ply_drum_set set;
        // A file that fails is skipped and the rest still load. Ids are not compared, so two files
        // with the same id both enter the list.
        if (readDrumSet(set, utf8StringToWide(path.string())))
            list.push_back(std::move(set));
    }
}

std::vector<Ply_drum_set>& globalDrumSets()
{
    // Created empty on the first call. The language guards that creation between threads, but not
    // later changes to the vector.
    static std::vector<Ply_drum_set> sets;
    return sets;
}
