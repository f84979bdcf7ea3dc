#pragma once
// The handwriting recogniser: groups the ink by the staff it was written
// on, hands each group to the handwriting engine and reads its answer. The
// score window owns one for its life and drives it on its thread.

#include "platform/handwriting/handwriting_engine.h"
#include "text/ustring.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/state/ui_stroke_list.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
class Score_model;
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

    // A recognised part's bars, notes and rests into the group's note staff.
    void translateRecognizedPart(platform::handwriting::Object_handle part, const RecognizerStrokeKey& key);
    const std::map<RecognizerStrokeKey, UI_clipboard_staff>& noteStaves() const { return m_note_staves; }

    // The strokes by the staff they touch; true when one was placed.
    bool groupStrokesByStaff(const Score_layout& layout, const UI_stroke_list& strokes);
    const std::map<RecognizerStrokeKey, std::vector<UI_stroke>>& strokeGroups() const { return m_groups; }
    bool engineRunning() const { return m_engine != 0; }
    // Parts of the engine's answers walked by the last recognize.
    std::size_t partsWalked() const { return m_parts_walked; }

private:
    // One group: document, strokes, processing, the answer; true when it
    // gave a part.
    bool recognizeGroup(platform::handwriting::Object_handle recogniser, const RecognizerStrokeKey& key,
                        const std::vector<UI_stroke>& strokes, bool& failed);
    void logError(const char16_t* format);

    std::unique_ptr<platform::handwriting::Engine> m_api;
    ustring m_support_folder;
    platform::handwriting::Engine_handle m_engine = 0;
    platform::handwriting::Object_handle m_knowledge = 0;
    platform::handwriting::Object_handle m_grammar = 0;
    std::map<RecognizerStrokeKey, std::vector<UI_stroke>> m_groups;
    std::map<RecognizerStrokeKey, UI_clipboard_staff> m_note_staves;
    std::size_t m_parts_walked = 0;
};
