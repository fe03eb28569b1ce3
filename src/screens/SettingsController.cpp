/*
 * Keeps each switch's flag, stored value and button face in agreement. OnEnable reads the stored
 * values again whenever the panel is enabled; a press flips the flag, stores it and redraws the
 * button. Sound is also passed on to GameManager.
 */
#include "screens/SettingsController.h"

#include "core/GameManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "save/PrefsUtil.h"
#include "services/GameHelper.h"

void SettingsController::OnEnable() {
    // OnEnable can run many times; a second listener would flip the switch twice per press.
    if (!registered_) {
        registered_ = true;
        if (engine::Button* b = audioButton.get()) b->addListener(*this, [this] { SettingMusic(); });
        if (engine::Button* b = vibrationButton.get()) b->addListener(*this, [this] { SettingVibration(); });
    }
    const int audio = PrefsUtil::AudioSetting;
    // The stored values run opposite ways: 0 means sound on, but 1 means vibration on.
    isTurnMusicOn = audio == 0;
    show(audioButton.get(), audio != 0 ? offSprite : onSprite);
    const int vibrate = PrefsUtil::ConfigVibrate;
    isTurnVibrationOn = vibrate == 1;
    show(vibrationButton.get(), vibrate == 1 ? onSprite : offSprite);
    GameManager::isTurnOnSound = isTurnMusicOn;
}

void SettingsController::SettingMusic() {
    // Uses the flag before it flips, so sound that was on stores 1, meaning off.
    PrefsUtil::AudioSetting = isTurnMusicOn ? 1 : 0;
    isTurnMusicOn = !isTurnMusicOn;
    show(audioButton.get(), isTurnMusicOn ? onSprite : offSprite);
    GameManager::isTurnOnSound = isTurnMusicOn;
}

void SettingsController::SettingVibration() {
    isTurnVibrationOn = !isTurnVibrationOn;
    PrefsUtil::ConfigVibrate = isTurnVibrationOn ? 1 : 0;
    show(vibrationButton.get(), isTurnVibrationOn ? onSprite : offSprite);
}

void SettingsController::Ratting() { zentro::sdk::GameHelper::appReview(); }

// A missing panel or "State" child skips only that part.
void SettingsController::show(engine::Button* button, const Sprite& sprite) {
    if (button == nullptr) return;
    engine::GameObject& face = button->gameObject();
    if (auto* panel = face.getComponent<engine::Panel>()) {
        panel->picture = sprite.picture;
        panel->color = sprite.color;
    }
    if (engine::Transform* state = face.transform().find("State")) {
        if (auto* text = state->gameObject().getComponent<engine::Text>()) text->text = sprite.label;
    }
}
