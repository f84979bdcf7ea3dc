#include "ui-win32/dialogs/dialog.h"

#include "platform/graphics/gfx_canvas.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/crash_guard.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/size_grip.h"

#include <algorithm>
#include <atomic>

namespace win = platform::window;

namespace {

bool isRadio(const Dialog_control* c)
{
    return c != nullptr && c->kind() == Control_kind::radio_button;
}

}  // namespace

Dialog::Dialog(std::int32_t templateId)
{
    m_template.id = templateId;
}

Dialog::Dialog(const Dialog_template& given) : m_template(given), m_template_given(true) {}

Dialog::~Dialog()
{
    m_controls.clear();
    m_window.reset();
}

std::function<void(Dialog&)>& Dialog::shownHook()
{
    static std::function<void(Dialog&)> hook;
    return hook;
}

std::atomic<int>& Dialog::beepCounter()
{
    static std::atomic<int> beeps{0};
    return beeps;
}

void Dialog::beep()
{
    ++beepCounter();
}

bool Dialog::makeWindow(win::Display& display, win::Window* parent, bool child, const win::Rect* frame)
{
    if (m_window)
        return false;
    if (!m_template_given) {
        const Dialog_template* t = dialogTemplate(m_template.id);
        if (t == nullptr)
            return false;
        m_template = *t;
    }
    adjustTemplate(m_template);
    m_display = &display;
    m_parent = parent;
    m_caption = m_template.caption;
    m_controls.clear();
    m_focus = m_pointer_target = nullptr;
    m_size_grip = nullptr;
    for (const Control_template& t : m_template.controls)
        m_controls.push_back(makeControl(*this, t));
    for (const auto& c : m_controls)
        if (c->kind() == Control_kind::default_button)
            m_default_id = c->id();

    win::WindowOptions options;
    options.kind = child ? win::WindowKind::child : (parent ? win::WindowKind::transient : win::WindowKind::normal);
    options.parent = parent;
    options.title = toUtf8(m_caption);
    if (frame != nullptr) {
        options.frame = *frame;
    } else {
        const win::Rect size = dialogUnitsToPixels(0, 0, m_template.width, m_template.height);
        options.frame = {0, 0, size.width, size.height};
        options.min_size = {size.width, size.height};
        if (!m_template.resizable)
            options.max_size = {size.width, size.height};
    }
    options.visible = false;
    m_window = display.createWindow(options, this);
    if (!m_window)
        return false;
    initDialog();
    return m_window != nullptr;
}

void Dialog::initDialog()
{
    const bool placeFocus = guardedCall([&] { return onInitDialog(); }, true);
    if (placeFocus && m_focus == nullptr)
        setFocus(firstTabStop());
}

int Dialog::runModal(win::Display& display, win::Window* parent)
{
    if (!makeWindow(display, parent, false, nullptr))
        return kDialogFailed;
    if (!m_window)
        return kIdCancel;
    m_window->show();
    m_modal_running = true;
    crash_guard::Modal_scope guard([this] { endDialog(kDialogFailed); });
    int result = kDialogFailed;
    {
        const Active_window_scope active(m_window.get());
        result = display.runModal(m_window.get());
    }
    m_modal_running = false;
    if (m_window)
        destroyWindow();
    // A handler's exception goes on to whoever ran the dialog.
    guard.rethrowCaught();
    return result;
}

int Dialog::runModalOverActive()
{
    win::Display* display = dialogThreadDisplay();
    if (display == nullptr)
        return kDialogFailed;
    return runModal(*display, dialogActiveWindow());
}

bool Dialog::create(win::Display& display, win::Window* parent, bool show)
{
    if (!makeWindow(display, parent, false, nullptr))
        return false;
    if (!m_window)
        return false;
    if (show)
        m_window->show();
    return true;
}

bool Dialog::createChild(win::Display& display, win::Window& parent, const win::Rect& frame, Dialog* owner)
{
    m_owner = owner;
    return makeWindow(display, &parent, true, &frame) && m_window != nullptr;
}

void Dialog::destroyWindow()
{
    if (!m_window)
        return;
    if (m_modal_running) {
        m_modal_running = false;
        m_display->endModal(kIdCancel);
    }
    m_focus = m_pointer_target = nullptr;
    m_size_grip = nullptr;
    m_window.reset();
    m_shown = false;
    guardedCall([&] { onFinalMessage(); });
}

void Dialog::endDialog(int result)
{
    if (!m_modal_running || m_display == nullptr)
        return;
    m_modal_running = false;
    m_display->endModal(result);
}

Dialog_control* Dialog::control(std::int32_t id) const
{
    for (const auto& c : m_controls)
        if (c->id() == id)
            return c.get();
    return nullptr;
}

Dialog_control& Dialog::addControl(std::unique_ptr<Dialog_control> control)
{
    m_controls.push_back(std::move(control));
    invalidateControl(*m_controls.back());
    return *m_controls.back();
}

bool Dialog::setItemText(std::int32_t id, ustring_view text)
{
    Dialog_control* c = control(id);
    if (c == nullptr)
        return false;
    c->setText(text);
    return true;
}

ustring Dialog::itemText(std::int32_t id) const
{
    const Dialog_control* c = control(id);
    return c != nullptr ? c->text() : ustring();
}

void Dialog::setFocus(Dialog_control* control)
{
    if (control == m_focus)
        return;
    Dialog_control* old = m_focus;
    m_focus = control;
    if (old != nullptr) {
        old->focusChanged(false);
        old->invalidate();
    }
    if (control != nullptr) {
        control->focusChanged(true);
        control->invalidate();
        if (m_window && m_window->visible() && !m_window_focused)
            m_window->focus();
    }
}

Dialog_control* Dialog::firstTabStop() const
{
    for (const auto& c : m_controls)
        if (c->focusable() &&
            (!isRadio(c.get()) || static_cast<Button_control*>(c.get())->checkState() == kChecked || c->groupStart()))
            return c.get();
    return nullptr;
}

void Dialog::focusNext(bool backwards)
{
    std::vector<Dialog_control*> order;
    for (const auto& c : m_controls) {
        if (!c->focusable())
            continue;
        // One stop per radio group: its checked button, else its first.
        if (isRadio(c.get()) && !c->groupStart() && !order.empty() && isRadio(order.back())) {
            if (static_cast<Button_control*>(c.get())->checkState() == kChecked)
                order.back() = c.get();
            continue;
        }
        order.push_back(c.get());
    }
    if (order.empty())
        return;
    auto at = std::find(order.begin(), order.end(), m_focus);
    if (at == order.end() && isRadio(m_focus)) {
        // The focus sits on a radio button the order replaced by its group's stop.
        for (auto i = order.begin(); i != order.end(); ++i)
            if (isRadio(*i))
                at = i;
    }
    std::size_t index = at == order.end() ? (backwards ? 0 : order.size() - 1) : std::size_t(at - order.begin());
    index = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    setFocus(order[index]);
    if (order[index]->kind() == Control_kind::edit)
        static_cast<Edit_control*>(order[index])->line().selectAll();
}

std::uint32_t Dialog::setTimer(std::uint32_t id, std::uint32_t intervalMs)
{
    if (!m_window)
        return 0;
    m_window->setTimer(id, intervalMs);
    return id;
}

void Dialog::killTimer(std::uint32_t id)
{
    if (m_window)
        m_window->killTimer(id);
}

void Dialog::postMessage(std::uint32_t number, std::intptr_t first, std::intptr_t second)
{
    if (m_window && m_display) {
        if (auto port = m_display->messagePort(); port && port->post(m_window->id(), {number, first, second}))
            return;
    }
    sendMessage(number, first, second);
}

std::intptr_t Dialog::sendMessage(std::uint32_t number, std::intptr_t first, std::intptr_t second)
{
    const win::Message message{number, first, second};
    std::intptr_t result = 0;
    guardedCall([&] {
        if (!onUserMessage(message, result))
            result = 0;
    });
    return result;
}

void Dialog::centerOver(win::Window* parent)
{
    if (!m_window || !m_display || m_window->kind() == win::WindowKind::child)
        return;
    const win::Size size = m_window->size();
    win::Rect area{0, 0, m_display->rootSize().width, m_display->rootSize().height};
    if (parent != nullptr) {
        const win::Point at = parent->positionOnRoot();
        const win::Size ps = parent->size();
        area = {at.x, at.y, ps.width, ps.height};
    } else {
        for (const win::ScreenInfo& screen : m_display->screens())
            if (screen.primary)
                area = screen.bounds;
    }
    m_window->moveTo(area.x + (area.width - size.width) / 2, area.y + (area.height - size.height) / 2);
}

void Dialog::setCaption(ustring_view caption)
{
    m_caption.assign(caption);
    if (m_window)
        m_window->setTitle(toUtf8(m_caption));
}

void Dialog::invalidate()
{
    if (m_window)
        m_window->invalidateAll();
}

void Dialog::updateNow()
{
    if (m_window) {
        m_window->invalidateAll();
        m_window->update();
    }
}

void Dialog::invalidateControl(const Dialog_control& control)
{
    if (m_window) {
        const win::Rect& f = control.frame();
        m_window->invalidate({f.x - 2, f.y - 2, f.width + 4, f.height + 4});
    }
}

void Dialog::controlCommand(Dialog_control& control, std::int32_t code)
{
    const std::int32_t id = control.id();
    guardedCall([&] { onCommand(id, code); });
}

std::intptr_t Dialog::controlNotify(Dialog_control& control, std::int32_t code)
{
    const std::int32_t id = control.id();
    return guardedCall([&] { return onNotify(id, code); }, std::intptr_t(0));
}

void Dialog::onCommand(std::int32_t, std::int32_t) {}

Dialog_control* Dialog::controlAt(int x, int y) const
{
    for (auto i = m_controls.rbegin(); i != m_controls.rend(); ++i) {
        Dialog_control& c = **i;
        if (!c.visible() || !c.enabled() || !contains(c.frame(), x, y))
            continue;
        if (c.kind() == Control_kind::group_box || c.kind() == Control_kind::static_text)
            continue;
        return &c;
    }
    return nullptr;
}

bool Dialog::pressMnemonic(char16_t letter)
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        Dialog_control& c = *m_controls[i];
        if (!c.visible() || !c.enabled() || mnemonicOf(c.text()) != letter)
            continue;
        if (c.kind() == Control_kind::static_text || c.kind() == Control_kind::group_box) {
            // A label hands its mnemonic to the next control.
            for (std::size_t j = i + 1; j < m_controls.size(); ++j)
                if (m_controls[j]->focusable()) {
                    setFocus(m_controls[j].get());
                    return true;
                }
            continue;
        }
        setFocus(c.focusable() ? &c : m_focus);
        c.activate();
        return true;
    }
    return false;
}

bool Dialog::dialogKey(const win::KeyEvent& event)
{
    if (!event.down)
        return false;
    switch (event.keysym) {
    case win::kKeyTab:
    case win::kKeyIsoLeftTab:
        focusNext((event.modifiers & win::kShift) != 0 || event.keysym == win::kKeyIsoLeftTab);
        return true;
    case win::kKeyReturn:
    case win::kKeyKpEnter: {
        if (m_owner != nullptr)
            return m_owner->dialogKey(event);
        if (m_focus != nullptr &&
            (m_focus->kind() == Control_kind::push_button || m_focus->kind() == Control_kind::default_button)) {
            static_cast<Button_control*>(m_focus)->click();
            return true;
        }
        Dialog_control* target = control(m_default_id);
        if (target != nullptr && target->enabled() && target->visible() &&
            (target->kind() == Control_kind::push_button || target->kind() == Control_kind::default_button)) {
            static_cast<Button_control*>(target)->click();
            return true;
        }
        const std::int32_t id = m_default_id != 0 ? m_default_id : kIdOk;
        guardedCall([&] { onCommand(id, kButtonClicked); });
        return true;
    }
    case win::kKeyEscape:
        if (m_owner != nullptr)
            return m_owner->dialogKey(event);
        guardedCall([&] { onCommand(kIdCancel, kButtonClicked); });
        return true;
    default:
        break;
    }
    if (event.character != 0 && event.character < 0x80) {
        const bool alt = (event.modifiers & win::kAlt) != 0;
        const bool typing =
            m_focus != nullptr &&
            (m_focus->kind() == Control_kind::edit ||
             (m_focus->kind() == Control_kind::combo_box && static_cast<Combo_control*>(m_focus)->editable()));
        if (alt || !typing) {
            char16_t letter = char16_t(event.character);
            if (letter >= u'A' && letter <= u'Z')
                letter = char16_t(letter - u'A' + u'a');
            if (pressMnemonic(letter))
                return true;
            if (m_owner != nullptr && alt)
                return m_owner->dialogKey(event);
        }
    }
    return false;
}

// ---- WindowListener

void Dialog::onPaint(win::Window& window, win::PaintContext& paint)
{
    platform::gfx::Canvas& canvas = paint.canvas;
    const win::Size size = window.size();
    fillRect(canvas, {0, 0, size.width, size.height}, dialogColors().face);
    const bool active = m_window_focused;
    for (const auto& c : m_controls)
        if (c->visible())
            guardedCall([&] { c->paint(canvas, active && c.get() == m_focus); });
    guardedCall([&] { paintExtra(canvas); });
    if (!m_shown) {
        m_shown = true;
        // Viewable now: a top-level dialog takes the keyboard, unless it is
        // modeless with no control for keys (a progress notice, shown while
        // the user may be typing): its keys would be lost, and its closing
        // leaves the focus on the root.
        if (window.kind() != win::WindowKind::child && (m_modal_running || firstTabStop() != nullptr))
            window.focus();
        if (shownHook())
            shownHook()(*this);
    }
}

win::Size Dialog::templateSize() const
{
    const win::Rect size = dialogUnitsToPixels(0, 0, m_template.width, m_template.height);
    return {size.width, size.height};
}

void Dialog::enableSizeGrip(const std::vector<Resize_rule>& rules)
{
    if (m_size_grip != nullptr || !m_window || m_window->kind() == win::WindowKind::child)
        return;
    m_resize_base = m_window->size();
    m_resize_entries.clear();
    for (const Resize_rule& rule : rules)
        if (const Dialog_control* c = control(rule.id))
            m_resize_entries.push_back({rule.id, rule.follow, c->frame()});
    auto grip = std::make_unique<Size_grip>(*this, templateSize());
    m_size_grip = grip.get();
    addControl(std::move(grip));
    m_size_grip->place(m_window->size(), m_window->isMaximized());
}

void Dialog::onResize(win::Window& window, win::Size size)
{
    if (m_size_grip != nullptr) {
        const win::Size least = m_size_grip->least();
        // Held at the least size whoever asked for less.
        if (!window.isMaximized() && (size.width < least.width || size.height < least.height)) {
            window.resize(std::max(size.width, least.width), std::max(size.height, least.height));
            return;
        }
        m_size_grip->place(size, window.isMaximized());
        const int dx = std::max(0, size.width - m_resize_base.width);
        const int dy = std::max(0, size.height - m_resize_base.height);
        for (const Resize_entry& entry : m_resize_entries) {
            win::Rect frame = entry.frame;
            if (entry.follow & kFollowMoveX)
                frame.x += dx;
            if (entry.follow & kFollowMoveY)
                frame.y += dy;
            if (entry.follow & kFollowGrowX)
                frame.width += dx;
            if (entry.follow & kFollowGrowY)
                frame.height += dy;
            Dialog_control* c = control(entry.id);
            if (c != nullptr && (c->frame().x != frame.x || c->frame().y != frame.y ||
                                 c->frame().width != frame.width || c->frame().height != frame.height))
                c->setFrame(frame);
        }
        invalidate();
    }
    guardedCall([&] { onSizeChanged(size); });
}

void Dialog::onFocus(win::Window& window, bool focused)
{
    m_window_focused = focused;
    window.invalidateAll();
}

void Dialog::onPointer(win::Window&, const win::PointerEvent& event)
{
    if (event.action == win::PointerAction::down) {
        Dialog_control* target = controlAt(event.x, event.y);
        if (m_window && !m_window_focused)
            m_window->focus();
        m_pointer_target = target;
        if (target == nullptr)
            return;
        if (target->focusable())
            setFocus(target);
        guardedCall([&] { target->pointer(event); });
        return;
    }
    Dialog_control* target = m_pointer_target;
    if (event.action == win::PointerAction::up && event.buttons == buttonBit(event.button))
        m_pointer_target = nullptr;
    if (target != nullptr && (event.action == win::PointerAction::move || event.action == win::PointerAction::up))
        guardedCall([&] { target->pointer(event); });
}

void Dialog::onKey(win::Window&, const win::KeyEvent& event)
{
    if (!event.down)
        return;
    Dialog_control* focus = m_focus;
    if (focus != nullptr && guardedCall([&] { return focus->key(event); }, false))
        return;
    dialogKey(event);
}

void Dialog::onCloseRequest(win::Window&)
{
    guardedCall([&] { onCommand(kIdCancel, kButtonClicked); });
}

void Dialog::onTimer(win::Window&, std::uint32_t timerId)
{
    guardedCall([&] { onTimerTick(timerId); });
}

void Dialog::onMessage(win::Window&, const win::Message& message)
{
    std::intptr_t result = 0;
    guardedCall([&] { onUserMessage(message, result); });
}
