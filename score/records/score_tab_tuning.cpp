// Score_tab_tuning: built-in tunings, the packet readers, and the fret and
// string arithmetic of tablature.
#include "score/records/score_tab_tuning.h"

#include "core/core_property_ids.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_note_items.h"
#include "score/values/key_spelling.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

// Entry 0 is string 1. The hundreds count letter steps, not semitones: 5200 down to 4900 is E4 to
// B3, three letters but five semitones.
constexpr std::array<std::uint16_t, 6> kGuitarCodes = {5200, 4900, 4700, 4400, 4100, 3800};
// The last string (G4) is higher than the third (C4), so code that searches the strings can't
// assume that pitch falls as the string number rises.
constexpr std::array<std::uint16_t, 4> kUkuleleCodes = {5500, 5200, 5000, 5400};

// Natural harmonics: the fret touched and the semitones its harmonic sounds
// above the open string. Frets 2 and 12 stand for several intervals; the
// first row of each fret is the one a fret sounds.
struct Harmonic {
    std::int32_t fret;
    std::int32_t semitones;
};
constexpr std::array<Harmonic, 8> kHarmonics = {{
    {12, 12},
    {7, 19},
    {5, 24},
    {4, 28},
    {3, 31},
    {2, 38},
    {2, 36},
    {2, 40},
}};
// The order harmonicStringForPitch tries the intervals in.
constexpr std::array<std::int32_t, 8> kHarmonicIntervals = {12, 19, 24, 28, 31, 36, 38, 40};

constexpr std::uint8_t kTabTuningMaxMidiKey = 127;

std::vector<Score_pitch> pitchesFromCodes(const std::uint16_t* codes, std::size_t count)
{
    std::vector<Score_pitch> pitches(count);
    for (std::size_t i = 0; i < count; ++i)
        pitches[i].fromCode(codes[i]);
    return pitches;
}

// Gives 0 for a fret without a row, so fretPitch then answers with the open string's pitch, capo
// included. Fret 2 gives 38, its first row.
std::int32_t harmonicSemitonesAtFret(std::int32_t fret)
{
    for (const Harmonic& harmonic : kHarmonics) {
        if (harmonic.fret == fret)
            return harmonic.semitones;
    }
    return 0;
}

// The reverse lookup, with -1 for an interval without a row. It doesn't always round-trip: 36, 38
// and 40 all give fret 2, which harmonicSemitonesAtFret turns back into 38.
std::int32_t harmonicFretForInterval(std::int32_t semitones)
{
    for (const Harmonic& harmonic : kHarmonics) {
        if (harmonic.semitones == semitones)
            return harmonic.fret;
    }
    return -1;
}

std::uint8_t midiKeyOf(std::int32_t key)
{
    // The clamp comes before the narrowing; a key of -1 would otherwise wrap to 255.
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(key, 0, kTabTuningMaxMidiKey));
}

}  // namespace

void Score_tab_tuning::setTuning(const std::vector<Score_pitch>& pitches, std::uint8_t capo)
{
    m_tuning = pitches;
    m_tab_capo = capo;
    // Shortening entries are matched to strings by index, so those of the previous tuning would
    // land on unrelated strings.
    m_shortning.clear();
}

void Score_tab_tuning::setTuning(const std::vector<Score_pitch>& pitches, std::uint8_t capo,
                                 const std::vector<std::uint8_t>& shortening)
{
    m_tuning = pitches;
    m_tab_capo = capo;
    m_shortning = shortening;
}

void Score_tab_tuning::setStandardGuitarTuning()
{
    setTuning(pitchesFromCodes(kGuitarCodes.data(), kGuitarCodes.size()), 0);
}

void Score_tab_tuning::setStandardUkuleleTuning()
{
    setTuning(pitchesFromCodes(kUkuleleCodes.data(), kUkuleleCodes.size()), 0);
}

std::int32_t Score_tab_tuning::readFromStaffControl(const Core_packet& packet)
{
    readPitchList(m_tuning, packet, PROP_TAB_TUNING);
    // Emptied before the read so that no entry of the previous tuning can outlast a packet without
    // the list.
    m_shortning.clear();
    return packet.getUInt8Vector(PROP_TAB_SHORTNING, m_shortning);
}

std::int32_t Score_tab_tuning::readFromGuitarTuning(const Core_packet& packet)
{
    readFromStaffControl(packet);
    // Starts from the capo in force, and the member is written only after a successful read, so a
    // packet without a capo leaves it as it was.
    std::int32_t capo = m_tab_capo;
    const std::int32_t status = packet.getInt(PROP_TAB_CAPO, capo);
    // Limited while still 32 bits wide: 300 becomes 30, where a bare cast to 8 bits would give 44.
    if (status == kPacketOk)
        m_tab_capo = static_cast<std::uint8_t>(std::clamp<std::int32_t>(capo, 0, kMaxTabCapo));
    return status;
}

std::uint8_t Score_tab_tuning::clampString(std::uint8_t string) const
{
    if (string == 0)
        return 1;
    // Capped at 255 so that the count fits the return type. On six strings, string 9 gives 6.
    const std::uint32_t count = std::min<std::uint32_t>(stringCount(), UINT8_MAX);
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(string, count));
}

bool Score_tab_tuning::isShortened(std::int32_t string) const
{
    // The sign test must come first, because a negative string cast to size_t would be huge. A
    // string past the end of the list counts as full length.
    return string > 0 && static_cast<std::size_t>(string) <= m_shortning.size() && m_shortning[string - 1] != 0;
}

Score_pitch Score_tab_tuning::tabPitch(std::int32_t string) const
{
    if (string >= 1 && static_cast<std::uint32_t>(string) <= stringCount())
        return m_tuning[string - 1];
    logMessage(kLogErrors, u"tabPitch(): Tab string is out of range (%d)", string);
    return Score_pitch();
}

Score_pitch Score_tab_tuning::fretPitch(std::int32_t fret, std::int32_t string, std::uint8_t note_symbol, bool touched,
                                        std::int32_t tonic, std::int32_t mode) const
{
    // An invalid string doesn't stop the calculation: tabPitch logs it and C4 serves as the open
    // pitch.
    std::int32_t key = tabPitch(string).midiKey() + m_tab_capo;
    if (note_symbol != kNoteSymbolDiamond || touched) {
        // A shortened string sounds its open pitch up to the fret where it begins. With an entry
        // of 5, fret 7 sounds 2 semitones above open, and frets 0 to 5 all sound the open pitch.
        if (string >= 1 && static_cast<std::size_t>(string) <= m_shortning.size())
            fret = std::max(fret - m_shortning[string - 1], 0);
        key += fret;
    } else {
        key += harmonicSemitonesAtFret(fret);
    }
    Score_pitch pitch;
    pitch.spellInKey(midiKeyOf(key), tonic, mode, true);
    return pitch;
}

Score_pitch Score_tab_tuning::fretPitchWithoutCapo(std::int32_t fret, std::int32_t string, std::uint8_t note_symbol,
                                                   bool touched, std::int32_t tonic, std::int32_t mode) const
{
    // Works on a copy because the method is const and the capo must stay in force for other
    // callers; tuning and shortening carry over.
    Score_tab_tuning copy(*this);
    copy.m_tab_capo = 0;
    return copy.fretPitch(fret, string, note_symbol, touched, tonic, mode);
}

std::int32_t Score_tab_tuning::fretForPitch(const Score_pitch& pitch, std::int32_t string, std::uint8_t note_symbol,
                                            bool touched) const
{
    // Strings below 2 count as string 1.
    const std::int32_t count = static_cast<std::int32_t>(std::min<std::uint32_t>(stringCount(), INT32_MAX));
    // A string past the last counts as the last. Without strings this gives 0, which tabPitch logs
    // and answers with C4.
    const std::int32_t used = std::min(std::max(string, 1), count);
    const std::int32_t open = tabPitch(used).semitones();
    if (note_symbol != kNoteSymbolDiamond || touched) {
        // The inverse of fretPitch: the capo and the open pitch come off, and what remains is the
        // distance in semitones.
        std::int32_t fret = pitch.semitones() - m_tab_capo - open;
        // Only a pitch above the open string is moved past the shortened part. With an entry of 5,
        // a distance of 2 becomes fret 7, while the open pitch stays fret 0 and lower pitches stay
        // negative.
        if (used >= 1 && static_cast<std::size_t>(used) <= m_shortning.size() && m_shortning[used - 1] != 0 && fret > 0)
            fret += m_shortning[used - 1];
        return fret;
    }
    // A natural harmonic is found by its interval: 19 semitones above the open string gives fret
    // 7, and 20 gives -1.
    return harmonicFretForInterval(pitch.semitones() - open - m_tab_capo);
}

std::int32_t Score_tab_tuning::fretForPitchWithoutCapo(const Score_pitch& pitch, std::int32_t string,
                                                       std::uint8_t note_symbol, bool touched) const
{
    Score_tab_tuning copy(*this);
    copy.m_tab_capo = 0;
    return copy.fretForPitch(pitch, string, note_symbol, touched);
}

std::uint32_t Score_tab_tuning::bestStringForPitch(const Score_pitch& pitch) const
{
    if (m_tuning.empty())
        return 0;
    std::uint32_t best = 0;
    std::int32_t best_distance = 0;
    for (std::uint32_t string = 1; string <= stringCount(); ++string) {
        // Shortened strings are never picked by pitch, even when they would need the lowest fret.
        if (isShortened(static_cast<std::int32_t>(string)))
            continue;
        Score_pitch open = m_tuning[string - 1];
        if (m_tab_capo != 0) {
            // Adding 60 turns semitones() into a MIDI key. The C major spelling has no effect on
            // the result, since only the semitones are read afterwards.
            const std::int32_t key = open.semitones() + m_tab_capo + 60;
            open.spellInKey(midiKeyOf(key), kNoteNameC, kModeMajor, false);
        }
        const std::int32_t distance = pitch.semitones() - open.semitones();
        // Strings count from 1, so a best of 0 means no candidate yet. The strict comparison keeps
        // the lower-numbered string on a tie.
        if (distance >= 0 && (best == 0 || distance < best_distance)) {
            best = string;
            best_distance = distance;
        }
    }
    // Also reached when every string is shortened.
    return best != 0 ? best : stringCount();
}

std::uint32_t Score_tab_tuning::harmonicStringForPitch(const Score_pitch& pitch) const
{
    // The interval loop is the outer one, so a low harmonic on any string wins over a higher one
    // on an earlier string. On a standard guitar B4 gives string 2 (12 above B3), though it also
    // lies 31 above string 6.
    for (const std::int32_t interval : kHarmonicIntervals) {
        for (std::uint32_t string = 1; string <= stringCount(); ++string) {
            if (pitch.semitones() - m_tuning[string - 1].semitones() == interval)
                return string;
        }
    }
    return 0;
}

void Score_tab_tuning::fretsOfNotes(const Core_packet& notes, std::vector<std::int32_t>& frets) const
{
    frets.clear();
    Score_note_items items;
    items.readFromPacket(notes);
    if (!items.hasItems())
        return;
    // Answered here because fretForPitch would log an error for each note and measure from C4.
    if (m_tuning.empty()) {
        for (std::size_t i = 0; i < items.size(); ++i)
            frets.push_back(-1);
        return;
    }
    std::set<std::uint8_t> touched;
    items.harmonicStrings(touched);
    for (const Score_note_item& item : items) {
        frets.push_back(
            fretForPitch(item.m_pitch, item.m_tab_string, item.m_note_symbol, touched.count(item.m_tab_string) != 0));
    }
}

void Score_tab_tuning::fretsOfNoteItems(const Score_note_items& items, std::vector<std::int32_t>& frets) const
{
    frets.clear();
    // Collected in a pass of its own, because the stopped note of a string may come after its
    // diamond in the list. A diamond sharing its string with a stopped note is treated as touched
    // and gets an ordinary fret.
    std::set<std::uint8_t> stopped;
    for (const Score_note_item& item : items) {
        if (item.m_note_symbol != kNoteSymbolDiamond)
            stopped.insert(item.m_tab_string);
    }
    for (const Score_note_item& item : items) {
        const bool touched = item.m_note_symbol == kNoteSymbolDiamond && stopped.count(item.m_tab_string) != 0;
        frets.push_back(fretForPitchWithoutCapo(item.m_pitch, item.m_tab_string, item.m_note_symbol, touched));
    }
}
