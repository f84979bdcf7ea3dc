/*
 * Builds the transport toolbar from five panes and keeps them in step with playback and the
 * window's modes. The window pushes in texts, markers and timecode records; updateAreas writes a
 * new record into the counter, and refresh runs the counter on from it between records and feeds
 * the master meter. syncFromState sets the look of the buttons from the state, while clicks go out
 * as commands. buildContents has to run first, since it creates the areas and the pane indexes
 * that layout, drawing and pointer handling use. m_current is the newest record, m_shown the one
 * last written by updateAreas, and m_force asks for a full rewrite.
 */
#include "ui-guis/panels/ui_toolbar.h"

#include "graphics/canvas_resources.h"
#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_timeline.h"
#include "ui-interface/ui_fonts.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t kTitleLimit = 30;
constexpr std::size_t kTitleHead = 10;
constexpr std::size_t kTitleTail = 27;
constexpr std::uint32_t kCommaFrameRateKind = 5;
constexpr Canvas_color kCounterGrey{162 / 255.0f, 166 / 255.0f, 166 / 255.0f, 1.0f};
constexpr float kCounterTextSize = 11.0f;
// The information text's badge: white letters on the red of a warning,
// whatever the theme.
constexpr float kInfoTextSize = 10.0f;
constexpr float kInfoTextMargin = 4.0f;
constexpr float kInfoTextPadding = 3.0f;
constexpr Canvas_color kInfoBadgeColor{0.75f, 0.12f, 0.1f, 1.0f};
constexpr Canvas_color kInfoLetterColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::int32_t kTimelinePaneTheme = 71;
constexpr std::int32_t kCounterFieldTheme = 95;
constexpr float kTransportHeight = 40;
constexpr float kPanelPaneWidth = 425;
constexpr float kPaneGap = 5;
constexpr float kMeterWidth = 80, kMeterHeight = 14;
// The transport pane's margins, in pixels: left and right of each control.
constexpr float kRehearsalFontSize = 15.0f;
constexpr float kRehearsalMarginLeft = 19.0f;
constexpr float kRehearsalMarginRight = 5.0f;
constexpr float kButtonMarginLeft = 5.0f;
constexpr float kButtonMarginRight = 5.0f;
constexpr float kTempoButtonMarginRight = 1.0f;  // the tempo button sits close to the metronome
constexpr float kMetronomeMarginRight = 9.0f;
constexpr float kCounterOuterMargin = 7.0f;  // before the first field, after the last
constexpr float kCounterFieldMargin = 5.0f;
constexpr float kMeterMarginRight = 5.0f;
// Meter colours of the surface: unlit, then the gradient's two ends.
constexpr std::array<int, 3> kMeterUnlit{50, 63, 65};
constexpr std::array<int, 3> kMeterLow{69, 88, 100};
constexpr std::array<int, 3> kMeterHigh{176, 225, 255};

// The values go left, top, right, bottom, so 8, 7, 0, 0 means 8 on the left and 7 above.
void setMargins(UI_boundary& b, float left, float top, float right, float bottom)
{
    b.m_margin_left = left;
    b.m_margin_top = top;
    b.m_margin_right = right;
    b.m_margin_bottom = bottom;
}

// Accepts a null area, so callers can pass controls that have not been built.
void markChanged(UI_interface_area* area)
{
    if (area)
        area->setInvalidatedWithMargin(0, true);
}

// Selects or deselects the area's items when the look changes; true when it did.
bool setOn(UI_interface_area* area, bool on)
{
    // A missing area or an unchanged look returns early. syncFromState sets many buttons on each
    // run, and this keeps the unchanged ones from being redrawn.
    if (!area || area->isSelected() == on)
        return false;
    if (on)
        area->selectAll();
    else
        area->deselectAll();
    markChanged(area);
    return true;
}

// Works like setOn for the highlight, which is held apart from the selection. The metronome button
// uses both at once, for playback and for recording, and so has four looks.
bool setHighlighted(UI_interface_area* area, bool on)
{
    if (!area || area->isHighlighted() == on)
        return false;
    if (on)
        area->highlightAll();
    else
        area->unhighlightAll();
    markChanged(area);
    return true;
}

// Seconds of a timecode at its kind, and back, through its frame count.
double timecodeSeconds(const Score_timecode& time, std::int32_t kind)
{
    // A kind with no frame rate gives 0 seconds instead of a division by zero.
    const std::uint32_t fps = timecodeFramesPerSecond(kind);
    return fps == 0 ? 0.0 : double(time.toFrames(kind)) / double(fps);
}

}  // namespace

ustring shortenedTitle(const ustring& title)
{
    if (title.size() <= kTitleLimit)
        return title;
    // The title is longer than 30 characters here, so taking 27 from its size cannot wrap below
    // zero.
    return title.substr(0, kTitleHead) + u"..." + title.substr(title.size() - kTitleTail);
}

// Fields 0 to 3 are hours, minutes, seconds and frames, and each text but the last carries the
// separator that follows it. The values 1, 2, 3 and 4 give "01:", "02:", "03." and "04", with a
// comma in place of the dot for the comma frame rate.
ustring counterFieldText(std::int32_t field, std::uint32_t value, std::uint32_t frame_rate_kind)
{
    const char* format = "%02u";
    if (field < 2)
        format = "%02u:";
    else if (field == 2)
        format = frame_rate_kind == kCommaFrameRateKind ? "%02u," : "%02u.";
    // Room for the longest case: ten digits, a separator and the terminating zero make 12.
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return utf8StringToWide(text);
}

// The counter font is set once here, because buildTransport and setCounterField both use it and
// the fields would change their look if the two differed.
UI_toolbar::UI_toolbar() : UI_interface(true)
{
    m_counter_font.m_font_family = uiFontForLanguage();
    m_counter_font.m_font_size = kCounterTextSize;
}

UI_toolbar::~UI_toolbar() = default;

// ---- what the window pushes in

void UI_toolbar::setPartName(const ustring& name)
{
    if (name == m_part_name)
        return;
    m_part_name = name;
    invalidate();
}

// Just the shortened form is kept; the full title cannot be had back from m_title.
void UI_toolbar::setTitle(const ustring& title)
{
    m_title = shortenedTitle(title);
    requestAreaUpdate();
}

void UI_toolbar::setInfoText(const ustring& text)
{
    // Pushed with every transport refresh: an equal text draws nothing anew.
    if (text == m_info_text)
        return;
    m_info_text = text;
    requestAreaUpdate();
    invalidate();
}

void UI_toolbar::setViewInfo(const Ply_display& record, bool force)
{
    // A record with neither tempo is dropped, even when force is set.
    if (record.tempo == 0 && record.score_tempo == 0)
        return;
    // Once set, the flag stays until updateAreas has run, so a later unforced call cannot cancel a
    // pending full rewrite.
    if (!m_force)
        m_force = force;
    // The arrival time is taken for a changed record alone. refresh counts on from that time, so
    // stamping a repeated record anew would make the running counter jump back.
    if (!sameDisplay(record, m_current)) {
        m_current = record;
        m_has_record = true;
        m_record_time = s_clock();
    } else if (!m_force) {
        return;
    }
    requestAreaUpdate();
    requestStateSync();
}

void UI_toolbar::setTimelineMarkers(std::vector<std::int32_t> markers, std::vector<ustring> labels)
{
    // Before buildContents there is no ruler to take the markers, and they are dropped.
    if (!m_timeline)
        return;
    // setMarkers stores the lists without placing ticks, so layoutTicks has to follow before
    // positions are set or the ruler is drawn.
    m_timeline->setMarkers(std::move(markers), std::move(labels));
    m_timeline->layoutTicks();
    markChanged(m_timeline.get());
    flushAreaInvalidations();
}

void UI_toolbar::setTimelinePositions(std::int32_t current, std::int32_t first, std::int32_t last)
{
    if (!m_timeline)
        return;
    // setPositions reports whether an x moved, so an unchanged needle and gauge cost no redraw.
    if (m_timeline->setPositions(current, first, last))
        markChanged(m_timeline.get());
    flushAreaInvalidations();
}

// Fills the indexed colours for the meter: index 0 is the unlit colour, and the gradient starts at
// 1 with t = 0, the low colour itself. At index 22, t is 21 / 63, a third of the way, so red goes
// from 69 towards 176 and reaches about 105 of 255.
void UI_toolbar::prepareCanvas(Canvas_output* canvas)
{
    if (!canvas)
        return;
    const auto channel = [](int v) { return float(v) / 255.0f; };
    canvas->setIndexedColor(0, {channel(kMeterUnlit[0]), channel(kMeterUnlit[1]), channel(kMeterUnlit[2]), 1.0f});
    for (int i = 1; i <= kMeterTopColor; ++i) {
        const float t = float(i - 1) / 63.0f;
        const auto blend = [&](std::size_t c) {
            return channel(kMeterLow[c]) + t * (channel(kMeterHigh[c]) - channel(kMeterLow[c]));
        };
        canvas->setIndexedColor(i, {blend(0), blend(1), blend(2), 1.0f});
    }
}

// ---- building

std::shared_ptr<UI_interface_area> UI_toolbar::makeImageButton(UI_interface_layout& pane, Canvas_output* canvas,
                                                               std::int32_t command, const char16_t* normal,
                                                               const char16_t* selected, const char16_t* highlighted,
                                                               const char16_t* selected_highlighted)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_draw_background = false;
    area->m_layout_mode = kAreaStacked;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    // A missing canvas or name gives a null image, which lets callers pass nullptr for looks they
    // have no picture for.
    const auto image = [canvas](const char16_t* name) -> const Canvas_image_record* {
        return canvas && name ? canvas->imageNamed(ustring(name)) : nullptr;
    };
    auto item = std::make_shared<UI_item_image>(canvas);
    item->setImage(image(normal));
    item->setSelectedImage(image(selected));
    item->setHighlightedImage(image(highlighted));
    item->setSelectedHighlightedImage(image(selected_highlighted));
    // Has to come after the four setters, since several callers leave some of the pictures null.
    item->deriveMissingImages(canvas);
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    setMargins(*item, 1.5f, 1.5f, 1.5f, 1.5f);
    area->addItem(item);
    area->m_uicmd = command;
    area->setSelectableAll(true);
    // The pane and the returned pointer share the area, so a button kept in a member stays
    // reachable for later changes of look.
    pane.addArea(area);
    return area;
}

// Makes the rehearsal button and the four counter fields. setText gets the same colour three
// times, so the letters keep one colour in the different looks.
std::shared_ptr<UI_interface_area> UI_toolbar::makeTextArea(UI_interface_layout& pane, Canvas_output* canvas,
                                                            const ustring& text, const Canvas_fontspec& font,
                                                            const Canvas_color& color)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_draw_background = false;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    area->setClickableHorzPadding(3);
    area->setClickableVertPadding(3);
    auto item = std::make_shared<UI_item_text>(canvas);
    item->m_shadow_color = {0, 0, 0, 0.8f};
    item->m_shadow_offset = 0.15f;
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    item->setText(canvas, font, color, color, color, text);
    area->addItem(item);
    pane.addArea(area);
    return area;
}

// Controls are added in the order in which they stand in the pane: the rehearsal button, the
// picture buttons in the order of the table, the four counter fields, then the meter.
void UI_toolbar::buildTransport(Canvas_output* canvas)
{
    UI_interface_layout pane;
    pane.m_fixed_width = true;
    pane.m_has_height_limits = true;
    pane.m_min_height = pane.m_max_height = kTransportHeight;
    pane.m_vertical_align = 2;
    if (canvas) {
        // Places 3, 4 and 5 take the left end, the centre and the right end of the background.
        pane.m_frame_images[3] = canvas->imageNamed(u"Toolbar/transport_bkg_left.png");
        pane.m_frame_images[4] = canvas->imageNamed(u"Toolbar/transport_bkg_center.png");
        pane.m_frame_images[5] = canvas->imageNamed(u"Toolbar/transport_bkg_right.png");
    }
    m_rehearsal_button =
        makeTextArea(pane, canvas, u"R", {u"QelPalette", u"", kRehearsalFontSize, false, false}, kCounterGrey);
    m_rehearsal_button->m_uicmd = kToolbarRehearsalMarks;
    setMargins(*m_rehearsal_button, kRehearsalMarginLeft, 0, kRehearsalMarginRight, 0);
    struct Transport_button {
        // Points at the member that is to keep the button, so the loop can create the area and
        // store it in one step.
        std::shared_ptr<UI_interface_area>* kept;
        std::int32_t command;
        const char16_t *normal, *selected, *highlighted, *both;
        float right;
    };
    const Transport_button buttons[] = {
        {&m_step_button, kToolbarStepTime, u"Toolbar/transport_steptime_off.png", u"Toolbar/transport_steptime_on.png",
         nullptr, nullptr, kButtonMarginRight},
        {&m_tempo_button, kToolbarTempoRecord, u"Toolbar/transport_recordstempo_off.png",
         u"Toolbar/transport_recordstempo_on.png", nullptr, nullptr, kTempoButtonMarginRight},
        {&m_metronome_button, kToolbarMetronome, u"Toolbar/transport_metro_playoff_recoff.png",
         u"Toolbar/transport_metro_playon_recoff.png", u"Toolbar/transport_metro_playoff_recon.png",
         u"Toolbar/transport_metro_playon_recon.png", kMetronomeMarginRight},
        {&m_rewind_button, kToolbarRewind, u"Toolbar/transport_rewind_off.png", u"Toolbar/transport_rewind_on.png",
         nullptr, nullptr, kButtonMarginRight},
        {&m_stop_button, kToolbarStop, u"Toolbar/transport_stop_off.png", u"Toolbar/transport_stop_on.png", nullptr,
         nullptr, kButtonMarginRight},
        {&m_play_button, kToolbarPlay, u"Toolbar/transport_play_off.png", u"Toolbar/transport_play_on.png", nullptr,
         nullptr, kButtonMarginRight},
        {&m_record_button, kToolbarRecord, u"Toolbar/transport_record_off.png", u"Toolbar/transport_record_on.png",
         nullptr, nullptr, kButtonMarginRight},
    };
    for (const Transport_button& b : buttons) {
        *b.kept = makeImageButton(pane, canvas, b.command, b.normal, b.selected, b.highlighted, b.both);
        setMargins(**b.kept, kButtonMarginLeft, 0, b.right, 0);
        (*b.kept)->m_is_sticky = true;  // the state sets their look, not the click
    }
    // Left and right margin of each field. The inner fields have no left margin, so the gap
    // between two fields is the 5 pixels of the left one's right margin.
    const float counter_margins[4][2] = {{kCounterOuterMargin, kCounterFieldMargin},
                                         {0, kCounterFieldMargin},
                                         {0, kCounterFieldMargin},
                                         {0, kCounterOuterMargin}};
    for (std::size_t i = 0; i < m_counter.size(); ++i) {
        // The fields start at zero but take the separator from the current frame rate kind.
        // updateAreas fills in the real values once a record has come.
        m_counter[i] = makeTextArea(pane, canvas, counterFieldText(std::int32_t(i), 0, m_current.frame_rate_kind),
                                    m_counter_font, kCounterGrey);
        m_counter[i]->m_uicmd = kCommandNone;
        setMargins(*m_counter[i], counter_margins[i][0], 0, counter_margins[i][1], 0);
    }
    m_meter = std::make_shared<UI_mixer_meter>(canvas);
    m_meter->setBounds(canvas, {0, 0, kMeterWidth, kMeterHeight});
    m_meter->m_width = kMeterWidth;
    m_meter->m_height = kMeterHeight;
    m_meter->m_keep_bounds = true;
    m_meter->m_uicmd = kToolbarMeter;
    m_meter->m_horizontal = true;
    m_meter->m_fill_color[0] = {16 / 255.0f, 16 / 255.0f, 16 / 255.0f, 1.0f};
    m_meter->m_margin_right = kMeterMarginRight;
    m_meter->m_layout_vertalign = 2;
    pane.addArea(m_meter);

    // A mixer strip for the master track drives the toolbar's meter, so level readings take the
    // same way as in a strip of the mixer. The track reference is set by hand first and so is
    // there without a document too.
    UI_mixer_strip master;
    master.m_kind = kStripMaster;
    master.m_track.m_track_ref = kMasterTrackRef;
    if (m_document)
        getTrack(*m_document, kMasterTrackRef, master.m_track);
    // The strip and the toolbar share one meter; levels that refresh applies to the strip show up
    // here.
    master.m_meter = m_meter;
    // Cleared first, so building again leaves a single strip, which refresh reaches through
    // front().
    m_master.clear();
    m_master.m_strips.push_back(master);
    // The size before the push is the index the pane will get: after the timeline and undo panes
    // it is 2.
    m_transport_pane = std::int32_t(m_panes.size());
    m_panes.push_back(std::move(pane));
}

// The minimum and maximum width are equal, so the pane keeps 425 pixels whichever of its buttons
// are hidden. placePanes uses its left edge as the limit for the transport pane.
void UI_toolbar::buildPanelButtons(Canvas_output* canvas)
{
    UI_interface_layout pane;
    pane.m_has_width_limits = true;
    pane.m_min_width = pane.m_max_width = kPanelPaneWidth;
    pane.m_vertical_align = 2;
    pane.m_align = 3;
    struct Panel_button {
        std::shared_ptr<UI_interface_area>* kept;
        std::int32_t command;
        const char16_t *normal, *selected;
        float left, right;
    };
    const Panel_button buttons[] = {
        {&m_hand_zoom_button, kToolbarHandwritingZoom, u"Toolbar/HandwritingZoomOff.png",
         u"Toolbar/HandwritingZoomOn.png", 0, 0},
        {&m_hand_button, kToolbarHandwriting, u"Toolbar/toolbar_handwriting_off.png",
         u"Toolbar/toolbar_handwriting_on.png", 0, 5},
        {&m_piano_button, kToolbarPiano, u"Toolbar/toolbar_piano_off.png", u"Toolbar/toolbar_piano_on.png", 0, 0},
        {&m_drumpad_button, kToolbarDrumPad, u"Toolbar/toolbar_drumpad_off.png", u"Toolbar/toolbar_drumpad_on.png", 0,
         3},
        {&m_fretboard_button, kToolbarFretboard, u"Toolbar/toolbar_fretboard_off.png",
         u"Toolbar/toolbar_fretboard_on.png", 0, 0},
        {&m_chordlib_button, kToolbarChordLibrary, u"Toolbar/toolbar_chordlib_off.png",
         u"Toolbar/toolbar_chordlib_on.png", 4, 35},
        {&m_setup_button, kToolbarScoreSetup, u"Toolbar/toolbar_score_setup_off.png",
         u"Toolbar/toolbar_score_setup_on.png", 0, 3},
        {&m_mixer_button, kToolbarMixer, u"Toolbar/toolbar_mixer_off.png", u"Toolbar/toolbar_mixer_on.png", 3, 8},
    };
    for (const Panel_button& b : buttons) {
        *b.kept = makeImageButton(pane, canvas, b.command, b.normal, b.selected, nullptr, nullptr);
        setMargins(**b.kept, b.left, 0, b.right, 0);
        (*b.kept)->m_is_sticky = true;
    }
    // Starts hidden; syncFromState shows it in handwriting mode or while the handwriting view is
    // on.
    m_hand_zoom_button->m_hidden = true;
    m_panel_pane = std::int32_t(m_panes.size());
    m_panes.push_back(std::move(pane));
}

// The timeline pane has to be added first, because placePanes and drawInfoText take it as
// m_panes[0]. The other panes that are needed later are found through the indexes stored while
// building.
void UI_toolbar::buildContents(const void*, Canvas_output* canvas)
{
    // Both texts are emptied by a rebuild and stay so until they are set again.
    m_title.clear();
    m_info_text.clear();
    m_panes.clear();
    // -1 means not built, and placePanes treats it as a missing pane.
    m_transport_pane = m_perform_pane = m_panel_pane = -1;

    UI_interface_layout timeline_pane;
    timeline_pane.m_weight = 1;
    if (canvas) {
        timeline_pane.m_fill = true;
        timeline_pane.m_fill_color = canvas->colorForId(kTimelinePaneTheme);
    }
    m_timeline = std::make_shared<UI_timeline>(canvas);
    m_timeline->setImages(canvas);
    m_timeline->m_use_grp_bounds = true;
    m_timeline->m_layout_vertalign = 1;
    timeline_pane.addArea(m_timeline);
    timeline_pane.numberAreas(canvas);
    m_panes.push_back(std::move(timeline_pane));

    UI_interface_layout undo_pane;
    undo_pane.m_fixed_width = true;
    undo_pane.m_vertical_align = 2;
    auto undo = makeImageButton(undo_pane, canvas, kToolbarUndo, u"Toolbar/toolbar_undo_off.png",
                                u"Toolbar/toolbar_undo_on.png", nullptr, nullptr);
    setMargins(*undo, 8, 7, 0, 0);
    auto redo = makeImageButton(undo_pane, canvas, kToolbarRedo, u"Toolbar/toolbar_redo_off.png",
                                u"Toolbar/toolbar_redo_on.png", nullptr, nullptr);
    setMargins(*redo, 0, 8, 5, 0);
    m_panes.push_back(std::move(undo_pane));

    buildTransport(canvas);

    UI_interface_layout perform_pane;
    perform_pane.m_fixed_width = true;
    perform_pane.m_vertical_align = 2;
    const Ply_control* dispatcher = getDispatcher();
    // One place holds either of two buttons. Later code tells them apart by m_uicmd, so that the
    // toggling and the performance look are left off the ReWire button.
    if (dispatcher && dispatcher->rewireAvailable())
        m_perform_button = makeImageButton(perform_pane, canvas, kToolbarReWire, u"Toolbar/toolbar_rewire_on.png",
                                           nullptr, nullptr, nullptr);
    else
        m_perform_button = makeImageButton(perform_pane, canvas, kToolbarPerformMode, u"Toolbar/toolbar_stempo_off.png",
                                           u"Toolbar/toolbar_stempo_on.png", nullptr, nullptr);
    setMargins(*m_perform_button, 20, 7, 0, 0);
    m_perform_pane = std::int32_t(m_panes.size());
    m_panes.push_back(std::move(perform_pane));

    buildPanelButtons(canvas);

    if (canvas)
        m_counter_field_color = canvas->colorForId(kCounterFieldTheme);
    rebuildTooltips(canvas, false);
    // The fields were just rebuilt with zeros while m_shown may still equal m_current. Without the
    // flag, updateAreas would find no difference and leave the zeros standing.
    m_force = true;
    updateAreas(canvas);
}

// ---- layout

void UI_toolbar::layout(Canvas_output* canvas)
{
    // Which controls are hidden is settled before the base layout, so that the panes are measured
    // with the right set. A narrow toolbar loses the counter and the meter, each below its own
    // minimum width.
    if (!m_panes.empty()) {
        for (auto& field : m_counter)
            if (field)
                field->m_hidden = m_width < kToolbarCounterMinWidth;
        if (m_meter)
            m_meter->m_hidden = m_width < kToolbarMeterMinWidth;
    }
    UI_interface::layout(canvas);
    // Corrects frames that the base layout has just worked out, so it has to run after it.
    placePanes(canvas);
}

// Gives the ruler its whole pane, then moves the transport pane clear of the panel buttons and
// puts the performance pane to the left of it. The order matters, since the last step uses the
// transport pane's final x.
void UI_toolbar::placePanes(Canvas_output* canvas)
{
    // Gives null for an index that is negative or past the end.
    const auto pane = [this](std::int32_t index) -> UI_interface_layout* {
        return index >= 0 && std::size_t(index) < m_panes.size() ? &m_panes[std::size_t(index)] : nullptr;
    };
    if (!m_panes.empty() && m_timeline)
        m_timeline->setBounds(canvas, m_panes[0].m_frame);
    UI_interface_layout* transport = pane(m_transport_pane);
    UI_interface_layout* buttons = pane(m_panel_pane);
    if (!transport || !buttons)
        return;
    UI_rect t = transport->m_frame;
    const float limit = buttons->m_frame.x - kPaneGap;
    // With the panel pane at 900 the limit is 895. A transport pane 400 wide at 550 would end at
    // 950, so it moves to 495; one that ends before the limit stays where it is.
    if (t.x + t.width > limit)
        t.x = limit - t.width;
    t.y = -t.height;
    transport->setFrame(t.x, t.y, t.width, t.height);
    // Setting the frame alone moves the pane; this places its areas in the new frame.
    transport->scaleAndPlace(canvas);
    if (UI_interface_layout* perform = pane(m_perform_pane)) {
        UI_rect p = perform->m_frame;
        // With the transport pane at 495 and a performance pane 60 wide, x is 495 - 5 - 60 = 430.
        // The height and y stay as laid out.
        p.x = t.x - kPaneGap - p.width;
        perform->setFrame(p.x, p.y, p.width, p.height);
        perform->scaleAndPlace(canvas);
    }
}

void UI_toolbar::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    // The meter's indexed colours have to be on the canvas before the areas are drawn.
    prepareCanvas(canvas);
    UI_interface::draw(canvas, rect, overlayPass);
    // Drawn after the areas, so the badge lies over the ruler, and left out of the overlay pass so
    // that it is not painted twice.
    if (!overlayPass)
        drawInfoText(canvas);
}

// The information text as a red badge with white letters, right-aligned in
// the timeline pane and ending before the transport pane, its text cut with
// an ellipsis to the room there; nothing when not even the ellipsis fits.
void UI_toolbar::drawInfoText(Canvas_output* canvas)
{
    if (!canvas || m_info_text.empty() || m_panes.empty() || !m_timeline)
        return;
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = kInfoTextSize;
    Canvas_style_ref* style = canvas->getStyleRef(font);
    if (!style)
        return;
    const UI_rect& timeline = m_panes[0].m_frame;
    float right = timeline.x + timeline.width - kInfoTextMargin;
    // The badge ends at whichever comes first, the end of the timeline pane less its margin or the
    // gap before the transport pane.
    if (m_transport_pane >= 0 && std::size_t(m_transport_pane) < m_panes.size())
        right = std::min(right, m_panes[std::size_t(m_transport_pane)].m_frame.x - kPaneGap);
    // The width left for letters. With the timeline pane at 0 and right at 490, it is 490 - 4 - 6
    // = 480.
    const float room = right - (timeline.x + kInfoTextMargin) - 2 * kInfoTextPadding;
    ustring text = m_info_text;
    // The first measurement is of the whole text without an ellipsis, so a text that just fits is
    // not cut.
    Canvas_text_bounds ink = canvas->measureTextImage(style, text);
    // Takes one character off the end at a time and measures the rest with the ellipsis. The loop
    // also ends at an empty text, where ink is the ellipsis alone; the next test then decides
    // whether that fits.
    while (ink.right - ink.left > room && !text.empty()) {
        text.pop_back();
        ink = canvas->measureTextImage(style, text + u"\u2026");
    }
    if (ink.right - ink.left > room)
        return;
    // The text differs from the original exactly when something was cut.
    if (text != m_info_text)
        text += u"\u2026";
    const float width = ink.right - ink.left + 2 * kInfoTextPadding;
    const float height = kInfoTextSize + 2 * kInfoTextPadding;
    // Centres the badge in the pane: its height is 10 + 6 = 16, so in a pane 40 high it starts 12
    // from the pane's edge.
    const float top = timeline.y + (timeline.height - height) / 2;
    canvas->setFillColorRGBA(kInfoBadgeColor);
    canvas->fillRect(right - width, top, width, height);
    canvas->setFillColorRGBA(kInfoLetterColor);
    // Taking off ink.left puts the visible edge of the first letter at the padding, even where the
    // letter starts before or after its text position.
    canvas->textPos(right - width + kInfoTextPadding - ink.left, top + kInfoTextPadding, 1.0f);
    canvas->showTextWithFont(font, text);
}

// ---- pointer

void UI_toolbar::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    // The ruler and the meter handle their clicks here and return, so the base class does not see
    // them.
    if (m_timeline && m_timeline->hitTest(x, y, nullptr)) {
        // markerAt counts x from the ruler's left edge, as the tick positions do.
        m_clicked_marker = m_timeline->markerAt(x - m_timeline->m_internal_loc.x);
        // The marker travels through the state by way of applyToState, so this request goes out
        // before the command that needs the marker.
        requestApplyToState();
        requestCommand(mode != 0 ? kToolbarGoTo : kToolbarJumpToMarker);
        return;
    }
    if (m_meter && !m_meter->m_hidden && m_meter->hitTest(x, y, nullptr)) {
        // A click on the meter resets the master track's clip mark and posts no command.
        if (Ply_control* dispatcher = getDispatcher())
            dispatcher->resetMeterClip(std::int32_t(kMasterTrackRef));
        return;
    }
    UI_interface::onPointerDown(x, y, clicks, mode);
    // Flips the performance button's look at once, without waiting for the state. The sync
    // requested when the pointer is released then sets it to what the state says.
    if (m_perform_button && m_perform_button->m_uicmd == kToolbarPerformMode &&
        m_perform_button->hitTest(x, y, nullptr)) {
        if (!m_perform_button->isSelected()) {
            m_perform_button->selectAll();
        } else {
            m_perform_button->deselectAll();
        }
        invalidate();
    }
}

void UI_toolbar::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
    // Brings the buttons back to the state's look after a click, including one that changed
    // nothing.
    requestStateSync();
}

void UI_toolbar::applyToState(UI_state* state, UI_preferences*)
{
    if (state)
        state->entry().setTimelineClickedMarker(std::uint32_t(m_clicked_marker));
}

// ---- what the toolbar shows

void UI_toolbar::setCounterField(Canvas_output* canvas, std::int32_t field, std::uint32_t value,
                                 std::uint32_t frame_rate_kind)
{
    // field is used as an index and has to be from 0 to 3, as the callers here pass it.
    UI_interface_area* area = m_counter[std::size_t(field)].get();
    UI_item_text* text = area ? area->firstTextItem() : nullptr;
    // Before the transport pane is built there is no text to change.
    if (!text)
        return;
    text->setFontAndText(canvas, m_counter_font, counterFieldText(field, value, frame_rate_kind));
    text->setColors(kCounterGrey);
    // The fields are made without background and border, so their coloured box appears from the
    // first value on.
    area->m_draw_background = area->m_draw_border = true;
    area->m_fill_color[0] = m_counter_field_color;
    area->m_border_color[0] = m_counter_field_color;
    markChanged(area);
}

// Writes just the fields that differ from the last record shown. Going from 00:01:59.24 to
// 00:02:00.00 rewrites minutes, seconds and frames and leaves the hours alone.
void UI_toolbar::updateAreas(Canvas_output* canvas)
{
    if (m_has_record) {
        const Score_timecode& now = m_current.timecode;
        const Score_timecode& shown = m_shown.timecode;
        const std::uint32_t kind = m_current.frame_rate_kind;
        // A new frame rate kind can change the separator after the seconds even when the numbers
        // are equal, so the four fields are rewritten.
        const bool all = m_force || kind != m_shown.frame_rate_kind;
        const std::uint32_t values[4] = {now.m_hours, now.m_minutes, now.m_seconds, now.m_frames};
        const std::uint32_t before[4] = {shown.m_hours, shown.m_minutes, shown.m_seconds, shown.m_frames};
        for (std::int32_t field = 0; field < 4; ++field)
            if (all || values[field] != before[field])
                setCounterField(canvas, field, values[field], kind);
    }
    m_force = false;
    // Set after the comparison above, which needs the old values.
    m_shown = m_current;
    flushAreaInvalidations();
}

void UI_toolbar::refresh()
{
    if (Ply_control* dispatcher = getDispatcher()) {
        std::vector<MeterReading> readings;
        // When no readings can be copied the refresh ends here, before the counter.
        if (!dispatcher->copyMeters(readings))
            return;
        // The levels belong to the document that is playing, so a toolbar for another document
        // leaves its meter alone.
        if (m_document && dispatcher->playingDocument() == m_document->documentId()) {
            for (const MeterReading& reading : readings)
                if (reading.updated && reading.track_ref == std::int32_t(kMasterTrackRef) && !m_master.m_strips.empty())
                    m_master.m_strips.front().applyLevels(reading);
        }
    }
    // Records do not come for every frame, so the counter runs on by the clock while playing. A
    // playback that waits stands still.
    if (m_has_record && m_state_playing && !m_state_play_waiting) {
        const std::int32_t kind = std::int32_t(m_current.frame_rate_kind);
        const std::uint32_t fps = timecodeFramesPerSecond(kind);
        if (fps != 0) {
            // Kept from going below zero, since a negative time could not be turned into an
            // unsigned frame count.
            const double elapsed = std::max(0.0, s_clock() - m_record_time);
            const double seconds = timecodeSeconds(m_current.timecode, kind) + elapsed;
            Score_timecode running;
            // At 25 frames a second, a record of 10 seconds and 0.5 seconds elapsed give 262.5,
            // cut to frame 262, which is 10 seconds and 12 frames.
            running.setFromFrames(std::uint32_t(seconds * double(fps)), kind);
            // Hours and minutes are written when they have moved on from the record; seconds and
            // frames are written on each refresh.
            const Score_timecode& base = m_current.timecode;
            if (running.m_hours != base.m_hours)
                setCounterField(nullptr, 0, running.m_hours, std::uint32_t(kind));
            if (running.m_minutes != base.m_minutes)
                setCounterField(nullptr, 1, running.m_minutes, std::uint32_t(kind));
            setCounterField(nullptr, 2, running.m_seconds, std::uint32_t(kind));
            setCounterField(nullptr, 3, running.m_frames, std::uint32_t(kind));
        }
    }
    flushAreaInvalidations();
    flushOverlayInvalidations();
}

void UI_toolbar::syncFromState(UI_state* state)
{
    if (!state)
        return;
    // Kept in members because refresh runs without the state and decides by these two whether the
    // counter moves.
    m_state_playing = state->modes().isPlaying();
    m_state_play_waiting = state->modes().playWaiting();
    const std::uint32_t mode = state->modes().mode();
    if (m_timeline && m_timeline->setPositions(std::int32_t(state->modes().playPos().m_marker),
                                               std::int32_t(state->pointer().firstVisibleMarker()),
                                               std::int32_t(state->pointer().lastVisibleMarker())))
        markChanged(m_timeline.get());
    // The window plays in 'perf' whether play or the performance button
    // started it: a performance is the playback that waits for triggers.
    const bool perform = mode == kModePerform && state->modes().isTriggering();
    // A ReWire button in this place does not follow the performance mode.
    if (m_perform_button && m_perform_button->m_uicmd == kToolbarPerformMode)
        setOn(m_perform_button.get(), perform);
    setHighlighted(m_tempo_button.get(), perform);
    // Without a document these transport buttons keep the look they have.
    if (m_document) {
        setOn(m_step_button.get(), mode == kModeStep);
        setOn(m_tempo_button.get(), mode == kModeTempoDub);
        setOn(m_metronome_button.get(), state->modes().metronomeInPlayback());
        setHighlighted(m_metronome_button.get(), state->modes().metronomeInRecord());
        // Play is lit for plain playback alone: not while waiting for triggers, which is the
        // performance button's look, and not in the recording and dubbing modes listed.
        setOn(m_play_button.get(),
              state->modes().isPlaying() && !state->modes().isTriggering() &&
                  !uiModeIn(mode, {kModeRecordEngaged, kModeRecord, kModeTempoDub, kModeVelocityDub}));
        setOn(m_record_button.get(), mode == kModeRecordEngaged || mode == kModeRecord);
    }
    setOn(m_setup_button.get(), mode == kModePartsControl);
    const bool zoom = state->modes().handwritingView();
    // Without a document these buttons are switched off, whatever the state says.
    const auto panel = [this](UI_interface_area* area, bool on) { setOn(area, on && m_document); };
    panel(m_hand_button.get(), mode == kModeHandwriting || zoom);
    panel(m_fretboard_button.get(), state->modes().showDockedFretboard());
    panel(m_piano_button.get(), state->modes().showDockedPiano());
    panel(m_chordlib_button.get(), state->modes().showDockedChordLibrary());
    panel(m_drumpad_button.get(), state->modes().showDockedDrumpad());
    if (m_hand_zoom_button) {
        setOn(m_hand_zoom_button.get(), zoom);
        const bool shown = mode == kModeHandwriting || zoom;
        // Equal values mean the button is hidden though it should show, or the reverse. Layout is
        // requested just for such a change, not on each sync.
        if (m_hand_zoom_button->m_hidden == shown) {
            m_hand_zoom_button->m_hidden = !shown;
            requestLayout();
        }
    }
    flushAreaInvalidations();
}
