#pragma once
// UI_perform_hud: the performance display floating over the foot of the
// score view while the musician plays: measure, beat, beats in the measure,
// tempo, repeat or vamp, the running time and the current rehearsal
// section, whose name opens the menu of the marks (command 263). It takes
// the window's transport records and never changes the score. Window
// thread only.

#include "playback/dispatcher/ply_display.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface.h"

#include <array>
#include <cstdint>
#include <memory>

class UI_perform_hud : public UI_interface {
    friend struct UI_perform_hud_test_access;

public:
    // The areas in the order of the display's fields.
    enum Field : std::size_t {
        kName,
        kTempo,
        kSecondTempo,
        kMeasure,
        kBeat,
        kBeatCount,
        kRepeat,
        kHours,
        kMinutes,
        kSeconds,
        kFrames,
        kFieldCount
    };
    // The colours fetched from the theme.
    enum Colour : std::size_t {
        kNameColour,
        kMeasureColour,
        kTempoColour,
        kBeatColour,
        kSecondTempoColour,
        kTimeColour,
        kRepeatColour,
        kVampColour,
        kPanelColour,
        kFieldBackground,
        kColourCount
    };

    UI_perform_hud();
    ~UI_perform_hud() override;

    // Takes a record while shown: a forced one, or one that differs from
    // the current record, becomes current and the display asks to be
    // brought up to date; an equal unforced one changes nothing.
    void setViewInfo(const Ply_display& record, bool force);
    // The time fields run on from the last record while playback runs and
    // is not waiting.
    void runClock(const UI_state& state);

    void buildContents(const void* context, Canvas_output* canvas) override;
    // The display update: every field whose source changed (all when
    // forced) gets its new text.
    void syncFromState(UI_state* state) override;

    std::shared_ptr<UI_interface_area> makeTextArea(UI_interface_layout& pane, Canvas_output* canvas,
                                                    const ustring& sample, const Canvas_color& colour,
                                                    const ustring& font, float size, bool styled,
                                                    std::int32_t alignment);

    Ply_display m_info;
    Ply_display m_shown;
    bool m_received = false;
    bool m_force = true;
    double m_arrived = 0;
    ustring m_font_name;
    std::array<Canvas_color, kColourCount> m_colours{};
    std::array<std::shared_ptr<UI_interface_area>, kFieldCount> m_fields;
    std::array<std::int32_t, kFieldCount> m_alignments{};

private:
    void setField(Field field, const ustring& text, float size, Colour colour);
    void setTimeFields(const Score_timecode& time, bool all, bool hours, bool minutes);
};

// The section name as the display shows it: the triangle, a blank and the
// name (or the translated "Rehearsal Marks"), cut to 38 characters and
// "..." past 40.
ustring performHudSectionText(const ustring& name);
