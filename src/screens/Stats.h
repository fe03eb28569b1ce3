#pragma once

// One upgradeable stat: the price of its next level and its current effect. Copied, not shared.
struct Stats {
    int coinRequire = 0;
    int value = 0;
};
