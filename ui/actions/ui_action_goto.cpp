// The play position moved item by item, to a measure typed into the Go To
// dialog, and to the measure the timeline reported.
#include "ui/actions/ui_action_nav.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "score/queries/score_part_queries.h"
#include "text/text_convert.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_routines.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <regex>
#include <string>

namespace {

bool isRhythmic(const Core_packet& packet)
{
    return packet.type() == PACKET_NOTES || packet.type() == PACKET_REST;
}

// Selection start, end and move position all take the same point as the play position, so the
// selection shrinks to that point.
void setPlayPosition(UI_state& state, const Score_pos& p)
{
    state.setPlayPos(p);
    state.selection().setStart(p);
    state.selection().setEnd(p);
    state.selection().setMovePos(p);
    state.markChanged(UI_change::redraw);
}

// Where "next" goes: past the last note or rest at the play position, else
// to the next measure's start; marker 0 at the last measure.
Score_pos nextPlayPosition(Score_model& document, UI_state& state)
{
    // The loop below reads the list this call refreshes for the current play position.
    state.collectContextPackets(document);
    const Core_packet* last = nullptr;
    // No break on a match: when several notes or rests stand here, the last in the list gives the
    // duration. The pointer refers into that list, so read the duration before the list is
    // collected again.
    for (const Core_packet& packet : state.modes().contextPackets()) {
        if (isRhythmic(packet))
            last = &packet;
    }
    Score_part& metapart = document.metapart();
    if (last != nullptr) {
        const std::uint32_t count = readPacketUInt32(*last, PROP_DURATION_COUNT).value_or(0);
        const std::uint32_t divis = readPacketUInt32(*last, PROP_DURATION_DIVIS).value_or(0);
        // A missing duration reads as 0, and a zero divisor can't be stepped by, so such a packet
        // falls through to the next measure. Count 3 over divisor 8 moves on by 3/8.
        if (divis != 0)
            return posAfterDuration(metapart, state.modes().playPos(), count, divis);
    }
    const std::uint32_t next = findNextMarker(metapart, state.modes().playPos().m_marker);
    return next == kNoMarker ? Score_pos{} : Score_pos(next, 0, 1, 0);
}

// The last note or rest before the play position, or before the end of the
// previous measure when the play position starts a measure.
Score_pos previousPlayPosition(Score_model& document, const UI_state& state)
{
    // The search runs in the selected part. Without one, or with the metapart selected, the empty
    // position makes the caller stay put.
    Score_part* part = document.findPart(state.selection().partId());
    if (part == nullptr || part->isMetapart())
        return {};
    Score_part& metapart = document.metapart();
    Score_pos limit = state.modes().playPos();
    // Nothing in the same measure lies before count 0, so the limit moves to the end of the
    // previous measure. In the first measure it stays as it is.
    if (limit.m_count == 0) {
        const std::uint32_t previous = findPreviousMarker(metapart, limit.m_marker);
        if (previous != kNoMarker) {
            const auto [bound, lcm] = measureLength(metapart, previous);
            // A previous measure of length 3 over 4 gives the limit 3/4 in that measure. With a
            // zero divisor the end count over 1 stands in for the length.
            limit = lcm != 0 ? Score_pos(previous, bound, lcm, 0) : Score_pos(previous, kMeasureEndCount, 1, 0);
        }
    }
    return previousRhythmicPos(*part, limit, limit.m_marker);
}

// Text of nothing but white space comes back empty, which the dialog code treats as a field left
// blank. For two spaces, "12a" and a space, first is 2 and last is 4, so three characters are
// kept.
std::string trimmed(const ustring& text)
{
    const std::string utf8 = toUtf8(text);
    const auto first = utf8.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    const auto last = utf8.find_last_not_of(" \t\r\n\f\v");
    return utf8.substr(first, last - first + 1);
}

// Without a play position the section is 0 and the search may go on. A marker that has no cached
// node clears found instead, and the caller gives up. A node without the property also counts as
// section 0.
std::uint32_t numberingSection(const Score_part& metapart, const Score_pos& play_pos, bool& found)
{
    found = true;
    if (play_pos.m_marker == kNoMarker)
        return 0;
    const Core_packet_node* node = metapart.cachedMarkerNode(play_pos.m_marker);
    if (node == nullptr) {
        found = false;
        return 0;
    }
    return readPacketUInt32(node->m_packet, PROP_NUMBERING_SECTION).value_or(0);
}

// Only A to Z change; other bytes, such as those of multi-byte UTF-8 characters, pass through
// untouched.
std::string lowered(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The look-up falls back to a measure of the number with another suffix;
// the dialog takes only the suffix asked for.
bool hasSuffix(const Score_part& metapart, std::uint32_t marker, const std::string& suffix)
{
    const Core_packet_node* node = metapart.cachedMarkerNode(marker);
    std::string own;
    if (node != nullptr)
        node->m_packet.getStringUtf8(PROP_MEASNUM_SUFFIX, own);
    // Case is ignored, so "B" accepts a measure with suffix "b". A measure without a suffix
    // compares as empty and matches only a number typed without one.
    return node != nullptr && lowered(own) == lowered(suffix);
}

}  // namespace

bool movePlayPosition(Score_model& document, Score_layout* /*layout*/, UI_state& state, std::uint32_t action)
{
    // With no play position yet, either direction just sets the start of the first measure and
    // takes no further step.
    if (state.modes().playPos().m_marker == kNoMarker) {
        const std::uint32_t first = document.metapart().firstMarker();
        if (first != kNoMarker)
            setPlayPosition(state, Score_pos(first, 0, 1, 1));
        return false;
    }
    const Score_pos target =
        action == ENUM_UI_COMMAND_MVPN ? nextPlayPosition(document, state) : previousPlayPosition(document, state);
    // Having nowhere to go leaves the position and the selection unchanged.
    if (target.m_marker != kNoMarker && target.m_marker != kEndMarker)
        setPlayPosition(state, target);
    // The play position may have moved since the context was last collected, so it is collected
    // again here.
    state.collectContextPackets(document);
    // Step entry is given the position even when it did not change, so its insertion point follows
    // the play position.
    if (state.modes().isStepMode() && state.modes().midiInput() != nullptr) {
        const std::vector<std::uint8_t> voices = state.entry().voices();
        state.modes().midiInput()->setStepPosition(document, state.selection().partId(), voices,
                                                   state.selection().staffNum(), state.modes().playPos());
    }
    return false;
}

// The measure text is tried first, and the rehearsal text only if that gives no jump. The result
// is false even after a jump, so it doesn't tell whether a target was found.
bool goToMeasureText(Score_model& document, Score_layout* layout, UI_state& state, const ustring& measure_text,
                     const ustring& rehearsal_text)
{
    Score_part& metapart = document.metapart();
    bool found = false;
    const std::uint32_t section = numberingSection(metapart, state.modes().playPos(), found);
    if (!found)
        return false;
    const std::string measure = trimmed(measure_text);
    if (!measure.empty()) {
        // A text too long for any measure number takes the no-match path
        // before the pattern runs.
        static const std::regex pattern("^([0-9]{0,9})([a-zA-Z]*)$", std::regex::ECMAScript);
        std::smatch match;
        // Text that doesn't fit the pattern, such as "12-3", ends the whole call; the rehearsal
        // text is not tried.
        if (measure.size() > kMeasureTextLimit || !std::regex_match(measure, match, pattern))
            return false;
        const std::string digits = match[1].str();
        // At most nine digits get this far, so the value is at most 999999999 and fits 32 bits.
        // "12b" gives number 12 and suffix "b"; "b" alone gives number 0.
        const std::uint32_t number = digits.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(digits));
        bool exact = false;
        const std::string suffix = match[2].str();
        const std::uint32_t marker =
            findMeasureByNumber(metapart, kNoMarker, number, utf8StringToWide(suffix), section, false, exact);
        if (marker != kNoMarker && hasSuffix(metapart, marker, suffix)) {
            goToMarker(document, layout, state, marker);
            return false;
        }
    }
    // Reached when the measure text is blank or well formed but without a matching measure.
    const std::string rehearsal = trimmed(rehearsal_text);
    if (rehearsal.empty())
        return false;
    bool exact = false;
    const std::uint32_t marker = findRehearsalByText(metapart, utf8StringToWide(rehearsal), exact);
    if (marker != kNoMarker)
        goToMarker(document, layout, state, marker);
    return false;
}

bool actMovePlayPosition(UI_action_call& call)
{
    return movePlayPosition(call.m_document, call.m_layout, call.m_state, call.m_action);
}

bool actTimelineClick(UI_action_call& call)
{
    // The marker comes from the entry state, not from the call, so it must be stored there before
    // this action runs.
    if (call.m_state.entry().timelineClickedMarker() != kNoMarker)
        goToMarker(call.m_document, call.m_layout, call.m_state, call.m_state.entry().timelineClickedMarker());
    return false;
}
