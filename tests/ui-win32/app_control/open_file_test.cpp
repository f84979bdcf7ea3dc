// Where openFile sends a document: the window that shows it, an empty
// window, a window with an untouched new score, or a new window thread;
// documents in memory through the pending list; sound packs never to a
// window.
#include "platform/crash_log.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "score/model/score_model.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/ui-win32/application/qelappctl_test_access.h"
#include "text/text_convert.h"
#include "ui-win32/app_control/instance_handoff.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/qelappctl.h"
#include "ui/services/ui_rezu.h"
#include "util/path_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Registers recording windows with a QelAppCtl made for the test, calls its open functions, and
// compares what arrived with expected lists of Routed entries. Route_window reports a fixed state
// and appends sends, posts and hand-overs to one log, so the order between the three kinds is
// checked as well. An open that no registered window takes appears as a queued thread message,
// which the tests fetch with takeThreadMessage. Scores already in memory go through the pending
// list and are taken out with takePendingDocument. The later tests cover the path, quote, reason
// and sound pack helpers on real files in temporary folders.
struct Routed {
    char kind;  // 's' sent, 'p' posted, 'h' a path handed over (wParam: take the pending document)
    std::uint32_t message;
    std::uint64_t wParam;
    ustring text;
    bool operator==(const Routed&) const = default;
};

// A window in a given state that records what reaches it.
class Route_window final : public QelAppWindow {
public:
    // The state stays as given for the window's whole life: a pristine window that has been sent
    // kMsgCloseDocument still reports itself as pristine, and an empty one stays empty after a
    // hand-over. Tests that open twice rely on this.
    Route_window(Window_handle frame, QelWindowState state) : m_frame(frame), m_state(std::move(state)) {}
    void postMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t) override
    {
        log.push_back({'p', message, wParam, {}});
    }
    void sendMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t) override
    {
        log.push_back({'s', message, wParam, {}});
    }
    // The log gets the display text, so that a hand-over can be compared together with the
    // messages around it. The path itself is kept apart in handed, for names that do not survive
    // the conversion to text. The message field stays 0 because equality compares all four fields
    // of an entry.
    void handOverOpen(const std::filesystem::path& path, bool takePending) override
    {
        log.push_back({'h', 0, takePending ? 1u : 0u, pathDisplayText(path)});
        handed.push_back(path);
    }
    // A pristine new score counts as occupied here, because pristine() sets hasDocument; only
    // windowState() tells it apart from a window in use.
    bool isOccupied() const override { return m_state.hasDocument || m_state.pendingOpen; }
    QelWindowState windowState() const override { return m_state; }
    Window_handle frameWindow() const override { return m_frame; }
    // Counts the calls and reports success. Being brought forward leaves no trace in the log, so
    // tests check fronted separately.
    bool bringToFront() override
    {
        ++fronted;
        return true;
    }
    QelMenu* fileMenu() override { return nullptr; }

    std::vector<Routed> log;
    // The handed-over paths with their bytes.
    std::vector<std::filesystem::path> handed;
    int fronted = 0;

private:
    Window_handle m_frame;
    QelWindowState m_state;
};

// A window in real use: it has a document with a path, and the pristine flag is not set.
QelWindowState shows(const ustring& path)
{
    QelWindowState state;
    state.hasDocument = true;
    state.path = path;
    return state;
}

// No path is set, so an untouched score matches no file; hasDocument alone would make it look
// busy.
QelWindowState pristine()
{
    QelWindowState state;
    state.hasDocument = true;
    state.pristine = true;
    return state;
}

// No document yet, but an open is on its way. Apart from pendingOpen this state equals that of an
// empty window.
QelWindowState waiting()
{
    QelWindowState state;
    state.pendingOpen = true;
    return state;
}

TEST(OpenFile, RoutesToTheShowingEmptyPristineOrANewWindow)
{
    // The path must be handed over before the message is posted, so that it is already there when
    // the window handles kMsgOpenHandedOver. Both entries carry 0: no pending document, and not an
    // untitled open.
    const std::vector<Routed> handOver = {{'h', 0, 0, u"/m/b.scrivo"}, {'p', kMsgOpenHandedOver, 0, {}}};
    // For a pristine window the untouched score is closed first, by a send and not a post; then
    // the steps are the same as for an empty window.
    const std::vector<Routed> reuse = {
        {'s', kMsgCloseDocument, 2, {}}, {'h', 0, 0, u"/m/b.scrivo"}, {'p', kMsgOpenHandedOver, 0, {}}};
    struct Case {
        const char* name;
        ustring path;
        bool newWindow;
        QelWindowState other;
        // What reaches the other window; nothing means a new window thread.
        std::vector<Routed> routed;
        int fronted;
    };
    // The empty window and the forced row differ only in newWindow: with false the path is handed
    // to the window, with true the same free window is passed over and a thread message is queued.
    const Case cases[] = {
        {"shown", u"/m/a.scrivo", false, pristine(), {}, 0},
        {"shown, quoted as a second start hands it", u"\"/m/a.scrivo\"", false, pristine(), {}, 0},
        {"an empty window", u"/m/b.scrivo", false, QelWindowState{}, handOver, 1},
        {"a pristine new score", u"/m/b.scrivo", false, pristine(), reuse, 1},
        {"a window with something waiting is not free", u"/m/b.scrivo", false, waiting(), {}, 0},
        {"every window busy", u"/m/b.scrivo", false, shows(u"/m/c.scrivo"), {}, 0},
        {"forced into a new window", u"/m/b.scrivo", true, QelWindowState{}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelAppCtl app;
        Route_window showing(1, shows(u"/m/a.scrivo"));
        Route_window other(2, c.other);
        app.registerWindow(&showing);
        app.registerWindow(&other);
        EXPECT_TRUE(app.openFile(c.path, nullptr, c.newWindow));
        // Derived from the path and not from the routed list, which is empty both for a shown file
        // and for a new window. The quoted spelling contains a.scrivo as well, so the first two
        // rows expect the showing window to come forward.
        const bool toShowing = c.path.find(u"a.scrivo") != ustring::npos;
        EXPECT_EQ(showing.fronted, toShowing ? 1 : 0);
        // Even when it shows the file, this window gets no message and no hand-over; it is only
        // brought to the front.
        EXPECT_TRUE(showing.log.empty());
        EXPECT_EQ(other.log, c.routed);
        EXPECT_EQ(other.fronted, c.fronted);
        QelThreadMessage queued;
        // With every window busy, /m/b.scrivo is not the shown file and routed is empty, so a
        // thread message must be waiting. For the shown rows routed is empty too, but toShowing
        // rules the message out.
        const bool newThread = !toShowing && c.routed.empty();
        // Takes the message off the queue, and also proves that nothing is queued in the rows
        // where a window took the file. The fields below are only meaningful after a successful
        // take.
        ASSERT_EQ(app.takeThreadMessage(queued), newThread);
        if (newThread) {
            EXPECT_EQ(queued.message, kMsgOpenInNewWindow);
            EXPECT_EQ(queued.wParam, 0u);
            EXPECT_EQ(queued.text, u"/m/b.scrivo");
        }
    }
}

// A name with a byte that is no UTF-8 reaches a free window, or a new
// window thread, with its bytes; a window showing it is brought forward.
TEST(OpenFile, ANameThatIsNotUtf8KeepsItsBytesOnEveryRoute)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrivo-bytes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The byte 0xff occurs in no valid UTF-8 text. The hex escape ends at the dot, which is no hex
    // digit, and the path takes the bytes of the string unchanged on this platform.
    const std::filesystem::path odd = folder / std::string("tune-\xff.scrivo");
    std::ofstream(odd) << "x";
    {
        QelAppCtl app;
        Route_window free(1, QelWindowState{});
        app.registerWindow(&free);
        // Passes the path itself and not a ustring, so no text conversion comes between the file's
        // name and the window.
        EXPECT_TRUE(app.openFile(odd, nullptr, false));
        EXPECT_EQ(free.handed, std::vector<std::filesystem::path>{odd});
        // The window still reports itself as empty after the first open, so newWindow has to be
        // true to reach the thread route.
        EXPECT_TRUE(app.openFile(odd, nullptr, true));
        QelThreadMessage queued;
        ASSERT_TRUE(app.takeThreadMessage(queued));
        EXPECT_EQ(queued.message, kMsgOpenInNewWindow);
        // Compares path and not text: this is the field that brings the exact bytes to the new
        // window thread.
        EXPECT_EQ(queued.path, odd);
    }
    {
        QelAppCtl app;
        QelWindowState showingOdd;
        showingOdd.hasDocument = true;
        // Set from the path and not through shows(), which takes text, so that the comparison with
        // the opened file has the odd byte on both sides.
        showingOdd.path = odd;
        Route_window showing(1, showingOdd);
        app.registerWindow(&showing);
        EXPECT_TRUE(app.openFile(odd, nullptr, false));
        EXPECT_EQ(showing.fronted, 1);
        EXPECT_TRUE(showing.handed.empty());
        QelThreadMessage queued;
        EXPECT_FALSE(app.takeThreadMessage(queued));
    }
    std::filesystem::remove_all(folder);
}

// An untitled copy is a new document: never the window that shows the file.
TEST(OpenFile, AnUntitledOpenHandsTheFlagOverAndNeverReusesTheShowingWindow)
{
    // The untitled flag is the 1 in the posted message. The 0 in the hand-over entry is a
    // different flag, takePending: the document still comes from the path and not from the pending
    // list.
    const std::vector<Routed> handOver = {{'h', 0, 0, u"/m/a.scrivo"}, {'p', kMsgOpenHandedOver, 1, {}}};
    const std::vector<Routed> reuse = {
        {'s', kMsgCloseDocument, 2, {}}, {'h', 0, 0, u"/m/a.scrivo"}, {'p', kMsgOpenHandedOver, 1, {}}};
    struct Case {
        const char* name;
        QelWindowState other;
        std::vector<Routed> routed;
    };
    const Case cases[] = {
        {"an empty window", QelWindowState{}, handOver},
        {"a pristine new score", pristine(), reuse},
        {"every window busy", shows(u"/m/c.scrivo"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelAppCtl app;
        Route_window showing(1, shows(u"/m/a.scrivo"));
        Route_window other(2, c.other);
        app.registerWindow(&showing);
        app.registerWindow(&other);
        // The showing window has exactly this path, so a plain openFile would bring it forward;
        // here it must stay untouched while the open goes elsewhere.
        EXPECT_TRUE(app.openFileUntitled(u"/m/a.scrivo"));
        EXPECT_EQ(showing.fronted, 0);
        EXPECT_TRUE(showing.log.empty());
        EXPECT_EQ(other.log, c.routed);
        QelThreadMessage queued;
        // An empty routed list is enough to expect a new thread here, without the toShowing test
        // of the plain open, because the showing window never takes an untitled open.
        ASSERT_EQ(app.takeThreadMessage(queued), c.routed.empty());
        if (c.routed.empty()) {
            EXPECT_EQ(queued.message, kMsgOpenInNewWindow);
            // The new thread learns from wParam that the open is untitled; the path travels in
            // text as usual.
            EXPECT_EQ(queued.wParam, kNewWindowUntitled);
            EXPECT_EQ(queued.text, u"/m/a.scrivo");
        }
    }
}

TEST(OpenFile, EmptyPathWithNoFreeWindowStartsANewUntitledWindow)
{
    QelAppCtl app;
    // With a file name this window would be closed and reused, as the pristine row of the first
    // test shows. An empty path asks for a new score, which the window already has.
    Route_window busy(1, pristine());
    app.registerWindow(&busy);
    // An untouched new score is not replaced by another new one.
    EXPECT_TRUE(app.openFile(u"", nullptr, false));
    EXPECT_TRUE(busy.log.empty());
    QelThreadMessage queued;
    ASSERT_TRUE(app.takeThreadMessage(queued));
    EXPECT_EQ(queued.message, kMsgOpenInNewWindow);
    EXPECT_EQ(queued.text, u"");
}

TEST(OpenFile, ImportsTravelThroughThePendingListEvenWhenTheirFileIsShown)
{
    QelAppCtl app;
    Route_window showing(1, shows(u"/m/a.scrivo"));
    app.registerWindow(&showing);
    Score_model imported;
    // A non-null model with an empty path is an open from memory. The document is put on the
    // pending list, and what goes to the window or thread is only the notice to fetch it.
    EXPECT_TRUE(app.openFile(u"", &imported, false));
    EXPECT_EQ(QelAppCtl_test_access::pendingDocumentCount(app), 1u);
    QelThreadMessage queued;
    ASSERT_TRUE(app.takeThreadMessage(queued));
    EXPECT_EQ(queued.message, kMsgOpenInNewWindow);
    // The 1 tells the new window thread to take the pending document; an open by path carries 0
    // here.
    EXPECT_EQ(queued.wParam, 1u);
    EXPECT_EQ(showing.fronted, 0);

    // A pristine window takes it with the pending flag.
    Route_window fresh(2, pristine());
    app.registerWindow(&fresh);
    EXPECT_TRUE(app.openFile(u"", &imported, false));
    // Three entries as for any reused pristine window: close at index 0, hand-over at 1, post at
    // 2. The hand-over is the one that carries the pending flag.
    ASSERT_EQ(fresh.log.size(), 3u);
    EXPECT_EQ(fresh.log[1].kind, 'h');
    EXPECT_EQ(fresh.log[1].wParam, 1u);

    Score_model taken;
    std::vector<ustring> warnings;
    // The two opens above added two documents, and the recording windows only log, so both are
    // still waiting. Two takes succeed and the third finds the list empty.
    EXPECT_TRUE(app.takePendingDocument(taken, warnings));
    EXPECT_TRUE(app.takePendingDocument(taken, warnings));
    EXPECT_FALSE(app.takePendingDocument(taken, warnings));
}

TEST(OpenFile, PendingDocumentsAreAppendedAndTakenFromManyThreads)
{
    QelAppCtl app;
    Score_model model;
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    // Shared between the reader, which counts here, and the final check after the joins.
    std::atomic<int> taken{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&] {
            // With newWindow true and no window registered, each call puts one document on the
            // pending list, so four writers with 50 calls add 200.
            for (int i = 0; i < kEach; ++i)
                app.openFile(u"", &model, true);
        });
    std::thread reader([&] {
        Score_model out;
        std::vector<ustring> warnings;
        // A take that finds the list empty returns false and is tried again, since the reader may
        // be faster than the writers. The loop ends after 4 * 50 = 200 successful takes.
        while (taken.load() < kThreads * kEach)
            if (app.takePendingDocument(out, warnings))
                ++taken;
    });
    // The threads hold references to the locals of this test, so all of them must be joined before
    // the test returns.
    for (std::thread& writer : writers)
        writer.join();
    reader.join();
    EXPECT_EQ(taken.load(), kThreads * kEach);
    // The reader stops at 200, so an empty list here shows that no document was added twice.
    EXPECT_EQ(QelAppCtl_test_access::pendingDocumentCount(app), 0u);
}

TEST(OpenFile, ASoundPackNeverOpensAWindowAndCancellingChangesNothing)
{
    QelAppCtl app;
    Route_window empty(1, QelWindowState{});
    app.registerWindow(&empty);
    // No display on this thread: the question cannot be asked, which counts
    // as Cancel.
    EXPECT_TRUE(app.openFile(u"\"/downloads/Strings.rezu\"", nullptr, false));
    // This window is free and would take any ordinary file, so an empty log shows that the pack
    // was turned aside before a window was chosen. The quotes did not hide the extension, and
    // openFile still returned true.
    EXPECT_TRUE(empty.log.empty());
    EXPECT_EQ(empty.fronted, 0);
    QelThreadMessage queued;
    EXPECT_FALSE(app.takeThreadMessage(queued));
    EXPECT_FALSE(app.isInstallingSoundPack());
    // Only the exact extension is a sound pack.
    EXPECT_TRUE(app.openFile(u"/downloads/Strings.REZU", nullptr, false));
    // In capitals the extension is treated as that of an ordinary document: one hand-over and one
    // post to the empty window make two entries.
    EXPECT_EQ(empty.log.size(), 2u);
}

TEST(OpenFile, OnlyFilesOpenNeverAPipeOrAFolder)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrivo-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path pipe = folder / "pipe.scrivo";
    // Opening a FIFO for reading normally blocks until something opens it for writing, so the
    // refusal has to come from the file's type and not from an attempt to read. The .scrivo ending
    // makes sure that the name is not what gets it refused.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    QelAppCtl app;
    Route_window empty(1, QelWindowState{});
    app.registerWindow(&empty);
    for (const std::filesystem::path& path : {pipe, folder}) {
        SCOPED_TRACE(path.string());
        // The window is free and no new window is asked for, so only the type of the path can stop
        // the open. The result is false, and neither the window nor the thread queue hears of it.
        EXPECT_FALSE(app.openFile(utf8StringToWide(path.string()), nullptr, false));
        EXPECT_TRUE(empty.log.empty());
        QelThreadMessage queued;
        EXPECT_FALSE(app.takeThreadMessage(queued));
    }
    std::filesystem::remove_all(folder);
}

TEST(OpenFile, WhatIsNoFileIsNamedWithTheReason)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrivo-reason-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path pipe = folder / "pipe.mid";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path file = folder / "a.scrivo";
    std::ofstream(file) << "x";
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    // Only something that exists and is not a file gets a reason. A regular file gives an empty
    // text, and so does a missing one: its absence is not reported by this function.
    const Case cases[] = {
        {folder, "It is a folder, not a file."},
        {pipe, "It is a named pipe (FIFO), not a file."},
        {file, ""},
        {folder / "missing.scrivo", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUtf8(notAFileReason(utf8StringToWide(c.path.string()))), c.reason) << c.path;
    // The path and the reason are separated by an empty line, made of two CR LF pairs.
    EXPECT_EQ(toUtf8(cannotOpenText(u"/m/scores", u"It is a folder, not a file.")),
              "The file /m/scores could not be opened.\r\n\r\nIt is a folder, not a file.");
    std::filesystem::remove_all(folder);
}

TEST(OpenFile, AFileOfAnotherFormatOpensThroughTheImport)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrivo-import-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The space and the mixed-case extension are deliberate parts of the case: the import must
    // still be chosen. The score has a part name but no title, so the document name checked below
    // can only come from the file name.
    const std::filesystem::path good = folder / "One Bar.MusicXML";
    std::ofstream(good) << R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0"><part-list><score-part id="P1"><part-name>Oboe</part-name></score-part></part-list>
<part id="P1"><measure number="1"><attributes><divisions>1</divisions></attributes>
<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note></measure></part>
</score-partwise>)";
    // The extension leads to the import, but the content cannot be read as MIDI, so the failure
    // happens inside the import and not when the route is chosen.
    const std::filesystem::path bad = folder / "noise.mid";
    std::ofstream(bad) << "not a MIDI file";
    QelAppCtl app;
    Route_window empty(1, QelWindowState{});
    app.registerWindow(&empty);
    // The import's model goes to the window through the pending list; the
    // window gets no path to read.
    EXPECT_TRUE(app.openFile(utf8StringToWide(good.string()), nullptr, false));
    ASSERT_EQ(empty.log.size(), 2u);
    // The path is empty and the pending flag is 1, the same form as for an open with a model in
    // memory.
    EXPECT_EQ(empty.log[0], (Routed{'h', 0, 1u, u""}));
    Score_model taken;
    std::vector<ustring> warnings;
    ASSERT_TRUE(app.takePendingDocument(taken, warnings));
    // The name of the file without its extension becomes the name of the document.
    EXPECT_EQ(toUtf8(ustring(taken.documentName().begin(), taken.documentName().end())), "One Bar");
    // A file the import cannot read reaches no window.
    EXPECT_FALSE(app.openFile(utf8StringToWide(bad.string()), nullptr, false));
    // The window still reports itself as empty and would have been chosen, so the unchanged count
    // of two shows that the import runs before anything is sent.
    EXPECT_EQ(empty.log.size(), 2u);
    // The good import was taken above and the failed one added nothing.
    EXPECT_EQ(QelAppCtl_test_access::pendingDocumentCount(app), 0u);
    std::filesystem::remove_all(folder);
}

TEST(OpenFile, ASecondStartSendsRelativePathsFromItsOwnFolder)
{
    EXPECT_EQ(handOffPathFrom("scores/a.scrivo", "/home/me"), "/home/me/scores/a.scrivo");
    // The quotes are removed before the folder is put in front; then .. is folded away:
    // /home/me/x/../b.scrivo becomes /home/me/b.scrivo.
    EXPECT_EQ(handOffPathFrom("\"../b.scrivo\"", "/home/me/x"), "/home/me/b.scrivo");
    EXPECT_EQ(handOffPathFrom("/abs/c.scrivo", "/home/me"), "/abs/c.scrivo");
    // Blank text is no file name, so it comes back as it was. Joined to the folder it would turn a
    // start without a file into a request to open something.
    EXPECT_EQ(handOffPathFrom("   ", "/home/me"), "   ");
    EXPECT_EQ(handOffPathFrom("", "/home/me"), "");
}

TEST(OpenFile, AnotherPathToAShownFileBringsItsWindowForward)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("scrivo-same-" + std::to_string(::getpid()));
    // The sub folder must really exist, because the system can only resolve sub/.. through a
    // folder that is there.
    fs::create_directories(folder / "sub");
    const fs::path score = folder / "a.scrivo";
    std::ofstream(score) << "x";
    std::ofstream(folder / "b.scrivo") << "x";
    fs::create_symlink(score, folder / "link.scrivo");
    // A hard link is a second name of equal standing, with no target to follow. Resolving both
    // paths still gives two different names, so this case needs a comparison of the files
    // themselves.
    fs::create_hard_link(score, folder / "hard.scrivo");
    struct Case {
        const char* name;
        fs::path path;
        bool same;
    };
    // Joining paths does not normalise them, so the .. and . rows reach openFile with their dots
    // still in place.
    const Case cases[] = {
        {"as shown", score, true},
        {"through ..", folder / "sub" / ".." / "a.scrivo", true},
        {"through .", folder / "." / "a.scrivo", true},
        {"relative", fs::relative(score, fs::current_path()), true},
        {"a symbolic link", folder / "link.scrivo", true},
        {"a hard link", folder / "hard.scrivo", true},
        {"another file", folder / "b.scrivo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelAppCtl app;
        Route_window showing(1, shows(utf8StringToWide(score.string())));
        app.registerWindow(&showing);
        EXPECT_TRUE(app.openFile(utf8StringToWide(c.path.string()), nullptr, false));
        // A path to the same file brings the window forward and queues nothing. For b.scrivo the
        // window is busy with another file, so the open ends in a thread message instead.
        EXPECT_EQ(showing.fronted, c.same ? 1 : 0);
        EXPECT_TRUE(showing.log.empty());
        QelThreadMessage queued;
        EXPECT_EQ(app.takeThreadMessage(queued), !c.same) << "a new window opens only on another file";
    }
    // Where the files are gone, the paths as the system would resolve them.
    EXPECT_TRUE(namesSameFile(u"/m/gone/../a.scrivo", u"/m/a.scrivo"));
    EXPECT_FALSE(namesSameFile(u"/m/a.scrivo", u"/m/b.scrivo"));
    fs::remove_all(folder);
}

#ifdef NDEBUG
TEST(OpenFile, TheCrashReporterTestDocumentIsAnOrdinaryPathInAReleaseBuild)
{
    QelAppCtl app;
    // The log belongs to the whole process, so entries from earlier tests are removed before the
    // search below.
    platform::CrashLog_test_access::clear();
    EXPECT_TRUE(app.openFile(u"/m/Qel-test-crash-reporter.scrivo", nullptr, false));
    for (const auto& entry : platform::CrashLog::instance().entries())
        EXPECT_EQ(entry.text.find(u"Crash reporter is being tested."), ustring::npos);
}
#endif

TEST(OpenFile, QuotesAreRemovedWhereverTheyStand)
{
    EXPECT_EQ(withoutDoubleQuotes(u"\"/m/a b.scrivo\""), u"/m/a b.scrivo");
    // Quotes inside the path go as well, not just a pair around it.
    EXPECT_EQ(withoutDoubleQuotes(u"/m/\"odd\".scrivo"), u"/m/odd.scrivo");
    // Only double quotes are removed; the leading backslashes and the question mark stay.
    EXPECT_EQ(withoutDoubleQuotes(u"\\\\?\\/m/a.scrivo"), u"\\\\?\\/m/a.scrivo");
}

TEST(SoundPackInstall, CopiesAPackIntoTheLibraryAndRefusesWhatIsNotOne)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("scrivo-rezu-" + std::to_string(::getpid()));
    // The test later lists the installed folder and expects exactly one name, so anything left
    // under this root must go first.
    fs::remove_all(root);
    const fs::path downloads = root / "downloads";
    const fs::path library = root / "Sounds" / "User";
    fs::create_directories(downloads);
    // Binary mode and a string with its own length keep the zero bytes of the pack content.
    const auto write = [](const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto install = [&](const fs::path& pack, const fs::path& folder, ustring& error) {
        return installRezuFile(utf8StringToWide(pack.string()), utf8StringToWide(folder.string()), error);
    };

    // A pack goes into a folder made for it; a second one of the same name
    // replaces it; the downloaded pack stays.
    using namespace std::string_literals;
    // Nothing here creates this folder and only library is passed to the install, so the Bundled
    // part is added by installRezuFile.
    const fs::path bundled = library / "Bundled";
    // The s suffix matters: without it the literals would end at their first zero byte, and both
    // packs would be just the four letters rezu.
    for (const std::string& bytes : {"rezu\0\0\1\xf4 first"s, "rezu\0\0\1\xf4 second"s}) {
        write(downloads / "Strings.rezu", bytes);
        ustring error;
        ASSERT_TRUE(install(downloads / "Strings.rezu", library, error)) << toUtf8(error);
        EXPECT_EQ(read(bundled / "Strings.rezu"), bytes);
        EXPECT_TRUE(fs::exists(downloads / "Strings.rezu")) << "the pack was copied";
    }

    write(downloads / "Notes.rezu", "not a sound pack");
    const fs::path pipe = downloads / "Pipe.rezu";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Each row is wrong in one respect only. The last one uses the good pack with an empty folder,
    // so the reason must be the folder; the pipe is refused by its type, since reading it could
    // block.
    const struct {
        fs::path pack;
        fs::path folder;
        const char16_t* reason;
    } refused[] = {
        {downloads / "Notes.rezu", library, u"because it is not a sound pack."},
        {downloads / "Missing.rezu", library, u"because it could not be found."},
        {pipe, library, u"because it is not a regular file."},
        {downloads, library, u"because it is not a regular file."},
        {downloads / "Strings.rezu", fs::path(), u"because the installation path is not valid."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.pack.string());
        ustring error;
        EXPECT_FALSE(install(c.pack, c.folder, error));
        // The message names only the last part of the path: for the folder row it reads
        // 'downloads', without the folders above it.
        EXPECT_EQ(error, u"The sound file '" + utf8StringToWide(c.pack.filename().string()) +
                             u"' could not be installed " + c.reason);
    }
    EXPECT_EQ(read(downloads / "Notes.rezu"), "not a sound pack") << "a refused file stays as it was";
    // The refused installs must leave the earlier pack in place. Four letters, four more bytes and
    // a space make nine bytes before the word, so substr(9) is what tells the second pack from the
    // first.
    EXPECT_EQ(read(bundled / "Strings.rezu").substr(9), "second");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(bundled))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Strings.rezu"}) << "no partial copy is left";
    fs::remove_all(root);
}

}  // namespace
