#include "playback/plugs/ply_vst_host.h"

#include "platform/plugins/plugin_module.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/plugs/ply_builtin_effect.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string_view>
#include <system_error>

namespace {

namespace vst = platform::vst;

constexpr char kVendorString[] = "Scrivo Music";
constexpr char16_t kProductName[] = u"Scrivo";
// A CanDo text longer than this is not compared.
constexpr std::size_t kCanDoMaxLength = 51;
constexpr double kDefaultTempo = 120.0;

constexpr std::string_view kHostCanDo[] = {
    "sendVstEvents",    "sendVstMidiEvent",    "sendVstTimeInfo",
    "receiveVstEvents", "receiveVstMidiEvent", "sendVstMidiEventFlagIsRealtime",
    "supplyIdle",       "shellCategory",
};

constexpr std::uint32_t vstHostFourCc(const char (&code)[5])
{
    return static_cast<std::uint32_t>(vst::fourCc(code[0], code[1], code[2], code[3]));
}

struct Library_kind {
    std::int32_t kind;
    const char16_t* name;
    std::uint32_t ids[2];
};

constexpr Library_kind kLibraryKinds[] = {
    {7, u"VSL_v1", {vstHostFourCc("VSLS"), vstHostFourCc("VSLE")}},
    {8, u"VSLPRO_v1", {vstHostFourCc("vipr"), vstHostFourCc("vsep")}},
    {9, u"VSL_v2", {vstHostFourCc("VSLS"), vstHostFourCc("VSLE")}},
    {10, u"VSLPRO_v2", {vstHostFourCc("vipr"), vstHostFourCc("vsep")}},
    {11, u"EWQL", {vstHostFourCc("play"), 0}},
    {12, u"PLK", {vstHostFourCc("PH10"), vstHostFourCc("01HP")}},
    {13, u"GPO", {vstHostFourCc("GARA"), vstHostFourCc("GARa")}},
    {14, u"Test", {vstHostFourCc("CHIZ"), 0}},
};

const Library_kind* libraryKind(std::int32_t kind)
{
    for (const Library_kind& entry : kLibraryKinds) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

constexpr const char16_t* kLoadMessages[ply_vst_load::kCodeCount] = {
    u"A system error stopped the plug-in from loading.",
    u"A system error stopped the plug-in from loading.",
    u"No error occurred.",
    u"The scanner received invalid arguments.",
    u"The plug-in was not found at that location.",
    u"The plug-in could not be loaded.",
    u"The plug-in can't run in a 32-bit Intel host.",
    u"The plug-in can't run in a 64-bit Intel host.",
    u"The entry point function could not be found in the plug-in.",
    u"The plug-in could not be created from the entry point function.",
    u"The plug-in does not seem to be a VST plug-in.",
    u"The plug-in doesn't have a graphic editor.",
    u"The plug-in does not support the replacing function.",
    u"The plug-in doesn't take a stereo pair for input.",
    u"The plug-in doesn't send enough output channels.",
    u"The plug-in sends too many output channels.",
};

double millisecondTicks() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec / 1000000);
}

// Read without a lock: plug-ins call back from the render thread.
std::atomic<Ply_vst_host*> g_host{nullptr};
std::mutex g_host_lock;

}  // namespace

Ply_vst_host::Ply_vst_host()
{
    m_time_info.tempo = kDefaultTempo;
    m_time_info.timeSigNumerator = 4;
    m_time_info.timeSigDenominator = 4;
    m_time_info.flags = vst::kNanosValid | vst::kPpqPosValid | vst::kTempoValid;
    initAudioBuffer(m_scratch_input);
    initAudioBuffer(m_scratch_output);
}

Ply_vst_host::~Ply_vst_host()
{
    freeAudioBuffer(m_scratch_input);
    freeAudioBuffer(m_scratch_output);
}

void Ply_vst_host::setSampleRate(float rate)
{
    m_sample_rate = rate;
    m_time_info.sampleRate = rate;
}

void Ply_vst_host::setBlockSize(std::uint32_t frames)
{
    m_block_size = frames;
    for (Ply_vst_instance& instance : m_instances) {
        callPlugin(instance, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
        callPlugin(instance, vst::effSetBlockSize, 0, static_cast<std::intptr_t>(frames), nullptr, 0.0f);
        callPlugin(instance, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    allocAudioBuffer(m_scratch_input, 1, frames);
    allocAudioBuffer(m_scratch_output, 1, frames);
    resetPointers();
    for (const std::unique_ptr<Ply_builtin_effect>& effect : m_builtin_effects)
        effect->setBlockSize(frames);
}

void Ply_vst_host::resetPointers() noexcept
{
    float* input = m_scratch_input.hasChannel(0) ? m_scratch_input.channel(0) : nullptr;
    float* output = m_scratch_output.hasChannel(0) ? m_scratch_output.channel(0) : nullptr;
    m_inputs.fill(input);
    m_outputs.fill(output);
}

std::int32_t Ply_vst_host::loadPluginModule(const ustring& path, Ply_vst_instance& instance)
{
    logMessage(kLogAudioPlugins, u"VST: opening '%s'", path.c_str());
    std::string utf8;
    if (!wideToUtf8(path, utf8))
        return ply_vst_load::kNotFound;
    std::error_code error;
    const std::filesystem::path file(utf8);
    if (!std::filesystem::exists(file, error) || error)
        return ply_vst_load::kNotFound;
    platform::PluginModule module;
    std::string loader_text;
    if (!module.open(file, loader_text)) {
        logMessage(kLogAudioPlugins, u"VST: %S", loader_text.c_str());
        return ply_vst_load::kCannotLoad;
    }
    const vst::EntryProc entry = module.entryPoint();
    if (entry == nullptr)
        return ply_vst_load::kNoEntryPoint;
    vst::Effect* effect = nullptr;
    try {
        effect = entry(&hostCallback);
    } catch (...) {
        effect = nullptr;
    }
    if (effect == nullptr || effect->magic != vst::kEffectMagic)
        return ply_vst_load::kNotCreated;
    instance.m_module = module.release();
    instance.m_effect = effect;
    instance.m_plugin_id = normalisePluginId(static_cast<std::uint32_t>(effect->uniqueID));
    return ply_vst_load::kOk;
}

Ply_vst_instance Ply_vst_host::loadInstance(std::uint32_t pluginId)
{
    Ply_vst_instance instance;
    const Ply_plugin_info* plugin = m_plugin_list.findAvailable(pluginId);
    if (plugin == nullptr)
        return instance;
    // The cache is untrusted: only a regular file inside a plug-in folder or
    // one the user picked.
    if (!m_plugin_list.mayLoad(plugin->m_path)) {
        logMessage(kLogErrors, u"VST: '%s' is neither inside a plug-in folder nor picked", plugin->m_path.c_str());
        return instance;
    }
    // A shell asks for this ID while its entry point runs.
    m_current_plugin_id = pluginId;
    try {
        loadPluginModule(plugin->m_path, instance);
    } catch (const std::exception&) {
        releasePlugin(instance);
        return Ply_vst_instance{};
    }
    if (instance.isLive() &&
        ((instance.m_effect->flags & vst::kFlagIsSynth) != 0 || isInstrumentPluginId(instance.m_plugin_id)))
        m_instrument_loaded = true;
    return instance;
}

bool Ply_vst_host::openInstance(Ply_vst_instance& instance)
{
    if (!instance.isLive())
        return false;
    instance.m_instance_number = static_cast<std::int32_t>(m_next_instance_number++);
    instance.m_effect->resvd1 = instance.m_instance_number;
    const auto block = static_cast<std::intptr_t>(m_block_size);
    callPlugin(instance, vst::effOpen, 0, 0, nullptr, 0.0f);
    if (instance.m_failed)
        return false;
    callPlugin(instance, vst::effSetBlockSize, 0, block, nullptr, 0.0f);
    if (instance.m_failed)
        return false;
    callPlugin(instance, vst::effSetSampleRate, 0, 0, nullptr, m_sample_rate);
    if (instance.m_failed)
        return false;
    if ((instance.m_effect->flags & vst::kFlagCanReplacing) == 0) {
        logMessage(kLogErrors, u"The effect does not support processReplacing.");
        return false;
    }
    callPlugin(instance, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    callPlugin(instance, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
    callPlugin(instance, vst::effSetBlockSize, 0, block, nullptr, 0.0f);
    callPlugin(instance, vst::effSetSampleRate, 0, 0, nullptr, m_sample_rate);
    callPlugin(instance, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    return true;
}

void Ply_vst_host::addInstance(const Ply_vst_instance& instance)
{
    applyPendingChanges();
    m_instances.push_back(instance);
    const Ply_chain_key key{instance.m_document_id, instance.m_track_reference, instance.m_slot};
    if (findQueue(key) == nullptr) {
        auto queue = std::make_unique<Ply_vst_event_queue>();
        queue->key = key;
        m_queues.push_back(std::move(queue));
    }
}

Ply_vst_instance Ply_vst_host::findInstance(std::int32_t document, std::int32_t track, std::int32_t slot) const
{
    for (const Ply_vst_instance& instance : m_instances) {
        if (instance.hasKey(document, track, slot)) {
            Ply_vst_instance copy = instance;
            std::lock_guard<std::mutex> hold(m_failed_lock);
            const Ply_chain_key key{document, track, slot};
            if (std::find(m_failed_keys.begin(), m_failed_keys.end(), key) != m_failed_keys.end())
                copy.m_failed = true;
            return copy;
        }
    }
    return {};
}

void Ply_vst_host::markInstanceFailed(std::int32_t document, std::int32_t track, std::int32_t slot)
{
    std::lock_guard<std::mutex> hold(m_failed_lock);
    const Ply_chain_key key{document, track, slot};
    if (std::find(m_failed_keys.begin(), m_failed_keys.end(), key) == m_failed_keys.end())
        m_failed_keys.push_back(key);
}

void Ply_vst_host::markStateRestored(std::int32_t document, std::int32_t track, std::int32_t slot)
{
    if (Ply_vst_instance* instance = instanceAt(document, track, slot))
        instance->m_state_restored = true;
}

void Ply_vst_host::unloadAt(std::size_t index)
{
    {
        const Ply_vst_instance& instance = m_instances[index];
        const Ply_chain_key key{instance.m_document_id, instance.m_track_reference, instance.m_slot};
        std::lock_guard<std::mutex> hold(m_failed_lock);
        std::erase(m_failed_keys, key);
    }
    releasePlugin(m_instances[index]);
    m_instances.erase(m_instances.begin() + static_cast<std::ptrdiff_t>(index));
}

void Ply_vst_host::closeInstance(std::int32_t document, std::int32_t track, std::int32_t slot)
{
    applyPendingChanges();
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (m_instances[i].hasKey(document, track, slot)) {
            unloadAt(i);
            return;
        }
    }
    removeQueue({document, track, slot});
}

void Ply_vst_host::closeDocumentInstances(std::int32_t document)
{
    applyPendingChanges();
    for (std::size_t i = m_instances.size(); i-- > 0;) {
        if (m_instances[i].m_document_id == document)
            unloadAt(i);
    }
    std::erase_if(m_queues, [document](const std::unique_ptr<Ply_vst_event_queue>& queue) {
        return queue->key.document == document;
    });
}

void Ply_vst_host::closeAllInstances()
{
    applyPendingChanges();
    for (Ply_vst_instance& instance : m_instances)
        releasePlugin(instance);
    m_instances.clear();
    std::lock_guard<std::mutex> hold(m_failed_lock);
    m_failed_keys.clear();
}

void Ply_vst_host::removeQueue(const Ply_chain_key& key)
{
    std::erase_if(m_queues, [&key](const std::unique_ptr<Ply_vst_event_queue>& queue) { return queue->key == key; });
}

bool Ply_vst_host::isKindAvailable(std::int32_t kind) const
{
    const std::set<std::uint32_t> ids = kindPluginIds(kind);
    for (const Ply_plugin_info& plugin : m_plugin_list.available()) {
        if (ids.count(plugin.m_plugin_id) != 0)
            return true;
    }
    return false;
}

std::set<std::uint32_t> Ply_vst_host::kindPluginIds(std::int32_t kind)
{
    std::set<std::uint32_t> ids;
    if (const Library_kind* entry = libraryKind(kind)) {
        for (const std::uint32_t id : entry->ids) {
            if (id != 0)
                ids.insert(id);
        }
    }
    return ids;
}

ustring Ply_vst_host::kindFolderName(std::int32_t kind)
{
    const Library_kind* entry = libraryKind(kind);
    return entry != nullptr ? ustring(entry->name) : ustring(u"Unknown");
}

ustring Ply_vst_host::loadErrorText(std::int32_t code, const Ply_plugin_info& plugin)
{
    ustring text = plugin.m_name.empty() ? plugin.m_path : plugin.m_name;
    text += u": ";
    if (code >= 0 && code < ply_vst_load::kCodeCount)
        text += translate(kLoadMessages[code], "ply_vst_host");
    return text;
}

// -- mixer calls ---------------------------------------------------------------

void Ply_vst_host::setTransport(bool playing, double secondsPerWholeNote, double positionInWholeNotes) noexcept
{
    m_time_info.ppqPos = positionInWholeNotes * 4.0;
    if (secondsPerWholeNote > 0.0)
        m_time_info.tempo = 240.0 / secondsPerWholeNote;
    std::int32_t flags = vst::kNanosValid | vst::kPpqPosValid | vst::kTempoValid;
    if (playing)
        flags |= vst::kTransportPlaying;
    if (playing != m_was_playing)
        flags |= vst::kTransportChanged;
    m_was_playing = playing;
    m_time_info.flags = flags;
}

void Ply_vst_host::setSamplePosition(double frames) noexcept
{
    m_time_info.samplePos = frames;
    m_time_info.nanoSeconds = millisecondTicks() * 1000000.0;
}

void Ply_vst_host::beginBlock() noexcept
{
    applyPendingChanges();
    clearMidiQueues();
}

// -- host callback ---------------------------------------------------------------

Ply_vst_interface::Answer Ply_vst_host::version(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return kHostVersion;
}

Ply_vst_interface::Answer Ply_vst_host::currentId(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return static_cast<Answer>(m_current_plugin_id);
}

Ply_vst_interface::Answer Ply_vst_host::getTime(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return reinterpret_cast<Answer>(&m_time_info);
}

Ply_vst_interface::Answer Ply_vst_host::sizeWindow(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    // Message 1053 to every score window; their handlers resize nothing.
    postPluginIdleToWindows();
    return 1;
}

Ply_vst_interface::Answer Ply_vst_host::getSampleRate(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return static_cast<Answer>(m_sample_rate);
}

Ply_vst_interface::Answer Ply_vst_host::getVendorString(Effect*, std::int32_t, std::intptr_t, void* ptr, float)
{
    if (ptr == nullptr)
        return 0;
    std::memcpy(ptr, kVendorString, sizeof kVendorString);
    return 1;
}

Ply_vst_interface::Answer Ply_vst_host::getProductString(Effect*, std::int32_t, std::intptr_t, void* ptr, float)
{
    if (ptr == nullptr)
        return 0;
    const std::string product = toUtf8(kProductName);
    std::memcpy(ptr, product.c_str(), product.size() + 1);
    return 1;
}

Ply_vst_interface::Answer Ply_vst_host::getVendorVersion(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 1;
}

Ply_vst_interface::Answer Ply_vst_host::canDo(Effect*, std::int32_t, std::intptr_t, void* ptr, float)
{
    if (ptr == nullptr)
        return 0;
    // Bounded: a text without its zero within 52 bytes is not read further.
    const char* text = static_cast<const char*>(ptr);
    const std::size_t length = strnlen(text, kCanDoMaxLength + 1);
    if (length > kCanDoMaxLength)
        return 0;
    const std::string_view asked(text, length);
    for (const std::string_view known : kHostCanDo) {
        if (asked == known)
            return 1;
    }
    return -1;
}

Ply_vst_interface::Answer Ply_vst_host::beginEdit(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 1;
}

Ply_vst_interface::Answer Ply_vst_host::endEdit(Effect*, std::int32_t, std::intptr_t, void*, float)
{
    return 1;
}

std::intptr_t hostCallback(platform::vst::Effect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                           void* pointer, float option)
{
    return getVstHost()->answer(effect, opcode, index, value, pointer, option);
}

Ply_vst_host* getVstHost()
{
    if (Ply_vst_host* host = g_host.load(std::memory_order_acquire))
        return host;
    std::lock_guard<std::mutex> guard(g_host_lock);
    Ply_vst_host* host = g_host.load(std::memory_order_relaxed);
    if (host == nullptr) {
        host = new Ply_vst_host;
        g_host.store(host, std::memory_order_release);
    }
    return host;
}

void destroyVstHost()
{
    std::lock_guard<std::mutex> guard(g_host_lock);
    delete g_host.exchange(nullptr, std::memory_order_acq_rel);
}
