// Probing a module when the user enables it: its names, its check, and the
// sub-plug-ins of a shell, found by the probe program in a child process;
// and the files the user picked outside the plug-in folders.
#include "playback/plugs/ply_vst_host.h"

#include "platform/known_folders.h"
#include "platform/processes.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <stdlib.h>

#include <array>
#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace vst = platform::vst;

// The last byte is kept for a terminator, so a name, vendor or product text holds at most 255
// bytes.
constexpr std::size_t kNameBytes = 256;
constexpr std::size_t kShellNameBytes = 74;
// A shell that answers a lower version is not asked for sub-plug-ins: probeModule then returns kOk
// with found empty.
constexpr std::intptr_t kShellVstVersion = 2300;
constexpr std::int32_t kMaxOutputs = 128;
constexpr char kProbeProgramName[] = "scrivo-plugin-probe";
constexpr char kInstalledProbeFolder[] = SCRIVO_PRIVATE_LIBRARY_FROM_BIN;
// A probe that has not ended by then is taken for hung and ended.
constexpr std::uint32_t kProbeTimeoutMillis = 20000;
constexpr std::uintmax_t kMaxProbeResultBytes = 1u << 20;

// The probe's private folder goes with its result file.
struct Remove_folder_on_exit {
    std::filesystem::path folder;
    // The error_code form reports a failed removal through the code instead of throwing out of a
    // destructor.
    ~Remove_folder_on_exit()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

constexpr std::uint32_t vstProbeFourCc(const char (&code)[5])
{
    return static_cast<std::uint32_t>(vst::fourCc(code[0], code[1], code[2], code[3]));
}

// The answer's text when the call answered non-zero and did not fail.
std::string askText(Ply_vst_instance& instance, std::int32_t opcode)
{
    std::array<char, kNameBytes> buffer{};
    // Cleared so that the test below sees this call's failure and not one left by an earlier call.
    instance.m_failed = false;
    const std::intptr_t answer = callPlugin(instance, opcode, 0, 0, buffer.data(), 0.0f);
    if (answer == 0 || instance.m_failed)
        return {};
    // A plug-in may fill the whole buffer without a terminator; the string constructor would then
    // read past its end.
    buffer.back() = 0;
    return std::string(buffer.data());
}

// The checks run in order and the first that fails decides the code. A live effect must support
// replacing, have an editor (three IDs are excused) and give 2 to 128 outputs: 1 gives
// kTooFewOutputs, 129 gives kTooManyOutputs.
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

// Runs the probe program on the module and reads what it wrote into its
// result file: the status on the first line, then the entries as the cache
// writes them. A child that crashed, hung or wrote nonsense gives kException.
std::int32_t probeInChild(const std::filesystem::path& program, const ustring& module,
                          std::vector<Ply_plugin_info>& found)
{
    found.clear();
    std::string module_path;
    if (!wideToUtf8(module, module_path))
        return ply_vst_load::kNotFound;
    std::error_code temp_error;
    std::string folder_template = (std::filesystem::temp_directory_path(temp_error) / "scrivo-probe-XXXXXX").string();
    // mkdtemp replaces the X's in place and returns the same storage, so folder points into
    // folder_template. When the temporary directory is unknown it is not called, and the null
    // takes the error path.
    const char* folder = temp_error ? nullptr : ::mkdtemp(folder_template.data());
    if (folder == nullptr) {
        logMessage(kLogErrors, u"VST: no folder for the probe's result");
        return ply_vst_load::kSystemError;
    }
    const std::filesystem::path result_file = std::filesystem::path(folder) / "result";
    // Declared ahead of the child and the stream, so it is destroyed after them: each return below
    // removes the folder once both are gone.
    const Remove_folder_on_exit cleanup{folder};
    int error = 0;
    std::unique_ptr<platform::Child_process> child =
        platform::Child_process::start(program.string(), {module_path, result_file.string()}, {}, error);
    if (!child) {
        logMessage(kLogErrors, u"VST: the probe '%S' did not start (%S)", program.c_str(), std::strerror(error));
        return ply_vst_load::kException;
    }
    int exit_code = 0;
    if (!child->waitForExit(kProbeTimeoutMillis, exit_code)) {
        // Killing alone does not collect the child, so a second wait, with the same limit,
        // follows; its exit code is not looked at.
        platform::Child_process::kill(child->pid());
        child->waitForExit(kProbeTimeoutMillis, exit_code);
        logMessage(kLogErrors, u"VST: the probe of '%s' did not end in time", module.c_str());
        return ply_vst_load::kException;
    }
    // A plug-in that was merely refused must arrive as a status in the file with exit code 0;
    // after any other exit code the file is not read.
    if (exit_code != 0) {
        logMessage(kLogErrors, u"VST: the probe of '%s' ended with %d", module.c_str(), exit_code);
        return ply_vst_load::kException;
    }
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(result_file, size_error);
    if (size_error || size > kMaxProbeResultBytes)
        return ply_vst_load::kException;
    std::ifstream file(result_file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t line_end = bytes.find('\n');
    // The -1 stands when the first line is empty or its number is too large for an int, so the
    // range test refuses both. The parse must end exactly at the newline: "0" passes, "0 x" does
    // not.
    int status = -1;
    if (line_end == std::string::npos ||
        std::from_chars(bytes.data(), bytes.data() + line_end, status).ptr != bytes.data() + line_end || status < 0 ||
        status >= ply_vst_load::kCodeCount)
        return ply_vst_load::kException;
    // When the newline is the last byte, substr gives an empty string and does not throw; the
    // reader then refuses it for want of a root element.
    if (!readPluginCacheBytes(bytes.substr(line_end + 1), found))
        return ply_vst_load::kException;
    return status;
}

}  // namespace

// Runs the plug-in's own code in the calling process; addPlugin reaches a module through
// probeInChild instead. A plain plug-in gives one entry or none, a shell one for each ID it names.
std::int32_t Ply_vst_host::probeModule(const Ply_plugin_info& plugin, std::vector<Ply_plugin_info>& found)
{
    found.clear();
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
    // A module without a usable name goes by its file name without the extension: "/a/Tone.so"
    // becomes "Tone".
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
                found.push_back(std::move(entry));
                logMessage(kLogAudioPlugins, u"VST: found 0x%0x '%s'", instance.m_plugin_id, display.c_str());
            }
        } else {
            // Each effShellGetNextPlugin call moves the shell on to its next sub-plug-in, and ID 0
            // ends the list: answers 7, 9, 0 give two entries. They do not pass through
            // checkPlugin, so result stays kOk.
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
                // Groups the sub-plug-ins under their shell; addPlugin replaces only an empty
                // subdir, so this name is kept.
                entry.m_subdir = display;
                entry.m_vendor = vendor;
                entry.m_product = product;
                entry.m_effect = !synth && !isInstrumentPluginId(id);
                logMessage(kLogAudioPlugins, u"VST: found 0x%0x '%s' (shell)", id, entry.m_name.c_str());
                found.push_back(std::move(entry));
            }
        }
    }
    // The effect was never opened: only the module is freed.
    instance.m_effect = nullptr;
    releasePlugin(instance);
    return result;
}

const std::filesystem::path& Ply_vst_host::probeProgram() const
{
    // Looked up on the first call and kept. The fallback path is not tested for existence, so a
    // missing program shows only when probeInChild tries to start it.
    if (m_probe_program.empty()) {
        // Installed beside the private libraries; in a build, beside the program.
        const std::filesystem::path folder = platform::executableFolder();
        const std::filesystem::path installed = (folder / kInstalledProbeFolder / kProbeProgramName).lexically_normal();
        std::error_code error;
        m_probe_program = std::filesystem::exists(installed, error) ? installed : folder / kProbeProgramName;
    }
    return m_probe_program;
}

std::int32_t Ply_vst_host::addPlugin(const Ply_plugin_info& plugin)
{
    // The path is the key here, not the ID: one available entry from a module is enough to skip a
    // new probe, which keeps its entries from being doubled.
    if (m_plugin_list.hasAvailablePath(plugin.m_path)) {
        logMessage(kLogAudioPlugins, u"VST: skipping 0x%0x '%s'", plugin.m_plugin_id, plugin.m_name.c_str());
        return ply_vst_load::kOk;
    }
    // Only a regular file inside a plug-in folder, or one the user picked.
    if (!m_plugin_list.mayLoad(plugin.m_path)) {
        m_plugin_list.writePluginCache();
        return ply_vst_load::kNotFound;
    }
    std::vector<Ply_plugin_info> found;
    const std::int32_t result = probeInChild(probeProgram(), plugin.m_path, found);
    for (Ply_plugin_info& entry : found) {
        // The child names no other file, and keeps the folder's place.
        entry.m_path = plugin.m_path;
        // A plain plug-in takes the subdir of its file; a shell's sub-plug-ins keep the shell's
        // name that probeModule gave them.
        if (entry.m_subdir.empty())
            entry.m_subdir = plugin.m_subdir;
        entry.m_missing = false;
        m_plugin_list.available().push_back(std::move(entry));
    }
    m_plugin_list.writePluginCache();
    return result;
}

std::int32_t Ply_vst_host::addPickedPlugin(const Ply_plugin_info& plugin)
{
    if (m_plugin_list.hasAvailablePath(plugin.m_path))
        return ply_vst_load::kOk;
    std::string utf8;
    std::error_code error;
    // A relative path would change its meaning with the working directory. Links are followed, so
    // a link to a regular file counts.
    if (!wideToUtf8(plugin.m_path, utf8) || !std::filesystem::path(utf8).is_absolute() ||
        !std::filesystem::is_regular_file(utf8, error) || error)
        return ply_vst_load::kNotFound;
    // The pick must be recorded before addPlugin runs, because its mayLoad test refuses an
    // unpicked file outside the folders.
    if (!m_plugin_list.addPickedPath(plugin.m_path))
        return ply_vst_load::kSystemError;
    const std::int32_t result = addPlugin(plugin);
    // Asks the list rather than result: a shell that names no sub-plug-in gives kOk but no entry,
    // and its pick is dropped too.
    if (!m_plugin_list.hasAvailablePath(plugin.m_path))
        m_plugin_list.removePickedPath(plugin.m_path);
    return result;
}
