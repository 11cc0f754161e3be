// Publishes the effect settings the frame tick follows (interfaces/FrameEffectSettings.h), as the settings
// store holds them, into the tick's snapshot (FrameNeighbours::PublishEffectSettings). The frame loop calls
// it at its start; every writer of one of those keys calls it after writing (the effect pages and panels, the
// special effects, the frame output's zoom and screen-capture calls, each reload of the store), so the tick
// never reads the store itself. Any thread: the store is read and the result published under one lock, so the
// last caller's values are the ones that stay.
#pragma once

#include "interfaces/FrameEffectSettings.h"

// The effect settings as the store holds them now.
FrameEffectSettings ReadStoredEffectSettings();

void PublishStoredEffectSettings();
