/*
 * Keeps a strip of tabs and a container child window in step, so that picking a tab swaps the page
 * shown below it. A click or arrow key reaches userSelect, which stores the selection and calls
 * selectionChanged; the container's setCurrentPage then asks the owner, swaps the page windows and
 * reports the change. The tab control's m_selection and the container's m_current are separate,
 * and setCurrentSelection moves only the first until selectionChanged runs. Call attach once the
 * dialog has a window, since pages are made as children of the container's window before addPage
 * takes them.
 */
#include "ui-win32/dialogs/dialog_tab_ctrl.h"

#include "platform/graphics/gfx_canvas.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <algorithm>
#include <cmath>

namespace win = platform::window;

namespace {

constexpr int kTabHeight = 21;
constexpr int kTabPadding = 12;

}  // namespace

// Ignores both arguments and gives the same answer on each call, so a caller has to cope with
// plain page backgrounds.
std::int32_t enableThemeDialogTexture(Dialog&, std::uint32_t)
{
    return kThemeNotImplemented;
}

// ---- CDlgContainerCtrl

CDlgContainerCtrl::~CDlgContainerCtrl() = default;

bool CDlgContainerCtrl::create(win::Display& display, win::Window& parent, const win::Rect& frame)
{
    win::WindowOptions options;
    options.kind = win::WindowKind::child;
    options.parent = &parent;
    options.frame = frame;
    m_window = display.createWindow(options, this);
    if (!m_window)
        return false;
    // Sent only once m_window is set, so an owner handling the notice can already make pages
    // inside the container.
    m_tabs.tell(kTabContainerCreated);
    return true;
}

// Does nothing before create has made the window, which lets addPage and frameChanged call it at
// any time.
void CDlgContainerCtrl::place(const win::Rect& frame)
{
    if (!m_window)
        return;
    m_window->moveTo(frame.x, frame.y);
    m_window->resize(frame.width, frame.height);
    if (m_current_page != nullptr && m_current_page->window())
        m_current_page->window()->resize(frame.width, frame.height);
}

// Pages are kept as plain pointers and not owned, so a page must outlive its use here. It stays
// hidden until setCurrentPage picks it.
void CDlgContainerCtrl::appendPage(Dialog& page)
{
    m_pages.push_back(&page);
    if (page.window())
        page.window()->hide();
}

bool CDlgContainerCtrl::setCurrentPage(std::int32_t index)
{
    if (index < 0 || index >= std::int32_t(m_pages.size()))
        return false;
    if (index == m_current)
        return true;
    // The owner is asked before any state changes, so a refusal leaves the old page, its focus and
    // m_current untouched.
    if (m_tabs.tell(kTabSelChanging) != 0)
        return false;
    Dialog* old = m_current_page;
    m_current = index;
    m_current_page = m_pages[std::size_t(index)];
    bool focusInside = false;
    if (old != nullptr && old->window()) {
        // Read before hiding, because a hidden window can lose the focus and the answer would then
        // be wrong.
        focusInside = old->keyboardFocus();
        old->window()->hide();
    }
    // A page that isn't showing misses container resizes, so it is fitted to the present size
    // before it appears.
    if (m_window && m_current_page->window()) {
        const win::Size size = m_window->size();
        m_current_page->window()->moveTo(0, 0);
        m_current_page->window()->resize(size.width, size.height);
        m_current_page->window()->show();
    }
    // Focus follows only when the old page held it; arrowing along the tabs leaves it on the
    // strip.
    if (old != nullptr && focusInside) {
        m_current_page->setFocus(m_current_page->firstTabStop());
        if (m_current_page->window())
            m_current_page->window()->focus();
    }
    // Comes last, so the owner already finds the new page through currentPage.
    m_tabs.tell(kTabSelChange);
    return true;
}

void CDlgContainerCtrl::onPaint(win::Window& window, win::PaintContext& paint)
{
    // The page covers the area; this shows only while there is none.
    const win::Size size = window.size();
    fillRect(paint.canvas, {0, 0, size.width, size.height}, dialogColors().face);
}

void CDlgContainerCtrl::onResize(win::Window&, win::Size size)
{
    if (m_current_page != nullptr && m_current_page->window())
        m_current_page->window()->resize(size.width, size.height);
}

// Focus landing on the container itself is handed on to the shown page; losing it needs no action.
void CDlgContainerCtrl::onFocus(win::Window&, bool focused)
{
    if (!focused || m_current_page == nullptr || !m_current_page->window())
        return;
    m_current_page->setFocus(m_current_page->firstTabStop());
    m_current_page->window()->focus();
}

// ---- CDialogTabCtrl

CDialogTabCtrl::CDialogTabCtrl(Dialog& dialog, const Control_template& t)
    : Dialog_control(dialog, t), m_container(std::make_unique<CDlgContainerCtrl>(*this))
{}

CDialogTabCtrl::~CDialogTabCtrl() = default;

// Leaves two pixels on each side below the strip: a 200 by 100 frame at 0, 0 gives 2, 23, 196, 75.
win::Rect CDialogTabCtrl::displayArea() const
{
    return {m_frame.x + 2, m_frame.y + kTabHeight + 2, m_frame.width - 4, m_frame.height - kTabHeight - 4};
}

// Widths depend on the labels, so the tabs before this one are summed. A label 30.2 pixels wide
// rounds up to 31 and makes a 55-pixel tab. An index outside the tabs gives a default Rect.
win::Rect CDialogTabCtrl::tabRect(std::int32_t index) const
{
    int x = m_frame.x + 2;
    for (std::int32_t i = 0; i < itemCount(); ++i) {
        const int w = int(std::ceil(textWidth(withoutMnemonic(m_tabs[std::size_t(i)])))) + 2 * kTabPadding;
        if (i == index)
            return {x, m_frame.y, w, kTabHeight};
        x += w;
    }
    return {};
}

// Calling again once the container has its window is harmless and creates nothing.
bool CDialogTabCtrl::attach()
{
    if (m_container->window() != nullptr)
        return true;
    if (m_dialog.window() == nullptr || m_dialog.display() == nullptr)
        return false;
    return m_container->create(*m_dialog.display(), *m_dialog.window(), displayArea());
}

bool CDialogTabCtrl::addPage(std::int32_t index, const ustring& text, Dialog& page)
{
    tell(kTabPageAdded);
    m_container->appendPage(page);
    tell(kTabPageAdded);
    // An index out of range is pulled to the nearest end, so a large one appends.
    const std::size_t at = std::size_t(std::clamp(index, 0, itemCount()));
    m_tabs.insert(m_tabs.begin() + std::ptrdiff_t(at), text);
    // Keeps the same tab selected: with tab 1 selected, inserting at 0 makes it 2. No selection,
    // -1, stays as it is.
    if (m_selection >= std::int32_t(at))
        ++m_selection;
    m_container->place(displayArea());
    invalidate();
    return true;
}

void CDialogTabCtrl::setCurrentSelection(std::int32_t index)
{
    if (index >= 0 && index < itemCount() && index != m_selection) {
        m_selection = index;
        invalidate();
    }
}

void CDialogTabCtrl::selectionChanged()
{
    m_container->setCurrentPage(m_selection);
}

void CDialogTabCtrl::frameChanged()
{
    if (m_container)
        m_container->place(displayArea());
}

// The selection must be stored first, because selectionChanged reads it. Choosing the selected tab
// again sends no notices.
void CDialogTabCtrl::userSelect(std::int32_t index)
{
    if (index < 0 || index >= itemCount() || index == m_selection)
        return;
    m_selection = index;
    invalidate();
    selectionChanged();
}

void CDialogTabCtrl::paint(platform::gfx::Canvas& canvas, bool focused)
{
    const Dialog_colors& colors = dialogColors();
    const win::Rect area{m_frame.x, m_frame.y + kTabHeight, m_frame.width, m_frame.height - kTabHeight};
    fillRect(canvas, area, colors.face);
    drawRaisedFrame(canvas, area, false);
    for (std::int32_t i = 0; i < itemCount(); ++i) {
        win::Rect tab = tabRect(i);
        const bool selected = i == m_selection;
        // The selected tab grows over its neighbours and reaches one row into the page area,
        // covering the frame's edge there so tab and page look joined.
        if (selected)
            tab = {tab.x - 2, tab.y - 2, tab.width + 4, tab.height + 3};
        fillRect(canvas, tab, colors.face);
        fillRect(canvas, {tab.x, tab.y, tab.width, 1}, colors.light);
        fillRect(canvas, {tab.x, tab.y, 1, tab.height}, colors.light);
        fillRect(canvas, {tab.right() - 1, tab.y, 1, tab.height}, colors.darkShadow);
        const ustring label = withoutMnemonic(m_tabs[std::size_t(i)]);
        drawTextLine(canvas, label, tab, Text_align::centre, colors.text);
        if (selected && focused)
            drawFocusRect(canvas, {tab.x + 3, tab.y + 3, tab.width - 6, tab.height - 6});
    }
}

void CDialogTabCtrl::pointer(const win::PointerEvent& event)
{
    if (event.action != win::PointerAction::down || event.button != win::Button::left)
        return;
    for (std::int32_t i = 0; i < itemCount(); ++i)
        if (contains(tabRect(i), event.x, event.y)) {
            userSelect(i);
            return;
        }
}

// At either end the arrow is still consumed, though userSelect ignores the index. With nothing
// selected, Right goes from -1 to tab 0.
bool CDialogTabCtrl::key(const win::KeyEvent& event)
{
    if (event.keysym == win::kKeyLeft) {
        userSelect(m_selection - 1);
        return true;
    }
    if (event.keysym == win::kKeyRight) {
        userSelect(m_selection + 1);
        return true;
    }
    return false;
}
