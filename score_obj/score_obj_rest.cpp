// Score_obj_rest: processing (glyph, dots, voice-layer degree), bounds,
// drawing (ledger line, glyph, dots) and the slots a rest answers itself.
#include "score_obj/score_obj_rest.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_dur.h"
#include "score_obj/score_obj_objsub.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kObjectKindRest = 3;
constexpr std::int32_t kStemEndDegree = 4;
// Room kept on each side of a rest, its dots included, staff spaces.
constexpr float kRestClearSpaces = 0.25f;
// Rest glyphs by 4 x divisor / undotted count.
struct Rest_glyph {
    std::uint64_t value;
    std::int32_t glyph;
    std::uint8_t hooks;
};
constexpr std::int32_t kGlyphDblWholeRest = 39;
constexpr std::int32_t kGlyphWholeRest = 40;
constexpr std::int32_t kGlyphHalfRest = 41;
constexpr std::int32_t kGlyph64thRest = 46;
constexpr std::int32_t kGlyph128thRest = 47;
constexpr Rest_glyph kRestGlyphs[] = {
    {2, kGlyphDblWholeRest, 0},
    {4, kGlyphWholeRest, 0},
    {8, kGlyphHalfRest, 0},
    {16, 42, 0},
    {32, 43, 1},
    {64, 44, 2},
    {128, 45, 3},
    {256, kGlyph64thRest, 4},
    {512, kGlyph128thRest, 5},
    // The glyph list ends at the 128th rest: shorter rests draw the music
    // font's next characters in its place (see restText).
    {1024, kGlyph128thRest, 6},
    {2048, kGlyph128thRest, 7},
    {4096, kGlyph128thRest, 8},
};
constexpr std::uint8_t k128thRestHooks = 5;
// The music font's rests run from the double whole to the 1024th rest.
constexpr char16_t kFontRest128th = 0xE4EA;
constexpr std::int32_t kRestGlyphFallback = 2;
// Dotted counts: a count divisible by the factor has that many dots.
struct Rest_dot_pattern {
    std::uint32_t factor;
    std::uint32_t undotted;
    std::uint8_t dots;
};
constexpr Rest_dot_pattern kRestDotPatterns[] = {{31, 16, 4}, {15, 8, 3}, {7, 4, 2}, {3, 2, 1}};
// Default degree by voice rank 1..6, and that of a whole rest.
constexpr std::int32_t kRankDegree[] = {0, -8, -6, -2, 2, 8, 10};
constexpr std::int32_t kWholeRestDrop = 2;
// Room kept from another voice's item, in degrees.
constexpr std::int32_t kMinLayerClearance = 4;
constexpr std::int32_t kOtherVoiceClearance = 5;
constexpr std::int32_t kInnerRank = 5;
// Degrees from a head's place to an inner voice's rest: a head reaches one
// degree beyond its place, and half a space stays free.
constexpr std::int32_t kInnerVoiceGap = 2;
// Staff spaces between the other voices' heads and a rest set beside them.
constexpr float kBesideHeadsSpaces = 0.4f;
// A bracket at the heads ends this share of the glyph's width to the right.
constexpr float kBracketEndShare = 0.625f;
constexpr std::int32_t kSlurKind = 36;
constexpr std::int32_t kObjsubRestGlyph = 906;
constexpr std::int32_t kObjsubFirstDot = 2250;
// "Output element" codes.
constexpr std::int32_t kRestElementTrigger = 6;
constexpr std::int32_t kRestElementRhythmicError = 7;
constexpr std::int32_t kRestElementVoice1 = 37;
// The rest's voice rank by its item's stem code: a lower voice (3) takes the
// lower layer next to the middle line, as the upper voice (4) takes the upper.
constexpr std::uint8_t kRankOfStemCode[] = {0, 0, 0, 3, 4, 5};
constexpr float kRestDotLength = 0.01f;

std::uint8_t restRankOfStemCode(std::uint8_t code)
{
    return code < std::size(kRankOfStemCode) ? kRankOfStemCode[code] : 0;
}

// The counts of the notes a rest must clear: those sounding with it; for a
// whole-measure rest, drawn at the measure's centre, those sounding at and
// just before the measure's middle, not a low note at its end.
struct Sounding_span {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

Sounding_span soundingWith(const Score_rhythm_table& table, std::uint32_t count, std::uint8_t voice, bool whole_measure)
{
    const Score_rhythm_item* own = table.findItem(count, 0, voice);
    const std::uint64_t length = own != nullptr ? std::max<std::uint64_t>(own->measureLength(), 1) : 1;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (whole_measure) {
        const std::uint64_t middle = count + length / 2;
        return {static_cast<std::uint32_t>(std::min(middle > 0 ? middle - 1 : 0, kMax)),
                static_cast<std::uint32_t>(std::min(middle + 1, kMax))};
    }
    return {count, static_cast<std::uint32_t>(std::min<std::uint64_t>(count + length, kMax))};
}

std::int32_t roundDegrees(float value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

bool isOdd(std::int32_t degree)
{
    return degree % 2 != 0;
}

}  // namespace

Score_obj_rest::~Score_obj_rest() = default;

Score_object* Score_obj_rest::clone() const
{
    auto* copy = new Score_obj_rest(*this);
    // As copyTo does: an edit in progress is not copied.
    copy->m_editing_text.clear();
    return copy;
}

const char* Score_obj_rest::typeName() const
{
    return "rest";
}

std::int32_t Score_obj_rest::objectKind() const
{
    return kObjectKindRest;
}

bool Score_obj_rest::isRest() const
{
    return true;
}

bool Score_obj_rest::isTacet() const
{
    return m_is_tacet;
}

bool Score_obj_rest::isPartTm() const
{
    return m_part_tm;
}

std::int32_t Score_obj_rest::voice() const
{
    return m_voice;
}

std::int32_t Score_obj_rest::flagCount() const
{
    return m_beam_level;
}

std::int32_t Score_obj_rest::stemEndDegree(Score_pasteup_ctx&, bool) const
{
    return kStemEndDegree;
}

float Score_obj_rest::columnX(Score_pasteup_ctx& ctx) const
{
    return ctx.m_frame != nullptr ? ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), 0, 0) : 0.0f;
}

float Score_obj_rest::stemX(Score_pasteup_ctx& ctx) const
{
    return columnX(ctx);
}

float Score_obj_rest::anchorY(Score_pasteup_ctx& ctx)
{
    return originY(ctx);
}

const Canvas_glyph_define* Score_obj_rest::restGlyph(const Score_pasteup_ctx& ctx) const
{
    return ctx.m_layout != nullptr ? &ctx.m_layout->glyph(m_glyph_id, m_is_cues) : nullptr;
}

float Score_obj_rest::originX(Score_pasteup_ctx& ctx, bool relative_or_detached) const
{
    const float beside = m_is_meas_rest ? 0.0f : m_horizontal_offset * staffSpace(ctx);
    if (relative_or_detached)
        return beside;
    if (m_is_meas_rest && ctx.m_frame != nullptr && ctx.m_layout != nullptr) {
        const Canvas_glyph_define* g = restGlyph(ctx);
        return ctx.m_frame->restCentreX(*ctx.m_layout) - (g != nullptr ? g->m_x_to_center : 0.0f);
    }
    return columnX(ctx) + beside;
}

float Score_obj_rest::besideHeadsOffset(const Score_pasteup_ctx& ctx) const
{
    const Canvas_glyph_define* g = restGlyph(ctx);
    const float space = staffSpace(ctx);
    if (g == nullptr || ctx.m_layout == nullptr || !(space > 0.0f))
        return 0.0f;
    const float head = ctx.m_layout->glyph(kGlyphQuarterNotehead, m_is_cues).m_right_extent;
    return (staffScaling(ctx) * (head + restExtents(ctx, *g).left)) / space + kBesideHeadsSpaces;
}

float Score_obj_rest::originY(const Score_pasteup_ctx& ctx) const
{
    const Score_sys_staff* staff = contextStaff(ctx);
    const float line = staff != nullptr ? staff->m_line_spc : 0.0f;
    return static_cast<float>(m_staff_deg) * line / 2.0f + m_staff_dis * staffSpace(ctx);
}

// The 128th rest's text, or for the shorter rests drawn with its glyph the
// font's character as many rests further on as they have hooks more.
ustring Score_obj_rest::restText(const Canvas_glyph_define& g) const
{
    if (m_glyph_id != kGlyph128thRest || m_beam_level <= k128thRestHooks || g.m_glyph_text.size() != 1 ||
        g.m_glyph_text[0] != kFontRest128th)
        return g.m_glyph_text;
    return ustring(1, char16_t(kFontRest128th + (m_beam_level - k128thRestHooks)));
}

Score_obj_rest::Rest_extents Score_obj_rest::restExtents(const Score_pasteup_ctx& ctx,
                                                         const Canvas_glyph_define& g) const
{
    Rest_extents extents{g.m_left_extent, g.m_right_extent, g.m_above_extent, g.m_below_extent};
    if (m_glyph_id != kGlyph128thRest || m_beam_level <= k128thRestHooks || ctx.m_layout == nullptr)
        return extents;
    // Each hook more adds what the 128th rest adds to the 64th: as much width
    // and as much height, below the glyph for the first hook more and above
    // it for the others, as the font's shorter rests grow.
    const Canvas_glyph_define& shorter = ctx.m_layout->glyph(kGlyph64thRest, m_is_cues);
    const float wider = std::max(0.0f, g.m_right_extent - shorter.m_right_extent);
    const float taller =
        std::max(0.0f, g.m_above_extent + g.m_below_extent - shorter.m_above_extent - shorter.m_below_extent);
    const auto more = static_cast<float>(m_beam_level - k128thRestHooks);
    extents.right += more * wider;
    extents.below += taller;
    extents.above += (more - 1.0f) * taller;
    return extents;
}

void Score_obj_rest::chooseGlyph(std::uint32_t count, std::uint32_t divis)
{
    std::uint32_t base = count;
    m_dot_count = 0;
    for (const Rest_dot_pattern& pattern : kRestDotPatterns) {
        if (count % pattern.factor == 0) {
            base = count / pattern.factor * pattern.undotted;
            m_dot_count = pattern.dots;
            break;
        }
    }
    m_beam_level = 0;
    m_ledger_half = false;
    m_ledger_whole = false;
    const std::uint64_t value = 4ull * divis / base;
    m_glyph_id = kRestGlyphFallback;
    for (const Rest_glyph& entry : kRestGlyphs) {
        if (entry.value == value) {
            m_glyph_id = entry.glyph;
            m_beam_level = entry.hooks;
            break;
        }
    }
    if (m_glyph_id == kRestGlyphFallback) {
        const double ratio = static_cast<double>(divis) / (4.0 * base);
        const double hooks = ratio > 1.0 ? std::floor(std::log2(ratio) + 1e-9) : 0.0;
        m_beam_level = hooks > 255.0 ? 255 : static_cast<std::uint8_t>(hooks);
    }
    m_ledger_whole = m_glyph_id == kGlyphDblWholeRest || m_glyph_id == kGlyphWholeRest;
    m_ledger_half = m_glyph_id == kGlyphHalfRest;
}

void Score_obj_rest::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    m_is_meas_rest = false;
    m_is_cues = false;
    m_is_tacet = false;
    m_voice = 1;
    if (packet.canHaveProperty(PROP_VOICE))
        packet.getRaw(PROP_VOICE, &m_voice);
    if (packet.canHaveProperty(PROP_HIDDEN_REST))
        packet.getBool(PROP_HIDDEN_REST, m_hidden);

    std::uint32_t count = 0;
    std::uint32_t divis = 1;
    std::uint8_t rank = 0;
    const Score_rhythm_table* table = ctx.m_measure != nullptr ? ctx.m_measure->m_rhythm_table : nullptr;
    if (table != nullptr) {
        const Score_sys_staff* staff = contextStaff(ctx);
        m_tab_hidden = staff != nullptr && staff->isTablature() && !staff->m_staff_tab_only;
        const Score_rhythm_item* item = table->findItem(static_cast<std::uint32_t>(m_rh_count), 0, m_voice);
        if (item == nullptr) {
            logMessage(kLogErrors, u"Score_obj_rest::process(): rest info not found (%d, voice %d)", 0,
                       static_cast<int>(m_voice));
            return;
        }
        m_score_objnum = static_cast<std::int32_t>(item->m_objnum);
        rank = restRankOfStemCode(item->m_stem_code);
        // The notated value: a tuplet's rest is drawn as the value it is written as.
        count = item->m_ndur_count;
        divis = item->m_ndur_divis;
        m_is_cues = item->m_cue;
        m_is_tacet = item->m_tacet;
        m_over_timesig = item->m_overflow;
        if (table->voiceItemCount(m_voice) == 1) {
            Score_timesig timesig = table->m_timesig;
            bool known = table->m_timesig_known;
            if (!known && ctx.m_part != nullptr && ctx.m_frame != nullptr) {
                const Score_rhythm_part_env env(*ctx.m_part);
                const auto staff_num = static_cast<std::uint8_t>(ctx.m_staff_num > 0 ? ctx.m_staff_num : 1);
                known = env.timesigAt(staff_num, Score_pos(static_cast<std::uint32_t>(ctx.m_frame->m_marker), 0, 1),
                                      timesig);
            }
            const Score_dur& length = timesig.m_measure_length;
            // Cross-multiplied: no division by a divisor read from a file.
            const bool fills = known && item->m_ndur_divis != 0 && length.m_divis != 0 &&
                               std::uint64_t{item->m_ndur_count} * length.m_divis ==
                                   std::uint64_t{length.m_count} * item->m_ndur_divis;
            m_is_meas_rest = fills;
            if (ctx.m_box != nullptr)
                ctx.m_box->m_rest_measure = fills;
        }
    } else {
        if (packet.canHaveProperty(PROP_DURATION_COUNT))
            packet.getUInt32(PROP_DURATION_COUNT, count);
        if (packet.canHaveProperty(PROP_DURATION_DIVIS))
            packet.getUInt32(PROP_DURATION_DIVIS, divis);
    }

    if (divis == 0) {
        logMessage(kLogErrors, u"Rest with duration divisor 0 skipped.");
        return;
    }
    if (const std::uint32_t common = gcd(count, divis); common > 0) {
        count /= common;
        divis /= common;
    }
    if (count == 0) {
        logMessage(kLogErrors, u"Rest with duration of 0.");
        return;
    }
    chooseGlyph(count, divis);
    if (m_is_meas_rest) {
        m_glyph_id = kGlyphWholeRest;
        m_dot_count = 0;
        m_beam_level = 0;
        m_ledger_half = false;
        m_ledger_whole = true;
    }

    m_staff_deg = 0;
    m_horizontal_offset = 0.0f;
    if (rank >= 1 && rank <= 6)
        m_staff_deg = kRankDegree[rank] - (m_glyph_id == kGlyphWholeRest ? kWholeRestDrop : 0);
    m_staff_dis = 0.0f;
    if (readFloat(packet, PROP_STAFF_DISTANCE, m_staff_dis))
        m_fixed_staff_dis = true;
    if (rank != 0 && table != nullptr)
        placeByRank(ctx, rank);
    if (rank == kInnerRank || m_staff_dis != 0.0f)
        m_staff_deg = 0;
    if (rank == kInnerRank && m_staff_dis == 0.0f && table != nullptr)
        placeInnerVoice(ctx);
    if (rank != 0 && rank != kInnerRank && m_staff_dis != 0.0f && table != nullptr)
        clearOtherVoices(ctx, rank);

    position.m_voice = m_voice;
    if (const Canvas_glyph_define* g = restGlyph(ctx)) {
        // The room the rest is drawn in, its dots included (getBounds), and a
        // clearance on each side, so that neither the rest nor a dot reaches
        // the next item or the barline.
        TBounds bounds;
        getBounds(ctx, bounds, true);
        const float clear = ctx.m_layout != nullptr ? ctx.m_layout->spacesToUnits(kRestClearSpaces) : 0.0f;
        position.m_right_space = std::max(restExtents(ctx, *g).right, bounds.right) + clear;
        position.m_left_space = std::max(restExtents(ctx, *g).left, -bounds.left) + clear;
    }
    if (ctx.m_layout != nullptr)
        position.left_frame_min = ctx.m_layout->spaceSize() * ctx.m_layout->glyphSet(m_is_cues).m_meas_start_space;
}

void Score_obj_rest::placeByRank(Score_pasteup_ctx& ctx, std::uint8_t rank)
{
    const Score_rhythm_table& table = *ctx.m_measure->m_rhythm_table;
    const Canvas_glyph_define* g = restGlyph(ctx);
    const float degree = ctx.m_layout != nullptr ? ctx.m_layout->spaceSize() / 2.0f : 0.0f;
    if (g == nullptr || degree <= 0.0f)
        return;
    const auto count = static_cast<std::uint32_t>(std::max(m_rh_count, 0));
    const Score_rhythm_item* other = table.findOtherVoiceItem(count, m_voice);
    const bool on_line = m_ledger_whole || m_ledger_half;
    // The notes sounding with the rest, not those of the whole measure: a
    // low note elsewhere in the bar (or after a clef change) leaves it be.
    const Sounding_span span = soundingWith(table, count, m_voice, m_is_meas_rest);
    if (rank <= 3) {
        const std::int32_t above = roundDegrees(restExtents(ctx, *g).above / degree);
        const std::int32_t e = std::max(above, kMinLayerClearance);
        // Only the notes sounding with the rest: one beside it (or none)
        // leaves it at its layer's degree.
        m_staff_deg = std::min(m_staff_deg, table.lowestTopDuring(span.start, span.end) - e);
        if (on_line && isOdd(m_staff_deg))
            --m_staff_deg;
        if (other != nullptr)
            m_staff_deg = std::min(m_staff_deg, other->m_column_bottom - std::max(kOtherVoiceClearance, above));
    } else {
        m_staff_deg = std::max(m_staff_deg, static_cast<std::int32_t>(table.highestTopDuring(span.start, span.end)));
        if (on_line && isOdd(m_staff_deg))
            ++m_staff_deg;
        if (other != nullptr) {
            const std::int32_t below = roundDegrees(restExtents(ctx, *g).below / degree);
            m_staff_deg = std::max(m_staff_deg, other->m_column_top + std::max(kOtherVoiceClearance, below));
        }
    }
}

bool Score_obj_rest::voiceRoom(Score_pasteup_ctx& ctx, Voice_room& room) const
{
    const Canvas_glyph_define* g = restGlyph(ctx);
    const float degree = ctx.m_layout != nullptr ? ctx.m_layout->spaceSize() / 2.0f : 0.0f;
    if (g == nullptr || degree <= 0.0f)
        return false;
    room.table = ctx.m_measure->m_rhythm_table;
    const auto count = static_cast<std::uint32_t>(std::max(m_rh_count, 0));
    const Sounding_span span = soundingWith(*room.table, count, m_voice, m_is_meas_rest);
    room.start = span.start;
    room.end = span.end;
    const Rest_extents extents = restExtents(ctx, *g);
    room.above = roundDegrees(extents.above / degree);
    room.below = roundDegrees(extents.below / degree);
    return true;
}

void Score_obj_rest::clearOtherVoices(Score_pasteup_ctx& ctx, std::uint8_t rank)
{
    // The place the file or a drag gives stands unless the rest would meet
    // the notes of another voice sounding with it: then it moves past them on
    // its voice's side, as far as placeByRank keeps it from them.
    Voice_room room;
    if (!voiceRoom(ctx, room))
        return;
    std::int32_t bottom = 0;
    std::int32_t top = 0;
    if (!room.table->otherVoicesSpanDuring(room.start, room.end, m_voice, bottom, top))
        return;
    const std::int32_t above = room.above;
    const std::int32_t below = room.below;
    const std::int32_t at = roundDegrees(m_staff_dis * 2.0f);
    // A head reaches a degree above and below its place.
    if (at + above < bottom - 1 || at - below > top + 1)
        return;
    const bool on_line = m_ledger_whole || m_ledger_half;
    std::int32_t moved = at;
    if (rank <= 3) {
        moved = bottom - std::max(kOtherVoiceClearance, above);
        if (on_line && isOdd(moved))
            --moved;
    } else {
        moved = top + std::max(kOtherVoiceClearance, below);
        if (on_line && isOdd(moved))
            ++moved;
    }
    m_staff_dis = static_cast<float>(moved) / 2.0f;
}

void Score_obj_rest::placeInnerVoice(Score_pasteup_ctx& ctx)
{
    // On the middle line unless that meets the notes sounding with the rest:
    // then no further than clear of them, under the voices numbered before
    // it and over those after it; where the gap between them is too narrow,
    // in its middle.
    Voice_room room;
    if (!voiceRoom(ctx, room))
        return;
    const Score_rhythm_table& table = *room.table;
    const std::int32_t above = room.above;
    const std::int32_t below = room.below;
    std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int32_t bottom = 0;
    std::int32_t top = 0;
    if (table.voicesHeadsDuring(room.start, room.end, m_voice, false, bottom, top))
        highest = bottom - kInnerVoiceGap - above;
    if (table.voicesHeadsDuring(room.start, room.end, m_voice, true, bottom, top))
        lowest = top + kInnerVoiceGap + below;
    // Both limits are set when they cross. In the middle of the gap the rest
    // keeps clear of the heads while the crossing is less than the half space
    // kept free on each side; past that it stands beside them, right of them.
    std::int32_t at = lowest <= highest ? std::clamp(0, lowest, highest) : lowest + (highest - lowest) / 2;
    if (lowest - highest >= 2 * (kInnerVoiceGap - 1))
        m_horizontal_offset = besideHeadsOffset(ctx);
    // A rest drawn on a line keeps to a line: the neighbour that meets the
    // voices around it least.
    if ((m_ledger_whole || m_ledger_half) && isOdd(at)) {
        const auto overlap = [&](std::int32_t x) {
            return std::max<std::int64_t>(0, std::int64_t{x} - highest) +
                   std::max<std::int64_t>(0, std::int64_t{lowest} - x);
        };
        at = overlap(at - 1) <= overlap(at + 1) ? at - 1 : at + 1;
    }
    m_staff_deg = at;
}

void Score_obj_rest::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    const Canvas_glyph_define* g = restGlyph(ctx);
    if (m_tab_hidden || g == nullptr)
        return;
    const float s = staffScaling(ctx);
    const float b0 = originX(ctx, relative_to_column);
    const float y0 = originY(ctx);
    const Rest_extents extents = restExtents(ctx, *g);
    bounds.right = b0 + s * extents.right;
    if (m_dot_count > 0) {
        const Canvas_glyphset& set = ctx.m_layout->glyphSet(m_is_cues);
        bounds.right += set.m_dot_x_from_note + static_cast<float>(m_dot_count - 1) * set.m_dot_x_from_dot +
                        set.m_dot_diameter / 2.0f;
    }
    bounds.left = b0 - s * extents.left;
    bounds.above = y0 + s * extents.above;
    bounds.below = y0 - s * extents.below;
}

void Score_obj_rest::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    const Canvas_glyph_define* g = restGlyph(ctx);
    if (m_tab_hidden || g == nullptr || (canvas == nullptr && !options.m_collect_regions))
        return;
    const bool reveal = ctx.m_layout->m_reveal_hidden;
    // A hidden rest is never printed; on screen it shows when revealed.
    if (m_hidden && !(canvas != nullptr && canvas->screenMode() && (options.m_override_colour || reveal)))
        return;

    if (canvas != nullptr)
        canvas->colorInit(options);
    if (canvas != nullptr && options.m_override_colour) {
        canvas->setElementColor(options.m_override_element);
    } else if (canvas != nullptr && canvas->screenMode() && canvas->isPlainDraw(options)) {
        const Score_sys_staff* staff = contextStaff(ctx);
        std::int32_t element = kElementDefault;
        if (m_hidden)
            element = kElementRevealedHidden;
        else if (m_over_timesig)
            element = kRestElementRhythmicError;
        else if (staff != nullptr && staff->m_is_trigger_staff)
            element = kRestElementTrigger;
        else if (options.m_voice_colouring && m_voice >= 1 && m_voice <= 8)
            element = kRestElementVoice1 + (m_voice - 1) % 4;
        canvas->setElementColor(element);
    }

    const float s = staffScaling(ctx);
    const float b0 = originX(ctx, options.m_detached);
    const float y0 = originY(ctx);
    if ((m_ledger_whole || m_ledger_half) && !options.m_collect_regions)
        drawLedger(ctx, *g, b0);
    const float x = b0 + s * g->m_x_offset;
    const float y = y0 + s * g->m_y_offset;
    if (options.m_collect_regions) {
        auto& mutable_options = const_cast<Score_draw_opts&>(options);
        const Rest_extents extents = restExtents(ctx, *g);
        const TRect rect{b0 - s * extents.left, y0 - s * extents.below, s * (extents.left + extents.right),
                         s * (extents.above + extents.below)};
        mutable_options.m_regions.push_back(Score_draw_region{kObjsubRestGlyph, m_glyph_id, rect});
        mutable_options.m_region_rects.push_back(rect);
    } else {
        canvas->textPos(x, y, s);
        canvas->showTextWithFont(g->m_font, restText(*g));
    }
    drawDots(ctx, options, *g, b0, y0);
}

void Score_obj_rest::drawLedger(Score_pasteup_ctx& ctx, const Canvas_glyph_define& g, float b0)
{
    const Score_sys_staff* staff = contextStaff(ctx);
    if (staff == nullptr)
        return;
    const std::int32_t line = m_staff_deg + (m_ledger_whole ? 2 : 0);
    float h = 0.0f;
    if (line > staff->topStafflineDegree() || line < staff->bottomStafflineDegree())
        h = static_cast<float>(line) / 2.0f;
    if (m_staff_dis != 0.0f && h == 0.0f)
        h = (m_ledger_whole ? 2.0f : 0.0f) / 2.0f;
    h += m_staff_dis;
    if (h == 0.0f)
        return;
    const Canvas_glyphset& set = ctx.m_layout->glyphSet(m_is_cues);
    Canvas_output& canvas = *ctx.m_canvas;
    const float y = staff->m_spc * h;
    canvas.setOption(kOptionButtCaps);
    canvas.setLineWidth(set.m_staffline_thickness);
    canvas.beginPath();
    canvas.moveTo(b0 - set.m_ledger_line_left, y);
    canvas.lineTo(b0 + g.m_right_extent + set.m_ledger_line_right, y);
    canvas.closePath();
    canvas.stroke();
}

void Score_obj_rest::drawDots(Score_pasteup_ctx& ctx, const Score_draw_opts& options, const Canvas_glyph_define& g,
                              float b0, float y0)
{
    if (m_dot_count == 0)
        return;
    const Canvas_glyphset& set = ctx.m_layout->glyphSet(m_is_cues);
    const float s = staffScaling(ctx);
    Canvas_output* canvas = ctx.m_canvas;
    float x = s * restExtents(ctx, g).right + b0 + set.m_dot_x_from_note;
    const float y = y0 + set.m_dot_y_from_line;
    const bool collect = options.m_collect_regions || canvas == nullptr;
    if (!collect) {
        canvas->setOption(kOptionRoundCaps);
        canvas->setLineWidth(s * set.m_dot_diameter);
    }
    for (std::uint8_t i = 0; i < m_dot_count; ++i) {
        if (collect) {
            auto& mutable_options = const_cast<Score_draw_opts&>(options);
            const TRect rect{x, y, 1.0f, 1.0f};
            mutable_options.m_regions.push_back(Score_draw_region{kObjsubFirstDot + i, 1, rect});
            mutable_options.m_region_rects.push_back(rect);
        } else {
            canvas->beginPath();
            canvas->moveTo(x, y);
            canvas->lineRel(kRestDotLength, 0.0f);
            canvas->stroke();
        }
        x += set.m_dot_x_from_dot;
    }
}

void Score_obj_rest::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    Score_obj_basic::dragpointDrag(ctx, drag);
    if (m_staff_dis != 0.0f)
        m_staff_deg = 0;
}

void Score_obj_rest::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    dragpointDrag(ctx, drag);
}

void Score_obj_rest::attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y)
{
    x = columnX(ctx);
    y = 0.0f;
    if (request.m_kind == Score_attach_kind::BracketAtHeads && request.m_end == Score_attach_end::End) {
        if (const Canvas_glyph_define* g = restGlyph(ctx))
            x += kBracketEndShare * staffScaling(ctx) * restExtents(ctx, *g).right;
    }
}

bool Score_obj_rest::connectorBounds(Score_pasteup_ctx&, TBounds&, TBounds&, std::int32_t level)
{
    return m_hidden && level == static_cast<std::int32_t>(defaultObjectLevel(kSlurKind));
}
