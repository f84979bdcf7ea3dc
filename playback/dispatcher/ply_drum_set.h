#pragma once
// Drum sets: what a percussion staff notates (pitch, notehead symbol,
// techniques, articulation) mapped to what the sound library plays (a
// sample component and pitch), read from the ".drumset" files of the data
// folder's "Drumsets". The MIDI importer uses the reverse look-up to turn
// drum notes of a file back into notation.

#include "playback/dispatcher/ply_play_event.h"
#include "score/records/score_note_items.h"
#include "score/values/score_pitch.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

// Technique flag bits of a sound key.
inline constexpr std::uint32_t kDrumRollFlag = 1;
inline constexpr std::uint32_t kDrumPlusFlag = 2;
inline constexpr std::uint32_t kDrumCircleFlag = 4;
inline constexpr std::uint32_t kDrumCutCircleFlag = 8;
inline constexpr std::uint32_t kDrumLetVibrateFlag = 16;
inline constexpr std::uint32_t kDrumStirFlag = 32;

struct Ply_drum_key {
    Score_pitch m_pitch;
    std::uint8_t m_symbol = 0;  // 0 normal, 1 x, 2 triangle, 3 slashed, 4 circle x, 5 diamond
    std::uint32_t m_flags = 0;
    std::int32_t m_articulation = 1;

    bool operator<(const Ply_drum_key& other) const
    {
        if (m_pitch < other.m_pitch || other.m_pitch < m_pitch)
            return m_pitch < other.m_pitch;
        return std::tie(m_symbol, m_flags, m_articulation) <
               std::tie(other.m_symbol, other.m_flags, other.m_articulation);
    }
};

struct Ply_drum_sound {
    ustring m_name = u"no name";
    Ply_drum_key m_key;
    std::int32_t m_component = 0;
    Score_pitch m_sample_pitch;
    bool m_no_stop = true;
    bool m_component_stop = false;
};

class Ply_drum_set {
public:
    std::uint32_t id() const { return m_id; }
    void setId(std::uint32_t id) { m_id = id; }
    // After any sounds of an equal key.
    void addSound(const Ply_drum_sound& sound) { m_sounds.emplace(sound.m_key, sound); }
    const std::multimap<Ply_drum_key, Ply_drum_sound>& sounds() const { return m_sounds; }
    // The first sound read with exactly that key; null when none.
    const Ply_drum_sound* find(const Ply_drum_key& key) const;

    // The first sound, in key order, whose sample pitch has the pitch's MIDI
    // key gives the pitch and symbol its notation; false when none does.
    bool findNotation(Score_pitch& pitch, std::uint8_t& symbol) const;
    // findNotation on a note item's pitch and note symbol.
    bool mapNote(Score_note_item& item) const;

private:
    std::uint32_t m_id = 0;
    std::multimap<Ply_drum_key, Ply_drum_sound> m_sounds;
};

// The files are outside input: one larger than this is not read.
inline constexpr std::uintmax_t kMaxDrumSetFileBytes = 1u << 20;

// Reads one file; false (logged at category 1) for an unreadable, too large
// or ill-formed file, a missing or zero id, or a sound without notated
// pitch, component or sample pitch. out is only written on success.
bool readDrumSet(Ply_drum_set& out, const ustring& path);
// The same over the file's bytes.
bool readDrumSetBytes(Ply_drum_set& out, const char* bytes, std::size_t count);
// Appends every valid ".drumset" file (exact extension) of the data folder's
// "Drumsets", in the order the folder lists them.
void loadDrumSets(std::vector<Ply_drum_set>& list);

// Rewrites a note event of a voice with a drum set: its techniques that have
// a key flag leave its set (found or not); the sound of the key (or of the
// nearest fallback key) gives its sample component, pitch and stop flags.
// False, pitch and symbol kept, when no sound matches.
bool applyDrumSet(const Ply_drum_set& set, Ply_play_event& event);

// The process-wide drum sets. Loaded on the thread that imports or starts
// playback, before other threads read it.
std::vector<Ply_drum_set>& globalDrumSets();
