/*
 * Builds a locale with a decimal comma by running localedef in a temporary folder, and puts it in
 * force for as long as a CommaNumericScope lives. The build hangs on a function-local static, so
 * it runs at the first use, and its result, good or bad, serves each later scope. setlocale and
 * the environment belong to the whole process, so other threads must not depend on either while a
 * scope is made or destroyed.
 */
#include "tests/text/comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace test_locale {

namespace {

// Names both the folder localedef fills and the locale passed to setlocale; the two must match,
// since the lookup appends the name to LOCPATH.
constexpr const char* kLocaleName = "scrivo_comma";

// Every category copies POSIX except the numbers: decimal comma, point groups.
std::string localeSource()
{
    std::string source;
    for (const char* category : {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_TIME", "LC_MESSAGES"}) {
        source += category;
        source += "\ncopy \"POSIX\"\nEND ";
        source += category;
        source += "\n";
    }
    source += "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n";
    return source;
}

// Runs localedef; its status 1 only reports the categories POSIX leaves out.
bool runLocaledef(const std::filesystem::path& source, const std::filesystem::path& output, std::string& error)
{
    const std::string sourceText = source.string();
    const std::string outputText = output.string();
    // -c makes localedef write its output in spite of warnings. The slash in the output path makes
    // it a plain folder instead of an entry in the system's locale archive.
    const char* argv[] = {"localedef",        "-c",   "-f", "ANSI_X3.4-1968", "-i", sourceText.c_str(),
                          outputText.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "localedef", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "localedef could not be started";
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    // Since status 1 passes, the presence of the numeric file is what shows that the build worked.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 || !std::filesystem::exists(output / "LC_NUMERIC")) {
        error = "localedef did not build the comma locale (is the locales package installed?)";
        return false;
    }
    return true;
}

// The folder that holds the built locale, made once per process and removed at exit.
struct LocaleFolder {
    std::filesystem::path folder;
    std::string error;

    LocaleFolder()
    {
        std::error_code ignored;
        std::string pattern = (std::filesystem::temp_directory_path(ignored) / "scrivo-locale-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            error = "no temporary folder for the locale";
            return;
        }
        folder = pattern;
        const std::filesystem::path source = folder / "comma.src";
        // The temporary stream closes at the end of this statement, so the text is written out
        // before localedef reads it.
        std::ofstream(source) << localeSource();
        // An empty folder is the sign of failure that CommaNumericScope checks.
        if (!runLocaledef(source, folder / kLocaleName, error))
            folder.clear();
    }
    ~LocaleFolder()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

const LocaleFolder& localeFolder()
{
    static const LocaleFolder built;
    return built;
}

}  // namespace

CommaNumericScope::CommaNumericScope()
{
    const LocaleFolder& built = localeFolder();
    if (built.folder.empty()) {
        m_error = built.error;
        return;
    }
    // A null locale only asks for the current name. The result is copied because a later setlocale
    // may overwrite it.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    m_previous = previous != nullptr ? previous : "C";
    // LOCPATH only while the locale loads: other locale names keep their usual search.
    const char* oldPath = std::getenv("LOCPATH");
    // Copied because setenv may replace the value getenv points to. Whether the variable existed
    // is told by oldPath, so one set to empty is restored as empty.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    setenv("LOCPATH", built.folder.c_str(), 1);
    m_active = std::setlocale(LC_NUMERIC, kLocaleName) != nullptr;
    if (oldPath != nullptr)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    if (!m_active)
        m_error = "setlocale refused the built comma locale";
    else if (std::localeconv()->decimal_point[0] != ',')
        m_error = "the built locale has no decimal comma";
}

CommaNumericScope::~CommaNumericScope()
{
    // Checks m_active and not ready(): a locale that loaded but showed no comma has to be undone
    // as well.
    if (m_active)
        std::setlocale(LC_NUMERIC, m_previous.c_str());
}

}  // namespace test_locale
