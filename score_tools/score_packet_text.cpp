/*
 * Builds short display texts for packets: one line for a packet in general, and a phrase for a
 * playback change of pitch, volume or tempo. describePacket starts from the type's name and lets a
 * helper or a case replace it or add to it, so a packet that lacks the wanted property still shows
 * its type name in most cases. Optional properties are read through wasRead or the value_or
 * readers, which take absence as normal. The functions keep no state between calls.
 */
#include "score_tools/score_packet_text.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/values/key_spelling.h"
#include "score/values/pitch_list.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <cstdint>
#include <vector>

namespace {

// The catalogue the playback-change texts are translated from.
constexpr const char* kPacketTextCatalogue = "score_tables";

// Pitches named on a Notes line; more are shown as " ...".
constexpr std::size_t kPitchesShown = 4;

// True when the value was read. Absence is no error; any other status goes
// through the packet's check, which raises what a caller cannot expect.
bool wasRead(const Core_packet& packet, std::int32_t status, std::int32_t property_id)
{
    if (status == kPacketOk)
        return true;
    // Absence is filtered out first, so checkStatus sees only real failures.
    if (status != kPacketNoValue)
        packet.checkStatus(status, property_id);
    return false;
}

bool packetTextReadText(const Core_packet& packet, std::int32_t property_id, ustring& text)
{
    return wasRead(packet, packet.valueToText(property_id, text), property_id);
}

// The display text of an enum property's code; an unknown code is the
// packet error of a missing text.
bool readEnumText(const Core_packet& packet, std::int32_t property_id, ustring& text)
{
    std::uint16_t code = 0;
    if (!wasRead(packet, packet.getEnumCode(property_id, code), property_id))
        return false;
    const char16_t* display = enumValueText(property_id, code);
    // The code was read but has no display text. Should checkStatus return, the caller's text is
    // still as it was.
    if (display == nullptr) {
        packet.checkStatus(kPacketBadIdTranslation, property_id);
        return false;
    }
    text = display;
    return true;
}

// The text arrives holding the type name. A marker number replaces it, while the measure and
// section are added to whatever is there. Marker 3 with measure text "12" and section 2 gives
// "Marker 3 m12(2)".
void describeMarkerPoint(const Core_packet& packet, ustring& text)
{
    const std::uint32_t marker = readPacketUInt32(packet, PROP_MARKER).value_or(0);
    if (marker != 0)
        text = formatWideString(u"Marker %u", marker);
    ustring measureText;
    if (packetTextReadText(packet, PROP_MEASNUM_TEXT, measureText) && !measureText.empty())
        text += formatWideString(u" m%s", measureText.c_str());
    const std::uint32_t section = readPacketUInt32(packet, PROP_NUMBERING_SECTION).value_or(0);
    if (section != 0)
        text += formatWideString(u"(%d)", static_cast<std::int32_t>(section));
}

void describeKeyboardMapping(const Core_packet& packet, ustring& text)
{
    const bool shift = readPacketBool(packet, PROP_KEYBOARD_SHIFT).value_or(false);
    // Stays 1 when the packet has no direction, since the result of the read is not needed.
    std::uint16_t direction = 1;
    wasRead(packet, packet.getEnumCode(PROP_KEYBOARD_DIR, direction), PROP_KEYBOARD_DIR);
    std::uint16_t symbol = ENUM_KEYBOARD_SYMBOL_NIL;
    wasRead(packet, packet.getEnumCode(PROP_KEYBOARD_SYMBOL, symbol), PROP_KEYBOARD_SYMBOL);
    const bool up = direction == ENUM_KEYBOARD_DIR_UP;
    // Shift is shown by capital letters only.
    const char16_t* directionText = shift ? (up ? u"UP" : u"DN") : (up ? u"up" : u"dn");

    ustring sequence;
    if (packetTextReadText(packet, PROP_KEYBOARD_SEQUENCE, sequence) && !sequence.empty())
        text = formatWideString(u"Keymap '%s' %s", sequence.c_str(), directionText);
    ustring symbolText;
    // Runs after the sequence, so a packet with both shows the symbol. With neither, the type name
    // stays.
    if (symbol != ENUM_KEYBOARD_SYMBOL_NIL && readEnumText(packet, PROP_KEYBOARD_SYMBOL, symbolText))
        text = formatWideString(u"Keymap '%s' %s", symbolText.c_str(), directionText);
}

// Voice and reduced duration.
void appendVoiceAndDuration(const Core_packet& packet, ustring& text)
{
    const std::int32_t voice = readPacketInt(packet, PROP_VOICE).value_or(0);
    if (voice != 0)
        text += formatWideString(u" v%d", voice);
    Score_dur duration;
    // Both parts are read before either is tested, so a failure in the divisor is raised even when
    // the count is absent.
    const bool hasCount = wasRead(packet, packet.getUInt32(PROP_DURATION_COUNT, duration.m_count), PROP_DURATION_COUNT);
    const bool hasDivisor =
        wasRead(packet, packet.getUInt32(PROP_DURATION_DIVIS, duration.m_divis), PROP_DURATION_DIVIS);
    // A fraction needs both parts; with one of them missing no duration is shown.
    if (hasCount && hasDivisor) {
        reduceDuration(duration);
        text += formatWideString(u" %d/%d", static_cast<std::int32_t>(duration.m_count),
                                 static_cast<std::int32_t>(duration.m_divis));
    }
}

void appendPitches(const Core_packet& packet, ustring& text)
{
    std::vector<std::uint16_t> codes;
    if (!wasRead(packet, packet.getUInt16Vector(PROP_PITCHES, codes), PROP_PITCHES))
        return;
    std::vector<Score_pitch> pitches;
    decodePitchList(pitches, codes);
    // Remembered before the resize, which loses the true size. Four pitches are shown in full;
    // five show four and " ...".
    const bool dropped = pitches.size() > kPitchesShown;
    if (dropped)
        pitches.resize(kPitchesShown);
    for (const Score_pitch& pitch : pitches) {
        text += u' ';
        text += pitch.toString();
    }
    if (dropped)
        text += u" ...";
}

}  // namespace

ustring describePacket(const Core_packet& packet)
{
    const Core_packet_type_info* type = packetTypeInfo(packet.type());
    // An unknown packet type gives an empty text, not an error.
    if (type == nullptr)
        return ustring();
    ustring text = type->m_name;
    ustring value;
    switch (packet.type()) {
    case PACKET_MARKER_POINT:
        describeMarkerPoint(packet, text);
        break;
    case PACKET_LIST_INSTRUMENT:
        // Without a name the type name stays, whereas PACKET_INSTRUMENT below always replaces it.
        // A missing id shows as 0.
        if (packetTextReadText(packet, PROP_TRACK_ABBR, value))
            text = formatWideString(u"%d %s",
                                    static_cast<std::int32_t>(readPacketUInt32(packet, PROP_INSTRUMENT_ID).value_or(0)),
                                    value.c_str());
        break;
    case PACKET_GLYPH_DEFINE:
        if (packetTextReadText(packet, PROP_GLYPH_ID, value)) {
            text = u"Glyph " + value;
            if (readPacketBool(packet, PROP_SMALL_GLYPHSET).value_or(false))
                text += u" (s)";
        }
        break;
    case PACKET_THEME_COLOR:
        if (readEnumText(packet, PROP_OUTPUT_ELEMENT, value))
            text = formatWideString(u"OE: %s", value.c_str());
        break;
    case PACKET_TEXT_STYLE: {
        std::uint32_t style = 0;
        // The style is read as a 32-bit value because it is a four-character code, shown here as
        // its letters.
        if (wasRead(packet, packet.getEnum(PROP_STYLE_ID, style), PROP_STYLE_ID))
            text += u' ' + fourCharCodeToText(style);
        break;
    }
    case PACKET_EXPRESSION_DEFINE:
        if (packetTextReadText(packet, PROP_EXPRESSION_IDENT, value))
            text = u"Expr " + value;
        break;
    case PACKET_KEYBOARD_MAPPING:
        describeKeyboardMapping(packet, text);
        break;
    case PACKET_CONTROLLER_ACTION: {
        std::int32_t note = 0;
        if (wasRead(packet, packet.getInt(PROP_CONTROLLER_NOTE, note), PROP_CONTROLLER_NOTE)) {
            Score_pitch pitch;
            // The packet's note is a number without a key, so it is always spelled as in C major.
            pitch.spellInKey(static_cast<std::uint8_t>(note), kNoteNameC, kModeMajor, false);
            text = formatWideString(u"Controller %s", pitch.toString().c_str());
        }
        break;
    }
    case PACKET_NOTES:
        // The grace mark must be added before the voice and duration so that it sits directly on
        // the type name.
        if (readPacketBool(packet, PROP_IS_GRACE_NOTE).value_or(false))
            text += u"-g";
        appendVoiceAndDuration(packet, text);
        appendPitches(packet, text);
        break;
    case PACKET_REST:
        appendVoiceAndDuration(packet, text);
        break;
    case PACKET_INSTRUMENT:
        value.clear();
        packetTextReadText(packet, PROP_TRACK_ABBR, value);
        // With neither id nor name this reads "Inst 0 ()".
        text =
            formatWideString(u"Inst %u (%s)", readPacketUInt32(packet, PROP_INSTRUMENT_ID).value_or(0), value.c_str());
        break;
    case PACKET_TRILL:
    case PACKET_SLUR:
    case PACKET_HAIRPIN: {
        std::uint16_t startOrEnd = 0;
        wasRead(packet, packet.getEnumCode(PROP_START_OR_END, startOrEnd), PROP_START_OR_END);
        const std::int32_t region = readPacketInt(packet, PROP_REGION_ID).value_or(0);
        // Any code other than start is shown as an end.
        text += formatWideString(startOrEnd == ENUM_START_OR_END_START ? u" %d start" : u" %d end", region);
        break;
    }
    default:
        break;
    }
    return text;
}

namespace {

// Fills a translated pattern: "%1%" takes the number, "%%" is a percent sign.
ustring fillPattern(const ustring& pattern, const ustring& number)
{
    ustring text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Tested before "%%", so that a placeholder is taken whole. With "25", the pattern "[%1%%%
        // faster]" becomes "[25% faster]": "%1%" takes the number, then "%%" leaves one percent
        // sign.
        if (pattern[i] == u'%' && i + 2 < pattern.size() && pattern[i + 1] == u'1' && pattern[i + 2] == u'%') {
            text += number;
            // Skips the rest of the placeholder; the loop adds the last step. The inserted number
            // is not scanned again.
            i += 2;
        } else if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u'%') {
            text += u'%';
            i += 1;
        } else {
            // A percent sign that starts neither form is copied as it is.
            text += pattern[i];
        }
    }
    return text;
}

ustring describePitchChange(const Core_packet& packet)
{
    // A reset wins over any step count in the packet.
    if (readPacketBool(packet, PROP_ADJUST_RESET).value_or(false))
        return u"end transpose";
    const std::int32_t steps = readPacketInt(packet, PROP_ADJUST_HALF_STEPS).value_or(0);
    // One and minus one need the singular. The number keeps its sign, so -3 reads "transpose down
    // (-3 half steps)".
    const char16_t* format = steps >= 2    ? u"transpose up (%d half steps)"
                             : steps == 1  ? u"transpose up (%d half step)"
                             : steps == 0  ? u"transpose %d half steps"
                             : steps == -1 ? u"transpose down (%d half step)"
                                           : u"transpose down (%d half steps)";
    return formatWideString(format, steps);
}

ustring describeVolumeChange(const Core_packet& packet)
{
    if (readPacketBool(packet, PROP_ADJUST_RESET).value_or(false))
        return translate(u"default vol.", kPacketTextCatalogue);
    float decibels = 0.0f;
    wasRead(packet, packet.getFloat(PROP_ADJUST_DECIBELS, decibels), PROP_ADJUST_DECIBELS);
    // + 0 turns a stored -0 into 0, which would otherwise read "+-0 dB".
    const double shown = static_cast<double>(decibels) + 0.0;
    // The plus sign is part of the text, while %g writes the minus itself: 3 gives "+3 dB" and -3
    // gives "-3 dB". Zero counts as louder.
    return formatWideString(decibels >= 0.0f ? u"louder (+%g dB)" : u"softer (%g dB)", shown);
}

ustring describeTempoChange(const Core_packet& packet)
{
    double ratio = 0.0;
    wasRead(packet, packet.getDouble(PROP_ADJUST_TEMPO, ratio), PROP_ADJUST_TEMPO);
    // Exactly 1.0 is no change and reads the same as a reset.
    if (readPacketBool(packet, PROP_ADJUST_RESET).value_or(false) || ratio == 1.0)
        return translate(u"[notated tempo]", kPacketTextCatalogue);
    const double percent = ratioToPercentChange(ratio);
    // The pattern is translated before the number goes in, so one catalogue entry serves for every
    // percentage. Four significant digits are shown.
    if (percent >= 0.0)
        return fillPattern(translate(u"[%1%%% faster]", kPacketTextCatalogue), formatWideString(u"%.4g", percent));
    // The word carries the direction, so the sign is removed: -20 reads "[20% slower]" in the
    // untranslated text.
    return fillPattern(translate(u"[%1%%% slower]", kPacketTextCatalogue), formatWideString(u"%.4g", -percent));
}

}  // namespace

ustring describePlaybackChange(const Core_packet* packet)
{
    // A null packet gets the same "?" as a type that is not a playback change.
    if (packet == nullptr)
        return u"?";
    switch (packet->type()) {
    case PACKET_ADJUST_PITCH:
        return describePitchChange(*packet);
    case PACKET_ADJUST_VOLUME:
        return describeVolumeChange(*packet);
    case PACKET_ADJUST_TEMPO:
        return describeTempoChange(*packet);
    default:
        return u"?";
    }
}
