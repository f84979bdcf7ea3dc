// The score window's accelerator tables: table 137 (file, window and undo
// keys, always served) and table 138 (editing keys, not served during in-place
// text editing), keys matched on the US layout, and the first steps of the
// window's key map (qelscorewindow_keys.h) that run a press's command.
// Window thread only.
#include "ui-win32/window/qelscorewindow_accelerators.h"

#include "platform/window/window.h"
#include "platform/window/window_events.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_keys.h"
#include "ui/state/ui_command_ids.h"
#include "ui/state/ui_state.h"

#include <array>
#include <utility>

namespace win = platform::window;

namespace {

// One-letter masks keep the table rows short: {C | S, 'z', kCommandRedo} reads as Ctrl+Shift+Z.
constexpr std::uint8_t S = kAccelShift;
constexpr std::uint8_t C = kAccelControl;
constexpr std::uint8_t A = kAccelAlt;
constexpr std::uint32_t kF11 = 0xffc8;

// Rows name the unshifted US key in lower case, because matchAccelerator() reduces the pressed key
// to that form first. A row written with 'Z' or '{' would never match; Shift belongs in the mask.
// Two rows may share a command, as the two redo chords do.
constexpr auto kWindowKeys = std::to_array<Accelerator>({
    {C | S, 'd', kCommandPacketEditor},
    {C | S, 'l', kCommandRebuildScore},
    {C | S, 'm', kCommandShowMixer},
    {C, ';', kCommandShowPalette},
    {C, '/', kCommandToggleMixer},
    {C, '`', kCommandToggleVideo},
    {C, '\'', kCommandToggleVideo},
    {C, 'y', kCommandRedo},
    {C | S, 'z', kCommandRedo},
    {C, 'z', kCommandUndo},
    {C, 'w', kCommandClose},
    {C, 'q', kCommandQuit},
    {C, 'n', kCommandNew},
    {C, 'o', kCommandOpen},
    {C, 'p', kCommandPrint},
    {C, 's', kCommandSave},
    {C | S, 's', kCommandSaveAs},
});

// No chord here is also in kWindowKeys: Ctrl+D duplicates while Ctrl+Shift+D opens the packet
// editor. Keep it so, since takeAccelerator() tries this table first and a shared chord would hide
// the window's command.
constexpr auto kEditingKeys = std::to_array<Accelerator>({
    {C | S, 'r', kCommandEngageOverdub},
    {C, 'r', kCommandEngageRecord},
    {C, 'e', kCommandEngageStep},
    {C, 'u', kCommandEngageTempoDub},
    {C, 't', kCommandScoreSetup},
    {A, '0', kCommandTupletNone},
    {A, '1', kCommandTupletOff},
    {A, '2', kCommandTuplet2Over3},
    {A, '3', kCommandTuplet3Over2},
    {A, '4', kCommandTuplet4Over3},
    {A, '5', kCommandTuplet5Over4},
    {A, '6', kCommandTuplet6Over4},
    {A, '7', kCommandTuplet7Over4},
    {A, '8', kCommandTuplet8Over6},
    {A, '9', kCommandTuplet9Over8},
    {C | S, '[', kCommandPieceBack},
    {C | S, ']', kCommandPieceNext},
    {C, '[', kCommandRehearsalBack},
    {C, ']', kCommandRehearsalNext},
    {C | S, 't', kCommandStaffSettings},
    {C, 'i', kCommandOpenPluginInterface},
    {C, 'l', kCommandShowLayoutHandles},
    {C, 'g', kCommandGoTo},
    {C, '=', kCommandZoomIn},
    {C, '-', kCommandZoomOut},
    {C | S, '=', kCommandZoomTo},
    {C, 'c', kCommandCopy},
    {C, 'x', kCommandCut},
    {C, 'd', kCommandDuplicate},
    {C, 'b', kCommandAddMeasure},
    {C | S, 'b', kCommandInsertMeasure},
    {C, 'v', kCommandPaste},
    {C | S, 'v', kCommandPasteInsert},
    {C, 'a', kCommandSelectAll},
    {C | S, 'a', kCommandSelectPart},
    {C | S, 'p', kCommandTranspose},
    {C, '1', kCommandEntryVoice1},
    {C, '2', kCommandEntryVoice2},
    {C, '3', kCommandEntryVoice3},
    {C, '4', kCommandEntryVoice4},
    {C, '5', kCommandEntryVoices12},
    {C | S, 'e', kCommandExportAudio},
    {C | S, 'i', kCommandImport},
    {C, ',', kCommandPreferences},
    {C | S, 'u', kCommandSendToArrangio},
    {0, kF11, kCommandFullScreen},
});

// The unshifted key of a US-layout keysym: shifted punctuation and digits
// back to their key's own symbol, letters to lower case.
std::uint32_t usKeyOf(std::uint32_t keysym)
{
    // Caps Lock can deliver 'Z' without Shift held. Folding the letter here and taking Shift from
    // the modifiers alone keeps Ctrl+Z an undo in that case.
    if (keysym >= 'A' && keysym <= 'Z')
        return keysym - 'A' + 'a';
    constexpr std::pair<char, char> kShifted[] = {
        {'{', '['}, {'}', ']'}, {'+', '='},  {'_', '-'},  {'<', ','}, {'>', '.'}, {':', ';'},
        {'?', '/'}, {'~', '`'}, {'"', '\''}, {'|', '\\'}, {')', '0'}, {'!', '1'}, {'@', '2'},
        {'#', '3'}, {'$', '4'}, {'%', '5'},  {'^', '6'},  {'&', '7'}, {'*', '8'}, {'(', '9'},
    };
    for (const auto& [shifted, plain] : kShifted)
        if (keysym == std::uint32_t(shifted))
            return std::uint32_t(plain);
    // Function keys such as kF11 and symbols that are already unshifted pass through unchanged.
    return keysym;
}

}  // namespace

std::span<const Accelerator> acceleratorTable(int table)
{
    if (table == kAcceleratorsWindow)
        return kWindowKeys;
    if (table == kAcceleratorsEditing)
        return kEditingKeys;
    // An unknown table number gives an empty span, in which matchAccelerator() finds nothing and
    // returns 0.
    return {};
}

// Returns the command of the first matching row, or 0 for none, so no row may use command 0.
// Ctrl+Shift+[ arrives as '{' with both modifiers, becomes '[' with C | S and gives
// kCommandPieceBack.
std::int32_t matchAccelerator(std::span<const Accelerator> table, const Window_key_event& event)
{
    if (!event.down)
        return 0;
    // Only these three modifiers are copied, so lock keys or other bits in the event can't spoil
    // the exact comparison below. That comparison also means Shift+F11 does not match the plain
    // F11 row.
    std::uint8_t modifiers = 0;
    if ((event.modifiers & win::kShift) != 0)
        modifiers |= kAccelShift;
    if ((event.modifiers & win::kControl) != 0)
        modifiers |= kAccelControl;
    if ((event.modifiers & win::kAlt) != 0)
        modifiers |= kAccelAlt;
    const std::uint32_t key = usKeyOf(event.keysym);
    for (const Accelerator& entry : table)
        if (entry.keysym == key && entry.modifiers == modifiers)
            return entry.command;
    return 0;
}

std::int32_t matchAccelerator(std::span<const Accelerator> table, const win::KeyEvent& event)
{
    return matchAccelerator(table, windowKeyEvent(event));
}

bool QelWindowCommands::translateAccelerators(const win::KeyEvent& event)
{
    return takeAccelerator(windowKeyEvent(event));
}

// Returns true when the key was used up, false when the caller may pass it on. Key releases are
// never taken.
bool QelWindowCommands::takeAccelerator(const Window_key_event& event)
{
    if (m_window.frameWindow() == nullptr || !event.down)
        return false;
    QelPacketEditorKeys* editor = m_window.panels().packetEditorKeys();
    // While the packet editor is in front, editing chords go to it and never to the score, even if
    // it declines them. A declined key is still offered to its own key handling, then to the
    // window table below.
    if (editor != nullptr && editor->isFront()) {
        const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsEditing), event);
        if (command != 0 && editor->editorCommand(command))
            return true;
        if (editor->preTranslateKey(platformKeyEvent(event)))
            return true;
    } else if (!m_window.uiState().entry().inplaceActive()) {
        if (const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsEditing), event)) {
            m_window.runKeyCommand(command);
            return true;
        }
    }
    // Reached during in-place text editing too, so Ctrl+S still saves there, while Ctrl+C is left
    // to the text.
    if (const std::int32_t command = matchAccelerator(acceleratorTable(kAcceleratorsWindow), event)) {
        m_window.runKeyCommand(command);
        return true;
    }
    return false;
}
