#pragma once
// What the score window's dialogs remember from one run to the next: the
// last articulation, the tweak and go-to texts, the randomize sliders, the
// Clear Special boxes, and Staff Settings' tab, instrument and library. One set for the whole process, shared by all
// window threads and never stored; one lock guards it, and each run works on
// a copy that it writes back. Any thread.

#include "text/ustring.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The Clear Special record: the editing state's 27 target flags in their
// order, then the hidden-staves flag.
inline constexpr std::size_t kSpecialFlagCount = 28;
using Special_flags = std::array<bool, kSpecialFlagCount>;
inline constexpr std::size_t kSpecialLowerVoice = 25;
inline constexpr std::size_t kSpecialUpperVoice = 26;
inline constexpr std::size_t kSpecialHiddenStaves = 27;
// Every item off, both voices on.
Special_flags initialSpecialFlags();

struct Go_to_texts {
    ustring measure;
    ustring rehearsal;
};

struct Randomize_settings {
    std::int32_t lowest_velocity = 80;
    std::int32_t highest_velocity = 90;
    std::int32_t beginnings_percent = 0;
    std::int32_t endings_percent = 0;
};

// Staff Settings: the tab it closed on, the instrument last chosen in its
// list and that instrument's library ("Playback link" code).
struct Part_setup_memory {
    std::int32_t tab = 0;
    std::uint32_t instrument = 0;
    std::int32_t library = 3;
};

std::int32_t rememberedArticulation();
void rememberArticulation(std::int32_t code);
ustring rememberedTweak();
void rememberTweak(const ustring& text);
Go_to_texts rememberedGoTo();
void rememberGoTo(const Go_to_texts& texts);
Randomize_settings rememberedRandomize();
void rememberRandomize(const Randomize_settings& settings);
Special_flags rememberedClearSpecial();
void rememberClearSpecial(const Special_flags& flags);
Part_setup_memory partSetupMemory();
void rememberPartSetupTab(std::int32_t tab);
void rememberPartSetupInstrument(std::int32_t library, std::uint32_t instrument);
