/*
 * Runs the native file system against a temporary folder: copies, moves, removals, folders,
 * listings, times, batches and streams, with asynchronous reads among them. Failures show up in up
 * to three places, which the tests check separately: the return value, a last error that is kept
 * until it is read, and events sent to the error scope or the log broadcaster. The file system
 * object is shared by all tests, so the fixture clears its last error first and gives each test a
 * fresh folder. Small helpers turn paths into URLs and listings into sorted names.
 */
#include "cloud/base/alert_event.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "cloud/system/error_handler.h"
#include "cloud/system/native_file_stream.h"
#include "cloud/system/native_file_system.h"

#include "tests/cloud/cloud_files.h"

#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace file_system_base_test {

using namespace Zyn;
using cloud_test::exists;
using cloud_test::narrow;
using cloud_test::readFile;
using cloud_test::writeFile;

// The messages of the error events reported while it lives.
class Errors {
public:
    // Reads the events of the scope at the moment of the call, in the order they were reported.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < m_scope.context()->getEventCount(); ++i)
            out.push_back(narrow(m_scope.context()->getEvent(i).message));
        return out;
    }

private:
    // Opening this scope is what makes errors land here, so the object must exist before the
    // failing call. A block around it limits what is caught.
    ErrorScope m_scope;
};

// Counts the warnings the log broadcaster hands on while it lives.
class Warnings final : public Unknown, public IEventSink {
public:
    Warnings() { LogEventBroadcaster::instance().addListener(this); }
    // The broadcaster holds a plain pointer to this object, so it has to be taken off before the
    // memory goes.
    ~Warnings() override { LogEventBroadcaster::instance().removeListener(this); }
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    // Fixed counts, since the object lives on the stack and no release may delete it.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    // Counts each event without looking at its severity.
    Result reportEvent(const AlertEvent&) override
    {
        ++count;
        return kResultOk;
    }
    std::int32_t count = 0;
};

class FileSystemBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array is needed, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/cloud-fsb-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        std::int32_t stale = 0;
        // Reading clears the error. One left by an earlier test would otherwise stick and hide the
        // first error of this one.
        fileSystem.getLastError(stale);
    }
    void TearDown() override
    {
        std::error_code error;
        // Gives the owner full rights again so that the removal can enter the folder. Both calls
        // take an error code and so do not throw on failure.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(root, error);
    }
    // The type matters, not just the path: a folder addressed with the default file type is
    // treated as a file by calls such as createFolder.
    Url urlOf(const std::string& path, std::int32_t type = kUrlFile)
    {
        Url url;
        url.fromPosixPath(path.c_str(), type);
        return url;
    }
    std::string text(const Url& url)
    {
        String value;
        url.getUrl(value, false);
        return narrow(value);
    }
    std::int32_t lastError()
    {
        std::int32_t code = 0;
        // Returns 0 when no error is waiting. As reading clears it, a second call in a row gives
        // 0.
        return fileSystem.getLastError(code) ? code : 0;
    }
    std::vector<std::string> names(const std::string& folder, std::int32_t flags)
    {
        std::vector<std::string> out;
        // Flags choose files, folders or both, and whether hidden entries are left out.
        IUnknownIterator* iterator = fileSystem.newIterator(urlOf(folder, kUrlFolder), flags);
        // A marker instead of an empty list, so that a folder that cannot be listed differs from
        // one without entries.
        if (iterator == nullptr)
            return {"<none>"};
        while (IUnknown* item = iterator->nextUnknown()) {
            IUrl* url = nullptr;
            if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)) == kResultOk) {
                String name;
                url->getName(name, true);
                // A trailing slash marks folders, so a comparison of names also checks the type of
                // each entry.
                out.push_back(narrow(name) + (url->getType() == kUrlFolder ? "/" : ""));
                // Releases only the reference from the query; the item itself stays with the
                // iterator.
                url->release();
            }
        }
        iterator->release();
        // The system lists entries in no fixed order, so sorting is needed for a stable
        // comparison.
        std::sort(out.begin(), out.end());
        return out;
    }

    NativeFileSystem& fileSystem = NativeFileSystem::instance();
    std::string root;
};

TEST_F(FileSystemBaseTest, CopiesReportTheExistingFileAndRemovalOfAMissingOne)
{
    writeFile(root + "/a.txt", "alpha");
    writeFile(root + "/b.txt", "beta");
    {
        Errors errors;
        // The destination comes first and the source second. The message names the destination, as
        // that is the file in the way, and its content must stay "beta".
        EXPECT_FALSE(fileSystem.copyFile(urlOf(root + "/b.txt"), urlOf(root + "/a.txt"), kTransferNoReplace, nullptr));
        EXPECT_EQ(errors.messages(),
                  std::vector<std::string>{"The file exists (" + text(urlOf(root + "/b.txt")) + ")"});
        EXPECT_EQ(readFile(root + "/b.txt"), "beta");
        EXPECT_EQ(lastError(), kFileErrorExists);
    }
    // Without the flag the same copy replaces the existing file.
    EXPECT_TRUE(fileSystem.copyFile(urlOf(root + "/b.txt"), urlOf(root + "/a.txt"), 0, nullptr));
    EXPECT_EQ(readFile(root + "/b.txt"), "alpha");

    EXPECT_FALSE(fileSystem.removeFile(urlOf(root + "/missing"), 0));
    EXPECT_EQ(lastError(), kFileErrorNotFound);
    EXPECT_EQ(lastError(), 0) << "read once";
}

TEST_F(FileSystemBaseTest, TheFirstErrorSticksUntilReadAndCodesHaveTexts)
{
    // Three calls fail in a row: a removal, a copy from a missing source and a rename. Only one
    // code is waiting afterwards, and the second read finds nothing.
    fileSystem.removeFile(urlOf(root + "/missing"), 0);
    writeFile(root + "/f", "x");
    fileSystem.copyFile(urlOf(root + "/f"), urlOf(root + "/missing2"), 0, nullptr);
    fileSystem.renameFile(urlOf(root + "/nothing"), String("g"), 0);
    std::int32_t code = 0;
    ASSERT_TRUE(fileSystem.getLastError(code));
    EXPECT_EQ(code, kFileErrorNotFound);
    EXPECT_FALSE(fileSystem.getLastError(code));

    // Codes without a text of their own, such as 7 and 12, get the general one.
    const struct {
        std::int32_t code;
        const char* text;
    } texts[] = {{2, "The file is in use"},
                 {3, "The file exists"},
                 {4, "The system cannot find the file specified"},
                 {5, "The file is write protected"},
                 {6, "Access is denied"},
                 {7, "Unknown Error"},
                 {9, "Invalid Argument"},
                 {10, "Too many open files"},
                 {11, "There is not enough space on the disk"},
                 {12, "Unknown Error"}};
    for (const auto& row : texts) {
        String value;
        fileSystem.getErrorText(value, row.code);
        EXPECT_EQ(narrow(value), row.text) << row.code;
    }
    // Several system errors share one code: ENOENT and ENOTDIR both become 4, EMFILE and ENFILE
    // both 10. EIO has no closer match here and becomes 1.
    const struct {
        int error;
        std::int32_t code;
    } mapped[] = {{ENOENT, 4},  {ENOTDIR, 4}, {EACCES, 6},  {EPERM, 6},   {EBUSY, 2},
                  {ETXTBSY, 2}, {EEXIST, 3},  {EROFS, 5},   {EINVAL, 9},  {ENAMETOOLONG, 9},
                  {EMFILE, 10}, {ENFILE, 10}, {ENOSPC, 11}, {EDQUOT, 11}, {EIO, 1}};
    for (const auto& row : mapped)
        EXPECT_EQ(NativeFileSystem::errorCodeOf(row.error), row.code) << row.error;
}

TEST_F(FileSystemBaseTest, FoldersAreMadeWithTheirParentsAndTheProbeLeavesNothing)
{
    const std::string file = root + "/one/two/three/file.txt";
    // Given a file URL, the call makes the folders above it, one/two/three, but not the file
    // itself.
    EXPECT_TRUE(fileSystem.createFolder(urlOf(file)));
    EXPECT_TRUE(exists(root + "/one/two/three"));
    EXPECT_FALSE(exists(file));

    // Opening for writing makes the folder first.
    AutoPtr<IStream> written(
        fileSystem.openStream(urlOf(root + "/new/place/w.bin"), kOpenWrite | kOpenCreate, nullptr));
    ASSERT_TRUE(written);
    EXPECT_TRUE(exists(root + "/new/place/w.bin"));

    // Neither the file nor its two parent folders exist, yet the place counts as writable. The
    // listing below shows that the question left no probe file and no "missing" folder.
    EXPECT_FALSE(fileSystem.isWriteProtected(urlOf(root + "/missing/deeper/x.txt")));
    EXPECT_EQ(std::vector<std::string>(names(root, kIterateAll)), (std::vector<std::string>{"new/", "one/"}))
        << "the probe file is gone";
    writeFile(root + "/locked.txt", "x");
    ::chmod((root + "/locked.txt").c_str(), 0444);
    // Mode 0444 takes away the write permission, which is reported as write protection.
    EXPECT_TRUE(fileSystem.isWriteProtected(urlOf(root + "/locked.txt")));
    EXPECT_FALSE(fileSystem.isWriteProtected(urlOf(root + "/one", kUrlFolder)));

    // The folder still contains two/three, so the recursive flag is needed.
    EXPECT_TRUE(fileSystem.removeFolder(urlOf(root + "/one", kUrlFolder), kRemoveRecursive));
    EXPECT_FALSE(exists(root + "/one"));
}

TEST_F(FileSystemBaseTest, IteratorsByFlagsHiddenEntriesAndTheDrive)
{
    writeFile(root + "/a.txt", "a");
    writeFile(root + "/.hidden", "h");
    ::mkdir((root + "/sub").c_str(), 0700);
    ::mkdir((root + "/.secret").c_str(), 0700);
    using V = std::vector<std::string>;
    // Hidden entries, whose names start with a dot here, are listed by default; only the skip flag
    // leaves them out.
    EXPECT_EQ(names(root, kIterateFiles), (V{".hidden", "a.txt"}));
    EXPECT_EQ(names(root, kIterateFolders), (V{".secret/", "sub/"}));
    EXPECT_EQ(names(root, kIterateAll), (V{".hidden", ".secret/", "a.txt", "sub/"}));
    EXPECT_EQ(names(root, kIterateAll | kIterateSkipHidden), (V{"a.txt", "sub/"}));
    EXPECT_TRUE(fileSystem.isHiddenFile(urlOf(root + "/.hidden")));
    EXPECT_FALSE(fileSystem.isHiddenFile(urlOf(root + "/a.txt")));

    // An empty URL asks for the drives instead of a folder's content. Here there is one, the root
    // folder, and the next call returns null.
    IUnknownIterator* drives = fileSystem.newIterator(Url(), kIterateAll);
    ASSERT_NE(drives, nullptr);
    IUnknown* drive = drives->nextUnknown();
    ASSERT_NE(drive, nullptr);
    IUrl* url = nullptr;
    ASSERT_EQ(drive->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)), kResultOk);
    EXPECT_TRUE(url->isRootPath());
    EXPECT_EQ(url->getType(), kUrlFolder);
    EXPECT_TRUE(url->isNativePath());
    EXPECT_NE(names("/", kIterateFolders), std::vector<std::string>{"<none>"}) << "the drive lists";
    // The drive's URL can be listed like any other folder.
    IUnknownIterator* top = fileSystem.newIterator(*url, kIterateFolders);
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top->nextUnknown(), nullptr) << "the root folder has folders";
    top->release();
    url->release();
    EXPECT_EQ(drives->nextUnknown(), nullptr);
    drives->release();

    std::int32_t type = 0;
    EXPECT_TRUE(fileSystem.getChildType(type, urlOf(root, kUrlFolder), String("sub")));
    EXPECT_EQ(type, kChildFolder);
    EXPECT_TRUE(fileSystem.getChildType(type, urlOf(root, kUrlFolder), String("a.txt")));
    EXPECT_EQ(type, kChildFile);
    // A missing child is told by the return value, so the type may be used only after true.
    EXPECT_FALSE(fileSystem.getChildType(type, urlOf(root, kUrlFolder), String("none")));
    // The path exists, but the URL says folder, and both have to agree.
    EXPECT_FALSE(fileSystem.fileExists(urlOf(root + "/a.txt", kUrlFolder))) << "a file is no folder";
}

TEST_F(FileSystemBaseTest, VolumeInfoTimesAndTheWorkingFolder)
{
    VolumeInfo volume;
    // The path need not exist for its volume to be found. The size is compared with that of "/",
    // although the URL lies below the temporary folder.
    ASSERT_TRUE(fileSystem.getVolumeInfo(volume, urlOf(root + "/deep/er/path.txt")));
    struct statvfs top {};
    ASSERT_EQ(::statvfs("/", &top), 0);
    EXPECT_EQ(volume.type, kVolumeLocal);
    // Both factors are widened before multiplying, because the product in bytes can exceed 32
    // bits: 2,000,000 blocks of 4096 bytes make 8,192,000,000.
    EXPECT_EQ(volume.totalBytes, static_cast<std::int64_t>(top.f_blocks) * static_cast<std::int64_t>(top.f_frsize));

    writeFile(root + "/t.txt", "12345");
    DateTime when;
    when.year = 2020;
    when.month = 2;
    // A leap day with an afternoon hour checks date and clock together. The comparison goes
    // through text, so only what the text form shows has to match.
    when.day = 29;
    when.hour = 13;
    when.minute = 14;
    when.second = 15;
    ASSERT_TRUE(fileSystem.setFileTime(urlOf(root + "/t.txt"), when));
    FileInfo info;
    ASSERT_TRUE(fileSystem.getFileInfo(info, urlOf(root + "/t.txt")));
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(DateTime::toString(info.modified).compare(DateTime::toString(when)), 0);
    EXPECT_FALSE(fileSystem.getFileInfo(info, urlOf(root + "/none")));
    EXPECT_EQ(lastError(), kFileErrorNotFound);

    Url before;
    ASSERT_TRUE(fileSystem.getWorkingDirectory(before));
    ASSERT_TRUE(fileSystem.setWorkingDirectory(urlOf(root, kUrlFolder)));
    Url now;
    ASSERT_TRUE(fileSystem.getWorkingDirectory(now));
    // The system reports the working folder with links resolved, so the expected path is resolved
    // too.
    EXPECT_EQ(now.getPosixPathString(), std::filesystem::canonical(root).string());
    // The working folder belongs to the whole process. It is put back before the fixture deletes
    // the one set here.
    EXPECT_TRUE(fileSystem.setWorkingDirectory(before));
}

TEST_F(FileSystemBaseTest, BatchesRemoveAtTheirEndOrNotAtAll)
{
    writeFile(root + "/a", "a");
    writeFile(root + "/b", "b");
    ASSERT_TRUE(fileSystem.beginTransaction());
    EXPECT_FALSE(fileSystem.beginTransaction()) << "one at a time";
    // Inside a batch, true means that the removal was queued; the file goes when endTransaction
    // runs it.
    EXPECT_TRUE(fileSystem.removeFile(urlOf(root + "/a"), 0));
    EXPECT_TRUE(exists(root + "/a")) << "queued";
    EXPECT_TRUE(fileSystem.endTransaction(0, nullptr));
    EXPECT_FALSE(exists(root + "/a"));

    ASSERT_TRUE(fileSystem.beginTransaction());
    fileSystem.removeFile(urlOf(root + "/b"), 0);
    // Discarding counts as success and drops the queue, so "b" stays.
    EXPECT_TRUE(fileSystem.endTransaction(kTransactionDiscard, nullptr));
    EXPECT_TRUE(exists(root + "/b"));
    EXPECT_FALSE(fileSystem.endTransaction(0, nullptr)) << "none open";
}

// Counts what a copy tells it; cancels after a number of fractions.
class CountingProgress final : public Unknown, public IProgressNotify {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr || (iid != kIidProgressNotify && iid != kIidUnknown))
            return kResultNoInterface;
        // Counts the reference given to the caller; without it the caller's release would free the
        // object too early.
        retain();
        *object = static_cast<IProgressNotify*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void beginProgress() override { ++begun; }
    void endProgress() override { ++ended; }
    void setProgress(double fraction) override { fractions.push_back(fraction); }
    // Becomes true once enough fractions have arrived: with cancelAfter at 1, right after the
    // first. The default of 1 << 30 is far more than these copies report.
    bool isCanceled() override { return static_cast<std::int32_t>(fractions.size()) >= cancelAfter; }

    std::int32_t begun = 0;
    std::int32_t ended = 0;
    std::int32_t cancelAfter = 1 << 30;
    std::vector<double> fractions;
};

TEST_F(FileSystemBaseTest, CopiesTellProgressAndStopWhenCancelled)
{
    writeFile(root + "/big", std::string(300000, 'x'));
    AutoPtr<CountingProgress> progress(new CountingProgress);
    EXPECT_TRUE(fileSystem.copyFile(urlOf(root + "/copy"), urlOf(root + "/big"), 0,
                                    static_cast<IProgressNotify*>(progress.get())));
    EXPECT_EQ(progress->begun, 1);
    EXPECT_EQ(progress->ended, 1);
    ASSERT_FALSE(progress->fractions.empty());
    // The last fraction must be the full 1.0, not just something near the end.
    EXPECT_DOUBLE_EQ(progress->fractions.back(), 1.0);

    AutoPtr<CountingProgress> cancelling(new CountingProgress);
    cancelling->cancelAfter = 1;
    // A cancelled copy returns false, still ends its progress and leaves no partial file behind.
    EXPECT_FALSE(fileSystem.copyFile(urlOf(root + "/stopped"), urlOf(root + "/big"), 0,
                                     static_cast<IProgressNotify*>(cancelling.get())));
    EXPECT_EQ(cancelling->ended, 1);
    EXPECT_FALSE(exists(root + "/stopped"));
    EXPECT_EQ(std::filesystem::file_size(root + "/copy"), 300000u);
}

TEST_F(FileSystemBaseTest, MovesAcrossFileSystemsUnlessTheSameVolumeIsAsked)
{
    struct stat here {};
    struct stat shm {};
    // Equal device numbers mean one file system, where a move would not cross anything, so the
    // test is skipped.
    if (::stat(root.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    char pattern[] = "/dev/shm/cloud-move-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    writeFile(root + "/m.txt", "moved");
    // With the flag the move is refused and the source stays where it was.
    EXPECT_FALSE(fileSystem.moveFile(urlOf(other + "/m.txt"), urlOf(root + "/m.txt"), kTransferSameVolume, nullptr));
    EXPECT_TRUE(exists(root + "/m.txt"));
    // A rename cannot cross file systems, so the content has to be copied and the source removed,
    // as the next checks confirm.
    EXPECT_TRUE(fileSystem.moveFile(urlOf(other + "/m.txt"), urlOf(root + "/m.txt"), 0, nullptr));
    EXPECT_FALSE(exists(root + "/m.txt"));
    EXPECT_EQ(readFile(other + "/m.txt"), "moved");
    std::error_code error;
    // The fixture deletes only its own folder, so the second one is removed here.
    std::filesystem::remove_all(other, error);
}

TEST_F(FileSystemBaseTest, StreamsOpenTruncateResizeAndReportMissingFiles)
{
    {
        Errors errors;
        Warnings warnings;
        // Looking for a missing file to read gives an error event but no log warning. The failed
        // write open below, on a folder, does add a warning.
        EXPECT_EQ(fileSystem.openStream(urlOf(root + "/missing"), kOpenRead, nullptr), nullptr);
        EXPECT_EQ(lastError(), kFileErrorNotFound);
        EXPECT_EQ(errors.messages().size(), 1u);
        EXPECT_EQ(warnings.count, 0) << "a read open does not warn";
        ::mkdir((root + "/folder").c_str(), 0700);
        EXPECT_EQ(fileSystem.openStream(urlOf(root + "/folder"), kOpenWrite | kOpenCreate, nullptr), nullptr);
        EXPECT_EQ(warnings.count, 1) << "a write open does";
    }
    writeFile(root + "/f.bin", "previous contents");
    AutoPtr<IStream> stream(fileSystem.openStream(urlOf(root + "/f.bin"), 0x013, nullptr));
    ASSERT_TRUE(stream);
    // The old content is gone as soon as the stream is open, before the first write.
    EXPECT_EQ(std::filesystem::file_size(root + "/f.bin"), 0u) << "0x013 replaces the file";
    ASSERT_EQ(stream->write("0123456789", 10), 10);
    IFileStream* file = nullptr;
    // The query adds a reference to the same open file, so size changes made through it act on the
    // position of the stream.
    ASSERT_EQ(stream->queryInterface(kIidFileStream, reinterpret_cast<void**>(&file)), kResultOk);
    // Ten bytes were written, leaving the position at 10. Cutting the file to 4 would leave it
    // past the end, so it moves to 4.
    EXPECT_TRUE(file->setSize(4));
    EXPECT_EQ(stream->tell(), 4) << "below the position: at the new end";
    stream->seek(2, kSeekSet);
    // Growing from 4 to 100 does not touch the position, which stays at 2.
    EXPECT_TRUE(file->setSize(100));
    EXPECT_EQ(stream->tell(), 2) << "above the position: it stays";
    EXPECT_EQ(std::filesystem::file_size(root + "/f.bin"), 100u);
    Url back;
    file->getUrl(back);
    EXPECT_EQ(back.getPosixPathString(), root + "/f.bin");
    EXPECT_TRUE(file->setOptions(kOpenFlushEachWrite));
    // Two bytes written at position 2 lead to 4. The next change of options reopens the file, and
    // that position must survive it.
    EXPECT_EQ(stream->write("ab", 2), 2);
    EXPECT_TRUE(file->setOptions(kOpenWriteThrough));
    EXPECT_EQ(stream->tell(), 4) << "reopened at the same place";
    file->release();
}

TEST_F(FileSystemBaseTest, AsyncReadsOfAMegabyteAndRequestsReleasedInFlight)
{
    std::string data(1 << 20, '\0');
    // Since 7 is odd, the values repeat only after 256 bytes, so data shifted by any smaller
    // distance would not match.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    writeFile(root + "/mega.bin", data);
    AutoPtr<IStream> stream(fileSystem.openStream(urlOf(root + "/mega.bin"), kOpenRead | kOpenAsyncReads, nullptr));
    ASSERT_TRUE(stream);
    IFileStream* file = nullptr;
    ASSERT_EQ(stream->queryInterface(kIidFileStream, reinterpret_cast<void**>(&file)), kResultOk);
    // The read writes straight into this memory, so the string must outlive the request and must
    // not be resized meanwhile.
    std::string buffer(data.size(), '\0');
    IAsyncReadRequest* request = file->readAsync(buffer.data(), 0, static_cast<std::int32_t>(buffer.size()));
    ASSERT_NE(request, nullptr);
    // How far the read got is unknown after this, so the content of the first buffer is not
    // checked.
    EXPECT_TRUE(request->cancel(false));
    request->release();  // waits for the read in flight, or drops it before it starts

    // A separate buffer keeps bytes of the cancelled read out of this comparison.
    std::string second(data.size(), '\0');
    IAsyncReadRequest* whole = file->readAsync(second.data(), 0, static_cast<std::int32_t>(second.size()));
    ASSERT_NE(whole, nullptr);
    // Ends on failure as well as on success, since it waits only while the read is pending; the
    // state check that follows tells them apart.
    while (whole->getState() == kAsyncReadPending)
        std::this_thread::yield();
    EXPECT_EQ(whole->getState(), kAsyncReadCompleted);
    EXPECT_EQ(whole->getBytes(), 1 << 20);
    EXPECT_EQ(second, data);
    whole->release();
    // A null buffer yields no request at all, so there is nothing to wait for or release.
    EXPECT_EQ(file->readAsync(nullptr, 0, 10), nullptr);
    file->release();
}

}  // namespace file_system_base_test
