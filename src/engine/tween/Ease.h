#pragma once

namespace engine {

// Easing curves: evaluate(ease, t) maps the linear progress t of a tween to the eased progress.
// t is clamped to [0, 1]; every curve returns exactly 0 at t = 0 and exactly 1 at t = 1, so a
// tween that sets its value from the eased progress lands on its end value without drift. Back
// and elastic curves leave [0, 1] in between (undershoot and overshoot). Default is OutQuad, the
// ease every tween gets unless told otherwise.
enum class Ease {
    Default,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuint,
    OutQuint,
    InOutQuint,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

float evaluate(Ease ease, float t);

}  // namespace engine
