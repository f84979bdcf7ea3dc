// The editing cursor's text preview.
#include "score_obj/score_obj_basic_cursor.h"

namespace {

constexpr std::int32_t kKindBasicCursor = 47;

}  // namespace

Score_obj_basic_cursor::~Score_obj_basic_cursor() = default;

Score_object* Score_obj_basic_cursor::clone() const
{
    // Since the class adds no fields, copyTo completes the copy; it leaves out m_editing_text,
    // which starts empty in the new object. The caller receives the new object and owns it.
    auto* copy = new Score_obj_basic_cursor();
    copyTo(*copy);
    return copy;
}

const char* Score_obj_basic_cursor::typeName() const
{
    return "basic_cursor";
}

void Score_obj_basic_cursor::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    setObjectLevel(kKindBasicCursor, 0);
    processText(ctx, &packet, position);
}
