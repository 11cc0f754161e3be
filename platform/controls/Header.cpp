#include "platform/controls/Header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowState.h"

namespace ui::controls {
namespace {

constexpr int kDividerGrip = 4;  // pixels either side of a divider that grab it

struct Column {
    std::wstring text;
    int width = 50;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = 0;
};

class Header final : public ControlBase {
public:
    explicit Header(HWND hwnd) : ControlBase(hwnd, kFontMessages | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_PAINT:
                Paint();
                return 0;
            case WM_SETFONT:
                Default(message, wParam, lParam);
                m_height = 0;
                return 0;
            case WM_LBUTTONDOWN:
                OnPress(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
                return 0;
            case WM_MOUSEMOVE:
                if (m_tracking >= 0) TrackTo(GET_X_LPARAM(lParam));
                return 0;
            case WM_LBUTTONUP:
                OnRelease(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
                return 0;
            case WM_CAPTURECHANGED:
                if (reinterpret_cast<HWND>(lParam) != Hwnd() && (m_tracking >= 0 || m_pressed >= 0)) {
                    m_tracking = -1;
                    m_pressed = -1;
                    Redraw();
                }
                return 0;
            case HDM_GETITEMCOUNT:
                return static_cast<LRESULT>(m_columns.size());
            case HDM_INSERTITEMW:
                return Insert(static_cast<int>(wParam), reinterpret_cast<const HDITEM*>(lParam));
            case HDM_DELETEITEM:
                if (!Valid(static_cast<int>(wParam))) return FALSE;
                m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(wParam));
                Redraw();
                return TRUE;
            case HDM_GETITEMW:
                return GetItem(static_cast<int>(wParam), reinterpret_cast<HDITEM*>(lParam));
            case HDM_SETITEMW:
                return SetItem(static_cast<int>(wParam), reinterpret_cast<const HDITEM*>(lParam), true);
            case HDM_LAYOUT:
                return Layout(reinterpret_cast<HDLAYOUT*>(lParam));
            case HDM_GETITEMRECT:
                if (!Valid(static_cast<int>(wParam)) || lParam == 0) return FALSE;
                *reinterpret_cast<RECT*>(lParam) = ItemRect(static_cast<int>(wParam));
                return TRUE;
            case HDM_HITTEST: {
                auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
                if (info == nullptr) return -1;
                HitTest(info);
                return info->iItem;
            }
            case HDM_SETIMAGELIST: {
                const LRESULT old = m_imageList;
                m_imageList = lParam;
                return old;
            }
            case HDM_GETIMAGELIST:
                return m_imageList;
            case HDM_ORDERTOINDEX:
                return static_cast<LRESULT>(wParam);
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_columns.size()); }

    int Height() {
        if (Style() & HDS_HIDDEN) return 0;
        if (m_height <= 0) {
            HDC dc = GetDC(Hwnd());
            DcTextScope font(dc, Font());
            m_height = TextHeight(dc) + 6;
            ReleaseDC(Hwnd(), dc);
        }
        return m_height;
    }

    RECT ItemRect(int index) const {
        int left = 0;
        for (int i = 0; i < index; ++i) left += m_columns[static_cast<size_t>(i)].width;
        return {left, 0, left + m_columns[static_cast<size_t>(index)].width, Client().Height()};
    }

    void HitTest(HDHITTESTINFO* info) const {
        info->iItem = -1;
        info->flags = 0;
        const CRect client = Client();
        if (info->pt.y < 0) info->flags |= HHT_ABOVE;
        if (info->pt.y >= client.Height()) info->flags |= HHT_BELOW;
        if (info->pt.x < 0) info->flags |= HHT_TOLEFT;
        int left = 0;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const int right = left + m_columns[i].width;
            if (!(Style() & HDS_NOSIZING) && info->pt.x >= right - kDividerGrip &&
                info->pt.x < right + kDividerGrip) {
                info->iItem = static_cast<int>(i);
                info->flags |= HHT_ONDIVIDER;
                // The grip of the next divider wins over the end of this item only past the divider.
                if (info->pt.x < right || i + 1 == m_columns.size()) return;
            }
            if (info->pt.x >= left && info->pt.x < right && !(info->flags & HHT_ONDIVIDER)) {
                info->iItem = static_cast<int>(i);
                info->flags |= HHT_ONHEADER;
                return;
            }
            left = right;
        }
        if (info->iItem < 0 && info->pt.x >= left) info->flags |= HHT_TORIGHT;
        if (info->flags == 0) info->flags = HHT_NOWHERE;
    }

    LRESULT Insert(int index, const HDITEM* item) {
        if (item == nullptr) return -1;
        index = std::clamp(index, 0, static_cast<int>(m_columns.size()));
        m_columns.insert(m_columns.begin() + index, Column{});
        Apply(m_columns[static_cast<size_t>(index)], *item);
        Redraw();
        return index;
    }

    static void Apply(Column& column, const HDITEM& item) {
        if (item.mask & HDI_WIDTH) column.width = std::max(0, item.cxy);
        if ((item.mask & HDI_TEXT) && item.pszText != nullptr) column.text = item.pszText;
        if (item.mask & HDI_FORMAT) column.fmt = item.fmt;
        if (item.mask & HDI_LPARAM) column.param = item.lParam;
        if (item.mask & HDI_IMAGE) column.image = item.iImage;
    }

    LRESULT GetItem(int index, HDITEM* item) const {
        if (!Valid(index) || item == nullptr) return FALSE;
        const Column& column = m_columns[static_cast<size_t>(index)];
        if (item->mask & HDI_WIDTH) item->cxy = column.width;
        if ((item->mask & HDI_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
            const size_t count = std::min(column.text.size(), static_cast<size_t>(item->cchTextMax) - 1);
            std::copy_n(column.text.begin(), count, item->pszText);
            item->pszText[count] = L'\0';
        }
        if (item->mask & HDI_FORMAT) item->fmt = column.fmt;
        if (item->mask & HDI_LPARAM) item->lParam = column.param;
        if (item->mask & HDI_IMAGE) item->iImage = column.image;
        if (item->mask & HDI_ORDER) item->iOrder = index;
        return TRUE;
    }

    // Changes an item after asking the parent (HDN_ITEMCHANGING; non-zero refuses) and tells it afterwards.
    LRESULT SetItem(int index, const HDITEM* item, bool notify) {
        if (!Valid(index) || item == nullptr) return FALSE;
        HDITEM copy = *item;
        if (notify) {
            NMHEADER change;
            change.iItem = index;
            change.pitem = &copy;
            if (Notify(HDN_ITEMCHANGINGW, &change.hdr) != 0) return FALSE;
        }
        if (!IsWindow(Hwnd()) || !Valid(index)) return FALSE;
        Apply(m_columns[static_cast<size_t>(index)], copy);
        Redraw();
        if (notify) {
            NMHEADER changed;
            changed.iItem = index;
            changed.pitem = &copy;
            Notify(HDN_ITEMCHANGEDW, &changed.hdr);
        }
        return TRUE;
    }

    LRESULT Layout(HDLAYOUT* layout) {
        if (layout == nullptr || layout->prc == nullptr) return FALSE;
        const int height = Height();
        RECT& rect = *layout->prc;
        if (layout->pwpos != nullptr) {
            layout->pwpos->hwnd = Hwnd();
            layout->pwpos->hwndInsertAfter = nullptr;
            layout->pwpos->x = rect.left;
            layout->pwpos->y = rect.top;
            layout->pwpos->cx = rect.right - rect.left;
            layout->pwpos->cy = height;
            layout->pwpos->flags = (Style() & HDS_HIDDEN) ? SWP_HIDEWINDOW : 0;
        }
        rect.top += height;
        return TRUE;
    }

    void OnPress(int x, int y) {
        HDHITTESTINFO hit;
        hit.pt = {x, y};
        HitTest(&hit);
        if (hit.iItem < 0) return;
        if (hit.flags & HHT_ONDIVIDER) {
            HDITEM item;
            item.mask = HDI_WIDTH;
            item.cxy = m_columns[static_cast<size_t>(hit.iItem)].width;
            NMHEADER begin;
            begin.iItem = hit.iItem;
            begin.pitem = &item;
            if (Notify(HDN_BEGINTRACKW, &begin.hdr) != 0) return;
            m_tracking = hit.iItem;
            m_grab = x - ItemRect(hit.iItem).right;
            m_trackWidth = item.cxy;
            SetCapture(Hwnd());
            return;
        }
        if (Style() & HDS_BUTTONS) {
            m_pressed = hit.iItem;
            SetCapture(Hwnd());
            Redraw();
        }
    }

    void TrackTo(int x) {
        const int width = std::max(0, x - m_grab - ItemRect(m_tracking).left);
        if (width == m_trackWidth) return;
        m_trackWidth = width;
        HDITEM item;
        item.mask = HDI_WIDTH;
        item.cxy = width;
        if (Style() & HDS_FULLDRAG) {
            SetItem(m_tracking, &item, true);
            return;
        }
        NMHEADER track;
        track.iItem = m_tracking;
        track.pitem = &item;
        if (Notify(HDN_TRACKW, &track.hdr) != 0) {
            EndTracking(false);
        }
    }

    void EndTracking(bool apply) {
        const int index = m_tracking;
        m_tracking = -1;
        if (GetCapture() == Hwnd()) ReleaseCapture();
        if (!Valid(index)) return;
        HDITEM item;
        item.mask = HDI_WIDTH;
        item.cxy = m_trackWidth;
        NMHEADER end;
        end.iItem = index;
        end.pitem = &item;
        Notify(HDN_ENDTRACKW, &end.hdr);
        if (apply) SetItem(index, &item, true);
        Notify(NM_RELEASEDCAPTURE);
    }

    void OnRelease(int x, int y) {
        if (m_tracking >= 0) {
            EndTracking(true);
            return;
        }
        if (m_pressed < 0) return;
        const int pressed = m_pressed;
        m_pressed = -1;
        ReleaseCapture();
        Redraw();
        HDHITTESTINFO hit;
        hit.pt = {x, y};
        HitTest(&hit);
        if (hit.iItem == pressed && (hit.flags & HHT_ONHEADER)) {
            NMHEADER click;
            click.iItem = pressed;
            Notify(HDN_ITEMCLICKW, &click.hdr);
        }
        Notify(NM_RELEASEDCAPTURE);
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        NMCUSTOMDRAW draw;
        draw.hdc = hdc;
        draw.rc = client;
        draw.dwDrawStage = CDDS_PREPAINT;
        const LRESULT answer = Notify(NM_CUSTOMDRAW, &draw.hdr);
        if (answer & CDRF_SKIPDEFAULT) {
            EndPaint(Hwnd(), &ps);
            return;
        }
        DcTextScope font(hdc, Font());
        gdi::FillSolidRect(hdc, client, GetSysColor(COLOR_BTNFACE));
        SetBkMode(hdc, TRANSPARENT);
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column& column = m_columns[i];
            const RECT rect = ItemRect(static_cast<int>(i));
            if (rect.left >= client.right) break;
            if (answer & CDRF_NOTIFYITEMDRAW) {
                draw.dwDrawStage = CDDS_ITEMPREPAINT;
                draw.dwItemSpec = i;
                draw.rc = rect;
                draw.lItemlParam = column.param;
                draw.uItemState = static_cast<int>(i) == m_pressed ? CDIS_SELECTED : 0;
                if (Notify(NM_CUSTOMDRAW, &draw.hdr) & CDRF_SKIPDEFAULT) continue;
            }
            if (column.fmt & HDF_OWNERDRAW) {
                DRAWITEMSTRUCT item;
                item.CtlType = ODT_HEADER;
                item.CtlID = static_cast<UINT>(Id());
                item.itemID = static_cast<UINT>(i);
                item.itemAction = ODA_DRAWENTIRE;
                item.itemState = static_cast<int>(i) == m_pressed ? ODS_SELECTED : 0;
                item.hwndItem = Hwnd();
                item.hDC = hdc;
                item.rcItem = rect;
                item.itemData = static_cast<ULONG_PTR>(column.param);
                if (HWND parent = Parent())
                    SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
                continue;
            }
            DrawEdge3d(hdc, rect, static_cast<int>(i) == m_pressed);
            CRect textRect = rect;
            textRect.DeflateRect(6, 0);
            UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
            if ((column.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) format |= DT_CENTER;
            if ((column.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) format |= DT_RIGHT;
            SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
            DrawText(hdc, column.text.c_str(), static_cast<int>(column.text.size()), &textRect, format);
        }
        EndPaint(Hwnd(), &ps);
    }

    std::vector<Column> m_columns;
    int m_height = 0;
    int m_tracking = -1;
    int m_trackWidth = 0;
    int m_grab = 0;
    int m_pressed = -1;
    LRESULT m_imageList = 0;
};

}  // namespace

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<Header>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls
