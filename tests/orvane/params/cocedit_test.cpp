// The CO-correction edit data: its file, its transfers to and from the ECU, the resets of the learned
// corrections, and its place in the exit question.
#include "bytes.h"
#include "orvanefixture.h"

#include "ecusim/commands.h"
#include "orvane/core/logic/images.h"
#include "orvane/core/ui/ecudata.h"
#include "orvane/core/ui/settings.h"
#include "orvane/params/cocedit.h"
#include "orvane/params/params.h"
#include "orvane/params/resets.h"
#include "platform/sys/textout.h"

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The ECU's copy of one CO-correction map, in its own (big-endian) order.
void PutEcuWord(ecusim::EcuModel& model, std::uint16_t area, std::size_t word, std::int16_t value) {
    // The word index is doubled to a byte offset into the area, and the value goes through
    // uint16_t so that a negative value is stored as its two's complement: -5 is written as 0xFF,
    // 0xFB.
    ecusim::PutBE16(ecusim::AreaBytes(model, area).data() + 2 * word, static_cast<std::uint16_t>(value));
}

// The 160 words ahead of the first x breakpoint are the 10 rows of 16 cells, which the tests read
// back at word 16 * j + i.
constexpr std::size_t kXWord = 160; // first x breakpoint of an ExtMiniMap, in words
// 176 is 160 plus the 16 x breakpoints, so the ten y breakpoints follow the x axis directly.
constexpr std::size_t kYWord = 176;

// Each test gets its own directory under the test temp dir, no remembered file name, a fresh edit
// record and edit mode on.
struct CocEditTest : OrvaneTest {
    void SetUp() override {
        OrvaneTest::SetUp();
        // The process id in the directory name gives each test process its own directory.
        dir = fs::path(testing::TempDir()) / ("ced" + std::to_string(getpid()));
        fs::create_directories(dir);
        // With the remembered name empty, the store dialog proposes the "*.ced" pattern, as the
        // second test expects.
        cfg.cocFile[0] = '\0';
        InitCocEditData();
        // Store refuses to run without edit mode, so it is switched on for every test here.
        SetCocEditMode(1);
        // Both simulated maps get all-zero axes, so the checks that compare record and ECU axes
        // see a difference only where a test makes one.
        ZeroEcuAxes();
    }

    // The ECU's maps on the record's default axes (all 0), so that only what a test changes differs.
    void ZeroEcuAxes() {
        // Both stores are resized to kExtMiniMapSize bytes and zero-filled, the same as the
        // record's default axes.
        for (const ecusim::Store map : {ecusim::Store::CocA, ecusim::Store::CocB})
            ecu.model.StoreBytes(map).assign(ecusim::kExtMiniMapSize, 0);
    }
    void TearDown() override {
        // Edit mode goes off and the record is reset before the name is cleared, so the settings
        // written next hold no path in the directory removed afterwards.
        SetCocEditMode(0);
        InitCocEditData();
        cfg.cocFile[0] = '\0';
        // WriteInitFile runs after cocFile is emptied, so what it writes no longer refers to a
        // file in the deleted directory.
        WriteInitFile();
        fs::remove_all(dir);
        OrvaneTest::TearDown();
    }

    // A record that differs from the defaults everywhere it can, the pad byte included.
    static void FillRecord() {
        // Map A's cells run 900 to 1059 (900 + 9 * 16 + 15) and map B's run 0 down to -159, so
        // each cell of a map holds its own value.
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 16; ++i) {
                cocEditData.mapA.cells[j][i] = static_cast<std::int16_t>(900 + j * 16 + i);
                cocEditData.mapB.cells[j][i] = static_cast<std::int16_t>(-j * 16 - i);
            }
        for (int i = 0; i < 16; ++i)
            cocEditData.mapA.x[i] = cocEditData.mapB.x[i] = static_cast<std::int16_t>(1000 * i);
        for (int j = 0; j < 10; ++j)
            cocEditData.mapA.y[j] = cocEditData.mapB.y[j] = static_cast<std::int16_t>(100 * j);
        // loadRef and the pad byte are set as well, so the byte-for-byte comparisons cover the two
        // single bytes at the end of the record.
        cocEditData.loadRef = 1;
        cocEditData.pad = 0xA5;
    }

    fs::path dir;
};

} // namespace

// 746 bytes are two maps of 160 cells, 16 x words and 10 y words (372 bytes each), plus loadRef
// and pad. The pad byte is therefore the last byte of the file, at index 745.
TEST_F(CocEditTest, StoreThenLoadGivesTheSameRecordAndKeepsThePadByte) {
    FillRecord();
    const CocEditRecord stored = cocEditData;
    const fs::path path = dir / "run.ced";
    // The dialog answers with a new name that has no extension. The file that exists afterwards is
    // "run.ced".
    popups.AnswerFile((dir / "run").string(), VAL_NEW_FILE_SELECTED);
    StoreCocEditData();
    ASSERT_TRUE(fs::exists(path)) << "the extension is set";
    EXPECT_EQ(fs::file_size(path), 746u);
    // A successful store remembers the full path in cfg.cocFile, and the next dialog proposes it.
    EXPECT_EQ(std::string(cfg.cocFile), path.string());
    // After a store the record no longer counts as unsaved.
    EXPECT_FALSE(NewCocEditData());
    const std::vector<char> bytes = ReadFileBytes<char>(path);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[745]), 0xA5);
    // 900 is 0x0384: the low byte 132 comes first and the high byte 3 second, unlike the ECU's
    // big-endian areas.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 900 % 256) << "words are little-endian";
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[1]), 900 / 256);

    // The record is reset to defaults before the load, so the memcmp below can only pass if the
    // load restored every byte.
    InitCocEditData();
    popups.AnswerFile(path.string());
    // An argument of 1 loads through the file dialog. An argument of 0 loads the remembered file
    // silently, as the silent-load test shows.
    LoadCocEditData(1);
    EXPECT_EQ(std::memcmp(&cocEditData, &stored, sizeof stored), 0);
    EXPECT_FALSE(NewCocEditData());

    // The next store writes the loaded pad byte back unchanged.
    popups.AnswerFile(path.string());
    StoreCocEditData();
    // The second store rewrites the file byte for byte, pad included.
    EXPECT_EQ(ReadFileBytes<char>(path), bytes);
}

// Two answers are queued. The first store writes a.ced. The second dialog is cancelled, and the
// file name it proposes is the one just remembered.
TEST_F(CocEditTest, StoreProposesTheRememberedNameOrThePattern) {
    popups.AnswerFile((dir / "a.ced").string(), VAL_NEW_FILE_SELECTED).CancelFile();
    StoreCocEditData();
    StoreCocEditData();
    // Both stores open their dialog, and the cancelled one shows no message.
    ASSERT_EQ(popups.Records().size(), 2u);
    EXPECT_EQ(popups.Records()[0].title, "Store CO-Correction Edit Data");
    EXPECT_EQ(popups.Records()[0].text, "*.ced");
    EXPECT_EQ(popups.Records()[1].text, "a.ced");

    // Edit mode off: refused before any dialog.
    SetCocEditMode(0);
    // With edit mode off, only an error message is expected, with no file dialog before it.
    popups.ExpectMessage();
    StoreCocEditData();
    EXPECT_EQ(popups.Records().back().text, "Error - Edit Mode not active");
}

// A 745-byte file is one byte short of the record. It is refused with a message, and the record is
// left untouched.
TEST_F(CocEditTest, FilesThatCannotSupplyTheRecordAreRefused) {
    FillRecord();
    const CocEditRecord before = cocEditData;
    const fs::path shortFile = dir / "short.ced";
    WriteFileBytes(shortFile, std::vector<char>(745, 7));
    popups.AnswerFile(shortFile.string()).ExpectMessage();
    LoadCocEditData(1);
    EXPECT_EQ(popups.Records().back().text, "Some error occurred...");
    EXPECT_EQ(std::memcmp(&cocEditData, &before, sizeof before), 0) << "the edit data stays as it was";

    // A longer file gives its first 746 bytes.
    std::vector<char> longer(800, 0);
    longer[745] = 0x11;
    longer[746] = 0x22;
    const fs::path longFile = dir / "long.ced";
    WriteFileBytes(longFile, longer);
    popups.AnswerFile(longFile.string());
    LoadCocEditData(1);
    EXPECT_EQ(cocEditData.pad, 0x11);
    // Bytes 0 and 1 of the longer file are zero, so cell 0,0 of map A reads 0.
    EXPECT_EQ(cocEditData.mapA.cells[0][0], 0);

    // A new name from the load dialog is no file to load.
    popups.AnswerFile((dir / "new.ced").string(), VAL_NEW_FILE_SELECTED).ExpectMessage();
    LoadCocEditData(1);
    EXPECT_EQ(popups.Records().back().text, "Some error occurred...");
}

// Storing to good.ced makes it the remembered file, which the silent load (argument 0) then reads
// without a dialog.
TEST_F(CocEditTest, SilentLoadAdoptsAGoodFileAndForgetsABadOne) {
    FillRecord();
    const CocEditRecord stored = cocEditData;
    const fs::path good = dir / "good.ced";
    // A name answered without VAL_NEW_FILE_SELECTED is stored too, overwriting or creating the
    // file.
    popups.AnswerFile(good.string());
    StoreCocEditData();
    InitCocEditData();

    LoadCocEditData(0);
    EXPECT_EQ(std::memcmp(&cocEditData, &stored, sizeof stored), 0);
    EXPECT_FALSE(NewCocEditData());

    InitCocEditData();
    const CocEditRecord defaults = cocEditData;
    // good.ced is overwritten with 100 bytes, too short for the record. The silent load keeps the
    // defaults and clears the remembered name without a message.
    WriteFileBytes(good, std::vector<char>(100, 1));
    LoadCocEditData(0);
    EXPECT_EQ(std::memcmp(&cocEditData, &defaults, sizeof defaults), 0);
    EXPECT_STREQ(cfg.cocFile, "") << "an unreadable remembered file is forgotten";

    LoadCocEditData(0); // nothing remembered: nothing happens
    EXPECT_EQ(popups.Records().size(), 1u) << "only the store dialog";
}

TEST_F(CocEditTest, APathTooLongForTheExtensionIsRefusedNotCut) {
    // A path that fills the settings field, so that ".ced" no longer fits behind it.
    std::string path = (dir / "").string();
    // The padding makes the path exactly sizeof cfg.cocFile - 1 characters, so the field is full
    // and appending ".ced" would overflow it.
    path.append(sizeof cfg.cocFile - 1 - path.size(), 'n');
    popups.AnswerFile(path, VAL_NEW_FILE_SELECTED).ExpectMessage();
    StoreCocEditData();
    EXPECT_EQ(popups.Records().back().text, "Some error occurred...");
    // The store fails with a message and writes no file at all, not even one under a shortened
    // name.
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing written under a cut name";

    // The overlong path is put straight into the remembered name. A load with the dialog then
    // shows only its error message: records 0 and 1 are the store dialog and its error, and record
    // 2 is the load error.
    CopyText(path, cfg.cocFile);
    popups.ExpectMessage();
    LoadCocEditData(1);
    ASSERT_EQ(popups.Records().size(), 3u) << "no load dialog with a cut name";
    EXPECT_EQ(popups.Records()[2].title, "Load CO-Correction Edit Data");
    EXPECT_EQ(popups.Records()[2].text, "Some error occurred...");
}

// Map A is read from ECU area 20 and map B from area 21. The ECU's cocEditInfo[0] becomes loadRef,
// while the pad byte comes from no ECU data and keeps 0x42.
TEST_F(CocEditTest, ReceiveTakesTheEcuMapsAndCountsAsUnsaved) {
    ConnectSimulator();
    PutEcuWord(ecu.model, 20, 0, 1234);
    // Word kYWord + 9 of area 21 is the last y breakpoint of map B, so mapB.y[9] reads -5.
    PutEcuWord(ecu.model, 21, kYWord + 9, -5);
    ecu.model.cocEditInfo[0] = 1;
    cocEditData.pad = 0x42;
    popups.ExpectMessage();
    ASSERT_TRUE(ReceiveCocEditMap());
    EXPECT_EQ(popups.Records().back().title, "Receive CO-Correction Edit Data");
    EXPECT_EQ(popups.Records().back().text, "Done!");
    EXPECT_EQ(cocEditData.mapA.cells[0][0], 1234);
    EXPECT_EQ(cocEditData.mapB.y[9], -5);
    EXPECT_EQ(cocEditData.loadRef, 1);
    EXPECT_EQ(cocEditData.pad, 0x42);
    // Received data counts as unsaved until it is stored.
    EXPECT_TRUE(NewCocEditData());

    // Declining the exit question makes DiscardNewEcuData return false, and the question lists the
    // unsaved CO-correction edit data on a line of its own.
    popups.AnswerConfirm(false);
    EXPECT_FALSE(DiscardNewEcuData());
    EXPECT_NE(popups.Records().back().text.find("\n- CO-Correction Edit data"), std::string::npos);

    // A failed read leaves the record as it was.
    ecu.model.cocEditInfo[0] = 0;
    const CocEditRecord before = cocEditData;
    // The tamper drops the reply to every request whose cmd is 0x1F and passes the others through.
    ConnectSimulator().tamper = [](const ecusim::Frame& request, std::optional<ecusim::Frame> reply) {
        return request.cmd == 0x1F ? std::nullopt : reply;
    };
    popups.ExpectMessage();
    // While the link is open, Receive returns true even though the read failed and reports the
    // failure in a message. Only a closed port makes it return false.
    ASSERT_TRUE(ReceiveCocEditMap());
    EXPECT_EQ(popups.Records().back().text, "Some error occurred...");
    EXPECT_EQ(std::memcmp(&cocEditData, &before, sizeof before), 0);

    // With the port closed, Receive and Send both return false without showing a message.
    CloseComPort();
    EXPECT_FALSE(ReceiveCocEditMap());
    EXPECT_FALSE(SendCocEditMap());
}

// The record's default axes and the zeroed ECU axes match, so Send writes at once without asking.
TEST_F(CocEditTest, SendWithMatchingBreakpointsWritesBothMaps) {
    ConnectSimulator();
    cocEditData.mapA.cells[9][15] = 1999;
    cocEditData.mapB.cells[0][1] = 3;
    popups.ExpectMessage();
    ASSERT_TRUE(SendCocEditMap());
    EXPECT_EQ(popups.Records().size(), 1u) << "no question when everything matches";
    EXPECT_EQ(popups.Records()[0].text, "Done!");
    // Cell 9,15 is word 9 * 16 + 15 = 159 of area 20, read back big-endian.
    EXPECT_EQ(ecusim::GetBE16(ecusim::AreaBytes(ecu.model, 20).data() + 2 * (9 * 16 + 15)), 1999);
    // Cell 0,1 of map B is word 1, at byte offset 2 of area 21.
    EXPECT_EQ(ecusim::GetBE16(ecusim::AreaBytes(ecu.model, 21).data() + 2), 3);
    EXPECT_EQ(cocEditData.mapA.cells[9][15], 1999) << "the record stays in host order";
}

TEST_F(CocEditTest, ConversionQuestionYesTakesTheEcuAxesNoSendsNothing) {
    struct Case {
        const char* what;
        bool yes;
    };
    // The two cases are run in this order. Each one rebuilds the ECU model and the link, so the
    // "no" case leaves nothing behind for "yes".
    for (const Case c : {Case{"no", false}, Case{"yes", true}}) {
        SCOPED_TRACE(c.what);
        ecu.model = ecusim::MakeEcuModel("");
        ZeroEcuAxes();
        SimLink& link = ConnectSimulator();
        InitCocEditData();
        cocEditData.mapA.cells[2][3] = 777;
        // The x breakpoint here, the ECU's y[1] of 300 and loadRef 0 against cocEditInfo 1 all
        // differ, so the conversion question is asked.
        cocEditData.mapB.x[4] = 50; // the ECU has 0 there
        ecu.model.cocEditInfo[0] = 1;
        PutEcuWord(ecu.model, 20, kYWord + 1, 300);
        const CocEditRecord before = cocEditData;

        // A fresh popup script per case, so Records()[0] is the conversion question in both cases.
        ScriptedPopups answers;
        answers.AnswerConfirm(c.yes);
        if (c.yes) answers.ExpectMessage();
        ASSERT_TRUE(SendCocEditMap());
        EXPECT_TRUE(answers.AllExpected()) << answers.Report();
        EXPECT_EQ(answers.Records()[0].text,
                  "Different break-point between the\nECU map and the CO-corr. file.\n"
                  "Do you want automatically convert\nthe files before sending?");
        // The write requests are counted by byte 2 of the raw frame; 0x04 is the command the last
        // send test calls kWriteBegin.
        std::size_t writes = 0;
        for (const auto& frame : link.requests)
            writes += frame[2] == 0x04;
        // Answering No sends nothing and leaves the record as it was.
        if (!c.yes) {
            EXPECT_EQ(writes, 0u);
            EXPECT_EQ(std::memcmp(&cocEditData, &before, sizeof before), 0);
            continue;
        }
        // Answering Yes gives one write per map. The record takes the ECU's axes (x[4] back to 0,
        // y[1] to 300) and its loadRef 1, while cell 2,3 stays in place and reaches the ECU at
        // word 2 * 16 + 3.
        EXPECT_EQ(writes, 2u);
        EXPECT_EQ(answers.Records().back().text, "Done!");
        CocEditRecord expected = before;
        expected.mapB.x[4] = 0;
        expected.mapA.y[1] = 300;
        expected.loadRef = 1;
        EXPECT_EQ(std::memcmp(&cocEditData, &expected, sizeof expected), 0) << "cells never move";
        EXPECT_EQ(ecusim::GetBE16(ecusim::AreaBytes(ecu.model, 20).data() + 2 * (2 * 16 + 3)), 777);
    }
}

// Yes to the conversion takes every x and every y breakpoint of both ECU maps into the record, and the
// record's cells stay where they are; what is then sent is the ECU's axes with the record's cells.
TEST_F(CocEditTest, ConversionTakesEveryBreakpointOfBothEcuMaps) {
    // The member pointer lets one loop set up and check both maps of the record.
    struct Map {
        const char* name;
        std::uint16_t area;
        ExtMiniMap CocEditRecord::*map;
        int xFirst, xStep, yFirst, yStep; // the ECU's breakpoints
    };
    // The breakpoints rise, and the largest ones fit an int16: map A's x reaches 800 + 750 * 15 =
    // 12050 and y 20 + 95 * 9 = 875; map B's reach 14500 and 7800.
    const Map maps[] = {
        {"A", 20, &CocEditRecord::mapA, 800, 750, 20, 95},
        {"B", 21, &CocEditRecord::mapB, 1000, 900, 150, 850},
    };
    for (const Map& m : maps) {
        for (int i = 0; i < 16; ++i)
            PutEcuWord(ecu.model, m.area, kXWord + i, static_cast<std::int16_t>(m.xFirst + m.xStep * i));
        for (int j = 0; j < 10; ++j)
            PutEcuWord(ecu.model, m.area, kYWord + j, static_cast<std::int16_t>(m.yFirst + m.yStep * j));
    }
    SimLink& link = ConnectSimulator();
    // FillRecord's own axes (0, 1000 … and 0, 100 …) differ from the ECU's at every point, so the
    // question is asked.
    FillRecord(); // axes of its own, every cell distinct
    const CocEditRecord before = cocEditData;
    popups.AnswerConfirm(true).ExpectMessage();
    ASSERT_TRUE(SendCocEditMap());
    // Exactly two popups are shown: the question and "Done!".
    ASSERT_EQ(popups.Records().size(), 2u) << popups.Report();
    EXPECT_EQ(popups.Records()[1].text, "Done!");
    std::size_t writes = 0;
    for (const auto& frame : link.requests)
        writes += frame[2] == 0x04;
    EXPECT_EQ(writes, 2u);
    for (const Map& m : maps) {
        SCOPED_TRACE(m.name);
        const ExtMiniMap& record = cocEditData.*m.map;
        const std::uint8_t* ecuMap = ecusim::AreaBytes(ecu.model, m.area).data();
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(record.x[i], m.xFirst + m.xStep * i) << "x " << i;
            // After the send, the ECU's axes are unchanged and equal to the record's.
            EXPECT_EQ(static_cast<std::int16_t>(ecusim::GetBE16(ecuMap + 2 * (kXWord + i))), record.x[i]);
        }
        for (int j = 0; j < 10; ++j) {
            EXPECT_EQ(record.y[j], m.yFirst + m.yStep * j) << "y " << j;
            EXPECT_EQ(static_cast<std::int16_t>(ecusim::GetBE16(ecuMap + 2 * (kYWord + j))), record.y[j]);
        }
        // The cells captured before the send must be unchanged in the record and must appear word
        // for word in the ECU area, cell j,i at word 16 * j + i.
        const ExtMiniMap& cells = before.*m.map;
        EXPECT_EQ(std::memcmp(record.cells, cells.cells, sizeof cells.cells), 0) << "cells never move";
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ(static_cast<std::int16_t>(ecusim::GetBE16(ecuMap + 2 * (16 * j + i))),
                          cells.cells[j][i])
                    << "sent cell " << j << "," << i;
    }
    EXPECT_TRUE(NewCocEditData()) << "converted data counts as unsaved";
}

// The axes match (all zero), and only cocEditInfo 2 differs from the record's loadRef, yet the
// question is still asked. Yes copies the 2 into the record.
TEST_F(CocEditTest, OnlyTheLoadReferenceDiffersStillAsks) {
    ConnectSimulator();
    ecu.model.cocEditInfo[0] = 2;
    const CocEditRecord before = cocEditData;
    popups.AnswerConfirm(true).ExpectMessage();
    ASSERT_TRUE(SendCocEditMap());
    EXPECT_EQ(popups.Records()[0].kind, PopupKind::Confirm);
    CocEditRecord expected = before;
    expected.loadRef = 2;
    EXPECT_EQ(std::memcmp(&cocEditData, &expected, sizeof expected), 0);
}

// With no link, both resets return true without sending anything or showing a message.
TEST_F(CocEditTest, ResetsSendTheirFramesOnlyWithTheLinkOpen) {
    EXPECT_TRUE(SendCocReset());
    EXPECT_TRUE(SendNscReset());
    EXPECT_TRUE(popups.Records().empty());

    SimLink& link = ConnectSimulator();
    ecu.model.cocCorrection = {5, 6};
    ecu.model.stepCorrection = 7;
    EXPECT_TRUE(SendCocReset());
    EXPECT_TRUE(SendNscReset());
    // The CO-correction reset sends two frames and the other reset sends one. Their exact bytes
    // are pinned below.
    ASSERT_EQ(link.requests.size(), 3u);
    EXPECT_EQ(link.requests[0], (std::vector<std::uint8_t>{0x55, 1, 0x12, 1, 0x14}));
    EXPECT_EQ(link.requests[1], (std::vector<std::uint8_t>{0x55, 1, 0x12, 2, 0x15}));
    EXPECT_EQ(link.requests[2], (std::vector<std::uint8_t>{0x55, 0, 0x14, 0x14}));
    // The simulator's learned corrections are zeroed by the frames it received.
    EXPECT_EQ(ecu.model.cocCorrection, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_EQ(ecu.model.stepCorrection, 0);

    // A first reply that does not come stops the reset before its second frame.
    link.requests.clear();
    // With every reply withheld, the CO-correction reset returns false after its first frame; the
    // second frame is never sent.
    link.tamper = [](const ecusim::Frame&, std::optional<ecusim::Frame>) {
        return std::optional<ecusim::Frame>{};
    };
    EXPECT_FALSE(SendCocReset());
    EXPECT_EQ(link.requests.size(), 1u);
    EXPECT_FALSE(SendNscReset());
}

// The second map is sent even when the first fails; the user hears of the failure and the record stays
// as it was.
TEST_F(CocEditTest, SendTriesMapBWhenMapAFails) {
    // The tamper counts write-begin requests and corrupts only the reply to the first write block.
    SimLink& link = ConnectSimulator();
    cocEditData.mapA.cells[0][0] = 1111;
    cocEditData.mapB.cells[9][15] = 2222;
    const CocEditRecord before = cocEditData;
    constexpr std::uint8_t kWriteBegin = 0x04, kWriteBlock = 0x05;
    int begins = 0, blocks = 0;
    link.tamper = [&](const ecusim::Frame& request, std::optional<ecusim::Frame> reply) {
        begins += request.cmd == kWriteBegin;
        // Map A's first block is acknowledged beyond what was sent: the transfer fails at once.
        if (request.cmd == kWriteBlock && ++blocks == 1 && reply) reply->data = {0xFF, 0xFF, 0xFF, 0xFF};
        return reply;
    };
    popups.ExpectMessage();
    ASSERT_TRUE(SendCocEditMap());
    // Two write-begins show that map B's transfer started after map A failed. Its last cell, word
    // 159 of area 21, arrived.
    EXPECT_EQ(begins, 2) << "map B is attempted";
    EXPECT_EQ(ecusim::GetBE16(ecusim::AreaBytes(ecu.model, 21).data() + 2 * (9 * 16 + 15)), 2222);
    // Only the error message is shown, with no "Done!", and the record keeps the cells it had
    // before the send.
    ASSERT_EQ(popups.Records().size(), 1u);
    EXPECT_EQ(popups.Records()[0].title, "Send CO-Correction Edit Data");
    EXPECT_EQ(popups.Records()[0].text, "Some error occurred...");
    EXPECT_EQ(std::memcmp(&cocEditData, &before, sizeof before), 0);
}

// The page's Load and Receive buttons show at once the record they brought, in the table of its map.
TEST_F(CocEditTest, PageShowsTheRecordItsButtonsBrought) {
    // Word 9 * 16 + 15 = 159, the last cell of a map.
    constexpr std::size_t kLastCell = 9 * 16 + 15;
    ConnectSimulator();
    ASSERT_TRUE(ScatterPr9Panel());
    DisplayPanel(hPr9Panel);
    // Row 1 and column 1 of the table hold the axes, so cell 9,15 of map B is shown at column 17,
    // row 11.
    const auto lastCellShown = [] {
        double v = 0;
        GetTableCellVal(hPr9Panel, PARM9::TABmapCocB, MakePoint(17, 11), &v);
        return v;
    };

    cocEditData.mapB.cells[9][15] = 1234;
    const fs::path path = dir / "b.ced";
    // The file is the record's raw bytes in host order, which is what Load reads back.
    WriteFileBytes(path, std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&cocEditData),
                                                   reinterpret_cast<const std::uint8_t*>(&cocEditData + 1)));
    // The record is reset and shown again, so the table holds the default before the button loads.
    InitCocEditData();
    ASSERT_TRUE(ScatterPr9Panel());
    // The timer sets the buttons' dimming from edit mode and the link, so Load and Receive are
    // usable before they are clicked.
    ASSERT_TRUE(Pr9Timer());
    popups.AnswerFile(path.string());
    ASSERT_EQ(uitest::Click(hPr9Panel, PARM9::CBcocLoad), 0);
    // A cell value of 1234 is shown as 1.234, the cell divided by 1000.
    EXPECT_EQ(lastCellShown(), 1.234) << "loaded";

    // The ECU's last cell of map B is changed, so Receive has a new value, 1.555, to show.
    PutEcuWord(ecu.model, 21, kLastCell, 1555);
    ASSERT_TRUE(Pr9Timer());
    popups.ExpectMessage();
    ASSERT_EQ(uitest::Click(hPr9Panel, PARM9::CBcocReceive), 0);
    EXPECT_EQ(popups.Records().back().text, "Done!");
    EXPECT_EQ(lastCellShown(), 1.555) << "received";
    HidePanel(hPr9Panel);
}
