// The score window's menu bar as created: its titles, items and command ids.
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui/state/ui_command_ids.h"

#include <array>
#include <initializer_list>

namespace {

// Turns one flat, compile-time table into the tree of Flat_menu objects behind the menu bar. The
// table is a nested list written out in order: a heading row opens a submenu, an end row closes
// it, and fillMenu recurses over the rows to rebuild the nesting. loadMainMenu starts that walk at
// row 0 and hands out a new tree on each call. No greyed or checked state is set here;
// Command_states applies those to the finished tree. Submenus with a single "..." row need that
// row, because findDynamicPartsMenu and fillListMenu pass over empty submenus and recognise the
// right one by its first item's id.
struct Menu_row {
    const char16_t* text;  // null: the end of a submenu
    std::int32_t command;  // kSubmenu: a submenu follows until its end row
};
// Shares the command field with real ids, so no item of the table may have the id -1: fillMenu
// would take it for a heading and read the rows after it as its submenu.
constexpr std::int32_t kSubmenu = -1;
// Only the null text marks the end; the 0 is never read. Each sub() row needs exactly one of
// these. With one missing, the menus that follow would nest inside the open submenu; with one too
// many, the walk from row 0 would stop there and drop the rest of the bar.
constexpr Menu_row kEnd{nullptr, 0};

// Makes the heading row alone. The submenu's items and its kEnd must follow it in the table. It is
// constexpr because kMainMenu is built at compile time.
constexpr Menu_row sub(const char16_t* text)
{
    return {text, kSubmenu};
}

// The bar: each title, its items, an end row; separators are omitted (the
// menu set-up does not need them).
constexpr auto kMainMenu = std::to_array<Menu_row>({
    sub(u"&File"),
    {u"New\tCtrl+N", kCommandNew},
    sub(u"New From Template"),
    {u"...", kTemplateMenuFirst},
    kEnd,
    {u"Open...\tCtrl+O", kCommandOpen},
    sub(u"Open &Recent"),
    {u"(recent)", kFirstRecentFileCommand},
    {u"&Clear", kCommandClearRecentDocuments},
    kEnd,
    {u"Close\tCtrl+W", kCommandClose},
    {u"Save\tCtrl+S", kCommandSave},
    {u"Save As...\tCtrl+Shift+S", kCommandSaveAs},
    {u"Revert", kCommandRevert},
    {u"Import...\tCtrl+Shift+I", kCommandImport},
    {u"Export Audio...\tCtrl+Shift+E", kCommandExportAudio},
    {u"Export MIDI...", kCommandExportMidi},
    {u"Export MusicXML...", kCommandExportMusicXml},
    {u"Export for SMP Press...", kCommandExportForPublishing},
    {u"Send to Arrangio...\tCtrl+Shift+U", kCommandSendToArrangio},
    {u"Print Parts...", kCommandPrintParts},
    {u"Print to PDF...", kCommandPrintToPdf},
    {u"Print Parts to PDF...", kCommandPrintPartsToPdf},
    {u"Print...\tCtrl+P", kCommandPrint},
    {u"Preferences...\tCtrl+,", kCommandPreferences},
    {u"Plug-in Manager...", kCommandPluginManager},
    {u"MIDI Device Commands...", kCommandMidiDeviceCommands},
    {u"Quit\tCtrl+Q", kCommandQuit},
    kEnd,
    sub(u"Edit"),
    {u"Undo\tCtrl+Z", kCommandUndo},
    {u"Redo\tCtrl+Y", kCommandRedo},
    {u"Cut\tCtrl+X", kCommandCut},
    {u"Copy\tCtrl+C", kCommandCopy},
    {u"Paste\tCtrl+V", kCommandPaste},
    {u"Paste Insert  \tCtrl+Shift+V", kCommandPasteInsert},
    {u"Clear\tBackspace/Del", kCommandClear},
    {u"Delete", kCommandDelete},
    {u"Duplicate\tCtrl+D", kCommandDuplicate},
    {u"Insert Measure\tCtrl+Shift+B", kCommandInsertMeasure},
    {u"Add Measure\tCtrl+B", kCommandAddMeasure},
    {u"Clear Special...", kCommandClearSpecial},
    sub(u"Select Special"),
    {u"Select Voice 1", kCommandSelectVoice1},
    {u"Select Voice 2", kCommandSelectVoice2},
    {u"Select Voice 3", kCommandSelectVoice3},
    {u"Select Voice 4", kCommandSelectVoice4},
    {u"Select Lyrics", kCommandSelectLyrics},
    {u"Select Chord Symbols", kCommandSelectChordSymbols},
    kEnd,
    sub(u"Paste Special"),
    {u"Paste Into Voice 1", kCommandPasteIntoVoice1},
    {u"Paste Into Voice 2", kCommandPasteIntoVoice2},
    {u"Paste Into Voice 3", kCommandPasteIntoVoice3},
    {u"Paste Into Voice 4", kCommandPasteIntoVoice4},
    kEnd,
    sub(u"Paste Lyrics"),
    {u"Verse 1", kCommandPasteLyricsVerse1},
    {u"Verse 2", kCommandPasteLyricsVerse2},
    {u"Verse 3", kCommandPasteLyricsVerse3},
    {u"Verse 4", kCommandPasteLyricsVerse4},
    {u"Verse 5", kCommandPasteLyricsVerse5},
    {u"Verse 6", kCommandPasteLyricsVerse6},
    {u"Verse 7", kCommandPasteLyricsVerse7},
    {u"Verse 8", kCommandPasteLyricsVerse8},
    {u"Verse 9", kCommandPasteLyricsVerse9},
    kEnd,
    {u"Select All\tCtrl+A", kCommandSelectAll},
    {u"Select Part\tCtrl+Shift+A", kCommandSelectPart},
    {u"Hide", kCommandHide},
    {u"Unhide", kCommandUnhide},
    kEnd,
    sub(u"View"),
    {u"Continuous", kCommandContinuous},
    {u"Pages Across", kCommandPagesAcross},
    {u"Pages Down", kCommandPagesDown},
    {u"Transposed", kCommandTransposed},
    {u"Concert Tuning", kCommandConcertTuning},
    {u"Concert Pitch", kCommandConcertPitch},
    {u"Show Hidden Items", kCommandShowHiddenItems},
    {u"Show Voice Colors", kCommandShowVoiceColors},
    {u"Show Out of Range Color", kCommandShowOutOfRangeColor},
    {u"Show Sequencer Overlay\tTab", kCommandShowSequencerOverlay},
    {u"Show Layout Handles\tCtrl+L", kCommandShowLayoutHandles},
    {u"Hide Cuts", kCommandHideCuts},
    {u"Hide Resting Staves", kCommandHideRestingStaves},
    {u"Show Resting Staves...", kCommandShowRestingStaves},
    {u"Zoom In\tCtrl+=", kCommandZoomIn},
    {u"Zoom Out\tCtrl+-", kCommandZoomOut},
    {u"Zoom To...\tCtrl+Shift+=", kCommandZoomTo},
    {u"Go To...\tCtrl+G", kCommandGoTo},
    kEnd,
    sub(u"Tools"),
    {u"Transpose...\tCtrl+Shift+P", kCommandTranspose},
    {u"Fill With Rests", kCommandFillWithRests},
    {u"Swap Voices", kCommandSwapVoices},
    {u"Reset Tab Numbers", kCommandResetTabNumbers},
    {u"Fit In Time...", kCommandFitInTime},
    {u"Record Performance", kCommandRecordPerformance},
    {u"Clear Recorded Tempo", kCommandClearRecordedTempo},
    {u"Velocity Overdub", kCommandVelocityOverdub},
    {u"Clear Velocities", kCommandClearVelocities},
    {u"Tweak Dynamics...", kCommandTweakDynamics},
    {u"Randomize Events...", kCommandRandomizeEvents},
    {u"Convert To Notation", kCommandConvertToNotation},
    {u"Quantize To Notation", kCommandQuantizeToNotation},
    {u"Change Instrument...\tShift+I", kCommandChangeInstrument},
    {u"Use Rules...\tShift+Y", kCommandUseRules},
    {u"Staff Settings...\tCtrl+Shift+T", kCommandStaffSettings},
    {u"Open Plug-in Interface...\tCtrl+I", kCommandOpenPluginInterface},
    kEnd,
    sub(u"Score"),
    {u"Score Setup...\tCtrl+T", kCommandScoreSetup},
    {u"Video Setup...", kCommandVideoSetup},
    {u"Attach Audio...", kCommandAttachAudio},
    {u"Full Score Options...", kCommandFullScoreOptions},
    {u"Parts Options...", kCommandPartsOptions},
    {u"Add Title, Header, Footer...", kCommandAddTitleHeaderFooter},
    sub(u"Dynamic Parts"),
    {u"...", kDynamicPartsFirst},
    kEnd,
    {u"Score Parts...", kCommandScoreParts},
    kEnd,
    sub(u"Window"),
    {u"Show Mixer\tCtrl+/", kCommandShowMixer},
    {u"Show Video\tCtrl+'", kCommandShowVideo},
    {u"Show Palette\tCtrl+;", kCommandShowPalette},
    {u"Show Fretboard", kCommandShowFretboard},
    {u"Show Keyboard", kCommandShowKeyboard},
    {u"Show Chord Library", kCommandShowChordLibrary},
    {u"Show Drum Library", kCommandShowDrumLibrary},
    {u"Rehearsal Playlist", kCommandRehearsalPlaylist},
    kEnd,
    sub(u"Help"),
    {u"Quick Reference Guide", kCommandQuickReferenceGuide},
    {u"User Guide", kCommandUserGuide},
    {u"Shortcuts", kCommandShortcuts},
    {u"STempo Tutorial (Computer Keyboard)", kCommandTutorialComputerKeyboard},
    {u"STempo Tutorial (MIDI Keyboard)", kCommandTutorialMidiKeyboard},
    {u"Check For Updates...", kCommandCheckForUpdates},
    {u"Check For Updated Sounds...", kCommandCheckForUpdatedSounds},
    {u"Buy Expansion Sounds...", kCommandBuyExpansionSounds},
    {u"Scrivo Score Library...", kCommandScoreLibrary},
    sub(u"Demo Files"),
    {u"...", kDemoMenuFirst},
    kEnd,
    {u"&About...", kCommandAbout},
    kEnd,
});

// Appends the rows from row onward to menu until the end row of this level, and returns the index
// of that end row, not the one after it. For the File menu: row 0 is the heading, so the nested
// call starts at row 1 and appends New; row 2 is the New From Template heading, whose own call
// starts at row 3, appends "..." and returns 4, the end row. The File level then steps to row 5,
// Open.
std::size_t fillMenu(Flat_menu& menu, std::size_t row)
{
    // The bar itself has no end row, so the size test is what stops the outermost level; the null
    // text stops the nested ones. The size test must come first, since the row past the last one
    // cannot be read.
    while (row < kMainMenu.size() && kMainMenu[row].text != nullptr) {
        // Bound to the table element, not to the index, so r.text is still the heading's text
        // after the nested call has moved row to the submenu's end.
        const Menu_row& r = kMainMenu[row];
        if (r.command == kSubmenu) {
            auto submenu = std::make_shared<Flat_menu>();
            // The nested call consumes the submenu's rows, headings and their end rows included,
            // so this level never sees them.
            row = fillMenu(*submenu, row + 1);
            menu.appendSubmenu(r.text, std::move(submenu));
        } else {
            menu.append(r.text, r.command);
        }
        // Steps past a plain item, or past the end row that the nested call returned. Without this
        // step after a submenu, the loop would meet that null text and end this level too early.
        ++row;
    }
    return row;
}

}  // namespace

// Gives each caller a tree of its own, so later insertions, run-time lists and state changes in
// one bar do not show up in another.
std::shared_ptr<Flat_menu> loadMainMenu()
{
    auto bar = std::make_shared<Flat_menu>();
    // The returned index is of no use here: with headings and end rows in balance, it is the size
    // of the table.
    fillMenu(*bar, 0);
    return bar;
}
