// The offline render: the compiled score played on a simulated clock, each
// cycle's wait turned into whole mixer batches for the render target, or the
// links' messages recorded and written as a Standard MIDI File.

#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/dispatcher/ply_midi_writer.h"
#include "playback/dispatcher/ply_session_writer.h"
#include "score_tools/score_channel.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

namespace {

// The simulated multimedia-timer time at which every render starts.
constexpr std::uint32_t kRenderClockBase = 100000000;
// Seconds of audio rendered after the run so that the last notes ring out.
constexpr double kTailSeconds = 5.0;

std::filesystem::path itemPath(const Ply_render_item& item)
{
    return std::filesystem::path(toUtf8(item.path));
}

// The measure state the conductor list follows.
struct Conductor_state {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    std::int32_t key = 2;
    std::int32_t mode = 1;
    bool has_measure = false;
};

// The live-performance flags a run starts with. The end of an offline run
// holds at the last position for a trigger, which turns trigger mode on: put
// back, so that the next run (a second render too) plays as this one did.
struct Trigger_flags {
    explicit Trigger_flags(const Ply_play_state& s)
        : waiting(s.waiting_first_trigger), trigger_mode(s.trigger_mode), tempo_follow(s.tempo_follow),
          follow_on_next(s.follow_on_next), hold(s.hold), hold_pending(s.hold_pending)
    {}
    void restore(Ply_play_state& s) const
    {
        s.waiting_first_trigger = waiting;
        s.trigger_mode = trigger_mode;
        s.tempo_follow = tempo_follow;
        s.follow_on_next = follow_on_next;
        s.hold = hold;
        s.hold_pending = hold_pending;
    }
    bool waiting, trigger_mode, tempo_follow, follow_on_next, hold, hold_pending;
};

// A note the built-in sampler plays.
bool playsOnBuiltInSampler(const Ply_play_event& event)
{
    return event.link_kind == std::uint32_t(kLinkBuiltIn2) || event.link_kind == std::uint32_t(kLinkBuiltIn3);
}

}  // namespace

// -- requesting ------------------------------------------------------------------

void Ply_dispatcher::requestRender(const Score_pos& start, const Score_pos& end, std::int32_t kind,
                                   std::int32_t option1, std::int32_t option2,
                                   const std::vector<Ply_render_item>& items)
{
    {
        std::lock_guard<std::mutex> lock(m_render_mutex);
        m_render_request.kind = kind;
        m_render_request.option1 = option1;
        m_render_request.option2 = option2;
        m_render_request.items = items;
        m_render_outcome = Ply_render_outcome();
    }
    m_state.play_start = start;
    m_state.play_end = end;
    m_render_cancel = false;
    m_state.rendering = true;
    Ply_dispatcher_msg msg;
    msg.kind = MSG_RENDER;
    post(msg);
}

Ply_render_outcome Ply_dispatcher::renderOutcome() const
{
    std::lock_guard<std::mutex> lock(m_render_mutex);
    return m_render_outcome;
}

// -- the render -------------------------------------------------------------------

bool Ply_dispatcher::openRenderTarget(const Render_request& request, Ply_render_outcome& outcome)
{
    if (m_mixer.batchFrames() == 0) {
        outcome.error = u"Nothing can be rendered: the audio batch size is 0.";
        return false;
    }
    if (!(m_config.audio.sampleRate > 0.0f)) {
        outcome.error = u"Nothing can be rendered: the sample rate is 0.";
        return false;
    }
    std::vector<Ply_render_tap> taps;
    taps.reserve(request.items.size());
    for (const Ply_render_item& item : request.items)
        taps.push_back(Ply_render_tap{item.path, std::uint32_t(item.value)});
    const bool opened = m_mixer.openRenderTaps(request.option1, taps, outcome.result_names);
    if (opened && outcome.result_names.empty())
        return true;
    // A file that cannot be written fails the whole render: no export with
    // a track silently missing.
    m_mixer.dropRenderTaps();
    if (!outcome.result_names.empty())
        outcome.error = outcome.result_names.front();
    else
        outcome.error =
            formatWideString(u"Nothing can be rendered: export format %d has no writer.", int(request.option1));
    return false;
}

void Ply_dispatcher::writeRenderedMidi(const Render_request& request, const std::vector<Ply_conductor_entry>& conductor,
                                       Ply_render_outcome& outcome)
{
    Ply_midi_writer writer;
    writer.setInstrumentOrder(std::vector<Score_instrument>(m_instruments.begin(), m_instruments.end()));
    writer.setConductor(conductor);
    for (auto& link : m_links) {
        writer.collectLink(m_state.playing_document, *link);
        link->setRecording(false);
        link->clearRecorded();
    }
    if (request.items.empty())
        return;
    const Score_document* document = request.kind == kRenderNoteExport ? m_current_document : nullptr;
    if (!writer.writeFile(itemPath(request.items.front()), document)) {
        outcome.failed = true;
        outcome.error = formatWideString(u"The MIDI file %s could not be written.", request.items.front().path.c_str());
        logMessage(kLogErrors, u"Dispatcher: %s", outcome.error.c_str());
    }
}

void Ply_dispatcher::renderOffline()
{
    Render_request request;
    {
        std::lock_guard<std::mutex> lock(m_render_mutex);
        request = m_render_request;
    }
    Ply_render_outcome outcome;
    const bool audio = isAudioRender(request.kind);
    const bool midi = isMidiRender(request.kind);
    m_state.render_kind = request.kind;

    // A render that cannot start ends at once as failed, nothing rendered.
    const auto refuse = [&](ustring error) {
        outcome.failed = true;
        outcome.error = std::move(error);
        logMessage(kLogErrors, u"Dispatcher: %s", outcome.error.c_str());
        finishRender(std::move(outcome));
    };
    if (!audio && !midi)
        return refuse(formatWideString(u"Nothing can be rendered: render kind %d is unknown.", int(request.kind)));
    if (audio && !openRenderTarget(request, outcome))
        return refuse(outcome.error);
    // The links take what they send only as batches render.
    if (midi && m_mixer.batchFrames() == 0)
        return refuse(u"Nothing can be rendered: the audio batch size is 0.");
    // The built-in sampler sends no MIDI: its notes would be missing from the
    // file. Routed for export by the compile, they play on the export link.
    if (midi && (std::any_of(m_lists.notes.begin(), m_lists.notes.end(), playsOnBuiltInSampler) ||
                 std::any_of(m_lists.timeline_notes.begin(), m_lists.timeline_notes.end(), playsOnBuiltInSampler)))
        return refuse(u"Nothing can be rendered: the score was compiled without MIDI-export routing.");
    if (midi) {
        for (auto& link : m_links) {
            link->setRecording(true);
            link->clearRecorded();
        }
    }

    const std::uint32_t batch = m_mixer.batchFrames();
    const double rate = double(m_config.audio.sampleRate);
    std::uint32_t clock = kRenderClockBase;
    std::uint64_t frames = 0;
    std::vector<Ply_conductor_entry> conductor;
    Conductor_state remembered;
    double remembered_rate = 0.0;
    const Ply_measure_entry* measure = nullptr;
    bool cancelled = false;

    const Trigger_flags trigger_flags(m_state);
    initPlayback(kRenderClockBase);
    const std::uint32_t real_start = platform::millisecondClock();
    Ply_play_state& s = m_state;
    while (s.playing) {
        const double elapsed = s.jumped_total + s.score_time;
        if (s.measure_index < m_lists.measures.size())
            measure = &m_lists.measures[s.measure_index];
        if (measure != nullptr) {
            const auto numerator = std::uint32_t(measure->time_signature.m_count);
            const auto denominator = std::uint32_t(measure->time_signature.m_divis);
            if (numerator != remembered.numerator || denominator != remembered.denominator) {
                Ply_conductor_entry entry;
                entry.score_time = elapsed;
                entry.numerator = numerator;
                entry.denominator = denominator;
                conductor.push_back(entry);
            }
            if (!remembered.has_measure || measure->key != remembered.key || measure->mode != remembered.mode) {
                Ply_conductor_entry entry;
                entry.score_time = elapsed;
                entry.key_flag = true;
                entry.key = measure->key;
                entry.mode = measure->mode;
                conductor.push_back(entry);
            }
            remembered = Conductor_state{numerator, denominator, measure->key, measure->mode, true};
        }
        if (s.rate != remembered_rate) {
            Ply_conductor_entry entry;
            entry.score_time = elapsed;
            entry.tempo = s.rate;
            conductor.push_back(entry);
            remembered_rate = s.rate;
        }

        setLastReadyTime(std::int32_t(kRenderClockBase + std::uint32_t(double(frames) / rate * 1000.0)));
        const std::uint32_t wait = runDispatchCycle(clock);
        // Nothing moves a run that waits for a trigger: it ends here.
        if (!s.playing || (s.waiting_first_trigger && (frames > 1 || wait == kIdleWait)))
            break;
        if (m_render_cancel) {
            cancelled = true;
            break;
        }
        clock += wait;
        // MIDI kinds render the batches too: the links take their messages,
        // and stamp what they record, as the mixer renders.
        const double due = double(clock - kRenderClockBase) * rate / 1000.0 - double(frames);
        const std::uint64_t batches = due > 0.0 ? std::uint64_t(due) / batch : 0;
        for (std::uint64_t i = 0; i < batches; ++i) {
            m_mixer.renderOffline(batch);
            frames += batch;
            if (request.option2 == 1) {
                const auto target = real_start + std::uint32_t(double(frames) / rate * 1000.0);
                const auto ahead = std::int32_t(target - platform::millisecondClock());
                if (ahead > 0)
                    platform::sleepMilliseconds(std::uint32_t(ahead));
            }
        }
    }
    if (m_render_cancel)
        cancelled = true;
    trigger_flags.restore(s);

    if (cancelled) {
        outcome.cancelled = true;
        if (audio)
            m_mixer.dropRenderTaps();
        for (auto& link : m_links) {
            link->setRecording(false);
            link->clearRecorded();
        }
        // Nothing at an item's path is this render's: the audio writers keep
        // their bytes in temporary files until they close (dropped ones take
        // theirs with them) and the MIDI file is written only at the end. So
        // a cancel removes nothing there; whatever is at a path stays.
    } else if (audio) {
        const auto tail = std::uint64_t(rate * kTailSeconds / batch);
        for (std::uint64_t i = 0; i < tail; ++i) {
            m_mixer.renderOffline(batch);
            frames += batch;
        }
        // A file that cannot be finished keeps its old target: the render failed.
        const std::size_t before = outcome.result_names.size();
        if (!m_mixer.closeRenderTaps(outcome.result_names)) {
            outcome.failed = true;
            if (outcome.result_names.size() > before)
                outcome.error = outcome.result_names[before];
            logMessage(kLogErrors, u"Dispatcher: %s", outcome.error.c_str());
        }
    } else if (midi) {
        // One more batch hands the links the note-offs of the run's end.
        m_mixer.renderOffline(batch);
        writeRenderedMidi(request, conductor, outcome);
    }
    finishRender(std::move(outcome));
}

void Ply_dispatcher::finishRender(Ply_render_outcome outcome)
{
    Ply_play_state& s = m_state;
    {
        std::lock_guard<std::mutex> lock(m_render_mutex);
        m_render_outcome = std::move(outcome);
    }
    s.render_kind = 0;
    s.rendering = false;
    s.playing = false;
    s.stopped_at_end = false;
    s.current = Score_pos();
    ++m_render_counter;
    handOverTransport();
    refreshDisplay();
    signalPositionEvent();
}

// -- the session beside an audio export ---------------------------------------------

void Ply_dispatcher::writeSessionFile(Score_document& document, const ustring& path,
                                      const std::vector<Ply_render_item>& audio_files)
{
    writeSessionFileAt(document, path, audio_files, m_config.audio.sampleRate);
}
