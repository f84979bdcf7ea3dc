// The shipped tooltip list "Lists/Tooltips.tpk": one "Tooltip entry" packet
// per row, a title and up to four detail lines, in row order. The rows cover
// the commands the shipped keyboard map binds, so their keys show too, and
// the notation palette's common cells.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "tools/make-resources/shipped_resources.h"

#include <cstdint>
#include <string>

namespace {

// Turns a compiled-in table of command codes and texts into a list of packets, one for each row
// and in the same order. The builder empties the caller's list, then fills a packet per row with
// the code first, the title next and whichever detail lines the row has. A status code runs
// through those steps, and the first failure ends the whole build with a message naming the row's
// command. The rows hold plain pointers to string literals, which live as long as the program, so
// nothing here owns or frees text.
struct Tooltip_row {
    std::uint16_t command;  // "UI command" code
    const char16_t* title;
    // Unused places are null because aggregate initialization zeroes what a row leaves out: {}
    // gives four nulls, and one string gives that string and three nulls. Null means no property
    // is written, which differs from an empty string.
    const char16_t* details[4];
};

// Titles may repeat, so the code is what tells rows apart: 120 and 415 are both "Quarter note",
// one for selected notes and one for notes being entered. The codes rise down the table, but the
// builder neither sorts nor looks for duplicates; a repeated code would simply give two packets.
const Tooltip_row kTooltipRows[] = {
    {4, u"Start entering notes", {u"Notes you play or click go in at the cursor."}},
    {5, u"Stop entering notes", {}},
    {6, u"Escape", {u"Leaves the current mode and clears the selection."}},
    {9, u"Move left", {}},
    {10, u"Move right", {}},
    {11, u"Move up", {}},
    {12, u"Move down", {}},
    {17, u"Extend the selection to the left", {}},
    {18, u"Extend the selection to the right", {}},
    {34, u"Undo", {u"Takes back the last change to the score."}},
    {35, u"Redo", {u"Makes the last change you took back again."}},
    {64, u"Delete the selection", {}},
    {78, u"Voice 1", {}},
    {79, u"Voice 2", {}},
    {80, u"Voice 3", {}},
    {81, u"Voice 4", {}},
    {82, u"Voices 1 and 2", {u"Enters into voices 1 and 2 at once."}},
    {118, u"Whole note", {u"Sets the duration of the selected notes."}},
    {119, u"Half note", {u"Sets the duration of the selected notes."}},
    {120, u"Quarter note", {u"Sets the duration of the selected notes."}},
    {121, u"Eighth note", {u"Sets the duration of the selected notes."}},
    {122, u"16th note", {u"Sets the duration of the selected notes."}},
    {123, u"32nd note", {u"Sets the duration of the selected notes."}},
    {124, u"64th note", {u"Sets the duration of the selected notes."}},
    {166, u"Play or stop", {u"Plays from the selection, or stops playback."}},
    {236, u"Enter a rest", {}},
    {237, u"Tie to the next note", {}},
    {238, u"Enter A", {}},
    {239, u"Enter B", {}},
    {240, u"Enter C", {}},
    {241, u"Enter D", {}},
    {242, u"Enter E", {}},
    {243, u"Enter F", {}},
    {244, u"Enter G", {}},
    {245, u"Up an octave", {}},
    {246, u"Down an octave", {}},
    {307, u"Tie", {u"Ties the notes you enter to the next ones."}},
    {310, u"Barline", {}},
    {311, u"Double barline", {}},
    {312, u"Final barline", {}},
    {313, u"Start repeat", {}},
    {314, u"End repeat", {}},
    {389, u"Natural", {}},
    {390, u"Flat", {}},
    {391, u"Double flat", {}},
    {392, u"Sharp", {}},
    {393, u"Double sharp", {}},
    {412, u"Double whole note", {u"The duration of the notes you enter."}},
    {413, u"Whole note", {u"The duration of the notes you enter."}},
    {414, u"Half note", {u"The duration of the notes you enter."}},
    {415, u"Quarter note", {u"The duration of the notes you enter."}},
    {416, u"Eighth note", {u"The duration of the notes you enter."}},
    {417, u"16th note", {u"The duration of the notes you enter."}},
    {418, u"32nd note", {u"The duration of the notes you enter."}},
    {419, u"64th note", {u"The duration of the notes you enter."}},
    {420, u"128th note", {u"The duration of the notes you enter."}},
    {422, u"Double whole rest", {u"The duration of the rests you enter."}},
    {423, u"Whole rest", {u"The duration of the rests you enter."}},
    {424, u"Half rest", {u"The duration of the rests you enter."}},
    {425, u"Quarter rest", {u"The duration of the rests you enter."}},
    {426, u"Eighth rest", {u"The duration of the rests you enter."}},
    {427, u"16th rest", {u"The duration of the rests you enter."}},
    {428, u"32nd rest", {u"The duration of the rests you enter."}},
    {429, u"64th rest", {u"The duration of the rests you enter."}},
    {430, u"128th rest", {u"The duration of the rests you enter."}},
    {437, u"Dotted", {u"Adds a dot to the duration of the notes you enter."}},
    {438, u"Double dotted", {u"Adds two dots to the duration of the notes you enter."}},
    {441, u"Note or rest", {u"Switches between entering notes and rests."}},
    {444, u"Triplet", {u"Enters three notes in the time of two."}},
    {471, u"Treble clef", {}},
    {476, u"Alto clef", {}},
    {477, u"Tenor clef", {}},
    {478, u"Bass clef", {}},
    {559, u"Fermata", {}},
};

// Runs parallel to Tooltip_row::details: details[i] goes into the property at index i. A fifth
// line would need a longer array in both places and a higher loop bound in the builder.
constexpr std::int32_t kDetailProperties[] = {PROP_TOOLTIP_DETAILS_1, PROP_TOOLTIP_DETAILS_2, PROP_TOOLTIP_DETAILS_3,
                                              PROP_TOOLTIP_DETAILS_4};

// Lets the builder test a row once, after its last setter. On success error keeps whatever the
// caller had in it; only a failure overwrites it.
bool tooltipStatus(std::int32_t status, const Tooltip_row& row, ustring& error)
{
    if (status == kPacketOk)
        return true;
    const std::string command = std::to_string(row.command);
    // Copying char by char into the wide string is enough because std::to_string gives only ASCII
    // digits here. A failure in the Undo row starts "tooltip row for command 34: ".
    error = u"tooltip row for command " + ustring(command.begin(), command.end()) + u": " + packetStatusName(status);
    return false;
}

}  // namespace

// True means the list holds one packet per table row. On false it holds just the rows before the
// failing one, so the caller should not use it as a full list.
bool buildTooltipListPackets(Core_packet_list& packets, ustring& error)
{
    packets.clear();
    for (const Tooltip_row& row : kTooltipRows) {
        Core_packet packet(PACKET_TOOLTIP_ENTRY);
        std::int32_t status = packet.setEnumCode(PROP_UI_COMMAND, row.command);
        if (status == kPacketOk)
            status = packet.setString(PROP_TOOLTIP_TEXT, row.title);
        // Testing the status before each setter keeps the first failure from being overwritten by
        // a later success. Null lines are skipped one at a time, so a gap would not shift later
        // lines to other properties.
        for (std::size_t i = 0; i < 4; ++i)
            if (status == kPacketOk && row.details[i] != nullptr)
                status = packet.setString(kDetailProperties[i], row.details[i]);
        if (!tooltipStatus(status, row, error))
            return false;
        packets.pushBack(packet);
    }
    return true;
}
