// The ground a skinned control paints under its own drawing where it has no picture of its own: what its
// dialog shows beneath it. A skinned dialog that gives statics its own surface has that part of its
// background picture and bands painted; any other brush the parent gives statics (WM_CTLCOLORSTATIC) is
// filled as it is, and the button face without one. Filling it first means a changed caption leaves no
// trace of the old one. UI thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CWnd.h"

// Fills rect (control's client coordinates), asking the parent about this control.
void FillParentBackground(CWnd* control, CDC* dc, const CRect& rect);

// Paints the skinned dialog's ground under rect when the dialog gives the control its own surface. Labels
// that answer their own colour request pass askAboutControl FALSE: the dialog is asked about statics at
// large, as a reflected request would come back to them. FALSE, with nothing drawn, when the parent is no
// skinned dialog with a background picture or gives the control another brush.
BOOL PaintDialogGround(CWnd* control, CDC* dc, const CRect& rect, BOOL askAboutControl = TRUE);

// The single colour of the ground under control: the skinned dialog's surface, or the solid brush its
// parent gives statics at large; CLR_INVALID when there is none.
COLORREF DialogGroundColour(CWnd* control, CDC* dc);

// Whether a colour is dark enough that dark text, a link's blue among them, would not read on it.
bool IsDarkGround(COLORREF colour);

// For a label that draws its text on a transparent background (a link): fills its client with its dialog's
// ground, where the parent is a skinned dialog, so that no earlier drawing shows through, and gives the ink
// to draw with: ink, or lightInk where ink would not read on a dark ground.
COLORREF FillLabelGround(CWnd& label, CDC* dc, COLORREF ink, COLORREF lightInk);
