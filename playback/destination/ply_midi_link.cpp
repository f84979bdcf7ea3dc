/*
 * Turns play, stop, controller and hairpin events into MIDI messages, and runs the ramps, trills
 * and timed messages that go on between events. The dispatcher side applies the instrument's rules
 * and pushes commands into m_commands; render pops them in order on the render thread, which keeps
 * the running items in m_state. Messages then leave through sendOrRecord, either to the recording
 * or to the subclass's sendShortMessage. m_sent belongs to the dispatcher side and holds what
 * stopEvent needs to end a note that playEvent began.
 */
#include "playback/destination/ply_midi_link.h"

#include "playback/dispatcher/ply_play_event.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// The array type accepts four characters and the terminator only, so a code of another length does
// not compile.
constexpr std::int32_t midiLinkCode(const char (&text)[5])
{
    return static_cast<std::int32_t>(plyCode(text));
}

constexpr std::uint8_t kAllSoundOff = 120;
constexpr std::uint8_t kResetControllers = 121;
constexpr std::uint8_t kAllNotesOff = 123;
constexpr std::uint32_t kChannelCount = 16;
// Track gain below which the mixer controller reads 0, in dB.
constexpr double kMixGainFloor = -15.0;

// Drops the fraction: 63.9 gives 63. NaN is caught first because clamp would let it through and
// converting it to an integer is undefined.
std::uint8_t dataByte(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 127.0));
}

// Rounds to the nearest value instead: 63.9 gives 64. stepRamps uses this one.
std::uint8_t roundedDataByte(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::uint8_t>(std::clamp<long>(std::lround(value), 0, 127));
}

// Held to the top of the MIDI range: key 126 with interval 4 gives 127, not 130.
std::uint8_t upperKey(std::uint8_t key, std::int32_t interval)
{
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(key + interval, 0, 127));
}

Ply_midi_message controlChange(std::uint8_t channel_index, std::uint8_t controller, std::uint8_t value)
{
    // The masks keep both data bytes below 128; a set top bit would make them read as status
    // bytes.
    return {kMidiControlChange, channel_index, static_cast<std::uint8_t>(controller & 0x7F),
            static_cast<std::uint8_t>(value & 0x7F), 0};
}

Ply_midi_message noteOn(std::uint8_t channel_index, std::uint8_t key, std::uint8_t velocity)
{
    return {kMidiNoteOn, channel_index, key, velocity, 0};
}

// Semitones of a trill from the event's techniques.
std::int32_t trillInterval(const Ply_technique_set& techniques)
{
    // The first technique found decides when several are set. 0 means there is no second key, and
    // playEvent then starts no trill.
    if (techniques.count(plyCode("maj3")))
        return 4;
    if (techniques.count(plyCode("min3")))
        return 3;
    if (techniques.count(plyCode("trwh")))
        return 2;
    if (techniques.count(plyCode("trhf")))
        return 1;
    return 0;
}

// The set's map under its setting code, when both exist.
const Ply_dynamic_map* settingMap(const Ply_rule_node* item, std::int32_t setting)
{
    std::int32_t id = 0;
    // Two steps: the setting holds the id of a map, and the map is then looked up by that id.
    if (item == nullptr || !item->findRuleSetting(setting, id))
        return nullptr;
    return item->findRuleDynamicMap(static_cast<std::uint32_t>(id));
}

bool hasSetting(const Ply_rule_node* item, std::int32_t setting, std::int32_t& value)
{
    return item != nullptr && item->findRuleSetting(setting, value);
}

}  // namespace

Ply_level_table Ply_level_table::from(const Ply_dynamic_map& map) noexcept
{
    Ply_level_table table;
    for (std::size_t i = 0; i < table.values.size() && i < map.m_values.size(); ++i)
        table.values[i] = map.m_values[i];
    // The upper limit is clamped against the lower one already fixed, so a map with limits 5 and 2
    // becomes 5 and 5. valueAt relies on this order for its clamp, and on 13 as the highest index.
    table.min_level = std::clamp<std::int32_t>(map.m_min_dynamic, 0, 13);
    table.max_level = std::clamp<std::int32_t>(map.m_max_dynamic, table.min_level, 13);
    return table;
}

float Ply_level_table::valueAt(float level) const noexcept
{
    // A level that is not finite counts as the lowest one.
    const double x = std::isfinite(level) ? std::clamp<double>(level, min_level, max_level) : min_level;
    const double lo = std::floor(x);
    const double hi = std::ceil(x);
    const double low_value = values[static_cast<std::size_t>(lo)];
    // A whole level needs no interpolation, and the division below would be by zero.
    if (lo == hi)
        return static_cast<float>(low_value);
    const double high_value = values[static_cast<std::size_t>(hi)];
    // With 60 stored at level 4 and 72 at level 5, level 4.25 gives 60 + 0.25 * 12 = 63.
    return static_cast<float>(low_value + (x - lo) / (hi - lo) * (high_value - low_value));
}

double Ply_time_line::at(double time) const noexcept
{
    // A line without length has one value; this also keeps the division below from being by zero.
    if (end_time == start_time)
        return start;
    // Times outside the line give the value at its nearer end, and min and max allow a line whose
    // times run backwards. From 40 at time 2 to 80 at time 6, time 3 gives 50.
    const double t = std::clamp(time, std::min(start_time, end_time), std::max(start_time, end_time));
    return start + (end - start) * (t - start_time) / (end_time - start_time);
}

namespace {

// Empties the record, keeping what its lists hold allocated.
void clearKeepingCapacity(Ply_midi_sent_note& note)
{
    // Assigning a fresh record would replace the lists along with their storage. They wait here
    // and go back emptied, so a reused slot need not allocate again.
    std::vector<Ply_midi_message> lists[4];
    std::vector<Ply_midi_message>* fields[4] = {&note.on_prefix, &note.on_suffix, &note.off_prefix, &note.off_suffix};
    for (int i = 0; i < 4; ++i)
        lists[i].swap(*fields[i]);
    note = Ply_midi_sent_note{};
    for (int i = 0; i < 4; ++i) {
        lists[i].clear();
        fields[i]->swap(lists[i]);
    }
}

}  // namespace

Ply_midi_link::Ply_midi_link() : m_sent(kMidiSoundingCapacity)
{
    // The slots and the room in their lists are made up front, so that playing a note within these
    // limits need not allocate them.
    for (Sent_slot& slot : m_sent) {
        slot.note.on_prefix.reserve(kMidiRuleListReserve);
        slot.note.on_suffix.reserve(kMidiRuleListReserve);
        slot.note.off_prefix.reserve(kMidiRuleListReserve);
        slot.note.off_suffix.reserve(kMidiRuleListReserve);
    }
}
Ply_midi_link::~Ply_midi_link() = default;

void Ply_midi_link::loadRulesFolders(const PlaybackSettings& settings)
{
    // An empty setting must not become an empty path to search; the stores then stay as they are.
    if (!settings.pluginDataFolder.empty())
        findRulesFiles(m_stores, std::filesystem::path(toUtf8(settings.pluginDataFolder)));
}

// ---- dispatcher thread ------------------------------------------------------

void Ply_midi_link::post(const Ply_midi_command& command) noexcept
{
    // A full queue loses the new command and keeps the older ones. The caller is not told; only
    // the count and the log show it.
    if (!m_commands.push(command)) {
        const auto count = m_dropped.fetch_add(1, std::memory_order_relaxed) + 1;
        postRealtimeLog(kLogErrors, u"MIDI link queue full: %u commands dropped", static_cast<std::uint32_t>(count));
    }
}

void Ply_midi_link::postSend(std::uint32_t document_id, std::uint32_t track_ref,
                             const Ply_midi_message& message) noexcept
{
    Ply_midi_command command;
    command.kind = Ply_midi_command::Kind::send;
    command.document_id = document_id;
    command.track_ref = track_ref;
    command.message = message;
    post(command);
}

Ply_midi_rule_clock Ply_midi_link::ruleClock() const
{
    // Read afresh for each event, so the rules work with the current note length and sample rate.
    Ply_midi_rule_clock clock;
    clock.time_scale = wholeNoteSeconds();
    clock.sample_rate = sampleRate();
    return clock;
}

const Ply_rule_node* Ply_midi_link::ruleItem(const Score_instrument& track, std::uint32_t rules_id) const
{
    return findRuleItem(&rules(), m_stores, track.m_playback_link, track.m_track_ref, rules_id, track.m_plugin_id);
}

// A linear search over the fixed slots. Since free slots carry id 0, findSent(0) returns a free
// one.
Ply_midi_link::Sent_slot* Ply_midi_link::findSent(std::uint32_t play_id)
{
    for (Sent_slot& slot : m_sent) {
        if (slot.play_id == play_id)
            return &slot;
    }
    return nullptr;
}

// Posts controller messages first, then the prefix list, the note on, the suffix list and last the
// trill. The new id goes back in event.note_id, which stopEvent needs. The slot is claimed only at
// the end, so each return of false leaves it free.
bool Ply_midi_link::playEvent(Ply_play_event& event)
{
    Channel_reader reader(*this);
    const Score_instrument* track = findChannel(event.document_id, event.track_ref);
    if (track == nullptr)
        return false;
    Sent_slot* slot = findSent(0);
    if (slot == nullptr) {
        const auto count = m_dropped.fetch_add(1, std::memory_order_relaxed) + 1;
        postRealtimeLog(kLogErrors, u"MIDI link has no room for another sounding note: %u dropped",
                        static_cast<std::uint32_t>(count));
        return false;
    }

    Ply_midi_sent_note& note = slot->note;
    clearKeepingCapacity(note);
    note.document = event.document_id;
    note.track = event.track_ref;
    note.instrument_id = track->m_instrument_id;
    note.plugin_id = track->m_plugin_id;
    // The event's own channel wins, then the track's, then 1. These numbers count from 1, while
    // channel_index counts from 0 as in the message: channel 10 has index 9.
    const std::uint32_t channel = event.instrument_channel != 0 ? event.instrument_channel
                                  : track->m_midi_channel != 0  ? track->m_midi_channel
                                                                : 1;
    if (channel > kChannelCount)
        return false;
    note.channel = static_cast<std::uint8_t>(channel);
    note.channel_index = static_cast<std::uint8_t>(channel - 1);
    note.key = std::min<std::uint8_t>(event.pitch.midiKey(), 127);
    note.interval = trillInterval(event.techniques);

    const Ply_rule_node* item = ruleItem(*track, event.rules_id);
    if (item != nullptr) {
        const Ply_midi_rule_clock clock = ruleClock();
        // The rows run in their stored order on one record, so a later row works on what the
        // earlier ones left.
        for (const Ply_rule_item& row : item->m_rules) {
            applyRuleRow(clock, row, event, note);
            applyKeyOff(*item, note);
        }
    }
    // The rows may have moved the note to another channel.
    if (note.channel < 1 || note.channel > kChannelCount)
        return false;

    const Ply_dynamic_map* velocity_map = settingMap(item, midiLinkCode("vmap"));
    // Worked out after the rows, because it uses the velocity_offset of the record they work on.
    note.velocity = noteVelocity(event.explicit_velocity, velocity_map ? *velocity_map : defaultVelocityMap(),
                                 event.fractional_dynamic, note.velocity_offset);

    const std::uint32_t document = note.document;
    const std::uint32_t track_ref = note.track;
    std::int32_t hach = 0;
    std::int32_t hctl = 0;
    const bool has_hach = hasSetting(item, midiLinkCode("hach"), hach);
    const Ply_dynamic_map* level_map = settingMap(item, midiLinkCode("hmap"));
    // Without hach the note's level goes out once, here, as controller hctl. With hach the
    // rebase_ramps command further down sets the starting value instead.
    if (!has_hach && level_map != nullptr && hasSetting(item, midiLinkCode("hctl"), hctl)) {
        postSend(document, track_ref,
                 controlChange(note.channel_index, dataByte(hctl),
                               dataByte(std::trunc(evaluateLevelMap(*level_map, event.fractional_dynamic)))));
    }
    std::int32_t mxcc = 0;
    if ((linkType() < kLinkVstFirst || linkType() > kLinkVstLast) && hasSetting(item, midiLinkCode("mxcc"), mxcc)) {
        // Maps -15 to 0 dB onto 0 to 127: a gain of -6 gives 9 / 15 * 127 = 76.2, sent as 76. A
        // gain that is not finite counts as the floor and gives 0.
        const double gain = std::isfinite(track->m_track_gain)
                                ? std::clamp<double>(track->m_track_gain, kMixGainFloor, 0.0)
                                : kMixGainFloor;
        postSend(documentId(), track_ref,
                 controlChange(note.channel_index, dataByte(mxcc),
                               dataByte(std::trunc((gain - kMixGainFloor) / -kMixGainFloor * 127.0))));
    }
    if (has_hach && level_map != nullptr) {
        Ply_midi_command rebase;
        rebase.kind = Ply_midi_command::Kind::rebase_ramps;
        rebase.document_id = document;
        rebase.track_ref = track_ref;
        rebase.channel = note.channel;
        rebase.channel_index = note.channel_index;
        rebase.hach = dataByte(hach);
        rebase.note_start = event.start_pos;
        rebase.note_end = event.end_pos;
        // The levels are copied into the command, so the render thread never reads the rule's own
        // map.
        rebase.levels = Ply_level_table::from(*level_map);
        post(rebase);
    }

    auto sendList = [&](const std::vector<Ply_midi_message>& list) {
        for (Ply_midi_message message : list) {
            // Set on a copy at sending time, because the rules can change the note's channel after
            // a message was added to the list.
            message.channel = note.channel_index;
            postSend(document, track_ref, message);
        }
    };
    sendList(note.on_prefix);
    postSend(document, track_ref, noteOn(note.channel_index, note.key, note.velocity));
    sendList(note.on_suffix);

    const std::uint32_t play_id = m_next_play_id++;
    // 0 marks a free slot and a note never played.
    if (m_next_play_id == 0)
        m_next_play_id = 1;
    event.note_id = play_id;
    // stepTrills divides by the period, so 0 must not get through. An interval of 0 would only
    // repeat the same key.
    if (note.trill && note.interval != 0 && note.trill_period != 0) {
        Ply_midi_command start;
        start.kind = Ply_midi_command::Kind::start_trill;
        start.trill = {play_id,
                       document,
                       track_ref,
                       note.channel_index,
                       note.key,
                       note.velocity,
                       0,
                       note.interval,
                       std::max(note.trill_delay, 0),
                       note.trill_period,
                       0};
        // Queued after the note on: the trill starts in phase 0, with the main key already
        // sounding.
        post(start);
    }
    // From here findSent can find the note, and its slot is taken until stopEvent.
    slot->play_id = play_id;
    return true;
}

void Ply_midi_link::stopEvent(const Ply_play_event& event)
{
    // Id 0 is refused before the search, which would otherwise return a free slot as if it were a
    // note.
    Sent_slot* slot = event.note_id != 0 ? findSent(event.note_id) : nullptr;
    if (slot == nullptr) {
        postRealtimeLog(kLogErrors, u"MIDI link did not find sent data for %u", event.note_id);
        return;
    }
    const Ply_midi_sent_note& note = slot->note;
    // Goes ahead of the note offs in the queue; otherwise the trill could start a key again after
    // its note off. If playEvent started no trill, the command finds no match and does nothing.
    if (note.trill) {
        Ply_midi_command stop;
        stop.kind = Ply_midi_command::Kind::stop_trill;
        stop.trill.play_id = event.note_id;
        post(stop);
    }
    auto sendList = [&](const std::vector<Ply_midi_message>& list) {
        for (Ply_midi_message message : list) {
            message.channel = note.channel_index;
            postSend(note.document, note.track, message);
        }
    };
    sendList(note.off_prefix);
    // Note offs go out as note ons of velocity 0.
    postSend(note.document, note.track, noteOn(note.channel_index, note.key, 0));
    // This thread does not know which of the two keys the render thread last turned on, so both
    // are ended.
    if (note.trill && note.interval != 0)
        postSend(note.document, note.track, noteOn(note.channel_index, upperKey(note.key, note.interval), 0));
    sendList(note.off_suffix);
    // Frees the slot. The commands already posted hold copies of the messages and do not depend on
    // it.
    slot->play_id = 0;
}

void Ply_midi_link::reset()
{
    // The ramps belong to the render thread, so they are cleared by a command, in order with those
    // already queued.
    Ply_midi_command clear;
    clear.kind = Ply_midi_command::Kind::clear_ramps;
    post(clear);
}

void Ply_midi_link::allNotesOff()
{
    reset();
    // Three messages on 16 channels, so with the clear command this takes 49 places in the queue.
    for (std::uint8_t channel = 0; channel < kChannelCount; ++channel) {
        postSend(0, 0, controlChange(channel, kResetControllers, 0));
        postSend(0, 0, controlChange(channel, kAllNotesOff, 0));
        postSend(0, 0, controlChange(channel, kAllSoundOff, 0));
    }
}

void Ply_midi_link::controlEvent(const Ply_controller_item& item)
{
    Channel_reader reader(*this);
    const Score_instrument* track = findChannel(item.document_id, item.track_ref);
    if (track == nullptr)
        return;
    const std::uint32_t channel = track->m_midi_channel != 0 ? track->m_midi_channel : 1;
    if (channel > kChannelCount)
        return;
    postSend(item.document_id, item.track_ref,
             controlChange(static_cast<std::uint8_t>(channel - 1), item.controller, item.value));
}

void Ply_midi_link::rampEvent(const Ply_hairpin_item& event)
{
    Channel_reader reader(*this);
    const Score_instrument* track = findChannel(documentId(), event.track_ref);
    if (track == nullptr)
        return;
    const Ply_rule_node* item = ruleItem(*track, event.rules_id);
    std::int32_t hctl = 0;
    const Ply_dynamic_map* map = settingMap(item, midiLinkCode("hmap"));
    // A ramp needs both the map from dynamics to values and the controller to send them on.
    if (map == nullptr || !hasSetting(item, midiLinkCode("hctl"), hctl))
        return;
    // A scratch record: the rows are run only to learn the channel they choose, and no slot is
    // used.
    Ply_midi_sent_note record;
    const std::uint32_t channel = event.channel != 0           ? event.channel
                                  : track->m_midi_channel != 0 ? track->m_midi_channel
                                                               : 1;
    if (channel > kChannelCount)
        return;
    record.channel = static_cast<std::uint8_t>(channel);
    record.channel_index = static_cast<std::uint8_t>(channel - 1);
    // An empty set stands in for a null pointer, so the rows can take a reference.
    static const Score_flagset kNoTechniques;
    const Score_flagset& techniques = event.techniques != nullptr ? *event.techniques : kNoTechniques;
    for (const Ply_rule_item& row : item->m_rules)
        applyRampRuleRow(row, techniques, record);
    if (record.channel < 1 || record.channel > kChannelCount)
        return;

    std::int32_t hach = 0;
    Ply_midi_command command;
    command.kind = Ply_midi_command::Kind::add_ramp;
    Ply_midi_ramp& ramp = command.ramp;
    ramp.track_ref = event.track_ref;
    ramp.channel = record.channel;
    ramp.controller = dataByte(hctl);
    ramp.has_hach = hasSetting(item, midiLinkCode("hach"), hach);
    // Two lines over the same time: levels keeps the dynamics, which a later rebase needs, and
    // values holds the controller values that stepRamps sends.
    ramp.levels = {event.start_time, event.end_time, event.start_dynamic, event.end_dynamic};
    ramp.values = {event.start_time, event.end_time, evaluateLevelMap(*map, event.start_dynamic),
                   evaluateLevelMap(*map, event.end_dynamic)};
    post(command);
}

void Ply_midi_link::sendTimedMessage(const Ply_timed_message& message)
{
    Channel_reader reader(*this);
    // The lookup only filters out unknown tracks; the message keeps the channel it came with.
    if (findChannel(message.document_id, message.track_ref) == nullptr)
        return;
    Ply_midi_command command;
    command.kind = Ply_midi_command::Kind::timed;
    command.document_id = message.document_id;
    command.track_ref = message.track_ref;
    command.time = message.score_time;
    command.message = message.message;
    post(command);
}

// ---- render thread ----------------------------------------------------------

void Ply_midi_link::dropped() noexcept
{
    const auto count = m_dropped.fetch_add(1, std::memory_order_relaxed) + 1;
    postRealtimeLog(kLogErrors, u"MIDI link table full: %u messages dropped", static_cast<std::uint32_t>(count));
}

void Ply_midi_link::sendOrRecord(std::uint32_t document_id, std::uint32_t track_ref,
                                 const Ply_midi_message& message) noexcept
{
    // The function is noexcept, so an exception from a growing list would end the process; it is
    // counted as a drop instead.
    if (isRecording()) {
        // Only offline renders record; their lists grow on this thread.
        try {
            record(track_ref, message);
        } catch (...) {
            dropped();
        }
        return;
    }
    sendShortMessage(document_id, track_ref, message);
}

void Ply_midi_link::apply(const Ply_midi_command& command) noexcept
{
    using Kind = Ply_midi_command::Kind;
    switch (command.kind) {
    case Kind::send:
        sendOrRecord(command.document_id, command.track_ref, command.message);
        break;
    case Kind::timed: {
        // Time 0 means at once, whatever the score position; a time already reached is sent
        // without a place in the table.
        if (command.time == 0.0 || command.time <= scoreTime()) {
            sendOrRecord(command.document_id, command.track_ref, command.message);
            break;
        }
        auto& timed = m_state.timed;
        std::size_t at = 0;
        // The table is kept in order of time, because stepTimed stops at the first entry that is
        // not yet due.
        while (at < timed.count && timed.items[at].time < command.time)
            ++at;
        if (!timed.insert(at, {command.time, command.document_id, command.track_ref, command.message}))
            dropped();
        break;
    }
    case Kind::add_ramp:
        if (!m_state.ramps.push(command.ramp))
            dropped();
        break;
    case Kind::rebase_ramps:
        for (Ply_midi_ramp& ramp : m_state.ramps) {
            if (ramp.track_ref != command.track_ref || ramp.channel != command.channel)
                continue;
            // The ramp now starts at hach and moves by the change in mapped level across the note.
            // With hach 90 and levels that map to 60 at the note's start and 80 at its end, it
            // runs from 90 to 110.
            const double start = command.hach;
            const double end = start + command.levels.valueAt(static_cast<float>(ramp.levels.at(command.note_end))) -
                               command.levels.valueAt(static_cast<float>(ramp.levels.at(command.note_start)));
            ramp.values = {command.note_start, command.note_end, start, end};
            // The start value is sent right below, so stepRamps must not send it again.
            ramp.last_sent = command.hach;
            sendOrRecord(command.document_id, command.track_ref,
                         controlChange(command.channel_index, ramp.controller, command.hach));
        }
        break;
    case Kind::clear_ramps:
        m_state.ramps.clear();
        break;
    case Kind::start_trill:
        if (!m_state.trills.push(command.trill))
            dropped();
        break;
    case Kind::stop_trill: {
        auto& trills = m_state.trills;
        for (std::size_t i = 0; i < trills.count; ++i) {
            if (trills.items[i].play_id == command.trill.play_id) {
                trills.erase(i);
                break;
            }
        }
        break;
    }
    }
}

void Ply_midi_link::stepRamps() noexcept
{
    const double now = scoreTime();
    auto& ramps = m_state.ramps;
    // The index moves on only when the ramp stays; after an erase the same position is looked at
    // again.
    for (std::size_t i = 0; i < ramps.count;) {
        Ply_midi_ramp& ramp = ramps.items[i];
        if (now < ramp.levels.start_time) {
            ++i;
            continue;
        }
        // An ended ramp goes without a last message.
        if (now >= ramp.levels.end_time) {
            ramps.erase(i);
            continue;
        }
        // The hairpin's own times decide whether the ramp is active, but after a rebase values
        // covers only the note's span. Outside that span the line holds its end value.
        const std::uint8_t value = roundedDataByte(ramp.values.at(now));
        // Sends only changes, so a slow ramp does not repeat one value in each block.
        if (value != ramp.last_sent) {
            sendOrRecord(documentId(), ramp.track_ref,
                         controlChange(static_cast<std::uint8_t>(ramp.channel - 1), ramp.controller, value));
            ramp.last_sent = value;
        }
        ++i;
    }
}

void Ply_midi_link::stepTrills(std::uint32_t frames) noexcept
{
    for (Ply_midi_trill& trill : m_state.trills) {
        const std::uint32_t delay = static_cast<std::uint32_t>(trill.delay);
        const std::uint32_t step =
            (trill.elapsed - std::min(delay, trill.elapsed)) / static_cast<std::uint32_t>(trill.period);
        const std::uint8_t phase = static_cast<std::uint8_t>(step % 2);
        if (phase != trill.alternation) {
            const std::uint8_t upper = upperKey(trill.key, trill.interval);
            const std::uint8_t off_key = phase == 0 ? upper : trill.key;
            const std::uint8_t on_key = phase == 0 ? trill.key : upper;
            // The sounding key is ended before the other starts. The phase is tested once a call,
            // so the keys change at most once per block.
            sendOrRecord(trill.document_id, trill.track_ref, noteOn(trill.channel_index, off_key, 0));
            sendOrRecord(trill.document_id, trill.track_ref, noteOn(trill.channel_index, on_key, trill.velocity));
            trill.alternation = phase;
        }
        // Stops at the largest value, since wrapping to a small one would put the trill back into
        // its delay.
        trill.elapsed = trill.elapsed > UINT32_MAX - frames ? UINT32_MAX : trill.elapsed + frames;
    }
}

void Ply_midi_link::stepTimed() noexcept
{
    const double now = scoreTime();
    auto& timed = m_state.timed;
    std::size_t due = 0;
    // The table is in order of time, so the due entries are all at its front.
    while (due < timed.count && timed.items[due].time <= now) {
        const Ply_midi_timed_entry& entry = timed.items[due];
        sendOrRecord(entry.document_id, entry.track_ref, entry.message);
        ++due;
    }
    if (due == 0)
        return;
    // Moves the remaining entries to the front in their order. The ranges may overlap, which
    // std::copy allows here because the target begins before the source.
    std::copy(timed.items.begin() + static_cast<std::ptrdiff_t>(due),
              timed.items.begin() + static_cast<std::ptrdiff_t>(timed.count), timed.items.begin());
    timed.count -= due;
}

void Ply_midi_link::render(Ply_mixer_interface& /*mixer*/, std::uint32_t frames) noexcept
{
    Ply_midi_command command;
    // The queue is emptied before the steps, so ramps, trills and timed messages posted since the
    // last block take part in this one, and cleared or stopped ones no longer do.
    while (m_commands.pop(command))
        apply(command);
    stepRamps();
    stepTrills(frames);
    stepTimed();
}
