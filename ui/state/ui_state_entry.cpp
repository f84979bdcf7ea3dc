// What the next click or key places: durations, dots, noteheads, tuplets,
// voices, fret numbers and the values of the placement modes; the names of
// instrument sources, the keys of the keyboard hook and the MIDI controller
// actions.
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_storage.h"
#include "platform/known_folders.h"
#include "platform/safe_file.h"
#include "platform/threads.h"
#include "score/document/score_sys_staff.h"
#include "text/text_convert.h"
#include "ui/state/ui_midi_input.h"
#include "util/app_data_folder.h"
#include "util/log.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iterator>

namespace {

// The second staff of a part enters voices 1 to 4 as 5 to 8.
constexpr std::uint8_t kSecondStaffVoices = 4;
// Two fret digits typed within this many seconds make one number.
constexpr double kTabDigitSeconds = 1.0;

bool modeIn(std::uint32_t mode, std::initializer_list<std::uint32_t> modes)
{
    for (const std::uint32_t code : modes) {
        if (code == mode)
            return true;
    }
    return false;
}

bool isNoteLikeMode(std::uint32_t mode)
{
    return modeIn(mode, {kModeGrace, kModeMeasureRest, kModeNote, kModeRest, kModeTabNote});
}

double clockSeconds()
{
    return platform::millisecondClock() / 1000.0;
}

// A new duration's note starts plain: the ghost, the accidental (with its
// quarter tone and forced natural) and the articulation a tool armed go.
void clearEntryMarks(UI_state& state)
{
    state.m_ghost_note_entry = false;
    state.m_entry_accidental = 0;
    state.m_entry_accd_quarter = 0;
    state.m_entry_accd_force_natural = false;
    state.m_entry_articulation = 1;
}

}  // namespace

// ---- durations, dots and noteheads

void UI_state::setEntryDuration(std::uint32_t count, std::uint32_t divisor, bool enter)
{
    m_entry_duration = Score_dur(count, divisor);
    m_entry_dots = 0;
    clearEntryMarks(*this);
    if (!modeIn(m_uimode, {kModeNote, kModeRest, kModeStep, kModeTabNote})) {
        clearEntryTuplet();
        m_cursor_changed = true;
    }
    if (m_uimode != kModeTabNote && m_uimode != kModeStep && enter)
        setUIMode(kModeNote);
}

void UI_state::setRestDuration(std::uint32_t count, std::uint32_t divisor)
{
    m_entry_duration = Score_dur(count, divisor);
    m_entry_dots = 0;
    if (!modeIn(m_uimode, {kModeNote, kModeRest, kModeStep})) {
        clearEntryTuplet();
        m_cursor_changed = true;
    }
    if (m_uimode != kModeStep)
        setUIMode(kModeRest);
}

void UI_state::setMeasureRestEntry()
{
    m_entry_duration = Score_dur(1, 1);
    m_entry_dots = 0;
    clearEntryTuplet();
    m_cursor_changed = true;
    if (m_uimode != kModeStep)
        setUIMode(kModeMeasureRest);
}

void UI_state::setGraceDuration(std::uint32_t divisor)
{
    m_entry_duration = Score_dur(1, divisor);
    m_entry_dots = 0;
    // A grace note starts plain, as a note does.
    clearEntryMarks(*this);
    if (m_uimode != kModeStep)
        setUIMode(kModeGrace);
}

void UI_state::nextGraceDuration()
{
    const std::uint32_t divisor = m_entry_duration.m_divis;
    const bool usual = divisor == 4 || divisor == 8 || divisor == 16 || divisor == 32;
    std::uint32_t next = 4;
    if (m_uimode == kModeGrace)
        next = usual && divisor != 32 ? divisor * 2 : 4;
    else if (modeIn(m_uimode, {kModeMeasureRest, kModeNote, kModeRest, kModeTabNote}))
        next = usual ? divisor : 4;
    m_entry_duration = Score_dur(1, next);
    m_entry_dots = 0;
    setUIMode(kModeGrace);
}

void UI_state::setEntryDots(std::int32_t dots, bool enter)
{
    if (enter && !modeIn(m_uimode, {kModeNote, kModeRest, kModeMeasureRest, kModeGrace, kModeTabNote, kModeStep}))
        setEntryDuration(1, 4, true);
    m_entry_dots = dots;
    m_cursor_changed = true;
}

void UI_state::setNoteSymbol(std::uint8_t symbol)
{
    if (!modeIn(m_uimode, {kModeNote, kModeGrace, kModeTabNote, kModeStep}))
        setEntryDuration(1, 4, true);
    m_entry_note_symbol = symbol;
    m_entry_is_rhythm_slash = false;
    m_cursor_changed = true;
}

void UI_state::setRhythmSlash(bool with_stem)
{
    if (!(with_stem && modeIn(m_uimode, {kModeNote, kModeGrace, kModeTabNote})))
        setEntryDuration(1, 4, true);
    m_entry_is_rhythm_slash = true;
    m_entry_rhythm_slash_has_stem = with_stem;
    m_entry_note_symbol = 0;
    m_cursor_changed = true;
}

void UI_state::toggleGhostEntry()
{
    if (isNoteLikeMode(m_uimode)) {
        m_ghost_note_entry = !m_ghost_note_entry;
    } else {
        setEntryDuration(1, 4, true);
        m_ghost_note_entry = true;
    }
    m_cursor_changed = true;
}

void UI_state::setGhostEntry(bool ghost)
{
    if (!isNoteLikeMode(m_uimode))
        setEntryDuration(1, 4, true);
    m_ghost_note_entry = ghost;
    m_cursor_changed = true;
}

void UI_state::toggleNoteRest()
{
    if (m_uimode == kModeNote)
        setUIMode(kModeRest);
    else if (m_uimode == kModeRest)
        setUIMode(kModeNote);
}

// ---- tuplets

void UI_state::setTuplet(std::uint32_t fits, std::uint32_t into, std::int32_t bracketing, bool show_ratio)
{
    if (!modeIn(m_uimode, {kModeGrace, kModeMeasureRest, kModeNote, kModeRest, kModeStep, kModeTabNote}))
        return;
    m_show_tuplet_ratio = show_ratio;
    m_entry_tuplet_duration = m_entry_duration;
    m_entry_tuplet_fits = fits;
    m_entry_tuplet_into = into;
    m_bracketing_type = bracketing;
    m_cursor_changed = true;
}

void UI_state::toggleTuplet(std::uint32_t fits, std::uint32_t into)
{
    if (fits == m_entry_tuplet_fits && into == m_entry_tuplet_into) {
        clearEntryTuplet();
    } else {
        m_entry_tuplet_fits = fits;
        m_entry_tuplet_into = into;
        m_entry_tuplet_duration = m_entry_duration;
    }
    m_cursor_changed = true;
}

// ---- voices

bool UI_state::voicesOfSecondStaff(std::uint8_t staff_hint) const
{
    return staff_hint == 2 || (staff_hint == 0 && m_pointer.pointerInfo().m_staff_num == 2);
}

std::uint8_t UI_state::currentVoice(std::uint8_t staff_hint) const
{
    const std::uint8_t voice = m_entry_voices.empty() ? std::uint8_t(1) : m_entry_voices.front();
    return voicesOfSecondStaff(staff_hint) ? std::uint8_t(voice + kSecondStaffVoices) : voice;
}

std::vector<std::uint8_t> UI_state::entryVoices(std::uint8_t staff_hint) const
{
    std::vector<std::uint8_t> voices = m_entry_voices;
    if (voicesOfSecondStaff(staff_hint)) {
        for (std::uint8_t& voice : voices)
            voice = static_cast<std::uint8_t>(voice + kSecondStaffVoices);
    }
    return voices;
}

void UI_state::setEntryVoices(Score_document& document, Score_layout& layout, std::int32_t command)
{
    std::vector<std::uint8_t> voices;
    if (command >= ENUM_UI_COMMAND_USV1 && command <= ENUM_UI_COMMAND_USV4)
        voices = {static_cast<std::uint8_t>(command - ENUM_UI_COMMAND_USV1 + 1)};
    else if (command == ENUM_UI_COMMAND_UV12)
        voices = {1, 2};
    else
        return;
    m_entry_voices = voices;
    m_cursor_changed = true;
    m_needs_sel_part_voice_update = true;
    if (m_uimode == kModeStep && m_midi_input != nullptr)
        m_midi_input->reenterHeldChord(document, layout, *this, m_selection.partId(), m_entry_voices, m_selection.staffNum());
}

// ---- tablature

void UI_state::typeTabNumber(std::int32_t digit)
{
    const double now = clockSeconds();
    if ((m_entry_tab_number == 1 || m_entry_tab_number == 2) && now - m_entry_tab_time <= kTabDigitSeconds)
        digit += 10 * m_entry_tab_number;
    m_entry_tab_number = digit;
    if (m_entry_duration.m_count == 0) {
        m_entry_duration = Score_dur(1, 4);
        m_entry_dots = 0;
    }
    setUIMode(kModeTabNote);
    // Fret numbers go on tablature staves only.
    for (const std::int32_t type : {kStaffTypeStandard, kStaffTypeRhythm, kStaffTypePercussion, kStaffTypeDrumSet})
        m_pointer.addCursorInvalidStaff(type);
    m_entry_tab_time = clockSeconds();
}

// ---- placement setters

void UI_state::setClefEntry(std::int32_t type)
{
    m_entry_clef_type = type;
    setUIMode(kModeClef);
    m_pointer.addCursorInvalidStaff(kStaffTypeTablature);
}

void UI_state::setKeySignatureEntry(std::int32_t tonic, std::int32_t mode, bool all_staves, bool concert,
                                    bool cautionary_naturals)
{
    m_key_tonic = tonic;
    m_key_mode = mode;
    m_key_all_staffs = all_staves;
    m_key_concert = concert;
    m_key_show_cautionary_naturals = cautionary_naturals;
    setUIMode(kModeKeySignature);
    m_pointer.addCursorInvalidStaff(kStaffTypeTablature);
}

void UI_state::setTimeSignatureMode()
{
    setUIMode(kModeTimeSignature);
}

void UI_state::setLyricVerse(std::uint32_t verse)
{
    m_entry_lyric_verse_num = verse;
    setUIMode(kModeLyric);
}

void UI_state::setDynamicEntry(std::int32_t dynamic)
{
    m_entry_dynamic = dynamic;
    setUIMode(kModeDynamic);
}

bool UI_state::setExpressionEntry(std::uint32_t expression_id)
{
    Score_expression_def definition;
    if (!findExpressionDefById(expression_id, definition))
        return false;
    m_entry_expression = definition;
    setUIMode(kModeExpression);
    return true;
}

void UI_state::setTypedExpressionEntry()
{
    resetExpressionBuffer();
    m_xp_begin = true;
    setUIMode(kModeTypedExpression);
}

void UI_state::setSwingEntry(std::int32_t division, bool all_staves)
{
    m_entry_swing_div = division;
    m_entry_swing_all = all_staves;
    setUIMode(kModeSwing);
}

void UI_state::setPauseEntry(std::int32_t pause)
{
    setUIMode(kModePause);
    m_entry_pause = pause;
}

void UI_state::setArpeggioEntry(std::int32_t kind)
{
    m_entry_arpeggio = kind;
    setUIMode(kModeArpeggio);
}

void UI_state::setFlowEntry(std::int32_t direction)
{
    m_entry_flow_dir = direction;
    setUIMode(kModeFlow);
}

void UI_state::setMeasureRepeatEntry(std::int32_t kind)
{
    m_entry_measure_repeat = kind;
    setUIMode(kModeMeasureRepeat);
}

void UI_state::setRepeatEntry(std::int32_t type)
{
    m_entry_repeat_type = type;
    setUIMode(kModeRepeat);
}

void UI_state::setEndingEntry(std::int32_t type)
{
    m_entry_repeat_type = type;
    setUIMode(kModeEnding);
}

void UI_state::setJazzBendEntry(std::int32_t kind)
{
    m_jazz_bend_entry = kind;
    setUIMode(kModeJazzBend);
}

void UI_state::setSlideEntry(std::int32_t direction)
{
    m_entry_slidedir = direction;
    setUIMode(kModeSlide);
}

void UI_state::setBendEntry(std::int32_t type)
{
    m_entry_bend_type = type;
    setUIMode(kModeBend);
}

void UI_state::setUseInstrumentEntry(const std::vector<std::uint32_t>& track_refs, std::uint32_t channel,
                                     std::int32_t apply)
{
    m_entry_useinst_track_refs = track_refs;
    m_entry_useinst_channel = channel;
    m_entry_useinst_apply = apply;
    setUIMode(kModeUseInstrument);
}

void UI_state::setUseRulesEntry(std::uint32_t rules_id, std::int32_t apply, const ustring& name)
{
    m_entry_userules_rules_id = rules_id;
    m_entry_userules_apply = apply;
    m_entry_userules_name = name;
    setUIMode(kModeUseRules);
}

void UI_state::setPitchAdjustEntry(const ustring& label, std::int8_t step, bool end)
{
    m_pitch_adjust_label = label;
    m_pitch_adjust_step = step;
    m_pitch_adjust_end = end;
    setUIMode(kModeAdjustPitch);
}

void UI_state::setVolumeAdjustEntry(const ustring& label, float amount, bool end)
{
    m_volume_adjust_label = label;
    m_volume_adjust_amount = amount;
    m_volume_adjust_end = end;
    setUIMode(kModeAdjustVolume);
}

void UI_state::setTempoAdjustEntry(const ustring& label, double factor, bool end)
{
    m_tempo_adjust_label = label;
    m_tempo_adjust_factor = factor;
    m_tempo_adjust_end = end;
    setUIMode(kModeAdjustTempo);
}

// ---- instrument sources, keyboard hook keys, controller actions

ustring instrumentSourceName(std::int32_t kind)
{
    static const char16_t* const kNames[] = {
        u"Library", u"Def.",   u"S2",      u"S3",   u"AU",    u"VSTi", u"Preset",      u"VSL",
        u"VSL ZUV", u"VSL",    u"VSL ZUV", u"EWQL", u"Miro.", u"GPO",  u"Test",        u"SF",
        u"WF",      u"RWMIDI", u"MIDI",    u"MIDI", u"MIDI",  u"MIDI", u"MIDI Export",
    };
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kNames)))
        return kNames[0];
    return kNames[kind];
}

std::int32_t triggerCommandForKey(char16_t c)
{
    if (c != 0 && c < 128 && std::strchr("';ADFGHJKLSadfghjkls", static_cast<char>(c)) != nullptr)
        return ENUM_UI_COMMAND_TRNX;
    if (c != 0 && c < 128 && std::strchr("EIOPTUWYeioptuwy", static_cast<char>(c)) != nullptr)
        return ENUM_UI_COMMAND_TRCR;
    if (c == u'r')
        return ENUM_UI_COMMAND_TRRS;
    return ENUM_UI_COMMAND_NONE;
}

void UI_state::loadControllerActions()
{
    const std::filesystem::path folder = platform::userDataFolder();
    if (folder.empty())
        return;
    const std::filesystem::path user_file = folder / "ControllerActions.tpk";
    std::error_code code;
    if (!std::filesystem::exists(user_file, code) && !code) {
        const std::filesystem::path shipped =
            std::filesystem::path(toUtf8(appDataFolder())) / "Lists" / "ControllerActions.tpk";
        int error = 0;
        std::filesystem::create_directories(folder, code);
        if (!code && !platform::copyFileChecked(shipped, user_file, error))
            code = std::error_code(error, std::generic_category());
    }
    if (code) {
        logMessage(kLogErrors, u"Loading controller actions: error accessing directory '%s' (%s)",
                   utf8StringToWide(user_file.string()).c_str(), utf8StringToWide(code.message()).c_str());
        return;
    }
    Core_packet_list actions;
    try {
        Core_storage storage;
        if (!storage.readPacketFile(utf8StringToWide(user_file.string()), 1, actions))
            actions.clear();
    } catch (const std::exception&) {
        actions.clear();
    }
    if (m_midi_input == nullptr)
        return;
    m_midi_input->clearControllerActions();
    for (const Core_packet_node* node = actions.firstNode(); node != actions.endNode(); node = node->m_next)
        m_midi_input->addControllerAction(node->m_packet);
}
