/*
 * Provides the fixture behind the table-page tests. The suite loads the main window and creates
 * the five pages once. Each test then rebuilds the parameter and map images from defaults, sets
 * the configuration bytes the pages follow, scatters the images onto the pages and picks the first
 * cylinder on the two cylinder rings as a user would. The helpers read or write cells and
 * attributes, and report failures through gtest.
 */
#include "pagefixture.h"

#include "mainwindow.h"
#include "orvane/core/logic/com.h"
#include "orvane/tables/tables.h"
#include "orvane/ui/screen.h"
#include "platform/ui/uitest.h"

#include <cstring>
#include <memory>

void TablePages::SetUpTestSuite() {
    LoadMainWindowOnce();
    // A positive handle means an earlier suite already created the pages, so they are created once
    // per process.
    if (hIj1Panel > 0) return;
    ASSERT_GE(DisplayPanel(hMainPanel), 0);
    ASSERT_TRUE(InitIj1Panel(hMainPanel) && InitIj2Panel(hMainPanel) && InitAdvPanel(hMainPanel) &&
                InitLn1Panel(hMainPanel) && InitLn2Panel(hMainPanel))
        << GetLastLoadError();
}

void TablePages::SetUp() {
    // The && chain above stops at its first failure, so a positive Ln2 handle shows that every
    // page was created.
    ASSERT_GT(hLn2Panel, 0);
    // Zeroing first lets each Init*Data call lay its defaults over a clean image, with nothing
    // left from an earlier test.
    std::memset(&ecuParData, 0, sizeof ecuParData);
    std::memset(&ecuMapData, 0, sizeof ecuMapData);
    InitInjData();
    InitIj2Data();
    InitAdvData();
    InitLn1Data();
    InitLn2Data();
    // These settings are written before the scatter so the pages are drawn for them.
    Cylinders() = 4;
    MaxRtcSteps() = 255;
    StepperType() = 1;
    ExtDbw() = 1;
    AnalogType() = 1;
    InjectionKind() = 1;
    for (bool (*scatter)() :
         {ScatterIj1Panel, ScatterIj2Panel, ScatterAdvPanel, ScatterLn1Panel, ScatterLn2Panel})
        ASSERT_TRUE(scatter());
    // The cylinder shown is the pages' own state: every test starts on the first, chosen as a user would.
    for (const auto& [panel, ring] :
         {std::pair{hIj1Panel, INJ1::RINGcylUser}, std::pair{hAdvPanel, ADV::RINGcylUser}}) {
        Show(panel);
        ASSERT_EQ(uitest::SetValueAsUser(panel, ring, 0.0), 0);
        HidePanel(panel);
    }
}

void TablePages::TearDown() {
    RemovePopup(1);
    CloseComPort();
    for (int panel : {hIj1Panel, hIj2Panel, hAdvPanel, hLn1Panel, hLn2Panel})
        HidePanel(panel);
}

void TablePages::Show(int panel) {
    for (int page : {hIj1Panel, hIj2Panel, hAdvPanel, hLn1Panel, hLn2Panel})
        if (page != panel) HidePanel(page);
    ASSERT_GE(DisplayPanel(panel), 0);
}

double TablePages::Cell(int panel, int control, Point cell) {
    double v = 0;
    // A value-returning helper cannot use ASSERT; on failure it reports, returns 0 and the test
    // goes on.
    EXPECT_GE(GetTableCellVal(panel, control, cell, &v), 0);
    return v;
}

void TablePages::SetCell(int panel, int control, Point cell, double value) {
    ASSERT_GE(SetTableCellVal(panel, control, cell, value), 0);
}

int TablePages::CellAttr(int panel, int control, Point cell, int attribute) {
    int v = 0;
    EXPECT_GE(GetTableCellAttribute(panel, control, cell, attribute, &v), 0);
    return v;
}

int TablePages::CtrlAttr(int panel, int control, int attribute) {
    int v = 0;
    EXPECT_GE(GetCtrlAttribute(panel, control, attribute, &v), 0);
    return v;
}

void TablePages::CheckTypedRanges(int panel, bool (*gather)(), Image image,
                                  std::span<const RangeCase> cases) {
    Show(panel);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << c.table << " row " << c.low.y);
        // Both typed values lie outside the range, so the gathered image must hold the range's
        // ends.
        ASSERT_EQ(uitest::EditTableCell(panel, c.table, c.low, c.below), 0);
        ASSERT_EQ(uitest::EditTableCell(panel, c.table, c.high, c.above), 0);
        ASSERT_TRUE(gather());
        EXPECT_EQ(ReadField(image, c.lowField, Raw::I16), c.lowStored);
        EXPECT_EQ(ReadField(image, c.highField, Raw::I16), c.highStored);
    }
}

SimLink& TablePages::Connect() {
    return AttachSimLink(ecu);
}
