#pragma once
// The score window's drawn interfaces replaced by a test's own set.
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"

#include <memory>
#include <utility>

struct QelScoreWindow_test_access {
    static void setInterfaces(QelScoreWindow& window, std::unique_ptr<QelWindowInterfaces> interfaces)
    {
        window.m_interfaces = std::move(interfaces);
    }
};
