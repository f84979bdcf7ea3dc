// The playback-rules editor: from "Edit..." (a new panel on a 20-rule set
// of the document) to its first paint of 810 x 700 pixels, against clearing
// those pixels as the baseline; and one change saved in a 500-rule set
// (written, applied as one undo step) with the rebuild that follows, the
// change in a setting or in one rule's row.
// Targets: 50 ms to the first paint, 100 ms for the save and rebuild.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_editor.h"
#include "ui-interface/ui_interface_view.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr std::uint32_t kRulesId = 100;
constexpr int kPanelWidth = 810;
constexpr int kPanelHeight = 700;

// Rules of two conditions and two actions each, as edited sets hold them.
std::string ruleSetText(int rules)
{
    std::string text = "<rule-set version=\"1\"><rules><setup><hairpin-cc value=\"11\"/></setup>";
    for (int i = 0; i < rules; ++i)
        text += "<rule remark=\"rule " + std::to_string(i) +
                "\"><if articulation=\"staccato\"/><if dynamic-ge=\"mf\"/><duration-change amount=\"0.8\"/>"
                "<key-switch midi-pitch=\"" +
                std::to_string(24 + i % 12) + "\" velocity=\"100\" type=\"note-on-prefix\"/></rule>";
    return text + "</rules></rule-set>";
}

void addRuleSet(Score_model& model, int rules)
{
    Core_packet packet(PACKET_RULES);
    packet.setUInt32(PROP_RULES_ID, kRulesId);
    packet.setString(PROP_RULES_NAME, u"Bench");
    packet.setString(PROP_RULES_DATA, utf8StringToWide(ruleSetText(rules)));
    model.headerPackets().pushBack(packet);
}

void BM_ClearPanelPixels(benchmark::State& state)
{
    auto surface = platform::gfx::RasterSurface::create(kPanelWidth, kPanelHeight);
    for (auto _ : state) {
        surface->canvas().clear(0xFF3A424Au);
        benchmark::DoNotOptimize(surface.get());
    }
}
BENCHMARK(BM_ClearPanelPixels)->Unit(benchmark::kMillisecond);

void BM_EditToFirstPaint(benchmark::State& state)
{
    Score_model model;
    addRuleSet(model, benchSize(20, 2));
    auto target = platform::gfx::RasterSurface::create(kPanelWidth, kPanelHeight);
    for (auto _ : state) {
        auto editor = std::make_unique<UI_rules_editor>();
        editor->setRuleSet(kRulesId, &model);
        QelBaseInterfaceView view(std::move(editor));
        view.buildPanel();
        view.paint(target->canvas(), UI_pixel_rect{0, 0, kPanelWidth, kPanelHeight});
        benchmark::DoNotOptimize(target.get());
    }
}
BENCHMARK(BM_EditToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_SaveAndRebuildLargeSet(benchmark::State& state)
{
    Score_model model;
    addRuleSet(model, benchSize(500, 5));
    auto editor = std::make_unique<UI_rules_editor>();
    UI_rules_editor& panel = *editor;
    panel.setRuleSet(kRulesId, &model);
    QelBaseInterfaceView view(std::move(editor));
    view.buildPanel();
    std::int32_t value = 0;
    for (auto _ : state) {
        panel.m_hairpin_cc_pulldown->selectValue(value++ % 100);
        panel.m_focus_area = panel.m_hairpin_cc_pulldown;
        panel.applyControlValues();
        // What command 940 leads to in the host: the rebuild from the document.
        panel.clearRequests();
        view.rebuildPanel();
        view.processRequests();
    }
    state.counters["undo steps"] = static_cast<double>(model.undoCount());
}
BENCHMARK(BM_SaveAndRebuildLargeSet)->Unit(benchmark::kMillisecond);

// The same with the change in a rule's row: its "Enabled" box in the middle
// of the set, so that the rebuild has one row to build anew.
void BM_SaveRowChangeAndRebuildLargeSet(benchmark::State& state)
{
    Score_model model;
    const int rules = benchSize(500, 5);
    addRuleSet(model, rules);
    auto editor = std::make_unique<UI_rules_editor>();
    UI_rules_editor& panel = *editor;
    panel.setRuleSet(kRulesId, &model);
    QelBaseInterfaceView view(std::move(editor));
    view.buildPanel();
    const std::size_t row = static_cast<std::size_t>(rules / 2);
    for (auto _ : state) {
        UI_control_checkbox* enabled = panel.m_rows[row].m_enabled_box;
        enabled->onClick();
        panel.m_focus_area = enabled;
        panel.applyControlValues();
        panel.clearRequests();
        view.rebuildPanel();
        view.processRequests();
    }
    state.counters["undo steps"] = static_cast<double>(model.undoCount());
}
BENCHMARK(BM_SaveRowChangeAndRebuildLargeSet)->Unit(benchmark::kMillisecond);

}  // namespace
