/*
 * Holds a pitch as a spelling: a diatonic step counted from middle C, an alteration in semitones
 * and a quarter-tone offset. Letter, octave, semitones and MIDI key are derived from these on
 * demand, so changing the step alone also carries the octave. Text and codes are converted to and
 * from these fields, with the parsers writing them only once the input is accepted. Spelling in a
 * key builds on transposeInterval, which moves letters first and then fits the alteration to the
 * target key, and respellWithin is the common step for the simplifying functions.
 */
#include "score/values/score_pitch.h"

#include "score/values/ascii_text.h"
#include "score/values/key_spelling.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

using score_values_text::toLowerAscii;

namespace {

constexpr std::int32_t kMiddleCOctave = 4;
constexpr std::int32_t kSemitonesPerOctave = 12;
constexpr std::int32_t kMiddleCMidiKey = 60;
constexpr std::int32_t kMidiKeyMax = 127;
// Octave numbers that can still name a pitch within -49..49; anything beyond
// is refused before it is multiplied.
constexpr long kNameOctaveLimit = 100;

constexpr std::int32_t kLetterE = 2;
constexpr std::int32_t kLetterB = 6;

constexpr char16_t kLetterNames[kLetterCount] = {u'C', u'D', u'E', u'F', u'G', u'A', u'B'};

// Rounds towards minus infinity, where plain division would round towards zero: -1 and -7 both
// give -1, and -8 gives -2. The steps just below middle C thus fall in octave 3 rather than 4.
std::int32_t floorDiv7(std::int32_t value)
{
    return value >= 0 ? value / kLetterCount : -((-value + kLetterCount - 1) / kLetterCount);
}

// The letter index of a lower-case name letter; -1 when it is none.
std::int32_t letterOfNameChar(char16_t c)
{
    if (c < u'a' || c > u'g')
        return -1;
    // Letters count from C, so 'a' gives -2, which letterOfDiatone wraps to 5, and 'b' gives -1,
    // which becomes 6.
    return letterOfDiatone(c - u'c');
}

// Two-semitone steps between neighbouring letters, except E-F and B-C.
bool isHalfStepBelowNextLetter(std::int32_t letter)
{
    return letter == kLetterE || letter == kLetterB;
}

// The whole text as one base-10 long, as the C runtime's conversion reads it
// (leading white space and a sign allowed), with nothing left over.
bool readWholeDecimal(ustring_view text, long& value)
{
    // A zero character would end the C string early and hide whatever follows it, so it is refused
    // here along with non-ASCII text.
    for (char16_t c : text) {
        if (c == 0 || c >= 0x80)
            return false;
    }
    const std::string narrow = toUtf8(text);
    const char* begin = narrow.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin || end != begin + narrow.size() || errno == ERANGE)
        return false;
    value = parsed;
    return true;
}

const char16_t* accidentalText(std::int32_t chromat, std::int32_t quarter)
{
    // Double alterations have no quarter-tone form, so their quarter tone is not shown; an
    // alteration beyond two either way prints as "?".
    switch (chromat) {
    case -2:
        return u"bb";
    case -1:
        return quarter == 1 ? u"b+" : quarter == -1 ? u"b-" : u"b";
    case 0:
        return quarter == 1 ? u"+" : quarter == -1 ? u"-" : u"";
    case 1:
        return quarter == 1 ? u"#+" : quarter == -1 ? u"#-" : u"#";
    case 2:
        return u"x";
    default:
        return u"?";
    }
}

}  // namespace

void Score_pitch::set(std::int8_t diatone, std::int8_t chromat)
{
    m_diatone = diatone;
    m_chromat = chromat;
    m_quarter = 0;
}

// The result lies in the octave of middle C, with diatone 0 to 6; a code outside the note names
// gives C natural.
void Score_pitch::fromSpelledIndex(std::int32_t index)
{
    if (index < kNoteNameFirst || index > kNoteNameLast) {
        set(0, 0);
        return;
    }
    set(static_cast<std::int8_t>(noteNameLetterIndex(index)), static_cast<std::int8_t>(noteNameAlteration(index)));
}

// Orders by spelling, so B sharp 4 (diatone 6) comes before C flat 5 (diatone 7) although it
// sounds a semitone higher.
bool Score_pitch::operator<(const Score_pitch& other) const
{
    if (m_diatone != other.m_diatone)
        return m_diatone < other.m_diatone;
    if (m_chromat != other.m_chromat)
        return m_chromat < other.m_chromat;
    return m_quarter < other.m_quarter;
}

// Packs the fields into decimal digits: the step plus 50 in the hundreds, the alteration in the
// tens, the quarter tone in the units. E flat above middle C (diatone 2, alteration -1) gives 52 *
// 100 + 3 * 10 = 5230. An alteration beyond two either way is written as natural.
std::uint16_t Score_pitch::toCode() const
{
    const std::int32_t diatone = std::clamp<std::int32_t>(m_diatone, kPitchDiatoneMin, kPitchDiatoneMax);
    std::int32_t tens = 0;
    switch (m_chromat) {
    case 1:
        tens = 1;
        break;
    case 2:
        tens = 2;
        break;
    case -1:
        tens = 3;
        break;
    case -2:
        tens = 4;
        break;
    default:
        break;
    }
    const std::int32_t units = m_quarter == 1 ? 1 : m_quarter == -1 ? 2 : 0;
    return static_cast<std::uint16_t>((diatone + 50) * 100 + tens * 10 + units);
}

// Reverses toCode: 5230 gives 5230 / 100 - 50 = 2, and tens digit 3 gives -1. The step is clamped
// before it is narrowed, since a 16-bit code can hold up to 655 hundreds. An unknown tens or units
// digit leaves that field at its earlier value, so the result can depend on what the pitch held
// before.
void Score_pitch::fromCode(std::uint16_t code)
{
    m_diatone = static_cast<std::int8_t>(std::clamp<std::int32_t>(code / 100 - 50, kPitchDiatoneMin, kPitchDiatoneMax));
    switch (code / 10 % 10) {
    case 0:
        m_chromat = 0;
        break;
    case 1:
        m_chromat = 1;
        break;
    case 2:
        m_chromat = 2;
        break;
    case 3:
        m_chromat = -1;
        break;
    case 4:
        m_chromat = -2;
        break;
    default:
        break;
    }
    switch (code % 10) {
    case 0:
        m_quarter = 0;
        break;
    case 1:
        m_quarter = 1;
        break;
    case 2:
        m_quarter = -1;
        break;
    default:
        break;
    }
}

std::int32_t Score_pitch::letterIndex() const
{
    return letterOfDiatone(m_diatone);
}

std::int32_t Score_pitch::octave() const
{
    return floorDiv7(m_diatone) + kMiddleCOctave;
}

// Semitones from middle C. The octave part must use the floored division to match letterIndex:
// diatone -1 is B, giving -12 + 11 = -1.
std::int32_t Score_pitch::semitones() const
{
    return floorDiv7(m_diatone) * kSemitonesPerOctave + letterSemitones(letterIndex()) + m_chromat;
}

std::int32_t Score_pitch::quarterTones() const
{
    return semitones() * 2 + m_quarter;
}

// The quarter tone is ignored, and pitches outside the MIDI range answer its nearest end, so
// different high pitches can share key 127.
std::uint8_t Score_pitch::midiKey() const
{
    return static_cast<std::uint8_t>(std::clamp(semitones() + kMiddleCMidiKey, 0, kMidiKeyMax));
}

std::int32_t Score_pitch::spelledIndex() const
{
    // Each letter owns three consecutive codes with the natural in the middle: E is 3 * 2 + 2 = 8
    // and E flat 7. Double alterations have no code and answer the natural, so callers that need
    // an exact name must respell first.
    const std::int32_t natural = 3 * letterIndex() + 2;
    return m_chromat >= -1 && m_chromat <= 1 ? natural + m_chromat : natural;
}

// Diatone -5 with alteration -1 prints as "Eb3": letter -5 + 7 = 2, octave -1 + 4 = 3.
ustring Score_pitch::toString() const
{
    ustring text(1, kLetterNames[letterIndex()]);
    text += accidentalText(m_chromat, m_quarter);
    text += utf8StringToWide(std::to_string(octave()));
    return text;
}

ustring Score_pitch::pitchClassName() const
{
    ustring text(1, kLetterNames[letterIndex()]);
    text += accidentalText(m_chromat, 0);
    return text;
}

// Reads a letter, at most one accidental and a required octave; on failure the pitch stays
// unchanged. A "+" here means sharp, not a quarter tone, and a "-" belongs to the number, so "E-2"
// is E in octave -2. "Ebb3" fails because "b3" is no number.
bool Score_pitch::parseName(ustring_view text)
{
    if (text.size() < 2)
        return false;
    const std::int32_t letter = letterOfNameChar(toLowerAscii(text[0]));
    if (letter < 0)
        return false;
    std::int32_t chromat = 0;
    std::size_t numberStart = 1;
    const char16_t second = toLowerAscii(text[1]);
    if (second == u'#' || second == u'+') {
        chromat = 1;
        numberStart = 2;
    } else if (second == u'b') {
        chromat = -1;
        numberStart = 2;
    }
    if (numberStart >= text.size())
        return false;
    long octaveNumber = 0;
    if (!readWholeDecimal(text.substr(numberStart), octaveNumber))
        return false;
    if (octaveNumber < -kNameOctaveLimit || octaveNumber > kNameOctaveLimit)
        return false;
    // "Eb3" gives (3 - 4) * 7 + 2 = -5. The range is checked while the value is still a long,
    // because narrowing first could wrap a far octave into a valid step.
    const long diatone = (octaveNumber - kMiddleCOctave) * kLetterCount + letter;
    if (diatone < kPitchDiatoneMin || diatone > kPitchDiatoneMax)
        return false;
    set(static_cast<std::int8_t>(diatone), static_cast<std::int8_t>(chromat));
    return true;
}

bool Score_pitch::parseChars(char16_t letter, char16_t accidental, char16_t octave)
{
    const std::int32_t letterIndex = letterOfNameChar(toLowerAscii(letter));
    if (letterIndex < 0)
        return false;
    std::int32_t chromat = 0;
    if (accidental == u'#' || accidental == u'+')
        chromat = 1;
    else if (accidental == u'-' || accidental == u'b')
        chromat = -1;
    // Anything but a digit selects the octave of middle C, and an unknown accidental means
    // natural, so only a bad letter fails. Digits 0 to 9 give steps -28 to 41, which fit the 8-bit
    // field.
    const std::int32_t octaveNumber = octave >= u'0' && octave <= u'9' ? octave - u'0' : kMiddleCOctave;
    set(static_cast<std::int8_t>((octaveNumber - kMiddleCOctave) * kLetterCount + letterIndex),
        static_cast<std::int8_t>(chromat));
    return true;
}

// Only the letter decides success. What follows a recognised accidental, or an unrecognised second
// character, is ignored, and the pitch is placed in the octave of middle C.
bool Score_pitch::parsePitchClass(ustring_view text)
{
    if (text.empty())
        return false;
    const std::int32_t letter = letterOfNameChar(toLowerAscii(text[0]));
    if (letter < 0)
        return false;
    std::int32_t chromat = 0;
    if (text.size() > 1) {
        const char16_t second = toLowerAscii(text[1]);
        if (second == u'#')
            chromat = 1;
        else if (second == u'x')
            chromat = 2;
        else if (second == u'b')
            chromat = text.size() > 2 && toLowerAscii(text[2]) == u'b' ? -2 : -1;
    }
    set(static_cast<std::int8_t>(letter), static_cast<std::int8_t>(chromat));
    return true;
}

bool Score_pitch::parseLetterName(ustring_view text)
{
    return parsePitchClass(score_values_text::trimSpace(text));
}

// Splits the key into a degree above the tonic and an octave, then spells that degree as an
// interval from the tonic. Key 61 in D: 1 - 2 = -1 becomes degree 11 with octave shift -1; a major
// seventh above D is C sharp 5, and the shift brings it to C sharp 4. The mode matters only for
// the tritone.
void Score_pitch::spellInKey(std::uint8_t midiKey, std::int32_t tonic, std::int32_t mode, bool keepKeySpelling)
{
    // The note names of the twelve degrees above C; degree 6 is G flat in Locrian.
    static constexpr std::int32_t kDegreeNames[kSemitonesPerOctave] = {2, 4, 5, 7, 8, 11, 12, 14, 16, 17, 19, 20};
    constexpr std::int32_t kLocrianTritone = 13;
    constexpr std::int32_t kMidiOctaveOfMiddleC = 5;

    // C flat -1 .. B sharp 12.
    const std::int32_t tonicSemitone = letterSemitones(noteNameLetterIndex(tonic)) + noteNameAlteration(tonic);
    std::int32_t degree = midiKey % kSemitonesPerOctave - tonicSemitone;
    std::int32_t octaveShift = midiKey / kSemitonesPerOctave - kMidiOctaveOfMiddleC;
    // The difference lies between -12 and 12, so one correction is enough. The upper case needs a
    // tonic of C flat: pitch class 11 less -1 is 12, the tonic itself one octave up.
    if (degree < 0) {
        degree += kSemitonesPerOctave;
        octaveShift -= 1;
    }
    if (degree >= kSemitonesPerOctave) {
        degree -= kSemitonesPerOctave;
        octaveShift += 1;
    }
    const std::int32_t degreeName = degree == 6 && mode == kModeLocrian ? kLocrianTritone : kDegreeNames[degree];

    // Adding the interval C..degreeName to the tonic keeps its letter arithmetic.
    fromSpelledIndex(tonic);
    transposeInterval(kTransposeUp, kNoteNameC, kModeMajor, degreeName, kModeMajor, 0);
    m_diatone = static_cast<std::int8_t>(m_diatone + kLetterCount * octaveShift);
    // Sharp or flat tonics can produce double alterations: degree 11 above G sharp is F double
    // sharp, which becomes G here unless the key's spelling is to be kept.
    if (!keepKeySpelling)
        respellWithin(1, 1);
}

void Score_pitch::respellWithin(std::int32_t flats, std::int32_t sharps)
{
    // The range must admit at least two neighbouring alterations. A step can change the alteration
    // by 2, so with room for naturals alone C sharp would turn into D flat and back without ever
    // fitting.
    if (flats < 0 || sharps < 0 || (flats == 0 && sharps == 0))
        return;
    // Each pass moves the alteration by at least one towards the range, so
    // both loops end; the sounding pitch never changes.
    std::int32_t diatone = m_diatone;
    std::int32_t chromat = m_chromat;
    // Moving up a letter absorbs the distance between the two letters: C sharp with sharps 0
    // becomes D with 1 - 2 = -1, while E sharp becomes F with 1 - 1 = 0.
    while (chromat > sharps) {
        chromat -= isHalfStepBelowNextLetter(letterOfDiatone(diatone)) ? 1 : 2;
        diatone += 1;
    }
    while (chromat < -flats) {
        // The step comes before the test because the distance that counts is the one from the new,
        // lower letter: C flat moves to B, a half step below, and becomes natural.
        diatone -= 1;
        chromat += isHalfStepBelowNextLetter(letterOfDiatone(diatone)) ? 1 : 2;
    }
    m_diatone = static_cast<std::int8_t>(diatone);
    m_chromat = static_cast<std::int8_t>(chromat);
}

void Score_pitch::simplifySpelling()
{
    const std::int32_t letter = letterIndex();
    // The starting letter picks the side once. C sharp and F sharp stay, while D sharp, G sharp
    // and A sharp become E flat, A flat and B flat.
    const bool prefersSharp = letter == 0 || letter == 3;  // C and F
    if (prefersSharp)
        respellWithin(0, 1);
    else
        respellWithin(1, 0);
}

void Score_pitch::respellPreferring(std::int32_t preference)
{
    if (preference == kPreferSharps)
        respellWithin(0, 1);
    else if (preference == kPreferFlats)
        respellWithin(1, 0);
}

// Swaps a pitch for its neighbouring spelling with the same sound: C sharp and D flat trade
// places, as do C and B sharp. D, G and A natural have no such partner with a single accidental
// and stay as they are.
void Score_pitch::enharmonicAlternative()
{
    // Double alterations must go first, since spelledIndex reports them as naturals and the switch
    // would then pick the wrong case.
    respellWithin(1, 1);
    // Spelled indexes of the names that change by a rule of their own.
    constexpr std::int32_t kCFlat = 1, kC = 2, kE = 8, kESharp = 9, kFFlat = 10, kF = 11, kB = 20, kBSharp = 21;
    const std::int32_t index = spelledIndex();
    std::int32_t letterStep = 0;
    std::int32_t chromat = m_chromat;
    switch (index) {
    case kCFlat:
    case kFFlat:
        letterStep = -1;
        chromat = 0;
        break;
    case kESharp:
    case kBSharp:
        letterStep = 1;
        chromat = 0;
        break;
    case kC:
    case kF:
        letterStep = -1;
        chromat = 1;
        break;
    case kE:
    case kB:
        letterStep = 1;
        chromat = -1;
        break;
    default:
        if (m_chromat == 1) {
            letterStep = 1;
            chromat = -1;
        } else if (m_chromat == -1) {
            letterStep = -1;
            chromat = 1;
        }
        break;
    }
    m_diatone = static_cast<std::int8_t>(m_diatone + letterStep);
    m_chromat = static_cast<std::int8_t>(chromat);
}

void Score_pitch::transposeInterval(std::int32_t direction, std::int32_t fromTonic, std::int32_t fromMode,
                                    std::int32_t toTonic, std::int32_t toMode, std::int8_t octaves)
{
    // The shift follows the letters of the tonics and is wrapped to agree with the direction: G to
    // C is 0 - 4 = -4, which upwards becomes 3. Equal tonics give no shift, so a change of mode
    // alone keeps the letter.
    std::int32_t letterShift = noteNameLetterIndex(toTonic) - noteNameLetterIndex(fromTonic);
    if (fromTonic != toTonic) {
        if (direction == kTransposeUp && letterShift < 0)
            letterShift += kLetterCount;
        else if (direction == kTransposeDown && letterShift > 0)
            letterShift -= kLetterCount;
    }
    const std::int32_t octaveSteps = kLetterCount * octaves;
    const std::int32_t diatone = m_diatone + letterShift + (direction == kTransposeUp ? octaveSteps : -octaveSteps);
    // A pitch that would leave the range stays wholly unchanged, and the caller is not told.
    if (diatone < kPitchDiatoneMin || diatone > kPitchDiatoneMax)
        return;
    // Each key as its tonic spells it: a wrapped signature (A flat major's
    // for G sharp major) would not fit the tonic's letter.
    const Letter_alterations fromKey = spelledKeyAlterations(fromTonic, fromMode);
    const Letter_alterations toKey = spelledKeyAlterations(toTonic, toMode);
    // Keeps how far the note departs from its key, so F sharp in G major, with deviation 0,
    // becomes B natural in C major. This must be read before m_diatone is overwritten, as
    // letterIndex depends on it.
    const std::int32_t deviation = m_chromat - fromKey[letterIndex()];
    m_diatone = static_cast<std::int8_t>(diatone);
    m_chromat = static_cast<std::int8_t>(toKey[letterOfDiatone(diatone)] + deviation);
}

void Score_pitch::transposeIntervalBack(std::int32_t direction, std::int32_t fromTonic, std::int32_t fromMode,
                                        std::int32_t toTonic, std::int32_t toMode, std::int8_t octaves)
{
    // A direction that is neither up nor down is passed on as it is, whereas untransposePitchList
    // turns it into up.
    std::int32_t reversed = direction;
    if (direction == kTransposeUp)
        reversed = kTransposeDown;
    else if (direction == kTransposeDown)
        reversed = kTransposeUp;
    transposeInterval(reversed, toTonic, toMode, fromTonic, fromMode, octaves);
}
