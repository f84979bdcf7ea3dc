/*
 * Checks the repairs made to packets read from older documents, first one function at a time and
 * then through the upgrade of a whole document. The region tests build a part from a packet list,
 * run the check and compare the remaining packets, the messages and the number removed. The
 * upgrade tests fill a header, a metapart and sometimes a part with packets in their older form,
 * then look for the renamed, converted, moved or added ones. List order carries meaning
 * throughout: a packet belongs to the marker or layout control that stands before it.
 */
#include "score/check/score_repair.h"

#include "core/core_property_ids.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Core_packet repairMarkerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    return packet;
}

// Only the first letter of side counts: 's' makes a start, anything else an end. The id pairs a
// start with its end, and count/divis is the offset within the measure.
Core_packet region(std::int32_t type, const char* side, std::uint16_t id, std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(type);
    packet.setFromText(PROP_START_OR_END, side[0] == 's' ? u"strt" : u"end");
    packet.setUInt16(PROP_REGION_ID, id);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    return packet;
}

std::vector<std::int32_t> types(const Core_packet_list& list)
{
    std::vector<std::int32_t> out;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        out.push_back(node->m_packet.type());
    return out;
}

Score_part& partWith(Score_document& document, std::uint32_t id, const std::vector<Core_packet>& packets)
{
    Score_part& part = *document.addPart(id);
    for (const Core_packet& packet : packets)
        part.packetList().pushBack(packet);
    part.rebuildMarkerCache();
    return part;
}

TEST(ScoreRepair, RegionChecksRemoveUnmatchedAndZeroLengthSlurs)
{
    struct Case {
        std::int32_t type;
        std::vector<Core_packet> regions;
        std::size_t kept;
        std::vector<ustring> messages;
    };
    // A lone start is removed here because the part has no note to end it on, and a lone end has
    // nothing to close. Offsets compare as fractions: 1/4 and 2/8 are the same place, so that slur
    // has no length and both packets go. A hairpin of no length stays.
    const Case cases[] = {
        {PACKET_SLUR, {region(PACKET_SLUR, "s", 1, 0, 1)}, 0, {u"1 erroneous slur packet was removed from part 2."}},
        {PACKET_SLUR,
         {region(PACKET_SLUR, "s", 1, 1, 4), region(PACKET_SLUR, "e", 1, 2, 8)},
         0,
         {u"2 erroneous slur packets were removed from part 2."}},
        {PACKET_HAIRPIN, {region(PACKET_HAIRPIN, "s", 1, 1, 4), region(PACKET_HAIRPIN, "e", 1, 1, 4)}, 2, {}},
        {PACKET_SLUR, {region(PACKET_SLUR, "s", 1, 0, 1), region(PACKET_SLUR, "e", 1, 1, 4)}, 2, {}},
        {PACKET_SLUR, {region(PACKET_SLUR, "e", 3, 0, 1)}, 0, {u"1 erroneous slur packet was removed from part 2."}},
    };
    for (const Case& c : cases) {
        Score_document document;
        std::vector<Core_packet> packets{repairMarkerPoint(1)};
        packets.insert(packets.end(), c.regions.begin(), c.regions.end());
        Score_part& part = partWith(document, 2, packets);
        std::vector<ustring> messages;
        removeErroneousRegions(part, c.type, messages);
        // The extra 1 is the marker packet, which is not a region and has to survive.
        EXPECT_EQ(part.packetList().count(), 1 + c.kept);
        EXPECT_EQ(messages, c.messages);
    }
}

Core_packet repairNote(std::uint32_t count, std::uint32_t divis, std::int32_t voice = 1, bool grace = false)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    // Voice 1 and a normal note are left unset, so these packets test the defaults. This is also
    // why describePart prints a plain "N" for them.
    if (voice != 1)
        packet.setInt(PROP_VOICE, voice);
    if (grace)
        packet.setBool(PROP_IS_GRACE_NOTE, true);
    return packet;
}

// Takes the packet by value, so it can wrap a region built in place and leaves the caller's packet
// unchanged.
Core_packet onStaff(Core_packet packet, std::int32_t staff)
{
    packet.setInt(PROP_STAFF, staff);
    return packet;
}

// The part's packets in order: "M1" a marker, "N" a note ("N5" in voice 5,
// "g" a grace note), a region packet as "s" or "e" with its offset
// ("@2" on staff 2).
std::string describePart(const Core_packet_list& list)
{
    std::string out;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        std::string item;
        std::uint32_t value = 0;
        std::int32_t number = 0;
        if (packet.type() == PACKET_MARKER_POINT) {
            packet.getUInt32(PROP_MARKER, value);
            item = "M" + std::to_string(value);
        } else if (packet.type() == PACKET_NOTES) {
            bool grace = false;
            packet.getBool(PROP_IS_GRACE_NOTE, grace);
            item = grace ? "g" : "N";
            if (packet.getInt(PROP_VOICE, number) == kPacketOk)
                item += std::to_string(number);
        } else {
            // Whatever is neither marker nor note is read as a region, so a list with other packet
            // types would be described wrongly. The number below is the text "strt", as region
            // stores it, packed into four bytes.
            packet.getEnum(PROP_START_OR_END, value);
            item = value == 0x73747274u ? "s" : "e";
            std::uint32_t count = 0;
            std::uint32_t divis = 0;
            packet.getUInt32(PROP_SPECIFIC_COUNT, count);
            packet.getUInt32(PROP_SPECIFIC_DIVIS, divis);
            item += std::to_string(count) + "/" + std::to_string(divis);
            if (packet.getInt(PROP_STAFF, number) == kPacketOk && number != 1)
                item += "@" + std::to_string(number);
        }
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

TEST(ScoreRepair, RegionChecksEndOpenSlursAtTheLastNoteAndTrillsOnTheirNote)
{
    struct Case {
        const char* what;
        std::int32_t type;
        std::vector<Core_packet> packets;
        std::string after;
        std::vector<ustring> messages;
        // Counts packets taken out, not ends put in: a slur that is given its end counts 0 here,
        // though it still yields a message.
        std::size_t removed;
    };
    // An added end takes the onset of the last note and stands right after it. In the first case
    // measure 2 has two halves, the second starting at 1/2, hence "e1/2" before the grace note. On
    // staff 2 the voice 5 notes decide: the second starts after a quarter, hence "e1/4@2", and the
    // later voice 1 notes are ignored. A slur starting on the last note would get no length, so it
    // is removed. A trill may end where it starts. The hairpin's start and end have different ids,
    // so they do not pair.
    const Case cases[] = {
        {"slur ends at the last note of the part, not at a grace note after it",
         PACKET_SLUR,
         {repairMarkerPoint(1), region(PACKET_SLUR, "s", 1, 0, 1), repairNote(1, 4), repairNote(1, 4), repairNote(1, 2),
          repairMarkerPoint(2), repairNote(1, 2), repairNote(1, 2), repairNote(1, 8, 1, true)},
         "M1 s0/1 N N N M2 N N e1/2 g",
         {u"1 slur without its end in part 2 was ended at the last note of the part."},
         0},
        {"slur on staff 2 ends at the last note of staff 2",
         PACKET_SLUR,
         {repairMarkerPoint(1), onStaff(region(PACKET_SLUR, "s", 1, 0, 1), 2), repairNote(1, 4, 5), repairNote(3, 4, 5),
          repairNote(1, 1), repairMarkerPoint(2), repairNote(1, 1)},
         "M1 s0/1@2 N5 N5 e1/4@2 N M2 N",
         {u"1 slur without its end in part 2 was ended at the last note of the part."},
         0},
        {"slur starting at the last note has nowhere to end",
         PACKET_SLUR,
         {repairMarkerPoint(1), repairNote(1, 2), region(PACKET_SLUR, "s", 1, 1, 2), repairNote(1, 2)},
         "M1 N N",
         {u"1 erroneous slur packet was removed from part 2."},
         1},
        {"two phrases end at the last note, one line for both",
         PACKET_PHRASE,
         {repairMarkerPoint(1), region(PACKET_PHRASE, "s", 1, 0, 1), region(PACKET_PHRASE, "s", 2, 0, 1),
          repairNote(1, 2), repairNote(1, 2)},
         "M1 s0/1 s0/1 N N e1/2 e1/2",
         {u"2 phrases without their ends in part 2 were ended at the last note of the part."},
         0},
        {"trill without its end keeps its mark on its note",
         PACKET_TRILL,
         {repairMarkerPoint(1), repairNote(1, 4), region(PACKET_TRILL, "s", 4, 1, 4), repairNote(3, 4)},
         "M1 N s1/4 e1/4 N",
         {u"1 trill without its end in part 2 was ended on its own note."},
         0},
        {"open hairpin and an end without its start are removed, told once",
         PACKET_HAIRPIN,
         {repairMarkerPoint(1), region(PACKET_HAIRPIN, "s", 1, 0, 1), repairNote(1, 1),
          region(PACKET_HAIRPIN, "e", 2, 1, 2)},
         "M1 N",
         {u"2 erroneous hairpin packets were removed from part 2."},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_document document;
        Score_part& part = partWith(document, 2, c.packets);
        std::vector<ustring> messages;
        EXPECT_EQ(removeErroneousRegions(part, c.type, messages), c.removed);
        EXPECT_EQ(describePart(part.packetList()), c.after);
        EXPECT_EQ(messages, c.messages);
        // A second run finds nothing left to tell.
        messages.clear();
        EXPECT_EQ(removeErroneousRegions(part, c.type, messages), 0u);
        EXPECT_EQ(describePart(part.packetList()), c.after);
        EXPECT_TRUE(messages.empty());
    }
}

TEST(ScoreRepair, ExpressionPacketsTakeTheirCurrentIdents)
{
    struct Case {
        std::uint16_t compat;
        ustring ident;
        ustring expected;
    };
    // Without an ident the compat code chooses one: 2 gives "dnbw" and 40 gives "x009". With an
    // ident the code is ignored and the ident itself is brought up to date, so "x09" gains a zero
    // and "sfz" becomes "sfzo". An ident that is already current, "pppp", stays.
    const Case cases[] = {{2, u"", u"dnbw"},    {40, u"", u"x009"},  {1, u"x09", u"x009"}, {1, u"x20", u"x020"},
                          {1, u"sfz", u"sfzo"}, {1, u"nr", u"rnot"}, {1, u"pppp", u"pppp"}};
    for (const Case& c : cases) {
        Core_packet packet(PACKET_EXPRESSION);
        packet.setEnumCode(PROP_EXPRESSION_COMPAT, c.compat);
        if (!c.ident.empty())
            packet.setString(PROP_EXPRESSION_IDENT, c.ident);
        Core_packet pause;
        // False means the packet remains an expression and was changed in place; true, as for the
        // fermata below, means that pause holds its replacement.
        EXPECT_FALSE(upgradeExpressionPacket(packet, pause));
        ustring ident;
        packet.getString(PROP_EXPRESSION_IDENT, ident);
        EXPECT_EQ(ident, c.expected);
        // True for the "pppp" row alone: the compat code is dropped when the ident is rewritten
        // and stays when nothing had to change.
        EXPECT_EQ(packet.hasProperty(PROP_EXPRESSION_COMPAT), c.expected == c.ident && c.ident == u"pppp");
    }
    Core_packet fermata(PACKET_EXPRESSION);
    fermata.setEnumCode(PROP_EXPRESSION_COMPAT, 12);
    // The pause has to take over the fermata's offset, or it would move to another place in the
    // measure.
    fermata.setUInt32(PROP_SPECIFIC_COUNT, 3);
    fermata.setUInt32(PROP_SPECIFIC_DIVIS, 4);
    Core_packet pause;
    ASSERT_TRUE(upgradeExpressionPacket(fermata, pause));
    EXPECT_EQ(pause.type(), PACKET_PAUSE);
    std::uint32_t count = 0;
    pause.getUInt32(PROP_SPECIFIC_COUNT, count);
    EXPECT_EQ(count, 3u);
}

TEST(ScoreRepair, TrackPanSplitsIntoLeftAndRight)
{
    struct Case {
        float pan;
        float left;
        float right;
    };
    // The old single value becomes a range within -1 to 1. A pan of 0.5 moves the left edge to 2 *
    // 0.5 - 1 = 0 and keeps the right at 1; -0.25 keeps the left at -1 and moves the right to 1 -
    // 2 * 0.25 = 0.5. Centre gives the full width.
    for (const Case& c : {Case{0.5F, 0.0F, 1.0F}, Case{-0.25F, -1.0F, 0.5F}, Case{0.0F, -1.0F, 1.0F}}) {
        Core_packet channel(PACKET_CHANNEL);
        channel.setFloat(PROP_TRACK_PAN, c.pan);
        upgradeTrackPan(channel);
        // 9 lies outside the pan range, so a property that was not written cannot match.
        float left = 9;
        float right = 9;
        channel.getFloat(PROP_TRACK_PAN_L, left);
        channel.getFloat(PROP_TRACK_PAN_R, right);
        EXPECT_FLOAT_EQ(left, c.left);
        EXPECT_FLOAT_EQ(right, c.right);
        EXPECT_FALSE(channel.hasProperty(PROP_TRACK_PAN));
    }
}

TEST(ScoreRepair, FontVariantFromOldFlagsUnlessSet)
{
    Core_packet style(PACKET_TEXT_STYLE);
    style.setBool(PROP_FONT_BOLD_OLD, true);
    style.setBool(PROP_FONT_ITALIC_OLD, true);
    upgradeFontVariant(style);
    ustring variant;
    style.getString(PROP_FONT_VARIANT, variant);
    EXPECT_EQ(variant, u"Bold Italic");
    EXPECT_FALSE(style.hasProperty(PROP_FONT_BOLD_OLD));

    Core_packet set(PACKET_TEXT_STYLE);
    // A variant that is already there wins: the old flags are then neither applied nor removed.
    set.setString(PROP_FONT_VARIANT, u"Light");
    set.setBool(PROP_FONT_BOLD_OLD, true);
    upgradeFontVariant(set);
    EXPECT_TRUE(set.hasProperty(PROP_FONT_BOLD_OLD));
}

class LoadedDocumentTest : public ::testing::Test {
protected:
    // Runs before each test, so each starts from its own document in the older form. The metapart
    // gets neither an end marker nor a section break; the upgrade has to add them.
    void SetUp() override
    {
        Core_packet_list& header = document.headerPackets();
        header.pushBack(Core_packet(PACKET_DOCUMENT));
        Core_packet full(PACKET_LAYOUT_CONTROL);
        full.setString(PROP_LAYOUT_NAME, u"Default layout");
        header.pushBack(full);
        Core_packet text(PACKET_PAGE_TEXT);
        // The text hangs from the bottom edge, so of the two paddings the bottom one, 9, has to
        // become the vertical padding, not the 5.
        text.setFromText(PROP_VERT_ANCHOR, u"bttm");
        text.setFromText(PROP_HORZ_ANCHOR, u"left");
        text.setFloat(PROP_PADDING_TOP, 5);
        text.setFloat(PROP_PADDING_BOTTOM, 9);
        header.pushBack(text);
        Core_packet parts(PACKET_LAYOUT_CONTROL);
        parts.setString(PROP_LAYOUT_NAME, u"Part layout");
        header.pushBack(parts);
        Core_packet instrument(PACKET_INSTRUMENT);
        instrument.setUInt32(PROP_TRACK_REFERENCE, 10000);
        instrument.setUInt32(PROP_INSTRUMENT_ID, 900);
        instrument.setFromText(PROP_PLAYBACK_LINK, u"defa");
        header.pushBack(instrument);

        Core_packet_list& meta = document.metapart().packetList();
        meta.pushBack(repairMarkerPoint(1));
        Core_packet early(PACKET_TEMPO_CHANGE);
        early.setDouble(PROP_BEATS_PER_MIN, 120);
        meta.pushBack(early);
        Core_packet tempo(PACKET_TEMPO);
        tempo.setDouble(PROP_BEATS_PER_MIN, 60);
        meta.pushBack(tempo);
        // The same tempo change stands before and after the tempo, so the two copies must end up
        // with different ratios.
        meta.pushBack(early);
    }

    Score_document document;
};

TEST_F(LoadedDocumentTest, UpgradesHeaderAndMetapart)
{
    std::vector<ustring> messages;
    upgradeLoadedDocument(document, messages);
    EXPECT_TRUE(messages.empty());

    std::vector<ustring> names;
    const Core_packet* text = nullptr;
    const Core_packet* instrument = nullptr;
    for (const Core_packet_node* node = document.headerPackets().firstNode();
         node != document.headerPackets().endNode(); node = node->m_next) {
        ustring name;
        if (node->m_packet.type() == PACKET_LAYOUT_CONTROL && node->m_packet.getString(PROP_LAYOUT_NAME, name) == 0)
            names.push_back(name);
        // Keeps the first page text, the one SetUp placed under the first layout, and not one that
        // a later layout may hold.
        if (node->m_packet.type() == PACKET_PAGE_TEXT && text == nullptr)
            text = &node->m_packet;
        if (node->m_packet.type() == PACKET_INSTRUMENT)
            instrument = &node->m_packet;
    }
    // The two old layout names are replaced, and the two device layouts are added after them.
    EXPECT_EQ(names, (std::vector<ustring>{u"Full Score", u"Parts", u"iPad", u"iPhone"}));
    ASSERT_NE(text, nullptr);
    float vertical = 0;
    EXPECT_EQ(text->getFloat(PROP_PADDING_VERTICAL, vertical), kPacketOk);
    EXPECT_FLOAT_EQ(vertical, 9);
    EXPECT_FALSE(text->hasProperty(PROP_PADDING_TOP));
    EXPECT_FALSE(text->hasProperty(PROP_PADDING_BOTTOM));
    ASSERT_NE(instrument, nullptr);
    std::uint32_t id = 0;
    instrument->getUInt32(PROP_INSTRUMENT_ID, id);
    // The old id 900 is moved up by 2000; the part instrument in the next test goes from 100 to
    // 2100 in the same way.
    EXPECT_EQ(id, 2900u);
    std::uint16_t link = 0;
    instrument->getEnumCode(PROP_PLAYBACK_LINK, link);
    EXPECT_EQ(link, 3);

    const Core_packet_list& meta = document.metapart().packetList();
    EXPECT_EQ(types(meta), (std::vector<std::int32_t>{PACKET_MARKER_POINT, PACKET_TEMPO_CHANGE, PACKET_TEMPO,
                                                      PACKET_TEMPO_CHANGE, PACKET_END_MARKER, PACKET_SECTION_BREAK}));
    double ratio = 0;
    meta.packetAt(1).getDouble(PROP_ADJUST_BPM, ratio);
    // The ratio is the change's own speed over the tempo in force. Before the first tempo packet
    // 90 is assumed, so 120 gives 4/3; after the tempo of 60 it gives 2.
    EXPECT_DOUBLE_EQ(ratio, 120.0 / 90.0);
    meta.packetAt(3).getDouble(PROP_ADJUST_BPM, ratio);
    EXPECT_DOUBLE_EQ(ratio, 2.0);
    // The check is on the status alone: the marker must have the property, whatever its count.
    std::uint32_t items = 99;
    EXPECT_EQ(meta.packetAt(0).getUInt32(PROP_NON_RESTING_ITEM_COUNT, items), kPacketOk);
}

TEST_F(LoadedDocumentTest, PartInstrumentKeepsItsPluginSettings)
{
    Core_packet control(PACKET_PART_CONTROL);
    control.setString(PROP_PART_NAME, u"Violin");
    Core_packet instrument(PACKET_INSTRUMENT);
    instrument.setUInt32(PROP_INSTRUMENT_ID, 100);
    Core_packet setting(PACKET_PLUGIN_SETTING);
    setting.setUInt32(PROP_PLUGIN_SLOT, 2);
    setting.setUInt32(PROP_PLUGIN_ID, 4242);
    Core_packet clef(PACKET_CLEF);
    // The instrument and its plugin setting stand before the first marker. The clef and the lyric
    // carry no properties at all.
    partWith(document, 2, {control, instrument, setting, repairMarkerPoint(1), clef, Core_packet(PACKET_LYRIC)});
    document.metapart().rebuildMarkerCache();
    std::vector<ustring> messages;
    upgradeLoadedDocument(document, messages);

    const Core_packet_list& list = document.partAt(0)->packetList();
    // The instrument leaves the part for the header and a use packet takes its place. The plugin
    // setting goes with it, and the bare clef and lyric are dropped.
    EXPECT_EQ(types(list),
              (std::vector<std::int32_t>{PACKET_PART_CONTROL, PACKET_USE_INSTRUMENT, PACKET_MARKER_POINT}));
    // Comes after the upgrade, which adds an instrument to the header, and before findPluginSlot
    // looks that instrument up.
    rebuildInstrumentTable(document);
    std::uint32_t ref = 0;
    for (const Core_packet_node* node = document.headerPackets().firstNode();
         node != document.headerPackets().endNode(); node = node->m_next) {
        std::uint32_t id = 0;
        // The fixture's own instrument, now 2900, is in the header too, so the id picks out the
        // one that came from the part.
        if (node->m_packet.type() == PACKET_INSTRUMENT && node->m_packet.getUInt32(PROP_INSTRUMENT_ID, id) == 0 &&
            id == 2100)
            node->m_packet.getUInt32(PROP_TRACK_REFERENCE, ref);
    }
    ASSERT_NE(ref, 0u);
    const Core_packet* slot = findPluginSlot(document, ref, 2);
    ASSERT_NE(slot, nullptr);
    std::uint32_t plugin = 0;
    slot->getUInt32(PROP_PLUGIN_ID, plugin);
    EXPECT_EQ(plugin, 4242u);
}

}  // namespace

namespace {

TEST(ScoreRepair, IpadLayoutTakesTheFullScoreSubtitle)
{
    Score_document document;
    Core_packet_list& header = document.headerPackets();
    header.pushBack(Core_packet(PACKET_DOCUMENT));
    Core_packet full(PACKET_LAYOUT_CONTROL);
    full.setString(PROP_LAYOUT_NAME, u"Full Score");
    header.pushBack(full);
    Core_packet subtitle(PACKET_PAGE_TEXT);
    subtitle.setFromText(PROP_STYLE_ID, u"sbtl");
    subtitle.setString(PROP_PAGE_TEXT, u"Second line");
    header.pushBack(subtitle);
    std::vector<ustring> messages;
    upgradeDocumentPackets(document, messages);

    bool in_ipad = false;
    bool found = false;
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        ustring text;
        if (packet.type() == PACKET_LAYOUT_CONTROL) {
            packet.getString(PROP_LAYOUT_NAME, text);
            // A layout control opens a layout that lasts until the next one, so this flag says
            // whose page texts are being read. The full score's own subtitle is passed over this
            // way.
            in_ipad = text == u"iPad";
            continue;
        }
        std::uint32_t style = 0;
        // The number is the style "sbtl" set above, packed into four bytes.
        if (!in_ipad || packet.type() != PACKET_PAGE_TEXT || packet.getEnum(PROP_STYLE_ID, style) != kPacketOk ||
            style != 0x7362746Cu)
            continue;
        packet.getString(PROP_PAGE_TEXT, text);
        EXPECT_EQ(text, u"Second line");
        float padding = 0;
        float size = 0;
        packet.getFloat(PROP_PADDING_VERTICAL, padding);
        packet.getFloat(PROP_FONT_SIZE, size);
        EXPECT_FLOAT_EQ(padding, 75);
        EXPECT_FLOAT_EQ(size, 22);
        found = true;
    }
    // Without this the test would pass when the iPad layout has no subtitle, since the checks in
    // the loop would not run.
    EXPECT_TRUE(found);
}

}  // namespace
