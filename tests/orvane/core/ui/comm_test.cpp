// The connect toggle on the main window: connection, version text, the incompatible-firmware message, the
// connection light and the watchdog, against scripted ECUs, the in-process simulator and the ecusim
// program, all found where the program looks for the USB adapter.
#include "ecusim/ecu.h"
#include "mainwindow.h"
#include "orvane/core/logic/com.h"
#include "orvane/core/ui/comport.h"
#include "orvane/core/ui/connect.h"
#include "orvane/core/ui/mainwin.h"
#include "orvane/core/ui/settings.h"
#include "orvane/ui/screen.h"
#include "platform/sys/bytelink.h"
#include "platform/ui/popup_script.h"
#include "platform/ui/uitest.h"
#include "platform/ui/userint.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

Bytes Frame(std::uint8_t cmd, const Bytes& data) {
    return ecusim::EncodeFrame(cmd, data);
}

FakeEcu::Respond Simulator(ecusim::EcuSim& sim) {
    return [&sim](const ecusim::Frame& f) { return sim.Feed(Frame(f.cmd, f.data)); };
}

// "abc" as the login keys of the protection button: key bytes at the even places.
void LogInAsAbc() {
    SetProtectKeys(std::array<std::uint8_t, kPasswordLength>{0xC2, 0xC4, 0xC6}, false);
}

class CommOnOffTest : public testing::Test {
  protected:
    // Runs once for the whole suite, so every test shares the one main window that is loaded and
    // shown here.
    static void SetUpTestSuite() {
        LoadMainWindowOnce();
        DisplayPanel(hMainPanel);
    }

    // A 0.1 s timeout makes the cases with a silent ECU fail fast; resetting the port, the port
    // list, the protection keys and fwVariant starts each test unconnected and unprotected,
    // whatever the test before it left.
    void SetUp() override {
        secTimeOut = 0.1;
        SetCurPanel(hMainPanel);
        SetSettingsPort(0);
        InitPortList();
        ClearProtectKeys();
        fwVariant = 0;
    }

    // Closing the port here lets the next test's first Toggle open the link again. The test also
    // fails if any scripted popup answer was never used.
    void TearDown() override {
        CloseComPort();
        secTimeOut = savedTimeOut_;
        EXPECT_TRUE(popups.AllExpected()) << popups.Report();
    }

    // The click must report 0. The firing of the global timer must report 1, as these assertions
    // require.
    static void Toggle() { ASSERT_EQ(uitest::Click(hMainPanel, MAIN::TBcom), 0); }
    static void Tick() { ASSERT_EQ(uitest::FireTimer(hMainPanel, MAIN::TIMglobal), 1); }
    static std::string Text(int control) {
        char text[300] = "";
        GetCtrlVal(hMainPanel, control, text);
        return text;
    }
    // The connection light is the toggle's on-colour, so the light reads this attribute rather
    // than a separate control.
    static int Light() {
        int color = 0;
        GetCtrlAttribute(hMainPanel, MAIN::TBcom, ATTR_ON_COLOR, &color);
        return color;
    }

    const RuntimeDir runtime;
    ScriptedPopups popups;

  private:
    // This is initialised when the fixture is constructed, before SetUp lowers secTimeOut, so
    // TearDown puts back the value from before the test.
    double savedTimeOut_ = secTimeOut;
};

} // namespace

TEST_F(CommOnOffTest, PortListOffersTheAdapterEvenForAnUnknownPort) {
    // An unset port (0), the adapter (-1) and a port number the list does not hold (7) each select
    // list index 0.
    for (const std::int16_t port : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{7}}) {
        cfg.port = port;
        InitPortList();
        int index = -1;
        EXPECT_EQ(GetCtrlIndex(hMainPanel, MAIN::RINGport, &index), 0);
        EXPECT_EQ(index, 0) << "port " << port;
    }
}

TEST_F(CommOnOffTest, ConnectsReadsTheVersionAndDisconnects) {
    ecusim::EcuSim sim;
    // The FakeEcu listens on the path where the program looks for the adapter, so a successful
    // connect leaves cfg.port at -1.
    const FakeEcu ecu(Simulator(sim), SimulatorSocketPath());
    Toggle();
    ASSERT_EQ(isComOpen, 1);
    EXPECT_EQ(cfg.port, -1);
    EXPECT_EQ(Text(MAIN::TMversion), sim.model.versionText);
    // The light only turns green after a timer tick once the link is open.
    Tick();
    EXPECT_EQ(Light(), VAL_GREEN);
    Toggle();
    EXPECT_EQ(isComOpen, 0);
}

TEST_F(CommOnOffTest, ProtectedEcuShowsRedUntilTheRightKeysArrive) {
    // This simulator is built with a password, so it reports itself as protected until matching
    // keys arrive.
    ecusim::EcuSim sim({"abc"});
    const FakeEcu ecu(Simulator(sim), SimulatorSocketPath());
    Toggle();
    ASSERT_EQ(isComOpen, 1);
    Tick();
    EXPECT_EQ(fEcuProtected, 1);
    EXPECT_EQ(Light(), VAL_RED);
    LogInAsAbc();
    Tick();
    EXPECT_EQ(fEcuProtected, 0);
    EXPECT_EQ(Light(), VAL_GREEN);
}

TEST_F(CommOnOffTest, NoVersionReplyLeavesTheLinkClosedWithoutMessage) {
    // An empty reply means the ECU never answers, so the version request times out after
    // secTimeOut.
    const FakeEcu ecu([](const ecusim::Frame&) { return Bytes{}; }, SimulatorSocketPath());
    SetCtrlVal(hMainPanel, MAIN::TBcom, 0); // off, as the closed link shows it: the click turns it on
    Toggle();
    EXPECT_EQ(isComOpen, 0);
    EXPECT_EQ(Text(MAIN::TMversion), ">Connection?<");
    Tick();
    int toggle = -1;
    GetCtrlVal(hMainPanel, MAIN::TBcom, &toggle);
    EXPECT_EQ(toggle, 0) << "the next tick shows the toggle off again";
}

TEST_F(CommOnOffTest, NothingToConnectToLeavesThePortReset) {
    // With no FakeEcu on the socket, asking for the adapter fails, and cfg.port is put back to 0.
    cfg.port = -1;
    Toggle();
    EXPECT_EQ(isComOpen, 0);
    EXPECT_EQ(cfg.port, 0);
    EXPECT_EQ(Text(MAIN::TMversion), ">Connection?<");
}

TEST_F(CommOnOffTest, IncompatibleFirmwareIsReported) {
    struct Case {
        Bytes ping;
        const char* message;
    };
    const Case cases[] = {
        {{0x01, 0x0D, 'T', '4', '8', '4', 0, 0, 0, 0, 3, 0},
         "The ECU firmware version (T484 9.9 - KQ9)\nis incompatible with this monitor."},
        {{0x01, 0x0D, 'T', '4', '8', '5', 0, 0, 0, 0, 0, 0},
         "The ECU firmware version (T484 9.9)\nis incompatible with this monitor."},
    };
    for (const Case& c : cases) {
        // Each case gets its own FakeEcu, which is destroyed at the end of the iteration before
        // the next one binds the same path.
        const FakeEcu ecu(
            [&c](const ecusim::Frame& f) {
                // Command 0x01 is answered with the version text. Any other command is answered
                // with the case's bytes, re-sent under the command that asked for them.
                return f.cmd == 0x01 ? Frame(0x01, {'T', '4', '8', '4', ' ', '9', '.', '9'})
                                     : Frame(f.cmd, c.ping);
            },
            SimulatorSocketPath());
        fwVariant = 0;
        // The popup records build up across cases, so the count is taken first and exactly one new
        // message is expected.
        const std::size_t before = popups.Records().size();
        popups.ExpectMessage();
        Toggle();
        EXPECT_EQ(isComOpen, 0);
        ASSERT_EQ(popups.Records().size(), before + 1);
        EXPECT_EQ(popups.Records().back().title, "Failure ECU connect");
        EXPECT_EQ(popups.Records().back().text, c.message);
    }
}

TEST_F(CommOnOffTest, TuningEcuShowsTheMapUnderTuning) {
    ecusim::EcuSim sim;
    sim.model.tuning = true;
    const FakeEcu ecu(Simulator(sim), SimulatorSocketPath());
    Toggle();
    ASSERT_EQ(isComOpen, 1);
    EXPECT_EQ(Text(MAIN::TMecuMapName), "*Default mapping 1");
}

// A tuning ECU that does not name the map under tuning is not kept connected, and the mapping's shown name
// stays.
TEST_F(CommOnOffTest, TuningEcuThatDoesNotNameItsMapIsLeft) {
    ecusim::EcuSim sim;
    sim.model.tuning = true;
    const FakeEcu ecu(
        [&sim](const ecusim::Frame& f) { return f.cmd == 0x0E ? Bytes{} : sim.Feed(Frame(f.cmd, f.data)); },
        SimulatorSocketPath());
    ShowConfigName("track", 2);
    Toggle();
    EXPECT_EQ(isComOpen, 0);
    EXPECT_EQ(Text(MAIN::TMecuMapName), "track");
    // Clearing the name keeps "track" from showing in later tests.
    ShowConfigName("", 2);
}

TEST_F(CommOnOffTest, WatchdogClosesTheLinkOnTheSixthSilentTick) {
    ecusim::EcuSim sim;
    std::atomic<bool> answering{true};
    const FakeEcu ecu(
        [&](const ecusim::Frame& f) { return answering ? sim.Feed(Frame(f.cmd, f.data)) : Bytes{}; },
        SimulatorSocketPath());
    Toggle();
    ASSERT_EQ(isComOpen, 1);
    answering = false;
    // After answering stops, the first five ticks leave the link open, and only the sixth closes
    // it.
    for (int tick = 1; tick <= 5; ++tick) {
        Tick();
        EXPECT_EQ(isComOpen, 1) << "tick " << tick;
    }
    Tick();
    EXPECT_EQ(isComOpen, 0);
    Tick();
    EXPECT_EQ(Text(MAIN::TMversion), sim.model.versionText) << "the version text stays";
}

// Whether the program started as pid answers a version request at socket within bound: on a loaded
// machine (or under a sanitizer) it may take seconds to come up; false at once when it exited.
bool AnswersWithin(pid_t pid, const std::string& socket, std::chrono::seconds bound) {
    // This version request is sent again on every attempt, over a fresh link.
    const Bytes request = Frame(0x01, {});
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        // With WNOHANG, waitpid returns the pid only if the child has already exited, which reaps
        // it and ends the wait early.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
        if (const auto link = OpenSocketLink(socket.c_str(), 100);
            link && link->Write(request) == static_cast<int>(request.size())) {
            ecusim::FrameParser parser;
            std::uint8_t byte = 0;
            // Bytes are read one at a time into the parser until it yields a whole frame. A short
            // read or the deadline drops to the 20 ms pause and a new attempt.
            while (std::chrono::steady_clock::now() < end && link->Read(std::span(&byte, 1)) == 1) {
                parser.Push(std::span(&byte, 1));
                if (parser.Next()) return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The ecusim program, as a user runs it, on the socket where the program looks for the adapter.
TEST_F(CommOnOffTest, ConnectsToTheSimulatorProgram) {
    const std::string socket = SimulatorSocketPath();
    std::string program = ORVANE_ECUSIM_PATH;
    // posix_spawn takes non-const char*, so each argument lives in its own string whose buffer
    // stays valid through the spawn.
    std::string socketOption = "--socket", password = "--password", abc = "abc";
    std::string socketPath = socket;
    char* argv[] = {program.data(),  socketOption.data(), socketPath.data(),
                    password.data(), abc.data(),          nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // The toggle must not be clicked until the program is answering; a spawn that exits early
    // fails here rather than at the connect.
    ASSERT_TRUE(AnswersWithin(pid, socket, std::chrono::seconds(60))) << "the simulator program came up";

    Toggle();
    EXPECT_EQ(isComOpen, 1);
    EXPECT_EQ(Text(MAIN::TMversion), "ECUSIM T484 v1.13");
    // The program was started with --password abc, so it is protected until LogInAsAbc sends the
    // matching keys.
    EXPECT_EQ(fEcuProtected, 1);
    LogInAsAbc();
    Tick();
    EXPECT_EQ(fEcuProtected, 0);
    EXPECT_EQ(Light(), VAL_GREEN);
    Toggle();
    EXPECT_EQ(isComOpen, 0);

    ::kill(pid, SIGTERM);
    // This waitpid blocks until the child ends after SIGTERM; a clean shutdown must give exit
    // status 0.
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(socket)) << "the simulator removes its socket";
}
