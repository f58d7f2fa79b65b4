// Whole data sets on the link against the simulated ECU: frames, the checks of a received set, what
// reaches the image in memory, progress and outcome.
#include "orvane/core/logic/utils.h"
#include "transferfixture.h"

#include <memory>
#include <string>

namespace {

using DataSets = TransferLogic;

// Receive wraps ReceiveDataSet with the fixture's Record callback, so each transfer's progress
// reports collect in the fixture's progress vector.
DataSetReceipt Receive(std::uint16_t kind) {
    return ReceiveDataSet(kind, &TransferLogic::Record);
}
// Send does the same for SendDataSet; the name defaults to empty, and AllZeroImageWithEmptyName
// relies on that default.
TransferOutcome Send(std::uint16_t kind, const char* name = "") {
    return SendDataSet(kind, name, &TransferLogic::Record);
}

// ---- receiving ----------------------------------------------------------------------------------------

TEST_F(DataSets, ReceiveConfigurationFrames) {
    const DataSetReceipt receipt = Receive(1);
    ASSERT_EQ(receipt.outcome, TransferOutcome::Done);
    const std::vector<Bytes> reads = Requests(CMD_READ_BLOCK);
    // The 3072-byte configuration image takes 13 reads: twelve full blocks of 255 bytes and a last
    // block of 12.
    ASSERT_EQ(reads.size(), 13u);
    EXPECT_EQ(reads.front(), (Bytes{0x55, 0x07, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x0F}));
    EXPECT_EQ(reads.back(), (Bytes{0x55, 0x07, 0x08, 0x00, 0x00, 0x0B, 0xF4, 0x00, 0x01, 0x0C, 0x1B}));
    // After a good receive, the image in memory holds the end marker and a header that
    // CheckDataHeader accepts.
    EXPECT_EQ(ecuParData.endMarker, kEndMarker);
    EXPECT_EQ(CheckDataHeader(ecuParData.header), 0);
    // The receipt's name must equal the name stored in the simulated ECU's configuration image.
    EXPECT_EQ(receipt.name.data(), ecusim::ImageName(Store(ecusim::Store::Par)));
    ExpectProgress(zzzDimParBuf, true);
    // There is one report before each of the 13 blocks and one more when the transfer completes.
    EXPECT_EQ(progress.size(), 13u + 1);
}

// Area 2 is mapping slot 1 and area 3 slot 2; 679 blocks each, the last one 166 bytes.
TEST_F(DataSets, ReceiveMappingFrames) {
    ASSERT_EQ(Receive(2).outcome, TransferOutcome::Done);
    std::vector<Bytes> reads = Requests(CMD_READ_BLOCK);
    // 678 full blocks of 255 bytes plus a last block of 166 give 172890 + 166 = 173056 bytes per
    // mapping slot.
    ASSERT_EQ(reads.size(), 679u);
    EXPECT_EQ(reads.back(), (Bytes{0x55, 0x07, 0x08, 0x00, 0x02, 0xA3, 0x5A, 0x00, 0x02, 0xA6, 0xB6}));
    ExpectProgress(zzzDimMapBuf, true);
    link->requests.clear();
    // The same read for slot 2 differs only in the area number, so the frames are compared to
    // catch a swapped area.
    const DataSetReceipt slot2 = Receive(3);
    ASSERT_EQ(slot2.outcome, TransferOutcome::Done);
    reads = Requests(CMD_READ_BLOCK);
    ASSERT_EQ(reads.size(), 679u);
    EXPECT_EQ(reads.back(), (Bytes{0x55, 0x07, 0x08, 0x00, 0x02, 0xA3, 0x5A, 0x00, 0x03, 0xA6, 0xB7}));
    EXPECT_EQ(slot2.name.data(), ecusim::ImageName(Store(ecusim::Store::Slot2)));
}

TEST_F(DataSets, ReceiveOnlyKnownKinds) {
    // Unknown kinds are refused before any frame goes out and before the first progress report.
    for (std::uint16_t kind : {0, 4, 9, 15})
        EXPECT_EQ(Receive(kind).outcome, TransferOutcome::NoSuchArea) << kind;
    EXPECT_TRUE(link->requests.empty());
    EXPECT_TRUE(progress.empty());
}

// The header is looked at before anything else: another application's or version's set is refused even
// where its checksum holds, and only the suffix and the last 16 bytes may differ.
TEST_F(DataSets, ReceivedHeaderDecides) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, Bytes>> patches; // offset in the data header, bytes
        TransferOutcome outcome;
    };
    // Only a patch at offset 32 (the suffix) or at 50 and beyond leaves the set acceptable; a
    // change at offset 0 makes the data foreign even when the version also differs.
    const Case cases[] = {
        {"other sub-version", {{31, {12}}}, TransferOutcome::OtherVersion},
        {"other version", {{30, {2}}}, TransferOutcome::OtherVersion},
        {"other application", {{0, {'K', 'e', 's'}}}, TransferOutcome::ForeignData},
        {"name and version", {{0, {'X'}}, {30, {2}}}, TransferOutcome::ForeignData},
        {"a byte after the name", {{29, {'z'}}}, TransferOutcome::ForeignData},
        {"only the suffix", {{32, {'b'}}}, TransferOutcome::Done},
        {"only the last 16 bytes", {{50, {1, 2, 3}}}, TransferOutcome::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh ECU model, so the patches of earlier cases do not pile up.
        ecu.model = ecusim::MakeEcuModel("");
        for (const auto& [at, bytes] : c.patches)
            PatchStoredHeader(ecusim::Store::Slot1, at, bytes);
        // The 0x77 fill shows afterwards whether a refused set reached the image in memory.
        std::memset(&ecuMapData, 0x77, sizeof ecuMapData);
        progress.clear();
        const DataSetReceipt receipt = Receive(2);
        EXPECT_EQ(receipt.outcome, c.outcome);
        // The receipt carries the received header even for a refused set, so the patched bytes
        // must show up there.
        const auto* header = reinterpret_cast<const std::uint8_t*>(&receipt.header);
        for (const auto& [at, bytes] : c.patches)
            EXPECT_EQ(header[at], bytes[0]) << "the header as received, at " << at;
        // Progress reaches completion only in the cases that end Done.
        ExpectProgress(zzzDimMapBuf, c.outcome == TransferOutcome::Done);
        if (c.outcome != TransferOutcome::Done) {
            EXPECT_EQ(ecuMapData.notes[0], 0x77);
        } else {
            // The image keeps the header it came with.
            const auto at = c.patches[0].first;
            // An accepted set is not given this application's header in memory: the patched byte
            // is still there.
            EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&ecuMapData.header)[at], c.patches[0].second[0]);
        }
    }
}

// A received set whose checks fail changes nothing.
TEST_F(DataSets, DamagedImagesAreRefused) {
    struct Corruption {
        const char* what;
        std::size_t at; // in the EcuImage: one bit flips there
        bool resealed;  // the checksum made right again after the flip
    };
    // Refusing the resealed end-marker case proves the end marker is checked apart from the
    // checksum. The odd-offset case proves both bytes of the checksum are compared.
    const Corruption cases[] = {
        {"length", 3, false},
        {"end marker", 3072 - 1, false},
        {"end marker under a right checksum", 3072 - 2, true},
        {"checksum", 5, false},
        {"a data byte", 2000, false},                  // the checksum no longer matches
        {"a data byte at an odd offset", 2001, false}, // only the checksum's high byte differs
    };
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.what);
        ecu.model = ecusim::MakeEcuModel("");
        // Flipping bit 0 of the stored byte leaves the checksum wrong unless the case reseals it
        // next.
        Store(ecusim::Store::Par)[c.at] ^= 0x01;
        if (c.resealed) ecusim::SealImage(Store(ecusim::Store::Par));
        // The image in memory gets recognisable content first, so the memcmp below can show that
        // no byte of a damaged set was copied in.
        FillSound(ecuParData, 3);
        const EcuParData before = ecuParData;
        progress.clear();
        EXPECT_EQ(Receive(1).outcome, TransferOutcome::Damaged);
        EXPECT_EQ(std::memcmp(&ecuParData, &before, sizeof before), 0);
        ExpectProgress(zzzDimParBuf, false);
    }
}

TEST_F(DataSets, LinkLostMidwayChangesNothing) {
    FillSound(ecuMapData, 9);
    // The copy is made on the heap, and the comparison covers every byte of the mapping image.
    const auto before = std::make_unique<EcuMapData>(ecuMapData);
    // The link carries 300 frames and then fails, so the 300th read gets no reply.
    link->writesLeft = 300;
    EXPECT_EQ(Receive(2).outcome, TransferOutcome::LinkFailed);
    EXPECT_EQ(std::memcmp(&ecuMapData, before.get(), sizeof ecuMapData), 0);
    EXPECT_EQ(Requests(CMD_READ_BLOCK).size(), 300u);
    ExpectProgress(zzzDimMapBuf, false);
    EXPECT_EQ(progress.size(), 301u) << "one report before each block, the failed one included";
}

// A short reply ends the read: nothing beyond it is taken as data.
TEST_F(DataSets, ShortReadReplyFails) {
    link->tamper = [](const ecusim::Frame& request, std::optional<ecusim::Frame> reply) {
        // Dropping the last data byte of every read reply makes the very first block short.
        if (request.cmd == CMD_READ_BLOCK && reply) reply->data.pop_back();
        return reply;
    };
    EXPECT_EQ(Receive(1).outcome, TransferOutcome::LinkFailed);
    EXPECT_EQ(Requests(CMD_READ_BLOCK).size(), 1u);
}

TEST_F(DataSets, FullNameFieldGivesItsFirst31Characters) {
    Bytes& image = Store(ecusim::Store::Par);
    // Bytes 8 to 39, the whole 32-byte name field, are filled with no terminator. The checksum is
    // then resealed so the set is still accepted.
    std::fill(image.begin() + 8, image.begin() + 40, 'n');
    ecusim::SealImage(image);
    const DataSetReceipt receipt = Receive(1);
    ASSERT_EQ(receipt.outcome, TransferOutcome::Done);
    // The receipt gives 31 characters followed by a terminator, never the unterminated field.
    EXPECT_EQ(receipt.name.data(), std::string(31, 'n'));
}

// ---- sending ------------------------------------------------------------------------------------------

TEST_F(DataSets, BeginFrames) {
    ASSERT_EQ(Send(1), TransferOutcome::Done);
    EXPECT_EQ(Requests(CMD_WRITE_BEGIN).at(0),
              (Bytes{0x55, 0x06, 0x04, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x01, 0x17}));
    ExpectProgress(zzzDimParBuf, true);
    link->requests.clear();
    progress.clear();
    // Sending mapping slot 2 takes the same 679 blocks as reading it.
    ASSERT_EQ(Send(3), TransferOutcome::Done);
    EXPECT_EQ(Requests(CMD_WRITE_BEGIN).at(0),
              (Bytes{0x55, 0x06, 0x04, 0x00, 0x02, 0xA4, 0x00, 0x00, 0x03, 0xB3}));
    EXPECT_EQ(Requests(CMD_WRITE_BLOCK).size(), 679u);
    ExpectProgress(zzzDimMapBuf, true);
    link->requests.clear();
    // Kind 7 is not refused: any kind other than 2 and 3 writes the configuration to area 1.
    ASSERT_EQ(Send(7), TransferOutcome::Done); // any other kind: the configuration
    EXPECT_EQ(Requests(CMD_WRITE_BEGIN).at(0)[8], 0x01);
}

TEST_F(DataSets, AllZeroImageWithEmptyName) {
    ASSERT_EQ(Send(1), TransferOutcome::Done);
    const Bytes first = Requests(CMD_WRITE_BLOCK).at(0);
    // A block frame has three leading bytes, 255 data bytes and one trailing byte.
    ASSERT_EQ(first.size(), 255u + 4);
    EXPECT_EQ(Bytes(first.begin() + 3, first.begin() + 11),
              (Bytes{0x00, 0x00, 0x0B, 0xF8, 0x03, 0x89, 0x00, 0x00}));
}

// What the ECU keeps is this application's header, the end marker and the name given, whatever the image
// in memory holds; the image in memory keeps its own header. A name too long is cut to 31 characters.
TEST_F(DataSets, SentImageCarriesOurHeaderAndName) {
    FillSound(ecuParData, 1);
    // The header is spoiled and the end marker cleared in memory, to show that the ECU still gets
    // this application's header and marker.
    std::memset(&ecuParData.header, 'x', sizeof ecuParData.header);
    ecuParData.endMarker = 0;
    const EcuParData before = ecuParData;
    ASSERT_EQ(Send(1, "Track day"), TransferOutcome::Done);
    // Sending leaves the image in memory byte for byte as it was.
    EXPECT_EQ(std::memcmp(&ecuParData, &before, sizeof before), 0);
    EXPECT_EQ(ecusim::ImageName(Store(ecusim::Store::Par)), "Track day");
    const DataSetReceipt receipt = Receive(1);
    ASSERT_EQ(receipt.outcome, TransferOutcome::Done);
    EXPECT_EQ(receipt.name.data(), std::string("Track day"));
    // Receiving back replaces the spoiled header and the marker with what the ECU kept.
    EXPECT_EQ(CheckDataHeader(ecuParData.header), 0);
    EXPECT_EQ(ecuParData.endMarker, kEndMarker);

    const std::string longName(40, 'L');
    // A 40-character name reaches the ECU as its first 31 characters.
    ASSERT_EQ(Send(1, longName.c_str()), TransferOutcome::Done);
    EXPECT_EQ(ecusim::ImageName(Store(ecusim::Store::Par)), std::string(31, 'L'));
}

TEST_F(DataSets, SendThenReceiveGivesBackEveryDataSet) {
    FillSound(ecuParData, 1);
    const EcuParData par = ecuParData;
    ASSERT_EQ(Send(1), TransferOutcome::Done);
    for (std::uint16_t kind : {2, 3}) {
        FillSound(ecuMapData, static_cast<std::uint8_t>(kind));
        ASSERT_EQ(Send(kind), TransferOutcome::Done);
    }
    // ecuMapData still holds the slot 3 contents, since slot 3 was filled and sent last.
    const auto slot3 = std::make_unique<EcuMapData>(ecuMapData);
    std::memset(&ecuParData, 0, sizeof ecuParData);
    ASSERT_EQ(Receive(1).outcome, TransferOutcome::Done);
    EXPECT_EQ(std::memcmp(&ecuParData, &par, sizeof par), 0);
    ASSERT_EQ(Receive(3).outcome, TransferOutcome::Done);
    EXPECT_EQ(std::memcmp(&ecuMapData, slot3.get(), sizeof ecuMapData), 0);
    ASSERT_EQ(Receive(2).outcome, TransferOutcome::Done);
    // Slot 2's expected contents are rebuilt with FillSound seed 2, because memory was overwritten
    // by later fills and receives.
    auto slot2 = std::make_unique<EcuMapData>();
    FillSound(*slot2, 2);
    EXPECT_EQ(std::memcmp(&ecuMapData, slot2.get(), sizeof ecuMapData), 0);
}

TEST_F(DataSets, ShortAcknowledgementsStillFinish) {
    // With short acknowledgements, blocks are resent from the acknowledged byte, so more than 679
    // block frames go out, yet the set arrives whole.
    ecu.model.shortAcks = true;
    FillSound(ecuMapData, 5);
    ASSERT_EQ(Send(2), TransferOutcome::Done);
    EXPECT_GT(Requests(CMD_WRITE_BLOCK).size(), 679u);
    ExpectProgress(zzzDimMapBuf, true);
    const auto sent = std::make_unique<EcuMapData>(ecuMapData);
    std::memset(&ecuMapData, 0, sizeof ecuMapData);
    ASSERT_EQ(Receive(2).outcome, TransferOutcome::Done);
    EXPECT_EQ(std::memcmp(&ecuMapData, sent.get(), sizeof ecuMapData), 0);
}

// No good reply to the begin command: not one block goes out.
TEST_F(DataSets, FailedBeginSendsNoBlock) {
    link->tamper = [](const ecusim::Frame& request, std::optional<ecusim::Frame> reply) {
        // A reply carrying another command counts as a failed begin. The failure comes before the
        // first progress report.
        if (request.cmd == CMD_WRITE_BEGIN && reply) reply->cmd = CMD_VERSION;
        return reply;
    };
    EXPECT_EQ(Send(1), TransferOutcome::LinkFailed);
    EXPECT_TRUE(Requests(CMD_WRITE_BLOCK).empty());
    EXPECT_TRUE(progress.empty());
}

} // namespace
