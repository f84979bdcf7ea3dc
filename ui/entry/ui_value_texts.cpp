// Typed value texts and their readers.
#include "ui/entry/ui_value_texts.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_packet_text.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "ui/entry/ui_text_patterns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Translates score values between packet properties and the texts a user types for them. The
// writers fill a string from the packet, with defaults for missing properties; the readers match
// the typed text, limit the number and store it. A reader that refuses a text returns false before
// it touches the packet, while the pitch and volume readers accept any text and keep the old value
// when it holds no number. Matching rests on Text_pattern, except for swing, which scans its
// characters itself.
constexpr std::uint16_t kRepeatEnding = 4;
constexpr std::uint16_t kPauseSeconds = 2;
constexpr std::uint16_t kPauseEighths = 3;
constexpr std::uint16_t kPauseQuarters = 4;
constexpr std::uint16_t kPauseHalves = 5;
constexpr std::uint16_t kPauseWholes = 6;

struct Dynamic_name {
    const char* m_name;
    std::uint16_t m_code;
    bool m_keep_word;
};

// Searched in order. The text before a name is taken as words, so longer names must come first:
// "p" would read "pp" as the word "p" and the dynamic p. Code 9 serves both "f" and "forte"; the
// keep flag makes the spelled-out name itself the stored words.
constexpr Dynamic_name kDynamicNames[] = {
    {"mp", 7, false},  {"mf", 8, false}, {"ppppp", 2, false},  {"pppp", 3, false},  {"ppp", 4, false},
    {"pp", 5, false},  {"p", 6, false},  {"fffff", 13, false}, {"ffff", 12, false}, {"fff", 11, false},
    {"ff", 10, false}, {"f", 9, false},  {"forte", 9, true},   {"piano", 6, true},
};

// Widens byte by byte, which is right for ASCII only; the caller passes letters matched by
// [a-zA-Z]*.
ustring fromUtf8(const std::string& text)
{
    ustring out;
    for (std::size_t i = 0; i < text.size(); ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    return out;
}

void storeUtf8OrRemove(Core_packet& packet, std::int32_t property, const std::string& text)
{
    if (text.empty())
        packet.removeProperty(property);
    else
        packet.setStringUtf8(property, text);
}

// Rebuilds the score text from the packet, so the readers call it after their last property
// change.
void describeInto(Core_packet& packet)
{
    packet.setString(PROP_SCORE_TEXT, describePlaybackChange(&packet));
}

const char16_t* alterationText(std::int32_t chromat)
{
    switch (chromat) {
    case -2:
        return u"bb";
    case -1:
        return u"b";
    case 0:
        return u"";
    case 1:
        return u"#";
    case 2:
        return u"x";
    default:
        return u"?";
    }
}

std::int8_t alterationOf(const std::string& text)
{
    if (text == "#")
        return 1;
    if (text == "x")
        return 2;
    if (text == "b")
        return -1;
    if (text == "bb")
        return -2;
    return 0;
}

std::int8_t stepOfLetter(char letter)
{
    static constexpr char kLetters[] = "CDEFGAB";
    for (std::int8_t i = 0; i < 7; ++i)
        if (kLetters[i] == letter)
            return i;
    return 0;
}

}  // namespace

std::int32_t setEnumCodeIfValid(Core_packet& packet, std::int32_t property_id, std::uint16_t code)
{
    return packet.checkStatus(packet.setEnumCode(property_id, code), property_id);
}

void timeSignatureText(const Core_packet& packet, ustring& out)
{
    out.clear();
    std::vector<std::uint32_t> counts;
    std::vector<std::uint32_t> divisors;
    packet.getUInt32Vector(PROP_METER_COUNTS, counts);
    packet.getUInt32Vector(PROP_METER_DIVISORS, divisors);
    if (counts.empty() || divisors.empty())
        return;
    // Equally long lists pair up: {3, 2} over {4, 8} reads "3/4 + 2/8". Otherwise the first
    // divisor serves all counts, so {3, 2} over {8} reads "3+2/8".
    if (counts.size() == divisors.size()) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (i != 0)
                out += u" + ";
            out += formatWideString(u"%u/%u", counts[i], divisors[i]);
        }
        return;
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i != 0)
            out += u'+';
        out += formatWideString(u"%u", counts[i]);
    }
    out += formatWideString(u"/%u", divisors.front());
}

bool parseTimeSignatureText(Core_packet& packet, const ustring& text)
{
    // Only one plain fraction matches; a sum such as "3+2/8" is refused and leaves the packet as
    // it was.
    static const Text_pattern meter("^ *([0-9]+) */ *([1-9]+) *$");
    std::vector<std::string> groups;
    if (!meter.search(typed_numbers::utf8Of(text), groups))
        return false;
    std::uint32_t count = typed_numbers::toUnsigned(groups[1]);
    std::uint32_t divis = typed_numbers::toUnsigned(groups[2]);
    if (count < 1 || count > 100)
        count = 1;
    if (divis < 1 || divis > 100)
        divis = 1;
    // Note values are powers of two: "6/8" passes and "5/6" is refused.
    if (divis != 1 && divis != 2 && divis != 4 && divis != 8 && divis != 16 && divis != 32)
        return false;
    packet.setUInt32Vector(PROP_METER_COUNTS, {count});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {divis});
    return true;
}

ustring dynamicPacketText(const Core_packet& packet)
{
    std::uint16_t code = 0;
    packet.getEnumCode(PROP_DYNAMIC, code);
    ustring name = dynamicText(code);
    float tweak = 0.0f;
    // A tweak of 0.5 on "mf" reads "mf+0.5"; with the words "dolce" the result is "dolce
    // (mf+0.5)".
    if (packet.getFloat(PROP_DYNAMIC_TWEAK, tweak) == kPacketOk && tweak != 0.0f)
        name = formatWideString(u"%s%+.3g", name.c_str(), static_cast<double>(tweak));
    ustring words;
    if (packet.getString(PROP_SCORE_TEXT, words) == kPacketOk && !words.empty())
        return words + u" (" + name + u")";
    return name;
}

bool parseDynamicText(Core_packet& packet, const ustring& text)
{
    // Compiled once on first use, in the order of kDynamicNames, so that index i selects the
    // matching row below. Case is ignored.
    static const std::vector<Text_pattern> patterns = [] {
        std::vector<Text_pattern> out;
        for (const Dynamic_name& row : kDynamicNames)
            out.emplace_back(std::string("(.*?)[ \\(\\[]*(") + row.m_name + ")[ ]*([+0-9\\.-]*)[ \\)\\]]*$", true);
        return out;
    }();
    const std::string typed = typed_numbers::utf8Of(text);
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (!patterns[i].search(typed, groups))
            continue;
        // "dolce (mf+0.5)" gives the words "dolce", the name "mf" and the tweak "+0.5", so the
        // form dynamicPacketText writes can be read back.
        const Dynamic_name& row = kDynamicNames[i];
        const std::string& words = row.m_keep_word ? groups[2] : groups[1];
        const double tweak = groups[3].empty() ? 0.0 : typed_numbers::toDouble(groups[3]);
        setEnumCodeIfValid(packet, PROP_DYNAMIC, row.m_code);
        storeUtf8OrRemove(packet, PROP_SCORE_TEXT, words);
        if (tweak != 0.0 && std::isfinite(tweak))
            packet.setFloat(PROP_DYNAMIC_TWEAK, static_cast<float>(tweak));
        else
            packet.removeProperty(PROP_DYNAMIC_TWEAK);
        return true;
    }
    return false;
}

bool parseAdjustPitchText(Core_packet& packet, const ustring& text)
{
    static const Text_pattern number("^.*?([0-9\\.-]+).*$");
    bool reset = false;
    packet.getBool(PROP_ADJUST_RESET, reset);
    std::int32_t steps = 0;
    packet.getInt(PROP_ADJUST_HALF_STEPS, steps);
    std::vector<std::string> groups;
    if (number.search(typed_numbers::utf8Of(text), groups)) {
        // toInt stops at the decimal point, so "2.7" shifts by 2. A typed 0 means reset, and 15 is
        // held to 12.
        const std::int32_t n = typed_numbers::toInt(groups[1]);
        reset = n == 0;
        steps = std::clamp(n, -12, 12);
    }
    // Reset and a shift exclude each other, so storing one removes the other property.
    if (reset) {
        packet.setBool(PROP_ADJUST_RESET, true);
        packet.removeProperty(PROP_ADJUST_HALF_STEPS);
    } else {
        packet.removeProperty(PROP_ADJUST_RESET);
        // The second clamp covers steps read from the packet when no number was typed, before the
        // cast to int8.
        packet.setInt8(PROP_ADJUST_HALF_STEPS, static_cast<std::int8_t>(std::clamp(steps, -12, 12)));
    }
    describeInto(packet);
    return true;
}

bool parseAdjustVolumeText(Core_packet& packet, const ustring& text)
{
    static const Text_pattern number("^.*?([0-9\\.-]+).*$");
    bool reset = false;
    packet.getBool(PROP_ADJUST_RESET, reset);
    float decibels = 0.0f;
    packet.getFloat(PROP_ADJUST_DECIBELS, decibels);
    std::vector<std::string> groups;
    if (number.search(typed_numbers::utf8Of(text), groups)) {
        const auto value = static_cast<float>(typed_numbers::toDouble(groups[1]));
        reset = value == 0.0f;
        // Written with negated comparisons so that NaN would land on -60; a typed 20 becomes 12.
        decibels = !(value > -60.0f) ? -60.0f : !(value < 12.0f) ? 12.0f : value;
    }
    if (reset) {
        packet.setBool(PROP_ADJUST_RESET, true);
        packet.removeProperty(PROP_ADJUST_DECIBELS);
    } else {
        packet.removeProperty(PROP_ADJUST_RESET);
        packet.setFloat(PROP_ADJUST_DECIBELS, decibels);
    }
    describeInto(packet);
    return true;
}

void adjustTempoText(const Core_packet& packet, ustring& out)
{
    double ratio = 1.0;
    packet.getDouble(PROP_ADJUST_TEMPO, ratio);
    // A ratio of 1.25 shows as "25" and 0.75 as "-25"; a negative ratio is shown as if it were 0,
    // as "-100".
    out = formatWideString(u"%g", (std::max(ratio, 0.0) - 1.0) * 100.0);
}

bool parseAdjustTempoText(Core_packet& packet, const ustring& text)
{
    static const Text_pattern percent("^ *(-?[0-9\\.]+).*$");
    std::vector<std::string> groups;
    if (!percent.search(typed_numbers::utf8Of(text), groups))
        return false;
    const double value = std::clamp(typed_numbers::toDouble(groups[1]), -1000.0, 1000.0);
    packet.removeProperty(PROP_ADJUST_RESET);
    // The floor of -99 keeps the ratio from reaching zero: "-25" stores 0.75 and "-100" stores
    // 0.01.
    packet.setDouble(PROP_ADJUST_TEMPO, (std::max(value, -99.0) + 100.0) / 100.0);
    return true;
}

void swingText(const Core_packet& packet, ustring& out)
{
    float percent = 50.0f;
    packet.getFloat(PROP_SWING_PERCENT, percent);
    const double p = std::clamp(static_cast<double>(percent), 0.0, 100.0);
    // Maps 0 to 100 percent onto -100 to 100, with 50 percent as no swing: 75 shows as "50.00".
    out = formatWideString(u"%2.2f", p / 100.0 * 200.0 - 100.0);
}

bool parseSwingText(Core_packet& packet, const ustring& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    std::string number;
    if (i < text.size() && text[i] == u'+')
        ++i;
    // Collects characters a number may hold; anything else ends it, so "50%" reads as 50. These
    // are ASCII, which makes the narrowing cast lossless.
    for (; i < text.size() && number.size() < kMaxPatternTextBytes; ++i) {
        const char16_t c = text[i];
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E'))
            break;
        number += static_cast<char>(c);
    }
    float value = 0.0f;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Catches an empty or unreadable number as well as one beyond float range such as "1e99".
    if (result.ec != std::errc() || !std::isfinite(value))
        return false;
    // Typed 50 stores 75 percent; the limits of 90 keep the stored value between 5 and 95.
    const float v = std::clamp(value, -90.0f, 90.0f);
    packet.setFloat(PROP_SWING_PERCENT, (v + 100.0f) / 200.0f * 100.0f);
    return true;
}

void pauseText(const Core_packet& packet, ustring& out)
{
    // Quarters are the units of a packet without any, and the default case prints unknown codes
    // the same way.
    std::uint16_t units = kPauseQuarters;
    packet.getEnumCode(PROP_PAUSE_UNITS, units);
    double duration = 0.0;
    packet.getDouble(PROP_PAUSE_DURATION, duration);
    const bool one = duration == 1.0;
    const char16_t* format = nullptr;
    switch (units) {
    case kPauseSeconds:
        format = one ? u"%g second" : u"%g seconds";
        break;
    case kPauseEighths:
        format = one ? u"%g 8th note" : u"%g 8th notes";
        break;
    case kPauseHalves:
        format = one ? u"%g half note" : u"%g half notes";
        break;
    case kPauseWholes:
        format = one ? u"%g whole note" : u"%g whole notes";
        break;
    default:
        format = one ? u"%g quarter note" : u"%g quarter notes";
        break;
    }
    out = formatWideString(format, duration);
}

bool parsePauseText(Core_packet& packet, const ustring& text)
{
    static const Text_pattern pause("^[ ]*([0-9\\.]+)[ ]*(.+)$");
    // An empty text or a plain 0 removes the pause properties instead of storing a zero duration.
    if (text.empty() || text == u"0") {
        packet.removeProperty(PROP_PAUSE_UNITS);
        packet.removeProperty(PROP_PAUSE_DURATION);
        return true;
    }
    std::vector<std::string> groups;
    if (!pause.search(typed_numbers::utf8Of(text), groups))
        return false;
    double duration = 0.0;
    const auto result = std::from_chars(groups[1].data(), groups[1].data() + groups[1].size(), duration);
    if (result.ec != std::errc() || !(duration >= 0.0 && duration <= 1000.0))
        return false;
    std::uint16_t units = 0;
    // The first character after the number picks the unit, so "2 8th notes" is read as 2 eighths.
    // The pattern demands at least one such character, so front() is valid.
    switch (groups[2].front()) {
    case '8':
    case 'e':
        units = kPauseEighths;
        break;
    case 'h':
        units = kPauseHalves;
        break;
    case 'q':
        units = kPauseQuarters;
        break;
    case 's':
        units = kPauseSeconds;
        break;
    case 'w':
        units = kPauseWholes;
        break;
    default:
        return false;
    }
    setEnumCodeIfValid(packet, PROP_PAUSE_UNITS, units);
    packet.setDouble(PROP_PAUSE_DURATION, duration);
    return true;
}

void repeatCountText(const Core_packet& packet, ustring& out)
{
    out.clear();
    std::uint32_t n = 0;
    packet.getUInt32(PROP_NUMBER_OF_REPEATS, n);
    if (n == 0)
        return;
    std::uint16_t type = 0;
    packet.getEnumCode(PROP_REPEAT_TYPE, type);
    // An ending stored as 3 shows "2", and the reader adds the one back. Zero has already
    // returned, so the subtraction cannot wrap.
    out = formatWideString(u"%u", type == kRepeatEnding ? n - 1 : n);
}

bool parseRepeatCountText(Core_packet& packet, const ustring& text)
{
    static const Text_pattern count(".*?([0-9]+)[ ]*$");
    if (text.empty()) {
        packet.removeProperty(PROP_NUMBER_OF_REPEATS);
        return true;
    }
    std::vector<std::string> groups;
    if (!count.search(typed_numbers::utf8Of(text), groups))
        return false;
    std::uint16_t type = 0;
    packet.getEnumCode(PROP_REPEAT_TYPE, type);
    std::uint32_t n = typed_numbers::toUnsigned(groups[1]);
    // An ending shows one less than it stores, and the store stops at 100.
    if (type == kRepeatEnding)
        n = std::clamp(n, 1u, 99u) + 1;
    else
        n = std::clamp(n, 1u, 100u);
    return packet.setUInt32(PROP_NUMBER_OF_REPEATS, n) == kPacketOk;
}

bool parseMeasureNumberText(Core_packet& packet, const ustring& text)
{
    // Nine digits at most fit in a uint32. "12a" gives 12 and "a"; letters alone store a start of
    // 0.
    static const Text_pattern number("^([0-9]{0,9})([a-zA-Z]*)$");
    if (text.empty()) {
        packet.removeProperty(PROP_NUMBERING_START);
        packet.removeProperty(PROP_MEASNUM_SUFFIX);
        return true;
    }
    const std::string typed = typed_numbers::utf8Of(text);
    std::vector<std::string> groups;
    if (typed.size() >= 16 || !number.search(typed, groups))
        return false;
    packet.setUInt32(PROP_NUMBERING_START, typed_numbers::toUnsigned(groups[1]));
    packet.setString(PROP_MEASNUM_SUFFIX, fromUtf8(groups[2]));
    return true;
}

void harpPedalText(const Core_packet& packet, ustring& out)
{
    out.clear();
    std::vector<Score_pitch> pitches;
    readPitchList(pitches, packet, PROP_HARP_PITCHES);
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        if (i != 0)
            out += u' ';
        // The remainder of a negative number is negative in C++; adding 7 folds -1 to 6, which is
        // B.
        const std::int32_t step = ((pitches[i].m_diatone % 7) + 7) % 7;
        out += u"CDEFGAB"[step];
        out += alterationText(pitches[i].m_chromat);
    }
}

bool parseHarpPedalText(Core_packet& packet, const ustring& text)
{
    // The names must come in the order D C B E F G A, the layout of the pedals. In each
    // alternation "bb" stands before "b": after the last name nothing follows to force a retry, so
    // "Abb" would otherwise be read as "Ab".
    static const Text_pattern pedals(
        "^(D(x|#|bb|b)?) *(C(x|#|bb|b)?) *(B(x|#|bb|b)?) *(E(x|#|bb|b)?) *(F(x|#|bb|b)?) *(G(x|#|bb|b)?) "
        "*(A(x|#|bb|b)?) *");
    std::vector<std::string> groups;
    if (!pedals.search(typed_numbers::utf8Of(text), groups))
        return false;
    std::vector<Score_pitch> pitches;
    // Odd groups hold the whole names, 1 for D up to 13 for A; the even ones between them hold
    // just the accidental.
    for (std::size_t g = 1; g <= 13; g += 2) {
        const std::string& name = groups[g];
        pitches.emplace_back(stepOfLetter(name.front()), alterationOf(name.substr(1)), 0);
    }
    writePitchList(pitches, packet, PROP_HARP_PITCHES);
    return true;
}

void lyricText(const Core_packet& packet, ustring& out)
{
    out.clear();
    packet.getString(PROP_LYRIC_TEXT, out);
    std::int32_t melisma = 0;
    packet.getInt(PROP_MELISMA_COUNT, melisma);
    // Each melisma step adds one underscore, so "ah" with a count of 2 reads "ah _ _"; a count of
    // 0 or less adds none.
    for (std::int32_t i = 0; i < melisma; ++i)
        out += u" _";
    bool continues = false;
    if (packet.getBool(PROP_WORD_CONTINUES, continues) == kPacketOk && continues)
        out += u'-';
}
