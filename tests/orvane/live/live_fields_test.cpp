// Every value control of both live pages against its field of the live records: records crafted on the
// wire with a distinct value in every field (negative where the field is signed, above 32767 where it is
// not), received, converted and scattered; each control must show its own field over its own scale.
#include "bytes.h"
#include "orvanefixture.h"
#include "resourcepanels.h"

#include "orvane/live/live.h"
#include "orvane/live/liveshow.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Each kind sets how a field is written and which range it is checked against. U16 is a full word
// in 0..65535, I16 a signed word in -32768..32767, and U8 a single byte in 0..255. Ad is an A/D
// word; its values stay below 4096, and the range test skips it.
enum class Kind { U16, I16, U8, Ad };
// The page set is a bit mask tested with LivePage::bit, so P12 (P1 | P2) puts a field on both
// pages.
enum Pages : unsigned { P1 = 1, P2 = 2, P12 = 3 };
// Fields marked Off or On are written and checked only in the round with that drive-by-wire state.
// NUMjTrans and NUMaTrans each have two rows for this reason: the same control is tied to a
// different offset in each state.
enum class Ext { Any, Off, On }; // shown only without / with the external drive-by-wire

// Each row describes a field of one record, seen as count elements laid stride bytes apart. Each
// element is checked against its own control.
struct Field {
    int record;
    int offset;
    Kind kind;
    double scale;
    const char* control; // '#' stands for 1..count
    int count;
    int stride; // bytes from one element to the next (0: every control shows the same field)
    unsigned pages;
    Ext ext = Ext::Any;
    int raw = 0; // the wire value of the first element, where the computed one would not fit
};

// The record fields with their controls and scales, and the pages that show them.
const Field kFields[] = {
    // liveData0
    {0, 0, Kind::U16, 1, "NUMsmotPuls", 1, 2, P12},
    {0, 2, Kind::U16, 1, "NUMscamPuls", 1, 2, P12},
    {0, 4, Kind::U16, 1, "NUMsmotErrs", 1, 2, P12},
    {0, 6, Kind::U16, 1, "NUMscamErrs", 1, 2, P12},
    {0, 10, Kind::U16, 1, "NUMrevs", 1, 2, P12},
    {0, 14, Kind::U16, 1, "NUMrpmG", 1, 2, P12},
    {0, 16, Kind::U16, 1, "NUMrpmM", 1, 2, P12},
    {0, 18, Kind::I16, 1, "NUMdRpm", 1, 2, P12},
    {0, 20, Kind::I16, 10, "NUMjTrans", 1, 2, P2, Ext::Off},
    {0, 22, Kind::I16, 10, "NUMjTrans", 1, 2, P2, Ext::On},
    {0, 24, Kind::I16, 10, "NUMjTransAux", 1, 2, P2, Ext::On},
    {0, 26, Kind::I16, 10, "NUMaTrans", 1, 2, P2, Ext::Off},
    {0, 28, Kind::I16, 10, "NUMaTrans", 1, 2, P2, Ext::On},
    {0, 30, Kind::I16, 10, "NUMaTransAux", 1, 2, P2, Ext::On},
    {0, 32, Kind::U16, 1000, "NUMterog#H", 4, 2, P12},
    {0, 40, Kind::U16, 1000, "NUMterog#L", 4, 2, P12},
    {0, 48, Kind::U16, 1000, "NUMusInjBase#", 4, 2, P1},
    {0, 56, Kind::U16, 1000, "NUMkInjTair", 1, 2, P1},
    {0, 58, Kind::U16, 1000, "NUMkInjTh2o", 1, 2, P1},
    {0, 60, Kind::U16, 1000, "NUMkInjPbaro", 1, 2, P1},
    {0, 62, Kind::U16, 1000, "NSkInjBanco#", 4, 2, P2, Ext::Any, 1062},
    {0, 70, Kind::U16, 1000, "NSkInjBanco", 1, 2, P2, Ext::Any, 1070},
    {0, 72, Kind::U16, 10, "NUMkInjRip#", 4, 2, P1},
    {0, 80, Kind::U16, 10, "NUMkInjRipFlt#", 4, 2, P1},
    {0, 104, Kind::I16, 10, "NSkInjRipBanco", 1, 2, P2, Ext::Any, -504},
    {0, 106, Kind::U16, 1000, "NUMkInjRip#L", 4, 2, P1},
    {0, 114, Kind::U16, 1000, "NUMkInjRip#H", 4, 2, P1},
    {0, 122, Kind::U16, 1000, "NUMkInjUser#", 4, 2, P1},
    {0, 130, Kind::U16, 1000, "NUMkInjCrank", 1, 2, P1},
    {0, 132, Kind::U16, 1000, "NUMkInjGear#", 4, 2, P1},
    {0, 140, Kind::U16, 1000, "NUMkInjAcc#", 4, 2, P1},
    {0, 148, Kind::U16, 1000, "NUMkInjVel#", 4, 2, P1},
    {0, 156, Kind::U16, 1000, "NUMkInjTc#", 4, 2, P1},
    {0, 164, Kind::U16, 1000, "NUMkInjMacc#", 4, 2, P1},
    {0, 172, Kind::U16, 1000, "NUMkInjVelim", 1, 2, P1},
    {0, 174, Kind::U16, 1000, "NUMkInjCocA", 1, 2, P1},
    {0, 176, Kind::U16, 1000, "NUMkInjCocB", 1, 2, P1},
    {0, 178, Kind::I16, 1000, "NUMusInjTransRpm#", 4, 2, P1},
    {0, 186, Kind::I16, 1000, "NUMusInjTransTh2o#", 4, 2, P1},
    {0, 194, Kind::I16, 1000, "NUMusInjTrans#", 4, 2, P1},
    {0, 202, Kind::U16, 1000, "NUMusInjVbatL", 1, 2, P1},
    {0, 204, Kind::U16, 1000, "NUMusInjVbatH", 1, 2, P1},
    {0, 206, Kind::U16, 1000, "NUMkInjExt#", 4, 2, P1},
    {0, 214, Kind::I16, 10, "NUMfase#L", 4, 2, P12},
    {0, 222, Kind::I16, 10, "NUMfase#H", 4, 2, P12},
    {0, 230, Kind::I16, 1, "NUMdegFaseBase#L", 4, 2, P1},
    {0, 238, Kind::I16, 1, "NUMdegFaseBase#H", 4, 2, P1},
    {0, 246, Kind::I16, 1, "NSdegFaseBancoL", 1, 2, P2, Ext::Any, -146},
    {0, 248, Kind::I16, 1, "NSdegFaseBancoH", 1, 2, P2, Ext::Any, -148},
    // liveData1
    {1, 0, Kind::I16, 10, "NUMteta#", 4, 2, P12},
    {1, 8, Kind::I16, 10, "NUMddgAdvBase#", 4, 2, P1},
    {1, 16, Kind::I16, 10, "NSddgAdvBanco#", 4, 2, P2, Ext::Any, -116},
    {1, 24, Kind::I16, 10, "NSddgAdvBanco", 1, 2, P2, Ext::Any, -124},
    {1, 26, Kind::I16, 10, "NUMddgAdvUser#", 4, 2, P1},
    {1, 34, Kind::I16, 10, "NUMddgAdvTair", 1, 2, P1},
    {1, 36, Kind::I16, 10, "NUMddgAdvTh2o", 1, 2, P1},
    {1, 38, Kind::I16, 10, "NUMddgAdvPbaro", 1, 2, P1},
    {1, 40, Kind::I16, 10, "NUMddgPickUp", 1, 2, P1},
    {1, 42, Kind::I16, 10, "NUMddgAdvGear#", 4, 2, P1},
    {1, 50, Kind::I16, 10, "NUMddgAdvAcc#", 4, 2, P1},
    {1, 58, Kind::I16, 10, "NUMddgAdvVel#", 4, 2, P1},
    {1, 66, Kind::I16, 10, "NUMddgAdvTc#", 4, 2, P1},
    {1, 74, Kind::I16, 10, "NUMddgAdvMacc#", 4, 2, P1},
    {1, 82, Kind::I16, 10, "NUMddgAdvVelim", 1, 2, P1},
    {1, 84, Kind::I16, 10, "NUMddgAdvTrans#", 4, 2, P1},
    {1, 92, Kind::I16, 10, "NUMddgAdvExt#", 4, 2, P1},
    {1, 100, Kind::U16, 1000, "NUMdwell#", 4, 0, P12},
    {1, 102, Kind::U8, 1, "NUMextSparkOff#", 2, 1, P2},
    {1, 104, Kind::U8, 1, "NUMextSparkOn#", 2, 1, P2},
    {1, 106, Kind::I16, 10, "NUMextPercFaux", 1, 2, P2},
    {1, 108, Kind::I16, 1, "NUMextStepBpsAir", 1, 2, P2},
    {1, 110, Kind::U16, 1, "NUMextKdwell#", 2, 2, P2},
    {1, 114, Kind::I16, 10, "NUMextKpwmOut", 1, 2, P2},
    {1, 116, Kind::U16, 1, "NUMvelWheelPos", 1, 2, P1},
    {1, 118, Kind::U16, 1, "NUMvelWheelAnt", 1, 2, P1},
    {1, 120, Kind::U16, 10, "NUMdistWheel", 1, 2, P1},
    {1, 122, Kind::U16, 10, "NUMvalPwmOut", 1, 2, P1},
    {1, 124, Kind::I16, 10, "NSpwmOutBanco", 1, 2, P2, Ext::Any, -624},
    {1, 126, Kind::I16, 1, "NUMnormalStepCor", 1, 2, P2},
    {1, 128, Kind::U16, 1, "NUMspeedRpm", 1, 2, P1},
    {1, 130, Kind::U16, 10, "NUMslipRatio", 1, 2, P1},
    {1, 132, Kind::U16, 1, "NUMtcLevel", 1, 2, P12},
    // liveData2: A/D words and engineering words (the gear, the map slot and the level switch have
    // rules of their own)
    {2, 0, Kind::Ad, 1, "NUMfarfAD", 1, 2, P2},
    {2, 2, Kind::I16, 10, "NUMfarf", 1, 2, P12},
    {2, 4, Kind::Ad, 1, "NUMth2oAD", 1, 2, P2},
    {2, 6, Kind::I16, 10, "NUMth2o", 1, 2, P12},
    {2, 8, Kind::Ad, 1, "NUMtairAD", 1, 2, P2},
    {2, 10, Kind::I16, 10, "NUMtair", 1, 2, P12},
    {2, 12, Kind::Ad, 1, "NUMpBaroAD", 1, 2, P2},
    {2, 14, Kind::I16, 1, "NUMpBaro", 1, 2, P12},
    {2, 16, Kind::Ad, 1, "NUMpVacuAD", 1, 2, P2},
    {2, 18, Kind::I16, 1, "NUMpVacu", 1, 2, P12},
    {2, 24, Kind::Ad, 1, "NUMuego1AD", 1, 2, P2},
    {2, 26, Kind::I16, 10, "NUMuego1", 1, 2, P12},
    {2, 28, Kind::Ad, 1, "NUMuego2AD", 1, 2, P2},
    {2, 30, Kind::I16, 10, "NUMuego2", 1, 2, P12},
    {2, 32, Kind::Ad, 1, "NUMforkAD", 1, 2, P2},
    {2, 34, Kind::I16, 10, "NUMfork", 1, 2, P12},
    {2, 36, Kind::Ad, 1, "NUMshockAD", 1, 2, P2},
    {2, 38, Kind::I16, 10, "NUMshock", 1, 2, P12},
    {2, 40, Kind::Ad, 1, "NUMpotStepAD", 1, 2, P2},
    {2, 42, Kind::I16, 10, "NUMpotStep", 1, 2, P12}, // an auxiliary throttle
    {2, 44, Kind::Ad, 1, "NUMrtcLevelAD", 1, 2, P2},
    {2, 46, Kind::I16, 1000, "NUMrtcLevel", 1, 2, P12}, // a level sensor read in thousandths
    {2, 52, Kind::Ad, 1, "NUMvBatAD", 1, 2, P2},
    {2, 54, Kind::I16, 10, "NUMvBat", 1, 2, P12},
    // liveData3
    {3, 0, Kind::U16, 1, "NUMegasAD_A", 1, 2, P2},
    {3, 2, Kind::U16, 1, "NUMegasAD_B", 1, 2, P2},
    {3, 4, Kind::I16, 10, "NUMegas", 1, 2, P12},
    {3, 6, Kind::U16, 1, "NUMedbw1AD_A", 1, 2, P2},
    {3, 8, Kind::U16, 1, "NUMedbw1AD_B", 1, 2, P2},
    {3, 10, Kind::I16, 10, "NUMedbw1", 1, 2, P12},
    {3, 12, Kind::U16, 1, "NUMedbw2AD_A", 1, 2, P2},
    {3, 14, Kind::U16, 1, "NUMedbw2AD_B", 1, 2, P2},
    {3, 16, Kind::I16, 10, "NUMedbw2", 1, 2, P12},
    {3, 18, Kind::I16, 10, "NUMsollEdbw1", 1, 2, P2},
    {3, 20, Kind::I16, 10, "NUMsollEdbw2", 1, 2, P2},
    {3, 22, Kind::I16, 10, "NUMcor1Edbw1", 1, 2, P2},
    {3, 24, Kind::I16, 10, "NUMcor2Edbw1", 1, 2, P2},
    {3, 26, Kind::I16, 10, "NUMcor1Edbw2", 1, 2, P2},
    {3, 28, Kind::I16, 10, "NUMcor2Edbw2", 1, 2, P2},
    {3, 30, Kind::U16, 10, "NUMcmdEdbw1", 1, 2, P12},
    {3, 32, Kind::U16, 10, "NUMcmdEdbw2", 1, 2, P12},
    {3, 34, Kind::I16, 10, "NSedbwBanco1", 1, 2, P2, Ext::Any, -534},
    {3, 36, Kind::I16, 10, "NSedbwBanco2", 1, 2, P2, Ext::Any, -536},
};

// The wire value of element k of a field: distinct for every record and offset.
int RawValue(const Field& f, int k) {
    // This is the byte offset of element k. For example, NUMterog#H (offset 32, stride 2) puts
    // element 2 at 36.
    const int at = f.offset + k * f.stride;
    // A fixed wire value steps away from zero by k * stride, which keeps its sign and keeps the
    // elements distinct. For example, NSddgAdvBanco# gives -116, -118, -120, -122 and NSkInjBanco#
    // gives 1062 to 1068.
    if (f.raw != 0) return f.raw + (f.raw < 0 ? -k * f.stride : k * f.stride);
    switch (f.kind) {
    case Kind::U16:
        // Every U16 value falls in 33000..34000, above 32767, so a control that reads the word as
        // signed shows a negative number and fails. For example, record 3 offset 32 gives 33932.
        return 33000 + f.record * 300 + at;
    case Kind::I16:
        // I16 values are negative so that a word read as unsigned shows up. For example, record 1
        // offset 0 gives -1300.
        return -(1000 + f.record * 300 + at);
    case Kind::U8:
        // The largest U8 offset is 105, so the byte holds at most 205.
        return 100 + at;
    case Kind::Ad:
        // Even the largest, record 2 offset 54, gives 1654, which stays under 4096.
        return 1000 + f.record * 300 + at; // 12 bits, no fault flag
    }
    // This is only reached for a Kind outside the four cases.
    return 0;
}

// The four records as the ECU sends them, every listed field holding its value.
std::array<std::vector<std::uint8_t>, 4> CraftedRecords(Ext ext) {
    // These are the record lengths the crafted replies take. Every listed offset plus its width
    // fits inside them; record 0 ends at 248 + 2 = 250. Bytes that belong to no field stay zero.
    std::array<std::vector<std::uint8_t>, 4> records{
        std::vector<std::uint8_t>(250), std::vector<std::uint8_t>(142), std::vector<std::uint8_t>(56),
        std::vector<std::uint8_t>(46)};
    records[1][134] = 0x80; // not password-protected
    for (const Field& f : kFields) {
        // Fields for the other drive-by-wire state are left at zero. This way only the offset that
        // matches the state carries a value, and a control bound to the wrong one reads 0.
        if (f.ext != Ext::Any && f.ext != ext) continue;
        for (int k = 0; k < f.count; ++k) {
            // The cast keeps the two's-complement bits of a negative value; for example, -1300
            // becomes 0xFAEC.
            const auto word = static_cast<std::uint16_t>(RawValue(f, k));
            std::vector<std::uint8_t>& r = records[static_cast<std::size_t>(f.record)];
            const auto at = static_cast<std::size_t>(f.offset + k * f.stride);
            // U8 fields take one byte at stride 1. Every other kind goes out as a two-byte word
            // through PutBE16.
            if (f.kind == Kind::U8) {
                r[at] = static_cast<std::uint8_t>(word);
            } else {
                PutBE16(r, at, word);
            }
        }
    }
    return records;
}

// The first '#' becomes the element number counted from 1; for example, "NUMterog#H" with k = 2
// gives "NUMterog3H". A pattern without '#' comes back unchanged, which suits count-1 rows.
std::string ElementName(const char* pattern, int k) {
    std::string name = pattern;
    const std::size_t hash = name.find('#');
    if (hash != std::string::npos) name.replace(hash, 1, std::to_string(k + 1));
    return name;
}

// Control ids of a panel of the program's resource, by constant name.
std::map<std::string, int> ControlIds(const char* panel) {
    // An unknown panel name yields an empty map; the tests either assert against it or report
    // every control as missing.
    std::map<std::string, int> ids;
    if (const uir::PanelDef* p = ResourcePanel(panel))
        for (const uir::ControlDef& c : p->controls)
            ids[c.name] = c.id;
    return ids;
}

// The fixture adds nothing to OrvaneTest.
struct LiveFieldsTest : OrvaneTest {};

// Both live pages: the page's bit in the tables above, its resource name, its panel and its record.
struct LivePage {
    // This bit is the one tested against Field::pages and Led::pages.
    unsigned bit;
    const char* name;
    int panel;
    // This is passed to LivTimer as its page argument.
    std::uint8_t which;
};
std::array<LivePage, 2> LivePages() {
    return {{{P1, "LIVE1", hLv1Panel, 0}, {P2, "LIVE2", hLv2Panel, 1}}};
}

TEST_F(LiveFieldsTest, EveryControlShowsItsFieldOverItsScale) {
    for (const LivePage& page : LivePages()) {
        const std::map<std::string, int> ids = ControlIds(page.name);
        // An empty map means the resource lookup failed, and every later lookup would only report
        // missing controls.
        ASSERT_FALSE(ids.empty()) << page.name;
        DisplayPanel(page.panel);
        // Each drive-by-wire state gets its own connection, so the ECU's configuration in miscInfo
        // is read afresh for each round.
        for (const Ext ext : {Ext::Off, Ext::On}) {
            ecu.model.miscInfo = {};
            ecu.model.miscInfo[3] = 1; // the idle air by an auxiliary throttle
            // Index 13 carries the external drive-by-wire state that matches the rows chosen by
            // CraftedRecords(ext).
            ecu.model.miscInfo[13] = ext == Ext::On ? 1 : 0;
            const auto records = CraftedRecords(ext);
            SimLink& link = ConnectSimulator();
            link.tamper = [&records](const ecusim::Frame& request, std::optional<ecusim::Frame> reply) {
                // Every reply to command 0x06 is swapped for the crafted record named by the
                // request's first data byte. at() throws on an index above 3, and other commands
                // pass through untouched.
                if (request.cmd == 0x06 && reply) reply->data = records.at(request.data[0]);
                return reply;
            };
            // The refresh tick comes first, followed by two plain ticks. Records come two a tick,
            // so after these the page has converted all four.
            ASSERT_TRUE(LivTimer(1, page.which));
            ASSERT_TRUE(LivTimer(0, page.which));
            ASSERT_TRUE(LivTimer(0, page.which));
            for (const Field& f : kFields) {
                // Rows are skipped when the page is not in their page set or they belong to the
                // other drive-by-wire state.
                if ((f.pages & page.bit) == 0 || (f.ext != Ext::Any && f.ext != ext)) continue;
                for (int k = 0; k < f.count; ++k) {
                    const std::string name = ElementName(f.control, k);
                    const auto id = ids.find(name);
                    // A missing control is reported once, and the remaining elements are still
                    // checked.
                    if (id == ids.end()) {
                        ADD_FAILURE() << page.name << " has no " << name;
                        continue;
                    }
                    double shown = 0;
                    GetCtrlVal(page.panel, id->second, &shown);
                    // The expected value is the wire value over the scale. For example, NUMterog1H
                    // shows 33032 / 1000 = 33.032 and NUMfase1L shows -1214 / 10 = -121.4. With
                    // stride 0, NUMdwell1..4 all show 33400 / 1000 = 33.4.
                    EXPECT_NEAR(shown, RawValue(f, k) / f.scale, 1e-9)
                        << page.name << "." << name << " (record " << f.record << ", offset "
                        << f.offset + k * f.stride << ")";
                }
            }
            // The port is closed before the next round connects the simulator again with a new
            // tamper.
            CloseComPort();
        }
        HidePanel(page.panel);
    }
}

// A status LED and the flag bit of a live record that lights it.
struct Led {
    // This names the record, a byte within it and a bit 7..0 of that byte.
    int record;
    int byte;
    int bit;
    // For example, LEDisOverInj# reads bits 7, 6, 5 and 4 of byte 135.
    const char* control; // '#' stands for 1..count, one bit lower each
    int count;
    unsigned pages;
};

// Every byte named here is also in the test's flagBytes list, so each LED's byte gets a bit in
// every round.
const Led kLeds[] = {
    {1, 134, 4, "LEDisEngineOn", 1, P12},   {1, 134, 3, "LEDisTrigEnabled", 1, P12},
    {1, 134, 2, "LEDisInjEnabled", 1, P12}, {1, 134, 1, "LEDisCranking", 1, P12},
    {1, 135, 7, "LEDisOverInj#", 4, P12},   {1, 135, 3, "LEDisOverDwell#", 2, P12},
    {1, 135, 1, "LEDisVbatFail", 1, P12},   {1, 135, 0, "LEDisVbatHigh", 1, P12},
    {1, 136, 7, "LEDisJMMbyPair#", 4, P12}, {1, 136, 3, "LEDisBang", 1, P12},
    {1, 136, 2, "LEDisLaunchCtrl", 1, P12}, {1, 136, 1, "LEDisVelim", 1, P12},
    {1, 136, 0, "LEDisVcam", 1, P12},       {1, 137, 7, "LEDisShiftSet", 1, P1},
    {1, 137, 6, "LEDisSet", 1, P1},         {1, 137, 5, "LEDisCambiata", 1, P1},
    {1, 137, 4, "LEDisHoldOff", 1, P1},     {1, 137, 3, "LEDisTimeOut", 1, P1},
    {1, 137, 2, "LEDfShiftExit", 1, P1},    {1, 137, 1, "LEDfShiftCutOff", 1, P1},
    {1, 137, 0, "LEDfShiftLead", 1, P1},    {1, 138, 7, "LEDisStop", 1, P1},
    {1, 138, 6, "LEDisDropSwitch", 1, P1},  {1, 138, 5, "LEDstopOrDrop", 1, P12},
    {1, 138, 4, "LEDisStarterIn", 1, P1},   {1, 138, 3, "LEDisClutch", 1, P1},
    {1, 138, 2, "LEDisNeutral", 1, P1},     {1, 138, 1, "LEDisFolle", 1, P12},
    {1, 138, 0, "LEDisCodeLoad", 1, P1},    {1, 139, 7, "LEDisFuelPump", 1, P2},
    {1, 139, 6, "LEDisWarnLight", 1, P12},  {1, 139, 5, "LEDisAuxOut", 1, P2},
    {1, 139, 4, "LEDisFuelConsum", 1, P2},  {1, 139, 2, "LEDisSpeedRpmErr", 1, P1},
    {1, 139, 1, "LEDisCocA", 1, P12},       {1, 139, 0, "LEDisCocB", 1, P12},
    {1, 140, 7, "LEDisTcOn", 1, P12},       {1, 140, 6, "LEDisCutOff#", 2, P12},
    {3, 42, 7, "LEDisEdbwNoCfg1", 1, P2},   {3, 42, 5, "LEDisEdbwMatch1", 1, P2},
    {3, 42, 0, "LEDisEdbwActive1", 1, P2},  {3, 43, 7, "LEDisEdbwNoCfg2", 1, P2},
    {3, 43, 5, "LEDisEdbwMatch2", 1, P2},   {3, 43, 0, "LEDisEdbwActive2", 1, P2},
    {3, 44, 7, "LEDisEdbwFail#", 2, P2},    {3, 44, 1, "LEDisBlippingEdbw#", 2, P12},
};

// Every status LED of both pages against its flag bit: in each round every flag byte has one bit set, a
// different one in each byte and in each round, so that an LED read from another bit or another byte lights
// in another round than its own.
TEST_F(LiveFieldsTest, EveryLedLightsByItsOwnFlagBit) {
    // A byte's index j in this list sets its place in the bit rotation.
    const std::pair<int, int> flagBytes[] = {{1, 134}, {1, 135}, {1, 136}, {1, 137}, {1, 138},
                                             {1, 139}, {1, 140}, {3, 42},  {3, 43},  {3, 44}};
    // the one bit set in each flag byte in a round
    const auto bitIn = [&](int round, int record, int byte) {
        for (std::size_t j = 0; j < std::size(flagBytes); ++j)
            if (flagBytes[j] == std::pair{record, byte}) return (round + static_cast<int>(j)) % 8;
        // -1 is returned for a byte not in the list. No LED expects bit -1, since led.bit - k
        // stays in 0..7.
        return -1;
    };
    for (const LivePage& page : LivePages()) {
        const std::map<std::string, int> ids = ControlIds(page.name);
        DisplayPanel(page.panel);
        int round = 0;
        SimLink& link = ConnectSimulator();
        link.tamper = [&](const ecusim::Frame& request, std::optional<ecusim::Frame> reply) {
            // Every flag byte of the requested record is overwritten with its single bit. The
            // other bytes keep what the simulator sent, and at() throws if a reply is too short
            // for a byte.
            if (request.cmd == 0x06 && reply)
                for (const auto& [record, byte] : flagBytes)
                    if (record == request.data[0])
                        reply->data.at(static_cast<std::size_t>(byte)) =
                            static_cast<std::uint8_t>(1 << bitIn(round, record, byte));
            return reply;
        };
        // The refresh tick runs once, before the rounds; each round then needs only plain ticks.
        ASSERT_TRUE(LivTimer(1, page.which));
        for (round = 0; round < 8; ++round) {
            ASSERT_TRUE(LivTimer(0, page.which)); // all four records read anew
            ASSERT_TRUE(LivTimer(0, page.which));
            for (const Led& led : kLeds) {
                if ((led.pages & page.bit) == 0) continue;
                for (int k = 0; k < led.count; ++k) {
                    const std::string name = ElementName(led.control, k);
                    const auto id = ids.find(name);
                    if (id == ids.end()) {
                        ADD_FAILURE() << page.name << " has no " << name;
                        continue;
                    }
                    int lit = -1;
                    GetCtrlVal(page.panel, id->second, &lit);
                    // An LED must be lit only when the round's bit for its byte matches its own
                    // bit. For example, LEDisOverInj3 reads byte 135 (j = 1), bit 7 - 2 = 5, so it
                    // lights only in round 4.
                    EXPECT_EQ(lit, bitIn(round, led.record, led.byte) == led.bit - k ? 1 : 0)
                        << page.name << "." << name << " in round " << round;
                }
            }
        }
        CloseComPort();
        HidePanel(page.panel);
    }
}

// Each value field's numeric is laid out for all its field can hold: the field's type over its scale.
TEST_F(LiveFieldsTest, EveryNumericIsRangedByItsFieldsTypeOverItsScale) {
    // This test reads the panels' control attributes only, so no link is opened.
    const std::pair<const char*, int> pages[] = {{"LIVE1", hLv1Panel}, {"LIVE2", hLv2Panel}};
    for (const auto& [pageName, panel] : pages) {
        const std::map<std::string, int> ids = ControlIds(pageName);
        // the values whose scale follows the configuration, with the idle air by an auxiliary throttle as
        // the table above has it
        miscInfo[3] = 1;
        // The first three slots name the controls whose scale follows the configuration. They are
        // ranged while miscInfo[3] is 1, the same setting the value test uses, and the trailing
        // zeros name no control.
        RangeCommonValues(panel,
                          {ids.at("NUMfarf"), ids.at("NUMpotStep"), ids.at("NUMrtcLevel"), 0, 0, 0, 0, 0});
        miscInfo[3] = 0;
        for (const Field& f : kFields) {
            // A/D words are skipped because they carry 12 bits of value rather than a full word.
            if (f.kind == Kind::Ad) continue;
            const double low = f.kind == Kind::I16 ? -32768 : 0;
            // These limits come from the field's type alone, not from the values the first test
            // writes.
            const double high = f.kind == Kind::I16 ? 32767 : f.kind == Kind::U8 ? 255 : 65535;
            for (int k = 0; k < f.count; ++k) {
                const auto id = ids.find(ElementName(f.control, k));
                int kind = 0;
                // A row whose control is missing, cannot be queried or is not a numeric (for
                // example, a slide) is skipped without a failure. Slides are therefore ranged
                // elsewhere or not at all.
                if (id == ids.end() || GetCtrlAttribute(panel, id->second, ATTR_CTRL_TYPE, &kind) < 0 ||
                    kind != CTRL_NUMERIC)
                    continue;
                double min = 0, max = 0;
                GetCtrlAttribute(panel, id->second, ATTR_MIN_VALUE, &min);
                GetCtrlAttribute(panel, id->second, ATTR_MAX_VALUE, &max);
                // For example, NUMterog1H (U16, scale 1000) must span 0..65.535, NUMfase1L (I16,
                // scale 10) must span -3276.8..3276.7, and NUMextSparkOn1 (U8) must span 0..255.
                EXPECT_DOUBLE_EQ(min, low / f.scale) << pageName << "." << id->first;
                EXPECT_DOUBLE_EQ(max, high / f.scale) << pageName << "." << id->first;
            }
        }
    }
}

} // namespace
