/*
 * Splits paths into stem and extension, supplies the master channel's plugin settings from the
 * new-score template, and collects the warnings of a read. The constructor takes the settings from
 * a cache shared by the whole process, which refills from the copy beside the template or, failing
 * that, from the template itself. During a read, warnDropped counts each loss under its reason and
 * hands the first lines to warn. At the end summarizeDropped turns those counts into one warning
 * per reason and empties them. Warnings and the total of drops last until clearWarnings.
 */
#include "convert/conv_base_reader.h"

#include "core/core_property_ids.h"
#include "core/core_shipped_part.h"
#include "core/core_storage.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/log.h"
#include "util/message_text.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

ustring pathExtension(const ustring& path)
{
    // Both separators count on every platform. Cutting the folders off first keeps their dots out
    // of it: "a.b/song" has no extension.
    const std::size_t slash = path.find_last_of(u"/\\");
    const ustring name = slash == ustring::npos ? path : path.substr(slash + 1);
    if (name == u"." || name == u"..")
        return ustring();
    // The last dot decides, so "song.tar.gz" gives ".gz". A name such as ".scrivo" comes back
    // whole here, while pathStem also keeps it whole as the stem.
    const std::size_t dot = name.rfind(u'.');
    return dot == ustring::npos ? ustring() : name.substr(dot);
}

ustring pathStem(const ustring& path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    ustring name = slash == ustring::npos ? path : path.substr(slash + 1);
    if (name == u"." || name == u"..")
        return name;
    const std::size_t dot = name.rfind(u'.');
    // A leading dot names the file, it starts no extension.
    if (dot != ustring::npos && dot != 0)
        name.resize(dot);
    return name;
}

ustring asciiLower(ustring_view text)
{
    // Only A to Z change, whatever the locale; accented letters stay as they are.
    ustring out(text);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

ustring newScoreTemplatePath()
{
    return appDataPath(u"New", u"NewFile.scrivo");
}

namespace {

bool isMasterPluginSetting(const Core_packet& packet)
{
    if (packet.type() != PACKET_PLUGIN_SETTING)
        return false;
    // A packet whose track reference cannot be read does not count as the master's.
    std::uint32_t ref = 0;
    return packet.getUInt32(PROP_TRACK_REFERENCE, ref) == kPacketOk && ref == kConvMasterTrackRef;
}

}  // namespace

void masterPluginSettings(Score_document& document, Core_packet_list& out)
{
    // Appends to out without clearing it, so the caller passes an empty list if it wants these
    // settings alone.
    const Core_packet_list& header = document.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (isMasterPluginSetting(node->m_packet))
            out.pushBack(node->m_packet);
    }
}

bool writeTemplateSettingsCopy(const ustring& template_path, ustring& error)
{
    const std::filesystem::path file(toUtf8(template_path));
    Core_shipped_source source;
    Core_storage storage;
    Score_document templ;
    // The order matters: the warnings mean something only after the load has run. A load that
    // succeeds with warnings is refused too, so settings from a partly read template never become
    // the copy.
    if (!shippedSourceOf(file, source) || !loadScoreFile(storage, file, templ) || !storage.warnings().empty()) {
        error = u"The template does not read whole.";
        return false;
    }
    Core_packet_list settings;
    masterPluginSettings(templ, settings);
    return writeShippedPart(file, kTemplateSettingsSuffix, source, settings, error);
}

bool readTemplateSettingsCopy(const ustring& template_path, Core_packet_list& settings)
{
    Core_packet_list list;
    if (!readShippedPart(std::filesystem::path(toUtf8(template_path)), kTemplateSettingsSuffix, list))
        return false;
    // The whole list is checked before anything is appended, so a false result leaves the caller's
    // settings untouched.
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        if (!isMasterPluginSetting(node->m_packet))
            return false;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        settings.pushBack(node->m_packet);
    return true;
}

namespace {

// The template's master settings as last read, with the file's size and time
// then: a batch of imports reads the template once.
struct Template_settings {
    // Guards all the fields below, and is held through a reload, so imports that start together
    // wait for one reading.
    std::mutex lock;
    // True once the kept settings belong to a known size and time; while false, each call reads
    // again.
    bool read = false;
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    Core_packet_list settings;
};

// The template's master settings, read when the file is new or has changed.
Core_packet_list templateMasterSettings()
{
    const std::filesystem::path path = newScoreTemplatePath();
    std::error_code size_error;
    std::error_code time_error;
    // With an error code passed in, a missing file is reported through it and does not throw.
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, time_error);
    const bool known = !size_error && !time_error;
    static Template_settings kept;
    std::lock_guard<std::mutex> guard(kept.lock);
    // The template's path, size and time form the key. When size or time could not be had, nothing
    // can be compared and the settings are read afresh.
    if (!known || !kept.read || kept.path != path || kept.size != size || kept.time != time) {
        Core_packet_list settings;
        // The copy beside the template, or else the template read whole.
        if (!readTemplateSettingsCopy(utf8StringToWide(path.string()), settings)) {
            Core_storage context;
            Score_document templ;
            if (loadScoreFile(context, path, templ))
                masterPluginSettings(templ, settings);
        }
        // Set even when the load failed: a template that exists but cannot be read is kept as an
        // empty list and not tried again until its size or time changes.
        kept.read = known;
        kept.path = path;
        kept.size = size;
        kept.time = time;
        kept.settings = std::move(settings);
    }
    // The returned list is made while the guard still holds the lock, so no other thread can
    // replace the kept one meanwhile.
    return kept.settings;
}

}  // namespace

Conv_base_reader::Conv_base_reader() : m_master_plugin_settings(templateMasterSettings()) {}

// The default ignores the preferences; a reader that has import options overrides this.
void Conv_base_reader::setImportOptions(bool, const Conv_import_options&) {}

ustring groupedCount(std::size_t n)
{
    std::string digits = std::to_string(n);
    // Works from the end so that the places still to come do not shift: 1234567 becomes "1234,567"
    // at 7, then "1,234,567" at 4, and stops at 1. Three digits or fewer get no comma.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return utf8StringToWide(digits);
}

ustring mergedNotesWarning(std::size_t merged_notes)
{
    if (merged_notes == 0)
        return {};
    return u"MIDI import: " + groupedCount(merged_notes) +
           (merged_notes == 1
                ? u" note falls on another of its pitch at the notation's resolution and is merged into it"
                : u" notes fall on others of their pitch at the notation's resolution and are merged into them");
}

void Conv_base_reader::warnDropped(const ustring& reason, const ustring& mark, const ustring& line)
{
    ++m_dropped_count;
    auto found =
        std::find_if(m_dropped.begin(), m_dropped.end(), [&reason](const Dropped& d) { return d.m_reason == reason; });
    // Inserting may move the vector's elements, so found is taken anew from insert.
    if (found == m_dropped.end())
        found = m_dropped.insert(m_dropped.end(), Dropped{reason, {}, 0});
    // The count is compared before it goes up: with a limit of 3 the first three drops get their
    // line and the fourth is only counted.
    if (found->m_count++ < kConvDropLines)
        warn(line);
    auto marks = std::find_if(found->m_marks.begin(), found->m_marks.end(),
                              [&mark](const auto& entry) { return entry.first == mark; });
    if (marks == found->m_marks.end())
        found->m_marks.emplace_back(mark, 1);
    else
        ++marks->second;
}

void Conv_base_reader::summarizeDropped(const ustring& prefix)
{
    for (const Dropped& dropped : m_dropped) {
        ustring text = prefix;
        for (std::size_t i = 0; i < dropped.m_marks.size(); ++i) {
            const auto& [mark, count] = dropped.m_marks[i];
            // Commas between the marks and "and" before the last. The plural is a bare "s", so
            // callers pass marks in the singular: 2407 of "slur" and 1 of "hairpin" give "2,407
            // slurs and 1 hairpin".
            if (i > 0)
                text += i + 1 == dropped.m_marks.size() ? u" and " : u", ";
            text += groupedCount(count) + u" " + mark + (count == 1 ? u"" : u"s");
        }
        warn(text + u" dropped: " + dropped.m_reason);
    }
    // A second call therefore adds no warnings, while droppedCount keeps its total.
    m_dropped.clear();
}

void Conv_base_reader::clearWarnings()
{
    m_warnings.clear();
    m_dropped.clear();
    m_dropped_count = 0;
}

void Conv_base_reader::warn(const ustring& text)
{
    // Warnings quote the file: what is kept and shown is the safe form.
    ustring safe = messageText(text);
    // The text goes in as an argument, not as the format, so a percent sign quoted from the file
    // is printed as it is.
    logMessage(kLogErrors, u"%s", safe.c_str());
    m_warnings.push_back(std::move(safe));
}
