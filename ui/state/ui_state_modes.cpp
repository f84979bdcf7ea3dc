#include "ui/state/ui_state.h"

#include "score/model/score_model.h"

void UI_state::setUIMode(std::uint32_t code)
{
    if ((m_uimode == kModeDrumLibrary || m_uimode == kModeStep) && code != m_uimode)
        m_needs_ui_instrument_update = true;
    m_uimode = code;
    m_uimode_changed = true;
    m_cursor_changed = true;
    m_needs_interface_refresh = true;
    m_needs_redraw = true;
    m_input_areas_changed = true;
    m_pointer.clearCursorInvalidStaffs();
    if (code == kModeNote || code == kModeStep) {
        if (m_entry_duration.m_count == 0)
            m_entry_duration = Score_dur(1, 4);
        if (m_entry_tuplet_duration.m_count == 0)
            m_entry_tuplet_duration = Score_dur(1, 4);
    } else if (code == kModePartsControl) {
        clearSelection();
    }
}

bool UI_state::isRestEntryMode() const
{
    return uiModeIn(m_uimode, {kModeMeasureRest, kModeRest}) || (m_uimode == kModeNote && m_keys.shift());
}

bool UI_state::isBarlineEndMode() const
{
    // Repeat type 3 ends a section.
    return uiModeIn(m_uimode, {kModeDoubleBar, kModeFinalBar}) || (m_uimode == kModeRepeat && m_entry_repeat_type == 3);
}

bool UI_state::isAllStavesMode() const
{
    if (uiModeIn(m_uimode,
                 {kModeAdjustPitch, kModeAdjustTempo, kModeAdjustVolume, kModeBarline, kModeDoubleBar, kModeEnding,
                  kModeFinalBar, kModeFlow, kModeRehearsal, kModeRepeat, kModeTempoChange, kModeTempo}))
        return true;
    if (m_uimode == kModeExpression)
        return m_entry_expression.m_metapart_entry;
    if (m_uimode == kModeTypedExpression)
        return m_xp_expression.m_metapart_entry;
    if (m_uimode == kModeKeySignature)
        return m_key_all_staffs;
    if (m_uimode == kModeSwing)
        return m_entry_swing_all;
    if (m_uimode == kModeTimeSignature)
        return m_meter_all_staffs;
    return false;
}

void UI_state::setEntryInplace(bool inplace, Score_model& document)
{
    m_entry_inplace = inplace;
    if (inplace)
        document.setRebuildFlagAll();
}

bool UI_state::hasWideCursor() const
{
    if (m_uimode == kModeHairpinSecond)
        return !m_hairpin_as_text;
    return uiModeIn(m_uimode, {kModeAudioFile, kModeBeamTool, kModeBend, kModeChordSymbolTypeIn, kModeEnharmonicTool,
                               kModeGlissandoFirst, kModeGuitarTechniqueFirst, kModeHairpinFirst, kModeLyric,
                               kModeOctaveFirst, kModeOctaveSecond, kModePresetExpression, kModeSlurFirst,
                               kModeSlurSecond, kModeTabNote, kModeTextBox, kModeTieTool});
}
