#pragma once
// The handwriting recogniser: groups the ink by the staff it was written
// on, hands each group to the handwriting engine and reads its answer. The
// score window owns one for its life and drives it on its thread.

#include "platform/handwriting/handwriting_engine.h"
#include "score/document/score_region_list.h"
#include "score/document/score_selection.h"
#include "text/ustring.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/state/ui_stroke_list.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
class Score_model;
class Score_note_items;
struct Score_dur;
struct Score_pitch;

// What the window calls.
class UI_myscript_recognizer_protocol {
public:
    virtual ~UI_myscript_recognizer_protocol() = default;
    // Engine and both resources ready.
    virtual bool startEngine() = 0;
    virtual void stopEngine() = 0;
    // Something was recognised or collected.
    virtual bool recognize(Score_model& document, Score_layout& layout, Canvas_output* canvas,
                           const UI_stroke_list& strokes, std::uint8_t voice) = 0;
    virtual bool pasteRecognized(Score_model& document, std::uint8_t voice) = 0;
};

// The staff and measure range of one stroke group.
struct RecognizerStrokeKey {
    std::uint32_t part_id = 0;
    std::uint8_t staff_num = 0;
    std::uint32_t staff_idx = 0;
    std::uint32_t system_idx = 0;
    std::uint32_t first_measure = 0, last_measure = 0;

    auto tied() const { return std::tie(part_id, staff_num, staff_idx, system_idx, first_measure, last_measure); }
    bool operator<(const RecognizerStrokeKey& other) const { return tied() < other.tied(); }
    bool operator==(const RecognizerStrokeKey& other) const { return tied() == other.tied(); }
};

// The engine's pitch record (letter 1..7 for A..G, octave 4 from middle C,
// alteration) as a pitch; an alteration outside -2..2 stays natural.
Score_pitch pitchFromEngine(std::int64_t letter, std::int64_t octave, std::int64_t alteration);
// The same, shown under the layout's score transposition: the instrument
// and key in force at the start of the key's first measure.
Score_pitch pitchFromEngine(std::int64_t letter, std::int64_t octave, std::int64_t alteration,
                            const Score_document& document, const Score_layout& layout, const RecognizerStrokeKey& key);
// A set of "Articulation" codes as one: a pair of them where one is known,
// else last (the code read last).
std::uint16_t combineArticulations(const std::set<std::uint16_t>& codes, std::uint16_t last);
// An engine duration in 480ths of a quarter note, in whole notes, reduced.
Score_dur durationFromEngine(std::int64_t count);

// The resources under the Support folder's "MyScript".
inline constexpr char16_t kKnowledgeResource[] = u"music-ak.res";
inline constexpr char16_t kGrammarResource[] = u"music-grm-standard.res";

class UI_myscript_recognizer : public UI_myscript_recognizer_protocol {
public:
    // supportFolder: where the "MyScript" folder of the resources lies.
    UI_myscript_recognizer(std::unique_ptr<platform::handwriting::Engine> engine, ustring supportFolder);
    ~UI_myscript_recognizer() override;

    bool startEngine() override;
    void stopEngine() override;
    bool recognize(Score_model& document, Score_layout& layout, Canvas_output* canvas, const UI_stroke_list& strokes,
                   std::uint8_t voice) override;
    // Each group's recognised music pasted at the start of its first
    // measure (a group of measure 0 is not pasted), all in one undo step.
    bool pasteRecognized(Score_model& document, std::uint8_t voice) override;

    // The engine's result for the document, part by part; true when it
    // held a part. Without a result the failure is logged.
    bool translateRecognizedDocument(platform::handwriting::Object_handle document, const Score_document& score,
                                     const Score_layout& layout, const RecognizerStrokeKey& key);
    // A recognised part's elements into the group's note staff and meta
    // staff.
    void translateRecognizedPart(platform::handwriting::Object_handle part, const Score_document& document,
                                 const Score_layout& layout, const RecognizerStrokeKey& key);
    const std::map<RecognizerStrokeKey, UI_clipboard_staff>& noteStaves() const { return m_note_staves; }
    const std::map<RecognizerStrokeKey, UI_clipboard_staff>& metaStaves() const { return m_meta_staves; }
    // The existing noteheads the group's strokes cross, for an answer
    // without music; true when one was collected.
    bool collectCrossedNoteheads(platform::handwriting::Object_handle document, const Score_document& score,
                                 Score_layout& layout, Canvas_output* canvas, const std::vector<UI_stroke>& strokes);
    const std::vector<Score_selection>& crossedNoteheads() const { return m_targets; }
    // The staff of the group and the notation on it in the group's
    // measures, of the voice or of no voice, told to the engine's document.
    void addLayoutToDocument(platform::handwriting::Object_handle document, const Score_document& score,
                             Score_layout& layout, const RecognizerStrokeKey& key, Canvas_output* canvas,
                             std::uint8_t voice);
    // Where slur region ids are drawn from (tests make it predictable).
    void setRegionIdDraw(Region_id_draw draw) { m_draw_region_id = draw; }
    std::size_t openSlurCount() const { return m_open_slurs.size(); }
    // The slur region ids handed out so far.
    Score_region_list& usedRegionIds() { return m_used_region_ids; }

    // The strokes by the staff they touch; true when one was placed.
    bool groupStrokesByStaff(const Score_layout& layout, const UI_stroke_list& strokes);
    const std::map<RecognizerStrokeKey, std::vector<UI_stroke>>& strokeGroups() const { return m_groups; }
    bool engineRunning() const { return m_engine != 0; }
    // Parts of the engine's answers walked by the last recognize.
    std::size_t partsWalked() const { return m_parts_walked; }

private:
    // One group: document, strokes, processing, the answer; true when it
    // gave a part.
    bool recognizeGroup(platform::handwriting::Object_handle recogniser, const Score_document& score,
                        Score_layout& layout, Canvas_output* canvas, const RecognizerStrokeKey& key,
                        const std::vector<UI_stroke>& strokes, std::uint8_t voice, bool& failed);
    void logError(const char16_t* format);

    // The element translators (ui_recognized_music.cpp); false, adding
    // nothing, when an answer they need fails.
    struct Translation;
    struct Context_writer;
    platform::handwriting::Engine_answer ask(std::uint32_t interfaceId, std::uint32_t op,
                                             platform::handwriting::Object_handle object,
                                             std::vector<std::int64_t> numbers = {});
    // ask for a number or a record: an object answered is released.
    platform::handwriting::Engine_answer askNumber(std::uint32_t interfaceId, std::uint32_t op,
                                                   platform::handwriting::Object_handle object,
                                                   std::vector<std::int64_t> numbers = {});
    void release(platform::handwriting::Object_handle object);
    bool readText(platform::handwriting::Object_handle text, std::string& out);
    bool translateBar(Translation& t, platform::handwriting::Object_handle element);
    bool translateClef(Translation& t, platform::handwriting::Object_handle element);
    bool translateTimeSignature(Translation& t, platform::handwriting::Object_handle element);
    bool translateNote(Translation& t, platform::handwriting::Object_handle element, Score_dur& duration);
    bool translateChord(Translation& t, platform::handwriting::Object_handle element, Score_dur& duration);
    bool translateRest(Translation& t, platform::handwriting::Object_handle element, Score_dur& duration);
    void translateDecoration(Translation& t, platform::handwriting::Object_handle decoration);
    // The decorations of a list (count op, item op) folded into one
    // "Articulation" code, each also translated; 0 for none.
    std::uint16_t readDecorations(Translation&, std::uint32_t interfaceId, std::uint32_t countOp,
                                  platform::handwriting::Object_handle element);
    void readTupletMark(platform::handwriting::Object_handle mark, Core_packet& packet);
    bool readTuplet(Translation& t, const platform::handwriting::Engine_answer& record, std::uint32_t interfaceId,
                    std::uint32_t startOp, platform::handwriting::Object_handle element, const Score_dur& duration,
                    Core_packet& packet);
    bool readTie(Translation& t, platform::handwriting::Object_handle note);
    void readSlurs(Translation& t, std::uint32_t interfaceId, std::uint32_t endsOp, std::uint32_t startsOp,
                   platform::handwriting::Object_handle element);
    // The chord's notes, length and articulation into its packet, filed in
    // the current run; a tuplet member stamps the group's span.
    void fileNotes(Translation& t, Core_packet& packet, const Score_note_items& items, const Score_dur& duration,
                   std::uint16_t articulation, bool tuplet);
    void stampTupletSpan(Translation& t);
    // Recognised notes keep the tablature strings of the same notes in the
    // score.
    void copyTabStrings(Score_document& document, const RecognizerStrokeKey& key, UI_clipboard_staff& staff);

    std::unique_ptr<platform::handwriting::Engine> m_api;
    ustring m_support_folder;
    platform::handwriting::Engine_handle m_engine = 0;
    platform::handwriting::Object_handle m_knowledge = 0;
    platform::handwriting::Object_handle m_grammar = 0;
    std::map<RecognizerStrokeKey, std::vector<UI_stroke>> m_groups;
    std::map<RecognizerStrokeKey, UI_clipboard_staff> m_note_staves;
    std::map<RecognizerStrokeKey, UI_clipboard_staff> m_meta_staves;
    std::vector<Score_selection> m_targets;
    // Live as long as the recogniser: a slur may end in a later recognition.
    Score_region_list m_used_region_ids;
    std::multimap<std::uint64_t, std::uint16_t> m_open_slurs;
    Region_id_draw m_draw_region_id = drawRegionIdRandomly;
    // The layout of the last recognize, which the paste copies from.
    Score_layout* m_layout = nullptr;
    std::size_t m_parts_walked = 0;
};
