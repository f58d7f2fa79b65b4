/*
 * Tests for the current-map routines, which read the globals idCurMap and aCurMatSel on every call
 * to choose the map and the matrix that is current. ChangeCurMapCells edits cells of that matrix
 * and GetCurMapInfo reports it with its Z breakpoints and scale. AlignMapMatrixes copies matrix 0
 * over the matrices in use and reports progress. AlignCurMapZBreakpoints and FixCurMapBreakpoints
 * work on the breakpoint axes, and AllMatrixIndexes lists the matrices an edit for all writes.
 * Each test sets the globals first, so a selector change between two calls makes the second call
 * address another matrix.
 */
#include "mapfixture.h"

#include <utility>
#include <vector>

namespace {

using CurMap = MapImages;

// GetCurMapInfo is asked again on every call, so the reference follows any later change of
// idCurMap or of a selector byte.
MapMatrix& Current() {
    CurMapInfo info;
    EXPECT_TRUE(GetCurMapInfo(&info));
    return *info.matrix;
}

TEST_F(CurMap, CellArithmetic) {
    struct Case {
        int id;
        std::int16_t before;
        double add, factor;
        std::int16_t after;
    };
    // The factor multiplies when it is not 0. With factor 0 the addend is added, or the cell
    // becomes 0 if there is no addend. Map 5 example: 1500 x 1.5 = 2250, which is held at 2000.
    const Case cases[] = {
        {5, 1000, 0, 1.5, 1500},   // multiply
        {5, 1500, 0, 1.5, 2000},   // clamped to the map's 2 (x1000)
        {5, 333, 0, 1.5, 499},     // 499.5 cut toward zero
        {6, 100, 0, 1.5, 100},     // add-only map: the factor means nothing
        {1, 2000, 5, 0, 2005},     // factor 0 with an addend adds raw steps
        {1, 2000, 0, 0, 0},        // factor 0 without an addend gives 0
        {1, 2000, 5, 2, 4000},     // a factor other than 0 multiplies, the addend is not used
        {3, 0, -7200.7, 0, -7200}, // clamped before the cut
        {3, 0, -3.9, 0, -3},       // cut toward zero
        {3, 7100, 250, 0, 7200},   {13, 0, -5, 0, 0},
    };
    for (const Case& c : cases) {
        idCurMap = static_cast<std::uint8_t>(c.id);
        Current()[4][7] = c.before;
        // Column comes first and row second, while the matrix is indexed row first: (7, 4)
        // addresses Current()[4][7].
        ASSERT_TRUE(ChangeCurMapCells(7, 4, c.add, c.factor, false, false, false)) << "map " << c.id;
        EXPECT_EQ(Current()[4][7], c.after) << "map " << c.id << " from " << c.before;
    }
}

TEST_F(CurMap, WholeRowsColumnsAndMatrixOfTheCurrentMatrixOnly) {
    idCurMap = 5;
    aCurMatSel[kSelMap5Gear] = 2;
    // -1 for both column and row means the whole matrix. Only gear 2's matrix is current, so the
    // other gears keep 1000.
    ASSERT_TRUE(ChangeCurMapCells(-1, -1, 0, 1.5, false, false, false));
    for (int g = 0; g < kMapGears; ++g)
        EXPECT_EQ(Block(5).cells[g][19][31], g == 2 ? 1500 : 1000) << "gear " << g;
    // A column with row -1 covers that whole column. Column 4 beside it keeps the 1500 from the
    // step before.
    ASSERT_TRUE(ChangeCurMapCells(3, -1, 0, 0, false, false, false));
    EXPECT_EQ(Current()[0][3], 0);
    EXPECT_EQ(Current()[19][3], 0);
    EXPECT_EQ(Current()[0][4], 1500);
    ASSERT_TRUE(ChangeCurMapCells(-1, 19, 0, 0, false, false, false));
    EXPECT_EQ(Current()[19][31], 0);
    EXPECT_EQ(Current()[18][31], 1500);
}

TEST_F(CurMap, RestoreFromTheReference) {
    idCurMap = 4;
    RefBlock(4).cells[0][2][3] = 1777;
    RefBlock(4).x[5] = 300;
    RefBlock(4).y[6] = 40;
    Current()[2][4] = 999;
    // The two true flags take the cell and the X breakpoints from the reference, and Y stays
    // untouched. The cell gets 1777 rather than the 0 that factor 0 would give.
    ASSERT_TRUE(ChangeCurMapCells(3, 2, 0, 0, true, true, false));
    EXPECT_EQ(Current()[2][3], 1777);
    EXPECT_EQ(Current()[2][4], 999); // only the addressed cell
    EXPECT_EQ(Block(4).x[5], 300);
    EXPECT_EQ(Block(4).y[6], 0); // Y not asked for
}

TEST_F(CurMap, OutOfRangeAddressChangesNothing) {
    idCurMap = 1;
    // The matrix has 32 columns and 20 rows, so 32 and 20 lie one past the end. -2 lies below the
    // -1 that means a whole line. Each call returns false.
    for (const auto& [col, row] : std::vector<std::pair<int, int>>{{32, 0}, {-2, 0}, {0, 20}, {0, -2}}) {
        EXPECT_FALSE(ChangeCurMapCells(col, row, 0, 0, false, true, true));
    }
    EXPECT_EQ(Current()[0][0], 0);
}

// While the single-matrix bit is set the first matrix is the one shown and edited, whatever is selected.
TEST_F(CurMap, SingleMatrixEditsTheFirstMatrix) {
    struct Case {
        int id;
        int selector, level;
        int index; // the matrix edited
    };
    // Maps 9 and 10 have a level selector, so the matrix edited is the level, 4 or 1, whatever
    // gear is selected. The other maps fall to matrix 0.
    const Case cases[] = {{1, 3, 0, 0}, {5, 4, 0, 0}, {17, 5, 0, 0}, {9, 2, 4, 4}, {10, 5, 1, 1}};
    Cylinders() = 4;
    for (const Case& c : cases) {
        idCurMap = static_cast<std::uint8_t>(c.id);
        const MapDesc& d = *CurMapDesc();
        aCurMatSel[d.selector] = static_cast<std::uint8_t>(c.selector);
        if (d.levelSelector != kNoSel) aCurMatSel[d.levelSelector] = static_cast<std::uint8_t>(c.level);
        SetSingle(c.id, true);
        EXPECT_EQ(&Current(), &Block(c.id).cells[c.index]) << "map " << c.id;
        EXPECT_EQ(CurMatrixNumber(d), 1) << "map " << c.id;
        SetSingle(c.id, false);
        EXPECT_NE(&Current(), &Block(c.id).cells[c.index]) << "map " << c.id;
    }
}

// A selector past the matrices in use lands on the last of them. With 9 cylinders only 4 are
// stored, so selector 7 gives matrix 3. One cylinder gives matrix 0, and map 14's selector 200
// gives matrix 5.
TEST_F(CurMap, SelectorsBeyondTheirCountStayInsideTheBlock) {
    idCurMap = 2;
    Cylinders() = 9;
    aCurMatSel[kSelMap2Cyl] = 7;
    EXPECT_EQ(&Current(), &Block(2).cells[3]);
    Cylinders() = 1;
    EXPECT_EQ(&Current(), &Block(2).cells[0]);
    idCurMap = 14;
    aCurMatSel[kSelMap14Gear] = 200;
    EXPECT_EQ(&Current(), &Block(14).cells[5]);
}

// z points at the selected gear's breakpoint row. Map 15 has no Z axis and gets null pointers, and
// map 8 is reported single with scale 10.
TEST_F(CurMap, CurrentZBreakpointsAreTheCurrentGears) {
    idCurMap = 10;
    aCurMatSel[kSelMap10Gear] = 3;
    CurMapInfo info;
    ASSERT_TRUE(GetCurMapInfo(&info));
    EXPECT_EQ(info.z, Block(10).z[3]);
    EXPECT_EQ(info.refZ, RefBlock(10).z[3]);
    EXPECT_EQ(info.single, 0);
    idCurMap = 15;
    ASSERT_TRUE(GetCurMapInfo(&info));
    EXPECT_EQ(info.z, nullptr);
    EXPECT_EQ(info.refZ, nullptr);
    idCurMap = 8;
    ASSERT_TRUE(GetCurMapInfo(&info));
    EXPECT_EQ(info.single, 1);
    EXPECT_EQ(info.valScale, 10);
}

// Filled by RecordProgress, which is handed to AlignMapMatrixes as its callback. The tests clear
// it before each alignment.
std::vector<std::pair<unsigned, unsigned>> progressSeen;
void RecordProgress(unsigned done, unsigned total) {
    progressSeen.emplace_back(done, total);
}

TEST_F(CurMap, AlignmentCopiesTheFirstMatrixOverThoseInUse) {
    struct Case {
        int id;
        std::uint8_t cylinders;
        int copies; // matrices that take matrix 0 (unit: a matrix, or the six levels of a gear)
        int unit;
        int stored;
    };
    // Case {1, 3, 2, 1, 4}: with 3 cylinders, matrices 1 and 2 take matrix 0's 100 and matrix 3
    // keeps 103. Map 9 copies in units of 6 levels, so matrices 6 to 35 get 100 + m % 6.
    const Case cases[] = {{1, 3, 2, 1, 4}, {1, 1, 0, 1, 4}, {1, 0, 0, 1, 4},
                          {2, 9, 3, 1, 4}, {5, 0, 5, 1, 6}, {9, 0, 5, 6, 36}};
    for (const Case& c : cases) {
        // SetUp is called again so that each case starts from the fixture's fresh image.
        SetUp();
        Cylinders() = c.cylinders;
        MapBlock b = Block(c.id);
        for (int m = 0; m < b.matrices; ++m)
            b.cells[m][0][0] = static_cast<std::int16_t>(100 + m);
        const int next = c.id == 1   ? 2
                         : c.id == 2 ? 3
                         : c.id == 5 ? 6
                                     : 10; // the block that follows in the image
        // A marker in the following block shows that the copy stays inside its own block.
        Block(next).cells[0][0][0] = 4321;
        progressSeen.clear();
        AlignMapMatrixes(static_cast<std::uint8_t>(c.id), RecordProgress);
        for (int m = 0; m < c.stored; ++m) {
            const bool copied = m >= c.unit && m < c.unit * (c.copies + 1);
            EXPECT_EQ(b.cells[m][0][0], copied ? 100 + m % c.unit : 100 + m)
                << "map " << c.id << " matrix " << m;
        }
        EXPECT_EQ(Block(next).cells[0][0][0], 4321);
        // One matrix is 20 x 32 int16 cells, which is 1280 bytes. There is one call before the
        // copies, one after each copy and a closing (0, 0), which makes copies + 2 calls.
        const unsigned bytes = 1280u * c.unit;
        ASSERT_EQ(progressSeen.size(), static_cast<std::size_t>(c.copies + 2)) << "map " << c.id;
        EXPECT_EQ(progressSeen.front(), std::make_pair(0u, bytes * c.copies));
        EXPECT_EQ(progressSeen.back(), std::make_pair(0u, 0u));
        if (c.copies > 0) {
            EXPECT_EQ(progressSeen[1], std::make_pair(bytes, bytes * c.copies));
        }
    }
}

// Maps 3 and 0 hold one matrix and make no progress call at all.
TEST_F(CurMap, AlignmentOfMapsWithOneMatrixDoesNothing) {
    progressSeen.clear();
    AlignMapMatrixes(3, RecordProgress);
    AlignMapMatrixes(0, RecordProgress);
    EXPECT_TRUE(progressSeen.empty());
}

TEST_F(CurMap, ZAlignmentCopiesGearZero) {
    MapBlock b = Block(9);
    for (int g = 0; g < kMapGears; ++g)
        for (int l = 0; l < kMapLevels; ++l)
            b.z[g][l] = static_cast<std::int16_t>(g * 10 + l);
    // Every gear's Z row becomes a copy of gear 0's, so z[g][l] ends as l.
    AlignCurMapZBreakpoints(9);
    for (int g = 1; g < kMapGears; ++g)
        for (int l = 0; l < kMapLevels; ++l)
            EXPECT_EQ(b.z[g][l], l);
    AlignCurMapZBreakpoints(5); // no Z axis: nothing
}

TEST_F(CurMap, BreakpointRepair) {
    idCurMap = 9;
    aCurMatSel[kSelMap9Gear] = 1;
    MapBlock b = Block(9);
    const std::int16_t x[] = {0, 500, 400, 600};
    std::copy(std::begin(x), std::end(x), b.x);
    std::fill_n(b.x + 4, kMapCols - 4, std::int16_t{600});
    b.x[kMapCols - 1] = 100; // the last breakpoints of each axis fall too
    b.y[3] = -5;             // below its predecessor 0
    b.y[kMapRows - 1] = -20;
    b.z[1][2] = -100;
    b.z[1][kMapLevels - 1] = -1;
    b.z[0][2] = -100; // another gear: not repaired
    // A breakpoint below its predecessor is raised to it, so x[2] goes from 400 to 500. Only the
    // selected gear 1 has its Z row repaired. The second call finds nothing left and returns
    // false.
    EXPECT_TRUE(FixCurMapBreakpoints());
    EXPECT_EQ(b.x[2], 500);
    EXPECT_EQ(b.x[3], 600);
    EXPECT_EQ(b.x[kMapCols - 1], 600);
    EXPECT_EQ(b.y[3], 0);
    EXPECT_EQ(b.y[kMapRows - 1], 0);
    EXPECT_EQ(b.z[1][2], 0);
    EXPECT_EQ(b.z[1][kMapLevels - 1], 0);
    EXPECT_EQ(b.z[0][2], -100);
    EXPECT_FALSE(FixCurMapBreakpoints());
}

TEST_F(CurMap, MatricesWrittenForAllAndCopy) {
    struct Case {
        int id;
        std::uint8_t cylinders;
        int level;
        std::vector<int> matrices;
    };
    const std::vector<Case> cases = {
        {1, 3, 0, {0, 1, 2}}, {2, 9, 0, {0, 1, 2, 3}},       {2, 0, 0, {0}},
        {3, 4, 0, {0}},       {5, 4, 0, {0, 1, 2, 3, 4, 5}}, {10, 4, 2, {2, 8, 14, 20, 26, 32}},
    };
    for (const Case& c : cases) {
        Cylinders() = c.cylinders;
        idCurMap = static_cast<std::uint8_t>(c.id);
        if (c.id == 10) aCurMatSel[kSelMap10Level] = static_cast<std::uint8_t>(c.level);
        MatrixList list;
        // Map 10 with level 2 and six levels per gear lists one matrix per gear at a stride of 6:
        // 2, 8 and so on up to 32. Map 2 with 0 cylinders lists matrix 0 alone.
        const int n = AllMatrixIndexes(*FindMapDesc(c.id), list);
        EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + n), c.matrices) << "map " << c.id;
    }
}

} // namespace
