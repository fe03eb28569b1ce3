#pragma once

#include <nlohmann/json.hpp>

// What the ad layer and the services under it are doing, as one plain document, in the way
// mediation stacks show their users: every adapter's state per format with its last error, the
// waterfalls in force, the pacing, the banner, the region configuration and where it came from,
// and the event-log queue. The window's F4 overlay draws it and `--report json` carries it, so both
// show the same thing. It only looks: it starts no load and changes no state.
//
// Members (times are UTC milliseconds, waits whole seconds rounded up):
//   adapters    [{key, name, interstitial, rewarded, banner}], each format {state, tries, error};
//               a state is "showing", "loading", "loaded", "failed" or "idle"
//   waterfall   {interstitial, rewarded, banner: {rotation, fallback, next}, native}, adapter keys
//   pacing      {interstitials_left, rewarded_left, interstitial_wait_s, rewarded_wait_s,
//                interstitial_requests, no_ads: {open, left_s}}
//   banner      {wanted, slot, at, shown_by, house}
//   config      {region, source, remote: {status, fetched_ms, from_cache, failure} or null, and the
//                pacing values in force}
//   event_log   {waiting, in_flight, lost, last_answer: {accepted, text, at_ms} or null}
// Null when the scene has no ad facade.
class AdInspector {
public:
    static nlohmann::ordered_json snapshot();

    // Adapter states as the snapshot names them, for those who colour them.
    static constexpr const char* kShowing = "showing";
    static constexpr const char* kLoading = "loading";
    static constexpr const char* kLoaded = "loaded";
    static constexpr const char* kFailed = "failed";
    static constexpr const char* kIdle = "idle";
};
