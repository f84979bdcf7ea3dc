/*
 * Owns the panels laid over a score window, places them, routes the pointer to them and switches
 * them with the window's mode. m_panels owns them in drawing order, back to front, while
 * m_pointer_panels lists those that take input and is searched from its end, so the frontmost gets
 * the press. The named members are plain pointers into m_panels. build comes first; setSize has to
 * precede layout, and setViewTransform the coordinate conversions. updateVisibility derives from
 * the mode what is shown, and the pointer, action and selection methods bring in later changes.
 */
#include "ui-guis/panel_set/ui_interfaces.h"

#include "core/core_enum_codes.h"
#include "ui-guis/palettes/ui_instrument_palette.h"
#include "ui-guis/palettes/ui_palette.h"
#include "ui-guis/palettes/ui_parts_ctl.h"
#include "ui-guis/palettes/ui_playlink_palette.h"
#include "ui-guis/panels/ui_launch_screen.h"
#include "ui-guis/panels/ui_mode_popup.h"
#include "ui-guis/panels/ui_perform_hud.h"
#include "ui-guis/panels/ui_playlist.h"
#include "ui-guis/panels/ui_pref_record.h"
#include "ui-guis/panels/ui_text_format.h"
#include "ui-interface/ui_background.h"
#include "ui-interface/ui_fonts.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <algorithm>

namespace {

constexpr float kPaletteWidth = 684;
constexpr float kPaletteHeight = 76;
constexpr float kPlaylinkWidth = 315;
constexpr float kPlaylinkRowHeight = 30;
constexpr float kRecordWidth = 240;
constexpr float kRecordHeight = 185;
constexpr std::int32_t kCommandScoreSetup = ENUM_UI_COMMAND_OPSS;
constexpr float kTextFormatWidth = 275;
constexpr float kTextFormatHeight = 80;
constexpr float kLaunchWidth = 700;
constexpr float kLaunchHeight = 550;
constexpr float kHudWidth = 400;
constexpr float kHudHeight = 200;
constexpr float kHudInset = 5;
// Panel coordinates run up from the view's top edge at 0 to its lower edge at
// -height. The mode strip lies along the top.
constexpr float kModeStripTop = -23;
constexpr float kModeStripHeight = 18;
constexpr float kModeStripFontSize = 12.0f;
// The instrument palettes start this far above the link palette, end this
// far below the mode strip, and never reach lower than this above the view's
// lower edge.
constexpr float kInstrumentPaletteGap = 24;
constexpr float kInstrumentPaletteClearance = 10;
constexpr float kInstrumentPaletteLowest = 5;
constexpr float kRecordTop = -165;
// The continuous view's margin shadow reaches past the view's lower edge
// and above its top; it starts this far left of the margin, and parks out of
// sight left of the view.
constexpr float kMarginShadowWidth = 140;
constexpr float kMarginShadowBelow = 15;
constexpr float kMarginShadowAbove = 40;
constexpr float kMarginShadowLead = 120;
// Minus the shadow's width, so that its right edge lies on the view's left edge at 0.
constexpr float kMarginShadowParked = -140;
constexpr float kTopShadowHeight = 40;
// The redraw of a panel in window coordinates reaches this far past the
// damage, for borders drawn over the edge of an area.
constexpr float kWindowSpaceDamageMargin = 2;
// The floating palette opens left of and below the point it was asked for;
// its tiers' popups reach past its frame either side, and it keeps them in
// the view, lifted when it would fall below the lower edge.
constexpr float kFloatingLeadX = 140;
constexpr float kFloatingDropY = 100;
constexpr float kFloatingPopupReach = 60;
// 684 + 2 * 60 = 804 pixels: the width that showFloatingPalette tries to keep inside the view.
constexpr float kFloatingReachWidth = kPaletteWidth + 2 * kFloatingPopupReach;
constexpr float kFloatingLift = 200;
// The palette tiers that step entry (the durations) and the chord modes pin
// open.
constexpr std::int32_t kDurationsTier = 3;
constexpr std::int32_t kChordTier = 7;
// The kinds the link palette can offer, in its order.
constexpr std::int32_t kInstrumentPaletteKinds[] = {
    ENUM_PLAYBACK_LINK_BUILT_IN_3,
    ENUM_PLAYBACK_LINK_BUILT_IN_2,
    ENUM_PLAYBACK_LINK_VSTI,
    ENUM_PLAYBACK_LINK_USER_PRESET,
    ENUM_PLAYBACK_LINK_VSL_V2,
    ENUM_PLAYBACK_LINK_VSLPRO_V2,
    ENUM_PLAYBACK_LINK_VSL_V1,
    ENUM_PLAYBACK_LINK_VSLPRO_V1,
    ENUM_PLAYBACK_LINK_EWQL,
    ENUM_PLAYBACK_LINK_PLK,
    ENUM_PLAYBACK_LINK_GPO,
    ENUM_PLAYBACK_LINK_REWIRE_MIDI,
    ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_A,
};

bool hudShown(const UI_state& state)
{
    return state.modes().showsPerformanceDisplay();
}

// Hidden, then shown when asked; redrawn when that changed anything.
void showOnly(UI_interface* panel, bool shown)
{
    if (!panel)
        return;
    const bool wasHidden = panel->m_hidden;
    panel->hide();
    if (shown)
        panel->show();
    // A panel that stays shown is redrawn as well; one that stays hidden is left alone.
    if (wasHidden != panel->m_hidden || shown)
        panel->invalidate();
}

}  // namespace

UI_interfaces::UI_interfaces() = default;

UI_interfaces::~UI_interfaces()
{
    // The raw pointers go first, so the input list holds no dangling entry while the panels are
    // destroyed. Resetting them one by one fixes that order as first to last.
    m_pointer_panels.clear();
    for (auto& panel : m_panels)
        panel.reset();
}

// May be called again: panels that exist are kept and just the two shadows take new images.
// Creation order is drawing order, so a new panel has to be created at the point that matches its
// depth. Without a canvas the shadows get null images.
void UI_interfaces::build(const void* preferences, Canvas_output* canvas)
{
    UI_image_ref margin = canvas ? canvas->imageNamed(u"UI/continuous_margin_shadow.png") : nullptr;
    if (m_margin_shadow) {
        m_margin_shadow->m_start_image = m_margin_shadow->m_middle_image = m_margin_shadow->m_end_image = margin;
        m_margin_shadow->m_horizontal = 0;
    } else {
        auto shadow = std::make_unique<UI_background>(margin, margin, margin, 0);
        m_margin_shadow = shadow.get();
        m_panels.push_back(std::move(shadow));
    }
    UI_image_ref top = canvas ? canvas->imageNamed(u"UI/top_shadow.png") : nullptr;
    if (m_top_shadow) {
        m_top_shadow->m_start_image = m_top_shadow->m_end_image = nullptr;
        m_top_shadow->m_middle_image = top;
        m_top_shadow->m_horizontal = 1;
    } else {
        auto shadow = std::make_unique<UI_background>(nullptr, top, nullptr, 1);
        m_top_shadow = shadow.get();
        m_panels.push_back(std::move(shadow));
    }
    buildInstrumentPanels();
    if (!m_parts_ctl) {
        // It lies over the score at the layout's coordinates.
        auto panel = std::make_unique<UI_parts_ctl>();
        m_parts_ctl = panel.get();
        m_parts_ctl->hide();
        // Members of this set skip the conversion to panel coordinates: pointFor leaves their
        // points alone, panelHit tests their areas instead of the panel as a whole, and drawPanels
        // draws them without the page transform. The parts control scrolls and zooms with the
        // score for that reason.
        m_window_space.insert(m_parts_ctl);
        m_pointer_panels.push_back(m_parts_ctl);
        m_panels.push_back(std::move(panel));
    }
    // The instrument palettes, made when first needed, go in here, between
    // the parts control and the link palette.
    if (!m_playlink_palette) {
        auto panel = std::make_unique<UI_playlink_palette>();
        m_playlink_palette = panel.get();
        m_playlink_palette->hide();
        m_pointer_panels.push_back(m_playlink_palette);
        m_panels.push_back(std::move(panel));
    }
    // The raw pointer is taken before the move empties the unique_ptr, and it remains the handle
    // for the named member. The docked palette starts shown and the floating one hidden; added
    // later, the floating one lies in front.
    const auto addPanel = [this](std::unique_ptr<UI_palette> panel, bool hidden) {
        UI_palette* raw = panel.get();
        if (hidden)
            raw->hide();
        m_pointer_panels.push_back(raw);
        m_panels.push_back(std::move(panel));
        return raw;
    };
    if (!m_palette)
        m_palette = addPanel(std::make_unique<UI_palette>(false), false);
    if (!m_floating_palette)
        m_floating_palette = addPanel(std::make_unique<UI_palette>(true), true);
    // Generic so that the pointer comes back with the panel's own class and fits the typed member
    // it is assigned to.
    const auto addHidden = [this](auto panel) {
        auto* raw = panel.get();
        raw->hide();
        m_pointer_panels.push_back(raw);
        m_panels.push_back(std::move(panel));
        return raw;
    };
    if (!m_perform_hud)
        m_perform_hud = addHidden(std::make_unique<UI_perform_hud>());
    if (!m_launch_screen)
        m_launch_screen = addHidden(std::make_unique<UI_launch_screen>());
    if (!m_mode_popup)
        m_mode_popup = addHidden(std::make_unique<UI_mode_popup>());
    if (!m_pref_record)
        m_pref_record = addHidden(std::make_unique<UI_pref_record>());
    if (!m_text_format)
        m_text_format = addHidden(std::make_unique<UI_text_format>());
    // Runs after all the panels above exist, so hidden ones are built too and can be shown without
    // delay. Instrument palettes are inserted later and miss this pass; showInstrumentPalette asks
    // for their build when they first appear.
    if (m_needs_build) {
        for (auto& panel : m_panels) {
            panel->reset();
            panel->prepareCanvas(canvas);
            panel->buildContents(preferences, canvas);
        }
        // Out of sight until the continuous view places it.
        m_margin_shadow->m_draw_offset_x = kMarginShadowParked;
        m_needs_build = false;
    }
}

void UI_interfaces::rebuildTooltips(Canvas_output* canvas)
{
    for (auto& panel : m_panels)
        panel->rebuildTooltips(canvas, true);
}

void UI_interfaces::setSize(float width, float height)
{
    // Stores the numbers only; the panels move at the next layout.
    m_width = width;
    m_height = height;
}

void UI_interfaces::layout()
{
    if (m_panels.empty())
        return;
    const float w = m_width, h = m_height;
    // A frame's origin is its lower left corner, and -h is the view's lower edge. In a view 1000
    // wide the palette starts at 500 - 342 = 158.
    if (m_palette)
        m_palette->setFrame(w / 2 - kPaletteWidth / 2, -h, kPaletteWidth, kPaletteHeight);
    float links = kPaletteHeight;
    if (m_playlink_palette) {
        // An empty link palette still gets the height of the docked palette, which keeps the
        // column above it from starting at the edge.
        const float rows = float(m_playlink_palette->m_entry_count);
        links = rows > 0 ? kPlaylinkRowHeight * rows : kPaletteHeight;
        m_playlink_palette->setFrame(w - kPlaylinkWidth, -h, kPlaylinkWidth, links);
    }
    // Above the link palette, up to the clearance below the mode strip.
    const float y = -h + links + kInstrumentPaletteGap;
    // Each palette is as high as its rows, up to the limit below the mode strip. With h = 800 and
    // 4 links, y is -800 + 120 + 24 = -656 and the limit is -23 + 656 - 10 = 623, so 20 rows (600)
    // fit and 21 rows (630) are cut to 623.
    for (auto& [kind, palette] : m_instrument_palettes) {
        palette->setFrame(
            w - kPlaylinkWidth, y, kPlaylinkWidth,
            std::min(kPlaylinkRowHeight * float(palette->rowCount()), kModeStripTop - y - kInstrumentPaletteClearance));
        palette->m_min_y = -h + kInstrumentPaletteLowest;
        palette->requestLayout();
    }
    layoutInstrumentPanels();
    // At the foot of the view, just above its lower edge: the first systems
    // stay in sight while the score plays.
    if (m_perform_hud)
        m_perform_hud->setFrame((w - kHudWidth) / 2, -h + kHudInset, kHudWidth, kHudHeight);
    // Centred both ways: with h = 800 the lower edge is at -675 and the upper at -125, leaving 125
    // pixels on either side.
    if (m_launch_screen)
        m_launch_screen->setFrame((w - kLaunchWidth) / 2, -(h + kLaunchHeight) / 2, kLaunchWidth, kLaunchHeight);
    if (m_mode_popup)
        m_mode_popup->setFrame(0, kModeStripTop, w, kModeStripHeight);
    if (m_pref_record)
        m_pref_record->setFrame((w - kRecordWidth) / 2, kRecordTop, kRecordWidth, kRecordHeight);
    if (m_playlist)
        m_playlist->setFrame(0, -m_playlist->panelHeight(), kPlaylistWidth, m_playlist->panelHeight());
    // The height is h + 55, so the shadow runs from 15 below the lower edge to 40 above the top.
    if (m_margin_shadow)
        m_margin_shadow->setFrame(0, -h - kMarginShadowBelow, kMarginShadowWidth,
                                  h + (kMarginShadowBelow + kMarginShadowAbove));
    if (m_top_shadow)
        m_top_shadow->setFrame(0, -kTopShadowHeight, w, kTopShadowHeight);
    for (auto& panel : m_panels)
        panel->requestAreaUpdate();
    for (auto& panel : m_panels)
        panel->requestLayout();
}

void UI_interfaces::setViewTransform(float left, float top, float width, float height, float zoom)
{
    // The origin and size are in view units, and the zoom is pixels per unit. Nothing is redrawn
    // or laid out here; the conversions use the new values from the next call on.
    m_view_left = left;
    m_view_top = top;
    m_view_width = width;
    m_view_height = height;
    m_zoom = zoom;
}

void UI_interfaces::placeMarginShadow(float x)
{
    if (!m_margin_shadow)
        return;
    // x counts from the view's left edge in view units. With a zoom of 2, x = 100 gives 200 - 120
    // = 80. At x = 0 or less the margin is out of the view and the shadow is parked.
    const float offset = x * m_zoom - kMarginShadowLead;
    m_margin_shadow->m_draw_offset_x = offset <= -kMarginShadowLead ? kMarginShadowParked : offset;
    m_margin_shadow->m_draw_offset_y = 0;
}

void UI_interfaces::panelToView(float& x, float& y) const
{
    // Panel y 0 is the view's top edge, at m_view_top + m_view_height. With a zoom of 2, a top of
    // 100 and a height of 400, panel y -800 becomes -400 + 500 = 100, the lower edge. The zoom
    // must not be 0.
    x = x / m_zoom + m_view_left;
    y = y / m_zoom + m_view_top + m_view_height;
}

void UI_interfaces::panelLengthToView(float& dx, float& dy) const
{
    // A distance has no origin, so just the scale applies.
    dx /= m_zoom;
    dy /= m_zoom;
}

void UI_interfaces::viewToPanel(float& x, float& y) const
{
    // The exact inverse of panelToView; the two have to be changed together.
    x = (x - m_view_left) * m_zoom;
    y = (y - (m_view_top + m_view_height)) * m_zoom;
}

void UI_interfaces::pointFor(const UI_interface* panel, float& x, float& y) const
{
    // Changes the point in place. A caller that goes on to other panels must hand in a copy, as
    // pointerDown and pointerMove do with px and py.
    if (!m_window_space.count(panel))
        viewToPanel(x, y);
}

bool UI_interfaces::panelHit(UI_interface* panel, float x, float y) const
{
    pointFor(panel, x, y);
    return m_window_space.count(panel) ? panel->hitTestAreas(x, y) : panel->hitTest(x, y);
}

bool UI_interfaces::hitTest(float x, float y)
{
    // From the end, as pointerDown does, so both agree on which panel is in front.
    for (auto it = m_pointer_panels.rbegin(); it != m_pointer_panels.rend(); ++it)
        if (panelHit(*it, x, y))
            return true;
    return false;
}

void UI_interfaces::pointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    for (auto it = m_pointer_panels.rbegin(); it != m_pointer_panels.rend(); ++it) {
        if (!panelHit(*it, x, y))
            continue;
        // The first panel hit owns the pointer until pointerUp, and later moves go to it even
        // outside its frame. Panels behind it do not see the press.
        m_pointer_owner = *it;
        float px = x, py = y;
        pointFor(*it, px, py);
        (*it)->onPointerDown(px, py, clicks, mode);
        takePlaylinkChoice(*it);
        return;
    }
}

void UI_interfaces::pointerUp(float x, float y)
{
    if (!m_pointer_owner)
        return;
    pointFor(m_pointer_owner, x, y);
    UI_interface* owner = m_pointer_owner;
    // Ownership ends before the call, so whatever the handler sets off finds no press in progress.
    // The local copy keeps the panel reachable.
    m_pointer_owner = nullptr;
    owner->onPointerUp(x, y, m_zoom);
}

void UI_interfaces::takePlaylinkChoice(UI_interface* panel)
{
    // Filters by panel as well as by command, because this runs after a press on any panel.
    if (panel != m_playlink_palette || panel->m_requested_command != kCommandPaletteSetPlaylink)
        return;
    showInstrumentPalette(panel->m_command_value);
    // The request is used up here; left standing, the next press on the link palette would carry
    // it out again, even one that hit no row.
    panel->m_requested_command = kCommandNone;
}

void UI_interfaces::buildInstrumentPalettes()
{
    // The palettes are made once, when the score setup mode first needs them, and kept from then
    // on.
    if (m_instrument_palettes_built)
        return;
    // Drawn over the parts control and under the link palette, and searched
    // for the pointer after the link palette: both lists take them in front
    // of it (at the end without one).
    const auto panelAt = std::find_if(m_panels.begin(), m_panels.end(),
                                      [this](const auto& panel) { return panel.get() == m_playlink_palette; });
    // Positions are kept as indexes because inserting into a vector invalidates its iterators.
    // Each insertion moves the index on, which preserves the order of the kinds: with the link
    // palette at index 5, the 13 palettes take 5 to 17 and it ends up at 18.
    std::size_t panelIndex = std::size_t(panelAt - m_panels.begin());
    std::size_t pointerIndex = std::size_t(
        std::find(m_pointer_panels.begin(), m_pointer_panels.end(), m_playlink_palette) - m_pointer_panels.begin());
    for (const std::int32_t kind : kInstrumentPaletteKinds) {
        auto panel = std::make_unique<UI_instrument_palette>(kind);
        UI_instrument_palette* raw = panel.get();
        // setDocument may have run before this palette existed, so it takes the current document
        // here; later changes reach it through setDocument.
        raw->m_document = m_document;
        raw->hide();
        m_pointer_panels.insert(m_pointer_panels.begin() + std::ptrdiff_t(pointerIndex++), raw);
        m_panels.insert(m_panels.begin() + std::ptrdiff_t(panelIndex++), std::move(panel));
        m_instrument_palettes[kind] = raw;
    }
    m_instrument_palettes_built = true;
    // The new palettes have no frames yet, and the layout made before they existed did not cover
    // them.
    layout();
}

void UI_interfaces::rebuildInstrumentPalettes()
{
    // A hidden palette is built again when it is next shown.
    for (auto& [kind, palette] : m_instrument_palettes) {
        if (palette->m_hidden)
            continue;
        palette->closeFlyouts();
        palette->requestHostRelayout();
        palette->invalidate();
    }
}

void UI_interfaces::showInstrumentPalette(std::int32_t kind)
{
    // At most one palette stays visible. A kind without a palette hides them all, which is what
    // updateVisibility uses 0 for. Choosing the kind already shown redraws it without building it
    // again.
    for (auto& [code, palette] : m_instrument_palettes) {
        if (code == kind) {
            if (palette->m_hidden) {
                palette->show();
                // Built when first shown: the lists of kinds never shown
                // are not read.
                palette->requestHostRelayout();
            }
        } else if (!palette->m_hidden) {
            palette->closeFlyouts();
            palette->hide();
        }
        palette->invalidate();
    }
}

void UI_interfaces::pointerMove(float x, float y)
{
    // During a press the owner alone hears of the movement, so nothing else lights up while the
    // user drags across it.
    if (m_pointer_owner) {
        pointFor(m_pointer_owner, x, y);
        m_pointer_owner->onPointerMove(x, y, m_zoom);
        return;
    }
    bool found = false;
    for (auto it = m_pointer_panels.rbegin(); it != m_pointer_panels.rend(); ++it) {
        // The frontmost panel under the pointer gets the real point. The others get (-1, -1),
        // which stands for a pointer that is elsewhere, so a panel covered by another does not
        // react to it.
        if (!found && panelHit(*it, x, y)) {
            found = true;
            float px = x, py = y;
            pointFor(*it, px, py);
            (*it)->onPointerMove(px, py, m_zoom);
            continue;
        }
        // Reached by the panels in front of the one that was hit, or by all of them when none was;
        // panels behind the hit skip this call.
        if (!found)
            (*it)->mouseWheel();
        (*it)->onPointerMove(-1, -1, m_zoom);
    }
}

void UI_interfaces::pointerLeave()
{
    // Flyouts are closed first. The same palettes come up again in the loop below, because they
    // are in the pointer list too.
    for (auto& [kind, palette] : m_instrument_palettes) {
        palette->closeFlyouts();
        palette->onPointerMove(-1, -1, m_zoom);
    }
    for (auto it = m_pointer_panels.rbegin(); it != m_pointer_panels.rend(); ++it) {
        (*it)->mouseWheel();
        (*it)->onPointerMove(-1, -1, m_zoom);
    }
}

void UI_interfaces::onTimer()
{
    // Hidden panels get the tick as well, unlike in refreshVisible.
    for (UI_interface* panel : m_pointer_panels)
        panel->onTimer();
}

void UI_interfaces::refreshVisible(UI_state& state)
{
    // Hidden equal to playing means the display is out of step: hidden while the score plays, or
    // shown after it stopped. Testing for that switches it once per change instead of redrawing it
    // at each refresh. This applies just to the setting that shows it during playback.
    if (m_perform_hud && state.modes().performanceDisplay() == kPerformanceDisplayWhilePlaying &&
        m_perform_hud->m_hidden == state.modes().isPlaying()) {
        showOnly(m_perform_hud, state.modes().isPlaying());
        if (!m_perform_hud->m_hidden)
            m_perform_hud->requestStateSync();
    }
    for (UI_interface* panel : m_pointer_panels)
        if (!panel->m_hidden)
            panel->refresh();
    // The clock runs whether or not the display is visible.
    if (m_perform_hud)
        m_perform_hud->runClock(state);
}

void UI_interfaces::showViewInfo(const Ply_display& record, bool force)
{
    if (m_perform_hud)
        m_perform_hud->setViewInfo(record, force);
}

void UI_interfaces::setKeyModifiers(bool shift, bool control, bool alt)
{
    // Hidden panels are told too, so one that appears while a key is held already knows of it.
    // Shift with Alt gives a count of 2.
    for (UI_interface* panel : m_pointer_panels) {
        panel->m_shift_down = shift;
        panel->m_control_down = control;
        panel->m_alt_down = alt;
        panel->m_modifier_count = std::uint32_t(shift) + std::uint32_t(control) + std::uint32_t(alt);
    }
}

void UI_interfaces::drawPanels(Canvas_output* canvas, const UI_rect& dirty, bool overlayPass)
{
    // The damage arrives in view units. Its origin is converted like a point and its size just
    // scaled: at a zoom of 2, a width of 50 becomes 100.
    UI_rect panelRect = dirty;
    viewToPanel(panelRect.x, panelRect.y);
    panelRect.width *= m_zoom;
    panelRect.height *= m_zoom;
    for (auto& panel : m_panels) {
        if (m_window_space.count(panel.get())) {
            // Widened on both sides, so a damage width of 10 becomes 14.
            const float margin = kWindowSpaceDamageMargin;
            panel->draw(canvas,
                        {dirty.x - margin, dirty.y - margin, dirty.width + 2 * margin, dirty.height + 2 * margin},
                        overlayPass);
            continue;
        }
        // The overlay pass uses panel coordinates without the page transform.
        if (overlayPass) {
            panel->draw(canvas, panelRect, true);
            continue;
        }
        // The state is saved and restored around each panel, so its transform does not add to that
        // of the next one.
        canvas->saveState();
        canvas->applyPageTransform({m_view_left, m_view_top, m_view_width, m_view_height}, m_zoom);
        panel->draw(canvas, panelRect, false);
        canvas->restoreState();
    }
}

bool UI_interfaces::updateVisibility(UI_state& state)
{
    // The steps below build on each other: the mode's own panels, then the score setup panels,
    // then the pinned tiers, which may force the docked palette, and last the docked palette and
    // the instrument panels. m_parts_mode is worked out afresh each time, and showFloatingPalette
    // refuses to open while it is set.
    m_parts_mode = false;
    bool editing = !state.modes().isScoreEmpty();
    const std::uint32_t mode = state.modes().mode();
    updateModePanels(state);
    if (mode == kModePartsControl) {
        m_parts_mode = true;
        showFloatingPalette(false, 0, 0);
        editing = false;
    }
    // The first entry into score setup creates the palettes; after that the kind last chosen in
    // the link palette comes back.
    if (m_parts_mode && m_playlink_palette) {
        buildInstrumentPalettes();
        showInstrumentPalette(m_playlink_palette->m_selected_kind);
    } else if (!m_parts_mode) {
        showInstrumentPalette(0);
    }
    for (UI_interface* panel :
         {static_cast<UI_interface*>(m_parts_ctl), static_cast<UI_interface*>(m_playlink_palette)}) {
        // The flags being equal means a change is due: hidden though wanted, or visible though not
        // wanted. A panel already in the right state is neither rebuilt nor redrawn.
        if (!panel || panel->m_hidden != m_parts_mode)
            continue;
        if (m_parts_mode) {
            panel->show();
            panel->requestHostRelayout();
        } else {
            panel->hide();
        }
        panel->invalidate();
    }
    // Copied before the record and launch modes clear editing further down. Those modes therefore
    // put away the docked palette but not the instrument panels, for which perform mode clears
    // this flag separately.
    bool docked = editing;
    bool forceDocked = false;
    // Pins the tier on the floating palette if that is visible, otherwise on the docked one. The
    // docked one is then forced into view even for an empty score, subject to the user's setting
    // for it.
    const auto pinOn = [&](std::int32_t tier) {
        UI_palette* target = nullptr;
        if (m_floating_palette && !m_floating_palette->m_hidden) {
            target = m_floating_palette;
        } else if (m_palette) {
            target = m_palette;
            forceDocked = true;
        }
        if (!target)
            return;
        target->pinTier(0);
        target->openTier(tier);
        target->pinTier(tier);
        // Remembered so that leaving the mode can tell this tier from one the user opened.
        m_mode_pinned_tier = tier;
    };
    if (mode == kModeStep) {
        pinOn(kDurationsTier);
    } else if (mode == uiModeCode("csym") || mode == uiModeCode("cdia")) {
        pinOn(kChordTier);
    } else {
        // Out of the mode, the tier it pinned (the chord tier whoever pinned it) is let go.
        for (UI_palette* palette : {m_floating_palette, m_palette}) {
            // After step entry the remembered tier is 3: a palette open at 3 or at the chord tier
            // 7 is released, while one open at 5 stays as the user left it.
            if (!palette || palette->m_open_tier == 0 ||
                (palette->m_open_tier != kChordTier && palette->m_open_tier != m_mode_pinned_tier))
                continue;
            // Unpinning has to come first, as showFloatingPalette returns early while a tier is
            // pinned.
            palette->pinTier(0);
            if (palette == m_floating_palette)
                showFloatingPalette(false, 0, 0);
        }
        m_mode_pinned_tier = 0;
    }
    if (mode == kModeRecordEngaged || mode == kModePerform || mode == kModeLaunch)
        editing = false;
    if (mode == kModePerform)
        docked = false;
    if (m_palette) {
        // The forced case covers a tier pinned on the docked palette by the mode. The user's
        // setting overrides both reasons for showing it.
        if (state.modes().showDockedPalette() && (editing || forceDocked)) {
            if (m_palette->m_hidden) {
                m_palette->show();
                m_palette->invalidate();
            }
            // The two palettes are not meant to be up together; showFloatingPalette hides the
            // docked one in turn. A pinned tier still holds the floating palette in place.
            showFloatingPalette(false, 0, 0);
        } else if (!m_palette->m_hidden) {
            m_palette->hide();
            m_palette->invalidate();
        }
    }
    return updateInstrumentPanelVisibility(state, docked);
}

void UI_interfaces::onAction(UI_state& state, std::int32_t command, UI_change_set changes)
{
    // Clear, delete or cut the selection: the bar's object may be gone.
    if (command == ENUM_UI_COMMAND_CLRS || command == ENUM_UI_COMMAND_DELS || command == ENUM_UI_COMMAND_CUTS)
        showTextFormatBar(false);
    // These chord palette commands close every flyout and the floating palette.
    if (command == ENUM_UI_COMMAND_UCMS || command == ENUM_UI_COMMAND_UCSM || command == ENUM_UI_COMMAND_CM7M ||
        command == ENUM_UI_COMMAND_CM7S || (command >= ENUM_UI_COMMAND_RCPN && command <= ENUM_UI_COMMAND_CCFL)) {
        // The condition takes in every command code from RCPN to CCFL by value, so a code inserted
        // between the two would be caught as well.
        for (auto& [kind, palette] : m_instrument_palettes) {
            palette->closeFlyouts();
            palette->onPointerMove(-1, -1, m_zoom);
        }
        for (auto it = m_pointer_panels.rbegin(); it != m_pointer_panels.rend(); ++it) {
            (*it)->mouseWheel();
            (*it)->onPointerMove(-1, -1, m_zoom);
        }
        showFloatingPalette(false, 0, 0);
    }
    // Both palettes are updated, hidden or not, so the marks agree when one takes the other's
    // place.
    if (m_floating_palette)
        m_floating_palette->markActiveCommands(state, command);
    if (m_palette)
        m_palette->markActiveCommands(state, command);
    onInstrumentPanelAction(state, command, changes);
}

void UI_interfaces::onUndoRedo(std::uint32_t mode)
{
    if (mode == kModePartsControl && m_parts_ctl)
        m_parts_ctl->requestHostRelayout();
}

void UI_interfaces::onSelectionChanged(UI_state& state)
{
    // The instrument is the pair of link kind and id that the technique lookups use. Both palettes
    // get it, as either may be the next one shown.
    for (UI_palette* palette : {m_palette, m_floating_palette})
        if (palette)
            palette->setInstrument(state.selection().playlink(), std::int32_t(state.selection().instrumentId()));
    showChordOfSelection(state);
}

void UI_interfaces::showFloatingPalette(bool show, float x, float y)
{
    // Score setup has no floating palette, but hiding must still go through, because
    // updateVisibility sets the mode flag before it asks for that.
    if (show && m_parts_mode)
        return;
    if (!m_floating_palette)
        return;
    // A pinned tier keeps the palette up, and where it opened: the cells stay
    // under the pointer between clicks until the tier is closed.
    if (m_floating_shown && m_floating_palette->m_pinned && !m_floating_palette->m_hidden)
        return;
    // Hiding what is not shown must not move the frame or cause a redraw; many callers hide as a
    // matter of course.
    if (!show && !m_floating_shown)
        return;
    // The point is in view units. In a view of 1200 by 800 at the origin with a zoom of 1, the
    // point (600, 400) gives px = 460 and py = -500. The reach would end at 400 + 804 = 1204, so
    // px moves back to 456.
    float px = (x - m_view_left) * m_zoom - kFloatingLeadX;
    float py = (y - (m_view_top + m_view_height)) * m_zoom - kFloatingDropY;
    const float right = (m_view_width >= 0 ? m_view_width : 0) * m_zoom;
    const float bottom = -m_view_height * m_zoom;
    if (px - kFloatingPopupReach < 0)
        px = kFloatingPopupReach;
    if (py + kPaletteHeight > 0)
        py = -kPaletteHeight;
    // Tested after the left edge, so in a view narrower than 804 pixels the right edge wins and
    // the left part runs out of sight.
    if (px - kFloatingPopupReach + kFloatingReachWidth > right)
        px = right - kFloatingReachWidth + kFloatingPopupReach;
    // For a point 50 above the lower edge of an 800 high view, py is -850 and is lifted to -650.
    if (py < bottom)
        py = py + kFloatingLift;
    m_floating_palette->setFrame(px, py, kPaletteWidth, kPaletteHeight);
    m_floating_shown = show;
    if (show) {
        m_floating_palette->show();
        if (m_palette && !m_palette->m_hidden) {
            m_palette->hide();
            m_palette->invalidate();
        }
    } else {
        m_floating_palette->hide();
        m_floating_palette->resetPointer();
    }
    m_floating_palette->requestAreaUpdate();
    m_floating_palette->requestLayout();
    m_floating_palette->invalidate();
}

void UI_interfaces::setDocument(Score_model* document)
{
    m_document = document;
    // The palettes hold a plain copy of the pointer, so each change of document has to reach them,
    // even if there is no parts control.
    for (auto& [kind, palette] : m_instrument_palettes)
        palette->m_document = document;
    if (!m_parts_ctl)
        return;
    m_parts_ctl->setDocument(document);
    m_parts_ctl->requestHostRelayout();
}

bool UI_interfaces::addInstrumentPart(std::uint32_t entry, std::int32_t insertIndex)
{
    if (!m_playlink_palette)
        return false;
    // The part goes in through the palette of the chosen kind, whether or not it is visible.
    // Before the first score setup there are no palettes, and the answer is false.
    const auto found = m_instrument_palettes.find(m_playlink_palette->m_selected_kind);
    if (found == m_instrument_palettes.end())
        return false;
    found->second->addInstrumentPart(entry, insertIndex);
    return true;
}

std::int32_t UI_interfaces::selectedGap() const
{
    return m_parts_ctl ? m_parts_ctl->selectedGap() : -1;
}

bool UI_interfaces::hasSelection() const
{
    return m_parts_ctl && m_parts_ctl->hasSelection();
}

void UI_interfaces::deletePart(std::uint32_t partId)
{
    if (m_parts_ctl)
        m_parts_ctl->deletePart(partId);
}

void UI_interfaces::deleteSelectedParts()
{
    if (m_parts_ctl)
        m_parts_ctl->deleteSelectedParts();
}

void UI_interfaces::moveSelectedParts()
{
    if (m_parts_ctl)
        m_parts_ctl->moveSelectedParts();
}

void UI_interfaces::requestHostRelayout()
{
    if (m_parts_ctl)
        m_parts_ctl->requestHostRelayout();
}

void UI_interfaces::updateModePanels(UI_state& state)
{
    const std::uint32_t mode = state.modes().mode();
    // The text format bar does not survive a change of visibility; showTextFormatBar has to bring
    // it back.
    showOnly(m_text_format, false);
    showOnly(m_launch_screen, mode == kModeLaunch);
    // Taken before showOnly changes the flag. The display is synchronised just when it goes from
    // hidden to shown, not on each update while it stays up.
    const bool hudWasHidden = m_perform_hud && m_perform_hud->m_hidden;
    showOnly(m_perform_hud, hudShown(state));
    if (m_perform_hud && hudWasHidden && !m_perform_hud->m_hidden)
        m_perform_hud->requestStateSync();
    showOnly(m_mode_popup, mode == kModePartsControl);
    // Set on each update, so the strip follows the current interface language and font. Its
    // command is the score setup one, as a way out of the mode.
    if (m_mode_popup && mode == kModePartsControl)
        m_mode_popup->setContent(translate(u"Exit Score Setup", "ui-interface/ui_interfaces"),
                                 Canvas_fontspec{uiFontForLanguage(), u"", kModeStripFontSize, false, false},
                                 kCommandScoreSetup);
    showOnly(m_pref_record, mode == kModeRecordEngaged);
    if (m_pref_record && mode == kModeRecordEngaged)
        m_pref_record->requestStateSync();
}

bool UI_interfaces::openPlaylist(Score_model* document)
{
    if (!document)
        return false;
    auto panel = std::make_unique<UI_playlist>();
    UI_playlist* raw = panel.get();
    // The null test keeps a first opening from matching anything, so the new panel is then
    // appended in front of the others.
    const auto held = std::find_if(m_panels.begin(), m_panels.end(),
                                   [this](const auto& p) { return m_playlist && p.get() == m_playlist; });
    if (held != m_panels.end()) {
        // The new panel takes the old one's place in both lists, which keeps its depth for drawing
        // and for the pointer. The pointer list and the owner are corrected before the assignment
        // to *held destroys the old panel.
        std::replace(m_pointer_panels.begin(), m_pointer_panels.end(), static_cast<UI_interface*>(m_playlist),
                     static_cast<UI_interface*>(raw));
        if (m_pointer_owner == m_playlist)
            m_pointer_owner = nullptr;
        *held = std::move(panel);
    } else {
        m_pointer_panels.push_back(raw);
        m_panels.push_back(std::move(panel));
    }
    m_playlist = raw;
    // False means the marks could not be loaded; the new panel is in place even then.
    return reloadPlaylist(document);
}

bool UI_interfaces::reloadPlaylist(Score_model* document)
{
    if (!m_playlist || !m_playlist->loadRehearsalMarks(document))
        return false;
    m_playlist->requestHostRelayout();
    // The height is asked for after loading, so the frame matches the rows just read. As in
    // layout, the panel hangs from the view's top edge.
    m_playlist->setFrame(0, -m_playlist->panelHeight(), kPlaylistWidth, m_playlist->panelHeight());
    m_playlist->invalidate();
    return true;
}

bool UI_interfaces::markerOfCurrentRow(std::uint32_t& marker) const
{
    return m_playlist && m_playlist->rowMarker(m_playlist->m_current_row, marker);
}

bool UI_interfaces::currentRehearsalCut(std::uint32_t& marker, bool& cut)
{
    // When there is no current row to report, cut is left as the caller had it.
    if (!m_playlist || m_playlist->rowCount() == 0 || !m_playlist->rowMarker(m_playlist->m_current_row, marker))
        return false;
    cut = m_playlist->m_current_cut;
    return true;
}

void UI_interfaces::showTextFormatBar(bool show)
{
    if (!m_text_format)
        return;
    if (!show) {
        // A bar that is already hidden is not redrawn, so callers may hide it without checking.
        if (!m_text_format->m_hidden) {
            m_text_format->hide();
            m_text_format->invalidate();
        }
        return;
    }
    // Clears any earlier displacement, so the bar opens in the top right corner again: in a view
    // 1200 pixels wide it spans 925 to 1200, and -80 to 0 in height.
    m_text_format->m_draw_offset_x = m_text_format->m_draw_offset_y = 0;
    const float right = (m_view_width >= 0 ? m_view_width : 0) * m_zoom;
    m_text_format->setFrame(right - kTextFormatWidth, -kTextFormatHeight, kTextFormatWidth, kTextFormatHeight);
    m_text_format->show();
    m_text_format->requestHostRelayout();
    m_text_format->invalidate();
}

bool UI_interfaces::textFormatFont(UI_font_record& font) const
{
    if (!m_text_format)
        return false;
    // The caller gets a copy; when there is no bar, its record stays untouched.
    font = m_text_format->m_font;
    return true;
}
