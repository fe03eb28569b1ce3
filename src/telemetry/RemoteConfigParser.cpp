/*
 * Reads configuration values by key through a callback and spreads them over the ad, promotion and
 * update-prompt code. parserConfig builds a fresh region table, running applyEntry and then
 * applyOpenApp on each entry, and hands the table to the ad helper before asking it to choose the
 * region. Part of an entry goes into its own ObjectAdsCf, part into PrefsUtil values shared by the
 * regions, which are written while the table is still being built.
 */
#include "telemetry/RemoteConfigParser.h"

#include "ads/AdsHelper.h"
#include "ads/ObjectAdsCf.h"
#include "engine/platform/Log.h"
#include "save/PrefsUtil.h"
#include "services/CrossPromotion.h"
#include "services/GameHelper.h"
#include "telemetry/RemoteJson.h"
#include "telemetry/RemoteValue.h"

namespace zentro::sdk {

void RemoteConfigParser::applyEntry(const nlohmann::ordered_json& entry, ObjectAdsCf& config) {
    using V = RemoteValue;
    config.typeBanner = V::requiredInt(entry, "typeBanner");
    config.fullTotalOfday = V::requiredInt(entry, "fullTotalOfday");
    config.fullLevelStart = V::requiredInt(entry, "fullLevelStart");
    // The key and the field order their words differently, so a search for the field's name does
    // not find this key.
    config.fullDefaultNumover = V::requiredInt(entry, "defaultFullNumover");
    config.fullDeltatime = V::secondsToMs(V::requiredInt(entry, "fullDeltatime"), "fullDeltatime");
    config.giftTotalOfday = V::requiredInt(entry, "giftTotalOfday");
    config.giftDeltatime = V::secondsToMs(V::requiredInt(entry, "giftDeltatime"), "giftDeltatime");
    // Not a per-region value: entries are read in document order, so the last one that has this
    // key decides what stays stored.
    if (auto v = V::optionalInt(entry, "Sdk_version_show_banner")) PrefsUtil::AndroidBuildVerShowBanner = *v;
    if (auto v = V::optionalText(entry, "interval_showfull")) config.parserIntervalnumoverfull(*v);
    if (auto v = V::optionalText(entry, "step_show_banner")) config.parSerStepBN(*v);
    if (auto v = V::optionalText(entry, "step_show_native")) config.parSerStepNative(*v);
    if (auto v = V::optionalText(entry, "step_show_full")) config.parSerStepFull(*v);
    if (auto v = V::optionalText(entry, "step_show_gift")) config.parSerStepGift(*v);
    if (auto v = V::optionalInt(entry, "cf_show_splash_wait")) {
        config.countWaitSplash = *v;
        PrefsUtil::CfWaitSplash = *v;
    }
}

void RemoteConfigParser::applyOpenApp(const nlohmann::ordered_json& entry, int typeShowAnd) {
    using V = RemoteValue;
    int type = typeShowAnd;
    if (auto v = V::optionalInt(entry, "cf_open_ad_type")) {
        type = *v;
        PrefsUtil::CfOpenAdType = *v;
    }
    // Here -1 stands for not set: without the key, or with -1 in it, configAppOpenAd is not
    // called, while the PrefsUtil values are still stored.
    const int showAt = V::optionalInt(entry, "cf_open_ad_showat").value_or(-1);
    const int firstOpen = V::optionalInt(entry, "cf_open_ad_show_firstopen").value_or(0);
    const int spacing = V::optionalInt(entry, "cf_open_ad_deltime").value_or(30);
    if (auto v = V::optionalInt(entry, "cf_open_ad_level_show")) PrefsUtil::CfOpenAdLevelShow = *v;
    if (auto v = V::optionalInt(entry, "cf_count_open_show_ads_open")) PrefsUtil::CfCountOpenShowAdsOpen = *v;
    if (showAt != -1) GameHelper::configAppOpenAd(type, showAt, firstOpen, spacing);
}

bool RemoteConfigParser::parserConfig(const ValueOf& value, const Targets& targets) {
    try {
        engine::Log::sdk("parserConfig0");
        const std::string regions = value("ads_region_android");
        if (!regions.empty() && targets.ads != nullptr) {
            const auto table = RemoteJson::parse(regions);
            RemoteValue::object(table, "ads_region_android");
            AdsHelper& ads = *targets.ads;
            AdsHelper::RegionTable parsed;
            // Text that does not parse fails before this block, so the table in force stays; a
            // fault inside it replaces the table.
            try {
                for (const auto& [region, entry] : table.items()) {
                    RemoteValue::object(entry, "region entry '" + region + "'");
                    ObjectAdsCf config(region);
                    applyEntry(entry, config);
                    applyOpenApp(entry, ads.settings().typeShowAnd);
                    // Reached once both calls have succeeded: if the second of three regions
                    // throws, the table holds the first alone, though PrefsUtil values the second
                    // already wrote stay.
                    parsed.insert_or_assign(region, std::move(config));
                }
            } catch (...) {
                // The table is replaced all the same: the regions read before the fault are in
                // force, but the region is not switched.
                ads.setAdsConfigAllRegion(std::move(parsed));
                // The outer handler takes over from here, so the promotion and update steps are
                // skipped.
                throw;
            }
            ads.setAdsConfigAllRegion(std::move(parsed));
            ads.configWithRegion();
        }
        if (targets.promo != nullptr) targets.promo->parserPromo(value("cf_my_game_promo_android"));
        UpdatePrompt::afterFetch(value("cf_game_update_android"), targets.nowMinutes, targets.showPrompt);
        engine::Log::sdk("parserConfig1");
        return true;
    } catch (const std::exception& e) {
        engine::Log::sdk("ex={}", e.what());
        return false;
    }
}

}  // namespace zentro::sdk
