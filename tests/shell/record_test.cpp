// record_test.cpp - reading a recording's clock answers: a clock value is 32
// bits unsigned, so values of 2^31 and more come back exactly on every
// machine (a 32-bit long would clamp them).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/shell.h"

namespace {

// A recording of the given lines, closed by its END line and checksum.
std::string writeRecording(const std::string& body) {
    char path[] = "/tmp/record_test-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    const std::string text = "KWIMP RECORDING 1\n" + body;
    const std::uint64_t hash = kw::recordingHash(kw::recordingHashStart, text.data(), text.size());
    char end[64];
    std::snprintf(end, sizeof end, "END 0 0 %016" PRIx64 "\n", hash);
    std::FILE* f = std::fopen(path, "wb");
    std::fputs((text + end).c_str(), f);
    std::fclose(f);
    return path;
}

TEST(Recording, ClockAnswersKeepAll32Bits) {
    const std::string path = writeRecording("T 0\nT 2147483647\nT 2147483648\nT 4294967295\n");
    kw::RecordOptions options;
    char reason[256] = "";
    ASSERT_TRUE(kw::loadRecording(path.c_str(), kw::RunMode::replay, options, reason, sizeof reason)) << reason;
    for (const Uint32 expected : {0u, 2147483647u, 2147483648u, 4294967295u}) EXPECT_EQ(kw::seedFromClock(), expected);
    std::remove(path.c_str());
}

TEST(Recording, AClockAnswerOutside32BitsIsRefused) {
    const std::string path = writeRecording("T 4294967296\n");
    kw::RecordOptions options;
    char reason[256] = "";
    EXPECT_FALSE(kw::readRecording(path.c_str(), options, reason, sizeof reason));
    EXPECT_NE(std::strstr(reason, "line 2"), nullptr) << reason;
    std::remove(path.c_str());
}

}  // namespace
