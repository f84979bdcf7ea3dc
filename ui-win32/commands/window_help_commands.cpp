// The score window's commands that open what ships with the program: the
// guides, tutorials and demo scores below the Support folder, the video
// lessons beside the program, the product's web pages and the About box.
// Nothing here changes the open document. Window thread.
#include "ui-win32/commands/window_commands.h"

#include "core/core_enum_codes.h"
#include "core/core_storage.h"
#include "platform/processes.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "ui-products/app_version_info.h"
#include "ui-products/ui_product_scrivo.h"
#include "ui-products/ui_products.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/dialogs/qelaboutdlg.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/prefs/app_preferences.h"
#include "ui/services/ui_arrangio_find.h"
#include "ui/setup/ui_launch_templates.h"
#include "ui/state/ui_command_ids.h"
#include "util/app_messages.h"
#include "util/app_services.h"
#include "util/app_thread_win.h"
#include "util/log.h"
#include "util/path_text.h"
#include "util/shell_open.h"
#include "util/ui_score_list.h"
#include "util/util_localization.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Stands in for an empty language preference, so the guides' file names still come out whole, as
// in "Shortcuts_en-US.pdf".
constexpr char16_t kDefaultLanguage[] = u"en-US";

fs::path supportPath()
{
    return fs::path(toUtf8(appServices().supportFolder()));
}

fs::path helpPath()
{
    return supportPath() / "Help";
}

// Reads the path's narrow text as UTF-8, the reverse of the toUtf8 step the paths here are built
// with.
ustring wide(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

}  // namespace

// The guides, web pages and About box links all leave through here, so one replaced opener catches
// them all. The test comes first because calling an empty std::function throws.
void QelWindowCommands::openWithShell(const ustring& target)
{
    if (m_open_with_shell)
        m_open_with_shell(target);
    else
        shellOpen(target.c_str());
}

// Never returns an empty code. The preferences are copied afresh on each call, so a changed
// language counts from the next guide opened.
ustring QelWindowCommands::interfaceLanguage() const
{
    ustring code = appPreferencesCopy().m_language;
    return code.empty() ? ustring(kDefaultLanguage) : code;
}

// The file is not looked for first: a language without its own PDF still goes to the opener under
// that name. Only openUserGuide has a fallback.
void QelWindowCommands::openQuickReference()
{
    openWithShell(wide(helpPath() / ("Quick Reference Guide_" + toUtf8(interfaceLanguage()) + ".pdf")));
}

void QelWindowCommands::openShortcutsGuide()
{
    openWithShell(wide(helpPath() / ("Shortcuts_" + toUtf8(interfaceLanguage()) + ".pdf")));
}

void QelWindowCommands::openUserGuide()
{
    const fs::path folder = helpPath();
    fs::path path = folder / ("Help_" + toUtf8(interfaceLanguage()) + ".pdf");
    std::error_code error;
    // With the language "de-DE" this tries Help_de-DE.pdf, then settles for Help.pdf. The
    // error_code overload keeps a failing file system from throwing, and such a failure also leads
    // to Help.pdf, which is itself not checked.
    if (!fs::exists(path, error) || error)
        path = folder / "Help.pdf";
    openWithShell(wide(path));
}

void QelWindowCommands::openScoreLibrary()
{
    openWithShell(wide(helpPath() / "Scrivo Score Library.pdf"));
}

ustring tutorialScorePath(const ustring& supportFolder, std::int32_t id, std::int32_t variant)
{
    // Any id other than the MIDI one gives the computer keyboard tutorial, so an unexpected id
    // still yields a path.
    const char* name = id == kCommandTutorialMidiKeyboard ? "STempo MIDI Tutorial" : "STempo Computer Tutorial";
    // Variant 7's tutorials carry its show files' extension.
    return wide(fs::path(toUtf8(supportFolder)) / "Tutorials" / name) + (variant == 7 ? u".brogane" : u".scrivo");
}

void QelWindowCommands::openTutorialScore(std::int32_t id)
{
    const ustring path = tutorialScorePath(appServices().supportFolder(), id, productVariant());
    if (QelAppPublic* app = QelAppCtl::instance())
        app->openFile(pathFromWide(path), nullptr, false);
}

void QelWindowCommands::openDemoFile(std::int32_t id)
{
    // The map holds the ids that fillDemoMenu gave out; an id that is not in it is ignored.
    const auto found = m_menus->m_demo_menu_map.find(id);
    if (found == m_menus->m_demo_menu_map.end())
        return;
    // A copy, not a reference into the map, so the path stays valid even if the map changes while
    // the file opens.
    const ustring path = found->second;
    if (QelAppPublic* app = QelAppCtl::instance())
        app->openFile(pathFromWide(path), nullptr, true);
}

// Reached from the scores menu and from openLaunchTemplate, which works out the id itself. An id
// that insertScoresMenu did not enter in the map does nothing.
void QelWindowCommands::openScoresMenuItem(std::int32_t id)
{
    const auto found = m_menus->m_score_menu_map.find(id);
    if (found == m_menus->m_score_menu_map.end())
        return;
    const ustring path = found->second;
    if (QelAppPublic* app = QelAppCtl::instance())
        app->openFileUntitled(pathFromWide(path));
}

void QelWindowCommands::openLaunchTemplate(std::int32_t action)
{
    const UI_launch_template* chosen = launchTemplateForCommand(action);
    if (chosen == nullptr) {
        // An action that names no launch template counts as a position in the scores menu:
        // ENUM_UI_COMMAND_LST1 itself gives kScoresMenuFirst, the action two above it gives
        // kScoresMenuFirst + 2.
        openScoresMenuItem(kScoresMenuFirst + (action - ENUM_UI_COMMAND_LST1));
        return;
    }
    QelAppPublic* app = QelAppCtl::instance();
    // Tested before the template list and the model are built, since without the application
    // nothing could take the result.
    if (app == nullptr)
        return;
    // A template file of the entry's name takes the place of the built-in
    // ensemble.
    UI_score_list files;
    // A list that cannot be read is no error: the built-in ensemble is used. Names must match
    // exactly, and the first match wins.
    if (files.listTemplates())
        for (const UI_score_list_entry& entry : files.entries())
            if (entry.name == ustring_view(chosen->m_title)) {
                app->openFileUntitled(pathFromWide(entry.path));
                return;
            }
    // Otherwise the new-score template with the ensemble's parts, untitled.
    Core_storage context;
    // A local that ends with this function, so openFile below must be done with the pointer by the
    // time it returns. Declared after context, it is destroyed before it.
    Score_model model;
    const ustring newScore = appServices().supportFolder() + u"/New/NewFile.scrivo";
    // The parts are added only once the file has opened, as || stops at the first failure. Both
    // failures share one report: the log gets the error text, the user a translated message
    // without it.
    if (!openScoreModel(context, pathFromWide(newScore), model, nullptr) ||
        !addInstrumentParts(model, chosen->m_instruments)) {
        logMessage(kLogErrors, u"The template %s could not be made: %s", chosen->m_title, context.errorText().c_str());
        showMessageText(fillPlaceholder(translate(u"The template %1% could not be opened.", "qelscorewindow"),
                                        ustring(chosen->m_title))
                            .c_str());
        return;
    }
    // The model was read from NewFile.scrivo and would otherwise go on naming that file instead of
    // being untitled. Clearing the history keeps the first Undo from taking out the ensemble's
    // parts.
    model.clearFilePath();
    model.clearUndoHistory();
    app->openFile(std::filesystem::path(), &model, false);
}

void QelWindowCommands::openVideoLessons()
{
    const fs::path folder = fs::path(toUtf8(appServices().programFolder()));
    const fs::path program = folder / "Videos" / "Conducting" / "DazoravezaZedazir.exe";
    int error = 0;
    // Not waited for: the child is left to run on its own.
    if (platform::Child_process::start(program.string(), {}, folder, error))
        return;
    const ustring text = u"Problem opening Video Lessons: " + systemErrorText(static_cast<std::uint32_t>(error));
    // Passed as an argument and not as the format, so a percent sign in the system's error text is
    // printed as it stands.
    logMessage(1, u"%s", text.c_str());
    showMessageText(text.c_str());
}

// Every web page command ends here, so an empty address is caught in one place and never reaches
// the shell. The user sees nothing; the log names the page by the narrow text in what.
void QelWindowCommands::openWebPage(const ustring& address, const char* what)
{
    if (address.empty()) {
        logMessage(1, u"No address is set for %S", what);
        return;
    }
    openWithShell(address);
}

void QelWindowCommands::openExpansionStore()
{
    openWebPage(expansionStoreAddress(), "the expansion sounds' store");
}

void QelWindowCommands::openProductLink(std::int32_t index)
{
    openWebPage(productLinkAddress(index), "a product link");
}

void QelWindowCommands::startAudioWorkstation()
{
    // Nothing is shown when none is installed.
    launchArrangio();
}

void QelWindowCommands::showAboutBox()
{
    AppVersionInfo version;
    readAppVersionInfo(version);
    QelAppPublic* app = QelAppCtl::instance();
    platform::window::Window* frame = m_window.frameWindow();
    // Both the application and a frame window are needed to ask for the scale; without either the
    // box is drawn at 1.0. The product name likewise falls back to the one in the version
    // information.
    const float scale =
        app != nullptr && frame != nullptr ? app->dpiScaleForWindow(static_cast<Window_handle>(frame->id())) : 1.0f;
    QelAboutDlg dialog(appServices().supportFolder(), scale, app != nullptr ? app->productName() : version.productName,
                       version.fullVersion);
    // Set before the dialog runs, so that what it opens goes through openWithShell and reaches a
    // replaced opener too.
    dialog.m_open_document = [this](const ustring& path) { openWithShell(path); };
    m_window.dialogs().runCommandDialog(dialog);
}
