#pragma once

#include "ads/AdsHelper.h"
#include "ads/ObjectAdsCf.h"

#include <utility>

// Adds one region to the facade's table the way the remote configuration fills it: the whole
// table is handed over, here with the region added to what it held.
inline void addAdsRegion(zentro::sdk::AdsHelper& ads, const zentro::sdk::ObjectAdsCf& region) {
    zentro::sdk::AdsHelper::RegionTable table = ads.adsConfigAllRegion();
    table.insert_or_assign(region.countrycode, region);
    ads.setAdsConfigAllRegion(std::move(table));
}
