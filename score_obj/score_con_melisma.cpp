#include "score_obj/score_con_melisma.h"

#include "graphics/canvas_output.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>

namespace {

// The lyrics' text style and level kind; a syllable's level lies within
// kSyllableLevelRange above the kind's.
constexpr std::uint32_t kLyricStyle = 13;
constexpr std::int32_t kLyricLevelKind = 13;
constexpr std::uint32_t kSyllableLevelRange = 20;
// Staff spaces.
constexpr float kGapBeforeSyllable = 1.0f;
constexpr float kPastPlainNote = 1.125f;
constexpr float kWithoutEnd = 5.0f;
// A gap wider than this many spaces gets a further hyphen.
constexpr float kHyphenRepeatSpaces = 12.0f;
constexpr int kMaxHyphens = 64;
// Of the x-height, above the syllable's attachment height.
constexpr float kHyphenRise = 0.4375f;
// Page units.
constexpr float kHyphenLength = 3.0f;
constexpr float kExtenderWidth = 0.25f;
constexpr float kHyphenWidth = 0.5f;

// The frame's count for a position; positions of another divisor are
// converted to the frame's LCM (the start and end counts pass unchanged).
std::uint32_t frameCount(const Score_frame& frame, const Score_pos& pos)
{
    if (pos.m_count >= kMeasureEndCount || pos.m_divis == 0 || frame.m_rhythmic_lcm <= 0 ||
        pos.m_divis == static_cast<std::uint32_t>(frame.m_rhythmic_lcm))
        return pos.m_count;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(pos.m_count) *
                                      static_cast<std::uint32_t>(frame.m_rhythmic_lcm) / pos.m_divis);
}

}  // namespace

Score_con_melisma::~Score_con_melisma() = default;

Score_connector* Score_con_melisma::clone() const
{
    return new Score_con_melisma(*this);
}

const char* Score_con_melisma::typeName() const
{
    return "melisma";
}

void Score_con_melisma::process(Score_pasteup_ctx& ctx, Score_document&)
{
    if (ctx.m_canvas != nullptr && ctx.m_layout != nullptr) {
        Canvas_style_ref* style = ctx.m_layout->selectStyleFont(*ctx.m_canvas, kLyricStyle);
        m_lyric_x_height = ctx.m_canvas->measureTextImage(style, u"x").top;
    }
    setObjectLevel(kLyricLevelKind, 0);
}

bool Score_con_melisma::endPoints(Score_pasteup_ctx& ctx, float& x0, float& x1, float& y) const
{
    if (ctx.m_system == nullptr)
        return false;
    Score_system& system = *ctx.m_system;
    const Score_sys_staff* staff = system.getStaff(m_staff_idx);
    if (staff == nullptr)
        return false;
    ctx.m_staff_idx = m_staff_idx;
    if (m_start.cp_nframe == Pos::kNoFrame)
        return m_word_continuation && carriedHyphenPoints(ctx, x0, x1, y);
    Score_frame* start_frame = system.getFrame(m_start.cp_nframe);
    Score_object* start = startObject(system);
    // The start point is the syllable's answer: without it there is no line.
    if (start_frame == nullptr || start == nullptr)
        return false;
    ctx.m_frame = start_frame;
    ctx.m_box = system.getBox(m_start.cp_nframe, m_staff_idx);
    const float space = staff->m_spc;
    Score_attach_request request;
    request.m_kind = Score_attach_kind::Melisma;
    request.m_side = m_conn_above ? Score_attach_side::Above : Score_attach_side::Below;
    request.m_end = Score_attach_end::Start;
    float ax = 0.0f;
    float ay = 0.0f;
    start->attachPoint(ctx, request, ax, ay);
    x0 = ax + start_frame->m_x;
    y = ay + staff->m_center;

    Score_object* end = endObject(system);
    const bool syllable = end != nullptr && end->spanContainsValue(kLyricLevelKind, kSyllableLevelRange);
    const Score_pos& end_pos = m_end.cp_pos;
    Score_frame* end_frame = nullptr;
    if (end_pos.m_marker != kNoMarker) {
        end_frame = system.findFrameByMeasure(static_cast<std::int32_t>(end_pos.m_marker));
        if (end_frame != nullptr) {
            const float x = end_frame->m_x + end_frame->xForPosition(frameCount(*end_frame, end_pos), 0, 0);
            x1 = m_word_continuation || syllable ? x - kGapBeforeSyllable * space : x + kPastPlainNote * space;
        } else {
            Score_frame* last = system.findFrameByMeasure(system.m_last_marker);
            if (last == nullptr)
                return false;
            x1 = last->m_x + last->xForPosition(kMeasureEndCount, 0, 0);
        }
    } else {
        x1 = x0 + kWithoutEnd * space;
    }

    if (!m_word_continuation)
        x1 = std::min(x1, nextSyllableStart(ctx, *start, x0, x1));
    if (m_word_continuation) {
        y += m_lyric_x_height * kHyphenRise;
        Score_frame* frame = end_frame != nullptr ? end_frame : system.getFrame(m_end.cp_nframe);
        if (end != nullptr && frame != nullptr) {
            ctx.m_frame = frame;
            ctx.m_box = system.getBox(m_end.cp_nframe, m_staff_idx);
            request.m_end = Score_attach_end::End;
            end->attachPoint(ctx, request, ax, ay);
            x1 = ax + frame->m_x;
        }
    }
    return true;
}

float Score_con_melisma::nextSyllableStart(Score_pasteup_ctx& ctx, const Score_object& start, float x0, float x1) const
{
    Score_system& system = *ctx.m_system;
    Score_attach_request request;
    request.m_kind = Score_attach_kind::Melisma;
    request.m_side = Score_attach_side::Below;
    request.m_end = Score_attach_end::End;
    for (std::size_t f = m_start.cp_nframe; f < system.m_frames.size(); ++f) {
        Score_frame& frame = system.m_frames[f];
        if (frame.m_x > x1)
            break;
        Score_box* box = system.getBox(static_cast<std::int32_t>(f), m_staff_idx);
        if (box == nullptr)
            continue;
        ctx.m_frame = &frame;
        ctx.m_box = box;
        for (const auto& object : box->m_objects) {
            if (object.get() == &start || object->m_object_level != start.m_object_level)
                continue;
            float ax = 0.0f;
            float ay = 0.0f;
            object->attachPoint(ctx, request, ax, ay);
            if (ax + frame.m_x > x0)
                x1 = std::min(x1, ax + frame.m_x);
        }
    }
    return x1;
}

bool Score_con_melisma::carriedHyphenPoints(Score_pasteup_ctx& ctx, float& x0, float& x1, float& y) const
{
    Score_system& system = *ctx.m_system;
    const Score_sys_staff* staff = system.getStaff(m_staff_idx);
    Score_frame* first = system.findFrameByMeasure(system.m_first_marker);
    Score_frame* frame = system.getFrame(m_end.cp_nframe);
    Score_object* end = endObject(system);
    if (staff == nullptr || first == nullptr || frame == nullptr || end == nullptr)
        return false;
    ctx.m_frame = frame;
    ctx.m_box = system.getBox(m_end.cp_nframe, m_staff_idx);
    Score_attach_request request;
    request.m_kind = Score_attach_kind::Melisma;
    request.m_side = Score_attach_side::Below;
    request.m_end = Score_attach_end::End;
    float ax = 0.0f;
    float ay = 0.0f;
    end->attachPoint(ctx, request, ax, ay);
    x0 = first->m_x;
    x1 = ax + frame->m_x;
    y = ay + staff->m_center + m_lyric_x_height * kHyphenRise;
    return x1 > x0;
}

void Score_con_melisma::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    if (!endPoints(ctx, x0, x1, y0))
        return;
    if (options.m_outline_only) {
        options.m_outline.push_back(TPoint{x0, y0});
        options.m_outline.push_back(TPoint{x1, y0});
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    canvas.setLineWidth(m_word_continuation ? kHyphenWidth : kExtenderWidth);
    canvas.setOption(kOptionButtCaps);
    const float y = canvas.snapToPixelCenter(y0);
    canvas.beginPath();
    if (m_word_continuation) {
        // One hyphen centred in the gap; a long gap gets more, spread evenly.
        const Score_sys_staff* staff = ctx.m_system->getStaff(m_staff_idx);
        const float repeat = staff != nullptr ? kHyphenRepeatSpaces * staff->m_spc : 0.0f;
        const int count = repeat > 0.0f ? std::clamp(static_cast<int>((x1 - x0) / repeat), 1, kMaxHyphens) : 1;
        for (int i = 0; i < count; ++i) {
            const float middle = x0 + (x1 - x0) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            canvas.moveTo(middle - kHyphenLength / 2.0f, y);
            canvas.lineTo(middle + kHyphenLength / 2.0f, y);
        }
    } else {
        canvas.moveTo(x0, y);
        canvas.lineTo(x1, y);
    }
    canvas.stroke();
}
