#pragma once
// The application object as the score window's interface views ask it:
// the display scale of their window, the pen, the touch-entry preference.

#include "ui-interface/ui_interface_view.h"
#include "ui-win32/application/qelappctl.h"
#include "ui/prefs/app_preferences.h"

class Window_view_application final : public UI_view_application {
public:
    float dpiScaleForWindow(std::uint32_t windowId) const override
    {
        QelAppPublic* app = QelAppCtl::instance();
        return app != nullptr ? app->dpiScaleForWindow(static_cast<Window_handle>(windowId)) : 1.0f;
    }
    bool hasIntegratedPen() const override
    {
        QelAppPublic* app = QelAppCtl::instance();
        return app != nullptr && app->hasIntegratedPen();
    }
    bool singleTouchEntry() const override { return lockedAppPreferences()->m_single_touch_entry; }
};
