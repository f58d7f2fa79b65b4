// The "Protection" dialog: login keys in both layouts, password change, and the messages.
#include "orvanefixture.h"

#include "orvane/core/logic/ecucmds.h"
#include "orvane/core/ui/protect.h"

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Key bytes at even (CBprotect) or odd (logo) positions, the rest zero.
Bytes Keys(const Bytes& keyBytes, bool odd) {
    // Each key byte i goes to index 2*i, or 2*i+1 for the odd layout, and every other slot stays
    // zero. For example, {k0, k1} in the even layout gives k0, 0, k1, 0 and then zeros. Callers
    // pass at most fifteen bytes, since 2*i+1 must stay below 30.
    Bytes keys(30, 0);
    for (std::size_t i = 0; i < keyBytes.size(); ++i)
        keys[2 * i + (odd ? 1 : 0)] = keyBytes[i];
    return keys;
}

// Copies the 30-byte key array into a vector, so a test can compare it with Keys(...) in one
// EXPECT_EQ.
Bytes CurrentKeys() {
    return Bytes(aProtectKeys, aProtectKeys + 30);
}

// Every dialog test starts from an ECU model made with MakeEcuModel(""). A test that needs a
// protected ECU replaces it, as WrongPasswordKeepsTheLightRed does with "secret".
struct ProtectTest : OrvaneTest {
    void SetUp() override {
        OrvaneTest::SetUp();
        ecu.model = ecusim::MakeEcuModel("");
    }

    // Types text into the dialog and presses one of its buttons.
    static void Type(const char* text, int button) {
        // An ASSERT inside a void helper returns only from the helper, so after a failure here the
        // calling test keeps running.
        ASSERT_EQ(uitest::SetValueAsUser(hPwdPanel, PWD::STRpasswd, text), 0);
        ASSERT_EQ(uitest::Click(hPwdPanel, button), 0);
    }

    static void LogIn(const char* password) {
        // Opens the dialog from the main panel, then presses its first button. At the login step
        // that button is "Log in", as LabelsFollowTheStep shows.
        ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
        Type(password, PWD::CBsetPwdA);
    }

    // The logo's hot spot in panel pixels.
    static Point HotSpot() {
        const int left = CtrlAttr(hMainPanel, MAIN::PIClogo, ATTR_LEFT);
        const int top = CtrlAttr(hMainPanel, MAIN::PIClogo, ATTR_TOP);
        const int width = CtrlAttr(hMainPanel, MAIN::PIClogo, ATTR_WIDTH);
        const int height = CtrlAttr(hMainPanel, MAIN::PIClogo, ATTR_HEIGHT);
        // The hot spot sits at 92% of the logo's width and 85% of its height. Adding 0.5 before
        // truncation rounds to the nearest pixel: a 100 by 40 logo gives offsets 92 and 34.
        return {left + static_cast<int>(width * 0.92 + 0.5), top + static_cast<int>(height * 0.85 + 0.5)};
    }
};

} // namespace

TEST_F(ProtectTest, LoginKeysInBothLayouts) {
    // A login with no link open: the keys go into the even layout and the dialog closes.
    LogIn("abc");
    EXPECT_FALSE(uitest::IsPopupInstalled(hPwdPanel));
    EXPECT_EQ(CurrentKeys(), Keys({0xC2, 0xC4, 0xC6}, false));

    SimLink& link = ConnectSimulator();
    // The Ping after the login must go out, and its last byte is checked against a fixed value.
    ASSERT_TRUE(Ping());
    ASSERT_FALSE(link.requests.empty());
    EXPECT_EQ(link.requests.back().back(), 0x6D) << "the Ping frame's sum";

    const Point spot = HotSpot();
    // Ten pixels to the right is outside the window of fewer than five pixels tested below. The
    // offset (4, -4) on the next click is inside it on both axes.
    uitest::SendMouse(hMainPanel, MAIN::PIClogo, EVENT_RIGHT_DOUBLE_CLICK, spot.x + 10, spot.y);
    EXPECT_FALSE(uitest::IsPopupInstalled(hPwdPanel)) << "off the hot spot: nothing";
    uitest::SendMouse(hMainPanel, MAIN::PIClogo, EVENT_RIGHT_DOUBLE_CLICK, spot.x + 4, spot.y - 4);
    ASSERT_TRUE(uitest::IsPopupInstalled(hPwdPanel));
    EXPECT_EQ(CtrlAttr(hPwdPanel, PWD::CBsetPwdB, ATTR_VISIBLE), 0) << "login only from the logo";
    Type("abc", PWD::CBsetPwdA);
    // The same password typed through the logo gives the same key bytes, but in the odd layout.
    EXPECT_EQ(CurrentKeys(), Keys({0xC2, 0xC4, 0xC6}, true));
}

// The logo opens the login dialog only for a click less than 5 pixels from its hot spot on both axes.
TEST_F(ProtectTest, LogoHotSpotTakesClicksLessThanFivePixelsAway) {
    struct Case {
        int dx, dy;
        bool opens;
    };
    // Four clicks fall inside and four fall outside. Each outside click is exactly 5 pixels away
    // on an axis, so the bound is strict in every direction.
    const Case cases[] = {
        {0, 0, true},   {4, -4, true}, {-4, 4, true},  {5, 0, false},
        {-5, 0, false}, {0, 5, false}, {0, -5, false}, {5, 5, false},
    };
    const Point spot = HotSpot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.dx << ", " << c.dy << " from the hot spot");
        uitest::SendMouse(hMainPanel, MAIN::PIClogo, EVENT_RIGHT_DOUBLE_CLICK, spot.x + c.dx, spot.y + c.dy);
        EXPECT_EQ(uitest::IsPopupInstalled(hPwdPanel), c.opens);
        // Cancelling an opened dialog lets the next case start with no dialog installed.
        if (uitest::IsPopupInstalled(hPwdPanel)) uitest::Click(hPwdPanel, PWD::CBcancel);
    }
}

TEST_F(ProtectTest, PasswordTakenByteForByte) {
    // The literal is split because a hex escape takes in every hex digit after it. Written as one
    // piece, "\xC123" would be a single escape rather than 0xC1 followed by '2'. Sixteen
    // characters then fill all fifteen key pairs, the first pair taking two bytes.
    LogIn("\xC1"
          "23456789012345");
    // The key for the first byte 0xC1 is written out as a fixed value. The keys for the other
    // fourteen come from LoginKey itself.
    Bytes expected = {0x83};
    for (char c : std::string("23456789012345"))
        expected.push_back(LoginKey(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(CurrentKeys(), Keys(expected, false)) << "all fifteen pairs filled";
}

TEST_F(ProtectTest, MismatchedReEntrySendsNothing) {
    SimLink& link = ConnectSimulator();
    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    // Change is enabled here only because the link is open; the test at the end covers the closed
    // case.
    EXPECT_EQ(CtrlAttr(hPwdPanel, PWD::CBsetPwdB, ATTR_DIMMED), 0);
    // Pressing Change moves the dialog to the confirmation step. The dialog stays open, with
    // Change hidden and the first button now Confirm.
    Type("abc", PWD::CBsetPwdB);
    EXPECT_TRUE(uitest::IsPopupInstalled(hPwdPanel));
    EXPECT_EQ(CtrlAttr(hPwdPanel, PWD::CBsetPwdB, ATTR_VISIBLE), 0);
    // The message popup is announced before the action that shows it.
    popups.ExpectMessage();
    Type("abd", PWD::CBsetPwdA);
    ASSERT_EQ(popups.Records().size(), 1u);
    EXPECT_EQ(popups.Records()[0].title, "Error!");
    EXPECT_EQ(popups.Records()[0].text, "Typed passwords do not match...");
    EXPECT_TRUE(link.requests.empty());
    EXPECT_EQ(CurrentKeys(), Bytes(30, 0)) << "keys unchanged";
    EXPECT_FALSE(uitest::IsPopupInstalled(hPwdPanel));
    EXPECT_EQ(fPwdConfirm, 0);
}

TEST_F(ProtectTest, ChangeSendsTheNewPasswordAfterTheWarning) {
    SimLink& link = ConnectSimulator();
    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    Type("ab", PWD::CBsetPwdB);
    // The erase warning is answered Yes, so the change goes ahead.
    popups.AnswerConfirm(true);
    Type("ab", PWD::CBsetPwdA);
    ASSERT_FALSE(link.requests.empty());
    // The expected request holds the header bytes and "ab" as 0x61 0x62. It is zero-padded to 18
    // bytes and ends with one final byte. It must be the first request after connecting.
    Bytes expected = {0x55, 0x0F, 0x02, 0x61, 0x62};
    expected.resize(5 + 13, 0);
    expected.push_back(0xD4);
    EXPECT_EQ(link.requests.front(), expected);
    EXPECT_EQ(popups.Records().at(0).text, "All configurations will be erased...");
    EXPECT_EQ(fPwdConfirm, 0);
}

TEST_F(ProtectTest, OpeningAgainStartsAtTheLoginStep) {
    SimLink& link = ConnectSimulator();
    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    Type("ab", PWD::CBsetPwdB);
    ASSERT_EQ(fPwdConfirm, 1);
    RemovePopup(0); // the dialog went away by some other path, still confirming
    // The login must reset the dialog to the login step. Otherwise its first button would still
    // confirm a password change.
    LogIn("ab");
    EXPECT_EQ(fPwdConfirm, 0);
    // Index 2 is the byte that holds 0x02 in the change frame checked above.
    for (const Bytes& frame : link.requests)
        EXPECT_NE(frame[2], 0x02) << "a login never changes the password";
}

TEST_F(ProtectTest, EscapeCancelsTheDialog) {
    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    // SendKey returns 1 when the dialog consumed the key.
    EXPECT_EQ(uitest::SendKey(hPwdPanel, 0, VAL_ESC_VKEY), 1);
    EXPECT_FALSE(uitest::IsPopupInstalled(hPwdPanel));
}

// The password typed and Enter, as the user logs in: Enter presses the dialog's first button, "Log in" at
// the login step and "Confirm" while a change is confirmed; with the focus moved to another button, that
// button.
TEST_F(ProtectTest, EnterPressesLogInOrConfirm) {
    const auto typeAndEnter = [](const char* text, int focused) {
        ASSERT_EQ(uitest::SetValueAsUser(hPwdPanel, PWD::STRpasswd, text), 0);
        // The focus is set explicitly, because the button Enter presses depends on which control
        // has it.
        ASSERT_EQ(SetActiveCtrl(hPwdPanel, focused), 0);
        EXPECT_EQ(uitest::PressKey(hPwdPanel, focused, VAL_ENTER_VKEY), 1) << "consumed";
    };
    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    typeAndEnter("abc", PWD::STRpasswd);
    EXPECT_FALSE(uitest::IsPopupInstalled(hPwdPanel)) << "logged in";
    EXPECT_EQ(CurrentKeys(), Keys({0xC2, 0xC4, 0xC6}, false));

    ConnectSimulator();
    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    Type("ab", PWD::CBsetPwdB);
    // The warning is refused, so the only popup recorded is the warning itself. Its presence
    // proves Enter pressed Confirm.
    popups.AnswerConfirm(false);
    typeAndEnter("ab", PWD::STRpasswd);
    ASSERT_EQ(popups.Records().size(), 1u) << "Confirm pressed";
    EXPECT_EQ(popups.Records()[0].text, "All configurations will be erased...");
    EXPECT_FALSE(uitest::IsPopupInstalled(hPwdPanel));

    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    typeAndEnter("xyz", PWD::CBcancel); // the user tabbed to Cancel
    EXPECT_FALSE(uitest::IsPopupInstalled(hPwdPanel));
    EXPECT_EQ(CurrentKeys(), Keys({0xC2, 0xC4, 0xC6}, false)) << "cancelled: the keys of the last login";
}

TEST_F(ProtectTest, WrongPasswordKeepsTheLightRed) {
    ecu.model = ecusim::MakeEcuModel("secret");
    ConnectSimulator();
    Tick();
    // With the "secret" model the light turns red after a tick, because the link is open but the
    // ECU is protected.
    EXPECT_EQ(CtrlAttr(hMainPanel, MAIN::TBcom, ATTR_ON_COLOR), VAL_RED);
    popups.ExpectMessage();
    LogIn("wrong");
    ASSERT_EQ(popups.Records().size(), 1u);
    EXPECT_EQ(popups.Records()[0].title, "Protection");
    EXPECT_EQ(popups.Records()[0].text, "Invalid password!");
    // The light is read only after a tick, since the tests drive its color through Tick.
    Tick();
    EXPECT_EQ(CtrlAttr(hMainPanel, MAIN::TBcom, ATTR_ON_COLOR), VAL_RED);
    LogIn("secret");
    // Only the right password followed by a tick turns the light green.
    Tick();
    EXPECT_EQ(CtrlAttr(hMainPanel, MAIN::TBcom, ATTR_ON_COLOR), VAL_GREEN);
}

// A password change as the user meets it when something goes wrong: the link closed before or during the
// change, the warning refused, the login Ping after the change unanswered, and a slow ECU (the erase
// takes seconds) whose reply still counts.
TEST_F(ProtectTest, ChangeWhenTheLinkOrTheUserSaysNo) {
    struct Case {
        const char* what;
        bool warningYes;
        bool closeBeforeConfirm;
        bool dropPings;
        // The delay in seconds applied to the reply to the set-password command only.
        double replyDelay;
        bool passwordSent;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {"warning answered No", false, false, false, 0, false, nullptr},
        {"link closed before the confirmation", true, true, false, 0, false, "Some error occurred..."},
        {"Ping unanswered after the change", true, false, true, 0, true, "Some error occurred..."},
        {"ECU replies after 1.5 s", true, false, false, 1.5, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ecu.model = ecusim::MakeEcuModel("");
        SimLink& link = ConnectSimulator();
        ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
        Type("ab", PWD::CBsetPwdB);
        // The tamper captures link and c by reference; both outlive the Type call that triggers
        // it. It resets the delay on every request, so only the set-password reply is slowed.
        link.tamper = [&link, &c](const ecusim::Frame& request,
                                  std::optional<ecusim::Frame> reply) -> std::optional<ecusim::Frame> {
            link.replyDelay = request.cmd == CMD_SET_PASSWORD ? c.replyDelay : 0;
            return c.dropPings && request.cmd == CMD_PING ? std::nullopt : reply;
        };
        if (c.closeBeforeConfirm) CloseComPort();
        // A popup script local to the case checks only this case's popups. Report explains any
        // popup that was missing or unexpected.
        ScriptedPopups script;
        script.AnswerConfirm(c.warningYes);
        if (c.message != nullptr) script.ExpectMessage();
        Type("ab", PWD::CBsetPwdA);
        ASSERT_TRUE(script.AllExpected()) << script.Report();
        if (c.message != nullptr) {
            EXPECT_EQ(script.Records().back().title, "Protection");
            EXPECT_EQ(script.Records().back().text, c.message);
        }
        // The ECU model's password starts with 'a' only if the new "ab" reached the simulated ECU.
        // In the unanswered-Ping case it did, even though an error is shown.
        EXPECT_EQ(ecu.model.password[0] == 'a', c.passwordSent) << "the ECU took the new password";
        EXPECT_EQ(fPwdConfirm, 0);
        EXPECT_FALSE(uitest::IsPopupInstalled(hPwdPanel));
        // The link is closed so the next case connects afresh.
        if (isComOpen) CloseComPort();
    }
}

// What the dialog asks at each step: a login, the new password typed again after Change, and a login
// again when the dialog is opened after a change left half way.
TEST_F(ProtectTest, LabelsFollowTheStep) {
    const auto expectStep = [&](const char* prompt, const char* button) {
        EXPECT_EQ(CtrlLabel(hPwdPanel, PWD::STRpasswd), prompt);
        EXPECT_EQ(CtrlLabel(hPwdPanel, PWD::CBsetPwdA), button);
    };
    ConnectSimulator();
    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    {
        SCOPED_TRACE("opened");
        expectStep("Enter password:", "Log in");
        EXPECT_EQ(CtrlLabel(hPwdPanel, PWD::CBsetPwdB), "Change");
    }
    Type("ab", PWD::CBsetPwdB);
    {
        SCOPED_TRACE("after Change");
        expectStep("Re-enter password:", "Confirm");
    }
    // Cancelling during the confirmation step, then reopening, must bring back the login labels.
    uitest::Click(hPwdPanel, PWD::CBcancel);
    ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
    {
        SCOPED_TRACE("opened again");
        expectStep("Enter password:", "Log in");
    }
    uitest::Click(hPwdPanel, PWD::CBcancel);
}

TEST_F(ProtectTest, ChangeIsDimmedWhileTheLinkIsClosedAndTheFieldHasTheFocus) {
    // The sequence closed, open, closed checks that the Change button follows the link both ways,
    // including after a link has been closed.
    for (const bool open : {false, true, false}) {
        SCOPED_TRACE(open);
        if (open) ConnectSimulator();
        ASSERT_EQ(uitest::Click(hMainPanel, MAIN::CBprotect), 0);
        EXPECT_EQ(CtrlAttr(hPwdPanel, PWD::CBsetPwdB, ATTR_DIMMED), open ? 0 : 1);
        EXPECT_EQ(GetActiveCtrl(hPwdPanel), PWD::STRpasswd) << "typing goes to the password at once";
        SetActiveCtrl(hPwdPanel, PWD::CBcancel); // the user tabbed away before leaving
        uitest::Click(hPwdPanel, PWD::CBcancel);
        if (isComOpen) CloseComPort();
    }
}
