#pragma once
// UI_entry: the values the next entry takes (durations, accidentals, tuplets,
// voices, the values of the placement modes and of the dialogs that arm them),
// the in-place edit, the typed expression, and the notes being auditioned or
// held on a device or an on-screen instrument. One part of UI_state, which
// hands it out by entry(); operations that also change the mode, the cursor
// or the selection stay in UI_state.
// Interface thread only.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_selection.h"
#include "score/layout/score_layout_types.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_expression.h"
#include "text/ustring.h"
#include "ui/state/ui_point_info.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class Score_document;
class Score_model;

// The last pitch of the pointer audition when none sounded (diatone byte 207).
inline constexpr Score_pitch kNoEchoedPitch{-49, 0};

// A MIDI key held down, with its spelled pitch; equal pitches are one key.
struct UI_held_note {
    std::uint8_t m_key = 0;
    Score_pitch m_pitch;

    friend bool operator<(const UI_held_note& a, const UI_held_note& b) { return a.m_pitch < b.m_pitch; }
};

// A note held on the on-screen piano or fretboard.
struct UI_palette_note {
    Score_pitch m_pitch;
    // 1-based string on the fretboard; 0 on the piano.
    std::uint8_t m_tab_string = 0;
};

// A chord symbol that occurs in the score.
struct UI_used_chord {
    TChord_diagram m_chord;
    std::uint32_t m_objnum = 0;
};

class UI_entry {
public:
    using Held_notes = std::multiset<UI_held_note>;

    // Every value at its start, the tablature tuning the standard guitar
    // tuning, the chord's label "7", then reset.
    UI_entry();

    // The entry values of a fresh window, as UI_state::reset sets them. The
    // values it does not name keep theirs: the meter, key signature, tempo
    // and adjustment values, the two-click start, the notes held and
    // sounding, among others.
    void reset();

    // 1/4 with one dot is 3/8, with two 7/16.
    Score_dur durationWithDots() const;
    // Fits, into and the tuplet duration to none.
    void clearTuplet();
    // The length of the open entry tuplet's group: into times its unit (the
    // entry duration while the unit is unset); 0/1 without a tuplet.
    Score_dur tupletGroupLength() const;
    // The stored length of an item entered in the open tuplet counted; true
    // when that fills the group, which closes the tuplet.
    bool countTupletItem(const Score_dur& stored);
    // What the open tuplet's entered items fill so far.
    const Score_dur& tupletFilled() const { return m_entry_tuplet_filled; }
    void setTupletFilled(Score_dur value) { m_entry_tuplet_filled = value; }
    bool isInplaceInitial() const { return m_inplace_active && m_inplace_initial; }

    // ---- time signature
    // The texts as typed for a time signature; null counts or divisors
    // change nothing. False for a bad token or divisors that fit neither one
    // for all counts nor one per count; the lists keep what was parsed.
    bool setMeterEntry(const char16_t* counts, const char16_t* divisors, const char16_t* beaming, bool as_common,
                       bool all_staves);

    // ---- typed expressions
    // Space, '-', digits and ASCII letters.
    static bool isExpressionChar(char16_t c);
    // The best entry of the expression list's typing shortcuts, or the buffer
    // itself shown when none matches.
    void matchTypedExpression();
    void clearXpBuffer() { m_xp_buffer.clear(); }
    void appendXpBuffer(char16_t c) { m_xp_buffer.push_back(c); }

    // ---- notes sounding and held
    void clearAuditionNotes() { m_audition_notes.clear(); }
    void addAuditionNote(std::uint32_t id) { m_audition_notes.push_back(id); }
    void clearEchoPlaying() { m_echo_playing.clear(); }
    void addEchoPlaying(std::uint32_t id) { m_echo_playing.push_back(id); }
    void clearOnscreenNotes() { m_onscreen_notes.clear(); }
    void addOnscreenNote(std::int32_t id) { m_onscreen_notes.push_back(id); }
    void clearHeldNotes() { m_held_notes.clear(); }
    void addHeldNote(const UI_held_note& note) { m_held_notes.insert(note); }
    Held_notes::const_iterator removeHeldNote(Held_notes::const_iterator at) { return m_held_notes.erase(at); }
    void clearLearnNotes() { m_learn_notes.clear(); }
    void addLearnNote(std::uint8_t key) { m_learn_notes.insert(key); }
    void removeLearnNote(std::uint8_t key) { m_learn_notes.erase(key); }

    // ---- other lists
    void clearPasteLyricsText() { m_paste_lyrics_text.clear(); }
    void clearUseinstTrackRefs() { m_entry_useinst_track_refs.clear(); }
    void clearVoices() { m_entry_voices.clear(); }
    // Every part's chord symbols join usedChords() in score order, each
    // replacing an entry of the same object number or an equal chord.
    void collectUsedChords(Score_document& document);
    void addUsedChord(UI_used_chord chord) { m_used_chords.push_back(std::move(chord)); }
    void resizeUsedChords(std::size_t count) { m_used_chords.resize(count); }
    void addScratchPacket(const Core_packet& packet) { m_scratch_packets.pushBack(packet); }
    void clearScratchPackets() { m_scratch_packets.clear(); }
    void clearDrumPatternDocument() { m_drum_pattern_document.reset(); }

    // ---- the values, each read and set as it is stored; the mutable ones
    // are objects the code edits in place
    bool inplace() const { return m_entry_inplace; }
    void setInplace(bool value) { m_entry_inplace = value; }
    const std::list<std::uint32_t>& auditionNotes() const { return m_audition_notes; }
    void setAuditionNotes(std::list<std::uint32_t> value) { m_audition_notes = std::move(value); }
    float triggerIntensity() const { return m_trigger_intensity; }
    void setTriggerIntensity(float value) { m_trigger_intensity = value; }
    std::uint32_t pasteLyricsVerse() const { return m_paste_lyrics_verse; }
    void setPasteLyricsVerse(std::uint32_t value) { m_paste_lyrics_verse = value; }
    const ustring& pasteLyricsText() const { return m_paste_lyrics_text; }
    void setPasteLyricsText(ustring value) { m_paste_lyrics_text = std::move(value); }
    bool inplaceActive() const { return m_inplace_active; }
    void setInplaceActive(bool value) { m_inplace_active = value; }
    bool inplaceInitial() const { return m_inplace_initial; }
    void setInplaceInitial(bool value) { m_inplace_initial = value; }
    const TRect& inplaceBounds() const { return m_inplace_bounds; }
    void setInplaceBounds(TRect value) { m_inplace_bounds = std::move(value); }
    const Core_packet& inplacePacket() const { return m_inplace_packet; }
    void setInplacePacket(Core_packet value) { m_inplace_packet = std::move(value); }
    Core_packet& mutableInplacePacket() { return m_inplace_packet; }
    const Score_selection& inplaceRange() const { return m_inplace_range; }
    void setInplaceRange(Score_selection value) { m_inplace_range = std::move(value); }
    Score_selection& mutableInplaceRange() { return m_inplace_range; }
    const Score_selection& range() const { return m_entry_range; }
    void setRange(Score_selection value) { m_entry_range = std::move(value); }
    Score_selection& mutableRange() { return m_entry_range; }
    const Score_dur& duration() const { return m_entry_duration; }
    void setDuration(Score_dur value) { m_entry_duration = std::move(value); }
    std::int32_t dots() const { return m_entry_dots; }
    void setDots(std::int32_t value) { m_entry_dots = value; }
    std::uint8_t noteSymbol() const { return m_entry_note_symbol; }
    void setNoteSymbol(std::uint8_t value) { m_entry_note_symbol = value; }
    std::int8_t accidental() const { return m_entry_accidental; }
    void setAccidental(std::int8_t value) { m_entry_accidental = value; }
    std::int8_t accdQuarter() const { return m_entry_accd_quarter; }
    void setAccdQuarter(std::int8_t value) { m_entry_accd_quarter = value; }
    bool rhythmSlash() const { return m_entry_is_rhythm_slash; }
    void setRhythmSlash(bool value) { m_entry_is_rhythm_slash = value; }
    bool rhythmSlashHasStem() const { return m_entry_rhythm_slash_has_stem; }
    void setRhythmSlashHasStem(bool value) { m_entry_rhythm_slash_has_stem = value; }
    bool accdForceNatural() const { return m_entry_accd_force_natural; }
    void setAccdForceNatural(bool value) { m_entry_accd_force_natural = value; }
    std::int32_t tabNumber() const { return m_entry_tab_number; }
    void setTabNumber(std::int32_t value) { m_entry_tab_number = value; }
    double tabTime() const { return m_entry_tab_time; }
    void setTabTime(double value) { m_entry_tab_time = value; }
    const std::vector<std::uint8_t>& voices() const { return m_entry_voices; }
    void setVoices(std::vector<std::uint8_t> value) { m_entry_voices = std::move(value); }
    const std::vector<std::uint32_t>& useinstTrackRefs() const { return m_entry_useinst_track_refs; }
    void setUseinstTrackRefs(std::vector<std::uint32_t> value) { m_entry_useinst_track_refs = std::move(value); }
    std::uint32_t useinstChannel() const { return m_entry_useinst_channel; }
    void setUseinstChannel(std::uint32_t value) { m_entry_useinst_channel = value; }
    std::int32_t useinstApply() const { return m_entry_useinst_apply; }
    void setUseinstApply(std::int32_t value) { m_entry_useinst_apply = value; }
    std::uint32_t userulesRulesId() const { return m_entry_userules_rules_id; }
    void setUserulesRulesId(std::uint32_t value) { m_entry_userules_rules_id = value; }
    std::int32_t userulesApply() const { return m_entry_userules_apply; }
    void setUserulesApply(std::int32_t value) { m_entry_userules_apply = value; }
    const ustring& userulesName() const { return m_entry_userules_name; }
    void setUserulesName(ustring value) { m_entry_userules_name = std::move(value); }
    std::int32_t dynamic() const { return m_entry_dynamic; }
    void setDynamic(std::int32_t value) { m_entry_dynamic = value; }
    std::int32_t clefType() const { return m_entry_clef_type; }
    void setClefType(std::int32_t value) { m_entry_clef_type = value; }
    std::int32_t articulation() const { return m_entry_articulation; }
    void setArticulation(std::int32_t value) { m_entry_articulation = value; }
    const Score_expression_def& expression() const { return m_entry_expression; }
    void setExpression(Score_expression_def value) { m_entry_expression = std::move(value); }
    Score_expression_def& mutableExpression() { return m_entry_expression; }
    std::int32_t swingDiv() const { return m_entry_swing_div; }
    void setSwingDiv(std::int32_t value) { m_entry_swing_div = value; }
    bool swingAll() const { return m_entry_swing_all; }
    void setSwingAll(bool value) { m_entry_swing_all = value; }
    float swingPercent() const { return m_entry_swing_percent; }
    void setSwingPercent(float value) { m_entry_swing_percent = value; }
    std::int32_t pause() const { return m_entry_pause; }
    void setPause(std::int32_t value) { m_entry_pause = value; }
    std::int32_t arpeggio() const { return m_entry_arpeggio; }
    void setArpeggio(std::int32_t value) { m_entry_arpeggio = value; }
    std::int32_t repeatType() const { return m_entry_repeat_type; }
    void setRepeatType(std::int32_t value) { m_entry_repeat_type = value; }
    std::int32_t flowDir() const { return m_entry_flow_dir; }
    void setFlowDir(std::int32_t value) { m_entry_flow_dir = value; }
    std::int32_t measureRepeat() const { return m_entry_measure_repeat; }
    void setMeasureRepeat(std::int32_t value) { m_entry_measure_repeat = value; }
    std::int32_t slidedir() const { return m_entry_slidedir; }
    void setSlidedir(std::int32_t value) { m_entry_slidedir = value; }
    std::int32_t bendType() const { return m_entry_bend_type; }
    void setBendType(std::int32_t value) { m_entry_bend_type = value; }
    std::int32_t guitartechnique() const { return m_entry_guitartechnique; }
    void setGuitartechnique(std::int32_t value) { m_entry_guitartechnique = value; }
    std::int32_t guitartietechnique() const { return m_entry_guitartietechnique; }
    void setGuitartietechnique(std::int32_t value) { m_entry_guitartietechnique = value; }
    std::uint32_t tupletFits() const { return m_entry_tuplet_fits; }
    void setTupletFits(std::uint32_t value) { m_entry_tuplet_fits = value; }
    std::uint32_t tupletInto() const { return m_entry_tuplet_into; }
    void setTupletInto(std::uint32_t value) { m_entry_tuplet_into = value; }
    std::int32_t bracketingType() const { return m_bracketing_type; }
    void setBracketingType(std::int32_t value) { m_bracketing_type = value; }
    bool showTupletRatio() const { return m_show_tuplet_ratio; }
    void setShowTupletRatio(bool value) { m_show_tuplet_ratio = value; }
    const Score_dur& tupletDuration() const { return m_entry_tuplet_duration; }
    void setTupletDuration(Score_dur value) { m_entry_tuplet_duration = std::move(value); }
    float changeDynDelta() const { return m_change_dyn_delta; }
    void setChangeDynDelta(float value) { m_change_dyn_delta = value; }
    const TChord_diagram& chord() const { return m_entry_chord; }
    void setChord(TChord_diagram value) { m_entry_chord = std::move(value); }
    TChord_diagram& mutableChord() { return m_entry_chord; }
    const Core_packet& lastAppliedChord() const { return m_last_applied_chord; }
    void setLastAppliedChord(Core_packet value) { m_last_applied_chord = std::move(value); }
    Core_packet& mutableLastAppliedChord() { return m_last_applied_chord; }
    bool chordDiagramsFromLibrary() const { return m_chord_diagrams_from_library; }
    void setChordDiagramsFromLibrary(bool value) { m_chord_diagrams_from_library = value; }
    const std::shared_ptr<Score_model>& drumPatternDocument() const { return m_drum_pattern_document; }
    void setDrumPatternDocument(std::shared_ptr<Score_model> value) { m_drum_pattern_document = std::move(value); }
    const Score_selection& drumPatternSelection() const { return m_drum_pattern_selection; }
    void setDrumPatternSelection(Score_selection value) { m_drum_pattern_selection = std::move(value); }
    Score_selection& mutableDrumPatternSelection() { return m_drum_pattern_selection; }
    std::uint32_t lyricVerseNum() const { return m_entry_lyric_verse_num; }
    void setLyricVerseNum(std::uint32_t value) { m_entry_lyric_verse_num = value; }
    const Score_selection& lyricRange() const { return m_entry_lyric_range; }
    void setLyricRange(Score_selection value) { m_entry_lyric_range = std::move(value); }
    Score_selection& mutableLyricRange() { return m_entry_lyric_range; }
    bool xpValid() const { return m_xp_valid; }
    void setXpValid(bool value) { m_xp_valid = value; }
    bool xpBegin() const { return m_xp_begin; }
    void setXpBegin(bool value) { m_xp_begin = value; }
    const ustring& xpBuffer() const { return m_xp_buffer; }
    void setXpBuffer(ustring value) { m_xp_buffer = std::move(value); }
    const ustring& xpDisplay() const { return m_xp_display; }
    void setXpDisplay(ustring value) { m_xp_display = std::move(value); }
    const Score_expression_def& xpExpression() const { return m_xp_expression; }
    void setXpExpression(Score_expression_def value) { m_xp_expression = std::move(value); }
    bool echoEntry() const { return m_echo_entry; }
    void setEchoEntry(bool value) { m_echo_entry = value; }
    bool echoSelection() const { return m_echo_selection; }
    void setEchoSelection(bool value) { m_echo_selection = value; }
    const std::vector<std::uint32_t>& echoPlaying() const { return m_echo_playing; }
    void setEchoPlaying(std::vector<std::uint32_t> value) { m_echo_playing = std::move(value); }
    const ustring& meterCountsStr() const { return m_meter_counts_str; }
    void setMeterCountsStr(ustring value) { m_meter_counts_str = std::move(value); }
    const ustring& meterDivisorsStr() const { return m_meter_divisors_str; }
    void setMeterDivisorsStr(ustring value) { m_meter_divisors_str = std::move(value); }
    const std::vector<std::uint32_t>& meterCounts() const { return m_meter_counts; }
    void setMeterCounts(std::vector<std::uint32_t> value) { m_meter_counts = std::move(value); }
    const std::vector<std::uint32_t>& meterDivisors() const { return m_meter_divisors; }
    void setMeterDivisors(std::vector<std::uint32_t> value) { m_meter_divisors = std::move(value); }
    bool meterAsCommon() const { return m_meter_as_common; }
    void setMeterAsCommon(bool value) { m_meter_as_common = value; }
    bool meterAllStaffs() const { return m_meter_all_staffs; }
    void setMeterAllStaffs(bool value) { m_meter_all_staffs = value; }
    std::int32_t keyTonic() const { return m_key_tonic; }
    void setKeyTonic(std::int32_t value) { m_key_tonic = value; }
    std::int32_t keyMode() const { return m_key_mode; }
    void setKeyMode(std::int32_t value) { m_key_mode = value; }
    bool keyAllStaffs() const { return m_key_all_staffs; }
    void setKeyAllStaffs(bool value) { m_key_all_staffs = value; }
    bool keyConcert() const { return m_key_concert; }
    void setKeyConcert(bool value) { m_key_concert = value; }
    bool keyShowCautionaryNaturals() const { return m_key_show_cautionary_naturals; }
    void setKeyShowCautionaryNaturals(bool value) { m_key_show_cautionary_naturals = value; }
    const TPoint_info& stretchStart() const { return m_stretch_start; }
    void setStretchStart(TPoint_info value) { m_stretch_start = std::move(value); }
    TPoint_info& mutableStretchStart() { return m_stretch_start; }
    std::uint8_t stretchStartVoice() const { return m_stretch_start_voice; }
    void setStretchStartVoice(std::uint8_t value) { m_stretch_start_voice = value; }
    std::int32_t hairpinDir() const { return m_hairpin_dir; }
    void setHairpinDir(std::int32_t value) { m_hairpin_dir = value; }
    bool hairpinAsText() const { return m_hairpin_as_text; }
    void setHairpinAsText(bool value) { m_hairpin_as_text = value; }
    std::int32_t octaveType() const { return m_octave_type; }
    void setOctaveType(std::int32_t value) { m_octave_type = value; }
    double tempoBpm() const { return m_tempo_bpm; }
    void setTempoBpm(double value) { m_tempo_bpm = value; }
    const ustring& tempoText() const { return m_tempo_text; }
    void setTempoText(ustring value) { m_tempo_text = std::move(value); }
    std::uint32_t tempoBeatCount() const { return m_tempo_beat_count; }
    void setTempoBeatCount(std::uint32_t value) { m_tempo_beat_count = value; }
    std::uint32_t tempoBeatDivis() const { return m_tempo_beat_divis; }
    void setTempoBeatDivis(std::uint32_t value) { m_tempo_beat_divis = value; }
    bool tempoShowMm() const { return m_tempo_show_mm; }
    void setTempoShowMm(bool value) { m_tempo_show_mm = value; }
    bool tempoShowParens() const { return m_tempo_show_parens; }
    void setTempoShowParens(bool value) { m_tempo_show_parens = value; }
    std::int32_t tempochgType() const { return m_tempochg_type; }
    void setTempochgType(std::int32_t value) { m_tempochg_type = value; }
    std::int32_t trillAccidental() const { return m_trill_accidental; }
    void setTrillAccidental(std::int32_t value) { m_trill_accidental = value; }
    std::int32_t tremoloType() const { return m_tremolo_type; }
    void setTremoloType(std::int32_t value) { m_tremolo_type = value; }
    std::uint8_t tremoloNumber() const { return m_tremolo_number; }
    void setTremoloNumber(std::uint8_t value) { m_tremolo_number = value; }
    std::int32_t glissType() const { return m_gliss_type; }
    void setGlissType(std::int32_t value) { m_gliss_type = value; }
    std::int32_t lastTransposeTo() const { return m_last_transpose_to; }
    void setLastTransposeTo(std::int32_t value) { m_last_transpose_to = value; }
    std::int32_t lastTransposeDir() const { return m_last_transpose_dir; }
    void setLastTransposeDir(std::int32_t value) { m_last_transpose_dir = value; }
    std::uint32_t lastTransposeOctaves() const { return m_last_transpose_octaves; }
    void setLastTransposeOctaves(std::uint32_t value) { m_last_transpose_octaves = value; }
    const Score_tab_tuning& tabTuning() const { return m_entry_tab_tuning; }
    void setTabTuning(Score_tab_tuning value) { m_entry_tab_tuning = std::move(value); }
    Score_tab_tuning& mutableTabTuning() { return m_entry_tab_tuning; }
    bool tabTuningShowSoundingPitch() const { return m_tab_tuning_show_sounding_pitch; }
    void setTabTuningShowSoundingPitch(bool value) { m_tab_tuning_show_sounding_pitch = value; }
    bool tabTuningShowTuning() const { return m_tab_tuning_show_tuning; }
    void setTabTuningShowTuning(bool value) { m_tab_tuning_show_tuning = value; }
    bool tabTuningShowCapo() const { return m_tab_tuning_show_capo; }
    void setTabTuningShowCapo(bool value) { m_tab_tuning_show_capo = value; }
    std::uint8_t fretboardClickedString() const { return m_fretboard_clicked_string; }
    void setFretboardClickedString(std::uint8_t value) { m_fretboard_clicked_string = value; }
    std::uint32_t fretboardClickedFret() const { return m_fretboard_clicked_fret; }
    void setFretboardClickedFret(std::uint32_t value) { m_fretboard_clicked_fret = value; }
    std::int32_t instrumentClickSource() const { return m_instrument_click_source; }
    void setInstrumentClickSource(std::int32_t value) { m_instrument_click_source = value; }
    std::int32_t instrumentClickKey() const { return m_instrument_click_key; }
    void setInstrumentClickKey(std::int32_t value) { m_instrument_click_key = value; }
    std::uint32_t timelineClickedMarker() const { return m_timeline_clicked_marker; }
    void setTimelineClickedMarker(std::uint32_t value) { m_timeline_clicked_marker = value; }
    std::uint32_t customDataFromUi() const { return m_custom_data_from_ui; }
    void setCustomDataFromUi(std::uint32_t value) { m_custom_data_from_ui = value; }
    const std::vector<std::uint32_t>& meterBeamingCounts() const { return m_meter_beaming_counts; }
    void setMeterBeamingCounts(std::vector<std::uint32_t> value) { m_meter_beaming_counts = std::move(value); }
    const ustring& meterBeamingCountsStr() const { return m_meter_beaming_counts_str; }
    void setMeterBeamingCountsStr(ustring value) { m_meter_beaming_counts_str = std::move(value); }
    bool uiInstrumentSingleNoteEntry() const { return m_ui_instrument_single_note_entry; }
    void setUiInstrumentSingleNoteEntry(bool value) { m_ui_instrument_single_note_entry = value; }
    bool uiGuitarMelodyMode() const { return m_ui_guitar_melody_mode; }
    void setUiGuitarMelodyMode(bool value) { m_ui_guitar_melody_mode = value; }
    std::uint32_t numBarlinesToInsert() const { return m_num_barlines_to_insert; }
    void setNumBarlinesToInsert(std::uint32_t value) { m_num_barlines_to_insert = value; }
    bool ghostNoteEntry() const { return m_ghost_note_entry; }
    void setGhostNoteEntry(bool value) { m_ghost_note_entry = value; }
    std::int32_t jazzBendEntry() const { return m_jazz_bend_entry; }
    void setJazzBendEntry(std::int32_t value) { m_jazz_bend_entry = value; }
    double tempoChangeFactor() const { return m_tempo_change_factor; }
    void setTempoChangeFactor(double value) { m_tempo_change_factor = value; }
    const ustring& pitchAdjustLabel() const { return m_pitch_adjust_label; }
    void setPitchAdjustLabel(ustring value) { m_pitch_adjust_label = std::move(value); }
    std::int8_t pitchAdjustStep() const { return m_pitch_adjust_step; }
    void setPitchAdjustStep(std::int8_t value) { m_pitch_adjust_step = value; }
    bool pitchAdjustEnd() const { return m_pitch_adjust_end; }
    void setPitchAdjustEnd(bool value) { m_pitch_adjust_end = value; }
    const ustring& volumeAdjustLabel() const { return m_volume_adjust_label; }
    void setVolumeAdjustLabel(ustring value) { m_volume_adjust_label = std::move(value); }
    float volumeAdjustAmount() const { return m_volume_adjust_amount; }
    void setVolumeAdjustAmount(float value) { m_volume_adjust_amount = value; }
    bool volumeAdjustEnd() const { return m_volume_adjust_end; }
    void setVolumeAdjustEnd(bool value) { m_volume_adjust_end = value; }
    const ustring& tempoAdjustLabel() const { return m_tempo_adjust_label; }
    void setTempoAdjustLabel(ustring value) { m_tempo_adjust_label = std::move(value); }
    double tempoAdjustFactor() const { return m_tempo_adjust_factor; }
    void setTempoAdjustFactor(double value) { m_tempo_adjust_factor = value; }
    bool tempoAdjustEnd() const { return m_tempo_adjust_end; }
    void setTempoAdjustEnd(bool value) { m_tempo_adjust_end = value; }
    const std::multiset<UI_held_note>& heldNotes() const { return m_held_notes; }
    void setHeldNotes(std::multiset<UI_held_note> value) { m_held_notes = std::move(value); }
    bool controllerLearn() const { return m_controller_learn; }
    void setControllerLearn(bool value) { m_controller_learn = value; }
    const std::set<std::uint8_t>& learnNotes() const { return m_learn_notes; }
    void setLearnNotes(std::set<std::uint8_t> value) { m_learn_notes = std::move(value); }
    const std::vector<UI_used_chord>& usedChords() const { return m_used_chords; }
    void setUsedChords(std::vector<UI_used_chord> value) { m_used_chords = std::move(value); }
    const Core_packet_list& scratchPackets() const { return m_scratch_packets; }
    void setScratchPackets(Core_packet_list value) { m_scratch_packets = std::move(value); }
    Core_packet_list& mutableScratchPackets() { return m_scratch_packets; }
    std::int32_t instrumentInsertState() const { return m_instrument_insert_state; }
    void setInstrumentInsertState(std::int32_t value) { m_instrument_insert_state = value; }
    bool insertHeld() const { return m_insert_held; }
    void setInsertHeld(bool value) { m_insert_held = value; }
    const Score_pitch& echoPitch() const { return m_echo_pitch; }
    void setEchoPitch(Score_pitch value) { m_echo_pitch = std::move(value); }
    const std::vector<std::int32_t>& onscreenNotes() const { return m_onscreen_notes; }
    void setOnscreenNotes(std::vector<std::int32_t> value) { m_onscreen_notes = std::move(value); }
    const std::vector<UI_palette_note>& paletteChord() const { return m_palette_chord; }
    void setPaletteChord(std::vector<UI_palette_note> value) { m_palette_chord = std::move(value); }

private:
    bool m_entry_inplace = false;
    std::list<std::uint32_t> m_audition_notes;
    // -1 when none is given.
    float m_trigger_intensity = -1.0f;
    // Paste Lyrics: the verse (1-9) and the clipboard text, which the
    // paste empties once applied.
    std::uint32_t m_paste_lyrics_verse = 1;
    ustring m_paste_lyrics_text;
    bool m_inplace_active = false;
    bool m_inplace_initial = false;
    TRect m_inplace_bounds;
    // The working copy of the edited packet; not archived.
    Core_packet m_inplace_packet;
    Score_selection m_inplace_range;
    // Archived twice, the later copy winning on reading.
    Score_selection m_entry_range;
    Score_dur m_entry_duration{0, 0};
    std::int32_t m_entry_dots = 0;
    std::uint8_t m_entry_note_symbol = 0;
    std::int8_t m_entry_accidental = 0;
    std::int8_t m_entry_accd_quarter = 0;
    bool m_entry_is_rhythm_slash = false;
    bool m_entry_rhythm_slash_has_stem = false;
    bool m_entry_accd_force_natural = false;
    std::int32_t m_entry_tab_number = 0;
    // System-clock seconds of the last fret digit typed.
    double m_entry_tab_time = 0.0;
    std::vector<std::uint8_t> m_entry_voices{1};
    std::vector<std::uint32_t> m_entry_useinst_track_refs;
    std::uint32_t m_entry_useinst_channel = 0;
    std::int32_t m_entry_useinst_apply = 0;
    std::uint32_t m_entry_userules_rules_id = 0;
    std::int32_t m_entry_userules_apply = 0;
    ustring m_entry_userules_name;
    std::int32_t m_entry_dynamic = 0;
    std::int32_t m_entry_clef_type = 0;
    std::int32_t m_entry_articulation = 1;
    Score_expression_def m_entry_expression;
    std::int32_t m_entry_swing_div = 0;
    bool m_entry_swing_all = false;
    float m_entry_swing_percent = 0.0f;
    std::int32_t m_entry_pause = 1;
    std::int32_t m_entry_arpeggio = 1;
    std::int32_t m_entry_repeat_type = 0;
    std::int32_t m_entry_flow_dir = 0;
    std::int32_t m_entry_measure_repeat = 0;
    std::int32_t m_entry_slidedir = 0;
    std::int32_t m_entry_bend_type = 0;
    std::int32_t m_entry_guitartechnique = 0;
    std::int32_t m_entry_guitartietechnique = 0;
    std::uint32_t m_entry_tuplet_fits = 0;
    std::uint32_t m_entry_tuplet_into = 0;
    std::int32_t m_bracketing_type = 3;
    bool m_show_tuplet_ratio = false;
    Score_dur m_entry_tuplet_duration{0, 0};
    // Not archived: the open tuplet's entered length, reduced.
    Score_dur m_entry_tuplet_filled{0, 1};
    float m_change_dyn_delta = 0.0f;
    TChord_diagram m_entry_chord;
    // The chord the last chord action applied, without "Score objnum".
    Core_packet m_last_applied_chord{PACKET_CHORD_SYMBOL};
    // The chord library's diagrams go with the chords the palette builds.
    bool m_chord_diagrams_from_library = false;
    // The drum pad's chosen pattern: a drum-library score (null when none is
    // chosen) and the pattern's selection in it.
    std::shared_ptr<Score_model> m_drum_pattern_document;
    Score_selection m_drum_pattern_selection;
    std::uint32_t m_entry_lyric_verse_num = 0;
    Score_selection m_entry_lyric_range;
    bool m_xp_valid = false;
    bool m_xp_begin = false;
    ustring m_xp_buffer;
    ustring m_xp_display;
    Score_expression_def m_xp_expression;
    bool m_echo_entry = false;
    bool m_echo_selection = false;
    std::vector<std::uint32_t> m_echo_playing;
    ustring m_meter_counts_str = u"4";
    ustring m_meter_divisors_str = u"4";
    std::vector<std::uint32_t> m_meter_counts;
    std::vector<std::uint32_t> m_meter_divisors;
    bool m_meter_as_common = false;
    bool m_meter_all_staffs = true;
    std::int32_t m_key_tonic = 2;
    std::int32_t m_key_mode = 1;
    bool m_key_all_staffs = true;
    bool m_key_concert = false;
    bool m_key_show_cautionary_naturals = false;
    // The first click of a two-click object.
    TPoint_info m_stretch_start;
    std::uint8_t m_stretch_start_voice = 0;
    std::int32_t m_hairpin_dir = 0;
    bool m_hairpin_as_text = false;
    std::int32_t m_octave_type = 0;
    double m_tempo_bpm = 0.0;
    ustring m_tempo_text;
    std::uint32_t m_tempo_beat_count = 0;
    std::uint32_t m_tempo_beat_divis = 0;
    bool m_tempo_show_mm = false;
    bool m_tempo_show_parens = false;
    std::int32_t m_tempochg_type = 0;
    std::int32_t m_trill_accidental = 0;
    std::int32_t m_tremolo_type = 0;
    std::uint8_t m_tremolo_number = 0;
    std::int32_t m_gliss_type = 0;
    std::int32_t m_last_transpose_to = 2;
    std::int32_t m_last_transpose_dir = 1;
    std::uint32_t m_last_transpose_octaves = 0;
    Score_tab_tuning m_entry_tab_tuning;
    bool m_tab_tuning_show_sounding_pitch = false;
    bool m_tab_tuning_show_tuning = false;
    bool m_tab_tuning_show_capo = false;
    std::uint8_t m_fretboard_clicked_string = 0;
    std::uint32_t m_fretboard_clicked_fret = 0;
    // The on-screen instrument clicked last: 1 piano keyboard, 2 fretboard,
    // 3 drum pad; and the MIDI key of the piano key or pad.
    std::int32_t m_instrument_click_source = 0;
    std::int32_t m_instrument_click_key = 0;
    std::uint32_t m_timeline_clicked_marker = 0;
    // Handed from an interface control to its action.
    std::uint32_t m_custom_data_from_ui = 0;
    std::vector<std::uint32_t> m_meter_beaming_counts;
    ustring m_meter_beaming_counts_str;
    bool m_ui_instrument_single_note_entry = true;
    bool m_ui_guitar_melody_mode = false;
    std::uint32_t m_num_barlines_to_insert = 1;
    bool m_ghost_note_entry = false;
    std::int32_t m_jazz_bend_entry = 1;
    double m_tempo_change_factor = 1.0;
    // The next pitch, volume and tempo adjustment marks: label, amount, and
    // whether the mark ends the adjustment.
    ustring m_pitch_adjust_label;
    std::int8_t m_pitch_adjust_step = 0;
    bool m_pitch_adjust_end = false;
    ustring m_volume_adjust_label;
    float m_volume_adjust_amount = 0.0f;
    bool m_volume_adjust_end = false;
    ustring m_tempo_adjust_label;
    double m_tempo_adjust_factor = 1.0;
    bool m_tempo_adjust_end = false;
    // MIDI keys held down.
    std::multiset<UI_held_note> m_held_notes;
    // Set while the performance-commands panel is open: MIDI notes then only
    // keep m_learn_notes, the note numbers held on the device, for the panel.
    bool m_controller_learn = false;
    std::set<std::uint8_t> m_learn_notes;
    // The chord symbols of the score, in the order collectUsedChords met them.
    std::vector<UI_used_chord> m_used_chords;
    // Packets the part set-up prepares for an action.
    Core_packet_list m_scratch_packets;
    // The on-screen instrument being inserted from: 1 piano, 2 fretboard,
    // 3 drum pad, 0 none.
    std::int32_t m_instrument_insert_state = 0;
    // An insert key or click is held down in note entry.
    bool m_insert_held = false;
    // The pitch the pointer audition (m_echo_playing) sounds last.
    Score_pitch m_echo_pitch = kNoEchoedPitch;
    // The note ids the on-screen instruments are sounding.
    std::vector<std::int32_t> m_onscreen_notes;
    // The notes held on the on-screen piano or fretboard, which the
    // audition keys sound.
    std::vector<UI_palette_note> m_palette_chord;
};

// A typed buffer against one text of the expression list: the characters
// matched in order, plus 100 when the whole text was matched; 0 for a buffer
// longer than the text.
std::int32_t typedExpressionScore(const ustring& typed, const ustring& candidate);
// The first entry with the highest positive score; null when none scores.
const Score_expression_entry* bestTypedExpression(const ustring& typed,
                                                  const std::vector<Score_expression_entry>& entries);
