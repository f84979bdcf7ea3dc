// The run: start-up, the main loop, then the shut-down.
#include "app/app_engine.h"
#include "graphics/canvas_fonts.h"
#include "platform/known_folders.h"
#include "platform/module_resources.h"
#include "platform/private_files.h"
#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/video/video_engine.h"
#include "text/text_convert.h"
#include "ui-products/ui_product_scrivo.h"
#include "ui-products/ui_products.h"
#include "ui-win32/app_control/app_engine_start.h"
#include "ui-win32/app_control/app_hand_off.h"
#include "ui-win32/app_control/app_hives.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/app_control/app_remote_control.h"
#include "ui-win32/app_control/builtin_tables.h"
#include "ui-win32/app_control/file_types.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/application/usage_history.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/drawn_presenter.h"
#include "ui-win32/documents/qelprintjob.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/video/qelvideothread.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "ui/actions/ui_action_respell.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/entry/ui_paste_destinations.h"
#include "ui/prefs/app_preferences.h"
#include "ui/services/cloud_library_client.h"
#include "ui/services/ui_farconnet_control.h"
#include "ui/services/ui_update_sounds.h"
#include "util/app_data_folder.h"
#include "util/date_seed.h"
#include "util/log.h"
#include "util/regular_file.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#ifndef SCRIVO_DEFAULT_DATA_FOLDER
#error "the build names the data folder"
#endif

namespace fs = std::filesystem;

namespace {

constexpr char16_t kRegistryRootPrefix[] = u"Software/Scrivo Music/";
constexpr char kNoDisplayMessage[] = "scrivo: cannot open the X display\n";
// The cloud library's idle call: never before 5 s after start-up; then when
// the library asks, or every 100 ms for a library that cannot ask.
constexpr std::uint32_t kCloudLibraryFirstTickMs = 5000;
constexpr std::uint32_t kCloudLibraryTickMs = 100;
constexpr char kScreenshotOption[] = "--screenshot";
constexpr char kScreenshotNeedsOwnRunMessage[] = "scrivo: another run is open; --screenshot needs a run of its own\n";
constexpr char kNoScreenshotPathMessage[] = "scrivo: --screenshot needs the path of the PNG file to write\n";
constexpr char kMidiPipeOption[] = "--midi-pipe";
constexpr char kNoMidiPipePathMessage[] = "scrivo: --midi-pipe needs the path of the pipe to read\n";
#ifdef SCRIVO_TEST_HOOKS
// The test suite's stand-ins; a release build knows none of them.
constexpr char kHandwritingScriptOption[] = "--handwriting-script";
constexpr char kSoundsFeedOption[] = "--sounds-feed";
constexpr char kSoundsAuthorityOption[] = "--sounds-authority";
#endif
constexpr char16_t kDefaultLanguage[] = u"en-US";
// How the system version reads to a program that declares no compatibility.
constexpr std::int32_t kReportedOsMajor = 6;
constexpr std::int32_t kReportedOsMinor = 2;

// The primary screen decides; without one the first screen listed does, and with no screens at all
// the result is 96. A primary screen 3840 pixels and 508 mm (20 inches) wide gives 192.
float primaryScreenDpi(const platform::window::Display& display)
{
    const auto screens = display.screens();
    for (const auto& screen : screens)
        if (screen.primary)
            return screenDpi(screen.bounds.width, screen.width_mm);
    if (!screens.empty())
        return screenDpi(screens.front().bounds.width, screens.front().width_mm);
    return kReferenceDpi;
}

}  // namespace

// Works on a copy whose first element is the program's own name. Each option found is erased, so
// the next candidate is again at index 1. For {"scrivo", "--midi-pipe", "/tmp/m", "a.xml",
// "b.xml"} the pipe path becomes "/tmp/m", `path` is "a.xml" and `paths` holds "a.xml" and
// "b.xml".
Run_arguments classifyRunArguments(const std::vector<std::string>& given)
{
    Run_arguments out;
    std::vector<std::string> args = given;
    // Each option once, with the argument after it.
    const auto takeOption = [&](const char* name, bool& seen, std::string& value) {
        // An option already seen is not taken again: its second occurrence ends the loop below and
        // is read as a file name.
        if (seen || args.size() < 2 || args[1] != name)
            return false;
        seen = true;
        if (args.size() >= 3)
            value = args[2];
        // The end is capped at the argument count. An option that comes last has no value to
        // remove, so only the option itself is erased and its value stays empty, which the
        // start-up reports for a screenshot or a pipe.
        args.erase(args.begin() + 1, args.begin() + std::min<std::ptrdiff_t>(3, std::ssize(args)));
        return true;
    };
    const auto takeTestHook = [&] {
#ifdef SCRIVO_TEST_HOOKS
        return takeOption(kHandwritingScriptOption, out.handwritingScript, out.handwritingScriptPath) ||
               takeOption(kSoundsFeedOption, out.soundsFeed, out.soundsFeedAddress) ||
               takeOption(kSoundsAuthorityOption, out.soundsAuthority, out.soundsAuthorityFile);
#else
        return false;
#endif
    };
    // Each hit starts the chain again from the first option, which is what allows any order. The
    // loop ends because every option can be taken only once.
    while (takeOption(kScreenshotOption, out.screenshot, out.screenshotPath) ||
           takeOption(kMidiPipeOption, out.midiPipe, out.midiPipePath) || takeTestHook()) {
    }
    if (args.size() < 2)
        return out;
    // Only this position is compared with the switches, so in "scrivo a.xml /install" both
    // arguments are files. With a switch, anything after it is ignored.
    out.path = args[1];
    if (out.path == "/nsis")
        out.runSwitch = Run_switch::nsis;
    else if (out.path == "/install")
        out.runSwitch = Run_switch::install;
    else
        out.paths.assign(args.begin() + 1, args.end());
    return out;
}

ustring programDataFolder()
{
    return findProgramDataFolder(platform::executableFolder(), utf8StringToWide(SCRIVO_DEFAULT_DATA_FOLDER));
}

// The shut-down runs only after a start that returned true; a start that returns false has to give
// back by itself what it took. A failed screenshot turns exit code 0 into 1 but never replaces
// another code from the main loop.
int QelAppCtl::runApplication(const std::vector<std::string>& args)
{
    int exitCode = 0;
    if (!startApplicationRun(args, exitCode))
        return exitCode;
    exitCode = runMainLoop();
    shutdownApplication();
    if (exitCode == 0 && screenshotFailed())
        exitCode = 1;
    return exitCode;
}

// False means that the run is over, not that it failed: `exitCode` stays 0 when the work was an
// installer switch or a hand-off to the open instance, and is 1 after an error. The steps build on
// each other: version information names the lock and the registry root, the folders come before
// the hives, and the preferences come before the language and the services.
bool QelAppCtl::startApplicationRun(const std::vector<std::string>& args, int& exitCode)
{
    Shell& shell = *m_shell;
    exitCode = 0;
    seedRandom();
    initHttpLibrary();

    const Run_arguments arguments = classifyRunArguments(args);
    if (arguments.screenshot) {
        if (arguments.screenshotPath.empty()) {
            std::fputs(kNoScreenshotPathMessage, stderr);
            exitCode = 1;
            return false;
        }
        // Nobody answers a box in this run: a score that cannot be read ends it.
        // The check never waits on a named pipe given as a score.
        for (const std::string& path : arguments.paths) {
            ustring reason;
            const int fd = openRegularFileForReading(path, reason);
            if (fd < 0) {
                std::fprintf(stderr, "scrivo: cannot read %s: %s\n", path.c_str(), toUtf8(reason).c_str());
                exitCode = 1;
                return false;
            }
            ::close(fd);
        }
        requestScreenshot(arguments.screenshotPath);
    }
    if (arguments.midiPipe) {
        if (arguments.midiPipePath.empty()) {
            std::fputs(kNoMidiPipePathMessage, stderr);
            exitCode = 1;
            return false;
        }
        m_midi_pipe_path = arguments.midiPipePath;
    }
#ifdef SCRIVO_TEST_HOOKS
    if (arguments.handwritingScript) {
        std::string error;
        if (!loadHandwritingScript(arguments.handwritingScriptPath, error)) {
            std::fprintf(stderr, "scrivo: --handwriting-script %s: %s\n", arguments.handwritingScriptPath.c_str(),
                         error.c_str());
            exitCode = 1;
            return false;
        }
    }
#endif
    // `product` and `major` below are references into this record, so it has to be filled before
    // they are used and left alone for the rest of the start-up.
    readAppVersionInfo(shell.version);
    const ustring& product = shell.version.productName;
    const ustring& major = shell.version.majorVersion;
    // Both switches are served before the instance lock is tried, so they work while the program
    // is open, and before the display is opened, so they need no X server.
    if (arguments.runSwitch == Run_switch::nsis) {
        std::error_code error;
        writeInstallerDefines(fs::current_path(error));
        return false;
    }
    // This run claims the file types and prints what changed. An ordinary start, further down,
    // only fills in what is missing and asks for no list of changes.
    if (arguments.runSwitch == Run_switch::install) {
        std::vector<std::string> changes;
        registerFileTypes(desktopFoldersFromEnvironment(product, major), productVariant(), Registration_mode::claim,
                          &changes);
        for (const std::string& change : changes)
            std::printf("scrivo: %s\n", change.c_str());
        if (changes.empty())
            std::printf("scrivo: the file types were registered already\n");
        return false;
    }

    // Whoever holds this lock is the running program. Any other run passes its files on and ends
    // with code 0, except a screenshot run, which must draw in its own process and so stops with
    // an error.
    if (!takeInstanceMutex(product, major)) {
        if (arguments.screenshot) {
            std::fputs(kScreenshotNeedsOwnRunMessage, stderr);
            exitCode = 1;
            return false;
        }
        std::error_code error;
        const fs::path folder = fs::current_path(error);
        // Without files `path` is empty too, since the switches have already returned. One
        // hand-off is still made, so the open instance hears of a start without arguments.
        if (arguments.paths.empty())
            handOffToRunningInstance(product, major, handOffPathFrom(arguments.path, folder));
        // One hand-off for each file, in the order given. The current folder goes along because a
        // relative path has its meaning in this process, not in the one that receives it.
        for (const std::string& path : arguments.paths)
            handOffToRunningInstance(product, major, handOffPathFrom(path, folder));
        return false;
    }
    {
        std::string error;
        auto display = platform::window::Display::open(nullptr, error);
        if (!display) {
            std::fputs(kNoDisplayMessage, stderr);
            // The lock is released here because the shut-down does not run after a failed start.
            closeInstanceMutex();
            exitCode = 1;
            return false;
        }
        // The DPI has to be read before the move below, which leaves `display` null.
        shell.screenDpi = primaryScreenDpi(*display);
        // The main thread's boxes (a refused window, the device reopen) go
        // on this connection.
        shell.mainDisplay = std::move(display);
        // The dialog code gets a plain pointer while the shell keeps the ownership, so the
        // shut-down clears this pointer before it closes the connection.
        setDialogThreadDisplay(shell.mainDisplay.get());
    }
    // The arguments' bytes are the files' names, whatever their encoding.
    m_path_argument = arguments.path;
    // The first file is already in `m_path_argument`, so the loop starts at 1: for a, b and c the
    // further paths are b and c.
    m_further_paths.clear();
    for (std::size_t k = 1; k < arguments.paths.size(); ++k)
        m_further_paths.emplace_back(arguments.paths[k]);

    m_product_name = product;
    // Product "Scrivo" with major version "7" gives "Software/Scrivo Music/Scrivo 7". Preferences,
    // recent documents and the remote-control settings are read below this root, so it must be set
    // before any of them.
    setRegistryRoot(kRegistryRootPrefix + product + u" " + major);
    const ustring& root = registryRoot();
    m_os_major = kReportedOsMajor;
    m_os_minor = kReportedOsMinor;

    shell.dataFolder = programDataFolder();
    setAppDataFolder(shell.dataFolder);
    createAppFolders(product, major, utf8StringToWide(platform::executableFolder().string()), shell.dataFolder);
    // Scores, their paths and the history: owner-only, mended when an earlier
    // run left them wider.
    platform::keepTreePrivate(platform::userDataFolder());
    const AppPaths& paths = appPaths();
    if (!paths.logsDir.empty())
        openCrashLog((paths.logsDir + u"/" + product + u"-errors.log").c_str());

    m_hives->open();
    // The preferences are gathered in a local object and put into the shared one in a single
    // assignment under its lock. The update address is set after the load, so it replaces whatever
    // the load put there.
    QelAppPrefs prefs;
    m_hives->withUser([&](const platform::RegistryHive& user) {
        prefs.loadPreferences(m_hives->machine(), user, root);
        prefs.m_update_url = programUpdateFeedAddress();
        prefs.readDebuggingPreferences(user, root);
    });
    *lockedAppPreferences() = prefs;

    setLocalizationFolder(paths.localizationDir);
    loadLanguageCatalog(prefs.m_language.empty() ? ustring_view(kDefaultLanguage) : ustring_view(prefs.m_language));
    loadBuiltinTables(shell.dataFolder, paths.userDataDir);

    // The cloud library, given time on this thread when it asks for it.
    CloudLibraryClient::start(reinterpret_cast<void*>(platform::hostModuleHandle()));
    // A library that could not be loaded needs no idle call.
    App_cloud_idle::Request_setter cloudIdleRequest = nullptr;
    // A setter that is not found skips the timer without a message; only a timer that fails to
    // start is logged.
    if (App_cloud_idle::findSetter(CloudLibraryClient::libraryFile(), cloudIdleRequest) &&
        !shell.cloudIdle.start(cloudIdleRequest, kCloudLibraryFirstTickMs, kCloudLibraryTickMs))
        logMessage(kLogErrors, u"The CloudLib timer could not be created.");
    // The current settings are fetched, changed and set again as a whole, so fields not touched
    // here keep their values.
    Sound_update_settings sounds = soundUpdateSettings();
    sounds.feedAddress = toUtf8(soundsUpdateFeedAddress());
#ifdef SCRIVO_TEST_HOOKS
    if (arguments.soundsFeed)
        sounds.feedAddress = arguments.soundsFeedAddress;
    if (arguments.soundsAuthority)
        sounds.authorityFile = arguments.soundsAuthorityFile;
#endif
    setSoundUpdateSettings(std::move(sounds));

    // The services.
    setLogCategoryMask(static_cast<std::int32_t>(prefs.m_app_log_mask));
    createDirectWriteFactory();
    // Published only by the run that holds the instance lock, so two runs never offer themselves
    // under one name.
    m_hand_off->publish(product, major);
    registerFileTypes(desktopFoldersFromEnvironment(product, major), productVariant(), Registration_mode::fillMissing);
    loadGlyphStyleFonts(fs::path(toUtf8(shell.dataFolder)) / kGlyphsetsFolderName / toUtf8(kGlyphStyleBundleName));
    // The engine comes before the video thread, which makes the sessions.
    video::createVideoEngine();
    startVideoThread();
    {
        const Locked_recent_documents recent = recentDocuments().locked();
        m_hives->withUser([&](const platform::RegistryHive& user) { recent->readFromRegistry(user, root); });
        recent->setMaxEntries(kRecentDocumentsDuringRun);
        recent->setEmptyText(kRecentDocumentEmptyText);
    }
    // The signals and the services are registered as plain pointers into the shell, which must
    // therefore outlive their use. The shut-down takes the signals back.
    registerAppSignals(shell.signals.get());
    setAppServices(&shell.services);
    installDialogPresenter();
    registerSelectionSummary();
    registerPasteDestinations();
    registerEnharmonicPlacement();
    // Its boxes need the presenter.
    m_remote_control->start(m_hives->withUser([&](const platform::RegistryHive& user) {
        return App_remote_control::Settings{farconNetworkSetting(user, root), farconMaxFileSetting(user, root)};
    }),
                            prefs);
    // Set once every service above is in place; this is the only path that returns true.
    shell.servicesRegistered = true;
    return true;
}

// Runs in three stages: first whatever brings in work from outside is closed, then the settings
// are saved, then the video thread, MIDI input and playback end, before the display and the video
// engine they relied on are let go.
void QelAppCtl::shutdownApplication()
{
    Shell& shell = *m_shell;
    logMessage(kLogThreading, u"Exit: closing session handle");
    // The listener goes first: a new instance may take the lock at once and
    // publish its own socket at the same path.
    m_hand_off->close();
    closeInstanceMutex();
    m_remote_control->stopTimer();
    destroyFarconControl();
    // The idle timing ends before the library it serves is stopped.
    shell.cloudIdle.stop();
    CloudLibraryClient::stop();

    float volume = 0.0f;
    // The volume must be asked for while the audio engine still exists, so this comes well before
    // `stopAudioEngine`. When the engine gives no volume, the one already in the preferences is
    // saved again.
    const bool haveVolume = engineMasterVolume(volume);
    QelAppPrefs prefs;
    {
        const Locked_preferences locked = lockedAppPreferences();
        if (haveVolume)
            locked->m_volume = volume;
        // Copied under the lock so that the registry is written without holding it; the recent
        // documents are copied for the same reason.
        prefs = *locked;
    }
    const Qel_recent_documents recent = recentDocuments().copy();
    m_hives->withUser([&](platform::RegistryHive& user) {
        prefs.savePreferences(user, registryRoot());
        if (recent.writeToRegistry(user, registryRoot()))
            user.save();
    });
    // Goes to the same user data folder that the start-up passed to `loadBuiltinTables`.
    saveInterfaceTables(appPaths().userDataDir);
    releaseDirectWriteFactory();
    releasePrintSettings();

    // Its windows close while the engines they play through still exist.
    logMessage(kLogThreading, u"Exit: closing video thread");
    // Null when the video thread could not be made; the run then had no video windows to close.
    if (shell.videoThread) {
        shell.videoThread->stop();
        shell.videoThread.reset();
    }
    logMessage(kLogThreading, u"Exit: closing MIDI input");
    destroyMidiInput();
    logMessage(kLogThreading, u"Exit: closing playback");
    stopAudioEngine();
    m_engine_start->reset();
    // Taken back only when the registered object is still the shell's own, so signals that
    // something else has registered since stay in place.
    if (appSignals() == shell.signals.get())
        registerAppSignals(nullptr);
    logMessage(kLogThreading, u"Exit: closing event handles");
    for (auto& event : shell.events)
        event.reset();
    // Cleared before the reset below, so that the dialog code is never left with a pointer to a
    // closed connection.
    setDialogThreadDisplay(nullptr);
    shell.mainDisplay.reset();
    cleanupHttpLibrary();
    // Comes after the video thread has gone, the reverse of the start-up, because the sessions
    // made on that thread belong to this engine.
    video::destroyVideoEngine();
}
