// The counts of what a MusicXML import drops or changes, and their lines.
#include "convert/conv_musicxml_losses.h"

#include "convert/conv_base_reader.h"
#include "text/text_convert.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// In the order of Conv_musicxml_loss.
constexpr std::array<Conv_musicxml_loss_text, std::size_t(Conv_musicxml_loss::count)> kLossTexts = {{
    {u"hidden note was not imported (its time is kept as a hidden rest)",
     u"hidden notes were not imported (their time is kept as hidden rests)"},
    {u"voice beyond a staff's fourth was merged into its fourth voice",
     u"voices beyond a staff's fourth were merged into its fourth voice"},
    {u"nested tuplet is drawn as one tuplet of the combined ratio, outside the tuplet around it",
     u"nested tuplets are drawn as single tuplets of the combined ratio, outside the tuplets around them"},
    {u"'%s' note is drawn with a breve notehead and a stem", u"'%s' notes are drawn with breve noteheads and stems"},
    {u"tie that no note of its pitch ends was not imported",
     u"ties that no note of their pitch ends were not imported"},
    {u"let-ring tie before a note of its pitch was not imported",
     u"let-ring ties before notes of their pitch were not imported"},
    {u"non-traditional key signature was not imported", u"non-traditional key signatures were not imported"},
    {u"key of %s fifths is drawn as its enharmonic equal", u"keys of %s fifths are drawn as their enharmonic equals"},
    {u"key change inside a measure was moved to the measure's start",
     u"key changes inside a measure were moved to the measure's start"},
    {u"'%s' time signature is drawn as a fraction", u"'%s' time signatures are drawn as fractions"},
    {u"time signature's interchangeable alternative was not imported",
     u"time signatures' interchangeable alternatives were not imported"},
    {u"time signature of a grouped numerator and a further fraction is drawn as a fraction per group",
     u"time signatures of a grouped numerator and a further fraction are drawn as a fraction per group"},
    {u"key change's naturals were drawn before its new key, not where the file places them",
     u"key changes' naturals were drawn before their new keys, not where the file places them"},
    {u"multi-measure rest is written out measure by measure in the full score (the part layout shows it)",
     u"multi-measure rests are written out measure by measure in the full score (the part layout shows them)"},
    {u"'%s' barline is drawn as a normal barline", u"'%s' barlines are drawn as normal barlines"},
    {u"barline inside a measure was not drawn in its place",
     u"barlines inside measures were not drawn in their places"},
    {u"barline between the halves of a split measure is drawn dashed",
     u"barlines between the halves of split measures are drawn dashed"},
    {u"'%s' clef is drawn, and its notes placed, without its octave change",
     u"'%s' clefs are drawn, and their notes placed, without their octave change"},
    {u"'%s' tremolo was not imported as written", u"'%s' tremolos were not imported as written"},
    {u"'%s' notehead is drawn as a normal notehead", u"'%s' noteheads are drawn as normal noteheads"},
    {u"unfilled notehead is drawn as its note value's notehead",
     u"unfilled noteheads are drawn as their note values' noteheads"},
    {u"'%s' mark was not imported", u"'%s' marks were not imported"},
    {u"'%s' fermata is drawn as a normal fermata", u"'%s' fermatas are drawn as normal fermatas"},
    {u"arpeggio over part of a chord is drawn over the whole chord",
     u"arpeggios over part of a chord are drawn over the whole chord"},
    {u"arpeggio over chords of several voices or staves is drawn as one arpeggio per chord",
     u"arpeggios over chords of several voices or staves are drawn as one arpeggio per chord"},
    {u"%s is drawn as a solid straight line", u"%ss are drawn as solid straight lines"},
    {u"pedal line is drawn as pedal signs", u"pedal lines are drawn as pedal signs"},
    {u"'%s' bracket line is drawn solid", u"'%s' bracket lines are drawn solid"},
    {u"bracket end '%s' is drawn without a hook", u"bracket ends '%s' are drawn without a hook"},
    {u"slide's text was not imported", u"slides' texts were not imported"},
    {u"'%s' direction was not imported", u"'%s' directions were not imported"},
    {u"ending '%s' was not imported", u"endings '%s' were not imported"},
    {u"ending the file does not give was added", u"endings the file does not give were added"},
    {u"last ending of more than one measure is drawn over its first measure",
     u"last endings of more than one measure are drawn over their first measures"},
    {u"first ending is drawn past its end, up to the next repeat or the score's end",
     u"first endings are drawn past their ends, up to the next repeat or the score's end"},
    {u"double-flat or double-sharp chord root was imported as natural",
     u"double-flat or double-sharp chord roots were imported as natural"},
    {u"double-flat or double-sharp chord bass was imported as natural",
     u"double-flat or double-sharp chord basses were imported as natural"},
    {u"chord frame's first fret was not imported", u"chord frames' first frets were not imported"},
    {u"chord frame of other than 5 frets is drawn 5 frets tall",
     u"chord frames of other than 5 frets are drawn 5 frets tall"},
    {u"chord frame of %s strings is drawn with 6", u"chord frames of %s strings are drawn with 6"},
    {u"chord frame's fingering 5 was not imported", u"chord frames' fingerings 5 were not imported"},
    {u"chord frame's string '%s' was dropped (frames are read on a six-string guitar)",
     u"chord frames' strings '%s' were dropped (frames are read on a six-string guitar)"},
    {u"chord frame's fret '%s' is out of range; its string was dropped",
     u"chord frames' frets '%s' are out of range; their strings were dropped"},
    {u"chord frame's barre is drawn as a dot on each string under it",
     u"chord frames' barres are drawn as a dot on each string under them"},
    {u"note = note metronome mark was not imported", u"note = note metronome marks were not imported"},
    {u"figured-bass figure was not imported", u"figured-bass figures were not imported"},
    {u"note of another instrument of its part is played by the part's instrument",
     u"notes of other instruments of their part are played by the part's instrument"},
    {u"syllable placed above its staff is set below it", u"syllables placed above their staff are set below it"},
    {u"change to a staff of %s lines was not drawn (the staff keeps its first line count)",
     u"changes to staves of %s lines were not drawn (the staves keep their first line counts)"},
    {u"hidden staff line is drawn", u"hidden staff lines are drawn"},
    {u"'%s' accidental is drawn as the named quarter-tone accidental of its alteration",
     u"'%s' accidentals are drawn as the named quarter-tone accidentals of their alteration"},
    {u"'%s' enclosure is drawn as its text's usual frame", u"'%s' enclosures are drawn as their texts' usual frames"},
    {u"<%s> font size, weight or style was not imported", u"<%s> font sizes, weights or styles were not imported"},
    {u"<%s> colour is drawn black", u"<%s> colours are drawn black"},
    {u"chord degree '%s' was not imported", u"chord degrees '%s' were not imported"},
    {u"subtracted chord degree is shown but still sounds in playback",
     u"subtracted chord degrees are shown but still sound in playback"},
    {u"chord inversion was not imported", u"chord inversions were not imported"},
    {u"tablature note without a string is drawn as 0 on the top line: its chord leaves no string free",
     u"tablature notes without a string are drawn as 0 on the top line: their chords leave no string free"},
    {u"<%s> element was not imported", u"<%s> elements were not imported"},
    {u"%s attribute was not imported", u"%s attributes were not imported"},
}};

// Layout and editorial hints that the layout recomputes or that nothing
// shows; nothing the music needs is lost with them.
const std::vector<Conv_musicxml_ignored> kIgnored = {
    {u"print", u"staff-layout", u"the distance between staves: the layout spaces staves itself"},
    {u"print", u"measure-layout", u"the room between measures: the layout spaces measures itself"},
    {u"system-layout", u"system-distance", u"the distance between systems: the layout spaces systems itself"},
    {u"system-layout", u"top-system-distance", u"the distance between systems: the layout spaces systems itself"},
    {u"measure", u"bookmark", u"a link target inside the file: the document has no such anchors to keep"},
    {u"measure", u"grouping", u"an analysis grouping: it is neither drawn nor played"},
    {u"attributes", u"instruments", u"the count of instruments: the part list's score-instrument elements give them"},
    {u"attributes", u"part-symbol", u"the brace or bracket of a part's staves: the layout draws it from the staves"},
    {u"attributes", u"footnote", u"an editorial footnote on the attributes: neither drawn nor played"},
    {u"attributes", u"level", u"an editorial level on the attributes: neither drawn nor played"},
    {u"note", u"instrument", u"the part's instrument plays the note; a note of another instrument is counted apart"},
    {u"note", u"footnote", u"an editorial footnote on a note: neither drawn nor played"},
    {u"note", u"level", u"an editorial level on a note: neither drawn nor played"},
    {u"note", u"play", u"playback hints: the notes are played as written"},
    {u"note", u"listen", u"playback hints: the notes are played as written"},
    {u"technical", u"fret", u"the fret of a tablature note: the layout finds it from the pitch and the string"},
    {u"notations", u"footnote", u"an editorial footnote on notations: neither drawn nor played"},
    {u"notations", u"level", u"an editorial level on notations: neither drawn nor played"},
    {u"direction", u"footnote", u"an editorial footnote on a direction: neither drawn nor played"},
    {u"direction", u"level", u"an editorial level on a direction: neither drawn nor played"},
    {u"direction", u"voice", u"a direction belongs to its staff, not to a voice"},
    {u"direction", u"listening", u"playback hints: the music is played as written"},
};

// Attributes that place or colour what the layout draws, or hint how to
// play it; the music is the same without them. A row of element "*" holds
// for every element whose reader does not read the attribute.
constexpr const char16_t* kLayoutHint = u"a layout hint: the layout places and draws the mark itself";
// Used just by rows of element "*": font-family, letter-spacing, line-height and the three line
// decorations. Font size, weight and style have no row here, so musicxmlIgnoresAttribute answers
// false for them; kLossTexts has a text that counts their loss instead.
constexpr const char16_t* kFontHint = u"a font or text style: the layout draws texts in the score's text styles";
// Shared by rows of note, sound, grace and offset. It covers single attributes of those elements,
// not the elements themselves: note's "dynamics" is ignored through it, while an attribute of note
// without a row still gets false from musicxmlIgnoresAttribute.
constexpr const char16_t* kPlaybackHint = u"a playback hint: the notes are played as written";
// The reason for "id" on any element. The measure/bookmark row of kIgnored spells out the same
// sentence by itself, so a change of wording here has to be made there too.
constexpr const char16_t* kAnchor = u"a link target inside the file: the document has no such anchors to keep";
constexpr const char16_t* kEditorial = u"an editorial mark: the mark is kept, drawn as the layout draws it";
// The reason for both the "orientation" and the "placement" of tied. The lookup compares names and
// never sees a value, so it answers true for either side of the stem; telling the two sides apart
// has to happen where the value is known.
constexpr const char16_t* kTieSide =
    u"a tie's side away from its stem, the side the layout gives; a side on the stem's side is told";
// Given for the line-type of a slide alone. The line-type of a wedge is ignored under kLineShape,
// and a glissando's line-type has no row, so the lookup answers false for it. As with ties, the
// value itself plays no part in the lookup.
constexpr const char16_t* kLineStyle = u"a solid line, as the layout draws it; other styles are told";
// Covers the curve points of a slur as well as the dash and gap lengths of dashes and
// octave-shift, the spread and line-type of a wedge and the end-length of an ending.
constexpr const char16_t* kLineShape = u"the shape of a line or arc: the layout draws it itself";
// Belongs to the six jump attributes of sound. The "segno" and "coda" attributes of barline carry
// their own wording, and sound's "forward-repeat" counts as a playback hint, not as a jump.
constexpr const char16_t* kJump = u"a jump for playback: the segno, coda or words the music shows are read";
// Holds only for elements whose marks are matched by order. The "number" of octave-shift and of
// beam have reasons of their own because they are handled differently, and a slur's "number" has
// no row at all, so it is not reported as ignorable.
constexpr const char16_t* kPairing = u"tells open marks of one kind apart: the reader pairs them by their order";
const std::vector<Conv_musicxml_ignored_attribute> kIgnoredAttributes = {
    {u"*", u"default-x", kLayoutHint},
    {u"*", u"default-y", kLayoutHint},
    {u"*", u"relative-x", kLayoutHint},
    {u"*", u"relative-y", kLayoutHint},
    {u"*", u"halign", kLayoutHint},
    {u"*", u"valign", kLayoutHint},
    {u"*", u"justify", kLayoutHint},
    {u"*", u"print-spacing", kLayoutHint},
    {u"*", u"font-family", kFontHint},
    {u"*", u"letter-spacing", kFontHint},
    {u"*", u"line-height", kFontHint},
    {u"*", u"underline", kFontHint},
    {u"*", u"overline", kFontHint},
    {u"*", u"line-through", kFontHint},
    {u"*", u"xml:lang", u"the language of a text: the text is kept as written"},
    {u"*", u"xml:space", u"white space of a text: the text is kept as written"},
    {u"*", u"dir", u"the writing direction of a text: the text is kept as written"},
    {u"*", u"id", kAnchor},
    {u"rights", u"type", u"the kind of rights: every rights text is shown as the score's copyright"},
    {u"measure", u"width", u"the measure's width: the layout spaces the measures itself"},
    {u"print", u"staff-spacing", u"the distance between staves: the layout spaces staves itself"},
    {u"measure", u"non-controlling", u"a layout hint for parts of other meters: the layout places the barlines"},
    {u"note", u"dynamics", kPlaybackHint},
    {u"note", u"end-dynamics", kPlaybackHint},
    {u"note", u"attack", kPlaybackHint},
    {u"note", u"release", kPlaybackHint},
    {u"note", u"time-only", kPlaybackHint},
    {u"note", u"pizzicato", kPlaybackHint},
    {u"sound", u"dynamics", kPlaybackHint},
    {u"sound", u"pizzicato", kPlaybackHint},
    {u"sound", u"damper-pedal", kPlaybackHint},
    {u"sound", u"soft-pedal", kPlaybackHint},
    {u"sound", u"sostenuto-pedal", kPlaybackHint},
    {u"sound", u"time-only", kPlaybackHint},
    {u"sound", u"divisions", kPlaybackHint},
    {u"sound", u"elevation", kPlaybackHint},
    {u"sound", u"forward-repeat", kPlaybackHint},
    {u"sound", u"dacapo", kJump},
    {u"sound", u"dalsegno", kJump},
    {u"sound", u"segno", kJump},
    {u"sound", u"coda", kJump},
    {u"sound", u"tocoda", kJump},
    {u"sound", u"fine", kJump},
    {u"grace", u"steal-time-previous", kPlaybackHint},
    {u"grace", u"steal-time-following", kPlaybackHint},
    {u"grace", u"make-time", kPlaybackHint},
    {u"direction", u"directive", kLayoutHint},
    {u"direction", u"system", u"which systems of a multi-part page show it: the layout shows it with its part"},
    {u"beam", u"number", u"the beam's level: the reader counts the beams of the note"},
    {u"beam", u"repeater", u"a tremolo drawn with beams: the tremolo is read from the ornaments"},
    {u"beam", u"fan", u"a feathered beam: the layout draws beams of even spacing"},
    {u"accidental", u"size", kLayoutHint},
    {u"dot", u"placement", kLayoutHint},
    {u"rest", u"measure", u"a whole-measure rest: the layout knows it from its duration"},
    {u"tied", u"number", kPairing},
    {u"tied", u"orientation", kTieSide},
    {u"tied", u"placement", kTieSide},
    {u"slur", u"orientation", kLineShape},
    {u"slur", u"bezier-x", kLineShape},
    {u"slur", u"bezier-y", kLineShape},
    {u"slur", u"bezier-x2", kLineShape},
    {u"slur", u"bezier-y2", kLineShape},
    {u"slur", u"bezier-offset", kLineShape},
    {u"slur", u"bezier-offset2", kLineShape},
    {u"slide", u"number", kPairing},
    {u"slide", u"line-type", kLineStyle},
    {u"glissando", u"number", kPairing},
    {u"wavy-line", u"number", kPairing},
    {u"wavy-line", u"placement", kLayoutHint},
    {u"tremolo", u"placement", kLayoutHint},
    {u"fermata", u"placement", u"a fermata's side: its type, upright or inverted, gives it"},
    {u"arpeggiate", u"placement", kLayoutHint},
    {u"ending", u"print-object", u"whether an ending shows over this part: endings are drawn over the score's top"},
    {u"clef", u"size", kLayoutHint},
    {u"clef", u"after-barline", kLayoutHint},
    {u"clef", u"additional", u"a clef restated for courtesy: the layout shows clefs where they are due"},
    {u"time", u"separator", kLayoutHint},
    {u"offset", u"sound", kPlaybackHint},
    {u"repeat", u"winged", kLayoutHint},
    {u"barline", u"segno", u"a jump target for playback: the segno mark itself is read as a direction"},
    {u"barline", u"coda", u"a jump target for playback: the coda mark itself is read as a direction"},
    {u"ending", u"end-length", kLineShape},
    {u"ending", u"text-x", kLayoutHint},
    {u"ending", u"text-y", kLayoutHint},
    {u"wedge", u"spread", kLineShape},
    {u"wedge", u"niente", u"a hairpin's niente circle: the hairpin is kept, drawn without it"},
    {u"wedge", u"line-type", kLineShape},
    {u"dashes", u"dash-length", kLineShape},
    {u"dashes", u"space-length", kLineShape},
    {u"octave-shift", u"number", u"octave lines pair newest first in their part, whatever their number"},
    {u"octave-shift", u"dash-length", kLineShape},
    {u"octave-shift", u"space-length", kLineShape},
    {u"pedal", u"sign", u"whether the pedal shows a sign: the layout draws pedal marks as their signs"},
    {u"pedal", u"number", kPairing},
    {u"harmony", u"print-frame", u"whether a chord shows its frame: the frame is kept and shown"},
    {u"harmony", u"placement", kLayoutHint},
    {u"frame", u"height", kLayoutHint},
    {u"frame", u"width", kLayoutHint},
};

}  // namespace

// Hands out the table itself, reasons included, in the order it is written. Rows of element "*"
// come out as they stand, so a caller that walks the table has to treat "*" as a wildcard, as
// musicxmlIgnoresAttribute does.
const std::vector<Conv_musicxml_ignored_attribute>& musicxmlIgnoredAttributes()
{
    return kIgnoredAttributes;
}

// Answers whether an unread attribute may be passed over without counting a loss. Names must match
// exactly, case and prefix included: "xml:lang" is found, "lang" is not. A "*" row answers true
// for any element, even one whose reader does use the attribute, so the question only makes sense
// for attributes that were left unread.
bool musicxmlIgnoresAttribute(ustring_view element, ustring_view attribute)
{
    // The rows by attribute name, built once: the import asks for every
    // attribute it does not read.
    static const std::unordered_map<std::u16string_view, std::vector<std::u16string_view>> by_attribute = [] {
        // Keys and values are views into the text of kIgnoredAttributes, not copies. That works
        // because the table is const and lives as long as the program. It also has to be filled
        // before the first call: the map is built once, so a call from another file's static
        // initialiser could find the table still empty and keep an empty map for good.
        std::unordered_map<std::u16string_view, std::vector<std::u16string_view>> rows;
        // The row is taken by reference because the views outlive the loop: a copied row that
        // owned its text would be destroyed at the end of each round and leave them dangling. Rows
        // of one attribute gather under one key, so "placement" ends up with dot, tied, wavy-line,
        // tremolo, fermata, arpeggiate and harmony, and "default-x" with just "*".
        for (const Conv_musicxml_ignored_attribute& row : kIgnoredAttributes)
            rows[row.m_attribute].push_back(row.m_element);
        return rows;
    }();
    // find is used rather than the index operator, which would insert an empty entry for each
    // unknown attribute and does not compile on a const map.
    const auto found = by_attribute.find(attribute);
    // The end test must come first, since found may not be dereferenced when the attribute has no
    // row. For example, tied with "placement" gives true through its own entry, slur with
    // "placement" gives false because neither "slur" nor "*" is in that list, and slur with
    // "default-x" gives true through "*".
    return found != by_attribute.end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [&](std::u16string_view on) { return on == element || on == u"*"; });
}

// Looks up the one-and-many pair of texts by the kind's numeric value, so a row's position in
// kLossTexts is its only link to its kind. A new kind needs its row at the same position; a row
// out of place would put the wrong text on every kind after it. The reference is to static data
// and stays valid.
const Conv_musicxml_loss_text& musicxmlLossText(Conv_musicxml_loss kind)
{
    // Clamps rather than reading past the array. The enumerator count equals the array's size, so
    // passing it gives index size - 1, the row of unimported attributes.
    return kLossTexts[std::min(std::size_t(kind), kLossTexts.size() - 1)];
}

// Adds n losses to the tally of this kind and name together. The same kind with another name is a
// separate entry and later a separate line. This holds for kinds whose text has no %s too:
// different names there would give lines of the same wording, so such a kind should be counted
// under one constant name. The name is copied into the entry, so the caller's text need not
// outlive the call.
void Conv_musicxml_losses::count(Conv_musicxml_loss kind, ustring_view name, std::size_t n)
{
    // Keeps entries of zero out of the list. Without this, lines() would report a loss that never
    // happened, in its plural form.
    if (n == 0)
        return;
    // A linear search, whose cost grows with the number of different kind and name pairs, not with
    // the number of losses. The vector keeps the entries in the order in which they were first
    // counted, and lines() reports them in that order.
    auto found = std::find_if(m_counts.begin(), m_counts.end(),
                              [&](const Entry& e) { return e.m_kind == kind && e.m_name == name; });
    // Counting 'swirl' marks once with n = 1 and again with n = 2 appends one entry and then
    // raises it to 3. The iterator is not used after push_back, which may move the entries and
    // invalidate it.
    if (found == m_counts.end())
        m_counts.push_back(Entry{kind, ustring(name), n});
    else
        found->m_count += n;
}

// Sums the losses themselves, not the entries: 3 'swirl' marks and 1 pedal line give 4, although
// lines() returns two lines for them. With nothing counted the sum is 0.
std::size_t Conv_musicxml_losses::total() const
{
    std::size_t sum = 0;
    for (const Entry& entry : m_counts)
        sum += entry.m_count;
    return sum;
}

// Builds one line for each entry, in order of first occurrence, and leaves the counts untouched,
// so it can be called midway and again later. With nothing counted the result is empty.
std::vector<ustring> Conv_musicxml_losses::lines() const
{
    std::vector<ustring> out;
    for (const Entry& entry : m_counts) {
        const Conv_musicxml_loss_text& text = musicxmlLossText(entry.m_kind);
        // The phrase has to be a copy, because the name is written into it below and the table's
        // text must stay a template. Exactly 1 takes the singular; count() lets no zero in, so the
        // plural stands for 2 and more.
        ustring phrase = entry.m_count == 1 ? text.m_one : text.m_many;
        // Many texts have no %s, and for those the name is left out of the line. Only the first %s
        // is replaced, which is enough as no text holds more than one, and a %s inside the
        // inserted name is left alone. The 2 is the length of "%s". In "%ss are drawn" the second
        // s forms the plural: "slide" becomes "slides".
        if (const std::size_t at = phrase.find(u"%s"); at != ustring::npos)
            phrase.replace(at, 2, entry.m_name);
        // The number comes straight before the phrase, which is why the texts start in lower case
        // and without an article. Three 'swirl' marks read "MusicXML: 3 'swirl' marks were not
        // imported".
        out.push_back(u"MusicXML: " + groupedCount(entry.m_count) + u" " + phrase);
    }
    return out;
}

// Gives the element rows with their reasons. Each row names a real parent; unlike the attribute
// table, this one has no "*" rows.
const std::vector<Conv_musicxml_ignored>& musicxmlIgnoredElements()
{
    return kIgnored;
}

// True only if this element is listed under this direct parent. The parent matters: "voice" is
// ignored in a direction, but in a note it gives false, since a note's voice is no mere hint. In
// the same way "system-distance" is found under system-layout and not under print.
bool musicxmlIgnoresElement(ustring_view parent, ustring_view element)
{
    // Scans the whole table on a miss. The table is short, so it has no index like the one built
    // for attributes.
    return std::any_of(kIgnored.begin(), kIgnored.end(), [&](const Conv_musicxml_ignored& row) {
        return parent == row.m_parent && element == row.m_element;
    });
}
