/*
 * Builds the fretboard diagram of a chord record in two ways: from the pitch, string and fingering
 * lists of a packet, or from a diagram library when entry actions ask for one. Both fill the
 * record's symbol part first and return early when no diagram is wanted, so the tuning matters
 * only for the strings. The packet path completes and corrects parallel lists before turning them
 * into string entries.
 */
#include "score_tools/score_chord_tab.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/chord_library.h"
#include "score_tools/score_chord_entry.h"

#include <algorithm>

namespace {

// Pitches, capo and shortening must all agree, so ukulele strings with another capo count as not
// standard and use the guitar library.
bool isStandardUkulele(const Score_tab_tuning& tuning)
{
    Score_tab_tuning ukulele;
    ukulele.setStandardUkuleleTuning();
    return tuning.stringPitches() == ukulele.stringPitches() && tuning.capo() == ukulele.capo() &&
           tuning.shortening() == ukulele.shortening();
}

}  // namespace

void readChordSymbol(TChord_diagram& chord, const Core_packet& packet, Score_tab_tuning tuning)
{
    chord = TChord_diagram();
    readChordSymbolFields(chord, packet);

    bool show = false;
    packet.checkStatus(packet.getBool(PROP_SHOW_DIAGRAM, show), PROP_SHOW_DIAGRAM);
    std::vector<std::uint16_t> pitches;
    std::vector<std::int8_t> fingerings;
    std::vector<std::uint8_t> strings;
    packet.checkStatus(packet.getUInt16Vector(PROP_PITCHES, pitches), PROP_PITCHES);
    packet.checkStatus(packet.getInt8Vector(PROP_CHORD_FINGERINGS, fingerings), PROP_CHORD_FINGERINGS);
    packet.checkStatus(packet.getUInt8Vector(PROP_TAB_STRINGS, strings), PROP_TAB_STRINGS);
    if (!show || pitches.empty() || pitches.size() != fingerings.size() || pitches.size() != strings.size())
        return;

    std::vector<std::int32_t> fingers(fingerings.begin(), fingerings.end());
    // Each list grows by one entry per missing string, which keeps index i naming the same string
    // in all three.
    for (std::uint32_t s = tuning.firstString(); s <= tuning.stringCount(); ++s) {
        if (std::find(strings.begin(), strings.end(), s) == strings.end()) {
            strings.push_back(static_cast<std::uint8_t>(s));
            pitches.push_back(0);
            fingers.push_back(kChordFingerMuted);
        }
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const bool onTuning = strings[i] >= tuning.firstString() && strings[i] <= tuning.stringCount();
        // An open pitch overrides the fingering the packet gave for that string.
        if (onTuning && pitches[i] == tuning.tabPitch(strings[i]).toCode())
            fingers[i] = kChordFingerOpen;
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        TChord_diagram_string s;
        s.m_tabstring = std::min<std::uint8_t>(strings[i], static_cast<std::uint8_t>(tuning.stringCount()));
        s.m_pitch = pitches[i];
        // Pitch 0 stands for a string without a note, so no fret is worked out for it.
        if (pitches[i] != 0) {
            Score_pitch pitch;
            pitch.fromCode(pitches[i]);
            const std::int32_t fret = tuning.fretForPitch(pitch, strings[i], 0, false);
            // Clamping comes before the narrowing cast: a fret of -3 becomes 0, where the cast
            // alone would give 253.
            s.m_fret = static_cast<std::uint8_t>(std::clamp(fret, 0, 255));
        }
        s.m_fingering = fingers[i];
        chord.m_diagram_strings.push_back(s);
    }
    orderDiagramStrings(chord.m_diagram_strings);
}

void chordFromActions(TChord_diagram& chord, const std::vector<std::int32_t>& actions, const Score_tab_tuning& tuning)
{
    if (!chordRecordFromActions(chord, actions))
        return;
    std::vector<TChord_diagram> found;
    if (isStandardUkulele(tuning))
        findUkuleleDiagrams(chord, found);
    else
        findGuitarDiagrams(chord, found);
    // Only the strings are taken from the library, so root, flavor and extensions stay as the
    // actions set them.
    if (!found.empty())
        chord.m_diagram_strings = found.front().m_diagram_strings;
}
