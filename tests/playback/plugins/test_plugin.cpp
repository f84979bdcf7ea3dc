// The plug-ins the tests load, one module per variant (compile definitions):
// TEST_KIND 1 an effect with chunks, 2 an instrument with parameters, 3 a
// shell, 4 an entry point that returns a wrong magic; TEST_OUTPUTS its
// output count, TEST_NAME its effect name, TEST_SHELL_VERSION the shell's
// answer to effGetVstVersion, TEST_NO_ENTRY a module without entry point,
// TEST_CRASH_AT_ENTRY one whose entry point kills its process.
// Written from the interface's published records, through our own layer.
#include "platform/plugins/vst_abi.h"
#include "tests/playback/plugins/test_plugin_state.h"

#include <csignal>
#include <cstring>
#include <stdexcept>

namespace {

namespace vst = platform::vst;

constexpr std::int32_t kChunkBytes = 1000;
constexpr std::int32_t kParameters = 10;

// Set up when the module is loaded, not in the entry point, so a test can change it through
// testPluginState before calling VSTPluginMain, which leaves those settings alone. Fields not
// named here start at zero.
Test_plugin_state g_state = [] {
    Test_plugin_state state{};
    // Zero is itself an opcode, so the zeroed state alone would make that call throw.
    state.throw_on_opcode = -1;
    // With top and left at 0 this gives an editor 400 wide and 300 high.
    state.edit_rect[2] = 300;
    state.edit_rect[3] = 400;
    state.idle_busy_calls = 1000000;
    return state;
}();
vst::Effect g_effect{};
vst::HostCallback g_host = nullptr;
unsigned char g_chunk[kChunkBytes];
float g_parameters[kParameters];
// One flag for all keys and channels: the latest note or controller event decides it, so a note
// off for any key silences the instrument.
bool g_note_on = false;
vst::EditorRect g_editor_rect{};
int g_shell_next = 0;
std::intptr_t g_program = 0;

// Once kMaxRecords opcodes are held, later ones are not recorded and the count stays there.
void record(std::int32_t opcode)
{
    if (g_state.opcode_count < Test_plugin_state::kMaxRecords)
        g_state.opcodes[g_state.opcode_count++] = opcode;
}

std::intptr_t dispatch(vst::Effect*, std::int32_t opcode, std::int32_t, std::intptr_t value, void* ptr, float)
{
    // Recorded before the throw below, so the call that faults is in the list too.
    record(opcode);
    if (opcode == g_state.throw_on_opcode)
        throw std::runtime_error("test plug-in fault");
    switch (opcode) {
    // The host gets the address of the module's own buffer, not a copy, so it holds only while the
    // module is loaded.
    case vst::effGetChunk:
        *static_cast<void**>(ptr) = g_chunk;
        return kChunkBytes;
    case vst::effSetProgram:
        g_program = value;
        return 0;
    case vst::effGetProgram:
        return g_program;
    case vst::effSetChunk:
        g_state.chunk_bytes_set = static_cast<std::int32_t>(value);
        return 1;
    case vst::effProcessEvents: {
        const auto* events = static_cast<const vst::Events<2>*>(ptr);
        for (std::int32_t i = 0; i < events->numEvents; ++i) {
            // The record type declares two entries, but numEvents may be larger, so the event
            // pointers are read through a plain pointer to the start of the array.
            const auto* event = reinterpret_cast<const vst::MidiEvent* const*>(events->events)[i];
            if (g_state.event_count < Test_plugin_state::kMaxRecords) {
                std::int32_t* row = g_state.events[g_state.event_count++];
                // Going through an unsigned byte stores 0x90 as 144; a signed char would give a
                // negative number.
                row[0] = static_cast<std::uint8_t>(event->midiData[0]);
                row[1] = static_cast<std::uint8_t>(event->midiData[1]);
                row[2] = static_cast<std::uint8_t>(event->midiData[2]);
                row[3] = event->deltaFrames;
            }
            // The mask drops the channel, so 0x93 counts as 0x90. A note on with velocity 0 falls
            // to the second branch and acts as a note off, and so does any controller change,
            // whatever its number. This also runs for events the full record no longer takes.
            const auto status = static_cast<std::uint8_t>(event->midiData[0]) & 0xF0;
            if (status == 0x90 && event->midiData[2] != 0)
                g_note_on = true;
            else if (status == 0x80 || status == 0x90 || status == 0xB0)
                g_note_on = false;
        }
        return 1;
    }
    case vst::effEditGetRect:
        if (g_state.edit_no_rect != 0)
            return 0;
        g_editor_rect = {g_state.edit_rect[0], g_state.edit_rect[1], g_state.edit_rect[2], g_state.edit_rect[3]};
        *static_cast<vst::EditorRect**>(ptr) = &g_editor_rect;
        return 1;
    case vst::effEditOpen:
        g_state.edit_window = reinterpret_cast<std::intptr_t>(ptr);
        ++g_state.edit_open_count;
        return 1;
    case vst::effEditIdle:
        ++g_state.edit_idle_count;
        // Calls back into the host from within the host's own idle call, so the host has to cope
        // with being entered again.
        if (g_state.edit_asks_resize != 0 && g_host != nullptr)
            g_host(&g_effect, vst::audioMasterSizeWindow, 800, 600, nullptr, 0.0f);
        // The count has already gone up: with idle_busy_calls at 3, the first three calls answer 1
        // and the fourth answers 0.
        return g_state.edit_idle_count <= g_state.idle_busy_calls ? 1 : 0;
    case vst::effEditClose:
        ++g_state.edit_close_count;
        return 1;
    case vst::effGetEffectName:
        std::strcpy(static_cast<char*>(ptr), TEST_NAME);
        // An empty TEST_NAME answers 0, as a plug-in without a name does.
        return TEST_NAME[0] != 0;
    case vst::effGetVendorString:
        std::strcpy(static_cast<char*>(ptr), "Test Works");
        return 1;
    case vst::effGetProductString:
        std::strcpy(static_cast<char*>(ptr), "Test Product");
        return 1;
    case vst::effGetPlugCategory:
        return TEST_KIND == 3 ? vst::kPlugCategoryShell : 1;
    case vst::effGetVstVersion:
        return TEST_SHELL_VERSION;
    case vst::effShellGetNextPlugin: {
        static const char* const names[] = {"Shell One", "Shell Two"};
        static const std::int32_t ids[] = {vst::fourCc('S', 'h', '0', '1'), vst::fourCc('M', 'R', 'l', 'L')};
        // Each call hands out the next entry, and 0 ends the list. The position is not set back,
        // so a second listing needs a freshly loaded module.
        if (g_shell_next >= 2)
            return 0;
        std::strcpy(static_cast<char*>(ptr), names[g_shell_next]);
        return ids[g_shell_next++];
    }
    default:
        return 0;
    }
}

void processReplacing(vst::Effect* effect, float** inputs, float** outputs, std::int32_t frames)
{
    ++g_state.process_calls;
    // At most two channels are written, whatever TEST_OUTPUTS says. The instrument ignores its
    // inputs and gives a steady 0.25 while a note is on. The others scale the input by parameter 0
    // and add 0.125 on the first channel, which makes the channels differ: with the starting value
    // 0.5, an input of 1.0 gives 0.625 and 0.5.
    for (std::int32_t c = 0; c < effect->numOutputs && c < 2; ++c) {
        for (std::int32_t i = 0; i < frames; ++i) {
            if (TEST_KIND == 2)
                outputs[c][i] = g_note_on ? 0.25f : 0.0f;
            else
                outputs[c][i] = inputs[c][i] * g_parameters[0] + (c == 0 ? 0.125f : 0.0f);
        }
    }
}

void setParameter(vst::Effect*, std::int32_t index, float value)
{
    // An index outside 0 to 9 is ignored here and reads as 0 in getParameter.
    if (index >= 0 && index < kParameters)
        g_parameters[index] = value;
}

float getParameter(vst::Effect*, std::int32_t index)
{
    return index >= 0 && index < kParameters ? g_parameters[index] : 0.0f;
}

}  // namespace

// Exported under its plain C name, so it can be looked up in the loaded module. The state lives in
// the module, so the pointer must not be used once the module is closed.
extern "C" __attribute__((visibility("default"))) Test_plugin_state* testPluginState()
{
    return &g_state;
}

#ifndef TEST_NO_ENTRY
extern "C" __attribute__((visibility("default"))) vst::Effect* VSTPluginMain(vst::HostCallback host)
{
#ifdef TEST_CRASH_AT_ENTRY
    // Takes its process down at once, as a faulty module can.
    std::raise(SIGKILL);
#endif
    g_host = host;
    // No effect is set up yet, so the host has to answer with a null effect and already know the
    // id it is loading.
    g_state.current_id_at_entry = host(nullptr, vst::audioMasterCurrentId, 0, 0, nullptr, 0.0f);
    // The values run from 0.5 for parameter 0 to 0.95 for parameter 9.
    for (int i = 0; i < kParameters; ++i)
        g_parameters[i] = 0.5f + 0.05f * static_cast<float>(i);
    // Keeps the low byte of i * 7: byte 37 is 259 - 256 = 3. The pattern repeats only after 256
    // bytes, so a shifted chunk can be told from the right one.
    for (int i = 0; i < kChunkBytes; ++i)
        g_chunk[i] = static_cast<unsigned char>(i * 7);
    // For kind 4 the rest of the record is still filled in and returned, so the magic is the one
    // sign that it must be refused.
    g_effect.magic = TEST_KIND == 4 ? vst::fourCc('B', 'a', 'd', '!') : vst::kEffectMagic;
    g_effect.dispatcher = &dispatch;
    g_effect.setParameter = &setParameter;
    g_effect.getParameter = &getParameter;
    g_effect.processReplacing = &processReplacing;
    g_effect.numPrograms = 1;
    g_effect.numParams = kParameters;
    g_effect.numInputs = 2;
    g_effect.numOutputs = TEST_OUTPUTS;
    g_effect.flags = vst::kFlagCanReplacing | vst::kFlagHasEditor;
    if (TEST_KIND == 1)
        g_effect.flags |= vst::kFlagProgramChunks;
    if (TEST_KIND == 2)
        g_effect.flags |= vst::kFlagIsSynth;
    // The allocation test registers its instrument under the same four characters, so the two have
    // to agree.
    g_effect.uniqueID = TEST_KIND == 2 ? vst::fourCc('T', 's', 'y', 'n') : vst::fourCc('T', 'f', 'x', 'c');
    g_effect.version = 3;
    return &g_effect;
}
#endif
