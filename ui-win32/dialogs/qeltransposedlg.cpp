#include "ui-win32/dialogs/qeltransposedlg.h"

#include "score_tools/score_transposition.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qeldialogtables.h"
#include "util/util_localization.h"

namespace {

constexpr char kTransposeSource[] = "qeltransposedlg";
constexpr std::int32_t kDegreeOctave = 8;
// Quality 0 asks for the diatonic rows of the interval table.
constexpr std::int32_t kNoQuality = 0;

constexpr Dialog_choice kQualities[] = {
    {u"Major", 2}, {u"Minor", 3}, {u"Perfect", 1}, {u"Augmented", 4}, {u"Diminished", 5}};
constexpr Dialog_choice kDegrees[] = {{u"Prime", 1}, {u"Second", 2}, {u"Third", 3},   {u"Fourth", 4},
                                      {u"Fifth", 5}, {u"Sixth", 6},  {u"Seventh", 7}, {u"Octave", 8}};
constexpr Dialog_choice kOctaves[] = {{u"Same Octave", 0}, {u"1 Octave", 1}, {u"2 Octaves", 2}, {u"3 Octaves", 3}};

// One column without a header, as wide as the list.
void fillRows(Dialog& dialog, std::int32_t id, std::span<const Dialog_choice> rows)
{
    auto* list = dialog.controlAs<List_control>(id);
    if (list == nullptr)
        return;
    list->clear();
    for (const Dialog_choice& row : rows)
        list->addItem(translate(row.label, kTransposeSource), row.code);
}

std::int32_t selectedRowData(const Dialog& dialog, std::int32_t id)
{
    const auto* list = dialog.controlAs<List_control>(id);
    if (list == nullptr || list->selection() < 0)
        return 0;
    return listViewItemData(dialog, id, list->selection());
}

void selectTopRow(Dialog& dialog, std::int32_t id)
{
    if (auto* list = dialog.controlAs<List_control>(id)) {
        list->setSelection(list->count() > 0 ? 0 : -1);
        dialog.setFocus(list);
    }
}

}  // namespace

QelTransposeDlg::QelTransposeDlg(bool keySignaturesAllowed)
    : QelDialogImpl(kTransposeTemplate), m_keySignaturesAllowed(keySignaturesAllowed)
{}

bool QelTransposeDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    m_direction = kTransposeUp;
    m_octaves = 0;
    m_diatonic = false;
    m_transposeKeySignatures = false;
    m_valid = true;
    centerOver(parentWindow());
    checkToControl(*this, m_direction == kTransposeUp ? kTransposeUpButton : kTransposeDownButton, true);
    checkToControl(*this, m_diatonic ? kTransposeDiatonic : kTransposeChromatic, true);
    if (!m_keySignaturesAllowed)
        if (Dialog_control* box = control(kTransposeKeySignatures))
            box->setEnabled(false);
    checkToControl(*this, kTransposeKeySignatures, false);
    fillChoiceList(*this, kTransposeOctaves, kOctaves, kTransposeSource);
    comboDataToControl(*this, kTransposeOctaves, m_octaves);
    fillRows(*this, kTransposeQuality, kQualities);
    selectTopRow(*this, kTransposeQuality);
    fillRows(*this, kTransposeInterval, kDegrees);
    selectTopRow(*this, kTransposeInterval);
    compute();
    return false;
}

void QelTransposeDlg::computeResults()
{
    const std::int32_t quality = selectedRowData(*this, kTransposeQuality);
    const std::int32_t degree = selectedRowData(*this, kTransposeInterval);
    m_direction = checkFromControl(*this, kTransposeUpButton) ? kTransposeUp : kTransposeDown;
    std::intptr_t octaves = 0;
    if (comboDataFromControl(*this, kTransposeOctaves, octaves))
        m_octaves = static_cast<std::int32_t>(octaves);
    else
        m_octaves = 0;
    if (degree == kDegreeOctave)
        ++m_octaves;
    m_transposeKeySignatures = checkFromControl(*this, kTransposeKeySignatures);
    m_valid = intervalToNotePair(quality, degree, m_direction, m_fromNote, m_toNote);
}

void QelTransposeDlg::compute()
{
    computeResults();
    if (Dialog_control* ok = control(kIdOk))
        ok->setEnabled(m_valid);
}

void QelTransposeDlg::useChromatic()
{
    if (auto* list = controlAs<List_control>(kTransposeQuality)) {
        list->setEnabled(true);
        selectTopRow(*this, kTransposeQuality);
    }
    m_diatonic = false;
    compute();
}

void QelTransposeDlg::useDiatonic()
{
    if (auto* list = controlAs<List_control>(kTransposeQuality)) {
        list->setSelection(-1);
        if (focusedControl() == list)
            setFocus(nullptr);
        list->setEnabled(false);
    }
    m_diatonic = true;
    compute();
}

void QelTransposeDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if (id == kIdOk || id == kIdCancel) {
        computeResults();
        endDialog(id);
    } else if ((id == kTransposeUpButton || id == kTransposeDownButton || id == kTransposeKeySignatures) &&
               code == kButtonClicked) {
        compute();
    } else if (id == kTransposeChromatic && code == kButtonClicked) {
        useChromatic();
    } else if (id == kTransposeDiatonic && code == kButtonClicked) {
        useDiatonic();
    } else if (id == kTransposeOctaves && code == kSelectionChanged) {
        compute();
    }
}

std::intptr_t QelTransposeDlg::onNotify(std::int32_t id, std::int32_t code)
{
    if ((id == kTransposeQuality || id == kTransposeInterval) && code == kListViewItemChanged)
        compute();
    return 0;
}
