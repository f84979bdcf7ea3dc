#pragma once
// What the test plug-ins record, read by the tests through the exported
// function testPluginState of a loaded module.

#include <cstdint>

struct Test_plugin_state {
    static constexpr int kMaxRecords = 1024;
    std::int32_t opcodes[kMaxRecords];
    std::int32_t opcode_count;
    // Status, first data byte, second data byte, delta frames.
    std::int32_t events[kMaxRecords][4];
    std::int32_t event_count;
    std::int32_t process_calls;
    std::int32_t throw_on_opcode;  // -1: none
    std::intptr_t current_id_at_entry;  // audioMasterCurrentId while the entry point ran
    std::int32_t chunk_bytes_set;
    // The editor: the rectangle it gives (top, left, bottom, right), none
    // when edit_no_rect is set; the window it was opened in; how often it
    // was opened, idled and closed; idle calls answer 1 until idle_busy_calls
    // have been made; each idle call asks for a new size when
    // edit_asks_resize is set.
    std::int16_t edit_rect[4];
    std::int32_t edit_no_rect;
    std::intptr_t edit_window;
    std::int32_t edit_open_count;
    std::int32_t edit_idle_count;
    std::int32_t edit_close_count;
    std::int32_t idle_busy_calls;
    std::int32_t edit_asks_resize;
};

using Test_plugin_state_proc = Test_plugin_state* (*)();
