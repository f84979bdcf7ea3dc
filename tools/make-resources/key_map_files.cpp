// The shipped key maps: "Keymaps/English (US) Shortcuts.tpk",
// "Numpads/Default Numpad.tpk" and "StepEntryMaps/Default.tpk", one
// "Keyboard mapping" packet per row, in row order.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "tools/make-resources/shipped_resources.h"

#include <cstdint>
#include <string>

namespace {

// Where a binding applies (the "Keymode ..." flags).
enum Key_modes : std::uint32_t {
    kArrow = 1,
    kSelected = 2,
    kRange = 4,
    kPlaying = 8,
    kEntry = 16,
    kNoteEntry = 32,
    kStep = 64,
    kPartsControl = 128,
    kEverywhere = 255,
};

// "Keyboard symbol" codes.
enum Key_symbol : std::uint16_t {
    kChar = 1,
    kSpace = 2,
    kEscape = 3,
    kReturn = 5,
    kErase = 6,
    kUp = 7,
    kDown = 8,
    kLeft = 9,
    kRight = 10,
    kNumpad1 = 27,
    kNumpad0 = 36,
    kNumpadDot = 37,
    kNumpadEnter = 42,
};

struct Key_row {
    Key_map_file map;
    std::uint16_t symbol;
    const char16_t* sequence;  // characters of a kChar row
    std::uint16_t command;  // "UI command" code
    std::uint32_t modes;
    bool shift = false;
    bool cmd_ctl = false;
    bool key_up = false;
};

constexpr Key_map_file kKeys = Key_map_file::keyboard;
constexpr Key_map_file kPad = Key_map_file::numpad;
constexpr Key_map_file kSteps = Key_map_file::step_entry;

constexpr std::uint32_t kSelection = kArrow | kSelected | kRange;

// Commands: 6 "Escape key", 9-12 "Navigate left/right/up/down", 17/18
// "Select range left/right", 34/35 "Undo"/"Redo", 64 "Delete selection",
// 118-124 "Set whole dur" ... "Set 64th dur", 232 "Toggle perform", 236/237
// "Step rest entry"/"Step tie entry", 238-244 "Step entry pitch a" ... "g",
// 245/246 "Step entry bump up/down", 287 "Piano insert" (the chord built on
// the on-screen instruments), 4/5 "Insert start"/"Insert done",
// 413-419 "Cursor whole note" ... "Cursor 64th note", 437 "Cursor one
// augdot", 441 "Cursor toggle note rest". With nothing selected a
// duration key chooses the note tool; with a selection it sets durations.
const Key_row kKeyRows[] = {
    {kKeys, kEscape, nullptr, 6, kEverywhere},
    {kKeys, kLeft, nullptr, 9, kSelection | kEntry | kNoteEntry},
    {kKeys, kRight, nullptr, 10, kSelection | kEntry | kNoteEntry},
    // A selection's notes move up or down a step, Shift a semitone, Ctrl
    // (with Shift or without) an octave: 25/26 "Bump selection up/down".
    {kKeys, kUp, nullptr, 25, kSelected | kRange},
    {kKeys, kDown, nullptr, 26, kSelected | kRange},
    {kKeys, kUp, nullptr, 25, kSelected | kRange, true},
    {kKeys, kDown, nullptr, 26, kSelected | kRange, true},
    {kKeys, kUp, nullptr, 25, kSelected | kRange, false, true},
    {kKeys, kDown, nullptr, 26, kSelected | kRange, false, true},
    {kKeys, kUp, nullptr, 25, kSelected | kRange, true, true},
    {kKeys, kDown, nullptr, 26, kSelected | kRange, true, true},
    {kKeys, kUp, nullptr, 11, kSelection},
    {kKeys, kDown, nullptr, 12, kSelection},
    {kKeys, kLeft, nullptr, 17, kSelection, true},
    {kKeys, kRight, nullptr, 18, kSelection, true},
    {kKeys, kSpace, nullptr, 232, kSelection | kPlaying | kNoteEntry | kEntry},
    {kKeys, kErase, nullptr, 64, kSelected | kRange},
    {kKeys, kChar, u"z", 34, kSelection | kEntry | kNoteEntry, false, true},
    {kKeys, kChar, u"y", 35, kSelection | kEntry | kNoteEntry, false, true},
    {kKeys, kChar, u"1", 413, kArrow | kNoteEntry},
    {kKeys, kChar, u"2", 414, kArrow | kNoteEntry},
    {kKeys, kChar, u"3", 415, kArrow | kNoteEntry},
    {kKeys, kChar, u"4", 416, kArrow | kNoteEntry},
    {kKeys, kChar, u"5", 417, kArrow | kNoteEntry},
    {kKeys, kChar, u"6", 418, kArrow | kNoteEntry},
    {kKeys, kChar, u"7", 419, kArrow | kNoteEntry},
    {kKeys, kChar, u".", 437, kNoteEntry},
    {kKeys, kChar, u"r", 441, kNoteEntry},
    {kKeys, kChar, u"1", 118, kSelected},
    {kKeys, kChar, u"2", 119, kSelected},
    {kKeys, kChar, u"3", 120, kSelected},
    {kKeys, kChar, u"4", 121, kSelected},
    {kKeys, kChar, u"5", 122, kSelected},
    {kKeys, kChar, u"6", 123, kSelected},
    {kKeys, kChar, u"7", 124, kSelected},
    // Lines over the selection: 42 "Selection add slur", 43 "Selection add
    // trill", 1095/1096 "Pal cresc hairpin"/"Pal dim hairpin".
    {kKeys, kChar, u"s", 42, kSelected | kRange},
    {kKeys, kChar, u"t", 43, kSelected | kRange},
    {kKeys, kChar, u"<", 1095, kSelected | kRange},
    {kKeys, kChar, u">", 1096, kSelected | kRange},
    // Accidentals on the selected note: 999 "Pal natural", 1000 "Pal flat",
    // 1002 "Pal sharp".
    {kKeys, kChar, u"n", 999, kSelected},
    {kKeys, kChar, u"-", 1000, kSelected},
    {kKeys, kChar, u"#", 1002, kSelected},
    // Their tools and the pointer tools with nothing selected: 498 "Cursor
    // slur", 555 "Cursor trill normal", 499/500 the hairpins, 389/390/392
    // natural, flat and sharp, 307 "Cursor tie tool", 460 "Cursor beam
    // tool", 451 "Cursor arpeggio", 514 "Cursor gliss", 310 "Cursor barline".
    {kKeys, kChar, u"s", 498, kArrow | kEntry},
    {kKeys, kChar, u"t", 555, kArrow | kEntry},
    {kKeys, kChar, u"<", 499, kArrow | kEntry},
    {kKeys, kChar, u">", 500, kArrow | kEntry},
    {kKeys, kChar, u"n", 389, kArrow | kEntry},
    {kKeys, kChar, u"-", 390, kArrow | kEntry},
    {kKeys, kChar, u"#", 392, kArrow | kEntry},
    {kKeys, kChar, u"+", 307, kArrow | kEntry},
    {kKeys, kChar, u"b", 460, kArrow | kEntry},
    {kKeys, kChar, u"a", 451, kArrow | kEntry},
    {kKeys, kChar, u"g", 514, kArrow | kEntry},
    {kKeys, kChar, u"|", 310, kArrow | kEntry},

    {kPad, kNumpad1, nullptr, 413, kNoteEntry | kStep},
    {kPad, kNumpad1 + 1, nullptr, 414, kNoteEntry | kStep},
    {kPad, kNumpad1 + 2, nullptr, 415, kNoteEntry | kStep},
    {kPad, kNumpad1 + 3, nullptr, 416, kNoteEntry | kStep},
    {kPad, kNumpad1 + 4, nullptr, 417, kNoteEntry | kStep},
    {kPad, kNumpad1 + 5, nullptr, 418, kNoteEntry | kStep},
    {kPad, kNumpad1 + 6, nullptr, 419, kNoteEntry | kStep},
    {kPad, kNumpad1, nullptr, 118, kSelected},
    {kPad, kNumpad1 + 1, nullptr, 119, kSelected},
    {kPad, kNumpad1 + 2, nullptr, 120, kSelected},
    {kPad, kNumpad1 + 3, nullptr, 121, kSelected},
    {kPad, kNumpad1 + 4, nullptr, 122, kSelected},
    {kPad, kNumpad1 + 5, nullptr, 123, kSelected},
    {kPad, kNumpad1 + 6, nullptr, 124, kSelected},
    {kPad, kNumpadDot, nullptr, 437, kNoteEntry | kStep},
    {kPad, kNumpad0, nullptr, 441, kNoteEntry},
    {kPad, kNumpadEnter, nullptr, 4, kNoteEntry},
    {kPad, kNumpadEnter, nullptr, 5, kNoteEntry, false, false, true},

    {kSteps, kChar, u"a", 238, kStep},
    {kSteps, kChar, u"b", 239, kStep},
    {kSteps, kChar, u"c", 240, kStep},
    {kSteps, kChar, u"d", 241, kStep},
    {kSteps, kChar, u"e", 242, kStep},
    {kSteps, kChar, u"f", 243, kStep},
    {kSteps, kChar, u"g", 244, kStep},
    {kSteps, kChar, u"r", 236, kStep},
    {kSteps, kChar, u"t", 237, kStep},
    {kSteps, kUp, nullptr, 245, kStep},
    {kSteps, kDown, nullptr, 246, kStep},
    {kSteps, kUp, nullptr, 245, kStep, false, true},
    {kSteps, kDown, nullptr, 246, kStep, false, true},
    {kSteps, kUp, nullptr, 245, kStep, true, true},
    {kSteps, kDown, nullptr, 246, kStep, true, true},
    {kSteps, kReturn, nullptr, 287, kStep},
    {kSteps, kChar, u"1", 413, kStep},
    {kSteps, kChar, u"2", 414, kStep},
    {kSteps, kChar, u"3", 415, kStep},
    {kSteps, kChar, u"4", 416, kStep},
    {kSteps, kChar, u"5", 417, kStep},
    {kSteps, kChar, u"6", 418, kStep},
    {kSteps, kChar, u"7", 419, kStep},
};

bool keyMapStatus(std::int32_t status, const Key_row& row, ustring& error)
{
    if (status == kPacketOk)
        return true;
    const std::string command = std::to_string(row.command);
    error = u"key map row for command " + ustring(command.begin(), command.end()) + u": " + packetStatusName(status);
    return false;
}

bool keyMapPacket(const Key_row& row, Core_packet& packet, ustring& error)
{
    packet = Core_packet(PACKET_KEYBOARD_MAPPING);
    std::int32_t status = packet.setEnumCode(PROP_UI_COMMAND, row.command);
    if (status == kPacketOk && row.symbol != kChar)
        status = packet.setEnumCode(PROP_KEYBOARD_SYMBOL, row.symbol);
    if (status == kPacketOk && row.sequence != nullptr)
        status = packet.setString(PROP_KEYBOARD_SEQUENCE, row.sequence);
    if (status == kPacketOk && row.key_up)
        status = packet.setEnumCode(PROP_KEYBOARD_DIR, 2);
    // Only set flags are written; false is the reader's default.
    const std::pair<bool, std::int32_t> flags[] = {
        {row.shift, PROP_KEYBOARD_SHIFT},
        {row.cmd_ctl, PROP_KEYBOARD_CMD_CTL},
        {(row.modes & kArrow) != 0, PROP_KEYMODE_ARROW},
        {(row.modes & kSelected) != 0, PROP_KEYMODE_SELECTED},
        {(row.modes & kRange) != 0, PROP_KEYMODE_RANGE_SELECTED},
        {(row.modes & kPlaying) != 0, PROP_KEYMODE_PLAYING},
        {(row.modes & kEntry) != 0, PROP_KEYMODE_ENTRY},
        {(row.modes & kNoteEntry) != 0, PROP_KEYMODE_NOTE_ENTRY},
        {(row.modes & kStep) != 0, PROP_KEYMODE_STEP},
        {(row.modes & kPartsControl) != 0, PROP_KEYMODE_PARTS_CTL},
    };
    for (const auto& [on, property] : flags)
        if (status == kPacketOk && on)
            status = packet.setBool(property, true);
    return keyMapStatus(status, row, error);
}

}  // namespace

bool buildKeyMapPackets(Key_map_file file, Core_packet_list& packets, ustring& error)
{
    packets.clear();
    for (const Key_row& row : kKeyRows) {
        if (row.map != file)
            continue;
        Core_packet packet;
        if (!keyMapPacket(row, packet, error))
            return false;
        packets.pushBack(packet);
    }
    return true;
}
