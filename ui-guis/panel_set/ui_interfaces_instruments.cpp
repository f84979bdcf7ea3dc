// The panel set's docked chord library, fretboard, piano keyboard and drum
// pad: creation, frames, visibility, refresh after actions and selection
// changes, and the releases of the escape action.
#include "ui-guis/panel_set/ui_interfaces.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score_tools/score_chord_diagram.h"
#include "ui-guis/palettes/ui_chords.h"
#include "ui-guis/palettes/ui_drumpad.h"
#include "ui-guis/palettes/ui_fretboard.h"
#include "ui-guis/palettes/ui_palette.h"
#include "ui-guis/palettes/ui_piano.h"
#include "ui/state/ui_drum_parts.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <memory>

namespace {

constexpr float kFretboardWidth = 130;
constexpr float kChordLibraryHeight = 110;
constexpr float kPianoHeight = 110;
constexpr float kDrumPadHeight = 160;
// The chord library and the drum pad keep the full width below these.
constexpr float kChordLibraryBesideFretboard = 975;
// Both limits are compared with the width left beside the fretboard, not with the whole width.
// With 130 pixels for the fretboard, the drum pad makes room for it from a set width of 980 and
// the chord library from 1105.
constexpr float kDrumPadBesideFretboard = 850;
constexpr std::int32_t kChordSymbolKind = 5;

}  // namespace

// Each panel is made only while its pointer is null, so a repeated call adds no second copy to the
// lists.
void UI_interfaces::buildInstrumentPanels()
{
    // m_panels takes the ownership; the member pointer and the entry in m_pointer_panels merely
    // refer to the same object. The raw pointer is therefore taken before the move, which leaves
    // panel empty. Panels start hidden, and updateInstrumentPanelVisibility brings them into view.
    const auto add = [this](auto panel) {
        auto* raw = panel.get();
        raw->hide();
        m_pointer_panels.push_back(raw);
        m_panels.push_back(std::move(panel));
        return raw;
    };
    if (!m_fretboard)
        m_fretboard = add(std::make_unique<UI_fretboard>());
    if (!m_chords)
        m_chords = add(std::make_unique<UI_chords>());
    if (!m_piano)
        m_piano = add(std::make_unique<UI_piano>());
    if (!m_drumpad)
        m_drumpad = add(std::make_unique<UI_drumpad>());
}

// All panels stand on the bottom edge at -h, with y growing upwards. With a visible fretboard and
// a width of 1000, 870 pixels are left beside it: the chord library still takes 1000, the piano
// and the drum pad take 870.
void UI_interfaces::layoutInstrumentPanels()
{
    const float w = m_width, h = m_height, g = w - kFretboardWidth;
    const bool fretboardShown = m_fretboard && !m_fretboard->m_hidden;
    if (m_fretboard)
        m_fretboard->setFrame(g, -h, kFretboardWidth, h);
    // The palette is put on the upper edge of a visible panel: an origin of -600 and a height of
    // 110 place it at -490. The panel's own frame must be set before this is called. With several
    // panels shown, the last call decides; with none, the palette keeps its frame.
    const auto dockOn = [this](const UI_interface* panel) {
        if (m_palette && panel && !panel->m_hidden)
            m_palette->setFrame(m_palette->m_origin_x, panel->m_origin_y + panel->m_height, m_palette->m_width,
                                m_palette->m_height);
    };
    if (m_chords) {
        m_chords->setFrame(0, -h, fretboardShown && g >= kChordLibraryBesideFretboard ? g : w, kChordLibraryHeight);
        dockOn(m_chords);
    }
    if (m_piano) {
        m_piano->setFrame(0, -h, fretboardShown ? g : w, kPianoHeight);
        dockOn(m_piano);
    }
    if (m_drumpad) {
        m_drumpad->setFrame(0, -h, fretboardShown && g >= kDrumPadBesideFretboard ? g : w, kDrumPadHeight);
        dockOn(m_drumpad);
    }
}

bool UI_interfaces::updateInstrumentPanelVisibility(UI_state& state, bool docked)
{
    bool changed = false;
    bool appeared = false;
    // m_hidden and shown are opposites when the panel is already as wanted, so unequal values mean
    // there is nothing to do.
    const auto follow = [&changed, &appeared](UI_interface* panel, bool shown) {
        if (!panel || panel->m_hidden != shown)
            return;
        if (shown) {
            panel->show();
            // A panel coming into view takes the instrument and notes of now.
            appeared = true;
        } else {
            panel->hide();
        }
        panel->invalidate();
        changed = true;
    };
    follow(m_chords, state.modes().showDockedChordLibrary() && docked);
    follow(m_fretboard, state.modes().showDockedFretboard() && docked);
    follow(m_piano, state.modes().showDockedPiano() && docked);
    follow(m_drumpad, state.modes().showDockedDrumpad() && docked);
    // The layout waits for all four panels, because their widths depend on whether the fretboard
    // is shown and the palette's place on which panel is. A panel that merely disappears causes a
    // layout too, but the result stays false.
    if (changed)
        layout();
    return appeared;
}

// Keys stay down while the pointer is pressed on the piano itself, so a key being played there is
// not cut off. A hidden piano is released as well, whereas releaseAllPads passes over a hidden
// drum pad.
void UI_interfaces::releaseAllKeys()
{
    if (m_piano && !m_piano->m_pointer_down)
        m_piano->releaseAllKeys();
}

void UI_interfaces::releaseAllPads()
{
    if (m_drumpad && !m_drumpad->m_hidden && !m_drumpad->m_pointer_down)
        m_drumpad->releaseAllPads();
}

// In select mode the library follows the one selected chord symbol; in other modes it shows the
// chord set for entry, and then only while it is visible.
void UI_interfaces::showChordOfSelection(UI_state& state)
{
    if (!m_chords || !m_document)
        return;
    if (state.modes().mode() == kModeSelect) {
        // With no object or several selected there is no single chord to show, so the library
        // keeps its chord and is just synchronized again.
        if (state.selection().objects().size() != 1) {
            if (!m_chords->m_hidden) {
                m_chords->requestStateSync();
                m_chords->requestAreaUpdate();
            }
            return;
        }
        const Score_selection& object = state.selection().objects().front();
        if (object.m_score_obj_type != kChordSymbolKind)
            return;
        const Score_part* part = m_document->findPart(state.selection().partId());
        if (!part)
            return;
        const Core_packet_list& packets = part->packetList();
        // The selected object carries no packet, only an object number, so the part's list is
        // searched for the chord symbol with that number. The tests run in order: objnum is
        // compared only after it was read, where 0 means success.
        for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
            const Core_packet& packet = node->m_packet;
            std::uint32_t objnum = 0;
            if (packet.type() != PACKET_CHORD_SYMBOL || !packet.hasProperty(PROP_SCORE_OBJNUM) ||
                packet.getUInt32(PROP_SCORE_OBJNUM, objnum) != 0 || objnum != object.m_packet_objnum)
                continue;
            // applyToState runs before the new chord is put in, while the library still holds its
            // earlier content.
            m_chords->applyToState(&state, nullptr);
            m_chords->setCurrentChord(packet, part->tabTuningAt(object.m_from_pos));
            m_chords->requestStateSync();
            m_chords->requestAreaUpdate();
            break;
        }
        return;
    }
    if (m_chords->m_hidden)
        return;
    // The tuning keeps its default value when the selection names no part of the document.
    Score_tab_tuning tuning;
    if (const Score_part* part = m_document->findPart(state.selection().partId()))
        tuning = part->tabTuningAt(state.modes().playPos());
    // The entry chord is written into a temporary packet, so setCurrentChord receives the same
    // form as for a chord symbol of the score.
    Core_packet entry(PACKET_CHORD_SYMBOL);
    writeChordSymbolPacket(entry, state.entry().chord());
    m_chords->setCurrentChord(entry, tuning);
    m_chords->requestStateSync();
    m_chords->requestAreaUpdate();
}

// The diagram choice survives a change between the two chord modes and is dropped on a change to
// another mode. The command test takes in both ends of its range and relies on the order of the
// enumerators.
void UI_interfaces::onInstrumentPanelAction(UI_state& state, std::int32_t command, UI_change_set changes)
{
    if (m_chords && changes.has(UI_change::mode) && state.modes().mode() != uiModeCode("cdia") &&
        state.modes().mode() != uiModeCode("csym"))
        m_chords->clearDiagramChoice();
    if (m_drumpad && command >= ENUM_UI_COMMAND_USV1 && command <= ENUM_UI_COMMAND_UV12)
        m_drumpad->syncFromState(&state);
}

void UI_interfaces::refreshInstrumentPanels(UI_state& state, Canvas_output* canvas, UI_change_set changes)
{
    if (!m_document)
        return;
    const bool held = changes.has(UI_change::held_notes);
    // True when held notes changed but the panels' content did not; the fretboard then skips the
    // reload from the part and the selection.
    const bool heldOnly = held && !changes.has(UI_change::instrument_panels);
    const bool single = state.selection().objects().size() == 1;
    // One selected object sets the part and the position; with none or several, the selection's
    // part and the play position count.
    const std::int32_t partId = single ? state.selection().objects().front().m_part_id : state.selection().partId();
    const Score_pos position = single ? state.selection().objects().front().m_from_pos : state.modes().playPos();
    Score_part* part = m_document->findPart(partId);
    if (part && !part->isMetapart()) {
        Score_instrument instrument;
        part->maps().instrumentMap(1).valueAt(position, instrument);
        const std::int32_t link = instrument.m_playback_link;
        const std::uint32_t id = instrument.m_instrument_id;
        // The stored values are compared first, so the chord library reloads its instrument only
        // on a real change. They are written before that call, which reads the state it is handed.
        if (link != state.selection().playlink() || id != state.selection().instrumentId()) {
            state.selection().setPlaylink(link);
            state.selection().setInstrumentId(id);
            if (m_chords)
                m_chords->updateInstrumentLibrary(part, state);
        }
    }
    if (m_fretboard && !m_fretboard->m_hidden) {
        if (!heldOnly) {
            // An empty selection shows the part and, with MIDI input present, the notes of the
            // entry template. With several objects neither branch runs, and the fretboard is just
            // synchronized.
            if (state.selection().objects().empty()) {
                m_fretboard->updateFromPart(canvas, part, position);
                if (state.modes().midiInput()) {
                    Core_packet template_notes(PACKET_NOTES);
                    state.modes().midiInput()->entryTemplate(template_notes);
                    m_fretboard->showNotesPacket(template_notes);
                }
            } else if (single) {
                m_fretboard->updateFromPart(canvas, part, position);
                m_fretboard->showSelection(m_document, state.selection().objects());
            }
        }
        m_fretboard->syncFromState(&state, held);
    }
    if (m_drumpad && !m_drumpad->m_hidden) {
        // The drums are looked up in the whole document, not in the selected part, and set before
        // the synchronization.
        m_drumpad->setScoreDrums(firstDrumPart(*m_document, position).m_instrument_id);
        m_drumpad->syncFromState(&state);
    }
    if (m_piano && !m_piano->m_hidden) {
        // Unlike the fretboard, the piano shows the selection again even when only held notes
        // changed, and takes several objects too.
        if (!state.selection().objects().empty())
            m_piano->showSelection(m_document, state.selection().objects());
        m_piano->syncFromState(&state, held);
    }
}
