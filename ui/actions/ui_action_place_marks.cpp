// Single-click marks (lyrics, expressions, swing, pauses, harp pedals, flow
// marks, measure repeats, repeats and endings, audio files, tuning boxes)
// and rehearsal marks with their automatic text: template packets handed to
// the common placement.
#include "ui/actions/ui_action_place.h"

#include "ui/actions/ui_action_place_support.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "score/queries/score_measure_queries.h"
#include "score/records/pitch_list_packets.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_expression.h"
#include "text/text_convert.h"

#include <string>
#include <vector>

namespace {

// placeFlow switches between these two codes after each placed mark, so that start and end can be
// entered by turns.
constexpr std::int32_t kFlowCutStart = 11;
constexpr std::int32_t kFlowCutEnd = 12;
// "Pause type" codes that stand above by themselves: caesura, tenuto,
// breath mark.
constexpr std::int32_t kFirstAbovePause = 3;
constexpr std::int32_t kLastAbovePause = 5;
// The usual order of the harp pedals, left foot then right foot. pitchesFromText splits it at the
// blanks, so the order here is the order of the stored list.
constexpr char16_t kHarpPedalOrder[] = u"D C B E F G A";
// Rehearsal texts that take part have 1 to 3 characters; numbers 1 to 999.
constexpr std::size_t kMaxRehearsalChars = 3;
// The number after this one starts again at 1.
constexpr std::int32_t kMaxRehearsalNumber = 999;
constexpr std::uint8_t kRehearsalLevel = 2;

bool isUpperLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Note names separated by blanks, each a pitch class.
std::vector<Score_pitch> pitchesFromText(ustring_view text)
{
    // Cuts the text at each blank and keeps the order of the names. The result can be shorter than
    // the number of words, because a name that doesn't parse is dropped.
    std::vector<Score_pitch> pitches;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u' ', start);
        // The last name has no blank after it and runs to the end of the text. start then becomes
        // size + 1, which ends the loop.
        if (end == ustring_view::npos)
            end = text.size();
        // Two blanks in a row, or a leading one, give an empty word, which is skipped.
        if (end > start) {
            Score_pitch pitch;
            if (pitch.parsePitchClass(text.substr(start, end - start)))
                pitches.push_back(pitch);
        }
        start = end + 1;
    }
    return pitches;
}

}  // namespace

bool mayPlaceExpression(const Core_packet& packet, const UI_state& state, bool part_is_kind_97)
{
    // The limit concerns expression packets in parts that are not of this kind; anything else may
    // be placed.
    if (packet.type() != PACKET_EXPRESSION || part_is_kind_97)
        return true;
    const std::int32_t command = state.entry().expression().m_ui_command;
    // Both ends of the command range are refused, along with all codes between them.
    return command < ENUM_UI_COMMAND_CNRN || command > ENUM_UI_COMMAND_CNRC;
}

bool placeLyric(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_LYRIC);
    packet.setUInt32(PROP_LYRIC_VERSE_NUM, state.entry().lyricVerseNum());
    // In-place editing is switched on before the placement here, unlike in placeWithInplace, so it
    // stays on even when the placement returns false.
    state.setEntryInplace(true, document);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeExpression(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_EXPRESSION);
    const bool kind_97 = partIsSilent(document, state.pointer().pointerInfo().m_part_id);
    // The packet is still empty at this point. The test needs just its type and the command of the
    // entry expression, so a refusal comes before anything is written.
    if (!mayPlaceExpression(packet, state, kind_97))
        return false;
    writeExpressionPacket(state.entry().expression(), packet);
    // Removed after the expression has been written, since writeExpressionPacket may have set it.
    // The side stored with the entry expression is not carried into the template.
    packet.removeProperty(PROP_STAFF_SIDE);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placePresetExpression(Score_model& document, Score_layout& layout, UI_state& state)
{
    UI_preset_entry preset;
    // No preset to offer means nothing is placed. Otherwise the text and number filled in here
    // become a user technique, which is a different packet type from an expression.
    if (!state.modes().presetExpression(preset))
        return false;
    Core_packet packet(PACKET_USER_TECHNIQUE);
    packet.setString(PROP_SCORE_TEXT, preset.m_text);
    packet.setUInt32(PROP_USER_TECHNUM, static_cast<std::uint32_t>(preset.m_number));
    packet.setEnumCode(PROP_ALIGNMENT, ENUM_ALIGNMENT_TUCKED);
    packet.setEnumCode(PROP_STAFF_SIDE, kPlaceSideAbove);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeSwing(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_SWING);
    packet.setEnumCode(PROP_ALIGNMENT, ENUM_ALIGNMENT_TUCKED);
    packet.setEnumCode(PROP_STAFF_SIDE, kPlaceSideAbove);
    // The division goes through the enum check, while the percentage is written as it stands.
    setEnumIfValid(packet, PROP_SWING_DIVISION, state.entry().swingDiv());
    packet.setFloat(PROP_SWING_PERCENT, state.entry().swingPercent());
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placePause(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_PAUSE);
    setEnumIfValid(packet, PROP_PAUSE_TYPE, state.entry().pause());
    // Types 3, 4 and 5 are written with a side above. Other types get no side in the template.
    if (state.entry().pause() >= kFirstAbovePause && state.entry().pause() <= kLastAbovePause)
        packet.setEnumCode(PROP_STAFF_SIDE, kPlaceSideAbove);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeHarpTuning(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_HARP_TUNING);
    // The pedal list always starts from the fixed note names, not from an entry setting, and the
    // mark is then opened for editing in place.
    writePitchList(pitchesFromText(kHarpPedalOrder), packet, PROP_HARP_PITCHES);
    state.setEntryInplace(true, document);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeFlow(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_FLOW);
    setEnumIfValid(packet, PROP_FLOW_DIRECTION, state.entry().flowDir());
    // A failed placement returns before the switch below, so the same cut mark is offered again on
    // the next click.
    if (!placeItemAtPointer(document, layout, state, packet, kPlacedItemKind))
        return false;
    // A placed 11 makes the next mark 12, and a placed 12 makes it 11; other directions stay. The
    // else matters: with two separate tests, 11 would become 12 and at once 11 again.
    if (state.entry().flowDir() == kFlowCutStart)
        state.entry().setFlowDir(kFlowCutEnd);
    else if (state.entry().flowDir() == kFlowCutEnd)
        state.entry().setFlowDir(kFlowCutStart);
    state.setUIMode(kModeFlow);
    return true;
}

bool placeMeasureRepeat(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_MEASURE_REPEAT);
    setEnumIfValid(packet, PROP_MEASURE_REPEAT, state.entry().measureRepeat());
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeRepeat(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    Core_packet packet(PACKET_SECTION_REPEAT);
    setEnumIfValid(packet, PROP_REPEAT_TYPE, state.entry().repeatType());
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeAudioFile(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    Core_packet packet(PACKET_AUDIO_FILE);
    packet.setEnumCode(PROP_STAFF_SIDE, kPlaceSideAbove);
    packet.setString(PROP_SCORE_TEXT, state.modes().attachedAudioName());
    packet.setString(PROP_FILE_FULL_PATH, state.modes().attachedAudioPath());
    packet.setString(PROP_FILE_RELATIVE_PATH, state.modes().attachedAudioRelative());
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeTabTuning(Score_model& document, Score_layout& layout, UI_state& state)
{
    // pointerInfo is read only after the first test has passed. The part under the pointer must
    // exist, even though the part itself isn't used further.
    if (!state.pointer().hasPointerInfo() ||
        document.findPart(static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id)) == nullptr)
        return false;
    Core_packet packet(PACKET_GUITAR_TUNING);
    packet.setEnumCode(PROP_STAFF_SIDE, kPlaceSideAbove);
    writePitchList(state.entry().tabTuning().stringPitches(), packet, PROP_TAB_TUNING);
    packet.setUInt8(PROP_TAB_CAPO, state.entry().tabTuning().capo());
    packet.setBool(PROP_NOTATE_SOUNDING_PITCH, state.entry().tabTuningShowSoundingPitch());
    packet.setBool(PROP_SHOW_CAPO, state.entry().tabTuningShowCapo());
    packet.setBool(PROP_SHOW_TUNING, state.entry().tabTuningShowTuning());
    // The tuning box belongs to the start of the measure: the bound position is copied and its
    // count set to 0, so where in the measure the user clicked makes no difference. That is why
    // placeItemAt is called with a position of its own.
    Score_pos start = state.pointer().pointerInfo().m_bound_pos;
    start.m_count = 0;
    return placeItemAt(document, layout, state, packet, kPlacedItemKind, start);
}

bool placeRehearsal(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_REHEARSAL);
    // The text is worked out before the mark is inserted, from the marks in front of the bound
    // measure.
    packet.setString(PROP_SCORE_TEXT, nextRehearsalText(document, state.pointer().pointerInfo().m_bound_pos.m_marker));
    packet.setEnumCode(PROP_TEXT_BORDER, ENUM_TEXT_BORDER_RECTANGLE);
    state.setEntryInplace(true, document);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

ustring nextRehearsalText(Score_document& document, std::uint32_t marker)
{
    std::vector<Score_rehearsal_entry> marks;
    collectRehearsalMarks(document.metapart(), marks, false);
    // Letter 0 means that no lettered mark has been seen, and number 0 that the last mark taken
    // into account wasn't a number.
    char16_t letter = 0;
    std::size_t repeat = 1;
    std::int32_t number = 0;
    for (const Score_rehearsal_entry& mark : marks) {
        // The marks must come in marker order for this break to be right. Marks at or after the
        // new place have no influence, so a mark inserted between A and B is also given B.
        if (mark.m_position.m_marker >= marker)
            break;
        const ustring& text = mark.m_sub_text;
        // Longer texts are passed over without touching the state: after 4 and then Intro, the
        // next text is still 5.
        if (!mark.isRehearsal() || text.empty() || text.size() > kMaxRehearsalChars)
            continue;
        // Each short text clears the number, so the last one decides: 3 followed by B leads to C.
        // AB also clears it, but leaves the letter of an earlier mark in place.
        number = 0;
        std::int32_t value = 0;
        if (parseIntInRange(text, value, 1, kMaxRehearsalNumber)) {
            number = value;
            continue;
        }
        char16_t c[kMaxRehearsalChars] = {text[0], text.size() > 1 ? text[1] : char16_t(0),
                                          text.size() > 2 ? text[2] : char16_t(0)};
        // Digits after a capital are dropped, the last first, so A1 and B12 count as A and B and
        // are followed by B and C.
        if (isUpperLetter(c[0])) {
            if (isDigit(c[2]))
                c[2] = 0;
            if (isDigit(c[1]))
                c[1] = 0;
        }
        // Only repeats of one character count. BB gives letter B with repeat 2, while AB fails the
        // test.
        if ((c[1] == 0 || c[1] == c[0]) && (c[2] == 0 || c[2] == c[0])) {
            letter = c[0];
            repeat = 1 + (c[1] != 0) + (c[2] != 0);
        }
    }
    // A number takes precedence over any letter seen earlier. 12 gives 13, and 999 gives 1.
    if (number > 0)
        return number == kMaxRehearsalNumber ? ustring(u"1") : utf8StringToWide(std::to_string(number + 1));
    // After Z the letter starts again at A with one more repeat: Z gives AA and ZZ gives AAA. ZZZ
    // also gives AAA, as the length stops at 3. With no lettered mark before it the text is A, and
    // BB gives CC.
    if (letter == u'Z') {
        letter = u'A';
        repeat = std::min(repeat + 1, kMaxRehearsalChars);
    } else if (letter == 0) {
        letter = u'A';
    } else {
        ++letter;
    }
    return ustring(repeat, letter);
}
