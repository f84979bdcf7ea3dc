// A generated JSON reply (the argument: its size in KiB) read into attributes
// by the JSON archive, against the framework's JSON reader on the same bytes
// with a handler that does nothing and with one that builds a tree of
// standard containers; and a settings file of 1,000 sections
// restored and flushed, in the same run.
#include "cloud/base/kernel.h"
#include "cloud/io/json_archive.h"
#include "cloud/io/memory_stream.h"
#include "cloud/system/native_file_system.h"
#include "cloud/system/settings.h"

#include "framework/attribute_handler.h"
#include "framework/text/json_reader.h"
#include "text/text_convert.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// One reply per size, made on first use.
const std::string& replyBytes(std::size_t size)
{
    // References into a std::map survive later insertions, so a returned reply stays valid when
    // another size is added.
    static std::map<std::size_t, std::string> replies;
    std::string& bytes = replies[size];
    if (bytes.empty()) {
        std::string s = "{\"products\": [";
        // The length is tested before each record, so the reply reaches the requested size and
        // passes it by at most about one record and the closing brackets. A record takes some 170
        // bytes, so 512 KiB holds roughly 3,100 of them.
        for (int n = 0; s.size() < size; ++n) {
            if (n > 0)
                s += ",";
            s += "{\"id\": " + std::to_string(n) + ", \"name\": \"Sound pack " + std::to_string(n) +
                 "\", \"size\": 123456789, \"ratio\": 0.75, \"tags\": [\"strings\", \"warm\", \"live\"], "
                 "\"owner\": {\"account\": \"someone@example.org\", \"paid\": true}}";
        }
        s += "]}";
        bytes = std::move(s);
    }
    return bytes;
}

std::size_t replySize(const benchmark::State& state)
{
    // The argument is in KiB: 512 becomes 524,288 bytes.
    return static_cast<std::size_t>(state.range(0)) * 1024;
}

// With every event discarded, what remains is the reader's scanning and value conversion plus the
// virtual calls, a floor for the handlers that store something.
class NullHandler final : public Core::AttributeHandler {
public:
    void beginObject(const char*, std::int32_t) override {}
    void endObject(const char*, std::int32_t) override {}
    void beginArray(const char*, std::int32_t) override {}
    void endArray(const char*, std::int32_t) override {}
    void setString(const char*, const char*, std::int32_t) override {}
    void setBool(const char*, bool, std::int32_t) override {}
    void setDouble(const char*, double, std::int32_t) override {}
    void setInt(const char*, std::int64_t, std::int32_t) override {}
    void setNull(const char*, std::int32_t) override {}
};

// Messages are dropped because the benchmark learns of a failure from the result of parse.
class NoErrors final : public Core::Text::Json::ErrorHandler {
public:
    void onError(std::int64_t, const char*) override {}
};

// The same events into a tree of standard containers: what building the
// values costs without the framework's counted objects.
struct StdNode;
using StdList = std::vector<std::pair<std::string, StdNode>>;
// A nested list sits behind a unique_ptr for two reasons: StdNode is still incomplete here, and
// the list keeps its address when the vector holding its node grows, which the raw pointers in
// StdTreeHandler::m_open depend on. The monostate alternative stands for null.
struct StdNode {
    std::variant<std::monostate, bool, std::int64_t, double, std::u16string, std::unique_ptr<StdList>> value;
};

// Objects and arrays are stored alike, as lists of name and value pairs. m_open is the stack of
// containers not yet closed, and each value goes into the one on top.
class StdTreeHandler final : public Core::AttributeHandler {
public:
    void beginObject(const char* name, std::int32_t) override { open(name); }
    void endObject(const char*, std::int32_t) override { close(); }
    void beginArray(const char* name, std::int32_t) override { open(name); }
    void endArray(const char*, std::int32_t) override { close(); }
    void setString(const char* name, const char* text, std::int32_t) override
    {
        // The scratch buffer is cleared but kept as a member, so its storage can serve again for
        // the next string.
        m_units.clear();
        utf8ToUtf16Units(text, m_units);
        add(name).value = std::u16string(m_units.begin(), m_units.end());
    }
    void setBool(const char* name, bool value, std::int32_t) override { add(name).value = value; }
    void setDouble(const char* name, double value, std::int32_t) override { add(name).value = value; }
    void setInt(const char* name, std::int64_t value, std::int32_t) override { add(name).value = value; }
    // A new node already holds monostate, so adding it is enough to record a null.
    void setNull(const char* name, std::int32_t) override { add(name); }

private:
    // The returned reference is good only until the next add to the same list, which may move its
    // nodes; callers assign through it at once. A null name is stored as an empty string.
    StdNode& add(const char* name)
    {
        StdList& list = m_open.empty() ? m_root : *m_open.back();
        return list.emplace_back(name != nullptr ? name : "", StdNode{}).second;
    }
    // The outermost container is the root list itself.
    void open(const char* name)
    {
        // For {"products": [{...}]} the outer object only pushes m_root, "products" adds a list to
        // the root, and the first record adds a list inside that one, which makes the stack three
        // deep.
        if (!m_started) {
            m_started = true;
            m_open.push_back(&m_root);
            return;
        }
        auto list = std::make_unique<StdList>();
        // The pointer is taken before the move, since list is null afterwards. The node then owns
        // the list, and m_open merely refers to it.
        StdList* inner = list.get();
        add(name).value = std::move(list);
        m_open.push_back(inner);
    }
    void close()
    {
        if (!m_open.empty())
            m_open.pop_back();
    }

    StdList m_root;
    // The pointers are not owning, and the first one is the address of m_root, so a handler must
    // stay where it is during a read.
    std::vector<StdList*> m_open;
    bool m_started = false;
    unit_vector m_units;
};

// The stream is returned rewound and belongs to the caller. The length has to fit in 32 signed
// bits; the largest reply, about 52.4 million bytes, is far below that limit.
Zyn::MemoryStream* replyStream(const std::string& bytes)
{
    auto* stream = new Zyn::MemoryStream;
    stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, Zyn::kSeekSet);
    return stream;
}

void BM_JsonReplyIntoAttributes(benchmark::State& state)
{
    const std::string& bytes = replyBytes(replySize(state));
    Zyn::MemoryStream* stream = replyStream(bytes);
    for (auto _ : state) {
        stream->seek(0, Zyn::kSeekSet);
        // The attributes are made and destroyed inside the loop, so the time includes freeing the
        // values as well as building them.
        Zyn::Attributes list;
        if (!Zyn::JsonArchive(*stream).readAttributes("", list))
            state.SkipWithError("read failed");
    }
    stream->release();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The framework's reader over the reply, its events to a new Handler each read.
template <class Handler>
void readReplyWith(benchmark::State& state)
{
    const std::string& bytes = replyBytes(replySize(state));
    Zyn::MemoryStream* stream = replyStream(bytes);
    for (auto _ : state) {
        stream->seek(0, Zyn::kSeekSet);
        Zyn::CoreStreamAdapter input(stream);
        // A new handler each time keeps one read's tree out of the next, and its destruction is
        // timed too, as it is for the attributes. The reader is declared last and so is destroyed
        // before the input, handler and errors it was given.
        Handler handler;
        NoErrors errors;
        Core::Text::Json::Reader reader(input, handler, errors);
        if (!reader.parse())
            state.SkipWithError("parse failed");
    }
    stream->release();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_JsonReaderNullHandler(benchmark::State& state)
{
    readReplyWith<NullHandler>(state);
}

void BM_JsonReaderIntoStdTree(benchmark::State& state)
{
    readReplyWith<StdTreeHandler>(state);
}

// One object of as many names as the argument, such as a reply that maps
// identifiers to records: the time per name should not grow with the count.
void BM_JsonWideObjectIntoAttributes(benchmark::State& state)
{
    // For an argument of 2 the text is {"item 0": 0, "item 1": 1}; the number in each name makes
    // all names distinct.
    std::string bytes = "{";
    for (std::int64_t n = 0; n < state.range(0); ++n)
        bytes += (n > 0 ? ", \"item " : "\"item ") + std::to_string(n) + "\": " + std::to_string(n);
    bytes += "}";
    Zyn::MemoryStream* stream = replyStream(bytes);
    for (auto _ : state) {
        stream->seek(0, Zyn::kSeekSet);
        Zyn::Attributes list;
        // Since the names are distinct, the count must equal the argument; a lower one would mean
        // that entries were lost or merged.
        if (!Zyn::JsonArchive(*stream).readAttributes("", list) || list.countAttributes() != state.range(0))
            state.SkipWithError("read failed");
    }
    stream->release();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A settings file of 1,000 sections of five values each in a temporary folder.
struct SettingsFile {
    SettingsFile()
    {
        // mkdtemp changes the text in place, so the pattern is a non-const string whose data can
        // be written to.
        std::string pattern = (std::filesystem::temp_directory_path() / "cloud-settings-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        url.fromPosixPath((folder + "/Bench.settings").c_str(), Zyn::kUrlFile);
        // The file system is set before anything is written, and the setting is process-wide, so
        // it also serves the benchmarks that use this file later.
        Zyn::setFileSystem(&Zyn::NativeFileSystem::instance());
        Zyn::ClassList& classes = Zyn::Kernel::instance().classList();
        // The class is added only when no class of that name is listed, which avoids registering
        // it twice.
        if (classes.findByName("Section") == nullptr)
            classes.add(Zyn::Settings::Section::metaClassRecord());
        Zyn::XmlSettings settings{Zyn::String("Bench")};
        settings.setFileUrl(url);
        for (int n = 0; n < 1000; ++n) {
            // Each distinct name yields a section of its own, so the loop leaves 1,000 sections
            // and 5,000 values for the flush.
            Zyn::Attributes& values = settings.getAttributes(Zyn::String(("Section " + std::to_string(n)).c_str()));
            values.setInt("count", n);
            values.setString("name", Zyn::String("a value of some length"));
            values.setString("code", Zyn::String("007"));
            values.setInt("flags", 3);
            values.setString("path", Zyn::String("/home/user/Documents/Scores"));
        }
        settings.flush();
    }
    ~SettingsFile()
    {
        std::error_code error;
        // The error_code overload reports a failure instead of throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(folder, error);
    }
    std::string folder;
    Zyn::Url url;
};

// The file is made on the first call, which both benchmarks make before their timed loops, and is
// removed when the static is destroyed at exit.
SettingsFile& settingsFile()
{
    static SettingsFile file;
    return file;
}

void BM_SettingsRestore1000Sections(benchmark::State& state)
{
    SettingsFile& file = settingsFile();
    for (auto _ : state) {
        // Every iteration restores into new, empty settings, so the section count checked below
        // comes from this restore and not from an earlier one.
        Zyn::XmlSettings settings{Zyn::String("Bench")};
        settings.setFileUrl(file.url);
        if (!settings.restore() || settings.sections().size() != 1000)
            state.SkipWithError("restore failed");
    }
}

void BM_SettingsFlush1000Sections(benchmark::State& state)
{
    SettingsFile& file = settingsFile();
    Zyn::XmlSettings settings{Zyn::String("Bench")};
    settings.setFileUrl(file.url);
    // Restoring once, ahead of the loop, gives flush the same 1,000 sections each time and leaves
    // the reading out of the figure.
    settings.restore();
    for (auto _ : state) {
        if (!settings.flush())
            state.SkipWithError("flush failed");
    }
}

}  // namespace

// 0.5, 5 and 50 MiB: the time per byte should not grow with the size.
BENCHMARK(BM_JsonReplyIntoAttributes)->Arg(512)->Arg(5 * 1024)->Arg(50 * 1024)->Unit(benchmark::kMillisecond);
// The two baselines take the same sizes as the archive, so all three share the replies cached by
// replyBytes and can be compared row by row.
BENCHMARK(BM_JsonReaderNullHandler)->Arg(512)->Arg(5 * 1024)->Arg(50 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReaderIntoStdTree)->Arg(512)->Arg(5 * 1024)->Arg(50 * 1024)->Unit(benchmark::kMillisecond);
// Here the argument counts names, not KiB. With a steady cost per name, 10,000 names take about
// ten times as long as 1,000.
BENCHMARK(BM_JsonWideObjectIntoAttributes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsRestore1000Sections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsFlush1000Sections)->Unit(benchmark::kMillisecond);
