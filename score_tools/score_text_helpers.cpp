/*
 * Moves text data between packets and plain values: fonts, style codes, syllables, short names and
 * voice numbers. To find the font of a packet's text, a style id from defaultStyleIdForPacket can
 * be passed to styleFontspecFromList, which searches a list of styles and fills the font through
 * readFontFromPacket. In the other direction, setLyricFromText splits typed text into the
 * properties of a lyric packet. Nothing is kept between calls; results go to the return value or
 * into the caller's arguments.
 */
#include "score_tools/score_text_helpers.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score_tools/score_expression.h"

namespace {

// The staff space the text styles' sizes are given for.
constexpr float kStyleReferenceSpace = 5.0f;

// Voices are numbered on across two staves: 1..4 on the first, 5..8 on the second.
constexpr std::uint8_t kVoicesPerStaff = 4;
constexpr std::uint8_t kSecondStaff = 2;

// Only the ten unaccented letters count, so abbreviateName keeps y and accented vowels like
// consonants.
bool textHelpersIsVowel(char16_t c)
{
    switch (c) {
    case u'A':
    case u'a':
    case u'E':
    case u'e':
    case u'I':
    case u'i':
    case u'O':
    case u'o':
    case u'U':
    case u'u':
        return true;
    default:
        return false;
    }
}

bool isLyricTail(char16_t c)
{
    return c == u' ' || c == u'_' || c == u'-';
}

}  // namespace

// Members are overwritten in place, so calls with several packets layer them on one font;
// styleFontspecFromList builds on this.
void readFontFromPacket(Canvas_fontspec& fontspec, const Core_packet& packet)
{
    packet.checkStatus(packet.getString(PROP_FONT_FAMILY, fontspec.m_font_family), PROP_FONT_FAMILY);
    packet.checkStatus(packet.getString(PROP_FONT_VARIANT, fontspec.m_font_variant), PROP_FONT_VARIANT);
    packet.checkStatus(packet.getFloat(PROP_FONT_SIZE, fontspec.m_font_size), PROP_FONT_SIZE);
    packet.checkStatus(packet.getBool(PROP_FONT_BOLD_OLD, fontspec.m_font_bold), PROP_FONT_BOLD_OLD);
    packet.checkStatus(packet.getBool(PROP_FONT_ITALIC_OLD, fontspec.m_font_italic), PROP_FONT_ITALIC_OLD);
}

// Mirror of styleIdToMetadata: a new pair belongs in both switches, or a kind would not survive
// the round trip. Codes without a partner give the None code of the other enumeration.
std::int32_t metadataToStyleId(std::int32_t metadata_id)
{
    switch (metadata_id) {
    case kMetadataTitle:
        return kStyleTitle;
    case kMetadataSubtitle:
        return kStyleSubtitle;
    case kMetadataCredit:
        return kStyleCredit;
    case kMetadataDedication:
        return kStyleDedication;
    case kMetadataCopyright:
        return kStyleCopyright;
    case kMetadataDate:
        return kStyleDate;
    case kMetadataPageNumber:
        return kStylePageNumbers;
    case kMetadataPartName:
        return kStylePartName;
    default:
        return kStyleNone;
    }
}

std::int32_t styleIdToMetadata(std::int32_t style_id)
{
    switch (style_id) {
    case kStyleTitle:
        return kMetadataTitle;
    case kStyleSubtitle:
        return kMetadataSubtitle;
    case kStyleDedication:
        return kMetadataDedication;
    case kStyleCredit:
        return kMetadataCredit;
    case kStylePartName:
        return kMetadataPartName;
    case kStyleCopyright:
        return kMetadataCopyright;
    case kStyleDate:
        return kMetadataDate;
    case kStylePageNumbers:
        return kMetadataPageNumber;
    default:
        return kMetadataNone;
    }
}

// Narrower than defaultStyleIdForPacket, which returns a style for every type: a tempo packet gets
// one there but gives false here.
bool packetHasTextStyle(const Core_packet& packet)
{
    switch (packet.type()) {
    case PACKET_PAGE_TEXT:
    case PACKET_REHEARSAL:
    case PACKET_TEXT:
    case PACKET_LYRIC:
        return true;
    default:
        return false;
    }
}

std::int32_t defaultStyleIdForPacket(const Core_packet& packet)
{
    std::int32_t style = kStyleText;
    switch (packet.type()) {
    case PACKET_MARKER_POINT:
        style = kStyleMeasureNumbers;
        break;
    case PACKET_TEMPO:
    case PACKET_SWING:
        style = kStyleTempoMarkings;
        break;
    case PACKET_REHEARSAL:
        style = kStyleRehearsal;
        break;
    case PACKET_SECTION_REPEAT:
        style = kStyleEndingNumbers;
        break;
    case PACKET_FLOW:
        style = kStyleFlowDirections;
        break;
    case PACKET_USE_INSTRUMENT:
        style = kStyleInstrumentChanges;
        break;
    case PACKET_NOTES:
        style = kStyleTabNumbers;
        break;
    case PACKET_LYRIC:
        style = kStyleLyrics;
        break;
    case PACKET_GLISS:
        style = kStyleGliss;
        break;
    case PACKET_EXPRESSION: {
        style = kStyleExpressions;
        ustring ident;
        Score_expression_def definition;
        // The order matters: the identifier must be read before the lookup, and the definition is
        // only looked at once it was found. If any step fails, the general expression style stays.
        if (packet.checkStatus(packet.getString(PROP_EXPRESSION_IDENT, ident), PROP_EXPRESSION_IDENT) == kPacketOk &&
            findExpressionDef(ident, definition) && definition.m_style_id != kStyleNone) {
            style = definition.m_style_id;
        }
        break;
    }
    default:
        break;
    }
    // A stored code beats the style worked out above and is returned as it is, even when it is
    // kStyleNone.
    if (packet.canHaveProperty(PROP_STYLE_ID)) {
        std::uint16_t stored = 0;
        if (packet.checkStatus(packet.getEnumCode(PROP_STYLE_ID, stored), PROP_STYLE_ID) == kPacketOk)
            return stored;
    }
    return style;
}

void setLyricFromText(Core_packet& packet, const ustring& text)
{
    if (packet.type() != PACKET_LYRIC)
        return;
    // Scanning from the end keeps blanks and hyphens inside the syllable: "a b__" gives
    // syllable_end 3 and two underscores.
    std::size_t syllable_end = text.size();
    while (syllable_end > 0 && isLyricTail(text[syllable_end - 1]))
        --syllable_end;
    std::uint16_t underscores = 0;
    bool hyphen = false;
    // Only the tail is counted, in any order, so "la-_" gives one underscore and also sets the
    // hyphen flag.
    for (std::size_t i = syllable_end; i < text.size(); ++i) {
        if (text[i] == u'_')
            ++underscores;
        if (text[i] == u'-')
            hyphen = true;
    }
    // Both are written even when zero or false, so that values from an earlier text do not linger.
    packet.checkStatus(packet.setUInt16(PROP_MELISMA_COUNT, underscores), PROP_MELISMA_COUNT);
    packet.checkStatus(packet.setBool(PROP_WORD_CONTINUES, hyphen), PROP_WORD_CONTINUES);
    if (syllable_end == 0) {
        packet.checkStatus(packet.removeProperty(PROP_LYRIC_TEXT), PROP_LYRIC_TEXT);
    } else {
        packet.checkStatus(packet.setString(PROP_LYRIC_TEXT, ustring_view(text).substr(0, syllable_end)),
                           PROP_LYRIC_TEXT);
    }
}

ustring abbreviateName(const ustring& text, std::size_t max)
{
    // A text that already fits keeps its vowels and digits.
    if (max >= text.size())
        return text;
    ustring result;
    bool after_kept_blank = false;
    // The tests run in order of priority: first character, digit, letter after a blank, vowel.
    // With max 5, "Violin 2" becomes "Vln " because the digit test comes before the blank rule;
    // with max 6, "Horn III" becomes "Hrn III", seven characters.
    for (std::size_t i = 0; i < text.size() && result.size() < max + 1; ++i) {
        const char16_t c = text[i];
        bool keep;
        if (i == 0) {
            keep = true;
        } else if (c >= u'0' && c <= u'9') {
            keep = false;
        } else if (after_kept_blank) {
            keep = true;
        } else if (textHelpersIsVowel(c)) {
            // Roman numerals survive: II, VI.
            keep = c == u'I' && !result.empty() && (result.back() == u'I' || result.back() == u'V');
        } else {
            keep = true;
        }
        if (keep)
            result += c;
        after_kept_blank = keep && c == u' ';
    }
    return result;
}

void voiceListForFilter(std::int32_t code, std::int32_t staff, std::vector<std::uint8_t>& voices)
{
    voices.clear();
    // Only the low byte of staff counts, and any value other than 2 is treated as the first staff.
    const bool second_staff = static_cast<std::uint8_t>(staff & 0xFF) == kSecondStaff;
    if (code == ENUM_APPLY_TO_VOICE_ALL) {
        for (std::uint8_t v = 1; v <= 2 * kVoicesPerStaff; ++v)
            voices.push_back(v);
    } else if (code == ENUM_APPLY_TO_VOICE_SINGLE_STAFF) {
        const std::uint8_t first = second_staff ? kVoicesPerStaff + 1 : 1;
        for (std::uint8_t v = first; v < first + kVoicesPerStaff; ++v)
            voices.push_back(v);
    } else if (code >= ENUM_APPLY_TO_VOICE_STAFF_VOICE_1 && code <= ENUM_APPLY_TO_VOICE_STAFF_VOICE_4) {
        // Gives 1..4 only while the first of these codes is 4 and they are consecutive. The second
        // staff adds 4, so its voice 2 is 6. Codes outside the three branches leave the list
        // empty.
        voices.push_back(static_cast<std::uint8_t>(code - 3 + (second_staff ? kVoicesPerStaff : 0)));
    }
}

// A type not listed here counts as an item, so a new structural type has to be added by hand.
bool isItemPacketType(const Core_packet& packet)
{
    switch (packet.type()) {
    case PACKET_MARKER_WIDTH:
    case PACKET_END_MARKER:
    case PACKET_SYSTEM_BREAK:
    case PACKET_LINK_TO_NEXT_MEASURE:
    case PACKET_REST:
        return false;
    default:
        return true;
    }
}

void makeUseInstrumentPacket(Core_packet& packet, std::int32_t track_reference)
{
    // Assigning a fresh packet discards everything the caller's packet held.
    packet = Core_packet(PACKET_USE_INSTRUMENT);
    // The schema stores the list as uint32; references are never negative.
    const std::vector<std::uint32_t> refs{static_cast<std::uint32_t>(track_reference)};
    packet.checkStatus(packet.setUInt32Vector(PROP_TRACK_REFS, refs), PROP_TRACK_REFS);
}

bool styleFontspecFromList(std::uint32_t style_id, float staff_space, const Core_packet_list& styles,
                           Canvas_fontspec& font)
{
    bool matched = false;
    bool will_scale = false;
    for (const Core_packet_node* node = styles.firstNode(); node != styles.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        std::uint16_t id = 0;
        if (packet.type() != PACKET_TEXT_STYLE || packet.getEnumCode(PROP_STYLE_ID, id) != kPacketOk || id != style_id)
            continue;
        readFontFromPacket(font, packet);
        packet.getBool(PROP_FONT_WILL_SCALE, will_scale);
        matched = true;
    }
    // Scaling waits until the loop is done so that it happens once, however many packets matched;
    // inside the loop, a size that a later packet does not replace would be scaled again. Size 12
    // at a staff space of 7.5 becomes 18.
    if (will_scale)
        font.m_font_size *= staff_space / kStyleReferenceSpace;
    return matched;
}
