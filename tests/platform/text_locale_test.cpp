/*
 * Checks that text comparison, search and case mapping give the same answers whatever locale the
 * process runs under. Tables of UTF-16 cases first pin the sort order and the positions found. One
 * test then builds Turkish and Swedish locales, switches the whole process to each and asks the
 * same functions again. BuiltLocales does the building on first use and keeps a failure as text,
 * which the test must look at before it switches. Because setlocale acts on the whole process, the
 * earlier locale is put back before the answers are checked.
 */
#include "platform/text_locale.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

extern char** environ;

namespace {

using platform::TextMatch;

TEST(TextLocale, ComparesByTheRootCollation)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        // The first flag ignores case, the second ignores accents; the default heeds both.
        TextMatch match;
        int expected;
    };
    const Case cases[] = {
        {u"a", u"A", {}, -1},
        {u"a", u"A", {true, false}, 0},
        {u"apple", u"Banana", {}, -1},
        {u"côte", u"cote", {}, 1},
        {u"côte", u"cote", {false, true}, 0},
        {u"Côte", u"cote", {false, true}, 1},
        {u"Côte", u"cote", {true, true}, 0},
        {u"", u"", {}, 0},
        {u"", u"a", {}, -1},
        // Linguistic equivalence: a precomposed letter equals letter and combining mark.
        {u"\u00E9", u"e\u0301", {}, 0},
        {u"\u00F6", u"z", {}, -1},
        {u"\u0131", u"I", {true, false}, 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // Compares the exact value, so the function has to return -1, 0 or 1 and not just a number
        // of the right sign.
        EXPECT_EQ(platform::compareInvariant(c.left, c.right, c.match), c.expected);
    }
}

TEST(TextLocale, FindsByTheRootCollationInBothDirections)
{
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool fromEnd;
        TextMatch match;
        // Index of the first matching UTF-16 unit, or -1 when nothing matches, which includes an
        // empty pattern.
        int expected;
    };
    // In the last two rows the units are e, combining mark, t, é. Searching from the end finds the
    // single é at 3; from the start, the pair at 0 matches the same pattern.
    const Case cases[] = {
        {u"abcb", u"b", false, {}, 1},
        {u"abcb", u"b", true, {}, 3},
        {u"abcb", u"B", false, {}, -1},
        {u"abcb", u"B", false, {true, false}, 1},
        {u"x-y x-y", u"-Y", true, {true, false}, 5},
        {u"ab", u"abc", false, {}, -1},
        {u"", u"a", false, {}, -1},
        {u"a", u"", false, {}, -1},
        {u"Ärger über Öl", u"ÜBER", false, {true, false}, 6},
        {u"Ärger über Öl", u"ÜBER", false, {}, -1},
        {u"e\u0301t\u00E9", u"\u00E9", true, {}, 3},
        {u"e\u0301t\u00E9", u"\u00E9", false, {}, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(platform::findInvariant(c.text, c.pattern, c.fromEnd, c.match), c.expected);
    }
}

// Locales with rules of their own, built from the system's locale sources
// (Debian's locales package) into a private folder once per process: Turkish
// upper-cases i to a dotted capital, Swedish sorts ö after z.
class BuiltLocales {
public:
    // Each name serves three times: up to the dot it is the localedef source, and in full it is
    // both the output folder and the name given to setlocale.
    static constexpr const char* kNames[] = {"tr_TR.UTF-8", "sv_SE.UTF-8"};

    static const BuiltLocales& get()
    {
        // Built at the first call. A failed build is not tried again; later callers see the same
        // error text.
        static const BuiltLocales built;
        return built;
    }
    const std::string& error() const { return m_error; }

    // Switches the whole process to `name`, found in the private folder only.
    bool use(const char* name) const
    {
        // glibc reads LOCPATH while setlocale loads the locale, so it is set just around that
        // call. Left in place, it would also steer the later call that restores the previous
        // locale.
        setenv("LOCPATH", m_folder.path().c_str(), 1);
        const bool loaded = std::setlocale(LC_ALL, name) != nullptr;
        unsetenv("LOCPATH");
        return loaded;
    }

private:
    BuiltLocales() : m_folder("scrivo-locales")
    {
        if (m_folder.path().empty()) {
            m_error = "no temporary folder for the locales";
            return;
        }
        // All children are started first and then waited for, so the builds run side by side.
        std::vector<pid_t> children;
        for (const char* name : kNames) {
            const std::string text(name);
            // "tr_TR.UTF-8" becomes "tr_TR".
            const std::string source = text.substr(0, text.find('.'));
            const std::string output = (m_folder.path() / name).string();
            const char* argv[] = {"localedef", "-i", source.c_str(), "-f", "UTF-8", output.c_str(), nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // Only standard output is silenced; what localedef writes to standard error still
            // reaches the test's log.
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            pid_t child = 0;
            const int spawned = posix_spawnp(&child, "localedef", &actions, nullptr, const_cast<char**>(argv), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0) {
                m_error = "localedef could not be started (install the locales package)";
                // Leaves the loop but not the constructor, so children already started are still
                // waited for below.
                break;
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            // Every child is reaped, but only the first failure is recorded. The number is the raw
            // wait status, so an exit code of 1 appears as 256.
            if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && m_error.empty())
                m_error = "localedef could not build the locales (status " + std::to_string(status) + ")";
        }
    }

    test_support::TempFolder m_folder;
    std::string m_error;
};

TEST(TextLocale, AnswersTheSameWhateverTheProcessLocale)
{
    const BuiltLocales& built = BuiltLocales::get();
    ASSERT_EQ(built.error(), "");
    // Copied into a string because later setlocale calls may overwrite the buffer it returns.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : BuiltLocales::kNames) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(built.use(name));
        // The process's own rules differ from the root's, or the test shows nothing.
        const bool ownRules = std::towupper(static_cast<wint_t>('i')) == 0x130 || std::strcoll("\xC3\xB6", "z") > 0;
        // The answers are only collected while the foreign locale is active. The checks follow the
        // restore, so a failing one cannot leave the process in Turkish or Swedish.
        const int ignoringCase = platform::compareInvariant(u"i", u"I", {true, false});
        const int dotless = platform::compareInvariant(u"\u0131", u"I", {true, false});
        const char16_t upper = platform::unitToUpper(u'i');
        const char16_t lower = platform::unitToLower(u'I');
        const int order = platform::compareInvariant(u"\u00F6", u"z");
        std::setlocale(LC_ALL, previous.c_str());
        EXPECT_TRUE(ownRules);
        EXPECT_EQ(ignoringCase, 0);
        // In Turkish, ı is the small form of I, so a comparison that used the process's rules
        // would call them equal.
        EXPECT_NE(dotless, 0);
        EXPECT_EQ(upper, u'I');
        EXPECT_EQ(lower, u'i');
        // The root order puts ö with o, before z.
        EXPECT_EQ(order, -1);
    }
}

TEST(TextLocale, MapsAndClassifiesUnitByUnit)
{
    EXPECT_EQ(platform::unitToUpper(u'é'), u'É');
    EXPECT_EQ(platform::unitToLower(u'Ω'), u'ω');
    // ß upper-cases to two letters, which a unit cannot hold.
    EXPECT_EQ(platform::unitToUpper(u'ß'), u'ß');
    // Half of a surrogate pair is no character by itself and comes back unchanged.
    EXPECT_EQ(platform::unitToUpper(u'\xDC00'), u'\xDC00');
    EXPECT_TRUE(platform::unitIsAlpha(u'ж'));
    EXPECT_FALSE(platform::unitIsAlpha(u'-'));
    EXPECT_TRUE(platform::unitIsAlphaNumeric(u'9'));
    EXPECT_TRUE(platform::unitIsLower(u'ж'));
    EXPECT_TRUE(platform::unitIsUpper(u'Ж'));
    // The no-break space counts as space here, although glibc's iswspace leaves it out.
    EXPECT_TRUE(platform::unitIsSpace(u'\u00A0'));
    EXPECT_TRUE(platform::unitIsSpace(u'\n'));
    EXPECT_FALSE(platform::unitIsSpace(u'_'));
}

}  // namespace
