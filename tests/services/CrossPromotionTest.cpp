/*
 * Tests a promotion that offers cached games in rotation and remembers clicks, and a picture
 * loader that downloads, checks and caches one picture at a time. The promotion tests seed
 * preference keys, drive the rotation and read the keys back. The loader tests share one loader
 * instance, so their fixture swaps in its own source and settings and takes them out again. There
 * a picture passes through fetch, answer, tick, check and a second tick before its callback runs,
 * and the tests stop between those steps to see what has happened so far. Further tests run the
 * same loader over real HTTP against a local server.
 */
#include "engine/scene/GameObject.h"
#include "save/PrefsUtil.h"
#include "services/AppConfig.h"
#include "services/CrossPromotion.h"
#include "services/GameHelper.h"
#include "services/ImageLoader.h"
#include "support/CapturedLinks.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "telemetry/HttpDocumentSource.h"

#include <fmt/format.h>
#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using zentro::sdk::CrossPromotion;
using zentro::sdk::PromoGameOb;

// The link stays empty, so a click on such a game falls back to a market address built from its
// package. The name, icon and description derive from the package, so two games with different
// packages never compare equal.
PromoGameOb game(const std::string& pkg) {
    return {"Game " + pkg, pkg, "1", "https://cdn.example/" + pkg + ".png", "", "About " + pkg};
}

// The store without a scene: the promotion reads and writes only its keys.
class Promotion : public GameFixture {
protected:
    // A fixed time in milliseconds, handed to the calls that need one, so click ages come out
    // exact and no test depends on the real clock.
    static constexpr std::int64_t kNow = 1'800'000'000'000;
    CapturedLinks links;
    // Bound to a member of links, so links has to be declared first.
    std::vector<std::string>& opened = links.opened;
    // Seeds the list in its stored form, so each test also goes through the parser that reads it
    // back.
    static void cache(const std::vector<PromoGameOb>& games) {
        PrefsUtil::CfMyGamePromo = CrossPromotion::formatCachedList(games);
    }
    CrossPromotion promo;
};

TEST_F(Promotion, TheCachedListKeepsItsFormatAndEscapesItsTexts) {
    // An empty list still carries its games array.
    EXPECT_EQ(CrossPromotion::formatCachedList({}), R"({"games":[]})");
    EXPECT_EQ(CrossPromotion::formatCachedList({game("a"), game("b")}),
              R"({"games":[{"name":"Game a","pkg":"a","appid":"1","icon":"https://cdn.example/a.png","link":"","des":"About a"},)"
              R"({"name":"Game b","pkg":"b","appid":"1","icon":"https://cdn.example/b.png","link":"","des":"About b"}]})");
    // The mended fault: a quote or a backslash in a text made the cache unreadable.
    PromoGameOb odd = game("c");
    odd.name = R"(Say "hi")";
    odd.des = R"(C:\games\ and a line
break)";
    // The description holds a backslash and a real line break from the raw string, both of which
    // have to survive the round trip.
    EXPECT_EQ(CrossPromotion::parseGames(CrossPromotion::formatCachedList({odd})), std::vector<PromoGameOb>{odd});
    // Every text is a JSON string in the file, whatever it holds: what reads back is what went in,
    // except bytes that are not UTF-8, which read back as the replacement character.
    PromoGameOb hostile = game("d");
    // Written out unescaped, this text would close its own string and add a second pkg key to the
    // object.
    hostile.pkg = R"(d","pkg":"evil)";
    // The NUL is appended as a char because a literal turned into a string would end at it, losing
    // the tail.
    hostile.icon = std::string("tab\there, bell\a, nul ") + '\0' + " end";
    hostile.link = "https://x.example/?a=1&b=<b>";
    // The first two escaped bytes are one valid UTF-8 letter; 0xff can never occur in UTF-8, so it
    // alone is replaced.
    hostile.des = "caf\xc3\xa9 \xff";
    const std::string cached = CrossPromotion::formatCachedList({hostile, game("e")});
    // Read with the JSON library directly, so a fault shared by the formatter and parseGames can't
    // cancel itself out.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(cached);
    ASSERT_EQ(doc["games"].size(), 2U);
    EXPECT_EQ(doc["games"][0]["pkg"], hostile.pkg);
    EXPECT_EQ(doc["games"][0]["icon"], hostile.icon);
    EXPECT_EQ(doc["games"][0]["des"], "caf\xc3\xa9 \xef\xbf\xbd");
    PromoGameOb replaced = hostile;
    replaced.des = "caf\xc3\xa9 \xef\xbf\xbd";
    EXPECT_EQ(CrossPromotion::parseGames(cached), (std::vector<PromoGameOb>{replaced, game("e")}));
}

// Follows the rotation over a, b and c. The stored key names the game to come: offering a stores
// b, and offering c stores a again. After the click on c the turn goes a, b, a.
TEST_F(Promotion, OffersTheGamesInTurnSkippingThoseClickedWithinADay) {
    cache({game("com.a"), game("com.b"), game("com.c")});
    EXPECT_EQ(promo.getGamePromo()->pkg, "com.a");
    EXPECT_EQ(PrefsUtil::MemGameWillPromo.get(), "com.b");
    EXPECT_EQ(promo.getGamePromo()->pkg, "com.a") << "kept until a click or the next rotation";
    EXPECT_EQ(promo.nextGamePromo()->pkg, "com.b");
    EXPECT_EQ(promo.nextGamePromo()->pkg, "com.c");
    EXPECT_EQ(PrefsUtil::MemGameWillPromo.get(), "com.a") << "wraps around";
    promo.onClickPromoGame(kNow);
    // A click is added as a semicolon, the package, a comma and the time, so further clicks can
    // simply be appended to the string.
    EXPECT_EQ(PrefsUtil::MemGamePromoClick.get(), ";com.c," + std::to_string(kNow));
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.c"});
    // The click itself moves the promotion on from com.c; no call to nextGamePromo is needed in
    // between.
    EXPECT_EQ(promo.gamePromoCurr()->pkg, "com.a");
    EXPECT_EQ(promo.nextGamePromo()->pkg, "com.b");
    EXPECT_EQ(promo.nextGamePromo()->pkg, "com.a") << "the clicked game is skipped";
}

TEST_F(Promotion, AClickOpensTheGamesLinkWhenItHasOne) {
    PromoGameOb linked = game("com.l");
    linked.link = "https://example.com/l";
    cache({linked});
    // Chooses the current game, which is the one the click below acts on.
    promo.getGamePromo();
    promo.onClickPromoGame(kNow);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/l"});
    EXPECT_FALSE(promo.getGamePromo()) << "the only game was clicked";
}

// Covers both sides of the limit: a click exactly kClickMemoryMs old is kept, and one a
// millisecond older is dropped.
TEST_F(Promotion, ClicksAreForgottenAfterOneDayAndMalformedEntriesWithThem) {
    const std::string day = std::to_string(kNow - CrossPromotion::kClickMemoryMs);
    const std::string older = std::to_string(kNow - CrossPromotion::kClickMemoryMs - 1);
    // Of the two malformed entries, one has no comma at all and the other has a time that is not a
    // number.
    PrefsUtil::MemGamePromoClick = ";com.a," + day + ";com.b," + older + ";bad;com.c,x";
    promo.checkOvertimePromoClick(kNow);
    // The list is rebuilt from the surviving entries, so the leading semicolon is gone.
    EXPECT_EQ(PrefsUtil::MemGamePromoClick.get(), "com.a," + day);
    // With no expired click the string is left exactly as it was, malformed entry and leading
    // semicolon included. Malformed entries only go when an expired one forces a rewrite.
    PrefsUtil::MemGamePromoClick = ";com.a," + day + ";bad";
    promo.checkOvertimePromoClick(kNow);
    EXPECT_EQ(PrefsUtil::MemGamePromoClick.get(), ";com.a," + day + ";bad") << "nothing old: nothing stored";
}

TEST_F(Promotion, ARemoteListReplacesTheCacheOnlyWithANewGame) {
    cache({game("com.a"), game("com.b")});
    // Builds the server's answer. The clear flag defaults to 0, which leaves the decision to the
    // games listed.
    const auto remote = [](const std::vector<std::string>& pkgs, int clear = 0) {
        nlohmann::json games = nlohmann::json::array();
        for (const auto& p : pkgs)
            games.push_back({{"name", p}, {"pkg", p}, {"appid", "1"}, {"icon", ""}, {"link", ""}, {"des", ""}});
        return nlohmann::json{{"clear", clear}, {"games", games}}.dump();
    };
    const std::string before = PrefsUtil::CfMyGamePromo.get();
    promo.parserPromo(remote({"com.a"}));
    EXPECT_EQ(PrefsUtil::CfMyGamePromo.get(), before) << "a subset leaves the cache";
    // com.z is new, so the whole list is taken over: the result is a and z, two games, and b is
    // gone rather than merged in.
    promo.parserPromo(remote({"com.a", "com.z"}));
    EXPECT_EQ(CrossPromotion::parseGames(PrefsUtil::CfMyGamePromo.get()).size(), 2U);
    EXPECT_EQ(promo.gamePromoCurr()->pkg, "com.a");
    // Clearing stores an empty string, not the formatted empty list.
    promo.parserPromo(R"({"clear":1})");
    EXPECT_EQ(PrefsUtil::CfMyGamePromo.get(), "");
    EXPECT_FALSE(promo.getGamePromo());
    // A package of the wrong type reaches the caller as an exception.
    EXPECT_ANY_THROW(promo.parserPromo(R"({"games":[{"pkg":5}]})"));
}

// Answers downloads when the test says so, as a network would.
class ScriptedSource final : public zentro::sdk::RemoteDocumentSource {
public:
    struct Pending {
        std::string address;
        Done done;
    };
    // Answered entries stay in place, so an index is the order of the fetch and the size counts
    // every fetch made so far.
    std::vector<Pending> pending;
    // Only stores the callback. The download counts as in flight until a test calls done, which
    // lets a test look at the loader in between.
    void fetch(const std::string& address, std::size_t /*maxBytes*/, Done done) override {
        pending.push_back({address, std::move(done)});
    }
};

// The image writer may hand over its output in several pieces, so each one is appended to the
// string passed as context.
void appendTo(void* c, void* d, int n) {
    static_cast<std::string*>(c)->append(static_cast<char*>(d), static_cast<std::size_t>(n));
}

// Four bytes a pixel, all 200, so the writers below are told four channels.
std::vector<unsigned char> pixelsOf(int w, int h) { return std::vector<unsigned char>(static_cast<std::size_t>(w * h * 4), 200); }

std::string pngOf(int w, int h) {
    std::string out;
    // The last argument is the length of a row in bytes. The temporary pixel vector lives until
    // the call has returned.
    stbi_write_png_to_func(appendTo, &out, w, h, 4, pixelsOf(w, h).data(), w * 4);
    return out;
}

std::string jpegOf(int w, int h) {
    std::string out;
    stbi_write_jpg_to_func(appendTo, &out, w, h, 4, pixelsOf(w, h).data(), 90);
    return out;
}

std::string bmpOf(int w, int h) {
    std::string out;
    stbi_write_bmp_to_func(appendTo, &out, w, h, 4, pixelsOf(w, h).data());
    return out;
}

// A PNG with an empty IDAT chunk ahead of its data (the checksum is that of the four letters).
std::string pngWithEmptyIdat() {
    std::string png = pngOf(2, 2);
    // A chunk starts with its four-byte length, and the type letters follow, so the chunk begins
    // four bytes before them.
    const std::size_t idat = png.find("IDAT") - 4;
    // Twelve bytes: a zero length, the type and the checksum. The count is given because the text
    // starts with NULs, which would otherwise end it at once.
    return png.insert(idat, std::string("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12));
}

// A megapixel's data under a header that says one pixel: it inflates a thousandfold.
std::string pngInflatingAThousandfold() {
    std::string png = pngOf(1024, 1024);
    // Width and height sit at offsets 16 and 20, after the 8-byte signature and the header chunk's
    // length and type. The data still inflates to 1024 rows of 4096 bytes plus a filter byte each,
    // 4,195,328 bytes.
    png.replace(16, 8, std::string("\0\0\0\x01\0\0\0\x01", 8));
    return png;
}

// A JPEG whose first Huffman table claims more than 256 codes.
std::string jpegWithOversizedHuffmanTable() {
    std::string jpeg = jpegOf(8, 8);
    // Skips the two-byte marker, the two-byte length and the table's id byte to reach the sixteen
    // counts, one for each code length.
    const std::size_t counts = jpeg.find("\xff\xc4") + 5;
    // The last two counts become 255 each, which is 510 codes from those two lengths alone.
    jpeg[counts + 14] = '\xff';
    jpeg[counts + 15] = '\xff';
    return jpeg;
}

std::string randomBytes(std::size_t n) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFFU);
    return out;
}

// The name only labels a failed check; the bytes are what the loader is given.
struct Document {
    const char* name;
    std::string bytes;
};

// One transparent pixel.
constexpr char kGif[] =
    "GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;";

// Each entry should fail for its own reason: a format that is not taken, a picture cut short, or a
// structure that lies about its size. The GIF's length leaves out the literal's closing NUL.
std::vector<Document> refusedDocuments() {
    const std::string png = pngOf(8, 8);
    return {
        {"16-bit PNM", std::string("P6\n2048 2048\n65535\n") + "\x01\x02\x03\x04"},
        {"GIF", std::string(std::begin(kGif), std::end(kGif) - 1)},
        {"BMP", bmpOf(4, 4)},
        {"truncated PNG", png.substr(0, png.size() / 2)},
        {"PNG signature alone", png.substr(0, 8)},
        {"truncated JPEG", jpegOf(8, 8).substr(0, 40)},
        {"PNG with an empty IDAT", pngWithEmptyIdat()},
        {"JPEG with an oversized Huffman table", jpegWithOversizedHuffmanTable()},
        {"PNG with a chunk claiming a gigabyte",
         [&png] {
             std::string claim = png;
             // The length is big-endian, so 0x40 in its first byte adds 1,073,741,824 to it.
             claim[png.find("IDAT") - 4] = '\x40';
             return claim;
         }()},
        {"PNG inflating a thousandfold", pngInflatingAThousandfold()},
        {"empty", ""},
        {"random bytes", randomBytes(4096)},
    };
}

std::vector<Document> acceptedDocuments() { return {{"PNG", pngOf(3, 2)}, {"JPEG", jpegOf(5, 4)}}; }

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& png) {
    // Reads four big-endian bytes: 0, 0, 4, 0 gives 4 * 256 = 1024. The cast keeps bytes above 127
    // from counting as negative, and at() throws on a string too short to hold a header.
    const auto at = [&png](std::size_t i) {
        int v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(png.at(i + k));
        return v;
    };
    return {at(16), at(20)};
}

class Pictures : public GameFixture {
protected:
    // The fixture's own folder becomes the data folder, so cached pictures don't carry over
    // between tests. Members are initialised before this body runs, so source is already set when
    // the loader gets it.
    Pictures() : saved(zentro::sdk::AppConfig::current()) {
        zentro::sdk::AppConfig c = saved;
        c.dataFolder = dir.path();
        zentro::sdk::AppConfig::setCurrent(c);
        loader().setSource(source);
    }
    // The scene goes first, while the members that the callbacks write to still exist. The loader
    // outlives the fixture, so the source and the settings have to be put back for the next test.
    ~Pictures() override {
        rt.scene().clear();
        loader().setSource(nullptr);
        zentro::sdk::AppConfig::setCurrent(saved);
    }
    static zentro::sdk::ImageLoader& loader() { return zentro::sdk::ImageLoader::Instance(); }
    void request(const std::string& url) {
        // The callback copies url because it runs long after this call has returned.
        loader().loadImage(url, 100, 100, owner,
                           [this, url](const std::string& picture) { got.push_back(url + " -> " + picture); });
    }
    // Answers fetch number i and carries it to the end: the first tick brings the answer to the
    // loader, finishCheck sees the check through, and the second tick delivers the result and lets
    // the next request start.
    void answer(std::size_t i, bool ok, std::string bytes) {
        source->pending.at(i).done({ok, std::move(bytes), ok ? "" : "timed out"});
        tick();
        loader().finishCheck();
        tick();
    }

    zentro::sdk::AppConfig saved;
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    // Lives in the runtime's scene, so the reference is dead once the destructor has cleared it.
    engine::Component& owner = rt.scene().createObject("Owner").addComponent<engine::Component>();
    std::vector<std::string> got;
};

TEST_F(Pictures, DownloadsOneAtATimeAndServesARepeatFromTheCache) {
    request("https://cdn.example/a.png");
    request("https://cdn.example/b.png");
    request("https://cdn.example/a.png");
    ASSERT_EQ(source->pending.size(), 1U) << "the others wait";
    EXPECT_TRUE(loader().isloading());
    // The repeat of a.png takes its own place in the queue behind b.png; it is not joined to the
    // download already running.
    EXPECT_EQ(loader().waiting(), 2U);
    answer(0, true, pngOf(8, 8));
    ASSERT_EQ(source->pending.size(), 2U);
    EXPECT_EQ(source->pending[1].address, "https://cdn.example/b.png");
    answer(1, true, pngOf(4, 4));
    EXPECT_EQ(source->pending.size(), 2U) << "the repeat came from the cache";
    loader().finishCheck();  // the cached picture is checked as a download is
    tick();
    EXPECT_FALSE(loader().isloading());
    const std::string cached = zentro::sdk::ImageLoader::cacheFile("https://cdn.example/a.png").string();
    EXPECT_EQ(got, (std::vector<std::string>{"https://cdn.example/a.png -> " + cached,
                                             "https://cdn.example/b.png -> " +
                                                 zentro::sdk::ImageLoader::cacheFile("https://cdn.example/b.png").string(),
                                             "https://cdn.example/a.png -> " + cached}));
}

TEST_F(Pictures, AFailedOrOversizedDownloadCallsNothing) {
    LogCapture log;
    request("https://cdn.example/x.png");
    answer(0, false, "");
    request("https://cdn.example/y.png");
    answer(1, true, "<html>not a picture</html>");
    request("https://cdn.example/z.png");
    // A whole, valid PNG of 4,199,425 pixels, refused for its size alone. That it was fetched as
    // number 2 also shows that the two failures before it freed the queue.
    answer(2, true, pngOf(4097, 1025));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(log.matching("mysdk: imageLoader: err").size(), 3U);
    EXPECT_FALSE(std::filesystem::exists(zentro::sdk::ImageLoader::cacheFile("https://cdn.example/z.png")));
}

TEST_F(Pictures, ADownloadAnEarlierRunLeftOpenHoldsNothingUp) {
    {
        engine::Runtime earlier;
        auto& earlierOwner = earlier.scene().createObject("Owner").addComponent<engine::Component>();
        loader().loadImage("https://cdn.example/a.png", 100, 100, earlierOwner, [](const std::string&) {});
    }
    // That run's client went with it and never answers; this run's picture must not wait for it.
    request("https://cdn.example/b.png");
    // The first entry is the earlier run's download, which is still unanswered.
    ASSERT_EQ(source->pending.size(), 2U);
    EXPECT_EQ(source->pending[1].address, "https://cdn.example/b.png");
    EXPECT_EQ(loader().waiting(), 0U);
}

// The check works on bytes alone, so it needs neither a runtime nor a loader.
TEST(PictureCheck, OnlyWholePngAndJpegPicturesPass) {
    for (const auto& [name, bytes] : refusedDocuments()) {
        std::string error;
        EXPECT_EQ(zentro::sdk::ImageLoader::checkedPng(bytes, error), "") << name;
        EXPECT_NE(error, "") << name;
    }
    for (const auto& [name, bytes] : acceptedDocuments()) {
        std::string error;
        const std::string png = zentro::sdk::ImageLoader::checkedPng(bytes, error);
        // The result is a PNG whatever came in, so the JPEG is re-encoded on the way.
        ASSERT_TRUE(png.starts_with("\x89PNG")) << name << ": " << error;
        // Feeding the result back in shows that the check accepts its own output, as it must when
        // a cached picture is checked again.
        EXPECT_EQ(pngSize(png), pngSize(zentro::sdk::ImageLoader::checkedPng(png, error))) << name;
    }
    std::string error;
    EXPECT_EQ(pngSize(zentro::sdk::ImageLoader::checkedPng(jpegOf(5, 4), error)), std::make_pair(5, 4));
}

TEST_F(Pictures, ARefusedDocumentLogsOneFailureAndTheGameGoesOn) {
    // Counts the fetches, so it is both the index to answer and a way to give each document a
    // fresh address that the cache can't serve.
    std::size_t asked = 0;
    for (const auto& [name, bytes] : refusedDocuments()) {
        LogCapture log;
        const std::string url = fmt::format("https://cdn.example/{}.png", asked);
        request(url);
        answer(asked++, true, bytes);
        EXPECT_EQ(log.matching("mysdk: imageLoader: err").size(), 1U) << name;
        EXPECT_FALSE(loader().isloading()) << name;
        EXPECT_FALSE(std::filesystem::exists(zentro::sdk::ImageLoader::cacheFile(url))) << name;
    }
    EXPECT_TRUE(got.empty());
    // These go through the same loader after all the refusals, showing that none of them left it
    // stuck.
    for (const auto& [name, bytes] : acceptedDocuments()) {
        const std::string url = fmt::format("https://cdn.example/{}.png", asked);
        request(url);
        answer(asked++, true, bytes);
        EXPECT_EQ(got.back(), url + " -> " + zentro::sdk::ImageLoader::cacheFile(url).string()) << name;
    }
    EXPECT_EQ(got.size(), acceptedDocuments().size());
}

TEST_F(Pictures, ADownloadedPictureIsCheckedOffTheMainThread) {
    request("https://cdn.example/a.png");
    request("https://cdn.example/b.png");
    // Calls done directly instead of using answer, so the test can stop after the tick and before
    // the check is finished.
    source->pending.at(0).done({true, pngOf(64, 64), ""});
    tick();
    EXPECT_TRUE(got.empty()) << "the answer comes through the queue";
    EXPECT_TRUE(loader().isloading()) << "the check is part of the download";
    EXPECT_EQ(source->pending.size(), 1U) << "one at a time";
    loader().finishCheck();
    tick();
    EXPECT_EQ(got.size(), 1U);
    // Only the end of the first picture's check lets the second download start.
    EXPECT_EQ(source->pending.size(), 2U);
}

// Decoding a cached picture again held the tick for as long as a download's check would: it is
// checked on the worker too, and one that fails the check is downloaded again in its place.
TEST_F(Pictures, ACachedPictureIsCheckedOffTheMainThreadAndADamagedOneIsDownloadedAgain) {
    const struct {
        const char* name;
        std::string cached;
        bool served;
    } cases[] = {
        {"whole", pngOf(64, 64), true},
        {"truncated", pngOf(64, 64).substr(0, 40), false},
        {"not a picture", "<html>not a picture</html>", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = fmt::format("https://cdn.example/cached-{}.png", index++);
        const auto file = zentro::sdk::ImageLoader::cacheFile(url);
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the request. A stream doesn't create folders, hence the call above.
        std::ofstream(file, std::ios::binary) << c.cached;
        // Fetches made by the earlier cases; a new one would get this index.
        const std::size_t asked = source->pending.size();
        got.clear();
        LogCapture log;

        request(url);
        tick();
        EXPECT_TRUE(got.empty()) << "served only once checked";
        EXPECT_TRUE(loader().isloading());
        loader().finishCheck();
        tick();
        if (c.served) {
            EXPECT_EQ(got, std::vector<std::string>{url + " -> " + file.string()});
            EXPECT_EQ(source->pending.size(), asked) << "nothing downloaded";
            EXPECT_TRUE(log.matching("downloading again").empty());
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(log.matching("downloading again").size(), 1U);
            // Stops here on failure, since the lines below use the new entry.
            ASSERT_EQ(source->pending.size(), asked + 1);
            EXPECT_EQ(source->pending.back().address, url);
            // A 4 by 4 picture differs in size from the 64 by 64 ones, so the size read back tells
            // which one is in the file.
            answer(asked, true, pngOf(4, 4));
            EXPECT_EQ(got, std::vector<std::string>{url + " -> " + file.string()});
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(pngSize(std::string(std::istreambuf_iterator<char>(in), {})), std::make_pair(4, 4)) << "replaced";
        }
        EXPECT_FALSE(loader().isloading());
    }
}

TEST_F(Pictures, ALoaderDestroyedDuringACheckHearsNothingMore) {
    // A loader of its own, because the shared instance can't be destroyed in the middle of a test.
    auto local = std::make_unique<zentro::sdk::ImageLoader>();
    local->setSource(source);
    local->loadImage("https://cdn.example/a.png", 100, 100, owner,
                     [this](const std::string& picture) { got.push_back(picture); });
    // A megapixel picture takes a while to check, so the loader is likely to be destroyed while
    // the check is still running.
    source->pending.at(0).done({true, pngOf(1024, 1024), ""});
    tick();
    local.reset();
    // Would deliver any result left in the queue. The cache file must be missing as well.
    tick();
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(std::filesystem::exists(zentro::sdk::ImageLoader::cacheFile("https://cdn.example/a.png")));
}

TEST_F(Pictures, ARunThatEndsDuringACheckWaitsForIt) {
    {
        engine::Runtime earlier;
        auto& earlierOwner = earlier.scene().createObject("Owner").addComponent<engine::Component>();
        loader().loadImage("https://cdn.example/a.png", 100, 100, earlierOwner,
                           [this](const std::string& picture) { got.push_back(picture); });
        source->pending.at(0).done({true, pngOf(1024, 1024), ""});
        // Takes the answer in and starts the check; the end of the block then ends the run with
        // the check open.
        earlier.tick();
    }
    EXPECT_TRUE(got.empty()) << "the answer went with its run";
    request("https://cdn.example/b.png");
    // The index is 1 because the earlier run's fetch was number 0. Its success shows that the
    // shared loader is free again.
    answer(1, true, pngOf(4, 4));
    EXPECT_EQ(got, std::vector<std::string>{"https://cdn.example/b.png -> " +
                                            zentro::sdk::ImageLoader::cacheFile("https://cdn.example/b.png").string()});
}

// The loader on the HTTP client, against a loopback server that counts what it is asked.
class PicturesOverHttp : public Pictures {
protected:
    // Replaces the scripted source that the base constructor has just set, so source->pending
    // stays empty in these tests.
    PicturesOverHttp() { loader().setSource(std::make_shared<zentro::sdk::HttpDocumentSource>()); }

    // Ticks, with real time passing for the network, until nothing is in flight or waiting.
    void settle() {
        // The deadline turns a download that never ends into a failed expectation below, not a
        // test that hangs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((loader().isloading() || rt.http().inFlight() > 0) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tick();
        }
        EXPECT_FALSE(loader().isloading());
    }

    std::atomic<int> active{0};
    std::atomic<int> mostAtOnce{0};
    std::mutex askedMutex;
    std::vector<std::string> asked;
    // Declared last: the handlers run on the server's threads and use the members above, which are
    // built before the server and destroyed after it.
    LoopbackServer server{[this](httplib::Server& s) {
        s.Get(R"(/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            const int now = ++active;
            // Raises the maximum to now. A failed exchange reloads seen, so the loop ends once the
            // value is stored or another thread has stored one at least as high.
            for (int seen = mostAtOnce; now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
            }
            {
                const std::lock_guard lock(askedMutex);
                asked.push_back(req.path);
            }
            // Long enough for a second download to overlap, were one started.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content(pngOf(6, 6), "image/png");
            // Lowered before the handler returns and the answer is sent, so the client's next
            // download can't be counted as overlapping this one.
            --active;
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // The target is a good picture, so a client that followed the redirect would show up as an
        // unexpected callback.
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/a.png"); });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            res.set_content(pngOf(6, 6), "image/png");
        });
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit.
            res.set_content(std::string(zentro::sdk::ImageLoader::kMaxBytes + 1, 'x'), "image/png");
        });
    }};
};

TEST_F(PicturesOverHttp, TwoIconsAtOnceAreDownloadedInTurnAndARepeatComesFromTheCache) {
    request(server.url("/a.png"));
    request(server.url("/b.png"));
    settle();
    request(server.url("/a.png"));
    settle();
    // The third request never reached the server.
    EXPECT_EQ(asked, (std::vector<std::string>{"/a.png", "/b.png"}));
    EXPECT_EQ(mostAtOnce, 1);
    const auto cached = [this](const std::string& path) {
        return zentro::sdk::ImageLoader::cacheFile(server.url(path)).string();
    };
    EXPECT_EQ(got, (std::vector<std::string>{server.url("/a.png") + " -> " + cached("/a.png"),
                                             server.url("/b.png") + " -> " + cached("/b.png"),
                                             server.url("/a.png") + " -> " + cached("/a.png")}));
}

TEST_F(PicturesOverHttp, AFailedDownloadCallsNothing) {
    zentro::sdk::AppConfig config = zentro::sdk::AppConfig::current();
    // Well below the one second that /slow takes. The fixture's destructor puts the saved settings
    // back.
    config.netTimeoutSeconds = 0.1;
    zentro::sdk::AppConfig::setCurrent(config);
    LogCapture log;
    for (const char* path : {"/missing", "/moved", "/huge", "/slow"}) {
        request(server.url(path));
        // Each path is finished before the next is asked for, so the four failures log separately.
        settle();
    }
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(log.matching("mysdk: imageLoader: err").size(), 4U);
    EXPECT_TRUE(log.contains("HTTP/1.1 404"));
    EXPECT_TRUE(log.contains("HTTP/1.1 302")) << "a redirect's page is not the picture";
    EXPECT_TRUE(log.contains("answer larger than"));
    EXPECT_TRUE(log.contains("timed out")) << "the settings' timeout holds";
}

TEST(ImageLoaderNames, Base64WithSlashesReplacedUnlessTooLongForAFileName) {
    EXPECT_EQ(zentro::sdk::ImageLoader::cacheFileName("https://a.b/c?"), "aHR0cHM6Ly9hLmIvYz8=.dat");
    // The three question marks encode to Pz8/, and a slash would split the name into folders, so
    // it becomes an underscore.
    EXPECT_EQ(zentro::sdk::ImageLoader::cacheFileName("???"), "Pz8_.dat");
    // The mended fault: a long address made a name longer than a file system takes.
    const std::string longUrl = "https://cdn.example/" + std::string(300, 'x') + ".png";
    const std::string name = zentro::sdk::ImageLoader::cacheFileName(longUrl);
    EXPECT_LE(name.size(), zentro::sdk::ImageLoader::kMaxFileName);
    // The two addresses differ only at their very end, so a name made by cutting off the tail
    // would be the same for both.
    EXPECT_NE(name, zentro::sdk::ImageLoader::cacheFileName(longUrl + "?2"));
}

}  // namespace
