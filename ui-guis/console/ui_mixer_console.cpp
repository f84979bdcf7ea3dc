/*
 * Builds the mixer's sections and keeps their visibility in step with the selected group, the bus
 * and master toggles and the insert page. buildContents turns the document's instruments and
 * channels into a button column and strips, and each strip is paired by index with its section in
 * m_panes. Presses on the column's buttons change the selection state and end in changed, which
 * reapplies visibility and requests a new layout; layout then asks for a resize when the visible
 * width differs. Section indexes hold only until the next build, which starts all lists afresh.
 */
#include "ui-guis/console/ui_mixer_console.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/plugs/ply_vst_host.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "ui-interface/ui_fonts.h"
#include "util/util_localization.h"

#include <algorithm>
#include <list>

namespace {

constexpr const char* kConsoleSource = "ui-guis/ui_mixer_console";
constexpr float kGroupColumnWidth = 106;
constexpr float kSpacerWidth = 10;
constexpr std::int32_t kGroupColumnFill = 102;
constexpr std::int32_t kButtonText = 104;
constexpr std::int32_t kButtonTextOn = 103;
constexpr std::int32_t kMeterUnlitTheme = 110;
constexpr std::int32_t kMeterLowTheme = 108;
constexpr std::int32_t kMeterHighTheme = 109;
// Width of the strip at the right edge of the two menu buttons (kGroupVsti and kGroupReWire) where
// a press requests a menu as well as selecting the group.
constexpr float kMenuZoneWidth = 20;
// From this position on in the group rows, a button sits 3 points higher.
constexpr std::size_t kRaisedGroupRow = 15;

ustring consoleUnitsText(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

const Canvas_image_record* consoleImage(Canvas_output* canvas, const ustring& name)
{
    return canvas && !name.empty() ? canvas->imageNamed(name) : nullptr;
}

// Without a canvas the colour is opaque white, so callers need no check of their own.
Canvas_color consoleTheme(Canvas_output* canvas, std::int32_t id)
{
    return canvas ? canvas->colorForId(id) : Canvas_color{1, 1, 1, 1};
}

// Does nothing for a null area or an unchanged state. applyVisibility calls this for each button
// on each layout, so without the comparison every layout would mark all the buttons for redraw.
void setSelected(UI_interface_area* area, bool on)
{
    if (!area || area->isSelected() == on)
        return;
    if (on)
        area->selectAll();
    else
        area->deselectAll();
    area->setInvalidatedWithMargin(0, true);
}

// False means there is no host to ask; true with an empty list means the host knows no plug-ins.
// insertPluginName gives an empty name in both cases.
bool hostPlugins(std::vector<Ply_plugin_info>& plugins)
{
    const Ply_vst_host* host = getVstHost();
    if (host == nullptr)
        return false;
    host->getAvailablePlugins(plugins);
    return true;
}

}  // namespace

// A replacement for hostPlugins, shared by all consoles. While it is null, insertPluginName asks
// the plug-in host.
UI_plugin_lister UI_mixer_console::s_plugin_lister = nullptr;

ustring mixerText(ustring_view text)
{
    return translate(text, kConsoleSource);
}

UI_mixer_console::UI_mixer_console() : UI_interface(true) {}

UI_mixer_console::~UI_mixer_console() = default;

ustring UI_mixer_console::title() const
{
    return mixerText(u"Mixer");
}

// Fills the canvas's indexed colours for the meters: index 0 is the unlit colour, and from index 1
// upward the colour runs in a straight line from low to high. Draw calls this first, so the
// indexes are set before any strip is painted.
void UI_mixer_console::prepareCanvas(Canvas_output* canvas)
{
    if (!canvas)
        return;
    canvas->setIndexedColor(0, canvas->colorForId(kMeterUnlitTheme));
    const Canvas_color low = canvas->colorForId(kMeterLowTheme);
    const Canvas_color high = canvas->colorForId(kMeterHighTheme);
    for (int i = 1; i <= kMeterTopColor; ++i) {
        // Index 1 gives t = 0, exactly the low colour; index 64 gives t = 1, exactly the high one;
        // index 32 gives 31/63, about 0.49.
        const float t = float(i - 1) / 63.0f;
        canvas->setIndexedColor(i, {low.red + t * (high.red - low.red), low.green + t * (high.green - low.green),
                                    low.blue + t * (high.blue - low.blue), 1.0f});
    }
}

void UI_mixer_console::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    prepareCanvas(canvas);
    // Strips wholly outside the rectangle are not drawn (most lie beyond a
    // narrow window's edge).
    std::vector<std::size_t> skipped;
    // Borrows m_hidden to make the base class pass over a section. Only sections that were visible
    // are changed and noted in skipped, so the restore after drawing cannot reveal one that
    // applyVisibility has hidden. With rect.x = 200 and width 100, a section ending at 189 or
    // starting at 311 is skipped, while one ending at 190 is still drawn. A rectangle of zero
    // width skips nothing.
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        UI_interface_layout& pane = m_panes[i];
        const float margin = kSpacerWidth;
        if (!pane.m_hidden && rect.width > 0 &&
            (pane.m_frame.x > rect.x + rect.width + margin || pane.m_frame.x + pane.m_frame.width < rect.x - margin)) {
            pane.m_hidden = true;
            skipped.push_back(i);
        }
    }
    UI_interface::draw(canvas, rect, overlayPass);
    for (const std::size_t i : skipped)
        m_panes[i].m_hidden = false;
}

// ---- build

const Canvas_image_record* UI_mixer_console::buildImage(Canvas_output* canvas, const ustring& name)
{
    // Looks up each image name once per build, since every strip and button asks for the same few.
    // A null result is remembered too, so a missing image is not searched for again.
    const auto found = m_build_images.find(name);
    if (found != m_build_images.end())
        return found->second;
    return m_build_images[name] = consoleImage(canvas, name);
}

// Minimum and maximum are equal, which pins the width. Layout adds up minimum widths for such
// sections, so a spacer counts in the desired width as long as it is not hidden.
void UI_mixer_console::addSpacerSection(float width, float weight)
{
    UI_interface_layout section;
    section.m_has_width_limits = true;
    section.m_min_width = section.m_max_width = width;
    section.m_natural_width = width;
    section.m_weight = weight;
    m_panes.push_back(std::move(section));
}

void UI_mixer_console::addGroupMember(const ustring& group, std::uint32_t track)
{
    m_groups.insert(group);
    m_group_members[group].push_back(track);
}

// Rebuilds everything from the document. The order matters: groups are collected before the column
// that shows a button for each, and the sections are appended in the order they appear from left
// to right. With no document or canvas, the console ends up with no sections.
void UI_mixer_console::buildContents(const void*, Canvas_output* canvas)
{
    m_strip_width = canvas ? canvas->snapToPixel(85.0f) : 85.0f;
    m_panes.clear();
    m_layout.m_areas.clear();
    m_strips.clear();
    m_strip_sections.clear();
    m_groups.clear();
    m_group_members.clear();
    m_group_buttons.clear();
    // The buttons are created again only when there are instruments to show, so old ones must be
    // dropped here. The pointer code treats a null button as not hit.
    m_vsti_button.reset();
    m_rewire_button.reset();
    m_bus_toggle.reset();
    m_master_toggle.reset();
    m_page_buttons = {};
    m_bus_separator = m_master_separator = -1;
    setBackgroundImage(consoleImage(canvas, u"Mixer/mixer_frame_background.png"));
    // Tiled at its own size: a stretched image costs more than the strips.
    m_layout.m_stretch_across = m_layout.m_stretch_down = false;
    m_layout.m_tile_across = m_layout.m_tile_down = true;

    // These two are scratch data for one build and are emptied again at its end. The channel copy
    // must not change in between, because the bus map below holds pointers into it.
    m_build_channels.clear();
    m_build_images.clear();
    if (m_document && canvas) {
        copyChannels(*m_document, m_build_channels);
        std::list<Score_instrument> used;
        usedInstruments(*m_document, used);
        std::vector<Score_instrument> taking;
        for (const Score_instrument& instrument : used)
            if (!instrument.hideInMixer() && !instrument.isSilentInstrument())
                taking.push_back(instrument);
        if (!taking.empty()) {
            for (const char16_t* name : {kGroupAll, kGroupVsti, kGroupReWire}) {
                m_groups.insert(name);
                // Indexing creates an empty member list, so the group exists and can be selected
                // even when no track belongs to it.
                m_group_members[name];
            }
            for (const Score_instrument& instrument : taking) {
                // The group name comes from the instrument's own mixer group, else from its entry
                // in the instrument list, else it is the translated "Other". Each track also joins
                // kGroupAll, so it is a member of two groups.
                ustring group = consoleUnitsText(instrument.m_mixer_group);
                if (group.empty()) {
                    UI_instrument_entry entry;
                    if (UI_instrument_list::listOfKind(instrument.m_playback_link)
                            .findEntry(instrument.m_instrument_id, entry))
                        group = entry.m_setup_group_text;
                }
                if (group.empty())
                    group = mixerText(u"Other");
                addGroupMember(group, instrument.m_track_ref);
                addGroupMember(kGroupAll, instrument.m_track_ref);
            }
        }

        UI_interface_layout column;
        column.m_has_width_limits = true;
        column.m_min_width = column.m_max_width = column.m_natural_width = kGroupColumnWidth;
        column.m_fill = true;
        column.m_fill_color = consoleTheme(canvas, kGroupColumnFill);
        column.m_align = 2;
        m_panes.push_back(std::move(column));
        if (!taking.empty())
            buildGroupColumn(canvas, m_panes.back());
        addSpacerSection(kSpacerWidth, 1);

        for (const Score_instrument& instrument : taking)
            buildStrip(canvas, instrument, kStripInstrument);

        for (const char16_t* name : {kGroupBus, kGroupMaster}) {
            m_groups.insert(name);
            m_group_members[name];
        }
        const std::vector<Score_channel>& channels = m_build_channels;
        for (const Score_channel& channel : channels)
            if (channel.isPluginSource())
                buildStrip(canvas, channel, kStripPluginChannel);
        for (const Score_channel& channel : channels)
            if (channel.isRewireSource())
                buildStrip(canvas, channel, kStripReWireChannel);

        m_bus_separator = std::int32_t(m_panes.size());
        addSpacerSection(kSpacerWidth, 1);
        // The map puts the bus strips in order of name rather than channel order. Channels with
        // the same name share one entry, which keeps the later channel.
        std::map<ustring, const Score_channel*> buses;
        for (const Score_channel& channel : channels)
            if (channel.isBus())
                buses[consoleUnitsText(channel.m_track_name)] = &channel;
        for (const auto& [name, channel] : buses)
            buildStrip(canvas, *channel, kStripBus);

        m_master_separator = std::int32_t(m_panes.size());
        addSpacerSection(kSpacerWidth, 1);
        for (const Score_channel& channel : channels)
            if (channel.m_track_ref == kMasterTrackRef) {
                buildStrip(canvas, channel, kStripMaster);
                break;
            }
        addSpacerSection(kSpacerWidth, 0.4f);
    }

    m_strips.refreshInserts(m_document);
    m_strips.refreshStates(m_document);
    m_build_channels.clear();
    m_build_images.clear();
    // selectGroup without its requests: the build's own layout follows.
    if (m_groups.count(m_selected_group) == 0)
        m_selected_group = kGroupAll;
    applyVisibility();
}

// Makes one button of the column: a picture with an optional text over it. Selected and
// highlighted states all use the "on" image, and the selection boxes are turned off so that the
// picture alone shows the state. An empty label gives a picture without text.
std::shared_ptr<UI_interface_area> UI_mixer_console::makeGroupButton(Canvas_output* canvas, const ustring& label,
                                                                     const ustring& offImage, const ustring& onImage,
                                                                     UI_interface_layout& column)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_draw_background = false;
    area->m_layout_mode = kAreaStacked;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    area->m_uicmd = kCommandNone;
    auto picture = std::make_shared<UI_item_image>(canvas);
    picture->setImage(buildImage(canvas, offImage));
    picture->setSelectedImage(buildImage(canvas, onImage));
    picture->setHighlightedImage(buildImage(canvas, onImage));
    picture->setSelectedHighlightedImage(buildImage(canvas, onImage));
    picture->m_selected_box_stroke = picture->m_selected_box_fill = false;
    area->addItem(picture);
    if (!label.empty()) {
        Canvas_fontspec font;
        font.m_font_family = uiFontForLanguage();
        font.m_font_size = 14;
        auto text = std::make_shared<UI_item_text>(canvas);
        text->m_selected_box_stroke = text->m_selected_box_fill = false;
        const Canvas_color on = consoleTheme(canvas, kButtonTextOn);
        text->setText(canvas, font, consoleTheme(canvas, kButtonText), on, on, label);
        // The text of the two menu buttons moves 6 points to the left, away from the menu zone at
        // their right edge.
        const bool menu = label == kGroupVsti || label == kGroupReWire;
        text->setOffset(menu ? -6.0f : 0.0f, 2.0f);
        area->addItem(text);
    }
    area->setSelectableAll(true);
    column.addArea(area);
    return area;
}

void UI_mixer_console::buildGroupColumn(Canvas_output* canvas, UI_interface_layout& column)
{
    column.addSpacer(canvas, 22);
    m_master_toggle =
        makeGroupButton(canvas, kGroupMaster, u"Mixer/allinst_group_off.png", u"Mixer/allinst_group_on.png", column);
    column.addSpacer(canvas, 9);
    m_bus_toggle =
        makeGroupButton(canvas, kGroupBus, u"Mixer/allinst_group_off.png", u"Mixer/inst_group_on.png", column);
    column.addSpacer(canvas, 27);
    m_page_buttons[0] = makeGroupButton(canvas, u"1-4", u"Mixer/Inserts1_4Off.png", u"Mixer/Inserts1_4On.png", column);
    m_page_buttons[0]->setShift(3, 0);
    m_page_buttons[1] = makeGroupButton(canvas, u"5-8", u"Mixer/Inserts5_8Off.png", u"Mixer/Inserts5_8On.png", column);
    m_page_buttons[1]->setShift(-3, 0);
    column.addSpacer(canvas, 27);
    m_group_buttons[kGroupAll] =
        makeGroupButton(canvas, kGroupAll, u"Mixer/inst_group_off.png", u"Mixer/inst_group_on.png", column);
    column.addSpacer(canvas, 9);

    // The named groups come first in the sorted order of m_groups, then the two menu groups. The
    // groups that already have a button elsewhere in the column are left out, or they would appear
    // twice.
    std::vector<ustring> rows;
    for (const ustring& name : m_groups)
        if (name != kGroupAll && name != kGroupVsti && name != kGroupReWire && name != kGroupBus &&
            name != kGroupMaster)
            rows.push_back(name);
    rows.push_back(kGroupVsti);
    rows.push_back(kGroupReWire);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ustring& name = rows[i];
        const bool menu = name == kGroupVsti || name == kGroupReWire;
        auto button =
            makeGroupButton(canvas, name, menu ? u"Mixer/VstiReWireCategoryOff.png" : u"Mixer/inst_group_off.png",
                            menu ? u"Mixer/VstiReWireCategoryOn.png" : u"Mixer/inst_group_on.png", column);
        // Rows count from 1 here. With 13 named groups, kGroupVsti is row 14 and stays in place,
        // while kGroupReWire is row 15 and is raised.
        if (i + 1 >= kRaisedGroupRow)
            button->setShift(0, 3);
        m_group_buttons[name] = button;
        if (name == kGroupVsti)
            m_vsti_button = button;
        else if (name == kGroupReWire)
            m_rewire_button = button;
        column.addSpacer(canvas, 9);
    }
    // Pads the column with blank buttons up to m_group_rows: with a value of 12 and 5 real rows, 7
    // are added. They are not kept in m_group_buttons, so they can neither be chosen nor shown as
    // selected. When there are more rows than that, none is cut off.
    for (std::size_t i = rows.size(); i < m_group_rows; ++i) {
        makeGroupButton(canvas, {}, u"Mixer/inst_group_off.png", u"Mixer/inst_group_on.png", column);
        column.addSpacer(canvas, 9);
    }
}

// ---- visibility and layout

void UI_mixer_console::changed()
{
    applyVisibility();
    requestAreaUpdate();
    requestLayout();
}

// A name that is not in m_groups selects kGroupAll instead, so a group that vanished in a rebuild
// cannot stay selected.
void UI_mixer_console::selectGroup(const ustring& name)
{
    m_selected_group = m_groups.count(name) != 0 ? name : ustring(kGroupAll);
    changed();
}

// Derives all visibility from the four selection fields and changes none of them, so it can be
// called repeatedly. It requests no layout itself, which lets layout call it without causing
// another; changed adds the requests.
void UI_mixer_console::applyVisibility()
{
    static const std::vector<std::uint32_t> kNone;
    const auto found = m_group_members.find(m_selected_group);
    const std::vector<std::uint32_t>& members = found != m_group_members.end() ? found->second : kNone;
    // Separator indexes are -1 until a build sets them, and the check ignores those.
    const auto showSection = [this](std::int32_t index, bool show) {
        if (index >= 0 && std::size_t(index) < m_panes.size())
            m_panes[std::size_t(index)].m_hidden = !show;
    };
    for (std::size_t i = 0; i < m_strips.m_strips.size() && i < m_strip_sections.size(); ++i) {
        const std::uint32_t section = m_strip_sections[i];
        if (section >= m_panes.size())
            continue;
        UI_mixer_strip& strip = m_strips.m_strips[i];
        for (auto& [slot, area] : strip.m_insert_areas) {
            if (!area)
                continue;
            // Page 0 shows slots 1 to 4 and page 1 slots 5 to 8. An area with any other slot
            // number is hidden on both pages.
            const bool shown = m_insert_page == 0 ? slot >= 1 && slot <= 4 : slot >= 5 && slot <= 8;
            if (shown)
                area->show();
            else
                area->hide();
        }
        bool shown = false;
        // Master and bus strips follow their own toggles, whatever group is selected, and take
        // their separator with them. All other strips are shown only if their track is a member of
        // the selected group.
        if (strip.m_kind == kStripMaster) {
            shown = m_show_master;
            showSection(m_master_separator, shown);
        } else if (strip.m_kind == kStripBus) {
            shown = m_show_buses;
            showSection(m_bus_separator, shown);
        } else {
            shown = std::find(members.begin(), members.end(), strip.trackRef()) != members.end();
        }
        showSection(std::int32_t(section), shown);
        strip.m_hidden = !shown;
    }
    for (auto& [name, button] : m_group_buttons)
        setSelected(button.get(), name == m_selected_group);
    setSelected(m_bus_toggle.get(), m_show_buses);
    setSelected(m_master_toggle.get(), m_show_master);
    setSelected(m_page_buttons[0].get(), m_insert_page == 0);
    setSelected(m_page_buttons[1].get(), m_insert_page == 1);
}

// Visibility is applied first because the base layout and the width sum both depend on which
// sections are hidden. A resize is requested only when the sum has changed, so a layout that
// follows the resize does not request another. The group column and its spacer alone give 106 + 10
// = 116.
void UI_mixer_console::layout(Canvas_output* canvas)
{
    applyVisibility();
    UI_interface::layout(canvas);
    float width = 0;
    for (const UI_interface_layout& section : m_panes)
        if (!section.m_hidden)
            width += section.m_has_width_limits ? section.m_min_width : section.m_natural_width;
    if (width != m_desired_width) {
        m_desired_width = width;
        requestResize();
    }
}

void UI_mixer_console::refresh()
{
    if (m_document)
        m_strips.updateMeters(m_document->documentId());
    // Runs after the meter update, so areas it has invalidated go out in the same refresh. It also
    // runs without a document.
    flushAreaInvalidations();
}

void UI_mixer_console::applyControlValues()
{
    m_strips.syncFromControls(m_document);
}

// ---- pointer

void UI_mixer_console::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    UI_interface::onPointerDown(x, y, clicks, mode);
    if (m_requested_command == kCommandEditBoxQuit ||
        (m_pressed_area != nullptr && m_pressed_area->m_uicmd == kMixerShowErrors))
        return;
    const auto hits = [x, y](const std::shared_ptr<UI_interface_area>& area) {
        return area && !area->m_hidden && area->hitTest(x, y, nullptr);
    };
    // The last 20 points of the button: one that starts at x = 10 and is 90 wide has its menu zone
    // above x = 80.
    const auto menuZone = [x](const std::shared_ptr<UI_interface_area>& area) {
        return x > area->m_internal_loc.x + area->m_width - kMenuZoneWidth;
    };
    // The menu zones must be tested before the loop over m_group_buttons. These two buttons are in
    // that map as well, so the loop would select the group and return without requesting the menu.
    if (hits(m_vsti_button) && menuZone(m_vsti_button)) {
        requestCommandWithValue(kMixerPluginOutputsMenu, 0);
        selectGroup(kGroupVsti);
        return;
    }
    if (hits(m_rewire_button) && menuZone(m_rewire_button)) {
        requestCommandWithValue(kMixerReWireOutputsMenu, 0);
        selectGroup(kGroupReWire);
        return;
    }
    for (const auto& [name, button] : m_group_buttons)
        if (hits(button)) {
            selectGroup(name);
            return;
        }
    if (hits(m_bus_toggle)) {
        m_show_buses = !m_show_buses;
        changed();
        return;
    }
    if (hits(m_master_toggle)) {
        m_show_master = !m_show_master;
        changed();
        return;
    }
    // Pressing the button of the page already shown changes nothing. Unlike the branches above,
    // these do not return, so the strips are still offered the press.
    if (hits(m_page_buttons[0]) && m_insert_page == 1) {
        m_insert_page = 0;
        changed();
    } else if (hits(m_page_buttons[1]) && m_insert_page == 0) {
        m_insert_page = 1;
        changed();
    }
    m_strips.handlePointerDown(m_document, x, y, clicks, mode != 0, m_shift_down, m_control_down, m_requested_command);
}

void UI_mixer_console::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
    // The insert menu and bypass commands do not outlast the press: if one is still requested on
    // release, it is cleared. Other commands are left as they are.
    if (m_requested_command == kCommandInsertMenu || m_requested_command == kCommandInsertBypass)
        requestCommand(kCommandNone);
}

void UI_mixer_console::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    // Control values go to the document during a drag, not just at its end. Plain pointer movement
    // leaves the document alone.
    if (m_pressed_area != nullptr && m_pressed_area->m_dragging)
        applyControlValues();
}

// ---- plug-in names

ustring UI_mixer_console::insertPluginName(Score_model& document, std::uint32_t track, std::int32_t slot)
{
    // Must come before the cast to unsigned, which would turn -1 into 4294967295.
    if (slot < 0)
        return {};
    const Core_packet* packet = findPluginSlot(document, track, std::uint32_t(slot));
    if (packet == nullptr)
        return {};
    std::uint32_t id = 0;
    // getUInt32 returns 0 when it succeeds, so a nonzero result means the id could not be read. An
    // id of 0 counts as no plug-in.
    if (packet->getUInt32(PROP_PLUGIN_ID, id) != 0 || id == 0)
        return {};
    // The list is fetched anew on each call, so the name reflects what the lister reports at that
    // moment.
    std::vector<Ply_plugin_info> plugins;
    if (!(s_plugin_lister ? s_plugin_lister : hostPlugins)(plugins))
        return {};
    for (const Ply_plugin_info& plugin : plugins)
        if (plugin.m_plugin_id == id)
            return plugin.m_name;
    return {};
}
