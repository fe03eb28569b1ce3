#pragma once

#include "save/Pref.h"

#include <string>
#include <string_view>

// Every key the game keeps in the settings store, with its type and default, in one table. The
// typed properties below read like plain values (`PrefsUtil::CurrentKey = 0;`) and each one goes to
// the store on every use.
class PrefsUtil {
public:
    // The typed access the properties use. Without a running store every read yields its default
    // and writes are dropped with an error line, so a misconfigured tool cannot crash the game.
    static PrefsUtil& Instance();

    int getInt(std::string_view key, int defaultValue) const;
    void setInt(std::string_view key, int value);
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    void setString(std::string_view key, std::string_view value);
    float getFloat(std::string_view key, float defaultValue) const;
    void setFloat(std::string_view key, float value);

    // Bonus-level marker: -2 = the next track ends in the boss battle; -1 = a final-bonus level is due.
    static inline const IntPref memBonus{"play_level_bonus", -2};
    static inline const IntPref CurrentKey{"current_key", 0};
    // The highest upgrade level a stat reads as. Upgrade costs, the boss's strength (which catches
    // up with these levels) and the level reward (the level times the gold bonus, then times 60)
    // are products of levels: with these at most 1,000 and the level at most GameRes::kMaxLevel,
    // none comes near int's range. Buying 1,000 levels of one stat costs some 50 million coins.
    static constexpr int kMaxUpgradeLevel = 1'000;
    static inline const IntPref LevelAttack{"level_attack", 1, 1, kMaxUpgradeLevel};
    static inline const IntPref LevelHealth{"level_health", 1, 1, kMaxUpgradeLevel};
    static inline const IntPref LevelGoldBonus{"level_gold", 1, 1, kMaxUpgradeLevel};
    // -1 = not rolled yet for the current level.
    static inline const IntPref maxCurrentDamageEnemy{"max_enemy_damage", -1};
    static inline const IntPref maxCurrentHealthEnemy{"max_enemy_health", -1};
    // The boss's levels and their catch-up steps never pass the player's upgrade levels.
    static inline const IntPref EnemyLevelAttack{"enemy_level_attack", 0, 0, kMaxUpgradeLevel};
    static inline const IntPref EnemyLevelAttackDelta{"enemy_level_attack_delta", 0, 0, kMaxUpgradeLevel};
    static inline const IntPref EnemyLevelHealth{"enemy_level_health", 0, 0, kMaxUpgradeLevel};
    static inline const IntPref EnemyLevelHealthDelta{"enemy_level_health_delta", 0, 0, kMaxUpgradeLevel};
    static inline const IntPref CountLose{"count_lose", 0};
    static inline const IntPref CurrentEnemyEquip{"enemy_equip", 0};
    // Owned skins, each name filled with "+" to 6 characters, concatenated.
    static inline const TextPref SkinOwned{"skin_owned", ""};
    static inline const TextPref CurrentSkinUse{"current_skin_use", ""};
    // Never written: the defaults are the placement chances.
    static inline const IntPref PerGetOnlyKeyOrGift{"PerGetOnlyKeyOrGift", 10};
    static inline const IntPref PerGetKeyAndGift{"PerGetKeyAndGift", 30};
    static inline const IntPref countKeyGift{"countKeyGift", 0};
    static inline const TextPref CurrentBonusGift{"CurrentBonusGift", "head1"};
    static inline const IntPref ProcessGiftBonus{"ProcessGiftBonus", 0};
    // Inverted: 0 = sound on, 1 = sound off.
    static inline const IntPref AudioSetting{"audio_setting", 0};
    static inline const IntPref ConfigVibrate{"key_config_vibrate", 1};
    static inline const IntPref CountPlay{"mem_gl_count_play", 0};
    static inline const IntPref countShowAdsFull{"analy_pr_countShowAdsFull", 0};
    static inline const IntPref countShowAdsGift{"analy_pr_countShowAdsGift", 0};
    static inline const TextPref GcmId{"get_gcm_id", ""};
    static inline const IntPref MemVerApp{"mem_verapp", 100};
    static inline const IntPref MemPostData{"mem_post_data", 0};
    static inline const IntPref MemSendGcmOk{"mem_send_gcm_ok", 0};
    static inline const IntPref CountOpenShowAdsOpen{"count_open_show_ads_open", 0};
    static inline const IntPref CfCountOpenShowAdsOpen{"cf_count_open_show_ads_open", -1};
    static inline const IntPref CfOpenAdLevelShow{"cf_open_ad_level_show", 3};
    // The default open-app ad kind belongs to the open-app ad code, which passes it to get().
    static inline const IntPref CfOpenAdType{"cf_open_ad_type", 0};
    static inline const IntPref AndroidBuildVerShowBanner{"android_build_ver_show_bn", 0};
    static inline const IntPref TimeStartNoAdsFi{"time_start_noads_fi", 0};
    static inline const IntPref CountFull4Point{"count_full_4_point", 0};
    static inline const IntPref CountGift4Point{"count_gift_4_point", 0};
    static inline const IntPref PointLastLogVipAds{"point_last_log_vipads", 0};
    static inline const TextPref MyBanner{"key_my_banner", ""};
    // Defaults are the configured daily totals, passed to get() by the ad facade.
    static inline const IntPref AdsCountShowFull{"mem_ads_count_showFull", 0};
    static inline const IntPref AdsCountShowGift{"mem_ads_count_showGift", 0};
    static inline const IntPref AdsDayShowGift{"mem_ads_day_showGift", 0};
    static inline const IntPref AdsMonthShowGift{"mem_ads_month_showGift", 0};
    static inline const IntPref AdsYearShowGift{"mem_ads_year_showGift", 0};
    static inline const TextPref CfCountryCode{"cf_countrycode", "default"};
    static inline const IntPref CfWaitSplash{"cf_wait_splash", 6};
    static inline const IntPref CfTypeBanner{"cf_typeBanner", 0};
    static inline const TextPref CfStepBanner{"cf_step_banner", "cir:3"};
    static inline const TextPref CfStepNative{"cf_step_native", "0,10"};
    static inline const IntPref CfFullTotalOfDay{"cf_fullTotalOfday", 200};
    static inline const IntPref CfFullLevelStart{"cf_fullLevelStart", 2};
    static inline const IntPref CfFullDefaultNumOver{"cf_fulldefaultnumover", 1};
    static inline const TextPref CfFullNumOver{"cf_fullNumover", ""};
    static inline const IntPref CfFullDeltaTime{"cf_fullDeltatime", 30000};
    static inline const IntPref CfTypeFullStart{"cf_type_full_start", 1};
    static inline const TextPref CfStepFull{"cf_step_full", "cir:3"};
    static inline const IntPref CfGiftTotalOfDay{"cf_giftTotalOfday", 200};
    static inline const IntPref CfGiftDeltaTime{"cf_giftDeltatime", 30000};
    static inline const TextPref CfStepGift{"cf_step_gift", "cir:3"};
    static inline const TextPref CfMyGamePromo{"cf_my_game_promo", ""};
    static inline const TextPref MemGameWillPromo{"mem_game_will_promo", ""};
    // Entries ";" + package + "," + click time.
    static inline const TextPref MemGamePromoClick{"mem_game_promo_click", ""};
    static inline const TextPref MemCountryCode{"mem_countryCode", ""};
    static inline const TextPref MemLanguageCode{"mem_languageCode", "default"};
    static inline const TextPref KeyAdsIdentify{"key_ads_identify", ""};
    static inline const TextPref MemSetLang{"mem_set_lang", ""};
    // The update prompt of the remote configuration; "update_memtime_show" in minutes since 1970 UTC.
    static inline const IntPref UpdateVer{"update_ver", 100};
    static inline const IntPref UpdateStatus{"update_status", 0};
    static inline const TextPref UpdateGameId{"update_gameid", ""};
    static inline const TextPref UpdateLink{"update_link", ""};
    static inline const TextPref UpdateTitle{"update_title", ""};
    static inline const TextPref UpdateDes{"update_des", ""};
    static inline const IntPref UpdateVerShow{"update_ver_show", 0};
    static inline const IntPref UpdateMemTimeShow{"update_memtime_show", 0};
};
