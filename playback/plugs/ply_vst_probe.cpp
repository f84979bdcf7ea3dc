// Probing a module when the user enables it: its names, its check, and the
// sub-plug-ins of a shell.
#include "playback/plugs/ply_vst_host.h"

#include "text/text_convert.h"
#include "util/log.h"

#include <array>
#include <exception>
#include <filesystem>

namespace {

namespace vst = platform::vst;

constexpr std::size_t kNameBytes = 256;
constexpr std::size_t kShellNameBytes = 74;
constexpr std::intptr_t kShellVstVersion = 2300;
constexpr std::int32_t kMaxOutputs = 128;

constexpr std::uint32_t vstProbeFourCc(const char (&code)[5])
{
    return static_cast<std::uint32_t>(vst::fourCc(code[0], code[1], code[2], code[3]));
}

// The answer's text when the call answered non-zero and did not fail.
std::string askText(Ply_vst_instance& instance, std::int32_t opcode)
{
    std::array<char, kNameBytes> buffer{};
    instance.m_failed = false;
    const std::intptr_t answer = callPlugin(instance, opcode, 0, 0, buffer.data(), 0.0f);
    if (answer == 0 || instance.m_failed)
        return {};
    buffer.back() = 0;
    return std::string(buffer.data());
}

std::int32_t checkPlugin(const Ply_vst_instance& instance, const ustring& name)
{
    if (!instance.isLive())
        return ply_vst_load::kCannotLoad;
    const vst::Effect& effect = *instance.m_effect;
    if ((effect.flags & vst::kFlagCanReplacing) == 0) {
        logMessage(kLogAudioPlugins, u"VST: Plugin does not support replacing (%s)", name.c_str());
        return ply_vst_load::kNoReplacing;
    }
    const std::uint32_t id = instance.m_plugin_id;
    if ((effect.flags & vst::kFlagHasEditor) == 0 && id != vstProbeFourCc("HPTW") && id != vstProbeFourCc("HW64") &&
        id != vstProbeFourCc("ksWV")) {
        logMessage(kLogAudioPlugins, u"VST: Plugin does not have an editor (%s, 0x%x)", name.c_str(), id);
        return ply_vst_load::kNoEditor;
    }
    if (effect.numOutputs < 2 || effect.numOutputs > kMaxOutputs) {
        logMessage(kLogAudioPlugins, u"VST: Plugin gives %d outputs (%s)",
                   effect.numOutputs < 0 ? 0 : effect.numOutputs, name.c_str());
        return effect.numOutputs < 2 ? ply_vst_load::kTooFewOutputs : ply_vst_load::kTooManyOutputs;
    }
    return ply_vst_load::kOk;
}

}  // namespace

std::int32_t Ply_vst_host::addPlugin(const Ply_plugin_info& plugin)
{
    std::vector<Ply_plugin_info>& available = m_plugin_list.available();
    if (m_plugin_list.hasAvailablePath(plugin.m_path)) {
        logMessage(kLogAudioPlugins, u"VST: skipping 0x%0x '%s'", plugin.m_plugin_id, plugin.m_name.c_str());
        return ply_vst_load::kOk;
    }
    // Only a regular file inside a plug-in folder runs here.
    if (!m_plugin_list.isInsideFolders(plugin.m_path)) {
        m_plugin_list.writePluginCache();
        return ply_vst_load::kNotFound;
    }
    Ply_vst_instance instance;
    std::int32_t result = ply_vst_load::kException;
    try {
        result = loadPluginModule(plugin.m_path, instance);
    } catch (const std::exception& error) {
        logMessage(kLogErrors, u"VST: error creating plugin (%S)", error.what());
        result = ply_vst_load::kException;
    }
    std::string name, vendor, product;
    if (instance.isLive()) {
        name = askText(instance, vst::effGetEffectName);
        vendor = askText(instance, vst::effGetVendorString);
        product = askText(instance, vst::effGetProductString);
    }
    ustring display;
    utf8ToWideTolerant(name, display);
    if (display.empty()) {
        std::string path;
        wideToUtf8(plugin.m_path, path);
        display = utf8StringToWide(std::filesystem::path(path).stem().string());
    }
    if (result == ply_vst_load::kOk) {
        const bool shell =
            callPlugin(instance, vst::effGetPlugCategory, 0, 0, nullptr, 0.0f) == vst::kPlugCategoryShell;
        const bool synth = (instance.m_effect->flags & vst::kFlagIsSynth) != 0;
        if (!shell) {
            result = checkPlugin(instance, display);
            if (result == ply_vst_load::kOk) {
                Ply_plugin_info entry = plugin;
                entry.setName(display);
                entry.m_plugin_id = instance.m_plugin_id;
                entry.m_vendor = vendor;
                entry.m_product = product;
                entry.m_effect = !synth;
                available.push_back(std::move(entry));
                logMessage(kLogAudioPlugins, u"VST: found 0x%0x '%s'", instance.m_plugin_id, display.c_str());
            }
        } else {
            while (instance.m_effect != nullptr &&
                   callPlugin(instance, vst::effGetVstVersion, 0, 0, nullptr, 0.0f) >= kShellVstVersion) {
                std::array<char, kShellNameBytes> buffer{};
                const auto id = static_cast<std::uint32_t>(
                    callPlugin(instance, vst::effShellGetNextPlugin, 0, 0, buffer.data(), 0.0f));
                if (id == 0 || instance.m_failed)
                    break;
                buffer.back() = 0;
                Ply_plugin_info entry = plugin;
                ustring sub_name;
                utf8ToWideTolerant(buffer.data(), sub_name);
                entry.setName(std::move(sub_name));
                entry.m_plugin_id = id;
                entry.m_subdir = display;
                entry.m_vendor = vendor;
                entry.m_product = product;
                entry.m_effect = !synth && !isInstrumentPluginId(id);
                logMessage(kLogAudioPlugins, u"VST: found 0x%0x '%s' (shell)", id, entry.m_name.c_str());
                available.push_back(std::move(entry));
            }
        }
    }
    // The effect was never opened: only the module is freed.
    instance.m_effect = nullptr;
    releasePlugin(instance);
    m_plugin_list.writePluginCache();
    return result;
}
