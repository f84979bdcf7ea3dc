/*
 * Pairs start and end packets into regions and files them in the part's lists. buildRegionList
 * does the pairing for slurs, hairpins, octaves, trills, phrases and guitar techniques;
 * fileRegions then settles the staff side, chooses the list and sorts it. Hairpins get two further
 * passes: marking those that end on a note, done within their build, and linking neighbours
 * through linkHairpins, which needs the finished lists. Bends take another path, since one packet
 * holds the whole bend and its end has to be computed from time.
 */
#include "score/maps/score_region_builders.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/maps/score_time.h"
#include "score/queries/score_marker_queries.h"
#include "score/values/score_dur.h"
#include "util/log.h"

#include <cmath>
#include <list>
#include <map>
#include <optional>

namespace {

constexpr std::uint8_t kVoicesPerStaff = 4;
// A bend whose end cannot be placed ends this many whole notes after its start.
constexpr double kBendFallbackLength = 1.0;

const char16_t* typeName(std::int32_t packet_type)
{
    const Core_packet_type_info* info = packetTypeInfo(packet_type);
    return info != nullptr ? info->m_name : u"";
}

// The end lies on its measure's bound (count / divis = bound / LCM of the
// metapart's "Marker point"; 0 and 1 when absent).
bool endsOnMeasureBound(Score_document& document, const Score_pos& end)
{
    std::uint32_t bound = 0;
    std::uint32_t lcm = 1;
    if (const Core_packet_node* node = document.metapart().cachedMarkerNode(end.m_marker)) {
        node->m_packet.getUInt32(PROP_RHYTHMIC_BOUND, bound);
        node->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm);
    }
    // Cross-multiplied to compare the fractions without dividing, in 64 bits so that the product
    // of two 32-bit values cannot overflow. An end at 4/4 with bound 8 and LCM 8 gives 32 on both
    // sides and lies on the bound; 3/4 gives 24 against 32 and does not.
    return std::uint64_t{end.m_count} * lcm == std::uint64_t{end.m_divis} * bound;
}

// Turns a voice of the staff into a voice of the part: staff voice 3 on staff 2 becomes 3 + 4 = 7
// and sets m_voices[6]. This counts on the four enum codes being consecutive. A missing property
// or a code outside the four sets no bit.
void setVoiceBit(const Core_packet& packet, std::uint8_t staff, TRegion_pair& pair)
{
    const std::uint16_t apply = readPacketEnumCode(packet, PROP_APPLY_TO_VOICE).value_or(0);
    if (apply < ENUM_APPLY_TO_VOICE_STAFF_VOICE_1 || apply > ENUM_APPLY_TO_VOICE_STAFF_VOICE_4)
        return;
    std::size_t voice = apply - (ENUM_APPLY_TO_VOICE_STAFF_VOICE_1 - 1u);
    if (staff == 2)
        voice += kVoicesPerStaff;
    pair.m_voices[voice - 1] = true;
}

// One region type: its list (per staff number, or a single one) and the
// side that a "None" side becomes.
void fileRegions(std::vector<TRegion_pair>& pairs, std::int32_t none_becomes, std::vector<Score_region_list>* per_staff,
                 Score_region_list* single)
{
    // A caller gives either per_staff or single; single is used unchecked when per_staff is null.
    for (TRegion_pair& pair : pairs) {
        if (pair.m_staff_side == kStaffSideNone)
            pair.m_staff_side = none_becomes;
        if (per_staff != nullptr) {
            // The staff number itself is the index, so staff 2 needs three lists, with entry 0
            // left to staff 0.
            if (per_staff->size() <= pair.m_staff)
                per_staff->resize(static_cast<std::size_t>(pair.m_staff) + 1);
            (*per_staff)[pair.m_staff].m_pairs.push_back(pair);
        } else {
            single->m_pairs.push_back(pair);
        }
    }
    // Sorting waits until everything is filed. markHairpinsEndingOnNotes depends on the order, as
    // it stops its search early.
    if (per_staff != nullptr) {
        for (Score_region_list& list : *per_staff)
            list.sort();
    } else {
        single->sort();
    }
}

// Strict order for map keys: marker-0 positions (no place at all) first.
struct Position_less {
    bool operator()(const Score_pos& a, const Score_pos& b) const
    {
        // Marker 0 positions are all equivalent to each other and come before the rest, which
        // keeps the order strict, as std::map demands.
        if (a.m_marker == kNoMarker || b.m_marker == kNoMarker)
            return a.m_marker == kNoMarker && b.m_marker != kNoMarker;
        return a < b;
    }
};

bool atOrBefore(const Score_pos& a, const Score_pos& b)
{
    return a < b || positionsEqual(a, b);
}

}  // namespace

// Walks the packets of one type in score order. Starts wait in open; an end takes the first
// waiting start with the same region id and staff, so of two starts with equal keys the earlier
// one is closed first. Packets that lack a needed property are logged and passed over. Finished
// pairs are appended to out in the order of their ends, which is why fileRegions sorts them
// afterwards.
void buildRegionList(Score_document& document, Score_part& part, std::int32_t packet_type,
                     std::vector<TRegion_pair>& out)
{
    const char16_t* name = typeName(packet_type);
    const int part_id = static_cast<int>(part.partId());
    const bool drops_zero_length = packet_type == PACKET_SLUR || packet_type == PACKET_PHRASE;
    std::list<TRegion_pair> open;
    for (Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(packet_type));
         cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        const int marker = static_cast<int>(cursor.currentMarker());
        const std::optional<std::uint16_t> start_or_end = readPacketEnumCode(packet, PROP_START_OR_END);
        if (!start_or_end) {
            logMessage(kLogErrors, u"%s packet without PROP_START_OR_END", name);
            continue;
        }
        std::int32_t region_id = 0;
        if (!packet.canHaveProperty(PROP_REGION_ID) || packet.getInt(PROP_REGION_ID, region_id) != kPacketOk) {
            logMessage(kLogErrors, u"%s packet without PROP_REGION_ID", name);
            continue;
        }
        // A packet type without a staff, or a packet that does not set one, counts as staff 1.
        std::int32_t staff = 1;
        if (packet.canHaveProperty(PROP_STAFF))
            packet.getInt(PROP_STAFF, staff);
        if (!packet.hasProperty(PROP_SPECIFIC_COUNT)) {
            logMessage(kLogErrors, u"%s packet without PROP_SPECIFIC_COUNT", name);
            continue;
        }
        std::uint32_t specific_divis = 0;
        if (packet.getUInt32(PROP_SPECIFIC_DIVIS, specific_divis) != kPacketOk) {
            logMessage(kLogErrors, u"%s packet without PROP_SPECIFIC_DIVIS", name);
            continue;
        }
        if (specific_divis == 0) {
            logMessage(kLogErrors, u"%s packet with a zero PROP_SPECIFIC_DIVIS skipped, part %d marker %d", name,
                       part_id, marker);
            continue;
        }
        // Narrowed to the values the pair stores, so that start and end packets are matched on the
        // same terms.
        const auto id = static_cast<std::uint16_t>(region_id);
        const auto staff_number = static_cast<std::uint8_t>(staff);
        if (*start_or_end == ENUM_START_OR_END_START) {
            TRegion_pair pair;
            pair.m_start_pos = cursor.position();
            pair.m_region_id = id;
            pair.m_staff = staff_number;
            if (const std::optional<std::uint16_t> side = readPacketEnumCode(packet, PROP_STAFF_SIDE))
                pair.m_staff_side = *side;
            if (packet_type == PACKET_SLUR)
                setVoiceBit(packet, staff_number, pair);
            pair.m_objnum = document.objnumOf(packet);
            pair.m_start_pkt = packet;
            open.push_back(std::move(pair));
        } else if (*start_or_end == ENUM_START_OR_END_END) {
            auto match = open.begin();
            while (match != open.end() && !(match->m_region_id == id && match->m_staff == staff_number))
                ++match;
            if (match == open.end()) {
                logMessage(kLogErrors, u"%s %d end without matching begin found, part %d marker %d idx %d", name,
                           static_cast<int>(id), part_id, marker, static_cast<int>(cursor.steps()));
                continue;
            }
            TRegion_pair& pair = *match;
            pair.m_end_pos = pair.m_next_pos = cursor.position();
            pair.m_end_pkt = packet;
            // An end on the measure's bound is also the start of the next measure: the end of
            // measure 4 gives an m_next_pos at beat 0 of measure 5, while m_end_pos stays in 4.
            // After the last measure there is no next marker, so the position gets marker 0, which
            // liesInNote turns down.
            if (endsOnMeasureBound(document, pair.m_end_pos))
                pair.m_next_pos = Score_pos(findNextMarker(document.metapart(), pair.m_end_pos.m_marker), 0, 1, 0);
            if (drops_zero_length && positionsEqual(pair.m_start_pos, pair.m_end_pos)) {
                logMessage(kLogErrors, u"%s with zero duration skipped, part %d marker %d", name, part_id, marker);
            } else {
                // Writes the start's number into the end packet of the score itself. m_end_pkt was
                // copied before this, so the stored copy shows a new number only from the next
                // build on, which is what settleHairpins is about.
                packet.setUInt32(PROP_SCORE_OBJNUM, pair.m_objnum);
                out.push_back(pair);
            }
            // pair refers into open and is gone after this erase; out holds its own copy.
            open.erase(match);
        }
    }
    // Starts still waiting never reach out; they are only logged.
    for (const TRegion_pair& pair : open)
        logMessage(kLogErrors, u"%s %d begin without matching end found, part %d marker %d", name,
                   static_cast<int>(pair.m_region_id), part_id, static_cast<int>(pair.m_start_pos.m_marker));
}

void buildSlurMaps(Score_document& document, Score_part& part)
{
    part.maps().clearSlurMaps();
    std::vector<TRegion_pair> pairs;
    buildRegionList(document, part, PACKET_SLUR, pairs);
    // Passing kStaffSideNone leaves an undecided side as it is, where hairpins, octaves and trills
    // get a fixed one.
    fileRegions(pairs, kStaffSideNone, &part.maps().slur_maps, nullptr);
}

// Marking comes last because it needs the lists filed and sorted. The pairs are new, so links set
// after an earlier build are gone and linkHairpins has to run again.
void buildHairpinMaps(Score_document& document, Score_part& part)
{
    Score_part_maps& maps = part.maps();
    maps.clearHairpinMaps();
    std::vector<TRegion_pair> pairs;
    buildRegionList(document, part, PACKET_HAIRPIN, pairs);
    fileRegions(pairs, kStaffSideBelow, &maps.hairpin_maps, nullptr);
    for (std::uint8_t staff = 1; staff <= kHairpinMarkedStaffs; ++staff)
        markHairpinsEndingOnNotes(part, maps.hairpinMap(staff), staff);
}

void buildOctaveMap(Score_document& document, Score_part& part)
{
    part.maps().clearOctaveMap();
    std::vector<TRegion_pair> pairs;
    buildRegionList(document, part, PACKET_OCTAVE, pairs);
    fileRegions(pairs, kStaffSideAbove, nullptr, &part.maps().octave_map);
}

void buildTrillMap(Score_document& document, Score_part& part)
{
    part.maps().clearTrillMap();
    std::vector<TRegion_pair> pairs;
    buildRegionList(document, part, PACKET_TRILL, pairs);
    fileRegions(pairs, kStaffSideAbove, nullptr, &part.maps().trill_map);
}

void buildPhraseMaps(Score_document& document, Score_part& part)
{
    part.maps().clearPhraseMaps();
    std::vector<TRegion_pair> pairs;
    buildRegionList(document, part, PACKET_PHRASE, pairs);
    fileRegions(pairs, kStaffSideNone, &part.maps().phrase_maps, nullptr);
}

void buildGuitartechMaps(Score_document& document, Score_part& part)
{
    part.maps().clearGuitartechMaps();
    std::vector<TRegion_pair> pairs;
    buildRegionList(document, part, PACKET_GUITAR_TECHNIQUE, pairs);
    fileRegions(pairs, kStaffSideAbove, &part.maps().guitartech_maps, nullptr);
}

// The end stays in the start's measure even when its count runs past the bound. A note at 1/4 that
// lasts 1/8 ends at 3/8 of the same measure, with the start's grace number kept.
Score_pos noteEnd(const Core_packet& notes, const Score_pos& start)
{
    Score_dur duration(0, 1);
    notes.getUInt32(PROP_DURATION_COUNT, duration.m_count);
    notes.getUInt32(PROP_DURATION_DIVIS, duration.m_divis);
    // A divisor of 0 is a missing duration: the note ends where it starts.
    const Score_dur end_offset = addDurations(Score_dur(start.m_count, start.m_divis), duration);
    return Score_pos(start.m_marker, end_offset.m_count, end_offset.m_divis, start.m_grace_num);
}

// The interval is half open: a note from 1/4 to 2/4 holds a position at 1/4 but not one at 2/4. A
// note of no length therefore holds nothing.
bool liesInNote(const Score_pos& position, const Score_pos& start, const Score_pos& end)
{
    return position.m_marker != kNoMarker && !(position < start) && position < end;
}

// Tests each note of the staff against the hairpins that start at or before it. It uses
// m_next_pos, so an end on a bar line is credited to a note at the start of the next measure. The
// flag is set and never cleared here, so the pairs should come fresh from a build.
void markHairpinsEndingOnNotes(Score_part& part, Score_region_list& list, std::uint8_t staff)
{
    if (list.empty() || (staff > 1 && part.maxVoiceSeen() < kFirstSecondStaffVoice))
        return;
    Score_part_filter filter = Score_part_filter::ofType(PACKET_NOTES);
    filter.setStaff(staff);
    for (Score_part_cursor cursor = part.cursorFiltered(filter); cursor.stepForward();) {
        const Score_pos start = cursor.position();
        const Score_pos end = noteEnd(*cursor.packet(), start);
        for (TRegion_pair& hairpin : list.m_pairs) {
            // Counts on the list being in order of start: the first hairpin that starts after the
            // note ends the search. One that compares as neither before, equal nor after is just
            // passed over.
            if (!atOrBefore(hairpin.m_start_pos, start)) {
                if (hairpin.m_start_pos > start)
                    break;
                continue;
            }
            if (liesInNote(hairpin.m_next_pos, start, end))
                hairpin.m_ends_on_note = true;
        }
    }
}

// Each side is linked on its own, so a hairpin above the staff never joins one below it.
void linkHairpins(Score_part& part)
{
    for (std::size_t index = 0; index < part.maps().hairpin_maps.size(); ++index) {
        linkHairpinsOnSide(part, index, kStaffSideAbove);
        linkHairpinsOnSide(part, index, kStaffSideBelow);
    }
}

// Joins hairpins that meet end to start. With A from measure 1 to 3 and B from 3 to 5, B finds A
// under its own start; B's back link gets A's objnum and A's forward link gets B's. Only pairs
// earlier in the list can be found, and where two end at the same position the later one replaces
// the other.
void linkHairpinsOnSide(Score_part& part, std::size_t index, std::int32_t side)
{
    auto& lists = part.maps().hairpin_maps;
    if (index >= lists.size())
        return;
    std::map<Score_pos, TRegion_pair*, Position_less> by_end;
    for (TRegion_pair& pair : lists[index].m_pairs) {
        if (pair.m_staff_side != side)
            continue;
        const auto found = by_end.find(pair.m_start_pos);
        if (found != by_end.end() && pair.m_start_pos.m_marker != kNoMarker) {
            pair.m_link_back = found->second->m_objnum;
            found->second->m_link_forw = pair.m_objnum;
        }
        // Entered after the lookup, so a hairpin of no length does not link to itself. The stored
        // pointers hold because the list is not changed during the walk.
        by_end[pair.m_end_pos] = &pair;
    }
}

// Each bend packet gives at most one region. Its end is the score time of the start plus the last
// bend time, turned back into a position: a start at 2.0 with a last time of 0.5 looks for 2.5. If
// that fails the fallback length is tried, and if this fails too the bend is left out.
void updateBendMaps(Score_document& document, Score_part& part)
{
    Score_region_list& bends = part.maps().bend_map;
    bends.clear();
    std::vector<TRegion_pair> collected;
    for (Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_BEND));
         cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        TRegion_pair pair;
        pair.m_start_pos = cursor.position();
        pair.m_staff = 0;
        // Numbered before the copy, so that a second rebuild gives equal pairs.
        pair.m_objnum = document.objnumOf(packet);
        pair.m_start_pkt = packet;
        std::vector<double> wtimes;
        packet.getDoubleVector(PROP_BEND_WTIMES, wtimes);
        // wtimes.back() below needs at least one element.
        if (wtimes.empty()) {
            logMessage(kLogErrors, u"Bend packet missing bend wtimes");
            continue;
        }
        const double start_time = scoreTimeAtPos(document, pair.m_start_pos);
        const double end_time = start_time + wtimes.back();
        TPosition_tween tween;
        // The finite test comes first, so an infinite or NaN time never reaches posAtScoreTime.
        if (!std::isfinite(end_time) || !posAtScoreTime(document, end_time, tween, false)) {
            logMessage(kLogErrors, u"updateBendMaps - couldn't convert rtime to pos tween. Probably a very large "
                                   u"'garbage' rtime passed end of score.");
            if (!posAtScoreTime(document, start_time + kBendFallbackLength, tween, false)) {
                logMessage(kLogErrors, u"updateBendMaps - couldn't convert rtime to pos tween. start rtime invalid.");
                continue;
            }
        }
        pair.m_end_pos = tween.m_pos2;
        // One packet both opens and closes a bend, so the end copy is the start copy.
        pair.m_end_pkt = pair.m_start_pkt;
        collected.push_back(std::move(pair));
    }
    bends.m_pairs.insert(bends.m_pairs.end(), collected.begin(), collected.end());
    bends.sort();
}
