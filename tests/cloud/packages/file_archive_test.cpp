/*
 * Takes package archives through their life on real files: creating, filling, flushing, reopening
 * and extracting, with the failures that can occur on the way. Each test has a temporary folder of
 * its own that holds its sources, archives and targets and goes away afterwards. Script calls pass
 * through a helper that packs the arguments into a message and reduces the answer to a number; the
 * other calls go to the archive directly. An archive's file is written only by a flush of a
 * created archive, so many tests flush, open the file with a second object and compare what that
 * one reads. Two tests fork a child whose flush fails or is killed, and the parent examines what
 * is left.
 */
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/packages/package_file.h"
#include "tests/cloud/cloud_files.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace file_archive_test {

using namespace Zyn;
using cloud_test::readFile;
using cloud_test::writeFile;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The archive's script method handler with a url (none for a null folder)
// and a bool; the result as an integer, "unhandled" as INT64_MIN.
std::int64_t call(FileArchive& archive, const char* method, const fs::path* folder, bool recursive)
{
    // Declared at function level because the variant is given its address: it has to outlive the
    // call of the method.
    Url url;
    if (folder != nullptr)
        url.fromPosixPath(folder->c_str(), kUrlFolder);
    Variant first;
    if (folder != nullptr)
        first.setObject(&url);
    Variant second;
    second.setBool(recursive);
    Message message(method, first, second);
    Variant result;
    // An unknown method name is kept apart from every ordinary answer, as 0 and -1 are both
    // results that a known method can give.
    if (!archive.invokeMethod(result, message))
        return INT64_MIN;
    return result.toInt();
}

// Gives every test an empty folder, so that fixed names such as "x.package" cannot collide between
// tests or between runs.
class FileArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X
        // characters in place with the name it chose.
        char pattern[] = "/tmp/file_archive_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    // Links are removed as links and not followed, which matters for the test that puts links into
    // its target folder.
    void TearDown() override { fs::remove_all(m_folder); }

    // source/readme.txt, source/docs/a.txt, source/docs/deep/b.bin, source/empty/
    fs::path makeSource()
    {
        const fs::path source = m_folder / "source";
        fs::create_directories(source / "docs" / "deep");
        fs::create_directories(source / "empty");
        writeFile(source / "readme.txt", "read me first\n");
        // 5003 bytes, nearly all equal, so the compressed runs have something to shrink.
        writeFile(source / "docs" / "a.txt", std::string(5000, 'a') + "end");
        std::string binary;
        // Repeatable bytes with zeros among them, the first at i = 0, so code that treated the
        // contents as a terminated text would lose data. The largest product, 4095 * 7919, still
        // fits an int.
        for (int i = 0; i < 4096; ++i)
            binary.push_back(static_cast<char>((i * 7919) >> 3));
        writeFile(source / "docs" / "deep" / "b.bin", binary);
        return source;
    }

    fs::path m_folder;
};

// Every regular file below the folder, by relative path.
std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    // Folders are not recorded, so a comparison of two such maps says nothing about empty ones.
    // The map is sorted by path, which makes the order of the directory walk irrelevant.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    return files;
}

TEST_F(FileArchiveTest, FolderToPackageToExtractIsIdentical)
{
    const fs::path source = makeSource();
    // Four rounds, each extraction method with and without compression. All write the same archive
    // file, so each flush after the first replaces an existing one.
    for (const bool compressed : {false, true}) {
        for (const char* method : {"extract", "extractAll"}) {
            const fs::path file = m_folder / "out.package";
            {
                PackageFile package;
                ASSERT_TRUE(package.create(file));
                package.setCompressed(compressed);
                EXPECT_EQ(call(package, "embedd", &source, true), 6);  // three files, three folders
                // The writing archive goes out of scope after this, so the reading below depends
                // on the file alone.
                ASSERT_TRUE(package.flush());
            }
            PackageFile package;
            ASSERT_TRUE(package.open(file));
            const fs::path target = m_folder / (std::string("target-") + method);
            // Extraction counts files only, hence 3 where the embedding of the same tree counted
            // 6.
            EXPECT_EQ(call(package, method, &target, true), 3) << method;
            EXPECT_EQ(filesBelow(target), filesBelow(source)) << method << compressed;
            // The second value of "compressed" uses the same target names; the removal makes sure
            // that its files come from its own extraction.
            fs::remove_all(target);
        }
    }
}

TEST_F(FileArchiveTest, EmbeddCountsFoldersOnlyWhenRecursive)
{
    const fs::path source = makeSource();
    for (const bool recursive : {false, true}) {
        PackageFile package;
        ASSERT_TRUE(package.create(m_folder / "x.package"));
        // Without recursion only readme.txt at the top is taken, which gives 1.
        EXPECT_EQ(call(package, "embedd", &source, recursive), recursive ? 6 : 1);
        EXPECT_EQ(package.fileExists(String("docs/deep/b.bin")), recursive);
        EXPECT_TRUE(package.fileExists(String("readme.txt")));
        // The method is known but has no folder to work on, so it answers -1 and is not reported
        // as unhandled.
        EXPECT_EQ(call(package, "embedd", nullptr, recursive), -1);
    }
    PackageFile package;
    // Method names match exactly: neither the shorter spelling nor a capital letter is accepted.
    EXPECT_EQ(call(package, "embed", &source, true), INT64_MIN);
    EXPECT_EQ(call(package, "Embedd", &source, true), INT64_MIN);
}

TEST_F(FileArchiveTest, ScriptMethodsSetOptionsAndCreateFlushAndClose)
{
    const fs::path file = m_folder / "scripted.package";
    PackageFile package;
    Url url;
    url.fromPosixPath(file.c_str(), kUrlFile);
    // The script's "create" below is given no path, so the archive must know its file beforehand.
    ASSERT_TRUE(package.setUrl(url));
    // The handler reports the message as handled even when the option is refused; the refusal is
    // found only in the result that is returned here.
    auto setOption = [&package](const char* name, const Variant& value) {
        Variant text;
        const String option(name);
        text.setString(option);
        Message message("setOption", text, value);
        Variant result;
        EXPECT_TRUE(package.invokeMethod(result, message));
        return static_cast<Result>(result.toInt());
    };
    Variant two;
    two.setInt(2);
    Variant seven;
    seven.setInt(7);
    Variant half;
    half.setFloat(0.5);
    Variant word;
    const String yes("yes");
    word.setString(yes);
    EXPECT_EQ(setOption("formatVersion", two), kResultOk);
    // A refused value changes nothing: the version stays at the 2 set just before.
    EXPECT_EQ(setOption("formatVersion", seven), kResultInvalidArgument);
    EXPECT_EQ(package.getFormatVersion(), 2);
    EXPECT_EQ(setOption("compressionLevel", half), kResultOk);
    EXPECT_FLOAT_EQ(package.getCompressionLevel(), 0.5f);
    // Any integer other than zero should switch the option on, which is why 2 is used and not 1.
    EXPECT_EQ(setOption("compressed", two), kResultOk);
    EXPECT_TRUE(package.isCompressed());
    EXPECT_EQ(setOption("compressed", word), kResultOk);  // neither integer nor real: cleared
    EXPECT_FALSE(package.isCompressed());
    EXPECT_EQ(setOption("nonsense", two), kResultInvalidArgument);

    EXPECT_EQ(call(package, "flush", nullptr, false), 0);  // not created yet
    EXPECT_EQ(call(package, "create", nullptr, false), 1);
    EXPECT_EQ(call(package, "create", nullptr, false), 0);  // open already
    package.addData(String("a.txt"), Bytes{'a'});
    // Creating and adding touch only memory; the file appears with the flush that follows.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(call(package, "flush", nullptr, false), 1);
    EXPECT_EQ(call(package, "close", nullptr, false), 1);
    EXPECT_FALSE(package.isOpen());

    // Opened twice, closed once: still open; a read archive does not flush.
    ASSERT_TRUE(package.open(0));
    // Opens are counted, so each needs its own close. The version read back is the 2 that was set
    // before writing.
    ASSERT_TRUE(package.open(0));
    EXPECT_EQ(package.getFormatVersion(), 2);
    EXPECT_TRUE(package.close());
    EXPECT_TRUE(package.isOpen());
    // The file cannot be exchanged while the archive is open, and after one of two closes it still
    // is.
    EXPECT_FALSE(package.setUrl(url));
    EXPECT_EQ(call(package, "flush", nullptr, false), 0);
    EXPECT_TRUE(package.close());
    EXPECT_FALSE(package.isOpen());
}

TEST_F(FileArchiveTest, RemovedFileIsListedAndRevived)
{
    PackageFile package;
    ASSERT_TRUE(package.create(m_folder / "x.package"));
    // The pointer is kept to show below that removing only marks the item: the same object comes
    // back with its data.
    FileStreamItem* item = package.addData(String("docs/a.txt"), Bytes{'a', 'b'});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(package.removeFile(String("docs/a.txt")));
    EXPECT_FALSE(package.fileExists(String("docs/a.txt")));
    // A lookup that may not create treats the removed file as absent, although the folder listing
    // still names it.
    EXPECT_EQ(package.lookUp(String("docs/a.txt"), false, false), nullptr);
    const std::vector<String> listed = package.listFolder(String("docs"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].compare(String("a.txt")), 0);
    // With creating allowed, the lookup finds the removed item and revives it in place of making a
    // new one.
    EXPECT_EQ(package.lookUp(String("docs/a.txt"), false, true), item);
    EXPECT_TRUE(package.fileExists(String("docs/a.txt")));
    EXPECT_EQ(item->getData(), (Bytes{'a', 'b'}));
    // Removed items are not written.
    ASSERT_TRUE(package.removeFile(String("docs/a.txt")));
    // The item was removed again just before, as the lookup had revived it; otherwise the flush
    // would write it.
    ASSERT_TRUE(package.flush());
    PackageFile again;
    ASSERT_TRUE(again.open(m_folder / "x.package"));
    EXPECT_FALSE(again.fileExists(String("docs/a.txt")));
    // Removing the last file of a folder does not remove the folder, which is written even though
    // it is empty.
    EXPECT_TRUE(again.fileExists(String("docs")));
}

TEST_F(FileArchiveTest, ItemStreamsWriteThroughTemporaryFiles)
{
    const fs::path file = m_folder / "x.package";
    fs::path temporary;
    {
        PackageFile package;
        ASSERT_TRUE(package.create(file));
        IStream* stream = package.createItemStream(String("notes/n.txt"));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->write("written", 7), 7);
        // Given back before the item is examined, so the written bytes are checked after the
        // stream has finished with its file.
        stream->release();
        const auto* item = static_cast<const FileStreamItem*>(package.lookUp(String("notes/n.txt"), false, false));
        ASSERT_NE(item, nullptr);
        // The path is copied now because the flush below deletes the temporary file, and the test
        // needs the name afterwards.
        temporary = item->getSourceFile();
        EXPECT_EQ(readFile(temporary), "written");
        EXPECT_FALSE(fs::exists(file));
        ASSERT_TRUE(package.flush());
        EXPECT_FALSE(fs::exists(temporary));
        // This item is never flushed, so the archive closes with a temporary file still pending;
        // its folder has to go all the same.
        IStream* another = package.createItemStream(String("later.txt"));
        ASSERT_NE(another, nullptr);
        another->release();
    }
    EXPECT_FALSE(fs::exists(temporary.parent_path()));  // closing removes the folder
    PackageFile package;
    ASSERT_TRUE(package.open(file));
    // An archive opened for reading takes no new items.
    EXPECT_EQ(package.createItemStream(String("more.txt")), nullptr);
    const auto* item = static_cast<const FileStreamItem*>(package.lookUp(String("notes/n.txt"), false, false));
    ASSERT_NE(item, nullptr);
    Bytes data;
    ASSERT_TRUE(package.readItem(*item, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "written");
}

// Reads until nothing more comes. An error ends the loop just as the end of the data does, so it
// shows as a text that is too short. The step must be above zero.
std::string readStream(IStream& stream, std::int32_t step)
{
    std::string out;
    std::vector<char> chunk(static_cast<std::size_t>(step));
    std::int32_t got = 0;
    while ((got = stream.read(chunk.data(), step)) > 0)
        out.append(chunk.data(), static_cast<std::size_t>(got));
    return out;
}

TEST_F(FileArchiveTest, ItemStreamsAreCountedAndOutliveTheArchive)
{
    const fs::path file = m_folder / "x.package";
    // Far longer than one read of 4096, so the stream has to keep its place over many reads,
    // partly after the archive is gone.
    const std::string first(70000, 'f');
    const std::string second = "second item";
    for (const bool compressed : {false, true}) {
        {
            PackageFile package;
            ASSERT_TRUE(package.create(file));
            package.setCompressed(compressed);
            package.addData(String("a"), Bytes(first.begin(), first.end()));
            package.addData(String("b"), Bytes(second.begin(), second.end()));
            ASSERT_TRUE(package.flush());
        }
        for (const bool threadSafe : {false, true}) {
            // Both pointers live outside the block below, which destroys the archive while the
            // first stream is still open.
            IStream* a = nullptr;
            IStream* b = nullptr;
            char head[5];
            {
                PackageFile package;
                ASSERT_TRUE(package.open(file));
                package.setOption("threadsafe", threadSafe ? 1 : 0);
                a = package.openItemStream(
                    *static_cast<const FileStreamItem*>(package.lookUp(String("a"), false, false)));
                b = package.openItemStream(
                    *static_cast<const FileStreamItem*>(package.lookUp(String("b"), false, false)));
                ASSERT_TRUE(a != nullptr && b != nullptr);
                EXPECT_EQ(package.countOpenItemStreams(), 2);
                // Reads of the two interleave over one file.
                ASSERT_EQ(a->read(head, 5), 5);
                // Eleven characters in steps of three take four reads: 3, 3, 3 and 2. They move
                // the shared file, and the first stream must still go on from its own position 5.
                EXPECT_EQ(readStream(*b, 3), second);
                b->release();
                EXPECT_EQ(package.countOpenItemStreams(), 1);
            }
            // The archive is gone; its stream still reads the rest.
            EXPECT_EQ(std::string(head, 5) + readStream(*a, 4096), first);
            // Gives up the last stream, which had kept the contents readable without the archive.
            a->release();
        }
    }
}

TEST_F(FileArchiveTest, UnsafePathsAreRefused)
{
    PackageFile package;
    ASSERT_TRUE(package.create(m_folder / "x.package"));
    // Backslashes count as well as slashes, and a parent step is refused even in the middle of a
    // path. Refusal is a null item.
    for (const char* path : {"../x", "/etc/x", "C:x", "a/../../x", "\\x", "a\\..\\x", "./x"})
        EXPECT_EQ(package.addData(String(path), Bytes{'x'}), nullptr) << path;
    EXPECT_NE(package.addData(String("a/b/x"), Bytes{'x'}), nullptr);
}

TEST_F(FileArchiveTest, ExtractionNeverWritesThroughLinksInTheTarget)
{
    const fs::path file = m_folder / "x.package";
    {
        PackageFile package;
        ASSERT_TRUE(package.create(file));
        package.addData(String("docs/a.txt"), Bytes{'a'});
        package.addData(String("top.txt"), Bytes{'t'});
        package.addData(String("linked.txt"), Bytes{'l'});
        ASSERT_TRUE(package.flush());
    }
    // The target's "docs" leads outside it, and so does its "linked.txt".
    const fs::path outside = m_folder / "outside";
    const fs::path target = m_folder / "target";
    fs::create_directories(outside);
    fs::create_directories(target);
    writeFile(outside / "kept.txt", "kept");
    fs::create_directory_symlink(outside, target / "docs");
    fs::create_symlink(outside / "kept.txt", target / "linked.txt");
    PackageFile package;
    ASSERT_TRUE(package.open(file));
    // Of three files two are written. The one in "docs" is left out because that folder is a link
    // in the target, and the count does not include it.
    EXPECT_EQ(package.extractAll(target, true), 2);
    EXPECT_FALSE(fs::exists(outside / "a.txt"));
    // The file behind the second link keeps its contents: extraction does not open the link for
    // writing.
    EXPECT_EQ(readFile(outside / "kept.txt"), "kept");
    EXPECT_EQ(readFile(target / "top.txt"), "t");
    // The link itself is replaced by the file.
    EXPECT_FALSE(fs::is_symlink(target / "linked.txt"));
    EXPECT_EQ(readFile(target / "linked.txt"), "l");
}

TEST_F(FileArchiveTest, FlushWritesOnlyCreatedArchivesAndReplacesWhole)
{
    const fs::path file = m_folder / "x.package";
    writeFile(file, "old contents");
    {
        PackageFile package;
        ASSERT_TRUE(package.create(file));
        EXPECT_EQ(readFile(file), "old contents");  // creating truncates nothing
        package.addData(String("a"), Bytes{'1'});
        // Closing succeeds although the added item was never written; unflushed contents are
        // simply dropped.
        ASSERT_TRUE(package.close());
    }
    EXPECT_EQ(readFile(file), "old contents");  // closed unflushed
    std::string first;
    {
        PackageFile package;
        ASSERT_TRUE(package.create(file));
        package.addData(String("a"), Bytes{'1'});
        ASSERT_TRUE(package.flush());
        first = readFile(file);
        ASSERT_TRUE(package.flush());  // a second flush writes the file anew
        // Only the length is compared with that of the first flush, not each byte.
        EXPECT_EQ(readFile(file).size(), first.size());
    }
    // After two flushes the archive is the only entry in the folder, so neither left a working
    // file beside it.
    for (const auto& entry : fs::directory_iterator(m_folder))
        EXPECT_EQ(entry.path(), file) << "left behind";
    PackageFile package;
    ASSERT_TRUE(package.open(file));
    EXPECT_TRUE(package.fileExists(String("a")));
    // Flushing and adding are both refused on an archive opened for reading, and the file stays
    // byte for byte as it was.
    EXPECT_FALSE(package.flush());
    EXPECT_EQ(package.addData(String("b"), Bytes{'2'}), nullptr);
    EXPECT_EQ(readFile(file), first);
    PackageFile damaged;
    // The text begins with a plausible word but holds no archive. A failed open has to leave the
    // object closed, not half open.
    writeFile(m_folder / "bad.package", "PACKAGEF and nothing else");
    EXPECT_FALSE(damaged.open(m_folder / "bad.package"));
    EXPECT_FALSE(damaged.isOpen());
}

TEST_F(FileArchiveTest, AFlushThatCannotWriteSaysSoAndLeavesNothingBehind)
{
    // The target's name is taken by a folder, or its folder is gone.
    const fs::path folderTarget = m_folder / "taken.package";
    fs::create_directories(folderTarget / "inside");
    const fs::path gone = m_folder / "gone";
    fs::create_directories(gone);
    for (const fs::path& file : {folderTarget, gone / "x.package"}) {
        PackageFile package;
        ASSERT_TRUE(package.create(file));
        package.addData(String("a"), Bytes{'1'});
        // Removed only after create() has succeeded, so the failure has to come from the flush.
        // This removal works on empty folders only, so it also needs create() and addData() to
        // have put nothing there.
        if (file.parent_path() == gone)
            fs::remove(gone);
        EXPECT_FALSE(package.flush()) << file;
    }
    EXPECT_TRUE(fs::is_directory(folderTarget / "inside"));
    // The file system refuses the bytes past the first 4096 midway: the flush
    // (in a child, under that file size limit) fails and the old file stays.
    const fs::path file = m_folder / "x.package";
    writeFile(file, "previous");
    // The limit on file sizes holds for a whole process and could not be raised again, so it is
    // set in a child and the test process stays unlimited.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exceeding the limit raises a signal that ends the process by default. Ignored, it turns
        // into a failed write, which the flush can then report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        PackageFile package;
        // The child tells its outcome by exit code: 2 if creating failed, 1 if the flush reported
        // failure, 0 if it claimed success. It leaves with _exit, which runs no destructors, so a
        // working file can only be cleaned up by the flush itself.
        if (!package.create(file))
            ::_exit(2);
        package.addData(String("big"), Bytes(400000, 'b'));
        ::_exit(package.flush() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure that the child ended by itself; the exit code means nothing if a signal killed
    // it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the flush reports the failed write";
    EXPECT_EQ(readFile(file), "previous");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"taken.package", "x.package"}));
}

TEST_F(FileArchiveTest, FailOnInvalidDecidesAboutVanishedSources)
{
    for (const bool failOnInvalid : {false, true}) {
        const fs::path source = m_folder / "gone.txt";
        const fs::path kept = m_folder / "kept.txt";
        writeFile(source, "soon gone");
        writeFile(kept, "stays");
        const fs::path file = m_folder / "x.package";
        writeFile(file, "previous");
        PackageFile package;
        ASSERT_TRUE(package.create(file));
        ASSERT_EQ(package.setOption("failOnInvalid", failOnInvalid ? 1 : 0), kResultOk);
        ASSERT_NE(package.addFile(String("gone.txt"), source), nullptr);
        ASSERT_NE(package.addFile(String("kept.txt"), kept), nullptr);
        // Removed after it was added successfully: adding records where the file is, and the
        // contents are needed only at the flush.
        fs::remove(source);
        // With the option off the flush leaves the vanished file out and succeeds; with it on the
        // whole flush fails and the previous archive stays.
        EXPECT_EQ(package.flush(), !failOnInvalid);
        if (failOnInvalid) {
            EXPECT_EQ(readFile(file), "previous");
            continue;
        }
        PackageFile again;
        ASSERT_TRUE(again.open(file));
        EXPECT_FALSE(again.fileExists(String("gone.txt")));
        const auto* item = static_cast<const FileStreamItem*>(again.lookUp(String("kept.txt"), false, false));
        ASSERT_NE(item, nullptr);
        Bytes data;
        // The item after the skipped one must still be found at the right place, so its contents
        // are read and not just its name.
        ASSERT_TRUE(again.readItem(*item, data));
        EXPECT_EQ(std::string(data.begin(), data.end()), "stays");
    }
}

TEST_F(FileArchiveTest, OptionsAnswerByName)
{
    PackageFile package;
    double value = 0;
    struct Case {
        const char* name;
        double set;
        Result setResult;
        Result getResult;
        double got;
    };
    // The rows run in order on one package and build on each other: version 4 is refused, and the
    // 3 read back comes from the row before. Some options can be set but not asked for, and names
    // must match in case.
    const Case cases[] = {
        {"compressed", 1, kResultOk, kResultOk, 1},
        {"compressionLevel", 0.25, kResultOk, kResultOk, 0.25},
        {"threadsafe", 1, kResultOk, kResultOk, 1},
        {"failOnInvalid", 1, kResultOk, kResultInvalidArgument, 0},
        {"detailedProgressEnabled", 1, kResultOk, kResultInvalidArgument, 0},
        {"formatVersion", 3, kResultOk, kResultOk, 3},
        {"formatVersion", 4, kResultInvalidArgument, kResultOk, 3},
        {"reservedblocksize", 32, kResultOk, kResultOk, 32},
        {"Compressed", 1, kResultInvalidArgument, kResultInvalidArgument, 0},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(package.setOption(test.name, test.set), test.setResult) << test.name;
        // Reset for each row, so that the 0 expected after a refused query shows that the value
        // was left untouched.
        value = 0;
        EXPECT_EQ(package.getOption(test.name, value), test.getResult) << test.name;
        EXPECT_EQ(value, test.got) << test.name;
    }
}

TEST_F(FileArchiveTest, AddFromArchiveKeepsTheStoredItem)
{
    const fs::path first = m_folder / "first.package";
    {
        PackageFile package;
        ASSERT_TRUE(package.create(first));
        package.setCompressed(true);
        package.addData(String("docs/a.txt"), Bytes(3000, 'z'))->setFlags(kItemCompressed | kItemHidden);
        ASSERT_TRUE(package.flush());
    }
    PackageFile source;
    ASSERT_TRUE(source.open(first));
    const auto* original = static_cast<const FileStreamItem*>(source.lookUp(String("docs/a.txt"), false, false));
    ASSERT_NE(original, nullptr);
    PackageFile plain;
    ASSERT_TRUE(plain.create(m_folder / "plain.package"));
    // This archive was not set to compress while the item is stored compressed, so it cannot be
    // taken over as it is.
    EXPECT_EQ(plain.addFromArchive(source, String("docs/a.txt"), String()), nullptr);  // another method
    const fs::path second = m_folder / "second.package";
    {
        PackageFile package;
        ASSERT_TRUE(package.create(second));
        package.setCompressed(true);
        // The item is stored under a new name without its folder; a path that the source does not
        // have gives null.
        ASSERT_NE(package.addFromArchive(source, String("docs/a.txt"), String("copy.txt")), nullptr);
        EXPECT_EQ(package.addFromArchive(source, String("docs/none"), String()), nullptr);
        ASSERT_TRUE(package.flush());
    }
    PackageFile copy;
    ASSERT_TRUE(copy.open(second));
    const auto* item = static_cast<const FileStreamItem*>(copy.lookUp(String("copy.txt"), false, false));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getFlags(), original->getFlags());
    EXPECT_EQ(item->getTime(), original->getTime());
    EXPECT_EQ(item->getStoredSize(), original->getStoredSize());
    EXPECT_EQ(item->getUncompressedSize(), original->getUncompressedSize());
    const std::string a = readFile(first);
    const std::string b = readFile(second);
    // Compares the stored bytes in both files, each at its own offset, since the item need not lie
    // at the same place in both.
    EXPECT_EQ(
        a.substr(static_cast<std::size_t>(original->getOffset()), static_cast<std::size_t>(original->getStoredSize())),
        b.substr(static_cast<std::size_t>(item->getOffset()), static_cast<std::size_t>(item->getStoredSize())));
    Bytes data;
    // Unpacks the copy as well, to show that the sizes and flags taken over fit the bytes.
    ASSERT_TRUE(copy.readItem(*item, data));
    EXPECT_EQ(data, Bytes(3000, 'z'));
}

// Records what a flush shows: each text, each fraction (-1 indeterminate).
class ProgressLog final : public IProgressNotify {
public:
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    // Both counting methods return a constant: the object lives on the test's stack and its
    // lifetime does not depend on references.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    void beginProgress() override { steps.push_back("begin"); }
    void endProgress() override { steps.push_back("end"); }
    // The number is printed with six decimals and cut to five characters, so 0.5 becomes "0.500"
    // and -1 becomes "-1.00".
    void setProgress(double fraction) override { steps.push_back(std::to_string(fraction).substr(0, 5)); }
    void setProgressText(const String& text) override { steps.push_back(cloud_test::narrow(text)); }
    bool isCanceled() override { return false; }
    std::vector<std::string> steps;
};

TEST_F(FileArchiveTest, FlushNamesEachItemItPacks)
{
    // The root: gone.txt (its source vanishes), a.txt, sub/ with b.txt and c.txt.
    struct Row {
        bool detailed;
        std::vector<std::string> steps;
    };
    // In the detailed run a.txt still shows 0 because gone.txt failed. The folder "sub" counts its
    // own children: b.txt starts at 0 of 2 and c.txt at 1 of 2, which is "0.500".
    const Row rows[] = {
        {false,
         {"begin", "Packaging: gone.txt", "-1.00", "Packaging: a.txt", "-1.00", "Packaging: b.txt", "-1.00",
          "Packaging: c.txt", "-1.00", "end"}},
        // Shares of the folder's children handled before: the failed one is not counted.
        {true,
         {"begin", "Packaging: gone.txt", "0.000", "Packaging: a.txt", "0.000", "Packaging: b.txt", "0.000",
          "Packaging: c.txt", "0.500", "end"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.detailed);
        const fs::path gone = m_folder / "gone.txt";
        writeFile(gone, "soon gone");
        PackageFile package;
        ASSERT_TRUE(package.create(m_folder / "x.package"));
        ASSERT_EQ(package.setOption("detailedProgressEnabled", row.detailed ? 1 : 0), kResultOk);
        ASSERT_NE(package.addFile(String("gone.txt"), gone), nullptr);
        package.addData(String("a.txt"), Bytes{'a'});
        package.addData(String("sub/b.txt"), Bytes{'b'});
        package.addData(String("sub/c.txt"), Bytes{'c'});
        // The flush names this item before it finds the source missing, so the item appears in the
        // log, and the flush still succeeds because failOnInvalid is not set.
        fs::remove(gone);
        ProgressLog log;
        ASSERT_TRUE(package.flush(&log));
        EXPECT_EQ(log.steps, row.steps);
    }
}

// Stops the flush for good at its first item, once it has told the parent.
class Halting final : public IProgressNotify {
public:
    // The pipe end is only borrowed; whoever made the pipe closes it.
    explicit Halting(int pipe) : m_pipe(pipe) {}
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    void beginProgress() override {}
    void endProgress() override {}
    void setProgress(double) override {}
    bool isCanceled() override
    {
        // The query for cancelling serves as the place to stop. The first call passes; the second
        // sends one byte and never returns, so the flush cannot finish.
        if (++m_calls == 2) {
            const char reached = 'r';
            [[maybe_unused]] const auto written = ::write(m_pipe, &reached, 1);
            // A loop, because pause() returns whenever a signal has been handled.
            for (;;)
                ::pause();
        }
        return false;
    }

private:
    int m_pipe;
    int m_calls = 0;
};

TEST_F(FileArchiveTest, FlushKilledMidwayLeavesTheOldFileReadable)
{
    const fs::path file = m_folder / "x.package";
    {
        PackageFile package;
        ASSERT_TRUE(package.create(file));
        package.addData(String("old.txt"), Bytes{'o', 'l', 'd'});
        ASSERT_TRUE(package.flush());
    }
    // Kept in memory for comparison, since the child works on the same path.
    const std::string old = readFile(file);
    int pipes[2];
    // Made before the fork so that parent and child share it.
    ASSERT_EQ(::pipe(pipes), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PackageFile package;
        if (package.create(file)) {
            package.addData(String("first"), Bytes(400000, 'f'));
            package.addData(String("second"), Bytes(10, 's'));
            Halting halting(pipes[1]);
            package.flush(&halting);
        }
        ::_exit(1);
    }
    char reached = 0;
    // Waits until the child says that it is inside the flush; without this the kill could strike
    // before any writing had begun.
    ASSERT_EQ(::read(pipes[0], &reached, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipes[0]);
    ::close(pipes[1]);
    // Proves that the child died by the signal. Had its flush run to the end, it would have left
    // through _exit and this check would fail.
    EXPECT_TRUE(WIFSIGNALED(status));
    // The old archive is unchanged to the last byte, so new contents cannot have been written into
    // it directly; it also still opens and lists its file.
    EXPECT_EQ(readFile(file), old);
    PackageFile package;
    ASSERT_TRUE(package.open(file));
    EXPECT_TRUE(package.fileExists(String("old.txt")));
}

}  // namespace file_archive_test
