// The whole vector drawing API in one include, for code written against it: `Gdiplus::Graphics`,
// `Gdiplus::GraphicsPath`, brushes, pens, fonts, bitmaps and the start-up pair.
#pragma once

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/FontCollection.h"
#include "platform/gdiplus/FontFamily.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/Startup.h"
#include "platform/gdiplus/StringFormat.h"
