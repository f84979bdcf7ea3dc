/*
 * Turns ink into music through a handwriting engine and pastes it into the score. recognize sorts
 * the strokes into groups by staff and system, and gives each group its own engine document
 * holding the printed music and the ink. The engine's parts are then translated or, when there are
 * none, the noteheads under the ink are collected as targets. pasteRecognized works from the
 * staves and targets kept between the two calls. startEngine must have succeeded first, and
 * stopEngine releases what it loaded.
 */
#include "ui-guis/handwriting/ui_myscript_recognizer.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_selection.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/records/score_note_items.h"
#include "score/values/score_pitch.h"
#include "score_obj/score_obj_objsub.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <limits>

namespace hw = platform::handwriting;

namespace {

struct Stroke_box {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// The box starts at the first point; starting from zeros would stretch it to the origin. One point
// gives a box of zero size, and an empty stroke gives zeros.
Stroke_box boxOf(const UI_stroke& stroke)
{
    Stroke_box box;
    if (stroke.empty())
        return box;
    box.min_x = box.max_x = stroke.front().x;
    box.min_y = box.max_y = stroke.front().y;
    for (const UI_stroke_point& p : stroke) {
        box.min_x = std::min(box.min_x, p.x);
        box.max_x = std::max(box.max_x, p.x);
        box.min_y = std::min(box.min_y, p.y);
        box.max_y = std::max(box.max_y, p.y);
    }
    return box;
}

// The first object is the one the operation acts on, followed by its arguments. Coordinates are
// left empty; recognizeGroup fills them in for strokes.
hw::Engine_call operation(std::uint32_t interfaceId, std::uint32_t op, std::vector<hw::Object_handle> objects,
                          std::vector<std::int64_t> numbers = {})
{
    hw::Engine_call call;
    call.interface_id = interfaceId;
    call.operation = op;
    call.objects = std::move(objects);
    call.numbers = std::move(numbers);
    return call;
}

// Copied music ends with the start mark of the measure after it. A bar
// written last opens no measure of its own: its empty measure would
// replace the next one.
void closeLastMeasure(UI_clipboard_staff& staff)
{
    // Matches a final empty run that directly follows a start mark. Runs of start, notes, start,
    // empty become start, notes, start, which is already a closed ending.
    if (staff.m_runs.size() >= 2 && !staff.m_runs.back().m_measure_start && staff.m_runs.back().m_packets.empty() &&
        std::prev(staff.m_runs.end(), 2)->m_measure_start) {
        // An item after the last start mark means that measure has content, so it is kept and
        // closed below.
        const bool itemsAfter = !staff.m_items.empty() && !staff.m_items.back().m_measure_start;
        if (!itemsAfter) {
            staff.m_runs.pop_back();
            return;
        }
    }
    // Start and notes gain a closing start mark; a staff without runs gets one too. A staff that
    // already ends in a mark is left alone.
    if (staff.m_runs.empty() || !staff.m_runs.back().m_measure_start)
        staff.appendMeasureStart();
}

// The paste rebuilds a part's measures from what it holds, so a measure left
// empty loses its marker, and measures it adds reach the metapart only. Every
// part gets the metapart's markers back, in the paste's undo step.
void keepEveryMeasure(Score_model& document, UI_clipboard_set& set)
{
    // Gathered once from the metapart, then compared with each part in turn.
    std::vector<std::uint32_t> markers;
    for (const auto& [marker, node] : document.metapart().markerCache())
        markers.push_back(marker);
    for (std::size_t i = 0; i < document.partCount(); ++i) {
        Core_packet_list delta;
        // Parts that lack nothing are skipped, so no empty delta is applied to the document.
        if (document.partAt(i)->appendMissingMarkerPoints(markers, delta)) {
            set.continueUndoStep();
            set.applyDelta(document, delta);
        }
    }
}

// The kinds of what the engine writes; the voice's side.
UI_target_types recognizedPasteFilter(std::uint8_t voice)
{
    // Kinds not named here keep the defaults of UI_target_types.
    UI_target_types filter;
    filter.m_dynamics = filter.m_endings_repeats = filter.m_rehearsals = false;
    filter.m_tempo_marks = filter.m_tempo_changes = filter.m_tempo_overdubs = false;
    filter.m_text_boxes = filter.m_instrument_changes = filter.m_bar_rests = filter.m_lyrics = false;
    filter.m_chord_symbols = filter.m_pedal_markings = filter.m_basic = false;
    // Voices 2 and 6 are the lower side, 1 and 5 the upper. Another voice number sets neither.
    filter.m_lower_voice = voice == 2 || voice == 6;
    filter.m_upper_voice = voice == 1 || voice == 5;
    return filter;
}

}  // namespace

Score_pitch pitchFromEngine(std::int64_t letter, std::int64_t octave, std::int64_t alteration)
{
    // A B C D E F G as diatonic steps from C.
    static constexpr std::int8_t kStepOfLetter[] = {5, 6, 0, 1, 2, 3, 4};
    // A letter outside 1 to 7 is taken as C. Octave 4 is the zero point: C4 gives 0 + 28 - 28 = 0,
    // A4 gives 5 and B3 gives 6 + 21 - 28 = -1. The clamp to 49 either way comes before the
    // narrowing to eight bits, which could otherwise wrap.
    const std::int64_t step = letter >= 1 && letter <= 7 ? kStepOfLetter[letter - 1] : 0;
    const std::int64_t diatone = std::clamp<std::int64_t>(step + 7 * octave - 28, -49, 49);
    // Alterations beyond two either way become 0 and are not clamped: 3 gives a natural, not a
    // double sharp.
    const std::int8_t chromat = alteration >= -2 && alteration <= 2 ? std::int8_t(alteration) : 0;
    return Score_pitch(std::int8_t(diatone), chromat);
}

Score_dur durationFromEngine(std::int64_t count)
{
    // The denominator is four divisions, so a count of one division is 1/4 and three are 3/4.
    // Negative counts become 0, and the upper limit keeps the value within 31 bits.
    Score_dur d(std::uint32_t(std::clamp<std::int64_t>(count, 0, 0x7FFFFFFF)), 4 * hw::kDurationDivision);
    reduceDuration(d);
    return d;
}

UI_myscript_recognizer::UI_myscript_recognizer(std::unique_ptr<hw::Engine> engine, ustring supportFolder)
    : m_api(std::move(engine)), m_support_folder(std::move(supportFolder))
{}

UI_myscript_recognizer::~UI_myscript_recognizer() = default;

void UI_myscript_recognizer::logError(const char16_t* format)
{
    // The format must have exactly one placeholder, for the error code. The code is read at this
    // moment, so call this directly after the failing operation.
    logMessage(kLogErrors, format, m_api->getError(m_engine));
}

bool UI_myscript_recognizer::startEngine()
{
    // A second call loads nothing and tells whether the first one got everything. After a failed
    // load the engine handle remains, so the answer stays false until stopEngine resets it.
    if (!m_api || m_engine != 0)
        return m_engine != 0 && m_knowledge != 0 && m_grammar != 0;
    const ustring folder = m_support_folder + u"/MyScript/";
    const std::string knowledge = toUtf8(folder + kKnowledgeResource);
    const std::string grammar = toUtf8(folder + kGrammarResource);
    m_engine = m_api->createEngine(hw::kEngineVersion);
    if (m_engine == 0) {
        // Logged without an error code, because there is no engine handle to ask for one.
        logMessage(kLogErrors, u"voCreateEngine failed");
        return false;
    }
    m_knowledge = m_api->loadObjectFromFile(m_engine, 0, knowledge);
    if (m_knowledge == 0) {
        logError(u"voLoadObjectFromFile failed to load knowledge file (0x%x)");
        return false;
    }
    m_grammar = m_api->loadObjectFromFile(m_engine, 0, grammar);
    if (m_grammar == 0) {
        logError(u"voLoadObjectFromFile failed to load grammer file (0x%x)");
        return false;
    }
    return true;
}

void UI_myscript_recognizer::stopEngine()
{
    if (m_engine == 0)
        return;
    // Both resources are released through the engine handle, so the engine itself goes last. Each
    // is tested because a start may have failed between the two loads.
    if (m_grammar != 0)
        m_api->releaseObject(m_engine, m_grammar);
    m_grammar = 0;
    if (m_knowledge != 0)
        m_api->releaseObject(m_engine, m_knowledge);
    m_knowledge = 0;
    m_api->destroyEngine(m_engine);
    // Zeroed handles make a second stop do nothing and let startEngine begin afresh.
    m_engine = 0;
}

// Files each stroke under the staff its box touches. A stroke touching no staff joins the group of
// the last placed stroke, or waits for the first one that is placed. Returns false when no stroke
// was placed, and m_groups is then empty.
bool UI_myscript_recognizer::groupStrokesByStaff(const Score_layout& layout, const UI_stroke_list& strokes)
{
    m_groups.clear();
    // Holds pointers into the caller's list, which stays unchanged during the walk.
    std::vector<const UI_stroke*> waiting;
    RecognizerStrokeKey previous;
    bool havePrevious = false, placedAny = false;
    for (const UI_stroke& stroke : strokes.strokes()) {
        const Stroke_box box = boxOf(stroke);
        std::vector<TBox_locator> refs;
        layout.boxesInRect(TRect{box.min_x, box.min_y, box.max_x - box.min_x, box.max_y - box.min_y}, refs);
        // The extremes are reversed so that the first widen sets both ends.
        std::uint32_t low = std::numeric_limits<std::uint32_t>::max(), high = 0;
        bool widened = false, placed = false;
        std::uint32_t system = std::numeric_limits<std::uint32_t>::max();
        RecognizerStrokeKey key;
        const auto widen = [&](std::uint32_t measure) {
            low = std::min(low, measure);
            high = std::max(high, measure);
            widened = true;
        };
        for (const TBox_locator& ref : refs) {
            if (ref.m_system_idx < 0 || std::size_t(ref.m_system_idx) >= layout.m_systems.size())
                continue;
            const Score_system& sys = layout.m_systems[std::size_t(ref.m_system_idx)];
            if (ref.m_frame_idx >= 0 && std::size_t(ref.m_frame_idx) < sys.m_frames.size()) {
                const Score_frame& frame = sys.m_frames[std::size_t(ref.m_frame_idx)];
                // A frame whose marker is 0 does not count towards the measure range.
                if (frame.m_marker != 0)
                    widen(std::uint32_t(frame.m_marker));
            }
            if (ref.m_staff_idx < 0 || std::size_t(ref.m_staff_idx) >= sys.m_staves.size())
                continue;
            const Score_sys_staff& staff = sys.m_staves[std::size_t(ref.m_staff_idx)];
            // Part id 0 places no stroke, although its frame may already have widened the range.
            if (staff.m_part_id == 0)
                continue;
            placed = true;
            // When a box touches several staves, the last one listed wins, while the system kept
            // is the lowest index.
            key.part_id = std::uint32_t(staff.m_part_id);
            key.staff_num = staff.m_staff_num;
            key.staff_idx = std::uint32_t(ref.m_staff_idx);
            // The range takes in the whole system. Ink over measure 6 in a system of 5 to 8 gets 5
            // to 8, the same key as ink over measure 7 on that staff, so both are read together.
            widen(std::uint32_t(sys.m_first_marker));
            widen(std::uint32_t(sys.m_last_marker));
            system = std::min(system, std::uint32_t(ref.m_system_idx));
        }
        key.system_idx = placed ? system : 0;
        key.first_measure = widened ? low : 0;
        key.last_measure = widened ? high : 0;
        if (placed) {
            std::vector<UI_stroke>& group = m_groups[key];
            // The placing stroke goes in before those that waited for it, so a group need not be
            // in drawing order.
            group.push_back(stroke);
            for (const UI_stroke* early : waiting)
                group.push_back(*early);
            waiting.clear();
            previous = key;
            havePrevious = placedAny = true;
        } else if (havePrevious) {
            // Covers marks clear of the staff that belong to what was just written there.
            m_groups[previous].push_back(stroke);
        } else {
            waiting.push_back(&stroke);
        }
    }
    return placedAny;
}

// Runs all groups through one recognizer object and returns whether one of them gave music or
// crossed noteheads. Nothing is pasted here.
bool UI_myscript_recognizer::recognize(Score_model& document, Score_layout& layout, Canvas_output* canvas,
                                       const UI_stroke_list& strokes, std::uint8_t voice)
{
    m_parts_walked = 0;
    // pasteRecognized reads through this pointer later, so the layout must outlive that call.
    m_layout = &layout;
    if (m_engine == 0 || !groupStrokesByStaff(layout, strokes))
        return false;
    const hw::Object_handle recogniser = m_api->createObject(m_engine, hw::kTypeMusicRecognizer);
    if (recogniser == 0)
        return false;
    // Operation 0 gives the recognizer the knowledge and grammar; operation 1 at the end takes the
    // same two back before the recognizer is released.
    m_api->call(m_engine, operation(hw::kInterfaceResources, 0, {recogniser, m_knowledge}));
    m_api->call(m_engine, operation(hw::kInterfaceResources, 0, {recogniser, m_grammar}));
    m_note_staves.clear();
    m_meta_staves.clear();
    m_targets.clear();
    const float one = 1.0f;
    m_api->setProperty(m_engine, recogniser, hw::kPropertyRecognizerSetting, &one, sizeof one);
    bool any = false, failed = false;
    for (const auto& [key, group] : m_groups) {
        // The call is on the right of |=, so later groups are still read after one has succeeded.
        any |= recognizeGroup(recogniser, document, layout, canvas, key, group, voice, failed);
        // One document that cannot be created spoils the whole run, even if earlier groups gave
        // music. The loop is left by break and not by return, so the resources below are still
        // taken back.
        if (failed) {
            any = false;
            break;
        }
    }
    m_api->call(m_engine, operation(hw::kInterfaceResources, 1, {recogniser, m_knowledge}));
    m_api->call(m_engine, operation(hw::kInterfaceResources, 1, {recogniser, m_grammar}));
    m_api->releaseObject(m_engine, recogniser);
    return any;
}

// Reads one group in an engine document of its own. The failed flag is set only when that document
// cannot be created; ink that gives nothing simply returns false.
bool UI_myscript_recognizer::recognizeGroup(hw::Object_handle recogniser, const Score_document& score,
                                            Score_layout& layout, Canvas_output* canvas, const RecognizerStrokeKey& key,
                                            const std::vector<UI_stroke>& strokes, std::uint8_t voice, bool& failed)
{
    const hw::Object_handle document = m_api->createObject(m_engine, hw::kTypeMusicDocument);
    if (document == 0) {
        failed = true;
        return false;
    }
    // The printed music goes in before the ink, so it is already in the document when the
    // recognizer runs.
    addLayoutToDocument(document, score, layout, key, canvas, voice);
    for (const UI_stroke& stroke : strokes) {
        if (stroke.empty())
            continue;
        hw::Engine_call add = operation(hw::kInterfaceMusicDocument, hw::kDocumentAddStroke, {document});
        add.xs.reserve(stroke.size());
        add.ys.reserve(stroke.size());
        // The engine's y grows downwards.
        for (const UI_stroke_point& p : stroke) {
            // Only y is turned over: a point at (120, -35) goes in as (120, 35).
            add.xs.push_back(p.x);
            add.ys.push_back(-p.y);
        }
        m_api->call(m_engine, add);
    }
    m_api->call(m_engine, operation(hw::kInterfaceMusicRecognizer, 0, {recogniser, document}));
    // Must follow the recognizer call above, which produces the result that is fetched here.
    bool succeeded = translateRecognizedDocument(document, score, layout, key);
    // Without music the strokes may cross existing noteheads.
    if (!succeeded)
        succeeded = collectCrossedNoteheads(document, score, layout, canvas, strokes);
    std::uint32_t living = 0;
    if (m_api->getTypeProperty(m_engine, hw::kTypeMusicElement, hw::kPropertyLiveElements, &living, sizeof living) &&
        living != 0)
        logMessage(kLogErrors, u"Leaking: musicElementCount = %d", std::int32_t(living));
    m_api->releaseObject(m_engine, document);
    return succeeded;
}

// Returns true if the engine reports at least one part, even when the walk stops early. With no
// parts it returns false, which sends recognizeGroup on to the noteheads.
bool UI_myscript_recognizer::translateRecognizedDocument(hw::Object_handle document, const Score_document& score,
                                                         const Score_layout& layout, const RecognizerStrokeKey& key)
{
    const hw::Engine_answer result =
        m_api->call(m_engine, operation(hw::kInterfaceMusicDocument, hw::kDocumentResult, {document}));
    if (!result.ok || result.object == 0) {
        logError(u"translateRecognizedDocument failed (0x%x)");
        // The key is logged next to the error so that the failing system, measures and staff can
        // be found.
        logMessage(kLogErrors, u"system %u (%u to %u)", key.system_idx, key.first_measure, key.last_measure);
        logMessage(kLogErrors, u"part %u staff %u staffidx %u", key.part_id, unsigned(key.staff_num), key.staff_idx);
        return false;
    }
    const std::int64_t parts = m_api->call(m_engine, operation(hw::kInterfaceResult, 0, {result.object})).number;
    for (std::int64_t i = 0; i < parts; ++i) {
        const hw::Engine_answer part = m_api->call(m_engine, operation(hw::kInterfaceResult, 1, {result.object}, {i}));
        // A part the engine cannot give ends the walk.
        if (!part.ok || part.object == 0)
            break;
        // The part handle is released right after this call, so nothing may keep it.
        translateRecognizedPart(part.object, score, layout, key);
        m_api->releaseObject(m_engine, part.object);
        ++m_parts_walked;
    }
    if (parts >= 1)
        m_api->call(m_engine, operation(hw::kInterfaceMusicDocument, hw::kDocumentWalked, {document}));
    // Reached with or without parts, so the result object is given back either way.
    m_api->releaseObject(m_engine, result.object);
    return parts >= 1;
}

// Finds existing noteheads lying under the ink and adds a selection for each to m_targets. It
// draws the notes with region collection on and compares the regions with each stroke's box.
bool UI_myscript_recognizer::collectCrossedNoteheads(hw::Object_handle document, const Score_document&,
                                                     Score_layout& layout, Canvas_output* canvas,
                                                     const std::vector<UI_stroke>& strokes)
{
    const hw::Engine_answer counted =
        m_api->call(m_engine, operation(hw::kInterfaceMusicDocument, hw::kDocumentStrokeCount, {document}));
    // Goes on only if the engine's document reports as many strokes as were passed in.
    if (!counted.ok || counted.number != std::int64_t(strokes.size()))
        return false;
    // Drawing with element collection changes nothing in the layout.
    Score_layout& drawn = layout;
    bool any = false;
    for (const UI_stroke& stroke : strokes) {
        const Stroke_box box = boxOf(stroke);
        std::vector<TBox_locator> refs;
        layout.boxesInRect(TRect{box.min_x, box.min_y, box.max_x - box.min_x, box.max_y - box.min_y}, refs);
        for (const TBox_locator& ref : refs) {
            Score_system* system = drawn.systemAtRef(ref);
            Score_frame* frame = drawn.frameAtRef(ref);
            Score_box* staffBox = drawn.boxAtRef(ref);
            const Score_sys_staff* staff = drawn.staffAtRef(ref);
            // A locator may lack one of these levels, and all four are needed to place a notehead.
            if (system == nullptr || frame == nullptr || staffBox == nullptr || staff == nullptr)
                continue;
            for (const auto& object : staffBox->m_objects) {
                if (!object || !object->isNoteObject())
                    continue;
                Score_pasteup_ctx ctx = system->boxContext(canvas, drawn, *frame, std::uint32_t(ref.m_staff_idx));
                Score_draw_opts options;
                options.m_collect_regions = true;
                object->draw(ctx, options);
                // Counts the head regions of this object in drawing order, to build the sub-object
                // number below.
                std::uint16_t head = 0;
                for (const Score_draw_region& region : options.m_regions) {
                    // Keeps the half-open range of head numbers and passes over the note's other
                    // regions.
                    if (region.m_objsub < kObjsubHead || region.m_objsub >= kObjsubHead + kObjsubRangeSize)
                        continue;
                    // Region x is relative to the frame and y to the staff's centre; both are
                    // moved into strip coordinates, where the stroke's box is.
                    const float x = frame->m_x + region.m_rect.x, y = staff->m_center + region.m_rect.y;
                    // Touching edges count, so an upright stroke with a box from 50 to 50 meets a
                    // head from 45 to 57. The test takes the box and not the line, so a slanting
                    // stroke also meets heads beside its path.
                    const bool meets = x <= box.max_x && box.min_x <= x + region.m_rect.width && y <= box.max_y &&
                                       box.min_y <= y + region.m_rect.height;
                    if (meets) {
                        Score_selection target;
                        target.m_sel_type = 1;
                        target.m_part_id = staff->m_part_id;
                        target.m_packet_objnum = std::uint32_t(object->m_score_objnum);
                        target.m_packet_objsub = std::uint16_t(kObjsubHead + head);
                        // The object number and sub-object name the notehead; both positions get
                        // the same fixed value.
                        target.m_from_pos = target.m_to_pos = Score_pos(0, 0, 1, 0);
                        m_targets.push_back(target);
                        any = true;
                    }
                    // Counted whether or not the head was met, so crossing just the second head of
                    // a chord gives kObjsubHead + 1.
                    ++head;
                }
            }
        }
    }
    return any;
}

// Pastes the recognized staves one by one as a single undo step. The kept staves are copied and
// not altered. The return value is true even when there was nothing to paste.
bool UI_myscript_recognizer::pasteRecognized(Score_model& document, std::uint8_t voice)
{
    UI_clipboard_set targets;
    targets.m_paste_voice = voice;
    if (m_layout != nullptr)
        for (const Score_selection& target : m_targets)
            targets.copyTarget(document, *m_layout, target);
    m_targets.clear();

    const UI_target_types filter = recognizedPasteFilter(voice);

    bool first = true;
    for (auto& [key, notes] : m_note_staves) {
        const Score_part* part = document.findPart(std::int32_t(key.part_id));
        // Measure 0 means that no measure was found. A skipped staff does not use up the first
        // flag, so the first real paste still opens the undo step.
        if (key.first_measure == 0 || part == nullptr)
            continue;
        UI_clipboard_set set;
        set.m_paste_voice = voice;
        set.setFilter(filter);
        set.m_quantize_settings = UI_quantize_settings{true, 60, 2, false, false};
        // A slur may end in a later paste: its ends keep the ids given them.
        set.m_keep_region_ids = true;
        // With three staves, the second and third paste join the step opened by the first, and one
        // undo removes them all.
        if (!first)
            set.continueUndoStep();
        first = false;
        UI_clipboard_staff staff = notes;
        closeLastMeasure(staff);
        staff.m_data_staff_count = 1;
        // Source and destination are the same staff, so the notes land where they were written.
        staff.m_source = staff.m_dest = TStaff_ident(std::int32_t(key.part_id), key.staff_num);
        if (part->tabStaff() != 0)
            copyTabStrings(document, key, staff);
        set.addStaff(staff);
        set.setTarget(staff.m_source, staff.m_source);
        // The metapart's staff goes in even when nothing was kept for this key; closeLastMeasure
        // then gives it just a start mark.
        UI_clipboard_staff meta;
        if (const auto it = m_meta_staves.find(key); it != m_meta_staves.end())
            meta = it->second;
        meta.m_from_handwriting = true;
        closeLastMeasure(meta);
        meta.m_source = meta.m_dest = TStaff_ident(0, 0);
        set.addStaff(meta);
        set.setTarget(meta.m_source, meta.m_source);
        // Starts at the first measure of the key's range: ink in measure 6 of a system of 5 to 8
        // pastes from 5.
        set.paste(document, Score_pos(key.first_measure, 0, 1, 1), false, false, false, true);
        // Done after each paste, so the next staff meets parts that have their measures back.
        keepEveryMeasure(document, set);
    }
    return true;
}
