// The fixed-function renderer: the frame's parts drawn with GL's own matrix stacks,
// lighting and bitmap text, in a compatibility context.
#pragma once

#include "frame/frame.h"
#include "frame/model_turn.h"
#include "frame/view.h"

extern const FrameRenderer fixedFunctionRenderer;

// The off-screen view for a size x size target: the viewport, the model's projection,
// and the model-view of the eye 6 units in front of the model.
void useOffscreenView(int size);

// The model turned by `turn`, drawn into the bound target under the off-screen view after
// clearing it to white.
void drawModelScene(const ModelTurn& turn);

// The window's viewport and projection, from the stored window size, and an identity
// model-view.
void usePerspective();

// Applies one step of a view to the current matrix (glTranslatef or glRotatef).
void applyViewStep(const ViewStep& step);
