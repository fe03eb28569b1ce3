/*
 * Each tick, picks a chip's caption from its counter's text and dims the counter at "0".
 */
#include "screens/BonusChipCaption.h"

#include "engine/ui/Text.h"

const char* BonusChipCaption::CaptionFor(const std::string& counter) {
    if (counter.find(" X") != std::string::npos) return "REWARD x BONUS";
    // Empty text also reads as finished, but Update dims only "0".
    if (counter == "0" || counter.empty()) return "ALL ADDED!";
    return "ADDING UP...";
}

void BonusChipCaption::Update() {
    engine::Text* v = value.get();
    engine::Text* c = caption.get();
    if (v == nullptr || c == nullptr) return;
    c->text = CaptionFor(v->text);
    v->color.a = v->text == "0" ? 0.45F : 1.0F;
}
