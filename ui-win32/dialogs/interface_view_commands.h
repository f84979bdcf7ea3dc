#pragma once
// What a drawn panel asks of the window that hosts it, done with this
// layer's controls: the in-place edit box over a number or text field
// (commands 302 and 303, and the box's accept and cancel messages), the
// pop-up menu of a pull-down's choices (867), the folder or save dialog of
// the panel's file target (871) and the warning box (872). Window thread of
// the view.

#include "ui-interface/ui_interface_view.h"
#include "ui-interface/ui_view_host.h"
#include "ui-win32/dialogs/qeltextedit.h"

#include <memory>
#include <vector>

class Flat_menu;

class QelInterfaceView : public QelBaseInterfaceView {
public:
    using QelBaseInterfaceView::QelBaseInterfaceView;

    // 302: the edit box over the panel's edit record (nothing without one).
    void openNumberEditor() { openEditField(); }
    // 303 and the box's accept: the text to the record's commit, then close.
    void acceptNumberEditor();
    // The box's cancel: the record's cancel, then close.
    void cancelNumberEditor();
    // Drops the panel's edit record, destroys the box, then the requests.
    void closeNumberEditor();
    // A choice's id from the menu of showChoiceMenu: the pull-down selects
    // it (an unknown id changes nothing), then the panel applies and lays
    // out its controls.
    void selectMenuChoice(std::int32_t choiceId);
    // The menu showChoiceMenu built last (tests).
    const Flat_menu* choiceMenu() const { return m_choice_menu.get(); }

protected:
    void showChoiceMenu() override;

private:
    std::shared_ptr<Flat_menu> m_choice_menu;
};

// The view's message that its display scale changed: taken again, the panel
// framed anew. The screens' change notice calls the handler itself.
inline constexpr std::uint32_t kMsgViewRescale = platform::window::kUserMessage + 35;

// The host window of a QelInterfaceView with a real edit box. Every event
// runs inside the crash guard: an exception is logged with its text, that
// event's handling ends and the view serves the next.
class QelInterfaceViewHost : public UI_view_host {
public:
    explicit QelInterfaceViewHost(QelInterfaceView& view);
    ~QelInterfaceViewHost() override;

    QelTextEdit& editBox() { return m_edit; }

    UI_edit_field_font editFieldFont() const override;
    void openEditField(const UI_pixel_rect& box, const ustring& text, bool rightAligned) override;
    bool editFieldOpen() const override { return m_edit.window() != nullptr; }
    ustring editFieldText() const override;
    void closeEditField() override;
    void onMessage(platform::window::Window& window, const platform::window::Message& message) override;

protected:
    void runEvent(const std::function<void()>& handler) override;

private:
    QelInterfaceView& m_iview;
    QelTextEdit m_edit;
};

// Where the choice menu opens: at the pointer; a pointer on no screen has
// its x clamped into the nearest screen (y stays).
platform::window::Point choiceMenuPoint(platform::window::Point pointer,
                                        const std::vector<platform::window::ScreenInfo>& screens);

// Command 871: "%s File" with the extension's letters (a lone dot stays) and
// "*%s" with the whole extension.
struct File_target_filter {
    ustring description;
    ustring pattern;
};
File_target_filter fileTargetFilter(ustring_view extension);
// The folder dialog (chooserTitle) when the panel chooses a folder, else the
// save dialog with the filter pair; both start at chooserStartPath. The
// chosen path, empty when cancelled.
ustring chooseFileTargetPath(const UI_interface& panel);

// Command 872: the program's message box with the warning icon, over owner.
void showPanelMessageBox(platform::window::Window* owner, const ustring& caption, const ustring& text);
