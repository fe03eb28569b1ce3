/*
 * Pays through PlayerStats; with no instance nothing is paid.
 */
#include "screens/LosePanel.h"

#include "screens/PlayerStats.h"

void LosePanel::SetReward(int reward) {
    if (PlayerStats* stats = PlayerStats::Instance()) stats->AddGold(reward, "LoseLevel");
}
