// MusicXML spelling of chord symbols: the kind from the flavor and the
// extension codes, and the degrees the kind cannot hold.
#include "convert/conv_musicxml_chord_spelling.h"

#include "convert/conv_musicxml_records.h"
#include "text/text_convert.h"

#include <algorithm>

namespace {

struct Chord_extension {
    std::int32_t m_code;
    std::int32_t m_value;
    std::int32_t m_alter;
};

constexpr Chord_extension kDegrees[] = {
    {2, 2, 0},  {50, 5, -1},  {51, 5, 1},   {90, 9, -1},   {91, 9, 1},
    {92, 9, 0}, {111, 11, 1}, {112, 11, 0}, {130, 13, -1}, {131, 13, 0},
};

bool hasCode(const std::vector<std::uint8_t>& codes, std::uint8_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isSuspended(std::uint32_t flavor)
{
    return flavor == convFourCc("cfss") || flavor == convFourCc("cfs2");
}

// A ninth (code 9, no eleventh or thirteenth) that no kind can spell: over a
// sixth (6/9), a suspended, augmented, diminished or half-diminished chord.
// It is written as an added ninth over the kind.
bool ninthIsADegree(std::uint32_t flavor, const std::vector<std::uint8_t>& codes)
{
    if (!hasCode(codes, 9) || hasCode(codes, 11) || hasCode(codes, 13))
        return false;
    const bool plain = flavor == convFourCc("cfno") || flavor == convFourCc("cfmj") || flavor == convFourCc("cfmn");
    if (plain)
        return hasCode(codes, 6) && !hasCode(codes, 7);
    return isSuspended(flavor) || flavor == convFourCc("cfag") || flavor == convFourCc("cfdm") ||
           flavor == convFourCc("cfHd");
}

std::string kindText(std::uint32_t flavor, const std::vector<std::uint8_t>& codes)
{
    const bool has6 = hasCode(codes, 6);
    const bool has7 = hasCode(codes, 7);
    const bool has9 = hasCode(codes, 9);
    const bool has11 = hasCode(codes, 11);
    const bool has13 = hasCode(codes, 13);
    const bool hasMaj7 = hasCode(codes, 71);
    const bool has93 = hasCode(codes, 93);
    const bool top11 = has11 && !has13;
    const bool top9 = has9 && !has11 && !has13;
    const bool top7 = has7 && !has9 && !has11 && !has13;
    const bool plain = flavor == convFourCc("cfno") || flavor == convFourCc("cfmj");
    const bool minor = flavor == convFourCc("cfmn");
    // A 6/9 chord is a sixth chord with an added ninth, no seventh in it.
    const bool ninth_added = ninthIsADegree(flavor, codes);
    const bool sixth = has6 && !has7 && (!has9 || ninth_added) && !has11 && !has13;
    // An augmented or diminished ninth holds the seventh.
    const bool seventh = top7 || (ninth_added && !plain && !minor);
    std::string text;
    if (plain)
        text = "major";
    else if (minor)
        text = "minor";
    else if (flavor == convFourCc("cfag"))
        text = "augmented";
    else if (flavor == convFourCc("cfdm"))
        text = "diminished";
    else if (flavor == convFourCc("cfss"))
        text = "suspended-fourth";
    else if (flavor == convFourCc("cfs2"))
        text = "suspended-second";
    else if (flavor == convFourCc("cfp5"))
        text = "power";
    else if (flavor == convFourCc("cfHd"))
        text = "half-diminished";
    if ((plain || minor) && sixth)
        text += "-sixth";
    if ((minor || flavor == convFourCc("cfag") || flavor == convFourCc("cfdm")) && seventh)
        text += "-seventh";
    if (plain) {
        if (top7)
            text = "dominant";
        else if (hasMaj7)
            text += "-seventh";
    } else if (minor && hasMaj7) {
        text = "major-minor";
    }
    // A chord of no quality is major: its ninth, eleventh and thirteenth too.
    if (plain && !ninth_added) {
        if (top9)
            text = hasMaj7 ? "major-ninth" : "dominant-ninth";
        else if (has93)
            text += "-ninth";
        else if (top11)
            text = hasMaj7 ? "major-11th" : "dominant-11th";
        else if (has13)
            text = hasMaj7 ? "major-13th" : "dominant-13th";
    }
    if (minor) {
        if (top9 && !ninth_added)
            text += "-ninth";
        if (top11)
            text += "-11th";
        if (has13)
            text += "-13th";
    }
    return text;
}

// The flavor and codes the spelling starts from: a minor seventh with a
// flat fifth (and no ninth above it) as half-diminished, a plain chord
// shown as suspended as the suspended flavor.
void normalise(std::uint32_t& flavor, std::vector<std::uint8_t>& codes, const std::string& label)
{
    const bool plain = flavor == convFourCc("cfno") || flavor == convFourCc("cfmj");
    if (flavor == convFourCc("cfmn") && hasCode(codes, 7) && hasCode(codes, 50) && !hasCode(codes, 9) &&
        !hasCode(codes, 11) && !hasCode(codes, 13) && !hasCode(codes, 71)) {
        flavor = convFourCc("cfHd");
        std::erase_if(codes, [](std::uint8_t code) { return code == 7 || code == 50; });
    } else if (plain && label.find("sus2") != std::string::npos) {
        flavor = convFourCc("cfs2");
    } else if (plain && label.find("sus") != std::string::npos) {
        flavor = convFourCc("cfss");
    }
}

}  // namespace

Conv_chord_spelling convChordSpelling(const Core_packet& packet)
{
    std::vector<std::uint8_t> codes;
    if (packet.canHaveProperty(PROP_CHORD_EXTENSIONS))
        packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, codes);
    std::uint32_t flavor = convFourCc("cfmj");
    if (!packet.canHaveProperty(PROP_CHORD_FLAVOR) || packet.getEnum(PROP_CHORD_FLAVOR, flavor) != 0)
        flavor = convFourCc("cfmj");
    ustring label;
    if (packet.canHaveProperty(PROP_CHORD_LABEL) && packet.getString(PROP_CHORD_LABEL, label) != 0)
        label.clear();
    normalise(flavor, codes, toUtf8(label));

    Conv_chord_spelling spelling;
    spelling.m_kind = kindText(flavor, codes);
    const bool ninth_added = ninthIsADegree(flavor, codes);
    // A suspended kind holds no seventh: it is an added degree, also the one
    // that a ninth stands on.
    if (isSuspended(flavor)) {
        const bool major_seventh = hasCode(codes, 71);
        if (hasCode(codes, 7) || (ninth_added && !major_seventh))
            spelling.m_degrees.push_back({7, 0});
        if (major_seventh)
            spelling.m_degrees.push_back({7, 1});
    }
    for (const std::uint8_t code : codes) {
        for (const Chord_extension& degree : kDegrees) {
            if (degree.m_code == code)
                spelling.m_degrees.push_back({degree.m_value, degree.m_alter});
        }
    }
    if (ninth_added && !hasCode(codes, 92))
        spelling.m_degrees.push_back({9, 0});
    return spelling;
}
