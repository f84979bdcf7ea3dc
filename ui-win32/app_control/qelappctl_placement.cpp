// Window placements in the user's registry, and where a new score window
// opens: its stored place, fitted to the screens, cascaded against the
// windows already open.
#include "platform/registry.h"
#include "platform/window/window.h"
#include "ui-win32/app_control/app_hives.h"
#include "ui-win32/app_control/app_window_set.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/dialog_thread.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr char16_t kPlacementKey[] = u"Placement/";
// Counts the prefix and the name but not the root: "Placement/" takes 10 units, which leaves 245
// for the name.
constexpr std::size_t kMaxPlacementKeyUnits = 255;
// These are the Win32 show commands, and they are stored as showcmd, so they cannot be renumbered
// without misreading saved placements.
constexpr std::int32_t kShowNormal = 1;
constexpr std::int32_t kShowMinimised = 2;
constexpr std::int32_t kShowMaximised = 3;
constexpr std::int32_t kShowRestore = 9;
// Used when no monitor is known: 590 by 390, which is above the minimum size.
constexpr std::int32_t kDefaultLeft = 10, kDefaultTop = 10, kDefaultRight = 600, kDefaultBottom = 400;
constexpr std::int32_t kWorkAreaInset = 10;
constexpr std::int32_t kMinimumWidth = 500;
constexpr std::int32_t kMinimumHeight = 300;
constexpr std::int32_t kCascadeNear = 10;
// Larger than kCascadeNear, so one step is enough to get clear of the window it was too close to.
constexpr std::int32_t kCascadeStep = 30;

// The ten values in the order they are written.
std::array<std::pair<const char16_t*, std::int32_t QelWindowPlacement::*>, 10> placementFields()
{
    // Reading and writing both walk this table, so their names cannot drift apart. A renamed value
    // would no longer be found in placements already stored.
    return {{{u"flags", &QelWindowPlacement::flags},
             {u"showcmd", &QelWindowPlacement::showCommand},
             {u"minposx", &QelWindowPlacement::minX},
             {u"minposy", &QelWindowPlacement::minY},
             {u"maxposx", &QelWindowPlacement::maxX},
             {u"maxposy", &QelWindowPlacement::maxY},
             {u"left", &QelWindowPlacement::left},
             {u"top", &QelWindowPlacement::top},
             {u"right", &QelWindowPlacement::right},
             {u"bottom", &QelWindowPlacement::bottom}}};
}

// Cuts long names rather than refusing them. Reading and writing both come through here, so a cut
// name finds its own entry again, but two names alike in their first 245 units share one.
ustring placementKey(const ustring& root, ustring_view name)
{
    ustring sub = kPlacementKey;
    sub += name;
    if (sub.size() > kMaxPlacementKeyUnits)
        sub.resize(kMaxPlacementKeyUnits);
    return root + u"/" + sub;
}

}  // namespace

// Without a key the placement stays as the caller set it, which initialPlacementFrom relies on for
// its defaults. With a key it is overwritten, even when the result is false for want of a
// rectangle.
bool readPlacementFrom(const platform::RegistryHive& hive, const ustring& root, ustring_view name,
                       QelWindowPlacement& placement)
{
    const ustring key = placementKey(root, name);
    // Keys are whole paths: the placement's own key stands for both.
    if (!hive.hasKey(key))
        return false;
    placement = QelWindowPlacement{};
    // A value that is missing or not a number leaves its field as it was reset. The cast brings
    // negative positions back: -8 is stored as 4294967288 and read as -8 again.
    for (const auto& [value, field] : placementFields())
        if (const platform::RegistryValue* stored = hive.value(key, value))
            if (const auto number = platform::registryDword(*stored))
                placement.*field = static_cast<std::int32_t>(*number);
    // A window closed while minimised would otherwise come up minimised the next time.
    if (placement.showCommand == kShowMinimised)
        placement.showCommand = kShowRestore;
    return placement.left != 0 || placement.top != 0 || placement.right != 0 || placement.bottom != 0;
}

// Stops at the first value that fails, with the earlier ones already set in the hive; the caller
// saves only on true.
bool writePlacementTo(platform::RegistryHive& hive, const ustring& root, ustring_view name,
                      const QelWindowPlacement& placement)
{
    const ustring key = placementKey(root, name);
    if (!hive.createKey(key))
        return false;
    for (const auto& [value, field] : placementFields())
        if (!hive.setDword(key, value, static_cast<std::uint32_t>(placement.*field)))
            return false;
    return true;
}

// Works in a fixed order: defaults, stored placement, fit to the screens, cascade. Screens and
// open windows come in as arguments, so it needs no display itself.
void initialPlacementFrom(const platform::RegistryHive& hive, const ustring& root, ustring_view name,
                          const Placement_screens& screens, const std::vector<QelWindowPlacement>& open,
                          QelWindowPlacement& placement)
{
    placement = QelWindowPlacement{};
    placement.showCommand = kShowNormal;
    placement.left = kDefaultLeft;
    placement.top = kDefaultTop;
    placement.right = kDefaultRight;
    placement.bottom = kDefaultBottom;
    if (screens.hasMonitor) {
        // A monitor from 0,0 to 1920,1080 gives 10,10 to 1910,1070.
        placement.left = screens.monitorLeft + kWorkAreaInset;
        placement.top = screens.monitorTop + kWorkAreaInset;
        placement.right = screens.monitorRight - kWorkAreaInset;
        placement.bottom = screens.monitorBottom - kWorkAreaInset;
    }
    // A stored placement replaces these; a key without a rectangle leaves
    // zeros, which the clamp and the minimum size turn into a window.
    readPlacementFrom(hive, root, name, placement);

    // Without a known desktop the width is zero and the rectangle stays as it is. On a desktop
    // 1920 wide, a window stored at 2500 to 3300 gets its left edge at 1420 and its right edge at
    // 1920.
    if (screens.virtualWidth > 0) {
        const std::int32_t right = screens.virtualLeft + screens.virtualWidth;
        const std::int32_t bottom = screens.virtualTop + screens.virtualHeight;
        // The top-left corner stays where a window of the smallest size
        // still fits, so a place on a monitor to the right or below that is
        // gone comes back too.
        placement.left =
            std::clamp(placement.left, screens.virtualLeft, std::max(screens.virtualLeft, right - kMinimumWidth));
        // The inner max keeps the bounds in order, as std::clamp requires: on a desktop 200 high
        // starting at 0, bottom minus the minimum is -100, and the upper bound becomes 0 instead.
        placement.top =
            std::clamp(placement.top, screens.virtualTop, std::max(screens.virtualTop, bottom - kMinimumHeight));
        placement.right = std::min(placement.right, right);
        placement.bottom = std::min(placement.bottom, bottom);
        // Comes after the edges are cut, which can leave too little or even a negative width. A
        // rectangle of zeros on a desktop starting at 0,0 becomes 500 by 300 here.
        if (placement.right - placement.left < kMinimumWidth)
            placement.right = placement.left + kMinimumWidth;
        if (placement.bottom - placement.top < kMinimumHeight)
            placement.bottom = placement.top + kMinimumHeight;
    }
    // One pass in set order: a window already passed is not looked at again.
    for (const QelWindowPlacement& other : open) {
        // A maximised window fills its screen wherever its stored corner lies, so it is no reason
        // to move.
        if (other.showCommand == kShowMaximised)
            continue;
        // Both corners' distances must be under 10. With windows open at 100,100 and then 130,130,
        // a new one at 100,100 moves to 130,130 and on to 160,160.
        if (std::abs(other.top - placement.top) < kCascadeNear &&
            std::abs(other.left - placement.left) < kCascadeNear) {
            // All four edges move together, so the size stays the same.
            placement.left += kCascadeStep;
            placement.top += kCascadeStep;
            placement.right += kCascadeStep;
            placement.bottom += kCascadeStep;
        }
    }
}

bool QelAppCtl::readWindowPlacement(ustring_view name, QelWindowPlacement& placement)
{
    return m_hives->withUser(
        [&](const platform::RegistryHive& user) { return readPlacementFrom(user, registryRoot(), name, placement); });
}

void QelAppCtl::saveWindowPlacement(const QelWindowPlacement& placement, ustring_view name)
{
    // An empty name would write to the bare prefix, which belongs to no window.
    if (name.empty())
        return;
    m_hives->withUser([&](platform::RegistryHive& user) {
        // The hive is saved only when all ten values went in.
        if (writePlacementTo(user, registryRoot(), name, placement))
            user.save();
    });
}

// True in every case, since a window without a stored placement gets the defaults. Without a
// display the screens stay unset and no fitting takes place.
bool QelAppCtl::initialWindowPlacement(ustring_view name, QelWindowPlacement& placement)
{
    Placement_screens screens;
    if (platform::window::Display* display = dialogThreadDisplay()) {
        const auto list = display->screens();
        const platform::window::Point pointer = display->pointerOnRoot();
        const platform::window::ScreenInfo* under = nullptr;
        const platform::window::ScreenInfo* primary = nullptr;
        platform::window::Rect all;
        for (const auto& screen : list) {
            all = platform::window::unite(all, screen.bounds);
            const auto& b = screen.bounds;
            // The right and bottom edges are exclusive, so a pointer on a shared border belongs to
            // one screen: x = 1920 is on the monitor that starts there, not on the one that ends
            // there.
            if (under == nullptr && pointer.x >= b.x && pointer.x < b.right() && pointer.y >= b.y &&
                pointer.y < b.bottom())
                under = &screen;
            if (primary == nullptr && screen.primary)
                primary = &screen;
        }
        // The pointer can lie in a gap between screens of unequal size; then the primary screen
        // serves, or else the first in the list.
        if (under == nullptr)
            under = primary != nullptr ? primary : (list.empty() ? nullptr : &list.front());
        if (under != nullptr) {
            screens.hasMonitor = true;
            screens.monitorLeft = under->bounds.x;
            screens.monitorTop = under->bounds.y;
            screens.monitorRight = under->bounds.right();
            screens.monitorBottom = under->bounds.bottom();
        }
        // With no screen listed, the root window's size stands in for the whole desktop.
        if (all.empty()) {
            const platform::window::Size root = display->rootSize();
            all = {0, 0, root.width, root.height};
        }
        screens.virtualLeft = all.x;
        screens.virtualTop = all.y;
        screens.virtualWidth = all.width;
        screens.virtualHeight = all.height;
    }
    // Gathered before the hive is opened, so no window is asked for its state while the hive is in
    // use.
    std::vector<QelWindowPlacement> open;
    for (QelAppWindow* window : m_windows->snapshot())
        open.push_back(window->windowState().placement);
    m_hives->withUser([&](const platform::RegistryHive& user) {
        initialPlacementFrom(user, registryRoot(), name, screens, open, placement);
    });
    return true;
}
