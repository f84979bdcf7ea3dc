// The four-section equaliser processor: its recursion, the eight-block gain
// glide, channel selection, and records it must not act on.
#include "dsp/eq_filter_section.h"
#include "dsp/eq_quad_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Korvanta::Dsp;

namespace {

// Owns the sample buffers and the pointers into them, and processes in place because inputs and
// outputs are the same array. Copying a Block would leave the copy's data pointing at the source's
// buffers.
struct Block {
    explicit Block(int frames, int channels = 2, float value = 0.5f)
        : samples(std::size_t(channels), std::vector<float>(std::size_t(frames), value))
    {
        for (auto& channel : samples)
            pointers.push_back(channel.data());
        // The address is taken after the loop because push_back() may move the pointer array while
        // it grows.
        data.inputs = pointers.data();
        data.outputs = pointers.data();
        data.inputCount = channels;
        data.outputCount = channels;
        data.frameCount = frames;
    }
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
    ProcessData data;
};

QuadCoefficients identityRecord(float m, std::int32_t target = 0)
{
    // The section coefficients keep their defaults, which pass audio through, so m is the whole
    // effect of the record.
    QuadCoefficients record;
    record.m = m;
    record.targetId = target;
    return record;
}

// Four real sections from the filter designs, as the controller would send them.
QuadCoefficients sectionsRecord(double c[4][5])
{
    // A low shelf, a bell, a notch and a high shelf, so each section has a different shape. The
    // notch has no use for a gain.
    const int types[] = {8, 6, 12, 9};
    const float freqs[] = {120.0f, 900.0f, 3000.0f, 8000.0f};
    const float gains[] = {6.0f, -9.0f, 0.0f, 4.0f};
    QuadCoefficients record;
    double m = 1.0;
    for (int k = 0; k < 4; ++k) {
        EQFilterSection section;
        section.setSampleRate(44100);
        section.setParameters(types[k], freqs[k], 1.2f, gains[k]);
        section.computeCoefficients();
        // No glide is pending, so advance() just copies the coefficients out for the caller's
        // reference.
        section.advance(c[k]);
        m *= c[k][0];
        // Dividing by b0 gives the section a leading coefficient of 1, and the product of the four
        // b0 values goes into m. The feedback pair changes sign because the section stores -a1 and
        // -a2.
        record.b1[k] = float(c[k][2] / c[k][0]);
        record.b2[k] = float(c[k][4] / c[k][0]);
        record.a1[k] = float(-c[k][1]);
        record.a2[k] = float(-c[k][3]);
    }
    record.m = float(m);
    return record;
}

TEST(EQQuadProcessor, PassesAudioUnchangedBeforeAnyRecord)
{
    EQQuadProcessor processor;
    Block block(64);
    block.samples[1][3] = -0.25f;
    processor.process(block.data);
    EXPECT_EQ(block.samples[0][10], 0.5f);
    EXPECT_EQ(block.samples[1][3], -0.25f);
}

TEST(EQQuadProcessor, MatchesFourBiquadsInSeries)
{
    double c[4][5];
    const QuadCoefficients record = sectionsRecord(c);
    EQQuadProcessor processor;
    processor.setLinked(true);
    processor.setProperty(record);
    std::vector<double> reference(1000);
    std::vector<float> input(1000);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = float(std::sin(0.01 * double(i * i % 977)) * 0.5);
    // Direct form I in double, section by section.
    std::vector<double> x(input.begin(), input.end());
    for (int k = 0; k < 4; ++k) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            // The feedback terms are added because c holds them already negated. Unlike the
            // record, this reference keeps each section's own b0.
            const double y = c[k][0] * v + c[k][2] * x1 + c[k][4] * x2 + c[k][1] * y1 + c[k][3] * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    // Run past the gain glide first, then clear the memories.
    for (int i = 0; i < 8; ++i) {
        // A block of 0 frames still moves the gain by one step, so eight of them finish the glide
        // without feeding the filters.
        Block warm(0);
        processor.process(warm.data);
    }
    // reset() clears the filter memories but keeps the gain reached, so the comparison starts from
    // silence at full gain.
    processor.reset();
    Block block(1000, 2, 0.0f);
    block.samples[0] = input;
    block.samples[1] = input;
    block.pointers = {block.samples[0].data(), block.samples[1].data()};
    block.data.inputs = block.pointers.data();
    processor.process(block.data);
    for (std::size_t i = 0; i < x.size(); i += 37) {
        // The processor works from float coefficients and the reference from doubles, hence the
        // tolerance; the two channels must match each other exactly.
        EXPECT_NEAR(block.samples[0][i], x[i], 2e-4) << i;
        EXPECT_EQ(block.samples[1][i], block.samples[0][i]);
    }
}

TEST(EQQuadProcessor, GainGlidesInEighthsOneStepPerBlock)
{
    EQQuadProcessor processor;
    processor.setLinked(true);
    processor.setProperty(identityRecord(2.0f));
    Block first(16, 2, 1.0f);
    processor.process(first.data);
    // The step from 1 towards 2 is an eighth of the difference, 0.125. It applies to the whole
    // block, so the first and last samples show the same gain.
    EXPECT_FLOAT_EQ(first.samples[0][0], 1.125f);
    EXPECT_FLOAT_EQ(first.samples[1][15], 1.125f);
    Block empty(0);
    processor.process(empty.data);
    EXPECT_FLOAT_EQ(processor.gain(0), 1.25f) << "a block of 0 frames still steps";
    // A second record restarts from the gain reached, with eight new steps.
    processor.setProperty(identityRecord(0.25f));
    // The new step is (0.25 - 1.25) / 8 = -0.125: seven blocks lead to 0.375 and the eighth to
    // 0.25. A ninth must not go beyond it.
    for (int i = 0; i < 7; ++i)
        processor.process(empty.data);
    EXPECT_FLOAT_EQ(processor.gain(0), 1.25f + 7 * (0.25f - 1.25f) * 0.125f);
    processor.process(empty.data);
    EXPECT_NEAR(processor.gain(0), 0.25f, 1e-6f);
    processor.process(empty.data);
    EXPECT_NEAR(processor.gain(1), 0.25f, 1e-6f) << "the glide has ended";
}

TEST(EQQuadProcessor, ChannelChoiceFollowsLinkAndTargetId)
{
    // When linked, the target id is ignored and both channels take the record. Otherwise the id is
    // the channel index, and one outside 0 and 1 reaches no channel. A gain of 1.125 is the first
    // step towards 2, and 1.0 means untouched.
    const struct {
        bool linked;
        std::int32_t target;
        float gain0;
        float gain1;
    } cases[] = {
        {true, 1, 1.125f, 1.125f}, {false, 1, 1.0f, 1.125f}, {false, 0, 1.125f, 1.0f},
        {false, 2, 1.0f, 1.0f},    {false, -1, 1.0f, 1.0f},  {false, 1000000, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EQQuadProcessor processor;
        processor.setLinked(c.linked);
        processor.setProperty(identityRecord(2.0f, c.target));
        Block block(4);
        processor.process(block.data);
        EXPECT_FLOAT_EQ(processor.gain(0), c.gain0) << c.linked << " " << c.target;
        EXPECT_FLOAT_EQ(processor.gain(1), c.gain1) << c.linked << " " << c.target;
    }
}

TEST(EQQuadProcessor, ChannelsBeyondTwoAreLeftAlone)
{
    EQQuadProcessor processor;
    processor.setLinked(true);
    processor.setProperty(identityRecord(2.0f));
    Block block(32, 4, 1.0f);
    processor.process(block.data);
    EXPECT_FLOAT_EQ(block.samples[1][0], 1.125f);
    EXPECT_EQ(block.samples[2][0], 1.0f);
    EXPECT_EQ(block.samples[3][31], 1.0f);
    // Stepping once per buffer instead of once per channel would have given 1.25 or more with four
    // channels.
    EXPECT_FLOAT_EQ(processor.gain(0), 1.125f) << "each channel steps once per block";
}

TEST(EQQuadProcessor, ResetKeepsTheGlideAndClearsMemories)
{
    double c[4][5];
    EQQuadProcessor processor;
    processor.setLinked(true);
    processor.setProperty(sectionsRecord(c));
    Block loud(64, 2, 0.9f);
    processor.process(loud.data);
    // One step of the glide has been taken here, so a later difference proves that reset() did not
    // stop it.
    const float gain = processor.gain(0);
    processor.reset();
    Block silence(64, 2, 0.0f);
    processor.process(silence.data);
    // Exact zero is expected: with cleared memories and silent input, the recursion has nothing to
    // feed back.
    EXPECT_EQ(silence.samples[0][0], 0.0f) << "no ringing after reset";
    EXPECT_EQ(silence.samples[1][63], 0.0f);
    EXPECT_NE(processor.gain(0), gain) << "the glide went on";
}

TEST(EQQuadProcessor, IgnoresOtherCodesAndShortRecords)
{
    EQQuadProcessor processor;
    processor.setLinked(true);
    // A record of another layout whose first coefficient is 4; reading it as a quad record would
    // disturb the gain.
    struct BandRecord : TargetedProperty {
        std::int32_t band = 1;
        float c[5] = {4, 0, 0, 0, 0};
    } band;
    band.code = fourCharCode("Bqdf");
    band.size = sizeof(BandRecord);
    processor.setProperty(band);
    QuadCoefficients shortRecord = identityRecord(4.0f);
    // The code is right but the size is less than the full record. Had it been accepted, the first
    // step towards 4 would give a gain of 1.375 and a sample of 0.6875.
    shortRecord.size = 40;
    processor.setProperty(shortRecord);
    Block block(8);
    processor.process(block.data);
    EXPECT_EQ(block.samples[0][0], 0.5f);
    SetupMessage setup(44100.0f, 512);
    processor.setProperty(setup);
    // The size follows the 512 frames of the setup message, which arrives here through
    // setProperty() like any record.
    EXPECT_EQ(processor.getScratchSize(), 8 * 512 + 128);
}

TEST(EQ8QuadProcessor, RunsTheFourSectionsTwice)
{
    double c[4][5];
    const QuadCoefficients record = sectionsRecord(c);
    EQ8QuadProcessor eight;
    EXPECT_EQ(eight.quadCount(), 2);
    // Both quads are there from construction, and a further call must not add more.
    eight.addQuads();
    EXPECT_EQ(eight.quadCount(), 2);
    eight.setProperty(record);
    EQQuadProcessor once;
    once.setProperty(record);
    Block a(256, 1, 0.0f);
    Block b(256, 1, 0.0f);
    // A unit impulse exposes the whole response. One channel and the default target 0 are enough,
    // so linking is not needed.
    a.samples[0][0] = b.samples[0][0] = 1.0f;
    // A single record must reach both quads. The reference runs two separate processors in turn
    // over the same buffer, each with its own memories and its first gain step, so no warm-up is
    // needed and the results match exactly.
    eight.process(a.data);
    once.process(b.data);
    EQQuadProcessor again;
    again.setProperty(record);
    again.process(b.data);
    for (int i = 0; i < 256; i += 5)
        EXPECT_EQ(a.samples[0][std::size_t(i)], b.samples[0][std::size_t(i)]) << i;
}

}  // namespace
