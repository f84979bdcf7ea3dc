// The text-style categories ("Style ID" codes 2..36) with their labels, in
// the order the layout dialog lists them, and the font sizes it offers.
#include "ui/setup/ui_layout_styles.h"

#include "util/util_localization.h"

#include <iterator>

namespace {

constexpr const char* kLabelCatalogue = "ui_layout";

// Pairs a style code with its untranslated label; textStyleLabel() translates on each call.
struct Category {
    std::int32_t m_code;
    const char16_t* m_label;
};

// In list order.
constexpr Category kCategories[] = {
    {12, u"Text"},
    {13, u"Lyrics"},
    {23, u"Rehearsal"},
    {10, u"Measure numbers"},
    {2, u"Title"},
    {3, u"Subtitle"},
    {4, u"Dedication"},
    {5, u"Credit"},
    {7, u"Copyright"},
    {8, u"Date"},
    {6, u"Part name"},
    {11, u"Page numbers"},
    {9, u"Staff titles"},
    {14, u"Tempo markings"},
    {15, u"Tempo change"},
    {16, u"Cresc./dim."},
    {25, u"Flow directions"},
    {24, u"Expressions"},
    {27, u"Guitar techniques"},
    {17, u"Instrument changes"},
    {18, u"Tuplet numbers"},
    {19, u"Ending numbers"},
    {32, u"Gliss."},
    {30, u"Bends"},
    {21, u"Chord root"},
    {22, u"Chord label"},
    {26, u"Tab numbers"},
    {29, u"Fingering numbers"},
    {28, u"Plucking letters"},
    {36, u"Timecode"},
    {20, u"Tweak values"},
    {31, u"STempo marks"},
    {33, u"MIDI data"},
    {34, u"Measure number (continuous)"},
    {35, u"Instrument (continuous)"},
};

// Ascending, in steps of one up to 16 and of two from 18 to 30, so 17 is not offered.
constexpr float kFontSizes[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 30};

}  // namespace

// Gives the codes in list order, not by number: 12, 13, 23, 10 and so on. Earlier contents of out
// are dropped, so a vector can be reused.
void textStyleCategories(std::vector<std::int32_t>& out)
{
    out.clear();
    for (const Category& category : kCategories)
        out.push_back(category.m_code);
}

// Searches the table from the top, which is cheap for 35 entries. A code outside 2..36, such as 1,
// gives an empty string, so callers can tell an unknown style without a separate check.
ustring textStyleLabel(std::int32_t code)
{
    for (const Category& category : kCategories) {
        if (category.m_code == code)
            return translate(category.m_label, kLabelCatalogue);
    }
    return ustring();
}

// Replaces whatever out held.
void fontSizeChoices(std::vector<float>& out)
{
    out.assign(std::begin(kFontSizes), std::end(kFontSizes));
}
