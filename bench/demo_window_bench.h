#pragma once
// A score window on a bench X server with the shipped demo open, the launch
// screen taken as shown. A window that cannot be made ends the run.

#include "platform/window/window.h"
#include "text/text_convert.h"
#include "ui-win32/window/qelscorewindow.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

inline std::unique_ptr<QelScoreWindow> openDemoWindow(platform::window::Display& display)
{
    resetLaunchScreenShown(true);
    auto window = std::make_unique<QelScoreWindow>();
    if (!window->onCreate(display) ||
        !window->openDocument(utf8StringToWide(SCRIVO_RESOURCES_FOLDER "/demo/etude-for-two.scrivo"), false, false)) {
        std::fprintf(stderr, "no score window\n");
        std::abort();
    }
    return window;
}
