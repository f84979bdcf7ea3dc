#pragma once
// A score window as the application object sees it, and what routing a
// document reads of it.

#include "text/ustring.h"
#include "ui-win32/application/app_public.h"
#include "ui-win32/application/qel_recent_documents.h"
#include "util/app_services.h"

#include <cstdint>
#include <filesystem>
#include <functional>

class Score_model;

// What routing a document looks at in a window, read on the window's thread.
struct QelWindowState {
    bool hasDocument = false;
    // A path or the pending document waits to open.
    bool pendingOpen = false;
    // The document is untitled and unchanged since it was made.
    bool pristine = false;
    std::filesystem::path path;
    std::int32_t documentId = 0;
    // The frame's normal rectangle and show command.
    QelWindowPlacement placement;
};

// A score window as the application object sees it. Its own thread owns it.
class QelAppWindow {
public:
    virtual ~QelAppWindow() = default;
    // Any thread.
    virtual QelWindowState windowState() const
    {
        QelWindowState state;
        state.hasDocument = isOccupied();
        return state;
    }
    // Any thread; the window's thread merges. True when it merged.
    virtual bool mergeScore(const Score_model& other)
    {
        (void)other;
        return false;
    }
    // Any thread; delivered on the window's thread.
    virtual void postMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    // Any thread; returns once the window's thread has handled it.
    virtual void sendMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
    // Any thread; returns once the window has kept the path to open (empty:
    // none) and whether to take the pending document, both read when
    // kMsgOpenHandedOver comes.
    virtual void handOverOpen(const std::filesystem::path& path, bool takePending) = 0;
    // Holds a document, or a path or pending document waiting to open.
    virtual bool isOccupied() const = 0;
    virtual Window_handle frameWindow() const = 0;
    // Any thread: a handle of a window that is gone answers false.
    virtual bool bringToFront() = 0;
    // The first drop-down menu (File) of the window's menu bar; null when
    // the window has none. The window's own thread only.
    virtual QelMenu* fileMenu() = 0;
    // Any thread: work runs on the File menu on the window's own thread, at
    // once when that is the caller's, else later without waiting (so that
    // windows saving at the same time never wait for each other). A window
    // without a menu bar runs nothing.
    virtual void updateFileMenu(std::function<void(QelMenu&)> work)
    {
        if (QelMenu* file = fileMenu())
            work(*file);
    }
};
