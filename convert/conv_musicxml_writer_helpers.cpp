// MusicXML export: the helpers every part of the writer shares (property
// readers with defaults, escaping, divisions, note types, default-y, clef
// signs, the line writer).
#include "convert/conv_musicxml_writer.h"

#include "convert/conv_base_reader.h"
#include "convert/conv_musicxml_records.h"
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>

// ---- property readers

std::uint32_t convEnumOr(const Core_packet& packet, std::int32_t property, std::uint32_t fallback)
{
    // convEnumOr and the other fallback readers ask canHaveProperty before they read, and a
    // non-zero return from the getter counts as failure, so a missing or unreadable value gives
    // the fallback.
    std::uint32_t value = 0;
    if (!packet.canHaveProperty(property) || packet.getEnum(property, value) != 0)
        return fallback;
    return value;
}

// The property table decides which getter fits: a property stored as unsigned 32 bits is read
// through getUInt32 and cast, and any other goes through getInt. Callers can therefore ask for a
// signed value without knowing how the property is stored.
std::int32_t convIntOr(const Core_packet& packet, std::int32_t property, std::int32_t fallback)
{
    if (!packet.canHaveProperty(property))
        return fallback;
    const Core_property_info* info = propertyInfo(property);
    if (info != nullptr && info->m_data_type == kDataTypeUInt32) {
        std::uint32_t wide = 0;
        if (packet.getUInt32(property, wide) != 0)
            return fallback;
        return static_cast<std::int32_t>(wide);
    }
    std::int32_t value = 0;
    if (packet.getInt(property, value) != 0)
        return fallback;
    return value;
}

// The mirror of convIntOr. A property known to be stored as something other than unsigned 32 bits
// is read as a signed number, and a negative one gives the fallback instead of wrapping: a stored
// -1 with fallback 0 returns 0.
std::uint32_t convUIntOr(const Core_packet& packet, std::int32_t property, std::uint32_t fallback)
{
    if (!packet.canHaveProperty(property))
        return fallback;
    const Core_property_info* info = propertyInfo(property);
    if (info != nullptr && info->m_data_type != kDataTypeUInt32) {
        std::int32_t narrow = 0;
        if (packet.getInt(property, narrow) != 0 || narrow < 0)
            return fallback;
        return static_cast<std::uint32_t>(narrow);
    }
    std::uint32_t value = 0;
    if (packet.getUInt32(property, value) != 0)
        return fallback;
    return value;
}

bool convBoolOr(const Core_packet& packet, std::int32_t property, bool fallback)
{
    bool value = false;
    if (!packet.canHaveProperty(property) || packet.getBool(property, value) != 0)
        return fallback;
    return value;
}

double convDoubleOr(const Core_packet& packet, std::int32_t property, double fallback)
{
    double value = 0;
    if (!packet.canHaveProperty(property) || packet.getDouble(property, value) != 0)
        return fallback;
    return value;
}

float convFloatOr(const Core_packet& packet, std::int32_t property, float fallback)
{
    float value = 0;
    if (!packet.canHaveProperty(property) || packet.getFloat(property, value) != 0)
        return fallback;
    return value;
}

// Returns an empty string when the property cannot be present or cannot be read, so callers cannot
// tell that case from a text that is really empty.
std::string convUtf8(const Core_packet& packet, std::int32_t property)
{
    ustring text;
    if (!packet.canHaveProperty(property) || packet.getString(property, text) != 0)
        return {};
    return toUtf8(text);
}

// ---- helpers

bool Conv_musicxml_writer::acceptsExtension(ustring_view extension) const
{
    // Only ASCII letters are lowered before the comparison, and the extension is expected without
    // its dot: XML is accepted, .xml is not.
    const ustring lower = asciiLower(extension);
    return lower == u"xml" || lower == u"musicxml";
}

// Only drops the pointer and does not close the file here. From then on writeLine returns without
// writing.
void Conv_musicxml_writer::reset()
{
    m_file = nullptr;
}

// Works in place for element content; quotes stay as they are, so the result is not fit for an
// attribute value in general. Building a second string in one pass keeps the ampersands of
// inserted entities from being escaped again, and UTF-8 bytes above ASCII pass through unchanged.
void Conv_musicxml_writer::escapeText(std::string& text)
{
    if (text.find_first_of("&<>") == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    text = std::move(out);
}

// A duration is a fraction of a whole note and divisions counts the parts of a quarter, hence the
// factor 4. With 480 divisions, 3/8 gives 3 * 480 * 4 / 8 = 720. The count is widened to 64 bits
// first, and the division comes last so that a remainder is dropped only once.
std::uint64_t Conv_musicxml_writer::toDivisions(Score_dur duration, std::uint32_t divisions)
{
    if (duration.m_divis == 0)
        return 0;
    return std::uint64_t(duration.m_count) * divisions * 4u / duration.m_divis;
}

// Expects a duration without dots or tuplet ratio. The argument is a copy, so reducing it does not
// touch the caller's value. A reduced 1/16 matches 1 << 4 and gives 16th; a value that fits no
// row, such as 3/8 or 1/512, comes back as whole.
const char* Conv_musicxml_writer::noteTypeName(Score_dur duration)
{
    reduceDuration(duration);
    if (duration.m_divis == 1) {
        if (duration.m_count == 2)
            return "breve";
        if (duration.m_count == 4)
            return "long";
        if (duration.m_count == 8)
            return "maxima";
    }
    if (duration.m_count == 1) {
        static constexpr const char* kNames[] = {"whole", "half", "quarter", "eighth", "16th",
                                                 "32nd",  "64th", "128th",   "256th"};
        for (std::uint32_t i = 0; i < std::size(kNames); ++i) {
            if (duration.m_divis == (1u << i))
                return kNames[i];
        }
    }
    return "whole";
}

std::int32_t Conv_musicxml_writer::defaultY(const Core_packet& packet)
{
    // Chord symbols sit at a fixed height whatever their side says, so they are settled before the
    // side is read.
    const std::int32_t type = packet.type();
    if (type == PACKET_CHORD_SYMBOL)
        return 50;
    const bool below_by_type = type == PACKET_DYNAMIC || type == PACKET_EXPRESSION || type == PACKET_LYRIC;
    // A packet without a side gets the default of its type: dynamics, expressions and lyrics go
    // below, the rest above. Any side other than abov then counts as below, and a hairpin lies 2
    // units further from the staff than the others, as in 22 against 20.
    const std::uint32_t side =
        convEnumOr(packet, PROP_STAFF_SIDE, below_by_type ? convFourCc("belo") : convFourCc("abov"));
    const bool hairpin = type == PACKET_HAIRPIN;
    if (side == convFourCc("abov"))
        return hairpin ? 22 : 20;
    return hairpin ? -72 : -70;
}

// The second value is the octave change that goes with the sign: 1 for 8va, -1 for 8vb, 2 for
// 15ma. A type outside the cases returns a value-initialised result.
Conv_clef_sign Conv_musicxml_writer::clefSign(std::int32_t clef_type)
{
    switch (clef_type) {
    case ENUM_CLEF_TYPE_TREBLE:
        return {"G", 0};
    case ENUM_CLEF_TYPE_TREBLE_8VA:
        return {"G", 1};
    case ENUM_CLEF_TYPE_TREBLE_8VB:
        return {"G", -1};
    case ENUM_CLEF_TYPE_TREBLE_15MA:
        return {"G", 2};
    case ENUM_CLEF_TYPE_SOPRANO:
        return {"G", 0};
    case ENUM_CLEF_TYPE_ALTO:
        return {"C", 0};
    case ENUM_CLEF_TYPE_TENOR:
        return {"C", 0};
    case ENUM_CLEF_TYPE_BASS:
        return {"F", 0};
    case ENUM_CLEF_TYPE_BASS_8VB:
        return {"F", -1};
    case ENUM_CLEF_TYPE_PERCUSSION:
        return {"percussion", 0};
    case ENUM_CLEF_TYPE_BLOCK:
        return {"percussion", 0};
    case ENUM_CLEF_TYPE_TAB:
        return {"TAB", 0};
    default:
        return {};
    }
}

std::int32_t Conv_musicxml_writer::clefLine(std::int32_t staff_position)
{
    return staff_position / 2 + 3;
}

// Nothing is escaped here, so callers pass text through escapeText first, and ready-made strings
// go in as an argument of %s so that a percent sign in them is not taken for a format.
void Conv_musicxml_writer::writeLine(const char* format, ...)
{
    if (m_file == nullptr)
        return;
    static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // Tabs go out in runs of up to 16, the length of kTabs: an indent of 20 writes 16 and then 4.
    // Zero or a negative indent writes none.
    for (std::int32_t left = m_indent; left > 0; left -= 16) {
        const std::size_t count = static_cast<std::size_t>(std::min(left, 16));
        // A failure only sets the flag and the writing goes on. Nothing here clears it again, so
        // one check after many lines is enough to notice an error.
        if (std::fwrite(kTabs, 1, count, m_file) != count)
            m_write_failed = true;
    }
    va_list arguments;
    va_start(arguments, format);
    if (std::vfprintf(m_file, format, arguments) < 0)
        m_write_failed = true;
    va_end(arguments);
    if (std::fputc('\n', m_file) == EOF)
        m_write_failed = true;
}

// Called before each mark that belongs in the notations element. Only the first call for a note
// writes the tag, so the marks share one element and a note without marks gets none.
void Conv_musicxml_writer::openNotations()
{
    if (m_notations_open)
        return;
    writeLine("<notations>");
    ++m_indent;
    m_notations_open = true;
}

void Conv_musicxml_writer::closeNotations()
{
    if (!m_notations_open)
        return;
    // The indent drops before the end tag is written, so that it lines up with its start tag.
    --m_indent;
    writeLine("</notations>");
    m_notations_open = false;
}

// Clears what is carried from note to note: open lines, slur numbers, words and extenders. Without
// it a span left open in one run would be closed or continued in the next. The file, the write
// error flag and the tie tables are not touched.
void Conv_musicxml_writer::resetState()
{
    m_indent = 0;
    m_notations_open = false;
    m_gliss_open = false;
    m_pending_tremolo = 0;
    m_wavy_line_open = false;
    m_let_ring_open = false;
    m_let_ring_closing = false;
    m_ending_open = false;
    m_last_ending_end = 0;
    m_measure_repeat_open = false;
    m_two_measure_repeat_open = false;
    m_two_measure_repeat_second = false;
    m_slur_numbers.clear();
    m_open_slides.clear();
    m_octave_lines.clear();
    m_open_words.clear();
    m_open_extenders.clear();
}

// Has to run over a part before its notes are written: writeNote looks up each outgoing tie in
// m_tie_ends and would turn them all into let ring if the set were empty. Both tables are cleared
// first, so they describe one part only.
void Conv_musicxml_writer::collectTieEnds(const Score_part& part)
{
    m_tie_ends.clear();
    m_tie_sides.clear();
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint16_t side = 0;
        std::uint32_t objnum = 0;
        // A tie's side uses the codes of the tuplet side. Ties with some other side get no entry,
        // and writeNote then leaves out the orientation.
        if (node->m_packet.type() == PACKET_TIE && node->m_packet.getEnumCode(PROP_TIE_SIDE, side) == kPacketOk &&
            node->m_packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk &&
            (side == ENUM_TUPLET_SIDE_ABOVE || side == ENUM_TUPLET_SIDE_BELOW))
            m_tie_sides[objnum] = side == ENUM_TUPLET_SIDE_ABOVE;
        // The list is new for each packet, so the ends of one chord are not carried to the next.
        std::vector<std::uint32_t> ends;
        if (node->m_packet.type() == PACKET_NOTES &&
            node->m_packet.getUInt32Vector(PROP_TIE_IN_OBJNUMS, ends) == kPacketOk)
            m_tie_ends.insert(ends.begin(), ends.end());
    }
}
