// The compile request: the links bound to the document, the score compiled
// into the lists the dispatch cycle plays, every instrument assigned to its
// link; and the sample requests of locateSamples.
//
// The lists are built on the calling window thread without the play lock;
// the lock is held only to rebind the links' rules and to install the new
// lists with the link assignment, so the dispatcher thread never waits out
// a compile and never sees a list half built.

#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_compile_parts.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_dynamics.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/dispatcher/ply_play_options.h"
#include "playback/dispatcher/ply_play_order.h"
#include "playback/dispatcher/ply_score_lists.h"
#include "playback/dispatcher/ply_sequence_events.h"
#include "playback/dispatcher/ply_triggers.h"
#include "score/maps/score_tempo_points.h"
#include "score/maps/score_time.h"
#include "score/maps/score_vamp_sections.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/tracks/score_instruments.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace {

constexpr std::uint32_t kControllerStatus = 0xB0;

// Answers the first match in link order, or null; the vector keeps ownership.
Ply_link* firstOfKind(const std::vector<std::unique_ptr<Ply_link>>& links, std::int32_t kind)
{
    for (const auto& link : links) {
        if (link->linkType() == kind)
            return link.get();
    }
    return nullptr;
}

// A packet that cannot have the property gives an empty text, so callers test for empty rather
// than for an error.
std::string packetText(const Core_packet& packet, std::int32_t property)
{
    ustring text;
    if (packet.canHaveProperty(property))
        packet.getString(property, text);
    return toUtf8(text);
}

std::uint32_t packetUInt32(const Core_packet& packet, std::int32_t property, std::uint32_t fallback)
{
    std::uint32_t value = fallback;
    if (packet.canHaveProperty(property))
        packet.getUInt32(property, value);
    return value;
}

// An enum property's code; a missing or unreadable one is the fallback.
std::uint32_t packetEnumCode(const Core_packet& packet, std::int32_t property, std::uint32_t fallback)
{
    std::uint16_t code = 0;
    if (packet.canHaveProperty(property) && packet.getEnumCode(property, code) == kPacketOk)
        return code;
    return fallback;
}

// The lists the dispatch cycle reads, from the compiler's own records.
void takeSequenceMessages(const std::vector<Ply_sequence_message>& midi, std::vector<Ply_controller_entry>& out)
{
    // Counted here and logged once after the loop, so a score with many such messages writes one
    // line instead of one for each.
    std::size_t others = 0;
    for (const Ply_sequence_message& m : midi) {
        if (m.message.status != kControllerStatus) {
            ++others;
            continue;
        }
        Ply_controller_entry entry;
        entry.time = m.score_time;
        entry.link_kind = m.link_kind;
        entry.item.document_id = m.document_id;
        entry.item.track_ref = m.track_ref;
        entry.item.score_time = m.score_time;
        entry.item.controller = m.message.data1;
        entry.item.value = m.message.data2;
        out.push_back(entry);
    }
    if (others != 0)
        logMessage(kLogErrors, u"Dispatcher: %d timeline MIDI messages other than controller changes are not played",
                   int(others));
}

void takeAudioFiles(const std::vector<Ply_audio_file_record>& files, std::vector<Ply_attached_audio_item>& out)
{
    for (const Ply_audio_file_record& file : files) {
        Ply_attached_audio_item item;
        // The row field carries the document id, converted to signed.
        item.row = std::int32_t(file.document_id);
        item.track_ref = file.track_ref;
        item.absolute_path = file.full_path;
        item.relative_name = file.relative_path;
        // Derived from the path itself: an empty relative path marks the item as not relative.
        item.relative = !file.relative_path.empty();
        item.resolved_path = file.resolved_path;
        item.start_time = file.time;
        item.length = file.length;
        out.push_back(std::move(item));
    }
}

void takeMeasures(const std::vector<Ply_measure_info>& infos, std::vector<Ply_measure_entry>& out)
{
    for (const Ply_measure_info& info : infos) {
        Ply_measure_entry entry;
        entry.position = info.position;
        entry.number_text = info.number_text;
        // The signature is set only when both numbers are positive, which keeps a negative value
        // out of the unsigned conversion and a zero out of the divisor. Totals of 3 and 4 give
        // Score_dur(3, 4); otherwise the entry keeps its default.
        if (info.totals.first > 0 && info.totals.second > 0)
            entry.time_signature = Score_dur(std::uint32_t(info.totals.first), std::uint32_t(info.totals.second));
        entry.key = info.key.m_tonic;
        entry.mode = info.key.m_tonic_mode;
        out.push_back(std::move(entry));
    }
}

void takePauses(const std::vector<Ply_pause_mark>& marks, std::vector<Ply_pause_record>& out)
{
    for (const Ply_pause_mark& mark : marks) {
        Ply_pause_record record;
        record.last_note_start = mark.last_note_start;
        record.last_note_end = mark.last_note_end;
        record.seconds = mark.seconds;
        record.length = mark.whole_notes;
        // The fraction becomes a number of whole notes: 3 over 8 gives 0.375. A zero divisor means
        // no duration and gives 0.0 instead of a division by zero.
        record.longest_duration =
            mark.longest.m_divis != 0 ? double(mark.longest.m_count) / double(mark.longest.m_divis) : 0.0;
        record.part_id = mark.part_id;
        record.hold_kind = mark.hold != 0;
        record.break_kind = mark.break_flow != 0;
        out.push_back(record);
    }
}

// The document's time maps count from the first measure; the compiler's
// score times from the start of the lead-in before it.
void shiftByLeadIn(Ply_dispatch_lists& lists, double lead_in)
{
    // Moves the tempo segments and tempo points by the same amount, so that both agree with the
    // note times. With a lead-in of 1.0, a segment from 0.0 to 4.0 becomes 1.0 to 5.0.
    if (lead_in == 0.0)
        return;
    for (auto& [position, segment] : lists.tempo_map.segments()) {
        segment.startRtime += lead_in;
        segment.endRtime += lead_in;
    }
    // Done once, after the last segment has moved, so the map is never indexed over a mix of old
    // and new times.
    lists.tempo_map.reindex();
    for (auto& [position, point] : lists.tempo_points) {
        point.m_start_time += lead_in;
        point.m_end_time += lead_in;
    }
}

}  // namespace

// -- the compile request -------------------------------------------------------

// Only an open document (a model) has an id and a revision; any other
// document is compiled every time.
Ply_dispatcher::Compiled_stamp Ply_dispatcher::stampOf(const Score_document& document) const
{
    // The two compile options are part of the stamp because they change the compiled notes and
    // instruments: switching one must lead to a new compile even when the document has not
    // changed.
    Compiled_stamp stamp;
    stamp.midi_export_routing = m_midi_export_routing;
    stamp.standard_drum_map = m_standard_drum_map;
    if (const auto* model = dynamic_cast<const Score_model*>(&document)) {
        stamp.valid = true;
        stamp.document_id = std::uint32_t(model->documentId());
        stamp.revision = model->documentRevision();
    }
    return stamp;
}

// Works in two locked steps. The first rebinds the rules and, if the stamp matches the installed
// lists, refreshes only what depends on the live part and returns. Otherwise the full lists are
// built without the lock and the second step installs them. Triggers and changes are rebuilt on
// both paths, because the live part and voice are not in the stamp.
bool Ply_dispatcher::compileScore(Score_document& document, Ply_play_options& options)
{
    // Taken by exchange, so two windows compiling at once cannot both pass.
    if (m_compiling.exchange(true))
        return false;
    // Clears the flag on each way out, exceptions included. It is created only after the exchange
    // succeeded, so a refused call cannot clear the flag of the compile that is running.
    struct Compiling_flag {
        std::atomic<bool>& flag;
        ~Compiling_flag() { flag = false; }
    } compiling{m_compiling};
    m_current_document = &document;

    // Taken before anything is built: if the document's revision moves on meanwhile, the stored
    // stamp is the older one and the next request does not mistake these lists for current.
    const Compiled_stamp stamp = stampOf(document);
    const std::uint32_t part_id = m_state.live_part;
    std::vector<Score_pos> triggers;
    std::vector<Score_dur> spans;
    // Live part 0, or an id the document does not have, falls back to triggers on the measure
    // beats.
    if (part_id != 0 && document.findPart(std::int32_t(part_id)) != nullptr)
        buildPartRhythmTriggers(document, part_id, m_state.live_voice, triggers, spans);
    else
        buildMeasureBeatTriggers(document, triggers, spans);
    std::vector<Ply_playback_change> changes;
    buildPlaybackChanges(document, part_id, changes);

    bool current = false;
    {
        std::lock_guard<platform::CriticalSection> play(m_play_lock);
        bindLinkRules(document);
        // Silenced staves do not outlive a compile request, even one that finds the lists current,
        // so callers add them after this call and before playing.
        m_silenced.clear();
        current = stamp.sameLists(m_compiled);
        // Swapping keeps the locked time short: the old vectors end up in the locals and are freed
        // after the lock is released. The vamp marks are renewed in place, since the installed
        // flow records stay.
        if (current) {
            m_lists.triggers.swap(triggers);
            m_lists.trigger_spans.swap(spans);
            m_lists.changes.swap(changes);
            markVampSections(document, part_id, m_lists.flow_records);
        }
    }
    if (current)
        return true;

    Ply_dispatch_lists lists;
    lists.document_id = stamp.document_id;
    lists.triggers = std::move(triggers);
    lists.trigger_spans = std::move(spans);
    lists.changes = std::move(changes);
    std::list<Score_instrument> used;
    usedInstruments(document, used);
    // A copy of the document's whole table, made before the lock so that installing it is only a
    // swap. It is separate from used, so export routing changes made to that list do not reach
    // m_instruments.
    std::list<Score_instrument> instruments = document.trackTables().m_instruments;
    buildCompiledLists(document, used, lists);

    std::vector<Score_channel> channels;
    copyChannels(document, channels);
    {
        std::lock_guard<platform::CriticalSection> play(m_play_lock);
        // Must come before the calls below that read m_lists, namely the audio attachments and the
        // note preparation; they would otherwise see the previous score.
        installCompiledLists(lists);
        m_instruments.swap(instruments);
        linkAssignment(used, stamp.document_id, options);
        m_mixer.setTracks(channels);
        // Asked after linkAssignment has reset and refilled the channels, so the total belongs to
        // the new assignment and not to the one before it.
        std::uint32_t solos = 0;
        for (auto& link : m_links)
            solos += link->soloCount(stamp.document_id);
        m_mixer.setInstrumentSoloCount(solos);
        for (auto& link : m_links) {
            link->setDocument(stamp.document_id);
            link->activateDocument(stamp.document_id);
        }
        if (Ply_link* sampler = firstOfKind(m_links, kLinkTypeSampler))
            sampler->setAudioAttachments(m_lists.audio_items);
        // Envelopes are made here, so that no note allocates once playing.
        for (auto& link : m_links) {
            link->prepareNotes(m_lists.notes);
            link->prepareNotes(m_lists.timeline_notes);
        }
        // Stored under the same lock as the lists it describes, so that a later request comparing
        // stamps finds the two in step.
        m_compiled = stamp;
    }
    // The old lists (now in lists) are freed here, outside the lock.
    return true;
}

// Window thread, under the play lock.
void Ply_dispatcher::bindLinkRules(Score_document& document)
{
    // Stays empty for a document that is not an open model, and the links are then given an empty
    // path.
    std::filesystem::path folder;
    if (const auto* model = dynamic_cast<const Score_model*>(&document))
        folder = std::filesystem::path(toUtf8(model->filePath()));
    const Core_packet_list& header = document.headerPackets();
    for (auto& link : m_links) {
        link->setDocumentFolder(folder);
        // Clearing first keeps the rules of the previously bound document from mixing with these.
        // Each link gets all the rule packets of the header, whatever its kind.
        link->clearRules();
        for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
            const Core_packet& packet = node->m_packet;
            if (packet.type() == PACKET_RULES)
                link->addRules(packetText(packet, PROP_RULES_DATA), packetUInt32(packet, PROP_RULES_ID, 0));
        }
        link->rulesChanged();
    }
    // A second pass for rules stored inside instrument packets, which go to this one link only. It
    // runs after the loop above, whose clearRules would otherwise wipe them.
    Ply_link* vsti = firstOfKind(m_links, kLinkTypeVsti);
    if (vsti == nullptr)
        return;
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        // A packet without a readable link code counts as 1 and is passed over; only code 6 goes
        // on.
        if (packet.type() != PACKET_INSTRUMENT || packetEnumCode(packet, PROP_PLAYBACK_LINK, 1) != 6)
            continue;
        const std::string rules = packetText(packet, PROP_RULES_DATA);
        // Filed under the track reference, not a rules id as above, because these rules belong to
        // a single instrument.
        if (!rules.empty())
            vsti->addRules(rules, packetUInt32(packet, PROP_TRACK_REFERENCE, 0));
    }
}

// Window thread, without the play lock: only the links' own queries are
// asked, and the lists are the caller's.
void Ply_dispatcher::buildCompiledLists(Score_document& document, std::list<Score_instrument>& used,
                                        Ply_dispatch_lists& lists)
{
    // Carries shared state from call to call: the instrument table, marker table and ramps are
    // filled before compileParts and buildSequenceEvents run. Keep this order, which locateSamples
    // follows too.
    Ply_compiler compiler;
    setUpCompiler(compiler, lists.document_id);
    // Changes the caller's list, so it must run before the instrument table is filled from it;
    // linkAssignment later receives the same changed list.
    if (m_midi_export_routing)
        prepareExportInstruments(used);
    fillInstrumentTable(compiler, used);
    buildMarkerTable(compiler, document);
    buildHairpinRamps(compiler, document);
    compileParts(compiler, document, lists.notes, lists.positions, lists.metronome);

    std::vector<Ply_sequence_message> midi;
    buildSequenceEvents(compiler, document, lists.timeline_notes, midi);
    takeSequenceMessages(midi, lists.controllers);
    std::vector<Ply_audio_file_record> files;
    buildAudioFileList(compiler, document, files);
    takeAudioFiles(files, lists.audio_items);
    copyHairpinRamps(compiler, lists.hairpin_ramps);
    lists.measure_lengths = compiler.marker_table;
    lists.marker_times = compiler.marker_start_times;
    for (const auto& [marker, time] : compiler.marker_start_times)
        lists.measure_starts[marker] = time;

    Score_part& metapart = document.metapart();
    lists.score_start = Score_pos(metapart.firstMarker(), 0, 1, 1);
    lists.score_end = endPos(metapart);
    if (auto* model = dynamic_cast<Score_model*>(&document)) {
        Score_video_control video;
        model->videoControl(video);
        lists.video_volume = video.m_video_volume;
        // Kind 0 means the document names none, and the default of the lists stays.
        if (video.m_frame_rate_kind != 0)
            lists.frame_rate_kind = video.m_frame_rate_kind;
    }

    std::vector<Ply_measure_info> measures;
    buildMeasureInfo(document, measures);
    takeMeasures(measures, lists.measures);
    buildRehearsalList(document, lists.rehearsal_marks);
    buildTempoPoints(document, lists.tempo_points);
    buildRealTimeMap(document, lists.tempo_map, true);
    // The compiler's time for the first measure is the length of the lead-in. A first marker at
    // 1.0 shifts the maps by 1.0; a marker not found shifts nothing. This has to follow the two
    // builders above, whose output it moves.
    const auto first = compiler.marker_start_times.find(metapart.firstMarker());
    shiftByLeadIn(lists, first != compiler.marker_start_times.end() ? first->second : 0.0);
    buildPlayOrder(compiler, document, lists.flow_records, lists.marker_map);
    // Needs the flow records that buildPlayOrder has just filled. The quick path of compileScore
    // repeats this step alone when only the live part may differ.
    markVampSections(document, m_state.live_part, lists.flow_records);
    std::vector<Ply_pause_mark> pauses;
    buildPauseList(compiler, document, pauses);
    takePauses(pauses, lists.pauses);
    for (const TRegion_pair& cut : metapart.maps().cutsMap().m_pairs)
        lists.cut_regions.push_back({cut.m_start_pos, cut.m_end_pos});
}

void Ply_dispatcher::setUpCompiler(Ply_compiler& compiler, std::uint32_t document_id) const
{
    // Shared by the compile and the sample requests, so both turn the score into notes under the
    // same drum map setting and section codes. Without a sampler no section ids are collected.
    compiler.document_id = document_id;
    if (m_standard_drum_map)
        compiler.drum_set_override = kStandardDrumSetId;
    compiler.drum_sets = globalDrumSets();
    if (Ply_link* sampler = firstOfKind(m_links, kLinkTypeSampler))
        collectSectionIds(compiler, sampler->sectionCodes());
}

// Under the play lock.
void Ply_dispatcher::linkAssignment(const std::list<Score_instrument>& instruments, std::uint32_t document_id,
                                    Ply_play_options& options)
{
    // All links forget the document first; an instrument that has moved to another link would
    // otherwise keep a channel on the old one.
    for (auto& link : m_links)
        link->resetChannels(document_id);
    for (const Score_instrument& instrument : instruments) {
        Ply_link* link = findLink(std::uint32_t(instrument.m_playback_link));
        // A missing link counts as a refusal, and the test order keeps the null pointer from being
        // used.
        const bool refused = link == nullptr || !link->prepareInstrument(document_id, instrument, 0);
        // Instruments that play elsewhere, skip the check or are silent are not reported, as the
        // user misses nothing.
        if (refused && !instrument.usesExternalMidi() && !instrument.skipsSoundCheck() &&
            !instrument.isSilentInstrument()) {
            const auto id = std::int32_t(instrument.m_instrument_id);
            // One message line per instrument id, but one entry per track: two tracks with the
            // same missing instrument give one line and two missing tracks. The set lives in
            // options, so passing the same options again does not repeat a line.
            if (options.missing_instruments.count(id) == 0) {
                ustring line = translate(u"%1% sounds are not available.", __FILE__);
                // The track name is put in by hand over the three characters of the placeholder; a
                // translation that lacks it is used unchanged.
                const std::size_t at = line.find(u"%1%");
                if (at != ustring::npos)
                    line.replace(at, 3, ustring(instrument.m_track_name.begin(), instrument.m_track_name.end()));
                options.message += line;
                options.message += u'\n';
            }
            options.missing_tracks.insert(std::int32_t(instrument.m_track_ref));
            options.missing_instruments.insert(id);
        }
        // A refused instrument still gets its channel as long as its link exists; only the report
        // above differs.
        if (link != nullptr)
            link->setChannel(document_id, instrument);
    }
    // A negative pair count is raised to 0 before the conversion, since -1 would turn into
    // 4294967295 and limit nothing. The clamp follows the loop so that it covers the channels just
    // set.
    const auto pairs = std::uint32_t(std::max(0, outputPairCount()));
    for (auto& link : m_links)
        link->clampOutputs(document_id, pairs);
}

// Redoes only the link assignment, leaving the compiled lists and their stamp as they are. The
// instrument list is collected before the lock is taken, to keep the dispatcher's wait short.
void Ply_dispatcher::assignInstruments(Score_document& document, Ply_play_options& options)
{
    std::list<Score_instrument> used;
    usedInstruments(document, used);
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    linkAssignment(used, stampOf(document).document_id, options);
}

// -- sample requests -------------------------------------------------------------

void Ply_dispatcher::locateSamples(Score_document& document)
{
    // Raised before any request goes out and left up on return; setLocatingSamples is the call
    // that can lower it.
    m_locating_samples = true;
    if (Ply_link* sampler = firstOfKind(m_links, kLinkTypeSampler)) {
        std::list<Score_instrument> used;
        usedInstruments(document, used);
        // A separate compile into local lists, so m_lists and whatever is playing from it stay
        // untouched. The positions and beats are needed only as arguments and are dropped.
        Ply_compiler compiler;
        setUpCompiler(compiler, stampOf(document).document_id);
        fillInstrumentTable(compiler, used);
        buildMarkerTable(compiler, document);
        buildHairpinRamps(compiler, document);
        std::vector<Ply_play_event> notes;
        std::vector<Score_pos> positions;
        std::vector<Score_pos> beats;
        compileParts(compiler, document, notes, positions, beats);
        std::vector<Ply_play_event> timeline;
        std::vector<Ply_sequence_message> midi;
        buildSequenceEvents(compiler, document, timeline, midi);
        notes.insert(notes.end(), timeline.begin(), timeline.end());
        // The dispatcher thread preloads too; the lock keeps the two apart.
        std::lock_guard<platform::CriticalSection> play(m_play_lock);
        for (const Ply_play_event& event : notes) {
            // Only notes of link kinds 1 to 3 lead to a request. Unlike the look-ahead during
            // playback, muted or silent instruments are not filtered out here.
            if (event.link_kind >= 1 && event.link_kind <= 3)
                sampler->preloadEvent(event, false, m_state.preload ? 1u : 0u);
        }
    }
    // Outside the block, so the play lock is already released; it is sent even when there is no
    // sampler and nothing was requested.
    signalRefreshEvent();
}

// -- the library changed -----------------------------------------------------------

void Ply_dispatcher::rebuildSounds()
{
    // Held to the end, so the dispatcher thread cannot preload or play while the links change
    // their sounds.
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    // Drained before the first link rescans; the destination is started again only after the last
    // one is done.
    m_mixer.drain();
    for (auto& link : m_links)
        link->rescanSounds();
    // Instruments that had no sounds may have some now.
    m_compiled = Compiled_stamp();
    m_mixer.startDestination();
}
