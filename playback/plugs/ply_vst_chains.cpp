// The insert chains of the host: processing a track's slots over its buffer
// chain, the MIDI event queues, bypass and the built-in effects.
#include "playback/plugs/ply_vst_host.h"

#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/plugs/ply_builtin_effect.h"
#include "playback/plugs/ply_effect_factory.h"
#include "score_tools/score_effect.h"
#include "util/log.h"

#include <algorithm>

namespace {

namespace vst = platform::vst;

constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kAllNotesOff = 123;
constexpr std::int32_t kMidiChannels = 16;

// A three-byte MIDI message in the plug-in interface's event form, with all other fields zero. The
// byte size leaves out the 8 bytes of the type and size fields themselves, as the VST 2 event
// layout asks.
vst::MidiEvent midiEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    vst::MidiEvent event{};
    event.type = vst::kMidiEventType;
    event.byteSize = static_cast<std::int32_t>(sizeof(vst::MidiEvent) - 8);
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

}  // namespace

// Treats the buffers as a chain: each effect that runs reads buffers[in] and writes the next one,
// and the result is the index of the buffer that holds the final audio. A slot that is empty or
// bypassed does not advance, so nothing has to be copied past it. With four buffers and three
// slots of which the middle one is bypassed, the audio goes 0 to 1 to 2 and the answer is 2. Fewer
// than two buffers leave no room for a slot and give 0.
std::uint32_t Ply_vst_host::processTrackEffects(std::int32_t document, std::int32_t track,
                                                std::span<AudioBuffer> buffers, std::uint32_t frames) noexcept
{
    const auto count = static_cast<std::uint32_t>(buffers.size());
    if (count < 2)
        return 0;
    const std::uint32_t slots = count - 1;
    // The limit bounds the entries of m_inputs and m_outputs that runInstance() fills.
    const std::uint32_t channels = std::min(buffers[0].channelCount(), kMaxChannels);
    std::uint32_t in = 0;
    std::uint32_t out = 1;
    for (std::uint32_t s = 0; s < slots; ++s) {
        const auto slot = static_cast<std::int32_t>(s);
        // A built-in effect in a slot runs before a plug-in in the same slot, which then reads the
        // built-in's output.
        if (Ply_builtin_effect* effect = builtinAt(document, track, slot); effect != nullptr && !effect->bypass()) {
            // A slot holding both kinds advances twice: never past the last buffer.
            if (out >= count)
                break;
            AudioBuffer& source = buffers[in];
            AudioBuffer& target = buffers[out];
            // Built-in effects work on a stereo pair; with a mono buffer on either side the slot
            // is passed over and the chain does not advance.
            if (source.hasChannel(1) && target.hasChannel(1)) {
                const std::uint32_t n = std::min({frames, source.capacity(), target.capacity()});
                // The source may be changed as well, since Ply_qfx_effect works in place on its
                // input. Nothing later in the chain reads it, because in moves on right after.
                effect->process(source.channel(0), source.channel(1), target.channel(0), target.channel(1), n);
                ++in;
                ++out;
            }
        }
        Ply_vst_instance* instance = instanceAt(document, track, slot);
        if (instance == nullptr || !instance->isLive() || instance->m_bypass)
            continue;
        if (out >= count)
            break;
        AudioBuffer& source = buffers[in];
        AudioBuffer& target = buffers[out];
        // The scratch capacity counts too, as the plug-in reads and writes this many frames
        // through the scratch arrays for channels the buffers lack.
        const std::uint32_t n = std::min({frames, source.capacity(), target.capacity(), m_scratch_input.capacity()});
        // Skipping without advancing lets the next slot read the same source instead of a target
        // that was never written.
        if (n == 0 || instance->m_effect->processReplacing == nullptr)
            continue;
        runInstance(*instance, source, target, channels, n);
        ++in;
        ++out;
    }
    return in;
}

// Hands the waiting MIDI events to the plug-in before the audio call, so that they belong to this
// block. Then it lends the buffers' channels to the pointer tables, runs the plug-in and takes
// them back. The caller has checked that the instance is live and has a processReplacing function.
void Ply_vst_host::runInstance(Ply_vst_instance& instance, AudioBuffer& in, AudioBuffer& out, std::uint32_t channels,
                               std::uint32_t frames) noexcept
{
    vst::Effect* effect = instance.m_effect;
    if (Ply_vst_event_queue* queue = findQueue({instance.m_document_id, instance.m_track_reference, instance.m_slot})) {
        vst::Events<Ply_vst_event_queue::kCapacity>& events = queue->events;
        events.numEvents = static_cast<std::int32_t>(queue->count);
        events.reserved = 0;
        // Pointers below the count aim at the blocks, the rest are null;
        // only those that changed since the last block are written.
        for (std::uint32_t i = queue->count; i < queue->pointed; ++i)
            events.events[i] = nullptr;
        for (std::uint32_t i = queue->pointed; i < queue->count; ++i)
            events.events[i] = &queue->blocks[i];
        // pointed records how many entries are set and stays as it is when count drops to 0 below.
        // After a block with 5 events, one with 2 clears entries 2 to 4; a later block with 5 sets
        // those three again.
        queue->pointed = queue->count;
        if (queue->count > 0) {
            callPlugin(instance, vst::effProcessEvents, 0, 0, &events, 0.0f);
            // Handed over: a mix call that renders a second batch must not
            // send the same events again.
            queue->count = 0;
        }
    }
    const std::uint32_t shared = std::min({channels, in.channelCount(), out.channelCount()});
    for (std::uint32_t c = 0; c < shared; ++c) {
        m_inputs[c] = in.channel(c);
        m_outputs[c] = out.channel(c);
    }
    effect->processReplacing(effect, m_inputs.data(), m_outputs.data(), static_cast<std::int32_t>(frames));
    // The channels beyond the buffers' stay on the scratch arrays.
    float* scratch_in = m_scratch_input.channel(0);
    float* scratch_out = m_scratch_output.channel(0);
    // Puts the tables back on scratch, so that a later run sharing fewer channels does not reach
    // into these buffers.
    for (std::uint32_t c = 0; c < shared; ++c) {
        m_inputs[c] = scratch_in;
        m_outputs[c] = scratch_out;
    }
    // A plug-in with a single output fills channel 0 only; the copy gives the next slot and the
    // mix the same signal on the second channel.
    if (effect->numOutputs == 1 && out.hasChannel(1))
        out.copyChannel(0, 1, frames);
}

Ply_vst_event_queue* Ply_vst_host::findQueue(const Ply_chain_key& key) noexcept
{
    for (const std::unique_ptr<Ply_vst_event_queue>& queue : m_queues) {
        if (queue->key == key)
            return queue.get();
    }
    return nullptr;
}

// Gives the first match in the order of adding, or null. The effect's row holds the document that
// addBuiltinEffect() passed to setTrack().
Ply_builtin_effect* Ply_vst_host::builtinAt(std::int32_t document, std::int32_t track, std::int32_t slot) const noexcept
{
    for (const std::unique_ptr<Ply_builtin_effect>& effect : m_builtin_effects) {
        if (effect->row() == document && effect->trackReference() == track && effect->pluginSlot() == slot)
            return effect.get();
    }
    return nullptr;
}

// The pointer aims into m_instances, so don't keep it across a change to that list.
Ply_vst_instance* Ply_vst_host::instanceAt(std::int32_t document, std::int32_t track, std::int32_t slot) noexcept
{
    for (Ply_vst_instance& instance : m_instances) {
        if (instance.hasKey(document, track, slot))
            return &instance;
    }
    return nullptr;
}

// Events wait in order until runInstance() sends them with the next block. False means the event
// was dropped, either for want of a queue or because the queue is full.
bool Ply_vst_host::queueMidiEvent(const Ply_chain_key& key, const platform::vst::MidiEvent& event) noexcept
{
    // Queues are made with their instances: a key without one has no reader.
    Ply_vst_event_queue* queue = findQueue(key);
    if (queue == nullptr || queue->count >= Ply_vst_event_queue::kCapacity)
        return false;
    queue->blocks[queue->count++] = event;
    return true;
}

// Sends the message on all 16 channels, status bytes 0xB0 to 0xBF, to the plug-in in slot 0 of
// each track. A queue with fewer than 16 free places takes only the first ones.
void Ply_vst_host::queueAllNotesOff() noexcept
{
    for (const Ply_vst_instance& instance : m_instances) {
        if (instance.m_slot != 0)
            continue;
        const Ply_chain_key key{instance.m_document_id, instance.m_track_reference, 0};
        for (std::int32_t c = 0; c < kMidiChannels; ++c)
            queueMidiEvent(key, midiEvent(static_cast<std::uint8_t>(kControlChange + c), kAllNotesOff, 0));
    }
}

// Leaves pointed alone, so runInstance() still knows which event pointers to clear.
void Ply_vst_host::clearMidiQueues() noexcept
{
    for (const std::unique_ptr<Ply_vst_event_queue>& queue : m_queues)
        queue->count = 0;
}

// On false the change is lost and the effect keeps its former state; callers pass the result on.
bool Ply_vst_host::postChange(const Change& change)
{
    if (m_changes.push(change))
        return true;
    logMessage(kLogErrors, u"VST: too many effect changes waiting for the audio thread");
    return false;
}

// Carries out what setBypass() and setBuiltinEffectParameters() posted. The changes hold plain
// pointers to built-in effects, so each effect must outlive its waiting changes.
void Ply_vst_host::applyPendingChanges() noexcept
{
    Change change;
    while (m_changes.pop(change)) {
        switch (change.kind) {
        case Change::Kind::effectBypass:
            change.effect->setBypass(change.value != 0.0f);
            break;
        case Change::Kind::instanceBypass:
            // An index past the end, left from a longer list, is ignored.
            if (change.instance < m_instances.size())
                m_instances[change.instance].m_bypass = change.value != 0.0f;
            break;
        case Change::Kind::parameter:
            change.effect->setParameter(change.id, change.value);
            break;
        case Change::Kind::update:
            change.effect->update();
            break;
        }
    }
}

// Only posts the switch; it takes effect when applyPendingChanges() runs. Where a key holds both
// kinds, the built-in effect alone is switched. False means that the key holds nothing or the
// queue was full.
bool Ply_vst_host::setBypass(const Ply_chain_key& key, bool bypass)
{
    Change change;
    change.value = bypass ? 1.0f : 0.0f;
    if (Ply_builtin_effect* effect = findBuiltinEffect(key)) {
        change.kind = Change::Kind::effectBypass;
        change.effect = effect;
        return postChange(change);
    }
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (m_instances[i].hasKey(key.document, key.track, key.slot)) {
            m_instances[i].m_state_restored = true;
            change.kind = Change::Kind::instanceBypass;
            change.instance = i;
            return postChange(change);
        }
    }
    return false;
}

// Adds to the set without clearing it, so a caller can gather several documents. A track with
// several effects appears once, and the master track is left out.
void Ply_vst_host::insertTracks(std::int32_t document, std::set<std::uint32_t>& tracks) const
{
    auto add = [&tracks](std::int32_t track) {
        if (track != kMasterTrackReference)
            tracks.insert(static_cast<std::uint32_t>(track));
    };
    for (const Ply_vst_instance& instance : m_instances) {
        if (instance.m_document_id == document)
            add(instance.m_track_reference);
    }
    for (const std::unique_ptr<Ply_builtin_effect>& effect : m_builtin_effects) {
        if (effect->row() == document)
            add(effect->trackReference());
    }
}

// Builds the effect completely before it joins the list, so a chain never meets one half set up.
// False for another packet type or a kind the factory does not know. It changes the list that
// processTrackEffects() walks, so the two must not overlap.
bool Ply_vst_host::addBuiltinEffect(std::int32_t document, const Core_packet& packet)
{
    if (packet.type() != PACKET_PLUGIN_SETTING)
        return false;
    Score_effect_settings settings;
    settings.readProperties(packet);
    // A missing slot or track reads as 0 and a missing bypass as off.
    const auto slot = static_cast<std::int32_t>(readPacketUInt32(packet, PROP_PLUGIN_SLOT).value_or(0));
    const auto track = static_cast<std::int32_t>(readPacketUInt32(packet, PROP_TRACK_REFERENCE).value_or(0));
    const bool bypass = readPacketBool(packet, PROP_PLUGIN_BYPASS).value_or(false);
    std::unique_ptr<Ply_builtin_effect> effect = createBuiltinEffect(settings.kind(), m_sample_rate, m_block_size);
    if (effect == nullptr)
        return false;
    effect->setTrack(document, track);
    effect->setPluginSlot(slot);
    // Before the parameters, because the reverb turns its pre-delay from milliseconds into samples
    // as it is set.
    effect->setSampleRate(m_sample_rate);
    effect->setBypass(bypass);
    // Set directly rather than through the change queue, as the effect is not in the list yet.
    for (const auto& [id, value] : settings.parameters())
        effect->setParameter(id, value);
    effect->update();
    applyPendingChanges();
    m_builtin_effects.push_back(std::move(effect));
    return true;
}

void Ply_vst_host::removeBuiltinEffects(const Ply_chain_key& key)
{
    // Must come before the erase: a waiting change may point at an effect about to be destroyed.
    applyPendingChanges();
    std::erase_if(m_builtin_effects, [&key](const std::unique_ptr<Ply_builtin_effect>& effect) {
        return effect->row() == key.document && effect->trackReference() == key.track &&
               effect->pluginSlot() == key.slot;
    });
}

void Ply_vst_host::removeDocumentBuiltinEffects(std::int32_t document)
{
    // Empties the queue first for the same reason as removeBuiltinEffects().
    applyPendingChanges();
    std::erase_if(m_builtin_effects,
                  [document](const std::unique_ptr<Ply_builtin_effect>& effect) { return effect->row() == document; });
}

Ply_builtin_effect* Ply_vst_host::findBuiltinEffect(const Ply_chain_key& key) const
{
    return builtinAt(key.document, key.track, key.slot);
}

// Posts one change per parameter and a closing update, so three parameters need four free places.
// If the queue fills up midway, the changes already posted stay in it, the rest and the update are
// not sent, and the result is false.
bool Ply_vst_host::setBuiltinEffectParameters(const Ply_chain_key& key, const Score_effect_settings& settings)
{
    Ply_builtin_effect* effect = findBuiltinEffect(key);
    if (effect == nullptr)
        return false;
    Change change;
    change.effect = effect;
    change.kind = Change::Kind::parameter;
    for (const auto& [id, value] : settings.parameters()) {
        change.id = id;
        change.value = value;
        if (!postChange(change))
            return false;
    }
    // Last, so that update() sees all the new values; the reverb's feedback, damping, wet level
    // and pre-delay are merely stored until then.
    change.kind = Change::Kind::update;
    return postChange(change);
}
