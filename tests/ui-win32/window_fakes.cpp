/*
 * Answers the window tests' dialogs from queues the test fills beforehand, and builds the files
 * those tests work on. Each question or file dialog records what it was given, then takes the
 * front entry of its queue. An empty queue adds a test failure and gives the cancelling answer, so
 * the test carries on instead of stopping there. The support folder lays out a temporary tree,
 * registers itself once its paths are set, and undoes both in its destructor.
 */
#include "tests/ui-win32/window_fakes.h"

#include "text/text_convert.h"
#include "ui/prefs/app_preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

Locked_preferences Fake_app::preferences()
{
    return lockedAppPreferences();
}

bool Scripted_prompts::askRecoverChanges(const ustring& recoveredFrom)
{
    // Recorded before the queue is checked, so asked also holds a question that went beyond the
    // script. The prefix tells it from the bare texts askYesNoCancel records.
    asked.push_back(u"recover " + recoveredFrom);
    if (answers.empty()) {
        ADD_FAILURE() << "recovery question beyond the script";
        return false;
    }
    const QelAnswer answer = answers.front();
    answers.pop_front();
    return answer == QelAnswer::Yes;
}

QelAnswer Scripted_prompts::askYesNoCancel(const ustring& text, const ustring& caption)
{
    asked.push_back(text);
    // An unexpected caption fails the test but the question is still answered. askYesNo and
    // askFirstOrSecond come through here too, so the check covers them.
    EXPECT_EQ(toUtf8(caption), "Scrivo");
    if (answers.empty()) {
        ADD_FAILURE() << "question beyond the script: " << toUtf8(text);
        return QelAnswer::Cancel;
    }
    const QelAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

bool Scripted_prompts::askYesNo(const ustring& text, const ustring& caption)
{
    // Draws on the same answers queue as the other questions, so a script lists its answers in the
    // order asked, whatever the kind. No and Cancel both become false.
    return askYesNoCancel(text, caption) == QelAnswer::Yes;
}

void Scripted_prompts::showWarning(const ustring& text, const ustring&)
{
    warnings.push_back(text);
}

void Scripted_prompts::showWarningWithBox(const ustring& text, const ustring& caption, bool& alwaysShow)
{
    // The flag is copied before boxAnswer overwrites it. boxAnswer is not used up: it applies to
    // each later boxed warning until the test resets it.
    boxedWarnings.push_back({text, caption, alwaysShow});
    if (boxAnswer)
        alwaysShow = *boxAnswer;
}

bool Scripted_prompts::chooseSavePath(const TFilter_spec*, const std::filesystem::path& initialPath,
                                      std::filesystem::path& path)
{
    offeredPaths.push_back(initialPath);
    if (savePaths.empty()) {
        ADD_FAILURE() << "save dialog beyond the script";
        return false;
    }
    const std::filesystem::path chosen = savePaths.front();
    savePaths.pop_front();
    // An empty entry is a scripted cancel: it is used up and path keeps its old value. An empty
    // queue is a test failure instead.
    if (chosen.empty())
        return false;
    path = chosen;
    return true;
}

bool Scripted_prompts::chooseOpenPath(const ustring& filterName, const ustring& patterns,
                                      const ustring& defaultExtension, std::filesystem::path& path)
{
    openFilters.push_back(toUtf8(filterName) + "|" + toUtf8(patterns) + "|" + toUtf8(defaultExtension));
    if (openPaths.empty()) {
        ADD_FAILURE() << "open dialog beyond the script";
        return false;
    }
    const std::filesystem::path chosen = openPaths.front();
    openPaths.pop_front();
    if (chosen.empty())
        return false;
    path = chosen;
    return true;
}

bool Scripted_prompts::chooseOpenPaths(const ustring& filterName, const ustring& patterns,
                                       const ustring& defaultExtension, std::vector<std::filesystem::path>& paths)
{
    openFilters.push_back(toUtf8(filterName) + "|" + toUtf8(patterns) + "|" + toUtf8(defaultExtension));
    if (openPathLists.empty()) {
        ADD_FAILURE() << "open dialog beyond the script";
        return false;
    }
    const std::vector<std::filesystem::path> chosen = openPathLists.front();
    openPathLists.pop_front();
    if (chosen.empty())
        return false;
    // Appends, so paths the caller already holds stay in front.
    paths.insert(paths.end(), chosen.begin(), chosen.end());
    return true;
}

bool Scripted_prompts::askFirstOrSecond(const ustring& text, const ustring& caption, const ustring&, const ustring&)
{
    return askYesNoCancel(text, caption) == QelAnswer::Yes;
}

Support_folder::Support_folder()
{
    std::string pattern = (fs::temp_directory_path() / "scrivo-window-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters in place, so it needs the string's
    // own writable buffer, and made points into it.
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
        throw std::runtime_error("mkdtemp failed");
    const fs::path base(made);
    const fs::path resources(SCRIVO_RESOURCES_FOLDER);
    for (const char* folder : {"New", "Templates", "demo", "scratch"})
        fs::create_directories(base / folder);
    fs::copy_file(resources / "New" / "NewFile.scrivo", base / "New" / "NewFile.scrivo");
    fs::copy_file(resources / "demo" / "etude-for-two.scrivo", base / "Templates" / "Lead Sheet.scrivo");
    fs::copy_file(resources / "demo" / "etude-for-two.scrivo", base / "demo" / "etude-for-two.scrivo");
    root = utf8StringToWide(base.string());
    templ = root + u"/Templates/Lead Sheet.scrivo";
    demo = root + u"/demo/etude-for-two.scrivo";
    scratch = root + u"/scratch";
    setAppServices(this);
}

Support_folder::~Support_folder()
{
    setAppServices(nullptr);
    // With an error code remove_all reports a failure instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(toUtf8(root), ignored);
}

void Support_folder::openFileFilters(unit_vector& out) const
{
    const ustring patterns = kFullProductOpenPatterns;
    out.assign(patterns.begin(), patterns.end());
}

ustring Support_folder::scratchCopy(const std::string& name) const
{
    const fs::path target = fs::path(toUtf8(scratch)) / name;
    // Without overwrite_existing a second call with the same name would throw. With it, the
    // earlier copy is replaced and any edits to it are lost.
    fs::copy_file(fs::path(SCRIVO_RESOURCES_FOLDER) / "demo" / "etude-for-two.scrivo", target,
                  fs::copy_options::overwrite_existing);
    return utf8StringToWide(target.string());
}
