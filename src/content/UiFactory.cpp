/*
 * Builds interface objects in layers: each builder goes through rect, which creates the object and
 * its placement, then adds a visible component or combines smaller builders. Backdrops, buttons,
 * popup cards and gauges all rest on panel, so a change there reaches all of them. No state is
 * kept between calls; callers finish the setup through the returned references, for example by
 * adding listeners or driving a fill.
 */
#include "content/UiFactory.h"

#include "content/Palette.h"
#include "core/AudioManager.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

engine::GameObject& UiFactory::rect(engine::GameObject& parent, const std::string& name, const Place& place) {
    engine::GameObject& obj = parent.scene().createObject(name, &parent);
    auto& r = obj.addComponent<engine::UiRect>();
    r.size = place.size;
    r.anchor = place.anchor;
    r.pivot = place.pivot;
    r.stretch = place.stretch;
    // The offset lives in the transform, not in UiRect, so setting the local position later
    // replaces it.
    obj.transform().setLocalPosition({place.offset, 0.0F});
    return obj;
}

engine::Panel& UiFactory::panel(engine::GameObject& parent, const std::string& name, const Place& place, glm::vec4 color) {
    auto& p = rect(parent, name, place).addComponent<engine::Panel>();
    p.color = color;
    return p;
}

engine::Panel& UiFactory::backdrop(engine::GameObject& parent, const std::string& name) {
    // With both axes stretched, size is a difference from the parent's size, so zero covers the
    // parent exactly.
    engine::Panel& p = panel(parent, name, {.size = {0, 0}, .stretch = engine::UiStretch::Both}, palette::kBackdrop);
    // The lookup needs no null check, because rect has already put a UiRect on this object.
    p.gameObject().getComponent<engine::UiRect>()->blocksPointer = true;
    return p;
}

engine::Text& UiFactory::text(engine::GameObject& parent, const std::string& name, const Place& place, const std::string& content,
                              float fontSize, glm::vec4 color) {
    auto& t = rect(parent, name, place).addComponent<engine::Text>();
    t.text = content;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

engine::Image& UiFactory::image(engine::GameObject& parent, const std::string& name, const Place& place, glm::vec4 color) {
    auto& i = rect(parent, name, place).addComponent<engine::Image>();
    i.color = color;
    return i;
}

engine::Button& UiFactory::button(engine::GameObject& parent, const std::string& name, const Place& place, glm::vec4 color,
                                  const std::string& label, float fontSize, bool silent) {
    engine::Panel& face = panel(parent, name, place, color);
    face.picture = "rounded";
    auto& b = face.gameObject().addComponent<engine::Button>();
    // A button answers a press with a soft click, before what it does.
    if (!silent) {
        // Registered before the button is returned, so it precedes the caller's listeners. The
        // manager is looked up at each press, so the button may be built before it exists.
        b.addListener(b, [] {
            if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("Click", 0.5F);
        });
    }
    // An empty label creates no child at all, so "Label" cannot be found on such a button.
    if (!label.empty()) {
        text(face.gameObject(), "Label", {.size = {0, 0}, .stretch = engine::UiStretch::Both}, label, fontSize, palette::kWhite);
    }
    return b;
}

engine::GameObject& UiFactory::screen(engine::GameObject& canvas, const std::string& name) {
    return rect(canvas, name, {.size = {0, 0}, .stretch = engine::UiStretch::Both});
}

engine::GameObject& UiFactory::popup(engine::GameObject& screenRoot, const std::string& title, glm::vec4 titleColor) {
    // Made before the card, so that the card lies over the dim layer.
    backdrop(screenRoot, "Backdrop");
    engine::Panel& card = panel(screenRoot, "Card", {.size = {900, 1100}, .offset = {0, 60}}, palette::kCard);
    card.picture = "rounded";
    // The card's top edge is 550 above its centre, so the offset puts the title's centre at 430
    // and its box spans 350 to 510.
    text(card.gameObject(), "Title", {.size = {860, 160}, .anchor = {0.0F, 0.5F}, .offset = {0, -120}}, title, 110, titleColor);
    return card.gameObject();
}

engine::Button& UiFactory::continueButton(engine::GameObject& card, const std::string& label) {
    return button(card, "Continue", {.size = {620, 180}, .anchor = {0.0F, -0.5F}, .offset = {0, 150}}, palette::kPrimary, label,
                  72);
}

engine::Image& UiFactory::gauge(engine::GameObject& parent, const std::string& name, const Place& place, glm::vec4 color,
                                engine::Image::FillMethod method) {
    engine::Panel& back = panel(parent, name, place, palette::kGaugeBack);
    back.picture = "rounded";
    // The negative size insets the fill by 6 pixels on each side: a 200 x 40 track holds a 188 x
    // 28 fill.
    engine::Image& fill = image(back.gameObject(), "Fill", {.size = {-12, -12}, .stretch = engine::UiStretch::Both}, color);
    fill.fillMethod = method;
    fill.setFillAmount(0.0F);
    return fill;
}
