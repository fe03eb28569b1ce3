/*
 * Hides every head piece before showing the chosen one, so one left active earlier cannot stay
 * visible beside it.
 */
#include "battle/BossHeadEquip.h"

#include "engine/scene/GameObject.h"
#include "save/PrefsUtil.h"

void BossHeadEquip::OnEnable() {
    engine::GameObject& holder = gameObject();
    const std::size_t pieces = holder.childCount();
    for (std::size_t i = 0; i < pieces; ++i) holder.child(i).setActive(false);
    // Leaves the stored index untouched.
    if (pieces == 0) return;
    int worn = PrefsUtil::CurrentEnemyEquip;
    if (worn < 0 || static_cast<std::size_t>(worn) >= pieces) {
        PrefsUtil::CurrentEnemyEquip = 0;
        worn = 0;
    }
    holder.child(static_cast<std::size_t>(worn)).setActive(true);
}
