/*
 * Builds a column of text rows from a fixed candidate table, one for each playback link kind the
 * dispatcher can offer, and turns a press on a row into a command carrying that kind.
 * buildContents refills m_kinds and m_names through rebuildLinkList, then has addLinkEntry make
 * one area per index. The three vectors therefore run parallel, and onPointerDown uses a row's
 * index to get back to its kind. m_selected_kind outlives a rebuild and decides which of the new
 * rows is drawn selected.
 */
#include "ui-guis/palettes/ui_playlink_palette.h"

#include "playback/dispatcher/ply_control.h"
#include "ui-interface/ui_fonts.h"
#include "util/app_services.h"
#include "util/util_localization.h"

namespace {

struct Link_candidate {
    std::int32_t kind;
    std::int32_t pair;  // the kind listed together with it; 0 for none
    const char16_t* name;
    bool translated;
};

// The order here is the order of the rows, and the first listed kind becomes the choice of the
// first build. Pairs are entered both ways: 9 names 10 and 10 names 9, so when the dispatcher has
// just one of them, both rows are listed.
constexpr Link_candidate kCandidates[] = {
    {3, 0, u"%1% Instruments", true},
    {2, 0, u"Scrivo 2 Instruments", true},
    {5, 0, u"VST Instruments", true},
    {6, 0, u"VST Presets", true},
    {9, 10, u"VSL Special Edition", false},
    {10, 9, u"VSL Special Edition ZUV", false},
    {7, 8, u"VSL SE (Scrivo 3)", false},
    {8, 7, u"VSL SE ZUV (Scrivo 3)", false},
    {11, 0, u"EWQL Symphonic Orchestra", false},
    {12, 0, u"Miroslav Philharmonik", false},
    {13, 0, u"Garritan Personal Orchestra", false},
    {17, 0, u"ReWire MIDI", true},
    {18, 0, u"External MIDI", true},
};

constexpr Canvas_color kEntryTextColor{0.15f, 0.15f, 0.15f, 1.0f};
// A header button, in pixels, as the instrument palette's.
constexpr float kLinkHeaderWidth = 300.0f;
constexpr float kLinkHeaderHeight = 28.0f;
constexpr float kLinkHeaderPadding = 1.0f;

ustring entryName(const Link_candidate& candidate)
{
    if (!candidate.translated)
        return candidate.name;
    // The placeholder is looked for after translation, so a language may put it anywhere in the
    // phrase or leave it out. The 3 is the length of %1%.
    ustring text = translate(candidate.name, "ui-guis/ui_playlink_palette");
    const std::size_t at = text.find(u"%1%");
    if (at != ustring::npos)
        text.replace(at, 3, appServices().applicationTitle());
    return text;
}

}  // namespace

UI_playlink_palette::UI_playlink_palette() : UI_interface(false) {}

UI_playlink_palette::~UI_playlink_palette()
{
    m_entry_areas.clear();
    m_names.clear();
    m_kinds.clear();
}

void UI_playlink_palette::rebuildLinkList()
{
    m_kinds.clear();
    m_names.clear();
    if (Ply_control* dispatcher = getDispatcher()) {
        for (const Link_candidate& candidate : kCandidates) {
            const bool listed = dispatcher->linkKindAvailable(candidate.kind) ||
                                (candidate.pair != 0 && dispatcher->linkKindAvailable(candidate.pair));
            if (!listed)
                continue;
            m_kinds.push_back(candidate.kind);
            m_names.push_back(entryName(candidate));
        }
    }
    // Later builds keep the user's choice even when its kind has dropped out of the list; no row
    // is selected then. The flag below is cleared even after an empty first build, which leaves
    // m_selected_kind at its initial 3.
    if (m_first_build && !m_kinds.empty())
        m_selected_kind = m_kinds.front();
    m_first_build = false;
}

void UI_playlink_palette::buildContents(const void*, Canvas_output* canvas)
{
    m_kinds.clear();
    m_entry_areas.clear();
    m_names.clear();
    m_panes.clear();
    m_edge_fraction = {};
    m_edge_offset = {};
    m_panes.emplace_back();

    UI_interface_layout list;
    list.m_layout_mode = kLayoutRows;
    list.m_align = 1;
    list.m_vertical_align = 3;
    list.m_spread = 0;
    rebuildLinkList();
    // UI_interfaces::layout reads this count to size the frame, at 30 pixels a row: 4 entries make
    // it 120 high.
    m_entry_count = std::int32_t(m_kinds.size());
    for (std::size_t i = 0; i < m_kinds.size(); ++i)
        addLinkEntry(canvas, list, i);
    m_panes[0] = std::move(list);
    m_track_hover = true;
    rebuildTooltips(canvas, true);
}

void UI_playlink_palette::addLinkEntry(Canvas_output* canvas, UI_interface_layout& list, std::size_t index)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = false;
    area->m_draw_background = true;
    area->m_layout_mode = kAreaStacked;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    area->m_rounded_corners = true;
    area->m_roundness = 0.5f;
    area->m_corner_size = 2.0f;
    area->setBounds(canvas, {0, 0, kLinkHeaderWidth, kLinkHeaderHeight});
    area->setPaddings(kLinkHeaderPadding, kLinkHeaderPadding, kLinkHeaderPadding, kLinkHeaderPadding);
    if (canvas) {
        const Canvas_color activated = canvas->colorForId(kElementInstrumentPaletteBackgroundActivated);
        // The first slot is the normal fill and the other three share the activated one. Without a
        // canvas there is no theme to ask, and the area keeps the fill it was made with.
        area->m_fill_color = {canvas->colorForId(kElementInstrumentPaletteBackground), activated, activated, activated};
    }
    auto text = std::make_shared<UI_item_text>(canvas);
    text->setText(canvas, {uiFontForLanguage(), u"Bold", 11.0f, true, false}, kEntryTextColor, kEntryTextColor,
                  kEntryTextColor, m_names[index]);
    text->m_height_from_font = true;
    text->m_shadow = false;
    text->m_shadow_offset = 0.8f;
    text->m_shadow_color = {0, 0, 0, 0.15f};
    text->m_selected_box_stroke = text->m_selected_box_fill = false;
    text->setPaddings(0, 0, 0, 0);
    area->addItem(text);
    area->setManualScale(1.0f);
    area->m_uicmd = kCommandPaletteSetPlaylink;
    // This is the row's index, not its kind; onPointerDown translates it before the command goes
    // out.
    area->m_uicmd_value = std::int32_t(index);
    area->m_layout_vertalign = 2;
    if (m_kinds[index] == m_selected_kind)
        area->selectAll();
    list.addArea(area);
    list.addBreak();
    m_entry_areas.push_back(area);
}

void UI_playlink_palette::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    UI_interface::onPointerDown(x, y, clicks, mode);
    // Read after the base class has handled the press, since the pressed area belongs to that
    // handling. A press that hit no row ends here and leaves the selection alone.
    UI_interface_area* pressed = m_pressed_area;
    if (!pressed || pressed->m_uicmd != kCommandPaletteSetPlaylink)
        return;
    const std::int32_t chosen = pressed->m_uicmd_value;
    // Each row is visited, not just the old and the new one, so a single row ends up selected
    // whatever was marked before.
    for (std::size_t i = 0; i < m_entry_areas.size(); ++i) {
        UI_interface_area& area = *m_entry_areas[i];
        if (std::int32_t(i) == chosen) {
            area.selectAll();
            area.setInvalidatedWithMargin(0, true);
            m_selected_kind = m_kinds[i];
        } else {
            area.m_selected = false;
            for (auto& item : area.m_ui_items)
                item->deselect();
            area.setInvalidatedWithMargin(0, true);
        }
    }
    flushAreaInvalidations();
    // Sends the kind in place of the row index. UI_interfaces::pointerDown looks for this command
    // as soon as the press returns and shows the palette of that kind.
    requestCommandWithValue(kCommandPaletteSetPlaylink, m_selected_kind);
}
