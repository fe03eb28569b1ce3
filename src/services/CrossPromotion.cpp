/*
 * Picks the game to offer from a cached JSON list, remembers clicks, and merges in newly fetched
 * lists. Three stored texts carry the state between runs: the list, the clicks as "package,time"
 * entries joined by ";", and the package whose turn comes next. parserPromo fills the list,
 * getGamePromo chooses from it and sets the next turn, and onClickPromoGame adds a click that
 * makes later choices pass that game over until checkOvertimePromoClick drops it. The chosen game
 * stays in gamePromoCurr_ until a click, nextGamePromo or a new list resets it.
 */
#include "services/CrossPromotion.h"

#include "engine/platform/Log.h"
#include "save/PrefsUtil.h"
#include "services/GameHelper.h"
#include "telemetry/FIRhelper.h"
#include "telemetry/RemoteJson.h"
#include "telemetry/RemoteValue.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace zentro::sdk {
namespace {

// Keeps empty parts, so ";a" gives "" and "a", and an empty text gives one empty part;
// checkOvertimePromoClick has to skip those.
std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The whole text must be one number: "12x" and "" give nothing, since from_chars alone would
// accept the leading 12.
std::optional<std::int64_t> parseTime(const std::string& text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

std::string CrossPromotion::formatCachedList(const std::vector<PromoGameOb>& games) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PromoGameOb& g : games) {
        list.push_back(
            {{"name", g.name}, {"pkg", g.pkg}, {"appid", g.appid}, {"icon", g.icon}, {"link", g.link}, {"des", g.des}});
    }
    // The texts come from the remote configuration: bytes that are not UTF-8 are replaced, so one
    // bad name cannot keep the whole list out of the cache.
    return nlohmann::ordered_json{{"games", std::move(list)}}.dump(-1, ' ', false,
                                                                   nlohmann::ordered_json::error_handler_t::replace);
}

// A missing or null "games" is an empty list, but a wrong type throws and rejects the list as a
// whole. Members a game lacks become empty texts.
std::vector<PromoGameOb> CrossPromotion::parseGames(std::string_view text) {
    const auto doc = RemoteJson::parse(text);
    const auto& obj = RemoteValue::object(doc, "the promotion list");
    std::vector<PromoGameOb> games;
    const auto it = obj.find("games");
    if (it == obj.end() || it->is_null()) return games;
    if (!it->is_array()) throw std::invalid_argument("member 'games' is not an array");
    for (const auto& g : *it) {
        const auto& game = RemoteValue::object(g, "a promoted game");
        games.push_back(
            {RemoteValue::optionalText(game, "name").value_or(""), RemoteValue::optionalText(game, "pkg").value_or(""),
             RemoteValue::optionalText(game, "appid").value_or(""), RemoteValue::optionalText(game, "icon").value_or(""),
             RemoteValue::optionalText(game, "link").value_or(""), RemoteValue::optionalText(game, "des").value_or("")});
    }
    return games;
}

// Goes through the unclicked games in list order and takes the one whose turn is stored, or the
// first of them when no turn is stored or that package is not among them.
std::optional<PromoGameOb> CrossPromotion::getGamePromo() {
    if (gamePromoCurr_) return gamePromoCurr_;
    const std::string list = PrefsUtil::CfMyGamePromo.get();
    const std::string clicked = PrefsUtil::MemGamePromoClick.get();
    if (list.size() < 11) return std::nullopt;
    std::vector<PromoGameOb> games;
    try {
        games = parseGames(list);
    } catch (const std::exception& e) {
        engine::Log::sdk("ex={}", e.what());
        return std::nullopt;
    }
    const std::string will = PrefsUtil::MemGameWillPromo.get();
    std::optional<PromoGameOb> first;
    // Looks for the package inside the whole click text. An empty package is found in any text, so
    // a game without one counts as clicked and is not offered.
    const auto isClicked = [&](const PromoGameOb& g) { return clicked.find(g.pkg) != std::string::npos; };
    for (std::size_t i = 0; i < games.size(); ++i) {
        const PromoGameOb& g = games[i];
        if (isClicked(g)) continue;
        // A stored turn of four characters or fewer counts as none, and the first unclicked game
        // is taken.
        if (will.size() <= 4 || g.pkg == will) {
            gamePromoCurr_ = g;
        } else if (!first) {
            first = g;
        }
        if (games.size() >= 2 && gamePromoCurr_) {
            // Stores the next turn, starting after the chosen game and wrapping round. With A, B,
            // C unclicked and B chosen, i is 1 and (1 + 1 + 0) % 3 gives C; after C comes A. The
            // last step returns to the chosen game itself, which keeps the turn if the others are
            // clicked.
            for (std::size_t k = 0; k < games.size(); ++k) {
                const PromoGameOb& next = games[(i + 1 + k) % games.size()];
                if (!isClicked(next)) {
                    PrefsUtil::MemGameWillPromo = next.pkg;
                    break;
                }
            }
            break;
        }
    }
    if (!gamePromoCurr_ && first) gamePromoCurr_ = first;
    return gamePromoCurr_;
}

std::optional<PromoGameOb> CrossPromotion::nextGamePromo() {
    gamePromoCurr_.reset();
    return getGamePromo();
}

void CrossPromotion::onClickPromoGame(std::int64_t nowMs) {
    if (!gamePromoCurr_) return;
    // The click is stored before getGamePromo runs below, so the new choice already skips this
    // game. The first click on an empty text leaves a leading ";", which reads back as an empty
    // entry.
    PrefsUtil::MemGamePromoClick = fmt::format("{};{},{}", PrefsUtil::MemGamePromoClick.get(), gamePromoCurr_->pkg, nowMs);
    // Copied because the reset and the new choice replace gamePromoCurr_ before the link is
    // opened.
    const PromoGameOb clicked = *gamePromoCurr_;
    gamePromoCurr_.reset();
    FIRhelper::logEvent("click_promo");
    getGamePromo();
    if (clicked.link.size() >= 11) {
        GameHelper::gotoLink(clicked.link);
    } else {
        GameHelper::gotoStore(clicked.pkg);
    }
}

void CrossPromotion::checkOvertimePromoClick(std::int64_t nowMs) {
    std::vector<std::string> kept;
    bool droppedForAge = false;
    for (const std::string& entry : split(PrefsUtil::MemGamePromoClick.get(), ';')) {
        const std::vector<std::string> parts = split(entry, ',');
        if (parts.size() != 2) continue;
        const auto at = parseTime(parts[1]);
        if (!at) continue;
        // An entry exactly 86,400,000 ms old is kept and one a millisecond older goes. A time
        // ahead of nowMs gives a negative age and is kept too.
        if (nowMs - *at <= kClickMemoryMs) {
            kept.push_back(entry);
        } else {
            droppedForAge = true;
        }
    }
    // The store is written when something aged out; entries that do not read are dropped along
    // with it, not on their own account.
    if (!droppedForAge) return;
    std::string text;
    for (std::size_t i = 0; i < kept.size(); ++i) text += (i == 0 ? "" : ";") + kept[i];
    PrefsUtil::MemGamePromoClick = text;
}

void CrossPromotion::parserPromo(const std::string& text) {
    if (text.empty()) return;
    engine::Log::sdk("cf_my_game_promo");
    const auto doc = RemoteJson::parse(text);
    const auto& obj = RemoteValue::object(doc, "the promotion object");
    const std::vector<PromoGameOb> remote = parseGames(text);
    // Clearing empties the cache before it is compared below, so every fetched game counts as new.
    // The stored clicks survive it.
    if (RemoteValue::optionalInt(obj, "clear") == 1) {
        gamePromoCurr_.reset();
        PrefsUtil::CfMyGamePromo = "";
        PrefsUtil::MemGameWillPromo = "";
    }
    std::vector<PromoGameOb> old;
    const std::string cached = PrefsUtil::CfMyGamePromo.get();
    if (!cached.empty()) {
        try {
            old = parseGames(cached);
        } catch (const std::exception& e) {
            // A cache written before escaping existed may not read; the remote list replaces it.
            engine::Log::sdk("ex={}", e.what());
        }
    }
    // Games are compared by package alone. If the cache already has every fetched package, it and
    // the current offer stay as they are.
    const bool anyNew = std::any_of(remote.begin(), remote.end(), [&](const PromoGameOb& g) {
        return std::none_of(old.begin(), old.end(), [&](const PromoGameOb& o) { return o.pkg == g.pkg; });
    });
    if (!anyNew) return;
    PrefsUtil::CfMyGamePromo = formatCachedList(remote);
    gamePromoCurr_.reset();
    getGamePromo();
}

}  // namespace zentro::sdk
