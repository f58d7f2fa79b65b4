/*
 * Drives the map page's value-editing dialog the way a user would, and checks both the table it
 * previews into and the map data it applies to. Open follows the page's own order: it sets the
 * table's active cell and selection, TakeMapValSelection turns them into mapValContext.selection,
 * SetupMapValDialog prepares the controls for the shown map, and then the panel is installed. The
 * done flag is cleared last, so each test can see whether Apply, Cancel or Escape ended the
 * dialog. Rects are written top, left, height, width in table coordinates: table row 1 holds the X
 * breakpoints, and At(r, c) names matrix cell r, c. Most loops remove the popup before the next
 * case, because Open installs it again.
 */
#include "orvane/maps/mapval.h"

#include "pagefixture.h"
#include "platform/ui/popup_script.h"

namespace {

// Adds to the page the steps that open the dialog and the readers of its controls; the cases reach
// the dialog only through these and uitest.
struct EditMap : MapPage {
    // The dialog opened on a block of the map table (its first cell active), as OpenMapValDialog does
    // before its modal loop.
    void Open(Rect block) {
        // The active cell is set before the selection because TakeMapValSelection falls back to
        // the active cell when the selection is one cell or none.
        ASSERT_GE(SetActiveTableCell(hMp1Panel, MAPS1::TABmatrix, {block.left, block.top}), 0);
        ASSERT_GE(SetTableSelection(hMp1Panel, MAPS1::TABmatrix, block), 0);
        ASSERT_TRUE(TakeMapValSelection());
        ASSERT_TRUE(SetupMapValDialog(true));
        ASSERT_GE(InstallPopup(hMpvPanel), 0);
        // Cleared last, so a later true can only come from what the case does in the dialog, not
        // from an earlier case.
        mapValContext.done = false;
    }
    // Reads an integer attribute of a dialog control; a failed read is reported but yields 0, so
    // the caller's comparison still runs.
    static int Attr(int control, int attribute) {
        int v = 0;
        EXPECT_GE(GetCtrlAttribute(hMpvPanel, control, attribute, &v), 0);
        return v;
    }
    // Reads the value box in display units, as the user sees it, not in raw map units.
    static double Value() {
        double v = 0;
        EXPECT_GE(GetCtrlVal(hMpvPanel, MAPVAL::NSval, &v), 0);
        return v;
    }
    // Chooses an operation, types a value and applies it.
    void Apply(int op, double value) {
        // The radio is clicked only when another operation is wanted; otherwise the mode the
        // dialog opened on is used as it is.
        if (op != GetMapValMode()) {
            ASSERT_EQ(uitest::Click(hMpvPanel, op), 0);
        }
        ASSERT_EQ(uitest::SetValueAsUser(hMpvPanel, MAPVAL::NSval, value), 0);
        ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBapply), 0);
        // Apply must end the dialog's loop by setting done.
        EXPECT_TRUE(mapValContext.done);
    }
};

TEST_F(EditMap, TheBlockTaken) {
    struct Case {
        Rect selected;
        Point active;
        Rect block;
    };
    // A selection of one cell or none gives the active cell alone. A selection that covers table
    // row 1 loses that row: {1, 2, 3, 4}, rows 1 to 3 and columns 2 to 5, becomes rows 2 to 3, {2,
    // 2, 2, 4}. A block with nothing left is empty, whether it is the active cell on row 1 or a
    // selection on row 1 only.
    const Case cases[] = {
        {Rect{}, {3, 5}, {5, 3, 1, 1}},       // a clicked cell alone
        {{4, 2, 1, 1}, {3, 5}, {5, 3, 1, 1}}, // a one-cell selection counts as none
        {{6, 2, 1, 5}, {2, 6}, {6, 2, 1, 5}}, // one row of five
        {{1, 2, 3, 4}, {2, 1}, {2, 2, 2, 4}}, // loses the X breakpoint row
        {Rect{}, {4, 1}, Rect{}},             // the X breakpoint row alone: nothing
        {{1, 3, 1, 6}, {3, 1}, Rect{}},
    };
    for (const Case& c : cases) {
        ASSERT_GE(SetActiveTableCell(hMp1Panel, MAPS1::TABmatrix, c.active), 0);
        ASSERT_GE(SetTableSelection(hMp1Panel, MAPS1::TABmatrix, c.selected), 0);
        ASSERT_TRUE(TakeMapValSelection());
        EXPECT_EQ(mapValContext.selection, c.block);
        Rect shown;
        // The block taken is also written back as the table's selection, so the user sees what the
        // dialog will change.
        ASSERT_GE(GetTableSelection(hMp1Panel, MAPS1::TABmatrix, &shown), 0);
        EXPECT_EQ(shown, c.block);
    }
}

TEST_F(EditMap, NothingToEditIsSaidAndNothingOpens) {
    // Table cell {5, 1} lies on the X breakpoint row, so there is no block to edit.
    ASSERT_GE(SetActiveTableCell(hMp1Panel, MAPS1::TABmatrix, {5, 1}), 0);
    popups.ExpectMessage();
    // OpenMapValDialog still returns true here; the refusal is the message alone, and the dialog's
    // panel is never installed.
    EXPECT_TRUE(OpenMapValDialog());
    EXPECT_TRUE(popups.AllExpected()) << popups.Report();
    ASSERT_EQ(popups.Records().size(), 1u);
    EXPECT_EQ(popups.Records()[0].title, "Edit Map");
    EXPECT_EQ(popups.Records()[0].text, "No selection...");
    EXPECT_FALSE(uitest::IsPopupInstalled(hMpvPanel));
}

TEST_F(EditMap, OpensOnTheMapsDefaultOperation) {
    struct Case {
        int map;
        int op;
        double min, max;
        const char* unit;
        bool all;
        const char* allLabel;
    };
    // For each map: the default operation, the value box's range and unit label, and whether the
    // all-matrices toggle and Copy are shown and with which label. Maps 14 to 17 default to plain
    // add yet keep a percent range and unit.
    const Case cases[] = {
        {1, MAPVAL::RBpercAdd, -100, 100, "[%]", true, "All Cylinders"},
        {2, MAPVAL::RBpercAdd, -100, 100, "[%]", true, "All Cylinders"},
        {3, MAPVAL::RBadd, -30, 30, "[deg]", false, ""},
        {4, MAPVAL::RBpercAdd, -100, 100, "[%]", false, ""},
        {5, MAPVAL::RBpercAdd, -100, 100, "[%]", true, "All Gears"},
        {6, MAPVAL::RBadd, -30, 30, "[deg]", true, "All Gears"},
        {7, MAPVAL::RBpercAdd, -100, 100, "[%]", false, ""},
        {8, MAPVAL::RBadd, -30, 30, "[deg]", false, ""},
        {9, MAPVAL::RBpercAdd, -100, 100, "[%]", true, "All Gears"},
        {10, MAPVAL::RBadd, -30, 30, "[deg]", true, "All Gears"},
        {11, MAPVAL::RBpercAdd, -100, 100, "[%]", false, ""},
        {12, MAPVAL::RBpercAdd, -100, 100, "[%]", false, ""},
        {13, MAPVAL::RBpercAdd, -100, 100, "[%]", false, ""},
        {14, MAPVAL::RBadd, -100, 100, "[%]", true, "All Gears"},
        {15, MAPVAL::RBadd, -100, 100, "[%]", true, "All Gears"},
        {16, MAPVAL::RBadd, -100, 100, "[%]", true, "All Gears"},
        {17, MAPVAL::RBadd, -100, 100, "[%]", true, "All Gears"},
    };
    for (const Case& c : cases) {
        ShowMap(c.map);
        // One cell, at matrix row 1, column 2; the block's size does not matter to these defaults.
        Open({3, 3, 1, 1});
        EXPECT_EQ(GetMapValMode(), c.op) << "map " << c.map;
        double min = 0, max = 0;
        ASSERT_GE(GetCtrlAttribute(hMpvPanel, MAPVAL::NSval, ATTR_MIN_VALUE, &min), 0);
        ASSERT_GE(GetCtrlAttribute(hMpvPanel, MAPVAL::NSval, ATTR_MAX_VALUE, &max), 0);
        EXPECT_EQ(min, c.min) << "map " << c.map;
        EXPECT_EQ(max, c.max) << "map " << c.map;
        char text[32];
        ASSERT_GE(GetCtrlAttribute(hMpvPanel, MAPVAL::NSval, ATTR_LABEL_TEXT, text), 0);
        EXPECT_STREQ(text, c.unit) << "map " << c.map;
        EXPECT_EQ(Attr(MAPVAL::TOGBall, ATTR_VISIBLE), c.all) << "map " << c.map;
        EXPECT_EQ(Attr(MAPVAL::RBcopy, ATTR_VISIBLE), c.all) << "map " << c.map;
        ASSERT_GE(GetCtrlAttribute(hMpvPanel, MAPVAL::TOGBall, ATTR_LABEL_TEXT, text), 0);
        EXPECT_STREQ(text, c.allLabel) << "map " << c.map;
        // Removes the dialog so the next case's Open installs it afresh.
        ASSERT_GE(RemovePopup(0), 0);
    }
}

TEST_F(EditMap, InterpolationNeedsThreeCellsAlongItsWay) {
    struct Case {
        int height, width;
        bool both, rows, cols;
    };
    // Interpolating along a row needs three columns, and along a column three rows. So 2 x 5
    // allows only the row interpolation, 5 x 2 only the column one, and 3 x 3 all three.
    const Case cases[] = {{3, 3, true, true, true}, {2, 5, false, true, false}, {5, 2, false, false, true}};
    for (const Case& c : cases) {
        Open({3, 3, c.height, c.width});
        // ATTR_DIMMED is 0 or 1, so comparing it unequal to the expected availability means an
        // available option is not dimmed and an unavailable one is.
        EXPECT_NE(Attr(MAPVAL::RBinterp, ATTR_DIMMED), c.both) << c.height << "x" << c.width;
        EXPECT_NE(Attr(MAPVAL::RBinterpRow, ATTR_DIMMED), c.rows) << c.height << "x" << c.width;
        EXPECT_NE(Attr(MAPVAL::RBinterpCol, ATTR_DIMMED), c.cols) << c.height << "x" << c.width;
        ASSERT_GE(RemovePopup(0), 0);
    }
}

TEST_F(EditMap, ValueOperations) {
    struct Case {
        int map;
        int op;
        double value;
        std::int16_t before, after;
    };
    // Map 1 shows raw / 1000 and map 3 shows raw / 10. So 0.05 added to 2345 on map 1 adds 50,
    // giving 2395, and -1.5 added to -35 on map 3 adds -15, giving -50. Percent -10 of 2340 gives
    // 2106. Results outside the map's limits are held: 30000 + 5000 stops at 32000, and -7000 -
    // 300 stops at -7200.
    const Case cases[] = {
        {1, MAPVAL::RBadd, 0.05, 2345, 2395},
        {1, MAPVAL::RBpercAdd, -10, 2340, 2106},
        {3, MAPVAL::RBadd, -1.5, -35, -50},
        {3, MAPVAL::RBadd, -30, -7000, -7200}, // held at the advance map's lower limit, -720 degrees
        {1, MAPVAL::RBpercAdd, -100, 2340, 0},
        {3, MAPVAL::RBpercAdd, -100, -35, 0},
        {1, MAPVAL::RBadd, 5, 30000, 32000},
        {1, MAPVAL::RBset, 10, 0, 10000},
        {1, MAPVAL::RBset, 20, 0, 10000}, // the set range stops at 10 ms
        {13, MAPVAL::RBpercAdd, 10, 500, 550},
        {4, MAPVAL::RBset, 25, 1000, 25000}, // cranking may be set up to 32
    };
    for (const Case& c : cases) {
        ShowMap(c.map);
        // Writes the raw value into the shown matrix and scatters it, so the table and the data
        // image start equal.
        Shown()[1][1] = c.before;
        ASSERT_TRUE(ScatterMp1Panel());
        // Table row 3, column 2 is matrix cell 1, 1, the cell written above.
        Open({3, 2, 1, 1});
        Apply(c.op, c.value);
        EXPECT_EQ(Shown()[1][1], c.after) << "map " << c.map << " op " << c.op << " " << c.value;
        // After Apply the table must show the new raw value divided by the map's scale.
        EXPECT_DOUBLE_EQ(Cell(MAPS1::TABmatrix, At(1, 1)), c.after / FindMapDesc(c.map)->valScale);
        ASSERT_GE(RemovePopup(0), 0);
    }
}

// The value typed is the number typed, held to the operation's range: "999" sets the advance map's cell to
// 90 degrees, the most that may be set, not to the 9 of the keys that would have fitted. The box shows what
// it holds, the preview and Apply use it.
TEST_F(EditMap, TypedValueIsHeldToTheRangeOfTheOperation) {
    struct Case {
        const char* typed;
        double value;
        std::int16_t raw;
    };
    // Map 3's set range is -90 to 90 in display units, and raw is ten times the value. "999" is
    // held to 90 (raw 900) and "-100" to -90; "1e1" is read as 10, and "12.5" stays 12.5 (raw
    // 125).
    const Case cases[] = {{"999", 90, 900}, {"-100", -90, -900}, {"1e1", 10, 100}, {"12.5", 12.5, 125}};
    ShowMap(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Shown()[1][1] = 0;
        ASSERT_TRUE(ScatterMp1Panel());
        Open({3, 2, 1, 1});
        ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::RBset), 0);
        ASSERT_EQ(uitest::SetValueAsUser(hMpvPanel, MAPVAL::NSval, c.typed), 0);
        // The box holds the clamped number, and the preview shows it in the table before Apply.
        EXPECT_EQ(Value(), c.value);
        EXPECT_DOUBLE_EQ(Cell(MAPS1::TABmatrix, At(1, 1)), c.value) << "the preview";
        ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBapply), 0);
        EXPECT_EQ(Shown()[1][1], c.raw);
        EXPECT_DOUBLE_EQ(Cell(MAPS1::TABmatrix, At(1, 1)), c.value);
        ASSERT_GE(RemovePopup(0), 0);
    }
}

// One arrow key on the value control is one step of the operation: one raw unit for set and add, a tenth
// of a percent for percent.
TEST_F(EditMap, ValueControlStepsByOneRawUnit) {
    struct Case {
        int map;
        int op;
        std::int16_t before, after;
    };
    // On map 1 one raw unit is 0.001 in display units, so one arrow press adds one raw unit for
    // add and set. A tenth of a percent of 2000 is 2, giving 2002; of 600 on map 13 it is 0.6,
    // which lands on 601.
    const Case cases[] = {
        {1, MAPVAL::RBadd, 2345, 2346}, {1, MAPVAL::RBset, 2345, 2346}, {1, MAPVAL::RBpercAdd, 2000, 2002},
        {3, MAPVAL::RBadd, -35, -34},   {3, MAPVAL::RBset, -35, -34},   {13, MAPVAL::RBpercAdd, 600, 601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " op " << c.op);
        ShowMap(c.map);
        Shown()[1][1] = c.before;
        ASSERT_TRUE(ScatterMp1Panel());
        Open({3, 2, 1, 1});
        if (c.op != GetMapValMode()) {
            ASSERT_EQ(uitest::Click(hMpvPanel, c.op), 0);
        }
        // Only the arrow key touches the value box before Apply, so the change is the step alone.
        ASSERT_EQ(uitest::PressKey(hMpvPanel, MAPVAL::NSval, VAL_UP_ARROW_VKEY), 0);
        ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBapply), 0);
        EXPECT_EQ(Shown()[1][1], c.after);
        ASSERT_GE(RemovePopup(0), 0);
    }
}

// The operations that take no value (interpolations, reset, copy) dim the value and the all-matrices box.
TEST_F(EditMap, OperationsWithoutAValueDimTheValueAndTheAllMatricesBox) {
    ShowMap(5);
    // Map 5 with a 3 x 3 block makes every operation clickable, Copy and the three interpolations
    // included.
    Open({3, 3, 3, 3});
    for (const int op : {MAPVAL::RBset, MAPVAL::RBadd, MAPVAL::RBpercAdd, MAPVAL::RBinterp,
                         MAPVAL::RBinterpRow, MAPVAL::RBinterpCol, MAPVAL::RBreset, MAPVAL::RBcopy}) {
        ASSERT_EQ(uitest::Click(hMpvPanel, op), 0);
        ASSERT_EQ(GetMapValMode(), op);
        // Only set, add and percent-add take a value; every other operation dims both the value
        // box and the all-matrices toggle.
        const int dimmed = op == MAPVAL::RBset || op == MAPVAL::RBadd || op == MAPVAL::RBpercAdd ? 0 : 1;
        EXPECT_EQ(Attr(MAPVAL::NSval, ATTR_DIMMED), dimmed) << op;
        EXPECT_EQ(Attr(MAPVAL::TOGBall, ATTR_DIMMED), dimmed) << op;
    }
    ASSERT_GE(RemovePopup(0), 0);
}

TEST_F(EditMap, SetStartsFromTheBlocksFirstCell) {
    // Table block {4, 5, 2, 2} starts at matrix row 2, column 4, so this is its first cell.
    Shown()[2][4] = 4567;
    ASSERT_TRUE(ScatterMp1Panel());
    Open({4, 5, 2, 2});
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::RBset), 0);
    // Choosing Set loads the first cell's value into the box: 4567 raw is 4.567 on map 1.
    EXPECT_DOUBLE_EQ(Value(), 4.567);
    EXPECT_EQ(GetMapValMode(), MAPVAL::RBset);
    // Choosing Set does not dim the other value operations.
    EXPECT_EQ(Attr(MAPVAL::RBadd, ATTR_DIMMED), 0);
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::RBreset), 0);
    EXPECT_EQ(Attr(MAPVAL::NSval, ATTR_DIMMED), 1);
}

TEST_F(EditMap, SetStartsWithinWhatMayBeSet) {
    double setMax = 0;
    Shown()[2][4] = 20000; // 20 ms: a cell value beyond what the dialog may set on map 1
    ASSERT_TRUE(ScatterMp1Panel());
    Open({4, 5, 2, 2});
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::RBset), 0);
    ASSERT_GE(GetCtrlAttribute(hMpvPanel, MAPVAL::NSval, ATTR_MAX_VALUE, &setMax), 0);
    ASSERT_LT(setMax, 20.0);
    // The box starts at the most that may be set, not at the cell's 20 ms.
    EXPECT_DOUBLE_EQ(Value(), setMax);
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBapply), 0);
    // Apply with the untouched box writes at most setMax in raw units; the half unit allows for
    // rounding.
    EXPECT_LE(Shown()[2][4], setMax * 1000 + 0.5) << "Apply without a change stays within the set range";
}

TEST_F(EditMap, PreviewChangesTheTableOnlyAndCancelTakesItBack) {
    Shown()[0][0] = 2000;
    ASSERT_TRUE(ScatterMp1Panel());
    // A one-row block over matrix row 0, columns 0 and 1. The map opens on percent-add, so the 50
    // below means +50 %.
    Open({2, 1, 1, 2});
    ASSERT_EQ(uitest::SetValueAsUser(hMpvPanel, MAPVAL::NSval, 50), 0); // percent
    // 2000 raw plus 50 % is 3000, shown as 3.0; the neighbour stays 0, since 50 % of 0 is 0.
    EXPECT_DOUBLE_EQ(Cell(MAPS1::TABmatrix, At(0, 0)), 3.0);
    EXPECT_DOUBLE_EQ(Cell(MAPS1::TABmatrix, At(0, 1)), 0.0);
    // The preview touches only the table; the data image keeps 2000 until Apply.
    EXPECT_EQ(Shown()[0][0], 2000);
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBcancel), 0);
    EXPECT_TRUE(mapValContext.done);
    // Cancel redraws the table from the unchanged data, so the cell shows 2.0 again.
    EXPECT_DOUBLE_EQ(Cell(MAPS1::TABmatrix, At(0, 0)), 2.0);
    EXPECT_EQ(Shown()[0][0], 2000);
}

// A preview over a block of three rows and four columns: every cell of the block shows the result for its
// own value, in its own place; the cells around the block and the data image stay as they were.
TEST_F(EditMap, PreviewOfABlockShowsEachCellInItsPlace) {
    // Each cell gets its own raw value, e.g. 1230 at row 2, column 3, so a result drawn in the
    // wrong place would be caught.
    const auto raw = [](int r, int c) { return static_cast<std::int16_t>(1000 + 100 * r + 10 * c); };
    for (int r = 0; r < kMapRows; ++r)
        for (int c = 0; c < kMapCols; ++c)
            Shown()[r][c] = raw(r, c);
    ASSERT_TRUE(ScatterMp1Panel());
    struct Case {
        int op;
        double value;
        double (*shown)(std::int16_t raw); // display units
    };
    const Case cases[] = {
        {MAPVAL::RBadd, 0.25, [](std::int16_t v) { return v / 1000.0 + 0.25; }},
        {MAPVAL::RBpercAdd, 10, [](std::int16_t v) { return v * 1.1 / 1000.0; }},
        {MAPVAL::RBset, 2.5, [](std::int16_t) { return 2.5; }},
    };
    const Rect block{3, 2, 3, 4}; // matrix rows 1 .. 3, columns 1 .. 4
    for (const Case& c : cases) {
        Open(block);
        if (c.op != GetMapValMode()) {
            ASSERT_EQ(uitest::Click(hMpvPanel, c.op), 0);
        }
        ASSERT_EQ(uitest::SetValueAsUser(hMpvPanel, MAPVAL::NSval, c.value), 0);
        // Rows 0 to 4 and columns 0 to 5 are the block plus a ring of one cell around it. The ring
        // must keep raw / 1000, and no cell's data may change.
        for (int r = 0; r <= 4; ++r)
            for (int col = 0; col <= 5; ++col) {
                const bool inside = r >= 1 && r <= 3 && col >= 1 && col <= 4;
                // For example, percent +10 on cell 2, 3 shows 1230 * 1.1 / 1000 = 1.353.
                EXPECT_NEAR(Cell(MAPS1::TABmatrix, At(r, col)),
                            inside ? c.shown(raw(r, col)) : raw(r, col) / 1000.0, 1e-9)
                    << "op " << c.op << ", cell " << r << "," << col;
                EXPECT_EQ(Shown()[r][col], raw(r, col));
            }
        // Cancel before the next case, so each case starts from the unchanged table.
        ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBcancel), 0);
        ASSERT_GE(RemovePopup(0), 0);
    }
}

// The page opens the dialog on a right click on the map table and on Ctrl+Enter in it: the table is
// gathered first (a typed cell counts, falling breakpoints are repaired), the dialog shows the selected
// block, and what the user applies there lands in the map.
TEST_F(EditMap, OpensFromTheMapTableByRightClickAndCtrlEnter) {
    struct Case {
        const char* what;
        int (*open)();
    };
    const Case cases[] = {
        {"right click",
         [] {
             Point at;
             EXPECT_GE(uitest::GetTableCellPoint(hMp1Panel, MAPS1::TABmatrix, At(2, 3), &at), 0);
             return uitest::SendMouse(hMp1Panel, MAPS1::TABmatrix, EVENT_RIGHT_CLICK, at.x, at.y);
         }},
        {"Ctrl+Enter",
         [] { return uitest::SendKey(hMp1Panel, MAPS1::TABmatrix, VAL_ENTER_VKEY | VAL_MENUKEY_MODIFIER); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every cell starts at 1000, so only the typed cell and the applied block stand out.
        std::fill_n(&Shown()[0][0], kMapRows * kMapCols, std::int16_t{1000});
        // X breakpoints 5 and 6 at 900 then 800 fall; the gather before the dialog must raise
        // index 6 to 900.
        ecuMapData.map1.x[5] = 900;
        ecuMapData.map1.x[6] = 800; // falls: the gather before the dialog raises it
        ASSERT_TRUE(ScatterMp1Panel());
        ASSERT_GE(SetTableCellVal(hMp1Panel, MAPS1::TABmatrix, At(2, 3), 2.0), 0); // typed, not yet gathered
        ASSERT_GE(SetActiveTableCell(hMp1Panel, MAPS1::TABmatrix, At(2, 3)), 0);
        // The selection spans 2 rows and 3 columns from the active cell: matrix rows 2 to 3,
        // columns 3 to 5.
        ASSERT_GE(SetTableSelection(hMp1Panel, MAPS1::TABmatrix, {At(2, 3).y, At(2, 3).x, 2, 3}), 0);
        bool shown = false;
        Rect block;
        // Runs the next time events are processed: inside the dialog's loop if the dialog opened,
        // otherwise at the ProcessSystemEvents below, where shown would be false. It records what
        // the dialog saw and, on percent-add, applies +50 %.
        uitest::Later([&] {
            shown = uitest::IsPopupInstalled(hMpvPanel);
            block = mapValContext.selection;
            if (shown && GetMapValMode() == MAPVAL::RBpercAdd &&
                uitest::SetValueAsUser(hMpvPanel, MAPVAL::NSval, 50) == 0)
                uitest::Click(hMpvPanel, MAPVAL::CBapply);
            mapValContext.done = true; // never leaves the dialog's loop waiting
        });
        // Both ways of opening must report the event as handled.
        EXPECT_EQ(c.open(), 1);
        ProcessSystemEvents(); // the user's turn, had no dialog waited for it
        EXPECT_TRUE(shown);
        EXPECT_FALSE(uitest::IsPopupInstalled(hMpvPanel));
        EXPECT_EQ(block, (Rect{At(2, 3).y, At(2, 3).x, 2, 3}));
        // The falling breakpoint was raised before the dialog read the table.
        EXPECT_EQ(ecuMapData.map1.x[6], 900);
        for (int r = 1; r <= 4; ++r)
            for (int col = 2; col <= 6; ++col) {
                const bool inside = r >= 2 && r <= 3 && col >= 3 && col <= 5;
                const int before = r == 2 && col == 3 ? 2000 : 1000;
                // Inside the block, 1000 becomes 1500 and the typed 2.0 (2000) becomes 3000, which
                // shows the typed cell was gathered before the edit; the ring around the block
                // stays at its value.
                EXPECT_EQ(Shown()[r][col], inside ? before * 3 / 2 : before) << r << "," << col;
            }
    }
    // No message box was raised along the way.
    EXPECT_TRUE(popups.AllExpected()) << popups.Report();
}

TEST_F(EditMap, EscapeCancels) {
    Open({2, 1, 1, 1});
    ASSERT_EQ(uitest::SetValueAsUser(hMpvPanel, MAPVAL::NSval, 50), 0);
    // Escape on the panel ends the dialog as Cancel does: done is set, and the previewed 50 %
    // never reaches the data.
    EXPECT_EQ(uitest::SendKey(hMpvPanel, 0, VAL_ESC_VKEY), 1);
    EXPECT_TRUE(mapValContext.done);
    EXPECT_EQ(Shown()[0][0], 0);
}

TEST_F(EditMap, AllMatricesFollowTheToggleOrTheSingleMatrixBit) {
    // Writes 1000 into cell 0, 0 of map 1's four matrices and redraws.
    const auto fill = [] {
        for (int k = 0; k < 4; ++k)
            ecuMapData.map1.cells[k][0][0] = 1000;
        ASSERT_TRUE(ScatterMp1Panel());
    };
    fill();
    Open({2, 1, 1, 1});
    // With the toggle off, only the shown matrix 0 changes: 1000 plus 1 ms is 2000.
    Apply(MAPVAL::RBadd, 1);
    EXPECT_EQ(ecuMapData.map1.cells[0][0][0], 2000);
    EXPECT_EQ(ecuMapData.map1.cells[1][0][0], 1000);
    ASSERT_GE(RemovePopup(0), 0);

    // With three cylinders, the toggle reaches matrices 0 to 2 only.
    Cylinders() = 3;
    fill();
    Open({2, 1, 1, 1});
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::TOGBall), 0);
    Apply(MAPVAL::RBadd, 1);
    EXPECT_EQ(ecuMapData.map1.cells[2][0][0], 2000);
    EXPECT_EQ(ecuMapData.map1.cells[3][0][0], 1000); // no fourth cylinder
    ASSERT_GE(RemovePopup(0), 0);

    SetSingle(1, true);
    fill();
    Open({2, 1, 1, 1});
    // The toggle is cleared, yet the set below reaches all three cylinders' matrices (2.5 gives
    // 2500), because map 1 is in single-matrix mode.
    ASSERT_GE(SetCtrlVal(hMpvPanel, MAPVAL::TOGBall, 0), 0);
    Apply(MAPVAL::RBset, 2.5);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ecuMapData.map1.cells[k][0][0], 2500) << k;
}

TEST_F(EditMap, CopyOfAnAccelerationMapWritesEveryGearOfTheLevel) {
    ShowMap(9);
    // Gear 2, level 3 is the matrix shown, and so the source of the copy.
    aCurMatSel[kSelMap9Gear] = 2;
    aCurMatSel[kSelMap9Level] = 3;
    // The first scatter shows the chosen matrix; the second redraws it after its cells are
    // written, so the table holds the values to copy.
    ASSERT_TRUE(ScatterMp1Panel());
    ecuMapData.map9.cells[2][3][0][0] = 1800;
    ecuMapData.map9.cells[2][3][0][1] = 1900;
    ASSERT_TRUE(ScatterMp1Panel());
    Open({2, 1, 1, 2});
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::RBcopy), 0);
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBapply), 0);
    EXPECT_TRUE(mapValContext.done);
    // Every gear of level 3 gets the block's two cells; the cell outside the block and other
    // levels keep 1000.
    for (int g = 0; g < kMapGears; ++g) {
        EXPECT_EQ(ecuMapData.map9.cells[g][3][0][0], 1800) << g;
        EXPECT_EQ(ecuMapData.map9.cells[g][3][0][1], 1900) << g;
        EXPECT_EQ(ecuMapData.map9.cells[g][3][0][2], 1000) << g; // outside the block
        EXPECT_EQ(ecuMapData.map9.cells[g][2][0][0], 1000) << g; // another level
    }
}

TEST_F(EditMap, InterpolateAndResetThroughTheDialog) {
    // Matrix 0 of map 1, with X breakpoints 1000, 2000 and 3000 under its first three columns.
    auto& m = ecuMapData.map1.cells[0];
    m[0][0] = 1000;
    m[0][2] = 3000;
    for (int i = 0; i < 3; ++i)
        ecuMapData.map1.x[i] = static_cast<std::int16_t>(1000 * (i + 1));
    ASSERT_TRUE(ScatterMp1Panel());
    Open({2, 1, 1, 3});
    // Row interpolation fills the middle cell from the block's ends by breakpoint position:
    // halfway between 1000 and 3000 is 2000.
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::RBinterpRow), 0);
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBapply), 0);
    EXPECT_TRUE(mapValContext.done);
    EXPECT_EQ(m[0][1], 2000);
    ASSERT_GE(RemovePopup(0), 0);
    Open({2, 1, 1, 3});
    // Reset sets the block's cells to 0.
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::RBreset), 0);
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::CBapply), 0);
    EXPECT_EQ(m[0][0], 0);
    EXPECT_EQ(m[0][1], 0);
}

} // namespace

namespace {

// Copy needs several matrices: a dialog left on Copy turns to percent-add once the map shows one matrix.
TEST_F(EditMap, CopyBecomesPercentAddOnASingleMatrixMap) {
    ShowMap(5);
    ASSERT_TRUE(ScatterMp1Panel());
    Open({2, 1, 1, 1});
    ASSERT_EQ(uitest::Click(hMpvPanel, MAPVAL::RBcopy), 0);
    ASSERT_EQ(GetMapValMode(), MAPVAL::RBcopy);
    // Map 5 now has one matrix, and SetupMapValDialog(false) prepares the open dialog again for
    // it.
    SetSingle(5, true);
    ASSERT_TRUE(SetupMapValDialog(false));
    // Copy is no longer offered, so the mode falls back to percent-add and the Copy radio is
    // hidden.
    EXPECT_EQ(GetMapValMode(), MAPVAL::RBpercAdd);
    EXPECT_EQ(Attr(MAPVAL::RBcopy, ATTR_VISIBLE), 0);
    ASSERT_GE(RemovePopup(0), 0);
}

} // namespace
