#include "convert/conv_base_reader.h"

#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/storage/score_storage.h"
#include "util/app_data_folder.h"
#include "util/log.h"

ustring pathExtension(const ustring& path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    const ustring name = slash == ustring::npos ? path : path.substr(slash + 1);
    if (name == u"." || name == u"..")
        return ustring();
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

void masterPluginSettings(Score_document& document, Core_packet_list& out)
{
    const Core_packet_list& header = document.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_PLUGIN_SETTING)
            continue;
        std::uint32_t ref = 0;
        if (node->m_packet.getUInt32(PROP_TRACK_REFERENCE, ref) != kPacketOk)
            ref = 0;
        if (ref == kConvMasterTrackRef)
            out.pushBack(node->m_packet);
    }
}

Conv_base_reader::Conv_base_reader()
{
    Core_storage context;
    Score_document templ;
    if (!loadScoreFile(context, newScoreTemplatePath(), templ))
        return;
    masterPluginSettings(templ, m_master_plugin_settings);
}

void Conv_base_reader::setImportOptions(bool, const Conv_import_options&) {}

void Conv_base_reader::warn(const ustring& text)
{
    logMessage(kLogErrors, u"%s", text.c_str());
    m_warnings.push_back(text);
}
