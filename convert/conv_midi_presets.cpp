// Preset packages of note-export files: the zip beside the file that a
// track's program name points at, its "metainfo.xml" and its data file;
// a VST 2 instrument bank gives the track its plug-in id and state. Every
// failure leaves the track without a preset; the names and sizes from the
// file are checked before they are used.
#include "convert/conv_midi_tm_reader.h"

#include "framework/portable/zip_package.h"
#include "playback/plugs/ply_bank.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <exception>
#include <system_error>

namespace {

constexpr std::int32_t kPresetsLogImport = 1;
constexpr char kMetaInfoName[] = "metainfo.xml";
// readPresetPackage takes a package as an instrument bank only if its category, subcategory and
// data type all equal these texts.
constexpr char kBankCategory[] = "AudioSynth";
constexpr char kBankSubcategory[] = "VST2";
constexpr char kBankMimeType[] = "application/x-vnd.Steinberg-vst-effect-bank";

// The member's bytes when its size lies in 1..max and all of them arrive.
bool readMember(Core::Portable::ZipPackage& zip, const std::string& name, std::uint32_t max,
                std::vector<std::uint8_t>& out)
{
    const Core::Portable::ZipPackage::Entry* entry = zip.findEntry(name.c_str());
    // The size comes from the zip, so it is held against max before a buffer of that size is made.
    if (entry == nullptr || entry->uncompressedSize == 0 || entry->uncompressedSize > max)
        return false;
    std::unique_ptr<Core::IO::Stream> stream = zip.openEntry(*entry);
    if (stream == nullptr)
        return false;
    std::vector<std::uint8_t> bytes(entry->uncompressedSize);
    std::size_t got = 0;
    // One call may give fewer bytes than asked for, so reading goes on until the buffer is full. A
    // return of 0 or less before that is a failure.
    while (got < bytes.size()) {
        const std::int32_t n = stream->readBytes(bytes.data() + got, std::int32_t(bytes.size() - got));
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    // Set only here, so a failed read leaves the caller's vector as it was.
    out = std::move(bytes);
    return true;
}

// The program name as a path inside the folder: '\' read as '/', and only
// a relative path that stays inside once normalised. Empty when refused.
std::filesystem::path packagePathInside(const ustring& program_name)
{
    std::string text = toUtf8(program_name);
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    // Normalising takes out inner steps first: "a/../b" becomes "b" and is accepted, while
    // "a/../../b" becomes "../b" and is refused below. "a/.." becomes ".", which names the folder
    // itself and is refused too.
    const std::filesystem::path relative = std::filesystem::path(text).lexically_normal();
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return {};
    const auto first = relative.begin();
    if (first == relative.end() || *first == ".." || *first == ".")
        return {};
    return relative;
}

}  // namespace

// Finds the package a track's program name points at, below the folder of the imported file. It
// has to run after the track's events, which supply the name, and before makePart, where
// setupInstrument uses the plug-in id found here. The error code forms of the file tests do not
// throw for a missing path, and a standard exception ends in the log, so the import goes on
// without the preset.
void Conv_midi_tm_reader::readPresetForTrack(Conv_midi_track& track, const std::filesystem::path& folder)
{
    if (!m_is_scrivex || track.m_program_name.empty())
        return;
    try {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error))
            return;
        const std::filesystem::path relative = packagePathInside(track.m_program_name);
        if (relative.empty()) {
            warn(u"MIDI import: a preset path that leaves the file's folder is refused: " + track.m_program_name);
            return;
        }
        const std::filesystem::path package = folder / relative;
        if (std::filesystem::is_regular_file(package, error))
            readPresetPackage(track, package);
    } catch (const std::exception& exception) {
        logMessage(kPresetsLogImport, u"readPresetForTrack: (%s)", utf8StringToWide(exception.what()).c_str());
    }
}

// Reads the meta information first, because it names the data file, then that member, and judges
// the two together. A missing, empty or too large data file leaves m_data empty, which gives
// plug-in id 0 below. The zip is closed before the bank is taken apart, since the bytes are
// already in memory.
void Conv_midi_tm_reader::readPresetPackage(Conv_midi_track& track, const std::filesystem::path& package)
{
    Core::Portable::ZipPackage zip;
    if (!zip.openFile(package.string().c_str(), false))
        return;
    Conv_preset_info info;
    readPresetMetaInfo(zip, info);
    if (!info.m_data_file.empty())
        readMember(zip, info.m_data_file, kPresetMaxDataBytes, info.m_data);
    zip.close();
    if (info.m_category != kBankCategory || info.m_subcategory != kBankSubcategory ||
        info.m_data_mime_type != kBankMimeType)
        return;
    Ply_bank_header header{};
    std::vector<std::uint8_t> chunk;
    std::vector<float> parameters;
    readBank(info.m_data, header, chunk, parameters);
    // Data shorter than a bank's minimum has no usable header, so the id is 0, and setupInstrument
    // then chooses an instrument by program and name.
    track.m_plugin_id = info.m_data.size() >= kBankMinimumBytes ? static_cast<std::uint32_t>(header[4]) : 0;
    track.m_preset_chunk = std::move(chunk);
    track.m_preset_parameters = std::move(parameters);
}

// True means only that the member could be read. Fields the markup does not give stay empty in
// info, and the category test in readPresetPackage turns such a package away.
bool Conv_midi_tm_reader::readPresetMetaInfo(Core::Portable::ZipPackage& zip, Conv_preset_info& info)
{
    std::vector<std::uint8_t> bytes;
    if (!readMember(zip, kMetaInfoName, kPresetMaxMetaInfoBytes, bytes))
        return false;
    Util_markup markup;
    ustring error;
    decodeMarkupBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size(), markup, error);
    parsePresetMetaInfo(markup, info);
    return true;
}

bool Conv_midi_tm_reader::parsePresetMetaInfo(Util_markup& markup, Conv_preset_info& info)
{
    if (!markup.findElem() || markup.tagNameAt(markup.currentElem()) != u"MetaInformation")
        return false;
    // Pairs each attribute id with the member that takes its value, so a new field needs one more
    // row and no new branch.
    const std::pair<const char16_t*, std::string Conv_preset_info::*> fields[] = {
        {u"Class:ID", &Conv_preset_info::m_class_id},
        {u"Class:Name", &Conv_preset_info::m_class_name},
        {u"Class:Category", &Conv_preset_info::m_category},
        {u"Class:SubCategory", &Conv_preset_info::m_subcategory},
        {u"Class:Vendor", &Conv_preset_info::m_vendor},
        {u"DeviceSlot:deviceName", &Conv_preset_info::m_device_name},
        {u"DeviceSlot:deviceUID", &Conv_preset_info::m_device_uid},
        {u"DeviceSlot:slotUID", &Conv_preset_info::m_slot_uid},
        {u"Preset:DataMimeType", &Conv_preset_info::m_data_mime_type},
        {u"Preset:DataFile", &Conv_preset_info::m_data_file},
    };
    // Each call steps to the next child. Ids not in the table are passed over, and if an id comes
    // twice the later value stays.
    while (markup.findChildElem(u"Attribute")) {
        const std::int32_t child = markup.currentChild();
        if (markup.tagNameAt(child) != u"Attribute")
            continue;
        const ustring id = markup.attribAt(child, u"id");
        for (const auto& [name, field] : fields) {
            if (id == name)
                info.*field = toUtf8(markup.attribAt(child, u"value"));
        }
    }
    return true;
}
