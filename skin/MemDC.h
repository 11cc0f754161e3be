// CMemDC: an off-screen DC for flicker-free painting. It draws into a bitmap compatible with the target and
// copies the rectangle to the target when it is destroyed. The rectangle is in the target's coordinates with
// its top-left corner at the origin (callers pass their client rectangle). UI thread.
#pragma once

#include <memory>

#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"

class CMemDC : public CDC {
public:
    CMemDC(CDC* pDC, const CRect* rect);
    ~CMemDC() override;

private:
    std::unique_ptr<CBitmap> m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_target = nullptr;
    CRect m_rect;
};
