/*
 * Builds the packets, the glyph set file and the score parts that layout tests start from. The
 * packet helpers check each property write with a non-fatal EXPECT, so a refused write fails the
 * test while the packet is still returned. Glyphset_folder writes some of these packets to a
 * temporary folder and points the app data folder there for its own lifetime. That folder setting
 * and the loaded glyph sets are shared state, so an instance has to exist before glyphs are looked
 * up, and two lifetimes must not overlap.
 */
#pragma once
// Small documents and a glyph-set data folder for the layout-state tests.

#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_fonts.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/document/score_document.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace layout_test {

namespace fs = std::filesystem;

// A null family or a size of 0 leaves that property out of the packet altogether, which is
// different from writing an empty value.
inline Core_packet textStyle(std::uint16_t style_id, const char16_t* family, float size)
{
    Core_packet packet(PACKET_TEXT_STYLE);
    EXPECT_EQ(packet.setEnumCode(PROP_STYLE_ID, style_id), kPacketOk);
    if (family != nullptr) {
        EXPECT_EQ(packet.setString(PROP_FONT_FAMILY, family), kPacketOk);
    }
    if (size != 0.0f) {
        EXPECT_EQ(packet.setFloat(PROP_FONT_SIZE, size), kPacketOk);
    }
    return packet;
}

inline Core_packet glyphDefine(std::uint16_t id, const char16_t* text, float right_extent, bool small)
{
    Core_packet packet(PACKET_GLYPH_DEFINE);
    EXPECT_EQ(packet.setEnumCode(PROP_GLYPH_ID, id), kPacketOk);
    EXPECT_EQ(packet.setBool(PROP_SMALL_GLYPHSET, small), kPacketOk);
    EXPECT_EQ(packet.setString(PROP_GLYPH_TEXT, text), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_FONT_SIZE, 20.0f), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_RIGHT_EXTENT, right_extent), kPacketOk);
    return packet;
}

// A data folder of the test's own holding a small built-in glyph set 2: the
// treble clef (glyph 3) in both sizes, glyph 4 in the normal size only, and
// two text styles: "Staff titles" (9) and "Tempo markings" (14).
class Glyphset_folder {
public:
    Glyphset_folder()
    {
        m_saved = appDataFolder();
        // The process id keeps test programs that run in parallel out of each other's folder; two
        // instances in one process would share it.
        m_folder = fs::temp_directory_path() / ("scrivo-layout-" + std::to_string(getpid()));
        fs::create_directories(m_folder / kGlyphsetsFolderName);
        setAppDataFolder(utf8StringToWide(m_folder.string()));
        // Sets loaded earlier, under the previous folder, must go, or they could hide the file
        // written below.
        clearLoadedGlyphsets();

        Core_packet_list list;
        list.pushBack(glyphDefine(3, u"G", 10.0f, false));
        list.pushBack(glyphDefine(3, u"g", 5.0f, true));
        list.pushBack(glyphDefine(4, u"C", 8.0f, false));
        list.pushBack(textStyle(9, u"Set Titles", 10.0f));
        list.pushBack(textStyle(14, u"Set Tempo", 12.0f));
        Core_storage storage;
        EXPECT_TRUE(storage.writePacketFile(
            utf8StringToWide((m_folder / kGlyphsetsFolderName / "QelDidod.tpk").string()), kStorageFormatXml, list));
    }
    ~Glyphset_folder()
    {
        clearLoadedGlyphsets();
        setAppDataFolder(m_saved);
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    // A copy would restore the setting and delete the folder a second time.
    Glyphset_folder(const Glyphset_folder&) = delete;
    Glyphset_folder& operator=(const Glyphset_folder&) = delete;

private:
    ustring m_saved;
    fs::path m_folder;
};

inline Core_packet layoutControl(const char16_t* name)
{
    Core_packet packet(PACKET_LAYOUT_CONTROL);
    if (name != nullptr) {
        EXPECT_EQ(packet.setString(PROP_LAYOUT_NAME, name), kPacketOk);
    }
    return packet;
}

inline Core_packet idList(Core_packet packet, std::int32_t property, const std::vector<std::uint32_t>& ids)
{
    EXPECT_EQ(packet.setUInt32Vector(property, ids), kPacketOk);
    return packet;
}

inline Score_part& addPart(Score_document& document, std::uint32_t id, const char16_t* name, const char16_t* abbr)
{
    Score_part& part = *document.addPart(id);
    Core_packet control(PACKET_PART_CONTROL);
    EXPECT_EQ(control.setString(PROP_PART_NAME, name), kPacketOk);
    EXPECT_EQ(control.setString(PROP_PART_ABBR, abbr), kPacketOk);
    // The packet must be in the part's list before readPartControl, which takes no argument and
    // works from the part itself.
    part.packetList().pushBack(control);
    part.readPartControl();
    return part;
}

// Parts 1 "Flute", 2 "Oboe" and 3 "Horn", in that order.
inline void addThreeParts(Score_document& document)
{
    addPart(document, 1, u"Flute", u"Fl.");
    addPart(document, 2, u"Oboe", u"Ob.");
    addPart(document, 3, u"Horn", u"Hn.");
}

}  // namespace layout_test
