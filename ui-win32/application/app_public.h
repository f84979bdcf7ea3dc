#pragma once
// The application object as windows, dialogs and services call it
// (QelAppPublic, reached through QelAppCtl::instance()), and the values its
// calls carry.

#include "text/ustring.h"
#include "ui-win32/application/qel_recent_documents.h"
#include "util/app_services.h"

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

class Locked_preferences;
struct QelAppPrefs;
class Score_model;
class QelAppWindow;

// What the first window's engine start reports back (the audio engine's Part
// fills it).
struct QelEngineOpenResult {
    bool opened = false;
    ustring message;
};

// A window placement as the registry keeps it: flags, show command (1
// normal, 2 minimised, 3 maximised, 9 restore), the minimised and maximised
// positions and the normal rectangle, in root-window pixels.
struct QelWindowPlacement {
    std::int32_t flags = 0;
    std::int32_t showCommand = 0;
    std::int32_t minX = 0, minY = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class QelAppBase {
public:
    virtual ~QelAppBase();

    // "Software/Scrivo Music/<product> <major>"; set by the start-up.
    const ustring& registryRoot() const { return m_registry_root; }
    void setRegistryRoot(ustring root) { m_registry_root = std::move(root); }
    // Window threads open, save and fill their menus from it at once.
    Shared_recent_documents& recentDocuments() { return m_recent_documents; }
    const Shared_recent_documents& recentDocuments() const { return m_recent_documents; }

private:
    ustring m_registry_root;
    Shared_recent_documents m_recent_documents;
};

class QelAppPublic : public QelAppBase {
public:
    ~QelAppPublic() override;

    virtual ustring productName() const = 0;
    // The title of the File menu's submenu of shipped scores.
    virtual ustring shippedScoresTitle() const { return u"Bundled Scores"; }
    virtual bool isXPOrLater() const = 0;
    virtual bool isVistaOrLater() const = 0;
    virtual bool isWindows8OrLater() const = 0;
    // Any thread.
    virtual float dpiScaleForWindow(Window_handle window) const = 0;
    virtual float monitorDpiForWindow(Window_handle window) const = 0;
    virtual bool hasIntegratedPen() const = 0;
    virtual ustring osVersionText() const = 0;
    // Any thread.
    virtual bool isMainThread() const = 0;
    // Any thread: the shared preferences, under their lock.
    virtual Locked_preferences preferences() = 0;
    // Any window thread: the one engine start of the process. A call while
    // another window's start runs waits for it, and every call after shares
    // its result; none starts a second engine.
    virtual bool startAudioEngine(Window_handle splash, QelEngineOpenResult& result) = 0;
    // Any window thread: returns once the start the first window began (or
    // is about to begin) has ended.
    virtual void waitForAudioEngine() {}
    virtual void openInputDevices() = 0;
    virtual void checkRequiredPlaybackLinks() = 0;
    virtual bool reportReWireFailure() = 0;
    virtual bool hasRecoverableDocuments() = 0;
    virtual bool isReWireRegistered() = 0;
    virtual bool registerWithReWire() = 0;
    virtual void updateSamplerPaths() = 0;
    // Writes the record into the user's hive and saves it.
    virtual void storePreferences(const QelAppPrefs& record) { (void)record; }
    // The "SamplePaths" value "0" of the user's hive, saved; false when not written.
    virtual bool storeSamplePath(const ustring& folder)
    {
        (void)folder;
        return false;
    }
    // Window threads.
    virtual void registerWindow(QelAppWindow* window) = 0;
    virtual void unregisterWindow(QelAppWindow* window) = 0;
    virtual std::size_t windowCount() const = 0;
    virtual std::size_t occupiedWindowCount() const = 0;
    virtual bool initialWindowPlacement(ustring_view name, QelWindowPlacement& placement) = 0;
    // Only a placement stored under the name; false when none is.
    virtual bool storedWindowPlacement(ustring_view name, QelWindowPlacement& placement)
    {
        (void)name;
        (void)placement;
        return false;
    }
    // Any thread: stores a window's placement under "Placement/<name>".
    virtual void saveWindowPlacement(const QelWindowPlacement& placement, ustring_view name)
    {
        (void)placement;
        (void)name;
    }
    virtual void setMainWindow(Window_handle window) = 0;
    virtual Window_handle mainWindow() const = 0;
    virtual void rebuildRecentMenus() = 0;
    // Empties the recent-document list, stores it and rebuilds every
    // window's Open Recent menu.
    virtual void clearRecentDocuments()
    {
        recentDocuments().locked()->clear();
        rebuildRecentMenus();
    }
    virtual bool canExit(ustring& message) = 0;
    // The path's bytes are the file's name as the system holds it.
    virtual bool openFile(const std::filesystem::path& path, Score_model* document, bool newWindow) = 0;
    // The score at path as the base of a new untitled document: saving asks
    // for a path and the file stays as it is. False when nothing opens.
    virtual bool openFileUntitled(const std::filesystem::path& path)
    {
        (void)path;
        return false;
    }
    virtual bool importFile(const ustring& path) = 0;
    // The oldest document handed to a new window, with what its import warned of.
    virtual bool takePendingDocument(Score_model& model, std::vector<ustring>& importWarnings) = 0;
    virtual void stopPlayingInAllWindows() = 0;
    virtual void lastWindowClosing() = 0;
    // Any thread.
    virtual void postToVideoThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    virtual void postToMainThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    virtual void postToAllWindows(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    virtual void signalPositionEvent() = 0;
    virtual void signalRefreshEvent() = 0;
    virtual void signalDeviceEvent() = 0;
    virtual void signalMidiInputEvent() = 0;
    virtual void checkForUpdates(bool quiet) = 0;
    virtual void checkForSoundUpdates() = 0;
    virtual bool queryProgramUpdate(bool& available, ustring& error) = 0;
    virtual bool startProgramUpdate(ustring& error) = 0;
    virtual void installSoundPack(const ustring& path) = 0;
    virtual bool isInstallingSoundPack() const = 0;
    virtual void showReWireSlaveNotice() = 0;
    virtual bool runCommandLine(const ustring& program, const std::vector<ustring>& arguments) = 0;
    virtual bool runElevatedCommand(const ustring& program, const std::vector<ustring>& arguments, ustring& error) = 0;
    virtual bool runElevatedCommandLine(const std::vector<ustring>& arguments, ustring& error) = 0;
};
