/*
 * Lists the score files of the program's and the user's folders as sorted, numbered entries. Each
 * listing picks a folder and a test on stem and extension, and listFolder does the rest: it clears
 * the list, walks the folder through a replaceable function, keeps the names that pass, sorts them
 * and numbers them from 1. The demo listing then drops duplicates and numbers again. The walk
 * function is the one piece of state shared between lists; the entries belong to each list.
 */
#include "util/ui_score_list.h"

#include "text/text_convert.h"
#include "util/app_services.h"
#include "util/app_thread_win.h"
#include "util/log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cwctype>
#include <filesystem>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Lower-cases with the global locale's wide classification, unit by unit.
ustring scoreListLowered(ustring_view text)
{
    ustring lowered(text);
    for (char16_t& c : lowered)
        c = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
    return lowered;
}

ustring joinScoreFolder(const ustring& folder, ustring_view name)
{
    ustring path = folder;
    // Adds a slash only where one is needed: "/a" and "/a/" both give "/a/x", and an empty folder
    // gives the bare name.
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    path += name;
    return path;
}

bool walkScoreFolderOnDisk(const ustring& folder, std::vector<ustring>& names, ustring& errorText)
{
    std::error_code ec;
    fs::directory_iterator walk(fs::path(toUtf8(folder)), ec);
    // Failures of opening or stepping arrive in ec, not as exceptions, and end the loop; names
    // read until then stay in the vector.
    for (; !ec && walk != fs::directory_iterator(); walk.increment(ec)) {
        ustring name;
        if (!utf8ToWide(walk->path().filename().string(), name)) {
            // A name that is no UTF-8 cannot become the program's text.
            errorText = systemErrorText(EILSEQ);
            return false;
        }
        names.push_back(std::move(name));
    }
    if (ec) {
        errorText = utf8StringToWide(ec.message());
        return false;
    }
    return true;
}

// Relaxed order is enough for its loads and stores, since the pointer to a function is all that is
// handed over.
std::atomic<Score_folder_walk> g_scoreFolderWalk{&walkScoreFolderOnDisk};

bool isTemplateExtension(ustring_view, ustring_view lowerExtension)
{
    // Lower-case literals suffice because listFolder lowers the extension before it calls a test.
    return lowerExtension == u".cond" || lowerExtension == u".scrivo" || lowerExtension == u".plek";
}

bool isDrumLibraryExtension(ustring_view, ustring_view lowerExtension)
{
    return lowerExtension == u".scrivo";
}

// One of the variant's patterns is "*" and the extension, whole.
bool isOpenableScore(ustring_view stem, ustring_view lowerExtension)
{
    // The extension includes its dot, so at least three units must follow it: ".ab" is refused,
    // ".abc" goes on to the patterns.
    if (stem.empty() || lowerExtension.size() < 4)
        return false;
    unit_vector units;
    appServices().openFileFilters(units);
    ustring patterns;
    utf16UnitsToWide(units, patterns);
    const ustring wanted = u"*" + ustring(lowerExtension);
    std::size_t start = 0;
    while (start <= patterns.size()) {
        // The last pattern has no semicolon, so its end is the text's size. With "*.abc;*.xyz" the
        // pieces are 0 to 5 and 6 to 11; start then becomes 12, past the size of 11, and the loop
        // ends.
        const std::size_t end = std::min(patterns.find(u';', start), patterns.size());
        if (ustring_view(patterns).substr(start, end - start) == wanted)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

ustring scoresFolder()
{
    return joinScoreFolder(appServices().supportFolder(), u"Scores");
}

ustring templatesFolder()
{
    return joinScoreFolder(appServices().supportFolder(), u"Templates");
}

ustring drumLibraryFolder()
{
    return joinScoreFolder(appServices().supportFolder(), u"DrumLibrary");
}

ustring demosFolder()
{
    // The demo scores the program ships, as the demo generator writes them.
    return joinScoreFolder(appServices().supportFolder(), u"demo");
}

ustring userScoresFolder()
{
    const ustring root = appServices().userDataFolder();
    // Without this case an empty root would give the relative path "Scores", which depends on the
    // working folder.
    return root.empty() ? ustring() : joinScoreFolder(root, u"Scores");
}

bool UI_score_list_entry::lessByName(const UI_score_list_entry& other) const
{
    // Both sides are lowered so that "alpha" comes before "Beta"; compared as they stand, every
    // capital A to Z would sort before the small letters.
    const ustring mine = scoreListLowered(name);
    const ustring theirs = scoreListLowered(other.name);
    // char16_t compares as an unsigned 16-bit number.
    return mine < theirs;
}

bool UI_score_list::listTemplates()
{
    return listFolder(templatesFolder(), &isTemplateExtension);
}

bool UI_score_list::listDemos()
{
    if (!listFolder(demosFolder(), &isTemplateExtension))
        return false;
    // A demo also shipped in the XML storage format ("name.xml.scrivo") is
    // the same score: it is listed once, by its own name.
    std::set<ustring> names;
    // Gathered in full before anything is removed, so a twin is recognised wherever it stands in
    // the list.
    for (const UI_score_list_entry& entry : m_entries)
        names.insert(entry.name);
    constexpr std::u16string_view kXmlTwin = u".xml";
    m_entries.remove_if([&](const UI_score_list_entry& entry) {
        const ustring_view name = entry.name;
        // With "Waltz" listed, "Waltz.xml" is dropped; without it, "Waltz.xml" stays. The size
        // must exceed the suffix, so a name that is just ".xml" is never cut to nothing. The
        // suffix matches in either case, the rest of the name only exactly.
        return name.size() > kXmlTwin.size() &&
               scoreListLowered(name.substr(name.size() - kXmlTwin.size())) == kXmlTwin &&
               names.count(ustring(name.substr(0, name.size() - kXmlTwin.size()))) != 0;
    });
    // Numbered again because the removal may have left gaps.
    std::int32_t number = 0;
    for (UI_score_list_entry& entry : m_entries)
        entry.number = ++number;
    return !m_entries.empty();
}

bool UI_score_list::listDrumLibrary()
{
    return listFolder(drumLibraryFolder(), &isDrumLibraryExtension);
}

bool listTemplateScores(UI_score_list& list)
{
    return list.listFolder(scoresFolder(), &isOpenableScore);
}

bool listUserScores(UI_score_list& list)
{
    const ustring folder = userScoresFolder();
    if (folder.empty()) {
        // The list may hold an earlier listing, which must not outlive a false answer here.
        list.clear();
        return false;
    }
    return list.listFolder(folder, &isOpenableScore);
}

bool UI_score_list::listFolder(const ustring& folder, File_test takes)
{
    clear();
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(toUtf8(folder)), ec);
    // A folder that is missing or cannot be examined gives an empty list and no log line; only a
    // failed walk is logged.
    if (ec || !fs::exists(status))
        return false;

    std::vector<ustring> names;
    ustring errorText;
    const bool walked = g_scoreFolderWalk.load(std::memory_order_relaxed)(folder, names, errorText);
    for (const ustring& fileName : names) {
        // The last dot divides the name: "Song.v2.plek" gives "Song.v2" and ".plek". With no dot,
        // npos makes the stem the whole name and the extension is empty.
        const std::size_t dot = fileName.rfind(u'.');
        const ustring_view stem = ustring_view(fileName).substr(0, dot);
        const ustring extension =
            dot == ustring::npos ? ustring() : scoreListLowered(ustring_view(fileName).substr(dot));
        if (!takes(stem, extension))
            continue;
        UI_score_list_entry entry;
        entry.name = ustring(stem);
        entry.path = joinScoreFolder(folder, fileName);
        m_entries.push_back(std::move(entry));
    }
    // Names gathered before the failure have already become entries; they stay, unsorted, although
    // the answer is false.
    if (!walked) {
        logMessage(kLogErrors, u"UI: error accessing directory '%s' (%s)", folder.c_str(), errorText.c_str());
        return false;
    }
    // std::list::sort is a stable merge sort: equal names keep their walk order.
    m_entries.sort([](const UI_score_list_entry& a, const UI_score_list_entry& b) { return a.lessByName(b); });
    std::int32_t number = 0;
    for (UI_score_list_entry& entry : m_entries)
        entry.number = ++number;
    return !m_entries.empty();
}

UI_score_list_entry UI_score_list::first() const
{
    return m_entries.empty() ? UI_score_list_entry() : m_entries.front();
}

// Searches by the stored number, not by position, because the two differ once an entry has been
// removed. An unknown number gives a default entry.
UI_score_list_entry UI_score_list::entryByNumber(std::int32_t number) const
{
    for (const UI_score_list_entry& entry : m_entries)
        if (entry.number == number)
            return entry;
    return UI_score_list_entry();
}

void UI_score_list::removeByNumber(std::int32_t number)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->number == number) {
            // The other entries keep their numbers: after 2 is removed from 1, 2, 3, number 3
            // still finds the same score. The loop must stop here, as the iterator is no longer
            // valid.
            m_entries.erase(it);
            return;
        }
    }
}

void UI_score_list::clear()
{
    m_entries.clear();
}

void setScoreFolderWalk(Score_folder_walk walk)
{
    // Null brings back the disk walk, so listFolder can call the loaded pointer without a test.
    g_scoreFolderWalk.store(walk != nullptr ? walk : &walkScoreFolderOnDisk, std::memory_order_relaxed);
}
