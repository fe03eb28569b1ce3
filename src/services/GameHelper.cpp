/*
 * Settles who and where the player is at start-up, and carries out small platform jobs: opening
 * links, vibrating and app-open ads. Awake takes the country, language and advertising identifier
 * from the store and asks the device for what is missing; Start asks for the advertising
 * identifier if there is still none. The country and the advertising identifier arrive later,
 * through the main-thread queue, in applyCountry and applyAdsIdentify, which update the fields and
 * the store together. Until then the fields may be empty or "default", so code that reads them
 * early must cope with that. The link and ad methods do not depend on these answers.
 */
#include "services/GameHelper.h"

#include "ads/AdsHelper.h"
#include "ads/MyAdsHelperBridge.h"
#include "core/SoleInstance.h"
#include "engine/Runtime.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Log.h"
#include "engine/platform/SchemeHandlers.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "services/AppConfig.h"
#include "services/CountryCodeUtil.h"
#include "services/DeviceSide.h"
#include "services/DeviceUtilClient.h"
#include "services/GameUtil.h"
#include "services/MutilLanguage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace zentro::sdk {
namespace {

// Reads the four preferences once, when an object is made, so the logged text and the decision
// rest on the same numbers. Make a new one for each decision; an old one does not follow later
// changes.
struct OpenAdInputs {
    int needed = PrefsUtil::CfCountOpenShowAdsOpen;
    int launches = PrefsUtil::CountOpenShowAdsOpen;
    int minLevel = PrefsUtil::CfOpenAdLevelShow;
    int level = GameRes::Level;

    bool eligible() const { return MyAdsHelperBridge::isOpenAdEligible(needed, launches, minLevel, level); }
    std::string text() const { return MyAdsHelperBridge::countersText(needed, launches, minLevel, level); }
};

// One handler for the whole process, made at first use. While it is empty, links go to the
// desktop's own opener.
GameHelper::LinkHandler& linkHandler() {
    static GameHelper::LinkHandler h;
    return h;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

GameHelper::GameHelper() = default;
GameHelper::~GameHelper() = default;

GameHelper* GameHelper::Instance() { return SoleInstance<GameHelper>::get(); }

// "en" counts as unset, so an English answer gives way to the language of the country: a device
// that says "en" in "vn" ends up with "vi".
bool GameHelper::isUnsetLanguage(std::string_view code) { return code.empty() || code == "default" || code == "en"; }

bool GameHelper::isUnsetCountry(std::string_view code) { return code.empty() || code == "default"; }

// Order matters here: stored values are checked first, then the device is asked, and the country's
// language is the last resort. An instance that fails to claim the sole place returns before it
// touches fields or store.
void GameHelper::Awake() {
    if (!SoleInstance<GameHelper>::claim(*this)) return;
    deviceid = plugin::Android::DeviceSide::current()->deviceIdentifier();
    countryCode = PrefsUtil::MemCountryCode.get();
    languageCode = PrefsUtil::MemLanguageCode.get();
    // An edited or damaged store may hold anything; what is not a code is forgotten (the event
    // log's login record reads the stored one) and asked for again.
    if (!isUnsetCountry(countryCode) && !CountryCodeUtil::isCountryCode(countryCode)) {
        engine::Log::warning("{} is not a country code; asking the device", PrefsUtil::MemCountryCode.key());
        countryCode.clear();
        PrefsUtil::MemCountryCode = countryCode;
    }
    if (!isUnsetLanguage(languageCode) && !CountryCodeUtil::isLanguageCode(languageCode)) {
        engine::Log::warning("{} is not a language code; asking the device", PrefsUtil::MemLanguageCode.key());
        // Not stored here, since an empty code is unset and the block below writes the store
        // anyway.
        languageCode.clear();
    }
    AdsIdentify = PrefsUtil::KeyAdsIdentify.get();
    // An identifier with this prefix counts as none; once cleared, it makes Start ask for a new
    // one.
    if (AdsIdentify.starts_with(kZeroAdsIdentify)) AdsIdentify.clear();
    // Returns before the answer is known. The rest of Awake goes on with the country unset, and
    // applyCountry makes up for it later.
    if (isUnsetCountry(countryCode)) requestCountryCode();
    if (isUnsetLanguage(languageCode)) {
        // A null handler is enough because getLanguageCode answers on the calling thread and
        // raises no event.
        plugin::Android::DeviceUtilClient direct(nullptr);
        languageCode = lowered(direct.getLanguageCode());
        if (!CountryCodeUtil::isLanguageCode(languageCode)) languageCode.clear();
        engine::Log::sdk("getLanguageCode={}", languageCode);
        // Stores the device's own answer, empty if it was no code. The fallback from the country
        // below stays out of the store, so the next launch asks the device again.
        PrefsUtil::MemLanguageCode = languageCode;
    }
    if (isUnsetLanguage(languageCode)) {
        languageCode = CountryCodeUtil::getLanguageCodeFromCountryCode(countryCode);
        if (languageCode.empty()) languageCode = "default";
    }
    MutilLanguage::Instance().initRes();
}

// The ads are configured with the region known so far; applyCountry does it again when an answer
// comes.
void GameHelper::Start() {
    if (AdsHelper* ads = AdsHelper::Instance()) ads->configWithRegion();
    if (AdsIdentify.size() <= 1) requestAdsIdentify();
}

void GameHelper::OnDestroy() {
    // Waits for answers under way; what they queued finds this object gone and does nothing.
    countryClient_.reset();
    adsClient_.reset();
}

// The handlers run on the platform's thread: they only hand over to the main thread, where the
// fields are written with the rest. A string written on one thread while the frame reads it on
// another is a data race, and the queue runs on the tick the answer is seen anyway.
void GameHelper::requestCountryCode() {
    // The queue is looked up here, on the calling thread, so the worker needs no access to the
    // runtime. The handle is resolved inside the posted task, because the helper may be destroyed
    // between the answer and its turn in the queue.
    countryClient_ = std::make_unique<plugin::Android::DeviceUtilClient>(
        [queue = &engine::Runtime::current().mainThread(),
         self = engine::Handle<GameHelper>(*this)](const plugin::Android::GetCountryCodeArgs* args) {
            // An answer that is no country code counts as none: the next launch asks again.
            if (args == nullptr || !CountryCodeUtil::isCountryCode(args->CountryCode)) return;
            // The code is copied into the task: args points at an object on the worker's stack
            // that is gone when the task runs.
            queue->post([self, code = lowered(args->CountryCode)] {
                if (GameHelper* helper = self.get()) helper->applyCountry(code);
            });
        });
    countryClient_->getCountryCode(false);
}

// Uses a client of its own because a client takes one question at a time: sharing the country's
// would block this thread until that answer came. The identifier arrives in the CountryCode
// member, as both questions share one event.
void GameHelper::requestAdsIdentify() {
    adsClient_ = std::make_unique<plugin::Android::DeviceUtilClient>(
        [queue = &engine::Runtime::current().mainThread(),
         self = engine::Handle<GameHelper>(*this)](const plugin::Android::GetCountryCodeArgs* args) {
            if (args == nullptr) return;
            engine::Log::sdk("AdsIdentify={}", args->CountryCode);
            queue->post([self, id = args->CountryCode] {
                if (GameHelper* helper = self.get()) helper->applyAdsIdentify(id);
            });
        });
    adsClient_->getAdsIdentify();
}

// Runs on the main thread. A language that is already set is left alone; otherwise "vn" gives
// "vi", which is stored and spares the next launch the question.
void GameHelper::applyCountry(const std::string& code) {
    countryCode = code;
    engine::Log::sdk("countryCode={}", countryCode);
    PrefsUtil::MemCountryCode = countryCode;
    if (isUnsetLanguage(languageCode)) {
        engine::Log::sdk("HandleGetCountryCode languageCode={}", languageCode);
        languageCode = CountryCodeUtil::getLanguageCodeFromCountryCode(countryCode);
        engine::Log::sdk("HandleGetCountryCode after languageCode={}", languageCode);
        // "en" would read as unset at the next launch, so it is kept in the field and not written.
        if (languageCode != "en") PrefsUtil::MemLanguageCode = languageCode;
        if (languageCode.empty()) languageCode = "default";
    }
    // Both were set up before this country was known, so they are run again with the new values.
    if (AdsHelper* ads = AdsHelper::Instance()) ads->configWithRegion();
    MutilLanguage::Instance().reInitRes();
}

// The stored copy is what the next Awake reads, and with it Start has no need to ask.
void GameHelper::applyAdsIdentify(const std::string& id) {
    AdsIdentify = id;
    PrefsUtil::KeyAdsIdentify = id;
}

// The address is checked before an installed handler sees it, so a handler gets openable links and
// nothing else. False means that the link was refused or that the opener reported failure.
bool GameHelper::gotoLink(const std::string& url) {
    if (!engine::LinkOpener::isOpenable(url)) {
        engine::Log::warning("not opening '{}': only web and store links are opened", url);
        return false;
    }
    engine::Log::sdk("gotoLink {}", url);
    return linkHandler() ? linkHandler()(url) : engine::LinkOpener::open(url);
}

void GameHelper::setLinkOpener(LinkHandler handler) { linkHandler() = std::move(handler); }

bool GameHelper::gotoStore(const std::string& idapp) {
    const std::string url = fmt::format("market://details?id={}", idapp);
    // An installed handler takes store links itself, so the desktop is asked for a "market"
    // application when there is none.
    if (!linkHandler() && !engine::SchemeHandlers::has("market")) {
        engine::Log::sdk("gotoStore {}: no application on this desktop opens store links", url);
        return false;
    }
    return gotoLink(url);
}

bool GameHelper::rate() { return gotoStore(AppConfig::current().packageId); }

void GameHelper::appReview() { plugin::Android::GameUtil::appReview(); }

// The numbers 0 to 6 have their own pairs; anything else, negative numbers included, gets {100,
// 40}.
GameHelper::Vibration GameHelper::vibrationFor(int type) {
    switch (type) {
        case 0: return {100, 200};
        case 1: return {-1, 70};
        case 2: return {-1, 60};
        case 3: return {-1, 50};
        case 4: return {100, 50};
        case 5: return {100, 60};
        case 6: return {100, 70};
        default: return {100, 40};
    }
}

void GameHelper::Vibrate(int type) {
    if (PrefsUtil::ConfigVibrate == 0) return;
    engine::Log::write(engine::LogLevel::Debug, "mysdk Vibrate 1");
    const Vibration v = vibrationFor(type);
    plugin::Android::GameUtil::vibrate(v.amplitude, v.lengthMs);
}

// Type 0 leaves app-open ads to GameUtil, and any other value sends them through AdsHelper. The
// argument to get is the ad settings' own type, or 1 while there is no AdsHelper.
int GameHelper::openAdType() {
    const AdsHelper* ads = AdsHelper::Instance();
    return PrefsUtil::CfOpenAdType.get(ads != nullptr ? ads->settings().typeShowAnd : 1);
}

void GameHelper::configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime) {
    plugin::Android::GameUtil::configAppOpenAd(typeShow, showat, isShowFirstOpen, deltime);
}

void GameHelper::loadAppOpenAdFull() {
    const OpenAdInputs in;
    engine::Log::sdk("loadAppOpenAdFull {}", in.text());
    // Nothing is loaded here for type 0, because showAppOpenAd hands that type to GameUtil.
    if (!in.eligible() || openAdType() == 0) return;
    if (AdsHelper* ads = AdsHelper::Instance()) ads->loadFull4ThisTurn(true, 99, false, nullptr);
}

// Checks eligibility afresh instead of relying on the load, as the counters may have changed
// since. With a type other than 0 and no AdsHelper, nothing is shown.
void GameHelper::showAppOpenAd() {
    const OpenAdInputs in;
    engine::Log::sdk("{}", in.text());
    if (!in.eligible()) return;
    if (openAdType() != 0) {
        if (AdsHelper* ads = AdsHelper::Instance()) ads->showFull(true, 99, "OpenAds", false, nullptr);
    } else {
        plugin::Android::GameUtil::showAppOpenAd();
    }
}

}  // namespace zentro::sdk
