// The control interface's locked, direct and forwarding operations; the
// posting ones are beside the request queue.

#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/dispatcher/ply_replay_packet.h"
#include "playback/rewire/ply_rewire_panel_library.h"
#include "text/format.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Returns a borrowed pointer to the first sampler link in list order, or null when there is none,
// so callers test it before use. The vector keeps ownership.
Ply_link* firstSampler(const std::vector<std::unique_ptr<Ply_link>>& links)
{
    for (const auto& link : links) {
        if (link->linkType() == kLinkTypeSampler)
            return link.get();
    }
    return nullptr;
}

}  // namespace

// -- play options ------------------------------------------------------------

void Ply_dispatcher::resetPlayOptions()
{
    // This method holds no lock around the sequence. The metronome, count-in and silencing setters
    // take and release the play lock one at a time, so a dispatch cycle may run between two of
    // them.
    setMetronome(false);
    setCountIn(0);
    Score_pos none;
    none.m_marker = 0;
    none.m_count = 0;
    // Count 0 over divisor 1 is an offset of zero from the marker.
    none.m_divis = 1;
    setMetronomeEnd(none);
    setEndMode(2, true);
    setStandardDrumMap(false);
    setMidiExportRouting(false);
    clearSilenced();
}

// The dispatch cycle reads this flag under the same lock and clears it itself once the current
// position reaches the metronome end, so it has to be set again for clicks after that.
void Ply_dispatcher::setMetronome(bool on)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_state.metronome_on = on;
}

// A position with the null marker means no end: the cycle tests for it before comparing, and the
// metronome then stays on.
void Ply_dispatcher::setMetronomeEnd(const Score_pos& position)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_state.metronome_end = position;
}

void Ply_dispatcher::setCountIn(std::int32_t bars)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    // A negative count would turn into a huge unsigned number, so it becomes 0, which the cycle
    // takes as no count-in: -1 gives 0, 2 gives 2.
    m_state.count_in_bars = bars > 0 ? std::uint32_t(bars) : 0;
}

void Ply_dispatcher::clearSilenced()
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_silenced.clear();
}

// The key packs two 32-bit numbers: the part id in the low half and the staff in the high half.
// 0x0000000200000005 is staff 2 of part 5.
void Ply_dispatcher::addSilencedStaff(std::uint64_t key)
{
    const auto part_id = std::int32_t(std::uint32_t(key & 0xffffffffu));
    const auto staff = std::int32_t(std::uint32_t(key >> 32));
    {
        std::lock_guard<platform::CriticalSection> play(m_play_lock);
        m_silenced.emplace(part_id, staff);
    }
    // Logging uses the two local values, so the lock is already released and a cycle need not wait
    // for it.
    logMessage(kLogDispatcher, u"Silenced staff %d of part %d", int(staff), int(part_id));
}

void Ply_dispatcher::addSilencedPart(std::int32_t part_id)
{
    {
        std::lock_guard<platform::CriticalSection> play(m_play_lock);
        // Staff 0 in an entry stands for the whole part, where addSilencedStaff stores a staff
        // number taken from its key.
        m_silenced.emplace(part_id, 0);
    }
    logMessage(kLogDispatcher, u"Silenced part %d", int(part_id));
}

// -- stopping at once ----------------------------------------------------------

void Ply_dispatcher::stopNow()
{
    // This first test avoids taking the lock when nothing plays. The state can change before the
    // lock is held, so the test is repeated under it and only that second answer counts.
    if (!m_state.playing)
        return;
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    if (m_state.playing)
        stopPlayback();
}

// Ends the sound without calling stopPlayback: this method leaves the playing flag and the
// position alone, so the dispatch cycle can carry on from where it is.
void Ply_dispatcher::silenceNow()
{
    if (!m_state.playing)
        return;
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    if (!m_state.playing)
        return;
    stopDueNotes(true, false);
    stopAudioItems();
}

// -- links ---------------------------------------------------------------------

void Ply_dispatcher::packSoundFolder(const ustring& folder)
{
    // Without a sampler link the request is dropped silently; the caller gets no result to tell
    // the difference.
    if (Ply_link* sampler = firstSampler(m_links))
        sampler->writeSoundIndex(folder);
}

void Ply_dispatcher::writeSoundPacks(const ustring& folder)
{
    if (Ply_link* sampler = firstSampler(m_links))
        sampler->writeSoundPacks(folder);
}

void Ply_dispatcher::resetLinkChannels(std::uint32_t document_id)
{
    for (auto& link : m_links)
        link->resetChannels(document_id);
}

void Ply_dispatcher::updateMixerChannels(const std::vector<Score_channel>& channels)
{
    m_mixer.setTracks(channels);
}

// Each link is given the document before it is activated for the same id. The lock spans the whole
// loop, so no dispatch cycle sees some links on the new document and others on the old one.
void Ply_dispatcher::bindLinksToDocument(std::uint32_t document_id)
{
    // Window threads bind at once; each binding and activation is whole.
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    for (auto& link : m_links) {
        link->setDocument(document_id);
        link->activateDocument(document_id);
    }
}

bool Ply_dispatcher::loadAudioAttachment(const ustring& path, ustring& error)
{
    Ply_link* sampler = firstSampler(m_links);
    // Without a sampler this returns false and leaves the error text as the caller passed it.
    return sampler != nullptr && sampler->loadAudioAttachment(path, error);
}

// A non-instrument track of the playing document goes to the mixer alone. Everything else goes to
// the links, including a non-instrument track of a document that isn't playing.
void Ply_dispatcher::updateTrack(std::int32_t document_id, const Score_track& track)
{
    const auto id = std::uint32_t(document_id);
    if (track.isNonInstrumentTrack() && id == m_state.playing_document) {
        m_mixer.updateChannel(track);
    } else {
        for (auto& link : m_links)
            link->updateChannel(id, track);
    }
    // A negative pair count would become a huge unsigned limit, so it is raised to 0 first.
    const auto pairs = std::uint32_t(std::max(0, outputPairCount()));
    // The solos are counted afresh over all links after the update, for the playing document even
    // when the track belongs to another. One solo in one link and two in another give the mixer 3.
    std::uint32_t solos = 0;
    for (auto& link : m_links) {
        link->clampOutputs(id, pairs);
        solos += link->soloCount(m_state.playing_document);
    }
    m_mixer.setInstrumentSoloCount(solos);
}

// On false the output string is left untouched, so the caller must go by the result and not by the
// text.
bool Ply_dispatcher::soundFolder(ustring& out) const
{
    if (m_config.playback.userSoundFolder.empty())
        return false;
    out = m_config.playback.userSoundFolder;
    return true;
}

// The settings are stored before passSoundFolders runs, because that method reads them from the
// configuration and takes no arguments. Both callers here hold the play lock around it.
bool Ply_dispatcher::setSoundFolders(const std::map<ustring, ustring>& folder_map, const ustring& folder)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_sound_folder_map = folder_map;
    m_config.playback.userSoundFolder = folder;
    passSoundFolders();
    return true;
}

// Replaces the library folders as well as the user folder, but leaves the folder map as it is.
void Ply_dispatcher::setSamplePaths(const std::vector<ustring>& folders, const ustring& primary)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_config.playback.libraryFolders = folders;
    m_config.playback.userSoundFolder = primary;
    passSoundFolders();
}

void Ply_dispatcher::passSoundFolders()
{
    // Works on a copy, so adding the user folder doesn't make it part of the configured library
    // list and repeated calls start from the same base.
    std::vector<ustring> folders = m_config.playback.libraryFolders;
    addSearchFolder(folders, m_config.playback.userSoundFolder);
    for (auto& link : m_links)
        link->setSoundFolders(folders);
}

// -- meters ------------------------------------------------------------------------

bool Ply_dispatcher::copyMeters(std::vector<MeterReading>& readings)
{
    // With no meter feed the readings are emptied, so the caller isn't left with levels from an
    // earlier call.
    if (!m_meter_feed) {
        readings.clear();
        return false;
    }
    return m_mixer.getMeters(readings);
}

// -- state queries ---------------------------------------------------------------

void Ply_dispatcher::notifyState()
{
    signalRefreshEvent();
}

// Acts on one change only, from locating to done, and signals the refresh once. Passing true
// changes nothing here, so this method can't start the locating state.
void Ply_dispatcher::setLocatingSamples(bool still_locating)
{
    if (m_locating_samples && !still_locating) {
        m_locating_samples = false;
        signalRefreshEvent();
    }
}

void Ply_dispatcher::scoreLoadRequested()
{
    dispatcherLog(platform::millisecondClock(), u"Score load requested");
    m_state.control_pending = true;
}

void Ply_dispatcher::scoreLoadRequestedAt(double host_tempo, double host_start)
{
    dispatcherLog(platform::millisecondClock(), u"Score load requested, start at %g", host_start);
    // In host-controlled cycles this value becomes the rate directly, so it has to be in seconds
    // per whole note.
    m_state.host_tempo = host_tempo;
    m_state.host_time = host_start;
    m_state.control_pending = true;
}

void Ply_dispatcher::setReturnPosition(const Score_pos& position)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_return_position = position;
}

Score_pos Ply_dispatcher::returnPosition()
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    return m_return_position;
}

Score_pos Ply_dispatcher::requestedStart()
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    return m_state.play_start;
}

bool Ply_dispatcher::rewireAvailable() const
{
    // The tests run from left to right, so the running-host test, which may go to the panel
    // library, is reached only when ReWire is enabled and the mixer has no host open.
    return m_config.audio.rewireEnabled && !m_mixer.reWireHostOpen() && reWireHostRunning();
}

bool Ply_dispatcher::reWireHostRunning() const
{
    return m_rewire_host_running || isReWireMixerRunning(rewirePanelLibrary());
}

// During the lead-in the current marker is no place in the score, so the first position after the
// lead-in entries is reported instead, with the lead-in progress in its grace number.
Score_pos Ply_dispatcher::currentPosition()
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    Score_pos position = m_state.current;
    if (position.m_marker != kLeadInMarker)
        return position;
    for (const Score_pos& entry : m_lists.positions) {
        if (entry.m_marker == kLeadInMarker)
            continue;
        Score_pos out = entry;
        // Takes the larger of the position's grace and the last one reported, so the reported
        // value doesn't step back between calls: with 3 stored and 2 current, the answer stays 3.
        const std::uint32_t grace = std::max(position.m_grace_num, m_lead_in_grace.load());
        m_lead_in_grace = grace;
        out.m_grace_num = grace;
        return out;
    }
    Score_pos none;
    none.m_count = 0;
    none.m_divis = 1;
    return none;
}

Score_pos Ply_dispatcher::nextTriggerPosition() const
{
    // While the first trigger is awaited, the indexed trigger itself is the next one; later it is
    // the one after. Index 2 gives trigger 2 before the start and trigger 3 once running. Past the
    // end the null position is returned.
    const std::size_t index = m_state.trigger_index + (m_state.waiting_first_trigger ? 0u : 1u);
    if (index < m_lists.triggers.size())
        return m_lists.triggers[index];
    Score_pos none;
    none.m_count = 0;
    none.m_divis = 1;
    return none;
}

bool Ply_dispatcher::recordedReplay(std::vector<Ply_replay_packet>& packets)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    packets.clear();
    packets.reserve(m_state.recorded_triggers.size());
    for (const Ply_recorded_trigger& trigger : m_state.recorded_triggers) {
        // The marker travels beside the packet, while the packet itself carries only the count and
        // divisor of the position.
        Ply_replay_packet out{trigger.position.m_marker, Core_packet(PACKET_REPLAY)};
        Core_packet& packet = out.packet;
        packet.setEnumCode(PROP_REPLAY_COMMAND, std::uint16_t(trigger.kind));
        packet.setUInt32(PROP_SPECIFIC_COUNT, trigger.position.m_count);
        packet.setUInt32(PROP_SPECIFIC_DIVIS, trigger.position.m_divis);
        // Pace and ratios are written for tempo adjustments only, so a reader has to check the
        // command before asking for them.
        if (trigger.kind == kReplayAdjustTempo) {
            packet.setDouble(PROP_TEMPO_CHANGE, trigger.pace);
            packet.setDoubleVector(PROP_TEMPO_CHANGES, trigger.ratios);
        }
        packets.push_back(std::move(out));
    }
    return true;
}

bool Ply_dispatcher::getLastPlayedHostTimeToRTime(std::vector<std::pair<double, double>>& pairs)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    // The cycle appends a pair of clock time and score time while holding this lock, so the copy
    // is taken under it. Earlier contents of the output are discarded.
    pairs.clear();
    pairs.reserve(m_host_time_pairs.size());
    for (std::size_t i = 0; i < m_host_time_pairs.size(); ++i)
        pairs.push_back(m_host_time_pairs.at(i));
    return true;
}

void Ply_dispatcher::logDisplay(const Ply_display& d)
{
    const ustring state =
        m_state.playing ? formatWideString(u"playing %d", int(m_state.playing_document)) : ustring(u"stopped");
    logMessage(kLogErrors, u"Display: %s, %s.%s/%s, pos %d/%d/%d, %d/%d=%g(%g)", state.c_str(),
               d.measure_number_text.c_str(), d.beat_text.c_str(), d.beats_in_measure_text.c_str(),
               int(d.display_position.m_marker), int(d.display_position.m_count), int(d.display_position.m_divis),
               int(d.beat_count), int(d.beat_divisor), d.tempo, d.score_tempo);
    flushLogEcho();
}

// -- tempo and time ----------------------------------------------------------------

void Ply_dispatcher::setTempoFactor(std::int32_t document_id, double factor)
{
    if (std::uint32_t(document_id) != m_state.playing_document)
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    // Infinity needs its own test, as its inverse would make the rate 0.
    if (!(factor > 0.0) || !std::isfinite(factor)) {
        logMessage(kLogErrors, u"Dispatcher: tempo factor %g ignored", factor);
        return;
    }
    if (factor == 1.0) {
        m_state.speed_factor = 1.0;
        m_state.speed_is_one = true;
    } else {
        // The rate is seconds per whole note, so a faster tempo needs a smaller multiplier: factor
        // 2 gives 0.5, half the time per note. Clearing the flag makes planNextCall time steps
        // from the rate and not from the anchor.
        m_state.speed_factor = 1.0 / factor;
        m_state.speed_is_one = false;
    }
}

// Both walks keep the previous pair (score time a, seconds b) from (0, 0);
// where the span is empty (equal times, or a first position at time 0) the
// position's own time is the answer instead of a division by zero.
double Ply_dispatcher::timeToScore(double seconds) const
{
    double a = 0.0;
    double b = 0.0;
    for (const Score_pos& position : m_lists.positions) {
        const double e = positionRtime(position);
        const double f = secondsOf(position);
        // Interpolates linearly inside the first span that reaches the given time. With positions
        // at score time 1 (2 s) and 2 (6 s), 4 s gives (4 - 2) / (6 - 2) * 1 + 1 = 1.5. A time
        // after the last position gives 0.
        if (seconds <= f)
            return f == b ? e : (seconds - b) / (f - b) * (e - a) + a;
        a = e;
        b = f;
    }
    return 0.0;
}

double Ply_dispatcher::scoreToTime(double score_time) const
{
    // Score time 0 is second 0 by definition; otherwise a first position at score time 0 would
    // answer with its own seconds.
    if (score_time == 0.0)
        return 0.0;
    double a = 0.0;
    double b = 0.0;
    for (const Score_pos& position : m_lists.positions) {
        const double e = positionRtime(position);
        const double f = secondsOf(position);
        // The inverse of timeToScore: with the same two positions, score time 1.5 gives 0.5 * 4 +
        // 2 = 4 s. A score time past the last position gives 0.
        if (score_time <= e)
            return e == a ? f : (score_time - a) / (e - a) * (f - b) + b;
        a = e;
        b = f;
    }
    return 0.0;
}

// -- the driver panel, the ReWire mixer, missing sounds ------------------------------

// The three values are the window's; the destination's panel takes none.
void Ply_dispatcher::showDriverPanel(std::intptr_t /*value1*/, std::intptr_t /*value2*/, std::intptr_t /*value3*/)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    m_mixer.showDestinationPanel();
}

// The ReWire mixer side defines no queries, and without a host library it
// never opens: nothing answers yes.
bool Ply_dispatcher::rewireMixerQuery(const std::pair<std::string, std::string>& /*names*/, std::int32_t /*value1*/,
                                      std::int32_t /*value2*/)
{
    return false;
}

bool Ply_dispatcher::hasMissingSounds()
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    const Ply_link* sampler = findLink(kLinkTypeSampler);
    if (sampler == nullptr)
        return false;
    std::vector<ustring> names;
    // Asks about the compiled document, which is not looked up through the playing one. The names
    // are collected just to see whether there are any.
    sampler->listMissingSounds(m_compiled.document_id, names);
    return !names.empty();
}
