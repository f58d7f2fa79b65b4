// What a newcomer's images hold: the program started without settings or data files, every field of every
// editor page at the default its page gives it, read straight from the two images.
#include "orvane/core/logic/images.h"
#include "orvane/core/ui/ecudata.h"
#include "orvane/core/ui/fields.h"
#include "orvane/core/ui/mainwin.h"
#include "orvane/params/cocedit.h"
#include "orvane/ui/screen.h"
#include "orvanefixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>

namespace {

using enum Raw;

// count fields of type raw from offset, stride bytes apart (0: back to back), field i holding
// value + i * step.
struct Want {
    // Byte offset of the first field of the run, counted from the start of the image passed to
    // ExpectImage.
    std::size_t offset;
    Raw raw;
    int count;
    std::int64_t value;
    // Zero means the fields sit back to back and ExpectImage steps by RawSize(raw), so {0x6FA,
    // U16, 7, 0} checks 0x6FA, 0x6FC and so on up to 0x706.
    std::size_t stride = 0;
    // Added once more for each field of the run, so {0x796, U16, 2, 0x300, 0, 4} wants 0x300 at
    // 0x796 and 0x304 at 0x798.
    std::int64_t step = 0;
};

// Checks every field of every run through ReadField with EXPECT rather than ASSERT, so one wrong
// field fails on its own, with its address and its place in the run, while the rest are still
// checked.
void ExpectImage(Image image, std::span<const Want> wants) {
    for (const Want& w : wants) {
        const std::size_t stride = w.stride != 0 ? w.stride : RawSize(w.raw);
        for (int i = 0; i < w.count; ++i) {
            // The address grows by stride even when stride is larger than the field, which picks
            // one member out of an array of records, as in the traction levels 20 bytes apart.
            const std::size_t at = w.offset + i * stride;
            EXPECT_EQ(ReadField(image, at, w.raw), w.value + i * w.step)
                << std::hex << "field at +0x" << at << std::dec << " (" << i << " of the run at +0x"
                << std::hex << w.offset << ")";
        }
    }
}

// Every test in the suite reads the same images, which StartOrvaneOnce fills once before the first
// test rather than again for each test.
struct Newcomer : testing::Test {
    static void SetUpTestSuite() { StartOrvaneOnce(); }
};

} // namespace

// {0x040, U8, 400, 0} covers the 400 bytes from 0x040 to 0x1CF. The runs are not sorted by
// address, so 0x6F6 comes before 0x6F4. The defaults other than 0 are single fields, such as 1000
// at 0x6D8 and 7200 at 0x7AC.
TEST_F(Newcomer, EngineConfigurationPage1) {
    const Want wants[] = {
        {0x040, U8, 400, 0},   {0x6BE, I16, 1, 0},    {0x6C0, U16, 1, 0},    {0x6F3, U8, 1, 0},
        {0x6F6, I16, 2, 0},    {0x6F4, U16, 1, 0},    {0x6D8, U16, 1, 1000}, {0x6D6, U16, 1, 0},
        {0x6DA, U16, 3, 0},    {0x6B0, I16, 1, 1000}, {0x6FA, U16, 7, 0},    {0x7AE, U8, 1, 1},
        {0x770, U16, 1, 1000}, {0x772, U8, 1, 0},     {0x773, U8, 1, 1},     {0x774, U8, 5, 0},
        {0x779, U8, 1, 0},     {0x77A, U8, 2, 0},     {0x77D, U8, 2, 0},     {0x7B7, U8, 1, 0},
        {0x786, U16, 1, 100},  {0x784, U16, 1, 0},    {0x7B4, U8, 1, 0},     {0x6E1, U8, 1, 0},
        {0x7AC, I16, 1, 7200},
    };
    ExpectImage(Image::Par, wants);
}

// The three stepped runs hold 0x300 and 0x304, then 0x310 to 0x318, then 0x320 to 0x330, each word
// 4 above the one before it. {0x6A4, I32, 3, 0} covers the 12 bytes from 0x6A4 to 0x6AF.
TEST_F(Newcomer, EngineConfigurationPage2) {
    const Want wants[] = {
        {0x6A4, I32, 3, 0},
        {0x6B6, U16, 2, 10},
        {0x6BA, U16, 2, 0},
        {0x708, U16, 2, 0},
        {0x77C, U8, 1, 0},
        {0x77F, U8, 4, 0},
        {0x788, U16, 7, 100},
        {0x796, U16, 2, 0x300, 0, 4},
        {0x79A, U16, 3, 0x310, 0, 4},
        {0x7A0, U16, 5, 0x320, 0, 4},
        {0x7AA, U16, 1, 10},
        {0x7AF, U8, 4, 0},
        {0x7B5, U8, 1, 0},
        {0x7B6, U8, 1, 1},
        {0x7C5, U8, 1, 0},
    };
    ExpectImage(Image::Par, wants);
}

// The runs join without a gap. The 160 words from 0x1D0 end at 0x30F, and the runs at 0x310,
// 0x330, 0x344 and 0x384 follow one another up to 0x3C3. 0x644 and 0x684 run on up to 0x6A3.
TEST_F(Newcomer, EngineConfigurationPage3) {
    const Want wants[] = {
        {0x684, I16, 16, 0},  {0x644, I16, 32, 0}, {0x310, I16, 16, 0}, {0x330, I16, 10, 0},
        {0x1D0, I16, 160, 0}, {0x384, I16, 32, 0}, {0x344, I16, 32, 0},
    };
    ExpectImage(Image::Par, wants);
}

// {0x7BF, U8, 4, 1} wants 1 in each byte from 0x7BF to 0x7C2, while the runs on either side, 0x7BC
// to 0x7BE and 0x7C3 to 0x7C4, stay 0.
TEST_F(Newcomer, DriveByWireConfigurationPage) {
    const Want wants[] = {
        {0x7B3, U8, 1, 0},   {0x7BF, U8, 4, 1},     {0x7C3, U8, 2, 0},
        {0x7BC, U8, 3, 0},   {0x764, U16, 6, 0},    {0x724, U16, 20, 0},
        {0x74C, U16, 10, 0}, {0x760, U16, 2, 1000}, {0x7B8, U8, 4, 0},
    };
    ExpectImage(Image::Par, wants);
}

// 58 words from 0xB62 count up by 4 from 0x200. The last one, at 0xB62 + 57 * 2 = 0xBD4, holds
// 0x200 + 57 * 4 = 0x2E4.
TEST_F(Newcomer, CanAcquisitionPage) {
    const Want wants[] = {{0xB62, U16, 58, 0x200, 0, 4}};
    ExpectImage(Image::Par, wants);
}

// The I16 runs cover 0x3C4 to 0x643 without a gap. The runs of 1000 at 0x484 and 0x604 are the
// only values in this range that are not zero.
TEST_F(Newcomer, LinearizationPages) {
    const Want wants[] = {
        {0x3C4, I16, 96, 0}, {0x484, I16, 16, 1000}, {0x4A4, I16, 16, 0}, {0x604, I16, 16, 1000},
        {0x624, I16, 16, 0}, {0x6B2, U16, 2, 0},     {0x70C, U16, 12, 0}, {0x4C4, I16, 160, 0},
    };
    ExpectImage(Image::Par, wants);
}

// A table of cells followed by its axes is one block. For example, the 128 phase cells from
// 0x28468 take 256 bytes, so its 24 axis words start at 0x28568, and the second map starts 48
// bytes later at 0x28598.
TEST_F(Newcomer, InjectionAndAdvancePages) {
    const Want wants[] = {
        // injection corrections: values, then breakpoints (barometric ones at 1000 mbar)
        {0x28A48, I16, 16, 1000},
        {0x28A68, I16, 16, 0},
        {0x28A88, I16, 16, 1000},
        {0x28AA8, I16, 16, 0},
        {0x28AC8, I16, 16, 1000},
        {0x28AE8, I16, 16, 1000},
        {0x28B08, I16, 16, 1000},
        {0x28B28, I16, 16, 0},
        {0x27048, I16, 512, 1000},
        {0x27448, I16, 24, 0},
        // advance corrections
        {0x28B48, I16, 64, 0},
        {0x28BC8, I16, 16, 0},
        {0x28BE8, I16, 16, 1000},
        {0x28C08, I16, 16, 1000},
        {0x28C28, I16, 16, 0},
        // injection phase maps: cells 180, axes 0
        {0x28468, I16, 128, 180},
        {0x28568, I16, 24, 0},
        {0x28598, I16, 128, 180},
        {0x28698, I16, 24, 0},
    };
    ExpectImage(Image::Map, wants);
}

TEST_F(Newcomer, CoCorrPage) {
    const Want wants[] = {
        {0x29B24, U16, 6, 0}, {0x29B30, U16, 1, 100}, {0x29B32, U16, 5, 0},
        {0x29B3C, U8, 11, 0}, {0x28D28, I16, 16, 0},  {0x278A8, I16, 372, 0},
    };
    ExpectImage(Image::Map, wants);
    // The edit record: every cell 1.000, both axes 0, the throttle as load reference.
    for (const ExtMiniMap* map : {&cocEditData.mapA, &cocEditData.mapB}) {
        for (const auto& row : map->cells)
            for (const std::int16_t cell : row)
                EXPECT_EQ(cell, 1000);
        for (const std::int16_t x : map->x)
            EXPECT_EQ(x, 0);
        for (const std::int16_t y : map->y)
            EXPECT_EQ(y, 0);
    }
    EXPECT_EQ(cocEditData.loadRef, 0);
}

TEST_F(Newcomer, AntiLagPage) {
    const Want wants[] = {
        {0x29C28, U8, 1, 0}, {0x29C22, U8, 2, 0}, {0x29C24, U16, 2, 0}, {0x280D8, I16, 456, 0}};
    ExpectImage(Image::Map, wants);
}

TEST_F(Newcomer, Misc1Page) {
    const Want wants[] = {
        {0x28C48, I16, 32, 0},   {0x29B70, I16, 5, 0},  {0x29B9D, U8, 2, 0},     {0x29B7A, I16, 14, 0},
        {0x29B96, I16, 2, 1000}, {0x29B9A, U8, 2, 0},   {0x29998, U16, 2, 2000}, {0x2999C, U16, 2, 1},
        {0x299A0, U16, 3, 100},  {0x29BA0, I16, 10, 0}, {0x29BB4, I16, 10, 500}, {0x29BC8, I16, 20, 0},
        {0x29BF0, I16, 4, 0},    {0x29BF8, U16, 1, 5},  {0x29BFC, U16, 1, 100},  {0x29BFA, U8, 1, 1},
        {0x29C02, U16, 3, 0},    {0x29BFE, U16, 2, 0},  {0x29C08, I16, 11, 0},   {0x29C1E, U16, 2, 10000},
    };
    ExpectImage(Image::Map, wants);
}

// {0x29C38, U16, 64, 1000, 20} reads one word from each 20-byte level record. Level 63 sits at
// 0x29C38 + 63 * 20 = 0x2A124, and the 64 records end at 0x2A138, where the single byte is
// checked.
TEST_F(Newcomer, TractionCtrlPage) {
    const Want wants[] = {
        {0x27B90, I16, 160, 1000},    {0x27CD0, I16, 26, 0},        {0x27D04, I16, 186, 0},
        {0x29C38, U16, 64, 1000, 20}, {0x29C3A, U16, 64, 1000, 20}, {0x2A138, U8, 1, 0},
    };
    ExpectImage(Image::Map, wants);
    // ExpectImage gives one field per stride step, so it cannot repeat a 16-byte run every 20
    // bytes. Each level's flags, which follow its two words at +4, are checked as a run of their
    // own.
    for (std::size_t level = 0; level < 64; ++level) {
        const Want flags[] = {{0x29C3C + 20 * level, U8, 16, 0}}; // injection and spark cuts per level
        ExpectImage(Image::Map, flags);
    }
}

TEST_F(Newcomer, Misc3Page) {
    const Want wants[] = {
        {0x29AF0, U8, 2, 0},     {0x29ADA, U16, 1, 1000}, {0x29ADC, I16, 2, 0}, {0x29AE0, I16, 8, 0},
        {0x29A7A, U16, 48, 0},   {0x29AF2, I16, 2, 0},    {0x29B06, U8, 1, 0},  {0x29AF6, I16, 6, 0},
        {0x29B02, U16, 1, 1000}, {0x29B04, I16, 1, 0},
    };
    ExpectImage(Image::Map, wants);
}

// Each cut-off block is 192 I16, 384 U16 and 192 U16, 0x600 bytes in all. The second block starts
// at 0x29348 = 0x28D48 + 0x600 and ends at 0x29947.
TEST_F(Newcomer, CutOffPage) {
    const Want wants[] = {
        {0x28D48, I16, 192, 0},
        {0x28D48 + 0x180, U16, 384, 1000},
        {0x28D48 + 0x480, U16, 192, 0},
        {0x29348, I16, 192, 0},
        {0x29348 + 0x180, U16, 384, 1000},
        {0x29348 + 0x480, U16, 192, 0},
        {0x29B08, I16, 2, 0},
        {0x29B0C, U8, 24, 0},
        {0x29B9C, U8, 1, 32},
    };
    ExpectImage(Image::Map, wants);
}

// The 51 words from 0x299AA end at 0x29A0F, just before the pair at 0x29A10.
TEST_F(Newcomer, TransientPage) {
    const Want wants[] = {
        {0x299A6, U16, 2, 1},  {0x299AA, U16, 51, 0},  {0x29A10, U16, 2, 1},
        {0x29A14, U16, 51, 0}, {0x286C8, I16, 192, 0}, {0x28CC8, I16, 48, 0},
    };
    ExpectImage(Image::Map, wants);
}

// The first run wants 78, 234, 390, 546, 702 and 858, each 156 above the one before it. The second
// run wants 0, 156, 312 and so on.
TEST_F(Newcomer, GearAndShiftPage) {
    const Want wants[] = {
        {0x29948, U16, 6, 78, 0, 156}, {0x29954, U16, 6, 0, 0, 156}, {0x29960, U16, 1, 10},
        {0x29962, U16, 9, 0},          {0x29974, I16, 1, 0},         {0x29976, U16, 1, 1000},
        {0x29978, U16, 1, 0},          {0x2997A, U16, 1, 11},        {0x2997C, U16, 13, 0},
        {0x29996, U8, 2, 0},           {0x27E78, I16, 128, 1000},    {0x27F78, I16, 24, 0},
        {0x27FA8, I16, 152, 0},
    };
    ExpectImage(Image::Map, wants);
}

TEST_F(Newcomer, BlippingPage) {
    const Want wants[] = {
        {0x2A13A, I16, 5, 0},   {0x2A144, U16, 10, 512}, {0x2A158, U16, 15, 0},
        {0x2A176, I16, 192, 0}, {0x2A2F6, U8, 11, 0},
    };
    ExpectImage(Image::Map, wants);
}

TEST_F(Newcomer, Misc2Page) {
    const Want wants[] = {
        {0x28848, I16, 256, 0}, {0x28C88, I16, 32, 0}, {0x29B48, U16, 3, 0},
        {0x29B4E, U16, 1, 1},   {0x29B50, U16, 14, 0},
    };
    ExpectImage(Image::Map, wants);
}

// Start-up takes the images it filled as the reference copies: a newcomer who changed nothing is asked
// nothing about unsaved data when he quits.
TEST_F(Newcomer, NothingIsUnsavedAfterStartUp) {
    // Any popup shown while DiscardNewEcuData runs is recorded here. The test wants the call to
    // return true with nothing recorded.
    ScriptedPopups popups;
    EXPECT_TRUE(DiscardNewEcuData());
    EXPECT_TRUE(popups.Records().empty()) << popups.Report();
}
