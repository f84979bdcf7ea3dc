// What the next click or key places: durations, dots, noteheads, tuplets,
// voices, fret numbers and the values of the placement modes; the names of
// instrument sources, the keys of the keyboard hook and the MIDI controller
// actions.
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/known_folders.h"
#include "platform/safe_file.h"
#include "platform/threads.h"
#include "score/document/score_sys_staff.h"
#include "text/text_convert.h"
#include "ui/state/ui_midi_ctl.h"
#include "util/app_data_folder.h"
#include "util/log.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <numeric>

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
    state.entry().setGhostNoteEntry(false);
    state.entry().setAccidental(0);
    state.entry().setAccdQuarter(0);
    state.entry().setAccdForceNatural(false);
    state.entry().setArticulation(1);
}

// An open tuplet that holds no item yet takes the entry duration as its
// unit, so the duration may be chosen before or after the tuplet.
void followEmptyTuplet(UI_entry& entry)
{
    if (entry.tupletFits() != 0 && entry.tupletFilled().m_count == 0)
        entry.setTupletDuration(entry.duration());
}

}  // namespace

// ---- durations, dots and noteheads

void UI_state::setEntryDuration(std::uint32_t count, std::uint32_t divisor, bool enter)
{
    m_entry.setDuration(Score_dur(count, divisor));
    m_entry.setDots(0);
    clearEntryMarks(*this);
    // Outside these four modes an open tuplet is dropped. Inside them it stays open, and
    // followEmptyTuplet, which reads the duration stored above, changes its unit while it is
    // empty: an empty tuplet of eighths becomes one of quarters when 1/4 is chosen.
    if (!modeIn(m_modes.mode(), {kModeNote, kModeRest, kModeStep, kModeTabNote})) {
        m_entry.clearTuplet();
        markChanged(UI_change::cursor);
    } else {
        followEmptyTuplet(m_entry);
    }
    // Step and tablature entry take the new duration but keep their mode, and so does a caller
    // that passes enter as false.
    if (m_modes.mode() != kModeTabNote && m_modes.mode() != kModeStep && enter)
        setUIMode(kModeNote);
}

// Unlike setEntryDuration, this leaves the ghost, accidental and articulation marks alone.
// Tablature entry is not among the modes that keep the tuplet, so from there the tuplet goes and
// the mode becomes rest entry; step entry keeps its mode.
void UI_state::setRestDuration(std::uint32_t count, std::uint32_t divisor)
{
    m_entry.setDuration(Score_dur(count, divisor));
    m_entry.setDots(0);
    if (!modeIn(m_modes.mode(), {kModeNote, kModeRest, kModeStep})) {
        m_entry.clearTuplet();
        markChanged(UI_change::cursor);
    } else {
        followEmptyTuplet(m_entry);
    }
    if (m_modes.mode() != kModeStep)
        setUIMode(kModeRest);
}

void UI_state::setMeasureRestEntry()
{
    m_entry.setDuration(Score_dur(1, 1));
    m_entry.setDots(0);
    m_entry.clearTuplet();
    markChanged(UI_change::cursor);
    if (m_modes.mode() != kModeStep)
        setUIMode(kModeMeasureRest);
}

void UI_state::setGraceDuration(std::uint32_t divisor)
{
    m_entry.setDuration(Score_dur(1, divisor));
    m_entry.setDots(0);
    // A grace note starts plain, as a note does.
    clearEntryMarks(*this);
    if (m_modes.mode() != kModeStep)
        setUIMode(kModeGrace);
}

// In grace mode this steps through 1/4, 1/8, 1/16 and 1/32 and back to 1/4. From a note or rest
// mode the current divisor is taken over if it is one of these four: an eighth note becomes an
// eighth grace note, and the next call gives 1/16. A half note starts at 1/4.
void UI_state::nextGraceDuration()
{
    const std::uint32_t divisor = m_entry.duration().m_divis;
    const bool usual = divisor == 4 || divisor == 8 || divisor == 16 || divisor == 32;
    std::uint32_t next = 4;
    if (m_modes.mode() == kModeGrace)
        next = usual && divisor != 32 ? divisor * 2 : 4;
    else if (modeIn(m_modes.mode(), {kModeMeasureRest, kModeNote, kModeRest, kModeTabNote}))
        next = usual ? divisor : 4;
    m_entry.setDuration(Score_dur(1, next));
    m_entry.setDots(0);
    setUIMode(kModeGrace);
}

void UI_state::setEntryDots(std::int32_t dots, bool enter)
{
    // The default quarter has to be armed first, since setEntryDuration sets the dots to 0 and
    // would wipe the count stored below. With enter false the dots are stored and the mode stays.
    if (enter && !modeIn(m_modes.mode(), {kModeNote, kModeRest, kModeMeasureRest, kModeGrace, kModeTabNote, kModeStep}))
        setEntryDuration(1, 4, true);
    m_entry.setDots(dots);
    markChanged(UI_change::cursor);
}

void UI_state::setNoteSymbol(std::uint8_t symbol)
{
    // Arming a quarter note comes first, so that the symbol has a note to go on. Symbol and rhythm
    // slash exclude each other: this method clears the slash, and setRhythmSlash puts the symbol
    // back to 0.
    if (!modeIn(m_modes.mode(), {kModeNote, kModeGrace, kModeTabNote, kModeStep}))
        setEntryDuration(1, 4, true);
    m_entry.setNoteSymbol(symbol);
    m_entry.setRhythmSlash(false);
    markChanged(UI_change::cursor);
}

void UI_state::setRhythmSlash(bool with_stem)
{
    // A slash without a stem always turns the entry into an undotted quarter. With a stem, note,
    // grace and tablature entry keep their duration, such as an eighth.
    if (!(with_stem && modeIn(m_modes.mode(), {kModeNote, kModeGrace, kModeTabNote})))
        setEntryDuration(1, 4, true);
    m_entry.setRhythmSlash(true);
    m_entry.setRhythmSlashHasStem(with_stem);
    m_entry.setNoteSymbol(0);
    markChanged(UI_change::cursor);
}

void UI_state::toggleGhostEntry()
{
    if (isNoteLikeMode(m_modes.mode())) {
        m_entry.setGhostNoteEntry(!m_entry.ghostNoteEntry());
    } else {
        // setEntryDuration removes the ghost mark through clearEntryMarks, so the mark is set
        // after it.
        setEntryDuration(1, 4, true);
        m_entry.setGhostNoteEntry(true);
    }
    markChanged(UI_change::cursor);
}

void UI_state::setGhostEntry(bool ghost)
{
    if (!isNoteLikeMode(m_modes.mode()))
        setEntryDuration(1, 4, true);
    m_entry.setGhostNoteEntry(ghost);
    markChanged(UI_change::cursor);
}

void UI_state::toggleNoteRest()
{
    if (m_modes.mode() == kModeNote)
        setUIMode(kModeRest);
    else if (m_modes.mode() == kModeRest)
        setUIMode(kModeNote);
}

// ---- tuplets

void UI_state::setTuplet(std::uint32_t fits, std::uint32_t into, std::int32_t bracketing, bool show_ratio)
{
    if (!modeIn(m_modes.mode(), {kModeGrace, kModeMeasureRest, kModeNote, kModeRest, kModeStep, kModeTabNote}))
        return;
    m_entry.setShowTupletRatio(show_ratio);
    m_entry.clearTuplet();
    // The unit is the entry duration of this moment: 3 into 2 on an eighth means three eighths in
    // the time of two. The new values are stored after clearTuplet so that it cannot wipe them.
    m_entry.setTupletDuration(m_entry.duration());
    m_entry.setTupletFits(fits);
    m_entry.setTupletInto(into);
    m_entry.setBracketingType(bracketing);
    markChanged(UI_change::cursor);
}

void UI_state::toggleTuplet(std::uint32_t fits, std::uint32_t into)
{
    // The same ratio given again ends the tuplet, while another ratio replaces the open one.
    if (fits == m_entry.tupletFits() && into == m_entry.tupletInto()) {
        m_entry.clearTuplet();
    } else {
        m_entry.clearTuplet();
        m_entry.setTupletFits(fits);
        m_entry.setTupletInto(into);
        m_entry.setTupletDuration(m_entry.duration());
    }
    markChanged(UI_change::cursor);
}

void UI_state::tupletItemEntered(const Score_dur& stored)
{
    if (m_entry.tupletFits() != 0 && m_entry.countTupletItem(stored))
        markChanged(UI_change::cursor);
}

// Takes a deleted item back out of the running tuplet, the reverse of tupletItemEntered. Either a
// tuplet of the item's ratio is still open, or none is open and the item's group data can open it
// again. An item whose ratio differs from the open tuplet changes nothing.
void UI_state::tupletItemDeleted(const Core_packet& item)
{
    std::uint32_t fits = 0, into = 0, count = 0, divis = 0, group_count = 0, group_divis = 0;
    // The item's ratio and duration are read before the entry is changed. Zero is refused for fits
    // and into, which then describe no tuplet, and for divis, which goes into a denominator.
    if (!item.canHaveProperty(PROP_TUPLET_FITS) || item.getUInt32(PROP_TUPLET_FITS, fits) != kPacketOk ||
        item.getUInt32(PROP_TUPLET_INTO, into) != kPacketOk || fits == 0 || into == 0 ||
        item.getUInt32(PROP_DURATION_COUNT, count) != kPacketOk ||
        item.getUInt32(PROP_DURATION_DIVIS, divis) != kPacketOk || divis == 0)
        return;
    Score_dur filled;
    if (m_entry.tupletFits() == fits && m_entry.tupletInto() == into) {
        filled = m_entry.tupletFilled();
    } else if (m_entry.tupletFits() == 0 && item.getUInt32(PROP_TUPLETGRP_COUNT, group_count) == kPacketOk &&
               item.getUInt32(PROP_TUPLETGRP_DIVIS, group_divis) == kPacketOk && group_count != 0 && group_divis != 0) {
        // The item had filled the group: the tuplet of its unit opens again.
        m_entry.setTupletFits(fits);
        m_entry.setTupletInto(into);
        // The group lasts as long as into units, so one unit is the group divided by into: a 1/4
        // group of 3 into 2 gives 1/(4 * 2) = 1/8. The product is taken in 64 bits because two
        // 32-bit factors can exceed 32.
        const std::uint64_t unit_divis = std::uint64_t(group_divis) * into;
        const std::uint64_t g = std::gcd(std::uint64_t(group_count), unit_divis);
        m_entry.setTupletDuration(
            Score_dur(static_cast<std::uint32_t>(group_count / g), static_cast<std::uint32_t>(unit_divis / g)));
        // The whole group counts as filled here, because the deleted item's share is only taken
        // off below.
        filled = Score_dur(group_count, group_divis);
    } else {
        return;
    }
    // filled - count/divis, not below nothing.
    const std::uint64_t left = std::uint64_t(filled.m_count) * divis;
    // Both fractions are brought to the denominator filled.m_divis * divis. For 1/4 less 1/12,
    // left is 12, taken is 4 and d is 48, so n and g are 8 and 1/6 stays filled. Unsigned
    // subtraction would wrap below zero, hence the comparison when n is set.
    const std::uint64_t taken = std::uint64_t(count) * filled.m_divis;
    const std::uint64_t d = std::uint64_t(filled.m_divis) * divis;
    const std::uint64_t n = left > taken ? left - taken : 0;
    const std::uint64_t g = n == 0 ? d : std::gcd(n, d);
    // An emptied tuplet is stored with count 0, which is what followEmptyTuplet tests, so the next
    // duration chosen may change the unit again.
    m_entry.setTupletFilled(n == 0 ? Score_dur(0, 1)
                                   : Score_dur(static_cast<std::uint32_t>(n / g), static_cast<std::uint32_t>(d / g)));
    markChanged(UI_change::cursor);
}

// ---- voices

bool UI_state::voicesOfSecondStaff(std::uint8_t staff_hint) const
{
    // A hint other than 0 decides alone: 2 is the second staff, and 1 gives false wherever the
    // pointer is. Hint 0 takes the staff under the pointer.
    return staff_hint == 2 || (staff_hint == 0 && m_pointer.pointerInfo().m_staff_num == 2);
}

std::uint8_t UI_state::currentVoice(std::uint8_t staff_hint) const
{
    // An empty voice list counts as voice 1. A stored voice 2 is returned as 6 on the second
    // staff.
    const std::uint8_t voice = m_entry.voices().empty() ? std::uint8_t(1) : m_entry.voices().front();
    return voicesOfSecondStaff(staff_hint) ? std::uint8_t(voice + kSecondStaffVoices) : voice;
}

std::vector<std::uint8_t> UI_state::entryVoices(std::uint8_t staff_hint) const
{
    // The shift is made on a copy: a stored {1, 2} is returned as {5, 6} and stays {1, 2} in the
    // entry. An empty list stays empty, unlike in currentVoice.
    std::vector<std::uint8_t> voices = m_entry.voices();
    if (voicesOfSecondStaff(staff_hint)) {
        for (std::uint8_t& voice : voices)
            voice = static_cast<std::uint8_t>(voice + kSecondStaffVoices);
    }
    return voices;
}

void UI_state::setEntryVoices(Score_document& document, std::int32_t command)
{
    std::vector<std::uint8_t> voices;
    // The subtraction relies on the codes from USV1 to USV4 being consecutive, so that USV3 gives
    // voice 3. A command that names no voice returns before the entry or the change set is
    // touched.
    if (command >= ENUM_UI_COMMAND_USV1 && command <= ENUM_UI_COMMAND_USV4)
        voices = {static_cast<std::uint8_t>(command - ENUM_UI_COMMAND_USV1 + 1)};
    else if (command == ENUM_UI_COMMAND_UV12)
        voices = {1, 2};
    else
        return;
    m_entry.setVoices(voices);
    markChanged(UI_change::cursor);
    markChanged(UI_change::part_voice);
    // Step entry goes on in the new voice from where it stands, so that
    // the next letter lands in that voice, not in the one left.
    if (m_modes.mode() == kModeStep && m_modes.midiInput() != nullptr) {
        // The staff is an argument of its own here, so the voices are passed as stored, without
        // the shift that entryVoices makes. Part, staff and position are read from the input and
        // handed back unchanged.
        UI_midi_ctl& input = *m_modes.midiInput();
        input.setStepPosition(document, input.entryPartId(), m_entry.voices(), input.entryStaff(),
                              input.entryPosition());
    }
}

// ---- tablature

void UI_state::typeTabNumber(std::int32_t digit)
{
    const double now = clockSeconds();
    // A pending 1 or 2 is the only number that takes a second digit, so with digits from 0 to 9
    // the result ends at 29. Typing 1 and then 2 within a second gives 12; a third digit starts a
    // new number, because 12 is neither 1 nor 2.
    if ((m_entry.tabNumber() == 1 || m_entry.tabNumber() == 2) && now - m_entry.tabTime() <= kTabDigitSeconds)
        digit += 10 * m_entry.tabNumber();
    m_entry.setTabNumber(digit);
    if (m_entry.duration().m_count == 0) {
        m_entry.setDuration(Score_dur(1, 4));
        m_entry.setDots(0);
    }
    setUIMode(kModeTabNote);
    // Fret numbers go on tablature staves only.
    for (const std::int32_t type : {kStaffTypeStandard, kStaffTypeRhythm, kStaffTypePercussion, kStaffTypeDrumSet})
        m_pointer.addCursorInvalidStaff(type);
    // The clock is read again at the end, so the time spent changing the mode does not shorten the
    // wait for a second digit.
    m_entry.setTabTime(clockSeconds());
}

// ---- placement setters

void UI_state::setClefEntry(std::int32_t type)
{
    m_entry.setClefType(type);
    setUIMode(kModeClef);
    m_pointer.addCursorInvalidStaff(kStaffTypeTablature);
}

void UI_state::setKeySignatureEntry(std::int32_t tonic, std::int32_t mode, bool all_staves, bool concert,
                                    bool cautionary_naturals)
{
    m_entry.setKeyTonic(tonic);
    m_entry.setKeyMode(mode);
    m_entry.setKeyAllStaffs(all_staves);
    m_entry.setKeyConcert(concert);
    m_entry.setKeyShowCautionaryNaturals(cautionary_naturals);
    setUIMode(kModeKeySignature);
    m_pointer.addCursorInvalidStaff(kStaffTypeTablature);
}

void UI_state::setTimeSignatureMode()
{
    setUIMode(kModeTimeSignature);
}

void UI_state::setLyricVerse(std::uint32_t verse)
{
    m_entry.setLyricVerseNum(verse);
    setUIMode(kModeLyric);
}

void UI_state::setDynamicEntry(std::int32_t dynamic)
{
    m_entry.setDynamic(dynamic);
    setUIMode(kModeDynamic);
}

bool UI_state::setExpressionEntry(std::uint32_t expression_id)
{
    Score_expression_def definition;
    // An unknown id returns before the entry or the mode is touched, so whatever was armed stays
    // armed.
    if (!findExpressionDefById(expression_id, definition))
        return false;
    m_entry.setExpression(definition);
    setUIMode(kModeExpression);
    return true;
}

void UI_state::setTypedExpressionEntry()
{
    resetExpressionBuffer();
    m_entry.setXpBegin(true);
    setUIMode(kModeTypedExpression);
}

void UI_state::setSwingEntry(std::int32_t division, bool all_staves)
{
    m_entry.setSwingDiv(division);
    m_entry.setSwingAll(all_staves);
    setUIMode(kModeSwing);
}

void UI_state::setPauseEntry(std::int32_t pause)
{
    // The mode is entered first and the value stored last, the reverse of the setters around it,
    // so nothing that setUIMode does can replace the pause.
    setUIMode(kModePause);
    m_entry.setPause(pause);
}

void UI_state::setArpeggioEntry(std::int32_t kind)
{
    m_entry.setArpeggio(kind);
    setUIMode(kModeArpeggio);
}

void UI_state::setFlowEntry(std::int32_t direction)
{
    m_entry.setFlowDir(direction);
    setUIMode(kModeFlow);
}

void UI_state::setMeasureRepeatEntry(std::int32_t kind)
{
    m_entry.setMeasureRepeat(kind);
    setUIMode(kModeMeasureRepeat);
}

void UI_state::setRepeatEntry(std::int32_t type)
{
    m_entry.setRepeatType(type);
    setUIMode(kModeRepeat);
}

void UI_state::setEndingEntry(std::int32_t type)
{
    // Endings and repeats share the repeat type field, and the mode tells which of the two it
    // holds. A call of either setter overwrites the other's value.
    m_entry.setRepeatType(type);
    setUIMode(kModeEnding);
}

void UI_state::setJazzBendEntry(std::int32_t kind)
{
    m_entry.setJazzBendEntry(kind);
    setUIMode(kModeJazzBend);
}

void UI_state::setSlideEntry(std::int32_t direction)
{
    m_entry.setSlidedir(direction);
    setUIMode(kModeSlide);
}

void UI_state::setBendEntry(std::int32_t type)
{
    m_entry.setBendType(type);
    setUIMode(kModeBend);
}

void UI_state::setUseInstrumentEntry(const std::vector<std::uint32_t>& track_refs, std::uint32_t channel,
                                     std::int32_t apply)
{
    m_entry.setUseinstTrackRefs(track_refs);
    m_entry.setUseinstChannel(channel);
    m_entry.setUseinstApply(apply);
    setUIMode(kModeUseInstrument);
}

void UI_state::setUseRulesEntry(std::uint32_t rules_id, std::int32_t apply, const ustring& name)
{
    m_entry.setUserulesRulesId(rules_id);
    m_entry.setUserulesApply(apply);
    m_entry.setUserulesName(name);
    setUIMode(kModeUseRules);
}

void UI_state::setPitchAdjustEntry(const ustring& label, std::int8_t step, bool end)
{
    m_entry.setPitchAdjustLabel(label);
    m_entry.setPitchAdjustStep(step);
    m_entry.setPitchAdjustEnd(end);
    setUIMode(kModeAdjustPitch);
}

void UI_state::setVolumeAdjustEntry(const ustring& label, float amount, bool end)
{
    m_entry.setVolumeAdjustLabel(label);
    m_entry.setVolumeAdjustAmount(amount);
    m_entry.setVolumeAdjustEnd(end);
    setUIMode(kModeAdjustVolume);
}

void UI_state::setTempoAdjustEntry(const ustring& label, double factor, bool end)
{
    m_entry.setTempoAdjustLabel(label);
    m_entry.setTempoAdjustFactor(factor);
    m_entry.setTempoAdjustEnd(end);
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
    // The kind is the index into the table, from 0 to 22; -1 or 23 falls back to the first name.
    // Kinds 18 to 21 share one name, so a name does not always lead back to its kind.
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kNames)))
        return kNames[0];
    return kNames[kind];
}

std::int32_t triggerCommandForKey(char16_t c)
{
    // strchr also finds the terminating zero, so c == 0 has to be excluded. The limit of 128 comes
    // before the cast to char, which would fold wider characters onto letters: 0x0141 would become
    // 0x41, an 'A'.
    if (c != 0 && c < 128 && std::strchr("';ADFGHJKLSadfghjkls", static_cast<char>(c)) != nullptr)
        return ENUM_UI_COMMAND_TRNX;
    if (c != 0 && c < 128 && std::strchr("EIOPTUWYeioptuwy", static_cast<char>(c)) != nullptr)
        return ENUM_UI_COMMAND_TRCR;
    if (c == u'r')
        return ENUM_UI_COMMAND_TRRS;
    return ENUM_UI_COMMAND_NONE;
}

// Replaces the controller notes of the MIDI input with those in the user's file, which is first
// copied from the shipped list if it is missing. When the file cannot be reached the old notes
// stay; when it is reached but cannot be read, the notes end up empty.
void UI_state::loadControllerActions()
{
    const std::filesystem::path folder = platform::userDataFolder();
    if (folder.empty())
        return;
    const std::filesystem::path user_file = folder / "ControllerActions.tpk";
    std::error_code code;
    // A missing file gives false with code clear, and a failed lookup gives false with code set,
    // so a copy is tried for a missing file only. code has to be tested after the call that fills
    // it.
    if (!std::filesystem::exists(user_file, code) && !code) {
        const std::filesystem::path shipped =
            std::filesystem::path(toUtf8(appDataFolder())) / "Lists" / "ControllerActions.tpk";
        int error = 0;
        std::filesystem::create_directories(folder, code);
        // copyFileChecked reports its failure as a number. Turning it into code lets the one test
        // below cover lookup, folder and copy.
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
    if (m_modes.midiInput() == nullptr)
        return;
    m_modes.midiInput()->clearControllerNotes();
    for (const Core_packet_node* node = actions.firstNode(); node != actions.endNode(); node = node->m_next)
        m_modes.midiInput()->addControllerNote(node->m_packet);
}
