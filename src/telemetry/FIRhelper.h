#pragma once

#include "engine/scene/Component.h"
#include "services/CrossPromotion.h"
#include "telemetry/DependencyStatus.h"
#include "telemetry/ServicesDependency.h"

#include <memory>
#include <optional>
#include <string>

namespace zentro::sdk {

class RemoteConfigService;

// The front of the outside services: remote configuration, analytics and push messaging. At its
// first frame it waits for the services' check, then fetches the remote configuration and applies
// it (the ad table per region, the open-app settings, the promoted games, the update prompt).
// Until a fetch succeeds the game runs on what earlier launches stored. One per run; a later copy
// destroys itself. Main thread only.
class FIRhelper final : public engine::Component {
public:
    FIRhelper();
    ~FIRhelper() override;

    // Null until the scene made one.
    static FIRhelper* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Runs `initializedMethod` with the services' status once their check has completed, at once
    // if it has.
    static void Initialize(ServicesDependency::Callback initializedMethod);
    void initializeServices();
    void parserConfig();

    std::optional<PromoGameOb> getGamePromo() { return promo_.getGamePromo(); }
    std::optional<PromoGameOb> nextGamePromo() { return promo_.nextGamePromo(); }
    void onClickPromoGame();
    void checkOvertimePromoClick();
    void parserPromo(const std::string& text) { promo_.parserPromo(text); }
    const std::optional<PromoGameOb>& gamePromoCurr() const { return promo_.gamePromoCurr(); }

    // The push service's events; an empty token is not kept.
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const std::string& message);

    // Analytics events, in the three forms; they wait until the analytics service is ready.
    static void logEvent(const std::string& name);
    static void logEvent(const std::string& name, const std::string& paramName, int value);
    static void logEvent(const std::string& name, const std::string& paramName, const std::string& value);
    static void setUserProperty(const std::string& name, const std::string& value);

    int verapp = 100;
    int isPostData = 0;
    std::string gcm_id;
    int statusInitFir = 0;

    // The remote configuration this front fetched; null before its first frame.
    RemoteConfigService* remoteConfig() { return remote_.get(); }

private:
    void showUpdatePrompt(int version, int status, const std::string& gameid, const std::string& link, const std::string& title,
                          const std::string& des);
    void onFetched();

    CrossPromotion promo_;
    std::shared_ptr<RemoteConfigService> remote_;
    bool pushSubscribed_ = false;
};

}  // namespace zentro::sdk
