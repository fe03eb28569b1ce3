/*
 * Runs the bonus jump from the run-up to the prize panel. Start lays out the row of planes with
 * their prices and colours; after that each stage triggers the next. The trigger calls Init, whose
 * move tween ends in ReadyJump; the slap button calls Jump, whose delay ends in OnJump; the
 * flight's end starts EndBonus. The power bar's point, read in OnJump, fixes indexPlane, and the
 * flight, the score, the lit plane and the coins all follow from it. Callbacks hold a handle to
 * this component and do nothing once it is gone.
 */
#include "battle/FinalBonus.h"

#include "battle/PowerBar.h"
#include "battle/SlapButton.h"
#include "core/AudioManager.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel3D.h"
#include "level/LevelController.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "screens/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The jump is watched from the track camera, lower and farther back than on the run and looking
// down the row: the player on the spring stands above the power gauge rather than behind it, the
// near planes' numbers spread out over it, and the row recedes to a vanishing point below the
// counters at the top, so no plane's label passes under them.
constexpr glm::vec3 kJumpOffset{0.0F, 5.5F, -12.0F};
constexpr glm::vec3 kJumpLook{0.0F, -1.0F, 6.0F};
// How long the gauge stays up once the flight starts, showing the jump's score, before it leaves
// the view to the flight and the planes' labels.
constexpr float kScoreSeconds = 1.0F;

// Without the stats the bonus is 0, and so is every plane's price.
int goldBonusValue() {
    const PlayerStats* stats = PlayerStats::Instance();
    return stats != nullptr ? stats->levelGoldBonus.value : 0;
}

}  // namespace

// Steps from the first colour to the second by kRampStep, capping the share at 1, so entries past
// the end of the ramp repeat the second colour instead of overshooting it.
std::vector<glm::vec4> FinalBonus::ColorRamp(glm::vec4 from, glm::vec4 to) {
    std::vector<glm::vec4> out;
    out.reserve(kRampSize);
    float t = 0.0F;
    for (int k = 0; k < kRampSize; ++k) {
        out.push_back(from + (to - from) * std::min(t, 1.0F));
        t += kRampStep;
    }
    return out;
}

// Multiplies first and divides last, in whole numbers, so fractions are dropped only once: bonus
// 50, level 3, plane 4 gives 50 * 65 / 10 = 325. A small product can come to 0, as bonus 5, level
// 0, plane 0 does.
int FinalBonus::PlaneCoins(int goldBonus, int level, int plane) { return goldBonus * (20 * level + plane + 1) / 10; }

// The nearer the point is to 0 on either side, the farther the plane; each 2 units cost one plane.
// A point of -5.7 becomes 5, then 2 steps back from the last plane.
int FinalBonus::PlaneIndex(float currentPoint) {
    // Clamped before the conversion: a float beyond int's range (or NaN) must never reach it.
    const float angle = std::fabs(currentPoint);
    // NaN fails the comparison too and takes the large value, which the clamp turns into plane 0.
    const int whole = angle < 2.0F * kPlaneCount ? static_cast<int>(angle) : 2 * kPlaneCount;
    return std::clamp(kPlaneCount - 1 - whole / 2, 0, kPlaneCount - 1);
}

// The last plane scores 100 and each one before it 2 less, so the third from the end scores 96.
int FinalBonus::ScoreFor(int plane) { return 100 - 2 * (kPlaneCount - 1 - plane); }

// Planes up to 20 share one flight. Beyond that plane / 10 divides whole numbers, so planes 30 to
// 39 all get 3.
FinalBonus::Flight FinalBonus::FlightFor(int plane) {
    if (plane <= 20) return {20.0F, 2.0F};
    return {static_cast<float>(plane), static_cast<float>(plane / 10)};
}

engine::Animator* FinalBonus::animator() const {
    const PlayerManager* p = player.get();
    const PlayerAnimationHandle* body = p != nullptr ? p->playerAnimation.get() : nullptr;
    return body != nullptr ? body->animator.get() : nullptr;
}

void FinalBonus::CrossFade(const char* state, float transition) const {
    if (engine::Animator* a = animator()) a->crossFade(state, transition);
}

void FinalBonus::Start() {
    UIController* ui = UIController::Instance();
    if (ui != nullptr) {
        // Tied to this platform: a discarded platform's listener leaves with it.
        if (engine::Button* slap = ui->slapBtn.get()) slap->addListener(*this, [this] { Jump(); });
        engine::setShown(ui->playerBarObject.get(), false);
        engine::setShown(ui->enemyBarObject.get(), false);
    }
    player = engine::Handle<PlayerManager>(PlayerManager::Instance());
    // Hidden until ReadyJump brings it up at the spring.
    if (PowerBar* bar = powerBar.get()) bar->gameObject().setActive(false);

    listColor = ColorRamp(color1, color2);
    listPlane.clear();
    // Without a template the list stays empty, and OnJump then starts no flight.
    if (!planeTemplate) return;
    const int goldBonus = goldBonusValue();
    const int level = GameRes::Level;
    for (int j = 0; j < kPlaneCount; ++j) {
        const glm::vec3 at = transform().transformPoint({0.0F, 0.0F, kFirstPlaneZ + kPlaneSpacing * static_cast<float>(j)});
        engine::GameObject& plane = planeTemplate.instantiate(scene(), &transform(), at, transform().rotation());
        if (auto* label = plane.getComponentInChildren<engine::TextLabel3D>(true)) {
            label->text = std::to_string(PlaneCoins(goldBonus, level, j));
        }
        if (auto* renderer = plane.getComponentInChildren<engine::MeshRenderer>(true)) {
            // Each plane gets its own copy of the material. With a shared one, every plane would
            // take the last colour set, and EndBonus would recolour the whole row.
            renderer->material = std::make_shared<engine::Material>(*renderer->material);
            // Indexed by plane, so the ramp must hold at least kPlaneCount colours.
            renderer->material->color = listColor[static_cast<std::size_t>(j)];
        }
        listPlane.emplace_back(plane);
    }
}

void FinalBonus::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) Init();
}

void FinalBonus::Init() {
    // The run-up happens once; the player passing the detector again changes nothing.
    if (runUp_) return;
    runUp_ = true;
    if (GameManager* game = GameManager::Instance()) game->gameStates = GameStates::Battle;
    PlayerManager* p = player.get();
    const engine::GameObject* mark = jumpPos.get();
    if (p == nullptr || mark == nullptr) return;
    CrossFade("Run");
    engine::GameObject& body = p->gameObject();
    const glm::vec3 target = mark->transform().position();
    const glm::vec3 toward = target - body.transform().position();
    const glm::vec3 angles = body.transform().eulerAngles();
    float yaw = angles.y;
    // Directly on the mark there is no direction to face, so the present yaw is kept.
    if (toward.x != 0.0F || toward.z != 0.0F) {
        // The nearer way round, since the rotation tween never wraps angles.
        const float wanted = glm::degrees(std::atan2(toward.x, toward.z));
        // Brings the difference into -180 to 180: from 170 to a wanted -170 it is -340, which
        // becomes 20, and the tween goes to 190 rather than back through 0.
        yaw += std::remainder(wanted - angles.y, 360.0F);
    }
    engine::TweenManager& tweens = engine::Runtime::current().tweens();
    tweens.rotate(body, {angles.x, yaw, angles.z}, 1.0F);
    engine::Handle<FinalBonus> self(*this);
    // The move outlasts the turn by half a second, so the player already faces the mark on
    // arriving. ReadyJump hangs on the move, not on the turn.
    tweens.move(body, target, 1.5F).setEase(engine::Ease::Linear).onComplete([self] {
        if (FinalBonus* bonus = self.get()) bonus->ReadyJump();
    });
}

void FinalBonus::ReadyJump() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Stop("");
    if (UIController* ui = UIController::Instance()) ui->OpenBattleUI();
    SlapButton::SetCaption(SlapButton::kJump);
    SlapButton::Show(true);
    if (engine::FollowCamera* camera = CameraController::Follow()) {
        camera->settings.offset = kJumpOffset;
        camera->settings.lookOffset = kJumpLook;
    }
    if (PowerBar* bar = powerBar.get()) bar->gameObject().setActive(true);
    CrossFade("Idle");
}

void FinalBonus::Jump() {
    // A second press during the wind-up or the flight would launch the player again. BonusStage
    // also watches this flag.
    if (isEndBonus) return;
    isEndBonus = true;
    SlapButton::Show(false);
    // Set at the press, while OnJump reads the bar's point only after the delay below.
    if (PowerBar* bar = powerBar.get()) bar->isStop = true;
    CrossFade("Jump1");
    engine::Handle<FinalBonus> self(*this);
    const auto launch = [self] {
        if (FinalBonus* bonus = self.get()) bonus->OnJump();
    };
    engine::Runtime& rt = engine::Runtime::current();
    // The launch comes after the same 0.3 second delay with or without a spring; with one, it
    // waits for the spring's stretch to complete.
    if (engine::GameObject* spring = helix.get()) {
        rt.tweens().scaleAxis(*spring, engine::Axis::Y, 2.0F, 0.0F).setDelay(0.3F).onComplete(launch);
    } else {
        rt.routines().invoke(*this, 0.3F, launch);
    }
}

void FinalBonus::OnJump() {
    PowerBar* bar = powerBar.get();
    // With no bar the point counts as 0, which selects the last plane.
    indexPlane = PlaneIndex(bar != nullptr ? bar->currentPoint : 0.0F);
    if (bar != nullptr) {
        if (auto* label = bar->textMaxDamage.get()) label->text = std::to_string(ScoreFor(indexPlane));
        const engine::Handle<PowerBar> shown(bar);
        // The timer starts with the flight. It holds a handle to the bar, not the raw pointer, as
        // the bar may be gone by then.
        engine::Runtime::current().routines().invoke(*this, kScoreSeconds, [shown] { engine::setShown(shown, false); });
    }
    PlayerManager* p = player.get();
    // The index is checked against the list here, before the flight starts; EndBonus relies on
    // this and indexes without a check.
    if (p == nullptr || static_cast<std::size_t>(indexPlane) >= listPlane.size()) return;
    const engine::GameObject* plane = listPlane[static_cast<std::size_t>(indexPlane)].get();
    if (plane == nullptr) return;
    const Flight flight = FlightFor(indexPlane);
    engine::Handle<FinalBonus> self(*this);
    engine::Runtime::current()
        .tweens()
        .jump(p->gameObject(), plane->transform().position(), flight.height, 1, flight.seconds)
        .setEase(engine::Ease::Linear)
        .onUpdate([self] {
            if (FinalBonus* bonus = self.get()) bonus->UpdateAnim();
        })
        .onComplete([self] {
            FinalBonus* bonus = self.get();
            if (bonus == nullptr) return;
            // Raised before the routine starts, so BonusStage can stage the landing while EndBonus
            // is still in its first wait.
            bonus->landed_ = true;
            engine::Runtime::current().routines().start(*bonus, bonus->EndBonus());
        });
    CrossFade("Jump2", 0.01F);
}

// Called on each update of the flight tween, so time adds up only while the player is flying. The
// animator gets the player's world height each time, and isOnAir turns true once 2 seconds have
// added up.
void FinalBonus::UpdateAnim() {
    time += scene().deltaTime();
    engine::Animator* a = animator();
    const PlayerManager* p = player.get();
    if (a == nullptr || p == nullptr) return;
    a->setFloat("YAxis", p->transform().position().y);
    a->setBool("isOnAir", time >= 2.0F);
}

// Starts at the landing. After 1 second the player turns round, the plane changes colour and the
// level is told the bonus is finished; 3 seconds later the prize panel opens.
engine::Routine FinalBonus::EndBonus() {
    co_await engine::WaitSeconds{1.0F};
    if (PlayerManager* p = player.get()) engine::Runtime::current().tweens().rotate(p->gameObject(), {0.0F, 180.0F, 0.0F}, 1.0F);
    // The plane may have been destroyed during the wait, so its handle is resolved again here.
    if (const engine::GameObject* plane = listPlane[static_cast<std::size_t>(indexPlane)].get()) {
        if (auto* renderer = plane->getComponentInChildren<engine::MeshRenderer>(true)) renderer->material->color = kLandedColor;
    }
    if (LevelController* level = LevelController::Instance()) level->FinishBonus();
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("CrowdCheer", 1.0F);
    co_await engine::WaitSeconds{3.0F};
    if (UIController* ui = UIController::Instance()) {
        // The coins are worked out anew from the current bonus and level, not read from the
        // plane's label.
        ui->OpenEndGamePrizePanel(true, 0.0, PlaneCoins(goldBonusValue(), GameRes::Level, indexPlane));
    }
}
