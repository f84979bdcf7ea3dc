// The model's helpers over the first header packet of a type: the recovered
// marker of the "Document" packet, the video settings and the page texts by
// metadata code; each does nothing, or gives its default, without a packet.
#include "score/model/score_model.h"

#include "core/core_property_ids.h"

#include <gtest/gtest.h>

namespace {

Core_packet pageText(const char16_t* text, int metadata)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    EXPECT_EQ(packet.setString(PROP_PAGE_TEXT, text), kPacketOk);
    // Code 0 leaves the property off the packet, which is how the tests get a page text with no
    // metadata code at all.
    if (metadata != 0) {
        EXPECT_EQ(packet.setEnumCode(PROP_METADATA_ID, static_cast<std::uint16_t>(metadata)), kPacketOk);
    }
    return packet;
}

unit_vector units(const char16_t* text)
{
    const std::u16string s(text);
    return unit_vector(s.begin(), s.end());
}

TEST(ModelHeader, RecoveredFromLivesInTheDocumentPacket)
{
    Score_model model;
    model.setRecoveredFrom(u"/tmp/a.scrivo");
    EXPECT_FALSE(model.hasRecoveredFrom()) << "no \"Document\" packet: nothing set";
    EXPECT_TRUE(model.recoveredFrom().empty());

    // An empty "Document" packet is enough to make setRecoveredFrom take effect, but it carries no
    // path itself, so the answer is still no until the path is set.
    model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    EXPECT_FALSE(model.hasRecoveredFrom());
    model.setRecoveredFrom(u"/tmp/a.scrivo");
    EXPECT_TRUE(model.hasRecoveredFrom());
    EXPECT_EQ(model.recoveredFrom(), ustring(u"/tmp/a.scrivo"));
    model.clearRecoveredFrom();
    EXPECT_FALSE(model.hasRecoveredFrom());
}

TEST(ModelHeader, VideoControlReadsThePacketOrGivesTheDefaults)
{
    Score_model model;
    Score_video_control video;
    // Stale values go in first, so the checks below show that videoControl overwrites the record
    // with its defaults when there is no packet.
    video.m_has_video = true;
    video.m_video_volume = 3.0f;
    model.videoControl(video);
    EXPECT_FALSE(video.m_has_video);
    EXPECT_EQ(video.m_video_volume, 0.0f);
    EXPECT_EQ(video.m_frame_rate_kind, defaultTimecodeRate());

    Core_packet packet(PACKET_VIDEO_CONTROL);
    ASSERT_EQ(packet.setString(PROP_FILE_FULL_PATH, u"/media/take.mp4"), kPacketOk);
    ASSERT_EQ(packet.setEnumCode(PROP_FRAMERATE, static_cast<std::uint16_t>(kTimecode25)), kPacketOk);
    // Of the four numbers, the third is read back as the seconds (2) and the fourth as the frames
    // (3). No score start frame is stored, so that one reads as zero.
    ASSERT_EQ(packet.setUInt32Vector(PROP_VIDEO_START_FRAME, {0, 1, 2, 3}), kPacketOk);
    model.headerPackets().pushBack(packet);
    model.setVideoVolume(0.5f);
    model.videoControl(video);
    EXPECT_TRUE(video.m_has_video);
    EXPECT_EQ(video.m_frame_rate_kind, kTimecode25);
    EXPECT_EQ(video.m_video_volume, 0.5f);
    EXPECT_EQ(video.m_video_start.m_seconds, 2u);
    EXPECT_EQ(video.m_video_start.m_frames, 3u);
    EXPECT_EQ(video.m_score_start.m_frames, 0u);
}

TEST(ModelHeader, PageTextByMetadataSkipsEmptyTextsAndCountsAbsentCodesAsOne)
{
    Score_model model;
    EXPECT_TRUE(model.pageTextByMetadataId(1).empty());
    model.headerPackets().pushBack(pageText(u"", 2));
    model.headerPackets().pushBack(pageText(u"Plain", 0));
    model.headerPackets().pushBack(pageText(u"Etude", 2));
    model.headerPackets().pushBack(pageText(u"Later", 2));
    // For code 2 the empty text is passed over and "Etude" wins over "Later" because it comes
    // first. Code 1 finds "Plain", whose packet has no code. Code 3 matches nothing and gives an
    // empty text.
    const struct {
        std::uint16_t code;
        const char16_t* expected;
    } cases[] = {{2, u"Etude"}, {1, u"Plain"}, {3, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(model.pageTextByMetadataId(c.code), units(c.expected)) << c.code;
}

}  // namespace
