#include "ui-guis/handwriting/ui_myscript_recognizer.h"

#include "score/document/score_selection.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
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
            // Each element is read and let go; their packets are not made yet.
            const std::int64_t elements =
                m_api->call(m_engine, operation(hw::kInterfacePart, 0, {part.object})).number;
            for (std::int64_t k = 0; k < elements; ++k) {
                const hw::Engine_answer element =
                    m_api->call(m_engine, operation(hw::kInterfacePart, 1, {part.object}, {k}));
                if (element.ok && element.object != 0)
                    m_api->releaseObject(m_engine, element.object);
            }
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

bool UI_myscript_recognizer::pasteRecognized(Score_model&, std::uint8_t)
{
    return true;
}
