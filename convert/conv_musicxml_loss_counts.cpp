// What the MusicXML reader counts as dropped or changed because the model has
// no place for it: each hook looks at the element as the file gives it, apart
// from the reading that files its packets.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"

#include "score/records/score_note_items.h"
#include "score/values/score_pitch.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Children the notation readers read, or that a carrier of the model takes.
constexpr const char16_t* kOrnamentsRead[] = {
    u"trill-mark", u"accidental-mark", u"tremolo", u"wavy-line", u"turn", u"mordent", u"inverted-mordent",
};
// A mark missing here can still pass in countMarkLosses: the legacy names when
// m_from_legacy_reader is set, and other-technical when its text is "vibrato". Other names go to
// unreadElement.
constexpr const char16_t* kTechnicalRead[] = {
    u"string", u"bend",     u"hammer-on",      u"pull-off",    u"fingering", u"up-bow", u"down-bow",    u"stopped",
    u"open",   u"harmonic", u"snap-pizzicato", u"open-string", u"pluck",     u"tap",    u"fingernails",
};
// These names need no condition beyond the match, unlike accidental-mark among the ornaments. A
// name added to a reader has to be added here too, or the mark is both read and told as lost.
constexpr const char16_t* kArticulationsRead[] = {
    u"accent",  u"strong-accent", u"staccato", u"tenuto", u"detached-legato", u"staccatissimo",
    u"caesura", u"breath-mark",   u"scoop",    u"doit",   u"falloff",         u"spiccato",
};
// The technical marks of the legacy reader's own files.
constexpr const char16_t* kLegacyTechnicalRead[] = {u"x-sc-resume", u"x-sc-tapelog", u"x-sc-restore"};

// Taking the array by reference lets the compiler deduce its length, so the lists need no end
// marker. The match is exact, case included.
template <std::size_t N>
bool listed(const char16_t* const (&names)[N], ustring_view name)
{
    // The view on the left makes this a comparison of characters; two bare pointers would compare
    // addresses.
    return std::any_of(std::begin(names), std::end(names), [&](const char16_t* n) { return name == n; });
}

// The elements the readers read, each with the attributes they read of it
// (an import counter's reading included); a parent of nullptr stands for any
// parent. Elements not listed are not read: their loss is told as an element,
// or they carry no attributes. Rows run in the order of the file's nesting.
struct Attributes_read {
    // Because nullptr matches whatever stands above, such a row must not come before a row for the
    // same element with a named parent: attributesRead takes the first that fits.
    const char16_t* m_parent;
    const char16_t* m_element;
    // An empty list still means the element is read. Its attributes are then looked at one by one,
    // and those musicxmlIgnoresAttribute doesn't pass over are counted.
    std::vector<const char16_t*> m_names;
};
// The parent matters where one name has two uses: dynamics under notations has its placement read,
// while dynamics under direction-type has no attribute read. The rows also steer the walk in
// countUnreadAttributes, since an element without a row hides its children from it. The tempo of a
// sound is missing from the sound rows because keepsSoundTempo decides on it by value.
const std::vector<Attributes_read> kAttributesRead = {
    {nullptr, u"work", {}},
    {u"work", u"work-title", {}},
    {nullptr, u"identification", {}},
    {u"identification", u"creator", {u"type"}},
    {u"identification", u"rights", {}},
    {u"identification", u"encoding", {}},
    {u"encoding", u"software", {}},
    {nullptr, u"defaults", {}},
    {u"defaults", u"scaling", {}},
    {u"scaling", u"millimeters", {}},
    {u"scaling", u"tenths", {}},
    {u"defaults", u"page-layout", {}},
    {u"page-layout", u"page-height", {}},
    {u"page-layout", u"page-width", {}},
    {nullptr, u"part-list", {}},
    {u"part-list", u"part-group", {u"number", u"type"}},
    {u"part-group", u"group-name", {}},
    {u"part-group", u"group-name-display", {}},
    {u"part-group", u"group-abbreviation", {}},
    {u"part-group", u"group-abbreviation-display", {}},
    {u"part-group", u"group-symbol", {}},
    {u"part-group", u"group-barline", {}},
    {u"part-list", u"score-part", {u"id"}},
    {u"score-part", u"part-name", {u"print-object"}},
    {u"score-part", u"part-abbreviation", {u"print-object"}},
    {u"score-part", u"part-name-display", {u"print-object"}},
    {u"score-part", u"part-abbreviation-display", {u"print-object"}},
    {nullptr, u"display-text", {}},
    {nullptr, u"accidental-text", {}},
    {u"score-part", u"score-instrument", {u"id"}},
    {u"score-instrument", u"instrument-name", {}},
    {u"score-part", u"midi-instrument", {u"id"}},
    {u"midi-instrument", u"midi-channel", {}},
    {u"midi-instrument", u"midi-program", {}},
    {u"midi-instrument", u"volume", {}},
    {u"midi-instrument", u"pan", {}},
    {nullptr, u"credit", {u"page"}},
    {u"credit", u"credit-type", {}},
    {u"credit",
     u"credit-words",
     {u"default-x", u"default-y", u"font-size", u"font-weight", u"font-style", u"justify", u"halign", u"valign"}},
    {nullptr, u"measure", {u"number", u"implicit"}},
    {nullptr, u"part", {u"id"}},
    {u"measure", u"attributes", {}},
    {u"part", u"attributes", {}},
    {u"attributes", u"divisions", {}},
    {u"attributes", u"key", {u"number", u"print-object"}},
    {u"key", u"cancel", {u"location"}},
    {u"key", u"fifths", {}},
    {u"key", u"mode", {}},
    {u"attributes", u"time", {u"symbol", u"print-object"}},
    {u"time", u"beats", {}},
    {u"time", u"beat-type", {}},
    {u"attributes", u"staves", {}},
    {u"attributes", u"clef", {u"number"}},
    {u"clef", u"sign", {}},
    {u"clef", u"line", {}},
    {u"clef", u"clef-octave-change", {}},
    {u"attributes", u"staff-details", {u"number"}},
    {u"staff-details", u"staff-lines", {}},
    {u"staff-details", u"staff-tuning", {u"line"}},
    {u"staff-tuning", u"tuning-step", {}},
    {u"staff-tuning", u"tuning-alter", {}},
    {u"staff-tuning", u"tuning-octave", {}},
    {u"staff-details", u"capo", {}},
    {u"attributes", u"transpose", {}},
    {u"transpose", u"diatonic", {}},
    {u"transpose", u"chromatic", {}},
    {u"transpose", u"octave-change", {}},
    {u"attributes", u"measure-style", {u"number"}},
    {u"measure-style", u"measure-repeat", {u"type"}},
    {u"measure-style", u"multiple-rest", {}},
    {u"measure-style", u"slash", {u"type", u"use-stems"}},
    {u"staff-details", u"line-detail", {u"line", u"print-object"}},
    {nullptr, u"note", {u"print-object", u"print-lyric", u"print-dot", u"print-leger"}},
    {u"note", u"grace", {u"slash"}},
    {u"note", u"chord", {}},
    {u"note", u"pitch", {}},
    {u"note", u"unpitched", {}},
    {u"note", u"rest", {}},
    {nullptr, u"step", {}},
    {nullptr, u"alter", {}},
    {nullptr, u"octave", {}},
    {nullptr, u"display-step", {}},
    {nullptr, u"display-octave", {}},
    {u"note", u"duration", {}},
    {u"note", u"tie", {u"type"}},
    {u"note", u"voice", {}},
    {u"note", u"type", {}},
    {u"note", u"dot", {}},
    {u"note", u"accidental", {u"cautionary", u"editorial", u"parentheses", u"bracket"}},
    {u"note", u"time-modification", {}},
    {u"time-modification", u"actual-notes", {}},
    {u"time-modification", u"normal-notes", {}},
    {u"time-modification", u"normal-type", {}},
    {u"note", u"stem", {}},
    {u"note", u"notehead", {u"filled", u"parentheses"}},
    {u"note", u"staff", {}},
    {u"note", u"beam", {}},
    {u"note", u"lyric", {u"number", u"name", u"print-object", u"placement"}},
    {u"lyric", u"syllabic", {}},
    {u"lyric", u"text", {}},
    {u"lyric", u"elision", {}},
    {u"lyric", u"extend", {u"type"}},
    {u"note", u"notations", {}},
    {u"notations", u"tied", {u"type"}},
    {u"notations", u"slur", {u"type", u"number", u"placement", u"line-type"}},
    {u"notations", u"tuplet", {u"type", u"number", u"bracket", u"show-number", u"placement"}},
    {u"notations", u"slide", {u"type"}},
    {u"notations", u"glissando", {u"type", u"line-type"}},
    {u"notations", u"ornaments", {}},
    {u"ornaments", u"trill-mark", {u"type", u"placement"}},
    {u"ornaments", u"turn", {u"placement"}},
    {u"ornaments", u"mordent", {u"long", u"placement"}},
    {u"ornaments", u"inverted-mordent", {u"long", u"placement"}},
    {u"ornaments", u"wavy-line", {u"type"}},
    {u"ornaments", u"accidental-mark", {}},
    {u"ornaments", u"tremolo", {u"type"}},
    {u"notations", u"technical", {}},
    {u"technical", u"string", {u"placement"}},
    {u"technical", u"bend", {}},
    {u"bend", u"bend-alter", {}},
    {u"bend", u"pre-bend", {}},
    {u"bend", u"release", {}},
    {u"technical", u"hammer-on", {u"type", u"number", u"placement"}},
    {u"technical", u"pull-off", {u"type", u"number", u"placement"}},
    {u"technical", u"fingering", {u"placement"}},
    {u"technical", u"up-bow", {u"placement"}},
    {u"technical", u"down-bow", {u"placement"}},
    {u"technical", u"stopped", {u"placement"}},
    {u"technical", u"open", {u"placement"}},
    {u"technical", u"harmonic", {u"placement"}},
    {u"technical", u"snap-pizzicato", {u"placement"}},
    {u"technical", u"open-string", {u"placement"}},
    {u"technical", u"pluck", {u"placement"}},
    {u"technical", u"tap", {u"placement"}},
    {u"technical", u"fingernails", {u"placement"}},
    {u"technical", u"other-technical", {}},
    {u"notations", u"articulations", {}},
    {u"articulations", u"accent", {u"placement"}},
    {u"articulations", u"strong-accent", {u"placement"}},
    {u"articulations", u"staccato", {u"placement"}},
    {u"articulations", u"tenuto", {u"placement"}},
    {u"articulations", u"detached-legato", {u"placement"}},
    {u"articulations", u"staccatissimo", {u"placement"}},
    {u"articulations", u"spiccato", {u"placement"}},
    {u"articulations", u"caesura", {}},
    {u"articulations", u"breath-mark", {}},
    {u"articulations", u"scoop", {}},
    {u"articulations", u"doit", {}},
    {u"articulations", u"falloff", {}},
    {u"notations", u"dynamics", {u"placement"}},
    {u"notations", u"fermata", {u"type"}},
    {u"notations", u"arpeggiate", {u"direction", u"number"}},
    {nullptr, u"direction", {u"placement"}},
    {u"direction", u"direction-type", {}},
    {u"direction", u"offset", {}},
    {u"direction", u"staff", {}},
    {u"direction-type", u"rehearsal", {u"enclosure", u"font-size", u"font-weight", u"font-style"}},
    {u"direction-type", u"segno", {}},
    {u"direction-type", u"coda", {}},
    {u"direction-type", u"words", {u"enclosure", u"justify", u"font-size", u"font-weight", u"font-style"}},
    {u"direction-type", u"wedge", {u"type", u"number", u"default-x"}},
    {u"direction-type", u"dynamics", {}},
    {u"dynamics", u"other-dynamics", {}},
    {u"direction-type", u"pedal", {u"type", u"line"}},
    {u"direction-type", u"metronome", {u"parentheses"}},
    {u"metronome", u"beat-unit", {}},
    {u"metronome", u"beat-unit-dot", {}},
    {u"metronome", u"per-minute", {}},
    {u"direction-type", u"octave-shift", {u"type", u"size"}},
    {u"direction-type", u"harp-pedals", {}},
    {u"harp-pedals", u"pedal-tuning", {}},
    {u"pedal-tuning", u"pedal-step", {}},
    {u"pedal-tuning", u"pedal-alter", {}},
    {u"direction-type", u"string-mute", {u"type"}},
    {u"direction-type", u"dashes", {u"type", u"number"}},
    {u"direction-type", u"bracket", {u"type", u"number", u"line-type", u"line-end", u"end-length"}},
    {u"measure", u"sound", {}},
    {u"part", u"sound", {}},
    {u"direction", u"sound", {}},
    {u"measure", u"harmony", {}},
    {u"part", u"harmony", {}},
    {u"harmony", u"root", {}},
    {u"root", u"root-step", {}},
    {u"root", u"root-alter", {}},
    {u"harmony", u"kind", {u"text", u"use-symbols"}},
    {u"harmony", u"bass", {}},
    {u"harmony", u"inversion", {}},
    {u"bass", u"bass-step", {}},
    {u"bass", u"bass-alter", {}},
    {u"harmony", u"degree", {}},
    {u"degree", u"degree-value", {}},
    {u"degree", u"degree-alter", {}},
    {u"degree", u"degree-type", {}},
    {u"harmony", u"frame", {}},
    {u"frame", u"frame-strings", {}},
    {u"frame", u"frame-frets", {}},
    {u"frame", u"first-fret", {}},
    {u"frame", u"frame-note", {}},
    {u"frame-note", u"string", {}},
    {u"frame-note", u"fret", {}},
    {u"frame-note", u"fingering", {}},
    {u"frame-note", u"barre", {u"type"}},
    {u"harmony", u"offset", {}},
    {u"harmony", u"staff", {}},
    {u"measure", u"print", {u"new-system", u"new-page"}},
    {u"part", u"print", {u"new-system", u"new-page"}},
    {u"measure", u"barline", {u"location"}},
    {u"part", u"barline", {u"location"}},
    {u"barline", u"bar-style", {}},
    {u"barline", u"repeat", {u"direction", u"times"}},
    {u"barline", u"ending", {u"number", u"type"}},
    {u"barline", u"fermata", {u"type"}},
    {u"measure", u"backup", {}},
    {u"part", u"backup", {}},
    {u"measure", u"forward", {}},
    {u"part", u"forward", {}},
    {u"backup", u"duration", {}},
    {u"forward", u"duration", {}},
    {u"forward", u"voice", {}},
    {u"forward", u"staff", {}},
};

// Finds the row for an element under its parent. The nullptr result is an answer in its own right:
// it tells countUnreadAttributes to leave out the element and all it contains.
const Attributes_read* attributesRead(ustring_view parent, ustring_view element)
{
    // The rows by element name, built once: the walk asks for every element.
    static const std::unordered_map<std::u16string_view, std::vector<const Attributes_read*>> by_element = [] {
        std::unordered_map<std::u16string_view, std::vector<const Attributes_read*>> rows;
        // The map holds pointers into kAttributesRead and keys that view its string literals. Both
        // stay valid because the vector is const and never grows after it is built.
        for (const Attributes_read& row : kAttributesRead)
            rows[row.m_element].push_back(&row);
        return rows;
    }();
    const auto found = by_element.find(element);
    if (found == by_element.end())
        return nullptr;
    // Rows keep the order of the table. For dynamics there are two: the parent notations picks the
    // one with placement, direction-type the empty one, and another parent gets nullptr.
    for (const Attributes_read* row : found->second)
        if (row->m_parent == nullptr || parent == row->m_parent)
            return row;
    return nullptr;
}

// "#000000" or "#FF000000" in any case: the colour the score draws in.
bool isBlack(ustring_view colour)
{
    return colour == u"#000000" || colour == u"#FF000000" || colour == u"#ff000000";
}

// Note types the reader knows but draws with a quarter notehead.
constexpr const char16_t* kLongTypes[] = {u"long", u"maxima"};

// Noteheads drawn as the file gives them: the five shapes and the plain ones.
constexpr const char16_t* kDrawnNoteheads[] = {u"normal",  u"x",     u"triangle", u"slashed", u"circle-x",
                                               u"diamond", u"slash", u"square",   u"cross",   u"inverted triangle",
                                               u"none",    u"do",    u"mi",       u"so",      u"la"};

// The frets and strings a chord frame is drawn with, whatever the file asks.
constexpr std::int32_t kDrawnFrameFrets = 5;
constexpr std::int32_t kDrawnFrameStrings = 6;

}  // namespace

// Files one unread element under the kind of loss its parent points to, with the element's name as
// the detail. Callers have already decided that the element is unread; this only chooses how it is
// told.
void Conv_musicxml_reader::unreadElement(ustring_view parent, Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    const ustring name = xml.name(elem);
    // This test comes before the others so that an ignored element is not counted under a more
    // particular kind either.
    if (musicxmlIgnoresElement(parent, name))
        return;
    // A figured bass is weighed by its figures: three figures count as three losses, and an
    // element without one still counts as one through the std::max. Only a figured bass directly
    // in a measure is told this way.
    if (parent == u"measure" && name == u"figured-bass") {
        std::size_t figures = 0;
        for (std::int32_t f = xml.child(elem, u"figure"); f != 0; f = xml.child(elem, u"figure", f))
            ++figures;
        m_losses.count(Conv_musicxml_loss::figured_bass, {}, std::max<std::size_t>(figures, 1));
        return;
    }
    // Children of dynamics are told as directions even when the dynamics stood in a note's
    // notations, because only the immediate parent is known here.
    if (parent == u"direction-type" || parent == u"dynamics")
        m_losses.count(Conv_musicxml_loss::direction, name);
    else if (parent == u"notations" || parent == u"ornaments" || parent == u"technical" || parent == u"articulations")
        m_losses.count(Conv_musicxml_loss::mark, name);
    else
        m_losses.count(Conv_musicxml_loss::element, name);
}

// Goes through the children of one ornaments, technical or articulations element and hands those
// without a reader to unreadElement. With another parent name nothing is taken as read, so each
// child is handed on.
void Conv_musicxml_reader::countMarkLosses(ustring_view parent, Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    // An accidental-mark is read only as part of a trill in the same ornaments element. Beside a
    // turn alone it is counted as a lost mark. The trill is looked up ahead of the loop, so the
    // order of the two in the file does not matter.
    const bool has_trill = parent == u"ornaments" && xml.child(elem, u"trill-mark") != 0;
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring name = xml.name(e);
        bool read = false;
        if (parent == u"ornaments")
            read = listed(kOrnamentsRead, name) && (name != u"accidental-mark" || has_trill);
        else if (parent == u"technical")
            read = listed(kTechnicalRead, name) || (m_from_legacy_reader && listed(kLegacyTechnicalRead, name)) ||
                   (name == u"other-technical" && xml.text(e) == u"vibrato");
        else if (parent == u"articulations")
            read = listed(kArticulationsRead, name);
        // Some unread marks still count nothing, as unreadElement first drops the names
        // musicxmlIgnoresElement accepts.
        if (!read)
            unreadElement(parent, markup, e);
    }
}

// Tells whether the tempo of a sound element survives, so that countUnreadAttributes does not
// report it. It must agree with what the reader does with that tempo, or a kept tempo is told as
// lost.
bool Conv_musicxml_reader::keepsSoundTempo(const Util_markup& markup, std::int32_t sound, ustring_view parent) const
{
    // A sound tempo of a measure or a direction plays; a measure's sound in
    // Guitar Zuv's files is its tempo mark, kept above its least tempo only.
    double tempo = 0;
    // The form !(tempo > 0) turns away zero, negative values and NaN in one test, as a comparison
    // with NaN is false. Infinity passes it and needs isfinite, which also keeps it from reaching
    // roundToInt.
    if (!parseDouble(Conv_xml(markup).attr(sound, u"tempo"), tempo) || !(tempo > 0) || !std::isfinite(tempo))
        return false;
    // The least tempo is compared after rounding and must be exceeded, so a value that rounds to
    // exactly kConvMinZuvTempo counts as not kept.
    return parent == u"direction" || !m_from_guitar_zuv || roundToInt(tempo) > kConvMinZuvTempo;
}

// Counts the attributes that no row of kAttributesRead names, for elem and what lies below it. The
// caller passes the parent's name because the rows depend on it. An elem of 0 means there is no
// element and counts nothing.
void Conv_musicxml_reader::countUnreadAttributes(Util_markup& markup, std::int32_t elem, ustring_view parent)
{
    // The legacy reader's files carry attributes of their own, read where they matter.
    if (m_from_legacy_reader || elem == 0)
        return;
    // An explicit stack replaces recursion, so deep nesting in a file costs heap and not call
    // stack. Each entry carries its parent's name, which the row lookup needs once the element is
    // popped.
    const Conv_xml xml(markup);
    // The element's subtree, depth first; an element no reader reads is passed
    // over with everything in it.
    std::vector<std::pair<std::int32_t, ustring>> stack{{elem, ustring(parent)}};
    while (!stack.empty()) {
        // The binding copies the entry. A reference would be left dangling by the pop_back that
        // follows.
        const auto [e, from] = stack.back();
        stack.pop_back();
        const ustring element = xml.name(e);
        const Attributes_read* read = attributesRead(from, element);
        // Children are pushed at the end of the loop body, so leaving here is what skips the whole
        // subtree. The element itself is not counted; that loss is told by the hooks that look at
        // elements.
        if (read == nullptr)
            continue;
        for (const ustring& name : markup.attribNamesAt(e)) {
            const bool known =
                std::any_of(read->m_names.begin(), read->m_names.end(), [&](const char16_t* n) { return name == n; }) ||
                (element == u"sound" && name == u"tempo" && keepsSoundTempo(markup, e, from));
            // A known attribute is passed over whatever its value. Values of a read attribute that
            // can't be kept, such as a wavy slur line, are therefore counted by the other hooks.
            if (known || musicxmlIgnoresAttribute(element, name))
                continue;
            // Black, and the plain weight and style, are how the score draws anyway.
            const ustring value = convTrim(xml.attr(e, name.c_str()));
            // Colour has a kind of its own, with only the element's name as detail, so many
            // colours on one sort of element share a detail.
            if (name == u"color") {
                if (!isBlack(value))
                    m_losses.count(Conv_musicxml_loss::colour, element);
            } else if ((name == u"font-weight" || name == u"font-style") && value == u"normal") {
                // Reached only for elements whose row does not name the font attribute. For words
                // and rehearsal it is read, and was already passed over as known.
                continue;
            } else {
                // The detail joins element and attribute, so the same attribute lost from two
                // sorts of element is told apart.
                m_losses.count(Conv_musicxml_loss::attribute, u"<" + element + u"> '" + name + u"'");
            }
        }
        std::vector<std::int32_t> children;
        for (std::int32_t c = xml.firstChild(e); c != 0; c = xml.next(c))
            children.push_back(c);
        // The stack gives back the last entry first, so the children are pushed in reverse and
        // come out in the order of the file.
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.emplace_back(*c, element);
    }
}

// Looks at one note element for what the model can't hold. Most tests need this note alone, but
// the arpeggio and tuplet tests keep state per part between calls, so the notes of a part must be
// passed in the order of the file.
void Conv_musicxml_reader::countNoteLosses(const Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    const bool rest = xml.child(elem, u"rest") != 0;
    // A hidden rest is not a loss of this kind; only a hidden note that is no rest is counted.
    if (!rest && xml.attr(elem, u"print-object") == u"no")
        m_losses.count(Conv_musicxml_loss::hidden_note);
    // Percussion notes sound by their display pitch, whatever instrument they name.
    if (const std::int32_t instrument = xml.child(elem, u"instrument");
        instrument != 0 && !part.m_unpitched && !part.m_is_percussion && !part.m_instruments.empty()) {
        // The instrument in force is the current one, else the initial one, else the first entry
        // of m_instruments. That last step relies on the condition above having found the map not
        // empty.
        const ustring id = xml.attr(instrument, u"id");
        // Copies made at a change of transposition carry the id with "~" added.
        ustring playing = !part.m_current_instrument_id.empty()   ? part.m_current_instrument_id
                          : !part.m_initial_instrument_id.empty() ? part.m_initial_instrument_id
                                                                  : part.m_instruments.begin()->first;
        // The loop strips each trailing mark, as an id may have been copied more than once: "I1~~"
        // becomes "I1" and matches the note's own id.
        while (!playing.empty() && playing.back() == u'~')
            playing.pop_back();
        // An id the part does not declare is left uncounted, since it names no instrument the note
        // could have been given.
        if (id != playing && part.m_instruments.count(id) != 0)
            m_losses.count(Conv_musicxml_loss::note_instrument);
    }
    // Each lyric line is counted for itself: a note with two verses above the staff gives two
    // losses. The placement is listed as read in kAttributesRead, so no other count covers it.
    for (std::int32_t lyric = xml.child(elem, u"lyric"); lyric != 0; lyric = xml.child(elem, u"lyric", lyric))
        if (xml.attr(lyric, u"placement") == u"above")
            m_losses.count(Conv_musicxml_loss::lyric_above);
    if (!rest)
        countQuarterToneStyle(markup, elem);
    // The type itself is the detail, so long and maxima notes are told separately.
    if (const ustring type = convTrim(xml.childText(elem, u"type")); listed(kLongTypes, type))
        m_losses.count(Conv_musicxml_loss::long_note, type);
    if (const std::int32_t head = xml.child(elem, u"notehead")) {
        const ustring shape = convTrim(xml.text(head));
        // The shape and its filling are alternatives: a shape that is not drawn is counted once,
        // and its filled attribute is then not looked at. Among drawn shapes, only the slash is
        // tested for being unfilled.
        if (!listed(kDrawnNoteheads, shape))
            m_losses.count(Conv_musicxml_loss::notehead, shape);
        else if (shape == u"slash" && xml.attr(head, u"filled") == u"no")
            m_losses.count(Conv_musicxml_loss::unfilled_notehead);
        // The table lists parentheses of a notehead as read, which holds for notes. On a rest it
        // is dropped, so it has to be told here.
        if (rest && xml.attr(head, u"parentheses") == u"yes")
            m_losses.count(Conv_musicxml_loss::attribute, u"<notehead> 'parentheses' (on a rest)");
    }
    // The pair holds the notes of the chord so far and how many of them carry an arpeggiate. It is
    // kept by part, because a chord spreads over several note elements and therefore over several
    // calls.
    auto& chord = m_chord_arpeggios[part.m_id];
    // A note without a chord child begins a new chord, so the previous one is judged before this
    // note is added. A rest ends the previous chord too. The last chord of a part has no successor
    // and is closed by summarizeLosses.
    if (xml.child(elem, u"chord") == 0)
        closeChordArpeggio(chord);
    if (!rest) {
        ++chord.first;
        for (std::int32_t n = xml.child(elem, u"notations"); n != 0; n = xml.child(elem, u"notations", n)) {
            if (xml.child(n, u"arpeggiate") != 0) {
                ++chord.second;
                // Leaving at the first hit counts a note once even if several of its notations
                // carry an arpeggiate. Otherwise the second number could reach the first and hide
                // a partial arpeggio.
                break;
            }
        }
    }
    // Slides are drawn solid and straight and have no text; a wavy slur is solid.
    for (std::int32_t n = xml.child(elem, u"notations"); n != 0; n = xml.child(elem, u"notations", n)) {
        for (std::int32_t e = xml.firstChild(n); e != 0; e = xml.next(e)) {
            const ustring name = xml.name(e);
            // The end of the slur is passed over so that one wavy slur is not counted at both
            // ends.
            if (name == u"slur" && xml.attr(e, u"type") != u"stop" && xml.attr(e, u"line-type") == u"wavy")
                m_losses.count(Conv_musicxml_loss::attribute, u"<slur> 'line-type' (wavy)");
            // From here on only slides matter, and not their stop ends, so each slide's style and
            // text are told from where it begins.
            if (name != u"slide" || xml.attr(e, u"type") == u"stop")
                continue;
            // A missing line-type or "solid" costs nothing. The detail reads like "dashed slide",
            // keeping the styles apart.
            if (const ustring style = xml.attr(e, u"line-type");
                style == u"dashed" || style == u"dotted" || style == u"wavy")
                m_losses.count(Conv_musicxml_loss::line_style, style + u" " + name);
            if (name == u"slide" && !convTrim(xml.text(e)).empty())
                m_losses.count(Conv_musicxml_loss::slide_text);
        }
    }
    // Tuplets open in the part by number: one started inside another is nested.
    std::set<std::int32_t>& open = m_open_tuplet_numbers[part.m_id];
    for (std::int32_t n = xml.child(elem, u"notations"); n != 0; n = xml.child(elem, u"notations", n)) {
        for (std::int32_t t = xml.child(n, u"tuplet"); t != 0; t = xml.child(n, u"tuplet", t)) {
            const ustring type = xml.attr(t, u"type");
            const std::int32_t number = numberAttribute(markup, t);
            // A tuplet shows its numbers, never the note values beside them.
            for (const char16_t* numbers : {u"tuplet-actual", u"tuplet-normal"}) {
                // Presence is tested, not quantity: two dots in one tuplet-actual give one loss.
                // The same dot in tuplet-normal gives another.
                const std::int32_t shown = xml.child(t, numbers);
                for (const char16_t* value : {u"tuplet-type", u"tuplet-dot"})
                    if (shown != 0 && xml.child(shown, value) != 0)
                        m_losses.count(Conv_musicxml_loss::element, value);
            }
            if (type == u"start") {
                // With tuplet 1 open, a start of number 2 is nested and counted. A second start of
                // number 1 is taken as the same tuplet and adds nothing. The test must run before
                // the insert, or the number would always be found open.
                if (!open.empty() && open.count(number) == 0)
                    m_losses.count(Conv_musicxml_loss::nested_tuplet);
                open.insert(number);
            } else if (type == u"stop") {
                // Erasing a number that is not open does nothing, so a stray stop has no effect on
                // the tuplets that are.
                open.erase(number);
            }
        }
        for (std::int32_t f = xml.child(n, u"fermata"); f != 0; f = xml.child(n, u"fermata", f)) {
            // An empty fermata means the normal shape, so neither counts. Other shapes are told by
            // name.
            if (const ustring shape = convTrim(xml.text(f)); !shape.empty() && shape != u"normal")
                m_losses.count(Conv_musicxml_loss::fermata_shape, shape);
        }
    }
}

// Looks at the keys and times of one attributes element. The measure supplies the current
// position, so this has to run while that position is still the one at which the attributes stand.
void Conv_musicxml_reader::countAttributeLosses(const Conv_musicxml_measure& measure, Util_markup& markup,
                                                std::int32_t elem)
{
    const Conv_xml xml(markup);
    for (std::int32_t k = xml.child(elem, u"key"); k != 0; k = xml.child(elem, u"key", k)) {
        // A key spelled by steps is told once as a whole. Its position and its cancel place are
        // not counted on top, as the key itself is already lost. If fifths is present the key
        // counts as traditional.
        if (xml.child(k, u"fifths") == 0 && xml.child(k, u"key-step") != 0) {
            m_losses.count(Conv_musicxml_loss::nontraditional_key);
            continue;
        }
        // A count of 0 is the start of the measure, whatever the divisor. Anything else means the
        // key follows some music in the measure.
        if (measure.m_current_pos.m_count != 0)
            m_losses.count(Conv_musicxml_loss::mid_measure_key);
        // Only these two places are told. A key without a location, or with "left", costs nothing.
        if (const ustring place = xml.attr(xml.child(k, u"cancel"), u"location");
            place == u"right" || place == u"before-barline")
            m_losses.count(Conv_musicxml_loss::cancel_place);
    }
    for (std::int32_t t = xml.child(elem, u"time"); t != 0; t = xml.child(elem, u"time", t)) {
        // A time without meter has no symbol or beats to compare, so none of the tests below
        // applies to it.
        if (xml.child(t, u"senza-misura") != 0)
            continue;
        // A symbol outside these four is told by name; a missing one is the same as normal here.
        if (const ustring symbol = xml.attr(t, u"symbol"); !symbol.empty() && symbol != u"normal" &&
                                                           symbol != u"common" && symbol != u"cut" &&
                                                           symbol != u"single-number")
            m_losses.count(Conv_musicxml_loss::time_symbol, symbol);
        if (xml.child(t, u"interchangeable") != 0)
            m_losses.count(Conv_musicxml_loss::time_interchangeable);
        // One divisor per count once a second fraction follows: 3+2/8 + 3/4
        // is drawn 3/8+2/8+3/4.
        bool grouped = false;
        std::size_t fractions = 0;
        for (std::int32_t b = xml.child(t, u"beats"); b != 0; b = xml.child(t, u"beats", b)) {
            ++fractions;
            grouped = grouped || xml.text(b).find(u'+') != ustring::npos;
        }
        // Both conditions are needed. 3+2/8 alone has a group but one fraction, and 3/8 with 3/4
        // has two fractions but no group, so neither is counted.
        if (grouped && fractions > 1)
            m_losses.count(Conv_musicxml_loss::time_grouped_beats);
    }
}

// Looks at one chord symbol. Root and bass come first because the rest concerns the frame alone
// and is left when there is none.
void Conv_musicxml_reader::countHarmonyLosses(Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    // The alteration is compared as text, with whole numbers written either plain or with ".0". A
    // single sharp or flat does not match and is not counted.
    const auto doubled = [&](std::int32_t parent, ustring_view alter) {
        const ustring text = convTrim(xml.childText(parent, alter));
        return text == u"2" || text == u"-2" || text == u"2.0" || text == u"-2.0";
    };
    // Root and bass have separate kinds, so a chord with a double alteration in both gives two
    // losses.
    if (const std::int32_t root = xml.child(elem, u"root"); root != 0 && doubled(root, u"root-alter"))
        m_losses.count(Conv_musicxml_loss::double_alter_root);
    if (const std::int32_t bass = xml.child(elem, u"bass"); bass != 0 && doubled(bass, u"bass-alter"))
        m_losses.count(Conv_musicxml_loss::double_alter_bass);
    const std::int32_t frame = xml.child(elem, u"frame");
    if (frame == 0)
        return;
    // The number must parse before it is compared, so a missing or unreadable one is no loss. A
    // frame of 7 strings is counted with "7" as its detail, one of 6 is not.
    if (std::int32_t strings = kDrawnFrameStrings;
        parseInt(convTrim(xml.childText(frame, u"frame-strings")), strings) && strings != kDrawnFrameStrings)
        m_losses.count(Conv_musicxml_loss::frame_strings, convTrim(xml.childText(frame, u"frame-strings")));
    std::int32_t frets = kDrawnFrameFrets;
    // The same rule as for the strings, but without a detail: frames with different fret counts
    // fall together.
    if (parseInt(convTrim(xml.childText(frame, u"frame-frets")), frets) && frets != kDrawnFrameFrets)
        m_losses.count(Conv_musicxml_loss::frame_frets);
    for (std::int32_t n = xml.child(frame, u"frame-note"); n != 0; n = xml.child(frame, u"frame-note", n)) {
        // Counted for each note of the frame that asks for finger 5, not once for the frame.
        if (convTrim(xml.childText(n, u"fingering")) == u"5")
            m_losses.count(Conv_musicxml_loss::frame_fingering);
    }
}

namespace {

// The numbers of an ending's "number" ("1, 2", "1 2"); empty when a part of
// the text is no number.
std::vector<std::int32_t> endingNumbers(const ustring& text)
{
    // Traced for "1, 2": the comma files 1, the space finds item empty and files nothing, and the
    // 2 waits for the take after the loop. The result is 1 and 2.
    std::vector<std::int32_t> numbers;
    ustring item;
    const auto take = [&] {
        // An empty item is no error, so a comma followed by a space, or several spaces, count as
        // one separator.
        if (item.empty())
            return true;
        std::int32_t n = 0;
        // Numbers below 1 make the whole text unreadable, just as letters do; the numbers already
        // filed are then dropped by the caller's empty result.
        if (!parseInt(item, n) || n < 1)
            return false;
        numbers.push_back(n);
        item.clear();
        return true;
    };
    for (const char16_t c : text) {
        if (c == u',' || c == u' ') {
            if (!take())
                return {};
        } else {
            item.push_back(c);
        }
    }
    // The last number has no separator after it, so it is filed here. Without this step "2" would
    // give an empty list.
    if (!take())
        return {};
    return numbers;
}

}  // namespace

// Judges the finished barlines of one measure, so the styles and repeat flags in meta must be
// complete. With split set, the right side is tested only for a plain barline.
void Conv_musicxml_reader::countBarlineLosses(const Conv_musicxml_measure& meta, bool split)
{
    if (meta.m_middle_barline)
        m_losses.count(Conv_musicxml_loss::middle_barline);
    // A repeat sign draws its own lines, whatever the style says.
    const ustring& left = meta.m_bar_styles.get().m_left;
    // A style counts as drawn if convBarStyleCode gives it a code other than 0. Regular and
    // light-light are excepted by name, so they are not told as made plain.
    if (!meta.m_left_forward_repeat && !left.empty() && left != u"regular" && left != u"light-light" &&
        convBarStyleCode(left) == 0)
        m_losses.count(Conv_musicxml_loss::plain_barline, left);
    const ustring& right = meta.m_bar_styles.get().m_right;
    // This return also skips the split test, because the repeat sign settles what stands at the
    // right.
    if (meta.m_right_backward_repeat)
        return;
    const bool drawn = convBarStyleCode(right) != 0;
    // Any right style other than empty or regular passes without a loss in a split measure,
    // including one without a code.
    if (split) {
        if (right.empty() || right == u"regular")
            m_losses.count(Conv_musicxml_loss::split_barline);
    } else if (drawn) {
        return;
    } else if (!right.empty() && right != u"regular" && right != u"light-light" && right != u"light-heavy") {
        // On the right, light-heavy is accepted as well; on the left side the same style is told
        // if it has no code.
        m_losses.count(Conv_musicxml_loss::plain_barline, right);
    }
}

// Follows first and last endings from barline to barline and counts those that don't fit the
// model's one pair around a backward repeat. The state in m_endings lasts between calls, so
// barlines must come in order. Along the way it also records the length of a last ending in the
// measure that opens it.
void Conv_musicxml_reader::countEndingLosses(const ustring& part_id, Util_markup& markup, std::int32_t barline,
                                             const Conv_musicxml_measure_key& key)
{
    const Conv_xml xml(markup);
    const std::int32_t ending = xml.child(barline, u"ending");
    const std::int32_t repeat = xml.child(barline, u"repeat");
    const bool backward = repeat != 0 && xml.attr(repeat, u"direction") == u"backward";
    // Forward repeats and plain barlines change nothing in the state. A backward repeat without an
    // ending still matters, since it can close a first ending that began earlier.
    if (ending == 0 && !backward)
        return;
    // The first part with an ending is the one followed to the end. Files repeat the endings in
    // each part, and following them all would count one loss several times and mix up the state.
    if (m_endings.m_part.empty() && ending != 0)
        m_endings.m_part = part_id;
    if (part_id != m_endings.m_part)
        return;
    const ustring type = xml.attr(ending, u"type");
    const ustring number = endingNumberText(markup, ending);
    if (ending != 0 && type == u"start") {
        const std::vector<std::int32_t> numbers = endingNumbers(number);
        const ustring text = convTrim(xml.text(ending));
        // The text is no loss if it only repeats the number, bare or with a full stop: for number
        // "1" both "1" and "1." pass, while other words are counted.
        if (!text.empty() && text != number && text != number + u".")
            m_losses.count(Conv_musicxml_loss::unread_ending, text);
        // The numbers the reader takes for a first ending.
        if (const std::uint32_t repeats = endingRepeats(number); repeats != 0) {
            // A new first ending while one still waits for its last ending means the earlier pair
            // was never completed. Which loss that is depends on whether a backward repeat had
            // already closed it.
            if (m_endings.m_awaiting_last)
                m_losses.count(m_endings.m_closed ? Conv_musicxml_loss::added_ending
                                                  : Conv_musicxml_loss::wide_first_ending);
            // Keeps one less than the number of passes, and the last ending must carry the next
            // number. If endingRepeats gives 3, this holds 2, and an ending numbered 3 completes
            // the pair.
            m_endings.m_first_count = std::int32_t(repeats) - 1;
            m_endings.m_awaiting_last = true;
            m_endings.m_first_stop = -1;
            m_endings.m_closed = false;
        } else if (numbers.size() == 1 && m_endings.m_awaiting_last && numbers.front() == m_endings.m_first_count + 1) {
            m_endings.m_awaiting_last = false;
            // The model's last ending stands after the first one's repeat.
            if (m_endings.m_closed) {
                // Both the index and the key are kept: the index serves to measure the length at
                // the stop, the key to find the measure again in m_meta_measures.
                m_endings.m_last_start = m_measure_index;
                m_endings.m_last_start_key = key;
            } else {
                // With no backward repeat in between, the last ending has no place and the first
                // one runs too far, so both are told.
                m_losses.count(Conv_musicxml_loss::unread_ending, number);
                m_losses.count(Conv_musicxml_loss::wide_first_ending);
            }
        } else {
            m_losses.count(Conv_musicxml_loss::unread_ending, number);
        }
    } else if (ending != 0 && (type == u"stop" || type == u"discontinue")) {
        // A stop is first taken as that of an open last ending. Only when none is open can it
        // belong to the first ending.
        if (m_endings.m_last_start >= 0) {
            // The assembly gives the repeat end that opens it the measures.
            if (m_measure_index > m_endings.m_last_start)
                m_meta_measures[m_endings.m_last_start_key].m_last_ending_measures =
                    std::uint32_t(m_measure_index - m_endings.m_last_start + 1);
            m_endings.m_last_start = -1;
        } else if (m_endings.m_awaiting_last && !m_endings.m_closed && m_endings.m_first_stop < 0) {
            // Only the first stop before the repeat is kept; a later one must not overwrite it, or
            // a bracket shorter than the repeated stretch would go unnoticed.
            m_endings.m_first_stop = m_measure_index;
        }
    }
    // This runs after the ending was handled, because one barline often carries both the stop and
    // the repeat. The stop is then already in m_first_stop when the two are compared.
    if (backward && m_endings.m_awaiting_last && !m_endings.m_closed) {
        m_endings.m_closed = true;
        // The last measure the model's first ending covers.
        const std::int32_t covered = xml.attr(barline, u"location") == u"left" ? m_measure_index - 1 : m_measure_index;
        if (m_endings.m_first_stop >= 0 && m_endings.m_first_stop < covered)
            m_losses.count(Conv_musicxml_loss::wide_first_ending);
    }
}

namespace {

// A note or rest of a voice, in score order.
struct Voice_entry {
    // An index rather than the measure's key, so that entries, tie places and the lengths in
    // dropForeignTies can be compared and looked up by one number.
    std::size_t m_measure;  // the measure's place in the part
    Score_dur m_pos;
    bool m_grace;
    // Borrowed from the measure's m_slots. It is valid only while that packet stays in place,
    // which is why dropForeignTies may erase ties during its walk but not notes or rests.
    const Core_packet* m_packet;
};

bool samePos(Score_dur a, Score_dur b)
{
    // Neither before the other is taken as equal, so sameness follows the order convLess gives and
    // not the raw count and divisor.
    return !convLess(a, b) && !convLess(b, a);
}

// True when the packet holds the pitch, spelled so or otherwise (a tie of
// G#4 ends on Ab4).
bool holdsPitch(const Core_packet& packet, std::uint16_t code)
{
    // A rest holds no pitch, so a tie that runs into a rest does not find its note.
    if (packet.type() != PACKET_NOTES)
        return false;
    Score_pitch tied;
    tied.fromCode(code);
    Score_note_items items;
    items.readFromPacket(packet);
    return std::any_of(items.begin(), items.end(),
                       [&](const Score_note_item& item) { return item.m_pitch.quarterTones() == tied.quarterTones(); });
}

// True when the tie's note (the voice's note at its place; for a grace note
// the main note there) is followed by a note of the tie's pitch. A tie whose
// note is not found is left as it is. The voice is in score order.
bool tieFindsItsNote(const std::vector<Voice_entry>& voice, std::size_t measure, Score_dur pos, std::uint16_t code)
{
    // Finds the first entry at or after the place by halving the voice. The comparison must use
    // the same order as the entries, or the search may land anywhere.
    auto at = std::lower_bound(voice.begin(), voice.end(), std::make_pair(measure, pos),
                               [](const Voice_entry& e, const std::pair<std::size_t, Score_dur>& place) {
                                   return e.m_measure != place.first ? e.m_measure < place.first
                                                                     : convLess(e.m_pos, place.second);
                               });
    bool grace_before = false;
    // Graces at a place stand before its main note, so they are stepped over to reach it. That
    // there were any is remembered for the case of a grace tied to its own main note.
    while (at != voice.end() && at->m_measure == measure && samePos(at->m_pos, pos) && at->m_grace) {
        grace_before = true;
        ++at;
    }
    // Also reached when only graces stand at the place. The true result then means "do not judge",
    // not that a matching note was seen.
    if (at == voice.end() || at->m_measure != measure || !samePos(at->m_pos, pos))
        return true;
    if (grace_before && holdsPitch(*at->m_packet, code))
        return true;
    // Graces in between do not break a tie, but a rest does: it is the next main entry and holds
    // no pitch. The next entry may lie in a later measure.
    const auto next = std::find_if(std::next(at), voice.end(), [](const Voice_entry& e) { return !e.m_grace; });
    return next != voice.end() && holdsPitch(*next->m_packet, code);
}

// A tie's start or stop in score order: the measure's place, the offset in
// it, then the graces before the main note there (grace 0: the main note).
struct Tie_place {
    std::size_t m_measure = 0;
    Score_dur m_pos;
    std::uint32_t m_grace = 0;
};

// A strict order by measure, offset and grace. Two places are the same when neither is before the
// other, which the callers use as their test for equality.
bool tiePlaceBefore(const Tie_place& a, const Tie_place& b)
{
    if (a.m_measure != b.m_measure)
        return a.m_measure < b.m_measure;
    if (!samePos(a.m_pos, b.m_pos))
        return convLess(a.m_pos, b.m_pos);
    // Main notes have grace 0 but sound after their graces, so 0 is moved to the end: graces 1 and
    // 2 and the main note sort as 1, 2, UINT32_MAX.
    const auto order = [](std::uint32_t grace) { return grace == 0 ? UINT32_MAX : grace; };
    return order(a.m_grace) < order(b.m_grace);
}

struct Paired_stop {
    Tie_place m_place;
    std::uint8_t m_voice = 1;
    std::uint16_t m_pitch = 0;
    // Set once a tie has taken the stop, so two ties of one pitch can't both end on it.
    bool m_used = false;
};

// The first stop after the tie's start that sounds its pitch, in this
// measure or the next, the tie's own voice first among stops at one place.
Paired_stop* stopOfTie(std::vector<Paired_stop>& stops, const Tie_place& start, std::uint8_t voice, std::uint16_t code)
{
    // The stops are scanned from first to last without relying on their order, and the best one so
    // far is kept. The result points into the vector, so stops must not be added while it is in
    // use. It is nullptr if none fits.
    Score_pitch tied;
    tied.fromCode(code);
    Paired_stop* found = nullptr;
    for (Paired_stop& stop : stops) {
        // A start in measure 3 takes stops of measures 3 and 4 only. A stop at the very place of
        // the start is refused too, as it belongs to a tie that arrives there.
        if (stop.m_used || stop.m_place.m_measure > start.m_measure + 1 || !tiePlaceBefore(start, stop.m_place))
            continue;
        Score_pitch pitch;
        pitch.fromCode(stop.m_pitch);
        // Pitches are compared by sound, so a start on one spelling may end on another.
        if (pitch.quarterTones() != tied.quarterTones())
            continue;
        // An earlier place always wins. At an equal place the stop of the tie's own voice replaces
        // that of another voice, but not the other way round.
        if (found == nullptr || tiePlaceBefore(stop.m_place, found->m_place) ||
            (!tiePlaceBefore(found->m_place, stop.m_place) && stop.m_voice == voice && found->m_voice != voice))
            found = &stop;
    }
    return found;
}

// The place of the voice's next main note or rest after a main note at
// start; none when the voice has none.
std::optional<Tie_place> nextInVoice(const std::vector<Voice_entry>& voice, const Tie_place& start)
{
    // The first entry past the start is the nearest one because the voice is in score order. Rests
    // count as entries, so a tie that crosses a rest is seen not to end at the next one.
    for (const Voice_entry& e : voice)
        if (!e.m_grace && tiePlaceBefore(start, Tie_place{e.m_measure, e.m_pos, 0}))
            return Tie_place{e.m_measure, e.m_pos, 0};
    return std::nullopt;
}

}  // namespace

// Pairs each part's ties with their stops, writes an end on those the score would not find by
// itself, and removes those without an end. Three walks over the measures are needed: a tie may
// end in the next measure, so all notes, stops and lengths must be known before the first tie is
// judged.
void Conv_musicxml_reader::dropForeignTies()
{
    for (auto& [id, part] : m_parts) {
        std::map<std::uint8_t, std::vector<Voice_entry>> voices;
        std::size_t place = 0;
        for (const auto& [key, measure] : part.m_measures) {
            for (const auto& [slot, packet] : measure.m_slots) {
                if ((packet.type() != PACKET_NOTES && packet.type() != PACKET_REST) ||
                    slot.m_pos.m_marker != kConvInsideMarker)
                    continue;
                // Packets without the property, or whose property can't be read, are taken as main
                // notes.
                bool grace = false;
                if (packet.canHaveProperty(PROP_IS_GRACE_NOTE) &&
                    packet.getBool(PROP_IS_GRACE_NOTE, grace) != kPacketOk)
                    grace = false;
                // Measures and slots are visited in order, so each voice's list comes out in score
                // order, which the searches above depend on.
                voices[slot.m_voice].push_back(
                    Voice_entry{place, Score_dur(slot.m_pos.m_count, slot.m_pos.m_divis), grace, &packet});
            }
            ++place;
        }
        std::vector<Paired_stop> stops;
        std::vector<Score_dur> lengths;
        place = 0;
        for (const auto& [key, measure] : part.m_measures) {
            for (const Conv_musicxml_ties::Tie_stop& stop : measure.m_ties.get().m_tie_stops)
                stops.push_back(Paired_stop{Tie_place{place, stop.m_pos, stop.m_grace}, stop.m_voice, stop.m_pitch});
            // The measure's length as the score counts it: its meter, or
            // what it holds when that is more.
            const Score_dur meter(measure.m_beats, measure.m_beat_type == 0 ? 1 : measure.m_beat_type);
            // Takes the larger of the two. In 4/4 a measure filled to 3/4 still counts 4/4, and
            // one filled to 5/4 counts 5/4. A beat type of 0 is replaced by 1 to keep the divisor
            // valid.
            lengths.push_back(convLess(measure.m_end_pos, meter) ? meter : measure.m_end_pos);
            ++place;
        }
        place = 0;
        for (auto& [key, measure] : part.m_measures) {
            // The loop advances by hand because a dropped tie is erased inside it: kept packets
            // step on with ++it, and erase returns the next slot.
            for (auto it = measure.m_slots.begin(); it != measure.m_slots.end();) {
                Core_packet& tie = it->second;
                if (tie.type() != PACKET_TIE) {
                    ++it;
                    continue;
                }
                std::uint32_t count = 0;
                std::uint32_t divis = 1;
                std::int32_t code = 0;
                // Without a readable place and pitch the tie can't be judged, so it stays and is
                // not counted.
                if (tie.getUInt32(PROP_SPECIFIC_COUNT, count) != kPacketOk ||
                    tie.getUInt32(PROP_SPECIFIC_DIVIS, divis) != kPacketOk || divis == 0 ||
                    tie.getInt(PROP_ATTACHED_PITCH, code) != kPacketOk) {
                    ++it;
                    continue;
                }
                std::uint32_t grace = 0;
                if (tie.getUInt32(PROP_SPECIFIC_GRACE, grace) != kPacketOk)
                    grace = 0;
                const std::uint8_t voice = convByteProperty(tie, PROP_ATTACHED_VOICE, 1);
                const Tie_place start{place, Score_dur(count, divis), grace};
                if (Paired_stop* stop = stopOfTie(stops, start, voice, std::uint16_t(code))) {
                    // The stop is used up even if the tie is dropped further down, so no later tie
                    // can claim it.
                    stop->m_used = true;
                    // The voice's next note is where the score looks for the
                    // end; any other end is written on the tie.
                    const std::optional<Tie_place> next = grace == 0 ? nextInVoice(voices[voice], start) : std::nullopt;
                    // True when the stop is the main note that follows in the same voice. The two
                    // negated comparisons together mean that both stand at one place.
                    const bool next_note = next.has_value() && stop->m_voice == voice && stop->m_place.m_grace == 0 &&
                                           !tiePlaceBefore(*next, stop->m_place) &&
                                           !tiePlaceBefore(stop->m_place, *next);
                    // Within one measure the span is the difference of the offsets: from 1/4 to
                    // 3/4 it is 1/2. It is empty when convSubtract gives no result.
                    std::optional<Score_dur> span = convSubtract(stop->m_place.m_pos, start.m_pos);
                    if (stop->m_place.m_measure != place) {
                        // Across the barline the span is what remains of this measure plus the
                        // offset in the next. In a 4/4 measure, a start at 3/4 and a stop at 1/4
                        // give 1/4 + 1/4, which is 1/2.
                        const std::optional<Score_dur> rest = convSubtract(lengths[place], start.m_pos);
                        span = rest.has_value() ? convAdd(*rest, stop->m_place.m_pos) : std::nullopt;
                    }
                    if (!next_note && span.has_value()) {
                        reduceDuration(*span);
                        tie.setUInt32(PROP_TIE_END_COUNT, span->m_count);
                        tie.setUInt32(PROP_TIE_END_DIVIS, span->m_divis);
                        // Grace and voice are written only where they differ from a main note in
                        // the tie's own voice, so their absence carries that meaning.
                        if (stop->m_place.m_grace != 0)
                            tie.setUInt32(PROP_TIE_END_GRACE, stop->m_place.m_grace);
                        if (stop->m_voice != voice)
                            tie.setUInt8(PROP_TIE_END_VOICE, stop->m_voice);
                    }
                    // A tie with a stop is kept if the score finds the end or a span could be
                    // written. Otherwise it falls through and is dropped like one without a stop.
                    if (next_note || span.has_value()) {
                        ++it;
                        continue;
                    }
                } else if (grace == 0 &&
                           tieFindsItsNote(voices[voice], place, Score_dur(count, divis), std::uint16_t(code))) {
                    // No stop was paired, but the voice's next note has the pitch, or the tie's
                    // own note was not found. Ties of graces don't get this second chance.
                    ++it;
                    continue;
                }
                m_losses.count(Conv_musicxml_loss::foreign_tie);
                it = measure.m_slots.erase(it);
            }
            // Let-ring ties come last, when the slots have been walked, so those added to the
            // measure here are not judged as ordinary ties.
            for (const Core_packet& tie : std::as_const(measure).m_ties.get().m_let_ring_ties) {
                std::uint32_t count = 0;
                std::uint32_t divis = 1;
                std::int32_t code = 0;
                if (tie.getUInt32(PROP_SPECIFIC_COUNT, count) != kPacketOk ||
                    tie.getUInt32(PROP_SPECIFIC_DIVIS, divis) != kPacketOk || divis == 0 ||
                    tie.getInt(PROP_ATTACHED_PITCH, code) != kPacketOk)
                    continue;
                const std::uint8_t voice = convByteProperty(tie, PROP_ATTACHED_VOICE, 1);
                // A let-ring tie with the same pitch next in its voice can't be told from an
                // ordinary tie there, so it is left out and counted. The same happens when its own
                // note is not found, as that also gives true.
                if (tieFindsItsNote(voices[voice], place, Score_dur(count, divis), std::uint16_t(code)))
                    m_losses.count(Conv_musicxml_loss::let_ring_before_pitch);
                else
                    measure.addAtStart(tie);
            }
            // The stops are paired and the let-ring ties filed: no step reads them again.
            measure.m_ties.reset();
            ++place;
        }
    }
}

// Judges a completed chord: three notes with two arpeggiates are partial, while none or all three
// are not.
void Conv_musicxml_reader::closeChordArpeggio(std::pair<std::uint32_t, std::uint32_t>& chord)
{
    if (chord.second != 0 && chord.second < chord.first)
        m_losses.count(Conv_musicxml_loss::partial_arpeggio);
    // The reset makes a second close harmless, so summarizeLosses may close chords that have
    // already ended.
    chord = {0, 0};
}

// Counts an arpeggio sign shared by different chords. Chords are told apart by voice and staff, so
// the further notes of one chord add nothing to the set, and a third chord does not count again.
void Conv_musicxml_reader::countJoinedArpeggio(const Conv_musicxml_part_state& part, const Conv_musicxml_note& note,
                                               std::int32_t number)
{
    // Starts are offsets within a measure, so equal ones from two measures must not meet in the
    // map. It is emptied as soon as the measure index changes.
    if (m_measure_arpeggios_index != m_measure_index) {
        m_measure_arpeggios.clear();
        m_measure_arpeggios_index = m_measure_index;
    }
    // Reducing the fraction gives equal starts one key: 2/8 becomes 1/4. The gcd of 0 and 0 is 0,
    // and the lower bound of 1 prevents dividing by it.
    const std::uint32_t common = std::max<std::uint32_t>(std::gcd(note.m_start.m_count, note.m_start.m_divis), 1);
    auto& chords = m_measure_arpeggios[Arpeggio_key{part.m_id, note.m_start.m_count / common,
                                                    note.m_start.m_divis / common, number}];
    // Told once, at the second chord.
    if (chords.insert({note.m_voice, note.m_staff}).second && chords.size() == 2)
        m_losses.count(Conv_musicxml_loss::joined_arpeggio);
}

// Ends the counting and reports it. The open chords and a first ending still waiting must be
// settled first, because they can add losses to the lines and the total.
void Conv_musicxml_reader::summarizeLosses()
{
    for (auto& [id, chord] : m_chord_arpeggios)
        closeChordArpeggio(chord);
    if (m_endings.m_awaiting_last)
        m_losses.count(m_endings.m_closed ? Conv_musicxml_loss::added_ending : Conv_musicxml_loss::wide_first_ending);
    // The state is put back so that endings of the next score don't continue those of this one,
    // nor stay bound to its part.
    m_endings = Ending_state();
    for (const ustring& line : m_losses.lines())
        warn(line);
    // The total has to be taken before the clear, which would leave nothing to report.
    countDropped(m_losses.total());
    m_losses.clear();
}
