#pragma once
// What a MusicXML import drops or changes for want of a place in the model,
// counted per kind and told once per kind at the end of the read
// ("3 figured-bass figures were not imported"); and the elements the reader
// leaves unread on purpose, each with its reason.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class Conv_musicxml_loss : std::uint8_t {
    hidden_note,
    merged_voice,  // a staff's voice beyond its fourth, drawn as part of the fourth
    nested_tuplet,
    long_note,  // named by its type
    foreign_tie,
    let_ring_before_pitch,
    nontraditional_key,
    respelled_key,  // named by its fifths
    mid_measure_key,
    time_symbol,  // named by its symbol
    time_interchangeable,
    time_grouped_beats,
    cancel_place,  // naturals the file sets after the new key or before the barline
    score_multirest,  // a multi-measure rest of a file of several parts, in the full score
    plain_barline,  // named by its style
    middle_barline,
    split_barline,
    clef_octave,  // named by its sign and octave change
    unread_tremolo,  // named by its strokes or "unmeasured"
    notehead,  // named by its shape
    unfilled_notehead,
    mark,  // an ornament, technical mark or articulation, named
    fermata_shape,  // named by its shape
    partial_arpeggio,
    joined_arpeggio,  // one arpeggio over chords of several voices or staves
    line_style,  // named by its style and line: "wavy glissando"
    pedal_line,  // a pedal's line, drawn as the pedal's signs
    bracket_line,  // a line type MusicXML does not define, named; drawn solid
    bracket_end,  // a line end MusicXML does not define, named; drawn without a hook
    slide_text,
    direction,  // a direction's content, named
    unread_ending,  // named by its numbers
    added_ending,
    long_last_ending,
    wide_first_ending,
    double_alter_root,
    double_alter_bass,
    frame_first_fret,
    frame_frets,  // a frame is always drawn five frets tall
    frame_strings,  // named by the count; a frame is drawn on a six-string guitar
    frame_fingering,
    frame_string,  // named by the string number
    frame_fret,  // named by the fret
    frame_barre,  // drawn as a dot on each string under it
    note_equals_note,  // a metronome mark equating two notes
    figured_bass,
    note_instrument,
    lyric_above,  // the model's syllables stand below their staff
    staff_lines,  // named by the line count the file asks for
    hidden_staff_line,
    quarter_tone_style,  // named by the arrowed accidental
    enclosure,  // named by its shape
    text_format,  // named by its element
    colour,  // named by its element
    chord_degree,  // named by its type, value and alteration
    subtracted_degree,
    chord_inversion,
    tab_string_taken,  // a tablature note without a string that its chord leaves none for
    element,  // an element the reader does not know, named
    attribute,  // an attribute the reader does not read, named with its element
    count
};

// One kind's line: for one and for many, with "%s" where the name goes.
struct Conv_musicxml_loss_text {
    const char16_t* m_one;
    const char16_t* m_many;
};
const Conv_musicxml_loss_text& musicxmlLossText(Conv_musicxml_loss kind);

// The counts of one read, in the order first met.
class Conv_musicxml_losses {
public:
    void count(Conv_musicxml_loss kind, ustring_view name = {}, std::size_t n = 1);
    // One line a kind and name: "MusicXML: 3 figured-bass figures were not imported".
    std::vector<ustring> lines() const;
    // Everything counted, over every kind.
    std::size_t total() const;
    void clear() { m_counts.clear(); }

private:
    struct Entry {
        Conv_musicxml_loss m_kind;
        ustring m_name;
        std::size_t m_count;
    };
    std::vector<Entry> m_counts;
};

// An element the reader leaves unread on purpose: where it stands (the
// parent's name), its name, and why nothing is lost.
struct Conv_musicxml_ignored {
    const char16_t* m_parent;
    const char16_t* m_element;
    const char16_t* m_reason;
};
const std::vector<Conv_musicxml_ignored>& musicxmlIgnoredElements();
// True when the table lists the element under that parent.
bool musicxmlIgnoresElement(ustring_view parent, ustring_view element);

// An attribute the reader leaves unread on purpose: the element it stands
// on ("*" for any element that does not read it), its name, and why nothing
// is lost.
struct Conv_musicxml_ignored_attribute {
    const char16_t* m_element;
    const char16_t* m_attribute;
    const char16_t* m_reason;
};
const std::vector<Conv_musicxml_ignored_attribute>& musicxmlIgnoredAttributes();
// True when the table lists the attribute on that element or on any.
bool musicxmlIgnoresAttribute(ustring_view element, ustring_view attribute);
