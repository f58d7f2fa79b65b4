/*
 * Tests for the second configuration page: each one sets bytes in the parameter image (one test
 * also a map byte), fills the page with ScatterCg2Panel, then checks ring entries, dimmed controls
 * or the bytes GatherCg2Panel writes back. The drive-by-wire byte at 0x7B3 narrows the stepper and
 * gear-mode rings and decides whether blipping survives a gather. CAN ids are repaired in offset
 * order, and rings keep bytes they cannot show. A gather here always follows a scatter, so the
 * bytes read back are what the page controls held.
 */
#include "configfixture.h"
#include "orvane/config/catalogue.h"

namespace {

using namespace CONFIG2;

// With drive-by-wire on, stepper type 2 is not in the ring, so the gather writes 0 to 0x7AF.
TEST_F(ConfigTest, DriveByWireNarrowsTheStepperChoicesAndClearsBlipping) {
    WriteField(Image::Par, 0x7B3, Raw::U8, 1);
    SetParByte(0x7AF, 2);
    SetParByte(0x7C5, 1);
    ASSERT_TRUE(ScatterCg2Panel());
    EXPECT_EQ(RingLabels(hCg2Panel, RINGstepperType),
              (std::vector<std::string>{"Disable", "Engine Brake Control"}));
    ASSERT_TRUE(GatherCg2Panel());
    EXPECT_EQ(ParByte(0x7AF), 0);
    EXPECT_EQ(ParByte(0x7C5), 1) << "blipping stays while drive-by-wire is on";
    // With drive-by-wire off again, a fresh scatter and gather clears the blipping byte.
    WriteField(Image::Par, 0x7B3, Raw::U8, 0);
    ASSERT_TRUE(ScatterCg2Panel());
    ASSERT_TRUE(GatherCg2Panel());
    EXPECT_EQ(ParByte(0x7C5), 0);
}

// A stepper type chosen while the drive-by-wire was off, then the drive-by-wire switched on (page 4): back
// on page 2 the stepper types that need the idle-air actuator are reset to "Disable", the others stay.
TEST_F(ConfigTest, DriveByWireSwitchedOnResetsTheIdleActuatorStepperTypes) {
    // chosen is the stepper type picked with drive-by-wire off, kept the byte expected at 0x7AF
    // after switching it on, and shown the ring label then.
    struct Case {
        std::uint8_t chosen, kept;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, "Disable"},
        {1, 0, "Disable"}, // "Auxiliary Throttle"
        {2, 0, "Disable"}, // "Idling"
        {3, 0, "Disable"}, // "Idling HarleyDavidson"
        {4, 4, "Engine Brake Control"},
    };
    // Selects a tab starting from the given panel and checks that the expected page became
    // current: tab 1 is page 2 and tab 3 is page 4.
    const auto showPage = [](int from, int tab, int panel) {
        ASSERT_EQ(uitest::SelectTab(from, TPselectConfig, tab), 0);
        ASSERT_EQ(hCurPanel, panel);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.chosen});
        // Each case starts with drive-by-wire off, so all five stepper types are in the ring.
        SetParByte(0x7B3, 0);
        ASSERT_TRUE(ScatterAllPanels());
        uitest::Click(hMainPanel, MAIN::CBconfig);
        showPage(hCurPanel, 1, hCg2Panel);
        ASSERT_EQ(uitest::SetValueAsUser(hCg2Panel, RINGstepperType, c.chosen), 0);
        // A value set as the user reaches the image at once, with no gather in between.
        ASSERT_EQ(ParByte(0x7AF), c.chosen);
        showPage(hCg2Panel, 3, hCg4Panel);
        ASSERT_EQ(uitest::Click(hCg4Panel, CONFIG4::TBextDbw), 0);
        ASSERT_EQ(ParByte(0x7B3), 1);
        showPage(hCg4Panel, 1, hCg2Panel);
        // The reset happens just by showing page 2 again; no gather is called.
        EXPECT_EQ(ParByte(0x7AF), c.kept);
        int index = -1;
        char label[64] = "";
        GetCtrlIndex(hCg2Panel, RINGstepperType, &index);
        GetLabelFromIndex(hCg2Panel, RINGstepperType, index, label);
        EXPECT_STREQ(label, c.shown);
        // Clicking the info button moves off the configuration pages before the next case clicks
        // back in.
        uitest::Click(hMainPanel, MAIN::CBinfo);
    }
}

// Blipping by wire takes "Potentiometer Only" and "Force 1^ Gear" away: the ring lacks them and a stored
// one becomes "Standard"; the other modes stay.
TEST_F(ConfigTest, BlippingByWireTakesPotentiometerAndFirstGearAway) {
    SetParByte(0x7B3, 1);
    SetParByte(0x7C5, 1);
    // Analog type 0 together with blipping by wire gives the six-entry ring checked below.
    SetParByte(0x7B1, 0);
    ASSERT_TRUE(ScatterCg2Panel());
    EXPECT_EQ(RingLabels(hCg2Panel, RINGgearMode),
              (std::vector<std::string>{"Standard", "Engine-Wheel Ratio", "Force 2^ Gear", "Force 3^ Gear",
                                        "Force 4^ Gear", "Force 5^ Gear"}));
    struct Case {
        std::uint8_t stored, kept;
    };
    // Stored 1 and 3 are read back as 0, while 4 passes through unchanged.
    const Case cases[] = {{1, 0}, {3, 0}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.stored});
        SetParByte(0x7B0, c.stored);
        ASSERT_TRUE(ScatterCg2Panel());
        ASSERT_TRUE(GatherCg2Panel());
        EXPECT_EQ(ParByte(0x7B0), c.kept);
    }
}

// A gear mode the ring does not list (analog type 3 offers no "Standard") shows blank, the fill goes on
// and the read-back keeps the byte.
TEST_F(ConfigTest, UnlistedRingValueShowsBlankAndIsKept) {
    // With analog type 3, gear mode 0 has no ring entry.
    SetParByte(0x7B1, 3);
    SetParByte(0x7B0, 0);
    ASSERT_TRUE(ScatterCg2Panel());
    int index = 0;
    GetCtrlIndex(hCg2Panel, RINGgearMode, &index);
    EXPECT_EQ(index, -1);
    ASSERT_TRUE(GatherCg2Panel());
    // The gather leaves the byte alone because the ring has no selection.
    EXPECT_EQ(ParByte(0x7B0), 0);
}

TEST_F(ConfigTest, EqualCanIdsResetTheEarlierAndCodesAreRepaired) {
    ASSERT_TRUE(ScatterCg2Panel());
    // Lambda 2 at 0x798 now equals the id at 0x7A0, so the earlier offset gives way.
    SetCtrlVal(hCg2Panel, NUMidLambda2CAN, static_cast<double>(0x320)); // equal to Ext. Control 1
    SetCtrlVal(hCg2Panel, RINGgearMode, 9);
    SetCtrlVal(hCg2Panel, RINGscaleVelAntCan, 15);
    SetCtrlVal(hCg2Panel, NUMidlKp, 1.5);
    SetCtrlVal(hCg2Panel, NUMstepMinFast, 2.5);
    // The gear mode 9 and the scale 15 are out of range and are repaired. The expected 98304 is
    // 1.5 × 65536, and 25 is 2.5 × 10.
    ASSERT_TRUE(GatherCg2Panel());
    EXPECT_EQ(ParWord(0x798), 0x304) << "the lower offset takes its default";
    EXPECT_EQ(ParWord(0x7A0), 0x320);
    EXPECT_EQ(ParWord(0x7AA), 10);
    EXPECT_EQ(ParByte(0x7B0), 0);
    EXPECT_EQ(ReadField(Image::Par, 0x6A4, Raw::I32), 98304);
    EXPECT_EQ(ParWord(0x6B6), 25);
    // The CAN id boxes display in hex.
    EXPECT_EQ(CtrlAttr(hCg2Panel, NUMidLambda1CAN, ATTR_HEX_FORMAT), 1);
}

TEST_F(ConfigTest, AuxiliaryOutputRingCoversTwoBytes) {
    ASSERT_TRUE(ScatterCg2Panel());
    // Ring index 2 is stored across two bytes: 1 at 0x7B5 and 0 at 0x7B6.
    ASSERT_EQ(uitest::SetValueAsUser(hCg2Panel, RINGauxOut, 2), 0);
    ASSERT_TRUE(GatherCg2Panel());
    EXPECT_EQ(ParByte(0x7B5), 1);
    EXPECT_EQ(ParByte(0x7B6), 0);
}

// The ids are repaired one after the other in offset order, each against the others as they stand: an id
// reset to its default that a later id already holds makes that later one take its own default.
TEST_F(ConfigTest, CanIdResetToADefaultAlreadyTakenResetsTheLaterHolder) {
    ASSERT_TRUE(ScatterCg2Panel());
    ASSERT_EQ(uitest::SetValueAsUser(hCg2Panel, NUMidLambda1CAN, 0x400), 0);
    ASSERT_EQ(uitest::SetValueAsUser(hCg2Panel, NUMidLambda2CAN, 0x400), 0);
    ASSERT_EQ(uitest::SetValueAsUser(hCg2Panel, NUMidExtCor1CAN, 0x300), 0); // Lambda 1's default
    // Trace: Lambda 1 at 0x796 clashes with Lambda 2, so it takes its default 0x300. That value
    // now clashes with the id at 0x7A0, which takes its own default 0x320. Lambda 2 keeps 0x400.
    ASSERT_TRUE(GatherCg2Panel());
    EXPECT_EQ(ParWord(0x796), 0x300);
    EXPECT_EQ(ParWord(0x798), 0x400) << "no longer shared once the earlier is reset";
    EXPECT_EQ(ParWord(0x7A0), 0x320);
    EXPECT_EQ(Number(hCg2Panel, NUMidExtCor1CAN), 0x320) << "the page shows the repair";
}

} // namespace

namespace {

// What the stepper, drive-by-wire, rpm reference, analog inputs, front speed source, traction control and
// wheel leave the user to edit.
TEST_F(ConfigTest, Page2DimsWhatTheOtherSettingsMakeMeaningless) {
    struct Case {
        // The eight bytes are the inputs of a case. The bools that follow are the expected dimmed
        // states, then whether the torque toggle is visible, then the label of the minimum-period
        // box.
        std::uint8_t stepper, extDbw, rpmRef, analog, hall, traction, wheel, cam;
        // dimmed:
        bool minFast, slow, gains, speedRpm, rtcSteps, levelSteps, lambdaIds, frontSpeedId, tractionId,
            rpmRefId, extDbwId, frontGain, hallToggle, blipping, brakeText, auxText;
        bool torqueShown;
        const char* minFastLabel;
    };
    const Case cases[] = {
        {1,     0,     1,     1,     0,     1,    1,     0, //
         false, false, true,  false, false, true, false, false, false,
         true,  true,  false, false, true,  true, false, true,  "Fast Period [ms]"},
        {2,     0,    2,     3,     1,    0,    1,    0, //
         false, true, false, true,  true, true, true, true,  true,
         false, true, true,  false, true, true, true, false, "Min. Period [ms]"},
        {4,    1,     0,     2,    0,     1,     21,    0, // two revolutions with a cam sensor, no cam
         true, true,  false, true, false, false, false, false, false,
         true, false, false, true, false, false, true,  false, "Min. Period [ms]"},
        {3,    0,    0,     0,     0,    0,    21,    1, // the pneumatic cam frees the front-speed source
         true, true, false, true,  true, true, false, false, true,
         true, true, false, false, true, true, true,  false, "Min. Period [ms]"},
    };
    // The traction byte lives in the map image, so it is saved here and restored after the loop.
    const auto traction = ReadField(Image::Map, 0x2A138, Raw::U8);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stepper " << int{c.stepper} << " dbw " << int{c.extDbw});
        SetParByte(0x7AF, c.stepper);
        SetParByte(0x7B3, c.extDbw);
        SetParByte(0x7B2, c.rpmRef);
        SetParByte(0x7B1, c.analog);
        SetParByte(0x77F, c.hall);
        WriteField(Image::Map, 0x2A138, Raw::U8, c.traction);
        // Wheel 1 has no cam sensor and wheel 21 has one; together with the cam byte this decides
        // the front-speed and blipping cases.
        SetTwa(c.wheel);
        SetParByte(0x6F3, c.cam);
        ASSERT_TRUE(ScatterCg2Panel());
        EXPECT_EQ(Dimmed(hCg2Panel, NUMstepMinFast), c.minFast);
        for (int control : {NUMstepSlow, NUMstepFineTol, NUMstepRawTol})
            EXPECT_EQ(Dimmed(hCg2Panel, control), c.slow) << control;
        for (int control : {NUMidlKp, NUMidlKi, NUMidlKd})
            EXPECT_EQ(Dimmed(hCg2Panel, control), c.gains) << control;
        EXPECT_EQ(Dimmed(hCg2Panel, NUMsRpmAbsDiffVel), c.speedRpm);
        EXPECT_EQ(Dimmed(hCg2Panel, NUMsRpmMsErrDelay), c.speedRpm);
        EXPECT_EQ(Dimmed(hCg2Panel, RINGmaxRTCsteps), c.rtcSteps);
        EXPECT_EQ(Dimmed(hCg2Panel, RINGmaxLevelSWsteps), c.levelSteps);
        EXPECT_EQ(Dimmed(hCg2Panel, NUMidLambda1CAN), c.lambdaIds);
        EXPECT_EQ(Dimmed(hCg2Panel, NUMidLambda2CAN), c.lambdaIds);
        EXPECT_EQ(Dimmed(hCg2Panel, NUMidVelAntCAN), c.frontSpeedId);
        EXPECT_EQ(Dimmed(hCg2Panel, NUMidTcLevelCAN), c.tractionId);
        EXPECT_EQ(Dimmed(hCg2Panel, NUMidRpmReferenceCAN), c.rpmRefId);
        // The four external-correction ids stay editable in every case.
        for (int control : {NUMidExtCor1CAN, NUMidExtCor2CAN, NUMidExtCor3CAN, NUMidExtCor4CAN})
            EXPECT_FALSE(Dimmed(hCg2Panel, control)) << control;
        EXPECT_EQ(Dimmed(hCg2Panel, NUMidExtDbwCorCAN), c.extDbwId);
        EXPECT_EQ(Dimmed(hCg2Panel, RINGscaleVelAntCan), c.frontGain);
        EXPECT_EQ(Dimmed(hCg2Panel, TBvelAntByHall), c.hallToggle);
        EXPECT_EQ(Dimmed(hCg2Panel, TBenableBlipping), c.blipping);
        EXPECT_EQ(Dimmed(hCg2Panel, TMrpmReferenceEBC), c.brakeText);
        EXPECT_EQ(Dimmed(hCg2Panel, TMrpmReferenceAUXT), c.auxText);
        // The torque toggle is shown or hidden rather than dimmed.
        EXPECT_EQ(CtrlAttr(hCg2Panel, TBfarfAuxHiTorque, ATTR_VISIBLE) != 0, c.torqueShown);
        char label[64] = "";
        // Only stepper type 1 relabels this box "Fast Period [ms]".
        GetCtrlAttribute(hCg2Panel, NUMstepMinFast, ATTR_LABEL_TEXT, label);
        EXPECT_STREQ(label, c.minFastLabel);
    }
    // Restores the map byte so later tests see the fixture's traction setting.
    WriteField(Image::Map, 0x2A138, Raw::U8, traction);
}

} // namespace
