#include "ui-win32/application/usage_history.h"

#include "platform/safe_file.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/app_services.h"
#include "util/stream_file_writer.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <list>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Raised before each file's name is formed; 255 is followed by 0.
std::atomic<std::uint8_t> g_history_counter{0};

constexpr std::size_t kPackChunk = 16384;

fs::path historyPath(const ustring& text)
{
    return fs::path(toUtf8(text));
}

bool isHistoryFile(const fs::directory_entry& entry)
{
    std::error_code error;
    if (entry.is_directory(error))
        return false;
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".shistory";
}

// The folder's history files in name order; false when the walk failed.
bool listHistoryFiles(const fs::path& folder, std::vector<fs::path>& out)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (isHistoryFile(*it))
            out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return !error;
}

std::string codeText(std::uint32_t code)
{
    return toUtf8(fourCharCodeToText(code));
}

// One gzip member holding the file's bytes, its name in the header.
bool appendMember(std::FILE* out, const fs::path& file)
{
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr)
        return false;
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::fclose(in);
        return false;
    }
    std::string name = file.filename().string();
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(name.data());
    header.os = 3;  // Unix
    bool ok = deflateSetHeader(&stream, &header) == Z_OK;
    unsigned char input[kPackChunk];
    unsigned char output[kPackChunk];
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        const std::size_t read = std::fread(input, 1, sizeof input, in);
        if (std::ferror(in)) {
            ok = false;
            break;
        }
        flush = std::feof(in) ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = input;
        stream.avail_in = static_cast<uInt>(read);
        do {
            stream.next_out = output;
            stream.avail_out = sizeof output;
            if (deflate(&stream, flush) == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const std::size_t produced = sizeof output - stream.avail_out;
            if (std::fwrite(output, 1, produced, out) != produced)
                ok = false;
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    std::fclose(in);
    return ok;
}

}  // namespace

void UsageHistory::setFile(const ustring& path)
{
    file = toUtf8(path);
}

void UsageHistory::collectInstruments(Score_document& document)
{
    instruments.clear();
    std::list<Score_instrument> used;
    usedInstruments(document, used);
    for (const Score_instrument& instrument : used) {
        UsageHistory_instrument entry;
        entry.name = toUtf8(instrument.label());
        if (instrument.usesSampler()) {
            UI_instrument_entry listed;
            ustring name;
            if (UI_instrument_list::findOrDefault(instrument.m_playback_link, instrument.m_instrument_id, listed) &&
                !listed.m_names.empty() && utf16UnitsToWide(listed.m_names.front().m_name, name))
                entry.sound = toUtf8(name);
        }
        if (instrument.usesVstLink())
            entry.plugin = codeText(instrument.m_plugin_id);
        instruments.push_back(std::move(entry));
    }
}

std::string UsageHistory::text() const
{
    std::string out = "file," + file + "\n";
    for (const UsageHistory_instrument& instrument : instruments)
        out += "inst," + instrument.name + "," + instrument.sound + "," + instrument.plugin + "\n";
    for (const UsageHistory_action& action : actions)
        out += codeText(action.code1) + "," + action.text + "," + codeText(action.code2) + "," +
               codeText(action.code3) + "\n";
    return out;
}

void UsageHistory::write()
{
    const ustring folder = historyFolderPath();
    std::error_code error;
    if (folder.empty() || !fs::is_directory(historyPath(folder), error) || actions.empty())
        return;
    const std::uint8_t counter = static_cast<std::uint8_t>(g_history_counter.fetch_add(1) + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    StreamFileWriter writer(folder + u"/" + historyFileName(local, counter));
    if (std::ostream* stream = writer.stream())
        *stream << text();
}

ustring historyFolderPath()
{
    const ustring userData = appServices().userDataFolder();
    if (userData.empty())
        return {};
    return userData + u"/" + kHistoryFolderName;
}

ustring historyFileName(const std::tm& local, std::uint8_t counter)
{
    return formatWideString(u"%04d%02d%02d-%02d%02d%02d-%03d.shistory", local.tm_year + 1900, local.tm_mon + 1,
                            local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(counter));
}

std::size_t countHistoryFiles()
{
    const ustring folder = historyFolderPath();
    std::vector<fs::path> files;
    if (folder.empty() || !listHistoryFiles(historyPath(folder), files))
        return 0;
    return files.size();
}

bool hasHistoryToSend()
{
    return countHistoryFiles() >= kHistoryFilesToSend;
}

bool sendHistory()
{
    const ustring folder = historyFolderPath();
    if (folder.empty())
        return false;
    const ustring target = folder + u"/" + kHistoryPackName;
    if (!packHistoryFiles(folder, target))
        return false;
    const bool sent = uploadHistoryFile(target);
    std::error_code ignored;
    fs::remove(historyPath(target), ignored);
    return sent;
}

bool packHistoryFiles(const ustring& folder, const ustring& target)
{
    std::error_code error;
    if (!fs::is_directory(historyPath(folder), error))
        return false;
    std::vector<fs::path> files;
    if (!listHistoryFiles(historyPath(folder), files) || files.empty())
        return false;
    platform::SafeFileWriter writer(historyPath(target));
    if (!writer.open())
        return false;
    for (const fs::path& file : files)
        if (!appendMember(writer.file(), file)) {
            writer.abandon();
            return false;
        }
    return writer.commit();
}

bool deleteHistoryFiles()
{
    const ustring folder = historyFolderPath();
    std::vector<fs::path> files;
    if (folder.empty() || !listHistoryFiles(historyPath(folder), files))
        return false;
    bool ok = true;
    for (const fs::path& file : files) {
        std::error_code error;
        if (!fs::remove(file, error) && error)
            ok = false;
    }
    return ok;
}
