/*
 * Writes a run of frames as plain text without changing them. dumpPasteupFrames walks the frames
 * in order, asks pasteupFrameKind for the word that opens each line, and adds the numbers through
 * appendFloat.
 */
#include "score/pasteup/score_pasteup_frames_dump.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_object.h"

#include <cstdio>

namespace {

// Adds a space, the label and the value to two decimals, so x at 3.5 gives " x=3.50". snprintf
// cuts the text at the size of the buffer.
void appendFloat(std::string& out, const char* label, float value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " %s=%.2f", label, static_cast<double>(value));
    out += buffer;
}

}  // namespace

const char* pasteupFrameKind(const Score_frame& frame)
{
    // The first match wins, and the order matters because flags overlap. A cut frame is also
    // flagged as a measure, and title and bracket frames have no staff lines, so each is tested
    // before the more general case.
    if (frame.m_is_system_header)
        return "header";
    if (frame.m_is_system_trailer)
        return "trailer";
    if (frame.m_is_cut_frame)
        return "cut";
    if (frame.m_is_mbar_rest)
        return "rest";
    if (frame.m_is_measure)
        return "measure";
    if (frame.m_draw_bracket)
        return "bracket";
    if (frame.m_frame_kind == ENUM_SYSTITLE_FIRST_PART_NAME || frame.m_frame_kind == ENUM_SYSTITLE_FIRST_PART_ABBR)
        return "title";
    if (!frame.m_has_stafflines)
        return "indent";
    return "barline";
}

std::string dumpPasteupFrames(const std::vector<Score_frame>& frames)
{
    std::string out;
    for (const Score_frame& frame : frames) {
        out += pasteupFrameKind(frame);
        out += " marker=" + std::to_string(frame.m_marker);
        if (frame.m_attached_marker != 0)
            out += " attached=" + std::to_string(frame.m_attached_marker);
        appendFloat(out, "width", frame.m_width);
        appendFloat(out, "natural", frame.m_natural_width);
        appendFloat(out, "x", frame.m_x);
        out += '\n';
        for (std::size_t i = 0; i < frame.m_boxes.size(); ++i) {
            const auto& objects = frame.m_boxes[i].m_objects;
            if (objects.empty())
                continue;
            // The index is the box's own, not a running count: with objects in boxes 0 and 2 only,
            // the lines read "box 0:" and "box 2:".
            out += "  box " + std::to_string(i) + ":";
            for (const auto& object : objects) {
                out += ' ';
                out += object->typeName();
                out += '@' + std::to_string(object->m_rh_count);
            }
            out += '\n';
        }
    }
    return out;
}
