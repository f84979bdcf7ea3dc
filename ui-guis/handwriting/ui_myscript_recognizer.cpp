#include "ui-guis/handwriting/ui_myscript_recognizer.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_selection.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/records/score_note_items.h"
#include "score/values/score_pitch.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <limits>

namespace hw = platform::handwriting;

namespace {

struct Stroke_box {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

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

}  // namespace

Score_pitch pitchFromEngine(std::int64_t letter, std::int64_t octave, std::int64_t alteration)
{
    // A B C D E F G as diatonic steps from C.
    static constexpr std::int8_t kStepOfLetter[] = {5, 6, 0, 1, 2, 3, 4};
    const std::int64_t step = letter >= 1 && letter <= 7 ? kStepOfLetter[letter - 1] : 0;
    const std::int64_t diatone = std::clamp<std::int64_t>(step + 7 * octave - 28, -49, 49);
    const std::int8_t chromat = alteration >= -2 && alteration <= 2 ? std::int8_t(alteration) : 0;
    return Score_pitch(std::int8_t(diatone), chromat);
}

Score_dur durationFromEngine(std::int64_t count)
{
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
    logMessage(kLogErrors, format, m_api->getError(m_engine));
}

bool UI_myscript_recognizer::startEngine()
{
    if (!m_api || m_engine != 0)
        return m_engine != 0 && m_knowledge != 0 && m_grammar != 0;
    const ustring folder = m_support_folder + u"/MyScript/";
    const std::string knowledge = toUtf8(folder + kKnowledgeResource);
    const std::string grammar = toUtf8(folder + kGrammarResource);
    m_engine = m_api->createEngine(hw::kEngineVersion);
    if (m_engine == 0) {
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
    if (m_grammar != 0)
        m_api->releaseObject(m_engine, m_grammar);
    m_grammar = 0;
    if (m_knowledge != 0)
        m_api->releaseObject(m_engine, m_knowledge);
    m_knowledge = 0;
    m_api->destroyEngine(m_engine);
    m_engine = 0;
}

bool UI_myscript_recognizer::groupStrokesByStaff(const Score_layout& layout, const UI_stroke_list& strokes)
{
    m_groups.clear();
    std::vector<const UI_stroke*> waiting;
    RecognizerStrokeKey previous;
    bool havePrevious = false, placedAny = false;
    for (const UI_stroke& stroke : strokes.strokes()) {
        const Stroke_box box = boxOf(stroke);
        std::vector<TBox_locator> refs;
        layout.boxesInRect(TRect{box.min_x, box.min_y, box.max_x - box.min_x, box.max_y - box.min_y}, refs);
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
                if (frame.m_marker != 0)
                    widen(std::uint32_t(frame.m_marker));
            }
            if (ref.m_staff_idx < 0 || std::size_t(ref.m_staff_idx) >= sys.m_staves.size())
                continue;
            const Score_sys_staff& staff = sys.m_staves[std::size_t(ref.m_staff_idx)];
            if (staff.m_part_id == 0)
                continue;
            placed = true;
            key.part_id = std::uint32_t(staff.m_part_id);
            key.staff_num = staff.m_staff_num;
            key.staff_idx = std::uint32_t(ref.m_staff_idx);
            widen(std::uint32_t(sys.m_first_marker));
            widen(std::uint32_t(sys.m_last_marker));
            system = std::min(system, std::uint32_t(ref.m_system_idx));
        }
        key.system_idx = placed ? system : 0;
        key.first_measure = widened ? low : 0;
        key.last_measure = widened ? high : 0;
        if (placed) {
            std::vector<UI_stroke>& group = m_groups[key];
            group.push_back(stroke);
            for (const UI_stroke* early : waiting)
                group.push_back(*early);
            waiting.clear();
            previous = key;
            havePrevious = placedAny = true;
        } else if (havePrevious) {
            m_groups[previous].push_back(stroke);
        } else {
            waiting.push_back(&stroke);
        }
    }
    return placedAny;
}

bool UI_myscript_recognizer::recognize(Score_model&, Score_layout& layout, Canvas_output*,
                                       const UI_stroke_list& strokes, std::uint8_t)
{
    m_parts_walked = 0;
    m_note_staves.clear();
    if (m_engine == 0 || !groupStrokesByStaff(layout, strokes))
        return false;
    const hw::Object_handle recogniser = m_api->createObject(m_engine, hw::kTypeMusicRecognizer);
    if (recogniser == 0)
        return false;
    m_api->call(m_engine, operation(hw::kInterfaceResources, 0, {recogniser, m_knowledge}));
    m_api->call(m_engine, operation(hw::kInterfaceResources, 0, {recogniser, m_grammar}));
    const float one = 1.0f;
    m_api->setProperty(m_engine, recogniser, hw::kPropertyRecognizerSetting, &one, sizeof one);
    bool any = false, failed = false;
    for (const auto& [key, group] : m_groups) {
        any |= recognizeGroup(recogniser, key, group, failed);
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

bool UI_myscript_recognizer::recognizeGroup(hw::Object_handle recogniser, const RecognizerStrokeKey& key,
                                            const std::vector<UI_stroke>& strokes, bool& failed)
{
    const hw::Object_handle document = m_api->createObject(m_engine, hw::kTypeMusicDocument);
    if (document == 0) {
        failed = true;
        return false;
    }
    for (const UI_stroke& stroke : strokes) {
        if (stroke.empty())
            continue;
        hw::Engine_call add = operation(hw::kInterfaceMusicDocument, hw::kDocumentAddStroke, {document});
        add.xs.reserve(stroke.size());
        add.ys.reserve(stroke.size());
        // The engine's y grows downwards.
        for (const UI_stroke_point& p : stroke) {
            add.xs.push_back(p.x);
            add.ys.push_back(-p.y);
        }
        m_api->call(m_engine, add);
    }
    m_api->call(m_engine, operation(hw::kInterfaceMusicRecognizer, 0, {recogniser, document}));
    const hw::Engine_answer result =
        m_api->call(m_engine, operation(hw::kInterfaceMusicDocument, hw::kDocumentResult, {document}));
    bool succeeded = false;
    if (result.ok && result.object != 0) {
        const std::int64_t parts = m_api->call(m_engine, operation(hw::kInterfaceResult, 0, {result.object})).number;
        for (std::int64_t i = 0; i < parts; ++i) {
            const hw::Engine_answer part = m_api->call(m_engine, operation(hw::kInterfaceResult, 1, {result.object}, {i}));
            if (!part.ok || part.object == 0)
                continue;
            translateRecognizedPart(part.object, key);
            m_api->releaseObject(m_engine, part.object);
            ++m_parts_walked;
        }
        if (parts >= 1) {
            m_api->call(m_engine, operation(hw::kInterfaceMusicDocument, hw::kDocumentWalked, {document}));
            succeeded = true;
        }
        m_api->releaseObject(m_engine, result.object);
    } else {
        logError(u"translateRecognizedDocument failed (0x%x)");
        logMessage(kLogErrors, u"system %u (%u to %u)", key.system_idx, key.first_measure, key.last_measure);
        logMessage(kLogErrors, u"part %u staff %u staffidx %u", key.part_id, unsigned(key.staff_num), key.staff_idx);
    }
    // Without parts the crossed noteheads would be collected; that fallback
    // is not built, so such a group gives nothing.
    std::uint32_t living = 0;
    if (m_api->getTypeProperty(m_engine, hw::kTypeMusicElement, hw::kPropertyLiveElements, &living, sizeof living) &&
        living != 0)
        logMessage(kLogErrors, u"Leaking: musicElementCount = %d", std::int32_t(living));
    m_api->releaseObject(m_engine, document);
    return succeeded;
}

void UI_myscript_recognizer::translateRecognizedPart(hw::Object_handle part, const RecognizerStrokeKey& key)
{
    const std::int64_t count = m_api->call(m_engine, operation(hw::kInterfacePart, 0, {part})).number;
    if (count < 0)
        return;
    UI_clipboard_staff& staff = m_note_staves[key];
    staff.m_from_handwriting = true;
    staff.m_source = TStaff_ident(std::int32_t(key.part_id), key.staff_num);
    staff.m_dest = staff.m_source;
    if (staff.m_runs.empty())
        staff.startRun(Score_dur(0, 1), 1);
    for (std::int64_t k = 0; k < count; ++k) {
        const hw::Engine_answer element = m_api->call(m_engine, operation(hw::kInterfacePart, 1, {part}, {k}));
        if (!element.ok || element.object == 0)
            continue;
        const std::uint32_t type = m_api->getType(m_engine, element.object);
        if (type == hw::kTypeBar) {
            // The measure so far ends; the next starts.
            staff.appendMeasureStart();
            staff.startRun(Score_dur(0, 1), 1);
        } else if (type == hw::kTypeNote || type == hw::kTypeRest) {
            const bool note = type == hw::kTypeNote;
            const hw::Engine_answer duration = m_api->call(
                m_engine, operation(note ? hw::kInterfaceNote : hw::kInterfaceRest, note ? 2 : 1, {element.object},
                                    {hw::kDurationDivision}));
            const hw::Engine_answer pitch =
                note ? m_api->call(m_engine, operation(hw::kInterfaceNote, 1, {element.object})) : hw::Engine_answer{};
            // A failed answer adds nothing.
            if (duration.ok && duration.number > 0 && (!note || (pitch.ok && pitch.values.size() >= 3))) {
                const Score_dur length = durationFromEngine(duration.number);
                Core_packet packet(note ? PACKET_NOTES : PACKET_REST);
                packet.setUInt32(PROP_DURATION_COUNT, length.m_count);
                packet.setUInt32(PROP_DURATION_DIVIS, length.m_divis);
                if (note) {
                    Score_note_items notes;
                    Score_note_item item;
                    item.m_pitch = pitchFromEngine(pitch.values[0], pitch.values[1], pitch.values[2]);
                    item.m_intensity = -1.0f;
                    notes.push_back(item);
                    notes.writeToPacket(packet);
                }
                staff.m_runs.back().m_packets.pushBack(packet);
            }
        }
        m_api->releaseObject(m_engine, element.object);
    }
}

bool UI_myscript_recognizer::pasteRecognized(Score_model& document, std::uint8_t voice)
{
    bool first = true;
    for (auto& [key, staff] : m_note_staves) {
        const Score_part* part = document.findPart(std::int32_t(key.part_id));
        if (key.first_measure == 0 || part == nullptr)
            continue;
        // Every measure ends with its start mark, as copied music does.
        if (staff.m_runs.empty() || !staff.m_runs.back().m_measure_start)
            staff.appendMeasureStart();
        staff.m_data_staff_count = distinctDataStaves(*part);
        UI_clipboard_set set;
        set.m_paste_voice = voice;
        if (!first)
            set.continueUndoStep();
        first = false;
        set.addStaff(staff);
        set.setTargetsToSource();
        set.paste(document, Score_pos(key.first_measure, 0, 1, 0), false, true, true, false);
    }
    m_note_staves.clear();
    return true;
}
