#pragma once

#include "ads/AdsBase.h"

#include <string>
#include <utility>
#include <vector>

// An adapter whose readiness and load answers the test sets; every attempt and show lands in a
// shared journal as "<name>.<operation>" (an open-app load as "loadOpen"), so waterfall orders
// read as one list.
class FakeAds final : public zentro::sdk::AdsBase {
public:
    using AD_State = zentro::sdk::AD_State;
    using AdCallBack = zentro::sdk::AdCallBack;

    FakeAds(std::string name, int type, std::vector<std::string>& journal)
        : AdsBase(settingsFor(type)), name_(std::move(name)), journal_(&journal) {}

    bool fullReady = false;
    bool giftReady = false;
    AD_State loadAnswer = AD_State::AD_LOAD_FAIL;  // a load attempt answers at once with this
    bool showAnswersAtOnce = false;                // a show reports AD_SHOW before it returns
    AdCallBack lastShow;

    std::string getname() const override { return name_; }
    void tryLoadBanner(int /*type*/) override {
        note("loadBanner");
        answer(cbBanner, loadAnswer);
    }
    bool showBanner(int type, int /*pos*/, AdCallBack cb) override {
        loadBanner(type, std::move(cb));
        return false;
    }
    using AdsBase::showBanner;
    void hideBanner(int /*type*/) override {}
    void destroyBanner(int /*type*/) override {}
    void tryLoadFull(bool isOpenAds) override {
        note(isOpenAds ? "loadOpen" : "loadFull");
        LoadSlot& slot = fullSlot(isOpenAds);
        slot.loading = false;
        if (loadAnswer == AD_State::AD_LOAD_OK) fullReady = true;
        answer(slot.waiting, loadAnswer);
    }
    bool showFull(bool /*isOpenAds*/, AdCallBack cb) override {
        if (!fullReady) return false;
        note("showFull");
        fullReady = false;
        return started(std::move(cb));
    }
    void tryloadGift() override {
        note("loadGift");
        gift_.loading = false;
        if (loadAnswer == AD_State::AD_LOAD_OK) giftReady = true;
        answer(gift_.waiting, loadAnswer);
    }
    bool showGift(AdCallBack cb) override {
        if (!giftReady) return false;
        note("showGift");
        giftReady = false;
        return started(std::move(cb));
    }
    bool showNative(const zentro::sdk::AdRect& /*pos*/, AdCallBack cb) override {
        note("showNative");
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    void InitAds() override {}
    bool getFullLoaded(bool /*isOpenads*/) const override { return fullReady; }
    bool getGiftLoaded() const override { return giftReady; }

private:
    static Settings settingsFor(int type) {
        Settings s;
        s.adsType = type;
        return s;
    }
    void note(const char* what) { journal_->push_back(name_ + "." + what); }
    bool started(AdCallBack cb) {
        lastShow = std::move(cb);
        if (showAnswersAtOnce && lastShow) lastShow(AD_State::AD_SHOW);
        return true;
    }

    std::string name_;
    std::vector<std::string>* journal_;
};
