// Feeds arbitrary bytes to the drum-set reader as a ".drumset" file; a set
// that reads is applied to a note of every key it holds (plain, and with
// techniques that have key flags) and to a pitch it lacks, and searched
// backwards from every sample pitch.
#include "playback/dispatcher/ply_drum_set.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A technique code for each flag bit of a sound key, so that a note can
// carry the key's flags.
constexpr std::uint32_t kFlagCodes[] = {0x726F6C6C, 0x706C7573, 0x63697263, 0x63636972, 0x6C766962, 0x73746972};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_drum_set set;
    if (!readDrumSetBytes(set, reinterpret_cast<const char*>(data), size))
        return 0;
    if (set.id() == 0)
        std::abort();
    for (const auto& [key, sound] : set.sounds()) {
        if (sound.m_component <= 0)
            std::abort();
        Ply_play_event event;
        event.pitch = key.m_pitch;
        event.note_symbol = key.m_symbol;
        event.articulation = key.m_articulation;
        for (std::uint32_t bit = 0; bit < 6; ++bit) {
            if (key.m_flags & (1u << bit))
                event.techniques.insert(kFlagCodes[bit]);
        }
        // A note of the key itself always finds its sound.
        Ply_play_event rolled = event;
        if (!applyDrumSet(set, event))
            std::abort();
        rolled.techniques = {0x726F6C6C, 0x63697263, 0x7374636B};  // 'roll', 'circ', 'stck'
        applyDrumSet(set, rolled);
        if (rolled.techniques.count(0x726F6C6C) != 0 || rolled.techniques.count(0x63697263) != 0)
            std::abort();
        Score_pitch pitch = sound.m_sample_pitch;
        std::uint8_t symbol = 0;
        if (!set.findNotation(pitch, symbol))
            std::abort();
    }
    Ply_play_event stranger;
    stranger.pitch.parseName(u"C9");
    applyDrumSet(set, stranger);
    return 0;
}
