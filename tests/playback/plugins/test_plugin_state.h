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
};

using Test_plugin_state_proc = Test_plugin_state* (*)();
