/*
 * Builds the recording panel and carries its three settings to and from the modes of the editing
 * state. buildContents makes the controls, keeps plain pointers to them and asks for a sync,
 * through which syncFromState gives them their values; applyToState writes them back. Both
 * transfers do nothing until the count-in list exists, which stands for all three controls because
 * one build makes them together.
 */
#include "ui-guis/panels/ui_pref_record.h"

#include "graphics/canvas_resources.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_fonts.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

namespace {

constexpr const char* kRecordSource = "ui-guis/ui_pref_record";
constexpr std::int32_t kStartRecording = 221;
constexpr std::int32_t kRecordBackground = 89;

ustring recordText(ustring_view text)
{
    return translate(text, kRecordSource);
}

// Falls back to black when there is no canvas to supply the theme.
Canvas_color strokeOf(Canvas_output* canvas, std::int32_t element)
{
    return canvas ? canvas->themeColorsForId(element).m_stroke : Canvas_color{0, 0, 0, 1};
}

}  // namespace

UI_pref_record::UI_pref_record() : UI_interface(false) {}

void UI_pref_record::buildContents(const void*, Canvas_output* canvas)
{
    // Dropping the panes lets go of the old controls, so the three member pointers must not be
    // used again until they are set anew below.
    m_panes.clear();
    auto root = std::make_shared<UI_interface_area>(canvas);
    root->m_use_grp_bounds = true;
    root->m_draw_background = true;
    root->m_draw_border = true;
    root->m_fill_color.fill(canvas ? canvas->colorForId(kRecordBackground) : Canvas_color{1, 1, 1, 1});
    root->m_border_color.fill(strokeOf(canvas, kRecordBackground));
    root->m_rounded_corners = true;
    root->m_corner_size = 20;
    root->m_roundness = 0.5f;
    setBackgroundArea(root);

    UI_interface_layout pane;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 1;
    pane.m_vertical_align = 1;
    pane.m_spread = 0.5f;
    const Canvas_fontspec font{uiFontForLanguage(), u"", 12.0f, false, false};
    const Canvas_color label = strokeOf(canvas, kElementControlLabel);

    pane.addSpacer(canvas, 22);
    auto start =
        std::make_shared<UI_control_button>(canvas, kStartRecording, recordText(u"Start Recording"), kButtonRecord, 7);
    start->setShift(30, 0);
    pane.addArea(start);
    pane.addBreak();
    pane.addSpacer(canvas, 22);

    auto countLabel =
        pane.addTextArea(canvas, recordText(u"Count-in:"), recordText(u"Count-in:"), label, font, false, 1);
    countLabel->setShift(38, 0);
    auto countIn = std::make_shared<UI_control_pulldown>(canvas, 0, false);
    // The second value is the number of measures, not the position in the list: "8 bars" is the
    // sixth entry and carries 8. That number goes to the editing state as it is.
    const std::pair<const char16_t*, std::int32_t> entries[] = {{u"None", 0},   {u"1 bar", 1},  {u"2 bars", 2},
                                                                {u"3 bars", 3}, {u"4 bars", 4}, {u"8 bars", 8}};
    for (const auto& [text, value] : entries)
        countIn->addEntry(recordText(text), value);
    countIn->setShift(38, 0);
    countIn->m_ui_interface = this;
    // The pane shares ownership of the list, and moving the pane later does not move the control,
    // so this pointer holds until the next build.
    m_countin_pulldown = countIn.get();
    pane.addArea(countIn);
    pane.addBreak();
    pane.addSpacer(canvas, 8);

    // Adds a box on a line of its own and returns a plain pointer, which stays valid because the
    // pane holds the box. It works on the local pane and so must be called before that is moved
    // into m_panes.
    const auto checkbox = [&](const char16_t* text) {
        auto box = std::make_shared<UI_control_checkbox>(canvas, 0, recordText(text));
        box->setShift(38, 0);
        box->m_ui_interface = this;
        pane.addArea(box);
        pane.addBreak();
        return box.get();
    };
    m_preroll_checkbox = checkbox(u"Pre-roll");
    pane.addSpacer(canvas, 5);
    m_preroll_click_checkbox = checkbox(u"Pre-roll click");
    pane.addSpacer(canvas, 15);
    pane.numberAreas(canvas);
    m_panes.push_back(std::move(pane));
    m_track_hover = true;
    // The controls have not been given the state's values yet; the sync asked for here does that.
    requestStateSync();
}

void UI_pref_record::applyToState(UI_state* state, UI_preferences*)
{
    // The controls are bound to no preference: only the editing state takes them.
    if (!state || !m_countin_pulldown)
        return;
    // Testing the list alone is enough for the two boxes as well, since the build that sets its
    // pointer goes on to set theirs.
    state->modes().setCountInMeasures(m_countin_pulldown->selectedValue());
    state->modes().setPreroll(m_preroll_checkbox->isChecked());
    state->modes().setPrerollClick(m_preroll_click_checkbox->isChecked());
}

void UI_pref_record::syncFromState(UI_state* state)
{
    if (!state || !m_countin_pulldown)
        return;
    // Values are matched, not positions: a count-in of 4 selects "4 bars".
    m_countin_pulldown->selectValue(state->modes().countInMeasures());
    m_preroll_checkbox->setChecked(state->modes().preroll());
    m_preroll_click_checkbox->setChecked(state->modes().prerollClick());
    requestAreaUpdate();
    invalidate();
}
