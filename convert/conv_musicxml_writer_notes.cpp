// MusicXML export: note and rest elements with pitch, duration, type,
// accidentals, tuplet ratios, stems, noteheads, staves and beams, and the
// notations and lyrics that hang on them.
#include "convert/conv_musicxml_writer.h"

#include "convert/conv_musicxml_records.h"
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_transposition.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Indexed by letterIndex, which has to lie between 0 for C and 6 for B.
constexpr const char kNotesLetters[] = "CDEFGAB";
// The most slurs that can be open at once, numbered 1 to 6. writeSlurs leaves out a further one,
// with both its start and its end.
constexpr std::uint32_t kMaxSlurs = 6;
// The text style "Fingering numbers".
constexpr std::uint16_t kFingeringStyle = 29;
// Bends are stored in quarter tones; MusicXML counts semitones.
constexpr double kSemitonesPerQuarterTone = 0.5;

// The start of the item's tuplet group, with how the group is shown: its
// bracket, numbers and side, and the numbers of its "Tuplet text" when they
// are not the ratio's.
std::string tupletStart(const Score_rhythm_item& item)
{
    // The number is fixed at 1, and the stop elements in writeNote and writeRest use the same
    // number to pair with it.
    std::string line = "<tuplet type='start' number='1'";
    if (item.m_bracketing_type == ENUM_BRACKETING_TYPE_ON)
        line += " bracket='yes'";
    else if (item.m_bracketing_type == ENUM_BRACKETING_TYPE_OFF)
        line += " bracket='no'";
    unsigned actual = 0;
    unsigned normal = 0;
    int numbers = 0;
    // The text is read as a ratio: 3:2 gives two numbers and 3 gives one.
    if (item.m_tuplet_text.has_value() && item.m_tuplet_text->empty())
        line += " show-number='none'";
    else if (item.m_tuplet_text.has_value())
        numbers = std::sscanf(toUtf8(*item.m_tuplet_text).c_str(), "%u:%u", &actual, &normal);
    // Text that starts with no number makes sscanf return 0, or EOF when it holds only blanks, and
    // is treated as if there were none: m_show_ratio then decides.
    if (numbers == 2 || (numbers <= 0 && item.m_show_ratio))
        line += " show-number='both'";
    if (item.m_tuplet_side == ENUM_TUPLET_SIDE_ABOVE)
        line += " placement='above'";
    else if (item.m_tuplet_side == ENUM_TUPLET_SIDE_BELOW)
        line += " placement='below'";
    // Without numbers from the text the element closes itself and the reader takes the ratio from
    // the time-modification. With them the numbers shown follow as children, and the normal one
    // only when the text gave both.
    if (numbers <= 0)
        return line + "/>";
    line += "><tuplet-actual><tuplet-number>" + std::to_string(actual) + "</tuplet-number></tuplet-actual>";
    if (numbers == 2)
        line += "<tuplet-normal><tuplet-number>" + std::to_string(normal) + "</tuplet-number></tuplet-normal>";
    return line + "</tuplet>";
}

// The codes are accidental glyphs, each name having a plain one and a parenthesised one. The
// distance between the two is not constant, 14 for natural (48 and 62) but 20 for flat-flat (51
// and 71), so the pairs are listed rather than computed. Null means there is no name, and
// writeNote then writes no accidental.
const char* accidentalName(std::int32_t code)
{
    switch (code) {
    case 48:
    case 62:
        return "natural";
    case 49:
    case 63:
        return "flat";
    case 50:
    case 64:
        return "sharp";
    case 51:
    case 71:
        return "flat-flat";
    case 52:
    case 72:
        return "sharp-sharp";
    case 53:
    case 58:
    case 65:
    case 70:
        return "quarter-sharp";
    case 54:
    case 55:
    case 66:
    case 67:
        return "quarter-flat";
    case 56:
    case 68:
        return "three-quarters-flat";
    case 57:
    case 69:
        return "three-quarters-sharp";
    default:
        return nullptr;
    }
}

// Null for a code without a row, which makes writeAttachedMark write nothing.
const char* dynamicName(std::uint32_t dynamic)
{
    struct Row {
        std::uint32_t m_code;
        const char* m_name;
    };
    static constexpr Row kRows[] = {
        {convFourCc("dy5p"), "ppppp"}, {convFourCc("dy4p"), "pppp"}, {convFourCc("dy3p"), "ppp"},
        {convFourCc("dy2p"), "pp"},    {convFourCc("dy1p"), "p"},    {convFourCc("dymp"), "mp"},
        {convFourCc("dymf"), "mf"},    {convFourCc("dy1f"), "f"},    {convFourCc("dy2f"), "ff"},
        {convFourCc("dy3f"), "fff"},   {convFourCc("dy4f"), "ffff"}, {convFourCc("dy5f"), "fffff"},
    };
    for (const Row& row : kRows) {
        if (row.m_code == dynamic)
            return row.m_name;
    }
    return nullptr;
}

// Expressions that are written as dynamics: by their ident, or by the
// dynamic's letters they show in place of their own text.
std::string expressionDynamic(std::string ident, const std::string& shown)
{
    // Idents that differ from the MusicXML element name are translated first, so that the single
    // name list below serves for both the ident and the shown text.
    static const char* const kAliases[][2] = {{"sfdo", "sf"},  {"sfpo", "sfp"}, {"fpno", "fp"},
                                              {"sfzo", "sfz"}, {"fzdo", "fz"},  {"rfzo", "rfz"}};
    for (const auto& alias : kAliases) {
        if (ident == alias[0]) {
            ident = alias[1];
            break;
        }
    }
    static const char* const kNames[] = {"sf", "sfp", "sfpp", "fp",   "rf",     "rfz",    "sfz",           "sffz",
                                         "fz", "n",   "pf",   "sfzp", "pppppp", "ffffff", "other-dynamics"};
    // The shown text wins over the ident: ident sfzo with the text sffz gives sffz, while with a
    // text that is not in the list it gives sfz. The whole text has to match, capitals included.
    for (const char* name : kNames) {
        if (shown == name)
            return shown;
    }
    for (const char* name : kNames) {
        if (ident == name)
            return ident;
    }
    return {};
}

// writeTechnical asks this twice, once to decide whether to open the element and once to pick what
// goes into it. An ident added here also needs its own branch there, or it would open the element
// and write nothing.
bool isTechnicalIdent(const ustring& ident)
{
    static const char16_t* const kIdents[] = {u"fng1", u"fng2", u"fng3", u"fng4", u"fng5", u"upbw", u"dnbw",
                                              u"snap", u"circ", u"nail", u"gtap", u"pckp", u"pcki", u"pckm",
                                              u"pcka", u"pckc", u"gts1", u"gts2", u"gts3", u"gts4", u"gts5",
                                              u"gts6", u"gts7", u"hmon", u"plof"};
    for (const char16_t* known : kIdents) {
        if (ident == known)
            return true;
    }
    return false;
}

// A packet that cannot have an ident gives an empty one, which equals none of the known idents, so
// callers can compare without checking first.
ustring identOf(const Core_packet& packet)
{
    ustring ident;
    if (packet.canHaveProperty(PROP_EXPRESSION_IDENT))
        packet.getString(PROP_EXPRESSION_IDENT, ident);
    return ident;
}

// The result starts with a blank so that it can be joined straight to an element name. Unlike
// defaultY it picks no side of its own: without one the attribute is left out.
std::string placementOf(const Core_packet& packet)
{
    const std::uint32_t side = convEnumOr(packet, PROP_STAFF_SIDE, 0);
    if (side == convFourCc("abov"))
        return " placement=\"above\"";
    if (side == convFourCc("belo"))
        return " placement=\"below\"";
    return {};
}

}  // namespace

std::uint8_t Conv_musicxml_writer::voiceOf(const Note_context& context) const
{
    std::uint8_t voice = static_cast<std::uint8_t>(convIntOr(*context.m_packet, PROP_VOICE, 1));
    // The tablature pass repeats the notes of the other staff, so its voices 1 to 4 become 5 to 8
    // and stay apart from the first pass: voice 2 becomes 6. Other voices keep their number.
    if (context.m_pass.m_tab && context.m_pass.m_multi_staff && voice >= 1 && voice <= 4)
        voice = static_cast<std::uint8_t>(voice + 4);
    return voice;
}

// Fills the sounding length, the written length and the ratio that writeNote and writeRest use, so
// it runs before them. For the second note of a beamed tremolo it also has to run before
// writeOrnaments clears m_pending_tremolo.
void Conv_musicxml_writer::timeNote(Note_context& context) const
{
    const Core_packet& packet = *context.m_packet;
    const std::uint32_t f = convUIntOr(packet, PROP_DURATION_COUNT, 0);
    std::uint32_t h = convUIntOr(packet, PROP_DURATION_DIVIS, 1);
    // A zero denominator is replaced by 1, as it is multiplied and divided by later.
    if (h == 0)
        h = 1;
    std::uint32_t g = convUIntOr(packet, PROP_TUPLET_FITS, 0);
    std::uint32_t l = convUIntOr(packet, PROP_TUPLET_INTO, 0);
    context.m_length = Score_dur(f, h);
    // The stored duration is the sounding one, and the ratio turns it back into the written value:
    // a triplet eighth of 1/12 with 3 in the time of 2 gives 3/24, which is 1/8. The ratio counts
    // only when both of its numbers are set.
    context.m_notated = (g != 0 && l != 0) ? Score_dur(f * g, h * l) : Score_dur(f, h);
    if (packet.canHaveProperty(PROP_TREMOLO_TYPE)) {
        const bool beamed = convEnumOr(packet, PROP_TREMOLO_TYPE, 0) == convFourCc("beam") &&
                            convUIntOr(packet, PROP_TREMOLO_NUMBER, 0) != 0;
        // Both notes of a beamed tremolo are written with twice the value they last: the first is
        // known by its own type, the second by the pending count. The ratio doubles to match, so
        // two notes of 1/8 are written as quarters at 2:1, and inside a 3:2 tuplet the ratio
        // becomes 6:2.
        if (beamed || m_pending_tremolo != 0) {
            context.m_notated.m_count *= 2;
            if (g != 0 && l != 0) {
                g *= 2;
            } else {
                g = 2;
                l = 1;
            }
        }
    }
    // Zeros stay when there is no ratio, and writeTimeModification then writes nothing.
    context.m_actual = g;
    context.m_normal = l;
}

// Starts from the written length, not the sounding one, so a triplet eighth is still called an
// eighth. Dots come off before the name is looked up, since noteTypeName knows plain values only:
// 3/8 is a quarter with one dot.
void Conv_musicxml_writer::writeTypeAndDots(const Note_context& context)
{
    Score_dur undotted = context.m_notated;
    const std::int32_t dots = stripDots(undotted);
    writeLine("<type>%s</type>", noteTypeName(undotted));
    for (std::int32_t i = 0; i < dots; ++i)
        writeLine("<dot/>");
}

void Conv_musicxml_writer::writeTimeModification(const Note_context& context)
{
    if (context.m_actual == 0 || context.m_normal == 0)
        return;
    writeLine("<time-modification>");
    ++m_indent;
    writeLine("<actual-notes>%u</actual-notes>", context.m_actual);
    writeLine("<normal-notes>%u</normal-notes>", context.m_normal);
    --m_indent;
    writeLine("</time-modification>");
}

// The last item of a tuplet group that no earlier item opened: a group of
// one item, which starts and stops on it.
bool Conv_musicxml_writer::isOneItemTuplet(const Note_context& context)
{
    const Score_rhythm_item* prev = context.m_prev;
    // After an item that started or continued a group, the end state merely closes that group. A
    // missing previous item counts as no opener.
    return context.m_item->m_tuplet_state == kTupletEnd &&
           (prev == nullptr || (prev->m_tuplet_state != kTupletStart && prev->m_tuplet_state != kTupletInside));
}

void Conv_musicxml_writer::writeGrace(const Core_packet& packet)
{
    // hasProperty is asked here, not canHaveProperty: when the packet carries no slash setting,
    // the attribute is left out instead of stating a default.
    if (!packet.hasProperty(PROP_SHOW_GRACE_SLASH))
        writeLine("<grace/>");
    else
        writeLine("<grace slash='%s'/>", convBoolOr(packet, PROP_SHOW_GRACE_SLASH, true) ? "yes" : "no");
}

// Writes one note of a chord, and is called for each of them with the same context. What belongs
// to the chord as a whole, such as the stem, beams, slurs, tuplets, ornaments and lyrics, goes
// with the first note only. MusicXML fixes the order of a note's children, so the steps below
// cannot be moved freely.
void Conv_musicxml_writer::writeNote(const Note_context& context, const Score_rhythm_note& note, bool first)
{
    const Core_packet& packet = *context.m_packet;
    const Score_rhythm_item& item = *context.m_item;
    const Pass& pass = context.m_pass;
    // A set of independent bits: a note can lose its dots, its ledger lines or both.
    const std::uint8_t hidden_parts = convByteProperty(packet, PROP_PRINT_STYLE, 0);
    writeLine("<note%s%s>", (hidden_parts & kPrintStyleNoDots) != 0 ? " print-dot='no'" : "",
              (hidden_parts & kPrintStyleNoLedgers) != 0 ? " print-leger='no'" : "");
    ++m_indent;
    if (item.m_grace)
        writeGrace(packet);
    // Marks a note that starts together with the one before it. Without it a reader would place
    // the chord's notes one after another.
    if (!first)
        writeLine("<chord/>");
    Score_pitch pitch = note.m_display_pitch;
    // The capo transposition works on a local copy, so the rhythm note keeps its display pitch.
    if (pass.m_capo != 0) {
        const Score_display_transposition capo(ENUM_SCORE_TRANSPOSITION_DEFAULT, Score_instrument(), pass.m_key_tonic,
                                               pass.m_key_mode, pass.m_capo);
        capo.toConcert(pitch);
    }
    writeLine("<pitch>");
    ++m_indent;
    writeLine("<step>%c</step>", kNotesLetters[pitch.letterIndex()]);
    // The alteration counts semitones and a quarter tone is half of one: m_chromat 1 with
    // m_quarter 1 gives 1.5. One decimal is therefore enough, and zero is left out.
    const float alter = float(pitch.m_chromat) + 0.5f * float(pitch.m_quarter);
    if (alter != 0.0f)
        writeLine("<alter>%.1f</alter>", double(alter));
    // MusicXML gives the pitch an octave line stands for, not the one it shows.
    const auto line = m_octave_lines.find(convIntOr(packet, PROP_STAFF, 1));
    // The map is keyed by staff, and a staff with no running octave line adds nothing.
    const std::int32_t line_octaves = line != m_octave_lines.end() ? line->second : 0;
    writeLine("<octave>%d</octave>", pitch.octave() - (pass.m_lower_octave ? 1 : 0) + line_octaves);
    --m_indent;
    writeLine("</pitch>");
    // A grace note takes no time of its own and has no duration element in MusicXML.
    if (!item.m_grace)
        writeLine("<duration>%llu</duration>",
                  static_cast<unsigned long long>(toDivisions(context.m_length, context.m_divisions)));
    // A tie that ends at no note is written as let ring.
    const bool let_ring = note.m_tied_out && m_tie_ends.count(note.m_tie_out_objnum) == 0;
    // These two elements describe the sound, while the tied elements in the notations further down
    // describe the curve. A note in the middle of a chain gets both a stop and a start. A let ring
    // gets no start here, because no later note would stop it.
    if (note.m_tied_in)
        writeLine("<tie type='stop'/>");
    if (note.m_tied_out && !let_ring)
        writeLine("<tie type='start'/>");
    writeLine("<voice>%u</voice>", unsigned(voiceOf(context)));
    writeTypeAndDots(context);
    // The accidental is only the sign that is drawn; the alteration above already fixes the pitch,
    // so leaving the sign out does not change the note.
    if (note.m_show_accidental) {
        // The parenthesised glyphs are 62 to 72.
        const bool parenthesised = note.m_accidental_glyph >= 62 && note.m_accidental_glyph <= 72;
        if (const char* name = accidentalName(note.m_accidental_glyph))
            writeLine(parenthesised ? "<accidental parentheses='yes'>%s</accidental>" : "<accidental>%s</accidental>",
                      name);
    }
    if (!item.m_grace)
        writeTimeModification(context);
    if (first) {
        // The tablature pass writes no stems at all. Otherwise a direction is written only when it
        // is forced, which leaves the choice to the reader in the other cases.
        if (convBoolOr(packet, PROP_HIDE_STEM, false) || pass.m_tab) {
            writeLine("<stem>%s</stem>", "none");
        } else {
            const std::uint32_t stem = convEnumOr(packet, PROP_FORCED_STEM, 0);
            if (stem == convFourCc("stup"))
                writeLine("<stem>%s</stem>", "up");
            else if (stem == convFourCc("stdn"))
                writeLine("<stem>%s</stem>", "down");
        }
    }
    const char* notehead = nullptr;
    bool open = false;
    // The first non-zero byte decides the head, even when its shape lies outside the table, in
    // which case no head is set. The open flag is masked off to get the index: shape 2 is the
    // triangle, and the flag on its own gives an open normal head.
    if (packet.canHaveProperty(PROP_NOTE_SYMBOLS)) {
        std::vector<std::uint8_t> symbols;
        packet.getUInt8Vector(PROP_NOTE_SYMBOLS, symbols);
        static constexpr const char* kHeads[] = {"normal",  "x",      "triangle",          "slashed", "circle-x",
                                                 "diamond", "square", "inverted triangle", "cross",   "none"};
        for (const std::uint8_t symbol : symbols) {
            if (symbol == 0)
                continue;
            const std::uint8_t shape = symbol & ~kNoteheadOpen;
            if (shape < std::size(kHeads)) {
                notehead = kHeads[shape];
                open = (symbol & kNoteheadOpen) != 0;
            }
            break;
        }
    }
    // Rhythm notation replaces the head chosen above, and its open flag too.
    if (convBoolOr(packet, PROP_SHOW_AS_RHYTHM, false)) {
        notehead = "slash";
        open = false;
    }
    const char* filled = open ? " filled='no'" : "";
    // A ghost note's head is drawn in parentheses.
    if (note.m_ghost)
        writeLine("<notehead parentheses='yes'%s>%s</notehead>", filled, notehead != nullptr ? notehead : "normal");
    else if (notehead != nullptr)
        writeLine("<notehead%s>%s</notehead>", filled, notehead);
    std::int32_t staff = convIntOr(packet, PROP_STAFF, 1);
    // Swaps staves 1 and 2. The two reasons are joined by one condition, so a cross-staff note in
    // the tablature pass is moved once, not there and back.
    if (note.m_cross_staff || (pass.m_tab && pass.m_multi_staff))
        staff = staff == 1 ? 2 : 1;
    writeLine("<staff>%d</staff>", staff);
    if (first)
        writeBeams(context);

    // The notations start here. Each step below calls openNotations for itself, because none of
    // them can know whether an earlier one has already done so.
    if (note.m_tied_in) {
        openNotations();
        writeLine("<tied type='stop'/>");
    }
    // While a let ring span is open, writeLetRing writes the mark for the chord, so it is not
    // written here as well.
    if (note.m_tied_out && (!let_ring || !m_let_ring_open)) {
        openNotations();
        // The table was filled by collectTieEnds under the tie's own object number. A tie without
        // an entry gets no orientation, and the reader chooses the side.
        const auto side = m_tie_sides.find(note.m_tie_out_objnum);
        const char* orientation = side == m_tie_sides.end() ? ""
                                  : side->second            ? " orientation='over'"
                                                            : " orientation='under'";
        writeLine(let_ring ? "<tied type='let-ring'%s/>" : "<tied type='start'%s/>", orientation);
    }
    if (first) {
        writeSlurs(context);
        // A group of one item gets its start here and its stop from the end branch just below,
        // both on this note.
        if (isOneItemTuplet(context)) {
            openNotations();
            writeLine("%s", tupletStart(item).c_str());
        }
        if (item.m_tuplet_state == kTupletStart) {
            openNotations();
            writeLine("%s", tupletStart(item).c_str());
        } else if (item.m_tuplet_state == kTupletEnd) {
            openNotations();
            writeLine("<tuplet type='stop' number='%u'/>", 1u);
        }
        // The running glissando stops before the attachments are searched for a new one, so a note
        // between two glissandi ends the first and starts the second.
        if (m_gliss_open) {
            openNotations();
            writeLine("<glissando type='stop'/>");
            m_gliss_open = false;
        }
        for (const Conv_timed_packet& attached : *context.m_attachments) {
            if (attached.m_packet.type() == PACKET_GLISS) {
                openNotations();
                // The text the glissando shows: its own, else its type's.
                ustring shown;
                if (attached.m_packet.getString(PROP_SCORE_TEXT, shown) != kPacketOk) {
                    std::uint16_t type = ENUM_GLISS_TYPE_GLISS;
                    // The return value is not needed: type was set to the plain glissando
                    // beforehand, as the default for a packet without one.
                    attached.m_packet.getEnumCode(PROP_GLISS_TYPE, type);
                    shown = glissandoText(type);
                }
                std::string text = toUtf8(shown);
                escapeText(text);
                const char* line = lineTypeAttribute(attached.m_packet);
                if (text.empty())
                    writeLine("<glissando type='start'%s/>", line);
                else
                    writeLine("<glissando type='start'%s>%s</glissando>", line, text.c_str());
                m_gliss_open = true;
                // One glissando per note at most, because m_gliss_open remembers only whether one
                // is open.
                break;
            }
        }
    }
    // Slides are tracked by string, so several notes of a chord can slide at once. The stop comes
    // before the start, since a new slide on the same string enters the number that the stop
    // removes. String 0 means that the note has none.
    if (note.m_tab_string != 0 && m_open_slides.count(note.m_tab_string) != 0) {
        openNotations();
        writeLine("<slide type='stop'/>");
        m_open_slides.erase(note.m_tab_string);
    }
    if (note.m_tab_string != 0 && note.m_slide_attached) {
        openNotations();
        writeLine("<slide type='start'/>");
        m_open_slides.insert(note.m_tab_string);
    }
    // Called for each note of the chord, not just the first, because string and fret differ from
    // note to note.
    writeTechnical(context, note);
    if (first) {
        writeLetRing();
        writeArpeggio(context);
        writeOrnaments(context);
        writeArticulations(context);
        writeSpiccato(context);
        for (const Conv_timed_packet& attached : *context.m_attachments)
            writeAttachedMark(attached.m_packet);
    }
    // Closes whatever the steps above opened. Lyrics are children of the note, not of its
    // notations, so they have to wait until this is done.
    closeNotations();
    if (first)
        writeLyrics(context);
    --m_indent;
    writeLine("</note>");
}

// The rest's counterpart of writeNote, for the same prepared context. A hidden rest is still
// written with its full duration, since leaving it out would shift what follows in the voice.
void Conv_musicxml_writer::writeRest(const Note_context& context)
{
    const Core_packet& packet = *context.m_packet;
    writeLine(convBoolOr(packet, PROP_HIDDEN_REST, false) ? "<note print-object='no'>" : "<note>");
    ++m_indent;
    writeLine("<rest/>");
    writeLine("<duration>%llu</duration>",
              static_cast<unsigned long long>(toDivisions(context.m_length, context.m_divisions)));
    writeLine("<voice>%u</voice>", unsigned(voiceOf(context)));
    writeTypeAndDots(context);
    writeTimeModification(context);
    std::int32_t staff = convIntOr(packet, PROP_STAFF, 1);
    // The tablature pass puts the repeated rests of staff 1 on staff 2, to go with the notes it
    // moves there.
    if (context.m_pass.m_tab && context.m_pass.m_multi_staff && staff == 1)
        staff = 2;
    writeLine("<staff>%d</staff>", staff);
    for (const Conv_timed_packet& attached : *context.m_attachments)
        writeAttachedMark(attached.m_packet);
    // A held syllable counts notes: its extender runs on over the voice's
    // rests, each carrying it (the tablature pass repeats the rests).
    std::vector<std::int32_t> carried;
    // The verses are collected here but written only after the notations are closed, as a note's
    // children require. The counts are left alone: only notes use them up, in writeLyrics.
    if (!(context.m_pass.m_tab && context.m_pass.m_multi_staff)) {
        for (const auto& [line, left] : m_open_extenders) {
            if (line.first == lyricVoice(context))
                carried.push_back(line.second);
        }
    }
    const std::uint32_t tuplet = context.m_item->m_tuplet_state;
    // The same tuplet steps as in writeNote: a group can start or end on a rest, and one of a
    // single item does both.
    if (isOneItemTuplet(context)) {
        openNotations();
        writeLine("%s", tupletStart(*context.m_item).c_str());
    }
    if (tuplet == kTupletStart) {
        openNotations();
        writeLine("%s", tupletStart(*context.m_item).c_str());
    } else if (tuplet == kTupletEnd) {
        openNotations();
        writeLine("<tuplet type='stop' number='%u'/>", 1u);
    }
    closeNotations();
    for (const std::int32_t verse : carried)
        writeExtender(verse, "continue");
    --m_indent;
    writeLine("</note>");
}

// Writes one beam element per flag of the item, so a 16th gets levels 1 and 2. Level 1 follows the
// beam mode directly; for the higher ones the neighbours decide whether the beam runs on, starts,
// ends or shrinks to a hook.
void Conv_musicxml_writer::writeBeams(const Note_context& context)
{
    const Score_rhythm_item& item = *context.m_item;
    const Score_rhythm_item* prev = context.m_prev;
    const Score_rhythm_item* next = context.m_next;
    const std::int32_t count = item.m_flag_count;
    const std::uint32_t state = item.m_beam_mode;
    const std::int32_t carry = item.m_beam_overrides;
    for (std::int32_t level = 1; level <= count; ++level) {
        // An override belongs to the gap after its item. Looking back, the previous item's own
        // override is added to its flags; looking forward, this item's override is added to the
        // next one's flags. A missing neighbour does not count as lacking the level.
        const bool prev_lacks = prev != nullptr && prev->m_beam_overrides + prev->m_flag_count < level;
        const bool next_lacks = next != nullptr && carry + next->m_flag_count < level;
        const bool next_starts_tuplet = next != nullptr && next->m_tuplet_state == kTupletStart;
        const bool prev_ends_tuplet = prev != nullptr && prev->m_tuplet_state == kTupletEnd;
        const char* value = nullptr;
        // An item outside any beam matches no mode, so the value stays null and nothing is written
        // for it.
        if (level == 1) {
            value = state == kBeamBegin      ? "begin"
                    : state == kBeamContinue ? "continue"
                    : state == kBeamEnd      ? "end"
                                             : nullptr;
        } else if (state == kBeamBegin) {
            // A 16th that begins a beam and is followed by an eighth has no partner at level 2 and
            // gets a forward hook; followed by another 16th it begins a second beam. A tuplet that
            // starts next breaks the upper levels in the same way.
            value = (next != nullptr && (next_lacks || next_starts_tuplet)) ? "forward hook" : "begin";
        } else if (state == kBeamContinue) {
            // Tuplet borders are checked before the neighbours' flags, so the upper beams part
            // between groups even when both sides have the level. Level 1 is not affected and
            // holds the whole beam together.
            if (prev_ends_tuplet)
                value = "begin";
            else if (next_starts_tuplet)
                value = "end";
            else if (item.m_tuplet_state == kTupletStart)
                value = "begin";
            else if (item.m_tuplet_state == kTupletEnd)
                value = "end";
            else if (prev == nullptr || next == nullptr)
                value = "continue";
            else if (!prev_lacks && next_lacks)
                value = "end";
            else if (!prev_lacks && !next_lacks)
                value = "continue";
            else if (prev_lacks && !next_lacks)
                value = "begin";
            else {
                // Both neighbours exist here but lack the level, so only a hook is left. It points
                // forward from the rounder position: starting at 1/4 with the next item at 5/16, 4
                // is less than 16 and gives a forward hook, while 3/16 before 1/4 gives a backward
                // one. Reducing first matters, because 4/16 would otherwise compare as 16.
                Score_dur here(item.m_start.m_count, item.m_start.m_divis);
                Score_dur there(next->m_start.m_count, next->m_start.m_divis);
                reduceDuration(here);
                reduceDuration(there);
                value =
                    (prev->m_beam_overrides != 0 || here.m_divis < there.m_divis) ? "forward hook" : "backward hook";
            }
        } else if (state == kBeamEnd) {
            // An override can carry the upper beam past the item that ends the group, if the next
            // one has that many flags.
            if (next != nullptr && carry >= level && next->m_flag_count >= level)
                value = "continue";
            else if (prev == nullptr)
                value = "end";
            else if (prev->m_flag_count < level || prev_ends_tuplet)
                value = "backward hook";
            else
                value = "end";
        }
        // Beam numbers are the levels themselves, counted from 1.
        if (value != nullptr)
            writeLine("<beam number='%d'>%s</beam>", level, value);
    }
}

// A slur's or glissando's " line-type" attribute; empty for a solid line.
const char* Conv_musicxml_writer::lineTypeAttribute(const Core_packet& packet)
{
    // The strings are literals that begin with a blank, so they can be placed right behind the
    // attribute before them and need no freeing.
    const std::uint32_t type = convEnumOr(packet, PROP_LINE_TYPE, 0);
    if (type == convFourCc("dash"))
        return " line-type='dashed'";
    if (type == convFourCc("dott"))
        return " line-type='dotted'";
    if (type == convFourCc("wavy"))
        return " line-type='wavy'";
    return "";
}

// The start and the end of a slur come as separate packets tied together by their region id. A
// start takes the lowest free number and files it under that id; the end looks it up and frees it.
// With 1 and 2 open, the end of 1 lets the next slur use 1 again.
void Conv_musicxml_writer::writeSlurs(const Note_context& context)
{
    for (const Conv_timed_packet& attached : *context.m_attachments) {
        const Core_packet& slur = attached.m_packet;
        if (slur.type() != PACKET_SLUR)
            continue;
        const std::uint32_t end = convEnumOr(slur, PROP_START_OR_END, 0);
        // A packet marked as neither end has nothing to write. Any mark other than strt is treated
        // as an end.
        if (end == 0)
            continue;
        const bool start = end == convFourCc("strt");
        const auto key = static_cast<std::uint16_t>(convUIntOr(slur, PROP_REGION_ID, 1));
        std::uint32_t number = 0;
        if (start) {
            // Collected anew for each start, so a number freed by an earlier packet on the same
            // note can be used at once.
            std::set<std::uint32_t> used;
            for (const auto& entry : m_slur_numbers)
                used.insert(entry.second);
            for (std::uint32_t n = 1; n <= kMaxSlurs; ++n) {
                if (used.count(n) == 0) {
                    number = n;
                    break;
                }
            }
            if (number != 0)
                m_slur_numbers[key] = number;
        } else {
            auto it = m_slur_numbers.find(key);
            if (it != m_slur_numbers.end()) {
                number = it->second;
                m_slur_numbers.erase(it);
            }
        }
        // Zero means that all numbers were taken, or that this end belongs to a slur which was
        // never given one. Skipping both keeps starts and stops in pairs.
        if (number == 0)
            continue;
        openNotations();
        writeLine("<slur type='%s' number='%u'%s/>", start ? "start" : "stop", number,
                  start ? lineTypeAttribute(slur) : "");
    }
}

bool Conv_musicxml_writer::isFingeringText(const Core_packet& packet)
{
    std::uint16_t style = 0;
    return packet.type() == PACKET_TEXT && packet.canHaveProperty(PROP_STYLE_ID) &&
           packet.getEnumCode(PROP_STYLE_ID, style) == kPacketOk && style == kFingeringStyle;
}

void Conv_musicxml_writer::writeTechnical(const Note_context& context, const Score_rhythm_note& note)
{
    // The first pass only finds out whether there is anything to write, so that no empty element
    // is opened; the second loop below does the writing. Both use the same tests, and a change to
    // one has to be made in the other.
    bool any = context.m_pass.m_tab || note.m_bend_attached || !context.m_hammer_next.empty();
    for (const Conv_timed_packet& attached : *context.m_attachments) {
        if (attached.m_packet.type() == PACKET_EXPRESSION && isTechnicalIdent(identOf(attached.m_packet)))
            any = true;
        if (attached.m_packet.type() == PACKET_BEND || isFingeringText(attached.m_packet))
            any = true;
    }
    if (!any)
        return;
    openNotations();
    writeLine("<technical>");
    ++m_indent;
    if (context.m_pass.m_tab && note.m_tab_string != 0) {
        writeLine("<string>%u</string>", unsigned(note.m_tab_string));
        writeLine("<fret>%d</fret>", int(note.m_fret));
    }
    // The next note's hammer-on or pull-off starts here.
    if (context.m_hammer_next == u"hmon")
        writeLine("<hammer-on type='start'>H</hammer-on>");
    else if (context.m_hammer_next == u"plof")
        writeLine("<pull-off type='start'>P</pull-off>");
    for (const Conv_timed_packet& attached : *context.m_attachments) {
        const Core_packet& packet = attached.m_packet;
        if (isFingeringText(packet)) {
            // The text was typed into the score and may hold any character, so it is escaped
            // before it becomes element content.
            std::string text = convUtf8(packet, PROP_SCORE_TEXT);
            escapeText(text);
            writeLine("<fingering%s>%s</fingering>", placementOf(packet).c_str(), text.c_str());
        } else if (packet.type() == PACKET_BEND) {
            std::vector<std::int8_t> quarters;
            std::vector<double> times;
            if (packet.canHaveProperty(PROP_BEND_QUARTER_TONES_LIST))
                packet.getInt8Vector(PROP_BEND_QUARTER_TONES_LIST, quarters);
            if (packet.canHaveProperty(PROP_BEND_WTIMES))
                packet.getDoubleVector(PROP_BEND_WTIMES, times);
            writeLine("<bend>");
            ++m_indent;
            // The first value is the height of the bend: 2 quarter tones are written as 1.0000. A
            // second value becomes a release, without its amount, and further ones are only
            // logged.
            for (std::size_t i = 0; i < quarters.size(); ++i) {
                if (i == 0) {
                    writeLine("<bend-alter>%.4f</bend-alter>", double(quarters[0]) * kSemitonesPerQuarterTone);
                    // A first point at time zero means that the string is already bent when the
                    // note begins.
                    if (!times.empty() && times.front() == 0.0)
                        writeLine("<pre-bend/>");
                } else if (i == 1) {
                    writeLine("<release/>");
                } else {
                    logMessage(0, u"qt list longer than 2");
                }
            }
            --m_indent;
            writeLine("</bend>");
        } else if (packet.type() == PACKET_EXPRESSION) {
            const ustring ident = identOf(packet);
            // Other expressions are left for ornamentMarks, writeSpiccato and writeAttachedMark.
            if (!isTechnicalIdent(ident))
                continue;
            const std::string placement = placementOf(packet);
            // For the idents ending in a digit or letter, the fourth character is the content:
            // fng3 writes finger 3, pckp writes p, gts2 writes string 2.
            if (ident == u"upbw" || ident == u"dnbw")
                writeLine("<%s%s/>", ident == u"upbw" ? "up-bow" : "down-bow", placement.c_str());
            else if (ident.compare(0, 3, u"fng") == 0)
                writeLine("<fingering%s>%c</fingering>", placement.c_str(), char(ident[3]));
            else if (ident == u"circ" && context.m_pass.m_family_200)
                writeLine("<harmonic%s><natural/></harmonic>", placement.c_str());
            else if (ident == u"circ")
                writeLine("<open%s></open>", placement.c_str());
            else if (ident == u"nail")
                writeLine("<fingernails%s/>", placement.c_str());
            else if (ident == u"gtap")
                writeLine("<tap%s/>", placement.c_str());
            else if (ident.compare(0, 3, u"pck") == 0)
                writeLine("<pluck%s>%c</pluck>", placement.c_str(), char(ident[3]));
            else if (ident == u"snap")
                writeLine("<snap-pizzicato%s></snap-pizzicato>", placement.c_str());
            else if (ident.compare(0, 3, u"gts") == 0 && !(context.m_pass.m_tab && note.m_tab_string != 0))
                writeLine("<string%s>%c</string>", placement.c_str(), char(ident[3]));
            else if (ident == u"hmon" || ident == u"plof")
                writeLine("<%s type='stop'/>", ident == u"hmon" ? "hammer-on" : "pull-off");
        }
    }
    --m_indent;
    writeLine("</technical>");
}

// Returns finished elements instead of writing them, because writeOrnaments has to know whether
// there are any before it opens its own.
std::vector<std::string> Conv_musicxml_writer::ornamentMarks(const Note_context& context)
{
    std::vector<std::string> marks;
    for (const Conv_timed_packet& attached : *context.m_attachments) {
        if (attached.m_packet.type() != PACKET_EXPRESSION)
            continue;
        const ustring ident = identOf(attached.m_packet);
        const std::string placement = placementOf(attached.m_packet);
        if (ident == u"ortn")
            marks.push_back("<turn" + placement + "/>");
        else if (ident == u"ormd")
            marks.push_back("<mordent" + placement + "/>");
        else if (ident == u"ordm")
            marks.push_back("<mordent long='yes'" + placement + "/>");
        else if (ident == u"ortr")
            marks.push_back("<inverted-mordent" + placement + "/>");
    }
    return marks;
}

// Runs for each chord while the span is open. On the last one the mark is written first and then
// both flags are cleared, so that the closing chord still has it.
void Conv_musicxml_writer::writeLetRing()
{
    if (!m_let_ring_open)
        return;
    openNotations();
    writeLine("<tied type='let-ring'/>");
    if (m_let_ring_closing)
        m_let_ring_open = m_let_ring_closing = false;
}

void Conv_musicxml_writer::writeArpeggio(const Note_context& context)
{
    const std::uint32_t arpeggio = convEnumOr(*context.m_packet, PROP_ARPEGGIO, 0);
    if (arpeggio == 0 || arpeggio == convFourCc("none"))
        return;
    openNotations();
    // Only up and down carry a direction. Any other kind that is set gives the plain sign.
    if (arpeggio == convFourCc("arup") || arpeggio == convFourCc("ardn"))
        writeLine("<arpeggiate direction='%s'/>", arpeggio == convFourCc("arup") ? "up" : "down");
    else
        writeLine("<arpeggiate/>");
}

// Trill lines and beamed tremolos span notes, so their state lives in m_wavy_line_open and
// m_pending_tremolo: one note sets it and a later one closes it.
void Conv_musicxml_writer::writeOrnaments(const Note_context& context)
{
    const Score_rhythm_item& item = *context.m_item;
    const Core_packet* trill = nullptr;
    for (const Conv_timed_packet& attached : *context.m_attachments) {
        if (attached.m_packet.type() == PACKET_TRILL) {
            trill = &attached.m_packet;
            break;
        }
    }
    const bool tremolo = item.m_tremolo_type != ENUM_TREMOLO_TYPE_NONE;
    const std::vector<std::string> marks = ornamentMarks(context);
    if (!m_wavy_line_open && m_pending_tremolo == 0 && !tremolo && trill == nullptr && marks.empty())
        return;
    openNotations();
    writeLine("<ornaments>");
    ++m_indent;
    for (const std::string& mark : marks)
        writeLine("%s", mark.c_str());
    if (trill != nullptr) {
        // Trill packets work as a toggle: the first starts the wavy line, with its sign and
        // accidental, and the next one ends it.
        if (m_wavy_line_open) {
            writeLine("<wavy-line number='1' type='stop'/>");
            m_wavy_line_open = false;
        } else {
            writeLine("<trill-mark/>");
            writeLine("<wavy-line number='1' type='start'/>");
            const std::uint32_t accidental = convEnumOr(*trill, PROP_ORNAMENT_ACCIDENTAL, 0);
            if (accidental == convFourCc("natr"))
                writeLine("<accidental-mark>natural</accidental-mark>");
            else if (accidental == convFourCc("flat"))
                writeLine("<accidental-mark>flat</accidental-mark>");
            else if (accidental == convFourCc("shrp"))
                writeLine("<accidental-mark>sharp</accidental-mark>");
            m_wavy_line_open = true;
        }
    }
    // The count is cleared once the stop is written, so its old state is kept for the test at the
    // end: a note that closed a tremolo does not leave a new one pending.
    const bool was_pending = m_pending_tremolo != 0;
    if (was_pending) {
        writeLine("<tremolo type='stop'>%d</tremolo>", m_pending_tremolo);
        m_pending_tremolo = 0;
    }
    if (item.m_tremolo_type == ENUM_TREMOLO_TYPE_SLASHES)
        writeLine("<tremolo>%d</tremolo>", item.m_tremolo_number);
    else if (item.m_tremolo_type == ENUM_TREMOLO_TYPE_BEAMS)
        writeLine("<tremolo type='start'>%d</tremolo>", item.m_tremolo_number);
    else if (item.m_tremolo_type == ENUM_TREMOLO_TYPE_BUZZ)
        writeLine("<tremolo type='unmeasured'>0</tremolo>");
    --m_indent;
    writeLine("</ornaments>");
    // Set last, after the stop above has used the old value. timeNote reads it for the next note,
    // to double that note's written value, and writeOrnaments then writes the stop with the same
    // number.
    if (item.m_tremolo_type == ENUM_TREMOLO_TYPE_BEAMS && !was_pending)
        m_pending_tremolo = item.m_tremolo_number;
}

void Conv_musicxml_writer::writeArticulations(const Note_context& context)
{
    struct Row {
        std::uint32_t m_code;
        const char* m_first;
        const char* m_second;
    };
    // Combined signs become two elements, written in the order of the columns: lgac gives tenuto
    // and accent. The codes are told apart by capitals, so accn is an accent and Accn a strong
    // one.
    static constexpr Row kRows[] = {
        {convFourCc("dash"), "tenuto", nullptr},
        {convFourCc("stac"), "staccato", nullptr},
        {convFourCc("stis"), "staccatissimo", nullptr},
        {convFourCc("mzst"), "detached-legato", nullptr},
        {convFourCc("accn"), "accent", nullptr},
        {convFourCc("lgac"), "tenuto", "accent"},
        {convFourCc("tsac"), "staccato", "accent"},
        {convFourCc("ssac"), "staccatissimo", "accent"},
        {convFourCc("Accn"), "strong-accent", nullptr},
        {convFourCc("lgAc"), "tenuto", "strong-accent"},
        {convFourCc("stAc"), "staccato", "strong-accent"},
        {convFourCc("ssAc"), "staccatissimo", "strong-accent"},
        {convFourCc("sofs"), nullptr, nullptr},
    };
    const std::uint32_t articulation = convEnumOr(*context.m_packet, PROP_ARTICULATION, convFourCc("none"));
    std::vector<const char*> names;
    bool any = false;
    if (articulation != convFourCc("none")) {
        any = true;
        for (const Row& row : kRows) {
            if (row.m_code != articulation)
                continue;
            if (row.m_first != nullptr)
                names.push_back(row.m_first);
            if (row.m_second != nullptr)
                names.push_back(row.m_second);
        }
    } else {
        // Jazz bends are looked for only when the note has no articulation.
        for (const Conv_timed_packet& attached : *context.m_attachments) {
            if (attached.m_packet.type() != PACKET_JAZZ_BEND)
                continue;
            const std::uint32_t type = convEnumOr(attached.m_packet, PROP_JAZZ_BEND_TYPE, 0);
            // These names carry their own end tag, and the loop below therefore writes them
            // without a closing slash.
            if (type == convFourCc("doit"))
                names.push_back("doit></doit");
            else if (type == convFourCc("fall") || type == convFourCc("Fall"))
                names.push_back("falloff></falloff");
            else if (type == convFourCc("scop"))
                names.push_back("scoop></scoop");
        }
        any = !names.empty();
    }
    if (!any)
        return;
    openNotations();
    writeLine("<articulations>");
    ++m_indent;
    for (const char* name : names) {
        if (articulation == convFourCc("none"))
            writeLine("<%s>", name);
        else
            writeLine("<%s/>", name);
    }
    --m_indent;
    writeLine("</articulations>");
}

void Conv_musicxml_writer::writeSpiccato(const Note_context& context)
{
    // Spiccato comes as an expression, not as the note's articulation, so it has an articulations
    // element of its own. The first one found is enough.
    for (const Conv_timed_packet& attached : *context.m_attachments) {
        if (attached.m_packet.type() != PACKET_EXPRESSION || identOf(attached.m_packet) != u"spic")
            continue;
        openNotations();
        writeLine("<articulations>");
        ++m_indent;
        writeLine("<spiccato%s/>", placementOf(attached.m_packet).c_str());
        --m_indent;
        writeLine("</articulations>");
        return;
    }
}

// Serves notes and rests alike. It may open the notations but leaves them open, so the caller has
// to close them. Packets of other types leave the name empty and write nothing.
void Conv_musicxml_writer::writeAttachedMark(const Core_packet& packet)
{
    std::string name;
    if (packet.type() == PACKET_DYNAMIC) {
        if (const char* text = dynamicName(convEnumOr(packet, PROP_DYNAMIC, 0)))
            name = text;
    } else if (packet.type() == PACKET_EXPRESSION) {
        ustring shown;
        packet.getString(PROP_SCORE_TEXT, shown);
        name = expressionDynamic(toUtf8(identOf(packet)), toUtf8(shown));
    } else if (packet.type() == PACKET_PAUSE) {
        // Of the pauses only the fermata is written. Below the staff it is turned upside down, and
        // without a side it counts as above.
        if (convEnumOr(packet, PROP_PAUSE_TYPE, 0) != convFourCc("ferm"))
            return;
        openNotations();
        const bool below = convEnumOr(packet, PROP_STAFF_SIDE, 0) == convFourCc("belo");
        writeLine("<fermata type=\"%s\"></fermata>", below ? "inverted" : "upright");
        return;
    }
    if (name.empty())
        return;
    openNotations();
    writeLine("<dynamics default-y='%d'>", defaultY(packet));
    writeLine("<%s/>", name.c_str());
    writeLine("</dynamics>");
}

void Conv_musicxml_writer::writeElidedText(const std::string& text)
{
    // U+203F joins elided syllables; each is a "text" after an "elision".
    static const std::string kTie = "\u203F";
    std::size_t from = 0;
    for (;;) {
        const std::size_t tie = text.find(kTie, from);
        // The text is split before it is escaped, one syllable at a time. A text without the
        // joining sign passes through the loop once and gives one text element.
        std::string syllable = text.substr(from, tie == std::string::npos ? std::string::npos : tie - from);
        escapeText(syllable);
        // The start position is still zero only for the first syllable, as the sign moves it on by
        // its own length.
        if (from != 0)
            writeLine("<elision>%s</elision>", kTie.c_str());
        writeLine("<text>%s</text>", syllable.c_str());
        if (tie == std::string::npos)
            break;
        from = tie + kTie.size();
    }
}

// One key for staff and voice: staff 2, voice 1 gives 513. Voices below 256 cannot collide with
// those of another staff. The stored voice is used here, not the shifted one from voiceOf.
std::uint32_t Conv_musicxml_writer::lyricVoice(const Note_context& context)
{
    const Core_packet& packet = *context.m_packet;
    return std::uint32_t(convIntOr(packet, PROP_STAFF, 1)) * 256u + std::uint32_t(convIntOr(packet, PROP_VOICE, 1));
}

void Conv_musicxml_writer::writeLyrics(const Note_context& context)
{
    // The tablature pass repeats the notes: the lyrics went with the first.
    if (context.m_pass.m_tab && context.m_pass.m_multi_staff)
        return;
    const std::uint32_t voice = lyricVoice(context);
    // The verses that get a new syllable on this note. They have to be known before the extenders
    // are counted down, and lyrics with empty text do not count.
    std::set<std::int32_t> verses;
    for (const Conv_timed_packet& attached : *context.m_attachments) {
        if (attached.m_packet.type() == PACKET_LYRIC && !convUtf8(attached.m_packet, PROP_LYRIC_TEXT).empty())
            verses.insert(convIntOr(attached.m_packet, PROP_LYRIC_VERSE_NUM, 1));
    }
    // An extender runs over the voice's next notes up to its last one, where
    // it stops; a new syllable of its verse ends it as well.
    std::vector<std::int32_t> stops;
    // This countdown comes before the new syllables are written, or an extender opened on this
    // note would be counted on it too. With a count of 2 the next note leaves 1, and the one after
    // reaches 0 and is given the stop.
    for (auto it = m_open_extenders.begin(); it != m_open_extenders.end();) {
        if (it->first.first != voice) {
            ++it;
            continue;
        }
        // The order of the test matters: the count goes down only if the verse has no new syllable
        // here. A syllable ends the extender without a stop element.
        if (verses.count(it->first.second) == 0 && --it->second == 0)
            stops.push_back(it->first.second);
        if (verses.count(it->first.second) != 0 || it->second == 0)
            it = m_open_extenders.erase(it);
        else
            ++it;
    }
    for (const Conv_timed_packet& attached : *context.m_attachments) {
        const Core_packet& packet = attached.m_packet;
        if (packet.type() != PACKET_LYRIC)
            continue;
        std::string text = convUtf8(packet, PROP_LYRIC_TEXT);
        if (text.empty())
            continue;
        const std::int32_t verse = convIntOr(packet, PROP_LYRIC_VERSE_NUM, 1);
        writeLine("<lyric number='%d'%s>", verse, convBoolOr(packet, PROP_HIDDEN, false) ? " print-object='no'" : "");
        ++m_indent;
        // The word's syllables: the first begins it, the last ends it.
        const Lyric_line line(voice, verse);
        // Whether a word is open comes from the previous syllable of the same voice and verse.
        // Three syllables, the first two marked as continuing, give begin, middle and end; one
        // that does not continue and follows no open word is single.
        const bool continues = convBoolOr(packet, PROP_WORD_CONTINUES, false);
        const bool inside = m_open_words.count(line) != 0;
        const char* syllabic = inside ? (continues ? "middle" : "end") : (continues ? "begin" : "single");
        writeLine("<syllabic>%s</syllabic>", syllabic);
        if (continues)
            m_open_words.insert(line);
        else
            m_open_words.erase(line);
        writeElidedText(text);
        // The count is the number of following notes that the syllable is held over; zero means no
        // extender. Storing it replaces what the verse had before.
        if (const std::uint32_t melisma = convUIntOr(packet, PROP_MELISMA_COUNT, 0); melisma != 0) {
            writeLine("<extend type='start'/>");
            m_open_extenders[line] = melisma;
        }
        --m_indent;
        writeLine("</lyric>");
    }
    // Written after the syllables, from the list made above, because the finished extenders are no
    // longer in the map.
    for (const std::int32_t verse : stops)
        writeExtender(verse, "stop");
}

// A lyric with an extender and no text: writeLyrics uses it with stop, writeRest with continue.
void Conv_musicxml_writer::writeExtender(std::int32_t verse, const char* type)
{
    writeLine("<lyric number='%d'>", verse);
    ++m_indent;
    writeLine("<extend type='%s'/>", type);
    --m_indent;
    writeLine("</lyric>");
}
