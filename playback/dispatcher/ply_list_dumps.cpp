/*
 * Checks a compiled position list against the document's markers and turns note and position lists
 * into text. The check first scans the marker points for the lowest and highest marker, then walks
 * the positions until one fails. The text builders append formatted pieces to one string, and the
 * dump functions pass that string to the local file writer, so the same text can be had without a
 * file. No state is kept between calls.
 */
#include "playback/dispatcher/ply_list_dumps.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t kRhythmicNil = 0xFFFFFFFFu;
constexpr std::uint32_t kHighestCount = 0xF0000000u;

// snprintf returns the length the whole text would need, not what it stored. The append is
// therefore capped at 159 characters, the buffer less its terminator: a 200-character result adds
// its first 159, and a negative result adds nothing.
template <typename... Args>
void appendFormatted(std::string& out, const char* format, Args... args)
{
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n > 0)
        out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

void writeFile(const ustring& path, const std::string& text)
{
    std::FILE* file = std::fopen(toUtf8(path).c_str(), "w");
    if (file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

}  // namespace

bool validatePositionList(const Ply_compiler& compiler, Score_document& document,
                          const std::vector<Score_pos>& positions)
{
    (void)compiler;
    // Both ends start at the lead-in, so that marker is in range even when the document has no
    // marker points. With points 100 to 140 and the lead-in 99, the range becomes 99 to 140.
    std::uint32_t lo = kLeadInMarker;
    std::uint32_t hi = kLeadInMarker;
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        if (const auto marker = readPacketUInt32(*cursor.packet(), PROP_MARKER)) {
            lo = std::min(lo, *marker);
            hi = std::max(hi, *marker);
        }
    }
    for (const Score_pos& p : positions) {
        // The order of the tests decides which message is logged. The null marker is tested before
        // the range, and rhythmic nil before the upper limit, which it would exceed as well.
        const char16_t* fault = nullptr;
        if (p.m_marker == kNoMarker)
            fault = u"Compiler: null marker found in position list";
        else if (p.m_marker < lo)
            fault = u"Compiler: marker too small found in position list";
        else if (p.m_marker > hi)
            fault = u"Compiler: marker too large found in position list";
        else if (p.m_divis == 0)
            fault = u"Compiler: zero division found in position list at marker %u";
        else if (p.m_count == kRhythmicNil)
            fault = u"Compiler: rhythmic nil found in position list at marker %u";
        else if (p.m_count == kMeasureEndCount)
            fault = u"Compiler: rhythmic end found in position list at marker %u";
        else if (p.m_count > kHighestCount)
            fault = u"Compiler: invalid rhythmic count found in position list at marker %u";
        if (fault != nullptr) {
            logMessage(kLogErrors, fault, p.m_marker);
            return false;
        }
    }
    return true;
}

// The marker heading is written when the marker differs from the previous event's, so a list that
// returns to an earlier marker shows its heading again.
std::string noteListText(const std::vector<Ply_play_event>& events)
{
    std::string out;
    appendFormatted(out, "%u notes\n", static_cast<unsigned>(events.size()));
    std::uint32_t marker = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Ply_play_event& e = events[i];
        if (e.start.m_marker != marker) {
            marker = e.start.m_marker;
            appendFormatted(out, "==== marker %u\n", marker);
        }
        // Start and end are formatted on their own first, so that each can be padded as one
        // column. A start of 101/1/4/0 takes 11 characters with its indent and is filled up to 12.
        std::string start, end;
        appendFormatted(start, "  %u/%u/%u/%u", e.start.m_marker, e.start.m_count, e.start.m_divis,
                        e.start.m_grace_num);
        appendFormatted(end, " - %u/%u/%u", e.end.m_marker, e.end.m_count, e.end.m_divis);
        appendFormatted(out, "[%04d] p%-2d v%d", static_cast<int>(i), static_cast<int>(e.part_id), int(e.voice));
        appendFormatted(out, "%-12s%-15s %05d %s\n", start.c_str(), end.c_str(), static_cast<int>(e.track_ref),
                        toUtf8(e.pitch.toString()).c_str());
    }
    return out;
}

std::string positionListText(const std::vector<Score_pos>& positions)
{
    std::string out;
    appendFormatted(out, "%u positions\n", static_cast<unsigned>(positions.size()));
    std::uint32_t marker = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Score_pos& p = positions[i];
        if (p.m_marker != marker) {
            marker = p.m_marker;
            appendFormatted(out, "==== marker %u\n", marker);
        }
        appendFormatted(out, "[%04u] %u/%u/%u/%u\n", static_cast<unsigned>(i), p.m_marker, p.m_count, p.m_divis,
                        p.m_grace_num);
    }
    return out;
}

void dumpNoteList(const ustring& path, const std::vector<Ply_play_event>& events)
{
    writeFile(path, noteListText(events));
}

void dumpPositionList(const ustring& path, const std::vector<Score_pos>& positions)
{
    writeFile(path, positionListText(positions));
}
