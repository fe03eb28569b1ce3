/*
 * Maps a tween's linear progress to eased progress by picking one of tweeny's curves. Callers
 * enter through evaluate, which settles both ends and anything outside them itself. Only progress
 * strictly between 0 and 1 therefore reaches the switch and the library's formulas.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

namespace engine {
namespace {

// Runs a curve from 0 to 1, so that its result is a plain fraction the caller can blend any pair
// of values with. The quadratic out curve, for instance, gives 0.75 at t = 0.5.
template <class Curve>
float run(const Curve& curve, float t) {
    return curve.run(t, 0.0F, 1.0F);
}

float curveAt(Ease ease, float t) {
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Default:
        case Ease::OutQuad: return run(E::quadraticOut, t);
        case Ease::Linear: return run(E::linear, t);
        case Ease::InSine: return run(E::sinusoidalIn, t);
        case Ease::OutSine: return run(E::sinusoidalOut, t);
        case Ease::InOutSine: return run(E::sinusoidalInOut, t);
        case Ease::InQuad: return run(E::quadraticIn, t);
        case Ease::InOutQuad: return run(E::quadraticInOut, t);
        case Ease::InCubic: return run(E::cubicIn, t);
        case Ease::OutCubic: return run(E::cubicOut, t);
        case Ease::InOutCubic: return run(E::cubicInOut, t);
        case Ease::InQuint: return run(E::quinticIn, t);
        case Ease::OutQuint: return run(E::quinticOut, t);
        case Ease::InOutQuint: return run(E::quinticInOut, t);
        case Ease::InCirc: return run(E::circularIn, t);
        case Ease::OutCirc: return run(E::circularOut, t);
        case Ease::InOutCirc: return run(E::circularInOut, t);
        case Ease::InBack: return run(E::backIn, t);
        case Ease::OutBack: return run(E::backOut, t);
        case Ease::InOutBack: return run(E::backInOut, t);
        case Ease::InElastic: return run(E::elasticIn, t);
        case Ease::OutElastic: return run(E::elasticOut, t);
        case Ease::InOutElastic: return run(E::elasticInOut, t);
        case Ease::InBounce: return run(E::bounceIn, t);
        case Ease::OutBounce: return run(E::bounceOut, t);
        case Ease::InOutBounce: return run(E::bounceInOut, t);
    }
    // Reached only when the value matches no enumerator, such as an integer cast to Ease; progress
    // then stays linear.
    return t;
}

}  // namespace

float evaluate(Ease ease, float t) {
    // The curves' own arithmetic is a rounding step away from 0 and 1 at the ends for several of
    // them; the ends are pinned here. The negated test also sends NaN to the start.
    if (!(t > 0.0F)) return 0.0F;
    // Progress past the end holds at 1, so a late step cannot push a curve beyond its finish.
    if (t >= 1.0F) return 1.0F;
    return curveAt(ease, t);
}

}  // namespace engine
