// Sequence parts to notation.
#include "ui/entry/ui_seq_notation.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_seq_items.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_quantize.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <set>

namespace {

// Turns a part's timed items into written notes and rests. quantizeToNotation splits the items by
// staff and then by voice, quantizes each voice, renumbers the voices and pastes each staff
// through a local clipboard set. convertPartToNotation runs it over the whole score before it
// changes the part type and empties the timeline list; the import entry point also deletes marker
// packets first and counts notes before and after. A flag saying whether an undo step is open
// passes through these calls: when it is set, changes merge into the last step, otherwise the
// first change opens one.
constexpr std::uint8_t kVoicesPerStaff = 4;

// Zero for a measure without notes, which sorts such a voice behind the sounding ones.
std::uint16_t highestCode(const Score_snap_measure& measure)
{
    std::uint16_t highest = 0;
    for (const Score_seq_event& event : measure.events)
        if (event.is_note != 0)
            for (const Score_seq_item& note : event.notes)
                highest = std::max(highest, note.m_pitch.toCode());
    return highest;
}

// Per measure, the staff's voice numbers go to its voices from the highest
// sounding down; voices without notes come last. A measure that a voice
// enters tied keeps the numbers of the last renumbered measure.
void renumberVoices(std::vector<std::vector<Score_snap_measure>>& voices)
{
    if (voices.empty())
        return;
    std::vector<std::uint8_t> numbers;
    // The numbers come from each voice's first measure and then form a fixed pool; renumbering
    // only permutes them among the voices.
    for (const std::vector<Score_snap_measure>& voice : voices)
        numbers.push_back(voice.empty() ? 1 : voice.front().voice);
    std::vector<std::uint8_t> previous = numbers;
    std::size_t measures = voices.front().size();
    // Voices may differ in length; only the measures that all of them have are renumbered, which
    // keeps voices[v][m] in range.
    for (const std::vector<Score_snap_measure>& voice : voices)
        measures = std::min(measures, voice.size());
    for (std::size_t m = 0; m < measures; ++m) {
        // Renumbering here could give the end of a tie another voice number than its start.
        const bool held = std::any_of(voices.begin(), voices.end(), [m](const auto& voice) {
            return !voice[m].events.empty() && voice[m].events.front().tied_in;
        });
        std::vector<std::uint8_t> assigned = previous;
        if (!held) {
            std::vector<std::size_t> order(voices.size());
            std::iota(order.begin(), order.end(), 0);
            // With numbers 1 to 4 and highest codes 60, 72, 0, 0 the order is 1, 0, 2, 3, so the
            // second voice gets number 1 and the first gets 2. The sort must be stable so that
            // voices with equal codes, silent ones included, keep their order.
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return highestCode(voices[a][m]) > highestCode(voices[b][m]);
            });
            for (std::size_t rank = 0; rank < order.size(); ++rank)
                assigned[order[rank]] = numbers[rank];
            previous = assigned;
        }
        for (std::size_t v = 0; v < voices.size(); ++v)
            voices[v][m].voice = assigned[v];
    }
}

void applyAndMerge(Score_model& document, const Core_packet_list& delta)
{
    Core_packet_list inverse;
    // The inverse joins the last undo step, so callers run this only once a step exists.
    document.applyDelta(delta, inverse, true);
    document.mergeUndo(inverse);
}

// Notes the notation strikes: every pitch of a chord that no tie carries on.
std::size_t struckNotes(const Score_part& part)
{
    std::size_t struck = 0;
    std::vector<Score_pitch> pitches;
    std::vector<Score_pitch> tied_in;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_NOTES)
            continue;
        pitches.clear();
        tied_in.clear();
        if (packet.hasProperty(PROP_PITCHES))
            readPitchList(pitches, packet, PROP_PITCHES);
        if (packet.hasProperty(PROP_TIE_IN_PITCHES))
            readPitchList(tied_in, packet, PROP_TIE_IN_PITCHES);
        // A chord of three pitches with one tied in strikes two. The comparison keeps the unsigned
        // subtraction from wrapping.
        struck += pitches.size() > tied_in.size() ? pitches.size() - tied_in.size() : 0;
    }
    return struck;
}

std::size_t sequenceNotes(const Score_part& part)
{
    const std::vector<Score_seq_item>& items = part.seqItems();
    return static_cast<std::size_t>(std::count_if(
        items.begin(), items.end(), [](const Score_seq_item& item) { return item.m_item_type == kSeqItemNote; }));
}

// Heads a deletion delta: the property selects the part's packet list or its timeline list, and
// the value names the part. The callers push it ahead of the deletions.
Core_packet deltaControl(std::int32_t property, std::uint32_t part_id)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(property, part_id);
    return control;
}

}  // namespace

bool quantizeToNotation(Score_model& document, Score_part& part, const UI_quantize_settings& settings,
                        std::vector<Score_seq_item> items, const Score_pos& start, const Score_pos& end, bool undo_open)
{
    const std::int32_t revision = document.documentRevision();
    // The measures' score times come from the marker time maps.
    buildMarkerTimeMaps(document);
    Score_pitch split;
    // The setting is capped at 127 before the narrowing cast, so 300 becomes 127 instead of
    // wrapping to 44.
    split.spellInKey(static_cast<std::uint8_t>(std::min<std::uint32_t>(settings.m_split_point, 127)), kNoteNameC,
                     kModeMajor, false);
    const std::uint16_t split_code = split.toCode();
    std::vector<std::vector<Score_seq_item>> staves;
    // A part with fewer than two staves in its data keeps its items together; the split point is
    // applied only from two on.
    if (distinctDataStaves(part) < 2) {
        staves.push_back(std::move(items));
    } else {
        std::array<std::vector<Score_seq_item>, 2> split_lists = splitByStaff(items, split_code);
        staves.assign(split_lists.begin(), split_lists.end());
    }
    for (std::size_t g = 0; g < staves.size(); ++g) {
        std::array<std::vector<Score_seq_item>, 4> voice_lists = splitByVoice(settings, staves[g]);
        std::vector<std::vector<Score_snap_measure>> result;
        for (std::size_t j = 0; j < voice_lists.size(); ++j) {
            // The first staff gets voices 1 to 4 and the second 5 to 8.
            const auto voice = static_cast<std::uint8_t>(j + 1 + kVoicesPerStaff * g);
            result.push_back(quantizeVoice(document, part, settings, voice_lists[j], voice));
        }
        renumberVoices(result);
        UI_clipboard_set set;
        // The first paste that changes the document opens the step unless the caller has one; a
        // later staff continues it, so both undo together.
        if (undo_open || document.documentRevision() != revision)
            set.continueUndoStep();
        Score_selection target;
        target.m_part_id = static_cast<std::int32_t>(part.partId());
        target.m_staff_num = static_cast<std::uint8_t>(g + 1);
        target.m_from_pos = start;
        target.m_to_pos = end;
        set.copyQuantizedMeasures(document, target, result);
        set.setTargetsToSource();
        set.m_timeline_as_notation = true;
        set.paste(document, start, false, true, false, false);
    }
    return document.documentRevision() != revision || undo_open;
}

bool convertPartToNotation(Score_model& document, Score_part& part, const UI_quantize_settings& settings,
                           bool undo_open)
{
    const Score_part& metapart = document.metapart();
    const Score_pos start(metapart.firstMarker(), 0, 1, 0);
    const Score_pos end(metapart.lastMarker(), kMeasureEndCount, 1, 0);
    // The items are passed by value, so the quantizer works on a copy while the pastes edit the
    // part.
    bool flag = quantizeToNotation(document, part, settings, part.seqItems(), start, end, undo_open);

    Core_packet control(PACKET_PART_CONTROL);
    control.setEnumCode(PROP_PART_TYPE, ENUM_PART_TYPE_NOTATION);
    Core_packet_list type_delta;
    appendPropertyStep(part.partId(), 0, control, type_delta);
    Core_packet_list inverse;
    document.applyDelta(type_delta, inverse, true);
    // Without a step from the caller or the pastes, the type change itself opens one; from here on
    // a step exists, so the flag becomes true.
    if (flag)
        document.mergeUndo(inverse);
    else
        document.pushUndo(inverse);
    flag = true;

    const auto timeline = static_cast<std::uint32_t>(part.timelineList().count());
    if (timeline != 0) {
        std::set<std::uint32_t> indices;
        for (std::uint32_t i = 0; i < timeline; ++i)
            indices.insert(i);
        Core_packet_list delta;
        delta.pushBack(deltaControl(PROP_DELTA_EDIT_PART_TM, part.partId()));
        appendPacketDeletions(indices, 0, delta);
        applyAndMerge(document, delta);
    }
    return flag;
}

bool convertSequencePartsAfterImport(Score_model& document, const UI_quantize_settings& settings,
                                     std::size_t* merged_notes)
{
    // Every change joins the import's undo step.
    bool flag = true;
    if (merged_notes != nullptr)
        *merged_notes = 0;
    for (std::size_t i = 0; i < document.partCount(); ++i) {
        Score_part* part = document.partAt(i);
        if (part == nullptr || (part->timelineList().count() == 0 && part->seqItems().empty()))
            continue;
        std::set<std::uint32_t> markers;
        // Counts packets of every type, because a deletion names a packet by its place in the
        // whole list.
        std::uint32_t index = 0;
        const Core_packet_list& list = part->packetList();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index)
            if (node->m_packet.type() == PACKET_MARKER_POINT)
                markers.insert(index);
        if (!markers.empty()) {
            Core_packet_list delta;
            delta.pushBack(deltaControl(PROP_DELTA_EDIT_PART, part->partId()));
            appendPacketDeletions(markers, 0, delta);
            applyAndMerge(document, delta);
            flag = true;
        }
        const std::size_t played = sequenceNotes(*part);
        flag = convertPartToNotation(document, *part, settings, flag);
        const std::size_t struck = struckNotes(*part);
        // With 120 notes played and 117 struck, 3 are added to the total; a part that strikes as
        // many or more adds nothing.
        if (merged_notes != nullptr && played > struck)
            *merged_notes += played - struck;
    }
    return true;
}
