/*
 * Gives the event log's enums their fixed text names, as views of literals that never expire. The
 * switches have no default label, so a compiler can warn when a new value lacks a name.
 */
#include "telemetry/EventLogTypes.h"

namespace Myapi {

std::string_view toString(LevelPassStatus status) {
    switch (status) {
        case LevelPassStatus::Play: return "Play";
        case LevelPassStatus::Play_again: return "Play_again";
        case LevelPassStatus::Skip: return "Skip";
        case LevelPassStatus::Win: return "Win";
        case LevelPassStatus::Lose: return "Lose";
    }
    // Reached only by a number outside the enum.
    return "Play";
}

std::string_view toString(TypeDif difficulty) {
    switch (difficulty) {
        case TypeDif::Easy: return "Easy";
        case TypeDif::Normal: return "Normal";
        case TypeDif::Hard: return "Hard";
    }
    return "Normal";
}

// Any value other than Reward reads as "Interstitial".
std::string_view toString(AdsTypeLog type) { return type == AdsTypeLog::Reward ? "Reward" : "Interstitial"; }

std::string_view toString(MyEventLog kind) {
    switch (kind) {
        case MyEventLog::login: return "login";
        case MyEventLog::logLevel: return "logLevel";
        case MyEventLog::logResource: return "logResource";
        case MyEventLog::logAd: return "logAd";
    }
    return "login";
}

}  // namespace Myapi
