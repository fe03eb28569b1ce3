/*
 * Keeps at most one native ad and works out whether its placeholder is up. Asking for a native
 * starts a load, the network's answer sets loaded_, and shown() gives the rectangle only while the
 * native is both wanted and loaded.
 */
#include "ads/MyAdsAdmob.h"

#include <utility>

namespace zentro::plugin::Android {

using zentro::sdk::SimulatedAdNetwork;

MyAdsAdmob::MyAdsAdmob(SimulatedAdNetwork& network, Listener listener) : network_(network), listener_(std::move(listener)) {}

void MyAdsAdmob::showNative(const std::string& /*unitId*/, int x, int y, int width, int height) {
    // The answer of a native asked for earlier would be taken for this one's.
    if (ad_ != 0) network_.destroy(ad_);
    rect_ = {x, y, width, height};
    wanted_ = true;
    loaded_ = false;
    ad_ = network_.load(SimulatedAdNetwork::AdFormat::Native);
}

// The ad and its loaded state stay; bringing a placeholder back goes through showNative, which
// loads a new one.
void MyAdsAdmob::hideNative() { wanted_ = false; }

void MyAdsAdmob::onNetworkEvent(const SimulatedAdNetwork::Event& event) {
    // Events can still be queued for a native that was replaced, so the id has to match the
    // current one.
    if (event.ad != ad_ || ad_ == 0) return;
    if (event.kind == SimulatedAdNetwork::EventKind::Loaded) {
        loaded_ = true;
        if (listener_.onLoaded) listener_.onLoaded();
    } else if (event.kind == SimulatedAdNetwork::EventKind::LoadFailed) {
        loaded_ = false;
        if (listener_.onFailed) listener_.onFailed();
    }
}

std::optional<zentro::sdk::AdRect> MyAdsAdmob::shown() const {
    if (!wanted_ || !loaded_) return std::nullopt;
    return rect_;
}

}  // namespace zentro::plugin::Android
