// Parameter tables of the equaliser controllers.
#include "dsp/eq_controller.h"

#include <cstdio>
#include <iterator>
#include <vector>

namespace Korvanta::Dsp {

namespace {

// The position in this list is the parameter's value, so the type rows run from 0 to 3 and a
// default of 3 selects Parametric. Reordering the names changes what the stored indexes and the
// defaults below mean.
const char* const kTableFourTypes[] = {"Hi Pass", "Low Shelf", "Hi Shelf", "Parametric"};
// Only the EQ8 rows use this list. Its order differs from the four-type list: index 0 is Bell here
// but Hi Pass there.
const char* const kTableEightTypes[] = {"Bell",       "Notch",     "All Pass",  "Low Shelf",
                                        "High Shelf", "Band Pass", "High Pass", "Low Pass"};

// clang-format off
const ParamRow kEq4Rows[] = {
    {0, "eqallon", "EQ On", "EQ Power", 0x22, 2, 1},
    {1, "eqtype1", "EQ Type 1", nullptr, 0x10025, 4, 1, nullptr, nullptr, 0, 3, 0, kTableFourTypes},
    {2, "eqgain1", "EQ Gain 1", nullptr, 0x32, 0, 0, "gain", "linear", -15, 15, 0},
    {3, "eqq1", "EQ Q 1", nullptr, 0x22, 0, 0.6f, nullptr, "skew", 0.1f, 4, 0.6f},
    {4, "eqfreq1", "EQ Freq 1", nullptr, 0x22, 0, 130, "freq", "log", 36, 465, 0},
    {5, "eqbandon1", "EQ On 1", nullptr, 0x22, 2, 0},
    {6, "eqbandop1", "EQ Opt 1", nullptr, 0x22, 2, 0},
    {7, "eqtype2", "EQ Type 2", nullptr, 0x10025, 4, 3, nullptr, nullptr, 0, 3, 0, kTableFourTypes},
    {8, "eqgain2", "EQ Gain 2", nullptr, 0x32, 0, 0, "gain", "linear", -15, 15, 0},
    {9, "eqq2", "EQ Q 2", nullptr, 0x22, 0, 0.6f, nullptr, "skew", 0.1f, 4, 0.6f},
    {10, "eqfreq2", "EQ Freq 2", nullptr, 0x22, 0, 320, "freq", "log", 90, 1200, 0},
    {11, "eqbandon2", "EQ On 2", nullptr, 0x22, 2, 0},
    {12, "eqbandop2", "EQ Opt 2", nullptr, 0x20, 2, 0},
    {13, "eqtype3", "EQ Type 3", nullptr, 0x10025, 4, 3, nullptr, nullptr, 0, 3, 0, kTableFourTypes},
    {14, "eqgain3", "EQ Gain 3", nullptr, 0x32, 0, 0, "gain", "linear", -15, 15, 0},
    {15, "eqq3", "EQ Q 3", nullptr, 0x22, 0, 0.6f, nullptr, "skew", 0.1f, 4, 0.6f},
    {16, "eqfreq3", "EQ Freq 3", nullptr, 0x22, 0, 1400, "freq", "log", 380, 5000, 0},
    {17, "eqbandon3", "EQ On 3", nullptr, 0x22, 2, 0},
    {18, "eqbandop3", "EQ Opt 3", nullptr, 0x20, 2, 0},
    {19, "eqtype4", "EQ Type 4", nullptr, 0x10025, 4, 2, nullptr, nullptr, 0, 3, 0, kTableFourTypes},
    {20, "eqgain4", "EQ Gain 4", nullptr, 0x32, 0, 0, "gain", "linear", -15, 15, 0},
    {21, "eqq4", "EQ Q 4", nullptr, 0x22, 0, 0.6f, nullptr, "skew", 0.1f, 4, 0.6f},
    {22, "eqfreq4", "EQ Freq 4", nullptr, 0x22, 0, 5000, "freq", "log", 1400, 18000, 0},
    {23, "eqbandon4", "EQ On 4", nullptr, 0x22, 2, 0},
    {24, "eqbandop4", "EQ Opt 4", nullptr, 0x22, 2, 0},
};

// The default, 24 Hz, is also the bottom of the range. HiPassController turns its filter on only
// above 24.001 Hz, so an untouched parameter leaves it off.
const ParamRow kHiPassRows[] = {
    {0, "hpf", "Hi Pass Filter", "HI PASS Filter", 0x22, 0, 24, "freq.0/off", "log", 24, 1000, 0},
};

// Mirror image of the high-pass row: the default sits at the top, 20000 Hz, and the filter counts
// as on only below 19999.998 Hz.
const ParamRow kLoPassRows[] = {
    {0, "lpf", "Lo Pass Filter", nullptr, 0x22, 0, 20000, "freq.0/~/off", "log", 100, 20000, 0},
};
// clang-format on

// Keys and names of one band; the descriptors copy them.
struct BandTexts {
    // The longest key, such as eqbandon8, takes 10 bytes with its terminator, and the longest
    // name, Band Option 8, takes 14. Longer stems would be cut short by snprintf once they pass
    // these sizes.
    char keys[kBandParameters][16];
    char names[kBandParameters][24];
};

// The 49 rows of the eight-band controllers: EQ5 lists four types and gives
// the outer bands shelves; EQ8 lists eight.
std::vector<ParamRow> eightBandRows(bool eq5, BandTexts (&texts)[kMaxBands])
{
    // The rows keep bare pointers into texts, so texts must outlive the returned vector's use.
    std::vector<ParamRow> rows;
    rows.push_back({0, "eqallon", "EQ On", nullptr, eq5 ? 0x20u : 0x22u, 2, 0});
    // Both stem lists follow the id order within a band. The indexes 0 to 5 used in the rows below
    // rely on it.
    const char* const keyStems[] = {"eqtype", "eqgain", "eqq", "eqfreq", "eqbandon", "eqbandop"};
    const char* const nameStems[] = {"EQ Type", "EQ Gain", "Q", "EQ Freq", "Band On", "Band Option"};
    for (int n = 1; n <= kMaxBands; ++n) {
        BandTexts& band = texts[n - 1];
        for (int k = 0; k < kBandParameters; ++k) {
            std::snprintf(band.keys[k], sizeof(band.keys[k]), "%s%d", keyStems[k], n);
            std::snprintf(band.names[k], sizeof(band.names[k]), "%s %d", nameStems[k], n);
        }
        const bool outer = n == 1 || n == kMaxBands;
        // Same numbering as 1 + 6b in the controller, with n counted from 1: band 1 starts at id
        // 1, band 8 at id 43, and the last row gets id 48.
        const std::int32_t id = 6 * n - 5;
        // Indexes into the list chosen below: for EQ5 Low Shelf on band 1, Hi Shelf on band 8 and
        // Parametric between; for EQ8 Bell everywhere.
        const float typeDefault = eq5 ? (n == 1 ? 1.0f : (n == kMaxBands ? 2.0f : 3.0f)) : 0.0f;
        rows.push_back({id, band.keys[0], band.names[0], nullptr, 0x10026, eq5 ? 4 : 8, typeDefault, nullptr, nullptr,
                        0, eq5 ? 3.0f : 7.0f, 0, eq5 ? kTableFourTypes : kTableEightTypes});
        rows.push_back({id + 1, band.keys[1], band.names[1], nullptr, 0x22, 0, 0, "gain", "linear", -15, 15, 0});
        // qMiddle serves both as the default and as the last value of the skew row, so the two
        // move together.
        float qMin = 0.1f, qMax = 12.5f, qMiddle = 1.0f;
        if (eq5) {
            qMin = outer ? 0.3f : 0.1f;
            qMax = outer ? 1.25f : 4.0f;
            qMiddle = outer ? 0.7f : 0.71f;
        }
        rows.push_back(
            {id + 2, band.keys[2], band.names[2], nullptr, 0x22, 0, qMiddle, "eqq", "skew", qMin, qMax, qMiddle});
        // Defaults lie one octave apart: 60, 120, 240 and so on up to 7680 Hz for band 8, all
        // inside 20 to 20000.
        rows.push_back(
            {id + 3, band.keys[3], band.names[3], nullptr, 0x22, 0, float(60 << (n - 1)), "freq", "log", 20, 20000, 0});
        rows.push_back({id + 4, band.keys[4], band.names[4], nullptr, 0x22, 2, 0});
        // EQ5 starts its outer bands with the option set, which agrees with their shelf defaults
        // above.
        rows.push_back({id + 5, band.keys[5], band.names[5], nullptr, 0x22, 2, eq5 && outer ? 1.0f : 0.0f});
    }
    return rows;
}

DescriptorList eightBandList(bool eq5)
{
    // These buffers die when the function returns, so the list has to be built from the rows
    // before that.
    BandTexts texts[kMaxBands];
    const std::vector<ParamRow> rows = eightBandRows(eq5, texts);
    return DescriptorList(rows.data(), std::int32_t(rows.size()));
}

}  // namespace

const DescriptorList& eq4Descriptors()
{
    // Built on the first call and initialised once even if several threads arrive together; later
    // calls return the same object.
    static const DescriptorList list(kEq4Rows, std::int32_t(std::size(kEq4Rows)));
    return list;
}

const DescriptorList& eq5Descriptors()
{
    static const DescriptorList list = eightBandList(true);
    return list;
}

const DescriptorList& eq8Descriptors()
{
    static const DescriptorList list = eightBandList(false);
    return list;
}

const DescriptorList& hiPassDescriptors()
{
    // The count is written by hand and must match the number of rows in the table.
    static const DescriptorList list(kHiPassRows, 1);
    return list;
}

const DescriptorList& loPassDescriptors()
{
    static const DescriptorList list(kLoPassRows, 1);
    return list;
}

}  // namespace Korvanta::Dsp
