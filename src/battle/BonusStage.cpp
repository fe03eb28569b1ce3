/*
 * Polls FinalBonus once a frame, after the updates, and reacts to its state changing. Two flags
 * there drive the show: isEndBonus, set when the jump is pressed, and landed(), true once the
 * flight is over. Each is paired with a latch here, so its sounds and effects play once. The
 * landing also starts a clock that delays the banner. Every frame ends with a pass over all the
 * planes that sets the opacity, size and place of their labels from the runner's position, or from
 * the landed plane's index.
 */
#include "battle/BonusStage.h"

#include "battle/FinalBonus.h"
#include "core/AudioManager.h"
#include "core/CameraController.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel3D.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "screens/PlayerStats.h"
#include "screens/ShowBanner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Distance along z from this object to the first plane, then from one plane to the next.
// LateUpdate turns the runner's z into a plane number with these two, so they must agree with
// where FinalBonus puts the planes.
constexpr float kPlaneStart = 50.0F;
constexpr float kPlaneStep = 10.0F;
// After the landing: higher and nearer, looking down at the runner on its plane, so the plane's
// number over it and the plane itself fill the middle of the view, and no neighbour's number
// sits in front of the camera.
constexpr glm::vec3 kLandedOffset{0.0F, 7.0F, -8.5F};
constexpr glm::vec3 kLandedLook{0.0F, 1.0F, 2.0F};
constexpr glm::vec4 kGlory{1.0F, 0.62F, 0.10F, 1.0F};
constexpr glm::vec4 kGold{1.0F, 0.86F, 0.2F, 1.0F};

void oneShot(const char* name, float volume) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot(name, volume);
}

engine::TextLabel3D* labelOf(const engine::Handle<engine::GameObject>& plane) {
    const engine::GameObject* p = plane.get();
    return p != nullptr ? p->getComponentInChildren<engine::TextLabel3D>(true) : nullptr;
}

}  // namespace

// With sharp 2 and fade 2, planes 0 and 1 ahead give 1, plane 2 gives 2/3, plane 3 gives 1/3 and
// plane 4 gives 0. Dividing by fade + 1 keeps the last fading plane above zero.
float BonusStage::LabelAlpha(int ahead, int sharp, int fade) {
    if (ahead < 0) return 0.0F;
    if (ahead < sharp) return 1.0F;
    if (ahead >= sharp + fade || fade <= 0) return 0.0F;
    return 1.0F - static_cast<float>(ahead - sharp + 1) / static_cast<float>(fade + 1);
}

void BonusStage::LateUpdate() {
    auto* bonus = gameObject().getComponent<FinalBonus>();
    const PlayerManager* player = PlayerManager::Instance();
    if (bonus == nullptr || player == nullptr || bonus->listPlane.empty()) return;
    const int last = static_cast<int>(bonus->listPlane.size()) - 1;
    // isEndBonus goes up at the press, so the sound comes with the spring's wind-up, before the
    // runner leaves the ground.
    if (bonus->isEndBonus && !jumped_) {
        jumped_ = true;
        oneShot("Boing", 0.8F);
    }
    if (bonus->landed() && !landed_) {
        landed_ = true;
        oneShot("Land", 0.9F);
        oneShot("Confetti", 0.7F);
        if (engine::FollowCamera* camera = CameraController::Follow()) {
            // Overwrites the view FinalBonus set for the jump.
            camera->settings.offset = kLandedOffset;
            camera->settings.lookOffset = kLandedLook;
        }
        if (engine::GameObject* plate = landingPlate.get(); plate != nullptr && bonus->indexPlane <= last) {
            if (const engine::GameObject* plane = bonus->listPlane[static_cast<std::size_t>(bonus->indexPlane)].get()) {
                plate->setActive(true);
                plate->transform().setPosition(plane->transform().position());
            }
        }
        if (engine::ParticleEffect* burst = landingBurst.get()) {
            burst->gameObject().setActive(true);
            burst->transform().setPosition(player->transform().position() + glm::vec3(0.0F, 1.0F, 0.0F));
            burst->Play();
        }
    }
    if (landed_) {
        sinceLanding_ += scene().deltaTime();
        // With the plane lit, once the runner has turned round to the camera.
        if (!cheered_ && sinceLanding_ >= 1.0F) {
            cheered_ = true;
            const PlayerStats* stats = PlayerStats::Instance();
            // The same formula as the planes' labels and the prize panel, so all three figures
            // agree for the same bonus and level.
            const int coins = FinalBonus::PlaneCoins(stats != nullptr ? stats->levelGoldBonus.value : 0, GameRes::Level,
                                                     bonus->indexPlane);
            if (ShowBanner* banner = ShowBanner::Instance())
                banner->Show("NICE JUMP!", fmt::format("+{} coins", coins), kGlory, 2.8F);
            oneShot("VictorySting", 0.8F);
        }
    }
    // The plane nearest the runner, counted from the first.
    const float along = (player->transform().position().z - transform().position().z - kPlaneStart) / kPlaneStep;
    // Adding 0.5 before the floor rounds to the nearest plane: 73 units past this object gives
    // 2.3, hence plane 2. Short of the first plane the result may be -1.
    const int nearest = std::clamp(static_cast<int>(std::floor(along + 0.5F)), -1, last);
    for (int i = 0; i <= last; ++i) {
        engine::TextLabel3D* label = labelOf(bonus->listPlane[static_cast<std::size_t>(i)]);
        if (label == nullptr) continue;
        float alpha = 0.0F;
        // Set afresh each frame; the landed plane overrides it below.
        label->size = settings.nearSize;
        engine::Transform& t = label->transform();
        if (landed_) {
            if (i == bonus->indexPlane) {
                alpha = 1.0F;
                label->size = settings.landedSize;
                label->color = kGold;
                // x goes back to 0, undoing the side step the label had before the landing.
                t.setLocalPosition({0.0F, settings.landedLift, t.localPosition().z});
            }
        } else {
            // A runner still short of the row counts as being at plane 0, so the first labels
            // already show at full strength.
            alpha = LabelAlpha(i - std::max(nearest, 0), settings.sharpAhead, settings.fadeAhead);
            // Left and right in turn: seen along the row, one behind the other they would stack
            // over the runner's head.
            t.setLocalPosition({i % 2 == 0 ? -settings.sideStep : settings.sideStep, t.localPosition().y, t.localPosition().z});
        }
        // Text and outline have separate opacities; changing one alone would leave the other
        // visible.
        label->color.a = alpha;
        label->outline.a = alpha;
    }
}
