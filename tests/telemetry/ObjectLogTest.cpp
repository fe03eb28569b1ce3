/*
 * Checks the text form of a log record: id, try count, address and body joined by ";s;". One test
 * writes a record and reads it back, the other feeds in lines that must be refused.
 */
#include "telemetry/ObjectLog.h"

#include <gtest/gtest.h>

namespace {

using Myapi::ObjectLog;

TEST(ObjectLog, ALineReadsBackAsTheRecordItWasWrittenFrom) {
    ObjectLog log;
    log.logId = 1767225600123;
    log.tryCount = 2;
    log.url = "http://h/api/logAd?gameid=1&deviceid=&platform=ANDROID&createTime=1767225600";
    log.jsonData = R"({"level":3,"typeAd":"Reward","where":"ShopSkin"})";
    const std::string line = log.toString();
    EXPECT_EQ(line, "1767225600123;s;2;s;" + log.url + ";s;" + log.jsonData);
    ObjectLog back;
    ASSERT_TRUE(back.fromData(line));
    EXPECT_EQ(back.logId, log.logId);
    EXPECT_EQ(back.tryCount, 2);
    EXPECT_EQ(back.url, log.url);
    EXPECT_EQ(back.jsonData, log.jsonData);
}

TEST(ObjectLog, OnlyFourPartsWithWholeNumbersRead) {
    const char* refused[] = {
        "",
        "1;s;0;s;u",
        "1;s;0;s;u;s;{\"where\":\"a;s;b\"}",  // a body holding the separator has five parts
        "x;s;0;s;u;s;{}",
        "1;s;;s;u;s;{}",
        "1;s;0.5;s;u;s;{}",
        "99999999999999999999;s;0;s;u;s;{}",
        "1 ;s;0;s;u;s;{}",
    };
    // The count of 9 set beforehand shows that a refused line leaves the record as it was. The
    // 20-digit id is refused because it exceeds the 64-bit range.
    for (const char* line : refused) {
        ObjectLog log;
        log.tryCount = 9;
        EXPECT_FALSE(log.fromData(line)) << line;
        EXPECT_EQ(log.tryCount, 9) << line;
    }
    ObjectLog empty;
    // Empty parts still count: this splits into "-5", "0", "" and "", which makes four.
    EXPECT_TRUE(empty.fromData("-5;s;0;s;;s;"));
    EXPECT_EQ(empty.logId, -5);
    EXPECT_EQ(empty.url, "");
}

}  // namespace
