/*
 * Turns a model's deltas into numbered recovery files and applies such files to a model again. On
 * the way out, the delta becomes XML bytes on the calling thread, and those bytes, or the reason
 * they could not be made, go to the model's writer queue. On the way back, the replay lists the
 * folder, sorts the files by number, reads the stop file and applies the deltas below the stop
 * until one is refused. Both directions depend on the same file names, so the name builder and the
 * name parser must agree.
 */
#include "score/model/score_recovery.h"

#include "core/core_storage.h"
#include "platform/safe_file.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

// The lower limit matches the padding in kDeltaFileNameFormat: 12 becomes 000012.sdelta, 1234567
// keeps its seven digits. INT32_MAX has ten digits, hence the upper one. Format, limits and suffix
// must change together, or the replay passes over the files.
constexpr std::size_t kMinDeltaDigits = 6;
constexpr std::size_t kMaxDeltaDigits = 10;
constexpr char kDeltaSuffix[] = ".sdelta";
// The stop file holds one decimal number and a line feed.
constexpr std::size_t kStopFileLimit = 32;

// The number of a "NNNNNN.sdelta" name; false for any other name (the
// writer's temporaries included).
bool parseDeltaFileName(const std::string& name, std::int32_t& number)
{
    const std::size_t suffix = std::strlen(kDeltaSuffix);
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kDeltaSuffix) != 0)
        return false;
    const std::size_t digits = name.size() - suffix;
    if (digits < kMinDeltaDigits || digits > kMaxDeltaDigits)
        return false;
    // Ten digits fit easily in 64 bits, so the range check can wait until the end: 9999999999 is
    // read whole and then refused.
    std::int64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        value = value * 10 + (name[i] - '0');
    }
    if (value > INT32_MAX)
        return false;
    number = static_cast<std::int32_t>(value);
    return true;
}

// -1: no stop file; -2: a stop file that cannot be read.
std::int64_t readStopNumber(const std::filesystem::path& path)
{
    // A missing file leaves error clear. With error set it is unknown whether a stop was recorded,
    // and that must not pass for "no stop".
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return error ? -2 : -1;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return -2;
    char buffer[kStopFileLimit + 1] = {};
    const std::size_t length = std::fread(buffer, 1, kStopFileLimit + 1, file);
    std::fclose(file);
    // Line ends are optional: 42 with a line feed is 3 bytes, end drops to 2 and the value is 42.
    // An empty file, a sign or more than ten digits gives -2.
    std::size_t end = length;
    while (end > 0 && (buffer[end - 1] == '\n' || buffer[end - 1] == '\r'))
        --end;
    if (end == 0 || end > kMaxDeltaDigits)
        return -2;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (buffer[i] < '0' || buffer[i] > '9')
            return -2;
        value = value * 10 + (buffer[i] - '0');
    }
    return value > INT32_MAX ? -2 : value;
}

std::filesystem::path toPath(const ustring& text)
{
    std::string utf8;
    wideToUtf8Checked(text, utf8);
    return std::filesystem::path(utf8);
}

void fail(Recovery_replay_result& result, const ustring& message)
{
    result.m_failed = true;
    result.m_message = message;
    // Passed as an argument, so that a percent sign in a path is not taken for a format.
    logMessage(1, u"%s", message.c_str());
}

}  // namespace

ustring recoveryDeltaFileName(std::int32_t number)
{
    return formatWideString(kDeltaFileNameFormat, number);
}

ustring joinRecoveryPath(const ustring& folder, const ustring& name)
{
    // The empty test must come first, since back() needs a character. "/a" and "/a/" both give
    // "/a/name"; an empty folder gives the bare name.
    if (folder.empty() || folder.back() == u'/')
        return folder + name;
    return folder + u'/' + name;
}

bool writeRecoveryStop(const ustring& folder, std::int32_t failed_number)
{
    const std::filesystem::path target = toPath(joinRecoveryPath(folder, kRecoveryStopFileName));
    char text[kStopFileLimit];
    // At most 12 characters, with sign and line feed, so the text is not cut off.
    const int length = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(failed_number));
    const bool ok = platform::replaceFileContents(target, text, static_cast<std::size_t>(length));
    if (!ok)
        logMessage(1, u"Recovery stop file could not be written in %s", folder.c_str());
    return ok;
}

bool clearRecoveryStop(const ustring& folder)
{
    std::error_code error;
    // Removing a file that does not exist is no error, so a folder without a stop file gives true
    // as well.
    std::filesystem::remove(toPath(joinRecoveryPath(folder, kRecoveryStopFileName)), error);
    return !error;
}

// Does nothing for document number 0 or once the writer has stopped. The file number is read here,
// not advanced.
void Score_model::writeRecoveryDelta(const Core_packet_list& delta)
{
    if (m_recovery_doc_number == 0 || m_recovery_writer.stopped())
        return;
    // The bytes are made here, so that later edits cannot change them; the
    // writer thread only puts them on disk.
    std::string bytes;
    // Empty means success in the choice at the end, so each failure must leave some text here.
    ustring reason;
    try {
        Core_storage storage;
        std::uint8_t* buffer = nullptr;
        std::int32_t length = 0;
        if (storage.packetListToXmlBuffer(buffer, length, delta)) {
            // Owns the buffer before the copy, so that it is freed even when assign throws.
            const std::unique_ptr<std::uint8_t, decltype(&std::free)> owned(buffer, &std::free);
            bytes.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
        } else {
            reason = storage.errorText();
            if (reason.empty())
                reason = u"the change could not be written out";
        }
    } catch (const std::exception&) {
        reason = u"out of memory";
    }
    // A failure takes its turn in the same queue: the deltas before it are written first, and the
    // stop then carries this delta's number.
    if (reason.empty())
        m_recovery_writer.write(m_recovery_folder, m_next_delta_file_number, std::move(bytes));
    else
        m_recovery_writer.fail(m_recovery_folder, m_next_delta_file_number, std::move(reason));
}

// Nothing is rolled back on failure: deltas applied before the refused one stay in the model and
// are listed in m_applied.
bool replayRecoveryDeltas(Score_model& model, const ustring& folder, Recovery_replay_result& result)
{
    result = Recovery_replay_result();
    const std::filesystem::path base = toPath(folder);
    std::vector<std::pair<std::int32_t, std::filesystem::path>> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        std::int32_t number = 0;
        std::error_code type_error;
        if (parseDeltaFileName(it->path().filename().string(), number) && it->is_regular_file(type_error))
            files.emplace_back(number, it->path());
    }
    // A failed listing ends the loop just as the last entry does; only error tells them apart. A
    // partial list could hide a gap, so nothing is applied.
    if (error) {
        fail(result, formatWideString(u"The recovery folder %s could not be read.", folder.c_str()));
        return false;
    }
    // Directory order is unspecified, and sorting by name would put 1000000.sdelta before
    // 999999.sdelta.
    std::sort(files.begin(), files.end());

    const std::int64_t stop = readStopNumber(toPath(joinRecoveryPath(folder, kRecoveryStopFileName)));
    if (stop == -2) {
        fail(result, formatWideString(u"The recovery stop file in %s could not be read; no changes were applied.",
                                      folder.c_str()));
        return false;
    }
    if (stop >= 0) {
        result.m_stopped_by_failure = true;
        result.m_stop_number = static_cast<std::int32_t>(stop);
    }
    for (const auto& [number, path] : files) {
        // The failed number itself is left out too: with a stop at 5, deltas 3 and 4 are applied,
        // 5 and 6 are not. The sort makes it right to leave the loop here.
        if (result.m_stopped_by_failure && number >= result.m_stop_number)
            break;
        Core_packet_list delta;
        Core_storage storage;
        const ustring wide_path = utf8StringToWide(path.string());
        if (!storage.readPacketFile(wide_path, 1, delta)) {
            fail(result, formatWideString(u"Recovery delta %s could not be read (%s); it and later changes were "
                                          u"not applied.",
                                          wide_path.c_str(), storage.errorText().c_str()));
            return false;
        }
        try {
            Core_packet_list unused;
            model.applyDelta(delta, unused, false);
        } catch (const std::exception&) {
            fail(result, formatWideString(u"Recovery delta %s could not be applied; it and later changes were not "
                                          u"applied.",
                                          wide_path.c_str()));
            return false;
        }
        result.m_applied.push_back(number);
    }
    // Ending at a recorded stop still counts as success: m_failed stays false and only the message
    // tells the user.
    if (result.m_stopped_by_failure)
        result.m_message = formatWideString(u"Recovery stopped at change %d, which could not be saved; the "
                                            u"changes after it were not applied.",
                                            result.m_stop_number);
    return true;
}
