#pragma once
// Constant name tables built during static initialisation and read in place
// afterwards (any thread). Each table ends with a row whose id is 0; readers
// walk from the first row to that one. Static initialisers of other files must
// not read them: their order against this file's is not fixed.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kPercussionSoundSlots = 10;

// One unpitched percussion instrument: sound i is noteNumbers[i] (MIDI
// numbering, 0 for an empty slot) with soundNames[i] (empty for an empty slot).
struct TPercussion_sounds {
    std::int32_t instrumentId;  // 0 ends the table
    std::int32_t noteNumbers[kPercussionSoundSlots];
    unit_vector soundNames[kPercussionSoundSlots];
};

struct TBool_preference {
    std::int32_t id;  // 0 ends the table
    unit_vector key;
    bool defaultValue;
};

struct TCode_preference {
    std::int32_t id;  // 0 ends the table
    unit_vector key;
    std::uint32_t defaultCode;  // four-character code, first character in the top byte
};

extern const TPercussion_sounds percussionSoundTable[];
extern const TBool_preference uiBoolPreferenceTable[];
extern const TCode_preference uiCodePreferenceTable[];

// Names of the layout views that the document upgrade gives or recognises.
inline constexpr ustring_view layoutNameFullScore = u"Full Score";
inline constexpr ustring_view layoutNameParts = u"Parts";
inline constexpr ustring_view layoutNameIPad = u"iPad";
inline constexpr ustring_view layoutNameIPhone = u"iPhone";

// The first row with the id, or nullptr (always for id 0).
const TPercussion_sounds* findPercussionSounds(std::int32_t instrumentId);
const TBool_preference* findBoolPreference(std::int32_t id);
const TCode_preference* findCodePreference(std::int32_t id);

// Note number k (1 to 10) of the instrument's row; 0 when the instrument has
// no row or k lies outside 1 to 10.
std::int32_t percussionNoteNumber(std::int32_t instrumentId, int k);
