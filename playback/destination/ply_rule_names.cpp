/*
 * Translates names to numbers and back by scanning small constant tables from the top.
 * Articulations and flow conditions share the lookUp and nameOf templates, one for each direction.
 * Techniques have a table of four-letter codes instead, which packCode turns into integers, and no
 * way back to a name.
 */
#include "playback/destination/ply_rule_names.h"

#include "text/text_convert.h"

namespace {

struct Named_value {
    ustring_view name;
    std::int32_t value;
};

struct Named_code {
    ustring_view name;
    const char* code;
};

// Starts at 2 because 1 is kArticulationNone, the answer for an unknown name; articulationName(1)
// is therefore empty.
constexpr Named_value kArticulations[] = {
    {u"dash", 2},
    {u"staccato", 3},
    {u"staccatissimo", 4},
    {u"mezzo-staccato", 5},
    {u"accent", 6},
    {u"legato-accent", 7},
    {u"staccato-accent", 8},
    {u"staccatissimo-accent", 9},
    {u"strong-accent", 10},
    {u"legato-strong-accent", 11},
    {u"staccato-strong-accent", 12},
    {u"staccatissimo-strong-accent", 13},
    {u"soft-start", 14},
};

// The order of the rows is the order stored rule files were matched in.
constexpr Named_value kFlowConditions[] = {
    {u"note-after-note", 1}, {u"note-before-note", 2}, {u"note-after-same", 3},
    {u"under-slur", 4},      {u"same-string-up", 13},  {u"same-string-down", 14},
    {u"slurred-attack", 5},  {u"slurred-release", 6},  {u"open-tie", 7},
    {u"breath-mark", 8},     {u"slide-up", 9},         {u"slide-up-into", 10},
    {u"slide-down", 11},     {u"slide-down-into", 12}, {u"with-sustain-pedal", 15},
};

// Each code needs four characters, since packCode reads that many. Codes may repeat: harmonic and
// diamond both give harm, so a code does not identify one name.
constexpr Named_code kTechniques[] = {
    {u"down-bow", "dnbw"},   {u"up-bow", "upbw"},     {u"pizzicato", "pizz"},  {u"short", "shrt"},
    {u"accented", "accn"},   {u"fingered", "fing"},   {u"picked", "pick"},     {u"harmonic", "harm"},
    {u"diamond", "harm"},    {u"palm mute", "palm"},  {u"x", "lhan"},          {u"circle", "circ"},
    {u"cut circle", "ccir"}, {u"hammer-on", "hmon"},  {u"pull-off", "plof"},   {u"plucking p", "pckp"},
    {u"plucking i", "pcki"}, {u"plucking m", "pckm"}, {u"plucking a", "pcka"}, {u"plucking c", "pckc"},
};

template <std::size_t N>
std::int32_t lookUp(const Named_value (&table)[N], ustring_view name, std::int32_t otherwise)
{
    for (const Named_value& row : table) {
        if (row.name == name)
            return row.value;
    }
    return otherwise;
}

// The first character lands in the highest byte: pizz becomes 0x70697A7A. The cast to an unsigned
// byte keeps a negative char from setting the bits above it.
std::uint32_t packCode(const char* code)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(code[i]);
    return value;
}

}  // namespace

std::int32_t articulationFromName(ustring_view name)
{
    return lookUp(kArticulations, name, kArticulationNone);
}

std::int32_t flowConditionFromName(ustring_view name)
{
    return lookUp(kFlowConditions, name, 0);
}

// The view returned points into a string literal, so it stays valid for the whole run. If two rows
// had the same value, the upper one would win.
template <std::size_t N>
ustring_view nameOf(const Named_value (&table)[N], std::int32_t value)
{
    for (const Named_value& row : table) {
        if (row.value == value)
            return row.name;
    }
    return {};
}

ustring_view articulationName(std::int32_t articulation)
{
    return nameOf(kArticulations, articulation);
}

ustring_view flowConditionName(std::int32_t condition)
{
    return nameOf(kFlowConditions, condition);
}

// The table has to be tried first, because its codes can differ from a name's first four letters:
// accented gives accn, while the fallback would make acce.
std::uint32_t techniqueFromName(ustring_view name)
{
    for (const Named_code& row : kTechniques) {
        if (row.name == name)
            return packCode(row.code);
    }
    return fourCharCodeFromText(name);
}

// techniqueFromName gives a code for unknown names too, so its result cannot answer this question.
bool isTechniqueName(ustring_view name)
{
    for (const Named_code& row : kTechniques) {
        if (row.name == name)
            return true;
    }
    return false;
}
