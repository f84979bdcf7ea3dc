#pragma once
// A private X server for the dialog benchmarks, the dialog layer drawing on
// it from the shipped templates. A run without a server ends at once.

#include "platform/window/window.h"
#include "tests/support/window/xvfb_server.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_template.h"
#include "ui-win32/dialogs/dialog_thread.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

struct Bench_x_server {
    std::unique_ptr<test_support::XvfbServer> server;
    std::unique_ptr<platform::window::Display> display;

    Bench_x_server()
    {
        std::string error;
        server = test_support::XvfbServer::start(error);
        if (server)
            display = platform::window::Display::open(server->displayName().c_str(), error);
        if (!display) {
            std::fprintf(stderr, "no display: %s\n", error.c_str());
            std::abort();
        }
        setDialogThreadDisplay(display.get());
        setDialogTemplateFile(utf8StringToWide(SCRIVO_RESOURCES_FOLDER "/Dialogs/templates.xml"));
    }
};
