/*
 * Guards calls into a plug-in, settles the numeric IDs it reports, and unloads an instance.
 * Unloading goes through the guarded call too, so an exception thrown while closing still lets the
 * effect pointer be cleared and the module be freed. ID tests expect values that have been through
 * normalisePluginId.
 */
#include "playback/plugs/ply_vst_instance.h"

#include "platform/plugins/plugin_module.h"
#include "util/realtime_log.h"

namespace {

namespace vst = platform::vst;

constexpr std::uint32_t vstInstanceFourCc(const char (&code)[5])
{
    return static_cast<std::uint32_t>(vst::fourCc(code[0], code[1], code[2], code[3]));
}

// The outer bytes move by 24 bits and the inner ones by 8 under a mask: 0x0052F4E3 becomes
// 0xE3F45200.
constexpr std::uint32_t byteSwapped(std::uint32_t id)
{
    return (id >> 24) | ((id >> 8) & 0xFF00u) | ((id << 8) & 0xFF0000u) | (id << 24);
}

}  // namespace

std::uint32_t normalisePluginId(std::uint32_t id)
{
    if (id == 0x0052F4E3u || id == vstInstanceFourCc("01HP"))
        return byteSwapped(id);
    return id;
}

bool isInstrumentPluginId(std::uint32_t id)
{
    for (const std::uint32_t instrument :
         {vstInstanceFourCc("MRlL"), vstInstanceFourCc("MRlS"), vstInstanceFourCc("ORlL"), vstInstanceFourCc("ORlS"),
          vstInstanceFourCc("nRlL"), vstInstanceFourCc("nRlS")}) {
        if (id == instrument)
            return true;
    }
    return false;
}

// Matches 0x0052F4E3 only in its normalised form; the raw ID answers false.
bool keepsOwnProgram(std::uint32_t id)
{
    return id == 0xE3F45200u;
}

std::intptr_t callPlugin(Ply_vst_instance& instance, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                         void* pointer, float option) noexcept
{
    vst::Effect* effect = instance.m_effect;
    if (effect == nullptr || effect->dispatcher == nullptr)
        return 0;
    try {
        return effect->dispatcher(effect, opcode, index, value, pointer, option);
    } catch (...) {
        // The render thread calls here too: the lock-free log, never logMessage.
        postRealtimeLog(1, u"VST: exception caught, opcode=%d", static_cast<std::uint32_t>(opcode));
        instance.m_failed = true;
        return 0;
    }
}

void releasePlugin(Ply_vst_instance& instance) noexcept
{
    if (instance.m_effect != nullptr) {
        callPlugin(instance, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
        // The close has to precede freeing the module, because the dispatcher's code lives in it.
        callPlugin(instance, vst::effClose, 0, 0, nullptr, 0.0f);
        instance.m_effect = nullptr;
    }
    if (instance.m_module != nullptr) {
        platform::freeModuleHandle(instance.m_module);
        instance.m_module = nullptr;
    }
}
