#pragma once
// Chord entry: the chord palette's action numbers turned into a chord record
// and back, and the suffix text that follows the root in a chord's name
// ("m7 b5", "maj7"). Pure functions; any thread.
//
// chordFromActions, which also fetches a library diagram for the instrument's
// tuning, is in score_tools/score_chord_tab.h.

#include "score_tools/score_chord_diagram.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

// Chord action numbers of the action dispatcher.
inline constexpr std::int32_t kChordActionRootC = 773;  // 773..779: C D E F G A B
inline constexpr std::int32_t kChordActionRootSharp = 780;
inline constexpr std::int32_t kChordActionRootFlat = 781;
inline constexpr std::int32_t kChordActionOptionsFirst = 782;  // 782..785: display options 1..4
inline constexpr std::int32_t kChordActionFlavorFirst = 786;  // 786..807: flavors
inline constexpr std::int32_t kChordActionFlavorLast = 807;
inline constexpr std::int32_t kChordActionExtensionFirst = 808;  // 808..825: extensions
inline constexpr std::int32_t kChordActionExtensionLast = 825;
inline constexpr std::int32_t kChordActionBassC = 826;  // 826..832: C D E F G A B
inline constexpr std::int32_t kChordActionBassSharp = 833;
inline constexpr std::int32_t kChordActionBassFlat = 834;
inline constexpr std::int32_t kChordActionWithDiagram = 841;
inline constexpr std::int32_t kChordActionWithoutDiagram = 842;

// Steps of chordFromActions that need no tuning: the record the actions
// describe (no root until a letter comes), diagram strings empty. Returns
// whether a library diagram is wanted (action 841).
bool chordRecordFromActions(TChord_diagram& chord, const std::vector<std::int32_t>& actions);

// The actions whose buttons show the record: root letter and accidental,
// flavor, display options, extensions, bass letter and accidental, 841 or 842.
void chordToActions(std::vector<std::int32_t>& actions, const TChord_diagram& chord);

// Takes the first occurrence of the extension code out of the chord being
// entered; nothing when the chord lacks it.
void removeChordExtension(TChord_diagram& chord, std::int32_t extension);

// Flavor, extensions and suspension as shown after the root.
ustring buildChordSuffix(const TChord_diagram& chord);
// The extensions alone, in their fixed order, separated by a blank after the
// first and commas after that.
ustring chordExtensionsText(const TChord_diagram& chord);
