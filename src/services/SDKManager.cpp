/*
 * Ties the launch count, the delayed log traffic and the level timer to one scene component: Awake
 * claims the single place and stores the count, Start launches a routine, and Update passes on
 * each frame's time.
 */
#include "services/SDKManager.h"

#include "core/SoleInstance.h"
#include "engine/scene/Scene.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "telemetry/LogEventApi.h"

namespace zentro::sdk {

SDKManager* SDKManager::Instance() { return SoleInstance<SDKManager>::get(); }

void SDKManager::Awake() {
    if (!SoleInstance<SDKManager>::claim(*this)) return;
    globalCountPlay = PrefsUtil::CountPlay + 1;
    PrefsUtil::CountPlay = globalCountPlay;
}

void SDKManager::Start() { engine::Runtime::current().routines().start(*this, startTraffic()); }

engine::Routine SDKManager::startTraffic() {
    co_await engine::WaitSeconds{kLoginDelaySeconds};
    Myapi::LogEventApi::Instance().logLogin();
    // The waits add up: pushMemLog runs 8 seconds after the routine starts.
    co_await engine::WaitSeconds{kRetryDelaySeconds};
    Myapi::LogEventApi::Instance().pushMemLog();
}

void SDKManager::Update() { GameRes::updateLevelTimer(scene().deltaTime()); }

}  // namespace zentro::sdk
