// Publishes the effect settings the frame tick follows (interfaces/FrameEffectSettings.h), as the settings
// store holds them, into the tick's snapshot (FrameNeighbours::PublishEffectSettings), so the tick never
// reads the store itself. The frame loop starts it at its own start: from then on the store's change hook
// republishes after every write of one of those keys (whoever writes it) and after each reload of the store.
// Any thread: the store is read and the result published under one lock, so the last caller's values are the
// ones that stay.
#pragma once

#include "interfaces/FrameEffectSettings.h"

// The effect settings as the store holds them now.
FrameEffectSettings ReadStoredEffectSettings();

void PublishStoredEffectSettings();

// Installs the publication as the store's change hook, observing the published keys only, and publishes once.
// Calling it again does no harm.
void StartPublishingEffectSettings();
