/*
 * Runs the boss fight at the end of a level, from the walk to the marks to the prize panel.
 * PreBattle sets up the fighters and starts a routine that opens the player's turn and lays out
 * the score planes. PlayerTurn and HandleEnemy leave damage on the struck fighter, HandleNextTurn
 * shows it, and HandleCamera then passes the turn. CheckBattleResult decides the fight once: a
 * beaten boss is thrown at a plane picked by the last slap, and Endgame pays that plane's
 * multiplier. The flags isMyTurn, canClick and isEnd keep these steps from overlapping.
 */
#include "battle/BatlleEndGame.h"

#include "battle/BattleRules.h"
#include "battle/DollyRail.h"
#include "battle/EnemyManager.h"
#include "battle/PlaneScore.h"
#include "battle/PowerBar.h"
#include "battle/SlapButton.h"
#include "core/AudioManager.h"
#include "core/CameraController.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/RailCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel3D.h"
#include "level/LevelController.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"

#include <string>

namespace {

// The cross-fade that the animation changes in this code share, for both fighters.
constexpr float kFade = 0.1F;
// Where the follow camera looks during the knocked-out boss's flight, in the boss's frame: ahead
// of it along the flight and down to the planes.
constexpr glm::vec3 kFlightLook{0.0F, -4.0F, -14.0F};
// Radians per second about the boss's own left-right axis, a turn about every second.
constexpr glm::vec3 kKnockoutSpin{6.0F, 0.0F, 0.0F};

// Switches the camera's whole game object. The rail camera is switched separately, so code that
// changes from one to the other has to set both.
void showFollowCamera(bool shown) {
    if (engine::FollowCamera* camera = CameraController::Follow()) camera->gameObject().setActive(shown);
}

void play(const engine::Handle<engine::Animator>& animator, const std::string& state) {
    if (engine::Animator* a = animator.get()) a->crossFade(state, kFade);
}

// Reaches the animator through the player's animation handle; a missing link on the way leaves the
// animation as it is.
void playPlayer(const PlayerManager* player, const std::string& state) {
    const PlayerAnimationHandle* body = player != nullptr ? player->playerAnimation.get() : nullptr;
    if (body != nullptr) play(body->animator, state);
}

// The ragdoll part the cameras frame: its third child, or the ragdoll itself when it has fewer
// pieces than that.
engine::GameObject* framedPart(engine::GameObject* ragdoll) {
    if (ragdoll == nullptr) return nullptr;
    return ragdoll->childCount() > 2 ? &ragdoll->child(2) : ragdoll;
}

AudioManager* audio() { return AudioManager::Instance.get(); }

void oneShot(const char* name) {
    if (AudioManager* a = audio()) a->PlayOneShot(name, 0.7F);
}

}  // namespace

void BatlleEndGame::OnEnable() {
    if (engine::RailCamera* rail = dollyCamera.get()) rail->gameObject().setActive(false);
    if (PowerBar* bar = powerBar.get()) bar->gameObject().setActive(false);
    if (UIController* ui = UIController::Instance()) {
        if (engine::GameObject* bars = ui->playerBarObject.get()) bars->setActive(true);
        if (engine::GameObject* bars = ui->enemyBarObject.get()) bars->setActive(true);
    }
}

void BatlleEndGame::PreBattle() {
    // The detector may be crossed again while the player is walked to its mark.
    if (started_) return;
    // Set before the work below, because a second pass would add another slap listener and start
    // another InBattle, with a second set of planes.
    started_ = true;
    UIController* ui = UIController::Instance();
    if (ui != nullptr) ui->OpenBattleUI();
    SlapButton::SetCaption(SlapButton::kSlap);
    SlapButton::Show(false);
    oneShot("BeforeFightBell");
    if (AudioManager* a = audio()) a->Stop("");
    playerManager = engine::Handle<PlayerManager>(PlayerManager::Instance());
    // The press is wired before the first turn opens; PlayerTurn checks the turn flags itself, so
    // the listener can stay for the whole fight.
    if (engine::Button* slap = ui != nullptr ? ui->slapBtn.get() : nullptr) slap->addListener(*this, [this] { PlayerTurn(); });
    // A stored damage above zero means a boss has been rolled already. Its damage and health are
    // then both kept, so the pair stays from one roll.
    if (PrefsUtil::maxCurrentDamageEnemy <= 0) {
        const PlayerStats* stats = PlayerStats::Instance();
        const BattleRules::BossStats boss = BattleRules::RollBoss(GameRes::Level, stats != nullptr ? stats->levelHealth.value : 0,
                                                                  PrefsUtil::EnemyLevelAttack, PrefsUtil::EnemyLevelHealth);
        PrefsUtil::maxCurrentDamageEnemy = boss.damage;
        PrefsUtil::maxCurrentHealthEnemy = boss.health;
    }
    // From the third counted loss on, the boss's first deadly blow is softened in HandleEnemy.
    // Endgame keeps the count: a loss adds one and a win sets it to zero.
    lastHit = PrefsUtil::CountLose > 2;
    SetUpFightScene();
    engine::Runtime::current().routines().start(*this, InBattle());
    // Has to follow SetUpFightScene, which sets the boss's health and the two maxima that the bars
    // are measured against.
    UpdateHPBar();
}

// Places both fighters, fixes the figures the fight is reckoned with and starts the walk to the
// marks. Without a player or a boss it changes nothing. The tweens run on after it returns,
// alongside the waits in InBattle.
void BatlleEndGame::SetUpFightScene() {
    PlayerManager* player = playerManager.get();
    EnemyManager* boss = enemy.get();
    if (player == nullptr || boss == nullptr) return;
    play(boss->animator, "Jump");
    const glm::vec3 playerScale = player->transform().localScale();
    if (engine::GameObject* mark = enemyPos.get()) {
        // The mark moves before the jump below reads its world position; the other way round the
        // boss would land at the old distance.
        mark->transform().setLocalPosition({0.0F, 0.0F, BattleRules::BossDistance(playerScale.x)});
    }
    boss->transform().setLocalScale(playerScale);
    // The battle camera frames fighters of this size once it is shown.
    if (engine::RailCamera* rail = dollyCamera.get()) {
        if (auto* layout = rail->gameObject().getComponent<DollyRail>()) layout->scale = playerScale.x;
    }
    const PlayerStats* stats = PlayerStats::Instance();
    const int attack = stats != nullptr ? stats->levelAttack.value : 0;
    const int health = stats != nullptr ? stats->levelHealth.value : 0;
    // Food eaten on the way counts for both strength and health: an attack level of 10 with 25
    // food points gives a top damage of 35. Missing stats count as 0.
    maxPlayerDamage = attack + player->foodPoint;
    PowerBar* bar = powerBar.get();
    if (engine::TextLabel3D* label = bar != nullptr ? bar->textMaxDamage.get() : nullptr)
        label->text = std::to_string(maxPlayerDamage);
    boss->healthCurrent = PrefsUtil::maxCurrentHealthEnemy;
    maxHpEnemy = static_cast<float>(boss->healthCurrent);
    maxHpPlayer = static_cast<float>(health + player->foodPoint);

    engine::TweenManager& tweens = engine::Runtime::current().tweens();
    engine::Handle<engine::GameObject> bossBody(boss->gameObject());
    if (const engine::GameObject* mark = enemyPos.get()) {
        tweens.jump(boss->gameObject(), mark->transform().position(), 7.0F, 1, 1.0F)
            .setEase(engine::Ease::Linear)
            .onComplete([bossBody, &tweens] {
                if (engine::GameObject* b = bossBody.get()) tweens.rotate(*b, {0.0F, 180.0F, 0.0F}, 0.5F);
            });
    }
    tweens.rotate(player->gameObject(), {0.0F, 0.0F, 0.0F}, 1.0F);
    if (const engine::GameObject* mark = playerPos.get()) {
        engine::Handle<PlayerManager> walker(player);
        tweens.move(player->gameObject(), mark->transform().position(), 2.0F).setEase(engine::Ease::Linear).onComplete([walker] {
            playPlayer(walker.get(), "Idle");
        });
    }
    player->batlleEnd = engine::Handle<BatlleEndGame>(*this);
    boss->batlleEnd = engine::Handle<BatlleEndGame>(*this);
}

// Opens the fight in two steps: the rail camera takes over after 1.5 seconds, and a second later
// the power bar, the button and the planes appear. Both turn flags are set before the button is
// shown, since PlayerTurn turns down a press without them.
engine::Routine BatlleEndGame::InBattle() {
    co_await engine::WaitSeconds{1.5F};
    if (engine::RailCamera* rail = dollyCamera.get()) rail->gameObject().setActive(true);
    showFollowCamera(false);
    co_await engine::WaitSeconds{1.0F};
    if (PowerBar* bar = powerBar.get()) bar->gameObject().setActive(true);
    // Emptied before GenScorePlane appends to it: powerPos is an index into this list, so leftover
    // entries would shift the plane it names.
    listPlane.clear();
    isMyTurn = true;
    canClick = true;
    SlapButton::Show(true);
    GenScorePlane();
}

// Lays out one plane for each level of the gold bonus, or 10 without stats, then a wall placed by
// the same count. Positions count from 1 while the list counts from 0, so plane 1 is entry 0. With
// no plane prefab the list stays empty, and a win goes straight to Endgame.
void BatlleEndGame::GenScorePlane() {
    const PlayerStats* stats = PlayerStats::Instance();
    const int planes = stats != nullptr ? stats->levelGoldBonus.value : 10;
    engine::Scene& s = scene();
    engine::Transform& self = transform();
    for (int j = 1; j <= planes && planeScore; ++j) {
        engine::GameObject& copy = planeScore.instantiate(s, &self);
        copy.transform().setLocalPosition({0.0F, 0.0F, BattleRules::PlaneLocalZ(j)});
        auto* plane = copy.getComponent<PlaneScore>();
        // A copy without a PlaneScore stays in the scene but gets no entry, so the boss cannot be
        // aimed at it.
        if (plane == nullptr) continue;
        if (engine::TextLabel3D* label = plane->text.get()) label->text = BattleRules::PlaneLabel(j, planes);
        if (engine::MeshRenderer* r = plane->meshRenderer.get()) r->material->color = BattleRules::RampColor(color1, color2, j);
        plane->batlleEndGame = engine::Handle<BatlleEndGame>(*this);
        listPlane.emplace_back(plane);
    }
    if (visibleWall) {
        engine::GameObject& wall = visibleWall.instantiate(s, &self);
        wall.transform().setLocalPosition({0.0F, 0.0F, BattleRules::WallLocalZ(planes)});
    }
}

// Turns the meter's reading into a slap. A press counts when it is the player's turn, the fight is
// open and no slap has been made in this turn.
void BatlleEndGame::PlayerTurn() {
    if (!isMyTurn || isEnd || !canClick) return;
    PowerBar* bar = powerBar.get();
    EnemyManager* boss = enemy.get();
    if (bar == nullptr || boss == nullptr) return;
    bar->isStop = true;
    // The sign is dropped, so readings of -2 and 2 hit equally hard. The value is kept beyond this
    // turn: CheckBattleResult picks the boss's landing plane from the last one.
    hitPoint = std::abs(bar->currentPoint);
    playerDamagePoint = BattleRules::SlapDamage(maxPlayerDamage, hitPoint);
    playPlayer(playerManager.get(), BattleRules::SlapAnimation(hitPoint, engine::Runtime::current().random()));
    if (engine::TextLabel3D* label = bar->textMaxDamage.get()) label->text = std::to_string(playerDamagePoint);
    // The damage is left on the boss here; healthCurrent is not lowered by this method.
    boss->healthMinus = playerDamagePoint;
    // isMyTurn stays true until HandleCamera flips it, a second after the hit is shown, so this
    // flag alone stops a second slap in between.
    canClick = false;
    SlapButton::Show(false);
}

// The argument tells who struck and picks who flinches: true for the player's slap, false for the
// boss's blow. The next turn does not depend on it, as HandleCamera flips the isMyTurn member.
void BatlleEndGame::HandleNextTurn(bool myTurn) {
    if (myTurn) {
        if (EnemyManager* boss = enemy.get()) play(boss->animator, "TakeDamage");
    } else {
        playPlayer(playerManager.get(), "TakeDamage");
    }
    UpdateHPBar();
    engine::Runtime::current().routines().start(*this, HandleCamera());
}

// Passes the turn a second after a hit. After a slap isMyTurn goes from true to false, the bar
// hides, the rail moves to 1 and HandleEnemy starts. After the boss's blow it goes back to true,
// canClick opens, the rail returns to 0 and the meter is released. Once isEnd is set, no new boss
// turn starts.
engine::Routine BatlleEndGame::HandleCamera() {
    co_await engine::WaitSeconds{1.0F};
    if (isMyTurn) {
        isMyTurn = false;
    } else {
        isMyTurn = true;
        canClick = true;
    }
    PowerBar* bar = powerBar.get();
    if (bar != nullptr) bar->gameObject().setActive(isMyTurn);
    SlapButton::Show(isMyTurn && canClick && !isEnd);
    engine::RailCamera* rail = dollyCamera.get();
    if (!isMyTurn && !isEnd) {
        if (rail != nullptr) rail->setPathPosition(1.0F);
        engine::Runtime::current().routines().start(*this, HandleEnemy());
    } else {
        if (rail != nullptr) rail->setPathPosition(0.0F);
        if (bar != nullptr) bar->isStop = false;
    }
}

engine::Routine BatlleEndGame::HandleEnemy() {
    engine::Random& random = engine::Runtime::current().random();
    co_await engine::WaitSeconds{random.range(1.0F, 2.0F)};
    // Looked up after the wait, not before it: either fighter may have gone in those seconds.
    EnemyManager* boss = enemy.get();
    PlayerManager* player = playerManager.get();
    if (boss == nullptr || player == nullptr) co_return;
    play(boss->animator, "Attack" + std::to_string(random.range(1, 5)));
    const int top = PrefsUtil::maxCurrentDamageEnemy;
    // The draw lies between half the boss's top damage, rounded down, and the top itself: for 25
    // the bounds are 12 and 25.
    int damage = BattleRules::DrawBetween(random, top / 2, top);
    if (damage >= player->currentHealth && lastHit) {
        // Spent on first use, so one blow in a fight is softened. With 30 health left, the new
        // damage is drawn between 20 and 30 and cut to a whole number.
        lastHit = false;
        const auto health = static_cast<float>(player->currentHealth);
        damage = static_cast<int>(random.range(health / 1.5F, health));
    }
    player->healthMinus = damage;
}

// Shows current health as numbers and as bars filled against the maxima from SetUpFightScene, with
// the colour taken from the same fill. It needs both fighters and the UI, and changes nothing if
// one is missing.
void BatlleEndGame::UpdateHPBar() {
    const PlayerManager* player = playerManager.get();
    const EnemyManager* boss = enemy.get();
    UIController* ui = UIController::Instance();
    if (player == nullptr || boss == nullptr || ui == nullptr) return;
    const int hpP = player->currentHealth;
    const int hpE = boss->healthCurrent;
    if (engine::Text* t = ui->hpEnemyText.get()) t->text = std::to_string(hpE);
    if (engine::Text* t = ui->hpPlayerText.get()) t->text = std::to_string(hpP);
    const auto draw = [](engine::Image* bar, float fill) {
        if (bar == nullptr) return;
        bar->setFillAmount(fill);
        bar->color = BattleRules::BarColor(fill);
    };
    draw(ui->playerBar.get(), BattleRules::BarFill(hpP, maxHpPlayer));
    draw(ui->enemyBar.get(), BattleRules::BarFill(hpE, maxHpEnemy));
}

// Ends the fight when one side has no health left. The boss is checked first, so if both are at
// zero the player wins.
void BatlleEndGame::CheckBattleResult() {
    // The battle is decided once; a late damage event of the other side changes nothing.
    if (isEnd) return;
    EnemyManager* boss = enemy.get();
    PlayerManager* player = PlayerManager::Instance();
    if (boss != nullptr && boss->healthCurrent <= 0) {
        isEnd = true;
        engine::GameObject* part = framedPart(boss->ragdoll.get());
        if (engine::RailCamera* rail = dollyCamera.get()) {
            rail->setLookAt(part);
            rail->gameObject().setActive(false);
        }
        if (engine::FollowCamera* camera = CameraController::Follow()) {
            camera->setTarget(part);
            camera->settings.offset = {0.0F, 12.0F, 16.0F};
            // The offset is read as the boss faced when it fell, so the camera rides behind and above
            // the flight and looks ahead, down onto the planes it is aimed at.
            camera->settings.frame = boss->transform().rotation();
            camera->settings.lookOffset = kFlightLook;
            camera->gameObject().setActive(true);
        }
        // Nothing on the battle HUD can be used any more; the planes and their labels need the room.
        SlapButton::Show(false);
        if (UIController* ui = UIController::Instance()) engine::setShown(ui->battlePanel, false);
        // Has to be chosen before LaunchBoss, which aims at this entry of listPlane; WatchLanding
        // and Endgame use the same index later.
        powerPos = BattleRules::AimedPlane(static_cast<int>(listPlane.size()), hitPoint);
        // The crowd goes up as the boss flies: the seconds before it lands would be silent.
        oneShot("CrowdCheer");
        LaunchBoss();
        // Without a plane to fly to there is nothing to land on: the win ends at once.
        if (!launched_) engine::Runtime::current().routines().start(*this, Endgame(true));
        if (engine::GameObject* effect = fx.get()) {
            effect->setActive(true);
            if (auto* particles = effect->getComponent<engine::ParticleEffect>()) particles->Play();
        }
        if (engine::GameObject* hidden = mesh.get()) hidden->setActive(false);
        if (LevelController* level = LevelController::Instance()) level->FinishLevel();
    } else if (player != nullptr && player->currentHealth <= 0) {
        // A loss has no flight to wait for, so Endgame starts at once with the camera on the
        // fallen player.
        isEnd = true;
        if (engine::RailCamera* rail = dollyCamera.get()) rail->setLookAt(framedPart(player->ragdoll.get()));
        engine::Runtime::current().routines().start(*this, Endgame(false));
    }
}

// Throws the ragdoll at the aimed plane by giving its bodies one shared launch velocity. The early
// returns leave launched_ unset, which tells the caller to end the win without a flight.
void BatlleEndGame::LaunchBoss() {
    EnemyManager* boss = enemy.get();
    if (boss == nullptr || listPlane.empty()) return;
    const PlaneScore* target = listPlane[static_cast<std::size_t>(powerPos)].get();
    if (target == nullptr) return;
    engine::Runtime& rt = engine::Runtime::current();
    const glm::vec3 from = boss->transform().position();
    const glm::vec3 to = target->transform().position();
    const float gravity = glm::length(rt.physics().gravity());
    const glm::vec3 launch = BattleRules::LaunchVelocity(from, to, gravity);
    // Turns the spin from the boss's frame into the world's: for a boss turned 180 degrees about
    // the vertical, 6 about x becomes -6.
    const glm::vec3 spin = boss->transform().rotation() * kKnockoutSpin;
    for (const auto& handle : boss->rigidbodies) {
        engine::Rigidbody* body = handle.get();
        if (body == nullptr) continue;
        body->setKinematic(false);
        // Drawn anew for each body, between 2 and -2, so the parts do not all rise at the same
        // speed.
        const auto lift = static_cast<float>(BattleRules::DrawBetween(rt.random(), 2, -2));
        body->setVelocity(launch + glm::vec3(0.0F, lift, 0.0F));
        // Head over heels along the flight: a knocked-out boss that sails upright reads as a jump.
        body->setAngularVelocity(spin);
    }
    launched_ = true;
    // The time to fall back to the launch height: an upward speed of 10 under a gravity of 10
    // gives 2 seconds. Without gravity it is 0, which also avoids the division.
    const float flight = gravity > 0.0F ? 2.0F * launch.y / gravity : 0.0F;
    rt.routines().start(*this, WatchLanding(flight));
}

// Sees to it that the flight comes to an end. Each frame it checks whether the framed part has
// dropped below the planes or the flight time plus a grace has run out, and then touches the aimed
// plane itself. If isFinish is set first, it ends without touching anything. Should the part
// vanish, the time limit still holds.
engine::Routine BatlleEndGame::WatchLanding(float flightSeconds) {
    const EnemyManager* boss = enemy.get();
    const engine::Handle<engine::GameObject> watched(framedPart(boss != nullptr ? boss->ragdoll.get() : nullptr));
    const float floorY = transform().position().y - kFallBelowPlanes;
    float waited = 0.0F;
    const float limit = flightSeconds + kLandingGraceSeconds;
    while (!isFinish) {
        const engine::GameObject* part = watched.get();
        if (waited >= limit || (part != nullptr && part->transform().position().y < floorY)) {
            // LaunchBoss found a plane at this index before it started this routine, so the entry
            // exists; its handle is still checked, as the plane may be gone.
            if (PlaneScore* aimed = listPlane[static_cast<std::size_t>(powerPos)].get()) aimed->Touch();
            co_return;
        }
        co_await engine::NextFrame{};
        waited += scene().deltaTime();
    }
}

// Plays the ending and opens the prize panel 6 seconds after it starts: one to the bell, one more
// to the result, four for the victory pose. Pointers are fetched after the first two waits, and
// the UI after the last.
engine::Routine BatlleEndGame::Endgame(bool isWin) {
    co_await engine::WaitSeconds{1.0F};
    oneShot("FinishFightBell");
    co_await engine::WaitSeconds{1.0F};
    if (PowerBar* bar = powerBar.get()) bar->gameObject().setActive(false);
    double bonus = 0.0;
    PlayerManager* player = playerManager.get();
    engine::RailCamera* rail = dollyCamera.get();
    if (isWin) {
        PrefsUtil::CountLose = 0;
        if (player != nullptr) engine::Runtime::current().tweens().rotate(player->gameObject(), {0.0F, 180.0F, 0.0F}, 1.0F);
        oneShot("BeforeFightBell");
        oneShot("CrowdCheer");
        if (AudioManager* a = audio()) a->Play("winning", false);
        if (rail != nullptr) {
            rail->gameObject().setActive(true);
            rail->setLookAt(player != nullptr ? &player->gameObject() : nullptr);
        }
        showFollowCamera(false);
        playPlayer(player, "Victory");
        // The list can be empty here, when a win had no plane to fly to; the bonus then stays 0.
        const PlaneScore* aimed = listPlane.empty() ? nullptr : listPlane[static_cast<std::size_t>(powerPos)].get();
        const engine::TextLabel3D* label = aimed != nullptr ? aimed->text.get() : nullptr;
        // The multiplier is read back from the text GenScorePlane wrote, so a change to the form
        // of PlaneLabel has to be matched in ParseMultiplier.
        if (label != nullptr) bonus = BattleRules::ParseMultiplier(label->text);
    } else {
        // Read by PreBattle of a later fight: a third loss in a row makes it 3, which arms the
        // softened blow.
        PrefsUtil::CountLose = PrefsUtil::CountLose + 1;
        EnemyManager* boss = enemy.get();
        if (rail != nullptr) {
            rail->gameObject().setActive(true);
            rail->setLookAt(boss != nullptr ? &boss->gameObject() : nullptr);
        }
        showFollowCamera(false);
        if (AudioManager* a = audio()) a->Play("LoseWithLaugh", false);
        if (boss != nullptr) play(boss->animator, "Victory");
    }
    co_await engine::WaitSeconds{4.0F};
    if (UIController* ui = UIController::Instance()) ui->OpenEndGamePrizePanel(isWin, bonus, 0);
}
