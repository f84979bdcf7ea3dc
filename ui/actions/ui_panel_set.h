#pragma once
// UI_panel_set: the docked panels of a score window (piano, drum pad,
// fretboard, instrument palettes, parts control, chord library, playlink
// palette), built when the window opens. The actions reach the panels
// through it; the window owns it. Interface thread only.

class UI_panel_set {
public:
    virtual ~UI_panel_set() = default;

protected:
    UI_panel_set() = default;
    UI_panel_set(const UI_panel_set&) = delete;
    UI_panel_set& operator=(const UI_panel_set&) = delete;
};
