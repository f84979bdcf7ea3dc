// Tempo mark and tempo change texts.
#include "ui/entry/ui_tempo_text.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_selection.h"
#include "score/document/score_time_maps.h"
#include "text/format.h"
#include "ui/entry/ui_text_patterns.h"

#include <numeric>
#include <vector>

// Converts tempo marks and tempo changes between packet properties and the short texts of the
// in-place box. A mark stores a beat as a fraction plus its beats per minute; a change stores a
// ratio, which is turned to or from a target bpm through tempoInForce. The rows here are compiled
// by beatPatterns in the same order, so a pattern's index also selects the row's fraction. The
// first matching row wins: "dq" must stay ahead of "q", which would read "dq=120" as the word "d"
// and a quarter note.
const Tempo_beat_name tempoBeatNames[kTempoBeatNameCount] = {
    {"sd", 3, 32},
    {"ds", 3, 32},
    {"s\\.", 3, 32},
    {"dotted[ -]sixteenth", 3, 32},
    {"s", 1, 16},
    {"16th", 1, 16},
    {"sixteenth", 1, 16},
    {"sixteenth[ -]note", 1, 16},
    {"de", 3, 16},
    {"ed", 3, 16},
    {"e\\.", 3, 16},
    {"dotted[ -]eighth", 3, 16},
    {"e", 1, 8},
    {"8th", 1, 8},
    {"eighth", 1, 8},
    {"eighth[ -]note", 1, 8},
    {"dq", 3, 8},
    {"qd", 3, 8},
    {"q\\.", 3, 8},
    {"q", 1, 4},
    {"quarter", 1, 4},
    {"quarter[ -]note", 1, 4},
    {"dh", 3, 4},
    {"hd", 3, 4},
    {"h\\.", 3, 4},
    {"dotted[ -]half", 3, 4},
    {"h", 1, 2},
    {"half", 1, 2},
    {"half[ -]note", 1, 2},
    {"dw", 3, 2},
    {"wd", 3, 2},
    {"w\\.", 3, 2},
    {"dotted[ -]whole", 3, 2},
    {"w", 1, 1},
    {"whole", 1, 1},
    {"whole[ -]note", 1, 1},
};

namespace {

constexpr std::uint16_t kTempoChangeNone = 1;
constexpr std::uint16_t kTempoChangeAccel = 2;
constexpr std::uint16_t kTempoChangeRitard = 3;
constexpr double kTempoWithoutEntry = 90.0;

const char16_t* noteLetter(std::uint32_t divis)
{
    switch (divis) {
    case 1:
        return u"w";
    case 2:
        return u"h";
    case 4:
        return u"q";
    case 8:
        return u"e";
    case 16:
        return u"s";
    default:
        return u"?";
    }
}

const std::vector<Text_pattern>& beatPatterns()
{
    static const std::vector<Text_pattern> patterns = [] {
        std::vector<Text_pattern> out;
        // Group 1 is the words before the beat, group 2 the number and group 3 the closing
        // brackets. Opening brackets fall between the groups and are dropped.
        for (const Tempo_beat_name& row : tempoBeatNames)
            out.emplace_back(std::string("^(.*?)[ \\(\\[]*") + row.m_pattern + "[ ]*[=][ ]*([0-9\\.]+)([ \\)\\]]*)$");
        return out;
    }();
    return patterns;
}

double clampTempo(float value, double low, double high)
{
    // The negated comparison also sends NaN to low.
    if (!(value > low))
        return low;
    if (!(value < high))
        return high;
    return value;
}

std::uint32_t uintOr(const Core_packet& packet, std::int32_t property, std::uint32_t fallback)
{
    // The fallback stands whenever the getter leaves the value alone.
    std::uint32_t value = fallback;
    packet.getUInt32(property, value);
    return value;
}

double doubleOr(const Core_packet& packet, std::int32_t property, double fallback)
{
    double value = fallback;
    packet.getDouble(property, value);
    return value;
}

bool boolOr(const Core_packet& packet, std::int32_t property, bool fallback)
{
    bool value = fallback;
    packet.getBool(property, value);
    return value;
}

void storeWords(Core_packet& packet, const std::string& words)
{
    // Empty words remove the property instead of storing an empty text.
    if (words.empty())
        packet.removeProperty(PROP_SCORE_TEXT);
    else
        packet.setStringUtf8(PROP_SCORE_TEXT, words);
}

}  // namespace

double tempoInForce(const Score_document& document, const Score_pos& position)
{
    const auto& map = document.timeMaps().m_tempo_map;
    // upper_bound finds the first entry after the position, so the one before it is in force; an
    // entry exactly at the position counts.
    auto it = map.upper_bound(position);
    if (it == map.begin())
        return kTempoWithoutEntry;
    --it;
    // The result is always above zero, which lets parseTempoChangeText divide by it.
    return it->second.m_bpm > 0.0 ? it->second.m_bpm : kTempoWithoutEntry;
}

void tempoText(const Core_packet& packet, ustring& out)
{
    std::uint32_t count = uintOr(packet, PROP_BEAT_COUNT, 0);
    std::uint32_t divis = std::max(1u, uintOr(packet, PROP_BEAT_DIVIS, 1));
    const double bpm = doubleOr(packet, PROP_BEATS_PER_MIN, 0.0);
    const bool shown = boolOr(packet, PROP_SHOW_TEMPO_MM, true);
    const bool parens = boolOr(packet, PROP_SHOW_TEMPO_PARENS, true);
    ustring mark;
    if (count != 0) {
        std::uint32_t g = std::gcd(count, divis);
        count /= g;
        divis /= g;
        int dots = 0;
        // One to four dots multiply a note by 3/2, 7/4, 15/8 or 31/16, so the numerator reveals
        // the dots. 15 is tested before 3 because it is also a multiple of 3. For 3/8 the count
        // becomes 2 with one dot, and reducing 2/8 gives 1/4: a dotted quarter.
        if (count % 31 == 0) {
            count = count / 31 * 16;
            dots = 4;
        } else if (count % 15 == 0) {
            count = count / 15 * 8;
            dots = 3;
        } else if (count % 7 == 0) {
            count = count / 7 * 4;
            dots = 2;
        } else if (count % 3 == 0) {
            count = count / 3 * 2;
            dots = 1;
        }
        g = std::gcd(count, divis);
        count /= g;
        divis /= g;
        // Only a single note value can be written; a beat such as 5/4 leaves the mark empty and
        // the text holds just the words.
        if (count == 1) {
            // Square brackets stand for a mark whose show property is off; parseTempoText reads
            // them back.
            if (!shown)
                mark += u'[';
            if (parens)
                mark += u'(';
            mark += noteLetter(divis);
            if (dots == 1)
                mark += u'.';
            mark += formatWideString(u"=%g", bpm);
            if (parens)
                mark += u')';
            if (!shown)
                mark += u']';
        }
    }
    out.clear();
    packet.getString(PROP_SCORE_TEXT, out);
    if (!out.empty() && !mark.empty())
        out += u' ';
    out += mark;
}

bool parseTempoText(Core_packet& packet, const ustring& text)
{
    static const Text_pattern bare("^[ ]*([0-9\\.]+)[ ]*$");
    std::uint32_t count = uintOr(packet, PROP_BEAT_COUNT, 1);
    std::uint32_t divis = uintOr(packet, PROP_BEAT_DIVIS, 4);
    double bpm = doubleOr(packet, PROP_BEATS_PER_MIN, 120.0);
    const std::string typed = typed_numbers::utf8Of(text);
    std::string words = typed;
    bool parens = false;
    bool shown = true;
    std::string number;
    std::vector<std::string> groups;
    // A bare number changes the bpm and keeps the stored beat, while the words go.
    if (bare.search(typed, groups)) {
        number = groups[1];
        words.clear();
    } else {
        const auto& patterns = beatPatterns();
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (!patterns[i].search(typed, groups))
                continue;
            // "Allegro (q=120)" gives the words "Allegro", the beat 1/4, the number "120" and ")"
            // as the closing bracket.
            words = groups[1];
            count = tempoBeatNames[i].m_count;
            divis = tempoBeatNames[i].m_divis;
            number = groups[2];
            parens = groups[3].find(')') != std::string::npos;
            // A bracketed mark without words stays shown, since hiding it would leave nothing to
            // show.
            if (groups[3].find(']') != std::string::npos && !words.empty())
                shown = false;
            break;
        }
    }
    float value = 0.0f;
    // A number that cannot be scanned keeps the old bpm; 500 is stored as 400.
    if (!number.empty() && typed_numbers::scanFloat(number, value))
        bpm = clampTempo(value, 20.0, 400.0);
    packet.setUInt32(PROP_BEAT_COUNT, count);
    packet.setUInt32(PROP_BEAT_DIVIS, divis);
    packet.setDouble(PROP_BEATS_PER_MIN, bpm);
    storeWords(packet, words);
    packet.setBool(PROP_SHOW_TEMPO_PARENS, parens);
    packet.setBool(PROP_SHOW_TEMPO_MM, shown);
    return true;
}

void tempoChangeText(const Score_document& document, const Score_selection& selection, const Core_packet& packet,
                     ustring& out)
{
    std::uint16_t type = kTempoChangeNone;
    packet.getEnumCode(PROP_TEMPO_CHANGE_TYPE, type);
    out = type == kTempoChangeAccel ? u"accel." : type == kTempoChangeRitard ? u"rit." : u"?";
    ustring words;
    if (packet.getString(PROP_SCORE_TEXT, words) == kPacketOk)
        out = words;
    // The packet holds a ratio: 1.1 at a tempo in force of 120 gives "to 132 bpm".
    const double target = doubleOr(packet, PROP_ADJUST_BPM, 0.0) * tempoInForce(document, selection.m_from_pos);
    out += formatWideString(u" to %g bpm", target);
}

bool parseTempoChangeText(const Score_document& document, const Score_selection& selection, Core_packet& packet,
                          const ustring& text)
{
    // "accel. to 132 bpm" splits into "accel." and "132"; a text of digits alone lacks the space
    // this needs and falls to the second pattern.
    static const Text_pattern withWords("^(.*?)[ ]+[to]*[ ]*([0-9\\.-]+).*$");
    static const Text_pattern numberOnly("^.*?([0-9\\.-]+).*$");
    const double inForce = tempoInForce(document, selection.m_from_pos);
    const std::string typed = typed_numbers::utf8Of(text);
    std::string words = typed;
    // A text without a number keeps the stored ratio, or 1 when there is none.
    double target = doubleOr(packet, PROP_ADJUST_BPM, 1.0) * inForce;
    std::string number;
    std::vector<std::string> groups;
    if (withWords.search(typed, groups)) {
        words = groups[1];
        number = groups[2];
    } else if (numberOnly.search(typed, groups)) {
        number = groups[1];
        words.clear();
    }
    float value = 0.0f;
    if (!number.empty() && typed_numbers::scanFloat(number, value))
        target = clampTempo(value, -400.0, 400.0);
    const double ratio = target / inForce;
    std::uint16_t type = kTempoChangeNone;
    if (ratio > 1.0) {
        type = kTempoChangeAccel;
        // A leftover "rit." would contradict a target that is now faster, so it goes and no words
        // are stored.
        if (words == "rit.")
            words.clear();
    } else if (ratio < 1.0) {
        type = kTempoChangeRitard;
        // The default words of the other direction go, with or without their period.
        if (words == "accel" || words == "accel.")
            words.clear();
    } else {
        words.clear();
    }
    packet.checkStatus(packet.setEnumCode(PROP_TEMPO_CHANGE_TYPE, type), PROP_TEMPO_CHANGE_TYPE);
    packet.setDouble(PROP_ADJUST_BPM, ratio);
    storeWords(packet, words);
    return true;
}
