// The animated desktop's five effects, drawn one frame at a time from the
// module's copy of the wallpaper into its frame buffer, and the renewal of
// their random parameters.
#ifndef MODULES_LIVENOR_EFFECTRENDERER_H
#define MODULES_LIVENOR_EFFECTRENDERER_H

#include "modules/livenor/LivenorState.h"

// Draws one frame of the chosen effect into state->frame. Does nothing
// without a frame buffer or while the wallpaper copy has no pixels.
void EffectRenderer(CLivenorState* state);

// New effect parameters, a new shifter band and direction from the
// state's generator; with reset the shifter starts again from the
// wallpaper at its next frame.
void RandomizeEffect(CLivenorState* state, int reset);

// The wind's constants for a frame of width x height, drawn from the
// support library's generator.
void InitWindConstants(CWindConstants* wind, int width, int height);

// The wallpaper pixel (0x00RRGGBB) that frame position (x, y) samples;
// 0 without a wallpaper copy or frame.
DWORD WallpaperSample(const CLivenorState& state, int x, int y);

#endif  // MODULES_LIVENOR_EFFECTRENDERER_H
