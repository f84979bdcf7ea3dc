#pragma once
// What the plug-in host tells an editor window about the plug-in at a key
// (document, track, slot): its description and what the open effect reports
// of itself. A plain value record; all zero when the key holds no plug-in.

#include "playback/plugs/ply_vst_plugin_list.h"

#include <cstdint>

struct Ply_plugin_record {
    // The plug-in list's entry for the instance's ID; when the list has none,
    // the name, vendor and product the effect answers, its ID and whether it
    // is an effect.
    Ply_plugin_info m_description;
    std::int32_t m_instance_number = 0;
    std::int32_t m_version = 0;
    std::int32_t m_programs = 0;
    std::int32_t m_program = 0;  // the effect's answer to effGetProgram
    std::int32_t m_parameters = 0;
    std::int32_t m_inputs = 0;
    std::int32_t m_outputs = 0;
    bool m_has_editor = false;
};
