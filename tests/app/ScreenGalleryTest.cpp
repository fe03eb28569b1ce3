#include "app/AdInspector.h"
#include "app/AdInspectorOverlay.h"
#include "battle/BattleRules.h"
#include "content/Palette.h"
#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// A part of the frame, in fractions of its width and height from the top left, so the checks
// hold at any window size.
struct Region {
    float left = 0.0F;
    float top = 0.0F;
    float right = 1.0F;
    float bottom = 1.0F;
};

constexpr Region kWhole{};
// Below the menu banner: the coin and key counters, the track gauge, the health bars.
constexpr Region kTopStrip{0.0F, 0.08F, 1.0F, 0.28F};
constexpr Region kHealthBars{0.0F, 0.21F, 1.0F, 0.28F};
constexpr Region kPlayerBar{0.06F, 0.22F, 0.46F, 0.27F};
constexpr Region kBossBar{0.54F, 0.22F, 0.94F, 0.27F};
constexpr Region kCardArea{0.1F, 0.25F, 0.9F, 0.75F};
constexpr Region kBottomQuarter{0.0F, 0.75F, 1.0F, 1.0F};
constexpr Region kInspectorTitle{0.3F, 0.015F, 0.8F, 0.033F};
constexpr Region kInspectorTable{0.3F, 0.04F, 1.0F, 0.2F};
// The combo gauge at the right edge.
constexpr Region kComboGauge{0.86F, 0.3F, 0.97F, 0.6F};
// The banded upper half of the power dial, above the slap button.
constexpr Region kDial{0.32F, 0.58F, 0.68F, 0.7F};
// The ribbon behind an end screen's title.
constexpr Region kTitleRibbon{0.1F, 0.2F, 0.9F, 0.28F};
constexpr Region kAdCountdown{0.0F, 0.45F, 1.0F, 0.6F};

template <typename Each>
void forEachPixel(const Shot& shot, Region r, Each each) {
    const int x0 = static_cast<int>(r.left * static_cast<float>(shot.width));
    const int x1 = static_cast<int>(r.right * static_cast<float>(shot.width));
    const int y0 = static_cast<int>(r.top * static_cast<float>(shot.height));
    const int y1 = static_cast<int>(r.bottom * static_cast<float>(shot.height));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) each(shot.at(x, y));
    }
}

// One thing a screen must show; `holds` says what it found either way.
struct Check {
    std::string what;
    std::function<bool(const Shot&, std::string& found)> holds;
};

using PixelTest = std::function<bool(const stbi_uc*)>;

// Pixels that pass `test` cover between `atLeast` and `atMost` percent of the region.
Check share(const std::string& what, Region r, PixelTest test, double atLeast, double atMost = 100.0) {
    return {what, [=](const Shot& shot, std::string& found) {
                long hits = 0;
                long all = 0;
                forEachPixel(shot, r, [&](const stbi_uc* p) {
                    ++all;
                    hits += test(p) ? 1 : 0;
                });
                const double percent = all > 0 ? 100.0 * static_cast<double>(hits) / static_cast<double>(all) : 0.0;
                found = fmt::format("{:.2f} % of the region ({} to {} % wanted)", percent, atLeast, atMost);
                return percent >= atLeast && percent <= atMost;
            }};
}

// Flat screen colours reach the frame as they are (no light falls on the canvas); the tolerance
// allows for blended edges and the PNG's rounding.
PixelTest colour(glm::vec4 c) {
    return [c](const stbi_uc* p) {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(p[i] - static_cast<int>(std::lround(c[i] * 255.0F))) > 6) return false;
        }
        return true;
    };
}

bool dark(const stbi_uc* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 80.0; }

// Hue in twelve 30-degree families (0 = red to orange), or -1 for a pixel too grey or too dark
// to have one.
int hueFamily(const stbi_uc* p) {
    const int hi = std::max({p[0], p[1], p[2]});
    const int lo = std::min({p[0], p[1], p[2]});
    if (hi < 90 || hi - lo < hi / 2) return -1;
    const auto r = static_cast<float>(p[0]);
    const auto g = static_cast<float>(p[1]);
    const auto b = static_cast<float>(p[2]);
    const auto span = static_cast<float>(hi - lo);
    float hue = 0.0F;
    if (hi == p[0]) {
        hue = std::fmod((g - b) / span + 6.0F, 6.0F);
    } else if (hi == p[1]) {
        hue = (b - r) / span + 2.0F;
    } else {
        hue = (r - g) / span + 4.0F;
    }
    return static_cast<int>(hue * 2.0F) % 12;
}

// Red through yellow to green, the colours of strength from weak to full: hue families 330 to 150
// degrees.
bool strengthHue(int family) { return family >= 0 && (family <= 4 || family == 11); }

// Lit 3D parts shade their colours, so a dial is told by hue, not by exact colour: at least
// `families` hue families of red to green each cover `percent` of the region.
Check strengthBands(const std::string& what, Region r, int families, double percent) {
    return {what, [=](const Shot& shot, std::string& found) {
                long counts[12] = {};
                long all = 0;
                forEachPixel(shot, r, [&](const stbi_uc* p) {
                    ++all;
                    if (const int h = hueFamily(p); strengthHue(h)) ++counts[h];
                });
                int seen = 0;
                for (long c : counts)
                    seen += all > 0 && 100.0 * static_cast<double>(c) / static_cast<double>(all) >= percent ? 1 : 0;
                found = fmt::format("{} hue families of {} % or more ({} wanted)", seen, percent, families);
                return seen >= families;
            }};
}

// Not a blank or a one-colour frame: enough distinct colours and enough contrast.
Check drawn() {
    return {"a drawn frame", [](const Shot& shot, std::string& found) {
                std::set<int> colours;
                double sum = 0.0;
                double squares = 0.0;
                long n = 0;
                forEachPixel(shot, kWhole, [&](const stbi_uc* p) {
                    colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
                    const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                    sum += luma;
                    squares += luma * luma;
                    ++n;
                });
                const double mean = sum / static_cast<double>(n);
                const double deviation = std::sqrt(std::max(0.0, squares / static_cast<double>(n) - mean * mean));
                found = fmt::format("{} colours, brightness deviation {:.1f}", colours.size(), deviation);
                return colours.size() >= 40 && deviation >= 12.0;
            }};
}

// The battle HUD's health bars are coloured by the fill, green when full.
const glm::vec4 kFullHealth = BattleRules::BarColor(1.0F);

const Check kCoinCounter = share("the coin counter's icon", kTopStrip, colour(palette::kGold), 0.3);
const Check kKeyCounter = share("the key counter's icon", kTopStrip, colour(palette::kKey), 0.3);
const Check kSlapButton = share("the slap button", kBottomQuarter, colour(palette::kDanger), 10.0);
const Check kPlayerFull = share("the player's full health bar", kPlayerBar, colour(kFullHealth), 50.0);
const Check kBossHurt = share("the boss's health bar drained", kBossBar, colour(kFullHealth), 0.0, 1.0);
const Check kCard = share("the end screen's card", kCardArea, colour(palette::kCard), 40.0);
const Check kDialBands = strengthBands("the dial's strength bands", kDial, 3, 1.5);
// The arena's red floor may lie where the dial would be: no dial is fewer bands than a dial has.
const Check kNoDial = {"no dial", [](const Shot& shot, std::string& found) { return !kDialBands.holds(shot, found); }};
const Check kNoSlapButton = share("no slap button", kBottomQuarter, colour(palette::kDanger), 0.0, 0.5);
const Check kNoHealthBars = share("no health bars", kHealthBars, colour(kFullHealth), 0.0, 0.5);

struct Case {
    const char* screen;
    std::vector<Check> checks;
};

const Case kCases[] = {
    {"menu", {kCoinCounter, kKeyCounter, share("the start button", kBottomQuarter, colour(palette::kPrimary), 10.0)}},
    {"run",
     {kCoinCounter, kKeyCounter, share("no start button", kBottomQuarter, colour(palette::kPrimary), 0.0, 0.5), kNoHealthBars}},
    // The combo gauge and the planes are coloured by the game's rules, not the palette: told by hue.
    {"super",
     {kCoinCounter,
      share(
          "the combo gauge counting down", kComboGauge, [](const stbi_uc* p) { return strengthHue(hueFamily(p)); }, 8.0),
      share("the track gauge, part run", kTopStrip, colour(palette::kPrimary), 0.3)}},
    // The dial and the slap button only on the player's turn; the HUD leaves while the boss flies.
    {"battle", {kSlapButton, kDialBands, kPlayerFull, share("the boss's full health bar", kBossBar, colour(kFullHealth), 50.0)}},
    {"boss-turn", {kNoSlapButton, kNoDial, kPlayerFull, kBossHurt}},
    {"flight",
     {kNoHealthBars, kNoSlapButton, share("the boss's dark body over the planes", {0.3F, 0.5F, 0.7F, 0.72F}, dark, 10.0),
      share(
          "the lit planes", {0.1F, 0.45F, 0.9F, 0.75F}, [](const stbi_uc* p) { return hueFamily(p) == 1 || hueFamily(p) == 2; },
          30.0)}},
    {"prize", {kCard, share("the victory ribbon", kTitleRibbon, colour(palette::kAccent), 30.0)}},
    {"defeat",
     {kCard, share("the defeat ribbon", kTitleRibbon, colour(palette::kDefeat), 30.0),
      share("no victory ribbon", kTitleRibbon, colour(palette::kAccent), 0.0, 0.5)}},
    {"lose", {kCard, share("the lose ribbon", kTitleRibbon, colour(palette::kDanger), 30.0)}},
    {"bonus-jump", {kSlapButton, kDialBands, kNoHealthBars}},
    {"ad",
     {share("the ad's dark screen", kWhole, dark, 80.0),
      share("the reward countdown", kAdCountdown, colour(palette::kGold), 1.0)}},
    // The menu under the ad inspector's panel, its start button still in sight.
    {"inspector",
     {share("the ad inspector's title bar", kInspectorTitle, colour(AdInspectorOverlay::kTitleColour), 60.0),
      share("the adapters' loaded ads", kInspectorTable, colour(AdInspectorOverlay::stateColour(AdInspector::kLoaded)), 0.2),
      share("the start button", kBottomQuarter, colour(palette::kPrimary), 10.0)}},
};

class ScreenGallery : public testing::TestWithParam<Case> {};

// Each screen of the gallery, opened directly in the window, shows its main element. Nothing is
// pinned to a pixel: the art may change as long as the element keeps its palette colour and its
// place.
TEST_P(ScreenGallery, ShowsItsMainElement) {
    const Case& c = GetParam();
    Shot shot;
    if (!shoot({"--screen", c.screen, "--frames", "1", "--seed", "1"}, shot)) return;
    std::vector<Check> checks{drawn()};
    checks.insert(checks.end(), c.checks.begin(), c.checks.end());
    for (const Check& check : checks) {
        std::string found;
        EXPECT_TRUE(check.holds(shot, found)) << check.what << ": " << found;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenGallery, testing::ValuesIn(kCases), [](const testing::TestParamInfo<Case>& param) {
    std::string name = param.param.screen;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
