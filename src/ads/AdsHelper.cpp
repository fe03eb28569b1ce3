#include "ads/AdsHelper.h"

#include "engine/platform/Log.h"

namespace zentro::sdk {

bool AdsHelper::showFull(bool /*isSplash*/, int level, const std::string& showWhere, bool /*ischecknumover*/,
                         AdCallBack /*cb*/) {
    engine::Log::sdk("showFull where={} level={}: no ad network", showWhere, level);
    return false;
}

bool AdsHelper::showBanner(int type, int pos) {
    engine::Log::sdk("showBanner type={} pos={}: no ad network", type, pos);
    return false;
}

bool AdsHelper::isGift4Show(bool /*isAll*/) { return false; }

int AdsHelper::showGift(const std::string& showWhere, AdCallBack /*cb*/) {
    engine::Log::sdk("showGift where={}: no ad network", showWhere);
    return -1;
}

}  // namespace zentro::sdk
