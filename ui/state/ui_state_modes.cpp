/*
 * Switches the editing state between modes and answers questions about the current one. setUIMode
 * goes through enterMode, which stores the code and marks what has to be refreshed. The predicates
 * change nothing: they combine the stored mode with the entry settings or the shift key.
 */
#include "ui/state/ui_state.h"

#include "score/model/score_model.h"

void UI_state::enterMode(std::uint32_t code)
{
    m_modes.setMode(code);
    markChanged(UI_change::mode);
    markChanged(UI_change::cursor);
    markChanged(UI_change::toolbar);
    markChanged(UI_change::redraw);
    markChanged(UI_change::input_areas);
    m_pointer.clearCursorInvalidStaffs();
}

void UI_state::setUIMode(std::uint32_t code)
{
    // Tested before enterMode overwrites the old mode. Leaving the drum library or step mode marks
    // the panels; entering the same mode again does not.
    if ((m_modes.mode() == kModeDrumLibrary || m_modes.mode() == kModeStep) && code != m_modes.mode())
        markChanged(UI_change::instrument_panels);
    enterMode(code);
    if (code == kModeNote || code == kModeStep) {
        // A count of zero is replaced by 1/4, so note and step entry start with a usable length; a
        // duration already set is kept.
        if (m_entry.duration().m_count == 0)
            m_entry.setDuration(Score_dur(1, 4));
        if (m_entry.tupletDuration().m_count == 0)
            m_entry.setTupletDuration(Score_dur(1, 4));
    } else if (code == kModePartsControl) {
        clearSelection();
    }
}

bool UI_state::isRestEntryMode() const
{
    // Shift counts only in note mode, where it turns note entry into rest entry while held.
    return uiModeIn(m_modes.mode(), {kModeMeasureRest, kModeRest}) || (m_modes.mode() == kModeNote && m_keys.shift());
}

bool UI_state::isBarlineEndMode() const
{
    // Repeat type 3 ends a section.
    return uiModeIn(m_modes.mode(), {kModeDoubleBar, kModeFinalBar}) ||
           (m_modes.mode() == kModeRepeat && m_entry.repeatType() == 3);
}

bool UI_state::isAllStavesMode() const
{
    if (uiModeIn(m_modes.mode(),
                 {kModeAdjustPitch, kModeAdjustTempo, kModeAdjustVolume, kModeBarline, kModeDoubleBar, kModeEnding,
                  kModeFinalBar, kModeFlow, kModeRehearsal, kModeRepeat, kModeTempoChange, kModeTempo}))
        return true;
    if (m_modes.mode() == kModeExpression)
        return m_entry.expression().m_metapart_entry;
    if (m_modes.mode() == kModeTypedExpression)
        return m_entry.xpExpression().m_metapart_entry;
    if (m_modes.mode() == kModeKeySignature)
        return m_entry.keyAllStaffs();
    if (m_modes.mode() == kModeSwing)
        return m_entry.swingAll();
    if (m_modes.mode() == kModeTimeSignature)
        return m_entry.meterAllStaffs();
    return false;
}

void UI_state::setEntryInplace(bool inplace, Score_model& document)
{
    m_entry.setInplace(inplace);
    // Only switching in-place entry on flags the whole document for rebuilding; switching it off
    // sets no flag.
    if (inplace)
        document.setRebuildFlagAll();
}

bool UI_state::hasWideCursor() const
{
    // The second hairpin click depends on the entry setting, so it is decided before the fixed
    // list.
    if (m_modes.mode() == kModeHairpinSecond)
        return !m_entry.hairpinAsText();
    return uiModeIn(m_modes.mode(),
                    {kModeAudioFile, kModeBeamTool, kModeBend, kModeChordSymbolTypeIn, kModeEnharmonicTool,
                     kModeGlissandoFirst, kModeGuitarTechniqueFirst, kModeHairpinFirst, kModeLyric, kModeOctaveFirst,
                     kModeOctaveSecond, kModePresetExpression, kModeSlurFirst, kModeSlurSecond, kModeTabNote,
                     kModeTextBox, kModeTieTool});
}
