#include "playback/dispatcher/ply_slides_pedal.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "playback/dispatcher/ply_position_order.h"
#include "score/document/score_part.h"
#include "score/document/score_region_list.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::uint32_t kTrillCodes[] = {kTrillHalf, kTrillWhole, kMinorThird, kMajorThird, kFourth};
constexpr char16_t kPedalDown[] = u"pddn";
constexpr char16_t kPedalUp[] = u"pdup";

bool hasTrill(const Ply_play_event& e)
{
    for (std::uint32_t code : kTrillCodes) {
        if (e.techniques.count(code) != 0)
            return true;
    }
    return false;
}

void endAt(const Ply_compiler& compiler, Ply_play_event& e, const Score_pos& end)
{
    e.end = Score_pos(end.m_marker, end.m_count, end.m_divis, e.end.m_grace_num);
    e.end_time_a = e.end_time_b = scoreTimeAt(compiler, end);
}

std::vector<std::size_t> partIndexes(const Score_part& part, const std::vector<Ply_play_event>& events)
{
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].part_id == part.partId())
            indexes.push_back(i);
    }
    return indexes;
}

const Score_pos& earlier(const Score_pos& a, const Score_pos& b)
{
    return positionBefore(b, a) ? b : a;
}

}  // namespace

std::uint32_t highestTabString()
{
    const Core_property_info* info = propertyInfo(PROP_TAB_STRINGS);
    return info == nullptr || info->m_maximum < 1.0 ? 0 : static_cast<std::uint32_t>(info->m_maximum);
}

void slideToNextNote(Ply_compiler& compiler, std::vector<Ply_play_event>::iterator sliding,
                     std::vector<Ply_play_event>::iterator end)
{
    (void)compiler;
    Ply_play_event& e = *sliding;
    const double length = e.end_time_a - e.start_time_a;
    const double release = e.start_time_b + length;
    for (auto n = std::next(sliding); n != end; ++n) {
        if (n->start_time_b < release)
            continue;
        if (n->start_time_b > release + kSlideReach)
            break;
        if (n->part_id != e.part_id || n->voice != e.voice || n->string_num != e.string_num)
            continue;
        const std::int32_t d = n->pitch.semitones() - e.pitch.semitones();
        if (e.slide_to_next == 0 && ((d > 0 && e.slide_up == 0) || (d < 0 && e.slide_up != 0)))
            break;
        addBendSegmentRise(e.bend_curve, static_cast<float>(d), length);
        if (d > 0) {
            e.setCondition(kFlagSlideUpOut);
            n->setCondition(kFlagSlideFromBelow);
        } else if (d < 0) {
            e.setCondition(kFlagSlideDownOut);
            n->setCondition(kFlagSlideFromAbove);
        }
        return;
    }
    addBendSegmentRise(e.bend_curve, e.slide_up != 0 ? 1.0f : -1.0f, length);
    e.setCondition(e.slide_up != 0 ? kFlagSlideUpOut : kFlagSlideDownOut);
}

void letRingPassAt(Ply_compiler& compiler, Score_part& part, const std::vector<std::size_t>& indexes,
                   std::vector<Ply_play_event>& events)
{
    Score_region_list regions;
    part.maps().guitarTechniqueRegions(regions, 0, ENUM_GUITAR_TECHNIQUE_LET_RING, part.staffCount());
    // Index = tablature string; 0 (no string) is never chained.
    std::vector<std::optional<std::size_t>> last(highestTabString() + 1);
    std::size_t i = 0;
    for (const TRegion_pair& region : regions.m_pairs) {
        std::fill(last.begin(), last.end(), std::nullopt);
        while (i < indexes.size() && (events[indexes[i]].start.m_marker == kNoMarker ||
                                      positionBefore(events[indexes[i]].start, region.m_start_pos)))
            ++i;
        for (; i < indexes.size() && positionBefore(events[indexes[i]].start, region.m_end_pos); ++i) {
            Ply_play_event& q = events[indexes[i]];
            if (q.end.m_marker == kNoMarker)
                continue;
            const std::uint32_t s = q.string_num;
            const bool chained = s != 0 && s < last.size();
            if (chained && last[s])
                endAt(compiler, events[*last[s]], q.start);
            endAt(compiler, q, region.m_end_pos);
            q.duration_change_max = 0.0;
            if (chained)
                last[s] = indexes[i];
        }
    }
}

void letRingPass(Ply_compiler& compiler, Score_part& part, std::vector<Ply_play_event>& events)
{
    letRingPassAt(compiler, part, partIndexes(part, events), events);
}

void sustainPedalPassAt(Ply_compiler& compiler, Score_part& part, const std::vector<std::size_t>& indexes,
                        std::vector<Ply_play_event>& events)
{
    std::vector<Score_pos> downs;
    std::vector<Score_pos> ups;
    for (Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_EXPRESSION));
         cursor.stepForward();) {
        ustring ident;
        if (cursor.packet()->getString(PROP_EXPRESSION_IDENT, ident) != kPacketOk)
            continue;
        if (ident == kPedalDown)
            downs.push_back(cursor.position());
        else if (ident == kPedalUp)
            ups.push_back(cursor.position());
    }
    if (downs.empty() || indexes.empty())
        return;
    std::stable_sort(downs.begin(), downs.end(), positionBefore);
    std::stable_sort(ups.begin(), ups.end(), positionBefore);
    const auto hold = [&](std::size_t from, std::size_t to, const Score_pos& release) {
        for (std::size_t k = from; k < to; ++k) {
            Ply_play_event& e = events[indexes[k]];
            if (hasTrill(e))
                continue;
            endAt(compiler, e, release);
            e.duration_change_max = 0.0;
            e.setCondition(kFlagHeld);
        }
    };
    bool down = false;
    std::size_t group = 0;
    std::size_t up = 0;
    std::size_t dn = 0;
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        const Score_pos start = events[indexes[k]].start;
        Score_pos release = start;
        while (up < ups.size() && positionBefore(ups[up], events[indexes[group]].start))
            ++up;
        bool up_seen = false;
        bool down_seen = false;
        // Ups first, then downs, whatever their order between the two notes.
        for (; up < ups.size() && positionAtOrBefore(ups[up], start); ++up) {
            release = earlier(release, ups[up]);
            up_seen = true;
        }
        for (; dn < downs.size() && positionAtOrBefore(downs[dn], start); ++dn) {
            release = earlier(release, downs[dn]);
            down_seen = true;
            up_seen = false;
        }
        if (down && (up_seen || down_seen))
            hold(group, k, release);
        if (up_seen)
            down = false;
        else if (down_seen)
            down = true;
        if (down_seen || !down)
            group = k;
    }
    if (down)
        hold(group, indexes.size(), up < ups.size() ? ups[up] : compiler.end_position);
}

void sustainPedalPass(Ply_compiler& compiler, Score_part& part, std::vector<Ply_play_event>& events)
{
    sustainPedalPassAt(compiler, part, partIndexes(part, events), events);
}
