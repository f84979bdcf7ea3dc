// MusicXML barlines: their styles, repeats and endings, the fermatas on
// them, and the breaks and names a measure's "print" gives.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "text/text_convert.h"

#include <set>
#include <string>

namespace {

// More numbers than an ending can list.
constexpr std::uint32_t kMaxEndingRepeats = 100;

// Each row is read both ways: by name in convBarStyleCode and by code in convBarStyleName. A new
// row needs a name and a code not used by another row, since both searches stop at the first
// match.
struct Bar_style_name {
    const char* name;
    std::uint8_t code;
};

// "regular", "light-light" and "light-heavy" have no row, so convBarStyleCode gives 0 for them.
// readBarline turns the last two into the double-bar and final-bar flags instead.
constexpr Bar_style_name kBarStyleNames[] = {
    {"dotted", kBarStyleDotted},
    {"dashed", kBarStyleDashed},
    {"heavy", kBarStyleHeavy},
    {"heavy-light", kBarStyleHeavyLight},
    {"heavy-heavy", kBarStyleHeavyHeavy},
    {"tick", kBarStyleTick},
    {"short", kBarStyleShort},
    {"none", kBarStyleNone},
};

}  // namespace

std::uint8_t convBarStyleCode(const ustring& style)
{
    // The match is exact, so case and surrounding blanks matter; readBarline trims a style before
    // storing it.
    for (const Bar_style_name& entry : kBarStyleNames)
        if (toUtf8(style) == entry.name)
            return entry.code;
    return 0;
}

const char* convBarStyleName(std::uint8_t code)
{
    for (const Bar_style_name& entry : kBarStyleNames)
        if (entry.code == code)
            return entry.name;
    // An unknown code gives an empty string, not a null pointer, so the result can be used as text
    // without a check.
    return "";
}

void Conv_musicxml_reader::readBarline(Util_markup& markup, std::int32_t elem, const Conv_musicxml_measure_key& key,
                                       bool count_losses)
{
    const Conv_xml xml(markup);
    Conv_musicxml_measure& meta = m_meta_measures[key];
    // A barline that is not "left" writes to the right-hand fields below, so a missing location
    // counts as right.
    const bool left = xml.attr(elem, u"location") == u"left";
    const bool middle = xml.attr(elem, u"location") == u"middle";
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        // What the barline draws, for the count of what the score cannot draw.
        if (tag == u"bar-style") {
            const ustring style = convTrim(xml.text(e));
            // The flag is kept once set: a later "regular" middle barline in the same measure does
            // not clear it.
            if (middle)
                meta.m_middle_barline = meta.m_middle_barline || style != u"regular";
            else
                (left ? meta.m_bar_styles.get().m_left : meta.m_bar_styles.get().m_right) = style;
        } else if (middle && (tag == u"repeat" || tag == u"ending")) {
            meta.m_middle_barline = true;
        }
        if (tag == u"bar-style" && xml.text(e) == u"light-light") {
            (left ? meta.m_left_double_bar : meta.m_right_double_bar) = true;
        } else if (tag == u"bar-style" && !left) {
            const ustring style = xml.text(e);
            // This is an assignment, unlike the flags that are only set to true: a later
            // right-hand style such as "heavy-light" clears the final bar again. "light-light" is
            // caught by the branch above and leaves it alone.
            meta.m_right_final_bar = style == u"light-heavy" || style == u"heavy-heavy" || style == u"heavy";
        } else if (tag == u"repeat") {
            // A repeat of another direction changes nothing. A backward one also stores its count:
            // times="3" gives 3, while "2" or no attribute gives 0, the default of two.
            const ustring direction = xml.attr(e, u"direction");
            if (direction == u"forward")
                (left ? meta.m_left_forward_repeat : meta.m_right_forward_repeat) = true;
            else if (direction == u"backward") {
                (left ? meta.m_left_backward_repeat : meta.m_right_backward_repeat) = true;
                (left ? meta.m_left_repeat_times : meta.m_right_repeat_times) =
                    repeatTimes(xml.attr(e, u"times"), count_losses);
            }
        } else if (tag == u"ending") {
            // Only numbers 1 to k make a first ending: "1, 3" would show as
            // "1." and add a last ending "2." the file does not have.
            const std::uint32_t repeats = endingRepeats(endingNumberText(markup, e));
            // The ending's "stop" and "discontinue" elements are passed over, as is a number list
            // that endingRepeats refuses with 0.
            if (xml.attr(e, u"type") == u"start" && repeats != 0) {
                (left ? meta.m_left_ending_start : meta.m_right_ending_start) = true;
                // The measure holds one count for both sides, so the last accepted start in it
                // wins.
                meta.m_ending_repeats = repeats;
            }
        }
    }
}

ustring Conv_musicxml_reader::endingNumberText(Util_markup& markup, std::int32_t ending)
{
    // An empty "number" leaves the numbers to the ending's text ("1.").
    const Conv_xml xml(markup);
    const ustring number = convTrim(xml.attr(ending, u"number"));
    return number.empty() ? convTrim(xml.text(ending)) : number;
}

void Conv_musicxml_reader::readPrint(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                                     const Conv_musicxml_measure_key& key, bool count_losses)
{
    const Conv_xml xml(markup);
    Conv_musicxml_measure& meta = m_meta_measures[key];
    // A page break takes precedence: with both attributes at "yes" only m_new_page is set.
    if (xml.attr(elem, u"new-page") == u"yes")
        meta.m_new_page = true;
    else if (xml.attr(elem, u"new-system") == u"yes")
        meta.m_new_system = true;
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"part-name-display" || tag == u"part-abbreviation-display") {
            // A full name waits for the measure's end (readMeasure tells it).
            if (!readPrintName(part, markup, e, key.m_index == 0) && count_losses && part.m_print_name_elem != e)
                unreadElement(u"print", markup, e);
        } else if (!count_losses) {
            // Without loss counting just the part names matter, since the branches below do
            // nothing but report what is not read.
            continue;
        } else if (tag == u"page-layout" || tag == u"system-layout") {
            for (std::int32_t g = xml.firstChild(e); g != 0; g = xml.next(g)) {
                // Dividers nothing prints are no loss.
                if (xml.is(g, u"system-dividers") &&
                    xml.attr(xml.child(g, u"left-divider"), u"print-object") != u"yes" &&
                    xml.attr(xml.child(g, u"right-divider"), u"print-object") != u"yes")
                    continue;
                // The loss is filed under the layout's own tag, not under "print", so page and
                // system layouts are told apart.
                unreadElement(tag, markup, g);
            }
        } else if (tag == u"measure-numbering") {
            // The layout numbers the first measure of each system.
            if (convTrim(xml.text(e)) != u"system")
                unreadElement(u"print", markup, e);
        } else {
            unreadElement(u"print", markup, e);
        }
    }
}

// Returns 0 for the default of two plays, otherwise a count from 3 to kMaxEndingRepeats. A bad
// value also falls back to 0, but is counted as a loss when asked for.
std::uint32_t Conv_musicxml_reader::repeatTimes(const ustring& times, bool count_losses)
{
    // Two times is every repeat's count.
    if (times.empty())
        return 0;
    std::int32_t n = 0;
    if (!parseIntInRange(times, n, 2, std::int32_t(kMaxEndingRepeats))) {
        if (count_losses)
            m_losses.count(Conv_musicxml_loss::attribute, u"<repeat> 'times'");
        return 0;
    }
    return n == 2 ? 0 : std::uint32_t(n);
}

// Returns the number of repeats, or 0 when the list is malformed or is not exactly 1 to k. "1, 2"
// gives the set {1, 2} and so 3; "1, 3" has a largest number of 3 but a size of 2 and gives 0.
std::uint32_t Conv_musicxml_reader::endingRepeats(const ustring& number)
{
    // "1", "1, 2", "1,2,3" or "1-3" (a full stop after a number is allowed):
    // the first ending of n numbers belongs to n + 1 repeats.
    std::set<std::uint32_t> numbers;
    std::uint32_t value = 0;
    std::uint32_t range_from = 0;
    bool in_number = false;
    // Closes the number being read and adds it, or the whole range it ends, to the set. With no
    // number open it returns early, so the two separators in "1, 2" do no harm and a range start
    // survives the blank in "1- 3".
    const auto take = [&] {
        if (!in_number)
            return;
        // The width limit keeps the loop short for input such as "1-1000". That range adds 1000
        // alone, which the test at the end refuses.
        if (range_from != 0 && range_from <= value && value - range_from <= kMaxEndingRepeats) {
            for (std::uint32_t n = range_from; n <= value; ++n)
                numbers.insert(n);
        } else {
            numbers.insert(value);
        }
        range_from = 0;
        in_number = false;
        value = 0;
    };
    for (const char16_t c : number) {
        if (c >= u'0' && c <= u'9') {
            // Tested before the multiplication, so value cannot pass 1009 and cannot overflow.
            if (value > kMaxEndingRepeats)
                return 0;
            value = value * 10 + std::uint32_t(c - u'0');
            in_number = true;
        } else if (c == u'-' && in_number) {
            // The number before the hyphen becomes the range's start and waits for the next
            // take(). In "1 -3" the blank has already closed the 1, so the hyphen falls through to
            // the refusal below.
            range_from = value;
            in_number = false;
            value = 0;
        } else if (c == u',' || c == u' ' || c == u'.') {
            take();
        } else {
            return 0;
        }
    }
    // The last number usually has no separator after it and would be lost without this call.
    take();
    // The set is sorted and free of duplicates, so a smallest member of 1 and a largest equal to
    // the size prove that no number is missing.
    if (numbers.empty() || *numbers.begin() != 1 || *numbers.rbegin() != numbers.size() ||
        numbers.size() >= kMaxEndingRepeats)
        return 0;
    return std::uint32_t(numbers.size()) + 1;
}

void Conv_musicxml_reader::readBarlineFermatas(Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem,
                                               const Score_pos& pos)
{
    const Conv_xml xml(markup);
    // A left barline's fermata stands at the bar's start, any other at its end.
    Score_dur at(0, 1);
    if (xml.attr(elem, u"location") != u"left") {
        // A zero divisor is replaced by 1 to keep the fraction valid. The later of the reading
        // position and the measure's recorded end is then used, so a position moved back does not
        // pull the fermata into the bar.
        at = Score_dur(pos.m_count, pos.m_divis == 0 ? 1 : pos.m_divis);
        if (convLess(at, measure.m_end_pos))
            at = measure.m_end_pos;
    }
    for (std::int32_t f = xml.child(elem, u"fermata"); f != 0; f = xml.child(elem, u"fermata", f)) {
        Core_packet pause(PACKET_PAUSE);
        pause.setEnum(PROP_PAUSE_TYPE, convFourCc("ferm"));
        pause.setUInt32(PROP_SPECIFIC_COUNT, at.m_count);
        pause.setUInt32(PROP_SPECIFIC_DIVIS, at.m_divis);
        pause.setEnum(PROP_STAFF_SIDE, convFourCc(xml.attr(f, u"type") == u"inverted" ? "belo" : "abov"));
        // The packet carries its own position in the two PROP_SPECIFIC properties set above, so
        // being added at the measure's start does not place the fermata there.
        measure.addAtStart(pause);
    }
}
