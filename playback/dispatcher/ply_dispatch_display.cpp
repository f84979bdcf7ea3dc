// The status snapshot other threads copy, the transport hand-over to links
// and mixer, the position event, and the dispatcher's trace.

#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/dispatcher/ply_list_dumps.h"
#include "text/format.h"
#include "util/app_data_folder.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <cstdarg>

namespace {

// Turns the play state into what other threads, links and mixer see of it. refreshDisplay rebuilds
// one snapshot from m_state and m_lists, and copyDisplay hands out copies; both take the
// m_display_busy flag, the writer by waiting and the reader by a single try. handOverTransport
// passes rate, score time and elapsed time on, while publishPosition signals when the position has
// moved. Trace lines read play_start_time and current, so their prefix is only meaningful once
// these are set.
bool displayIsNull(const Score_pos& p)
{
    return p.m_marker == kNoMarker;
}

// Texts of the snapshot, formatted into its fixed buffers.
void formatInto(Ply_display_text& text, const char16_t* format, int value, const char16_t* suffix)
{
    formatWide(text.units, kDisplayTextUnits, kFormatTruncate, format, value, suffix);
}

}  // namespace

void Ply_dispatcher::refreshDisplay() noexcept
{
    std::int32_t expected = 0;
    // A failed exchange writes the value it found into expected, so that is put back to 0;
    // otherwise the next try could succeed against a flag another thread holds.
    while (!m_display_busy.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        platform::yieldThread();
    }
    const Ply_play_state& s = m_state;
    Ply_display& d = m_display;

    std::uint32_t beat_count = 1;
    std::uint32_t beat_divisor = 4;
    if (!displayIsNull(s.current)) {
        // upper_bound gives the first tempo point after the position, so one step back is the
        // point in force. Ahead of the first point the beat stays 1/4.
        auto it = m_lists.tempo_points.upper_bound(s.current);
        if (it != m_lists.tempo_points.begin()) {
            --it;
            beat_count = it->second.m_beat_count;
            beat_divisor = it->second.m_beat_divis;
        }
    }
    // Starting from a fresh value clears whatever this pass doesn't set, such as the beat texts
    // without a metronome list.
    d = Ply_display();
    d.playing = s.playing;
    d.document_id = s.playing_document;
    if (s.playing) {
        d.display_position = s.current.m_marker == kLeadInMarker ? m_lists.score_start : s.current;
        if (s.timecode_anchor_valid) {
            d.timecode_anchor_clock = s.timecode_anchor_clock;
            d.timecode_anchor_seconds = s.timecode_anchor_seconds;
            d.timecode_anchor_valid = true;
        }
        // The unsigned millisecond difference stays right when the clock wraps: 12500 - 10000
        // gives 2.5 seconds. Without an anchor the time follows from the score position.
        d.playing_time = s.anchor_valid ? double(std::uint32_t(s.last_cycle_time - s.anchor_time)) / 1000.0
                                        : secondsOf(d.display_position);
        d.frame_rate_kind = std::uint32_t(m_lists.frame_rate_kind);
        setTimecodeFromSeconds(d.timecode, d.playing_time, m_lists.frame_rate_kind);
    }
    if (s.rehearsal_index < m_lists.rehearsal_marks.size()) {
        const ustring& text = m_lists.rehearsal_marks[s.rehearsal_index].m_full_name;
        d.rehearsal_text.assign(text.data(), text.size());
    }
    if (s.measure_index < m_lists.measures.size()) {
        const ustring& text = m_lists.measures[s.measure_index].number_text;
        d.measure_number_text.assign(text.data(), text.size());
    }
    const double b = beat_divisor != 0 ? double(beat_count) / double(beat_divisor) : 0.25;
    // rate is seconds per whole note: 2.0 with a 1/4 beat gives 0.5 / 0.25 * 60 = 120 beats a
    // minute.
    if (s.rate != 0.0 && b != 0.0)
        d.tempo = (1.0 / s.rate) / b * 60.0;
    const double plain = s.trigger_speed * s.tempo_map_rate * s.speed_factor;
    if (plain != 0.0 && b != 0.0)
        d.score_tempo = (1.0 / plain) / b * 60.0;
    d.beat_count = beat_count;
    d.beat_divisor = beat_divisor;

    if (s.metronome_index < m_lists.metronome.size()) {
        d.beat_position = m_lists.metronome[s.metronome_index];
        Score_dur length{0, 1};
        if (const auto it = m_lists.measure_lengths.find(s.current.m_marker); it != m_lists.measure_lengths.end())
            length = it->second;
        const Score_dur offset{s.current.m_count, s.current.m_divis};
        // Brings measure, offset and beat to one denominator so that beats are counted in whole
        // numbers. A 7/8 measure with a 1/4 beat and offset 3/8 gives g = 8, lc = 7, oc = 3, bc =
        // 2: 4 beats, rounded up, and the text "2", or "2*" while waiting for the first trigger.
        const std::uint32_t g = lcm(lcm(length.m_divis, offset.m_divis), beat_divisor);
        if (g != 0 && length.m_divis != 0 && offset.m_divis != 0 && beat_divisor != 0) {
            const std::uint64_t lc = std::uint64_t(length.m_count) * (g / length.m_divis);
            const std::uint64_t oc = std::uint64_t(offset.m_count) * (g / offset.m_divis);
            const std::uint64_t bc = std::uint64_t(beat_count) * (g / beat_divisor);
            if (bc != 0) {
                const std::uint64_t beats = (lc + bc - 1) / bc;
                const std::uint64_t index = oc / bc;
                const bool off_beat = s.waiting_first_trigger && oc % bc != 0;
                formatInto(d.beat_text, u"%d%s", int(index + 1), off_beat ? u"*" : u"");
                formatInto(d.beats_in_measure_text, u"%d%s", int(beats), u"");
            }
        }
    }
    d.trigger_mode = s.trigger_mode;
    d.holding = s.hold || (s.vamp_looping && !s.release_at_next);
    // The section end is exclusive. When repeats nest, the last matching record in list order
    // supplies pass and passes.
    for (const Ply_flow_record& r : m_lists.flow_records) {
        if (r.m_repeat && r.m_repeats > 1 && positionAtOrBefore(r.m_section_start, s.current) &&
            s.current < r.m_section_end) {
            d.in_repeat = true;
            d.pass = r.m_section_number < s.pass_counters.size() ? s.pass_counters[r.m_section_number] : 1;
            d.passes = r.m_repeats;
        }
    }
    if (s.hold_pending) {
        d.hold_pending = true;
        d.loop_measures = s.loop_measures;
    }
    d.waiting_for_first_trigger = s.waiting_first_trigger;
    d.trigger_jumped = s.trigger_jumped;
    d.count_in_running = s.count_in_bars != 0 && s.count_in_index < s.count_in_clicks.size();
    d.solo_active = m_mixer.anySoloActive();
    d.cue_position = s.cue_position;
    if (!s.playing)
        d.stop_position = s.stop_position;
    d.vamp_looping = s.vamp_looping;
    d.in_pause = s.pause_end != 0;
    m_display_busy.store(0, std::memory_order_release);
}

bool Ply_dispatcher::copyDisplay(Ply_display& out)
{
    std::int32_t expected = 0;
    // The strong exchange doesn't fail spuriously, so false means the flag was really taken. In
    // that case out is left untouched and the caller keeps its older copy.
    if (!m_display_busy.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        return false;
    out = m_display;
    m_display_busy.store(0, std::memory_order_release);
    return true;
}

void Ply_dispatcher::handOverTransport() noexcept
{
    const Ply_play_state& s = m_state;
    Ply_transport_state transport;
    // While the first trigger is awaited, links and mixer are told that the transport stands
    // still, although the run itself counts as playing.
    transport.playing = s.playing && !s.waiting_first_trigger;
    transport.whole_note_seconds = s.rate;
    m_published_rate.store(s.rate, std::memory_order_relaxed);
    transport.score_time = s.score_time;
    for (auto& link : m_links) {
        link->transportChanged(transport);
        link->setClock(s.rate, s.score_time, s.elapsed);
    }
    m_mixer.setTransport(transport.playing, s.rate, s.score_time, s.elapsed);
}

void Ply_dispatcher::publishPosition() noexcept
{
    Ply_play_state& s = m_state;
    // A null current position is not news once something has been published; until then each call
    // signals.
    if (!displayIsNull(s.published) && (displayIsNull(s.current) || positionsEqual(s.current, s.published)))
        return;
    signalPositionEvent();
    s.published = s.current;
}

void Ply_dispatcher::dispatcherLog(std::uint32_t now, const char16_t* format, ...) noexcept
{
    if (!isLogCategoryEnabled(kLogDispatcher))
        return;
    const std::uint32_t elapsed = now - m_state.play_start_time;
    const Score_pos& p = m_state.current;
    const bool null = p.m_marker == kNoMarker;
    char16_t line[kRealtimeLogTextUnits];
    // The prefix shows the time since the run started, then the position: 83456 ms prints as
    // 1:23.456.
    const int n = formatWide(line, kRealtimeLogTextUnits, kFormatTruncate, u"%d:%02d.%03d %d/%d/%d ",
                             int(elapsed / 60000), int(elapsed / 1000 % 60), int(elapsed % 1000),
                             null ? 0 : int(p.m_marker), null ? 0 : int(p.m_count), int(p.m_divis));
    // The message is added only if the prefix left room behind it; otherwise the prefix is posted
    // alone.
    if (n > 0 && std::size_t(n) + 1 < kRealtimeLogTextUnits) {
        std::va_list args;
        va_start(args, format);
        vformatWide(line + n, kRealtimeLogTextUnits - std::size_t(n), kFormatTruncate, format, args);
        va_end(args);
    }
    postRealtimeLogText(kLogDispatcher, line);
}

void Ply_dispatcher::dumpDispatcherLists() const
{
    dumpNoteList(appDataPath(u"Logs", u"dispatcher-notes.log"), m_lists.notes);
    dumpPositionList(appDataPath(u"Logs", u"dispatcher-pos.log"), m_lists.positions);
}
