/*
 * Builds a theme in layers on one Canvas_resources: fresh adjustments, the default file, the named
 * file, then the score's packets. File and score packets take the same path through
 * applyThemePackets, so list order decides which setting comes last.
 */
#include "ui-interface/ui_theme.h"

#include "core/core_storage.h"
#include "graphics/canvas_resources.h"
#include "graphics/theme_record.h"
#include "util/app_data_folder.h"
#include "util/util_listed_file.h"

namespace {

constexpr char16_t kThemeExtension[] = u".tpk";

Canvas_color canvasColorOf(const Theme_rgba& rgba)
{
    return Canvas_color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

void applyThemePacket(Canvas_resources& theme, const Core_packet& packet)
{
    readThemeAdjustment(theme.themeAdjustments(), packet);
    // A new record for each packet means that only the colours read from this packet are set,
    // leaving the other elements as earlier layers left them.
    Theme_record one;
    readThemeColor(one, packet);
    for (const auto& [element, color] : one.m_colors)
        theme.setThemeColors(element, canvasColorOf(color.m_stroke), canvasColorOf(color.m_fill));
}

}  // namespace

void applyThemePackets(Canvas_resources& theme, const Core_packet_list& packets)
{
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next)
        applyThemePacket(theme, node->m_packet);
}

bool applyThemeFile(Canvas_resources& theme, const ustring& path)
{
    Core_storage storage;
    // The file is read into a list before any packet is applied, so a failed read leaves the theme
    // as it was.
    Core_packet_list packets;
    if (!storage.readPacketFile(path, kStorageFormatXml, packets))
        return false;
    applyThemePackets(theme, packets);
    return true;
}

int loadInterfaceTheme(const Core_packet_list* score_packets, Canvas_resources& theme, ustring_view theme_name)
{
    int files_read = 0;
    const ustring folder = appDataSubfolder(kInterfaceThemesFolder);
    // Adjustments from an earlier load must not carry over into this one.
    theme.themeAdjustments() = Theme_adjustments{};
    const ustring default_path = listedFilePath(folder, kDefaultThemeName, kThemeExtension);
    files_read += applyThemeFile(theme, default_path) ? 1 : 0;
    const ustring named_path = listedFilePath(folder, theme_name, kThemeExtension);
    // Naming the default theme gives the same path, so it is neither applied nor counted twice.
    if (!named_path.empty() && named_path != default_path)
        files_read += applyThemeFile(theme, named_path) ? 1 : 0;
    if (score_packets != nullptr) {
        theme.setThemeName(ustring(theme_name));
        applyThemePackets(theme, *score_packets);
    }
    return files_read;
}
