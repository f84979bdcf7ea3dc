/*
 * Runs the audio export panel, which shows either a face with the options or a face with the
 * progress. OK moves the state from kBounceOptions to kBounceRunning through setState, which
 * refuses if another render runs or the folder is not writable. performEdit then gathers the
 * targets and starts the render, and refresh polls the dispatcher until that render ends and moves
 * the state to kBounceDone. m_state decides which face buildContents makes, while m_bounce_running
 * says whether a render of this panel has really started. The render counter noted before the
 * start links the two halves.
 */
#include "ui-guis/console/ui_bounce.h"

#include "graphics/canvas_resources.h"
#include "playback/dispatcher/ply_control.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_item.h"
#include "ui/actions/ui_action_render.h"
#include "ui/prefs/ui_preferences.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <filesystem>
#include <unistd.h>

namespace {

constexpr const char* kBounceSource = "ui-guis/ui_bounce";

// Theme element numbers, looked up through bounceFill and bounceStroke.
constexpr std::int32_t kBouncePageBackground = 54;
constexpr std::int32_t kBounceTextBackground = 81;
constexpr std::int32_t kBounceText = 82;
constexpr std::int32_t kBounceBackground = 89;

constexpr std::int32_t kCommandBrowse = kCommandRetrievePath;
// Cancel and OK side by side: the long buttons are 180 points wide, so the
// pair stands at 50 to stay inside the panel.
constexpr float kBounceButtonShift = 50;

// Longest folder and file name the options face shows whole.
constexpr std::size_t kShownFolderChars = 60;
// Limits for bounceTail, which puts "..." in front, so a shortened name takes up 51 characters.
constexpr std::size_t kShownNameChars = 48;

ustring bounceText(ustring_view text)
{
    return translate(text, kBounceSource);
}

// Without a canvas there is no theme to ask, so the stroke falls back to black and the fill below
// to white, both opaque.
Canvas_color bounceStroke(Canvas_output* canvas, std::int32_t element)
{
    return canvas ? canvas->themeColorsForId(element).m_stroke : Canvas_color{0, 0, 0, 1};
}

Canvas_color bounceFill(Canvas_output* canvas, std::int32_t element)
{
    return canvas ? canvas->themeColorsForId(element).m_fill : Canvas_color{1, 1, 1, 1};
}

// "..." and the last count characters of a longer text.
ustring bounceTail(const ustring& text, std::size_t count)
{
    // With count 48, a text of 48 characters comes back whole and one of 50 loses its first 2 and
    // gains the dots.
    if (text.size() <= count)
        return text;
    return u"..." + text.substr(text.size() - count);
}

Canvas_fontspec bounceFont()
{
    return Canvas_fontspec{uiFontForLanguage(), u"", 12.0f, false, false};
}

// The break ends the current row first, so the spacer adds height between rows and not a gap
// within one.
void addBounceSpace(UI_interface_layout& layout, Canvas_output* canvas, float height)
{
    layout.addBreak();
    layout.addSpacer(canvas, height);
}

// A row of one text in the colour, left-aligned.
std::shared_ptr<UI_interface_area> addBounceTextRow(UI_interface_layout& layout, Canvas_output* canvas,
                                                    const ustring& text, const Canvas_color& color)
{
    return layout.addTextArea(canvas, text, u" ", color, bounceFont(), false, 1);
}

// The folder and name rows: a fixed box with a filled background.
std::shared_ptr<UI_interface_area> addBounceField(UI_interface_layout& layout, Canvas_output* canvas,
                                                  const ustring& text, float width, float height)
{
    const Canvas_color color = bounceStroke(canvas, kBounceText);
    auto area = layout.addTextArea(canvas, text, u" ", color, bounceFont(), true, 1);
    area->setShift(25, 0);
    area->m_draw_background = true;
    area->m_draw_border = false;
    area->m_fill_color.fill(bounceFill(canvas, kBounceTextBackground));
    // The text item is inset by its left and top margins, and its size is reduced by the same
    // amounts so that it still ends at the box's edge: a box of 422 by 23 leaves 416 by 20.
    if (!area->m_ui_items.empty()) {
        UI_item* item = area->m_ui_items.front().get();
        item->m_margin_left = 6;
        item->m_margin_top = 3;
        item->m_width = width - 6;
        item->m_height = height - 3;
    }
    return area;
}

// The stored choice; the table's default when none is stored.
std::int32_t storedChoice(const UI_preferences& preferences, std::int32_t id)
{
    const auto& values = preferences.integers();
    const auto it = values.find(id);
    return it != values.end() ? it->second : defaultIntegerPreference(id);
}

bool anyRenderRunning()
{
    // Covers renders started from anywhere, not just by this panel. Without a dispatcher nothing
    // can be rendering.
    Ply_control* control = getDispatcher();
    return control != nullptr && control->isRendering();
}

}  // namespace

// One pointer shared by all the panels. It can be replaced or set to null; setState tests it
// before the call.
UI_bounce::Uploader UI_bounce::s_uploader = &launchSoundCloudUpload;

UI_bounce::UI_bounce() : UI_interface(false) {}

UI_bounce::~UI_bounce() = default;

ustring UI_bounce::title() const
{
    return bounceText(u"Export Audio");
}

// Drops slashes and null characters, so the name cannot add a folder level or end early as a C
// string: "a/b" becomes "ab". A name made up of nothing else ends up empty.
void UI_bounce::setBaseName(const ustring& name)
{
    m_base_name.clear();
    for (char16_t c : name)
        if (c != u'/' && c != u'\0')
            m_base_name += c;
}

void UI_bounce::readDocumentInfo(Score_document& document, const Score_layout* layout)
{
    // Cleared first, so without a layout the title is empty rather than left from an earlier call.
    // It is handed to the uploader after a shared bounce.
    m_title.clear();
    if (layout == nullptr)
        return;
    ustring subtitle, credit, rights;
    layout->documentInfo(document, m_title, subtitle, credit, rights);
}

// Leaves out the format on purpose: performEdit calls this just before rendering and must keep the
// m_format already set. buildContents and applyToState read the format themselves. Null
// preferences leave the present choices alone.
void UI_bounce::readChoices(const UI_preferences* preferences)
{
    if (preferences == nullptr)
        return;
    m_mode_choice = storedChoice(*preferences, kPrefBounceMode);
    m_targets_choice = storedChoice(*preferences, kPrefBounceTargets);
}

void UI_bounce::warn(const ustring& caption, const ustring& text)
{
    showAlert(text, caption, ustring());
}

bool UI_bounce::folderWritable() const
{
    std::error_code error;
    const std::string folder = toUtf8(m_folder);
    // The error_code overload reports trouble as false instead of throwing, so a folder that is
    // missing or cannot be examined counts as not writable.
    if (folder.empty() || !std::filesystem::is_directory(std::filesystem::path(folder), error))
        return false;
    // Creating a file in a folder takes write and search permission on it, hence both flags.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// False means that the change was refused: the user has seen a warning and m_state is untouched,
// so the options stay on show. Only the step to kBounceRunning can be refused.
bool UI_bounce::setState(std::int32_t state)
{
    if (state == kBounceRunning) {
        if (anyRenderRunning()) {
            warn(bounceText(u"Please wait..."),
                 bounceText(u"Another score is bouncing, try again after the other bounce to disk is complete."));
            return false;
        }
        if (!folderWritable()) {
            warn(bounceText(u"Export Audio"),
                 formatWideString(bounceText(u"The folder \"%s\" cannot be written to.").c_str(), m_folder.c_str()));
            return false;
        }
        // The lines are set before the relayout is requested, because buildProgressFace copies
        // them into its rows when it builds. No render starts here; performEdit does that.
        showProgressLines(bounceText(u"Bouncing"), bounceText(u"to disk..."));
        requestEdit();
    }
    requestHostRelayout();
    m_state = state;
    // Hands over the first target's path, and only for a master bounce. It tests m_targets_kind,
    // the kind this bounce was started with, since m_targets_choice can follow the preferences
    // afterwards.
    if (state == kBounceDone && m_share_after_bounce && m_targets_kind == kBounceMaster && !m_targets.empty() &&
        s_uploader != nullptr)
        s_uploader(m_targets.front().path, m_title);
    return true;
}

void UI_bounce::showProgressLines(const ustring& line1, const ustring& line2)
{
    m_progress_line1 = line1;
    m_progress_line2 = line2;
}

void UI_bounce::refresh()
{
    // Nothing to poll until performEdit has seen the render start.
    if (m_state != kBounceRunning || !m_bounce_running)
        return;
    Ply_control* control = getDispatcher();
    // If the dispatcher has gone, no outcome can be fetched, so the panel ends the bounce itself
    // rather than wait on a render it cannot follow.
    if (control == nullptr) {
        m_bounce_running = false;
        showProgressLines(bounceText(u"Bounce to disk"), bounceText(u"The score could not be rendered."));
        setState(kBounceDone);
        return;
    }
    // The bounce is over once no render runs and the counter has moved from the value noted before
    // the start. An unchanged counter means that the outcome on record is still an earlier
    // render's.
    if (control->isRendering() || control->renderStatus() == m_render_status_before)
        return;
    m_bounce_running = false;
    const Ply_render_outcome outcome = control->renderOutcome();
    ustring result = bounceText(u"Successful!");
    // Cancelled is tested before failed, so an outcome with both flags reads as cancelled. A
    // failure shows the dispatcher's own text if there is one.
    if (outcome.cancelled)
        result = bounceText(u"Cancelled.");
    else if (outcome.failed)
        result = outcome.error.empty() ? bounceText(u"The bounce failed.") : outcome.error;
    showProgressLines(bounceText(u"Bounce to disk"), result);
    // Only a finished bounce is handed on.
    if (outcome.failed || outcome.cancelled)
        m_share_after_bounce = false;
    // Must follow the clearing of m_share_after_bounce, since setState starts the upload when it
    // reaches kBounceDone.
    setState(kBounceDone);
}

// Starts the render for a panel in kBounceRunning. Every failure from here on goes to kBounceDone
// with a text, so the progress face does not wait for a render that will not come.
void UI_bounce::performEdit(Score_document* document, Score_part*, UI_state* state)
{
    // The second test keeps a repeated edit from starting another render while this one runs.
    if (m_state != kBounceRunning || m_bounce_running)
        return;
    // A null document also gives a null model here, so one test covers both cases.
    auto* model = dynamic_cast<Score_model*>(document);
    if (model == nullptr || state == nullptr) {
        showProgressLines(bounceText(u"Bounce to disk"), bounceText(u"The score could not be rendered."));
        setState(kBounceDone);
        return;
    }
    // The format is the panel's: the opener may have set it.
    readChoices(&state->modes().mutableUiPreferences());
    const std::int32_t mode = m_mode_choice == kBounceRealtime ? 1 : 2;
    // 1 is the 16-bit WAV form, and also what a format value not listed below turns into.
    std::int32_t format = 1;
    if (m_format == kBounceWav24)
        format = 2;
    else if (m_format == kBounceWav32)
        format = 3;
    else if (m_format == kBounceMp3)
        format = 4;
    // Fixed for the length of this bounce, so that the session test below and the upload test in
    // setState work from the same kind.
    m_targets_kind = m_targets_choice;
    collectTargets(*model, m_targets);
    Ply_control* control = getDispatcher();
    const auto fail = [this](const ustring& text) {
        showProgressLines(bounceText(u"Bounce to disk"), text);
        setState(kBounceDone);
    };
    if (m_targets.empty()) {
        fail(bounceText(u"There is nothing to bounce."));
        return;
    }
    // Tested before anything is written, including the session file below. A target outside the
    // chosen folder ends the bounce.
    if (!targetsInsideFolder(m_folder, m_targets)) {
        fail(bounceText(u"The file name is not valid."));
        return;
    }
    if (control == nullptr) {
        fail(bounceText(u"The score could not be rendered."));
        return;
    }
    std::int32_t kind = kRenderAudio;
    if (m_targets_kind == kBounceSession) {
        kind = kRenderAudioFlagged;
        // Written before the render and from the same target list, so the session and the audio
        // files agree on the paths. The null test on control above must stay ahead of this call.
        control->writeSessionFile(*model, sessionPath(), m_targets);
    }
    // In parts control mode the layout index is not used; the model's separate parts control
    // layout is rendered instead.
    Score_layout* layout = state->modes().isPartsControlMode() ? &model->partsControlLayout()
                                                               : model->layoutAt(state->modes().layoutIndex());
    // Must be read before renderPlayback. If the counter is 7 here and a very short render has
    // already finished, it differs from 7 afterwards; the test below then counts the bounce as
    // started and refresh picks up the outcome. Read after the call, such a render would look as
    // if it had never begun.
    m_render_status_before = control->renderStatus();
    renderPlayback(*model, layout, *state, kind, format, mode, m_targets);
    // A request that never reached the dispatcher leaves the counter and the
    // flag as they were.
    if (!control->isRendering() && control->renderStatus() == m_render_status_before) {
        fail(bounceText(u"The score could not be rendered."));
        return;
    }
    // From here refresh and the cancel button treat the dispatcher's render as this panel's own.
    m_bounce_running = true;
}

void UI_bounce::onCancelClick(UI_interface_area*, float, float)
{
    // A render is cancelled only if this panel started it. The window closes in either case.
    if (m_state == kBounceRunning && m_bounce_running)
        if (Ply_control* control = getDispatcher())
            control->cancelRender();
    requestCommand(kCommandCloseWindow);
}

void UI_bounce::onOkClick(UI_interface_area*, float, float)
{
    // The options are the only state from which OK starts a bounce; after one has ended it closes
    // the window.
    if (m_state != kBounceOptions) {
        requestCommand(kCommandCloseWindow);
        return;
    }
    // The result needs no test: on refusal setState has shown the warning and the options remain
    // for another try.
    setState(kBounceRunning);
}

void UI_bounce::setFileTargetPath(const ustring& path)
{
    // "/music/etude.wav" gives the folder "/music" and the base name "etude". The extension chosen
    // is dropped, and an empty path keeps the present folder and name.
    if (!path.empty()) {
        const std::filesystem::path chosen(toUtf8(path));
        m_auto_name = false;
        m_folder = utf8StringToWide(chosen.parent_path().string());
        setBaseName(utf8StringToWide(chosen.stem().string()));
    }
    requestHostRelayout();
}

void UI_bounce::applyToState(UI_state* state, UI_preferences* preferences)
{
    UI_interface::applyToState(state, preferences);
    if (preferences == nullptr)
        return;
    // Remembered so that the name is redrawn only if the format has really changed.
    const std::int32_t before = m_format;
    readChoices(preferences);
    m_format = storedChoice(*preferences, kPrefBounceFormat);
    // m_name_item is null on the progress face, which has no name row.
    if (m_format != before && m_name_item != nullptr) {
        m_name_item->setBoxTextOnly(fileName());
        invalidate();
    }
}

ustring UI_bounce::shownFileName() const
{
    return bounceTail(fileName(), kShownNameChars);
}

void UI_bounce::buildContents(const void* context, Canvas_output* canvas)
{
    // The untyped context must point to a UI_preferences or be null; with null the present choices
    // stay.
    const auto* preferences = static_cast<const UI_preferences*>(context);
    readChoices(preferences);
    // Limited to the options state, so a rebuild during or after a bounce does not replace the
    // format it was started with.
    if (preferences != nullptr && m_state == kBounceOptions)
        m_format = storedChoice(*preferences, kPrefBounceFormat);
    m_layout = UI_interface_layout();
    m_panes.clear();
    // A raw pointer into the pane just cleared; it is reset here because applyToState writes
    // through it when it is not null, and the progress face does not set it again.
    m_name_item = nullptr;
    m_progress_row1.reset();
    m_progress_row2.reset();

    // Element 89 over element 54 by its alpha, opaque.
    auto root = std::make_shared<UI_interface_area>(canvas);
    root->m_use_grp_bounds = true;
    root->m_draw_background = true;
    root->m_draw_border = true;
    const Canvas_color over = bounceFill(canvas, kBounceBackground);
    const Canvas_color under = bounceFill(canvas, kBouncePageBackground);
    const float a = over.alpha;
    // Each channel is a * over + (1 - a) * under. With alpha 0.25, over 1 and under 0.2 the result
    // is 0.25 + 0.15 = 0.4.
    const Canvas_color mixed{a * over.red + (1 - a) * under.red, a * over.green + (1 - a) * under.green,
                             a * over.blue + (1 - a) * under.blue, 1.0f};
    root->m_fill_color.fill(mixed);
    root->m_border_color.fill(bounceStroke(canvas, kBounceBackground));
    setBackgroundArea(root);

    if (m_state == kBounceOptions)
        buildOptionsFace(canvas);
    else
        buildProgressFace(canvas);
    m_track_hover = true;
    requestLayout();
    requestStateSync();
}

void UI_bounce::buildOptionsFace(Canvas_output* canvas)
{
    UI_interface_layout pane;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 1;
    pane.m_vertical_align = 2;
    pane.m_spread = 0.5f;

    pane.addSpacer(canvas, 20);
    addBounceField(pane, canvas, bounceTail(m_folder, kShownFolderChars), 422, 23);
    addBounceSpace(pane, canvas, 10);
    auto name = addBounceField(pane, canvas, shownFileName(), 330, 23);
    if (!name->m_ui_items.empty()) {
        // Kept so that applyToState can change the name's text without a rebuild. A first item of
        // another type gives null, which is tested wherever the pointer is used.
        m_name_item = dynamic_cast<UI_item_text*>(name->m_ui_items.front().get());
        if (m_name_item != nullptr)
            m_name_item->setColors(bounceStroke(canvas, kBounceText));
    }
    auto browse = std::make_shared<UI_control_button>(canvas, kCommandBrowse, bounceText(u"Browse"), kButtonSmall, 0);
    browse->setShift(25, 0);
    browse->m_margin_left = 10;
    pane.addArea(browse);
    addBounceSpace(pane, canvas, 19);
    addBounceSpace(pane, canvas, 14);

    // The id is the preference that the list stands for, so a new choice comes back through
    // readChoices or applyToState. Each row holds the menu text, the shown text and the stored
    // code.
    const auto pulldown = [&](std::int32_t id, std::int32_t value,
                              std::initializer_list<std::tuple<const char16_t*, const char16_t*, std::int32_t>> rows) {
        auto list = std::make_shared<UI_control_pulldown>(canvas, id, false);
        for (const auto& [menu, shown, code] : rows)
            list->addEntry(bounceText(menu), bounceText(shown), code);
        // Selected after the entries are in, since the value is one of their codes.
        list->selectValue(value);
        list->setShift(150, 0);
        list->m_ui_interface = this;
        list->update(canvas);
        pane.addArea(list);
        return list;
    };
    pulldown(kPrefBounceFormat, m_format,
             {{u"WAV, 16-bit", u"WAV, 16-bit", kBounceWav16},
              {u"WAV, 24-bit", u"WAV, 24-bit", kBounceWav24},
              {u"WAV, 32-bit", u"WAV, 32-bit", kBounceWav32},
              {u"MP3", u"MP3", kBounceMp3}});
    addBounceSpace(pane, canvas, 5);
    pulldown(kPrefBounceMode, m_mode_choice,
             {{u"Offline", u"Offline", kBounceOffline}, {u"Realtime", u"Realtime", kBounceRealtime}});
    addBounceSpace(pane, canvas, 5);
    pulldown(kPrefBounceTargets, m_targets_choice,
             {{u"Master", u"Master", kBounceMaster},
              {u"Buses", u"Buses", kBounceBuses},
              {u"Instruments", u"Instruments", kBounceAllInstruments},
              {u"Korvanta Tapelog Session", u"Tapelog Session", kBounceSession}});
    addBounceSpace(pane, canvas, 30);

    const auto button = [&](std::int32_t command, const char16_t* label) {
        auto b = std::make_shared<UI_control_button>(canvas, command, bounceText(label), kButtonLong, 0);
        b->m_margin_left = 4;
        b->m_margin_right = 4;
        b->setShift(kBounceButtonShift, 0);
        pane.addArea(b);
    };
    button(kCommandControlCancel, u"Cancel");
    button(kCommandControlOk, u"OK");
    addBounceSpace(pane, canvas, 36);
    // Runs once the pane holds its areas, the buttons included.
    pane.numberAreas(canvas);
    // Moving the pane does not move the text item that m_name_item points to, because smart
    // pointers own the item and its area.
    m_panes.push_back(std::move(pane));
}

// Serves both the running and the finished state; setState requests a relayout on the change, and
// the rows then take whatever showProgressLines stored last.
void UI_bounce::buildProgressFace(Canvas_output* canvas)
{
    UI_interface_layout pane;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 2;
    pane.m_vertical_align = 2;
    pane.m_spread = 1.0f;
    const Canvas_color label = bounceStroke(canvas, kElementControlLabel);

    m_progress_row1 = addBounceTextRow(pane, canvas, m_progress_line1, label);
    m_progress_row1->setShift(5, 0);
    addBounceSpace(pane, canvas, 8);
    m_progress_row2 = addBounceTextRow(pane, canvas, m_progress_line2, label);
    m_progress_row2->setShift(5, 0);
    m_progress_row2->setClickableHorzPadding(4);
    m_progress_row2->setClickableVertPadding(8);
    for (auto& item : m_progress_row2->m_ui_items)
        item->setPaddings(4, 8, 4, 8);
    addBounceSpace(pane, canvas, 30);
    // One button serves both states: Cancel, which reaches the render, while it runs, and OK,
    // which just closes the window, once it is done.
    const bool running = m_state == kBounceRunning;
    auto b = std::make_shared<UI_control_button>(canvas, running ? kCommandControlCancel : kCommandControlOk,
                                                 bounceText(running ? u"Cancel" : u"OK"), kButtonLong, 0);
    b->m_margin_left = 4;
    b->m_margin_right = 4;
    pane.addArea(b);
    pane.numberAreas(canvas);
    m_panes.push_back(std::move(pane));
}
