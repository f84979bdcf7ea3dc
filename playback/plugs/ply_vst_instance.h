#pragma once
// One loaded or open VST plug-in as the host keeps it, the plug-in IDs with
// special handling, the load result codes, and the two roads into a plug-in:
// callPlugin for every call of its dispatcher and releasePlugin for
// unloading. The record is a plain value that callers copy freely.

#include "platform/plugins/vst_abi.h"

#include <cstdint>

struct Ply_vst_instance {
    std::int32_t m_instance_number = 0;
    std::uint32_t m_plugin_id = 0;  // after normalisePluginId
    void* m_module = nullptr;  // the loaded shared object
    platform::vst::Effect* m_effect = nullptr;
    bool m_bypass = false;
    // The score instrument's value recorded for slot 0; compared on reload.
    std::int32_t m_instrument_id = 0;
    bool m_state_restored = false;
    std::int32_t m_document_id = 0;
    std::int32_t m_track_reference = 0;
    std::int32_t m_slot = 0;
    bool m_failed = false;  // a call into the effect threw

    bool isLive() const { return m_module != nullptr && m_effect != nullptr; }
    bool hasKey(std::int32_t document, std::int32_t track, std::int32_t slot) const
    {
        return m_document_id == document && m_track_reference == track && m_slot == slot;
    }
};

// Load result codes; loadErrorText gives their messages.
namespace ply_vst_load {
inline constexpr std::int32_t kException = 0;
inline constexpr std::int32_t kSystemError = 1;
inline constexpr std::int32_t kOk = 2;
inline constexpr std::int32_t kInvalidArguments = 3;
inline constexpr std::int32_t kNotFound = 4;
inline constexpr std::int32_t kCannotLoad = 5;
inline constexpr std::int32_t kNoEntryPoint = 8;
inline constexpr std::int32_t kNotCreated = 9;
inline constexpr std::int32_t kNoEditor = 11;
inline constexpr std::int32_t kNoReplacing = 12;
inline constexpr std::int32_t kTooFewOutputs = 14;
inline constexpr std::int32_t kTooManyOutputs = 15;
inline constexpr std::int32_t kCodeCount = 16;
}  // namespace ply_vst_load

// 0x0052F4E3 and '01HP' byte-reversed; every other ID as it is.
std::uint32_t normalisePluginId(std::uint32_t id);
// IDs that count as instruments whatever their flags say.
bool isInstrumentPluginId(std::uint32_t id);
// The plug-in keeps its own program after opening: no program 0 is selected.
bool keepsOwnProgram(std::uint32_t id);

// Any thread that owns the instance. 0 without an effect. A C++ exception
// thrown by the plug-in is caught, logged ("VST: exception caught,
// opcode=%d"), sets m_failed and answers 0. A fault that is not an exception
// is not caught: no signal handler hides a crash.
std::intptr_t callPlugin(Ply_vst_instance& instance, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                         void* pointer, float option) noexcept;
// Suspends (effMainsChanged 0) and closes the effect, then frees the module;
// each step only when its part is set, and each part is cleared.
void releasePlugin(Ply_vst_instance& instance) noexcept;
