// A session's input: the pointer, clicks, drags, the wheel and keys, each
// sent through the server's test extension and waited for until the server
// has taken it; presses kept apart so that two never make a double click.
#include "tests/support/window/program_session.h"

#include "tests/support/window/program_session_impl.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace test_support {

namespace win = platform::window;

// Asks the server on each call, so the point follows a window that has moved since. Without a
// reply, x and y come back unchanged.
win::Point ProgramSession::Impl::toRoot(int x, int y) const
{
    win::Point at{x, y};
    auto* reply = xcb_translate_coordinates_reply(
        conn,
        xcb_translate_coordinates(conn, current, root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
        nullptr);
    if (reply != nullptr) {
        at = {reply->dst_x, reply->dst_y};
        std::free(reply);
    }
    return at;
}

void ProgramSession::Impl::settleInput()
{
    display->sync();
}

void ProgramSession::Impl::pressApart()
{
    // The server stamped the last press before lastPress and stamps the next
    // one after it is sent: the gap between the stamps is at least the wait.
    const auto due = lastPress + std::chrono::milliseconds(win::kDoubleClickMs + 20);
    // Sleeps in steps of at most kPollMs. The added millisecond makes up for msLeft rounding down:
    // with 0.4 ms left it gives 0, and the pause is 1 ms instead of a spin.
    while (Clock::now() < due)
        pause(std::min(kPollMs, msLeft(due) + 1));
}

// The sync comes first, so the time noted lies after the server's own stamp. Noted before the
// sync, it could be earlier than the stamp and pressApart would wait too short a time.
void ProgramSession::Impl::pressed()
{
    settleInput();
    lastPress = Clock::now();
}

void ProgramSession::moveTo(int x, int y)
{
    const win::Point at = m_impl->toRoot(x, y);
    m_impl->input->moveTo(at.x, at.y);
    m_impl->settleInput();
}

namespace {

constexpr std::pair<win::Modifiers, std::uint32_t> kModifierKeys[] = {
    {win::kShift, win::kKeyShiftL}, {win::kControl, win::kKeyControlL}, {win::kAlt, win::kKeyAltL}};

// Bits without an entry in kModifierKeys press nothing.
void holdModifiers(test_support::TestInput& input, win::Modifiers modifiers, bool down)
{
    for (const auto& [bit, key] : kModifierKeys)
        if ((modifiers & bit) != 0)
            input.key(key, down);
}

}  // namespace

void ProgramSession::click(int x, int y, win::Button button, win::Modifiers modifiers)
{
    moveTo(x, y);
    m_impl->pressApart();
    holdModifiers(*m_impl->input, modifiers, true);
    m_impl->input->click(button);
    holdModifiers(*m_impl->input, modifiers, false);
    m_impl->pressed();
}

// One wait in front keeps the first click from pairing with an earlier press. None separates the
// two clicks, which must fall within the double-click time.
void ProgramSession::doubleClick(int x, int y)
{
    moveTo(x, y);
    m_impl->pressApart();
    m_impl->input->click(win::Button::left);
    m_impl->input->click(win::Button::left);
    m_impl->pressed();
}

void ProgramSession::rightClick(int x, int y)
{
    click(x, y, win::Button::right);
}

void ProgramSession::drag(win::Point from, win::Point to, win::Button button, int steps)
{
    moveTo(from.x, from.y);
    m_impl->pressApart();
    m_impl->input->button(button, true);
    m_impl->pressed();
    // At least one step, as the loop divides by steps. From x 10 to 20 in 4 steps the pointer
    // visits 12, 15, 17 and 20, so the last step lands exactly on the target.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
        moveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    m_impl->input->button(button, false);
    m_impl->settleInput();
}

// Leaves the button held until release() is called with the same button.
void ProgramSession::press(int x, int y, win::Button button)
{
    moveTo(x, y);
    m_impl->pressApart();
    m_impl->input->button(button, true);
    m_impl->pressed();
}

void ProgramSession::release(win::Button button)
{
    m_impl->input->button(button, false);
    m_impl->settleInput();
}

// Sends nothing, and returns at once when the last press is old enough.
void ProgramSession::outlastDoubleClick()
{
    m_impl->pressApart();
}

void ProgramSession::wheel(int x, int y, int notches, bool horizontal)
{
    moveTo(x, y);
    m_impl->input->wheel(notches, horizontal);
    m_impl->settleInput();
}

bool ProgramSession::key(std::uint32_t keysym, win::Modifiers modifiers)
{
    const bool ok = m_impl->input->tap(keysym, modifiers);
    // Settles after a failed tap too, since modifier keys may have gone out before the failure.
    m_impl->settleInput();
    return ok;
}

bool ProgramSession::type(std::u32string_view text)
{
    const bool ok = m_impl->input->type(text);
    m_impl->settleInput();
    return ok;
}

}  // namespace test_support
