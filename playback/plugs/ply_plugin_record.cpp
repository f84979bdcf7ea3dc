// The host's answers to the plug-in editor windows, which reach it through
// the dispatcher: the description of the plug-in at a key, and a program
// chosen for it.
#include "playback/plugs/ply_vst_host.h"

#include "text/text_convert.h"

#include <array>

namespace {

namespace vst = platform::vst;

constexpr std::size_t kTextBufferBytes = 256;
// The effect name fills at most this many bytes; vendor and product at most
// kVendorTextBytes.
constexpr std::size_t kEffectNameBytes = 32;
constexpr std::size_t kVendorTextBytes = 64;

// The effect's text for the opcode, cut to max_bytes; empty when the call
// answered 0 (a call that threw answers 0).
std::string recordText(Ply_vst_instance& instance, std::int32_t opcode, std::size_t max_bytes)
{
    std::array<char, kTextBufferBytes> buffer{};
    if (callPlugin(instance, opcode, 0, 0, buffer.data(), 0.0f) == 0)
        return {};
    buffer[max_bytes] = 0;
    return std::string(buffer.data());
}

}  // namespace

std::int32_t Ply_vst_host::pluginInfo(std::int32_t document, std::int32_t track, std::int32_t slot,
                                      Ply_plugin_record& record)
{
    record = {};
    Ply_vst_instance instance = findInstance(document, track, slot);
    if (!instance.isLive())
        return 0;
    const bool failed_before = instance.m_failed;
    instance.m_failed = false;
    const vst::Effect& effect = *instance.m_effect;
    if (const Ply_plugin_info* listed = m_plugin_list.findAvailable(instance.m_plugin_id)) {
        record.m_description = *listed;
    } else {
        Ply_plugin_info& description = record.m_description;
        description.setName(utf8StringToWide(recordText(instance, vst::effGetEffectName, kEffectNameBytes)));
        description.m_vendor = recordText(instance, vst::effGetVendorString, kVendorTextBytes);
        description.m_product = recordText(instance, vst::effGetProductString, kVendorTextBytes);
        description.m_plugin_id = instance.m_plugin_id;
        description.m_effect = (effect.flags & vst::kFlagIsSynth) == 0 && !isInstrumentPluginId(instance.m_plugin_id);
    }
    record.m_instance_number = instance.m_instance_number;
    record.m_version = effect.version;
    record.m_programs = effect.numPrograms;
    record.m_program = static_cast<std::int32_t>(callPlugin(instance, vst::effGetProgram, 0, 0, nullptr, 0.0f));
    record.m_parameters = effect.numParams;
    record.m_inputs = effect.numInputs;
    record.m_outputs = effect.numOutputs;
    record.m_has_editor = (effect.flags & vst::kFlagHasEditor) != 0;
    if (instance.m_failed && !failed_before)
        markInstanceFailed(document, track, slot);
    return 1;
}

std::int32_t Ply_vst_host::pluginCommand(std::int32_t document, std::int32_t track, std::int32_t slot,
                                         std::int32_t value)
{
    Ply_vst_instance instance = findInstance(document, track, slot);
    if (!instance.isLive() || value < 0 || value >= instance.m_effect->numPrograms)
        return 0;
    instance.m_failed = false;
    callPlugin(instance, vst::effSetProgram, 0, value, nullptr, 0.0f);
    if (!instance.m_failed)
        return 1;
    markInstanceFailed(document, track, slot);
    return 0;
}
