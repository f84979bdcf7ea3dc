#pragma once
// Conv_musicxml_writer: exports a checked score document as one
// uncompressed MusicXML 3.0 partwise file: tab-indented, line feeds only,
// UTF-8 without a byte-order mark. The work is split by what it writes: the
// frame, part list, measures and timing (conv_musicxml_writer.cpp), the
// shared helpers (_helpers.cpp), the print, attributes and barlines
// (_attributes.cpp), notes, rests and their
// notations (_notes.cpp), and the directions and chord symbols
// (_directions.cpp). The file is written beside the target and replaces it
// only when complete.

#include "convert/conv_base_writer.h"
#include "core/core_packet.h"
#include "score/records/score_tab_tuning.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_dur.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class Score_part;

// The MusicXML names of a "Clef type": its sign (empty for none) and octave change.
struct Conv_clef_sign {
    const char* m_sign = "";
    std::int32_t m_octave_change = 0;
};

// A packet of a measure with its offset from the measure start.
struct Conv_timed_packet {
    Score_dur m_at;
    Core_packet m_packet;
};

class Conv_musicxml_writer : public Conv_base_writer {
public:
    ustring formatName() const override { return u"MusicXML"; }
    bool acceptsExtension(ustring_view extension) const override;
    ustring defaultExtension() const override { return u"xml"; }
    void reset() override;
    bool write(Score_document& document, const ustring& path) override;
    // The export into an open stream; false with m_error_text set when the
    // layout is missing or a write failed. The stream stays open.
    bool writeTo(Score_document& document, std::FILE* file);

    // ---- shared helpers
    // "&", "<" and ">" as entities, in that order; quotes stay.
    static void escapeText(std::string& text);
    // A duration in whole notes as MusicXML divisions (per quarter note);
    // 64 bits, so long notes in fine divisions do not wrap. A divisor of 0 gives 0.
    static std::uint64_t toDivisions(Score_dur duration, std::uint32_t divisions);
    static const char* noteTypeName(Score_dur duration);
    // The default-y of a direction or notation, in tenths.
    static std::int32_t defaultY(const Core_packet& packet);
    static Conv_clef_sign clefSign(std::int32_t clef_type);
    // From a staff position (0 the middle line, in staff degrees).
    static std::int32_t clefLine(std::int32_t staff_position);
    // The mute a four-character expression ident names; empty for others.
    static const char* muteName(const ustring& ident);
    // A "Text" in the fingering style, written as the fingering of its note.
    static bool isFingeringText(const Core_packet& packet);

private:
    // What the passes of one measure share.
    struct Measure {
        std::uint32_t m_marker = 0;
        std::uint32_t m_lcm = 1;
        std::uint32_t m_bound = 0;
        std::uint32_t m_divisions = 4;
        bool m_first_part = false;
        bool m_first_measure = false;
        bool m_last_measure = false;
        std::vector<Conv_timed_packet> m_directions;
        std::vector<Conv_timed_packet> m_attachments;
    };
    // What the notes of one pass share.
    struct Pass {
        bool m_tab = false;
        bool m_multi_staff = false;
        bool m_family_200 = false;
        bool m_lower_octave = false;
        // The capo in force at the measure's start and the key it is shown
        // in: the staff shows the notes the capo lower, MusicXML as they sound.
        std::int32_t m_capo = 0;
        std::int32_t m_key_tonic = 2;
        std::int32_t m_key_mode = 1;
    };

    void writeLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void openNotations();
    void closeNotations();
    void resetState();
    void collectTieEnds(const Score_part& part);

    // ---- frame (conv_musicxml_writer.cpp)
    bool writeDocument(Score_document& document, const Core_packet& layout);
    void buildMeasureLabels(const Score_document& document);
    void writeDefaults(const Core_packet& layout);
    std::vector<std::uint32_t> partOrder(const Score_document& document, const Core_packet& layout) const;
    void writePartList(const Score_document& document, const std::vector<std::uint32_t>& order);
    // A named group of parts, from a "Staff title" of the layout: the first
    // and last place in the part order of the parts it names.
    struct Group_span {
        std::string m_name;
        std::string m_abbreviation;
        std::size_t m_first = SIZE_MAX;
        std::size_t m_last = 0;
        const char* m_symbol = nullptr;  // "group-symbol", or none
        bool m_barline = false;
        bool m_mensurstrich = false;  // barlines only between the staves
    };
    std::vector<Group_span> namedGroupSpans(const Score_document& document,
                                            const std::vector<std::uint32_t>& order) const;
    // The brackets, sub-brackets and braces the staves' groups draw across
    // parts, and their joined barlines, given to the named groups of the same
    // parts or added as groups of their own.
    static void addSymbolSpans(const Score_document& document, const std::vector<std::uint32_t>& order,
                               std::vector<Group_span>& spans);
    void writeGroupStarts(const std::vector<Group_span>& groups, std::size_t at);
    void writeRights();
    void writeCredits(const Score_document& document);
    void writePartNames(const Score_document& document, const Score_part& part, const std::string& part_name);
    void writeMeasure(Score_document& document, Score_part& part, std::uint32_t marker, bool first_part);
    void collectPackets(Score_document& document, Score_part& part, Measure& measure);
    void writePass(Score_part& part, Measure& measure, const Pass& pass, std::vector<Score_rhythm_table>& tables,
                   Score_dur& p);
    void moveTo(Score_dur& p, Score_dur q, std::uint32_t divisions);
    void writeBackup(Score_dur d, std::uint32_t divisions);
    void writeForward(Score_dur d, std::uint32_t divisions);
    void writeDirectionsAt(Score_part& part, Measure& measure, Score_dur q, Score_dur& p, bool all);
    // The octave-line ends of positions before q, at the running position.
    void writeOctaveEndsBefore(Score_part& part, Measure& measure, Score_dur q);

    // ---- print, attributes and barlines (conv_musicxml_writer_attributes.cpp)
    void writePrint(const Score_part& part, const Measure& measure);
    // The layout's forced system or page break at the measure, as a "print".
    void writeBreak(Score_document& document, const Score_part& part, const Measure& measure);
    void writeAttributes(Score_document& document, Score_part& part, const Measure& measure);
    void writeTranspose(const Score_part& part, const Measure& measure);
    void writeMeasureStyle(Score_document& document, const Score_part& part, const Measure& measure);
    void writeLeftBarline(Score_document& document, const Measure& measure);
    void writeRightBarline(Score_document& document, const Measure& measure);
    // Puts the fermatas at the bar's end into the right barline's lines.
    void insertBarlineFermatas(const Measure& measure, std::vector<std::string>& lines) const;

    // ---- notes (conv_musicxml_writer_notes.cpp)
    struct Note_context {
        const Core_packet* m_packet = nullptr;
        const Score_rhythm_item* m_item = nullptr;
        const Score_rhythm_item* m_prev = nullptr;
        const Score_rhythm_item* m_next = nullptr;
        const std::vector<Conv_timed_packet>* m_attachments = nullptr;
        std::uint32_t m_divisions = 4;
        Pass m_pass;
        ustring m_hammer_next;  // 'hmon' or 'plof' when the next note of the voice has it
        // Filled by timeNote: the real length, the notated value (tuplet
        // ratio and tremolo doubling applied) and the ratio written.
        Score_dur m_length;
        Score_dur m_notated;
        std::uint32_t m_actual = 0;
        std::uint32_t m_normal = 0;
    };
    void timeNote(Note_context& context) const;
    void writeTypeAndDots(const Note_context& context);
    void writeTimeModification(const Note_context& context);
    void writeGrace(const Core_packet& packet);
    static bool isOneItemTuplet(const Note_context& context);
    void writeNote(const Note_context& context, const Score_rhythm_note& note, bool first);
    void writeRest(const Note_context& context);
    void writeBeams(const Note_context& context);
    void writeSlurs(const Note_context& context);
    static const char* lineTypeAttribute(const Core_packet& packet);
    void writeTechnical(const Note_context& context, const Score_rhythm_note& note);
    void writeOrnaments(const Note_context& context);
    // The turns and mordents of the note's expressions, as ornament lines.
    static std::vector<std::string> ornamentMarks(const Note_context& context);
    void writeArpeggio(const Note_context& context);
    // The let-ring mark of a note under a let-ring line.
    void writeLetRing();
    void writeArticulations(const Note_context& context);
    // A spiccato expression, as an articulation of its own.
    void writeSpiccato(const Note_context& context);
    void writeAttachedMark(const Core_packet& packet);
    void writeLyrics(const Note_context& context);
    // A lyric of one verse holding only an extender of the type ("continue", "stop").
    void writeExtender(std::int32_t verse, const char* type);
    // The voice whose lyric lines a note or rest carries on.
    static std::uint32_t lyricVoice(const Note_context& context);
    // A lyric's text, its elided syllables apart.
    void writeElidedText(const std::string& text);
    std::uint8_t voiceOf(const Note_context& context) const;

    // ---- directions (conv_musicxml_writer_directions.cpp)
    void writeDirection(const Core_packet& packet, const Score_tab_tuning& tuning);
    void writeTempo(const Core_packet& packet);
    void writeWords(const Core_packet& packet);
    void writeRehearsal(const Core_packet& packet);
    static std::string textFormat(const Core_packet& packet);
    void writeWedge(const Core_packet& packet);
    void writeOctaveShift(const Core_packet& packet);
    // A text hairpin's dashes, or a dashed bracket for a technique of the user's.
    void writeExtensionLine(const Core_packet& packet);
    void writeHarpPedals(const Core_packet& packet);
    // One "direction" of one "direction-type" holding the content line.
    void writeDirectionOf(const std::string& attributes, const std::string& content);
    void writeClefChange(const Core_packet& packet);
    void writeExpressionDirection(const Core_packet& packet);
    // A sustain pedal's press or release.
    void writePedal(const Core_packet& packet, bool press);
    // The direction's staff line in a part of more staves.
    void writeDirectionStaff();
    void writeNoChord(const Core_packet& packet);
    void writeHarmony(const Core_packet& packet, const Score_tab_tuning& tuning);
    // One "degree" of type add.
    void writeAddedDegree(std::int32_t value, std::int32_t alter);

    std::FILE* m_file = nullptr;
    bool m_write_failed = false;
    std::int32_t m_indent = 0;
    bool m_notations_open = false;
    bool m_gliss_open = false;
    std::uint8_t m_pending_tremolo = 0;
    bool m_wavy_line_open = false;
    bool m_let_ring_open = false;
    bool m_let_ring_closing = false;  // the line ends at the next note written
    // Per part: the objnums of the ties that end at a note; a tie out of a
    // note that none ends is a let-ring tie.
    std::set<std::uint32_t> m_tie_ends;
    // Per part: the ties that name their side, by objnum: true above.
    std::map<std::uint32_t, bool> m_tie_sides;
    bool m_ending_open = false;
    // The marker of the last measure of the last ending being written.
    std::uint32_t m_last_ending_end = 0;
    std::string m_staff_name;  // the part's staff name in force, as written
    bool m_measure_repeat_open = false;
    bool m_two_measure_repeat_open = false;
    bool m_two_measure_repeat_second = false;
    std::map<std::uint16_t, std::uint32_t> m_slur_numbers;
    std::map<std::uint32_t, std::string> m_measure_labels;
    // Per part: the tab strings whose slide waits for its stop.
    std::set<std::uint8_t> m_open_slides;
    // Per part: the octaves an octave line in force moves the notes of a
    // staff by; the document holds the pitches as displayed under the line.
    std::map<std::int32_t, std::int32_t> m_octave_lines;
    // Per part, by voice and verse: the words whose last syllable goes on,
    // and the notes an extender still runs over.
    using Lyric_line = std::pair<std::uint32_t, std::int32_t>;
    std::set<Lyric_line> m_open_words;
    std::map<Lyric_line, std::uint32_t> m_open_extenders;
    // The part's staff count, and the staff of the direction being written
    // in a part of more staves (0 in a part of one).
    std::uint8_t m_staff_count = 1;
    std::int32_t m_direction_staff = 0;
    std::uint32_t m_first_marker = 0;
    std::uint32_t m_multirest_minimum = 0;  // of the exported layout; 0: it folds no rests
    std::int32_t m_transposition = 0;
};

// Property readers that answer the fallback when the packet type does not
// carry the property, or the packet does not hold it.
std::uint32_t convEnumOr(const Core_packet& packet, std::int32_t property, std::uint32_t fallback);
std::int32_t convIntOr(const Core_packet& packet, std::int32_t property, std::int32_t fallback);
std::uint32_t convUIntOr(const Core_packet& packet, std::int32_t property, std::uint32_t fallback);
bool convBoolOr(const Core_packet& packet, std::int32_t property, bool fallback);
double convDoubleOr(const Core_packet& packet, std::int32_t property, double fallback);
float convFloatOr(const Core_packet& packet, std::int32_t property, float fallback);
// UTF-8; empty when absent.
std::string convUtf8(const Core_packet& packet, std::int32_t property);
