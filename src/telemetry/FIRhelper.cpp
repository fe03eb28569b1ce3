/*
 * Brings up the outside services in steps: Awake loads stored values and announces the launch,
 * Start asks for the dependency check, initializeServices releases analytics, delivers the push
 * token and starts the fetch, and onFetched leads to parserConfig, which hands the values to the
 * ads, the promotions and the update prompt. The steps after Start run from callbacks, so they go
 * through a Handle and do nothing once the component is gone. The logEvent forms and
 * setUserProperty pass straight to FirAnalytics and need no instance.
 */
#include "telemetry/FIRhelper.h"

#include "ads/AdsHelper.h"
#include "core/SoleInstance.h"
#include "engine/Runtime.h"
#include "engine/platform/Log.h"
#include "save/PrefsUtil.h"
#include "services/AppConfig.h"
#include "services/DesktopDevice.h"
#include "services/GameHelper.h"
#include "telemetry/FirAnalytics.h"
#include "telemetry/RemoteConfigParser.h"
#include "telemetry/RemoteConfigService.h"
#include "telemetry/UpdateGameController.h"
#include "telemetry/UpdatePrompt.h"

namespace zentro::sdk {

FIRhelper::FIRhelper() = default;
FIRhelper::~FIRhelper() = default;

FIRhelper* FIRhelper::Instance() { return SoleInstance<FIRhelper>::get(); }

void FIRhelper::logEvent(const std::string& name) { FirAnalytics::Instance().logEvent(name); }

void FIRhelper::logEvent(const std::string& name, const std::string& paramName, int value) {
    FirAnalytics::Instance().logEvent(name, paramName, value);
}

void FIRhelper::logEvent(const std::string& name, const std::string& paramName, const std::string& value) {
    FirAnalytics::Instance().logEvent(name, paramName, value);
}

void FIRhelper::setUserProperty(const std::string& name, const std::string& value) {
    FirAnalytics::Instance().setUserProperty(name, value);
}

void FIRhelper::Awake() {
    // A second copy must leave before the lines below, or it would count the launch twice and send
    // the engine's service another "Login".
    if (!SoleInstance<FIRhelper>::claim(*this)) return;
    verapp = PrefsUtil::MemVerApp;
    isPostData = PrefsUtil::MemPostData;
    gcm_id = PrefsUtil::GcmId.get();
    PrefsUtil::CountOpenShowAdsOpen = PrefsUtil::CountOpenShowAdsOpen + 1;
    FirAnalytics::Instance().frontCreated();
    checkOvertimePromoClick();
}

void FIRhelper::Start() {
    engine::Log::sdk("fir Start 0");
    engine::Log::sdk("fir initInfo4Log 0");
    UpdatePrompt::atStart(UpdatePrompt::minutesOf(engine::nowMs()), [this](const UpdatePrompt::Prompt& p) {
        showUpdatePrompt(p.version, p.status, p.gameid, p.link, p.title, p.des);
    });
    // Reset before Initialize, which runs the callback at once when the check has already
    // completed; a reset after it would wipe out the 1 that initializeServices sets.
    statusInitFir = 0;
    engine::Handle<FIRhelper> self(*this);
    Initialize([self](DependencyStatus status) {
        FIRhelper* fir = self.get();
        if (fir == nullptr) return;
        // With any other status this front stops here: statusInitFir stays 0, nothing is fetched,
        // and the waiting analytics events are not released.
        if (status != DependencyStatus::Available) {
            engine::Log::sdk("fir could not resolve all dependencies: {}", toString(status));
            return;
        }
        engine::Log::sdk("fir dependencies available");
        fir->initializeServices();
    });
}

void FIRhelper::OnDestroy() {
    // The push service's handlers go with the front; a fetch still under way finds it gone.
    pushSubscribed_ = false;
    remote_.reset();
}

void FIRhelper::Initialize(ServicesDependency::Callback initializedMethod) {
    ServicesDependency::instance().Initialize(std::move(initializedMethod));
}

void FIRhelper::initializeServices() {
    statusInitFir = 1;
    // The analytics service's login, then the events that waited for it.
    FirAnalytics::Instance().initializeServices();
    // The desktop's push service hands out one token per install, kept with the settings; it is
    // delivered after start as a phone's would be.
    pushSubscribed_ = true;
    engine::Handle<FIRhelper> self(*this);
    // An empty gcm_id gets a new identifier; otherwise the stored one is delivered again. The
    // token is chosen now but delivered later, so the handler tests pushSubscribed_, which
    // OnDestroy clears.
    engine::Runtime::current().mainThread().post(
        [self, token = gcm_id.empty() ? plugin::Android::DesktopDevice::newUuid() : gcm_id] {
            if (FIRhelper* fir = self.get(); fir != nullptr && fir->pushSubscribed_) fir->OnTokenReceived(token);
        });

    const AppConfig& app = AppConfig::current();
    // The age limit is widened to 64 bits before the multiplication: 12 hours are 43200000 ms, but
    // 597 hours would already overflow a signed 32-bit number.
    remote_ = std::make_shared<RemoteConfigService>(RemoteConfigService::Settings{
        app.remoteConfigUrl, app.dataFolder, std::int64_t{app.remoteConfigMaxAgeHours} * 3600 * 1000});
    remote_->fetchAsync(engine::Runtime::current().mainThread(), [self] {
        if (FIRhelper* fir = self.get()) fir->onFetched();
    });
}

void FIRhelper::onFetched() {
    switch (remote_->lastFetchStatus()) {
        case RemoteConfigService::LastFetchStatus::Success: {
            engine::Log::sdk("fir fetch ok, fetched at {}{}", remote_->fetchTimeMs(), remote_->fromCache() ? " (kept copy)" : "");
            // Activation comes before the parsing, which is posted to the main thread rather than
            // run inside the fetch's callback; the component may be gone by then, so the handle is
            // tested again.
            remote_->activate();
            engine::Handle<FIRhelper> self(*this);
            engine::Runtime::current().mainThread().post([self] {
                if (FIRhelper* fir = self.get()) fir->parserConfig();
            });
            break;
        }
        // No parsing follows a failure, so the values stored earlier stay in force.
        case RemoteConfigService::LastFetchStatus::Failure:
            engine::Log::sdk("fir fetch failed: {}", remote_->failureReason());
            break;
        case RemoteConfigService::LastFetchStatus::Pending: engine::Log::sdk("fir fetch still pending"); break;
    }
}

void FIRhelper::parserConfig() {
    // remote_ is null before initializeServices and after OnDestroy, and this public method can be
    // called at either time.
    if (!remote_) return;
    RemoteConfigParser::Targets targets;
    targets.ads = AdsHelper::Instance();
    targets.promo = &promo_;
    targets.nowMinutes = UpdatePrompt::minutesOf(engine::nowMs());
    targets.showPrompt = [this](const UpdatePrompt::Prompt& p) {
        showUpdatePrompt(p.version, p.status, p.gameid, p.link, p.title, p.des);
    };
    // The parser sees the configuration as a lookup from key to text, and reaches the ads, the
    // promotions and the prompt through the targets.
    RemoteConfigParser::parserConfig([this](const std::string& key) { return remote_->getString(key); }, targets);
}

void FIRhelper::showUpdatePrompt(int version, int status, const std::string& gameid, const std::string& link,
                                 const std::string& title, const std::string& des) {
    GameHelper* helper = GameHelper::Instance();
    // Either the helper or its screen may be missing; the prompt is then logged and dropped, not
    // kept for later.
    UpdateGameController* screen = helper != nullptr ? helper->updateGameController.get() : nullptr;
    if (screen == nullptr) {
        engine::Log::sdk("update prompt {} (status {}) has no screen", version, status);
        return;
    }
    screen->showUpdate(version, status, gameid, link, title, des);
}

void FIRhelper::onClickPromoGame() { promo_.onClickPromoGame(engine::nowMs()); }

void FIRhelper::checkOvertimePromoClick() { promo_.checkOvertimePromoClick(engine::nowMs()); }

void FIRhelper::OnTokenReceived(const std::string& token) {
    engine::Log::sdk("fir OnTokenReceived {}", token);
    if (token.empty()) return;
    gcm_id = token;
    // Stored as well as held, so that Awake of the next launch finds it and initializeServices
    // makes no new one.
    PrefsUtil::GcmId = token;
}

void FIRhelper::OnMessageReceived(const std::string& message) { engine::Log::sdk("fir OnMessageReceived {}", message); }

}  // namespace zentro::sdk
