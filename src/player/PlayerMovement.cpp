/*
 * Steers the runner from a single pointer while the game is Ingame. LateUpdate packs the input for
 * Step, which adds the pointer's travel to xAxis, the sideways distance still owed, and
 * MoveHorizontal pays that out at a speed IncreaseSpeed builds up. CalculateRotation sets the
 * target yaw CurrRotationY, and ChangeRotation turns the actual yaw, currRotation.y, towards it.
 * Start has to run first: without its handles there is no super power, no animation and no
 * character mover.
 */
#include "player/PlayerMovement.h"

#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CharacterMover.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSuperPowerStep = 0.7F;
constexpr float kMaxSideStep = 5.5F;
constexpr float kStraightenRate = 150.0F;
constexpr float kTurnRate = 120.0F;
constexpr float kCrossTurnRate = 360.0F;
constexpr float kFadeSeconds = 0.1F;

}  // namespace

void PlayerMovement::Start() {
    characterController = engine::Handle<engine::CharacterMover>(gameObject().getComponent<engine::CharacterMover>());
    playerManager = engine::Handle<PlayerManager>(gameObject().getComponent<PlayerManager>());
}

void PlayerMovement::LateUpdate() {
    engine::Runtime& rt = engine::Runtime::current();
    const engine::Input& input = rt.input();
    // A press that began on a screen button belongs to the interface, not to the runner.
    const bool forUi = rt.canvas().pressConsumed();
    Step({input.down() && !forUi, input.up() && !forUi, input.held() && !forUi, input.position().x}, scene().deltaTime());
}

void PlayerMovement::Step(const Pointer& pointer, float dt) {
    const GameManager* game = GameManager::Instance();
    if (game == nullptr || game->gameStates != GameStates::Ingame) return;
    const PlayerManager* body = playerManager.get();
    const bool superPower = body != nullptr && body->isSuperPower;
    AudioManager* audio = AudioManager::Instance.get();
    if (superPower) {
        // Super power carries the runner forward even with no finger down; holding still steers it
        // sideways.
        Move({0.0F, 0.0F, kSuperPowerStep});
    } else {
        if (pointer.down) {
            // Travel is measured from the press point, so touching down far from the last release
            // does not throw the runner sideways.
            preposX = pointer.x;
            xAxis = 0.0F;
            if (audio != nullptr) audio->Play("Running", true);
            CrossFade("Run");
        }
        if (pointer.up) {
            xAxis = 0.0F;
            if (audio != nullptr) audio->Stop("Running");
            preposX = pointer.x;
            CrossFade("Idle");
        }
    }
    // With nothing held there is no steering; the body just turns back to face straight ahead.
    if (!pointer.held) {
        DecreaseRotation(dt);
        return;
    }
    zAxis = zAxis + dt >= maxSpeedHoz ? maxSpeedHoz : zAxis + dt;
    const float d = pointer.x - preposX;
    // A clear reversal drops what is still owed to the old side, so the runner answers at once.
    // The yaw snaps to 2 degrees on the old side, leaving little to cross before the new turn.
    if (xAxis < -checkDirection && d > checkDirection) {
        xAxis = 0.0F;
        currRotation.y = -2.0F;
        engine::Log::debug("checkrun: change dir1");
    } else if (xAxis > checkDirection && d < -checkDirection) {
        xAxis = 0.0F;
        currRotation.y = 2.0F;
        engine::Log::debug("checkrun: change dir2");
    }
    // Converts pixels to world units and adds them to what earlier ticks have not yet paid out.
    xAxis += d / kConvertPxtoWorldUnit;
    preposX = pointer.x;
    MoveHorizontal(dt);
    // The downward part presses the runner onto the ground and lets it drop where the track ends.
    if (!superPower) Move({0.0F, -1.0F, zAxis});
}

void PlayerMovement::MoveHorizontal(float dt) {
    if (xAxis < -checkDirection || xAxis > checkDirection) {
        const bool left = xAxis < 0.0F;
        IncreaseSpeed();
        newX = (left ? -speedmoveHozi : speedmoveHozi) * dt;
        // Uses the distance owed before this tick's payment, so the lean reflects the whole
        // remaining drag.
        CalculateRotation();
        // A drag larger than this tick's step is paid out over the following ticks.
        if (left ? xAxis < newX : xAxis > newX) {
            // At a speed of 10 and a dt of 0.02, a drag of 0.5 pays 0.2 and leaves 0.3.
            xAxis -= newX;
        } else {
            newX = xAxis;
            xAxis = 0.0F;
        }
        if (std::abs(xAxis) < checkDirection) xAxis = 0.0F;
    } else {
        newX = 0.0F;
        DecreaseRotation(dt);
    }
    ChangeRotation(dt);
    newX = std::clamp(newX, -kMaxSideStep, kMaxSideStep);
    Move({newX, 0.0F, 0.0F});
    applyRotation();
}

// Picks a top speed and an acceleration from the size of the drag: the minimum pair for short
// ones, the maximum pair from 1.0 up, and a linear blend between.
void PlayerMovement::IncreaseSpeed() {
    const float a = std::abs(xAxis);
    float cap = 0.0F;
    float increment = 0.0F;
    if (a <= 0.05F) {
        cap = minsh;
        increment = minksh;
    } else if (a >= 1.0F) {
        cap = maxsh;
        increment = maxksh;
    } else {
        const float t = (a - mindxin) / (maxndxin - mindxin);
        cap = minsh + (maxsh - minsh) * t;
        increment = minksh + (maxksh - minksh) * t;
    }
    maxSpeedHori = cap;
    kIncreaseSpeedHori = increment;
    // A shrinking drag lowers the cap but does not slow a speed already reached.
    if (speedmoveHozi >= cap) return;
    // Gentle at the start of a drag: the first steps add a little less.
    const float step = speedmoveHozi < 0.25F * cap && increment >= 1.0F ? 0.8F * increment : increment;
    speedmoveHozi = std::min(speedmoveHozi + step, cap);
}

void PlayerMovement::CalculateRotation() {
    if (std::abs(xAxis) <= checkDirection) {
        CurrRotationY = 0.0F;
        return;
    }
    // 60 degrees per unit owed, held between 25 and 70 on either side: 0.5 gives 30, 0.2 gives 12
    // and is raised to 25, 1.5 gives 90 and is cut to 70.
    CurrRotationY = 60.0F * xAxis;
    if (CurrRotationY > 70.0F) {
        CurrRotationY = 70.0F;
    } else if (CurrRotationY < -70.0F) {
        CurrRotationY = -70.0F;
    } else if (xAxis > 0.0F && CurrRotationY < 25.0F) {
        CurrRotationY = 25.0F;
    } else if (xAxis < 0.0F && CurrRotationY > -25.0F) {
        CurrRotationY = -25.0F;
    }
}

void PlayerMovement::ChangeRotation(float dt) {
    float& yaw = currRotation.y;
    if (yaw > CurrRotationY) {
        // Turning is three times as fast until the yaw crosses the centre: from 30 towards -30 at
        // a dt of 0.02 it drops 7.2 a tick, then 2.4 once negative. The max stops it overshooting
        // the target.
        const float rate = CurrRotationY < 0.0F && yaw > 0.0F ? kCrossTurnRate : kTurnRate;
        yaw = std::max(yaw - dt * rate, CurrRotationY);
    } else if (yaw < CurrRotationY) {
        const float rate = CurrRotationY > 0.0F && yaw < 0.0F ? kCrossTurnRate : kTurnRate;
        yaw = std::min(yaw + dt * rate, CurrRotationY);
    }
}

void PlayerMovement::DecreaseRotation(float dt) {
    float& yaw = currRotation.y;
    if (yaw > 0.0F) {
        // At a dt of 0.02 this takes off 3 degrees, so a yaw of 10 goes 7, 4, 1, 0; the limit at
        // zero prevents a swing to the other side.
        yaw = std::max(yaw - kStraightenRate * dt, 0.0F);
    } else if (yaw < 0.0F) {
        yaw = std::min(yaw + kStraightenRate * dt, 0.0F);
    } else {
        return;
    }
    applyRotation();
}

void PlayerMovement::applyRotation() { transform().setLocalEulerAngles(currRotation); }

void PlayerMovement::Move(glm::vec3 displacement) {
    if (engine::CharacterMover* mover = characterController.get()) {
        mover->move(displacement);
    } else {
        // Without a mover the object is shifted directly in world axes, so its yaw does not bend
        // the path.
        transform().translate(displacement, engine::Space::World);
    }
}

void PlayerMovement::SwichToRunAnim() { CrossFade("Run"); }

// Does nothing if the player, its animated body or the animator is absent, so movement works
// without them.
void PlayerMovement::CrossFade(const char* state) {
    const PlayerManager* player = playerManager.get();
    const PlayerAnimationHandle* body = player != nullptr ? player->playerAnimation.get() : nullptr;
    engine::Animator* animator = body != nullptr ? body->animator.get() : nullptr;
    if (animator != nullptr) animator->crossFadeInFixedTime(state, kFadeSeconds);
}
