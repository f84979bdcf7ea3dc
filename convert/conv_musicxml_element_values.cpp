// Values read the same way by the note, direction and chord-symbol readers.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "text/text_convert.h"

#include <climits>

// Turns MusicXML text into score values without reporting errors: a missing or unknown value
// becomes a fallback (1, no side, or a zero duration), and the three readers share no state.
std::int32_t Conv_musicxml_reader::numberAttribute(const Util_markup& markup, std::int32_t elem)
{
    std::int32_t number = 1;
    // The range is all of int, so zero and negative numbers pass through; the reset keeps 1
    // whatever a failed parse leaves behind.
    if (!parseIntInRange(Conv_xml(markup).attr(elem, u"number"), number, INT_MIN, INT_MAX))
        number = 1;
    return number;
}

std::uint16_t Conv_musicxml_reader::placementAttribute(const Util_markup& markup, std::int32_t elem)
{
    const ustring placement = Conv_xml(markup).attr(elem, u"placement");
    if (placement == u"above")
        return ENUM_MEASNUM_STAFF_SIDE_ABOVE;
    if (placement == u"below")
        return ENUM_MEASNUM_STAFF_SIDE_BELOW;
    return ENUM_MEASNUM_STAFF_SIDE_NONE;
}

Score_dur Conv_musicxml_reader::noteTypeDuration(ustring_view text)
{
    struct Type_row {
        const char16_t* name;
        Score_dur duration;
    };
    // Fractions of a whole note, undotted: "breve" is 2/1, two whole notes.
    static constexpr Type_row kTypes[] = {
        {u"256th", {1, 256}}, {u"128th", {1, 128}}, {u"64th", {1, 64}},   {u"32nd", {1, 32}},
        {u"16th", {1, 16}},   {u"eighth", {1, 8}},  {u"quarter", {1, 4}}, {u"half", {1, 2}},
        {u"whole", {1, 1}},   {u"breve", {2, 1}},   {u"long", {4, 1}},
    };
    for (const Type_row& row : kTypes) {
        if (text == row.name)
            return row.duration;
    }
    // No row is zero, so 0/1 marks an unlisted name; matching is exact, so " half" with its space
    // also ends here.
    return Score_dur(0, 1);
}
