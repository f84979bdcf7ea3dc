// Fill-in files: the stored length of each sample of a pack, which the
// definition cache and the pack files do not keep, by set name and base
// pitch; read wherever a scan meets them and applied after every load.
#include "playback/sampler/ply_sound_catalogue.h"
#include "playback/sampler/ply_sound_pack.h"

#include "platform/safe_file.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <filesystem>
#include <unordered_map>

namespace {

std::int32_t intAttribute(const Util_markup& markup, std::int32_t elem, const char16_t* name)
{
    std::int32_t value = 0;
    parseInt(markup.attribAt(elem, name), value);
    return value;
}

void appendLine(ustring& text, const ustring& line)
{
    text += line;
    text += u'\n';
}

}  // namespace

void Ply_sound_catalogue::readFillIns(const ustring& path)
{
    Util_markup markup;
    ustring error;
    if (!loadMarkupFile(path, markup, error)) {
        logMessage(kLogErrors, u"Sampler: could not parse file '%s' (%s)", path.c_str(), error.c_str());
        return;
    }
    readFillInMarkup(markup, path);
}

void Ply_sound_catalogue::readFillInBytes(std::span<const std::uint8_t> bytes, const ustring& path)
{
    Util_markup markup;
    ustring error;
    if (!decodeMarkupBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size(), markup, error)) {
        logMessage(kLogErrors, u"Sampler: could not parse file '%s' (%s)", path.c_str(), error.c_str());
        return;
    }
    readFillInMarkup(markup, path);
}

void Ply_sound_catalogue::readFillInMarkup(Util_markup& markup, const ustring& path)
{
    if (!markup.findElem(u"SampleSetFillIns"))
        return;
    std::size_t count = 0;
    while (markup.findChildElem(u"fill")) {
        if (++count > kMaxFillInsPerFile) {
            logMessage(kLogErrors, u"Sampler: fill-in file '%s' holds more than %u entries; the rest are left out",
                       path.c_str(), static_cast<unsigned>(kMaxFillInsPerFile));
            break;
        }
        const std::int32_t fill = markup.currentChild();
        Ply_fill_in_entry entry;
        entry.m_instrument_id = intAttribute(markup, fill, u"instrument-id");
        entry.m_set_name = markup.attribAt(fill, u"sampleset-name");
        entry.m_base_pitch.fromCode(static_cast<std::uint16_t>(intAttribute(markup, fill, u"base-pitch")));
        entry.m_compressed_size = intAttribute(markup, fill, u"compressed-size");
        if (entry.m_compressed_size < 0) {
            logMessage(kLogErrors, u"Sampler: fill-in %u of '%s' has a negative size", static_cast<unsigned>(count),
                       path.c_str());
            continue;
        }
        m_fill_ins.push_back(std::move(entry));
    }
}

bool Ply_sound_catalogue::writeFillIns(const ustring& path, const std::vector<Ply_fill_in_entry>& entries)
{
    ustring text;
    appendLine(text, u"<SampleSetFillIns>");
    for (const Ply_fill_in_entry& entry : entries) {
        const ustring name = escapeMarkupText(entry.m_set_name);
        appendLine(text, formatWideString(u"<fill instrument-id=\"%d\" sampleset-name=\"%s\" base-pitch=\"%u\" "
                                          u"compressed-size=\"%d\" />",
                                          entry.m_instrument_id, name.c_str(),
                                          static_cast<unsigned>(entry.m_base_pitch.toCode()), entry.m_compressed_size));
    }
    appendLine(text, u"</SampleSetFillIns>");
    // Each UTF-16 unit as two bytes, low byte first.
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    if (!platform::replaceFileContents(std::filesystem::path(toUtf8(path)), bytes.data(), bytes.size())) {
        logMessage(kLogErrors, u"Rezu: could not write to '%s'", path.c_str());
        return false;
    }
    return true;
}

void Ply_sound_catalogue::applyFillIns()
{
    // The entries of each name in list order, so that the work is one pass
    // over the entries and one look-up per set.
    std::unordered_map<ustring, std::vector<const Ply_fill_in_entry*>> byName;
    for (const Ply_fill_in_entry& entry : m_fill_ins) {
        // The entry's ID only has to be non-zero; it is not compared with the set's.
        if (entry.m_instrument_id != 0)
            byName[entry.m_set_name].push_back(&entry);
    }
    if (byName.empty())
        return;
    for (auto& [id, set] : m_sample_sets) {
        if (set.m_instrument_id == 0)
            continue;
        const auto found = byName.find(set.m_debug_name);
        if (found == byName.end())
            continue;
        for (const Ply_fill_in_entry* entry : found->second)
            set.setCompressedSizeForPitch(entry->m_base_pitch, static_cast<std::uint32_t>(entry->m_compressed_size));
    }
}
