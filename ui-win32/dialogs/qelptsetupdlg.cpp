/*
 * Edits a copy of a part's setup record on two child pages, Instrument and Notation/Tab. Values
 * move in stages: onInitDialog copies the record into the pages' fields and from there into the
 * controls, and OK takes them back by controlsToFields and writeRecord. The Instrument page
 * reports a choice to the dialog by message, and the dialog then loads that instrument's defaults
 * into both pages. The Notation page uses messages to itself to keep pitch, octave and direction
 * consistent. While m_ready is false, changes to the name fields do not count as the user's
 * typing.
 */
#include "ui-win32/dialogs/qelptsetupdlg.h"

#include "core/core_enum_codes.h"
#include "platform/graphics/gfx_typeface.h"
#include "score/document/score_document.h"
#include "score/values/pitch_list.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/dialog_tab_ctrl.h"
#include "ui-win32/dialogs/qeleditvstenabledlg.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "util/util_localization.h"

#include <algorithm>

namespace win = platform::window;

namespace {

ustring trPtsetup(ustring_view text)
{
    return translate(text, "ui-win32/dialogs/qelptsetupdlg");
}

ustring unitsText(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

struct Library_choice {
    const char16_t* text;
    std::int32_t code;
};
// The code travels as the combo row's data and is what m_library holds, so the order here affects
// the display alone. External MIDI has a single row, 18, although the record can hold 18 to 21;
// onInitDialog and writeRecord convert between the two.
constexpr Library_choice kLibraries[] = {
    {u"Scrivo Instruments", 3},
    {u"Scrivo 2 Instruments", 2},
    {u"VST Instruments", 5},
    {u"VST Presets", 6},
    {u"VSL Special Edition", 9},
    {u"VSL Special Edition ZUV", 10},
    {u"VSL SE (Scrivo 3)", 7},
    {u"VSL SE PROP (Scrivo 3)", 8},
    {u"East West Symphonic Orchestra", 11},
    {u"Miroslav Philharmonik", 12},
    {u"Garritan Personal Orchestra", 13},
    {u"ReWire MIDI", 17},
    {u"External MIDI", 18},
};

// The staff-kind radio group in button order, then its empty slots.
constexpr std::int32_t kStaffButtons[] = {kPtsetupStaffStandard, kPtsetupStaffTab,   kPtsetupStaffBoth,
                                          kPtsetupStaffGrand,    kPtsetupStaffDrums, kPtsetupStaffSingleLine};
// Read with the same index as kStaffButtons: the third button means kind 5 and the fourth kind 2.
// The loops stop at the number of buttons, so the trailing zeros are not reached.
constexpr std::int32_t kStaffKinds[10] = {1, 4, 5, 2, 6, 7, 0, 0, 0, 0};

struct Code_choice {
    const char16_t* text;
    std::int32_t code;
};
// The codes have gaps, so a row number is not a code: E flat is row 2 but code 7. Code 2, C,
// together with octave 0 means no transposition throughout this dialog.
constexpr Code_choice kPitches[] = {{u"C", 2},  {u"D", 5},  {u"E flat", 7},  {u"E", 8}, {u"F", 11},
                                    {u"G", 14}, {u"A", 17}, {u"B flat", 19}, {u"B", 20}};
constexpr Code_choice kOctaves[] = {{u"Same octave", 0}, {u"One octave", 1}, {u"Two octaves", 2}};
// Code 1 is the row for no transposition. There is no row for 0, the value the dialog starts from
// before it asks the record.
constexpr Code_choice kDirections[] = {{u"-", 1}, {u"Higher", 2}, {u"Lower", 3}};
constexpr Code_choice kStemModes[] = {{u"Joined stems", 1}, {u"Separate per measure", 2}, {u"Separate up/down", 3}};

const UI_instrument_list& libraryList(std::int32_t kind)
{
    return UI_instrument_list::listOfKind(kind);
}

// Selects the first row whose data matches. Without a match the old selection stays, so a caller
// that has to know must look at the selection afterwards.
void selectRowByData(List_control& list, std::intptr_t value)
{
    for (std::int32_t i = 0; i < list.count(); ++i) {
        if (list.item(i)->data == value) {
            list.setSelection(i);
            return;
        }
    }
}

}  // namespace

// ---- remembered values and shared helpers

UI_part_setup newPartSetupRecord(Score_document& document)
{
    const Part_setup_memory memory = partSetupMemory();
    UI_instrument_entry entry;
    // When the remembered instrument cannot be looked up, a second lookup asks the same library
    // with id 0.
    if (!UI_instrument_list::findOrDefault(memory.library, memory.instrument, entry))
        UI_instrument_list::findOrDefault(memory.library, 0, entry);
    UI_part_setup record(document);
    record.applyInstrumentEntry(entry, true);
    record.setPlaybackLink(memory.library);
    record.setPartId(document.nextPartId());
    return record;
}

// The record keeps the strings in the opposite order to the text, so the list is turned round
// here: a stored E, A, D is written as D, A, E. readTuningText turns it back.
ustring tuningText(const std::vector<Score_pitch>& stored)
{
    Score_pitch_list list;
    list.pitches.assign(stored.rbegin(), stored.rend());
    return list.toString();
}

// Parses into a local list and assigns stored at the very end, so a rejected text leaves the
// caller's tuning untouched.
bool readTuningText(ustring_view text, std::int32_t staff_kind, std::vector<Score_pitch>& stored, ustring& error)
{
    std::vector<Score_pitch> pitches;
    if (!parsePitchList(pitches, text)) {
        error = u"Tablature tuning is not valid";
        return false;
    }
    // An empty tuning is refused just for the two staff kinds named here. For the others it is
    // accepted and stored as an empty list.
    if ((staff_kind == kStaffKindTablature || staff_kind == kStaffKindStandardAndTab) && pitches.empty()) {
        error = u"Tablature tuning is empty";
        return false;
    }
    stored.assign(pitches.rbegin(), pitches.rend());
    return true;
}

// Brings the direction in line after a new pitch or octave. Picking B flat (19) while the
// direction is "-" (1) turns it to Higher (2); going back to C (2) and octave 0 sets it to 1
// again. A direction of Lower (3) is kept as long as something is transposed.
void transpositionChanged(std::int32_t pitch, std::int32_t octaves, std::int32_t& direction)
{
    const bool transposed = pitch != 2 || octaves != 0;
    if (transposed && direction == 1)
        direction = 2;
    else if (!transposed && direction != 1)
        direction = 1;
}

// The reverse case: choosing "-" puts pitch and octave back to C and the same octave. Higher and
// Lower change neither.
void directionChanged(std::int32_t direction, std::int32_t& pitch, std::int32_t& octaves)
{
    if (direction == 1) {
        pitch = 2;
        octaves = 0;
    }
}

// ---- the dialog

QelPtsetupDlg::QelPtsetupDlg(const UI_part_setup& record)
    : QelDialogImpl(kPtsetupTemplate), m_record(record), m_instrument(std::make_unique<QelPtsetupInstrument>(*this)),
      m_notation(std::make_unique<QelPtsetupNotation>(*this))
{}

QelPtsetupDlg::~QelPtsetupDlg() = default;

void QelPtsetupDlg::post(std::uint32_t message)
{
    postMessage(message);
}

// The order matters: fields from the record, then the page windows, then the rows of the lists,
// and last the fields into the controls, because a value can be selected only once its row exists.
bool QelPtsetupDlg::onInitDialog()
{
    QelPtsetupInstrument& instrument = *m_instrument;
    QelPtsetupNotation& notation = *m_notation;
    instrument.m_ready = false;
    instrument.m_library = m_record.playbackLink();
    // The MIDI kinds share one row in the library list, so they are folded into 18 here.
    // writeRecord derives the exact code again from the instrument's group.
    if (UI_instrument_list::isMidiKind(instrument.m_library))
        instrument.m_library = 18;
    instrument.m_instrument = m_record.instrumentListId();
    instrument.m_name = m_record.partName();
    instrument.m_abbr = m_record.partAbbr();
    instrument.m_names_edited = m_record.partIsNamed();
    notation.m_staff_kind = m_record.staffKind();
    notation.m_stem_mode = m_record.voiceStemMode();
    notation.m_tuning = tuningText(m_record.tabTuning());
    // These starting values stand unless the transposition call below replaces them.
    notation.m_direction = 0;
    notation.m_pitch = 2;
    notation.m_octaves = 0;
    m_record.transposition(notation.m_direction, notation.m_pitch, notation.m_octaves);
    notation.m_chords_transposed = m_record.chordsTransposed();
    notation.m_sequencer = m_record.partType() == ENUM_PART_TYPE_SEQUENCE;
    notation.m_circles = m_record.showCirclesInTab();
    setItemText(kPtsetupTitle, instrument.m_name);

    if (auto* tabs = controlAs<CDialogTabCtrl>(kPtsetupTabs); tabs != nullptr && tabs->attach()) {
        const win::Rect area = tabs->displayArea();
        const std::pair<Dialog*, const char16_t*> pages[] = {{&instrument, u"Instrument"},
                                                             {&notation, u"Notation/Tab"}};
        for (const auto& [page, title] : pages) {
            page->createChild(*display(), *tabs->container().window(), {0, 0, area.width, area.height}, this);
            enableThemeDialogTexture(*page, kThemeTextureEnableTab);
            tabs->addPage(tabs->itemCount(), trPtsetup(title), *page);
        }
        // A remembered tab number outside the two pages is pulled back into range; 5 would open
        // page 1.
        const std::int32_t tab = std::clamp(partSetupMemory().tab, 0, 1);
        tabs->setCurrentSelection(tab);
        // Called by hand after the selection is set in code, as selectTab does too.
        tabs->selectionChanged();
    }
    localizeWindowTexts(*this, "ScoreWindow");
    localizeWindowTexts(instrument, "ScoreWindow");
    localizeWindowTexts(notation, "ScoreWindow");

    if (auto* library = instrument.controlAs<Combo_control>(kPtsetupLibrary)) {
        for (const Library_choice& choice : kLibraries)
            library->addItem(trPtsetup(choice.text), choice.code);
    }
    for (std::int32_t id : {kPtsetupCategories, kPtsetupInstruments}) {
        if (auto* list = instrument.controlAs<List_control>(id)) {
            list->setColumns({{u"", std::max(0, list->frame().width - 16 - 4)}});
            list->setHeaderVisible(false);
        }
    }
    instrument.fillCategories();
    // Needs the category rows filled just above, since it selects one of them and then fills the
    // instrument list from it.
    instrument.selectInstrument(instrument.m_instrument);
    notation.fillLists();
    applyFonts();
    centerOver(parentWindow());
    instrument.fieldsToControls();
    notation.fieldsToControls();
    // Set last, so that the texts written during setup do not mark the part's names as edited.
    instrument.m_ready = true;
    return true;
}

void QelPtsetupDlg::applyFonts()
{
    if (auto* title = controlAs<Static_control>(kPtsetupTitle))
        title->setFont(kPtsetupTitlePixels, true);
    for (std::int32_t id : {kPtsetupStaffLabel, kPtsetupTranspositionLabel, kPtsetupStemModeLabel}) {
        if (auto* label = m_notation->controlAs<Static_control>(id))
            label->setFont(kDialogFontPixels, true);
    }
    if (auto* tuning = m_notation->controlAs<Edit_control>(kPtsetupTuning)) {
        // If no matching typeface is found, the tuning field keeps the font it has.
        if (auto face = platform::gfx::matchFamilyStyle(
                kPtsetupTuningFamily,
                {platform::gfx::kWeightBold, platform::gfx::kWidthNormal, platform::gfx::Slant::upright}))
            tuning->line().setFont(std::move(face), kDialogFontPixels);
    }
}

void QelPtsetupDlg::selectTab(std::int32_t tab)
{
    if (auto* tabs = controlAs<CDialogTabCtrl>(kPtsetupTabs)) {
        tabs->setCurrentSelection(tab);
        tabs->selectionChanged();
    }
}

void QelPtsetupDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id == kIdOk) {
        ok();
    } else if (id == kIdCancel) {
        // The open tab is remembered on Cancel as well as on OK, so the next dialog starts on the
        // same page.
        if (auto* tabs = controlAs<CDialogTabCtrl>(kPtsetupTabs))
            rememberPartSetupTab(tabs->currentSelection());
        endDialog(kIdCancel);
    } else if (id == kPtsetupPluginManager) {
        // A callback, when set, takes the place of the modal plug-in dialog.
        if (m_run_plugin_manager) {
            m_run_plugin_manager();
        } else {
            QelEditVstEnableDlg manager;
            manager.runModalOverActive();
        }
        // The plug-in dialog may have changed what the library offers, so the categories are
        // listed again. This also empties the instrument list, while m_instrument keeps the chosen
        // id.
        m_instrument->fillCategories();
        m_instrument->fieldsToControls();
    }
}

std::intptr_t QelPtsetupDlg::onNotify(std::int32_t, std::int32_t)
{
    return 0;
}

bool QelPtsetupDlg::onUserMessage(const win::Message& message, std::intptr_t&)
{
    if (message.number == kMsgInstrumentChosen) {
        instrumentChosen();
        return true;
    }
    if (message.number == kMsgInstrumentDoubleClicked) {
        instrumentChosen();
        // A double click first loads the instrument's defaults and then posts a second message for
        // OK. That way OK runs in a later turn of the message loop, behind messages already
        // queued. The number 0x100 above the first must stay free of other uses in this dialog.
        postMessage(kMsgInstrumentDoubleClicked + 0x100);
        return true;
    }
    if (message.number == kMsgInstrumentDoubleClicked + 0x100) {
        ok();
        return true;
    }
    return false;
}

// Takes the selected list row as the new instrument and loads its names, tuning, staff kind and
// transposition into the pages. These replace what the Notation page held before. The record
// itself is not touched until OK.
void QelPtsetupDlg::instrumentChosen()
{
    QelPtsetupInstrument& instrument = *m_instrument;
    auto* list = instrument.controlAs<List_control>(kPtsetupInstruments);
    if (list == nullptr || list->selection() < 0)
        return;
    instrument.m_instrument = std::uint32_t(list->item(list->selection())->data);
    // Stored at the moment of choosing, so the choice is remembered even if the dialog is then
    // cancelled.
    rememberPartSetupInstrument(instrument.m_library, instrument.m_instrument);
    UI_instrument_entry entry;
    // An id without an entry leaves the names and the Notation page as they are.
    if (!libraryList(instrument.m_library).findEntry(instrument.m_instrument, entry))
        return;
    // Names the user has typed, or that the record already marks as its own, survive a change of
    // instrument.
    if (!instrument.m_names_edited) {
        UI_instrument_name_pair names;
        if (libraryList(instrument.m_library).firstNames(instrument.m_instrument, names)) {
            instrument.m_name = unitsText(names.m_name);
            instrument.m_abbr = unitsText(names.m_abbr);
            // Switched off around the two writes, because setting the text must not be taken for
            // typing and so freeze the names.
            instrument.m_ready = false;
            instrument.setItemText(kPtsetupPartName, instrument.m_name);
            instrument.setItemText(kPtsetupPartAbbr, instrument.m_abbr);
            instrument.m_ready = true;
        }
    }
    QelPtsetupNotation& notation = *m_notation;
    notation.m_tuning = tuningText(entry.m_tab_tuning);
    notation.m_staff_kind = entry.m_part_setup_type;
    // An entry can carry several soundings; the first one is used. With none, direction 1, pitch 2
    // and octave 0 stand for an untransposed part.
    if (!entry.m_soundings.empty()) {
        notation.m_direction = entry.m_soundings.front().m_direction;
        notation.m_pitch = entry.m_soundings.front().m_pitch;
        notation.m_octaves = entry.m_soundings.front().m_octave;
    } else {
        notation.m_direction = 1;
        notation.m_pitch = 2;
        notation.m_octaves = 0;
    }
    notation.fieldsToControls();
    // Sent rather than posted, so the direction list already agrees with pitch and octave when
    // this method returns.
    notation.sendMessage(kMsgTranspositionChanged);
}

// Reads both pages, then tries to write the record. On failure the dialog stays open, switches to
// the page that holds the wrong value and shows the error; endDialog is reached only when
// writeRecord succeeds.
void QelPtsetupDlg::ok()
{
    if (auto* tabs = controlAs<CDialogTabCtrl>(kPtsetupTabs))
        rememberPartSetupTab(tabs->currentSelection());
    m_instrument->controlsToFields();
    m_notation->controlsToFields();
    ustring error;
    std::int32_t tab = 0;
    if (!writeRecord(error, tab)) {
        m_last_error = error;
        selectTab(tab);
        // A callback, when set, receives the error in place of the message box.
        if (m_show_error) {
            m_show_error(error);
        } else {
            QelMessageBox box;
            box.m_message = error;
            box.m_button1 = u"OK";
            box.m_defaultButton = 1;
            if (display() != nullptr)
                box.runModal(*display(), window());
        }
        return;
    }
    m_last_error.clear();
    endDialog(kIdOk);
}

// Writes the pages' fields into the record. On false, error holds the text and tab the page to
// show. Some values may already be written by then, so the record is complete only after true; the
// next OK writes them again.
bool QelPtsetupDlg::writeRecord(ustring& error, std::int32_t& tab)
{
    QelPtsetupInstrument& instrument = *m_instrument;
    QelPtsetupNotation& notation = *m_notation;
    // Id 0 means that no instrument is chosen. The record then keeps its instrument data, mixer
    // group and playback link.
    if (instrument.m_instrument != 0) {
        UI_instrument_entry entry;
        if (!libraryList(instrument.m_library).findEntry(instrument.m_instrument, entry)) {
            error = trPtsetup(u"Instrument defaults could not be found");
            tab = 0;
            return false;
        }
        m_record.setInstrumentFromEntry(entry);
        m_record.setMixerGroup(unitsText(entry.m_mixer_group));
        // The instrument's own tuning goes in first and is replaced further down by the one in the
        // text field, once that has been parsed.
        m_record.setTabTuning(entry.m_tab_tuning);
        std::int32_t code = instrument.m_library;
        if (UI_instrument_list::isMidiKind(code)) {
            const std::int32_t group = libraryList(code).groupOfId(instrument.m_instrument);
            // Groups 0 to 3 of the MIDI list map to the codes 18 to 21, so an instrument in group
            // 2 is stored as 20. Any other group leaves the library code as it is.
            if (group >= 0 && group <= 3)
                code = 18 + group;
        }
        m_record.setPlaybackLink(code);
    }
    m_record.setPartNames(instrument.m_name, instrument.m_abbr);
    m_record.setTrackNames(instrument.m_name, instrument.m_abbr);
    m_record.setPartIsNamed(instrument.m_names_edited);
    m_record.setStaffKind(notation.m_staff_kind);
    // Direction 0 has no row in the list and means that none was set. It is stored as 2, 2, 0:
    // Higher, with C and the same octave.
    if (notation.m_direction != 0)
        m_record.setTransposition(notation.m_direction, notation.m_pitch, notation.m_octaves);
    else
        m_record.setTransposition(2, 2, 0);
    m_record.setChordsTransposed(notation.m_chords_transposed);
    std::vector<Score_pitch> tuning;
    // The text is checked against the staff kind chosen on the page, so switching to tablature
    // with an empty tuning is caught here.
    if (!readTuningText(notation.m_tuning, notation.m_staff_kind, tuning, error)) {
        tab = 1;
        return false;
    }
    m_record.setTabTuning(tuning);
    m_record.setPartType(notation.m_sequencer ? ENUM_PART_TYPE_SEQUENCE : ENUM_PART_TYPE_NOTATION);
    m_record.setShowCirclesInTab(notation.m_circles);
    m_record.setVoiceStemMode(notation.m_stem_mode);
    return true;
}

// ---- the Instrument page

QelPtsetupInstrument::QelPtsetupInstrument(QelPtsetupDlg& owner)
    : QelDialogImpl(kPtsetupInstrumentTemplate), m_owner(owner)
{}

// Lists the library's groups, with the group index as row data; fillInstruments and
// selectInstrument rely on that. The instrument list is emptied too, since its rows belonged to
// the previous list of groups.
void QelPtsetupInstrument::fillCategories()
{
    auto* categories = controlAs<List_control>(kPtsetupCategories);
    auto* instruments = controlAs<List_control>(kPtsetupInstruments);
    if (categories == nullptr || instruments == nullptr)
        return;
    categories->clear();
    instruments->clear();
    const UI_instrument_list& list = libraryList(m_library);
    for (std::size_t i = 0; i < list.m_groups.size(); ++i)
        categories->addItem(list.m_groups[i].m_text.empty() ? unitsText(list.m_groups[i].m_name)
                                                            : list.m_groups[i].m_text,
                            std::intptr_t(i));
}

void QelPtsetupInstrument::fillInstruments(std::int32_t category)
{
    auto* instruments = controlAs<List_control>(kPtsetupInstruments);
    if (instruments == nullptr)
        return;
    const bool midi = UI_instrument_list::isMidiKind(m_library);
    // For MIDI kinds the row number is carried over to the new group: with row 5 selected,
    // changing the category selects row 5 again if the new group is long enough. It has to be read
    // before the list is cleared.
    const std::int32_t kept = midi ? instruments->selection() : -1;
    instruments->clear();
    const UI_instrument_list& list = libraryList(m_library);
    for (std::uint32_t id : list.idsOfGroup(category)) {
        UI_instrument_name_pair names;
        UI_instrument_entry entry;
        ustring text;
        // An instrument without a name still gets a row, with empty text, so its id can be chosen.
        if (list.firstNames(id, names))
            text = unitsText(names.m_name);
        instruments->addItem(text, std::intptr_t(id));
    }
    if (kept >= 0 && kept < instruments->count())
        instruments->setSelection(kept);
}

// Finds the group of the instrument, selects it, fills the second list from it and selects the
// instrument there. The two fields are set first, so the id is kept even when no group contains it
// and the lists stay as they are.
void QelPtsetupInstrument::selectInstrument(std::uint32_t id)
{
    const std::int32_t category = libraryList(m_library).groupOfId(id);
    m_category = category;
    m_instrument = id;
    auto* categories = controlAs<List_control>(kPtsetupCategories);
    auto* instruments = controlAs<List_control>(kPtsetupInstruments);
    if (categories == nullptr || instruments == nullptr || category < 0)
        return;
    selectRowByData(*categories, category);
    // Without a category row there is nothing to show the instruments under, so the second list is
    // left alone.
    if (categories->selection() < 0)
        return;
    fillInstruments(category);
    selectRowByData(*instruments, std::intptr_t(id));
}

void QelPtsetupInstrument::fieldsToControls()
{
    // The old value is restored at the end rather than set to true, because onInitDialog calls
    // this while m_ready is still false and must stay so until setup is done.
    const bool ready = m_ready;
    m_ready = false;
    setItemText(kPtsetupPartName, m_name);
    setItemText(kPtsetupPartAbbr, m_abbr);
    if (auto* library = controlAs<Combo_control>(kPtsetupLibrary))
        library->selectData(m_library);
    m_ready = ready;
}

// Stops at the first control that is missing or has no selection. Fields read before that point
// already hold their new values; the rest keep the old ones.
bool QelPtsetupInstrument::controlsToFields()
{
    if (control(kPtsetupPartName) == nullptr)
        return false;
    m_name = itemText(kPtsetupPartName);
    if (control(kPtsetupPartAbbr) == nullptr)
        return false;
    m_abbr = itemText(kPtsetupPartAbbr);
    auto* library = controlAs<Combo_control>(kPtsetupLibrary);
    if (library == nullptr || library->selection() < 0)
        return false;
    m_library = std::int32_t(library->selectedData());
    return true;
}

void QelPtsetupInstrument::onCommand(std::int32_t id, std::int32_t code)
{
    if (id == kPtsetupLibrary && code == kSelectionChanged) {
        auto* library = controlAs<Combo_control>(kPtsetupLibrary);
        const std::int32_t chosen = std::int32_t(library->selectedData(m_library));
        // Picking the library that is already shown keeps the current instrument instead of
        // falling back to the default one.
        if (chosen == m_library)
            return;
        m_library = chosen;
        fillCategories();
        std::uint32_t first = 0;
        if (libraryList(m_library).defaultId(first)) {
            selectInstrument(first);
            // Sent to the dialog rather than posted, so the default instrument's names and
            // notation are loaded before this command returns.
            m_owner.sendMessage(kMsgInstrumentChosen);
        }
    } else if ((id == kPtsetupPartName || id == kPtsetupPartAbbr) && code == kEditChange) {
        // Both tests are needed to recognise typing: m_ready rules out the page's own writes, and
        // the focus rules out changes to a field the user is not in.
        if (m_ready && focusedControl() == control(id))
            m_names_edited = true;
    }
}

std::intptr_t QelPtsetupInstrument::onNotify(std::int32_t id, std::int32_t code)
{
    // Clicks and item changes are treated alike, so moving through a list with the keyboard works
    // as clicking does.
    const bool chosen = code == kNotifyClick || code == kListViewItemChanged;
    if (id == kPtsetupCategories && chosen) {
        // Posted to this page itself, so the instrument list is refilled after the category list
        // has finished handling its own input.
        postMessage(kMsgCategoryChosen);
    } else if (id == kPtsetupInstruments && chosen) {
        // Goes to the dialog, not to this page, because a new instrument also changes the Notation
        // page.
        m_owner.post(kMsgInstrumentChosen);
    } else if (id == kPtsetupInstruments && code == kNotifyDoubleClick) {
        auto* list = controlAs<List_control>(kPtsetupInstruments);
        // A double click with no row selected must not lead to OK.
        if (list != nullptr && list->selection() >= 0)
            m_owner.post(kMsgInstrumentDoubleClicked);
    }
    return 0;
}

bool QelPtsetupInstrument::onUserMessage(const win::Message& message, std::intptr_t&)
{
    if (message.number != kMsgCategoryChosen)
        return false;
    auto* categories = controlAs<List_control>(kPtsetupCategories);
    if (categories == nullptr || categories->selection() < 0)
        return true;
    const std::int32_t category = std::int32_t(categories->item(categories->selection())->data);
    // One choice can arrive as both a click and an item change, and the second then finds nothing
    // to do. The row count matters after fillCategories has emptied the instrument list: choosing
    // the same category must then fill it again.
    if (category == m_category && controlAs<List_control>(kPtsetupInstruments)->count() > 0)
        return true;
    m_category = category;
    fillInstruments(category);
    return true;
}

// ---- the Notation/Tab page

QelPtsetupNotation::QelPtsetupNotation(QelPtsetupDlg& owner) : QelDialogImpl(kPtsetupNotationTemplate), m_owner(owner)
{}

void QelPtsetupNotation::fillLists()
{
    // Takes the table as a generic parameter because the choice tables differ in length. Clearing
    // first keeps a second call from doubling the rows, and the "-" row is added without
    // translation.
    const auto fill = [this](std::int32_t id, const auto& table, bool translated) {
        if (auto* combo = controlAs<Combo_control>(id)) {
            combo->clear();
            for (const Code_choice& choice : table)
                combo->addItem(translated && ustring_view(choice.text) != u"-" ? trPtsetup(choice.text) : choice.text,
                               choice.code);
        }
    };
    fill(kPtsetupPitch, kPitches, true);
    fill(kPtsetupOctaves, kOctaves, true);
    fill(kPtsetupDirection, kDirections, true);
    fill(kPtsetupStemMode, kStemModes, true);
}

void QelPtsetupNotation::fieldsToControls()
{
    // Checks the button whose kind matches and unchecks the others. A kind that is not in the
    // table, such as 3, leaves all six unchecked.
    for (std::size_t i = 0; i < std::size(kStaffButtons); ++i)
        if (auto* button = controlAs<Button_control>(kStaffButtons[i]))
            button->setCheckState(kStaffKinds[i] == m_staff_kind ? kChecked : kUnchecked);
    if (auto* combo = controlAs<Combo_control>(kPtsetupStemMode))
        combo->selectData(m_stem_mode);
    setItemText(kPtsetupTuning, m_tuning);
    if (auto* combo = controlAs<Combo_control>(kPtsetupPitch))
        combo->selectData(m_pitch);
    if (auto* combo = controlAs<Combo_control>(kPtsetupOctaves))
        combo->selectData(m_octaves);
    if (auto* combo = controlAs<Combo_control>(kPtsetupDirection))
        combo->selectData(m_direction);
    const std::pair<std::int32_t, bool> checks[] = {
        {kPtsetupSequencer, m_sequencer}, {kPtsetupCircles, m_circles}, {kPtsetupChords, m_chords_transposed}};
    for (const auto& [id, on] : checks)
        if (auto* check = controlAs<Button_control>(id))
            check->setCheckState(on ? kChecked : kUnchecked);
}

// Reads the controls in a fixed order and gives up at the first one it cannot read. With no staff
// button checked it returns before any field has changed.
bool QelPtsetupNotation::controlsToFields()
{
    std::int32_t kind = -1;
    for (std::size_t i = 0; i < std::size(kStaffButtons); ++i) {
        auto* button = controlAs<Button_control>(kStaffButtons[i]);
        if (button != nullptr && button->checkState() == kChecked)
            kind = kStaffKinds[i];
    }
    if (kind < 0)
        return false;
    m_staff_kind = kind;
    // A list without a selection leaves its field alone, so a value that has no row, such as
    // direction 0, is not overwritten.
    const auto readCombo = [this](std::int32_t id, std::int32_t& field) {
        auto* combo = controlAs<Combo_control>(id);
        if (combo == nullptr || combo->selection() < 0)
            return false;
        field = std::int32_t(combo->selectedData());
        return true;
    };
    if (!readCombo(kPtsetupStemMode, m_stem_mode))
        return false;
    if (control(kPtsetupTuning) == nullptr)
        return false;
    m_tuning = itemText(kPtsetupTuning);
    if (!readCombo(kPtsetupPitch, m_pitch) || !readCombo(kPtsetupOctaves, m_octaves) ||
        !readCombo(kPtsetupDirection, m_direction))
        return false;
    // Pairs each check box with the address of its field, so a single loop reads all three. The
    // ids match the table in fieldsToControls.
    const std::pair<std::int32_t, bool*> checks[] = {
        {kPtsetupSequencer, &m_sequencer}, {kPtsetupCircles, &m_circles}, {kPtsetupChords, &m_chords_transposed}};
    for (const auto& [id, field] : checks) {
        auto* check = controlAs<Button_control>(id);
        if (check == nullptr)
            return false;
        *field = check->checkState() == kChecked;
    }
    return true;
}

void QelPtsetupNotation::post(std::uint32_t message)
{
    postMessage(message);
}

void QelPtsetupNotation::onCommand(std::int32_t id, std::int32_t code)
{
    // Edits, clicks and other codes end here; the page acts on list selections alone, and the rest
    // is read at OK.
    if (code != kSelectionChanged)
        return;
    if (id == kPtsetupStemMode) {
        if (auto* combo = controlAs<Combo_control>(id); combo != nullptr && combo->selection() >= 0)
            m_stem_mode = std::int32_t(combo->selectedData());
    } else if (id == kPtsetupPitch || id == kPtsetupOctaves) {
        // Posted, so the adjustment runs after the combo has finished its own selection change.
        post(kMsgTranspositionChanged);
    } else if (id == kPtsetupDirection) {
        post(kMsgDirectionChanged);
    }
}

bool QelPtsetupNotation::onUserMessage(const win::Message& message, std::intptr_t&)
{
    if (message.number != kMsgTranspositionChanged && message.number != kMsgDirectionChanged)
        return false;
    auto* pitch = controlAs<Combo_control>(kPtsetupPitch);
    auto* octaves = controlAs<Combo_control>(kPtsetupOctaves);
    auto* direction = controlAs<Combo_control>(kPtsetupDirection);
    if (pitch == nullptr || octaves == nullptr || direction == nullptr)
        return true;
    // The values come from the controls, not from the fields, since the fields are brought up to
    // date only when controlsToFields runs. The arguments 2, 0 and 0 are the fallbacks for lists
    // without a selection.
    std::int32_t p = std::int32_t(pitch->selectedData(2));
    std::int32_t o = std::int32_t(octaves->selectedData(0));
    std::int32_t d = std::int32_t(direction->selectedData(0));
    // Adjusts only the side the user did not touch. After a new pitch or octave the direction is
    // rewritten; after a new direction the pitch and octave are. Choosing "-" while B flat and one
    // octave are shown turns them into C and the same octave.
    if (message.number == kMsgTranspositionChanged) {
        transpositionChanged(p, o, d);
        direction->selectData(d);
    } else {
        directionChanged(d, p, o);
        pitch->selectData(p);
        octaves->selectData(o);
    }
    return true;
}
