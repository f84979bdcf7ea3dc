#pragma once
// A view without a window painted as its paint event would: what it was
// asked to repaint, onto a canvas in client pixels.
#include "platform/graphics/gfx_canvas.h"
#include "platform/window/window.h"
#include "ui-win32/view/qelscoreview.h"

#include <cstdint>

struct QelScoreView_test_access {
    static void paintPending(QelScoreView& view, platform::gfx::Canvas& target)
    {
        namespace win = platform::window;
        view.settleSignatures();
        const win::Rect damage =
            win::intersect(view.m_pending_damage, win::Rect{0, 0, view.clientWidth(), view.clientHeight()});
        view.m_pending_damage = {};
        if (damage.empty())
            return;
        const std::int32_t sx = view.m_scroll.offsetX(), sy = view.m_scroll.offsetY();
        target.save();
        target.translate(-sx, -sy);
        view.paintView(target, QelPixelRect{damage.x + sx, damage.y + sy, damage.right() + sx, damage.bottom() + sy});
        target.restore();
    }
};
