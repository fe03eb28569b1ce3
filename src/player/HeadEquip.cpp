/*
 * Switches on the child that bears the requested name, remembering it so the next change can
 * switch it off; a rag-doll holder also records its children's local positions in Awake and
 * restores them in OnEnable.
 */
#include "player/HeadEquip.h"

void HeadEquip::Awake() {
    if (!isRagdoll) return;
    originPos.clear();
    for (int i = 0; i < transform().childCount(); ++i) originPos.push_back(transform().child(i).localPosition());
}

void HeadEquip::OnEnable() {
    if (!isRagdoll) return;
    // The child count may have changed since Awake, so the loop stops at the shorter of the two.
    const int n = std::min(transform().childCount(), static_cast<int>(originPos.size()));
    for (int i = 0; i < n; ++i) transform().child(i).setLocalPosition(originPos[static_cast<std::size_t>(i)]);
}

void HeadEquip::EquipItem(const std::string& itemName) {
    DeSelect();
    if (itemName.empty()) return;
    for (int i = 0; i < transform().childCount(); ++i) {
        engine::GameObject& item = transform().child(i).gameObject();
        if (item.name() != itemName) continue;
        item.setActive(true);
        currentItem = engine::Handle<engine::GameObject>(item);
        return;
    }
}

void HeadEquip::DeSelect() {
    if (engine::GameObject* item = currentItem.get()) item->setActive(false);
    currentItem = {};
}
