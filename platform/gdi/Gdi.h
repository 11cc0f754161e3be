// The whole drawing API in one include, for code written against the Windows drawing calls.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/TextHook.h"
