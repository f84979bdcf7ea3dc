/*
 * Places the two ends of a connector in a system and supplies the neutral defaults that derived
 * connectors override. attachRegionAnchors turns a region into two anchors (frame, staff, object,
 * position), clipped to the system, and keeps the unclipped span in the pair positions.
 * resolveAnchorObjects needs those frames and positions: it searches the anchor's box for a note
 * or rest and stores its index, which startObject and endObject turn back into a pointer.
 * clampToSystem changes positions and frames, so object indexes found before it no longer describe
 * the anchor it moved.
 */
#include "score/layout/score_connector.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_box.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_object.h"
#include "score/layout/score_system.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>

namespace {

// Frame index as an anchor stores it: -1 (no frame) becomes kNoFrame.
std::uint16_t anchorFrame(std::int32_t index)
{
    // Indexes from 65535 up also become kNoFrame, since a bare cast would wrap 65536 to frame 0.
    return index < 0 || index >= Score_connector::Pos::kNoFrame ? Score_connector::Pos::kNoFrame
                                                                : static_cast<std::uint16_t>(index);
}

// Signed, for object counts (-2 the measure end); 32-bit operands cannot
// overflow the product.
bool offsetsEqual(std::int64_t count_a, std::int64_t divis_a, std::int64_t count_b, std::int64_t divis_b)
{
    // Cross-multiplying compares fractions without division or rounding: 1/4 equals 2/8 because 1
    // * 8 == 2 * 4.
    return count_a * divis_b == count_b * divis_a;
}

bool offsetsEqual(const Score_pos& a, const Score_pos& b)
{
    // Widened before the multiply, so that large counts cannot wrap into a false match.
    return static_cast<std::uint64_t>(a.m_count) * b.m_divis == static_cast<std::uint64_t>(b.m_count) * a.m_divis;
}

// Before the system's first beat: an earlier measure, or a grace position
// ahead of count 0 of the first measure. Unset positions never are.
bool beforeSystemStart(const Score_pos& pos, const Score_pos& system_start)
{
    if (pos.m_marker == kNoMarker || system_start.m_marker == kNoMarker)
        return false;
    if (pos.m_marker < system_start.m_marker)
        return true;
    // With a first measure of 5, count 0 with grace number 2 in measure 5 lies before the start,
    // while count 0 without a grace number does not.
    return pos.m_marker == system_start.m_marker && pos.m_count == 0 && pos.m_grace_num != 0;
}

bool afterSystemEnd(const Score_pos& pos, const Score_pos& system_end)
{
    return system_end < pos;
}

// Voice 0 accepts every voice. When several objects share the position, the lowest index wins.
void resolveAnchor(const Score_system& system, Score_connector::Pos& anchor, std::int32_t voice)
{
    if (anchor.cp_nframe == Score_connector::Pos::kNoFrame)
        return;
    const Score_frame* frame = system.getFrame(anchor.cp_nframe);
    const Score_box* box = system.getBox(anchor.cp_nframe, anchor.cp_staff_idx);
    if (frame == nullptr || box == nullptr)
        return;
    const Score_pos& pos = anchor.cp_pos;
    if (pos.m_marker == kNoMarker || pos.m_marker != static_cast<std::uint32_t>(frame->m_marker))
        return;
    // Counts are compared signed, so that a measure-end count (-2) matches
    // an object at the end.
    const std::int64_t anchor_count = static_cast<std::int32_t>(pos.m_count);
    // Past kNoObject an index would not fit the anchor.
    const std::size_t count = std::min<std::size_t>(box->m_objects.size(), Score_connector::Pos::kNoObject);
    // The last index tried is 65534, so the cast below loses nothing and never produces kNoObject
    // by accident.
    for (std::size_t i = 0; i < count; ++i) {
        const Score_object* object = box->m_objects[i].get();
        if (object == nullptr || !(object->isNoteObject() || object->isRest()))
            continue;
        if (voice != 0 && object->voice() != voice)
            continue;
        // The object counts in units of the frame's m_rhythmic_lcm, the anchor in its own divisor:
        // object count 6 with an lcm of 24 matches anchor 1/4, as 6 * 4 == 1 * 24.
        if (!offsetsEqual(object->m_rh_count, frame->m_rhythmic_lcm, anchor_count, pos.m_divis))
            continue;
        // A grace note can share its offset with the main note; only the grace number tells them
        // apart.
        if (static_cast<std::uint32_t>(object->m_grace_num) != pos.m_grace_num)
            continue;
        anchor.cp_nobj = static_cast<std::uint16_t>(i);
        return;
    }
}

Score_object* anchoredObject(const Score_system& system, const Score_connector::Pos& anchor)
{
    if (anchor.cp_nframe == Score_connector::Pos::kNoFrame)
        return nullptr;
    const Score_box* box = system.getBox(anchor.cp_nframe, anchor.cp_staff_idx);
    // This bounds check is also what turns kNoObject into null. The box keeps ownership of the
    // object returned.
    if (box == nullptr || anchor.cp_nobj >= box->m_objects.size())
        return nullptr;
    return box->m_objects[anchor.cp_nobj].get();
}

}  // namespace

bool anchorDetachedFromPair(const Score_pos& pair, const Score_pos& anchor)
{
    if (pair.m_marker == kNoMarker || anchor.m_marker == kNoMarker)
        return false;
    // An end clipped from measure 3 to measure 5 is detached; 1/4 against 2/8 in the same measure
    // is not.
    return pair.m_marker != anchor.m_marker || !offsetsEqual(pair, anchor) || pair.m_grace_num != anchor.m_grace_num;
}

Score_connector::~Score_connector() = default;

Score_connector* Score_connector::clone() const
{
    return nullptr;
}

bool Score_connector::isSystemWide() const
{
    return false;
}

bool Score_connector::marksPlaybackFlow() const
{
    return false;
}

bool Score_connector::isCues() const
{
    return false;
}

bool Score_connector::isTacet() const
{
    return false;
}

std::int32_t Score_connector::voice() const
{
    return 1;
}

bool Score_connector::appliesToVoice() const
{
    return true;
}

void Score_connector::adjustStartY(float) {}

void Score_connector::adjustEndY(float) {}

void Score_connector::adjustY(float) {}

void Score_connector::resetAdjustY() {}

std::int32_t Score_connector::linkedValue() const
{
    return 0;
}

float Score_connector::verticalAdjust() const
{
    return 0.0f;
}

std::int32_t Score_connector::dynamicsLine() const
{
    return 0;
}

// As the write is dropped, dynamicsLine still answers 0, and the last pass of alignDynamics leaves
// such a connector where it is, although it gathers connectors by level alone.
void Score_connector::setDynamicsLine(std::int32_t) {}

void Score_connector::setSqueezeStart(float) {}

void Score_connector::setSqueezeEnd(float) {}

float Score_connector::squeezeStart() const
{
    return 0.0f;
}

float Score_connector::squeezeEnd() const
{
    return 0.0f;
}

bool Score_connector::isSingleBar() const
{
    return false;
}

bool Score_connector::isBeam() const
{
    return false;
}

bool Score_connector::isTuplet() const
{
    return false;
}

bool Score_connector::isSlur() const
{
    return false;
}

bool Score_connector::isTie() const
{
    return false;
}

bool Score_connector::isTimelineItem() const
{
    return false;
}

bool Score_connector::attachToFrame(Score_system&, std::int32_t, const TRegion_pair&)
{
    return false;
}

const char* Score_connector::typeName() const
{
    return nullptr;
}

std::int32_t Score_connector::connectorKind() const
{
    return 1;
}

void Score_connector::process(Score_pasteup_ctx&, Score_document&) {}

void Score_connector::draw(Score_pasteup_ctx&, Score_draw_opts&) {}

// Leaves left and right untouched; clearDynamicsInk skips the hairpin end on false.
bool Score_connector::inkSpanX(Score_pasteup_ctx&, float&, float&)
{
    return false;
}

void Score_connector::dragpointDrag(Score_pasteup_ctx&, Score_drag_info&) {}

void Score_connector::dragpointDrop(Score_pasteup_ctx&, Score_drag_info&, std::uint32_t) {}

Score_object* Score_connector::startObject(const Score_system& system) const
{
    return anchoredObject(system, m_start);
}

Score_object* Score_connector::endObject(const Score_system& system) const
{
    return anchoredObject(system, m_end);
}

void Score_connector::resolveAnchorObjects(const Score_system& system, bool match_voice)
{
    // A derived voice() of 0 has the same effect as match_voice being false.
    const std::int32_t wanted = match_voice ? voice() : 0;
    resolveAnchor(system, m_start, wanted);
    resolveAnchor(system, m_end, wanted);
}

void Score_connector::clampToSystem(const Score_system& system)
{
    if (!system.isMeasureShown(m_start.cp_pos)) {
        // The position must change first: the pair position and the frame lookup below both read
        // the new value. Afterwards anchor and pair agree, so the end no longer counts as
        // detached.
        m_start.cp_pos = system.firstShownPosAfter(m_start.cp_pos);
        m_pair_start = m_start.cp_pos;
        m_start.cp_nframe =
            anchorFrame(system.frameIndexForMeasure(static_cast<std::int32_t>(m_start.cp_pos.m_marker)));
    }
    if (!system.isMeasureShown(m_end.cp_pos)) {
        m_end.cp_pos = system.lastShownPosBefore(m_end.cp_pos);
        m_pair_end = m_end.cp_pos;
        m_end.cp_nframe = anchorFrame(system.frameIndexForMeasure(static_cast<std::int32_t>(m_end.cp_pos.m_marker)));
    }
}

void Score_connector::copyFrom(const Score_connector& other)
{
    // The qualified call copies the base members only; what a derived class adds stays as it was.
    Score_connector::operator=(other);
}

std::uint64_t Score_connector::staffKey() const
{
    // Going through 32 unsigned bits stops a negative part id from sign-extending over the staff
    // number. Part 3, staff 2 gives 2 * 2^32 + 3.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_part_id)) |
           (static_cast<std::uint64_t>(m_staff_num) << 32);
}

void Score_connector::setObjectLevel(std::int32_t kind, std::int32_t offset)
{
    // alignDynamics tests for exactly the default level of its kind, so a nonzero offset from that
    // level keeps a connector out of the alignment.
    m_object_level = static_cast<std::int32_t>(defaultObjectLevel(kind)) + offset;
}

bool Score_connector::isLevelInRange(std::int32_t kind, std::int32_t range) const
{
    // 64 bits keep base + range from overflowing. Both limits count: base 47 with range 3 accepts
    // 47 to 50, and a negative range accepts nothing.
    const std::int64_t base = defaultObjectLevel(kind);
    return base <= m_object_level && m_object_level <= base + range;
}

bool Score_connector::applyHidden(Core_packet packet, bool show_hidden)
{
    m_object_revealed = false;
    bool hidden = false;
    // A packet that cannot hold the property, or a nonzero result from getBool, counts as not
    // hidden.
    if (!packet.canHaveProperty(PROP_HIDDEN) || packet.getBool(PROP_HIDDEN, hidden) != 0 || !hidden)
        return true;
    if (!show_hidden)
        return false;
    m_object_revealed = true;
    return true;
}

void Score_connector::attachRegionAnchors(const Score_system& system, std::int32_t staff_idx,
                                          const TRegion_pair& region)
{
    const Score_pos system_start(static_cast<std::uint32_t>(system.m_first_marker), 0, 1, 0);
    const Score_pos system_end(static_cast<std::uint32_t>(system.m_last_marker), kMeasureEndCount, 1, 0);

    // For an unknown staff the part id and staff number keep their earlier values.
    if (const Score_sys_staff* staff = system.getStaff(staff_idx)) {
        m_part_id = static_cast<std::int32_t>(staff->m_part_id);
        m_staff_num = staff->m_staff_num;
    }
    m_score_objnum = static_cast<std::int32_t>(region.m_objnum);
    m_staff_idx = staffIndexOf(staff_idx);
    m_pair_start = region.m_start_pos;
    m_pair_end = region.m_end_pos;
    m_conn_above = region.m_staff_side == kStaffSideAbove;

    const std::uint16_t anchor_staff = staffIndexOf(staff_idx);
    // The object stays unset until resolveAnchorObjects runs, which needs the frame and position
    // stored here.
    m_start = Pos{anchorFrame(system.frameIndexForMeasure(static_cast<std::int32_t>(region.m_start_pos.m_marker))),
                  anchor_staff, Pos::kNoObject, region.m_start_pos};
    m_end = Pos{anchorFrame(system.frameIndexForMeasure(static_cast<std::int32_t>(region.m_end_pos.m_marker))),
                anchor_staff, Pos::kNoObject, region.m_end_pos};

    const bool start_before = beforeSystemStart(region.m_start_pos, system_start);
    const bool end_after = afterSystemEnd(region.m_end_pos, system_end);
    const bool end_inside = !beforeSystemStart(region.m_end_pos, system_start) && !end_after;
    const bool start_inside = !start_before && positionAtOrBefore(region.m_start_pos, system_end);

    // In a system of measures 5 to 8, a region from 3 to 6 gets its start at count 0 of measure 5,
    // while m_pair_start stays in measure 3. A region wholly before or after the system is not
    // clipped.
    if (start_before && (end_inside || end_after)) {
        const std::int32_t first = system.firstMarkedFrameIndex();
        const Score_frame* frame = system.getFrame(first);
        const std::uint32_t marker =
            frame != nullptr ? static_cast<std::uint32_t>(frame->m_marker) : system_start.m_marker;
        // Keeping the grace number lets a region that starts on a grace position of the first
        // measure still equal its pair start, so it is not taken for a continuation.
        const std::uint32_t grace = m_start.cp_pos.m_grace_num;
        // Object 0 rather than kNoObject: without a match, startObject gives the box's first
        // object.
        m_start = Pos{anchorFrame(first), anchor_staff, 0, Score_pos(marker, 0, 1, grace)};
    }
    if ((start_inside || start_before) && end_after) {
        const Score_frame* frame = system.getFrame(system.lastMarkedFrameIndex());
        const std::uint32_t marker =
            frame != nullptr ? static_cast<std::uint32_t>(frame->m_marker) : system_end.m_marker;
        // Without a frame, resolveAnchor skips this end and endObject gives null; only the
        // position, at the end of the last marked measure, has meaning.
        m_end = Pos{Pos::kNoFrame, 0, 0, Score_pos(marker, kMeasureEndCount, 1, 0)};
    }
}

bool Score_connector::regionDivisorsValid(const TRegion_pair& region)
{
    // 0/0 would equal every offset when cross-multiplied, as 0 * 4 == 5 * 0. attachRegionAnchors
    // does not test this itself, so call this before it.
    if (region.m_start_pos.m_divis != 0 && region.m_end_pos.m_divis != 0)
        return true;
    logMessage(kLogErrors, u"Region of object %u skipped: a position with a divisor of 0", region.m_objnum);
    return false;
}
