// The score window's menu bar as created: its titles, items and command ids.
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/qelscorewindow_menus.h"

#include <array>
#include <initializer_list>

namespace {

// A flat table of rows is turned into a tree of menus by one recursive walk. A row marked kSubmenu
// opens a level, and the next unmatched row with null text closes it, so nesting depends only on
// the order of the rows. loadMainMenu starts the walk at row 0 with an empty bar, and each title
// becomes a submenu of that bar. Every kSubmenu row needs its own end row; if one is left out, the
// rows that follow slip into the wrong menu.
struct Menu_row {
    const char16_t* text;  // null: the end of a submenu
    std::int32_t command;  // kSubmenu: a submenu follows until its end row
};
// Negative, so it cannot be mistaken for one of the command ids in the table, which are all
// positive.
constexpr std::int32_t kSubmenu = -1;
// The walk recognises this row by its null text alone; the 0 is not read as a command.
constexpr Menu_row kEnd{nullptr, 0};

// Opens a level that a later kEnd must close.
constexpr Menu_row sub(const char16_t* text)
{
    return {text, kSubmenu};
}

// The bar: each title, its items, an end row; separators are omitted (the
// menu set-up does not need them).
constexpr auto kMainMenu = std::to_array<Menu_row>({
    sub(u"&File"),
    {u"New\tCtrl+N", 32802},
    sub(u"New From Template"), {u"...", 32700}, kEnd,
    {u"Open...\tCtrl+O", 32803},
    sub(u"Open &Recent"), {u"(recent)", 57616}, {u"&Clear", 32812}, kEnd,
    {u"Close\tCtrl+W", 32805},
    {u"Save\tCtrl+S", 32806},
    {u"Save As...\tCtrl+Shift+S", 32807},
    {u"Revert", 32923},
    {u"Import...\tCtrl+Shift+I", 32925},
    {u"Export Audio...\tCtrl+Shift+E", 32937},
    {u"Export MIDI...", 32938},
    {u"Export MusicXML...", 32939},
    {u"Export for SMP Press...", 33654},
    {u"Send to Arrangio...\tCtrl+Shift+U", 33611},
    {u"Print Parts...", 33591},
    {u"Print to PDF...", 33614},
    {u"Print Parts to PDF...", 33648},
    {u"Print...\tCtrl+P", 32808},
    {u"Preferences...\tCtrl+,", 32810},
    {u"Plug-in Manager...", 33249},
    {u"MIDI Device Commands...", 33203},
    {u"Quit\tCtrl+Q", 32799},
    kEnd,
    sub(u"Edit"),
    {u"Undo\tCtrl+Z", 32782},
    {u"Redo\tCtrl+Y", 32783},
    {u"Cut\tCtrl+X", 32784},
    {u"Copy\tCtrl+C", 32786},
    {u"Paste\tCtrl+V", 32788},
    {u"Paste Insert  \tCtrl+Shift+V", 32789},
    {u"Clear\tBackspace/Del", 32935},
    {u"Delete", 32792},
    {u"Duplicate\tCtrl+D", 32922},
    {u"Clear Special...", 32919},
    sub(u"Select Special"),
    {u"Select Voice 1", 33570}, {u"Select Voice 2", 33572}, {u"Select Voice 3", 33586},
    {u"Select Voice 4", 33575}, {u"Select Lyrics", 33603}, {u"Select Chord Symbols", 33607},
    kEnd,
    sub(u"Paste Special"),
    {u"Paste Into Voice 1", 33585}, {u"Paste Into Voice 2", 33584}, {u"Paste Into Voice 3", 33582},
    {u"Paste Into Voice 4", 33581},
    kEnd,
    sub(u"Paste Lyrics"),
    {u"Verse 1", 33634}, {u"Verse 2", 33635}, {u"Verse 3", 33636}, {u"Verse 4", 33637}, {u"Verse 5", 33638},
    {u"Verse 6", 33639}, {u"Verse 7", 33640}, {u"Verse 8", 33641}, {u"Verse 9", 33642},
    kEnd,
    {u"Select All\tCtrl+A", 32920},
    {u"Select Part\tCtrl+Shift+A", 32926},
    {u"Hide", 32975},
    {u"Unhide", 32976},
    kEnd,
    sub(u"View"),
    {u"Continuous", 32986},
    {u"Pages Across", 32860},
    {u"Pages Down", 32861},
    {u"Transposed", 32855},
    {u"Concert Tuning", 32857},
    {u"Concert Pitch", 32859},
    {u"Show Hidden Items", 32974},
    {u"Show Voice Colors", 33238},
    {u"Show Out of Range Color", 33539},
    {u"Show Sequencer Overlay\tTab", 32997},
    {u"Show Layout Handles\tCtrl+L", 33609},
    {u"Hide Cuts", 33204},
    {u"Hide Resting Staves", 33522},
    {u"Show Resting Staves...", 33613},
    {u"Zoom In\tCtrl+=", 32814},
    {u"Zoom Out\tCtrl+-", 32815},
    {u"Zoom To...\tCtrl+Shift+=", 32785},
    {u"Go To...\tCtrl+G", 32977},
    kEnd,
    sub(u"Tools"),
    {u"Transpose...\tCtrl+Shift+P", 32915},
    {u"Fill With Rests", 32940},
    {u"Swap Voices", 32982},
    {u"Reset Tab Numbers", 33202},
    {u"Fit In Time...", 33554},
    {u"Record Performance", 33643},
    {u"Clear Recorded Tempo", 33527},
    {u"Velocity Overdub", 33644},
    {u"Clear Velocities", 33243},
    {u"Tweak Dynamics...", 32984},
    {u"Randomize Events...", 33512},
    {u"Convert To Notation", 33241},
    {u"Quantize To Notation", 33242},
    {u"Change Instrument...\tShift+I", 33592},
    {u"Use Rules...\tShift+Y", 33593},
    {u"Staff Settings...\tCtrl+Shift+T", 32945},
    {u"Open Plug-in Interface...\tCtrl+I", 32981},
    kEnd,
    sub(u"Score"),
    {u"Score Setup...\tCtrl+T", 33233},
    {u"Video Setup...", 33553},
    {u"Attach Audio...", 33248},
    {u"Full Score Options...", 33250},
    {u"Parts Options...", 33251},
    {u"Add Title, Header, Footer...", 32911},
    sub(u"Dynamic Parts"), {u"...", 33001}, kEnd,
    {u"Score Parts...", 32918},
    kEnd,
    sub(u"Window"),
    {u"Show Mixer\tCtrl+/", 33231},
    {u"Show Video\tCtrl+'", 33550},
    {u"Show Palette\tCtrl+;", 32995},
    {u"Show Fretboard", 32996},
    {u"Show Keyboard", 33532},
    {u"Show Chord Library", 33534},
    {u"Show Drum Library", 33530},
    {u"Rehearsal Playlist", 33519},
    kEnd,
    sub(u"Help"),
    {u"Quick Reference Guide", 33595},
    {u"User Guide", 32960},
    {u"Shortcuts", 32961},
    {u"STempo Tutorial (Computer Keyboard)", 32993},
    {u"STempo Tutorial (MIDI Keyboard)", 32994},
    {u"Check For Updates...", 32951},
    {u"Check For Updated Sounds...", 33524},
    {u"Buy Expansion Sounds...", 33535},
    {u"Scrivo Score Library...", 33647},
    sub(u"Demo Files"), {u"...", 33280}, kEnd,
    {u"&About...", 32840},
    kEnd,
});

// Appends rows to the menu until the level ends, and returns the index of the row that ended it.
// For "New From Template" at row 2 the inner call starts at row 3, appends that item, stops at the
// end row 4 and returns 4; the step below then moves on to "Open..." at row 5.
std::size_t fillMenu(Flat_menu& menu, std::size_t row)
{
    // The size is tested before the row is read. It is what ends the outermost call, since the bar
    // itself has no end row; a stray kEnd between two titles would stop the bar there and lose the
    // later menus.
    while (row < kMainMenu.size() && kMainMenu[row].text != nullptr) {
        // The reference is bound to the table entry, not to the index, so r.text is still the
        // submenu's title after row has been moved on.
        const Menu_row& r = kMainMenu[row];
        if (r.command == kSubmenu) {
            auto submenu = std::make_shared<Flat_menu>();
            // The submenu is filled completely before it is attached. The returned index is the
            // submenu's own end row, not the row after it.
            row = fillMenu(*submenu, row + 1);
            menu.appendSubmenu(r.text, std::move(submenu));
        } else {
            // The text is passed on whole, with the tab and the shortcut after it. The table only
            // shows the shortcut; nothing here binds the key.
            menu.append(r.text, r.command);
        }
        // Steps past a plain item, or past the end row of the submenu just filled. Without it that
        // end row would be read again and close this level too early.
        ++row;
    }
    return row;
}

}  // namespace

// Builds a new menu tree on each call, so changes made to one returned bar do not show up in
// another.
std::shared_ptr<Flat_menu> loadMainMenu()
{
    auto bar = std::make_shared<Flat_menu>();
    // The returned index is not needed here, because the outermost walk ends at the end of the
    // table.
    fillMenu(*bar, 0);
    return bar;
}
