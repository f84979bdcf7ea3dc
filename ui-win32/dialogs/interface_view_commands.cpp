#include "ui-win32/dialogs/interface_view_commands.h"

#include "ui-win32/dialogs/crash_guard.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_path.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_text_editing.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "util/file_dialogs.h"
#include "util/path_text.h"

#include <algorithm>
#include <filesystem>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

// 9 points, bold: the font description's size times 0.75 at scale 1.
constexpr float kEditBoxFontSize = 12.0f;
constexpr std::int32_t kWarningIconSize = 32;

Text_edit_font editBoxFont()
{
    Text_edit_font font;
    font.family = uiFontForLanguage();
    font.size = kEditBoxFontSize;
    font.bold = true;
    return font;
}

// The message box with a warning sign at its left.
class Warning_box final : public QelMessageBox {
public:
    explicit Warning_box(ustring caption) : m_caption(std::move(caption)) {}

protected:
    bool onInitDialog() override
    {
        const bool result = QelMessageBox::onInitDialog();
        if (!m_caption.empty())
            setCaption(m_caption);
        if (Dialog_control* text = control(kMessageBoxText)) {
            win::Rect r = text->frame();
            r.x += kWarningIconSize + 8;
            r.width -= kWarningIconSize + 8;
            text->setFrame(r);
        }
        return result;
    }
    void paintExtra(gfx::Canvas& canvas) override
    {
        const Dialog_control* text = control(kMessageBoxText);
        const int x = 10, y = text != nullptr ? text->frame().y : 20;
        gfx::Path triangle;
        triangle.moveTo(x + kWarningIconSize / 2.0, y);
        triangle.lineTo(x + kWarningIconSize, y + kWarningIconSize - 4);
        triangle.lineTo(x, y + kWarningIconSize - 4);
        triangle.close();
        gfx::Paint paint;
        paint.color = 0xFFFFC800;
        canvas.drawPath(triangle, paint, gfx::PaintStyle::fill);
        paint.color = 0xFF000000;
        canvas.drawPath(triangle, paint, gfx::PaintStyle::stroke);
        fillRect(canvas, {x + kWarningIconSize / 2 - 1, y + 9, 3, 11}, 0xFF000000);
        fillRect(canvas, {x + kWarningIconSize / 2 - 1, y + 22, 3, 3}, 0xFF000000);
    }

private:
    ustring m_caption;
};

}  // namespace

win::Point choiceMenuPoint(win::Point pointer, const std::vector<win::ScreenInfo>& screens)
{
    const bool onScreen = std::any_of(screens.begin(), screens.end(), [&](const win::ScreenInfo& s) {
        return contains(s.bounds, pointer.x, pointer.y);
    });
    if (onScreen || screens.empty())
        return pointer;
    const win::ScreenInfo* nearest = &screens.front();
    int best = -1;
    for (const win::ScreenInfo& s : screens) {
        const int dx = std::max({s.bounds.x - pointer.x, 0, pointer.x - (s.bounds.right() - 1)});
        const int dy = std::max({s.bounds.y - pointer.y, 0, pointer.y - (s.bounds.bottom() - 1)});
        if (best < 0 || dx + dy < best) {
            best = dx + dy;
            nearest = &s;
        }
    }
    pointer.x = std::clamp(pointer.x, nearest->bounds.x, nearest->bounds.right() - 1);
    return pointer;
}

// ---- QelInterfaceView

void QelInterfaceView::acceptNumberEditor()
{
    acceptEditField();
    closeNumberEditor();
}

void QelInterfaceView::cancelNumberEditor()
{
    if (UI_interface* p = panel())
        if (p->m_text_edit)
            p->m_text_edit->cancel();
    closeNumberEditor();
}

void QelInterfaceView::closeNumberEditor()
{
    UI_interface* p = panel();
    if (p != nullptr)
        p->m_text_edit.reset();
    closeOrphanedEditField();
    if (p != nullptr)
        p->deactivateAreas();
    processRequests();
}

void QelInterfaceView::showChoiceMenu()
{
    UI_interface* p = panel();
    auto* pulldown = p != nullptr ? dynamic_cast<UI_control_pulldown*>(p->m_focus_area) : nullptr;
    if (pulldown == nullptr)
        return;
    // Command ids are the positions plus one (0 means nothing was chosen).
    m_choice_menu = std::make_shared<Flat_menu>();
    for (std::size_t i = 0; i < pulldown->m_entries.size(); ++i) {
        Flat_menu::Item& item = m_choice_menu->append(pulldown->m_entries[i].m_list_text, std::int32_t(i + 1));
        item.checked = i == pulldown->m_selected_index;
    }
    win::Display* display = dialogThreadDisplay();
    if (display == nullptr)
        return;
    const win::Point at = choiceMenuPoint(display->pointerOnRoot(), display->screens());
    const std::shared_ptr<Flat_menu> menu = m_choice_menu;
    Menu_tracker tracker(*display, dialogActiveWindow());
    const std::int32_t chosen = tracker.run(*menu, at.x, at.y);
    if (chosen > 0 && std::size_t(chosen) <= pulldown->m_entries.size())
        selectMenuChoice(pulldown->m_entries[std::size_t(chosen - 1)].m_value);
}

void QelInterfaceView::selectMenuChoice(std::int32_t choiceId)
{
    UI_interface* p = panel();
    auto* pulldown = p != nullptr ? dynamic_cast<UI_control_pulldown*>(p->m_focus_area) : nullptr;
    if (pulldown == nullptr)
        return;
    pulldown->selectValue(choiceId);
    p->onPopupChoice();
    p->requestApplyToState();
    p->requestAreaUpdate();
    p->requestLayout();
    p->invalidate();
    processRequests();
}

// ---- QelInterfaceViewHost

QelInterfaceViewHost::QelInterfaceViewHost(QelInterfaceView& view) : UI_view_host(view), m_iview(view)
{
    m_edit.setFont(editBoxFont(), 1.0f);
}

QelInterfaceViewHost::~QelInterfaceViewHost() = default;

UI_edit_field_font QelInterfaceViewHost::editFieldFont() const
{
    return {m_edit.fontAscent(), m_edit.fontHeight()};
}

void QelInterfaceViewHost::openEditField(const UI_pixel_rect& box, const ustring& text, bool rightAligned)
{
    m_edit.destroy();
    win::Window* host = window();
    if (host == nullptr)
        return;
    if (!m_edit.create(host->display(), *host, {box.left, box.top, box.width(), box.height()}, rightAligned))
        return;
    m_edit.setFont(editBoxFont(), 1.0f);
    m_edit.setText(text);
    m_edit.line().selectAll();
    m_edit.showAndFocus();
}

ustring QelInterfaceViewHost::editFieldText() const
{
    ustring text;
    m_edit.getText(text);
    return text;
}

void QelInterfaceViewHost::closeEditField()
{
    m_edit.destroy();
    if (window())
        window()->focus();
}

void QelInterfaceViewHost::onMessage(win::Window&, const win::Message& message)
{
    runEvent([&] {
        if (message.number == kMsgCommitEdit && editFieldOpen())
            m_iview.acceptNumberEditor();
        else if (message.number == kMsgCancelEdit && editFieldOpen())
            m_iview.cancelNumberEditor();
        else if (message.number == kMsgViewRescale)
            m_iview.onDpiChanged();
    });
}

void QelInterfaceViewHost::runEvent(const std::function<void()>& handler)
{
    guardedCall(handler);
}

// ---- file target and message

File_target_filter fileTargetFilter(ustring_view extension)
{
    ustring letters(extension);
    if (letters.size() >= 2 && letters.front() == u'.')
        letters.erase(0, 1);
    const ustring whole(extension);
    return {formatWideString(u"%s File", letters.c_str()), formatWideString(u"*%s", whole.c_str())};
}

ustring chooseFileTargetPath(const UI_interface& panel)
{
    // The panel keeps its paths as text.
    const ustring start = panel.chooserStartPath();
    std::filesystem::path chosen;
    if (panel.choosesFolder()) {
        if (!showFolderDialog(panel.chooserTitle(), pathFromWide(start), chosen))
            return ustring();
        return pathDisplayText(chosen);
    }
    const File_target_filter filter = fileTargetFilter(panel.fileTargetExtension());
    const TFilter_spec filters[] = {{filter.description.c_str(), filter.pattern.c_str()}, {}};
    // The start is a folder, or a file path whose folder the dialog opens
    // with its name offered.
    std::error_code error;
    const std::filesystem::path startPath = pathFromWide(start);
    std::filesystem::path name;
    if (!start.empty() && start.back() != u'/' && !std::filesystem::is_directory(startPath, error)) {
        name = startPath.filename();
        setFileDialogFolder(startPath.parent_path());
    } else if (!start.empty()) {
        setFileDialogFolder(startPath);
    }
    if (!showSaveFileDialog(filters, name, chosen))
        return ustring();
    return pathDisplayText(chosen);
}

void showPanelMessageBox(win::Window* owner, const ustring& caption, const ustring& text)
{
    win::Display* display = owner != nullptr ? &owner->display() : dialogThreadDisplay();
    if (display == nullptr)
        return;
    Warning_box box(caption);
    box.m_message = text;
    box.m_button1.clear();
    box.m_button3.clear();
    box.runModal(*display, owner);
}
