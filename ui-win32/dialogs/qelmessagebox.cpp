/*
 * Runs a message box, modal or modeless, from its template to the end of its window. The template
 * is first enlarged to fit the wrapped message; the init step then fills in the text, hides
 * unlabelled buttons, picks the default button and starts the poll timer. Buttons, Esc and a poll
 * that returns false meet in one closing routine, which goes by m_modeless. The message and labels
 * must be set on the public fields before the box opens.
 */
#include "ui-win32/dialogs/qelmessagebox.h"

#include "ui-win32/dialogs/crash_guard.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "util/app_services.h"
#include "util/util_localization.h"

#include <algorithm>
#include <vector>

namespace {

// The box grows for a message of up to this many lines; further lines are cut.
constexpr std::size_t kMaxMessageLines = 30;

}  // namespace

QelMessageBox::QelMessageBox()
    : QelDialogImpl<QelMessageBox>(kMessageBoxTemplate), m_button2(translate(u"&OK", __FILE__)),
      m_button3(translate(u"&Cancel", __FILE__))
{}

QelMessageBox::~QelMessageBox() = default;

int QelMessageBox::runModal(platform::window::Display& display, platform::window::Window* parent)
{
    return Dialog::runModal(display, parent);
}

bool QelMessageBox::showModeless(platform::window::Display& display, platform::window::Window* parent,
                                 ustring_view caption)
{
    m_modeless = true;
    if (!create(display, parent))
        return false;
    // The init step puts the application title in the caption, so the caller's caption has to be
    // set after create.
    setCaption(caption);
    return true;
}

void QelMessageBox::adjustTemplate(Dialog_template& t)
{
    // The text grows down until every wrapped line of the message shows;
    // what lies below it (the buttons) moves down with the box's bottom.
    const auto text = std::find_if(t.controls.begin(), t.controls.end(),
                                   [](const Control_template& c) { return c.id == kMessageBoxText; });
    if (text == t.controls.end())
        return;
    std::vector<ustring> lines = wrapText(withoutMnemonic(m_message), dialogUnitsToPixelsX(text->width));
    // Empty lines at the end show nothing.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    const int needed = static_cast<int>(std::min(lines.size(), kMaxMessageLines)) * kDialogLineHeight;
    int height = text->height;
    // Heights are whole dialog units, so the height is stepped up until its pixel size covers the
    // lines. A text that is already high enough leaves grow at 0.
    while (dialogUnitsToPixelsY(height) < needed)
        ++height;
    const int grow = height - text->height;
    if (grow <= 0)
        return;
    // Taken before the height changes, to tell which controls lie below the text. With y 10 and
    // height 20, bottom is 30; growing by 16 moves a button at y 34 to 50.
    const int bottom = text->y + text->height;
    text->height = height;
    for (Control_template& c : t.controls)
        if (c.id != kMessageBoxText && c.y >= bottom)
            c.y += grow;
    t.height += grow;
}

bool QelMessageBox::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    setItemText(kMessageBoxText, m_message);
    const ustring* labels[] = {&m_button1, &m_button2, &m_button3};
    const std::int32_t ids[] = {kMessageBoxButton1, kMessageBoxButton2, kMessageBoxButton3};
    for (int i = 0; i < 3; ++i) {
        Dialog_control* button = control(ids[i]);
        if (button == nullptr)
            continue;
        if (labels[i]->empty())
            button->setVisible(false);
        else
            button->setText(*labels[i]);
    }
    if (auto* first = controlAs<Button_control>(kMessageBoxButton1))
        first->setDefaultStyle(false);
    // kIdOk stays the default when m_defaultButton is outside 1 to 3; a value of 2 picks ids[1],
    // the second button.
    setDefaultId(kIdOk);
    if (m_defaultButton >= 1 && m_defaultButton <= 3) {
        const std::int32_t id = ids[m_defaultButton - 1];
        setDefaultId(id);
        if (auto* button = controlAs<Button_control>(id)) {
            button->setDefaultStyle(true);
            setFocus(button);
        }
    }
    m_timerId = setTimer(kMessageBoxPollTimer, kMessageBoxPollMs);
    centerOver(parentWindow());
    setCaption(appServices().applicationTitle());
    return false;
}

void QelMessageBox::close(int id)
{
    // A modeless box has no modal loop to end, so its window is destroyed and the id is dropped.
    if (m_modeless)
        destroyWindow();
    else
        endDialog(id);
}

void QelMessageBox::onCommand(std::int32_t id, std::int32_t)
{
    if (id != kIdCancel && id != kMessageBoxButton1 && id != kMessageBoxButton2 && id != kMessageBoxButton3)
        return;
    if (m_timerId != 0)
        killTimer(m_timerId);
    close(id);
}

void QelMessageBox::setText(const ustring& text)
{
    guardedCall([&] {
        m_message = text;
        setItemText(kMessageBoxText, m_message);
        updateNow();
    });
}

void QelMessageBox::onTimerTick(std::uint32_t id)
{
    if (id != kMessageBoxPollTimer || !m_pollFunction)
        return;
    if (!m_pollFunction(*this, std::intptr_t(id), 0)) {
        killTimer(id);
        close(kIdCancel);
    }
}

void QelMessageBox::onFinalMessage()
{
    // With the flag set, the box must have been made with new, and no member may be touched after
    // this.
    if (m_deleteOnFinalMessage)
        delete this;
}
