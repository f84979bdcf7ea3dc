/*
 * Turns lists of pitches into text and packet codes and back, and applies spelling, order and
 * transposition to whole lists. Both text parsers run through one tokenizer and differ only in the
 * function that reads a token; both text writers share one joiner in the same way. The work on a
 * single pitch is left to Score_pitch, so its range limits and fallbacks decide what happens to
 * each entry. Lists are changed in place.
 */
#include "score/values/pitch_list.h"

#include "score/values/ascii_text.h"

#include <algorithm>

namespace {

bool isListSeparator(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u',' || c == u';';
}

// Runs of separators count as one; empty tokens are skipped.
template <typename ParseToken>
bool parseTokens(std::vector<Score_pitch>& pitches, ustring_view text, ParseToken parseToken)
{
    text = score_values_text::trimSpace(text);
    pitches.clear();
    bool allParsed = true;
    std::size_t pos = 0;
    // A bad token is dropped and reading goes on, so the list can be partly filled when the result
    // is false. Separators left at the end, as in "C4,", yield an empty token that ends the loop
    // without counting as a failure.
    while (pos < text.size()) {
        while (pos < text.size() && isListSeparator(text[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !isListSeparator(text[pos]))
            ++pos;
        if (pos == start)
            continue;
        Score_pitch pitch;
        if (parseToken(pitch, text.substr(start, pos - start)))
            pitches.push_back(pitch);
        else
            allParsed = false;
    }
    return allParsed;
}

template <typename PitchText>
ustring joinPitchTexts(const std::vector<Score_pitch>& pitches, PitchText pitchText)
{
    ustring text;
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        if (i > 0)
            text += u' ';
        text += pitchText(pitches[i]);
    }
    return text;
}

}  // namespace

ustring Score_pitch_list::toString() const
{
    return joinPitchTexts(pitches, [](const Score_pitch& pitch) { return pitch.toString(); });
}

ustring Score_pitch_list::namesString() const
{
    return joinPitchTexts(pitches, [](const Score_pitch& pitch) { return pitch.pitchClassName(); });
}

std::vector<std::uint16_t> encodePitchList(const std::vector<Score_pitch>& pitches)
{
    std::vector<std::uint16_t> codes;
    codes.reserve(pitches.size());
    for (const Score_pitch& pitch : pitches)
        codes.push_back(pitch.toCode());
    return codes;
}

void decodePitchList(std::vector<Score_pitch>& pitches, std::span<const std::uint16_t> codes)
{
    pitches.clear();
    pitches.reserve(codes.size());
    for (std::uint16_t code : codes) {
        // A fresh pitch for each code matters: fromCode leaves a field as it was when its digit is
        // unknown, so a reused object would carry over the previous entry's alteration or quarter
        // tone.
        Score_pitch pitch;
        pitch.fromCode(code);
        pitches.push_back(pitch);
    }
}

bool containsPitch(const std::vector<Score_pitch>& pitches, const Score_pitch& pitch)
{
    return std::find(pitches.begin(), pitches.end(), pitch) != pitches.end();
}

bool parsePitchList(std::vector<Score_pitch>& pitches, ustring_view text)
{
    return parseTokens(pitches, text, [](Score_pitch& pitch, ustring_view token) {
        // A typed list's octave is one digit, so a "-" before it is a flat
        // ("E-2"); parseName reads it as the octave's sign.
        if (token.size() == 3 && token[1] == u'-' && token[2] >= u'0' && token[2] <= u'9') {
            // "E-2" becomes "Eb2", diatone -12. Longer tokens skip this, so "Eb-1" still reaches
            // octave -1.
            const char16_t flat[] = {token[0], u'b', token[2]};
            return pitch.parseName(ustring_view(flat, 3));
        }
        return pitch.parseName(token);
    });
}

bool parsePitchLetterList(std::vector<Score_pitch>& pitches, ustring_view text)
{
    // The letters land in the octave of middle C, and characters after the accidental are ignored:
    // "Eb3" gives the E flat above middle C.
    return parseTokens(pitches, text,
                       [](Score_pitch& pitch, ustring_view token) { return pitch.parseLetterName(token); });
}

void respellPitchList(std::vector<Score_pitch>& pitches, std::int32_t flats, std::int32_t sharps)
{
    // Respelling can change a pitch's diatone, so a sorted list may need sorting again.
    for (Score_pitch& pitch : pitches)
        pitch.respellWithin(flats, sharps);
}

void sortPitchList(std::vector<Score_pitch>& pitches)
{
    std::sort(pitches.begin(), pitches.end());
}

void transposePitchList(std::vector<Score_pitch>& pitches, std::int32_t direction, std::int32_t fromTonic,
                        std::int32_t fromMode, std::int32_t toTonic, std::int32_t toMode, std::int8_t octaves)
{
    for (Score_pitch& pitch : pitches)
        pitch.transposeInterval(direction, fromTonic, fromMode, toTonic, toMode, octaves);
}

void untransposePitchList(std::vector<Score_pitch>& pitches, std::int32_t direction, std::int32_t fromTonic,
                          std::int32_t fromMode, std::int32_t toTonic, std::int32_t toMode, std::int8_t octaves)
{
    // Only the direction is turned; transposeInterval takes the sign of the octaves from it, so
    // negating them too would cancel the reversal.
    const std::int32_t reversed = direction == kTransposeUp ? kTransposeDown : kTransposeUp;
    for (Score_pitch& pitch : pitches)
        pitch.transposeInterval(reversed, toTonic, toMode, fromTonic, fromMode, octaves);
}
