// Lyrics, tempo dubs, hit points and timecodes in layout archives: each
// comes back as itself from a box with its members, saving it again gives
// the same bytes, the factor list is Boost's vector of doubles, and a cut or
// damaged archive fails cleanly.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_hitpoint.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_tempodub.h"
#include "score_obj/score_obj_timecode.h"
#include "score_tools/score_timecode.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Shared by the archive tests of this suite, which all go through a Score_box: boxed() writes an
// object as the only member of a box, and loadedObject() or a direct load reads the bytes back.
class TimeMarksArchive : public testing::Test {
protected:
    // Static, so the test framework runs it once before the suite's first test and not before each
    // one.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }
};

// Archives a clone, which the box owns, so the caller's object is neither moved nor freed. A
// member that clone() dropped would therefore be missing from the bytes too.
Bytes boxed(const Score_object& object)
{
    Score_box box;
    box.m_objects.emplace_back(object.clone());
    return saved(box);
}

// The one object of a loaded box; null (with a failure) when it does not load.
std::unique_ptr<Score_object> loadedObject(const Bytes& bytes)
{
    Score_box loaded;
    std::string error;
    // EXPECT and not ASSERT, since the fatal form needs a void function. After a failed load the
    // size check below turns anything but exactly one object into null.
    EXPECT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    if (loaded.m_objects.size() != 1)
        return nullptr;
    // Ownership leaves the box here; the box dies on return and would otherwise take the object
    // with it.
    Score_object* object = loaded.m_objects[0].release();
    return std::unique_ptr<Score_object>(object);
}

// The byte tests depend on these values: command 2, three factors and a true flag appear literally
// in their expected bytes. The fractions are exact in binary, so they can be compared with plain
// equality.
void fillDub(Score_obj_tempodub& dub)
{
    dub.m_score_objnum = 17;
    dub.m_rh_count = 8;
    dub.m_replay_command = 2;
    dub.m_tempo_changes = {1.25, 0.5, 3.0};
    dub.m_staff_dis = 3.0f;
    dub.m_y_offset = -1.5f;
    dub.m_object_revealed = true;
}

// Every field, divisor included.
bool samePos(const Score_pos& a, const Score_pos& b)
{
    return a.m_marker == b.m_marker && a.m_count == b.m_count && a.m_divis == b.m_divis &&
           a.m_grace_num == b.m_grace_num;
}

// Copies the value as it lies in memory, so the expected bytes are in the host's byte order. They
// match the archive where that order puts the low byte first.
Bytes bytesOf(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    return Bytes(p, p + size);
}

}  // namespace

TEST_F(TimeMarksArchive, EachClassRoundTripsInABox)
{
    // make() builds a filled object and check() looks at the loaded one, so the loop below can
    // treat the classes alike through their base.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Score_object>()> make;
        std::function<void(const Score_object&)> check;
    };
    const Case cases[] = {
        {"lyric",
         [] {
             auto o = std::make_unique<Score_obj_lyric>();
             // The accent is a separate combining character after the o, so the text is four
             // UTF-16 units and must come back uncomposed.
             o->m_text = u"glo\u0301";
             o->m_alignment = kAlignTuck;
             o->m_text_tuck = 2.5f;
             o->m_word_continues = true;
             o->m_verse_num = 3;
             o->m_melisma_count = 2;
             return o;
         },
         [](const Score_object& back) {
             // A cast to a reference throws std::bad_cast for a wrong class, so no check can pass
             // on an object of another type.
             const auto& o = dynamic_cast<const Score_obj_lyric&>(back);
             EXPECT_EQ(o.m_text, u"glo\u0301");
             EXPECT_EQ(o.m_alignment, kAlignTuck);
             EXPECT_EQ(o.m_text_tuck, 2.5f);
             EXPECT_TRUE(o.m_word_continues);
             EXPECT_EQ(o.m_verse_num, 3u);
             EXPECT_EQ(o.m_melisma_count, 2);
         }},
        {"tempo dub",
         [] {
             auto o = std::make_unique<Score_obj_tempodub>();
             fillDub(*o);
             return o;
         },
         [](const Score_object& back) {
             const auto& o = dynamic_cast<const Score_obj_tempodub&>(back);
             EXPECT_EQ(o.m_score_objnum, 17);
             EXPECT_EQ(o.m_rh_count, 8);
             EXPECT_EQ(o.m_replay_command, 2);
             EXPECT_EQ(o.m_tempo_changes, (std::vector<double>{1.25, 0.5, 3.0}));
             EXPECT_EQ(o.m_staff_dis, 3.0f);
             EXPECT_EQ(o.m_y_offset, -1.5f);
             EXPECT_TRUE(o.m_object_revealed);
         }},
        {"hit point",
         [] {
             auto o = std::make_unique<Score_obj_hitpoint>();
             o->m_staff_dis = 4.0f;
             o->setTexts(u"Door \u2014 slam", u"00:00:01.05");
             TPosition_tween tween;
             tween.m_pos1 = Score_pos(3, 4, 16);
             // Differs from the first position in its count and also has a grace number, which
             // samePos() compares as well.
             tween.m_pos2 = Score_pos(3, 8, 16, 1);
             tween.m_tween = 0.25f;
             o->setTween(tween);
             o->m_timestr_height = 8.0f;
             return o;
         },
         [](const Score_object& back) {
             const auto& o = dynamic_cast<const Score_obj_hitpoint&>(back);
             EXPECT_EQ(o.m_staff_dis, 4.0f);
             EXPECT_EQ(o.m_hitpoint_label, u"Door \u2014 slam");
             EXPECT_EQ(o.m_hitpoint_timestr, u"00:00:01.05");
             EXPECT_TRUE(samePos(o.m_hitpoint_tween.m_pos1, Score_pos(3, 4, 16)));
             EXPECT_TRUE(samePos(o.m_hitpoint_tween.m_pos2, Score_pos(3, 8, 16, 1)));
             EXPECT_EQ(o.m_hitpoint_tween.m_tween, 0.25f);
             EXPECT_EQ(o.m_timestr_height, 8.0f);
         }},
        {"timecode",
         [] {
             auto o = std::make_unique<Score_obj_timecode>();
             o->setPosition(Score_pos(5, 2, 8));
             // 61.52 s is 1 min 1 s and 0.52 s; at 25 frames a second 0.52 s is 13 frames, hence
             // 00:01:01.13 in the check.
             o->setSeconds(61.52, kTimecode25);
             return o;
         },
         [](const Score_object& back) {
             const auto& o = dynamic_cast<const Score_obj_timecode&>(back);
             EXPECT_TRUE(samePos(o.m_timecode_pos, Score_pos(5, 2, 8)));
             // Compared exactly: the seconds must survive as a full double, not be recomputed from
             // the text's whole frames or narrowed to a float.
             EXPECT_EQ(o.m_timecode_seconds, 61.52);
             EXPECT_EQ(o.m_text, u"00:01:01.13") << "the shown text lives in the base";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Score_object> original = c.make();
        const Bytes bytes = boxed(*original);
        const std::unique_ptr<Score_object> back = loadedObject(bytes);
        // Fatal, because the lines below dereference the pointer.
        ASSERT_NE(back, nullptr);
        // typeid on the dereferenced pointers gives the run-time class, so an object that came
        // back as a mere base would show here.
        EXPECT_EQ(typeid(*back), typeid(*original)) << "comes back as its own class";
        c.check(*back);
        // A second save also catches differences in members that check() does not look at.
        EXPECT_EQ(boxed(*back), bytes) << "saving the loaded object gives the same bytes";
    }
}

TEST_F(TimeMarksArchive, TempoFactorsAreACountOfEightBytesThenTheDoubles)
{
    Score_obj_tempodub dub;
    fillDub(dub);
    const Bytes bytes = boxed(dub);
    // The dub's members end the archive: command, factors, distance, offset, revealed.
    Bytes tail = {2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    // The tail starts with the command 2 in four bytes and the count 3 in eight, low byte first.
    // With 24 bytes of doubles, 8 of floats and the flag it comes to 12 + 24 + 8 + 1 = 45 bytes.
    for (double value : dub.m_tempo_changes) {
        const Bytes b = bytesOf(&value, sizeof value);
        tail.insert(tail.end(), b.begin(), b.end());
    }
    for (float value : {dub.m_staff_dis, dub.m_y_offset}) {
        const Bytes b = bytesOf(&value, sizeof value);
        tail.insert(tail.end(), b.begin(), b.end());
    }
    // The revealed flag takes a single byte, 1 for true.
    tail.push_back(1);
    // Without this guard a shorter archive would make the iterator below point before the start of
    // the bytes.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST_F(TimeMarksArchive, DamagedFactorCountFailsWithoutSizingAnything)
{
    Score_obj_tempodub dub;
    fillDub(dub);
    Bytes bytes = boxed(dub);
    // The count's 8 bytes lie before the three doubles and the 9 bytes after them.
    const std::size_t count_at = bytes.size() - 9 - 3 * sizeof(double) - 8;
    // The low byte of the stored count must be the 3 factors of fillDub(). This proves the offset,
    // 41 bytes from the end, before anything is overwritten.
    ASSERT_EQ(bytes[count_at], 3);
    // A count of 4 wants 32 of the 33 bytes that follow it, which leaves one byte for the two
    // floats and the flag. The other two counts are so large that multiplying them by 8 overflows
    // 64 bits.
    for (std::uint64_t count : {std::uint64_t{4}, std::uint64_t{0x7FFFFFFFFFFFFFFF}, ~std::uint64_t{0}}) {
        SCOPED_TRACE(count);
        // All eight bytes are replaced, so nothing of the previous pass's count stays behind.
        std::memcpy(&bytes[count_at], &count, sizeof count);
        // A fresh box and error text for each count, so an earlier failure cannot satisfy the
        // checks below.
        Score_box loaded;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
        EXPECT_FALSE(error.empty());
        // A failed load must not leave a half-read object in the target.
        EXPECT_TRUE(loaded.m_objects.empty());
    }
}

TEST_F(TimeMarksArchive, CutArchivesFailCleanly)
{
    Score_obj_hitpoint hitpoint;
    // The other members keep their defaults; this hit point is never processed, only saved.
    hitpoint.setTexts(u"Cue", u"00:00:02.00");
    Score_obj_tempodub dub;
    fillDub(dub);
    // The casts give both list entries one type, which the braced list of the loop needs.
    for (const Score_object* object :
         {static_cast<const Score_object*>(&hitpoint), static_cast<const Score_object*>(&dub)}) {
        SCOPED_TRACE(object->typeName());
        const Bytes good = boxed(*object);
        // Tries every proper prefix, from no bytes at all to one byte short. The full length is
        // left out because it has to load.
        for (std::size_t length = 0; length < good.size(); ++length) {
            SCOPED_TRACE(length);
            Score_box target;
            std::string error;
            // The span only views the first bytes of the good archive, so one saved copy serves
            // all lengths.
            EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(good.data(), length), target, error));
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(target.m_objects.empty());
        }
    }
}
