// The Preferences dialog from "Preferences..." (showPreferencesDialog, what
// command 32810 runs) to its first paint on a private X server: the record
// copied into the six pages, the pages made in the tab control, their lists
// filled (languages, key maps, themes, six audio devices, MIDI ports) and the
// first page painted. Each iteration closes the dialog untimed. The
// baseline is the program's modeless message box from its making to its
// first paint in the same run. The target is 50 ms.
#include "tests/support/window/xvfb_server.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qelprefsdlg.h"
#include "util/app_data_folder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace win = platform::window;

class Bench_host final : public QelPrefsHost {
public:
    ustring productName() const override { return u"Scrivo"; }
    void setStempoSensitivity(float) override {}
    void setGlobalTuning(float) override {}
    bool openDestination(std::int32_t, const ustring&, ustring&) override { return true; }
    bool hasDriverPanel() const override { return false; }
    void showDriverPanel() override {}
    void resetPlayback() override {}
    std::vector<ustring> audioDevices(std::int32_t) override
    {
        return {u"hw:0,0", u"hw:0,1", u"hw:1,0", u"hw:1,1", u"hw:2,0", u"hw:2,1"};
    }
    std::vector<ustring> midiInputs() override { return {u"Keys 1", u"Keys 2"}; }
    std::vector<ustring> midiOutputs() override { return {u"Synth 1", u"Synth 2"}; }
    void openInputDevices() override {}
    bool reportReWireFailure() override { return false; }
    bool reWireUsable() override { return true; }
    void updateSamplerPaths() override {}
    void postToAllWindows(std::uint32_t) override {}
    void savePreferences(const QelAppPrefs&) override {}
    bool writeSamplesFolder(const ustring&) override { return false; }
    bool chooseFolder(ustring_view, const std::filesystem::path&, std::filesystem::path&) override { return false; }
    bool registerDiscovery(bool, ustring&) override { return true; }
    void showMessage(const ustring&) override {}
};

struct Bench_display {
    std::unique_ptr<test_support::XvfbServer> server;
    std::unique_ptr<win::Display> display;
    std::string error;

    Bench_display()
    {
        server = test_support::XvfbServer::start(error);
        if (server)
            display = win::Display::open(server->displayName().c_str(), error);
        if (!display)
            return;
        setDialogThreadDisplay(display.get());
        setDialogTemplateFile(SCRIVO_RESOURCES_FOLDER_U u"/Dialogs/templates.xml");
        setAppDataFolder(SCRIVO_RESOURCES_FOLDER_U);
    }
};

Bench_display& benchDisplay()
{
    static Bench_display d;
    return d;
}

void BM_PreferencesToFirstPaint(benchmark::State& state)
{
    Bench_display& d = benchDisplay();
    if (!d.display) {
        state.SkipWithError(("skipped: " + d.error).c_str());
        return;
    }
    Bench_host host;
    for (auto _ : state) {
        showPreferencesDialog(*d.display, nullptr, host);
        QelPrefsDlg* dialog = openPreferencesDialog();
        if (dialog == nullptr || !d.display->runUntil([dialog] { return dialog->painted(); }, 10000)) {
            state.SkipWithError("the dialog was not painted");
            return;
        }
        state.PauseTiming();
        dialog->destroyWindow();
        d.display->runUntil([] { return openPreferencesDialog() == nullptr; }, 2000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreferencesToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_MessageBoxToFirstPaint(benchmark::State& state)
{
    Bench_display& d = benchDisplay();
    if (!d.display) {
        state.SkipWithError(("skipped: " + d.error).c_str());
        return;
    }
    for (auto _ : state) {
        auto box = std::make_unique<QelModelessBox>();
        box->m_message = u"Opening hw:0,0...";
        if (!box->showModeless(*d.display, nullptr, u"Scrivo") ||
            !d.display->runUntil([&box] { return box->painted(); }, 10000)) {
            state.SkipWithError("the box was not painted");
            return;
        }
        state.PauseTiming();
        box->destroyWindow();
        box.reset();
        d.display->runUntil([] { return false; }, 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MessageBoxToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
