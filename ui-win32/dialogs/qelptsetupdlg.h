#pragma once
// "Staff Settings": one part's setup on two tabs, "Instrument" (library,
// category, instrument, names) and "Notation/Tab" (staff kind, stem mode,
// tablature tuning, transposition, flags). It edits its own copy of a part
// setup record; the caller reads the copy back after OK. The last tab, the
// last chosen instrument and its library live in the dialogs' memory
// (qeldialogmemory.h). Window thread of the dialog.
#include "score_tools/instruments/ui_part_setup.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/qeldialogmemory.h"

#include <cstdint>
#include <functional>
#include <memory>

inline constexpr std::int32_t kPtsetupTemplate = 151;
inline constexpr std::int32_t kPtsetupInstrumentTemplate = 15101;
inline constexpr std::int32_t kPtsetupNotationTemplate = 15102;
inline constexpr std::int32_t kPtsetupTitle = 4065;
inline constexpr std::int32_t kPtsetupTabs = 4064;
inline constexpr std::int32_t kPtsetupPluginManager = 32777;
// Instrument page.
inline constexpr std::int32_t kPtsetupCategories = 4122;
inline constexpr std::int32_t kPtsetupInstruments = 4123;
inline constexpr std::int32_t kPtsetupLibrary = 4142;
inline constexpr std::int32_t kPtsetupPartName = 4065;
inline constexpr std::int32_t kPtsetupPartAbbr = 4066;
// Notation page.
inline constexpr std::int32_t kPtsetupStaffStandard = 4119;
inline constexpr std::int32_t kPtsetupStaffTab = 4120;
inline constexpr std::int32_t kPtsetupStaffBoth = 4121;
inline constexpr std::int32_t kPtsetupStaffGrand = 4161;
inline constexpr std::int32_t kPtsetupStaffDrums = 4162;
inline constexpr std::int32_t kPtsetupStaffSingleLine = 4163;
inline constexpr std::int32_t kPtsetupSequencer = 4273;
inline constexpr std::int32_t kPtsetupTuning = 4447;
inline constexpr std::int32_t kPtsetupCircles = 4489;
inline constexpr std::int32_t kPtsetupStemMode = 4280;
inline constexpr std::int32_t kPtsetupPitch = 4158;
inline constexpr std::int32_t kPtsetupOctaves = 4159;
inline constexpr std::int32_t kPtsetupDirection = 4160;
inline constexpr std::int32_t kPtsetupChords = 4448;
inline constexpr std::int32_t kPtsetupStaffLabel = 4286;
inline constexpr std::int32_t kPtsetupStemModeLabel = 4285;
inline constexpr std::int32_t kPtsetupTranspositionLabel = 4154;
// The part's name over the tabs: bold, a point above the dialog font.
inline constexpr double kPtsetupTitlePixels = 9.0 * 96.0 / 72.0;
// The tab tuning's edit: a bold fixed-pitch family.
inline constexpr const char* kPtsetupTuningFamily = "Courier New";

// Messages of the pages (posted, so that they run after the control's change).
inline constexpr std::uint32_t kMsgInstrumentChosen = 1025;
inline constexpr std::uint32_t kMsgInstrumentDoubleClicked = 1026;
inline constexpr std::uint32_t kMsgTranspositionChanged = 1027;
inline constexpr std::uint32_t kMsgDirectionChanged = 1028;
inline constexpr std::uint32_t kMsgCategoryChosen = 1029;

// Callers that add a new part open the dialog on its first tab.
inline void resetPartSetupTab()
{
    rememberPartSetupTab(0);
}
// A record for a new part of the document: the remembered instrument (or
// the library's default), the next part id.
UI_part_setup newPartSetupRecord(Score_document& document);

// The tablature tuning as the dialog shows it (last string first) and its
// reading back: false with "Tablature tuning is not valid" / "... is empty".
ustring tuningText(const std::vector<Score_pitch>& stored);
bool readTuningText(ustring_view text, std::int32_t staff_kind, std::vector<Score_pitch>& stored, ustring& error);
// The transposition rules: a pitch or octave change sets or clears the
// direction; a direction of "-" (1) resets pitch and octaves.
void transpositionChanged(std::int32_t pitch, std::int32_t octaves, std::int32_t& direction);
void directionChanged(std::int32_t direction, std::int32_t& pitch, std::int32_t& octaves);

class QelPtsetupInstrument;
class QelPtsetupNotation;

class QelPtsetupDlg : public QelDialogImpl<QelPtsetupDlg> {
public:
    explicit QelPtsetupDlg(const UI_part_setup& record);
    ~QelPtsetupDlg() override;

    const UI_part_setup& record() const { return m_record; }
    QelPtsetupInstrument& instrumentPage() { return *m_instrument; }
    QelPtsetupNotation& notationPage() { return *m_notation; }
    // The message of the last failed OK, empty after a good one.
    const ustring& lastError() const { return m_last_error; }
    // Runs the plug-in manager (tests set their own).
    std::function<void()> m_run_plugin_manager;
    // Shows a failed OK's message (tests set their own; default a message box).
    std::function<void(const ustring&)> m_show_error;

    // Posts to the dialog's window (at once without one).
    void post(std::uint32_t message);

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;
    bool onUserMessage(const platform::window::Message& message, std::intptr_t& result) override;

private:
    friend class QelPtsetupInstrument;
    friend class QelPtsetupNotation;
    void instrumentChosen();
    void ok();
    // The fields into the record; false with the message and the tab.
    bool writeRecord(ustring& error, std::int32_t& tab);
    void selectTab(std::int32_t tab);
    // The title, the notation page's bold labels and the tuning's face.
    void applyFonts();

    UI_part_setup m_record;
    std::unique_ptr<QelPtsetupInstrument> m_instrument;
    std::unique_ptr<QelPtsetupNotation> m_notation;
    ustring m_last_error;
};

class QelPtsetupInstrument : public QelDialogImpl<QelPtsetupInstrument> {
public:
    explicit QelPtsetupInstrument(QelPtsetupDlg& owner);

    std::int32_t m_library = 3;
    std::int32_t m_category = -1;
    std::uint32_t m_instrument = 0;
    ustring m_name, m_abbr;
    bool m_names_edited = false;
    bool m_ready = false;

    void fillCategories();
    void fillInstruments(std::int32_t category);
    void selectInstrument(std::uint32_t id);
    void fieldsToControls();
    // False at the first control that cannot be read.
    bool controlsToFields();

protected:
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;
    bool onUserMessage(const platform::window::Message& message, std::intptr_t& result) override;

private:
    QelPtsetupDlg& m_owner;
};

class QelPtsetupNotation : public QelDialogImpl<QelPtsetupNotation> {
public:
    explicit QelPtsetupNotation(QelPtsetupDlg& owner);

    std::int32_t m_staff_kind = 1;
    std::int32_t m_stem_mode = 3;
    ustring m_tuning;
    std::int32_t m_pitch = 2;
    std::int32_t m_octaves = 0;
    std::int32_t m_direction = 0;
    bool m_sequencer = false;
    bool m_chords_transposed = false;
    bool m_circles = false;

    void fillLists();
    void fieldsToControls();
    bool controlsToFields();

protected:
    void onCommand(std::int32_t id, std::int32_t code) override;
    bool onUserMessage(const platform::window::Message& message, std::intptr_t& result) override;

private:
    void post(std::uint32_t message);
    QelPtsetupDlg& m_owner;
};
