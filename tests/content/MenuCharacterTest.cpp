/*
 * Checks the player's figure on the menu screen: where it appears, what it wears, how it idles,
 * and that starting a run restores the straight pose and the running camera. The fixture boots the
 * game with a chosen skin at the reference window size. characterOnScreen projects the drawn parts
 * into window pixels, which the view test compares with the rectangles of the buttons and
 * counters.
 */
#include "core/CameraController.h"
#include "core/UIController.h"
#include "engine/anim/Animator.h"
#include "engine/render/ActiveCamera.h"
#include "engine/render/CameraMath.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "player/HeadEquip.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "save/PrefsUtil.h"
#include "support/GameFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Used for the canvas, for the projection's aspect and for the pixel conversion alike; these must
// agree for the figure and the UI to be comparable.
constexpr glm::vec2 kWindow{engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight};

std::string describe(const engine::ScreenRect& r) { return fmt::format("({},{})-({},{})", r.min.x, r.min.y, r.max.x, r.max.y); }

bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class MenuCharacter : public GameFixture {
protected:
    void SetUp() override {
        // Chosen before boot, so that the character is built with this skin; the view test looks
        // for the same name.
        PrefsUtil::CurrentSkinUse = "head3";
        boot();
        engine::Canvas::currentOrNull()->setWindowSize(static_cast<int>(kWindow.x), static_cast<int>(kWindow.y));
        tick(30);
    }
    PlayerManager& player() { return *PlayerManager::Instance(); }
    engine::GameObject& body() { return player().playerAnimation->gameObject(); }

    // The window pixels the drawn body covers: every corner of every shown part, the skin's too.
    engine::ScreenRect characterOnScreen() {
        const engine::CameraView view = engine::activeCameraView(rt.scene());
        // The near and far distances affect depth only, not the x and y used below.
        const glm::mat4 toClip = engine::cameraProjectionMatrix(view.fieldOfView, kWindow.x / kWindow.y, 0.1F, 400.0F) *
                                 engine::cameraViewMatrix(view.position, view.rotation);
        std::vector<engine::MeshRenderer*> parts;
        body().getComponentsInChildren(parts);
        // Starts inside out so that the first corner sets both ends. Were nothing drawn it would
        // stay so, and the height check in the test would fail.
        engine::ScreenRect r{glm::vec2(1e9F), glm::vec2(-1e9F)};
        for (const engine::MeshRenderer* part : parts) {
            const glm::mat4 model = part->gameObject().transform().localToWorldMatrix();
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of corner pick the sign on x, y and z of a unit cube centred on
                // the origin: corner 5, binary 101, is (0.5, -0.5, 0.5).
                const glm::vec3 local((corner & 1) ? 0.5F : -0.5F, (corner & 2) ? 0.5F : -0.5F, (corner & 4) ? 0.5F : -0.5F);
                const glm::vec4 clip = toClip * model * glm::vec4(local, 1.0F);
                // With w at or below zero the division would fail or mirror the point, and the
                // rectangle would mean nothing.
                EXPECT_GT(clip.w, 0.0F) << "a part is behind the camera";
                const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                // Maps -1..1 to pixels and turns y over, as window rows count downwards: (0, 0)
                // lands in the middle and y = 1 on row 0.
                const glm::vec2 px{(ndc.x * 0.5F + 0.5F) * kWindow.x, (0.5F - ndc.y * 0.5F) * kWindow.y};
                r.min = glm::min(r.min, px);
                r.max = glm::max(r.max, px);
            }
        }
        return r;
    }
};

TEST_F(MenuCharacter, StandsInViewClearOfEveryButtonAndCounterWearingItsSkin) {
    ASSERT_TRUE(UIController::Instance()->IsMenuShown());
    const engine::ScreenRect character = characterOnScreen();
    SCOPED_TRACE(describe(character));
    EXPECT_GE(character.min.x, 48.0F);
    EXPECT_LE(character.max.x, kWindow.x - 48.0F);
    EXPECT_GE(character.min.y, 48.0F);
    EXPECT_LE(character.max.y, kWindow.y - 48.0F);
    // Large enough to read as the hero of the screen, not a figure in the distance.
    EXPECT_GT(character.size().y, kWindow.y * 0.2F);

    const engine::Canvas& canvas = *engine::Canvas::currentOrNull();
    std::vector<const engine::UiRect*> covers;
    for (const engine::Button* b : rt.scene().findObjectsOfType<engine::Button>()) {
        if (const auto* r = b->gameObject().getComponent<engine::UiRect>()) covers.push_back(r);
    }
    for (const engine::Text* counter :
         {UIController::Instance()->coinDisplay.get(), UIController::Instance()->keyDisplay.get()}) {
        ASSERT_NE(counter, nullptr);
        // The counter's parent is taken, so the figure must clear the whole box around the number
        // and not just its text.
        covers.push_back(counter->gameObject().parent()->getComponent<engine::UiRect>());
    }
    // Two of these are the counters, so at least four buttons must have been found; otherwise the
    // loop below would prove little.
    ASSERT_GE(covers.size(), 6U);
    for (const engine::UiRect* cover : covers) {
        const engine::ScreenRect r = canvas.screenRect(*cover);
        EXPECT_FALSE(overlap(character, r)) << cover->gameObject().name() << " at " << describe(r);
    }
    EXPECT_EQ(player().headEquip.front()->currentItem->name(), "head3");
}

TEST_F(MenuCharacter, PlaysIdleWhileTurningSlowlyAndRunsAsEverWhenThePlayerStarts) {
    const engine::Animator& animator = *player().playerAnimation->animator;
    EXPECT_EQ(animator.currentState(), "Idle");
    const glm::quat before = body().transform().localRotation();
    tick(60);
    EXPECT_EQ(animator.currentState(), "Idle");
    // The difference of two unit quaternions is about half the angle between them in radians, so
    // 0.01 asks for a turn of a little over one degree in 60 ticks.
    EXPECT_GT(glm::length(body().transform().localRotation() - before), 0.01F);

    UIController::Instance()->OpenInGame();
    tick();
    const glm::quat straight = body().transform().localRotation();
    // A w of 1 or -1 is the same unturned rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(straight.w), 1.0F, 1e-5F);
    const engine::FollowCamera& camera = *rt.scene().findObjectOfType<engine::FollowCamera>();
    EXPECT_EQ(camera.settings.offset, CameraController::kRunFraming.offset);
    EXPECT_EQ(camera.settings.lookOffset, CameraController::kRunFraming.lookOffset);
    // Exact after a single tick: the camera has to jump to the running view, not ease towards it.
    EXPECT_EQ(camera.transform().position(), player().transform().position() + CameraController::kRunFraming.offset);
}

}  // namespace
