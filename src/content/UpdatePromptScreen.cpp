/*
 * Assembles the update prompt and wires it up: the controller component sits on the card, receives
 * its title, description and close button, and is called by both buttons. The returned reference
 * is the caller's way to the finished prompt.
 */
#include "content/UpdatePromptScreen.h"

#include "content/Palette.h"
#include "content/UiFactory.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "telemetry/UpdateGameController.h"

zentro::sdk::UpdateGameController& UpdatePromptScreen::build(engine::GameObject& canvas) {
    engine::GameObject& root = UiFactory::screen(canvas, "UpdatePanel");
    UiFactory::backdrop(root, "Backdrop");
    engine::Panel& card = UiFactory::panel(root, "UpdateGame", {.size = {900, 1000}, .offset = {0, 40}}, palette::kCard);
    card.picture = "rounded";
    auto& prompt = card.gameObject().addComponent<zentro::sdk::UpdateGameController>();
    prompt.txtTitle = UiFactory::text(card.gameObject(), "Title",
                                      {.size = {700, 200}, .anchor = {0.0F, 0.5F}, .offset = {0, -150}}, "NEW VERSION", 72,
                                      palette::kInfo);
    // The text is broken into lines before it reaches the label, using the controller's own line
    // length, so other wording should pass through wrapWords as well.
    engine::Text& des = UiFactory::text(
        card.gameObject(), "Description", {.size = {800, 420}, .offset = {0, 0}},
        zentro::sdk::UpdateGameController::wrapWords("A new version of Munch Dash is out. Update now for new levels and fixes!",
                                                     zentro::sdk::UpdateGameController::kTextLineChars),
        48, palette::kInk);
    // Starts the text at the top of its 420-pixel box, so a shorter message leaves its spare room
    // below.
    des.vertical = engine::Text::Vertical::Top;
    prompt.txtDes = des;
    engine::Button& update = UiFactory::button(card.gameObject(), "Update",
                                               {.size = {620, 180}, .anchor = {0.0F, -0.5F}, .offset = {0, 150}},
                                               palette::kPrimary, "UPDATE", 72);
    // The listener holds the prompt by reference, so it must not run after that component is gone.
    update.addListener(prompt, [&prompt] { prompt.onClickUpdate(); });
    // Anchored to the card's top right corner at (450, 500), the centre lands at (400, 450), so
    // the 120-pixel button overhangs both edges by 10.
    engine::Button& close = UiFactory::button(card.gameObject(), "Close",
                                              {.size = {120, 120}, .anchor = {0.5F, 0.5F}, .offset = {-50, -50}},
                                              palette::kDanger, "X", 64);
    close.addListener(prompt, [&prompt] { prompt.onclickClose(); });
    prompt.btClose = engine::Handle<engine::GameObject>(close.gameObject());
    // Switching off the root, not just the card, takes the press-blocking backdrop away too.
    root.setActive(false);
    return prompt;
}
