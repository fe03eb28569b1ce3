#pragma once

#include "services/PromoGameOb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentro::sdk {

// Which of the maker's other games the menu offers: the list comes from the remote configuration
// and is kept in the store; games clicked within a day are skipped, and the offer rotates. The
// remote-configuration front owns one and answers for it.
class CrossPromotion {
public:
    static constexpr std::int64_t kClickMemoryMs = 86'400'000;

    std::optional<PromoGameOb> getGamePromo();
    std::optional<PromoGameOb> nextGamePromo();
    void onClickPromoGame(std::int64_t nowMs);
    void checkOvertimePromoClick(std::int64_t nowMs);
    // The fetched "cf_my_game_promo_android" text. Throws on a document or a game that does not
    // read, before anything is stored.
    void parserPromo(const std::string& text);

    const std::optional<PromoGameOb>& gamePromoCurr() const { return gamePromoCurr_; }

    // The cached list: {"games":[{"name":"…","pkg":"…","appid":"…","icon":"…","link":"…","des":"…"},…]},
    // every text written as a JSON string, escapes included.
    static std::string formatCachedList(const std::vector<PromoGameOb>& games);
    // The "games" of a list; empty when it has none. Throws on text that does not read.
    static std::vector<PromoGameOb> parseGames(std::string_view text);

private:
    std::optional<PromoGameOb> gamePromoCurr_;
};

}  // namespace zentro::sdk
