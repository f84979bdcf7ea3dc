#pragma once
// The one VST host of the process. It loads plug-in modules, opens their
// effects, keeps the open instances under the key (document, track, slot),
// answers the plug-ins' host callback, keeps the time information they read,
// runs the insert chains over audio (slot 0 a track's instrument, slots 1 up
// its inserts, each slot a built-in effect, a plug-in or both) and feeds the
// instances MIDI through per-key event queues.
//
// Threads: the dispatcher loads, opens, adds and closes instances and
// built-in effects while the audio destination is stopped and drained;
// processTrackEffects, queueMidiEvent, queueAllNotesOff, clearMidiQueues and
// the mixer calls run on the render thread one block at a time and allocate
// nothing. setBypass and setBuiltinEffectParameters may run while audio
// plays: they hand their changes to the render thread through a lock-free
// queue that beginBlock applies before any effect processes.

#include "dsp/audio_buffer.h"
#include "playback/plugs/ply_plugin_record.h"
#include "playback/plugs/ply_vst_instance.h"
#include "playback/plugs/ply_vst_interface.h"
#include "playback/plugs/ply_vst_plugin_list.h"
#include "text/ustring.h"
#include "util/lockfree_fifo.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <vector>

class Core_packet;
class Ply_builtin_effect;
class Score_effect_settings;

struct Ply_chain_key {
    std::int32_t document = 0;
    std::int32_t track = 0;
    std::int32_t slot = 0;
    bool operator==(const Ply_chain_key&) const = default;
};

inline constexpr std::int32_t kMasterTrackReference = 100;

// The MIDI of one key for one block. Made with its 256 event records when an
// instance is added, so the render thread never allocates.
struct Ply_vst_event_queue {
    static constexpr std::uint32_t kCapacity = 256;
    Ply_chain_key key;
    std::uint32_t count = 0;
    std::uint32_t pointed = 0;  // event pointers that aim at blocks
    std::array<platform::vst::MidiEvent, kCapacity> blocks{};
    platform::vst::Events<kCapacity> events{};
};

class Ply_vst_host : public Ply_vst_interface {
public:
    static constexpr std::uint32_t kMaxChannels = 128;
    static constexpr std::int32_t kHostVersion = 2400;
    static constexpr std::size_t kChangeCapacity = 1024;

    Ply_vst_host();
    ~Ply_vst_host() override;
    Ply_vst_host(const Ply_vst_host&) = delete;
    Ply_vst_host& operator=(const Ply_vst_host&) = delete;

    // -- settings (dispatcher thread)
    // Open instances are not told.
    void setSampleRate(float rate);
    float sampleRate() const { return m_sample_rate; }
    // Tells open instances and built-in effects; resizes the scratch buffers.
    void setBlockSize(std::uint32_t frames);
    std::uint32_t blockSize() const { return m_block_size; }

    // -- instances (dispatcher thread, audio stopped)
    // Result code; the module is freed on every failure after loading it.
    std::int32_t loadPluginModule(const ustring& path, Ply_vst_instance& instance);
    // The available plug-in with the ID, loaded but not opened; an empty
    // record when it is not available or its path lies outside the folders
    // and was not picked.
    Ply_vst_instance loadInstance(std::uint32_t pluginId);
    bool openInstance(Ply_vst_instance& instance);
    // Appends a copy and gives its key an event queue.
    void addInstance(const Ply_vst_instance& instance);
    // A copy; an all-zero record when no instance has the key. Its failed
    // flag is also set when a call through another copy failed.
    Ply_vst_instance findInstance(std::int32_t document, std::int32_t track, std::int32_t slot) const;
    // Any thread: a call into a copy of the key's instance failed; later
    // copies carry the flag until the instance closes.
    void markInstanceFailed(std::int32_t document, std::int32_t track, std::int32_t slot);
    void markStateRestored(std::int32_t document, std::int32_t track, std::int32_t slot);
    // The description of the live instance at the key; 0, with the record
    // all zero, when the key holds none. Any thread, under the dispatcher's
    // play lock, which every change of the instance list holds.
    std::int32_t pluginInfo(std::int32_t document, std::int32_t track, std::int32_t slot, Ply_plugin_record& record);
    // Selects program value (effSetProgram) of the live instance at the key;
    // 1 when the plug-in took the call, 0 when the key holds no instance, the
    // value is not one of its programs or the call failed. Locking as
    // pluginInfo.
    std::int32_t pluginCommand(std::int32_t document, std::int32_t track, std::int32_t slot, std::int32_t value);
    void closeInstance(std::int32_t document, std::int32_t track, std::int32_t slot);
    void closeDocumentInstances(std::int32_t document);
    void closeAllInstances();
    const std::vector<Ply_vst_instance>& instances() const { return m_instances; }
    bool instrumentLoaded() const { return m_instrument_loaded; }
    std::uint32_t currentPluginId() const { return static_cast<std::uint32_t>(m_current_plugin_id); }

    // -- VST library kinds 7..14 (any thread that owns the list)
    // Whether an available plug-in has one of the kind's ids.
    bool isKindAvailable(std::int32_t kind) const;
    // The library's plug-in ids; empty for any other kind.
    static std::set<std::uint32_t> kindPluginIds(std::int32_t kind);
    // The kind's preset folder below "PluginData"; "Unknown" for any other kind.
    static ustring kindFolderName(std::int32_t kind);

    // "<name or path>: <message>"; only the name and ": " for an unknown code.
    static ustring loadErrorText(std::int32_t code, const Ply_plugin_info& plugin);

    // -- the plug-in list (start-up thread, plug-in manager)
    Ply_vst_plugin_list& pluginList() { return m_plugin_list; }
    const Ply_vst_plugin_list& pluginList() const { return m_plugin_list; }
    void setFolders(std::vector<ustring> folders) { m_plugin_list.setFolders(std::move(folders)); }
    bool readPluginCache() { return m_plugin_list.readPluginCache(); }
    void rebuildFoundList() { m_plugin_list.rebuildFoundList(); }
    void getAvailablePlugins(std::vector<Ply_plugin_info>& out) const { m_plugin_list.getAvailablePlugins(out); }
    void getFoundPlugins(std::vector<Ply_plugin_info>& out) const { m_plugin_list.getFoundPlugins(out); }
    bool removePlugin(std::uint32_t id) { return m_plugin_list.removePlugin(id); }
    bool writePluginCache() const { return m_plugin_list.writePluginCache(); }
    // Probes the module in a child process (the probe program), so that a
    // module that crashes or hangs takes only the child down, and adds what
    // it holds; writes the cache whatever the result. kNotFound for a path
    // neither inside the folders nor picked; kException when the probe
    // could not run or did not answer.
    std::int32_t addPlugin(const Ply_plugin_info& plugin);
    // A file the user picked anywhere: remembered as picked, then added as
    // addPlugin does; a file that does not probe well is forgotten again.
    std::int32_t addPickedPlugin(const Ply_plugin_info& plugin);
    // The probe's work, in this process: loads the module (never opening its
    // effect), checks it and lists what it holds into found. The probe
    // program runs it; nothing else should.
    std::int32_t probeModule(const Ply_plugin_info& plugin, std::vector<Ply_plugin_info>& found);
    // The probe program; by default "scrivo-plugin-probe" beside the
    // running executable.
    void setProbeProgram(std::filesystem::path program) { m_probe_program = std::move(program); }
    const std::filesystem::path& probeProgram() const;

    // -- the mixer, once per mix call (render thread)
    void setTransport(bool playing, double secondsPerWholeNote, double positionInWholeNotes) noexcept;
    void setSamplePosition(double frames) noexcept;
    // Applies the queued bypass and parameter changes, then clears the MIDI
    // queues.
    void beginBlock() noexcept;
    void clearMidiQueues() noexcept;
    const platform::vst::TimeInfo& timeInfo() const { return m_time_info; }

    // -- chains (render thread)
    // The index of the buffer holding the chain's output; 0 when nothing ran.
    // A chain of n buffers runs slots 0 to n - 2.
    std::uint32_t processTrackEffects(std::int32_t document, std::int32_t track, std::span<AudioBuffer> buffers,
                                      std::uint32_t frames) noexcept;
    std::uint32_t processTrackEffects(std::int32_t document, std::int32_t track, BufferChain& chain,
                                      std::uint32_t frames) noexcept
    {
        return processTrackEffects(document, track, std::span<AudioBuffer>(chain.buffers), frames);
    }
    // False when the key has no queue or its queue is full for this block.
    bool queueMidiEvent(const Ply_chain_key& key, const platform::vst::MidiEvent& event) noexcept;
    // Controller 123 on all 16 channels for every slot-0 instance.
    void queueAllNotesOff() noexcept;

    // -- built-in effects and bypass (dispatcher thread)
    // Bypasses the key's built-in effect when there is one, else the key's
    // instance (whose state then counts as restored). False when neither
    // exists or the change queue is full.
    bool setBypass(const Ply_chain_key& key, bool bypass);
    // Track references of the document's instances and built-in effects,
    // never the master's.
    void insertTracks(std::int32_t document, std::set<std::uint32_t>& tracks) const;
    bool addBuiltinEffect(std::int32_t document, const Core_packet& packet);
    void removeBuiltinEffects(const Ply_chain_key& key);
    void removeDocumentBuiltinEffects(std::int32_t document);
    Ply_builtin_effect* findBuiltinEffect(const Ply_chain_key& key) const;
    // Queued for the render thread (or applied at once with the audio
    // stopped); false when no effect has the key or the queue is full.
    bool setBuiltinEffectParameters(const Ply_chain_key& key, const Score_effect_settings& settings);
    // Applies the queued changes now. The render thread at each block; the
    // dispatcher thread only while the audio is stopped.
    void applyPendingChanges() noexcept;

    // -- host callback answers
    Answer version(Effect*, std::int32_t, std::intptr_t, void*, float) override;
    Answer currentId(Effect*, std::int32_t, std::intptr_t, void*, float) override;
    Answer getTime(Effect*, std::int32_t, std::intptr_t, void*, float) override;
    Answer sizeWindow(Effect*, std::int32_t, std::intptr_t, void*, float) override;
    Answer getSampleRate(Effect*, std::int32_t, std::intptr_t, void*, float) override;
    Answer getVendorString(Effect*, std::int32_t, std::intptr_t, void* ptr, float) override;
    Answer getProductString(Effect*, std::int32_t, std::intptr_t, void* ptr, float) override;
    Answer getVendorVersion(Effect*, std::int32_t, std::intptr_t, void*, float) override;
    Answer canDo(Effect*, std::int32_t, std::intptr_t, void* ptr, float) override;
    Answer beginEdit(Effect*, std::int32_t, std::intptr_t, void*, float) override;
    Answer endEdit(Effect*, std::int32_t, std::intptr_t, void*, float) override;

private:
    struct Change {
        enum class Kind : std::uint8_t { effectBypass, instanceBypass, parameter, update };
        Kind kind = Kind::update;
        Ply_builtin_effect* effect = nullptr;
        std::size_t instance = 0;
        std::uint32_t id = 0;
        float value = 0.0f;
    };

    void unloadAt(std::size_t index);
    void removeQueue(const Ply_chain_key& key);
    Ply_vst_event_queue* findQueue(const Ply_chain_key& key) noexcept;
    Ply_builtin_effect* builtinAt(std::int32_t document, std::int32_t track, std::int32_t slot) const noexcept;
    Ply_vst_instance* instanceAt(std::int32_t document, std::int32_t track, std::int32_t slot) noexcept;
    void runInstance(Ply_vst_instance& instance, AudioBuffer& in, AudioBuffer& out, std::uint32_t channels,
                     std::uint32_t frames) noexcept;
    bool postChange(const Change& change);
    void resetPointers() noexcept;

    float m_sample_rate = 0.0f;
    std::uint32_t m_block_size = 0;
    std::array<float*, kMaxChannels> m_inputs{};
    std::array<float*, kMaxChannels> m_outputs{};
    platform::vst::TimeInfo m_time_info{};
    std::int64_t m_current_plugin_id = 0;
    std::uint32_t m_next_instance_number = 1;
    bool m_instrument_loaded = false;
    bool m_was_playing = false;
    std::vector<Ply_vst_instance> m_instances;
    // Keys whose instance failed through a copy; under m_failed_lock.
    mutable std::mutex m_failed_lock;
    std::vector<Ply_chain_key> m_failed_keys;
    std::vector<std::unique_ptr<Ply_vst_event_queue>> m_queues;
    Ply_vst_plugin_list m_plugin_list;
    mutable std::filesystem::path m_probe_program;
    std::vector<std::unique_ptr<Ply_builtin_effect>> m_builtin_effects;
    AudioBuffer m_scratch_input;
    AudioBuffer m_scratch_output;
    Lockfree_fifo<Change, kChangeCapacity> m_changes;
};

// The process's host, made on the first call; any thread after start-up.
Ply_vst_host* getVstHost();
// Deletes the host (it closes no instance: the dispatcher closes them first).
void destroyVstHost();
// The function whose address every plug-in receives.
std::intptr_t hostCallback(platform::vst::Effect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                           void* pointer, float option);
