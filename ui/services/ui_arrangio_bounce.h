#pragma once
// The score window's side of a workstation send: the dispatcher's bounce
// flag and stop, the renderings into the link's exchange folder, and the
// window's merge flag. Interface thread only; the renderings run on the
// dispatcher's thread.

#include "ui/services/ui_arrangio_link.h"
#include "ui/state/ui_state_values.h"

#include <functional>
#include <set>
#include <vector>

class Score_layout;

// The instruments of a send: those of the parts whose staves are selected,
// else every instrument the parts use; once each, in part order.
std::vector<Exchange_instrument> sendInstruments(Score_document& document, const std::set<TStaff_ident>& staves);

class Arrangio_window_host final : public Arrangio_link_host {
public:
    // The layout of the window's view at a bounce (may answer null), and the
    // setter of the window's merge flag.
    Arrangio_window_host(std::function<Score_layout*()> layout, std::function<void(bool)> setMerge)
        : m_layout(std::move(layout)), m_set_merge(std::move(setMerge))
    {}
    bool isRendering() override;
    void cancelRender() override;
    // Audio: one WAV file (24-bit, offline) per instrument in the media
    // folder and the session file beside the main file; MIDI or score: the
    // note-export file and a bank per plug-in instrument.
    void bounce(UI_arrangio_link& link, std::int32_t sendKind, Score_document* document, Score_part* part,
                UI_state* state) override;
    void setMergeIntoOpenDocument(bool merge) override;

private:
    std::function<Score_layout*()> m_layout;
    std::function<void(bool)> m_set_merge;
};
