// Feeds arbitrary bytes to the rule-set import as a ".prules" file's
// content; what it accepts is inserted into a score and undone again.
#include "core/core_packet_list.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_rules.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Score_model model;
    Core_packet_list delta;
    ustring error;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!buildRulesImport(model, 100, u"Fuzz", bytes, delta, error))
        return 0;
    Core_packet_list inverse;
    model.applyDelta(delta, inverse, true);
    model.pushUndo(inverse);
    model.undo();
    return 0;
}
