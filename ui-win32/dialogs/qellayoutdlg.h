#pragma once
// The layout "Options" of one layout view: four tabs, "Page" (margins and
// paper), "Fonts" (the view's text styles), "Layout" (notation size and
// style, measure numbers, system titles, measures per system) and "More"
// (chord summary, system breaks, multi-measure rests, cue notes, spacing,
// chord symbols). OK writes the view's "Layout control" and its text styles
// as one undo step; Cancel changes nothing. Page measures are inches.
// Window thread of the dialog.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Score_model;

inline constexpr std::int32_t kLayoutTemplate = 159;
inline constexpr std::int32_t kLayoutPageTemplate = 15901;
inline constexpr std::int32_t kLayoutFontsTemplate = 15902;
inline constexpr std::int32_t kLayoutLayoutTemplate = 15903;
inline constexpr std::int32_t kLayoutMoreTemplate = 15904;
inline constexpr std::int32_t kLayoutTabs = 4110;
// Page.
inline constexpr std::int32_t kLayoutFirstPageMargin = 4394;
inline constexpr std::int32_t kLayoutTopMargin = 4387;
inline constexpr std::int32_t kLayoutBottomMargin = 4388;
inline constexpr std::int32_t kLayoutLeftMargin = 4389;
inline constexpr std::int32_t kLayoutRightMargin = 4390;
inline constexpr std::int32_t kLayoutPaper = 4105;
inline constexpr std::int32_t kLayoutWidth = 4391;
inline constexpr std::int32_t kLayoutHeight = 4392;
inline constexpr std::int32_t kLayoutPortrait = 4397;
inline constexpr std::int32_t kLayoutLandscape = 4398;
// Layout.
inline constexpr std::int32_t kLayoutNotationSize = 4102;
inline constexpr std::int32_t kLayoutNotationStyle = 4103;
inline constexpr std::int32_t kLayoutMeasureNumbers = 4104;
inline constexpr std::int32_t kLayoutTitlesFirst = 4106;
inline constexpr std::int32_t kLayoutTitlesFollowing = 4109;
inline constexpr std::int32_t kLayoutMeasuresPerSystem = 4107;
// More.
inline constexpr std::int32_t kLayoutChordSummary = 4393;
inline constexpr std::int32_t kLayoutSystemBreaks = 4256;
inline constexpr std::int32_t kLayoutMultirests = 4271;
inline constexpr std::int32_t kLayoutMultirestsLabel = 33615;
inline constexpr std::int32_t kLayoutCueNotes = 4223;
inline constexpr std::int32_t kLayoutStaffSpacing = 4278;
inline constexpr std::int32_t kLayoutSystemSpacing = 4395;
inline constexpr std::int32_t kLayoutChordPart = 4450;
inline constexpr std::int32_t kLayoutChordPartLabel = 4451;
inline constexpr std::int32_t kLayoutChordTransposition = 4452;
// Fonts.
inline constexpr std::int32_t kFontsCategories = 4438;
inline constexpr std::int32_t kFontsFamily = 4439;
inline constexpr std::int32_t kFontsStyle = 4440;
inline constexpr std::int32_t kFontsSize = 4441;
inline constexpr std::int32_t kFontsUseDefault = 4443;

// The value with that many decimals ("%d" for none).
ustring formatDecimals(double value, int decimals);
// The text as a number (0 when it does not begin with one), rounded to the decimals.
double readDecimals(ustring_view text, int decimals);
// The text's leading whole number; 0 when it does not begin with one.
std::int32_t readWholeNumber(ustring_view text);

class QelLayoutDlg;

class QelLayoutPageDlg : public QelDialogImpl<QelLayoutPageDlg> {
public:
    QelLayoutPageDlg();
    float m_first_page = 0, m_top = 0, m_bottom = 0, m_left = 0, m_right = 0;
    float m_width = 8.5f, m_height = 11.0f;
    std::int32_t m_orientation = 2;
    std::int32_t m_paper = 1;

    void fill();
    void fieldsToControls();
    bool controlsToFields();

protected:
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void showPaperSize();
    void sizeEdited(std::int32_t id);
    bool m_showing = false;
};

class QelLayoutFontsDlg : public QelDialogImpl<QelLayoutFontsDlg> {
public:
    QelLayoutFontsDlg();
    // The system's font collection: its family names and the face names of
    // a family (false when it has no such family). Unset: fontconfig's.
    std::function<std::vector<ustring>()> m_system_families;
    std::function<bool(const ustring&, std::vector<ustring>&)> m_family_faces;
    // Before the run: the view's own styles and its defaults.
    void load(const Score_model& document, std::size_t view);
    // From WM_INITDIALOG.
    void prepare();
    const Core_packet_list& ownStyles() const { return m_own; }
    const Core_packet_list& defaultStyles() const { return m_defaults; }
    // The category shown (-1 for none).
    std::int32_t selectedCategory() const;
    void showCategory();

protected:
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void familyChanged();
    void styleOrSizeChanged();
    void useDefault();
    void fillStyles(const ustring& family);
    void selectVariant(const ustring& variant);
    bool selectFamily(const ustring& family);
    void ensureOwnStyle(std::int32_t category);
    void writeControls(std::int32_t category);

    Core_packet_list m_own;
    Core_packet_list m_defaults;
    std::vector<ustring> m_families;
};

class QelLayoutLayoutDlg : public QelDialogImpl<QelLayoutLayoutDlg> {
public:
    QelLayoutLayoutDlg();
    float m_space_height = 4.0f;
    std::int32_t m_glyphset = 2;
    std::int32_t m_measure_numbering = 4;
    std::int32_t m_titles_first = 2;
    std::int32_t m_titles_following = 3;
    std::int32_t m_measures_per_system = 0;

    void fill();
    void fieldsToControls();
    bool controlsToFields();
};

class QelLayoutMoreDlg : public QelDialogImpl<QelLayoutMoreDlg> {
public:
    QelLayoutMoreDlg();
    float m_staff_spacing = 0.0f;
    float m_system_spacing = 3.0f;
    bool m_cue_notes = false;
    std::int32_t m_multirests = 0;
    std::int32_t m_chord_summary = 1;
    std::int32_t m_system_breaks = 1;
    std::uint32_t m_chord_part = 0;
    std::int32_t m_chord_transposition = 1;
    bool m_part_layout = false;
    bool m_part_layout_shown = false;
    std::vector<std::pair<ustring, std::uint32_t>> m_parts;

    void fill();
    void fieldsToControls();
    bool controlsToFields();
};

class QelLayoutDlg : public QelDialogImpl<QelLayoutDlg> {
public:
    QelLayoutDlg(Score_model& document, std::size_t view);
    ~QelLayoutDlg() override;

    // The caller's step before the run.
    void load();
    std::size_t view() const { return m_view; }
    // After OK wrote a change (the window counts it and redraws).
    std::function<void()> m_after_change;

    QelLayoutPageDlg& page() { return *m_page; }
    QelLayoutFontsDlg& fonts() { return *m_fonts; }
    QelLayoutLayoutDlg& layout() { return *m_layout; }
    QelLayoutMoreDlg& more() { return *m_more; }
    // The packet OK writes, from the fields.
    Core_packet wantedControl() const;
    // True when a change was written.
    bool apply();

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    Score_model& m_document;
    std::size_t m_view;
    std::unique_ptr<QelLayoutPageDlg> m_page;
    std::unique_ptr<QelLayoutFontsDlg> m_fonts;
    std::unique_ptr<QelLayoutLayoutDlg> m_layout;
    std::unique_ptr<QelLayoutMoreDlg> m_more;
};
