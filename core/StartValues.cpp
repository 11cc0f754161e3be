#include "core/StartValues.h"

BYTE startKtvMode = 0;
BYTE startSoftMixing = 0;
BYTE startCameraSource = 0;
BYTE startSoundTest = 0;
std::uint32_t installedVersion = 0;
int isVistaOrLater = 0;
