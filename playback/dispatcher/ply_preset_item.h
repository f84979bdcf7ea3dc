#pragma once
// One plug-in bank to export: the file to write and the track whose
// instrument plug-in it holds.

#include "text/ustring.h"

#include <cstdint>

struct Ply_preset_item {
    ustring m_path;
    std::uint32_t m_track_reference = 0;
};
