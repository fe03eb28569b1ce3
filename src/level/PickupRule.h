#pragma once

// The odds of the key and gift pickups of a level. `count` is the stored counter of builds
// without a first pickup; percentages are compared against a draw of 0..99, so a threshold of 100
// or more is certain and one below 0 never happens.
struct PickupRule {
    enum class Choice { None, Key, Gift };

    // Threshold of a level's first pickup on an eligible module.
    static int firstThreshold(int perGetKeyAndGift, int count) { return count >= 3 ? 100 : perGetKeyAndGift + 7 * count - 21; }
    // Threshold of a gift on an eligible module after the level's key.
    static int giftAfterKeyThreshold(int perGetOnlyKeyOrGift, int count) { return perGetOnlyKeyOrGift + 2 * count - 6; }
    // A first pickup is a gift when its second draw is 50 or below.
    static Choice firstKind(int r2) { return r2 <= 50 ? Choice::Gift : Choice::Key; }
};
