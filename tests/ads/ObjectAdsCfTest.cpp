/*
 * Pins down how an ObjectAdsCf turns text into ad settings and back, in three layers. The plain
 * tests exercise the static parse and format functions, which need no store. The fixture tests
 * then build configurations over a real settings store, some of it damaged by direct SQL, and
 * check what construction, loading and saving do to it. The last ones feed compact strings to a
 * live object. Whole configurations are compared through one descriptive line, so a changed
 * default shows up in several expected texts at once.
 */
#include "ads/ObjectAdsCf.h"
#include "save/PrefsUtil.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using zentro::sdk::IntervalLevelShowfull;
using zentro::sdk::ObjectAdsCf;
using Keys = std::vector<int>;

// Every field in one line, so whole configurations compare at once with a readable difference.
std::string describe(const ObjectAdsCf& c) {
    // Lists print in fmt's range style, so {0, 10} reads "[0, 10]" and an empty list "[]"; the
    // interval ranges use the class's own text form. A field left out here would escape every
    // whole-configuration comparison below.
    return fmt::format(
        "code={} wait={} typeBanner={} bn={}/{} native={} full: total={} start={} delta={} numover={} "
        "ranges={} steps={}/{} gift: total={} delta={} steps={}/{} typeStart={}",
        c.countrycode, c.countWaitSplash, c.typeBanner, c.bnStepShowCircle, c.bnStepShowRe, c.nativeStepShow, c.fullTotalOfday,
        c.fullLevelStart, c.fullDeltatime, c.fullDefaultNumover, c.listIntervaltoString(), c.fullStepShowCircle, c.fullStepShowRe,
        c.giftTotalOfday, c.giftDeltatime, c.giftStepShowCircle, c.giftStepShowRe, c.typeLoadStart);
}

TEST(ObjectAdsCfFormats, StepStringTouchesOnlyTheListsItNames) {
    struct Case {
        const char* text;
        Keys circle;
        Keys re;
    };
    // Before each case the lists hold [9] and [8].
    const Case cases[] = {
        {"cir:3", {3}, {8}},
        {"cir:3,0#re:0", {3, 0}, {0}},
        {"cir:3,x,6", {3, 6}, {8}},
        {"re:", {9}, {}},
        {"cir:", {}, {8}},
        {"", {9}, {8}},
        {"#", {9}, {8}},
        {"x:1", {9}, {8}},
        {"cir:1#cir:2,2", {2, 2}, {8}},
        {"##re:0,6##", {9}, {0, 6}},
        {"cir:,3,, 4 ,", {3, 4}, {8}},
        {"cir:3,99999999999,-1", {3, -1}, {8}},
        {" cir:3", {9}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting values tell "left alone" from "emptied": "re:" must turn [8] into [], while
        // "" must keep it. A repeated name replaces the earlier list, so "cir:1#cir:2,2" ends as
        // {2, 2}, and an item too large for an int is dropped while -1 stays.
        Keys circle{9};
        Keys re{8};
        ObjectAdsCf::parseStep(c.text, circle, re);
        EXPECT_EQ(circle, c.circle);
        EXPECT_EQ(re, c.re);
    }
}

// An empty list is left out of the text altogether, name included, so two empty lists give "".
TEST(ObjectAdsCfFormats, StepStringWritesBackWhatItParsed) {
    struct Case {
        Keys circle;
        Keys re;
        const char* text;
    };
    const Case cases[] = {
        {{3}, {}, "cir:3"}, {{3, 0}, {0}, "cir:3,0#re:0"}, {{}, {0, 6}, "re:0,6"}, {{-1, 3, 3}, {}, "cir:-1,3,3"}, {{}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ObjectAdsCf::formatStep(c.circle, c.re), c.text);
        // These must start empty: parsing does not touch a list the text omits, so leftovers would
        // survive and break the round trip.
        Keys circle;
        Keys re;
        ObjectAdsCf::parseStep(c.text, circle, re);
        EXPECT_EQ(circle, c.circle);
        EXPECT_EQ(re, c.re);
    }
}

TEST(ObjectAdsCfFormats, IntervalListKeepsValidEntriesInOrderAndWritesThemBack) {
    struct Case {
        const char* text;
        std::vector<IntervalLevelShowfull> entries;
        const char* written;
    };
    // In the first text 7,7,1 and 9,3,1 go because the first number must be below the second, and
    // 4,8,-1 because the third may not be negative; zero is accepted, as 3,4,0 shows. Entries
    // without exactly three readable numbers go too.
    const Case cases[] = {
        {"1,5,3;6,20,2;;7,7,1;9,3,1;4,8,-1", {{1, 5, 3}, {6, 20, 2}}, "1,5,3;6,20,2"},
        // Overlaps stay, the first one listed first.
        {"1,5,3;2,9,2", {{1, 5, 3}, {2, 9, 2}}, "1,5,3;2,9,2"},
        {"3,4,0;", {{3, 4, 0}}, "3,4,0"},
        {"garbage;1,2;1,2,3,4;1,x,2", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto entries = ObjectAdsCf::parseIntervals(c.text);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(ObjectAdsCf::formatIntervals(entries), c.written);
        EXPECT_EQ(ObjectAdsCf::parseIntervals(c.written), c.entries);
    }
}

// 2147483648 is one past the largest int, so it is dropped rather than wrapped; the space before 4
// does no harm. With nothing usable the result is empty, not a default.
TEST(ObjectAdsCfFormats, KeyListDropsEmptyAndUnreadableItems) {
    EXPECT_EQ(ObjectAdsCf::parseKeyList("0,10"), (Keys{0, 10}));
    EXPECT_EQ(ObjectAdsCf::parseKeyList(",3,,x, 4,2147483648"), (Keys{3, 4}));
    EXPECT_EQ(ObjectAdsCf::parseKeyList("x"), Keys{});
}

class ObjectAdsCfTest : public GameFixture {
protected:
    // Writes rows through a second SQLite connection, so kinds and values that the typed
    // preferences would not produce can be planted. Takes one or more parenthesised (key, kind,
    // value) rows and replaces rows with the same key. The prefs table must already exist.
    void rawInsert(const char* values) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "settings.sqlite").c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("INSERT OR REPLACE INTO prefs VALUES ") + values;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        // The store reads its file when it opens: rows a tool left are there from the next start.
        rt.setStore(nullptr);
        std::string error;
        rt.setStore(engine::SettingsStore::open(dir.path() / "settings.sqlite", error));
        ASSERT_NE(rt.store(), nullptr) << error;
    }

    const std::string freshDefaults =
        "code=default wait=6 typeBanner=0 bn=[3]/[] native=[0, 10] full: total=200 start=2 delta=30000 "
        "numover=1 ranges= steps=[3]/[] gift: total=200 delta=30000 steps=[3]/[] typeStart=1";
};

// Defaults are supplied on reading and not stored: the key list is still empty after construction.
TEST_F(ObjectAdsCfTest, FreshStoreGivesTheDefaultsAndReadingWritesNothing) {
    const ObjectAdsCf cf("default");
    EXPECT_EQ(describe(cf), freshDefaults);
    EXPECT_TRUE(store().keys().empty());
}

// The constructor's code is applied after the load, so "vn" wins over the stored "us", yet an
// explicit reload brings "us" back.
TEST_F(ObjectAdsCfTest, ConstructionLoadsTheStoredRegionThenTakesItsOwnCode) {
    PrefsUtil::CfCountryCode.set("us");
    PrefsUtil::CfFullTotalOfDay.set(7);
    ObjectAdsCf cf("vn");
    EXPECT_EQ(cf.countrycode, "vn");
    EXPECT_EQ(cf.fullTotalOfday, 7);
    cf.loadFromSettings();
    EXPECT_EQ(cf.countrycode, "us");
}

// 4294967296 is 2^32 and would become 0 if cut to 32 bits; the default of 200 shows it is refused
// instead. The native list has no fallback for unusable text: "x" leaves it empty, whereas banner
// and gift return to cir:3.
TEST_F(ObjectAdsCfTest, DamagedStoredValuesReadAsDefaultsAndEmptyWaterfallsAsTheBuiltInOne) {
    rawInsert(
        // Another kind, text that is no number, and numbers outside 32 bits.
        "('cf_fullDeltatime','string','abc'), ('cf_giftTotalOfday','int','12'),"
        "('cf_fullTotalOfday','int',4294967296), ('cf_giftDeltatime','int',-2147483649),"
        "('cf_wait_splash','float',2.5), ('cf_step_full','int',5),"
        // Texts that hold no usable item.
        "('cf_step_banner','string','#'), ('cf_step_gift','string','cir:x,,y#zz:1'),"
        "('cf_fullNumover','string','1,1,1;x;;5,2,3;1,2'), ('cf_step_native','string','x')");
    // Has to exist before the configuration is built, since the messages checked below are logged
    // during that load.
    LogCapture log;
    const ObjectAdsCf cf("default");
    EXPECT_EQ(describe(cf),
              "code=default wait=6 typeBanner=0 bn=[3]/[] native=[] full: total=200 start=2 delta=30000 "
              "numover=1 ranges= steps=[3]/[] gift: total=200 delta=30000 steps=[3]/[] typeStart=1");
    EXPECT_TRUE(log.contains("mysdk: ads config: \"cf_step_banner\" names no adapter, using cir:3"));
    EXPECT_TRUE(log.contains("mysdk: ads config: \"cf_step_gift\" names no adapter, using cir:3"));
    EXPECT_TRUE(log.contains("interval entry \"5,2,3\""));
}

// On construction "re:0" leaves the circle list empty, without the default 3. A reload then keeps
// the {10} set by hand, because the stored text does not name that list.
TEST_F(ObjectAdsCfTest, AStoredStepNamingOneListLeavesTheOtherAsItWas) {
    PrefsUtil::CfStepFull.set("re:0");
    ObjectAdsCf cf("default");
    EXPECT_EQ(cf.fullStepShowCircle, Keys{});
    EXPECT_EQ(cf.fullStepShowRe, Keys{0});
    cf.fullStepShowCircle = {10};
    cf.loadFromSettings();
    EXPECT_EQ(cf.fullStepShowCircle, Keys{10});
    // Without this the save would write the 10 as well, and the text would no longer be "re:0".
    cf.fullStepShowCircle.clear();
    cf.saveFullConfig();
    EXPECT_EQ(PrefsUtil::CfStepFull.get(), "re:0");
}

TEST_F(ObjectAdsCfTest, SavingAndLoadingGivesTheSameConfiguration) {
    ObjectAdsCf saved("vn");
    saved.countWaitSplash = 9;
    saved.bnStepShowCircle = {0, 10};
    saved.bnStepShowRe = {3};
    saved.fullTotalOfday = 12;
    saved.fullLevelStart = 4;
    saved.fullDeltatime = 45000;
    saved.fullDefaultNumover = 3;
    saved.parserIntervalnumoverfull("1,10,1;11,50,3");
    // Stored as "re:0,6" with no circle part; the reloaded object must keep this list empty and
    // not fall back to 3.
    saved.fullStepShowCircle = {};
    saved.fullStepShowRe = {0, 6};
    saved.giftTotalOfday = 5;
    saved.giftDeltatime = -1000;
    saved.giftStepShowCircle = {3, 3};
    saved.typeLoadStart = 0;
    saved.saveAllConfig();

    ObjectAdsCf loaded("vn");
    EXPECT_EQ(describe(loaded), describe(saved));
    EXPECT_EQ(PrefsUtil::CfFullNumOver.get(), "1,10,1;11,50,3");
    EXPECT_EQ(PrefsUtil::CfStepFull.get(), "re:0,6");
}

// With both gift lists empty there is nothing to write, so the save keeps "cir:10" instead of
// overwriting it with an empty text. The region code, banner type and native list are not saved at
// all.
TEST_F(ObjectAdsCfTest, WhatIsNeverWrittenKeepsItsStoredValue) {
    PrefsUtil::CfStepGift.set("cir:10");
    ObjectAdsCf cf("th");
    cf.typeBanner = 2;
    cf.nativeStepShow = {10};
    cf.giftStepShowCircle.clear();
    cf.giftStepShowRe.clear();
    cf.saveAllConfig();
    EXPECT_FALSE(store().hasKey("cf_countrycode"));
    EXPECT_FALSE(store().hasKey("cf_typeBanner"));
    EXPECT_FALSE(store().hasKey("cf_step_native"));
    EXPECT_EQ(PrefsUtil::CfStepGift.get(), "cir:10");
}

TEST_F(ObjectAdsCfTest, CompactConfigurationsApplyPartsUntilOneFails) {
    struct Case {
        const char* full;
        const char* gift;
        bool fullOk;
        bool giftOk;
        const char* expected;
    };
    // Delays are given in seconds and kept in milliseconds: del:20 becomes 20000, and 2147483 is
    // the largest that fits, as 2147483000. Empty parts and unknown names, such as lv in a gift
    // text, are skipped without failing. Parts applied before a failure are not rolled back.
    const Case cases[] = {
        {"to:50&lv:3&ov:1,5,3;6,20,2&del:20&typestart:0&step:cir:0,10#re:3", "to:5&&del:10&step:re:10&lv:9", true, true,
         "code=default wait=6 typeBanner=0 bn=[3]/[] native=[0, 10] full: total=50 start=3 delta=20000 numover=1 "
         "ranges=1,5,3;6,20,2 steps=[0, 10]/[3] gift: total=5 delta=10000 steps=[3]/[10] typeStart=0"},
        // The failing part and everything after it leave their fields alone.
        {"to:50&lv:x&del:20", "del:1.5&to:5", false, false,
         "code=default wait=6 typeBanner=0 bn=[3]/[] native=[0, 10] full: total=50 start=2 delta=30000 numover=1 "
         "ranges= steps=[3]/[] gift: total=200 delta=30000 steps=[3]/[] typeStart=1"},
        // Milliseconds past 32 bits are refused; the seconds alone would have parsed.
        {"del:2147484&to:1", "to:5&del:-2147484", false, false,
         "code=default wait=6 typeBanner=0 bn=[3]/[] native=[0, 10] full: total=200 start=2 delta=30000 numover=1 "
         "ranges= steps=[3]/[] gift: total=5 delta=30000 steps=[3]/[] typeStart=1"},
        {"del:2147483&zz:1&to:99999999999", "", false, true,
         "code=default wait=6 typeBanner=0 bn=[3]/[] native=[0, 10] full: total=200 start=2 delta=2147483000 "
         "numover=1 ranges= steps=[3]/[] gift: total=200 delta=30000 steps=[3]/[] typeStart=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        // A new object for each case starts from the defaults again, because the compact parsers
        // change only the object and store nothing.
        ObjectAdsCf cf("default");
        EXPECT_EQ(cf.parConfigFull(c.full), c.fullOk);
        EXPECT_EQ(cf.parConfigGift(c.gift), c.giftOk);
        EXPECT_EQ(describe(cf), c.expected);
    }
}

// Empty text means "no change" for the step lists but "no ranges" for the intervals, so the range
// set first is there to be cleared.
TEST_F(ObjectAdsCfTest, ParsersOnTheObjectFollowTheirEmptyTextRules) {
    ObjectAdsCf cf("default");
    cf.parserIntervalnumoverfull("1,5,3");
    cf.parSerStepNative("");
    cf.parSerStepBN("");
    EXPECT_EQ(cf.nativeStepShow, (Keys{0, 10}));
    EXPECT_EQ(cf.bnStepShowCircle, Keys{3});
    cf.parSerStepNative("3,x");
    cf.parSerStepGift("cir:0#re:10");
    cf.parserIntervalnumoverfull("");
    EXPECT_EQ(cf.nativeStepShow, Keys{3});
    EXPECT_EQ(cf.giftStepShowCircle, Keys{0});
    EXPECT_EQ(cf.giftStepShowRe, Keys{10});
    EXPECT_TRUE(cf.listIntervalShow.empty());
}

}  // namespace
