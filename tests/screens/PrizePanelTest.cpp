#include "ads/AdsHelper.h"
#include "ads/SimulatedAdScreen.h"
#include "content/EndScreens.h"
#include "core/UIController.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "save/GameRes.h"
#include "screens/LosePanel.h"
#include "screens/MoneyFx.h"
#include "screens/PrizePanel.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/RewardedVideo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrizeRules, PayoutAndVideoPriceInDoublePrecisionThenTruncated) {
    struct Case {
        int reward;
        double multiplier;
        int bonusCoin;
        int paid, video;
    };
    const Case cases[] = {
        {100, 2.3, 0, 229, 689},  // 2.3 × 100 is 229.99999999999997
        {110, 1.1, 0, 121, 363},   {120, 1.3, 0, 156, 468},
        {180, 2.0, 0, 360, 1080},  {66, 0.0, 0, 66, 198},  // a loss: no multiplier
        {150, 0.0, 130, 280, 840},                         // a bonus level pays the bonus coins it counts up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrizePanel::Payout(c.reward, c.multiplier, c.bonusCoin), c.paid) << c.reward << " x" << c.multiplier;
        EXPECT_EQ(PrizePanel::VideoReward(c.reward, c.multiplier, c.bonusCoin), c.video) << c.reward << " x" << c.multiplier;
    }
}

TEST(PrizeRules, CountUpTruncatesAClampedBlend) {
    struct Case {
        int from, to;
        float t;
        int shown;
    };
    const Case cases[] = {{0, 229, 0.0F, 0},  {0, 229, 0.5F, 114},    {0, 229, 1.0F, 229}, {0, 229, 1.7F, 229},
                          {0, 229, -1.0F, 0}, {150, 280, 0.99F, 278}, {130, 0, 0.99F, 1},  {130, 0, 1.0F, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PrizePanel::CountUp(c.from, c.to, c.t), c.shown) << c.from << "->" << c.to << " @" << c.t;
}

TEST(PrizeRules, MultiplierTextKeepsFifteenSignificantDigits) {
    EXPECT_EQ(PrizePanel::MultiplierText(120, 1.3), "120 X1.3");
    EXPECT_EQ(PrizePanel::MultiplierText(110, 1.1), "110 X1.1");
    EXPECT_EQ(PrizePanel::MultiplierText(100, 2.0), "100 X2");
}

class PrizeScreen : public RewardedVideoFixture {
protected:
    void SetUp() override {
        boot();
        // Built here when the main scene does not carry the screen's extra controls.
        if (!panel().adBtn) EndScreens::build(ui(), panel());
        loadVideos();
    }
    UIController& ui() { return *UIController::Instance(); }
    PrizePanel& panel() { return *ui().prizePanel; }
    static int amount(const engine::Handle<engine::Text>& t) { return std::stoi(t->text.substr(t->text[0] == '+' ? 1 : 0)); }
    static bool shown(const engine::Handle<engine::GameObject>& o) { return o->activeInHierarchy(); }
    bool counterShown() { return panel().bonusCoinText->gameObject().parent()->activeInHierarchy(); }

    int open(int reward, double multiplier, int bonusCoin, bool win) {
        ui().prizePanel->gameObject().setActive(true);
        const int before = GameRes::Gold;
        panel().SetReward(reward, multiplier, bonusCoin, win);
        return GameRes::Gold - before;
    }

    // Taps the offer and lets the simulated video play to its end.
    void watchVideo() { ASSERT_TRUE(RewardedVideoFixture::watchVideo(*panel().adBtn->getComponent<engine::Button>())); }
};

// Deliberately pays the bonus coins as well as the base (280, not 150): the count-up shows them
// and the video's price includes them, so the player gets what the screen showed.
TEST_F(PrizeScreen, BonusLevelCountsTheBaseThenTheBonusCoinsItPaid) {
    EXPECT_EQ(open(150, 0.0, 130, true), 280);
    EXPECT_EQ(panel().bonusPrize->text, "840");
    EXPECT_EQ(panel().prizeText->text, "0");
    EXPECT_EQ(panel().titleHeader->text, "VICTORY");
    EXPECT_TRUE(panel().winningFX->isPlaying());
    EXPECT_FALSE(counterShown());
    tick(150);  // 1 s wait, then the base counts up over a second and holds
    EXPECT_EQ(panel().prizeText->text, "+150");
    EXPECT_FALSE(counterShown());
    tick(45);
    EXPECT_TRUE(counterShown());
    EXPECT_GT(amount(panel().prizeText), 150);
    EXPECT_LT(amount(panel().bonusCoinText), 130);
    const int sum = amount(panel().prizeText) + amount(panel().bonusCoinText);  // each truncated on its own
    EXPECT_GE(sum, 279);
    EXPECT_LE(sum, 280);
    tick(60);
    EXPECT_FALSE(counterShown());
    // The last frame drawn has t just below 1: a frame's share short of the total.
    EXPECT_GE(amount(panel().prizeText), 277);
    EXPECT_LT(amount(panel().prizeText), 280);
}

TEST_F(PrizeScreen, MultiplierShowsTheBaseTimesItThenCountsToThePayout) {
    EXPECT_EQ(open(110, 1.1, 0, true), 121);
    EXPECT_EQ(panel().bonusPrize->text, "363");
    tick(65);
    EXPECT_TRUE(counterShown());
    EXPECT_EQ(panel().bonusCoinText->text, "110 X1.1");
    engine::GameObject& coin = panel().moneyFX->transform().child(0).gameObject();
    EXPECT_FALSE(coin.activeSelf());
    const glm::vec3 rest = coin.transform().position();
    tick(70);  // the second wait ends: the coins fly to the counter
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_NE(coin.transform().position(), rest);
    tick(150);
    EXPECT_NEAR(glm::distance(coin.transform().position(), panel().moneyFX->endPos->transform().position()), 0.0F, 1e-3F);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(panel().prizeText->text, "+121");
    EXPECT_EQ(panel().bonusCoinText->text, "0");
    EXPECT_TRUE(counterShown());
}

TEST_F(PrizeScreen, DefeatLooksUnlikeVictory) {
    open(100, 2.0, 0, true);
    const glm::vec4 victoryTitle = panel().titleHeader->color;
    EXPECT_TRUE(panel().victoryLook.decor->activeInHierarchy());
    EXPECT_FALSE(panel().defeatLook.decor->activeInHierarchy());
    open(66, 0.0, 0, false);  // straight after the win, its confetti still falling
    EXPECT_EQ(panel().titleHeader->text, "DEFEAT");
    EXPECT_NE(panel().titleHeader->color, victoryTitle);
    EXPECT_FALSE(panel().winningFX->isPlaying());
    EXPECT_TRUE(panel().defeatLook.decor->activeInHierarchy());
    EXPECT_FALSE(panel().victoryLook.decor->activeInHierarchy());
}

TEST_F(PrizeScreen, SkipAppearsAfterTwoSecondsUnlessTheVideoPaid) {
    open(66, 0.0, 0, false);
    EXPECT_FALSE(shown(panel().skipBtn));
    EXPECT_FALSE(shown(panel().continueBtn));
    EXPECT_TRUE(shown(panel().adBtn));
    tick(119);
    EXPECT_FALSE(shown(panel().skipBtn));
    tick(2);
    EXPECT_TRUE(shown(panel().skipBtn));

    open(66, 0.0, 0, false);  // shown again: the skip button waits again, and the video pays first
    EXPECT_FALSE(shown(panel().skipBtn));
    watchVideo();
    tick(150);
    EXPECT_TRUE(panel().isWatchAd);
    EXPECT_FALSE(shown(panel().skipBtn));
    EXPECT_TRUE(shown(panel().continueBtn));
}

// The total shown after the video is deliberately what this screen paid, the multiplied base
// plus the video's coins, rather than the plain base plus them: the number matches the coins that
// arrived.
TEST_F(PrizeScreen, TheVideoPaysOnceAndTheTotalShownIsWhatTheScreenPaid) {
    struct Case {
        int reward;
        double multiplier;
        bool win;
        int paid, video;
        const char* title;
    };
    const Case cases[] = {{66, 0.0, false, 66, 198, "DEFEAT"}, {100, 2.3, true, 229, 689, "VICTORY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        const int before = GameRes::Gold;
        EXPECT_EQ(open(c.reward, c.multiplier, 0, c.win), c.paid);
        EXPECT_EQ(panel().titleHeader->text, c.title);
        EXPECT_EQ(panel().winningFX->isPlaying(), c.win);
        LogCapture log;
        watchVideo();
        EXPECT_EQ(GameRes::Gold - before, c.paid + c.video);
        EXPECT_TRUE(log.contains("X3AtFinishLevel"));
        EXPECT_TRUE(shown(panel().continueBtn));
        EXPECT_FALSE(shown(panel().adBtn));
        EXPECT_FALSE(shown(panel().skipBtn));
        tick(300);
        EXPECT_EQ(panel().prizeText->text, fmt::format("+{}", c.paid + c.video));

        panel().WatchAdToGetX3Reward();  // a second request on the same showing
        tick(600);
        EXPECT_EQ(GameRes::Gold - before, c.paid + c.video);
        ui().OpenMenuUI(false);
    }
}

TEST_F(PrizeScreen, AVideoClosedEarlyPaysNothingAndChangesNoButton) {
    const int paid = open(66, 0.0, 0, false);
    const int before = GameRes::Gold;
    ASSERT_TRUE(panel().adBtn->getComponent<engine::Button>()->click());
    tick(2);
    auto* screen = rt.scene().findObjectOfType<zentro::sdk::SimulatedAdScreen>();
    ASSERT_TRUE(screen->adUp());
    screen->closeButton->click();
    tick(130);
    EXPECT_EQ(paid, 66);
    EXPECT_EQ(GameRes::Gold, before);
    EXPECT_FALSE(panel().isWatchAd);
    EXPECT_TRUE(shown(panel().adBtn));
    EXPECT_FALSE(shown(panel().continueBtn));
    EXPECT_TRUE(shown(panel().skipBtn));
}

TEST_F(PrizeScreen, TheLoseScreenPaysItsAmount) {
    const int before = GameRes::Gold;
    LogCapture log;
    ui().losePanel->SetReward(40);
    EXPECT_EQ(GameRes::Gold - before, 40);
    EXPECT_TRUE(log.contains("LoseLevel"));
}

}  // namespace
