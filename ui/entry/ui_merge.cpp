// Score merging: pairing the parts by name, the join measure and the
// renumbered copies of the source's packets.

#include "ui/entry/ui_merge.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/document/score_document.h"
#include "score/tracks/score_instruments.h"
#include "score/values/score_pos.h"
#include "text/format.h"
#include "util/util_localization.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr const char* kMergeSource = "ui_merge";
// Join markers are multiples of this, so the join measure of a merge is numbered with a round
// thousand.
constexpr std::uint32_t kJoinStep = 1000;
constexpr std::uint32_t kMergeCountBeforeEnd = 0xFFFFFFFEu;  // the 32-bit pattern of -2

ustring mergeUnits(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

// The format with its "%s" placeholders filled in order.
ustring mergeMessage(const char16_t* format, const ustring& first, const ustring& second = ustring())
{
    // A format with a single placeholder uses first alone; second then stays empty and goes
    // unused.
    return formatWideString(translate(format, kMergeSource).c_str(), first.c_str(), second.c_str());
}

// J in 64 bits: the check that the source's markers fit is made on it.
std::uint64_t joinMarker64(std::uint32_t last)
{
    // Integer division drops the remainder before the step is added, so the result is greater than
    // last even when last is itself a multiple: 0 gives 1000, 999 gives 1000, 1000 gives 2000 and
    // 2345 gives 3000. For a last of 4294967295 it gives 4294968000, which 32 bits could not hold.
    return std::uint64_t{last} / kJoinStep * kJoinStep + kJoinStep;
}

// The steps of mergeScores before any change. 0: paired; 1: a name check
// failed; 2: some source part has no partner.
int pairMergeParts(const Score_document& target, const Score_document& source, ustring_view source_name,
                   std::vector<UI_merge_part>& target_parts, std::vector<UI_merge_part>& source_parts,
                   UI_merge_pairing& pairing, ustring& message)
{
    collectMergeParts(target, target_parts);
    collectMergeParts(source, source_parts);
    // Unique names are needed before matching, since parts and instruments are paired by name
    // alone. The target is checked first, and its message is kept when it fails.
    if (!checkMergeNames(target_parts, message) || !checkMergeNames(source_parts, message))
        return 1;
    // Points into source_parts, which must not grow or be reordered while these are in use.
    std::vector<const UI_merge_part*> unpaired;
    // The loop goes on after a failure so that the message can name each unmatched part. The
    // pairing is then incomplete, and a caller may use it only when the result is 0.
    for (const UI_merge_part& part : source_parts)
        if (!matchMergePart(target_parts, part, pairing))
            unpaired.push_back(&part);
    if (unpaired.empty())
        return 0;
    message = mergeMessage(u"Parts in \"%s\" could not be matched:", ustring(source_name));
    message += u"\n\n";
    for (const UI_merge_part* part : unpaired) {
        // One paragraph per part, for example: Bass part with: "Fretless", "Upright".
        message += part->m_name;
        message += u" part with: ";
        for (std::size_t i = 0; i < part->m_instruments.size(); ++i) {
            if (i != 0)
                message += u", ";
            message += u'"';
            message += part->m_instruments[i].m_name;
            message += u'"';
        }
        message += u"\n\n";
    }
    return 2;
}

// Shared base for the packets that open a join measure: count 0 over division 1, hidden. Callers
// add the properties of their own type.
Core_packet hiddenAtStart(std::int32_t type)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_SPECIFIC_COUNT, 0);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    packet.setBool(PROP_HIDDEN, true);
    return packet;
}

// The packets appended after this point belong to its measure, up to the next point, so it has to
// go into the list before them.
Core_packet joinPoint(std::uint32_t marker)
{
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, marker);
    return point;
}

Core_packet doubleBarBreak()
{
    Core_packet section(PACKET_SECTION_BREAK);
    section.setBool(PROP_DOUBLE_BAR, true);
    return section;
}

// Appends at the end of the list, so the caller must have cut the "End marker" off first. The
// marker point comes first because what follows it lies in its measure.
void appendJoinMeasure(Core_packet_list& list, std::uint32_t join_marker, bool attacca)
{
    Core_packet point = joinPoint(join_marker);
    point.setUInt32(PROP_NUMBERING_START, 0);
    point.setEnumCode(PROP_SHOW_MEASURE_NUM, ENUM_SHOW_MEASURE_NUM_FORCE_OFF);
    list.pushBack(point);
    list.pushBack(doubleBarBreak());
    Core_packet text(PACKET_TEXT);
    text.setString(PROP_SCORE_TEXT, u"(JOIN)");
    list.pushBack(text);

    // Swing, pitch and volume are each set back at count 0 of the join measure, so that a setting
    // still in force at the end of the target does not run on into the source's measures.
    Core_packet swing = hiddenAtStart(PACKET_SWING);
    swing.setEnumCode(PROP_ALIGNMENT, ENUM_ALIGNMENT_TUCKED);
    swing.setEnumCode(PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    swing.setEnumCode(PROP_SWING_DIVISION, ENUM_SWING_DIVISION_SWING_NONE);
    list.pushBack(swing);

    Core_packet pitch = hiddenAtStart(PACKET_ADJUST_PITCH);
    pitch.setInt8(PROP_ADJUST_HALF_STEPS, 0);
    pitch.setBool(PROP_ADJUST_RESET, true);
    pitch.setString(PROP_SCORE_TEXT, u"end transpose");
    list.pushBack(pitch);

    Core_packet volume = hiddenAtStart(PACKET_ADJUST_VOLUME);
    volume.setFloat(PROP_ADJUST_DECIBELS, 0.0f);
    volume.setBool(PROP_ADJUST_RESET, true);
    volume.setString(PROP_SCORE_TEXT, u"default vol.");
    list.pushBack(volume);

    // When the target ends with an attacca, a cut is laid within the join measure, from count 0 to
    // the count stored as the pattern of -2. Both ends use division 1.
    if (attacca) {
        Core_packet start(PACKET_FLOW);
        start.setEnumCode(PROP_FLOW_DIRECTION, ENUM_FLOW_DIRECTION_CUT_START);
        start.setUInt32(PROP_SPECIFIC_COUNT, 0);
        start.setUInt32(PROP_SPECIFIC_DIVIS, 1);
        list.pushBack(start);
        Core_packet end(PACKET_FLOW);
        end.setEnumCode(PROP_FLOW_DIRECTION, ENUM_FLOW_DIRECTION_CUT_END);
        end.setUInt32(PROP_SPECIFIC_COUNT, kMergeCountBeforeEnd);
        end.setUInt32(PROP_SPECIFIC_DIVIS, 1);
        list.pushBack(end);
    }
}

// The list's packets from its first "End marker" on, moved into tail.
void cutAtEndMarker(Core_packet_list& list, Core_packet_list& tail)
{
    // Without an "End marker" the node reaches the end here, the list stays whole and tail gets
    // nothing.
    Core_packet_node* node = list.firstNode();
    while (node != list.endNode() && node->m_packet.type() != PACKET_END_MARKER)
        node = node->m_next;
    while (node != list.endNode()) {
        // The packet is copied before its node is erased, and erase supplies the next node,
        // because the old one may not be read afterwards.
        tail.pushBack(node->m_packet);
        node = list.erase(node);
    }
}

// Which of the packet types lie at the start of the source's first measure:
// the packets up to the first one past first_marker, those before the first
// measure passed over.
std::vector<bool> typesAtFirstMeasureStart(Score_part& part, std::uint32_t first_marker,
                                           const std::vector<std::int32_t>& types)
{
    // The results stand in the order of types, and callers index them by that order.
    std::vector<bool> found(types.size(), false);
    for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();) {
        const std::uint32_t marker = cursor.currentMarker();
        // Stopping here relies on markers not decreasing along the part. With first_marker 1,
        // packets at marker 0 are passed over, those at count 0 of measure 1 are tested, and the
        // first one at marker 2 ends the walk.
        if (marker > first_marker)
            break;
        if (marker == 0 || cursor.position().m_count != 0)
            continue;
        for (std::size_t i = 0; i < types.size(); ++i)
            found[i] = found[i] || cursor.isType(types[i]);
    }
    return found;
}

// A copy of a measure's "Marker point" renumbered after the join.
Core_packet shiftedPoint(const Core_packet& point, std::uint32_t marker, std::uint32_t join_marker)
{
    Core_packet copy = point;
    // Source marker 5 with a join marker of 3000 becomes 3005. The sum fits because mergeScores
    // has already checked the largest source marker against the limit.
    copy.setUInt32(PROP_MARKER, marker + join_marker);
    return copy;
}

// The parts are searched along with the metapart because mergePart renumbers the marker points
// they hold themselves.
std::uint32_t largestSourceMarker(const Score_document& document)
{
    std::uint32_t largest = document.metapart().lastMarker();
    for (const Score_part& part : document.partsVector())
        largest = std::max(largest, part.lastMarker());
    return largest;
}

}  // namespace

// Keeps the pairing one to one: an id already paired on either side is refused before either map
// is touched, so the two maps stay mirror images.
bool UI_merge_pairing::add(std::int32_t target_id, std::int32_t source_id)
{
    if (hasTarget(target_id) || hasSource(source_id))
        return false;
    m_by_target.emplace(target_id, source_id);
    m_by_source.emplace(source_id, target_id);
    return true;
}

// When the source part is unpaired, target_id keeps the value it came in with.
bool UI_merge_pairing::targetOf(std::int32_t source_id, std::int32_t& target_id) const
{
    const auto found = m_by_source.find(source_id);
    if (found == m_by_source.end())
        return false;
    target_id = found->second;
    return true;
}

// Takes the parts in document order, each with the instruments its maps refer to. References that
// give no instrument are left out, so they play no part in matching.
void collectMergeParts(const Score_document& document, std::vector<UI_merge_part>& out)
{
    out.clear();
    for (const std::uint32_t id : document.partIdsInOrder(0, true)) {
        const Score_part* part = document.findPart(static_cast<std::int32_t>(id));
        if (part == nullptr)
            continue;
        UI_merge_part record;
        record.m_name = part->partName();
        record.m_part_id = static_cast<std::int32_t>(id);
        for (const std::uint32_t ref : part->maps().usedTrackRefs()) {
            Score_instrument instrument;
            if (!getInstrument(document, ref, instrument))
                continue;
            UI_merge_instrument entry;
            entry.m_name = mergeUnits(instrument.m_track_name);
            entry.m_track_ref = static_cast<std::int32_t>(ref);
            entry.m_playback_link = instrument.m_playback_link;
            entry.m_instrument_id = static_cast<std::int32_t>(instrument.m_instrument_id);
            record.m_instruments.push_back(std::move(entry));
        }
        // Unit by unit; a name that is a prefix of another sorts first.
        std::stable_sort(
            record.m_instruments.begin(), record.m_instruments.end(),
            [](const UI_merge_instrument& a, const UI_merge_instrument& b) { return a.m_name < b.m_name; });
        out.push_back(std::move(record));
    }
}

// Part names are compared across the whole score before any instruments are looked at, so a
// repeated part name is the one reported when both problems exist.
bool checkMergeNames(const std::vector<UI_merge_part>& parts, ustring& message)
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (parts[j].m_name == parts[i].m_name) {
                message = mergeMessage(u"More than part is named \"%s\".", parts[i].m_name);
                return false;
            }
        }
    }
    for (const UI_merge_part& part : parts) {
        const std::vector<UI_merge_instrument>& instruments = part.m_instruments;
        for (std::size_t i = 0; i < instruments.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                // The same name with the same reference is one instrument listed twice and passes.
                // Two references under one name would leave it open which one a source instrument
                // maps to.
                if (instruments[j].m_name == instruments[i].m_name &&
                    instruments[j].m_track_ref != instruments[i].m_track_ref) {
                    message = mergeMessage(u"More than one instrument in \"%s\" is named \"%s\".", part.m_name,
                                           instruments[i].m_name);
                    return false;
                }
            }
        }
    }
    return true;
}

// The names must be equal, and the target part must hold each instrument name the source part
// uses; extra ones in the target do no harm. A source using "Clean" matches a target with "Clean"
// and "Lead", but not the other way round. A source part without instruments matches by part name
// alone.
bool matchMergePart(const std::vector<UI_merge_part>& target, const UI_merge_part& source, UI_merge_pairing& pairing)
{
    for (const UI_merge_part& candidate : target) {
        if (candidate.m_name != source.m_name)
            continue;
        const bool holds_all = std::all_of(
            source.m_instruments.begin(), source.m_instruments.end(), [&candidate](const UI_merge_instrument& used) {
                return std::any_of(candidate.m_instruments.begin(), candidate.m_instruments.end(),
                                   [&used](const UI_merge_instrument& own) { return own.m_name == used.m_name; });
            });
        // A candidate that is already paired makes add return false, and the source part then
        // counts as unmatched.
        if (holds_all)
            return pairing.add(candidate.m_part_id, source.m_part_id);
    }
    return false;
}

// The map leads from source reference to target reference: if "Clean" is 7 in the source and 3 in
// the target, out[7] is 3.
void mapMergeInstruments(const std::vector<UI_merge_part>& target, const UI_merge_part& source,
                         std::int32_t target_part_id, UI_merge_track_map& out)
{
    // mergeScores passes the same map for one part after another, so entries of the previous part
    // must go first.
    out.clear();
    const auto paired = std::find_if(target.begin(), target.end(), [target_part_id](const UI_merge_part& part) {
        return part.m_part_id == target_part_id;
    });
    if (paired == target.end())
        return;
    for (const UI_merge_instrument& used : source.m_instruments)
        for (const UI_merge_instrument& own : paired->m_instruments)
            if (own.m_name == used.m_name)
                out[static_cast<std::uint32_t>(used.m_track_ref)] = static_cast<std::uint32_t>(own.m_track_ref);
}

// The result fits 32 bits as long as the metapart's last marker is below 4294967000. mergeScores
// makes its range check on the 64-bit value instead.
std::uint32_t joinMarker(const Score_document& document)
{
    return static_cast<std::uint32_t>(joinMarker64(document.metapart().lastMarker()));
}

// Looks through the metapart from its last measure on for an expression with the ident "atta". A
// score without measures has none.
bool endsWithAttacca(Score_document& document)
{
    Score_part& metapart = document.metapart();
    const std::uint32_t last = metapart.lastMarker();
    if (last == 0)
        return false;
    for (Score_part_cursor cursor = metapart.cursorAtMarker(last); cursor.stepForward();) {
        if (!cursor.isType(PACKET_EXPRESSION))
            continue;
        // Declared inside the loop so that an ident read from an earlier expression cannot be
        // taken for this one's.
        ustring ident;
        cursor.packet()->getString(PROP_EXPRESSION_IDENT, ident);
        if (ident == u"atta")
            return true;
    }
    return false;
}

// Expects target to be a copy that can be thrown away, since its list is changed step by step.
// Source packets are appended in their own order, with the marker points renumbered and the first
// measure dressed as the start of a new piece.
void mergeMetapart(Score_part& target, Score_part& source, std::uint32_t join_marker, std::uint32_t first_marker,
                   bool attacca, ustring_view source_name)
{
    Core_packet_list& list = target.packetList();
    Core_packet_list removed;
    // What is cut here is not put back, and the source's "End marker" is passed over below as
    // well.
    cutAtEndMarker(list, removed);
    appendJoinMeasure(list, join_marker, attacca);

    // Back to the source's own numbering, which its cursor reports: first marker 3001 with join
    // 3000 gives 1.
    const std::uint32_t source_first = first_marker - join_marker;
    const std::vector<bool> at_start =
        typesAtFirstMeasureStart(source, source_first, {PACKET_KEY_SIGNATURE, PACKET_TIME_SIGNATURE});
    // Signatures standing before the source's first measure wait here until that measure's point
    // is in the list; appended at once, they would land in the join measure.
    std::vector<Core_packet> held_back;
    for (Score_part_cursor cursor = source.cursor(); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        const std::uint32_t marker = cursor.currentMarker();
        const std::int32_t type = packet.type();
        if (type == PACKET_MARKER_POINT) {
            Core_packet point = shiftedPoint(packet, marker, join_marker);
            // Later measures need nothing but the new number. The first one goes on to get a
            // forced measure number, a double bar and the source's name as a rehearsal mark.
            if (marker + join_marker != first_marker) {
                list.pushBack(point);
                continue;
            }
            point.setEnumCode(PROP_SHOW_MEASURE_NUM, ENUM_SHOW_MEASURE_NUM_FORCE_ON);
            list.pushBack(point);
            list.pushBack(doubleBarBreak());
            Core_packet rehearsal(PACKET_REHEARSAL);
            rehearsal.setString(PROP_SCORE_TEXT, source_name);
            rehearsal.setUInt8(PROP_REHEARSAL_LEVEL, 1);
            rehearsal.setBool(PROP_REHEARSAL_IS_CUT, false);
            rehearsal.setEnumCode(PROP_TEXT_BORDER, ENUM_TEXT_BORDER_NONE);
            list.pushBack(rehearsal);
            for (const Core_packet& held : held_back)
                list.pushBack(held);
            held_back.clear();
        } else if (type == PACKET_KEY_SIGNATURE || type == PACKET_TIME_SIGNATURE) {
            // Key and time are decided separately. If the first measure starts with its own time
            // signature but no key, the time signature from before it is dropped and the key is
            // held back.
            if (marker != 0)
                list.pushBack(packet);
            else if (!at_start[type == PACKET_KEY_SIGNATURE ? 0 : 1])
                held_back.push_back(packet);
        } else if (type != PACKET_END_MARKER && marker != 0) {
            // Other packets from before the first measure are left out, as they too would fall
            // into the join measure.
            list.pushBack(packet);
        }
    }
}

// Appends the join measure and then the source's packets to a copy of the target part. Unlike in
// mergeMetapart, the first measure's point is appended before the walk, so packets from before the
// source's first measure land in that measure and not in the join.
void mergePart(Score_part& target, Score_part& source, const UI_merge_track_map& tracks, std::uint32_t join_marker,
               std::uint32_t first_marker)
{
    // The part keeps one "End marker": the appended measures go before it.
    Core_packet_list& list = target.packetList();
    Core_packet_list tail;
    cutAtEndMarker(list, tail);

    list.pushBack(joinPoint(join_marker));
    // The "norm" expression and the mf dynamic give the source a neutral start, whatever the
    // target's last measures had set.
    Core_packet expression = hiddenAtStart(PACKET_EXPRESSION);
    expression.setEnumCode(PROP_ALIGNMENT, ENUM_ALIGNMENT_TUCKED);
    expression.setEnumCode(PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    expression.setString(PROP_EXPRESSION_IDENT, u"norm");
    list.pushBack(expression);
    Core_packet dynamic = hiddenAtStart(PACKET_DYNAMIC);
    dynamic.setEnumCode(PROP_DYNAMIC, ENUM_DYNAMIC_MF);
    list.pushBack(dynamic);
    // A source without measures has its first measure at the join itself.
    if (first_marker != join_marker)
        list.pushBack(joinPoint(first_marker));

    const bool tempo_part = source.partName() == u"STempo";
    const std::uint32_t source_first = first_marker - join_marker;
    // An instrument change at the start of the first measure replaces one from before it. Copying
    // both would put two at the same place, so the earlier one is skipped below.
    const bool instrument_at_start = typesAtFirstMeasureStart(source, source_first, {PACKET_USE_INSTRUMENT})[0];
    bool source_has_end = false;
    for (Score_part_cursor cursor = source.cursor(); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        const std::uint32_t marker = cursor.currentMarker();
        switch (packet.type()) {
        case PACKET_MARKER_POINT:
            // The first measure's point is already in the list; a second copy would open the
            // measure twice.
            if (marker + join_marker != first_marker)
                list.pushBack(shiftedPoint(packet, marker, join_marker));
            break;
        // These types are not taken over from the source, so the target part keeps its own.
        case PACKET_PART_CONTROL:
        case PACKET_STAFF_CONTROL:
        case PACKET_PLUGIN_SETTING:
            break;
        case PACKET_USE_INSTRUMENT: {
            if (tempo_part || (marker == 0 && instrument_at_start))
                break;
            std::vector<std::uint32_t> refs;
            packet.getUInt32Vector(PROP_TRACK_REFS, refs);
            if (refs.empty())
                break;
            // The source's reference means nothing in the target, so the first one is looked up
            // and replaces the whole list: {7} becomes {3} when the map holds 7 to 3. Packets with
            // no reference or an unmapped one are dropped.
            const auto mapped = tracks.find(refs.front());
            if (mapped == tracks.end())
                break;
            Core_packet copy = packet;
            copy.setUInt32Vector(PROP_TRACK_REFS, {mapped->second});
            list.pushBack(copy);
            break;
        }
        case PACKET_CLEF:
            if (packet.hasProperty(PROP_CLEF_TYPE))
                list.pushBack(packet);
            break;
        default:
            // The source's "End marker" is copied like any other packet, and noting it here keeps
            // the target's own from being added too.
            source_has_end = source_has_end || packet.type() == PACKET_END_MARKER;
            list.pushBack(packet);
            break;
        }
    }
    if (!source_has_end)
        list.appendList(tail);
}

// Fails for a name check alone. Source parts without a partner still give true, but message then
// holds their list, so a caller has to look at both.
bool checkMerge(const Score_document& target, const Score_document& source, ustring_view source_name, ustring& message)
{
    message.clear();
    std::vector<UI_merge_part> target_parts;
    std::vector<UI_merge_part> source_parts;
    UI_merge_pairing pairing;
    return pairMergeParts(target, source, source_name, target_parts, source_parts, pairing, message) != 1;
}

// Pairs the parts, checks that the markers fit, builds the merged parts on copies and then moves
// them into the target. Target parts without a source partner are left as they are, without a join
// measure.
bool mergeScores(Score_document& target, Score_document& source, ustring_view source_name, ustring& message)
{
    message.clear();
    std::vector<UI_merge_part> target_parts;
    std::vector<UI_merge_part> source_parts;
    UI_merge_pairing pairing;
    if (pairMergeParts(target, source, source_name, target_parts, source_parts, pairing, message) != 0)
        return false;

    // Markers are 32 bits and the largest value is the end's: a source
    // whose renumbered measures would not fit is refused, nothing changed.
    const std::uint64_t join = joinMarker64(target.metapart().lastMarker());
    // The sum is made in 64 bits so that it cannot wrap round and pass the comparison. It has to
    // stay below kEndMarker, not just reach it.
    if (join + largestSourceMarker(source) >= kEndMarker) {
        message = mergeMessage(u"The measures of \"%s\" cannot be numbered after the measures of this score.",
                               ustring(source_name));
        return false;
    }
    const bool attacca = endsWithAttacca(target);
    const std::uint32_t join_marker = static_cast<std::uint32_t>(join);
    const std::uint32_t first_marker = join_marker + source.metapart().firstMarker();
    // Changes the source itself, and has to come before the merging so that the copied packets are
    // taken from the source as this call leaves it.
    stripObjnums(source);

    // Built on copies and swapped in at the end: a packet error on the way
    // leaves the target as it was.
    Score_part metapart = target.metapart();
    mergeMetapart(metapart, source.metapart(), join_marker, first_marker, attacca, source_name);
    std::vector<std::pair<std::int32_t, Score_part>> merged;
    UI_merge_track_map tracks;
    for (const UI_merge_part& record : source_parts) {
        std::int32_t target_id = 0;
        // The result needs no check: pairing has succeeded, so each source part has its target.
        pairing.targetOf(record.m_part_id, target_id);
        mapMergeInstruments(target_parts, record, target_id, tracks);
        // The ids come from collectMergeParts on these same documents, which records found parts
        // only. The one-to-one pairing means no target part is built twice.
        Score_part part = *target.findPart(target_id);
        mergePart(part, *source.findPart(record.m_part_id), tracks, join_marker, first_marker);
        merged.emplace_back(target_id, std::move(part));
    }
    target.metapart() = std::move(metapart);
    // The packets were appended to the list directly, so the marker cache is rebuilt once the part
    // is in its place.
    target.metapart().rebuildMarkerCache();
    for (auto& [id, part] : merged) {
        Score_part& placed = *target.findPart(id);
        placed = std::move(part);
        placed.rebuildMarkerCache();
    }
    return true;
}
