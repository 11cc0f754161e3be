/*
 * Defines the two shared player pointers, both null until assigned.
 */
#include "audio/SoundParts.h"

IPartPlayerAdv* partPlayerAdv = nullptr;
IPartPlayerBase* partPlayerBase = nullptr;
