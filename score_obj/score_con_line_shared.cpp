#include "score_obj/score_con_line_shared.h"

#include "score/document/score_sys_staff.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole periods in a span, counted with a little slack so that a span of
// exactly k periods gives k despite rounding.
float wholePeriods(float span, float period)
{
    return std::floor(span / period + 1.0e-4f);
}

// A period that is not positive, or a span so long that the count would not
// fit, gives this many pieces; the caller's least count applies.
constexpr float kMostPieces = 100000.0f;

float pieceCount(float span, float period)
{
    if (!(period > 0.0f))
        return 0.0f;
    return std::min(wholePeriods(span, period), kMostPieces);
}

}  // namespace

float regionLineY(const Score_sys_staff& staff, bool above, float adjust_y, bool cursor_preview)
{
    const float y = above ? staff.barlineTopY() + kLineStaffGap * staff.m_spc
                          : staff.barlineBottomY() - kLineStaffGap * staff.m_spc;
    return cursor_preview ? y : y + adjust_y;
}

float regionLineEndX(Score_pasteup_ctx& ctx, const Score_connector& line, bool at_start, bool detached,
                     Score_attach_kind kind, float space)
{
    Score_system& system = *ctx.m_system;
    const Score_connector::Pos& anchor = at_start ? line.m_start : line.m_end;
    Score_object* object = at_start ? line.startObject(system) : line.endObject(system);
    Score_frame* frame = system.getFrame(anchor.cp_nframe);
    if (object == nullptr || frame == nullptr || detached)
        return at_start ? system.xAtPosition(anchor.cp_pos) : system.xAtPosition(anchor.cp_pos) - 0.5f * space;
    ctx.m_frame = frame;
    Score_attach_request request;
    request.m_kind = kind;
    request.m_end = at_start ? Score_attach_end::Start : Score_attach_end::End;
    request.m_side = line.m_conn_above ? Score_attach_side::Above : Score_attach_side::Below;
    float x = 0.0f;
    float y = 0.0f;
    object->attachPoint(ctx, request, x, y);
    return frame->m_x + x;
}

std::vector<Line_dash> lineDashes(float d0, float end_x, float nominal_period)
{
    std::vector<Line_dash> dashes;
    const float span = end_x - d0;
    if (!(span > 0.0f))
        return dashes;
    const float n = std::max(pieceCount(span, nominal_period), 2.0f);
    const float period = span / (n + 0.5f);
    const auto count = static_cast<std::size_t>(n) + 1;
    dashes.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const float x = d0 + static_cast<float>(k) * period;
        if (x >= end_x)
            break;
        dashes.push_back(Line_dash{x, std::min(x + period / 2.0f, end_x)});
    }
    if (!dashes.empty())
        dashes.back().x1 = end_x;
    return dashes;
}

std::vector<TPoint> trillWavePoints(float x0, float end, float y, float w, float nominal_period)
{
    std::vector<TPoint> points;
    const float length = end - x0;
    if (!(length > 0.0f))
        return points;
    float n = pieceCount(length, nominal_period);
    if (n < 2.0f)
        n = 1.0f;
    const float period = length / n;
    const float lift = 0.2f * w;
    const float base = y - lift;
    const auto count = static_cast<std::size_t>(n);
    points.reserve(4 * count);
    for (std::size_t k = 0; k < count; ++k) {
        const float x = x0 + static_cast<float>(k) * period;
        if (x >= end)
            break;
        // The last piece ends at end exactly.
        const float piece = k + 1 == count ? end - x : std::min(period, end - x);
        if (piece > 0.1f * nominal_period) {
            points.push_back(TPoint{x, base});
            points.push_back(TPoint{x + piece / 4.0f, base + w / 2.0f});
            points.push_back(TPoint{x + 3.0f * piece / 4.0f, base - w / 2.0f});
            points.push_back(TPoint{x + piece, base});
        }
    }
    return points;
}
