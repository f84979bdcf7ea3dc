// Lyric lines of one voice of a staff: hyphens and extenders.
#include "score/pasteup/score_pasteup_ties.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/layout/score_box.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_melisma.h"
#include "score_tools/score_tables.h"

#include <map>
#include <memory>
#include <set>

namespace {

// Lyric objects stand in this band of levels above the lyric kind's default.
constexpr std::int32_t kLyricKind = 13;
constexpr std::int32_t kLyricLevelRange = 20;
// Voices of a part's second staff lie four above those of its first.
constexpr std::uint8_t kLowerStaffVoiceOffset = 4;
// How far beyond the system, in packets of the part, a word's other
// syllable is looked for: the look stays cheap when a verse has no more.
constexpr std::uint32_t kWordReachPackets = 4096;

bool isLyricLevel(const Score_object& object)
{
    const auto base = static_cast<std::int32_t>(defaultObjectLevel(kLyricKind));
    return object.m_object_level >= base && object.m_object_level <= base + kLyricLevelRange;
}

std::uint16_t frameOf(const Score_system& system, std::uint32_t marker)
{
    return static_cast<std::uint16_t>(system.frameIndexForMeasure(static_cast<std::int32_t>(marker)));
}

// The end anchor of an extender: in the system's frame of its measure when
// there is one, at the lyric object standing there (else the last note
// object there); outside the system otherwise.
Score_connector::Pos extenderEnd(const Score_pasteup_ctx& ctx, const Score_pos& end)
{
    Score_connector::Pos anchor{Score_connector::Pos::kNoFrame, 0, 0, end};
    const Score_system& system = *ctx.m_system;
    const Score_frame* frame =
        end.m_marker == 0 ? nullptr : system.findFrameByMeasure(static_cast<std::int32_t>(end.m_marker));
    if (frame == nullptr)
        return anchor;
    anchor.cp_nframe = frameOf(system, end.m_marker);
    anchor.cp_staff_idx = Score_connector::staffIndexOf(static_cast<std::int32_t>(ctx.m_staff_idx));
    const Score_box* box = system.getBox(anchor.cp_nframe, static_cast<std::int32_t>(ctx.m_staff_idx));
    if (box == nullptr)
        return anchor;
    const auto lcm = static_cast<std::int64_t>(frame->m_rhythmic_lcm);
    for (std::size_t i = 0; i < box->m_objects.size(); ++i) {
        const Score_object& object = *box->m_objects[i];
        const bool at_end = static_cast<std::int64_t>(object.m_rh_count) * end.m_divis ==
                                static_cast<std::int64_t>(end.m_count) * lcm &&
                            object.m_grace_num == static_cast<std::int32_t>(end.m_grace_num);
        if (!at_end)
            continue;
        if (isLyricLevel(object)) {
            anchor.cp_nobj = static_cast<std::uint16_t>(i);
            break;
        }
        if (object.isNoteObject())
            anchor.cp_nobj = static_cast<std::uint16_t>(i);
    }
    return anchor;
}

std::uint32_t verseOf(const Core_packet& packet)
{
    std::uint32_t verse = 0;
    if (packet.getUInt32(PROP_LYRIC_VERSE_NUM, verse) != kPacketOk)
        verse = 0;
    return verse;
}

Score_part_filter lyricFilter(std::uint8_t staff_num, std::uint8_t voice)
{
    Score_part_filter filter = Score_part_filter::ofType(PACKET_LYRIC);
    filter.setStaff(staff_num);
    filter.setVoice(voice);
    return filter;
}

std::int32_t smallPropertyOr1(const Core_packet& packet, std::int32_t property)
{
    std::int32_t value = 1;
    if (packet.getInt(property, value) != kPacketOk)
        value = 1;
    return value;
}

// A syllable of the staff and voice; the walks below step over every
// packet themselves so that each step counts against their reach.
bool isLyricOf(const Core_packet& packet, std::uint8_t staff_num, std::uint8_t voice)
{
    return packet.type() == PACKET_LYRIC && smallPropertyOr1(packet, PROP_STAFF) == staff_num &&
           smallPropertyOr1(packet, PROP_VOICE) == voice;
}

// Whether the last syllable of the verse before the system's first measure
// (within kWordReachPackets) continues its word into the system.
bool wordContinuesIntoSystem(Score_part& part, const Score_system& system, std::uint8_t staff_num, std::uint8_t voice,
                             std::uint32_t verse)
{
    const auto first = static_cast<std::uint32_t>(system.m_first_marker);
    Score_part_cursor cursor = part.reverseCursorAtMarkerFiltered(first, Score_part_filter());
    while (cursor.stepBackward() && cursor.steps() <= kWordReachPackets) {
        const Core_packet& packet = *cursor.packet();
        if (!isLyricOf(packet, staff_num, voice) || verseOf(packet) != verse)
            continue;
        bool continues = false;
        return packet.getBool(PROP_WORD_CONTINUES, continues) == kPacketOk && continues;
    }
    return false;
}

// The position of the next syllable of the verse after the system (within
// kWordReachPackets); no marker when there is none.
Score_pos nextSyllableAfterSystem(Score_part& part, const Score_system& system, std::uint8_t staff_num,
                                  std::uint8_t voice, std::uint32_t verse)
{
    const auto last = static_cast<std::uint32_t>(system.m_last_marker);
    Score_part_cursor cursor = part.cursorAtMarkerFiltered(last, Score_part_filter());
    while (cursor.stepForward() && cursor.steps() <= kWordReachPackets) {
        const Core_packet& packet = *cursor.packet();
        if (cursor.currentMarker() > last && isLyricOf(packet, staff_num, voice) && verseOf(packet) == verse)
            return cursor.position();
    }
    return Score_pos();
}

std::unique_ptr<Score_con_melisma> newLine(const Score_pasteup_ctx& ctx, bool hyphen)
{
    auto line = std::make_unique<Score_con_melisma>();
    line->m_part_id = static_cast<std::int32_t>(ctx.m_part->partId());
    line->m_staff_num = static_cast<std::uint8_t>(ctx.m_staff_num);
    line->m_staff_idx = Score_connector::staffIndexOf(static_cast<std::int32_t>(ctx.m_staff_idx));
    line->m_conn_above = false;
    line->m_word_continuation = hyphen;
    return line;
}

}  // namespace

void pasteupStaffMelismas(Score_pasteup_params&, Score_document& document, Score_pasteup_ctx& ctx, std::uint8_t voice,
                          const Score_rhythm_index& rhythm_index)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr || ctx.m_part == nullptr || ctx.m_system->m_frames.empty() ||
        ctx.m_system->m_first_marker == 0)
        return;
    Score_system& system = *ctx.m_system;
    Score_part& part = *ctx.m_part;
    const auto staff_num = static_cast<std::uint8_t>(ctx.m_staff_num);
    const auto voice_index = static_cast<std::uint8_t>(
        staff_num == 2 && voice <= kLowerStaffVoiceOffset ? voice + kLowerStaffVoiceOffset : voice);

    Score_part_filter filter = lyricFilter(staff_num, voice);
    filter.setThroughMarker(static_cast<std::uint32_t>(system.m_last_marker));
    // Hyphens waiting for the next syllable of their verse, and the verses
    // met so far in the system.
    std::map<std::uint32_t, Score_con_melisma*> open_hyphens;
    std::set<std::uint32_t> verses;
    Score_part_cursor cursor = part.cursorAtMarkerFiltered(static_cast<std::uint32_t>(system.m_first_marker), filter);
    while (cursor.stepForward()) {
        const Score_pos at = cursor.position();
        if (!ctx.m_layout->isMeasureVisible(part, at.m_marker))
            continue;
        const Core_packet& packet = *cursor.packet();
        // The lyric's index in its box, written by the box paste-up.
        std::int32_t box_objnum = 0;
        if (packet.getInt(PROP_BOX_OBJNUM, box_objnum) != kPacketOk || box_objnum < 0)
            box_objnum = 0;
        bool word_continues = false;
        if (packet.getBool(PROP_WORD_CONTINUES, word_continues) != kPacketOk)
            word_continues = false;
        std::int32_t melisma = 0;
        if (packet.getInt(PROP_MELISMA_COUNT, melisma) != kPacketOk || melisma < 0)
            melisma = 0;
        const auto melisma_count = static_cast<std::uint32_t>(melisma);
        const std::uint32_t verse = verseOf(packet);

        const Score_rhythm_item* item = rhythm_index.findItem(part.partId(), staff_num, at, voice_index);
        if (item == nullptr)
            continue;
        const Score_pos sung_end = posAfterDuration(part, item->m_start, item->m_dur_count, item->m_dur_divis);
        const Score_connector::Pos start{frameOf(system, at.m_marker),
                                         Score_connector::staffIndexOf(static_cast<std::int32_t>(ctx.m_staff_idx)),
                                         static_cast<std::uint16_t>(box_objnum), at};

        // A hyphen ends at the next syllable of its verse, however many
        // unsung notes lie between; a word carried over from the previous
        // system gets a hyphen again before its first syllable here.
        if (const auto open = open_hyphens.find(verse); open != open_hyphens.end()) {
            open->second->m_end = start;
            open_hyphens.erase(open);
        } else if (verses.count(verse) == 0 && wordContinuesIntoSystem(part, system, staff_num, voice, verse)) {
            std::unique_ptr<Score_con_melisma> carried = newLine(ctx, true);
            carried->m_end = start;
            carried->process(ctx, document);
            system.m_connectors.push_back(std::move(carried));
        }
        verses.insert(verse);

        if (word_continues) {
            std::unique_ptr<Score_con_melisma> hyphen = newLine(ctx, true);
            hyphen->m_start = start;
            hyphen->m_start.cp_pos = Score_pos();
            hyphen->m_end = Score_connector::Pos{Score_connector::Pos::kNoFrame, 0, 0, sung_end};
            hyphen->process(ctx, document);
            open_hyphens[verse] = hyphen.get();
            system.m_connectors.push_back(std::move(hyphen));
        }
        if (melisma_count != 0) {
            std::unique_ptr<Score_con_melisma> extender = newLine(ctx, false);
            extender->m_start = start;
            Score_pos end = nthNotesFrom(part, at, voice_index, melisma_count);
            if (end.m_marker == kNoMarker)
                end = sung_end;
            extender->m_end = extenderEnd(ctx, end);
            extender->process(ctx, document);
            system.m_connectors.push_back(std::move(extender));
        }
    }
    // A word that goes on in a later system: its hyphen runs to the system's
    // end. One whose verse has no further syllable keeps the sung note's end.
    for (const auto& [verse, hyphen] : open_hyphens) {
        const Score_pos next = nextSyllableAfterSystem(part, system, staff_num, voice, verse);
        if (next.m_marker != kNoMarker)
            hyphen->m_end.cp_pos = next;
    }
}
