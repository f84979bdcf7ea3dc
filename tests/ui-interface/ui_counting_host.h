#pragma once
// A host view on a real window that counts its paints.

#include "ui-interface/ui_view_host.h"

struct Counting_host : UI_view_host {
    using UI_view_host::UI_view_host;
    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override
    {
        ++paints;
        UI_view_host::onPaint(window, paint);
    }
    int paints = 0;
};
