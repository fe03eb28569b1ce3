#pragma once

namespace engine {

// Height of a run of `count` equal parabolic hops at overall progress p, as a fraction of the
// hop height: 0 at the start and end of every hop, exactly 1 at each hop's middle. Progress
// outside [0, 1] (an overshooting ease) is on the ground. A count below 1 means one hop.
float jumpArc(float progress, int count);

}  // namespace engine
