// The class-library wrappers: object lifetime, SelectObject handing back the previous object, and a few
// drawing members over a memory DC.
#include <gtest/gtest.h>

#include "PaintFixture.h"
#include "platform/mfc/CDC.h"

TEST(GdiCdc, WrappersOwnTheirHandlesAndSelectReturnsThePrevious) {
    HGDIOBJ penHandle = nullptr;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateBitmap(6, 6, 1, 32, nullptr));
        CBitmap* oldBitmap = dc.SelectObject(&bmp);
        ASSERT_NE(oldBitmap, nullptr);
        BITMAP bm;
        oldBitmap->GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, 1) << "a new memory DC holds the 1x1 default bitmap";

        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        penHandle = pen.m_hObject;
        CBrush brush(RGB(0, 255, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
        EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
        dc.Rectangle(0, 0, 6, 6);
        EXPECT_EQ(dc.GetPixel(0, 5), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 255, 0));
        dc.Draw3dRect(1, 1, 4, 4, RGB(1, 1, 1), RGB(2, 2, 2));
        EXPECT_EQ(dc.GetPixel(1, 1), RGB(1, 1, 1));
        EXPECT_EQ(dc.GetPixel(4, 4), RGB(2, 2, 2));
        EXPECT_EQ(dc.GetPixel(4, 1), RGB(2, 2, 2));

        CRgn a, b;
        a.CreateRectRgn(0, 0, 4, 4);
        b.CreateRectRgn(2, 2, 6, 6);
        EXPECT_EQ(a.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
        EXPECT_TRUE(a.PtInRegion(5, 5));

        CFont font;
        ASSERT_TRUE(font.CreatePointFont(90, L"SimSun"));
        LOGFONTW lf;
        font.GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, -12);

        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldBitmap);
    }
    EXPECT_EQ(GetObjectType(penHandle), 0u) << "the pen was deleted with its wrapper";
    EXPECT_NE(GetObjectType(GetStockObject(BLACK_PEN)), 0u) << "borrowed wrappers never delete";
}
