// Feeds arbitrary bytes to the rules editor as a rule set's "Rules data":
// the editor reads them into its rows and writes them; the written text,
// opened again, must write itself unchanged.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_editor.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint32_t kRulesId = 100;

ustring writtenByEditor(const ustring& data)
{
    Score_model model;
    Core_packet packet(PACKET_RULES);
    packet.setUInt32(PROP_RULES_ID, kRulesId);
    packet.setString(PROP_RULES_NAME, u"fuzz");
    packet.setString(PROP_RULES_DATA, data);
    model.headerPackets().pushBack(packet);
    Ui_test_canvas canvas;
    UI_rules_editor editor;
    editor.setRuleSet(kRulesId, &model);
    editor.rebuild(nullptr, &canvas);
    editor.updateAreas(&canvas);
    ustring text;
    editor.writeRuleSetXml(text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ustring first = writtenByEditor(utf8StringToWide(bytes));
    const ustring second = writtenByEditor(first);
    if (first != second) {
        std::fprintf(stderr, "first write:\n%s\nsecond write:\n%s\n", toUtf8(first).c_str(), toUtf8(second).c_str());
        std::abort();
    }
    return 0;
}
