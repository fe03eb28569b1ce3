#pragma once

#include <string_view>

namespace Myapi {

// Records carry these by their member names, as the event-log server reads them.
enum class LevelPassStatus { Play = 0, Play_again = 1, Skip = 2, Win = 3, Lose = 4 };
enum class TypeDif { Easy = 0, Normal = 1, Hard = 2 };
enum class AdsTypeLog { Interstitial = 0, Reward = 1 };
enum class MyEventLog { login, logLevel, logResource, logAd };

std::string_view toString(LevelPassStatus status);
std::string_view toString(TypeDif difficulty);
std::string_view toString(AdsTypeLog type);
std::string_view toString(MyEventLog kind);

}  // namespace Myapi
