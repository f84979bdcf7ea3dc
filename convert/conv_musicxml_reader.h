#pragma once
// Conv_musicxml_reader: imports a MusicXML score, plain (".xml",
// ".musicxml") or compressed (".mxl"), whose root is "score-partwise" or
// "score-timewise". Reading happens in two stages: the walk over the XML
// files every packet in a per-part, per-measure record of the reader's
// state; then the assembly turns the records into the document's metapart,
// parts, header packets and instruments. The element readers are split by
// what they read: the frame (conv_musicxml_reader.cpp), the part list
// (conv_musicxml_parts.cpp), measures and attributes
// (conv_musicxml_measures.cpp), notes (conv_musicxml_notes.cpp and
// conv_musicxml_note_parts.cpp), notations (conv_musicxml_notations.cpp),
// directions (conv_musicxml_directions.cpp and
// conv_musicxml_direction_marks.cpp), chord symbols
// (conv_musicxml_harmony.cpp) and the assembly (conv_musicxml_assembly.cpp).

#include "convert/conv_base_reader.h"
#include "convert/conv_musicxml_losses.h"
#include "convert/conv_musicxml_records.h"
#include "core/core_enum_codes.h"
#include "util/util_markup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Core::Portable {
class ZipPackage;
}
class Conv_xml;

// Limits of the compressed container, in bytes. The score entry may inflate
// to an eighth of the memory available (reading a score takes some six
// times its size), held between the floor and the default (a bomb's
// inflated bytes stop there, whatever its header claims),
// and to what deflate can expand its compressed bytes to
// (Core::Portable::ZipPackage::kMaxDeflateRatio), whichever is less.
inline constexpr std::uint32_t kMxlContainerMaxBytes = 100000;
inline constexpr std::uint64_t kMxlScoreFloorBytes = 64u << 20;
inline constexpr std::uint64_t kMxlScoreDefaultBytes = 400000000;
inline constexpr std::uint64_t kMxlScoreMemoryShare = 8;
// The score entry's limit from the memory available now.
std::uint64_t mxlScoreLimitFromMemory();
// The first group number handed out by the part list.
inline constexpr std::uint16_t kConvFirstGroupNumber = 10000;
// The first "Track reference" handed to an instrument.
inline constexpr std::int32_t kConvFirstInstrumentRef = 10000;

// What one "direction" element gathers while it is read; a fresh one for
// every element.
struct Conv_musicxml_direction {
    std::uint16_t m_placement = ENUM_MEASNUM_STAFF_SIDE_NONE;  // a "Staff side" code
    std::vector<Core_packet> m_packets;  // in reading order
    ustring m_pending_text;  // the last "words"
    std::uint16_t m_alignment = ENUM_ALIGNMENT_TUCKED;
    std::uint32_t m_xref = 65535;  // "xrefsymbol" of legacy files
    bool m_hidden = false;
    std::int32_t m_offset = 0;  // in divisions
    std::uint8_t m_staff = 1;
    bool m_handled = false;
    bool m_score_wide = false;  // filed in the metapart
    bool m_at_current_pos = false;
    bool m_measure_end = false;  // may belong to the end of the previous measure
    // The packet of a line that starts here and takes the words written after it.
    std::size_t m_line_start = SIZE_MAX;
    std::int32_t m_line_number = 0;  // that line's "number"
    bool m_line_dashes = false;  // that line is "dashes"
    bool m_dynamic = false;  // a "dynamics" was read
    bool m_words_after_dynamic = false;
    std::uint16_t m_text_border = 0;  // a "Text border" code from the words' enclosure; 0 none
    std::int32_t m_words_elem = 0;  // the last "words", whose font the text takes
    // The metronome's "Tempo" packet (SIZE_MAX without one) and its mark as
    // written; a mark whose tempo is words is shown as that text.
    std::size_t m_tempo_index = SIZE_MAX;
    ustring m_metronome_text;
    bool m_metronome_as_text = false;
    // The tempo of the direction's "sound", quarter notes a minute; 0 without one.
    double m_sound_tempo = 0;
};

// Words written in several pieces ("Slowly (", "very", ")") read as one
// text: a space joins two pieces unless one of them brings its own, or the
// join falls inside brackets or before punctuation.
ustring convJoinedWords(const ustring& before, const ustring& after);

// The spelled note code (1..21, 2 = C) of a step letter A..G in either case,
// moved by one for the alteration texts of flats and sharps; false, with code
// unchanged, when the step is not such a letter.
bool noteNameFromText(const std::string& step, const std::string& alter, std::int32_t& code);

class Conv_musicxml_reader : public Conv_base_reader {
public:
    Conv_musicxml_reader();

    ustring formatName() const override { return u"MusicXML"; }
    bool acceptsExtension(ustring_view extension) const override;
    void reset() override;
    bool read(Score_document& document, const ustring& path) override;

    // ---- the frame. The element readers take the markup and the index of
    // their element.
    // Fills the markup from the archive at path; false with m_error set,
    // naming the file and what failed.
    bool openCompressed(const ustring& path, Util_markup& markup);
    // The same from an archive in memory (the bytes stay the caller's);
    // file names it in messages.
    bool openCompressedMemory(std::string& bytes, Util_markup& markup, const ustring& file = u"(in memory)");
    // The most bytes the score entry may inflate to; 0 takes
    // mxlScoreLimitFromMemory when the archive is read.
    std::uint64_t m_mxl_score_limit = 0;
    void scanForGuitarZuv(const Util_markup& markup);
    bool readRoot(Util_markup& markup);
    void readHeader(Util_markup& markup);
    // The parts, their staves and the voices of each staff, and whether the
    // file writes beams: one walk over every element, measures included.
    void prescanParts(Util_markup& markup);
    // The part states of the later staves of every part of more than four,
    // and a warning where two staves of a part need more voices than they share.
    void planSplitParts();
    void detectSource(const ustring& text);
    void readDefaults(Util_markup& markup, std::int32_t defaults);
    void readCredits(Util_markup& markup);
    // Makes a markup, before it is given its text, leave the content of
    // every "measure" out of its index until the walk reaches that measure:
    // the index then holds a measure's elements at a time, not the file's.
    static void indexMeasuresOnRequest(Util_markup& markup);
    // The whole walk and assembly on a parsed document: steps 3 to 5 of read.
    // The markup is emptied after the walk, so that its text and index are
    // not held beside the records and the document the assembly makes.
    bool readMarkup(Score_document& document, Util_markup& markup);

    // ---- the part list
    void readPartList(Util_markup& markup, std::int32_t part_list);
    static ustring stripKeySuffix(const ustring& name);
    // The name text as the look-up uses it: lower case, bracketed and
    // numbered suffixes and the key ("in B flat") taken off.
    static std::string instrumentNameText(const ustring& name_text);
    void readScoreInstrument(Util_markup& markup, std::int32_t elem, Conv_musicxml_part_state& part);
    void readLegacyScoreInstrument(Util_markup& markup, std::int32_t elem, Conv_musicxml_part_state& part);
    void instrumentFromPartName(Conv_musicxml_part_state& part);
    void matchInstrument(Conv_musicxml_part_state& part, const ustring& instrument_id, const ustring& exact_text,
                         const ustring& abbreviation, const ustring& name_text);

    // ---- measures and attributes
    bool readPartwise(Util_markup& markup);
    bool readTimewise(Util_markup& markup);
    void meterUnmeteredMeasure(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure);
    void readMeasure(const ustring& part_id, const Conv_musicxml_measure_key& key, Util_markup& markup,
                     std::int32_t measure_elem);
    // A staff-lines count the staff is not drawn with is counted lost.
    void countStaffLines(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t details, std::int32_t lines);
    // A measure style's slash notation, on or off from here.
    void readSlashStyle(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t style);
    void readAttributes(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure, Util_markup& markup,
                        std::int32_t elem);
    // Instruments of parts that give no "transpose" lose the transposition
    // their list entries carry.
    void clearListedTranspositions();
    static void clearListedTranspositions(Conv_musicxml_part_state& part);
    // A "transpose" after the part's first notes: a copy of the instrument in
    // force takes the new transposition and is used from here.
    void changeTransposition(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure);
    // The "Key signature" of a "key" element, the sounding key; none without
    // a readable "fifths". A respelled wide key is reported when asked.
    std::optional<Core_packet> readKey(const Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                                       bool report = true);
    // The sounding tonic (a "Tonic" code) of a written key of the part, told
    // (with report) when the staff cannot show the key as written.
    std::int32_t soundingTonic(const Conv_musicxml_part_state& part, std::int32_t fifths, std::int32_t mode,
                               bool report);
    void readStaffTuning(Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem);
    // count_losses: what the model cannot hold is counted (once per file part).
    void readBarline(Util_markup& markup, std::int32_t elem, const Conv_musicxml_measure_key& key, bool count_losses);
    // A "print": its system and page breaks, and the count of what the model
    // cannot hold (margins, page numbers, names), told once per file part.
    void readPrint(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                   const Conv_musicxml_measure_key& key, bool count_losses);
    // A "part-name-display" or "part-abbreviation-display" of a "print" as
    // the part's staff titles; false when the model cannot hold it (a change
    // of a name after the part's start).
    bool readPrintName(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t display, bool first_measure);
    // The repeats a first ending's "number" list gives ("1, 2" gives 3); 0
    // when it is no list of the numbers from 1 on.
    static std::uint32_t endingRepeats(const ustring& number);
    // The numbers an ending lists: its "number", else its text.
    static ustring endingNumberText(Util_markup& markup, std::int32_t ending);
    // A backward repeat's "times" as "Number of repeats": 0 for none, for 2
    // and for what the model cannot hold (counted when count_losses).
    std::uint32_t repeatTimes(const ustring& times, bool count_losses);
    // The fermatas over a barline: "Pause" packets at the bar's start or end.
    void readBarlineFermatas(Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem,
                             const Score_pos& pos);
    void readBackup(Util_markup& markup, std::int32_t elem, Conv_musicxml_measure& measure, Score_pos& pos);
    void readForward(Util_markup& markup, std::int32_t elem, Conv_musicxml_measure& measure, Score_pos& pos);
    void readSound(Util_markup& markup, std::int32_t elem, const Conv_musicxml_measure_key& key, const Score_pos& pos);
    // The backup and forward steps on a duration of d divisions; a step that
    // does not fit 32 bits is dropped with a warning.
    void backUp(Conv_musicxml_measure& measure, Score_pos& pos, std::uint64_t d);
    void goForward(Conv_musicxml_measure& measure, Score_pos& pos, std::uint64_t d);
    void addMetaPacket(const Conv_musicxml_measure_key& key, Score_dur at, const Core_packet& packet);
    // A "Tempo" that plays a "sound" tempo (quarter notes a minute) and is not drawn.
    static Core_packet hiddenTempo(double quarters_per_minute);
    // Files it in the metapart at, unless a tempo stands there already: a
    // mark that shows the tempo stays.
    void addSoundTempo(const Conv_musicxml_measure_key& key, Score_dur at, Core_packet packet);

    // ---- values of elements shared by the note, direction and harmony readers
    // The element's "number" attribute; 1 when absent or not a number.
    static std::int32_t numberAttribute(const Util_markup& markup, std::int32_t elem);
    // The "placement" attribute as a "Staff side" code: above, below, else none.
    static std::uint16_t placementAttribute(const Util_markup& markup, std::int32_t elem);
    static std::uint16_t articulationSideOf(const Util_markup& markup, std::int32_t elem);
    // A note-type name as whole notes ("quarter" 1/4, "breve" 2/1); 0/1 for
    // any other text.
    static Score_dur noteTypeDuration(ustring_view text);

    // ---- notes. The note readers take the part, the measure record, the
    // markup and the note's element; positions are whole notes.
    // Reads one "note" and moves pos by its duration.
    void readNote(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure, Util_markup& markup,
                  std::int32_t elem, Score_pos& pos);
    // The named children of elem into pitch (steps from middle C); always true.
    static bool readPitch(Util_markup& markup, std::int32_t elem, ustring_view step_name, ustring_view alter_name,
                          ustring_view octave_name, Score_pitch& pitch);
    // The note-item symbol of a "notehead" text and its "filled" attribute: a
    // shape of score_tables.h, kNoteheadOpen added when filled is "no"; 0 for
    // the normal head and shapes not drawn.
    static std::uint8_t noteheadSymbol(ustring_view text, ustring_view filled);
    // Beams of a duration, its augmentation dots not counted; 0 from a quarter on.
    static std::int32_t flagCount(Score_dur duration);
    // "Tuplet fits"/"Tuplet into" from "time-modification"; the actual notes,
    // or 0 when a number is missing.
    std::uint32_t readTimeModification(Util_markup& markup, std::int32_t elem, Conv_musicxml_note& note);
    // The "Staff distance" of a rest that "display-step" and "display-octave" place.
    static std::optional<float> restStaffDistance(const Conv_musicxml_part_state& part, Util_markup& markup,
                                                  std::int32_t rest, std::uint8_t staff);
    // The divisions of a file that gives none, from its first note.
    void decideDivisions(Util_markup& markup, std::int32_t note, std::uint32_t duration);
    // Snaps a duration written in rounded divisions onto the exact tuplet value.
    void fitTupletDuration(Conv_musicxml_note& note);
    // Above middle C: C5; middle C: B4; below: A4.
    static void squeezeToOneLine(Score_pitch& pitch);
    // The syllable keeps its note's staff and voice.
    void readLyric(Conv_musicxml_measure& measure, Score_dur start, Util_markup& markup, std::int32_t elem,
                   std::uint8_t staff, std::uint8_t voice, const ustring& verse_text);
    void extendMelisma(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem);
    // What a note's "lyric" says of its extender: the verse as filed (0 when
    // none), whether it holds a text, and whether an extender starts or stops.
    struct Lyric_extender {
        std::uint32_t m_verse = 0;
        bool m_text = false;
        bool m_start = false;
        bool m_stop = false;
        bool m_continue = false;  // on a rest: the extender runs on over it
    };
    static Lyric_extender lyricExtender(Util_markup& markup, std::int32_t elem, const ustring& verse_text);
    // Counts the note into the voice's open extenders, ends those its rest or
    // syllable ends, and opens those its syllables start.
    void continueLyricExtenders(Conv_musicxml_part_state& part, const Conv_musicxml_note& note,
                                const std::vector<Lyric_extender>& lyrics);
    // One more note under the newest syllable of the verse (0: without a
    // number), or under the one before it with `before_latest` (the newest
    // being the note's own new syllable).
    static void addToMelisma(Conv_musicxml_part_state& part, std::uint32_t verse, bool before_latest = false);
    // The verse (as a number's text) of a lyric's number and name: a plain
    // number is itself; a number that is no number, or one already taken by
    // another name, gets the next verse after those of the part, in order of
    // appearance. Empty for an unnamed lyric without a number.
    // Appends the syllables elided to the lyric's first text, joined by U+203F.
    static void joinElidedSyllables(const Conv_xml& xml, std::int32_t elem, ustring& text, bool& continues);
    static ustring lyricVerse(Conv_musicxml_part_state& part, const ustring& number, const ustring& name);
    // Closes the pending tuplet group: the closing packet and the packets of
    // its voice before it, within the remaining length, take the group's length.
    void closeTupletGroup(Conv_musicxml_measure& measure, Core_packet& closing, Score_dur remaining);
    // Closes the pending group at the last note of its voice (at a backup, a
    // group of another ratio, a plain note after it, the measure's end).
    void closeTupletGroupAtLastNote(Conv_musicxml_measure& measure);

    // ---- notations of a note
    void readNotations(Conv_musicxml_note& note, Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                       Util_markup& markup, std::int32_t elem);
    void readSlur(Conv_musicxml_note& note, Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                  Util_markup& markup, std::int32_t elem);
    void readTuplet(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem);
    void readSlide(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem);
    // A let-ring note starts the voice's hidden let-ring line or carries it
    // on to itself; any other note of the voice ends it.
    void continueLetRing(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                         const Conv_musicxml_note& note);
    // The "Arpeggio" code of an arpeggiate's direction.
    static std::uint32_t arpeggioCode(const ustring& direction);
    // The expression ident of an ornament or a technical mark; 0 for none.
    static std::uint32_t ornamentIdent(const ustring& tag, const ustring& long_attribute);
    static std::uint32_t techniqueIdent(const ustring& tag, const ustring& text);
    // A fingering 0 at the note: a "Text" "0" in the fingering style.
    static void fileOpenFingering(const Conv_musicxml_note& note, Conv_musicxml_measure& measure,
                                  const ustring& placement);
    // The expression at the note's place and staff, on the side placed.
    static void fileNoteMark(const Conv_musicxml_note& note, Conv_musicxml_measure& measure, std::uint32_t ident,
                             const ustring& placement);
    enum class Trill { none, single, start, end };
    // What a "wavy-line" of the type makes of the note's trill; open: the
    // voice has a trill in force.
    static Trill wavyLineTrill(const ustring& type, Trill trill, bool open);
    void readOrnaments(Conv_musicxml_note& note, Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                       Util_markup& markup, std::int32_t elem);
    void readTechnical(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                       std::int32_t elem);
    // Hammer-ons and pull-offs of a part without a tablature staff: the arc
    // from the start's note to the stop's, a "Slur" of the note's voice,
    // unless the start's note opens a slur of the file's own.
    void readHammerArcs(Conv_musicxml_note& note, Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                        Util_markup& markup, std::int32_t elem);
    void readArticulations(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                           std::int32_t elem);
    void readFermata(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem);
    void readTenuto(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem);
    void readGlissando(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                       std::int32_t elem);
    void readBowing(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem);
    void readStringTechnique(Conv_musicxml_note& note, Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                             Util_markup& markup, std::int32_t elem, const ustring& text);
    // Files a "Bend": kind 0 bend, 4 bend and release, 6 vibrato; amount in
    // quarter tones. Nothing for a grace note or another kind.
    void addBend(Conv_musicxml_note& note, Conv_musicxml_measure& measure, std::int32_t kind, std::int32_t amount,
                 bool pre_bend);

    // ---- directions. pos is a copy of the running position.
    void readDirection(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure, Conv_musicxml_measure* previous,
                       Util_markup& markup, std::int32_t elem, const Conv_musicxml_measure_key& key,
                       const Score_pos& pos);
    void readDirectionType(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure, Util_markup& markup,
                           std::int32_t elem, const Conv_musicxml_measure_key& key, Conv_musicxml_direction& d);
    void readWedge(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d);
    Core_packet readDynamics(Util_markup& markup, std::int32_t elem, std::uint16_t placement);
    static void applyEffectiveDynamic(const ustring& text, Core_packet& packet);
    void readPedal(Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d);
    void readMetronome(Util_markup& markup, std::int32_t elem, const Conv_musicxml_measure_key& key,
                       Conv_musicxml_measure& measure, Conv_musicxml_direction& d);
    void readTempoChange(Util_markup& markup, std::int32_t elem, Conv_musicxml_measure& measure,
                         Conv_musicxml_direction& d);
    // After the direction's children: the metronome's "Tempo" takes the
    // direction's words (and its mark as text where it is one) and plays the
    // direction's sound tempo where the mark gives another or none.
    static void finishTempoMark(Conv_musicxml_direction& d);
    void readOctaveShift(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                         Conv_musicxml_direction& d);
    void readPalmMute(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                      Conv_musicxml_direction& d);
    void readSlap(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d);
    void readCut(Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d);
    // Makes packet the expression whose import name the words are; true when one matched.
    static bool expressionFromWords(const ustring& text, Core_packet& packet);
    // The one position a direction's packets share, and the measure they go to.
    Score_dur directionPosition(const Conv_musicxml_direction& d, Conv_musicxml_measure& measure,
                                Conv_musicxml_measure*& target, Conv_musicxml_measure* previous,
                                const Score_pos& running);
    // Files the dynamics an offset moved (with the rest of their directions)
    // at the start of the note or rest of their staff they fall in, once the
    // measure's notes are read.
    static void fileOffsetDynamics(Conv_musicxml_measure& measure);

    // ---- chord symbols
    void readHarmony(Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem, const Score_pos& pos);
    // Sets "Chord flavor" and "Chord extensions"; false, writing nothing, for
    // a kind outside the table.
    static bool readChordKind(const ustring& kind, Core_packet& packet);
    // "Chord label" for a kind that flavor and extensions cannot spell: the
    // kind's text, or a short name of the kind.
    static void readChordLabel(const ustring& kind, const ustring& text, Core_packet& packet);
    // The added and altered degrees that have an extension code join the
    // chord's extensions; subtracted ones ("no3") are shown in the label;
    // the others are counted lost.
    void readChordDegrees(Util_markup& markup, std::int32_t elem, Core_packet& packet);
    void readChordFrame(Core_packet& packet, Util_markup& markup, std::int32_t frame, std::int32_t root);

    // ---- assembly
    void keyKeylessTransposingParts();
    void mergeKeySignatures();
    void promoteTimeSignatures();
    bool assemble(Score_document& document);
    void buildMetapart(Score_document& document);
    void buildPart(Score_document& document, const ustring& part_id, std::uint32_t part_index);
    void addHeaderPackets(Score_document& document);
    // The page header (conv_musicxml_page_texts.cpp): the credits as the file
    // sets them, and the identification's titles, creators, date and rights
    // only where the credits lack them. Planned once; then written for each
    // layout, the credits placed as on the file's page (full_layout).
    void planPageHeader();
    void addPageTexts(Core_packet_list& header, const Core_packet& layout, const Core_packet& full_layout) const;
    // The named groups as "Staff title" packets of the layout: the name and
    // abbreviation, and the document parts they group.
    void addGroupTitles(Core_packet_list& header) const;

    // ---- the reader's state
    Core_packet m_layout{PACKET_LAYOUT_CONTROL};
    std::vector<Conv_musicxml_measure_key> m_measure_list;
    std::set<Conv_musicxml_measure_key> m_listed_keys;  // m_measure_list's keys, for the look-up
    std::vector<ustring> m_part_ids;
    std::map<ustring, Conv_musicxml_part_state> m_parts;
    Conv_musicxml_part_state m_meta_state;
    Conv_musicxml_measures m_meta_measures;
    std::int32_t m_divisions = 4;
    bool m_divisions_known = false;  // a "divisions" was read, or the first note decided them
    std::map<Conv_musicxml_measure_key, Core_packet> m_time_signatures;
    ustring m_work_title;
    ustring m_work_subtitle;
    ustring m_movement_title;
    ustring m_date;
    ustring m_rights;  // the "rights" lines, joined by line breaks
    std::vector<Conv_musicxml_credit> m_credits;
    std::vector<Conv_musicxml_group_name> m_group_names;
    // The file's brace groups drawn outside the braces of the parts they hold.
    std::set<std::uint16_t> m_outer_brace_groups;
    std::vector<Conv_musicxml_creator> m_creators;  // in file order, each text once
    // The plan of the page header: the identification's lines and the rights
    // lines that the credits lack.
    std::vector<Conv_musicxml_header_line> m_header_lines;
    std::vector<ustring> m_rights_lines;
    bool m_from_guitar_zuv = false;
    bool m_from_old_dolet = false;
    bool m_from_old_own = false;
    bool m_from_legacy_reader = false;
    bool m_direction_beam_flag = false;
    // The file writes "beam" elements: its notes without one stand unbeamed.
    bool m_file_has_beams = false;
    // The fewest measures a "multiple-rest" of the file folds (0: none), and
    // how many it gives: the layouts fold resting runs of at least that many.
    std::uint32_t m_min_multirest = 0;
    std::uint32_t m_multirests = 0;
    std::int32_t m_next_instrument_ref = kConvFirstInstrumentRef;
    // Assembly: the trigger part and the document part built for each id.
    std::uint32_t m_trigger_part = 0;
    std::map<ustring, std::uint32_t> m_built_parts;

    // The index of the measure being read (Conv_musicxml_measure_key::m_index).
    std::int32_t m_measure_index = 0;
    // Each part of the file is one "part" element: no measure record is read
    // twice, so its walk state goes when its walk ends, to serve the next
    // measure cleared (one state kept and reused spares the allocator).
    bool m_end_measure_walks = false;
    std::unique_ptr<Conv_musicxml_measure_walk> m_spare_walk;

    // ---- what the model cannot hold, counted and told once per kind at the
    // end of the read (conv_musicxml_loss_counts.cpp)
    // An element its parent's reader does not read: silent when the table
    // of ignored elements lists it, counted otherwise.
    void unreadElement(ustring_view parent, Util_markup& markup, std::int32_t elem);
    // The children of an "ornaments", "technical" or "articulations" that no
    // reader takes.
    void countMarkLosses(ustring_view parent, Util_markup& markup, std::int32_t elem);
    void countNoteLosses(const Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem);
    // The attributes in the element's subtree (the element under parent)
    // that no reader reads and the table of ignored attributes does not list.
    void countUnreadAttributes(Util_markup& markup, std::int32_t elem, ustring_view parent = {});
    // Whether the tempo of a "sound" under parent comes into the score.
    bool keepsSoundTempo(const Util_markup& markup, std::int32_t sound, ustring_view parent) const;
    void countAttributeLosses(const Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem);
    void countHarmonyLosses(Util_markup& markup, std::int32_t elem);
    // Counts every mark of a dynamics element but the one kept (0: none).
    void countDynamicsLosses(Util_markup& markup, std::int32_t elem, std::int32_t kept);
    // Endings a "Section repeat" cannot show: the model shows a first ending
    // of the numbers 1 to k up to its closing repeat and a one-measure last
    // ending k + 1 after it. Counted in the first part that has endings, as
    // every part repeats them.
    void countEndingLosses(const ustring& part_id, Util_markup& markup, std::int32_t barline,
                           const Conv_musicxml_measure_key& key);
    // Barline styles the score draws otherwise, of a metapart record; split:
    // the measure is the first half of a split bar (a dashed barline ends it).
    void countBarlineLosses(const Conv_musicxml_measure& meta, bool split);
    // Ties whose note is not followed in its voice by a note of the same
    // pitch would end in a stub: they are dropped and counted. Let-ring ties
    // are filed where no such note follows, which would end them there.
    void dropForeignTies();
    void summarizeLosses();
    Conv_musicxml_losses m_losses;

    // ---- text formatting (conv_musicxml_text_format.cpp)
    // The element's font size, weight and style as the packet's font; counted
    // lost when the packet has no font.
    void readTextFont(Util_markup& markup, std::int32_t elem, Core_packet& packet);
    // The "Text border" of an enclosure, absent when the file gives none; an
    // enclosure the score has no border for is counted and gives absent.
    std::uint16_t enclosureBorder(ustring_view enclosure, std::uint16_t absent);

    // ---- quarter-tone accidentals (conv_musicxml_quarter_tones.cpp)
    // The note's quarter-tone alteration, by the glyph id that draws it:
    // named (or unnamed) as the file's plain quarter-tone accidental, or arrowed.
    void countQuarterToneStyle(Util_markup& markup, std::int32_t note);
    // The named glyphs in place of the glyph set's arrowed ones, for each
    // glyph id the file's named accidentals use.
    void addQuarterToneGlyphs(Core_packet_list& header);
    struct Quarter_tone_votes {
        std::size_t m_named = 0;
        std::map<ustring, std::size_t> m_arrows;  // by accidental name
    };
    std::map<std::int32_t, Quarter_tone_votes> m_quarter_tone_votes;  // by glyph id
    std::map<ustring, std::set<std::int32_t>> m_open_tuplet_numbers;  // by part id
    struct Ending_state {
        ustring m_part;  // the part whose endings are counted
        std::int32_t m_first_count = 0;  // k of the last first ending
        bool m_awaiting_last = false;
        std::int32_t m_last_start = -1;  // the measure index of an open last ending
        Conv_musicxml_measure_key m_last_start_key;  // and its measure
        std::int32_t m_first_stop = -1;  // the measure index where the awaited first ending stops
        bool m_closed = false;  // a backward repeat closed the awaited first ending
    };
    Ending_state m_endings;
    // By part id: of the chord being read, its notes and those with an arpeggio.
    std::map<ustring, std::pair<std::uint32_t, std::uint32_t>> m_chord_arpeggios;
    // Counts the chord's arpeggio when it covers only some of its notes.
    void closeChordArpeggio(std::pair<std::uint32_t, std::uint32_t>& chord);
    // Arpeggios of the measure being read by (part id, start count and
    // divisor reduced, number): the (voice, staff) pairs of their chords.
    // One number at one time over several chords is one arpeggio, which a
    // chord's own "Arpeggio" cannot hold.
    using Arpeggio_key = std::tuple<ustring, std::uint32_t, std::uint32_t, std::int32_t>;
    std::map<Arpeggio_key, std::set<std::pair<std::uint8_t, std::uint8_t>>> m_measure_arpeggios;
    std::int32_t m_measure_arpeggios_index = -1;
    void countJoinedArpeggio(const Conv_musicxml_part_state& part, const Conv_musicxml_note& note, std::int32_t number);

private:
    // A new region id of the kind in the part; 0, with the drop counted and
    // the first few told, when every id is in use.
    std::uint16_t regionIdFor(Conv_musicxml_part_state& part, Conv_region_kind kind, const char16_t* mark);
    // The id of a region that ends in the measure being read, ended; 0 stays 0.
    std::uint16_t ended(Conv_musicxml_part_state& part, Conv_region_kind kind, std::uint16_t id);
    void readGuitarTechnique(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                             Conv_musicxml_direction& d, std::uint16_t technique);
    // Dashes after the words of a crescendo or diminuendo: a "Hairpin" shown
    // as that text; other dashes and brackets: a technique of the user's with
    // the words, drawn with a dashed line and a closing stroke.
    void readExtensionLine(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem,
                           Conv_musicxml_direction& d);
    // The line started here takes the words written after it; dashes whose
    // words are a crescendo's or a diminuendo's become its "Hairpin" shown as
    // that text, as when the words come first.
    void giveLineItsLaterWords(Conv_musicxml_part_state& part, Conv_musicxml_direction& d);
    // Tells what of a bracket's shape its line does not draw.
    void readBracketLook(Util_markup& markup, std::int32_t elem, bool start, Core_packet& packet);
    // The words of a direction that holds a dynamic, as a "Text" beside it:
    // words before the dynamic end left of it, words after it start right of it.
    static Core_packet textBesideDynamic(const Conv_musicxml_direction& d);
    // The pedals of a harp, as a "Harp tuning" of their pitches.
    static void readHarpPedals(Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d);
    // The text of an "other-dynamics", as a "Text" of the direction.
    static void readOtherDynamics(Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d);
    void listMeasureKey(const Conv_musicxml_measure_key& key);
    // The part list's entries of the parts split off the part just read.
    void declareSplitParts(Conv_musicxml_part_state& part, std::uint16_t& group_counter);
    // A "part-group" start or stop, for the group's name.
    void readGroupName(Util_markup& markup, std::int32_t elem, std::int32_t number);
    // The part just read, and the parts split off it, join every named group open.
    void joinNamedGroups(const Conv_musicxml_part_state& part);
    // A note of a staff another part holds moves the running position as a
    // "forward" of its duration does.
    void skipOtherStaffNote(Util_markup& markup, std::int32_t elem, Conv_musicxml_measure& measure, Score_pos& pos);
    bool readCompressed(Core::Portable::ZipPackage& package, Util_markup& markup, const ustring& file);
};
