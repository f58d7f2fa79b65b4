// The gains file's lines and the slider <-> gains mapping.
#include "orvane/tuning/gains.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// Each call parses one data line into the range its index picks (0 kp, 1 ki, 2 step, 3 modes); kp
// and ki are stored times 10000, step times 1000.
TEST(GainsFile, LinesFillTheirRanges) {
    MtInternLimits l = kDefaultMtIntern;
    // Nothing after the separator sets the To end to 0.
    EXPECT_TRUE(ParseMtInternLine("7.0;", 0, l));
    EXPECT_EQ(l.kpFrom, 70000);
    EXPECT_EQ(l.kpTo, 0);
    EXPECT_FALSE(ParseMtInternLine("7,0;2", 0, l)) << "a malformed first value skips the line";
    EXPECT_FALSE(ParseMtInternLine("no separator", 1, l));
    EXPECT_TRUE(ParseMtInternLine("0.0524;0.0033", 1, l));
    EXPECT_EQ(l.kiFrom, 524);
    EXPECT_EQ(l.kiTo, 33);
    EXPECT_TRUE(ParseMtInternLine("0.1;0.2", 2, l));
    EXPECT_EQ(l.stepFrom, 100);
    EXPECT_EQ(l.stepTo, 200);
    const struct {
        const char* line;
        int modes;
    } modes[] = {{"0", 1}, {"-3", 1}, {"3.5", 4}, {"6", 6}, {"99999", 65535}};
    for (const auto& m : modes) {
        EXPECT_TRUE(ParseMtInternLine(m.line, 3, l));
        EXPECT_EQ(l.lambdaModes, m.modes) << m.line;
    }
}

// Defaults run kp 65536 to 19661 and ki 524 to 33 over 6 modes, so position 3 is halfway: kp 65536
// - 45875/2 = 42598.5 rounds to 42599, and ki 278.5 rounds to 279.
TEST(GainsSlider, PositionsAndGainsBothWays) {
    const MtInternLimits& d = kDefaultMtIntern;
    const LambdaGains mid = LambdaGainsAt(d, 3);
    EXPECT_EQ(mid.kp, 42599);
    EXPECT_EQ(mid.ki, 279);
    EXPECT_EQ(mid.step, 150);
    EXPECT_EQ(LambdaModeOfGains(d, mid), 3);
    const LambdaGains from = LambdaGainsAt(d, 0);
    EXPECT_EQ(from.kp, d.kpFrom);
    EXPECT_EQ(LambdaModeOfGains(d, from), 0);
    const LambdaGains to = LambdaGainsAt(d, 6);
    EXPECT_EQ(to.ki, d.kiTo);
    EXPECT_EQ(LambdaModeOfGains(d, to), 6);
    EXPECT_EQ(LambdaGainsAt(d, 40).kp, d.kpTo) << "a position beyond N is held at N";
}

TEST(GainsSlider, DegenerateRangesNeverDivideByZero) {
    // Fields in order are kpFrom, kpTo, kiFrom, kiTo, stepFrom, stepTo and lambdaModes; each pair
    // has equal ends.
    MtInternLimits flat{100, 100, 5, 5, 10, 10, 0};
    EXPECT_EQ(LambdaGainsAt(flat, 3).kp, 100);
    // With no pair spanning a range, the mode falls back to 0.
    EXPECT_EQ(LambdaModeOfGains(flat, {100, 5, 10}), 0);
    flat.kpTo = 200;
    EXPECT_EQ(LambdaModeOfGains(flat, {200, 5, 10}), 1) << "only the pair with distinct ends counts";
    // The kp range falls from 65536 to 19661, so a kp far below its To end lies past position N
    // and is held at 6.
    EXPECT_EQ(LambdaModeOfGains(kDefaultMtIntern, {-2000000000, 0, 0}), 6) << "held within 0..N";
}

// The file is read from the working directory: each case runs in a directory of its own.
TEST(GainsFile, WhatTheFileLacksKeepsTheBuiltInRange) {
    const auto home = std::filesystem::current_path();
    // The process id in the name keeps concurrent test processes out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("mtintern-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    // With any leftover file removed, the read fails and the built-in range stays.
    std::filesystem::remove(kMtInternFile);
    EXPECT_FALSE(ReadMtInternFile()) << "no file";
    EXPECT_EQ(mtInternLimits.kpFrom, kDefaultMtIntern.kpFrom);
    // A comment line and an empty line come before four data lines that hold the default range.
    std::ofstream(kMtInternFile) << "# gains\n\n6.5536;1.9661\n0.0524;0.0033\n0.1;0.2\n6\n";
    EXPECT_TRUE(ReadMtInternFile());
    const MtInternLimits read = mtInternLimits;
    EXPECT_EQ(std::memcmp(&read, &kDefaultMtIntern, sizeof read), 0) << "the defaults written out";
    // Only the kp line is given, so every other range keeps its default.
    std::ofstream(kMtInternFile) << "1;2\n";
    EXPECT_TRUE(ReadMtInternFile());
    EXPECT_EQ(mtInternLimits.kpFrom, 10000);
    EXPECT_EQ(mtInternLimits.kiFrom, kDefaultMtIntern.kiFrom);
    EXPECT_EQ(mtInternLimits.lambdaModes, kDefaultMtIntern.lambdaModes);
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
    // The global range is reset so later tests start from the defaults.
    mtInternLimits = kDefaultMtIntern;
}

// Whole files as a tuner writes them: comments and empty lines skipped, a line with a malformed first value
// skipped and the next taken in its place, the gains rounded half away from zero, the number of modes read
// from the fourth data line.
TEST(GainsFile, DataLinesFillTheRangesInTheirOrder) {
    const auto home = std::filesystem::current_path();
    const auto dir = std::filesystem::temp_directory_path() / ("mtlines-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const struct {
        const char* text;
        MtInternLimits limits;
    } cases[] = {
        {"# Kp\n1.5;2.5\n\n# Ki\n0.01;0.02\n0.3;0.4\n4\n", {15000, 25000, 100, 200, 300, 400, 4}},
        {"0.00005;-0.00005\nx;1\n0.0524;0.0033\n0.1;0.2\n2.5\n", {1, -1, 524, 33, 100, 200, 3}},
        {"6.5536;1.9661\n0.0524;0.0033\n0.1;0.2\n\n5\n", {65536, 19661, 524, 33, 100, 200, 5}},
    };
    // In the second case, ±0.00005 scales to ±0.5 and rounds away from zero to ±1. "x;1" is
    // skipped, so the next line fills ki, and 2.5 rounds to 3 modes.
    for (const auto& c : cases) {
        std::ofstream(kMtInternFile) << c.text;
        EXPECT_TRUE(ReadMtInternFile());
        const MtInternLimits& l = mtInternLimits;
        EXPECT_EQ(l.kpFrom, c.limits.kpFrom) << c.text;
        EXPECT_EQ(l.kpTo, c.limits.kpTo) << c.text;
        EXPECT_EQ(l.kiFrom, c.limits.kiFrom) << c.text;
        EXPECT_EQ(l.kiTo, c.limits.kiTo) << c.text;
        EXPECT_EQ(l.stepFrom, c.limits.stepFrom) << c.text;
        EXPECT_EQ(l.stepTo, c.limits.stepTo) << c.text;
        EXPECT_EQ(l.lambdaModes, c.limits.lambdaModes) << c.text;
    }
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
    mtInternLimits = kDefaultMtIntern;
}
