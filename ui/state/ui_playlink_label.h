#pragma once
// Short labels of the playback link kinds, for instrument captions.

#include "text/ustring.h"

#include <cstdint>

// "Def.", "VSTi", "Preset", "MIDI" and the like for kinds 1 to 22;
// "Library" for any other kind.
ustring playlinkShortLabel(std::int32_t kind);
