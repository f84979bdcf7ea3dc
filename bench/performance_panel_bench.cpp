// File > MIDI Device Commands... (command 33203) in a score window on a
// private X server, to the panel's first paint: the defaults and the user's
// file read, 29 commands' rows built (22 shown), the panel laid out in its
// window and painted. Each iteration closes the panel untimed. The baseline
// is an empty drawn panel of the same size opened as the window's tool panel
// in the same run. The target is 50 ms.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "tests/support/window/display_settle.h"
#include "text/text_convert.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/dialog_template.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "util/app_data_folder.h"

#include "bench/demo_window_bench.h"
#include "bench/dialog_bench_display.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
namespace win = platform::window;

namespace {

constexpr std::size_t kCommands = 29;

// The shipped resources with a defaults file of 29 commands, and a user's
// data folder of the run's own.
fs::path benchDataFolder()
{
    // Each removed with its links at the run's exit.
    static std::vector<std::unique_ptr<test_support::TempFolder>> folders;
    folders.push_back(std::make_unique<test_support::TempFolder>("scrivo-perf-bench"));
    if (folders.back()->path().empty())
        std::abort();
    const fs::path root = folders.back()->path();
    const fs::path resources(SCRIVO_RESOURCES_FOLDER);
    for (const fs::directory_entry& entry : fs::directory_iterator(resources))
        if (entry.path().filename() != "Lists")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    fs::create_directories(root / "Lists");
    for (const fs::directory_entry& entry : fs::directory_iterator(resources / "Lists"))
        if (entry.path().filename() != "ControllerActions.tpk")
            fs::create_symlink(entry.path(), root / "Lists" / entry.path().filename());
    Core_packet_list list;
    std::uint16_t command = 169;
    for (std::size_t i = 0; i < kCommands; ++i, ++command) {
        Core_packet packet(PACKET_CONTROLLER_ACTION);
        while (packet.setEnumCode(PROP_UI_COMMAND, command) != kPacketOk)
            ++command;
        packet.setUInt8(PROP_CONTROLLER_NOTE, static_cast<std::uint8_t>(21 + i));
        list.pushBack(packet);
    }
    Core_storage storage;
    storage.writePacketFile(utf8StringToWide((root / "Lists" / "ControllerActions.tpk").string()), kStorageFormatXml,
                            list);
    fs::create_directories(root / "home");
    setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    return root;
}

class Blank_panel final : public UI_interface {
public:
    Blank_panel() : UI_interface(false) {}
    float preferredWidth() const override { return 721; }
    float preferredHeight() const override { return 580; }
    void buildContents(const void*, Canvas_output*) override {}
};

struct Bench_window : Bench_x_server {
    std::unique_ptr<QelScoreWindow> window;

    Bench_window()
    {
        setAppDataFolder(utf8StringToWide(benchDataFolder().string()));
        window = openDemoWindow(*display);
        test_support::settle(*display);
    }

    void command(std::int32_t id)
    {
        std::intptr_t result = 0;
        window->ProcessWindowMessage(window->frameWindow()->id(), kMsgCommand, commandParam(id), 0, result, 0);
    }
};

Bench_window& benchWindow()
{
    static Bench_window w;
    return w;
}

void BM_MidiDeviceCommandsToFirstPaint(benchmark::State& state)
{
    Bench_window& w = benchWindow();
    for (auto _ : state) {
        w.command(33203);
        test_support::settle(*w.display);
        if (w.window->panels().performancePanel() == nullptr) {
            state.SkipWithError("no panel");
            return;
        }
        state.PauseTiming();
        w.window->panels().closePerformancePanel();
        test_support::settle(*w.display);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MidiDeviceCommandsToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_BlankToolPanelToFirstPaint(benchmark::State& state)
{
    Bench_window& w = benchWindow();
    for (auto _ : state) {
        if (w.window->panels().openPanel(std::make_unique<Blank_panel>(), true, true, true) == nullptr) {
            state.SkipWithError("no panel");
            return;
        }
        test_support::settle(*w.display);
        state.PauseTiming();
        w.window->panels().closeToolPanel();
        test_support::settle(*w.display);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BlankToolPanelToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
