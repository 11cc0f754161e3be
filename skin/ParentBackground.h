// The background a skinned control paints under its own drawing where it has no picture: the brush its
// parent gives statics (WM_CTLCOLORSTATIC), or the button face without one. Filling it first means a changed
// caption leaves no trace of the old one. UI thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CWnd.h"

void FillParentBackground(CWnd* control, CDC* dc, const CRect& rect);
