// The compile request over generated scores: the revision cache, the
// trigger list, the compile options, the rules and the link assignment, and
// that the lists are built without the play lock and installed under it.

#include "compiler_fixtures.h"
#include "dispatcher_fixture.h"
#include "playback/dispatcher/ply_play_options.h"
#include "playback/dispatcher/ply_triggers.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

using namespace compiler_test;

namespace {

// The one code of the pair handed to setUpCompiler further down that the compiler can resolve to a
// section.
constexpr std::uint32_t kViolas = fourCharCode("vlas");

// A link that refuses the instruments it is told to, counts what the
// compile calls, and runs a hook while the compile builds its lists.
class Compile_link : public Recording_link {
public:
    // The sampler kind is the default because the generated scores play on it unless a test says
    // otherwise; other tests pass the VSTi or MIDI kind.
    explicit Compile_link(std::int32_t type = kLinkTypeSampler) : Recording_link(type) {}
    // The track numbers are ignored: a refusal depends on the instrument id alone, so a test must
    // fill the refused set before it compiles.
    bool prepareInstrument(std::uint32_t, const Score_instrument& instrument, std::uint32_t) override
    {
        return refused.count(instrument.m_instrument_id) == 0;
    }
    // Runs once per compile, also when the lists come from the cache, so it counts compiles and
    // not list builds.
    void rulesChanged() override { ++rules_changed; }
    void activateDocument(std::uint32_t document_id) override
    {
        activated.push_back(document_id);
        // The id is recorded first, so a hook sees the activation already counted. Calling an
        // empty std::function would throw, hence the test for one.
        if (on_activate)
            on_activate();
    }
    // The compile asks for the section codes while it builds its lists, which makes this const
    // query the place to look at the dispatcher in mid-build. A cached compile has no need of the
    // hook to pass its own checks.
    std::vector<std::uint32_t> sectionCodes() const override
    {
        if (on_build)
            on_build();
        return codes;
    }

    // Instrument ids that prepareInstrument answers with false.
    std::set<std::uint32_t> refused;
    std::vector<std::uint32_t> codes;
    int rules_changed = 0;
    // Document ids in the order of activation. Activation belongs to a full compile, so the size
    // of this list tells a rebuild from a cache hit even when the notes come out the same.
    std::vector<std::uint32_t> activated;
    std::function<void()> on_build;
    std::function<void()> on_activate;
};

// A dispatcher with one sampler link. The dispatcher owns the link, and the raw pointer beside it
// is good for as long as that dispatcher lives; a test that replaces the dispatcher must not use
// the pointer afterwards.
struct Compile_rig {
    Compile_rig()
    {
        // The raw pointer has to be taken before the move, which leaves the local owner empty.
        auto owned = std::make_unique<Compile_link>();
        link = owned.get();
        dispatcher->addLink(std::move(owned));
    }

    Compile_link* link = nullptr;
    std::unique_ptr<Ply_dispatcher> dispatcher = std::make_unique<Ply_dispatcher>(Ply_engine_config{});
};

// measures measures of four quarter notes on one piano part.
void quarterScore(Score_fixture& fixture, std::uint32_t measures, std::uint32_t instrument_id = kPiano)
{
    // The part refers to its instrument by this reference, not by the instrument id.
    const std::uint32_t ref = fixture.instrument(instrument_id);
    fixture.measures(measures);
    const std::vector<Core_packet> bar = {note(1, 4, u"C4"), note(1, 4, u"D4"), note(1, 4, u"E4"), note(1, 4, u"F4")};
    // The bar is copied once per measure, so the compiled note count is four times the measures: 1
    // gives 4, 2 gives 8 and 3 gives 12. The tests tell old lists from new ones by these counts.
    fixture.part(ref, std::vector<std::vector<Core_packet>>(measures, bar));
}

// The score as a window holds it: an open document with an id and a revision.
std::unique_ptr<Score_model> openDocument(Score_fixture& fixture)
{
    auto model = std::make_unique<Score_model>();
    // Assigning through the base reference replaces just the document part of the model. Its id
    // and revision stay, which the tests use to swap the packets behind the cache's back.
    static_cast<Score_document&>(*model) = fixture.finish();
    return model;
}

// Positions become strings so that whole lists can be compared and printed on failure. Marker 2,
// count 1, divisor 4 and grace 0 read "2:1/4.0". Fractions are not reduced, so 1/2 and 2/4 count
// as different.
std::vector<std::string> texts(const std::vector<Score_pos>& positions)
{
    std::vector<std::string> out;
    for (const Score_pos& p : positions)
        out.push_back(std::to_string(p.m_marker) + ":" + std::to_string(p.m_count) + "/" + std::to_string(p.m_divis) +
                      "." + std::to_string(p.m_grace_num));
    return out;
}

// The same for durations, which have no marker or grace number: a quarter reads "1/4".
std::vector<std::string> texts(const std::vector<Score_dur>& spans)
{
    std::vector<std::string> out;
    for (const Score_dur& d : spans)
        out.push_back(std::to_string(d.m_count) + "/" + std::to_string(d.m_divis));
    return out;
}

// Null data leaves the property out of the packet altogether, which is a different input from an
// empty string.
Core_packet rulesPacket(std::uint32_t id, const char* data)
{
    Core_packet packet(PACKET_RULES);
    packet.setUInt32(PROP_RULES_ID, id);
    if (data != nullptr)
        packet.setString(PROP_RULES_DATA, utf8StringToWide(data));
    return packet;
}

// Three compiles of one model: a full one, one answered from the cache although the packets were
// swapped, and a full one after the revision moved.
TEST(DispatcherCompile, AnUnchangedDocumentIsCompiledOnceAndANewRevisionAgain)
{
    Compile_rig rig;
    Score_fixture one_bar;
    quarterScore(one_bar, 1);
    Score_fixture two_bars;
    quarterScore(two_bars, 2);
    const auto model = openDocument(one_bar);
    Ply_play_options options;

    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_EQ(rig.dispatcher->lists().notes.size(), 4u);
    EXPECT_EQ(rig.dispatcher->lists().document_id, std::uint32_t(model->documentId()));
    EXPECT_EQ(rig.dispatcher->playingDocument(), model->documentId());
    EXPECT_EQ(rig.dispatcher->currentDocument(), model.get());

    // The packets change but the revision does not: the lists stay, while
    // the rules are bound again and the silenced staves are emptied.
    static_cast<Score_document&>(*model) = two_bars.finish();
    // Silenced here so that the cached compile has something to empty; without it the check below
    // would hold trivially.
    rig.dispatcher->addSilencedPart(1);
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_EQ(rig.dispatcher->lists().notes.size(), 4u);
    // One call per compile, the cached one included.
    EXPECT_EQ(rig.link->rules_changed, 2);
    EXPECT_TRUE(rig.dispatcher->silenced().empty());
    // Still the single activation of the first compile, which shows that the lists were not built
    // again.
    EXPECT_EQ(rig.link->activated.size(), 1u);

    // The revision is what the cache goes by, so this alone makes the two-bar packets visible and
    // the count goes from 4 to 8.
    model->bumpDocumentRevision();
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_EQ(rig.dispatcher->lists().notes.size(), 8u);
    EXPECT_EQ(rig.link->activated.size(), 2u);
    EXPECT_FALSE(rig.dispatcher->isCompiling());
}

// The packets are swapped without a new revision, so the 8 notes at the end can come only from the
// reset having dropped the cached state.
TEST(DispatcherCompile, AResetMakesTheNextCompileRunInFull)
{
    Compile_rig rig;
    Score_fixture one_bar;
    quarterScore(one_bar, 1);
    Score_fixture two_bars;
    quarterScore(two_bars, 2);
    const auto model = openDocument(one_bar);
    Ply_play_options options;
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    static_cast<Score_document&>(*model) = two_bars.finish();

    // The request has to be carried out before the next compile looks at the cache, so the test
    // processes it by hand right after posting it.
    rig.dispatcher->requestReset();
    rig.dispatcher->processDispatcherRequests();
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_EQ(rig.dispatcher->lists().notes.size(), 8u);
}

// The expected lists come from the two trigger builders themselves, so this checks which builder
// the compile picks and not what the builders produce.
TEST(DispatcherCompile, TheTriggerListFollowsTheLivePartOrFallsBackToTheBeats)
{
    Score_fixture fixture;
    const std::uint32_t ref = fixture.instrument(kPiano);
    fixture.measures(2);
    const std::vector<Core_packet> halves = {note(1, 2, u"C4"), note(1, 2, u"G4")};
    fixture.part(ref, {halves, halves});
    const auto model = openDocument(fixture);
    const auto part_id = model->partAt(0)->partId();

    std::vector<Score_pos> beats;
    std::vector<Score_dur> beat_spans;
    buildMeasureBeatTriggers(*model, beats, beat_spans);
    std::vector<Score_pos> rhythm;
    std::vector<Score_dur> rhythm_spans;
    buildPartRhythmTriggers(*model, part_id, 0, rhythm, rhythm_spans);
    // Half notes are used to make the part's rhythm differ from the beats. Were the two lists
    // equal, the cases below could not tell which one was chosen.
    ASSERT_NE(texts(beats), texts(rhythm));

    // Zero stands for no live part. An id that no part has must fall back to the beats as well and
    // must not fail the compile or leave the list empty.
    const struct {
        const char* what;
        std::int32_t live_part;
        bool follows_part;
    } cases[] = {
        {"no live part", 0, false},
        {"the score's part", std::int32_t(part_id), true},
        {"a part id the score lacks", 777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, since all cases share one model at one revision.
        Compile_rig rig;
        rig.dispatcher->setTriggerOptions(true, c.live_part, 0, false, false);
        Ply_play_options options;
        ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
        EXPECT_EQ(texts(rig.dispatcher->lists().triggers), texts(c.follows_part ? rhythm : beats));
        EXPECT_EQ(texts(rig.dispatcher->lists().trigger_spans), texts(c.follows_part ? rhythm_spans : beat_spans));
    }
}

// Calls setUpCompiler directly, without a score, and reads the options off the compiler it filled.
TEST(DispatcherCompile, CompileOptionsReachTheCompiler)
{
    Compile_rig rig;
    rig.link->codes = {kViolas, fourCharCode("xxxx")};
    const struct {
        bool standard_drum_map;
        std::uint32_t override_id;
    } cases[] = {{false, 0}, {true, kStandardDrumSetId}};
    for (const auto& c : cases) {
        // Set on both passes, because the dispatcher is shared between them. The compiler is new
        // each time, so an override id of 0 on the first pass is its plain state.
        rig.dispatcher->setStandardDrumMap(c.standard_drum_map);
        Ply_compiler compiler;
        rig.dispatcher->setUpCompiler(compiler, 42);
        EXPECT_EQ(compiler.drum_set_override, c.override_id) << c.standard_drum_map;
        EXPECT_EQ(compiler.document_id, 42u);
        EXPECT_EQ(compiler.section_ids.size(), 1u);  // the violas; the unknown code is ignored
    }
}

// The rig has no export link. The kind on the events therefore follows from the routing option and
// does not depend on such a link being there.
TEST(DispatcherCompile, MidiExportRoutingPlaysSamplerInstrumentsOnTheExportLink)
{
    Score_fixture fixture;
    quarterScore(fixture, 1);
    const auto model = openDocument(fixture);
    for (const bool routing : {false, true}) {
        Compile_rig rig;
        rig.dispatcher->setMidiExportRouting(routing);
        Ply_play_options options;
        ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
        // With no notes the loop below would pass without checking anything.
        ASSERT_FALSE(rig.dispatcher->lists().notes.empty());
        for (const Ply_play_event& event : rig.dispatcher->lists().notes)
            EXPECT_EQ(event.link_kind, routing ? std::uint32_t(kLinkTypeMidiExport) : 3u) << routing;
    }
}

// The same revision compiled again after an option that shapes the lists
// changed builds them anew.
TEST(DispatcherCompile, ChangedCompileOptionsCompileTheSameRevisionAgain)
{
    // The activation count goes 1, 2, 3 and then stays at 3: two changed options cause two
    // rebuilds, and the last compile, with nothing changed, is a cache hit.
    Compile_rig rig;
    Score_fixture fixture;
    quarterScore(fixture, 1);
    const auto model = openDocument(fixture);
    Ply_play_options options;
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    ASSERT_FALSE(rig.dispatcher->lists().notes.empty());
    EXPECT_EQ(rig.dispatcher->lists().notes.front().link_kind, 3u);

    rig.dispatcher->setMidiExportRouting(true);
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_EQ(rig.dispatcher->lists().notes.front().link_kind, std::uint32_t(kLinkTypeMidiExport));
    EXPECT_EQ(rig.link->activated.size(), 2u);

    // A piano score need not show a drum map change in its notes, so the rebuild is read from the
    // activation count.
    rig.dispatcher->setStandardDrumMap(true);
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_EQ(rig.link->activated.size(), 3u);
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_EQ(rig.link->activated.size(), 3u);
}

// The rules are bound outside the cached part of the compile, so they must follow the header
// packets even while the revision stands still.
TEST(DispatcherCompile, RulesPacketsAreAddedOnEveryCompileAndOneWithoutDataIsEmpty)
{
    Compile_rig rig;
    Score_fixture fixture;
    quarterScore(fixture, 1);
    const auto model = openDocument(fixture);
    // The packet without data comes first, so the test also shows that it does not keep the next
    // packet from being read.
    model->headerPackets().pushBack(rulesPacket(7, nullptr));
    model->headerPackets().pushBack(
        rulesPacket(8, "<?xml version='1.0'?><rule-set><instrument id='40'><rule name='r'/></instrument></rule-set>"));
    Ply_play_options options;
    // The second round is a cache hit and must still give the link its rules. The lookup goes by
    // the instrument id 40 inside the XML, not by the packet's rules id 8.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
        EXPECT_NE(rig.link->rules().findRuleSet(40), nullptr) << round;
        EXPECT_EQ(rig.link->rules_changed, round);
    }
    // No revision bump here: the rules disappear although the lists come from the cache.
    model->headerPackets().clear();
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_EQ(rig.link->rules().findRuleSet(40), nullptr);  // cleared, not kept from before
}

// "Playback link" is an enum: read as a plain number it threw out of the
// compile for every score with an instrument packet.
TEST(DispatcherCompile, UserPresetInstrumentsGiveTheirRulesToThePluginInstrumentLink)
{
    Compile_rig rig;
    auto owned = std::make_unique<Compile_link>(kLinkTypeVsti);
    Compile_link* vsti = owned.get();
    rig.dispatcher->addLink(std::move(owned));
    Score_fixture fixture;
    quarterScore(fixture, 1);
    const auto model = openDocument(fixture);
    const auto instrumentPacket = [](std::uint16_t link, std::uint32_t instrument) {
        Core_packet packet(PACKET_INSTRUMENT);
        // The link is written as an enum code, the property type the compile has to read it as.
        packet.setEnumCode(PROP_PLAYBACK_LINK, link);
        packet.setUInt32(PROP_TRACK_REFERENCE, 12);
        packet.setString(PROP_RULES_DATA,
                         utf8StringToWide("<?xml version='1.0'?><rule-set><instrument id='" +
                                          std::to_string(instrument) + "'><rule name='r'/></instrument></rule-set>"));
        return packet;
    };
    // Of the two packets, the one with link code 6 must reach the plug-in link, and the one with
    // code 3 must not. The sampler link must not get the rules of instrument 41 either.
    model->headerPackets().pushBack(instrumentPacket(6, 41));
    model->headerPackets().pushBack(instrumentPacket(3, 42));
    Ply_play_options options;
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_NE(vsti->rules().findRuleSet(41), nullptr);
    EXPECT_EQ(vsti->rules().findRuleSet(42), nullptr);
    EXPECT_EQ(rig.link->rules().findRuleSet(41), nullptr);
}

// Each case compiles twice with the same options object, so anything reported again by the second
// compile would pile up in it.
TEST(DispatcherCompile, InstrumentsWithoutSoundsAreReportedOnce)
{
    const struct {
        const char* what;
        std::uint32_t instrument_id;
        std::int32_t link;
        bool refused;
        bool reported;
        bool has_channel;
    } cases[] = {
        {"the link plays it", kPiano, kLinkBuiltIn3, false, false, true},
        // A refused instrument still gets its channel on the link it has.
        {"the link refuses it", kViolin, kLinkBuiltIn3, true, true, true},
        {"no link of its kind", kViolin, kLinkVsti, false, true, false},
        // Left out of the instruments the parts use: nothing to assign.
        {"the silent instrument", kSilentInstrumentBaseId, kLinkBuiltIn3, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Compile_rig rig;
        Score_fixture fixture;
        const std::uint32_t ref = fixture.instrument(c.instrument_id, c.link);
        fixture.measures(1);
        fixture.part(ref, {{note(1, 1, u"C4")}});
        const auto model = openDocument(fixture);
        if (c.refused)
            rig.link->refused.insert(c.instrument_id);
        Ply_play_options options;
        ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
        // Without a new revision the second compile would be a cache hit, and reporting once would
        // prove little.
        model->bumpDocumentRevision();
        ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
        if (c.reported) {
            // The whole message is compared, so a second line for the same instrument fails the
            // test.
            EXPECT_EQ(toUtf8(options.message), "I sounds are not available.\n");
            EXPECT_EQ(options.missing_tracks, std::set<std::int32_t>{std::int32_t(ref)});
            EXPECT_EQ(options.missing_instruments, std::set<std::int32_t>{std::int32_t(c.instrument_id)});
        } else {
            EXPECT_TRUE(options.message.empty());
            EXPECT_TRUE(options.missing_tracks.empty());
        }
        // The reader is created before the lookup and stays in scope until the channel has been
        // tested for null. The lookup is on the sampler link, so an instrument of a kind without a
        // link finds no channel.
        Ply_link::Channel_reader reader(*rig.link);
        EXPECT_EQ(rig.link->findChannel(std::uint32_t(model->documentId()), ref) != nullptr, c.has_channel);
    }
}

// Run once with a sampler and once with just a MIDI link. The locating state and the refresh
// signal must come either way, and the compiled lists must stay empty.
TEST(DispatcherCompile, LocateSamplesPreloadsEveryNoteAndLeavesTheListsAlone)
{
    Score_fixture fixture;
    quarterScore(fixture, 2);
    const auto model = openDocument(fixture);
    Recording_signals signals;
    // The registration is global and points at a local object, so it is undone at the end of the
    // test, before that object goes away.
    registerAppSignals(&signals);
    for (const bool with_sampler : {true, false}) {
        SCOPED_TRACE(with_sampler);
        signals.events.clear();
        Compile_rig rig;
        if (!with_sampler) {
            // The old dispatcher takes its sampler link with it, so rig.link dangles from here on;
            // the note count below is read only when the sampler is present.
            rig.dispatcher = std::make_unique<Ply_dispatcher>(Ply_engine_config{});
            rig.dispatcher->addLink(std::make_unique<Compile_link>(kLinkTypeMidiA));
        }
        rig.dispatcher->locateSamples(*model);
        EXPECT_TRUE(rig.dispatcher->isLocatingSamples());
        EXPECT_EQ(signals.count(kAppEventRefresh), 1u);
        EXPECT_TRUE(rig.dispatcher->lists().notes.empty());
        if (with_sampler) {
            // Two measures of four notes give 8 recorded entries.
            EXPECT_EQ(rig.link->count('l'), 8u);
        }
        // The state outlasts the call to locateSamples and is ended by hand.
        rig.dispatcher->setLocatingSamples(false);
        EXPECT_FALSE(rig.dispatcher->isLocatingSamples());
    }
    registerAppSignals(nullptr);
}

// Another thread's try of the play lock: whether the lock is free of every
// other holder at this moment.
bool playLockIsFree(Ply_dispatcher& dispatcher)
{
    // A plain bool is enough: the join orders the other thread's write before the read. The try is
    // made on a second thread because a re-entrant lock would let its own holder in and look free.
    bool free = false;
    std::thread other([&] {
        free = dispatcher.playLock().tryLock();
        if (free)
            dispatcher.playLock().unlock();
    });
    other.join();
    return free;
}

// The first compile leaves known lists of 4 notes. The hooks are set after it, so they watch only
// the second, which builds 12.
TEST(DispatcherCompile, ListsAreBuiltWithoutThePlayLockAndInstalledUnderIt)
{
    Compile_rig rig;
    Score_fixture one_bar;
    quarterScore(one_bar, 1);
    const auto model = openDocument(one_bar);
    Ply_play_options options;
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    ASSERT_EQ(rig.dispatcher->lists().notes.size(), 4u);

    Score_fixture three_bars;
    quarterScore(three_bars, 3);
    static_cast<Score_document&>(*model) = three_bars.finish();
    model->bumpDocumentRevision();
    // These start at values the checks below reject, so a hook that was never called fails the
    // test.
    bool built_unlocked = false;
    std::size_t notes_while_building = 0;
    bool second_compile = true;
    const std::int32_t frames = rig.dispatcher->bufferFrames();
    std::int32_t frames_while_building = 0;
    // Runs on the compiling thread, inside the build. The nested compileScore must return false at
    // once; if it went ahead, it would ask for the section codes again and come back into this
    // hook.
    rig.link->on_build = [&] {
        built_unlocked = playLockIsFree(*rig.dispatcher);
        notes_while_building = rig.dispatcher->lists().notes.size();
        second_compile = rig.dispatcher->compileScore(*model, options);
        // Returns the size in force, so a refused change shows as the old value.
        frames_while_building = rig.dispatcher->setBufferFrames(frames * 2);
    };
    bool installed_locked = false;
    std::size_t notes_when_bound = 0;
    // By the time the links are activated the new lists must already be in place and the lock
    // still held, so the activation sees 3 bars of 4 notes.
    rig.link->on_activate = [&] {
        installed_locked = !playLockIsFree(*rig.dispatcher);
        notes_when_bound = rig.dispatcher->lists().notes.size();
    };
    ASSERT_TRUE(rig.dispatcher->compileScore(*model, options));
    EXPECT_TRUE(built_unlocked);
    EXPECT_EQ(notes_while_building, 4u);  // the old lists, whole
    EXPECT_FALSE(second_compile);  // refused while one runs
    EXPECT_EQ(frames_while_building, frames);  // so is a buffer change
    EXPECT_EQ(rig.dispatcher->bufferFrames(), frames);
    EXPECT_TRUE(installed_locked);
    EXPECT_EQ(notes_when_bound, 12u);  // the new lists, whole
}

}  // namespace
