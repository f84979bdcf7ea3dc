// The controller and processor bases: descriptors, text forms, the idle
// protocol, batching of changes and the interface queries.
#include "dsp/processor.h"
#include "dsp/simple_controller.h"
#include "tests/dsp/recording_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Korvanta::Dsp;

namespace {

// The value of parameter 2 is an index into this table, so 1 prints Green and 2 is what the text
// "blue" scans to.
const char* const kColours[] = {"Red", "Green", "Blue"};

// Ids equal positions here, which is what keeps this list from being sparse. The tests depend on
// the variety: row 0 has a formatter and a range of -24 to 6, rows 1 to 3 are stepped, and row 4
// is continuous with no formatter. The seventh value is the default, so storing it again counts as
// no change.
const ParamRow kRows[] = {
    {0, "level", "Level", "LVL", 0x22, 0, -6.0f, "gain", "linear", -24.0f, 6.0f, 0.0f},
    {1, "on", "On", "", 0x22, 2, 1.0f},
    {2, "colour", "Colour", "COL", 0x22, 3, 0.0f, nullptr, nullptr, 0, 1, 0, kColours},
    {3, "count", "Count", nullptr, 0x22, 3, 0.0f},
    {4, "plain", "A name much longer than thirty-one characters", nullptr, 0x22, 0, 0.25f},
};

const DescriptorList& testList()
{
    // Built on the first call and kept until the program ends, so the address handed to each
    // controller stays valid for as long as that controller lives.
    static const DescriptorList list(kRows, int(std::size(kRows)));
    return list;
}

// The id and value of a change are thrown away and only the dirty mark is kept. A test therefore
// sees just the idle protocol of the base: when updateProcessor is called and what sendToTarget
// adds to a message.
class TestController : public Controller {
public:
    TestController() : Controller(0, &testList()) {}
    void setParameter(std::int32_t, float) override { m_dirty = true; }
    void updateProcessor() override
    {
        ++updates;
        // Left at its defaults on purpose: whatever a test finds in the target id was put there
        // after this line.
        ParameterMessage message;
        sendToTarget(message, true);
    }
    void setPowerId(std::int32_t id) { m_powerParameterId = id; }
    int updates = 0;
};

// The buffer is filled with x and is eight characters longer than the capacity it reports. A text
// not terminated within its capacity would drag x characters into the result and fail the
// comparison.
std::string printed(Controller& controller, std::int32_t id, float value, std::int32_t capacity = 64)
{
    std::vector<char> buffer(std::size_t(capacity) + 8, 'x');
    controller.printParameter(ParamText{buffer.data(), capacity}, id, value);
    return std::string(buffer.data());
}

TEST(DescriptorList, PositionsOutsideTheListGiveTheEmptyDescriptor)
{
    TestController controller;
    // Just below the list, just past its five rows, and far outside.
    for (const std::int32_t position : {-1, 5, 1000}) {
        ParamInfo info;
        // A value no row has, so that 0 afterwards shows the field was written and not merely left
        // alone.
        info.id = 77;
        controller.getParameterInfo(info, position);
        EXPECT_EQ(info.id, 0) << position;
        EXPECT_STREQ(info.key, "") << position;
        EXPECT_STREQ(info.name, "") << position;
        EXPECT_EQ(info.steps, 0) << position;
    }
    EXPECT_EQ(controller.countParameters(), 5);
}

TEST(DescriptorList, LongTextsAreCutTo31Characters)
{
    const ParamDescriptor& descriptor = testList().at(4);
    EXPECT_EQ(std::strlen(descriptor.name), 31u);
    // The start of the name is what survives: "A name much longer than thirty-" is exactly 31
    // characters.
    EXPECT_EQ(std::string(descriptor.name), std::string(kRows[4].name).substr(0, 31));
}

// Ids 5 and 9 sit at positions 0 and 1, so an id can't serve as an index and has to be looked up.
TEST(DescriptorList, SparseListsAreSearchedById)
{
    const ParamRow rows[] = {{5, "a", "A", nullptr, 0x22, 0, 0.0f}, {9, "b", "B", nullptr, 0x22, 0, 0.0f}};
    const DescriptorList list(rows, 2);
    EXPECT_TRUE(list.isSparse());
    EXPECT_EQ(list.indexOfId(9), 1);
    // 0 is a valid position but not an id of this list; a lookup that mixed the two would return a
    // row here.
    EXPECT_EQ(list.indexOfId(0), -1);
    EXPECT_STREQ(list.find(9).key, "b");
    EXPECT_FALSE(testList().isSparse());
    // In a dense list the first id past the end equals the count, which is the case a bounds check
    // most easily gets wrong.
    EXPECT_EQ(testList().indexOfId(5), -1);
}

// Both conditions are needed. The last case asks for the short name but reports a structure one
// byte too small, and that alone withholds it.
TEST(ParameterInfo, ShortNameNeedsTheCallersFlagAndFullSize)
{
    TestController controller;
    struct Case {
        std::uint32_t callerFlags;
        std::uint32_t size;
        bool shortName;
    };
    for (const Case c : {Case{0, sizeof(ParamInfo), false}, Case{0x20, sizeof(ParamInfo), true},
                         Case{0x20, sizeof(ParamInfo) - 1, false}}) {
        ParamInfo info;
        info.flags = c.callerFlags;
        info.size = c.size;
        controller.getParameterInfo(info, 0);
        // The flag comes back as the caller set it, even where the name is withheld, so a caller
        // has to test the pointer and not the flag.
        EXPECT_EQ(info.flags & 0x20, c.callerFlags & 0x20);
        EXPECT_EQ(info.size, c.size) << "the caller's size is never overwritten";
        if (c.shortName)
            EXPECT_STREQ(info.shortName, "LVL");
        else
            EXPECT_EQ(info.shortName, nullptr);
        // No power id was set on this controller, so no parameter may carry the power flag.
        EXPECT_EQ(info.flags & 0x08, 0u);
    }
}

TEST(ParameterInfo, PowerFlagGoesToThePowerIdAndOwnershipStaysHidden)
{
    TestController controller;
    controller.setPowerId(1);
    ParamInfo info;
    controller.getParameterInfo(info, 1);
    // The row holds 0x22: 0x20 is dropped because the caller did not ask for it, and 0x08 is added
    // because id 1 is the power id, giving 0x0a.
    EXPECT_EQ(info.flags, 0x0au);
    // The same structure is used again, still holding 0x0a from the first call; the old power flag
    // must not leak into the answer for id 2.
    controller.getParameterInfo(info, 2);
    EXPECT_EQ(info.flags, 0x06u) << "list flag kept, 0x10000 and 0x20 not reported";
}

TEST(PrintParameter, RulesWithAndWithoutFormatter)
{
    TestController controller;
    struct Case {
        std::int32_t id;
        float value;
        const char* text;
    };
    // The two-step id 1 counts as on only from 1, so 0.999 prints 0, while the three-step id 3
    // rounds 1.5 to 2. Id 2 prints a name from its table and id 0 adds a unit through its
    // formatter. Id 99 is in no row and falls back to a plain number with two decimals.
    const Case cases[] = {
        {1, 1.0f, "1"},     {1, 0.999f, "0"},         {3, 1.5f, "2"},     {4, 0.25f, "0.25"},
        {2, 1.0f, "Green"}, {0, -12.0f, "-12.00 dB"}, {99, 3.0f, "3.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(controller, c.id, c.value), c.text) << c.id << " " << c.value;
    // A capacity of 4 counts the terminator, which leaves three characters of "-12.00 dB".
    EXPECT_EQ(printed(controller, 0, -12.0f, 4), "-12") << "cut to the capacity and terminated";
    // Values no integer holds print the nearest one.
    EXPECT_EQ(printed(controller, 3, std::numeric_limits<float>::quiet_NaN()), "0");
    // Converting a float outside the integer's range is undefined in C++, so the value has to be
    // limited before the conversion.
    EXPECT_EQ(printed(controller, 3, 1e30f), "2147483647");
    EXPECT_EQ(printed(controller, 3, -1e30f), "-2147483648");
    EXPECT_EQ(printed(controller, 4, 0.25f, 3), "0.");
}

TEST(ScanParameter, ReadsThroughTheFormatterOrAsAFloat)
{
    TestController controller;
    float out = 5.0f;
    EXPECT_TRUE(controller.scanParameter(out, 4, "0.75"));
    EXPECT_FLOAT_EQ(out, 0.75f);
    // The name matches although its case differs from the table's "Blue".
    EXPECT_TRUE(controller.scanParameter(out, 2, "blue"));
    EXPECT_FLOAT_EQ(out, 2.0f);
    EXPECT_FALSE(controller.scanParameter(out, 4, "none"));
    // A failed scan writes 0; the 2 from the call before does not survive.
    EXPECT_EQ(out, 0.0f);
}

TEST(Normalized, MapsThroughTheInterpolatorOrIdentity)
{
    TestController controller;
    // Halfway through the 30 dB between -24 and 6 is -24 + 15 = -9.
    EXPECT_FLOAT_EQ(controller.toPlain(0, 0.5f), -9.0f);
    EXPECT_FLOAT_EQ(controller.toNormalized(0, 6.0f), 1.0f);
    // Id 1 names no interpolator, so the value passes through unchanged and is not even snapped to
    // a step.
    EXPECT_FLOAT_EQ(controller.toPlain(1, 0.3f), 0.3f);
}

TEST(ControllerIdle, SendsOnlyAfterSetupAndTarget)
{
    TestController controller;
    RecordingHandler processor;
    // This single change stays pending through the two refused calls to idle and goes out with the
    // third.
    controller.setParameter(0, 1.0f);
    EXPECT_EQ(controller.idle(), 0u) << "no sample rate, no target";
    controller.setTarget(&processor);
    EXPECT_EQ(controller.idle(), 0u) << "no sample rate yet";
    EXPECT_TRUE(processor.records.empty());
    SetupMessage setup(44100.0f, 512);
    controller.setProperty(setup);
    EXPECT_EQ(controller.idle(), kChangedForHost);
    EXPECT_EQ(controller.idle(), 0u) << "nothing changed since";
    // The refused calls never reached updateProcessor, so the change was neither lost nor sent
    // twice.
    EXPECT_EQ(controller.updates, 1);
    ASSERT_EQ(processor.records.size(), 1u);
    controller.setProperty(setup);
    EXPECT_EQ(controller.idle(), 0u) << "the same rate again marks nothing";
}

TEST(ControllerIdle, TargetIdIsStampedIntoEveryMessage)
{
    TestController controller;
    RecordingHandler processor;
    controller.setTarget(&processor);
    // No parameter is set in this test; the setup and the target message alone give idle something
    // to send.
    SetupMessage setup(48000.0f, 64);
    controller.setup(setup);
    TargetMessage target;
    target.targetId = 1;
    controller.setProperty(target);
    controller.idle();
    ASSERT_EQ(processor.records.size(), 1u);
    EXPECT_EQ(processor.as<ParameterMessage>(0).targetId, 1);
}

TEST(ControllerTarget, OwnedTargetIsReleasedWhenReplacedOrDestroyed)
{
    // Both handlers are declared outside the inner block, so they outlive the controller and can
    // still be asked for their release count afterwards.
    RecordingHandler first;
    RecordingHandler second;
    {
        TestController controller;
        controller.setTarget(&first);
        controller.setTarget(&second);
        EXPECT_EQ(first.releases, 0) << "not owned";
        TargetMessage target;
        // Flag 1 hands over ownership of the current target, here second. It stays in force for
        // the targets that follow, which is why first is released at the end without another
        // message.
        target.flags = 1;
        controller.setProperty(target);
        controller.setTarget(&first);
        EXPECT_EQ(second.releases, 1);
        controller.setTarget(&first);
        EXPECT_EQ(first.releases, 0) << "the same target is kept";
    }
    EXPECT_EQ(first.releases, 1) << "released with the controller";
}

// The query asks for two channels in and out under mode 1. Each refused case lacks just one of the
// two options, so neither is enough alone.
TEST(ControllerConfiguration, NeedsCountAndModeOptions)
{
    class Configured : public Controller {
    public:
        explicit Configured(std::int32_t options) : Controller(options, nullptr) {}
    };
    ConfigurationQuery query;
    query.firstCount = 2;
    query.secondCount = 2;
    query.mode = 1;
    EXPECT_TRUE(Configured(kOptionStereo | kOptionMode1).supportsConfiguration(query));
    EXPECT_FALSE(Configured(kOptionStereo | kOptionMode0).supportsConfiguration(query));
    EXPECT_FALSE(Configured(kOptionMono | kOptionMode1).supportsConfiguration(query));
    // A controller built with a null list is allowed and simply has no parameters.
    EXPECT_EQ(Configured(0).countParameters(), 0);
}

// Ids run from 0 without gaps and the default is 0, so setting 0.5 is a real change for each row.
std::vector<ParamRow> continuousRows(int count)
{
    std::vector<ParamRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(ParamRow{i, "p", "P", nullptr, 0x22, 0, 0.0f});
    return rows;
}

struct SimpleFixture {
    // The first idle sends the initial state, and clearing the records afterwards lets each test
    // count from zero.
    explicit SimpleFixture(const DescriptorList& list) : controller(0, &list)
    {
        controller.setTarget(&processor);
        SetupMessage setup(44100.0f, 128);
        controller.setProperty(setup);
        controller.idle();
        processor.records.clear();
    }
    // Declared before the controller, so it is destroyed after it and the controller's target
    // pointer never outlives its object.
    RecordingHandler processor;
    SimpleController controller;
};

TEST(SimpleController, SixtyOneChangesGoInBatchesOfSixtyAndOne)
{
    const std::vector<ParamRow> rows = continuousRows(61);
    const DescriptorList list(rows.data(), 61);
    SimpleFixture fixture(list);
    for (int i = 0; i < 61; ++i)
        fixture.controller.setParameter(i, 0.5f);
    fixture.controller.idle();
    ASSERT_EQ(fixture.processor.records.size(), 2u);
    const auto first = fixture.processor.as<BatchMessage>(0);
    const auto second = fixture.processor.as<BatchMessage>(1);
    EXPECT_EQ(first.code, kCodeMprm);
    // Sixty pairs of two four-byte values take 480 bytes; the other 16 hold the fields in front of
    // them.
    EXPECT_EQ(first.size, 496u);
    EXPECT_EQ(first.count, 60);
    EXPECT_EQ(first.pairs[59].parameterId, 59);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(second.pairs[0].parameterId, 60);
    EXPECT_FLOAT_EQ(second.pairs[0].floatValue, 0.5f);
}

TEST(SimpleController, OneChangeIsOneRecordOfItsKind)
{
    SimpleFixture fixture(testList());
    // 0.25 is the default of id 4.
    fixture.controller.setParameter(4, 0.25f);
    EXPECT_FALSE(fixture.controller.isDirty()) << "equal to the stored value: nothing queued";
    fixture.controller.setParameter(3, 2.0f);
    fixture.controller.idle();
    ASSERT_EQ(fixture.processor.records.size(), 1u);
    const auto message = fixture.processor.as<ParameterMessage>(0);
    EXPECT_EQ(message.code, kCodePari);
    EXPECT_EQ(message.intValue, 1) << "clamped to the 0..1 of a stepped parameter";
    fixture.controller.setParameter(0, 40.0f);
    fixture.controller.idle();
    // The records were not cleared after the first change, so this one is at index 1. 40 is
    // limited to the row's upper end of 6.
    const auto clamped = fixture.processor.as<ParameterMessage>(1);
    EXPECT_EQ(clamped.code, kCodePara);
    EXPECT_FLOAT_EQ(clamped.floatValue, 6.0f);
}

TEST(SimpleController, MixedChangesSendFloatsFirst)
{
    SimpleFixture fixture(testList());
    fixture.controller.setParameter(1, 0.0f);
    fixture.controller.setParameter(0, -3.0f);
    // Back to the default of id 1. The parameter still goes out, but once, with no second entry
    // for the second change.
    fixture.controller.setParameter(1, 1.0f);
    fixture.controller.idle();
    ASSERT_EQ(fixture.processor.records.size(), 2u);
    EXPECT_EQ(fixture.processor.codeAt(0), kCodeMprm);
    EXPECT_EQ(fixture.processor.codeAt(1), kCodeMpro);
    EXPECT_EQ(fixture.processor.as<BatchMessage>(1).count, 1) << "no repeats";
}

TEST(SimpleController, TargetMessageResendsEverything)
{
    // The fixture has already sent everything once, so the records below can only come from the
    // target message, after which the receiver may be a different one.
    SimpleFixture fixture(testList());
    TargetMessage target;
    fixture.controller.setProperty(target);
    fixture.controller.idle();
    ASSERT_EQ(fixture.processor.records.size(), 2u);
    EXPECT_EQ(fixture.processor.as<BatchMessage>(0).count, 2) << "ids 0 and 4";
    EXPECT_EQ(fixture.processor.as<BatchMessage>(1).count, 3);
}

TEST(SimpleController, IgnoresNonFiniteValues)
{
    SimpleFixture fixture(testList());
    // NaN compares false with everything, so a range check alone can let it through. The
    // infinities are dropped as well, not limited to -24 or 6.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        fixture.controller.setParameter(0, bad);
        EXPECT_FLOAT_EQ(fixture.controller.getParameter(0), -6.0f);
    }
    EXPECT_FALSE(fixture.controller.isDirty());
}

TEST(ProcessorInterfaces, AnswerTheirOwnQueriesOnly)
{
    Processor2 processor2(0);
    MixProcessor mix(0);
    MixProcessor mixSource(kProcessorMixSource);
    // A pointer that is not null, so an unanswered query can be told from one answered with null.
    void* const untouched = &processor2;
    struct Case {
        Core::IPropertyHandler* handler;
        std::uint32_t interface;
        void* expected;
    };
    // An object with several bases can have a different address for each of them. The expected
    // pointer is therefore cast to the interface before it becomes a void pointer, just as the
    // receiver of the answer will use it.
    const Case cases[] = {
        {static_cast<Processor*>(&processor2), kInterfaceProcessor2, static_cast<IProcessor2*>(&processor2)},
        {static_cast<Processor*>(&processor2), kInterfaceMix, untouched},
        {static_cast<Processor*>(&mix), kInterfaceMix, static_cast<IMixProcessor*>(&mix)},
        {static_cast<Processor*>(&mix), kInterfaceMixSource, untouched},
        {static_cast<Processor*>(&mixSource), kInterfaceMixSource, static_cast<IMixSourceProcessor*>(&mixSource)},
    };
    for (const Case& c : cases) {
        InterfaceQuery query(c.interface);
        query.pointer = untouched;
        c.handler->getProperty(query);
        EXPECT_EQ(query.pointer, c.expected);
    }
    IOConfigMessage config;
    // Called through the interface and not through Processor, to show that this route reaches a
    // working handler too.
    static_cast<IProcessor2&>(processor2).getProperty(config);
    EXPECT_EQ(config.inputs, 1);
    EXPECT_EQ(config.outputs, 1);
    LatencyQuery latency;
    // Preset so that the 0 below must have been written by the call.
    latency.latency = 9;
    static_cast<IMixProcessor&>(mix).getProperty(latency);
    EXPECT_EQ(latency.latency, 0);
}

// The linked state is one bit among the options; setting and clearing it must leave the mix source
// bit alone.
TEST(ProcessorInterfaces, LinkedFlagFollowsSetLinked)
{
    Processor processor(kProcessorMixSource);
    processor.setLinked(true);
    EXPECT_EQ(processor.options(), kProcessorMixSource | kProcessorLinked);
    processor.setLinked(false);
    EXPECT_EQ(processor.options(), kProcessorMixSource);
}

}  // namespace
