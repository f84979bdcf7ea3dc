// Look-ahead and bookkeeping steps of the cycle: the playback changes that
// have come due, hairpin ramps handed to their links, and sample preloading
// two whole notes ahead. Dispatcher thread; nothing here allocates.

#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"

#include <algorithm>

namespace {
// How far ahead the sampler loads samples, in whole notes.
constexpr double kPreloadAhead = 2.0;
}  // namespace

// Resumes at change_index and stops at the first change still ahead, so each is applied once per
// run and the list must be in position order. A change without a marker is due at once.
void Ply_dispatcher::applyPlaybackChanges() noexcept
{
    Ply_play_state& s = m_state;
    while (s.change_index < m_lists.changes.size()) {
        const Ply_playback_change& change = m_lists.changes[s.change_index];
        if (change.m_position.m_marker != kNoMarker && s.current < change.m_position)
            break;
        applyPlaybackChange(change);
        ++s.change_index;
    }
}

void Ply_dispatcher::applyPlaybackChange(const Ply_playback_change& change) noexcept
{
    Ply_play_state& s = m_state;
    // Changes can be applied late, when playback has passed their position. Tempo reset and
    // restore need an exact match with the current position; the other kinds also act when late.
    const bool at = positionsEqual(change.m_position, s.current);
    switch (change.m_kind) {
    case kChangeAdjustTempo:
        // The list holds one tempo per pass, picked by flow_jumps. With {1.0, 0.8} and one jump,
        // trigger_speed becomes 1 / 0.8 = 1.25. A zero entry or a pass beyond the list leaves the
        // speed alone.
        if (!s.trigger_mode && s.flow_jumps < change.m_tempo_list.size() && change.m_tempo_list[s.flow_jumps] != 0.0) {
            s.trigger_speed = 1.0 / change.m_tempo_list[s.flow_jumps];
            s.replay_position = change.m_position;
        }
        break;
    case kChangeTempoReset:
        if (at) {
            double f = s.follow_factor;
            // Trigger mode drops the follow factor; otherwise it carries into the new rate. Factor
            // 1.0, value 0.5 and speed factor 1.5 give a rate of 0.75.
            if (s.trigger_mode) {
                f = 1.0;
                s.follow_factor = 1.0;
            }
            s.trigger_speed = 1.0;
            s.rate = f * change.m_value * s.speed_factor;
        }
        break;
    case kChangeSaveTempo:
        s.stored_rate = s.rate;
        break;
    case kChangeRestoreTempo:
        // A stored rate of 0.0 counts as nothing saved. Restoring does not clear it, so a later
        // restore can use it again.
        if (at && s.stored_rate != 0.0) {
            s.rate = s.stored_rate;
            s.follow_factor = 1.0;
            s.trigger_speed = 1.0;
        }
        break;
    case kChangeVolume:
        s.volume_adjust = change.m_decibels;
        break;
    default:
        break;
    }
}

void Ply_dispatcher::sendHairpinRamps() noexcept
{
    Ply_play_state& s = m_state;
    while (s.ramp_index < m_lists.hairpin_ramps.size()) {
        const Ply_hairpin_ramp& ramp = m_lists.hairpin_ramps[s.ramp_index];
        // Both the score time and the position must have reached the ramp; the first that has not
        // started ends the walk.
        if (ramp.start_time > s.score_time || s.current < ramp.start)
            break;
        // A ramp already over, or one without a link, is skipped but still counted. One from 4.0
        // to 5.0 is not sent at 5.0; at 4.5 it goes out with its full span.
        if (s.score_time < ramp.end_time) {
            if (Ply_link* link = findLink(ramp.link_kind)) {
                Ply_hairpin_item item;
                item.track_ref = ramp.track_ref;
                item.layer = ramp.voice;
                item.start_time = ramp.start_time;
                item.end_time = ramp.end_time;
                item.start_dynamic = ramp.start_level;
                item.end_dynamic = ramp.end_level;
                item.channel = ramp.channel;
                item.rules_id = ramp.rules_id;
                // Points into m_lists instead of copying, so it holds only while that list stays
                // installed.
                item.techniques = &ramp.techniques;
                link->rampEvent(item);
            }
        }
        ++s.ramp_index;
    }
}

void Ply_dispatcher::preloadAdvanceNotes(bool forced) noexcept
{
    Ply_play_state& s = m_state;
    Ply_link* sampler = nullptr;
    for (const auto& link : m_links) {
        if (link->linkType() == kLinkTypeSampler) {
            sampler = link.get();
            break;
        }
    }
    if (sampler == nullptr)
        return;
    // The prefetch cursors only move forward within a run, so each note is
    // offered once; a forced preload (a reposition) starts again at the cursor.
    if (forced || s.note_prefetch < s.note_index)
        s.note_prefetch = s.note_index;
    if (forced || s.timeline_prefetch < s.timeline_index)
        s.timeline_prefetch = s.timeline_index;
    const double limit = s.score_time + kPreloadAhead;
    auto offer = [&](const Ply_play_event& e) {
        Ply_link* link = findLink(e.link_kind);
        if (link == nullptr)
            return;
        // Lives to the end of the lambda, so it covers each use of the instrument pointer found
        // below.
        Ply_link::Channel_reader channels(*link);
        const Score_instrument* instrument = link->findChannel(e.document_id, e.track_ref);
        if (instrument == nullptr || instrument->isSilentInstrument() || instrument->isMutedNotSoloed() ||
            !instrument->usesSampler())
            return;
        // The channel was looked up on the note's own link, but the request goes to the sampler.
        sampler->preloadEvent(e, forced, s.preload ? 1u : 0u);
    };
    while (s.note_prefetch < m_lists.notes.size()) {
        const Ply_play_event& e = m_lists.notes[s.note_prefetch];
        // The earlier of the two start times decides. At score time 10.0, notes up to and
        // including 12.0 are offered.
        if (std::min(e.start_time_a, e.start_time_b) > limit)
            break;
        // Notes behind the current position are passed over without a request, yet the cursor
        // still moves on.
        if (!(e.start < s.current))
            offer(e);
        ++s.note_prefetch;
    }
    while (s.timeline_prefetch < m_lists.timeline_notes.size()) {
        const Ply_play_event& e = m_lists.timeline_notes[s.timeline_prefetch];
        if (std::min(e.start_time_a, e.start_time_b) > limit)
            break;
        offer(e);
        ++s.timeline_prefetch;
    }
    dispatcherLog(s.last_cycle_time, u"Advance notes at %d (current %d)", int(s.note_prefetch), int(s.note_index));
}
