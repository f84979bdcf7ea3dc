#pragma once
// UI_playlink_palette: the score window's list of the sound sources
// (playback link kinds) that can be offered now. Choosing one marks it and
// posts kCommandPaletteSetPlaylink with the kind; the panel set then shows that kind's
// instrument palette. It changes neither the score nor an instrument.
// Score window thread only.

#include "core/core_enum_codes.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr std::int32_t kCommandPaletteSetPlaylink = ENUM_UI_COMMAND_UPSP;
// Output elements of the theme that the link and instrument palettes fill
// their rows with: normal, and activated (hovered or chosen).
inline constexpr std::int32_t kElementInstrumentPaletteBackground = 73;
inline constexpr std::int32_t kElementInstrumentPaletteBackgroundActivated = 74;

class UI_playlink_palette : public UI_interface {
public:
    UI_playlink_palette();
    ~UI_playlink_palette() override;

    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;

    // The kinds the playback dispatcher offers, with their names, in list
    // order; the first build selects the first kind. Empty without a dispatcher.
    void rebuildLinkList();

    bool m_first_build = true;
    std::int32_t m_entry_count = 0;
    std::vector<std::int32_t> m_kinds;
    std::vector<ustring> m_names;
    std::vector<std::shared_ptr<UI_interface_area>> m_entry_areas;
    std::int32_t m_selected_kind = 3;

private:
    void addLinkEntry(Canvas_output* canvas, UI_interface_layout& list, std::size_t index);
};
