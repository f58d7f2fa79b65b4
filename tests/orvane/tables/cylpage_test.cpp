// The injection correction page and the advance page: the shared cylinder axes, the cylinder ring, the
// traction-control selector's layout and the "Edit Injection" / "Edit Advance" dialogs.
#include "bindingcheck.h"
#include "orvane/tables/tables.h"
#include "orvane/ui/screen.h"
#include "pagefixture.h"
#include "platform/ui/uitest.h"

#include <cmath>
#include <string>

namespace {

// Table cell of matrix cell [row][col].
Point At(int row, int col) {
    // Column 1 holds the row breakpoints and row 1 holds the column breakpoints, so the matrix
    // starts at table column 2, row 2. A Point is column first: for example, matrix cell [3][5] is
    // table cell {7, 5}.
    return {col + 2, row + 2};
}

// Shared fixture for both pages; the injection page is shown by default, and the advance page only
// where a test shows it.
struct CylPages : TablePages {
    void SetUp() override {
        TablePages::SetUp();
        Show(hIj1Panel);
    }
    // Reads the cylinder ring's current index. If the read fails, the result stays -1 and the
    // expectation fails.
    static int RingValue() {
        int v = -1;
        EXPECT_GE(GetCtrlVal(hIj1Panel, INJ1::RINGcylUser, &v), 0);
        return v;
    }
    // Every label is followed by ";", so an empty ring gives "" and two cylinders give "Cyl.
    // 1;Cyl. 2;".
    static std::string RingLabels() {
        int count = 0;
        EXPECT_GE(GetNumListItems(hIj1Panel, INJ1::RINGcylUser, &count), 0);
        std::string labels;
        for (int i = 0; i < count; ++i) {
            char label[32] = {};
            EXPECT_GE(GetLabelFromIndex(hIj1Panel, INJ1::RINGcylUser, i, label), 0);
            labels += std::string(label) + ";";
        }
        return labels;
    }
};

// Each of the four cylinders gets its own row 3: cylinder m, column c holds 1000 + 100m + c. The
// column breakpoints rise by 1000, so x[4] is 5000 and x[5] is 6000 before the edit.
TEST_F(CylPages, ABreakpointDipCopiesTheColumnInEveryCylinder) {
    for (int m = 0; m < 4; ++m)
        for (int c = 0; c < 16; ++c)
            ecuMapData.injTrims.cells[m][3][c] = static_cast<std::int16_t>(1000 + 100 * m + c);
    for (int c = 0; c < 16; ++c)
        ecuMapData.injTrims.x[c] = static_cast<std::int16_t>(1000 * (c + 1));
    ASSERT_TRUE(ScatterIj1Panel());
    // Cell {7, 1} is breakpoint x[5]. Typing 2500 puts it below x[4]=5000, so it is raised to 5000
    // and column 5 takes column 4's cells in all four cylinders; cylinder 2, for example, gets
    // 1000 + 100 + 4 = 1104.
    ASSERT_EQ(uitest::EditTableCell(hIj1Panel, INJ1::TABmapKjUserCyl, {7, 1}, "2500"), 0); // below 5000

    EXPECT_EQ(ecuMapData.injTrims.x[5], 5000);
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(ecuMapData.injTrims.cells[m][3][5], 1000 + 100 * m + 4) << "cylinder " << m + 1;
    EXPECT_EQ(Cell(hIj1Panel, INJ1::TABmapKjUserCyl, {7, 1}), 5000) << "the repair shows at once";
    // Cylinder 1 is the one shown, and its copied cell 1004 reads as 1.004 at the matrix divisor
    // of 1000.
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABmapKjUserCyl, At(3, 5)), 1.004);
    EXPECT_TRUE(popups.AllExpected()) << popups.Report();
}

TEST_F(CylPages, ARowDipOnTheAdvancePageCopiesTheRow) {
    Show(hAdvPanel);
    // The row breakpoints are 0, 100, ..., 700, and cylinder 3, which is not on screen, gets a
    // distinct row 1.
    for (int r = 0; r < 8; ++r)
        ecuMapData.advOffsets.y[r] = static_cast<std::int16_t>(100 * r);
    for (int c = 0; c < 16; ++c)
        ecuMapData.advOffsets.cells[2][1][c] = static_cast<std::int16_t>(-50 - c);
    ASSERT_TRUE(ScatterAdvPanel());
    // Cell {1, 4} is y[2]. The row axis reads back at divisor 10, so "5" is raw 50, which is below
    // y[1]=100. y[2] becomes 100 and row 2 of cylinder 3 takes row 1, although only cylinder 1 is
    // on screen.
    ASSERT_EQ(uitest::EditTableCell(hAdvPanel, ADV::TABmapKaUserCyl, {1, 4}, "5"), 0); // row 2 below row 1
    EXPECT_EQ(ecuMapData.advOffsets.y[2], 100);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(ecuMapData.advOffsets.cells[2][2][c], -50 - c);
}

TEST_F(CylPages, TheRingOffersTheConfiguredCylindersAndSwitchingStoresTheShownOne) {
    // With two cylinders configured, the ring offers just two entries.
    Cylinders() = 2;
    ASSERT_TRUE(ScatterIj1Panel());
    EXPECT_EQ(RingLabels(), "Cyl. 1;Cyl. 2;");

    // EditTableCell stores the edit at once (1.25 becomes raw 1250). SetCell only changes the
    // screen, so 0.5 at [7][15] reaches the image only through the read-back the ring switch
    // makes.
    ASSERT_EQ(uitest::EditTableCell(hIj1Panel, INJ1::TABmapKjUserCyl, At(0, 0), "1.25"), 0);
    SetCell(hIj1Panel, INJ1::TABmapKjUserCyl, At(7, 15), 0.5); // typed, not yet read back
    // This value is written straight into the image, so the switch must fill the table from the
    // image: 700 / 1000 shows as 0.7.
    ecuMapData.injTrims.cells[1][0][0] = 700;
    ASSERT_EQ(uitest::SetValueAsUser(hIj1Panel, INJ1::RINGcylUser, 1), 0);
    EXPECT_EQ(ecuMapData.injTrims.cells[0][0][0], 1250);
    EXPECT_EQ(ecuMapData.injTrims.cells[0][7][15], 500) << "edits of the cylinder left are stored";
    // Cylinder 2's cell was never edited and keeps its default of 1000.
    EXPECT_EQ(ecuMapData.injTrims.cells[1][7][15], 1000);
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABmapKjUserCyl, At(0, 0)), 0.7);
}

TEST_F(CylPages, ASwitchWhoseReadBackRepairsStillShowsTheChosenCylinder) {
    // The column breakpoints rise from 1000 in steps of 1000, so x[1] is 2000 and x[2] is 3000.
    for (int c = 0; c < 16; ++c)
        ecuMapData.injTrims.x[c] = static_cast<std::int16_t>(1000 * (c + 1));
    ecuMapData.injTrims.cells[2][0][0] = 1300;
    ASSERT_TRUE(ScatterIj1Panel());
    // Cell {4, 1} is x[2]. At 1500 it lies below x[1]=2000, so the read-back made by the switch
    // raises it.
    SetCell(hIj1Panel, INJ1::TABmapKjUserCyl, {4, 1}, 1500);   // a breakpoint below its left neighbour
    SetCell(hIj1Panel, INJ1::TABmapKjUserCyl, At(0, 0), 1.25); // typed into cylinder 1's matrix
    ASSERT_EQ(uitest::SetValueAsUser(hIj1Panel, INJ1::RINGcylUser, 2), 0);
    EXPECT_EQ(ecuMapData.injTrims.x[2], 2000) << "the repair was made";
    EXPECT_EQ(ecuMapData.injTrims.cells[0][0][0], 1250) << "cylinder 1 kept its edit";
    // The repair copies column 1 into column 2, so cylinder 3's cell [0][0] keeps 1300.
    EXPECT_EQ(ecuMapData.injTrims.cells[2][0][0], 1300);
    // After the repair refilled the page, the ring still holds the chosen index and the table
    // shows cylinder 3 (1300 reads as 1.3).
    EXPECT_EQ(RingValue(), 2);
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABmapKjUserCyl, At(0, 0)), 1.3) << "cylinder 3 is shown";
}

TEST_F(CylPages, TheCylinderShownStaysOneThatIsConfigured) {
    ecuMapData.injTrims.cells[3][0][0] = 1400;
    ecuMapData.injTrims.cells[1][0][0] = 1200;
    // The default configuration accepts index 3, which is cylinder 4.
    ASSERT_EQ(uitest::SetValueAsUser(hIj1Panel, INJ1::RINGcylUser, 3), 0);
    SetCell(hIj1Panel, INJ1::TABmapKjUserCyl, At(0, 1), 1.9); // typed into cylinder 4's matrix

    // Cylinders() is changed in place, with no rescatter, so the page still shows cylinder 4's
    // matrix.
    Cylinders() = 2; // the configuration changes; the read-back still belongs to cylinder 4
    ASSERT_TRUE(GatherIj1Panel());
    // The read-back goes to the matrix that was on screen, even though cylinder 4 is no longer
    // configured; cylinder 2's matrix stays untouched.
    EXPECT_EQ(ecuMapData.injTrims.cells[3][0][1], 1900);
    EXPECT_EQ(ecuMapData.injTrims.cells[1][0][1], 1000);

    ASSERT_TRUE(ScatterIj1Panel());
    // Index 3 no longer exists, so the ring is pulled back to 1, the last configured cylinder, and
    // the table shows cylinder 2's 1200 as 1.2.
    EXPECT_EQ(RingValue(), 1) << "back to the last present cylinder";
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABmapKjUserCyl, At(0, 0)), 1.2);

    // With zero cylinders the ring is empty, yet the scatter still succeeds and shows matrix 1.
    Cylinders() = 0;
    ASSERT_TRUE(ScatterIj1Panel());
    EXPECT_EQ(RingLabels(), "");
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABmapKjUserCyl, At(0, 0)), 1.0) << "matrix 1 without failing";
    // The matrix block holds four cylinders, so a count of 9 yields only four ring entries.
    Cylinders() = 9; // more than the block holds
    ASSERT_TRUE(ScatterIj1Panel());
    EXPECT_EQ(RingLabels(), "Cyl. 1;Cyl. 2;Cyl. 3;Cyl. 4;");
}

TEST_F(CylPages, AFailedReadBackKeepsTheCylinder) {
    // A cell that holds no number cannot be read back: the page cannot store what it shows.
    ASSERT_GE(
        SetTableCellAttribute(hIj1Panel, INJ1::TABmapKjUserCyl, At(7, 15), ATTR_CELL_TYPE, VAL_CELL_STRING),
        0);
    // Exactly one message popup is expected, raised by the read-back that fails.
    popups.ExpectMessage();
    ASSERT_EQ(uitest::SetValueAsUser(hIj1Panel, INJ1::RINGcylUser, 2), 0);
    // Cylinder 1 cannot be read back, so the ring returns to index 0 and cylinder 1 stays on
    // screen rather than its edits being dropped.
    EXPECT_EQ(RingValue(), 0);
    ASSERT_EQ(popups.Records().size(), 1u);
    EXPECT_EQ(popups.Records()[0].title, "Injection");
    EXPECT_EQ(popups.Records()[0].text, "Some error occurred...");
    // Panel state outlives each test, so the cell is made numeric again for the tests that follow.
    ASSERT_GE(
        SetTableCellAttribute(hIj1Panel, INJ1::TABmapKjUserCyl, At(7, 15), ATTR_CELL_TYPE, VAL_CELL_NUMERIC),
        0);
}

TEST_F(CylPages, SelectorCurveFollowsTheSelectorMode) {
    // One selector mode: steps is the configured step count, where 255 means volts. dimmed is the
    // state of the whole table, and enabledColumns is how many value cells stay active.
    struct Case {
        std::uint8_t steps;
        bool dimmed;
        bool volts; // a numeric breakpoint row; in steps a row without values
        int enabledColumns;
    };
    // 0 steps dims the table and enables no column. 4 and 9 steps enable that many value columns
    // under a text breakpoint row. 255 gives numeric breakpoints and all 16 columns.
    for (const Case& c : {Case{0, true, false, 0}, Case{4, false, false, 4}, Case{9, false, false, 9},
                          Case{255, false, true, 16}}) {
        MaxRtcSteps() = c.steps;
        // Both pages follow the same configuration, so each case is checked on each page.
        for (int page : {hIj1Panel, hAdvPanel}) {
            const int table = page == hIj1Panel ? INJ1::TABkjRtc : ADV::TABkaRtc;
            ASSERT_TRUE(page == hIj1Panel ? ScatterIj1Panel() : ScatterAdvPanel());
            EXPECT_EQ(CtrlAttr(page, table, ATTR_DIMMED), c.dimmed ? 1 : 0) << int(c.steps);
            EXPECT_EQ(CellAttr(page, table, {1, 1}, ATTR_CELL_TYPE),
                      c.volts ? VAL_CELL_NUMERIC : VAL_CELL_STRING);
            for (int col = 1; col <= 16; ++col)
                EXPECT_EQ(CellAttr(page, table, {col, 2}, ATTR_CELL_DIMMED), col > c.enabledColumns ? 1 : 0)
                    << int(c.steps) << " column " << col;
        }
    }
    // The loop ended in volts mode (255), so the breakpoint row is numeric: raw 2500 shows as 2.5
    // at divisor 1000.
    ecuMapData.injCorr[3].x[1] = 2500;
    ASSERT_TRUE(ScatterIj1Panel());
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABkjRtc, {2, 1}), 2.5);
}

TEST_F(CylPages, StepModeLeavesTheSelectorBreakpointsAndTheirValues) {
    // Step values under breakpoints that fall: no axis in step mode, so nothing may be repaired.
    const std::int16_t x[4] = {900, 100, 50, 0};
    for (int i = 0; i < 4; ++i) {
        ecuMapData.injCorr[3].x[i] = x[i];
        ecuMapData.injCorr[3].values[i] = static_cast<std::int16_t>(100 * (i + 1));
    }
    // In step mode, a scatter followed by a gather must leave every breakpoint and value exactly
    // as stored.
    MaxRtcSteps() = 4;
    ASSERT_TRUE(ScatterIj1Panel());
    ASSERT_TRUE(GatherIj1Panel());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ecuMapData.injCorr[3].x[i], x[i]);
        EXPECT_EQ(ecuMapData.injCorr[3].values[i], 100 * (i + 1));
    }
    // In volts, x[1]=100 lies below x[0]=900, so it is raised to 900 and its value takes x[0]'s
    // 100.
    MaxRtcSteps() = 255; // in volts the same curve is an axis and is repaired
    ASSERT_TRUE(ScatterIj1Panel());
    ASSERT_TRUE(GatherIj1Panel());
    EXPECT_EQ(ecuMapData.injCorr[3].x[1], 900);
    EXPECT_EQ(ecuMapData.injCorr[3].values[1], 100);
}

TEST_F(CylPages, SelectorBreakpointsReadBackAsTheyWereShown) {
    for (int page : {hIj1Panel, hAdvPanel}) {
        // The selector is curve 3 of each page's correction set. The function pointers let one
        // loop drive both pages.
        Curve16& selector = page == hIj1Panel ? ecuMapData.injCorr[3] : ecuMapData.advCorr[3];
        bool (*scatter)() = page == hIj1Panel ? ScatterIj1Panel : ScatterAdvPanel;
        bool (*gather)() = page == hIj1Panel ? GatherIj1Panel : GatherAdvPanel;
        for (int i = 0; i < 16; ++i)
            selector.x[i] = static_cast<std::int16_t>(100 * i);
        MaxRtcSteps() = 4; // in steps: the breakpoints are not on screen ...
        ASSERT_TRUE(scatter());
        // The gather follows the mode the page was scattered in, not the current configuration, so
        // breakpoints that were never on screen keep 0, 100, ..., 1500.
        MaxRtcSteps() = 255; // ... and the configuration turns to volts before the read-back
        EXPECT_TRUE(gather());
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(selector.x[i], 100 * i) << i;
    }
}

TEST_F(CylPages, FreshImagesShowTheDefaults) {
    // The expected numbers are the fresh images' defaults as shown: the advance selector values
    // read 100.0 and the advance baro breakpoints end at 1000.
    ASSERT_TRUE(ScatterAdvPanel());
    EXPECT_DOUBLE_EQ(Cell(hAdvPanel, ADV::TABkaRtc, {1, 2}), 100.0);
    EXPECT_DOUBLE_EQ(Cell(hAdvPanel, ADV::TABkaPbaro, {16, 1}), 1000);
    EXPECT_DOUBLE_EQ(Cell(hAdvPanel, ADV::TABkaTair, {16, 2}), 0.0);
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABkjTh2o, {16, 2}), 1.0);
    EXPECT_EQ(ecuMapData.injTrims.cells[3][7][15], 1000);
    // On the fresh images, FixInjData and FixAdvData both return false.
    EXPECT_FALSE(FixInjData());
    EXPECT_FALSE(FixAdvData());
}

// A curve breakpoint typed below its left neighbour is raised at the gather, with the neighbour's value,
// and the page shows the repair at once.
TEST_F(CylPages, ACurveRepairRefillsThePage) {
    // One curve per page. The shown-unit pair is typed into columns 1 and 2: breakpoints in row 1,
    // values in row 2.
    struct Case {
        int panel, table;
        bool (*scatter)(), (*gather)();
        double left, low, leftValue, value; // shown units
    };
    const Case cases[] = {
        {hIj1Panel, INJ1::TABkjTair, ScatterIj1Panel, GatherIj1Panel, 20.0, 10.0, 1.5, 0.5},
        {hAdvPanel, ADV::TABkaTh2o, ScatterAdvPanel, GatherAdvPanel, 80.0, 60.0, 2.5, -1.5},
    };
    for (const Case& c : cases) {
        Show(c.panel);
        ASSERT_TRUE(c.scatter());
        // Columns 3 to 16 get 103 to 116, which rise and lie above the typed pair, so column 2 is
        // the only dip.
        for (int col = 1; col <= 16; ++col)
            SetCell(c.panel, c.table, {col, 1}, col <= 2 ? 0.0 : 100.0 + col);
        SetCell(c.panel, c.table, {1, 1}, c.left);
        SetCell(c.panel, c.table, {2, 1}, c.low);
        SetCell(c.panel, c.table, {1, 2}, c.leftValue);
        SetCell(c.panel, c.table, {2, 2}, c.value);
        // For the injection air curve, 10.0 lies below 20.0, so it is raised to 20.0 and its value
        // 0.5 becomes column 1's 1.5. The table shows the result right after the gather, without a
        // new scatter.
        ASSERT_TRUE(c.gather());
        EXPECT_DOUBLE_EQ(Cell(c.panel, c.table, {2, 1}), c.left);
        EXPECT_DOUBLE_EQ(Cell(c.panel, c.table, {2, 2}), c.leftValue);
    }
}

// Every field of both pages, the matrix of the third cylinder shown: four curves (breakpoints in row 1,
// values in row 2) and the matrix table with its shared axes.
TEST_F(CylPages, BothPagesShowAndStoreEveryField) {
    using enum Raw;
    constexpr Image M = Image::Map;
    // values and breakpoints are the byte offsets of the two rows; each value row sits 0x20 bytes
    // (16 two-byte cells) before its breakpoint row. The divisors and Line fields go to AddCellRow
    // unchanged.
    struct Curve {
        int table;
        std::size_t values, breakpoints;
        double bpDivisor, valueDivisor;
        Line bpShown, bpTyped, valueShown, valueTyped;
    };
    // matrices is the byte offset of cylinder 1's matrix. lo and hi bound the raw cells: 0..2000
    // for injection and ±7200 for advance.
    struct Page {
        int panel, ring, table;
        bool (*scatter)(), (*gather)();
        Curve curves[4];
        std::size_t matrices;
        double cellDivisor;
        std::int64_t lo, hi;
    };
    const Page pages[] = {
        {hIj1Panel,
         INJ1::RINGcylUser,
         INJ1::TABmapKjUserCyl,
         ScatterIj1Panel,
         GatherIj1Panel,
         {{INJ1::TABkjTair, 0x28A48, 0x28A68, 10, 1000, {-250, 100}, {-240, 100}, {1999, -100}, {1, 100}},
          {INJ1::TABkjTh2o, 0x28A88, 0x28AA8, 10, 1000, {-200, 150}, {-190, 150}, {1998, -100}, {2, 100}},
          {INJ1::TABkjPbaro, 0x28AC8, 0x28AE8, 1, 1000, {500, 600}, {510, 600}, {1997, -100}, {3, 100}},
          {INJ1::TABkjRtc, 0x28B08, 0x28B28, 1000, 10, {100, 300}, {150, 300}, {999, -50}, {5, 50}}},
         0x27048,
         1000,
         0,
         2000},
        {hAdvPanel,
         ADV::RINGcylUser,
         ADV::TABmapKaUserCyl,
         ScatterAdvPanel,
         GatherAdvPanel,
         {{ADV::TABkaTair, 0x28B48, 0x28B68, 10, 10, {-250, 100}, {-240, 100}, {-7100, 900}, {7000, -900}},
          {ADV::TABkaTh2o, 0x28B88, 0x28BA8, 10, 10, {-200, 150}, {-190, 150}, {-7000, 900}, {6900, -900}},
          {ADV::TABkaPbaro, 0x28BC8, 0x28BE8, 1, 10, {500, 600}, {510, 600}, {-6900, 900}, {6800, -900}},
          {ADV::TABkaRtc, 0x28C08, 0x28C28, 1000, 10, {100, 300}, {150, 300}, {999, -50}, {5, 50}}},
         0x27478,
         10,
         -7200,
         7200},
    };
    // The shown decimals follow the divisor: 1000 gives 3, 10 gives 1, and anything else gives 0.
    const auto decimals = [](double divisor) { return divisor == 1000 ? 3 : divisor == 10 ? 1 : 0; };
    // 8 rows × 16 columns × 2-byte cells = 256 bytes.
    constexpr std::size_t kMatrix = 0x100; // one cylinder's cells
    for (const Page& p : pages) {
        Show(p.panel);
        ASSERT_EQ(uitest::SetValueAsUser(p.panel, p.ring, 2), 0); // "Cyl. 3"
        std::vector<BindingCase> cases;
        for (const Curve& c : p.curves) {
            AddCellRow(cases, c.table, {1, 1}, 16, M, c.breakpoints, I16, c.bpDivisor, decimals(c.bpDivisor),
                       c.bpShown, c.bpTyped);
            AddCellRow(cases, c.table, {1, 2}, 16, M, c.values, I16, c.valueDivisor, decimals(c.valueDivisor),
                       c.valueShown, c.valueTyped);
        }
        // From the third matrix, the shared axes lie 0x200 and 0x220 bytes on.
        AddMapTable(
            cases, p.table, M, p.matrices + 2 * kMatrix,
            {8, 16, 2 * kMatrix, 2 * kMatrix + 0x20, I16, 1, 10, p.cellDivisor, 1000, 100, p.lo, p.hi}, 0);
        // Four matrices end at matrices + 0x400; for injection, 0x27048 + 0x400 = 0x27448 holds
        // the column axis and 0x27468 the row axis. The check drives the page through its own
        // scatter and gather.
        CheckFieldBindings(p.panel, p.scatter, p.gather, cases);
        ASSERT_EQ(uitest::SetValueAsUser(p.panel, p.ring, 0.0), 0); // the next test sees "Cyl. 1"
    }
}

// What one read-back finds out of order is repaired all at once: a dip in a curve and a dip in the matrix
// axis, both typed before the gather, both show repaired.
TEST_F(CylPages, OneReadBackRepairsACurveAndTheMatrixTogether) {
    for (int c = 0; c < 16; ++c) {
        // At divisor 10 the air breakpoints show as 0.0, 10.0, 20.0, and so on. Row 0 of cylinder
        // 1 holds 1000 + c, so each column is distinct.
        ecuMapData.injCorr[0].x[c] = static_cast<std::int16_t>(100 * c);
        ecuMapData.injTrims.x[c] = static_cast<std::int16_t>(1000 * (c + 1));
        ecuMapData.injTrims.cells[0][0][c] = static_cast<std::int16_t>(1000 + c);
    }
    ASSERT_TRUE(ScatterIj1Panel());
    SetCell(hIj1Panel, INJ1::TABkjTair, {3, 1}, 5.0); // below column 2's 10.0; read back with the matrix
    ASSERT_EQ(uitest::EditTableCell(hIj1Panel, INJ1::TABmapKjUserCyl, {5, 1}, "1500"), 0); // below 3000
    // Editing the matrix reads the whole page back, so the curve dip typed before it is repaired
    // in the same gather: x[2] takes column 2's raw 100.
    EXPECT_EQ(ecuMapData.injCorr[0].x[2], 100);
    EXPECT_EQ(ecuMapData.injTrims.x[3], 3000);
    EXPECT_EQ(ecuMapData.injTrims.cells[0][0][3], 1002) << "the column takes its left neighbour's cells";
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABkjTair, {3, 1}), 10.0);
    EXPECT_DOUBLE_EQ(Cell(hIj1Panel, INJ1::TABmapKjUserCyl, {5, 1}), 3000);
}

// A number typed beyond a row's range is held to the range, at either end, on every row of both pages
// (the selector's breakpoints in volts).
TEST_F(CylPages, TypedValuesAreHeldToEachRowsRange) {
    // Each entry gives a table, the first and last cell of a row or block, their byte offsets, the
    // text typed below and above the range, and the raw values it is held to. For example, "-31"
    // on the air breakpoints (divisor 10) is held to -300. The matrix span runs from 0x27048 to
    // 0x27146, the last 2-byte cell of a 256-byte matrix.
    const RangeCase injection[] = {
        {INJ1::TABkjTair, {1, 1}, {16, 1}, 0x28A68, 0x28A86, "-31", "151", -300, 1500},
        {INJ1::TABkjTair, {1, 2}, {16, 2}, 0x28A48, 0x28A66, "-1", "2.5", 0, 2000},
        {INJ1::TABkjTh2o, {1, 1}, {16, 1}, 0x28AA8, 0x28AC6, "-31", "251", -300, 2500},
        {INJ1::TABkjTh2o, {1, 2}, {16, 2}, 0x28A88, 0x28AA6, "-1", "2.5", 0, 2000},
        {INJ1::TABkjPbaro, {1, 1}, {16, 1}, 0x28AE8, 0x28B06, "-1", "10001", 0, 10000},
        {INJ1::TABkjPbaro, {1, 2}, {16, 2}, 0x28AC8, 0x28AE6, "-1", "2.5", 0, 2000},
        {INJ1::TABkjRtc, {1, 1}, {16, 1}, 0x28B28, 0x28B46, "-1", "5.5", 0, 5000},
        {INJ1::TABkjRtc, {1, 2}, {16, 2}, 0x28B08, 0x28B26, "-1", "101", 0, 1000},
        {INJ1::TABmapKjUserCyl, {2, 1}, {17, 1}, 0x27448, 0x27466, "-1", "20001", 0, 20000},
        {INJ1::TABmapKjUserCyl, {1, 2}, {1, 9}, 0x27468, 0x27476, "-1", "101", 0, 1000},
        {INJ1::TABmapKjUserCyl, {2, 2}, {17, 9}, 0x27048, 0x27146, "-1", "2.5", 0, 2000},
    };
    // The breakpoint ranges match the injection page. Advance values are held to ±7200 raw, which
    // is ±720.0 shown at divisor 10.
    const RangeCase advance[] = {
        {ADV::TABkaTair, {1, 1}, {16, 1}, 0x28B68, 0x28B86, "-31", "151", -300, 1500},
        {ADV::TABkaTair, {1, 2}, {16, 2}, 0x28B48, 0x28B66, "-721", "721", -7200, 7200},
        {ADV::TABkaTh2o, {1, 1}, {16, 1}, 0x28BA8, 0x28BC6, "-31", "251", -300, 2500},
        {ADV::TABkaTh2o, {1, 2}, {16, 2}, 0x28B88, 0x28BA6, "-721", "721", -7200, 7200},
        {ADV::TABkaPbaro, {1, 1}, {16, 1}, 0x28BE8, 0x28C06, "-1", "10001", 0, 10000},
        {ADV::TABkaPbaro, {1, 2}, {16, 2}, 0x28BC8, 0x28BE6, "-721", "721", -7200, 7200},
        {ADV::TABkaRtc, {1, 1}, {16, 1}, 0x28C28, 0x28C46, "-1", "5.5", 0, 5000},
        {ADV::TABkaRtc, {1, 2}, {16, 2}, 0x28C08, 0x28C26, "-1", "101", 0, 1000},
        {ADV::TABmapKaUserCyl, {2, 1}, {17, 1}, 0x27878, 0x27896, "-1", "20001", 0, 20000},
        {ADV::TABmapKaUserCyl, {1, 2}, {1, 9}, 0x27898, 0x278A6, "-1", "101", 0, 1000},
        {ADV::TABmapKaUserCyl, {2, 2}, {17, 9}, 0x27478, 0x27576, "-721", "721", -7200, 7200},
    };
    CheckTypedRanges(hIj1Panel, GatherIj1Panel, Image::Map, injection);
    CheckTypedRanges(hAdvPanel, GatherAdvPanel, Image::Map, advance);
}

// ---- the value dialogs ----

struct ValueDialog : CylPages {
    struct Page {
        // The panel and matrix table, the dialog panel with its number control, the option
        // selector, Apply and Cancel, and the title that the page's messages carry.
        int panel, table, dialog, number, radio, apply, cancel;
        const char* title;
    };
    static Page Inj() {
        return {hIj1Panel,        INJ1::TABmapKjUserCyl, hIj1Vpanel,       INJVAL::NSval,
                INJVAL::RBinjVal, INJVAL::CBapply,       INJVAL::CBcancel, "Edit Injection"};
    }
    static Page Adv() {
        return {hAdvPanel,        ADV::TABmapKaUserCyl, hAdvVpanel,       ADVVAL::NSval,
                ADVVAL::RBadvVal, ADVVAL::CBapply,      ADVVAL::CBcancel, "Edit Advance"};
    }

    // Selects block, then right-clicks the table; while the dialog waits, act runs.
    static void OpenOn(const Page& p, Rect block, std::function<void()> act) {
        Show(p.panel);
        // A Rect is {top, left, height, width} and a Point is {column, row}, so the active cell is
        // the block's top-left corner.
        ASSERT_GE(SetActiveTableCell(p.panel, p.table, {block.left, block.top}), 0);
        ASSERT_GE(SetTableSelection(p.panel, p.table, block), 0);
        Point pixel;
        ASSERT_EQ(uitest::GetTableCellPoint(p.panel, p.table, {block.left, block.top}, &pixel), 0);
        // Queued before the click, which is expected to report the event as handled (1). Every act
        // in these tests ends by pressing Apply or Cancel.
        uitest::Later(std::move(act));
        EXPECT_EQ(uitest::SendMouse(p.panel, p.table, EVENT_RIGHT_CLICK, pixel.x, pixel.y), 1);
    }
};

TEST_F(ValueDialog, SetAddAndPercentOverABlock) {
    // option 0 is "Set", 1 is "Add" and 2 is "%Add", and typed is in shown units. before fills
    // cylinder 1's whole matrix; after is expected only inside the block.
    struct Case {
        bool advance;
        int option;
        double typed;
        std::int16_t before, after;
    };
    // Injection Add of 1.5 on 1.000 gives 2.5, which is held to raw 2000. Set 0.9996 rounds to raw
    // 1000. Advance Set -0.06 is raw -0.6, which becomes -1. Add -1440 from 720.0 lands exactly on
    // -720.0.
    const Case cases[] = {
        {false, 1, 1.5, 1000, 2000},   {false, 2, -100, 1000, 0},     {false, 2, 10, 1000, 1100},
        {false, 0, 0.9996, 500, 1000}, {true, 1, 10.0, 7150, 7200},   {true, 1, -1440, 0, -7200},
        {true, 2, 50, -100, -150},     {true, 2, -100, 300, 0},       {true, 0, 12.34, 0, 123},
        {true, 0, -0.06, 0, -1},       {true, 1, -1440, 7200, -7200},
    };
    for (const Case& c : cases) {
        const Page p = c.advance ? Adv() : Inj();
        CylMiniMaps& maps = c.advance ? ecuMapData.advOffsets : ecuMapData.injTrims;
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 16; ++col)
                maps.cells[0][r][col] = c.before;
        ASSERT_TRUE(c.advance ? ScatterAdvPanel() : ScatterIj1Panel());
        const Rect block = {3, 4, 2, 3}; // matrix rows 1..2, columns 2..4
        OpenOn(p, block, [&] {
            EXPECT_EQ(uitest::SetValueAsUser(p.dialog, p.radio, c.option), 0);
            EXPECT_EQ(uitest::SetValueAsUser(p.dialog, p.number, c.typed), 0);
            EXPECT_EQ(uitest::Click(p.dialog, p.apply), 0);
        });
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 16; ++col) {
                // The block expressed as matrix rows and columns.
                const bool in = r >= 1 && r <= 2 && col >= 2 && col <= 4;
                EXPECT_EQ(maps.cells[0][r][col], in ? c.after : c.before)
                    << p.title << " option " << c.option << " " << c.typed << " at " << r << "," << col;
            }
        // Apply closes the dialog.
        EXPECT_FALSE(uitest::IsPopupInstalled(p.dialog));
    }
    EXPECT_TRUE(popups.AllExpected()) << popups.Report();
}

// Each option sets the value control up for what the user types next: "Set" starts at the block's corner
// cell, "Add" and "%Add" at 0, each with its own range, step, decimals and unit.
TEST_F(ValueDialog, EachOptionSetsUpTheValueControl) {
    // start is the number control's value right after the option is chosen.
    struct Case {
        bool advance;
        int option;
        double start, min, max, increment;
        int decimals;
        const char* unit;
    };
    // Injection "Set" starts at the corner cell, 1500 / 1000 = 1.5; advance starts at -123 / 10 =
    // -12.3. Add's ±2 and ±1440 each span the page's full range (0..2 and -720..720).
    const Case cases[] = {
        {false, 1, 0, -2, 2, 0.001, 3, "[k]"},  {false, 2, 0, -100, 100, 0.1, 1, "[%]"},
        {false, 0, 1.5, 0, 2, 0.001, 3, "[k]"}, {true, 1, 0, -1440, 1440, 0.1, 1, "[°]"},
        {true, 2, 0, -100, 100, 0.1, 1, "[%]"}, {true, 0, -12.3, -720, 720, 0.1, 1, "[°]"},
    };
    ecuMapData.injTrims.cells[0][1][2] = 1500;
    ecuMapData.advOffsets.cells[0][1][2] = -123;
    // Both pages are scattered, so each dialog reads its own corner cell.
    ASSERT_TRUE(ScatterIj1Panel() && ScatterAdvPanel());
    for (const bool advance : {false, true}) {
        const Page p = advance ? Adv() : Inj();
        OpenOn(p, {3, 4, 2, 3}, [&] { // the corner is matrix cell [1][2]
            for (const Case& c : cases) {
                if (c.advance != advance) continue;
                SCOPED_TRACE(testing::Message() << p.title << " option " << c.option);
                EXPECT_EQ(uitest::SetValueAsUser(p.dialog, p.radio, c.option), 0);
                double start = NAN, min = NAN, max = NAN, increment = NAN;
                int decimals = -1;
                char unit[16] = {};
                EXPECT_GE(GetCtrlVal(p.dialog, p.number, &start), 0);
                EXPECT_GE(GetCtrlAttribute(p.dialog, p.number, ATTR_MIN_VALUE, &min), 0);
                EXPECT_GE(GetCtrlAttribute(p.dialog, p.number, ATTR_MAX_VALUE, &max), 0);
                EXPECT_GE(GetCtrlAttribute(p.dialog, p.number, ATTR_INCR_VALUE, &increment), 0);
                EXPECT_GE(GetCtrlAttribute(p.dialog, p.number, ATTR_PRECISION, &decimals), 0);
                EXPECT_GE(GetCtrlAttribute(p.dialog, p.number, ATTR_LABEL_TEXT, unit), 0);
                EXPECT_DOUBLE_EQ(start, c.start);
                EXPECT_DOUBLE_EQ(min, c.min);
                EXPECT_DOUBLE_EQ(max, c.max);
                EXPECT_DOUBLE_EQ(increment, c.increment);
                EXPECT_EQ(decimals, c.decimals);
                EXPECT_STREQ(unit, c.unit);
            }
            EXPECT_EQ(uitest::Click(p.dialog, p.cancel), 0);
        });
    }
    // Both dialogs were cancelled, so the corner cells keep their values.
    EXPECT_EQ(ecuMapData.injTrims.cells[0][1][2], 1500);
    EXPECT_EQ(ecuMapData.advOffsets.cells[0][1][2], -123);
}

TEST_F(ValueDialog, PreviewShowsInTheTableOnlyAndCancelRedrawsTheImage) {
    const Page p = Inj();
    ecuMapData.injTrims.cells[0][0][0] = 1500;
    ASSERT_TRUE(ScatterIj1Panel());
    // Block {2, 2, 1, 2} is matrix row 0, columns 0 and 1.
    OpenOn(p, {2, 2, 1, 2}, [&] {
        double start = 0;
        EXPECT_GE(GetCtrlVal(p.dialog, p.number, &start), 0);
        EXPECT_DOUBLE_EQ(start, 1.5) << "\"Set\" starts at the corner cell";
        EXPECT_EQ(uitest::SetValueAsUser(p.dialog, p.radio, 2), 0);
        EXPECT_EQ(uitest::SetValueAsUser(p.dialog, p.number, 50), 0);
        // %Add of 50 turns 1.5 into 2.25, which is shown held at 2.0. Column 1's default of 1.0
        // becomes 1.5.
        EXPECT_DOUBLE_EQ(Cell(p.panel, p.table, At(0, 0)), 2.0) << "1.5 x 1.5 held at 2.000";
        EXPECT_DOUBLE_EQ(Cell(p.panel, p.table, At(0, 1)), 1.5);
        EXPECT_EQ(ecuMapData.injTrims.cells[0][0][0], 1500) << "the image is untouched";
        EXPECT_EQ(uitest::Click(p.dialog, p.cancel), 0);
    });
    EXPECT_EQ(ecuMapData.injTrims.cells[0][0][0], 1500);
    // Cancel redraws the table from the image, which the preview never changed.
    EXPECT_DOUBLE_EQ(Cell(p.panel, p.table, At(0, 0)), 1.5);
    EXPECT_DOUBLE_EQ(Cell(p.panel, p.table, At(0, 1)), 1.0);
}

TEST_F(ValueDialog, OnlyBreakpointsSelectedSaysNoSelection) {
    for (const Page& p : {Inj(), Adv()}) {
        Show(p.panel);
        // The first block is row 1, columns 2 to 6 (column breakpoints only). The second is column
        // 1, rows 2 to 5 (row breakpoints only).
        for (const Rect block : {Rect{1, 2, 1, 5}, Rect{2, 1, 4, 1}}) {
            ASSERT_GE(SetActiveTableCell(p.panel, p.table, {block.left, block.top}), 0);
            ASSERT_GE(SetTableSelection(p.panel, p.table, block), 0);
            popups.ExpectMessage();
            // Ctrl+Enter opens the dialog just as a right-click does, but this selection holds no
            // matrix cell, so a message appears instead of the dialog.
            EXPECT_EQ(uitest::SendKey(p.panel, p.table, VAL_ENTER_VKEY | VAL_MENUKEY_MODIFIER), 1);
            EXPECT_FALSE(uitest::IsPopupInstalled(p.dialog));
            EXPECT_EQ(popups.Records().back().title, p.title);
            EXPECT_EQ(popups.Records().back().text, "No selection...");
        }
    }
    EXPECT_TRUE(popups.AllExpected()) << popups.Report();
}

// The preview covers every cell of a block of several rows and columns, each from its own stored cell;
// choosing another option redraws the stored cells.
TEST_F(ValueDialog, PreviewOverSeveralRowsAndItsRemovalByAnOptionChange) {
    struct Case {
        bool advance;
        int option;
        double typed;
        // scale is the page's cell divisor: 1000 for injection, 10 for advance.
        double scale;                      // raw per shown unit
        double (*preview)(double, double); // typed, stored value shown
    };
    const Case cases[] = {
        {false, 1, 0.25, 1000, [](double v, double c) { return v + c; }},
        {true, 2, 50, 10, [](double v, double c) { return (v / 100 + 1) * c; }},
    };
    for (const Case& c : cases) {
        const Page p = c.advance ? Adv() : Inj();
        CylMiniMaps& maps = c.advance ? ecuMapData.advOffsets : ecuMapData.injTrims;
        const auto stored = [&](int r, int col) {
            // Each cell gets its own stored value, so a preview built from the wrong cell would
            // show. For example, injection [1][2] stores 913, shows 0.913 and previews 1.163;
            // advance [2][3] stores -77, shows -7.7 and previews -11.55 at %Add 50.
            return static_cast<std::int16_t>((c.advance ? -100 : 900) + 7 * r + 3 * col);
        };
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 16; ++col)
                maps.cells[0][r][col] = stored(r, col);
        ASSERT_TRUE(c.advance ? ScatterAdvPanel() : ScatterIj1Panel());
        const auto shown = [&](int r, int col) { return stored(r, col) / c.scale; };
        OpenOn(p, {3, 4, 3, 2}, [&] { // matrix rows 1..3, columns 2..3
            EXPECT_EQ(uitest::SetValueAsUser(p.dialog, p.radio, c.option), 0);
            EXPECT_EQ(uitest::SetValueAsUser(p.dialog, p.number, c.typed), 0);
            for (int r = 0; r < 8; ++r)
                for (int col = 0; col < 16; ++col) {
                    const bool in = r >= 1 && r <= 3 && col >= 2 && col <= 3;
                    EXPECT_NEAR(Cell(p.panel, p.table, At(r, col)),
                                in ? c.preview(c.typed, shown(r, col)) : shown(r, col), 1e-9)
                        << p.title << " at " << r << "," << col;
                }
            EXPECT_EQ(maps.cells[0][2][3], stored(2, 3)) << "the image is untouched";
            // Switching back to "Set" drops the preview and redraws the block from the image.
            EXPECT_EQ(uitest::SetValueAsUser(p.dialog, p.radio, 0.0), 0);
            for (int r = 1; r <= 3; ++r)
                for (int col = 2; col <= 3; ++col)
                    EXPECT_DOUBLE_EQ(Cell(p.panel, p.table, At(r, col)), shown(r, col))
                        << "redrawn at " << r << "," << col;
            EXPECT_EQ(uitest::Click(p.dialog, p.cancel), 0);
        });
    }
}

TEST_F(ValueDialog, CtrlEnterOpensTheDialogOnTheSelection) {
    for (const Page& p : {Inj(), Adv()}) {
        Show(p.panel);
        // The active cell {5, 3} is matrix cell [1][3]; the selection covers rows 3 to 4 and
        // columns 5 to 6.
        ASSERT_GE(SetActiveTableCell(p.panel, p.table, {5, 3}), 0);
        ASSERT_GE(SetTableSelection(p.panel, p.table, Rect{3, 5, 2, 2}), 0);
        bool opened = false;
        // Runs while the dialog is open: it records whether the dialog is installed, then cancels
        // it.
        uitest::Later([&] {
            opened = uitest::IsPopupInstalled(p.dialog);
            EXPECT_EQ(uitest::Click(p.dialog, p.cancel), 0);
        });
        EXPECT_EQ(uitest::SendKey(p.panel, p.table, VAL_ENTER_VKEY | VAL_MENUKEY_MODIFIER), 1) << p.title;
        EXPECT_TRUE(opened) << p.title;
        EXPECT_FALSE(uitest::IsPopupInstalled(p.dialog));
    }
}

} // namespace
