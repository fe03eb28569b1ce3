#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

// fmax drops a NaN operand, so NaN lands on 0 without a test of its own.
void Image::setFillAmount(float amount) { fillAmount_ = std::fmin(std::fmax(amount, 0.0F), 1.0F); }

}  // namespace engine
