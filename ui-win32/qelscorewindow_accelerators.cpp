// The score window's accelerator tables: table 137 (file, window and undo
// keys, always served) and table 138 (editing keys, not served during in-place
// text editing), keys matched on the US layout, and the window's filter that
// turns a key press into its command. Window thread only.
#include "ui-win32/qelscorewindow_accelerators.h"

#include "platform/window/window.h"
#include "platform/window/window_events.h"
#include "ui-win32/qelscorewindow.h"
#include "ui-win32/qelscorewindow_message_ids.h"
#include "ui/state/ui_state.h"

#include <array>
#include <utility>

namespace win = platform::window;

namespace {

// As in Win32 command messages, a source of 1 marks a command that came from an accelerator.
constexpr std::int32_t kAccelSource = 1;

constexpr std::uint8_t S = kAccelShift;
constexpr std::uint8_t C = kAccelControl;
constexpr std::uint8_t A = kAccelAlt;
// The X symbol of F11, ten after F1 at 0xffbe.
constexpr std::uint32_t kF11 = 0xffc8;

// Keys are written as the unshifted US symbol, with Shift given as a modifier; a row holding 'Z'
// or '{' could never match, because usKeyOf folds the event's key first. Several keys may share a
// command, as Ctrl+Y and Ctrl+Shift+Z do.
constexpr auto kWindowKeys = std::to_array<Accelerator>({
    {C | S, 'd', 32781}, {C | S, 'l', 32776}, {C | S, 'm', 33231}, {C, ';', 32995}, {C, '/', 33230},
    {C, '`', 33600},     {C, '\'', 33600},    {C, 'y', 32783},     {C | S, 'z', 32783}, {C, 'z', 32782},
    {C, 'w', 32805},     {C, 'q', 32799},     {C, 'n', 32802},     {C, 'o', 32803},     {C, 'p', 32808},
    {C, 's', 32806},     {C | S, 's', 32807},
});

// No key and modifier pair here also occurs in kWindowKeys. Keep it so: this table is searched
// first and would hide the other row.
constexpr auto kEditingKeys = std::to_array<Accelerator>({
    {C | S, 'r', 32924}, {C, 'r', 32927},     {C, 'e', 32928},     {C, 'u', 32913},     {C, 't', 33233},
    {A, '0', 32878},     {A, '1', 32881},     {A, '2', 32882},     {A, '3', 32883},     {A, '4', 32884},
    {A, '5', 32885},     {A, '6', 32886},     {A, '7', 32887},     {A, '8', 32888},     {A, '9', 32889},
    {C | S, '[', 33205}, {C | S, ']', 33206}, {C, '[', 33207},     {C, ']', 33208},     {C | S, 't', 32945},
    {C, 'i', 32981},     {C, 'l', 33609},     {C, 'g', 32977},     {C, '=', 32814},     {C, '-', 32815},
    {C | S, '=', 32785}, {C, 'c', 32786},     {C, 'x', 32784},     {C, 'd', 32922},     {C, 'v', 32788},
    {C | S, 'v', 32789}, {C, 'a', 32920},     {C | S, 'a', 32926}, {C | S, 'p', 32915}, {C, '1', 32841},
    {C, '2', 32842},     {C, '3', 32843},     {C, '4', 32844},     {C, '5', 32845},     {C | S, 'e', 32937},
    {C | S, 'i', 32925}, {C, ',', 32810},     {C | S, 'u', 33611}, {0, kF11, 32936},
});

// The unshifted key of a US-layout keysym: shifted punctuation and digits
// back to their key's own symbol, letters to lower case.
std::uint32_t usKeyOf(std::uint32_t keysym)
{
    if (keysym >= 'A' && keysym <= 'Z')
        return keysym - 'A' + 'a';
    // Ctrl+Shift+[ arrives as '{' and becomes '[', while Shift stays in the modifiers, so it finds
    // the row for 33205 and not the plain Ctrl row for 33207.
    constexpr std::pair<char, char> kShifted[] = {
        {'{', '['}, {'}', ']'}, {'+', '='}, {'_', '-'}, {'<', ','}, {'>', '.'}, {':', ';'}, {'?', '/'},
        {'~', '`'}, {'"', '\''}, {'|', '\\'}, {')', '0'}, {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'},
        {'%', '5'}, {'^', '6'}, {'&', '7'}, {'*', '8'}, {'(', '9'},
    };
    for (const auto& [shifted, plain] : kShifted)
        if (keysym == std::uint32_t(shifted))
            return std::uint32_t(plain);
    // Symbols outside the pairs, such as F11, pass through unchanged.
    return keysym;
}

}  // namespace

// The spans view constant arrays, so they stay valid for the whole run. An unknown table number
// gives an empty span, in which nothing matches.
std::span<const Accelerator> acceleratorTable(int table)
{
    if (table == kAcceleratorsWindow)
        return kWindowKeys;
    if (table == kAcceleratorsEditing)
        return kEditingKeys;
    return {};
}

// Returns 0 for a key release or when no row fits, so no row may use 0 as its command.
std::int32_t matchAccelerator(std::span<const Accelerator> table, const platform::window::KeyEvent& event)
{
    if (!event.down)
        return 0;
    // Only these three modifiers are carried over; other bits in the event cannot spoil the
    // comparison.
    std::uint8_t modifiers = 0;
    if ((event.modifiers & win::kShift) != 0)
        modifiers |= kAccelShift;
    if ((event.modifiers & win::kControl) != 0)
        modifiers |= kAccelControl;
    if ((event.modifiers & win::kAlt) != 0)
        modifiers |= kAccelAlt;
    const std::uint32_t key = usKeyOf(event.keysym);
    // Modifiers must be equal, not merely included: Ctrl+Alt+S does not trigger the Ctrl+S row.
    for (const Accelerator& entry : table)
        if (entry.keysym == key && entry.modifiers == modifiers)
            return entry.command;
    return 0;
}

// Returns true when the key was used up, in which case the caller should not handle it as ordinary
// input.
bool QelScoreWindow::translateWindowAccelerators(const win::KeyEvent& event)
{
    if (frameWindow() == nullptr || !event.down)
        return false;
    std::intptr_t result = 0;
    // The handler's result is not examined: a matched key counts as used whatever the command did.
    const auto run = [&](std::int32_t command) {
        ProcessWindowMessage(frameWindow()->id(), kMsgCommand, commandParam(command, kAccelSource), 0, result);
    };
    // A packet editor in front gets the editing command first, then the raw key if it declines.
    // Editing commands never reach the window's own handler in this state.
    if (m_packet_editor_keys != nullptr && m_packet_editor_keys->isFront()) {
        const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsEditing), event);
        if (command != 0 && m_packet_editor_keys->editorCommand(command))
            return true;
        if (m_packet_editor_keys->preTranslateKey(event))
            return true;
    } else if (!m_ui_state->m_inplace_active) {
        // During in-place editing this lookup is skipped, so Ctrl+C, for one, is not run as a
        // window command.
        if (const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsEditing), event)) {
            run(command);
            return true;
        }
    }
    // Reached in each state when nothing above took the key, so Ctrl+S still works during in-place
    // editing.
    if (const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsWindow), event)) {
        run(command);
        return true;
    }
    return false;
}
