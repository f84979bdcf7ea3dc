// Plug-in bank files: the header, a regular bank's current program and a
// chunk bank's chunk, and the inputs that must change nothing.
#include "playback/plugs/ply_bank.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v)
{
    // The highest byte goes first: 0x41424344 becomes 41 42 43 44.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// The array type fits four-character literals, and their closing zero is left out of the bank.
void putTag(Bytes& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

Bytes bankHeader(const char (&kind)[5], std::uint32_t programs, std::uint32_t current)
{
    Bytes out;
    putTag(out, "CcnK");
    put32(out, 0);  // byte size: not read
    putTag(out, kind);
    put32(out, 2);
    put32(out, 0x41424344);
    put32(out, 7);
    put32(out, programs);
    put32(out, current);
    // The eight words above are 32 bytes; zeros fill the header up to 156, where the programs or
    // the chunk's size begin.
    out.resize(156, 0);
    return out;
}

void addProgram(Bytes& bank, std::uint32_t count, float first)
{
    putTag(bank, "CcnK");
    // The size counts what follows it: a program takes 56 + 4 x count bytes, less the 8 of the tag
    // and this field.
    put32(bank, 48 + 4 * count);
    putTag(bank, "FxCk");
    put32(bank, 1);
    put32(bank, 0x41424344);
    put32(bank, 7);
    put32(bank, count);
    bank.resize(bank.size() + 28, 0);
    for (std::uint32_t n = 0; n < count; ++n)
        put32(bank, std::bit_cast<std::uint32_t>(first + float(n)));
}

TEST(Bank, RegularBankGivesTheCurrentProgramsParameters)
{
    Bytes bank = bankHeader("FxBk", 3, 2);
    addProgram(bank, 2, 1.0f);
    addProgram(bank, 5, 10.0f);
    // The current program, 2, is this third one. Programs differ in length, so the reader has to
    // step over 64 and 76 bytes to reach it at 156 + 140 = 296.
    addProgram(bank, 3, 0.25f);
    Ply_bank_header header{};
    // Filled beforehand, so that an output left untouched differs from one that was emptied.
    Bytes chunk = {9};
    std::vector<float> parameters = {9.0f};
    readBank(bank, header, chunk, parameters);
    EXPECT_EQ(header[4], 0x41424344);
    EXPECT_EQ(header[6], 3);
    EXPECT_TRUE(chunk.empty());
    EXPECT_EQ(parameters, (std::vector<float>{0.25f, 1.25f, 2.25f}));
}

TEST(Bank, ChunkBankNeedsItsExactSize)
{
    for (const int spoil : {0, -1, 1}) {
        SCOPED_TRACE(spoil);
        Bytes bank = bankHeader("FBCh", 0, 0);
        // The chunk has 100 bytes while 99, 100 or 101 are declared; either wrong size empties the
        // chunk rather than shortening it.
        put32(bank, std::uint32_t(100 + spoil));
        bank.resize(bank.size() + 100, 0x5A);
        Ply_bank_header header{};
        Bytes chunk = {1, 2};
        std::vector<float> parameters;
        readBank(bank, header, chunk, parameters);
        EXPECT_EQ(chunk.size(), spoil == 0 ? 100u : 0u);
    }
}

TEST(Bank, ShortForeignOrLyingBanksChangeLittle)
{
    Ply_bank_header header{};
    Bytes chunk = {1};
    std::vector<float> parameters = {1.0f};
    readBank(Bytes(219, 0), header, chunk, parameters);
    EXPECT_EQ(header[0], 0);
    EXPECT_EQ(chunk.size(), 1u);

    // A kind that is neither bank form gets its header filled at 300 bytes but, as the next test
    // shows, not at 219.
    Bytes foreign = bankHeader("FxCk", 1, 0);
    foreign.resize(300, 0);
    readBank(foreign, header, chunk, parameters);
    EXPECT_EQ(header[4], 0x41424344);  // only the header is filled
    EXPECT_EQ(chunk.size(), 1u);
    EXPECT_EQ(parameters.size(), 1u);

    // A parameter count that reaches past the end: the program is not read.
    Bytes lying = bankHeader("FxBk", 1, 0);
    addProgram(lying, 20, 1.0f);
    // The count still says 20, but with 8 bytes gone just 18 values are there.
    lying.resize(lying.size() - 8);
    readBank(lying, header, chunk, parameters);
    EXPECT_TRUE(parameters.empty());
    Bytes huge = bankHeader("FxBk", 1, 0);
    addProgram(huge, 20, 1.0f);
    // The count sits 24 bytes into the program. Four times 0xFFFFFFFF wraps to 0xFFFFFFFC in 32
    // bits, and adding an offset would wrap again to a small end position, so a bounds check done
    // in 32 bits would let it pass.
    std::uint8_t* count = huge.data() + 156 + 24;
    count[0] = count[1] = count[2] = count[3] = 0xFF;
    readBank(huge, header, chunk, parameters);
    EXPECT_TRUE(parameters.empty());
}

TEST(Bank, ShortFormsAreCheckedAgainstTheirOwnSize)
{
    // A chunk bank of 160 + 59 bytes and a regular bank of one program
    // without parameters (212 bytes) are what the writer makes.
    Bytes chunked = bankHeader("FBCh", 0, 0);
    put32(chunked, 59);
    chunked.resize(chunked.size() + 59, 0x33);
    ASSERT_EQ(chunked.size(), 219u);
    Ply_bank_header header{};
    Bytes chunk;
    std::vector<float> parameters = {1.0f};
    readBank(chunked, header, chunk, parameters);
    EXPECT_EQ(chunk, Bytes(59, 0x33));
    EXPECT_TRUE(parameters.empty());

    Bytes regular = bankHeader("FxBk", 1, 0);
    addProgram(regular, 0, 0.0f);
    ASSERT_EQ(regular.size(), 212u);
    parameters = {1.0f};
    readBank(regular, header, chunk, parameters);
    EXPECT_EQ(header[6], 1);
    EXPECT_TRUE(parameters.empty());
    EXPECT_TRUE(chunk.empty());

    // Below a form's own minimum nothing changes.
    header = {};
    chunk = {7};
    // One byte short of the 160 that the header and the chunk's size field take.
    Bytes cut(chunked.begin(), chunked.begin() + 159);
    readBank(cut, header, chunk, parameters);
    EXPECT_EQ(header[0], 0);
    EXPECT_EQ(chunk, Bytes{7});
    Bytes foreign = bankHeader("FxCk", 0, 0);
    foreign.resize(219, 0);
    readBank(foreign, header, chunk, parameters);
    EXPECT_EQ(header[0], 0);
}

}  // namespace
