// The score view's context menu: the sections the selection and the point
// call for, their ticks and the ids they send, shown at the click and its
// choice handed to the window's command map.
#include "ui-win32/view/qelscoreview_menu.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/tracks/score_instruments.h"
#include "text/format.h"
#include "text/placeholder.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <algorithm>

namespace win = platform::window;

namespace {

// Second argument of the translate call that tr makes, so the captions share one source name. A
// caption's English text is what translate is given, so rewording a caption here changes what is
// looked up as well as what an untranslated menu shows.
constexpr char kMenuSource[] = "qelscoreview";

// One row of a section written out as a literal list. The id is ignored when the caption is null,
// which is why separators are written {nullptr, 0}. The struct only points at its caption; the
// lists here use string literals, which outlive the call.
struct Item {
    const char16_t* caption;  // null: a separator
    std::int32_t id;
};

ustring tr(const char16_t* text)
{
    return translate(text, kMenuSource);
}

// Rows go in list order and carry no tick. Greying is not decided here either: greyUnboundCommands
// settles it for the whole tree once the menu is complete.
void appendItems(Flat_menu& menu, std::initializer_list<Item> items)
{
    for (const Item& item : items) {
        if (item.caption == nullptr)
            menu.appendSeparator();
        else
            menu.append(tr(item.caption), item.id);
    }
}

// The tick shows the present state, while the id is what a click asks for. Callers therefore often
// pass a different id for the ticked and the unticked case, so that a second click undoes the
// first.
Flat_menu::Item& appendTicked(Flat_menu& menu, const char16_t* caption, std::int32_t id, bool ticked)
{
    Flat_menu::Item& item = menu.append(tr(caption), id);
    item.checked = ticked;
    return item;
}

// The sub-menu is hung on the root while still empty and filled by the caller afterwards, which
// works because both hold the same object. Callers dereference the returned pointer at once and
// drop it, so it is the root's own share that keeps the sub-menu alive from then on.
std::shared_ptr<Flat_menu> attach(Flat_menu& root, const char16_t* caption)
{
    auto sub = std::make_shared<Flat_menu>();
    root.appendSubmenu(tr(caption), sub);
    return sub;
}

// Cut, Copy and Paste stay on the root for quick reach; the rest goes into sub-menus. Edit and
// Tools are filled before they are attached because some of their rows depend on the facts.
void sectionEditing(Flat_menu& root, const Context_menu_facts& f)
{
    appendItems(root, {{u"Cut", kCommandCut}, {u"Copy", kCommandCopy}, {u"Paste", kCommandPaste}, {nullptr, 0}});
    auto editMenu = std::make_shared<Flat_menu>();
    appendItems(*editMenu, {{u"Paste Insert", kCommandPasteInsert},
                            {u"Clear", kCommandClear},
                            {u"Clear Special...", kCommandClearSpecial},
                            {u"Duplicate", kCommandDuplicate}});
    // Clear is offered regardless, but Delete joins it only when the selection covers the staves
    // of the system under the pointer.
    if (f.in_staff_range)
        appendItems(*editMenu, {{u"Delete", kCommandDelete}});
    root.appendSubmenu(tr(u"Edit"), editMenu);
    auto tools = std::make_shared<Flat_menu>();
    appendItems(*tools, {{u"Transpose...", kCommandContextTranspose},
                         {u"Swap Voices", kCommandSwapVoices},
                         {u"Reset Tab Numbers", kCommandResetTabNumbers},
                         {u"Randomize Events...", kCommandRandomizeEvents},
                         {u"Fill With Rests", kCommandFillWithRests},
                         {nullptr, 0}});
    // Leaving this row out does not strand the separator above it, because the plug-in row below
    // is added in either case.
    if (!f.kind97_part)
        appendItems(*tools, {{u"Staff Settings...", kCommandContextStaffSettings}});
    appendItems(*tools, {{u"Open Plug-in Interface...", kCommandOpenPluginInterface}});
    root.appendSubmenu(tr(u"Tools"), tools);
    root.appendSeparator();
    appendItems(*attach(root, u"Select Special"), {{u"Select Voice 1", kCommandSelectVoice1},
                                                   {u"Select Voice 2", kCommandSelectVoice2},
                                                   {u"Select Voice 3", kCommandSelectVoice3},
                                                   {u"Select Voice 4", kCommandSelectVoice4},
                                                   {nullptr, 0},
                                                   {u"Select Lyrics", kCommandSelectLyrics},
                                                   {u"Select Chord Symbols", kCommandSelectChordSymbols}});
    appendItems(*attach(root, u"Paste Special"), {{u"Paste Into Voice 1", kCommandPasteIntoVoice1},
                                                  {u"Paste Into Voice 2", kCommandPasteIntoVoice2},
                                                  {u"Paste Into Voice 3", kCommandPasteIntoVoice3},
                                                  {u"Paste Into Voice 4", kCommandPasteIntoVoice4}});
    root.appendSeparator();
}

// The caller must have checked that at least one note is selected. Several ticks below compare a
// count with m_note_count, and with no notes 0 == 0 would show them as set.
void sectionNotes(Flat_menu& root, const UI_selection_info& i)
{
    Flat_menu& notes = *attach(root, u"Notes");
    appendItems(notes, {{u"Articulation...", kCommandContextArticulation},
                        {nullptr, 0},
                        {u"Stem Up", kCommandContextStemUp},
                        {u"Stem Down", kCommandContextStemDown},
                        {u"Default Direction", kCommandContextStemDefault},
                        {nullptr, 0},
                        {u"Hide Stem", kCommandContextHideStem},
                        {u"Unhide Stem", kCommandContextUnhideStem},
                        {nullptr, 0},
                        {u"Articulation Above", kCommandContextArticulationAbove},
                        {u"Articulation Below", kCommandContextArticulationBelow},
                        {u"Articulation Default", kCommandContextArticulationDefault},
                        {nullptr, 0}});
    // Ticked only when all the notes are slashes. With 4 notes selected, 4 slashes give a tick and
    // the Off command; 3 slashes give no tick and the On command, so a mixed selection is first
    // made uniform.
    const bool slashes = i.m_note_as_rhythm == i.m_note_count;
    appendTicked(notes, u"Show As Rhythm Slash", slashes ? kCommandContextRhythmSlashOff : kCommandContextRhythmSlashOn,
                 slashes);
    // Cues and tacet are ticked as soon as one selected note has the setting, and they send the
    // same id whether ticked or not, so the direction of the change is left to the command.
    appendTicked(notes, u"Show As Cues", kCommandContextShowAsCues, i.m_is_cues_count > 0);
    appendTicked(notes, u"Set As Tacet", kCommandContextSetAsTacet, i.m_is_tacet_count > 0);
    notes.appendSeparator();
    // Unlike the slashes, one grace note among the selected notes is enough for the tick and for
    // the Off command.
    const bool grace = i.m_grace_count > 0;
    appendTicked(notes, u"Grace Notes", grace ? kCommandContextGraceOff : kCommandContextGraceOn, grace);
    // The cross-staff row has three cases. With 5 notes, 0 cross-staff gives no tick and On; 5
    // gives a tick and Off; 2 gives a tick but still On, so the first click on a mixed selection
    // extends the setting and the next can remove it. Without a grand staff in the selection the
    // row is left out.
    if (i.m_is_grand_staff_count > 0) {
        if (i.m_is_cross_staff_count == 0)
            appendTicked(notes, u"Cross-staff", kCommandContextCrossStaffOn, false);
        else if (i.m_is_cross_staff_count == i.m_note_count)
            appendTicked(notes, u"Cross-staff", kCommandContextCrossStaffOff, true);
        else
            appendTicked(notes, u"Cross-staff", kCommandContextCrossStaffOn, true);
    }
}

// Each group below is guarded by its own count. The early return tests the same four counts
// together, so that an Attachments entry with nothing in it is not added.
void sectionAttachments(Flat_menu& root, const UI_selection_info& i)
{
    if (i.m_staffside_prop <= 0 && i.m_staff_distance_set <= 0 && i.m_potential_hidden_count <= 0 &&
        i.m_alignment_prop <= 0)
        return;
    Flat_menu& menu = *attach(root, u"Attachments");
    // Each tick compares a setting's count with the number of objects that have the property. With
    // 3 such objects, 2 above and 1 below, none of the three rows is ticked. The guard also keeps
    // out the zero case, where 0 == 0 would tick them all.
    if (i.m_staffside_prop > 0) {
        appendTicked(menu, u"Show Above/Below Automatically", kCommandContextStaffSideAutomatic,
                     i.m_staffside_none == i.m_staffside_prop);
        appendTicked(menu, u"Show Above Staff", kCommandContextStaffSideAbove,
                     i.m_staffside_above == i.m_staffside_prop);
        appendTicked(menu, u"Show Below Staff", kCommandContextStaffSideBelow,
                     i.m_staffside_below == i.m_staffside_prop);
    }
    if (i.m_alignment_prop > 0) {
        menu.appendSeparator();
        // Tucked objects count as left aligned: 2 left and 1 tucked out of 3 tick this row.
        appendTicked(menu, u"Align Left", kCommandContextAlignLeft,
                     i.m_alignment_left + i.m_alignment_tucked == i.m_alignment_prop);
        appendTicked(menu, u"Align Center", kCommandContextAlignCenter, i.m_alignment_center == i.m_alignment_prop);
        appendTicked(menu, u"Align Right", kCommandContextAlignRight, i.m_alignment_right == i.m_alignment_prop);
    }
    if (i.m_staff_distance_set > 0) {
        menu.appendSeparator();
        appendItems(menu, {{u"Reset Vertical Placement", kCommandContextResetVerticalPlacement}});
    }
    if (i.m_potential_hidden_count > 0) {
        menu.appendSeparator();
        // Hide and Unhide can both appear. Of 5 objects that can be hidden, 0 hidden offers Hide
        // alone, 5 hidden offers Unhide alone, and 2 hidden offers both.
        if (i.m_hidden_count != i.m_potential_hidden_count)
            appendItems(menu, {{u"Hide", kCommandContextHide}});
        if (i.m_hidden_count > 0)
            appendItems(menu, {{u"Unhide", kCommandContextUnhide}});
    }
}

// Draws on the measure facts alone, not on the selection. The numeric codes tested here are those
// described at Context_measure_facts, and that struct's defaults give a regular measure, automatic
// numbering and no forced break.
void sectionMeasure(Flat_menu& root, const Context_measure_facts& m)
{
    auto menu = std::make_shared<Flat_menu>();
    appendTicked(*menu, u"Regular Measure", kCommandContextRegularMeasure, m.kind == 1);
    appendTicked(*menu, u"Pickup Measure", kCommandContextPickupMeasure, m.kind == 2);
    appendTicked(*menu, u"Partial Measure", kCommandContextPartialMeasure, m.kind == 3);
    menu->appendSeparator();
    // The ticked row sends the Default command, so clicking it again returns the measure to
    // automatic numbering. In state 2, for example, "Always" is ticked and sends Default, while
    // "Never" is unticked and sends Never, which switches straight across.
    if (m.number_display == 1) {
        appendTicked(*menu, u"Always Show Measure Number", kCommandContextMeasureNumberAlways, false);
        appendTicked(*menu, u"Never Show Measure Number", kCommandContextMeasureNumberNever, false);
    } else if (m.number_display == 2) {
        appendTicked(*menu, u"Always Show Measure Number", kCommandContextMeasureNumberDefault, true);
        appendTicked(*menu, u"Never Show Measure Number", kCommandContextMeasureNumberNever, false);
    } else if (m.number_display == 3) {
        appendTicked(*menu, u"Always Show Measure Number", kCommandContextMeasureNumberAlways, false);
        appendTicked(*menu, u"Never Show Measure Number", kCommandContextMeasureNumberDefault, true);
    }
    menu->appendSeparator();
    appendItems(*menu, {{u"Reset Measure Width", kCommandContextResetMeasureWidth},
                        {u"Reset System Spacing", kCommandContextResetSystemSpacing},
                        {u"Reset Staff Spacing", kCommandContextResetStaffSpacing},
                        {nullptr, 0}});
    // These three rows behave as one choice: a code from 1 to 3 ticks exactly one of them, and
    // each row sends its own command whether ticked or not.
    appendTicked(*menu, u"No Forced Break", kCommandContextNoForcedBreak, m.forced_break == 1);
    appendTicked(*menu, u"Force New System", kCommandContextForceNewSystem, m.forced_break == 2);
    appendTicked(*menu, u"Force New Page", kCommandContextForceNewPage, m.forced_break == 3);
    appendTicked(*menu, u"Link To Next Measure",
                 m.linked_to_next ? kCommandContextLinkToNextOff : kCommandContextLinkToNextOn, m.linked_to_next);
    // The caption is translated before the number goes in, so the lookup sees the fixed text with
    // its placeholder and a translation may put the number elsewhere. With number text "12" the
    // untranslated caption becomes "Measure 12".
    root.appendSubmenu(fillPlaceholder(tr(u"Measure %1%"), m.number_text), menu);
}

// A command that runs nothing here (an action the dispatcher lacks) is offered
// greyed.
void greyUnboundCommands(Flat_menu& menu)
{
    // Descends into sub-menus and sets the flag on the command rows only. A row that opens a
    // sub-menu keeps its own state even if everything inside it is greyed. The flag is assigned,
    // not merged, so a greying set earlier on a command row would be overwritten.
    for (Flat_menu::Item& item : menu.items()) {
        if (item.submenu)
            greyUnboundCommands(*item.submenu);
        else if (!item.separator)
            item.grayed = !isCommandBound(item.command);
    }
}

}  // namespace

// Works from the facts alone and reads no view or document, so the same facts give the same
// sections. The order of the blocks is the order on screen. With default facts nothing is added
// and the returned root is empty, which showContextMenu tests for.
std::shared_ptr<Flat_menu> buildScoreContextMenu(const Context_menu_facts& f)
{
    auto root = std::make_shared<Flat_menu>();
    const UI_selection_info& i = f.info;
    if (f.info_found)
        sectionEditing(*root, f);
    // Asking for a selection as well keeps this section away when nothing is selected, whatever
    // the "all page texts" fact says in that case.
    if (f.has_objects && f.all_page_texts)
        appendItems(*attach(*root, u"Page Text"), {{u"Top Left", kCommandContextTextTopLeft},
                                                   {u"Top Center", kCommandContextTextTopCenter},
                                                   {u"Top Right", kCommandContextTextTopRight},
                                                   {u"Bottom Left", kCommandContextTextBottomLeft},
                                                   {u"Bottom Center", kCommandContextTextBottomCenter},
                                                   {u"Bottom Right", kCommandContextTextBottomRight}});
    // This check is what sectionNotes relies on for its comparisons with the note count.
    if (i.m_note_count > 0)
        sectionNotes(*root, i);
    if (i.m_rest_count > 0)
        appendItems(*attach(*root, u"Rests"), {{u"Hide Rests", kCommandContextHideRests},
                                               {u"Unhide Rests", kCommandContextUnhideRests},
                                               {nullptr, 0},
                                               {u"Merge Rests", kCommandContextMergeRests},
                                               {u"Split Rests", kCommandContextSplitRests}});
    if (i.m_noterest_count > 0)
        appendItems(*attach(*root, u"Tuplets"),
                    {{u"Make Tuplet", kCommandContextMakeTuplet},
                     {u"Remove Tuplet", kCommandContextRemoveTuplet},
                     {u"Custom Tuplet...", kCommandContextCustomTuplet},
                     {nullptr, 0},
                     {u"Show Above/Below Automatically", kCommandContextTupletSideAutomatic},
                     {u"Show Above", kCommandContextTupletSideAbove},
                     {u"Show Below", kCommandContextTupletSideBelow},
                     {nullptr, 0},
                     {u"Bracket Automatically", kCommandContextTupletBracketAutomatic},
                     {u"Show Bracket", kCommandContextTupletBracketShow},
                     {u"Hide Bracket", kCommandContextTupletBracketHide}});
    // Aligning needs at least two chord symbols, so a single one brings up no section.
    if (i.m_chord_symbol_count >= 2)
        appendItems(*attach(*root, u"Chords"), {{u"Align Chord Symbols", kCommandContextAlignChordSymbols}});
    if (i.m_timesig_count > 0 || i.m_keysig_count > 0)
        appendItems(*attach(*root, u"Key and Time Signatures"),
                    {{u"Hide End of System Courtesy", kCommandContextHideCourtesy},
                     {u"Show End of System Courtesy", kCommandContextShowCourtesy}});
    if (i.m_tempo_count > 0)
        appendItems(*attach(*root, u"Tempo"),
                    {{u"Hide Abbreviated Tempo Marks", kCommandContextHideAbbreviatedTempo},
                     {u"Unhide Abbreviated Tempo Marks", kCommandContextUnhideAbbreviatedTempo},
                     {nullptr, 0},
                     {u"Make Tempo Marks Abbreviated", kCommandContextAbbreviateTempo},
                     {u"Make Tempo Marks Not Abbreviated", kCommandContextUnabbreviateTempo}});
    if (i.m_slur_count > 0)
        appendItems(*attach(*root, u"Slurs"), {{u"Reset", kCommandContextResetSlurShape}});
    sectionAttachments(*root, i);
    if (f.range) {
        root->appendSeparator();
        appendItems(*attach(*root, u"Staff Groups"),
                    {{u"Make Brace Group", kCommandContextMakeBraceGroup},
                     {u"Make Bracket Group", kCommandContextMakeBracketGroup},
                     {u"Make Barline Group", kCommandContextMakeBarlineGroup},
                     {u"Make Tempo Group", kCommandContextMakeTempoGroup},
                     {nullptr, 0},
                     {u"Remove From Brace Group", kCommandContextRemoveFromBraceGroup},
                     {u"Remove From Bracket Group", kCommandContextRemoveFromBracketGroup},
                     {u"Remove From Barline Group", kCommandContextRemoveFromBarlineGroup},
                     {u"Remove From Tempo Group", kCommandContextRemoveFromTempoGroup}});
    }
    // Uses the same condition as the editing section, because the measure facts are read only when
    // the pointer lay over the score.
    if (f.info_found)
        sectionMeasure(*root, f.measure);
    // Has to come after the last section is attached: rows added later would keep their command
    // enabled even if nothing is bound to it.
    greyUnboundCommands(*root);
    return root;
}

// ---- the view's side

namespace {

// Turns a marker into menu facts in two ways: number, kind and text come from the marker's packet
// in the metapart, while break and link come from queries that also need the layout. Whatever
// cannot be read keeps its default.
Context_measure_facts readMeasureFacts(Score_model& model, const Score_layout& layout, std::uint32_t marker)
{
    Context_measure_facts facts;
    Score_part& meta = model.metapart();
    std::size_t index = 0;
    // An unknown marker yields the defaults throughout, with an empty number text.
    if (!indexOfMarker(meta, marker, index))
        return facts;
    std::size_t i = 0;
    // The packets form a linked list, so the position is reached by counting: for index 2 the walk
    // skips two nodes, reads the third and stops.
    for (const Core_packet_node* n = meta.packetList().firstNode(); n != meta.packetList().endNode();
         n = n->m_next, ++i) {
        if (i != index)
            continue;
        const Core_packet& point = n->m_packet;
        std::uint16_t code = 0;
        // The property is read only if the packet can have it, and the result is used only if the
        // read succeeded. The variable code is shared by both reads, so it must not be used
        // without that second test.
        if (point.canHaveProperty(PROP_SHOW_MEASURE_NUM) && point.getEnumCode(PROP_SHOW_MEASURE_NUM, code) == kPacketOk)
            facts.number_display = code;
        if (point.canHaveProperty(PROP_MARKER_TYPE) && point.getEnumCode(PROP_MARKER_TYPE, code) == kPacketOk)
            facts.kind = code;
        if (point.canHaveProperty(PROP_MEASNUM_TEXT))
            point.getString(PROP_MEASNUM_TEXT, facts.number_text);
        break;
    }
    // These do not depend on the packet found above; they take the marker and the layout.
    facts.forced_break = forcedBreakAt(meta, marker, layout);
    facts.linked_to_next = isLinkedToNext(meta, marker, layout);
    return facts;
}

}  // namespace

// Expects the pointer state to describe the click already; onContextMenu sees to that by calling
// updatePointer first. It then gathers the facts, builds the menu, runs it and sends the choice to
// the window.
void QelScoreView::showContextMenu(win::Point screen)
{
    QelScoreDoc* doc = document();
    Score_layout* layout = currentLayout();
    if (doc == nullptr || layout == nullptr || m_ui_state == nullptr || !m_host)
        return;
    UI_state& state = *m_ui_state;
    // The click point is copied to the view and the pop-ups before the menu opens. The state's own
    // pointer position is no substitute later, since pointerLeft overwrites it with -1.
    m_context_point = QelScorePoint{state.pointer().pointerX(), state.pointer().pointerY()};
    m_window.popups().setContextPoint(state.pointer().pointerX(), state.pointer().pointerY());
    Context_menu_facts facts;
    facts.info_found = state.pointer().infoFound();
    const TPoint_info info = state.pointer().pointerInfo();
    // The summary must be refreshed before it is copied into the facts on the next line; otherwise
    // counts and ticks could describe an earlier selection.
    state.refreshSelectionInfo(doc->model(), *layout);
    facts.info = state.selection().info();
    facts.has_objects = state.selection().hasSelectedObjects();
    facts.all_page_texts = state.selection().allSelectedOfKind2();
    facts.range = state.selection().hasRangeSelection();
    // The part id and the marker come from the pointer information, so they are used only when the
    // pointer found something in the score.
    if (facts.info_found) {
        facts.in_staff_range = state.isInStaffRange(&doc->model(), layout);
        facts.kind97_part = partIsSilent(doc->model(), info.m_part_id);
        facts.measure = readMeasureFacts(doc->model(), *layout, info.m_bound_pos.m_marker);
    }
    const std::shared_ptr<Flat_menu> menu = buildScoreContextMenu(facts);
    // Nothing to offer (no score under the pointer, nothing selected): no
    // empty pop-up holding the keys.
    if (menu->items().empty())
        return;
    // The callback gets the finished menu, greying included, just before it is shown; it is not
    // called for an empty menu.
    if (m_on_context_menu)
        m_on_context_menu(*menu);
    // The frame window owns the menu where there is one, with the view's own host as the fallback.
    // The display is taken from the host in both cases.
    win::Window* owner = m_window.frameWindow() != nullptr ? m_window.frameWindow() : m_host.get();
    setOpeningButtonWidth(0);
    Menu_tracker tracker(m_host->display(), owner);
    const std::int32_t chosen = tracker.run(*menu, screen.x, screen.y);
    // Zero or a negative result sends nothing, so the ids used in this menu have to be positive to
    // take effect.
    if (chosen > 0)
        m_window.onCommand(chosen);
}

// Decides between the context menu and the pop-up palette. It does nothing during playback or for
// the point (-1, -1), which names no place in the view.
void QelScoreView::onContextMenu(win::Point screen)
{
    if (document() == nullptr || m_ui_state == nullptr || m_ui_state->modes().isPlaying() ||
        (screen.x == -1 && screen.y == -1))
        return;
    // The click arrives in root coordinates, while updatePointer wants client ones. With the host
    // at (120, 80), a click at (500, 300) becomes (380, 220). The menu itself is still opened at
    // the root point.
    const win::Point origin = m_host ? m_host->positionOnRoot() : win::Point{};
    const win::Point client{screen.x - origin.x, screen.y - origin.y};
    updatePointer(&client);
    UI_state& state = *m_ui_state;
    // With a docked palette on show, the menu appears even without a selection. Otherwise
    // something must be selected, or the click falls through to the palette below.
    if (state.modes().showDockedPalette() || state.selection().hasRangeSelection() ||
        state.selection().hasSelectedObjects()) {
        showContextMenu(screen);
        return;
    }
    // The palette is placed by the pointer position held in the state, which updatePointer has
    // just set, and not by the root point the menu uses.
    if (m_panels != nullptr)
        performStateChange([this](UI_state& pressed) {
            m_panels->popUpPaletteAt(true, pressed.pointer().pointerX(), pressed.pointer().pointerY());
        });
}
