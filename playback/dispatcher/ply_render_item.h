#pragma once
// What an offline render is asked for and what it leaves: the output files
// of a render request, and the outcome the requester reads once the render
// counter has moved.

#include "text/ustring.h"

#include <cstdint>
#include <vector>

// One output file: its path and a value the render target reads (the track
// reference an audio file records; 100 the master). The session file takes
// the same items.
struct Ply_render_item {
    ustring path;
    std::int32_t value = 0;
};

// Render kinds.
inline constexpr std::int32_t kRenderAudio = 1;
inline constexpr std::int32_t kRenderMidi = 2;
inline constexpr std::int32_t kRenderAudioFlagged = 3;
inline constexpr std::int32_t kRenderMidiWorkstation = 4;
inline constexpr std::int32_t kRenderNoteExport = 5;

inline bool isAudioRender(std::int32_t kind)
{
    return kind == kRenderAudio || kind == kRenderAudioFlagged;
}

inline bool isMidiRender(std::int32_t kind)
{
    return kind == kRenderMidi || kind == kRenderMidiWorkstation || kind == kRenderNoteExport;
}

// The end of the last render.
struct Ply_render_outcome {
    // What the render target reported for the items (its error texts).
    std::vector<ustring> result_names;
    // The render ended without writing its files; error says why.
    bool failed = false;
    ustring error;
    bool cancelled = false;
};
