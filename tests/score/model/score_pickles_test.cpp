// Pickles of score maps and layouts: a score saved with its pickles opens
// from them; a pickle of another version, a corrupt one or one whose item
// numbers the check changes is passed over and everything is built from the
// packets, losing nothing; reading is all or nothing; a write that fails
// leaves no bytes behind.
#include "score/model/score_model.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/archive/score_archive_classes.h"
#include "score/archive/score_archive_score.h"
#include "score/check/score_repair.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "score_obj/score_connectors_archive.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/score_obj/source_data_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The region id that no builder gives: a map that holds it came from a pickle.
constexpr std::uint16_t kPlantedRegion = 4242;

const ustring kDemo = utf8StringToWide((fs::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.scrivo").string());

// The id counts only for layout pickles, one per view; for other types the first packet of that
// type is taken. The pointer leads into the header list itself, so edits through it change the
// document, and it holds only while that packet stays in the list.
Core_packet* findPickle(Score_model& model, std::uint16_t type, std::uint32_t id = 0)
{
    Core_packet_list& header = model.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_PICKLE)
            continue;
        std::uint16_t code = 0;
        std::uint32_t pickle_id = 0;
        node->m_packet.getEnumCode(PROP_PICKLE_TYPE, code);
        node->m_packet.getUInt32(PROP_PICKLE_ID, pickle_id);
        if (code == type && (type != ENUM_PICKLE_TYPE_LAYOUT || pickle_id == id))
            return &node->m_packet;
    }
    return nullptr;
}

std::vector<std::uint8_t> pickleData(Score_model& model, std::uint16_t type, std::uint32_t id = 0)
{
    std::vector<std::uint8_t> bytes;
    if (const Core_packet* packet = findPickle(model, type, id))
        packet->getUInt8Vector(PROP_PICKLE_DATA, bytes);
    return bytes;
}

// The maps of every part as archive bytes: equal bytes, equal maps.
std::vector<std::uint8_t> mapBytes(const Score_model& model)
{
    // The metapart goes first and the parts follow in document order. The order is part of the
    // bytes, so it has to be the same for both models compared.
    std::vector<const Score_part*> parts{&model.metapart()};
    for (const Score_part& part : model.partsVector())
        parts.push_back(&part);
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The next object number is written along with the maps, so the comparison takes in more than
    // the maps alone.
    EXPECT_TRUE(saveScorePickle(model.objnumCounter(), parts, bytes, error)) << error;
    return bytes;
}

bool hasPlantedRegion(const Score_model& model)
{
    for (const TRegion_pair& pair : model.partAt(0)->maps().octave_map.m_pairs)
        if (pair.m_region_id == kPlantedRegion)
            return true;
    return false;
}

// Every list of both documents but the pickles.
bool sameScorePackets(const Score_model& a, const Score_model& b)
{
    const auto withoutPickles = [](const Core_packet_list& list) {
        Core_packet_list out;
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
            if (node->m_packet.type() != PACKET_PICKLE)
                out.pushBack(node->m_packet);
        return out;
    };
    // The part counts are compared before the loop below, which uses one index for both documents.
    if (withoutPickles(a.headerPackets()) != withoutPickles(b.headerPackets()) ||
        a.metapart().packetList() != b.metapart().packetList() || a.partCount() != b.partCount())
        return false;
    for (std::size_t i = 0; i < a.partCount(); ++i)
        if (!delta_test::partsAlike(*a.partAt(i), *b.partAt(i), false))
            return false;
    return true;
}

class Pickles : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The archives find object classes by
    // registration, so this has to come before any pickle is read or written.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "score-pickles-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the pattern must be writable and holds
        // the real folder name only after this call. Each test gets a folder of its own.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_sink = std::fopen("/dev/null", "w");
        m_canvas = std::make_unique<Canvas_output_tsk>(&m_resources, m_sink);
        m_canvas->setScreenMode(false);
    }
    void TearDown() override
    {
        // The canvas holds the sink, so it goes before the file is closed.
        m_canvas.reset();
        std::fclose(m_sink);
        fs::remove_all(m_folder);
    }
    ustring path(const char* name) const { return utf8StringToWide((m_folder / name).string()); }

    bool open(const ustring& file, Score_model& model, Score_model_open_result& result)
    {
        Core_storage context;
        return openScoreModel(context, file, model, m_canvas.get(), &result);
    }
    // The demo opened, a region planted in part 1's octave map, pickled
    // and saved; edit runs on the model just before the save.
    ustring savePickled(const char* name, const std::function<void(Score_model&)>& edit = nullptr)
    {
        Score_model model;
        Score_model_open_result result;
        EXPECT_TRUE(open(settledDemo(), model, result));
        TRegion_pair planted;
        planted.m_region_id = kPlantedRegion;
        // The region is put into the live map alone, never into a packet. If it is there after a
        // reopen it came out of the pickle; if the maps were built from the packets it is missing.
        model.partAt(0)->maps().octave_map.m_pairs.push_back(planted);
        EXPECT_TRUE(model.pickleScoreMaps());
        model.pickleAllLayouts();
        // The edit comes after both pickling calls, so it can damage the pickles just written, or
        // change the packets so that they no longer match them.
        if (edit)
            edit(model);
        Core_storage context;
        EXPECT_TRUE(writeScoreFile(context, path(name), 2, model));
        return path(name);
    }

    // The demo after one open and save: the first open repairs it (adding
    // pickle packets, numbering them after the items), so only from the
    // second open on does the check keep every number.
    ustring settledDemo()
    {
        const ustring settled = path("settled.scrivo");
        // The settled copy is made on first use and then reused for the rest of the test, which
        // matters where many cases each save a file.
        if (!fs::exists(m_folder / "settled.scrivo")) {
            Score_model model;
            Score_model_open_result result;
            EXPECT_TRUE(open(kDemo, model, result));
            Core_storage context;
            EXPECT_TRUE(writeScoreFile(context, settled, 2, model));
        }
        return settled;
    }

    fs::path m_folder;
    Source_data_folder m_data_folder;
    Canvas_resources m_resources;
    std::FILE* m_sink = nullptr;
    std::unique_ptr<Canvas_output_tsk> m_canvas;
};

TEST_F(Pickles, ASavedScoreReopensFromItsPicklesWithoutARebuild)
{
    const ustring file = savePickled("a.scrivo");
    Score_model model;
    Score_model_open_result result;
    ASSERT_TRUE(open(file, model, result));
    EXPECT_TRUE(result.m_maps_from_pickle);
    EXPECT_TRUE(hasPlantedRegion(model)) << "the part maps were not built again";
    ASSERT_FALSE(result.m_views_from_pickle.empty());
    // The maps and the views are restored separately, so each has its own answer in the result:
    // one flag for all the maps and one for each view.
    EXPECT_TRUE(result.m_views_from_pickle[0]);
    EXPECT_FALSE(model.layoutAt(0)->m_systems.empty());
}

// The edit spoils the saved file in one way only; the name labels the failures of that case.
struct Pass_over_case {
    const char* name;
    std::function<void(Score_model&)> edit;
};

// Each of these opens as if there were no pickle: the maps come from the
// packets, and the document and its maps equal those of a plain open.
TEST_F(Pickles, OpenAnnouncesItsStepsInOrder)
{
    struct Case {
        bool withCanvas;
        std::vector<Score_open_step> steps;
    };
    using S = Score_open_step;
    // Without a canvas nothing can be pasted up, so the last step, creating_systems, is not
    // announced. The other four come in the same order either way.
    const Case cases[] = {
        {true, {S::unpacking_score, S::updating_score, S::making_layouts, S::unpacking_layouts, S::creating_systems}},
        {false, {S::unpacking_score, S::updating_score, S::making_layouts, S::unpacking_layouts}},
    };
    for (const Case& c : cases) {
        std::vector<Score_open_step> seen;
        Score_model model;
        Core_storage context;
        EXPECT_TRUE(openScoreModel(context, kDemo, model, c.withCanvas ? m_canvas.get() : nullptr, nullptr,
                                   [&](Score_open_step step) { seen.push_back(step); }));
        EXPECT_EQ(seen, c.steps);
    }
    // A file that cannot be read announces nothing.
    std::vector<Score_open_step> seen;
    // The steps are announced only once the file has been read, so a failed open must leave the
    // list empty.
    Score_model model;
    Core_storage context;
    EXPECT_FALSE(openScoreModel(context, path("missing.scrivo"), model, nullptr, nullptr,
                                [&](Score_open_step step) { seen.push_back(step); }));
    EXPECT_TRUE(seen.empty());
}

TEST_F(Pickles, APickleThatDoesNotFitIsPassedOverAndNothingIsLost)
{
    // Turns a change to the score pickle's packet into an edit of the model. The change is
    // captured by value because the returned function runs later, inside savePickled, when the
    // parameter is gone.
    const auto setScore = [](std::function<void(Core_packet&)> change) {
        return [change](Score_model& model) { change(*findPickle(model, ENUM_PICKLE_TYPE_SCORE)); };
    };
    // Does the same one level down: it takes the bytes out of the packet, changes them and stores
    // them back. The two helpers nest, so a case needs to state only its change to the bytes.
    const auto withData = [](std::function<void(std::vector<std::uint8_t>&)> change) {
        return [change](Core_packet& packet) {
            std::vector<std::uint8_t> bytes;
            packet.getUInt8Vector(PROP_PICKLE_DATA, bytes);
            change(bytes);
            packet.setUInt8Vector(PROP_PICKLE_DATA, bytes);
        };
    };
    const std::vector<Pass_over_case> cases = {
        {"version 114", setScore([](Core_packet& p) { p.setUInt32(PROP_PICKLE_VERSION, 114); })},
        {"another architecture", setScore([](Core_packet& p) {
             p.setEnumCode(PROP_PICKLE_ARCHITECTURE, ENUM_PICKLE_ARCHITECTURE_OSX_INTEL_64);
         })},
        {"wrong magic", setScore(withData([](std::vector<std::uint8_t>& b) {
             const std::string magic = "ldoz";
             const auto at = std::search(b.begin(), b.end(), magic.begin(), magic.end());
             // The search must find the magic before its first byte is overwritten; otherwise the
             // line below would write through the end iterator. The assertion returns from the
             // lambda in that case.
             ASSERT_NE(at, b.end());
             *at = 'x';
         }))},
        {"truncated", setScore(withData([](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }))},
        {"bytes beyond the parts", setScore(withData([](std::vector<std::uint8_t>& b) { b.insert(b.end(), 64, 0); }))},
        {"a count far beyond the bytes", setScore(withData([](std::vector<std::uint8_t>& b) {
             // Sets bytes 60, 67, 74 and so on to 0xFF, up to 396 or the end of the data, so that
             // sizes read from this stretch come out far larger than the data that follows.
             for (std::size_t i = 60; i < b.size() && i < 400; i += 7)
                 b[i] = 0xFF;
         }))},
    };
    // The same file with no pickle data at all.
    Score_model plain;
    Score_model_open_result plain_result;
    // The baseline goes through the same steps as the cases, planted region included, and loses
    // just the pickle's data. Any difference from it is therefore due to the way a case spoils its
    // pickle.
    ASSERT_TRUE(open(savePickled("plain.scrivo", setScore([](Core_packet& p) { p.removeProperty(PROP_PICKLE_DATA); })),
                     plain, plain_result));
    EXPECT_FALSE(plain_result.m_maps_from_pickle);
    for (const Pass_over_case& c : cases) {
        const ustring file = savePickled("case.scrivo", c.edit);
        Score_model model;
        Score_model_open_result result;
        ASSERT_TRUE(open(file, model, result)) << c.name;
        EXPECT_FALSE(result.m_maps_from_pickle) << c.name;
        EXPECT_FALSE(hasPlantedRegion(model)) << c.name;
        // Comparing with the plain open goes further than the flag above: maps partly filled from
        // a bad pickle would show up here.
        EXPECT_EQ(mapBytes(model), mapBytes(plain)) << c.name << ": the maps as the packets build them";
        EXPECT_TRUE(sameScorePackets(model, plain)) << c.name << ": every packet kept";
        EXPECT_FALSE(model.layoutAt(0)->m_systems.empty()) << c.name << ": pasted up from the packets";
    }
}

// The check numbers items from 1 again after loading; pickled maps name
// the old numbers and must not be used when any number moved.
TEST_F(Pickles, MapsAreRebuiltWhenTheCheckRenumbersItems)
{
    const ustring file = savePickled("renumbered.scrivo", [](Score_model& model) {
        Core_packet_list& list = model.partAt(0)->packetList();
        for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
            if (node->m_packet.hasProperty(PROP_SCORE_OBJNUM)) {
                // One number out of sequence is enough. The maps were pickled before this edit and
                // still name the item's old number, while the check on opening gives the item a
                // number other than 900000.
                node->m_packet.setUInt32(PROP_SCORE_OBJNUM, 900000);
                return;
            }
    });
    Score_model model;
    Score_model_open_result result;
    ASSERT_TRUE(open(file, model, result));
    EXPECT_FALSE(result.m_maps_from_pickle);
    EXPECT_FALSE(hasPlantedRegion(model));
    for (const bool from_pickle : result.m_views_from_pickle)
        EXPECT_FALSE(from_pickle) << "laid-out objects name item numbers too";
    EXPECT_FALSE(model.layoutAt(0)->m_systems.empty()) << "pasted up from the packets";
}

TEST_F(Pickles, AVersion114ScoreIsRebuiltAndItsNextSaveWrites115)
{
    const ustring file = savePickled("old.scrivo", [](Score_model& model) {
        findPickle(model, ENUM_PICKLE_TYPE_SCORE)->setUInt32(PROP_PICKLE_VERSION, 114);
    });
    Score_model model;
    Score_model_open_result result;
    ASSERT_TRUE(open(file, model, result));
    EXPECT_FALSE(result.m_maps_from_pickle);
    // Pickling again writes into the same packet that held the old version, so the version read
    // back below is the one stamped by this call.
    ASSERT_TRUE(model.pickleScoreMaps());
    std::uint32_t version = 0;
    findPickle(model, ENUM_PICKLE_TYPE_SCORE)->getUInt32(PROP_PICKLE_VERSION, version);
    EXPECT_EQ(version, kCurrentPickleVersion);
}

// A failed read changes nothing, the next objnum included.
TEST_F(Pickles, UnpicklingIsAllOrNothing)
{
    Score_model model;
    Score_model_open_result result;
    ASSERT_TRUE(open(kDemo, model, result));
    ASSERT_TRUE(model.pickleScoreMaps());
    // A copy of the intact bytes is kept, because the packet is overwritten with the cut ones and
    // has to be restored for the second half of the test.
    std::vector<std::uint8_t> good = pickleData(model, ENUM_PICKLE_TYPE_SCORE);
    ASSERT_GT(good.size(), 64u);

    // A later part's maps fail to read after earlier parts were read.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 3);
    findPickle(model, ENUM_PICKLE_TYPE_SCORE)->setUInt8Vector(PROP_PICKLE_DATA, cut);
    // These maps are emptied after pickling, so that the model differs from its pickle. A read
    // that stored the early parts before it failed would fill them again and be noticed.
    model.partAt(0)->maps().octave_map.clear();
    model.metapart().maps().cutsMap().clear();
    // Moves the counter one past the pickled value. If the pickle holds N, the model now has N +
    // 1: the failed read must leave N + 1, and the good read at the end must bring back N.
    model.nextScoreObjnum();
    // The state to compare with is taken only after the maps and the counter were changed, just
    // before the read that must fail.
    const std::vector<std::uint8_t> before = mapBytes(model);
    const std::uint32_t counter = model.objnumCounter();
    EXPECT_FALSE(model.unpickleScoreMaps());
    EXPECT_EQ(model.objnumCounter(), counter);
    EXPECT_EQ(mapBytes(model), before);

    findPickle(model, ENUM_PICKLE_TYPE_SCORE)->setUInt8Vector(PROP_PICKLE_DATA, good);
    EXPECT_TRUE(model.unpickleScoreMaps());
    EXPECT_EQ(model.objnumCounter(), counter - 1) << "the pickle's counter";
}

// An object class the archives do not know fails the layout archive.
class Unregistered_mark : public Score_object {};

TEST_F(Pickles, AFailedPickleWriteStoresNoBytes)
{
    Score_model model;
    Score_model_open_result result;
    ASSERT_TRUE(open(kDemo, model, result));
    // A good write comes first, so that there are old bytes in the packet. The failing write below
    // must remove those too, not just refrain from adding new ones.
    ASSERT_TRUE(model.pickleLayoutView(0));
    ASSERT_FALSE(pickleData(model, ENUM_PICKLE_TYPE_LAYOUT, 0).empty());

    Score_layout& view = *model.layoutAt(0);
    view.m_pages.resize(1);
    // One object of an unregistered class on a page is enough to make the archive writer give up
    // on the whole view.
    view.m_pages[0].m_objects.push_back(std::make_shared<Unregistered_mark>());
    EXPECT_FALSE(model.pickleLayoutView(0));
    const Core_packet* packet = findPickle(model, ENUM_PICKLE_TYPE_LAYOUT, 0);
    // The packet itself must survive the failed write; only its data and version go, so a later
    // save can fill it again.
    ASSERT_NE(packet, nullptr);
    EXPECT_FALSE(packet->hasProperty(PROP_PICKLE_DATA)) << "neither the part written nor the last save's";
    EXPECT_FALSE(packet->hasProperty(PROP_PICKLE_VERSION));
    // A pickle without data is no failure: the call returns true and leaves the view to be laid
    // out from the packets.
    EXPECT_TRUE(model.unpickleLayoutView(0)) << "no pickle: the view waits for the paste-up";
}

TEST_F(Pickles, ADocumentWithoutPicklePacketsStoresNone)
{
    Score_model model;
    model.addPart(1);
    model.rebuildLayouts();
    // Pickles go only into packets that the document already has. This one has none, so both calls
    // return false, and the header must still be empty at the end.
    EXPECT_FALSE(model.pickleScoreMaps());
    EXPECT_FALSE(model.pickleLayoutView(0));
    EXPECT_FALSE(model.pickleLayoutView(1)) << "no such view";
    // The two results tell different cases apart: false for a view that does not exist, true for a
    // view that exists but has no pickle to read.
    EXPECT_FALSE(model.unpickleLayoutView(1));
    EXPECT_TRUE(model.unpickleLayoutView(0));
    EXPECT_TRUE(model.layoutAt(0)->m_systems.empty());
    EXPECT_TRUE(model.headerPackets().empty());
}

TEST_F(Pickles, InvalidatingDropsEveryPickleAndKeepsTheDocument)
{
    Score_model model;
    Score_model_open_result result;
    ASSERT_TRUE(open(kDemo, model, result));
    model.pickleScoreMaps();
    model.pickleAllLayouts();
    TRegion_pair planted;
    planted.m_region_id = kPlantedRegion;
    // Planted after the pickles were written, so it exists only in the live map. It disappears
    // only if invalidatePickles builds the maps again from the packets.
    model.partAt(0)->maps().octave_map.m_pairs.push_back(planted);
    // The copy keeps the packets as they were, to compare with once the model itself has been
    // changed.
    const Score_model before(model);
    model.invalidatePickles();
    Core_packet_list& header = model.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_PICKLE) {
            // The pickle packets stay in the header as empty places; just their data and version
            // are removed.
            EXPECT_FALSE(node->m_packet.hasProperty(PROP_PICKLE_DATA));
            EXPECT_FALSE(node->m_packet.hasProperty(PROP_PICKLE_VERSION));
        }
    EXPECT_FALSE(hasPlantedRegion(model)) << "the maps the packets give";
    // The packet lists are compared whole, item numbers included, so rebuilding the maps must not
    // number the items again.
    for (std::size_t i = 0; i < model.partCount(); ++i)
        EXPECT_TRUE(model.partAt(i)->packetList() == before.partAt(i)->packetList())
            << "part " << i << ", numbers kept";
    EXPECT_TRUE(model.metapart().packetList() == before.metapart().packetList());
    // The laid-out systems go as well, so the view has to be pasted up again before it shows
    // anything.
    EXPECT_TRUE(model.layoutAt(0)->m_systems.empty());
}

}  // namespace
