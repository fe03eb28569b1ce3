#pragma once

#include <optional>
#include <string>

namespace zentro::sdk {

// One of the maker's other games offered by the menu's promotion button.
struct PromoGame {
    std::string name;
    std::string icon;  // picture address
    std::string package;
};

// Front of the analytics and remote-configuration services. Until the remote list of promoted games is fetched there is
// nothing to promote, and the promotion button stays hidden.
class FIRhelper {
public:
    static FIRhelper& Instance();

    std::optional<PromoGame> getGamePromo() const { return std::nullopt; }
    std::optional<PromoGame> nextGamePromo() { return std::nullopt; }
    void onClickPromoGame() {}
    // Analytics events; until the analytics service is wired in they go to the service log.
    void logEvent(const std::string& name);
};

}  // namespace zentro::sdk
