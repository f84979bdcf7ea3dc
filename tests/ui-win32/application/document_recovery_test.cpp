/*
 * Runs the document recovery functions against a real temporary folder. A document gets a number,
 * the number gets a folder under the user data, and a registry file records number, path and
 * state. The fixture points the fake services at its own user data folder, which is how the
 * functions under test find their files. Tests that rebuild a document keep to one order: take a
 * number, open the demo, set its recovery folder, write the saved copy, edit, then recover. Other
 * tests put files in place by hand to try damaged, missing or unwritable state.
 */
#include "ui-win32/application/document_recovery.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/model/score_recovery.h"
#include "tests/support/unprivileged_user.h"
#include "tests/util/desktop_fakes.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdlib.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The edit header property is a flag, so value is ignored for it; another property id carries
// value as an unsigned number.
Core_packet control(std::int32_t property_id, std::uint32_t value = 1)
{
    Core_packet packet(PACKET_DELTA_CONTROL);
    if (property_id == PROP_DELTA_EDIT_HEADER)
        packet.setBool(property_id, true);
    else
        packet.setUInt32(property_id, value);
    return packet;
}

// One edit: a "Page text" packet with the text, first in the header.
Core_packet_list pageTextDelta(const ustring& text)
{
    Core_packet page(PACKET_PAGE_TEXT);
    page.setString(PROP_PAGE_TEXT, text);
    // Each applied delta puts its page in front of the pages already there, so after "edit one"
    // and "edit two" the header reads "edit two", "edit one". The expected lists in the tests
    // below are in that order.
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_HEADER));
    delta.pushBack(page);
    return delta;
}

// Collects the page texts in header order, newest edit first. Only texts that begin with "edit "
// count, so a page text that belongs to the demo itself cannot upset a comparison; text given to
// edit() must keep that prefix to be seen.
std::vector<ustring> pageTexts(Score_model& model)
{
    std::vector<ustring> texts;
    Core_packet_list& header = model.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        ustring text;
        // getString answers 0 when it succeeds, and rfind with start position 0 is a plain prefix
        // test.
        if (node->m_packet.type() == PACKET_PAGE_TEXT && node->m_packet.getString(PROP_PAGE_TEXT, text) == 0 &&
            text.rfind(u"edit ", 0) == 0)
            texts.push_back(text);
    }
    return texts;
}

// The framework builds a new fixture for each test, so each starts without a registry and the
// first number given out is 1. Several tests rely on that and compare with fixed numbers.
class DocumentRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-docrefs-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so root can be taken from
        // pattern only after this call. A fatal failure here also keeps the test body from running
        // without a folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        userData = root / "user";
        fs::create_directories(userData);
        services.userData = utf8StringToWide(userData.string());
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code is used so that a folder that can't be removed does not
        // throw out of the clean-up.
        fs::remove_all(root, ignored);
    }

    // The number is written without padding, 7 giving "DocDelta/7", whereas the delta files inside
    // are padded to six digits.
    fs::path folderOf(std::uint32_t number) const { return userData / "DocDelta" / std::to_string(number); }
    fs::path registry() const { return userData / "DocumentRefs.sdocrefs"; }
    // Leaves a file with the single byte "x": enough for checks of existence, but neither a score
    // nor a delta that can be read. The parent folder must exist, because the stream does not make
    // it.
    static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

    // The demo opened as the window opens it, under recovery number n,
    // its saved copy written as the window's set-up writes it.
    void openWithRecovery(Score_model& model, std::uint32_t number)
    {
        Core_storage context;
        // A failed ASSERT in this helper leaves the helper only; the calling test goes on.
        ASSERT_TRUE(openScoreModel(context, utf8StringToWide(demoPath()), model, nullptr));
        // This has to come before the saved copy is written: a model without a recovery number
        // makes writeRecoverySavedCopy return false.
        model.setRecovery(static_cast<std::int32_t>(number), recoveryFolderPath(number));
        ASSERT_TRUE(writeRecoverySavedCopy(model));
    }
    static std::string demoPath() { return std::string(SCRIVO_RESOURCES_FOLDER) + "/demo/etude-for-two.scrivo"; }
    static void edit(Score_model& model, const ustring& text)
    {
        // applyDelta fills the inverse, which then becomes the undo step, as for a real edit. Each
        // call ends with one more delta file in the folder: the first is 000000.sdelta, the third
        // 000002.sdelta.
        Core_packet_list inverse;
        model.applyDelta(pageTextDelta(text), inverse, true);
        model.pushUndo(inverse);
        // The recovery file is written in the background: on disk before
        // the checks look.
        model.finishRecoveryWrites();
    }
    // Rebuilds the number and opens the result.
    bool recoverInto(std::uint32_t number, Score_model& recovered)
    {
        ustring path;
        // On failure the path is not looked at and the recovered model stays as the caller passed
        // it.
        if (!recoverDocument(number, path))
            return false;
        EXPECT_EQ(fs::path(toUtf8(path)), folderOf(number) / "recovered.scrivo");
        Core_storage context;
        return openScoreModel(context, path, recovered, nullptr);
    }

    fs::path root;
    fs::path userData;
    // The functions under test follow userData as it stands at the call: a test that clears it
    // halfway gets number 0 from the next request.
    Fake_app_services services;
};

// Without a registry, loading returns false, yet asking for a number still works and makes both
// the folder and the registry.
TEST_F(DocumentRecoveryTest, FirstRunGivesNumberOneMarkedNew)
{
    Core_packet_list list;
    EXPECT_FALSE(loadDocumentRefs(list));
    EXPECT_EQ(newRecoveryDocument(), 1u);
    EXPECT_TRUE(fs::is_directory(folderOf(1)));
    ASSERT_TRUE(loadDocumentRefs(list));
    ASSERT_EQ(list.count(), 1u);
    const Core_packet& reference = list.firstNode()->m_packet;
    EXPECT_EQ(reference.type(), PACKET_DOCUMENT_REFERENCE);
    std::uint32_t number = 0;
    bool isNew = false;
    // The packet getters return 0 for success, so the result is compared with 0 and the value
    // checked on its own.
    EXPECT_EQ(reference.getUInt32(PROP_DOCREF_LOCAL_ID, number), 0);
    EXPECT_EQ(number, 1u);
    EXPECT_EQ(reference.getBool(PROP_DOCREF_IS_NEW, isNew), 0);
    EXPECT_TRUE(isNew);
    // A new document has no path yet, and the property is left out instead of being stored empty.
    EXPECT_FALSE(reference.hasProperty(PROP_DOCREF_PATH));
    EXPECT_EQ(newRecoveryDocument(), 2u);
}

// A known path gets its old number back and an unknown one takes the next. Song.scrivo takes 1 and
// the new document takes 2, so song.scrivo in lower case becomes 3 and the folder "U" 4; asking
// for song.scrivo again returns 3 and uses up nothing.
TEST_F(DocumentRecoveryTest, PathsMatchElementByElementWithCase)
{
    EXPECT_EQ(recoveryDocumentForPath(u"/home/u/Song.scrivo"), 1u);
    EXPECT_EQ(newRecoveryDocument(), 2u);
    struct Case {
        const char16_t* path;
        std::uint32_t number;
    } cases[] = {
        {u"/home/u/Song.scrivo", 1},  // the same path again
        {u"/home//u/Song.scrivo", 1},  // a doubled separator splits the same
        {u"/home/u/song.scrivo", 3},  // other letter case: a new number
        {u"/home/U/Song.scrivo", 4},  {u"/home/u/song.scrivo", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recoveryDocumentForPath(c.path), c.number) << toUtf8(c.path);
    EXPECT_EQ(documentRefPath(3), u"/home/u/song.scrivo");
    // Three ways to have no path, with the same empty answer: 2 is a document never saved, 0
    // stands for no document, and 9 was never given out.
    EXPECT_EQ(documentRefPath(2), u"");
    EXPECT_EQ(documentRefPath(0), u"");
    EXPECT_EQ(documentRefPath(9), u"");
}

TEST_F(DocumentRecoveryTest, WhatMakesAReferenceRecoverable)
{
    // The rule behind the table: a reference must be open, and must also be forced or have a
    // regular file with the delta extension in any letter case. Closed wins over the rest, so the
    // closed case stays out even with both a delta and the force mark.
    struct Case {
        const char* what;
        bool open;
        bool force;
        const char* file;  // in the folder; a trailing '/' makes a folder
        bool recoverable;
    } cases[] = {
        {"open, no delta, no mark", true, false, nullptr, false},
        {"open with a delta", true, false, "000000.sdelta", true},
        {"delta in capitals", true, false, "000003.SDELTA", true},
        {"forced without a delta", true, true, nullptr, true},
        {"closed with a delta", false, true, "000001.sdelta", false},
        {"a folder named as a delta", true, false, "000002.sdelta/", false},
        {"another extension", true, false, "000002.sdelta.tmp", false},
        {"only a stop file", true, false, "recovery-stopped", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the registry along with the folders starts the numbering again, so each case
        // gets number 1 and no file from the case before.
        fs::remove_all(userData);
        fs::create_directories(userData);
        // This also makes the folder of the number, which the files below are put into.
        const std::uint32_t number = recoveryDocumentForPath(u"/tmp/a.scrivo");
        ASSERT_EQ(number, 1u);
        if (c.file != nullptr) {
            const std::string name = c.file;
            // "000002.sdelta/" loses its slash and becomes a folder with a delta's name.
            if (name.back() == '/')
                fs::create_directories(folderOf(number) / name.substr(0, name.size() - 1));
            else
                touch(folderOf(number) / name);
        }
        setDocumentRefState(number, c.open, c.force);
        EXPECT_EQ(hasRecoverableDocuments(), c.recoverable);
        std::vector<std::uint32_t> numbers;
        // The yes-or-no question and the list must agree, so both are asked in each case.
        recoverableDocuments(numbers);
        EXPECT_EQ(numbers, c.recoverable ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{});
    }
}

TEST_F(DocumentRecoveryTest, ClearingRemovesDeltasAndTheStopOnly)
{
    const std::uint32_t number = newRecoveryDocument();
    // The mixed-case extension checks that clearing recognises the same files as the search for
    // deltas. The saved copy must stay, since a later recovery starts from it.
    for (const char* name : {"000000.sdelta", "000001.SDelta", "recovery-stopped", "saved.scrivo", "notes.txt"})
        touch(folderOf(number) / name);
    EXPECT_TRUE(hasRecoveryDeltas(number));
    clearRecoveryDeltas(number);
    EXPECT_FALSE(hasRecoveryDeltas(number));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folderOf(number)))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"saved.scrivo", "notes.txt"}));
    // Number 0 and a number without a folder have nothing to clear, and the calls must simply
    // return.
    clearRecoveryDeltas(0);
    clearRecoveryDeltas(77);
    EXPECT_FALSE(hasRecoveryDeltas(0));
    EXPECT_FALSE(makeRecoveryFolder(0));
    EXPECT_EQ(recoveryFolderPath(0), u"");
}

// Recovery starts from the saved copy and applies the deltas in number order until one can't be
// read or the stop number is reached. With "1" in the stop file, delta 0 is applied and deltas 1
// and 2 are not, which leaves "edit one". A missing first delta does not end it: 1 and 2 are still
// applied, giving "edit three", "edit two".
TEST_F(DocumentRecoveryTest, RecoveredDocumentHoldsTheEditsUpToADamagedDelta)
{
    struct Case {
        const char* what;
        // What happens to the folder after three edits.
        void (*damage)(const fs::path& folder);
        std::vector<ustring> texts;
    } cases[] = {
        {"every delta", [](const fs::path&) {}, {u"edit three", u"edit two", u"edit one"}},
        {"second delta unreadable",
         [](const fs::path& folder) { std::ofstream(folder / "000001.sdelta", std::ios::trunc) << "<packetlist"; },
         {u"edit one"}},
        {"second delta empty",
         [](const fs::path& folder) { std::ofstream(folder / "000001.sdelta", std::ios::trunc); },
         {u"edit one"}},
        {"stop file at 1",
         [](const fs::path& folder) { std::ofstream(folder / "recovery-stopped") << "1\n"; },
         {u"edit one"}},
        {"first delta gone",
         [](const fs::path& folder) { fs::remove(folder / "000000.sdelta"); },
         {u"edit three", u"edit two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t number = recoveryDocumentForPath(u"/music/etude.scrivo");
        // The path is the same in each case and so is its number. Without this, deltas and the
        // stop file of the case before would still be in the folder.
        clearRecoveryDeltas(number);
        Score_model model;
        openWithRecovery(model, number);
        edit(model, u"edit one");
        edit(model, u"edit two");
        edit(model, u"edit three");
        // Shows that three edits made deltas 0 to 2 and that they are on disk before the damage is
        // done; otherwise a late write could undo it.
        ASSERT_TRUE(fs::exists(folderOf(number) / "000002.sdelta"));
        c.damage(folderOf(number));

        Score_model recovered;
        ASSERT_TRUE(recoverInto(number, recovered));
        EXPECT_EQ(pageTexts(recovered), c.texts);
        EXPECT_EQ(recovered.partCount(), model.partCount());
        // The result is opened from the recovery folder, so it has to carry the path of the
        // document it came from.
        ASSERT_TRUE(recovered.hasRecoveredFrom());
        EXPECT_EQ(recovered.recoveredFrom(), u"/music/etude.scrivo");
        // The saved copy is left as it was.
        Score_model saved;
        Core_storage context;
        ASSERT_TRUE(
            openScoreModel(context, utf8StringToWide((folderOf(number) / "saved.scrivo").string()), saved, nullptr));
        // Edits found here would mean that recovery wrote into its own starting point, and a
        // second recovery would then apply them twice.
        EXPECT_TRUE(pageTexts(saved).empty());
    }
}

TEST_F(DocumentRecoveryTest, DocumentWithoutPathIsRecoveredFromUntitled)
{
    const std::uint32_t number = newRecoveryDocument();
    Score_model model;
    openWithRecovery(model, number);
    edit(model, u"edit one");
    Score_model recovered;
    ASSERT_TRUE(recoverInto(number, recovered));
    // A document without a path gets a fixed name here, not an empty string.
    EXPECT_EQ(recovered.recoveredFrom(), u"Untitled");
    EXPECT_EQ(pageTexts(recovered), std::vector<ustring>{u"edit one"});
}

TEST_F(DocumentRecoveryTest, MissingSavedCopyIsNotRecoveredAndNotOfferedAgain)
{
    const std::uint32_t number = recoveryDocumentForPath(u"/music/gone.scrivo");
    // One byte that is no delta is enough to have the document offered: the search goes by the
    // file's name and kind, not by its content.
    touch(folderOf(number) / "000000.sdelta");
    setDocumentRefState(number, true, false);
    ASSERT_TRUE(hasRecoverableDocuments());
    // What the main thread does at start: the mark goes first.
    setDocumentRefState(number, false, false);
    ustring path;
    EXPECT_FALSE(recoverDocument(number, path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(hasRecoverableDocuments());
    EXPECT_FALSE(recoverDocument(0, path));
    // A saved copy that is no score is no recovery either.
    touch(folderOf(number) / "saved.scrivo");
    EXPECT_FALSE(recoverDocument(number, path));
    // A failed recovery must not leave a result file that could be taken for a recovered document.
    EXPECT_FALSE(fs::exists(folderOf(number) / "recovered.scrivo"));
}

TEST_F(DocumentRecoveryTest, SavedCopyReportsAFailedWrite)
{
    Score_model model;
    EXPECT_FALSE(writeRecoverySavedCopy(model));  // no number
    const std::uint32_t number = newRecoveryDocument();
    Core_storage context;
    ASSERT_TRUE(openScoreModel(context, utf8StringToWide(demoPath()), model, nullptr));
    model.setRecovery(static_cast<std::int32_t>(number), recoveryFolderPath(number));
    // A folder under the file's name makes the write fail for any user, root included, which
    // taking away write permission would not.
    fs::create_directories(folderOf(number) / "saved.scrivo");
    EXPECT_FALSE(writeRecoverySavedCopy(model));
    fs::remove(folderOf(number) / "saved.scrivo");
    EXPECT_TRUE(writeRecoverySavedCopy(model));

    // A save's copy replaces it; a missing source is a failure.
    const fs::path other = root / "other.scrivo";
    fs::copy_file(demoPath(), other);
    EXPECT_TRUE(copySavedForRecovery(utf8StringToWide(other.string()), number));
    // Only the sizes are compared, which is enough to tell that the copy was replaced if the two
    // scores differ in length.
    EXPECT_EQ(fs::file_size(folderOf(number) / "saved.scrivo"), fs::file_size(other));
    EXPECT_FALSE(copySavedForRecovery(utf8StringToWide((root / "none.scrivo").string()), number));
    EXPECT_FALSE(copySavedForRecovery(utf8StringToWide(other.string()), 0));
}

TEST_F(DocumentRecoveryTest, DamagedRegistryReadsAsEmpty)
{
    EXPECT_EQ(recoveryDocumentForPath(u"/a.scrivo"), 1u);
    EXPECT_EQ(recoveryDocumentForPath(u"/b.scrivo"), 2u);
    // An empty file, a packet cut off in the middle, bytes that are no text and a declaration with
    // nothing after it: each gives false and an empty list, and the numbers given before are no
    // longer known.
    for (const char* bytes : {"", "<packetlist><packet type=", "\xff\xfe\x00garbage", "<?xml version=\"1.0\"?>"}) {
        std::ofstream(registry(), std::ios::trunc | std::ios::binary) << bytes;
        Core_packet_list list;
        EXPECT_FALSE(loadDocumentRefs(list));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(documentRefPath(1), u"");
        EXPECT_FALSE(hasRecoverableDocuments());
    }
    // The next change writes only what it added; the folders stay.
    EXPECT_EQ(recoveryDocumentForPath(u"/c.scrivo"), 1u);
    Core_packet_list list;
    ASSERT_TRUE(loadDocumentRefs(list));
    // Numbering restarts with the empty list, so /c.scrivo now has the number that /a.scrivo had.
    // Folder 2 is still there although no reference names it.
    EXPECT_EQ(list.count(), 1u);
    EXPECT_TRUE(fs::is_directory(folderOf(2)));
}

TEST_F(DocumentRecoveryTest, ReadOnlyRegistryIsStillWritten)
{
    EXPECT_EQ(newRecoveryDocument(), 1u);
    fs::permissions(registry(), fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_EQ(newRecoveryDocument(), 2u);
    // This can be 3 only if the call before got its entry into the read-only file.
    EXPECT_EQ(newRecoveryDocument(), 3u);
}

TEST_F(DocumentRecoveryTest, NoUserDataFolderWritesNothingUntilTheFirstNumber)
{
    fs::remove_all(userData);
    Core_packet_list list;
    EXPECT_FALSE(loadDocumentRefs(list));
    // Neither saving a list nor setting the state of an unknown number makes the data folder;
    // asking for a number does.
    EXPECT_FALSE(saveDocumentRefs(list));
    setDocumentRefState(1, true, true);
    EXPECT_FALSE(fs::exists(userData));
    EXPECT_EQ(newRecoveryDocument(), 1u);
    EXPECT_TRUE(fs::is_directory(folderOf(1)));
    EXPECT_TRUE(fs::is_regular_file(registry()));

    // No user data folder known at all: no recovery.
    services.userData.clear();
    EXPECT_EQ(newRecoveryDocument(), 0u);
    EXPECT_EQ(recoveryDocumentForPath(u"/a.scrivo"), 0u);
    EXPECT_FALSE(hasRecoverableDocuments());
}

TEST_F(DocumentRecoveryTest, UnmakeableFolderGivesNoNumberAndWritesNothing)
{
    touch(userData / "DocDelta");  // a file where the folders go
    EXPECT_EQ(newRecoveryDocument(), 0u);
    EXPECT_EQ(recoveryDocumentForPath(u"/a.scrivo"), 0u);
    // A number is recorded only if its folder could be made, so the registry never gets an entry
    // without a place for its files.
    EXPECT_FALSE(fs::exists(registry()));
}

TEST_F(DocumentRecoveryTest, ThreadsNeverShareANumber)
{
    constexpr int kThreads = 6;
    constexpr int kEach = 8;
    // Sized before the threads start: each thread appends to its own element, so the results need
    // no lock.
    std::vector<std::vector<std::uint32_t>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&got, t] {
            for (int i = 0; i < kEach; ++i) {
                // Even rounds take a new document and odd rounds a path that no other thread uses,
                // so each of the 6 x 8 = 48 calls must give a number of its own.
                if (i % 2 == 0)
                    got[t].push_back(newRecoveryDocument());
                else
                    got[t].push_back(recoveryDocumentForPath(
                        utf8StringToWide("/t" + std::to_string(t) + "/" + std::to_string(i) + ".scrivo")));
                // Changing the state rewrites the registry as well, so an entry lost between one
                // thread's read and its write would show in the count below.
                setDocumentRefState(got[t].back(), true, false);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::uint32_t> numbers;
    for (const auto& list : got)
        numbers.insert(list.begin(), list.end());
    EXPECT_EQ(numbers.size(), std::size_t(kThreads * kEach));
    EXPECT_EQ(numbers.count(0), 0u);
    Core_packet_list list;
    ASSERT_TRUE(loadDocumentRefs(list));
    EXPECT_EQ(list.count(), std::size_t(kThreads * kEach));
    // 48 different numbers, none of them 0 and the highest 48, means that none was skipped.
    EXPECT_EQ(highestDocumentNumber(list), std::uint32_t(kThreads * kEach));
}

// Owner-only modes of the folder and of everything below it.
void expectOwnerOnly(const fs::path& folder)
{
    const auto check = [](const fs::path& path) {
        struct stat info {};
        // The ASSERT ends this one check, not the walk over the folder. lstat looks at a link
        // itself and not at what it points to.
        ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
        // The mask 077 covers the group and the other users: mode 0604 leaves 04 and fails, 0600
        // leaves 0.
        EXPECT_EQ(info.st_mode & 077, 0u) << path << " is open to others";
    };
    // The iterator below yields what is inside the folder but not the folder itself.
    check(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        check(entry.path());
}

TEST_F(DocumentRecoveryTest, RecoveryFilesAreOwnerOnlyAndMendedWhenWider)
{
    // As an earlier run left them: an open data folder, a readable registry
    // and saved copy.
    const fs::perms wide = fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(root, wide);
    fs::permissions(userData, wide);
    // The byte in this registry is no packet list, so it reads as empty and the document below
    // gets number 1, not 8.
    touch(registry());
    fs::create_directories(folderOf(7));
    touch(folderOf(7) / "saved.scrivo");
    fs::permissions(registry(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::permissions(folderOf(7) / "saved.scrivo", fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(folderOf(7), wide);

    const std::uint32_t number = recoveryDocumentForPath(u"/scores/private.scrivo");
    ASSERT_NE(number, 0u);
    // Folder 7 is not the folder of the document recovered here, so it gets a call of its own,
    // which must also mend the saved copy already lying in it.
    ASSERT_TRUE(makeRecoveryFolder(7));
    Score_model model;
    openWithRecovery(model, number);
    edit(model, u"edit 1");
    ustring recovered;
    ASSERT_TRUE(recoverDocument(number, recovered));
    ASSERT_TRUE(hasRecoveryDeltas(number));
    expectOwnerOnly(userData);

    // Taking on another user needs root. The mode checks above have run by now, and a failure
    // among them still counts.
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: the modes are owner-only, but no second user could try to read the files";
    // The fixture's root stays open to others: only the data folder's own
    // modes keep the second user out.
    const std::vector<fs::path> files = {registry(), folderOf(number) / "saved.scrivo",
                                         folderOf(number) / "recovered.scrivo", folderOf(7) / "saved.scrivo"};
    test_support::runAsUnprivileged([this, &files] {
        for (const fs::path& file : files)
            EXPECT_FALSE(std::ifstream(file).is_open()) << file << " opened by another user";
        std::error_code error;
        // With the error code, a refused listing is reported as a value to check instead of an
        // exception.
        fs::directory_iterator listing(userData, error);
        EXPECT_TRUE(error) << "another user listed the data folder";
    });
}

}  // namespace
