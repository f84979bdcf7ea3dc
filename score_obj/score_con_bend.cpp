// The bend's construction from its "Bend" packet, its amount texts and the
// drag of a segment's end.
#include "score_obj/score_con_bend.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pitch.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int32_t kBendLevelKind = 39;
// Ids from 3500 on belong to a chord's start curves, so segment ids end here and only segments 0
// to 499 can be dragged.
constexpr std::int32_t kLastSegmentId = 3499;
// Drag: one quarter tone per 4 units upward, nothing under 4 units.
constexpr float kUnitsPerQuarterTone = 4.0f;
// The bend a drag writes into a packet without complete lists.
constexpr double kDefaultDragWtime = 0.6;
// Four quarter tones, the amount bendAmountText shows as "Full" on a bend.
constexpr std::int8_t kDefaultQuarterTones = 4;
constexpr double kDefaultWtime = 1.0;

// Quarter tones 1..11 as text; index 0 unused.
constexpr std::array<const char16_t*, 12> kAmountTexts = {u"",      u"1/4",   u"1/2", u"3/4",   u"1",     u"1 1/4",
                                                          u"1 1/2", u"1 3/4", u"2",   u"2 1/4", u"2 1/2", u"2 3/4"};

bool isTimedSegmentKind(std::int32_t kind)
{
    // The range test relies on the kinds being numbered in a row from release (1) to whammy
    // vibrato (6). A bend (0) falls outside it, so a bend may end at the same time as the segment
    // before it.
    return kind >= kBendSegmentRelease && kind <= kBendSegmentWhammyVibrato;
}

// A getter's status: absent leaves the list empty; any other failure is
// reported (logged by checkStatus) and the list stays as it was.
template <class T>
bool readList(const Core_packet& packet, std::int32_t property_id,
              std::int32_t (Core_packet::*getter)(std::int32_t, std::vector<T>&) const, std::vector<T>& out)
{
    if (!packet.canHaveProperty(property_id))
        return false;
    // The getter fills a local list, so a failing read can't leave part of its values in out.
    std::vector<T> values;
    const std::int32_t status = (packet.*getter)(property_id, values);
    if (status == kPacketOk) {
        out = std::move(values);
        return true;
    }
    if (status == kPacketNoValue)
        return false;
    try {
        packet.checkStatus(status, property_id);
    } catch (const Core_packet_error&) {
        // Logged by checkStatus; the member keeps its value.
    }
    return false;
}

double clampWtime(double value)
{
    // Not-a-number from a file reads as 0 like a negative time.
    if (!(value > 0.0))
        return 0.0;
    // Positive infinity passes the test above and is cut to the limit here.
    return std::min(value, kBendMaxWtime);
}

}  // namespace

// The same amount reads differently by kind: 4 gives "Full" on a bend but "1" on the whammy bar,
// and -3 gives "-3/4" on the whammy bar but nothing on a bend.
ustring bendAmountText(std::int32_t kind, std::int8_t quarter_tones)
{
    const std::int32_t q = quarter_tones;
    if (kind == kBendSegmentBend || kind == kBendSegmentRelease) {
        if (q == 4)
            return ustring(u"Full");
        if (q >= 1 && q <= kBendMaxQuarterTones)
            return ustring(kAmountTexts[static_cast<std::size_t>(q)]);
        return ustring();
    }
    // The bound on the absolute value keeps the index into the 12 amount texts between 1 and 11;
    // the sign is put in front separately.
    if (kind != kBendSegmentWhammy || q == 0 || std::abs(q) > kBendMaxQuarterTones)
        return ustring();
    ustring text = q < 0 ? ustring(u"-") : ustring();
    text += ustring(kAmountTexts[static_cast<std::size_t>(std::abs(q))]);
    return text;
}

// With end times 1.0, 2.0, 3.0 and kinds bend, release, bend, segment 1 can move between 1.02 and
// 3.0. Its own kind decides the lower margin, the next segment's kind the upper one.
double clampBendSegmentTime(double t, std::size_t i, const std::vector<double>& wtimes,
                            const std::vector<std::uint8_t>& kinds)
{
    const auto timedAt = [&](std::size_t k) { return k < kinds.size() && isTimedSegmentKind(kinds[k]); };
    double lower = i == 0 || i - 1 >= wtimes.size() ? 0.0 : wtimes[i - 1];
    if (timedAt(i))
        lower += kBendMinSegmentTime;
    t = std::max(t, lower);
    if (i + 1 < wtimes.size()) {
        double upper = wtimes[i + 1];
        // The kinds list comes from the file and may be shorter.
        if (timedAt(i + 1))
            upper -= kBendMinSegmentTime;
        // The upper limit is applied last, so it wins where the neighbours leave too little room
        // for both margins.
        t = std::min(t, upper);
    }
    return t;
}

Score_con_bend::~Score_con_bend() = default;

// Fills the bend in stages and returns early with what it has: first the ids, then positions and
// segments, then the data of the start chord. draw works with the defaults a skipped stage leaves,
// such as m_objnum_start 0 when no chord was found.
std::unique_ptr<Score_con_bend> Score_con_bend::create(Score_document& document, Score_part& part,
                                                       const Score_system& system, std::uint64_t staff_key,
                                                       const TRegion_pair& entry,
                                                       const Score_rhythm_index& rhythm_index)
{
    auto bend = std::make_unique<Score_con_bend>();
    bend->setObjectLevel(kBendLevelKind, 0);
    // The staff key holds the part id in its low 32 bits and the staff number above them.
    bend->m_part_id = static_cast<std::int32_t>(static_cast<std::uint32_t>(staff_key & 0xFFFFFFFFu));
    bend->m_staff_num = static_cast<std::uint8_t>(staff_key >> 32);
    // A part id the document doesn't know is replaced by that of the given part. This has to come
    // before the staff index is looked up with it.
    if (document.findPart(bend->m_part_id) == nullptr)
        bend->m_part_id = static_cast<std::int32_t>(part.partId());
    const std::int32_t staff_idx = system.findStaffIndex(bend->m_part_id, bend->m_staff_num);
    bend->m_staff_idx = Score_connector::staffIndexOf(staff_idx);
    const Core_packet& packet = entry.m_start_pkt;
    std::uint32_t objnum = 0;
    if (packet.canHaveProperty(PROP_SCORE_OBJNUM))
        packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
    bend->m_score_objnum = static_cast<std::int32_t>(objnum);
    // Without valid divisors the bend keeps its ids but gets no segments, and m_starts_in_system
    // stays false.
    if (!regionDivisorsValid(entry))
        return bend;

    bend->m_start_pos = entry.m_start_pos;
    bend->m_start.cp_pos = entry.m_start_pos;
    bend->m_start_rtime = scoreTimeAtPos(document, entry.m_start_pos);
    bend->m_system_begin = Score_pos(static_cast<std::uint32_t>(system.m_first_marker), 0, 1, 0);
    bend->m_system_end = Score_pos(static_cast<std::uint32_t>(system.m_last_marker), kMeasureEndCount, 1, 0);
    const Score_pos& start = bend->m_start_pos;
    // Both ends of the system count as inside, and a position without a marker counts as outside.
    bend->m_starts_in_system = start.m_marker != kNoMarker && bend->m_system_begin.m_marker != kNoMarker &&
                               !(start < bend->m_system_begin) && positionAtOrBefore(start, bend->m_system_end);
    bend->m_extends_before_system = start < bend->m_system_begin;
    bend->m_extends_after_system = entry.m_end_pos > bend->m_system_end;

    readList(packet, PROP_ATTACHED_PITCHES, &Core_packet::getUInt16Vector, bend->m_attached_pitches);
    if (packet.canHaveProperty(PROP_ATTACHED_VOICE)) {
        std::int32_t voice = 0;
        const std::int32_t status = packet.getInt(PROP_ATTACHED_VOICE, voice);
        if (status == kPacketOk)
            bend->m_attached_voice = static_cast<std::uint8_t>(voice);
        else if (status != kPacketNoValue) {
            try {
                packet.checkStatus(status, PROP_ATTACHED_VOICE);
            } catch (const Core_packet_error&) {
                // Logged; the default voice stays.
            }
        }
    }

    std::vector<double> wtimes;
    std::vector<std::uint8_t> kinds;
    std::vector<std::int8_t> amounts;
    readList(packet, PROP_BEND_WTIMES, &Core_packet::getDoubleVector, wtimes);
    readList(packet, PROP_BEND_RELEASE_SEGMENTS, &Core_packet::getUInt8Vector, kinds);
    readList(packet, PROP_BEND_QUARTER_TONES_LIST, &Core_packet::getInt8Vector, amounts);
    // Clamped before the segments take the times over, so the position lookup below adds a finite
    // offset that is not negative.
    for (double& w : wtimes)
        w = clampWtime(w);
    // These replace the members' initial 6 and 1, and stay in force when the chord is not found or
    // its string numbers are 0.
    bend->m_minimum_string_in_chord = 1;
    bend->m_maximum_string_in_chord = 6;
    // One index reads all three lists below, so a mismatch drops them together instead of pairing
    // times with the wrong kinds or amounts.
    if (wtimes.size() != kinds.size() || kinds.size() != amounts.size()) {
        logMessage(kLogErrors, u"Bend lists (wtimes, segments, quarter tones, etc) don't match in size");
        wtimes.clear();
        kinds.clear();
        amounts.clear();
    }
    // Covers absent and mismatched lists alike with one full bend that ends a whole note after the
    // start. From here on the lists are equally long and not empty.
    if (wtimes.empty()) {
        wtimes.push_back(kDefaultWtime);
        kinds.push_back(static_cast<std::uint8_t>(kBendSegmentBend));
        amounts.push_back(kDefaultQuarterTones);
    }
    for (std::size_t i = 0; i < wtimes.size(); ++i) {
        Bend_segment segment;
        segment.m_bend_release_segment = kinds[i];
        segment.m_wtime = wtimes[i];
        segment.m_quarter_tones = amounts[i];
        segment.m_bend_text = bendAmountText(segment.m_bend_release_segment, segment.m_quarter_tones);
        // Holds and vibratos have no amount text, so nothing is drawn for them.
        segment.m_draw_text = !segment.m_bend_text.empty();
        bend->m_bend_segments.push_back(std::move(segment));
    }

    for (Bend_segment& segment : bend->m_bend_segments) {
        if (posAtScoreTime(document, bend->m_start_rtime + segment.m_wtime, segment.m_bend_pos_tween, false))
            continue;
        logMessage(kLogErrors, u"Bend segment could not find position tween for its rtime (part %d, marker %u)",
                   bend->m_part_id, start.m_marker);
        // Only the drawn position falls back to one whole note after the start; m_wtime keeps the
        // packet's time.
        if (!posAtScoreTime(document, bend->m_start_rtime + 1.0, segment.m_bend_pos_tween, false))
            logMessage(kLogErrors, u"Couldn't convert rtime to pos tween. start rtime invalid.");
    }

    // A bend carried over from an earlier system needs no chord here: draw begins it near the
    // system's left edge.
    if (!bend->m_starts_in_system)
        return bend;
    const Score_rhythm_item* chord = rhythm_index.findItem(static_cast<std::uint32_t>(bend->m_part_id),
                                                           bend->m_staff_num, start, bend->m_attached_voice);
    if (chord == nullptr) {
        logMessage(kLogErrors, u"Bend could not find start note to connect to (part %d, marker %u)", bend->m_part_id,
                   start.m_marker);
        return bend;
    }
    bend->m_objnum_start = chord->m_objnum;
    // For an empty range minmax_element returns the end iterator, which must not be dereferenced.
    if (!chord->m_notes.empty()) {
        const auto [low_string, high_string] = std::minmax_element(
            chord->m_notes.begin(), chord->m_notes.end(),
            [](const Score_rhythm_note& a, const Score_rhythm_note& b) { return a.m_tab_string < b.m_tab_string; });
        if (low_string->m_tab_string != 0)
            bend->m_minimum_string_in_chord = low_string->m_tab_string;
        if (high_string->m_tab_string != 0)
            bend->m_maximum_string_in_chord = high_string->m_tab_string;
        const auto [low_degree, high_degree] = std::minmax_element(
            chord->m_notes.begin(), chord->m_notes.end(),
            [](const Score_rhythm_note& a, const Score_rhythm_note& b) { return a.m_staff_pos < b.m_staff_pos; });
        bend->m_min_staff_degree = low_degree->m_staff_pos;
        bend->m_max_staff_degree = high_degree->m_staff_pos;
    }
    // Pitches from the packet take precedence; without them each note of the chord counts as bent.
    if (bend->m_attached_pitches.empty())
        for (const Score_rhythm_note& note : chord->m_notes)
            bend->m_attached_pitches.push_back(note.m_written_pitch.toCode());
    bend->m_objsub_starts.clear();
    // m_objsub_starts runs parallel to m_attached_pitches. A pitch the chord lacks still gets an
    // entry, 0, and if two notes share a pitch the first one is taken.
    for (std::uint16_t code : bend->m_attached_pitches) {
        Score_pitch pitch;
        pitch.fromCode(code);
        std::int16_t objsub = 0;
        for (const Score_rhythm_note& note : chord->m_notes) {
            if (note.m_written_pitch == pitch) {
                objsub = note.m_note_id;
                break;
            }
        }
        bend->m_objsub_starts.push_back(objsub);
    }
    return bend;
}

// copyFrom handles the base class and the lines below copy this class's own fields one by one. A
// field added to the class needs a line here, or clones will hold its default value. The caller
// owns the returned object.
Score_connector* Score_con_bend::clone() const
{
    auto* copy = new Score_con_bend();
    copy->copyFrom(*this);
    copy->m_attached_pitches = m_attached_pitches;
    copy->m_attached_voice = m_attached_voice;
    copy->m_quarter_tones = m_quarter_tones;
    copy->m_bend_segments = m_bend_segments;
    copy->m_minimum_string_in_chord = m_minimum_string_in_chord;
    copy->m_maximum_string_in_chord = m_maximum_string_in_chord;
    copy->m_min_staff_degree = m_min_staff_degree;
    copy->m_max_staff_degree = m_max_staff_degree;
    copy->m_draw_bend_text = m_draw_bend_text;
    copy->m_bend_text = m_bend_text;
    copy->m_bend_text_bounds = m_bend_text_bounds;
    copy->m_starts_in_system = m_starts_in_system;
    copy->m_objnum_start = m_objnum_start;
    copy->m_start_rtime = m_start_rtime;
    copy->m_start_pos = m_start_pos;
    copy->m_objsub_starts = m_objsub_starts;
    copy->m_system_begin = m_system_begin;
    copy->m_system_end = m_system_end;
    copy->m_extends_before_system = m_extends_before_system;
    copy->m_extends_after_system = m_extends_after_system;
    return copy;
}

const char* Score_con_bend::typeName() const
{
    return "bend";
}

// Nothing to do at this stage: create has already placed the segments, and draw works out the
// coordinates itself.
void Score_con_bend::process(Score_pasteup_ctx&, Score_document&) {}

// Measures from the point where the drag began, not from the last move, so dt is the total change
// so far. The caller has to check m_layout for null first; dt is left unset on failure.
bool Score_con_bend::dragTimeChange(Score_pasteup_ctx& ctx, const Score_drag_info& drag, double& dt) const
{
    double t0 = 0.0;
    double t1 = 0.0;
    if (!ctx.m_layout->rtimeAtPoint(drag.m_start_x, drag.m_start_y, t0) ||
        !ctx.m_layout->rtimeAtPoint(drag.m_x, drag.m_y, t1))
        return false;
    dt = t1 - t0;
    return true;
}

// Where the lists are complete, the new time and amount are computed from the initial packet plus
// the whole movement. Repeated calls during one drag therefore don't add up.
void Score_con_bend::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    const std::int32_t id = drag.m_drag_point;
    if (id < kBendSegmentIdBase || id > kLastSegmentId || (drag.m_dx == 0.0f && drag.m_dy == 0.0f))
        return;
    if (ctx.m_layout == nullptr || ctx.m_system == nullptr || ctx.m_system->findStaff(staffKey()) == nullptr)
        return;
    drag.m_changed = true;
    const auto i = static_cast<std::size_t>(id - kBendSegmentIdBase);
    double dt = 0.0;
    if (!dragTimeChange(ctx, drag, dt))
        return;

    Core_packet& edited = drag.m_edited_packet;
    std::vector<double> w;
    std::vector<std::uint8_t> k;
    std::vector<double> w0;
    // w supplies the neighbours' times as edited so far, w0 the dragged segment's time before the
    // drag. With w0[i] at 1.0 and a pointer moved by 0.25 whole notes, the wanted time is 1.25,
    // before clamping.
    readList(edited, PROP_BEND_WTIMES, &Core_packet::getDoubleVector, w);
    readList(edited, PROP_BEND_RELEASE_SEGMENTS, &Core_packet::getUInt8Vector, k);
    readList(drag.m_initial_packet, PROP_BEND_WTIMES, &Core_packet::getDoubleVector, w0);
    if (i < w.size() && i < k.size() && i < w0.size()) {
        const double t = clampBendSegmentTime(w0[i] + dt, i, w, k);
        // The segments are checked apart from the packet's lists, because create may have put a
        // default segment in place of unusable lists.
        if (i < m_bend_segments.size()) {
            Bend_segment& segment = m_bend_segments[i];
            TPosition_tween tween;
            // If the system has no position for the new time, the old drawn position stays while
            // the time itself still changes.
            if (ctx.m_system->tweenAtRtime(t + m_start_rtime, tween))
                segment.m_bend_pos_tween = tween;
            segment.m_wtime = t;
        }
        w[i] = t;
        edited.setDoubleVector(PROP_BEND_WTIMES, w);
    } else {
        w.push_back(kDefaultDragWtime);
        k.push_back(static_cast<std::uint8_t>(kBendSegmentBend));
        edited.setDoubleVector(PROP_BEND_WTIMES, w);
        edited.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, k);
        edited.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, std::vector<std::int8_t>{kDefaultQuarterTones});
    }
    dragAmount(i, drag.m_dy, drag);
}

// Changes the amount of a bend or whammy segment only; the other kinds return early. The edited
// packet and the segment are updated together, so the next draw shows what the packet holds.
void Score_con_bend::dragAmount(std::size_t i, float dy, Score_drag_info& drag)
{
    if (i >= m_bend_segments.size())
        return;
    Bend_segment& segment = m_bend_segments[i];
    const std::int32_t kind = segment.m_bend_release_segment;
    if (kind != kBendSegmentBend && kind != kBendSegmentWhammy)
        return;
    std::vector<std::int8_t> q;
    std::vector<std::int8_t> q0;
    readList(drag.m_edited_packet, PROP_BEND_QUARTER_TONES_LIST, &Core_packet::getInt8Vector, q);
    readList(drag.m_initial_packet, PROP_BEND_QUARTER_TONES_LIST, &Core_packet::getInt8Vector, q0);
    if (i >= q.size() || i >= q0.size())
        return;
    // Truncation works alike in both directions: 9 units up give +2, 9 down give -2, and exactly 4
    // give 0.
    const std::int32_t dq =
        std::fabs(dy) > kUnitsPerQuarterTone ? static_cast<std::int32_t>(std::trunc(dy / kUnitsPerQuarterTone)) : 0;
    std::int32_t g = q0[i] + dq;
    if (kind == kBendSegmentBend) {
        // A bend must change the level.
        if (i > 0 && g == q[i - 1])
            ++g;
        // The first bend starts from level 0, so it has to rise by at least one quarter tone.
        if (i == 0 && g <= 0)
            g = 1;
    }
    g = std::clamp(g, -kBendMaxQuarterTones, kBendMaxQuarterTones);
    q[i] = static_cast<std::int8_t>(g);
    // The whole list is written back, so the other segments' amounts are brought into range as
    // well.
    for (std::int8_t& value : q)
        value = static_cast<std::int8_t>(std::clamp<std::int32_t>(value, -kBendMaxQuarterTones, kBendMaxQuarterTones));
    drag.m_edited_packet.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, q);
    segment.m_quarter_tones = q[i];
    segment.m_bend_text = bendAmountText(kind, q[i]);
    // A width of 0 makes draw measure the new text.
    segment.m_bend_text_bounds = TBounds{};
}

// The drop applies the final pointer position through the same steps as a move.
void Score_con_bend::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    dragpointDrag(ctx, drag);
}
