// The full evaluation's weights are constants; the tuning tool builds the
// evaluation with VORN_TUNING so that it can change them between passes.
#pragma once

#ifdef VORN_TUNING
#define TUNABLE
#else
#define TUNABLE constexpr
#endif
