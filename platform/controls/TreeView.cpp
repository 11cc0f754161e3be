/*
 * Shows a hierarchy of items as rows, one for each item whose ancestors are expanded. One map owns
 * the nodes, keyed by handle, while the tree itself consists of plain pointers between them; Find
 * turns a handle from outside into a node or null. VisibleNodes rebuilds the row list when
 * painting, hit testing, scrolling or keys need it, and Changed brings the top row, the scroll bar
 * and the picture in line after an edit. Notifications run the parent's code in the middle of an
 * operation, so Expand and Select look their item up again before going on.
 */
#include "platform/controls/TreeView.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"

namespace ui::controls {
namespace {

constexpr int kDefaultIndent = 19;
constexpr int kButtonSize = 9;
// Cannot collide with a real result of RowOf, whose smallest value for a shown item is -m_top.
constexpr int kNotShown = -0x7FFFFFFF;
// A tree view scrolls by lines and pages and follows the thumb, but takes no SB_TOP or SB_BOTTOM.
constexpr ScrollCodes kTreeViewScrollCodes = kScrollLines | kScrollPages | kScrollThumb;

// One item. The pointers to parent and children do not own anything; the order of children is the
// order on screen.
struct Node {
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::wstring text;
    int image = 0;
    int selectedImage = 0;
    int childCount = 0;  // I_CHILDRENCALLBACK: asked of the parent
    LPARAM param = 0;
    // TVIS_ bits. Insert and SetItem mask out TVIS_SELECTED, so it is set in Select alone and
    // stays in step with m_selected.
    UINT state = 0;
};

// The handle is the node's address. Inside the class the message method of the same name hides
// this function, hence the fully qualified calls there.
HTREEITEM Handle(Node* node) {
    return reinterpret_cast<HTREEITEM>(node);
}

class TreeView final : public ControlBase {
public:
    explicit TreeView(HWND hwnd) : ControlBase(hwnd, kFontMessages | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_GETDLGCODE:
                return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_PAINT:
                Paint();
                return 0;
            case WM_SETFONT:
                Default(message, wParam, lParam);
                // Forces FontHeight to measure again; the row height, and with it the number of
                // rows that fit, may depend on the new font.
                m_fontHeight = 0;
                Changed();
                return 0;
            case WM_SETREDRAW:
                m_redraw = wParam != 0;
                // While redraw is off, Changed returns at once, so a bulk insert does not walk the
                // tree for each item. Turning it on makes up for that with one call.
                if (m_redraw) Changed();
                return 0;
            case WM_SIZE:
                Changed();
                // A new height changes how many rows fit, and so the scroll page and the last
                // allowed top row.
                return 0;
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
                m_focused = message == WM_SETFOCUS;
                Redraw();
                Notify(m_focused ? NM_SETFOCUS : NM_KILLFOCUS);
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                OnPress(lParam, message == WM_LBUTTONDBLCLK);
                return 0;
            case WM_RBUTTONUP:
                Notify(NM_RCLICK);
                return 0;
            case WM_KEYDOWN:
                OnKey(static_cast<int>(wParam));
                return 0;
            case WM_MOUSEWHEEL:
                // Three rows for a full notch of the wheel, upwards for a positive delta.
                // Multiplying first keeps finer wheels working: a delta of 40 still moves one row.
                // SetTop clamps the result.
                SetTop(m_top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
                return 0;
            case WM_VSCROLL:
                OnScroll(LOWORD(wParam), HIWORD(wParam));
                return 0;
            case WM_DESTROY:
                // Removes the items one by one while the window still exists, so the parent gets
                // TVN_DELETEITEM for each and can free what its lParam refers to.
                DeleteItem(nullptr);
                return 0;
            case TVM_INSERTITEMW:
                return lParam != 0 ? reinterpret_cast<LRESULT>(
                                         Insert(*reinterpret_cast<const TVINSERTSTRUCT*>(lParam)))
                                   : 0;
            case TVM_DELETEITEM:
                return DeleteItem(reinterpret_cast<HTREEITEM>(lParam)) ? TRUE : FALSE;
            case TVM_EXPAND:
                return Expand(Find(reinterpret_cast<HTREEITEM>(lParam)), wParam, TVC_UNKNOWN) ? TRUE : FALSE;
            case TVM_GETITEMW:
                return lParam != 0 && GetItem(*reinterpret_cast<TVITEM*>(lParam)) ? TRUE : FALSE;
            case TVM_SETITEMW:
                return lParam != 0 && SetItem(*reinterpret_cast<const TVITEM*>(lParam)) ? TRUE : FALSE;
            case TVM_GETITEMSTATE: {
                Node* node = Find(reinterpret_cast<HTREEITEM>(wParam));
                return node != nullptr ? static_cast<LRESULT>(node->state & static_cast<UINT>(lParam)) : 0;
            }
            case TVM_GETNEXTITEM:
                return reinterpret_cast<LRESULT>(Next(wParam, reinterpret_cast<HTREEITEM>(lParam)));
            case TVM_SELECTITEM:
                if (wParam == TVGN_CARET)
                    return Select(reinterpret_cast<HTREEITEM>(lParam) == nullptr
                                      ? nullptr
                                      : Find(reinterpret_cast<HTREEITEM>(lParam)),
                                  TVC_UNKNOWN)
                               ? TRUE
                               : FALSE;
                if (wParam == TVGN_FIRSTVISIBLE) {
                    Node* node = Find(reinterpret_cast<HTREEITEM>(lParam));
                    if (node == nullptr) return FALSE;
                    Reveal(node);
                    // RowOf counts from the current top row, so m_top is added to get the absolute
                    // row: top 5 and relative row 7 give 12. Near the end of the list SetTop stops
                    // earlier and the item shows further down.
                    SetTop(RowOf(node) + m_top);
                    return TRUE;
                }
                if (wParam == TVGN_DROPHILITE) {
                    // A null handle takes the highlight away.
                    m_dropHilite = Find(reinterpret_cast<HTREEITEM>(lParam));
                    Redraw();
                    return TRUE;
                }
                return FALSE;
            case TVM_GETCOUNT:
                return static_cast<LRESULT>(m_nodes.size());
            case TVM_GETVISIBLECOUNT:
                return VisibleRows();
            case TVM_GETINDENT:
                return m_indent;
            case TVM_SETINDENT:
                m_indent = std::max(1, static_cast<int>(wParam));
                Changed();
                return 0;
            case TVM_GETITEMHEIGHT:
                return RowHeight();
            case TVM_SETITEMHEIGHT: {
                const int old = RowHeight();
                // Zero or a negative value, such as -1, goes back to the height derived from font
                // and images. The cast to short lets a negative value in wParam be seen as one.
                m_rowHeight = static_cast<short>(wParam) > 0 ? static_cast<int>(wParam) : 0;
                Changed();
                return old;
            }
            case TVM_SETIMAGELIST: {
                if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) return 0;
                HIMAGELIST& slot = wParam == TVSIL_NORMAL ? m_images : m_stateImages;
                // The old list is handed back to the caller and not destroyed; this class does not
                // destroy the new one either.
                HIMAGELIST old = slot;
                slot = reinterpret_cast<HIMAGELIST>(lParam);
                Changed();
                return reinterpret_cast<LRESULT>(old);
            }
            case TVM_GETIMAGELIST:
                return reinterpret_cast<LRESULT>(wParam == TVSIL_NORMAL ? m_images : m_stateImages);
            case TVM_GETITEMRECT: {
                if (lParam == 0) return FALSE;
                auto* rect = reinterpret_cast<RECT*>(lParam);
                // The item comes in the rectangle's first bytes.
                HTREEITEM handle = nullptr;
                // Must be read before the rectangle is written, since both share the same memory.
                std::memcpy(&handle, rect, sizeof(handle));
                Node* node = Find(handle);
                const int row = node != nullptr ? RowOf(node) : kNotShown;
                // An item inside a collapsed branch has no rectangle. One that is merely scrolled
                // out still has: row -2 at a height of 18 starts at -36.
                if (row == kNotShown) return FALSE;
                *rect = wParam ? LabelRect(node, row) : RowRect(row);
                return TRUE;
            }
            case TVM_HITTEST: {
                if (lParam == 0) return 0;
                auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
                HitTest(*info);
                return reinterpret_cast<LRESULT>(info->hItem);
            }
            case TVM_ENSUREVISIBLE: {
                Node* node = Find(reinterpret_cast<HTREEITEM>(lParam));
                if (node == nullptr) return FALSE;
                // Expanding the ancestors comes first, because EnsureVisible looks the item up
                // among the shown rows.
                Reveal(node);
                EnsureVisible(node);
                return TRUE;
            }
            case TVM_SORTCHILDREN:
                // The raw handle goes along with the node, so that SortChildren can tell the root
                // from an unknown item; both give a null node.
                return SortChildren(Find(reinterpret_cast<HTREEITEM>(lParam)),
                                    reinterpret_cast<HTREEITEM>(lParam), nullptr, 0)
                           ? TRUE
                           : FALSE;
            case TVM_SORTCHILDRENCB: {
                if (lParam == 0) return FALSE;
                const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
                return SortChildren(Find(sort->hParent), sort->hParent, sort->lpfnCompare, sort->lParam)
                           ? TRUE
                           : FALSE;
            }
            case TVM_SETBKCOLOR: {
                const COLORREF old = m_back;
                m_back = static_cast<COLORREF>(lParam);
                Redraw();
                return static_cast<LRESULT>(old);
            }
            case TVM_GETBKCOLOR:
                return static_cast<LRESULT>(m_back);
            case TVM_SETTEXTCOLOR: {
                const COLORREF old = m_text;
                m_text = static_cast<COLORREF>(lParam);
                Redraw();
                return static_cast<LRESULT>(old);
            }
            case TVM_GETTEXTCOLOR:
                return static_cast<LRESULT>(m_text);
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    // The handle is used as a key and not dereferenced, so a value that is not in the map gives
    // null without being read.
    Node* Find(HTREEITEM handle) const {
        auto it = m_nodes.find(handle);
        return it != m_nodes.end() ? it->second.get() : nullptr;
    }
    // Top-level items have no parent node and live in m_roots. The reference is good for as long
    // as the parent node exists.
    std::vector<Node*>& Siblings(Node* parent) { return parent != nullptr ? parent->children : m_roots; }

    int FontHeight() {
        // Measured once and kept until WM_SETFONT resets it.
        if (m_fontHeight <= 0) {
            HDC dc = GetDC(Hwnd());
            DcTextScope font(dc, Font());
            m_fontHeight = TextHeight(dc);
            ReleaseDC(Hwnd(), dc);
        }
        return m_fontHeight;
    }
    int ImageHeight() const {
        int cy = 0;
        if (m_images != nullptr) ImageList_GetIconSize(m_images, nullptr, &cy);
        return cy;
    }
    int ImageWidth() const {
        int cx = 0;
        if (m_images != nullptr) ImageList_GetIconSize(m_images, &cx, nullptr);
        return cx;
    }
    int RowHeight() {
        if (m_rowHeight > 0) return m_rowHeight;
        // Without a set height the taller of text and image decides: a font of 16 and images of 16
        // give max(18, 17) = 18.
        return std::max(FontHeight() + 2, ImageHeight() + 1);
    }
    // Counts full rows only: 100 pixels at a height of 18 give 5. A row cut off at the bottom does
    // not count, so EnsureVisible scrolls it fully into view.
    int VisibleRows() { return std::max(0, Client().Height() / std::max(1, RowHeight())); }

    // Has to follow each edit that can alter the rows or their size. It recounts the rows, pulls
    // the top row back if the list became shorter, and updates the scroll bar.
    void Changed() {
        if (!m_redraw) return;
        const int rows = static_cast<int>(VisibleNodes().size());
        m_top = std::clamp(m_top, 0, std::max(0, rows - VisibleRows()));
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The scroll range includes its last value. With the page set, the thumb stops at nMax -
        // nPage + 1, which equals MaxTop: 20 rows with 5 fitting give 19 - 5 + 1 = 15.
        info.nMax = std::max(0, rows - 1);
        info.nPage = static_cast<UINT>(VisibleRows());
        info.nPos = m_top;
        SetScrollInfo(Hwnd(), SB_VERT, &info, FALSE);
        Redraw();
    }

    // The rows as shown: every item whose ancestors are all expanded, depth first.
    std::vector<Node*> VisibleNodes() const {
        std::vector<Node*> rows;
        // Each entry holds a list of siblings and the index of the next one to visit, which
        // replaces recursion. For A (expanded, with B and C) followed by D the rows are A, B, C,
        // D.
        std::vector<std::pair<const std::vector<Node*>*, size_t>> stack{{&m_roots, 0}};
        while (!stack.empty()) {
            // A reference into the top entry, so that advancing the index is remembered. Pushing
            // an entry below may move the stack's storage, so neither name may be used after that.
            auto& [list, next] = stack.back();
            if (next >= list->size()) {
                stack.pop_back();
                continue;
            }
            Node* node = (*list)[next++];
            rows.push_back(node);
            if ((node->state & TVIS_EXPANDED) && !node->children.empty())
                stack.emplace_back(&node->children, 0);
        }
        return rows;
    }

    // The row of an item relative to the first row shown; INT_MIN when it is not among the rows.
    int RowOf(Node* node) const {
        // Walks the shown tree again, so the cost grows with the number of rows. The result is
        // negative for rows above the top one.
        const std::vector<Node*> rows = VisibleNodes();
        auto it = std::find(rows.begin(), rows.end(), node);
        return it == rows.end() ? kNotShown : static_cast<int>(it - rows.begin()) - m_top;
    }

    int Depth(const Node* node) const {
        int depth = 0;
        for (const Node* p = node->parent; p != nullptr; p = p->parent) ++depth;
        // With this style top-level items count as depth 1, which leaves a column for their own
        // button.
        if (Style() & TVS_LINESATROOT) ++depth;
        return depth;
    }

    RECT RowRect(int row) {
        const int top = row * RowHeight();
        return {0, top, Client().Width(), top + RowHeight()};
    }
    RECT ButtonRect(const Node* node, int row) {
        const RECT r = RowRect(row);
        // The button is centred in the indent column left of the icon: depth 1 with an indent of
        // 19 gives 0 + 5, so 5 to 14. Depth 0 would land left of the window, so callers test the
        // depth first.
        const int left = (Depth(node) - 1) * m_indent + (m_indent - kButtonSize) / 2;
        const int top = r.top + (RowHeight() - kButtonSize) / 2;
        return {left, top, left + kButtonSize, top + kButtonSize};
    }
    RECT IconRect(const Node* node, int row) {
        const RECT r = RowRect(row);
        const int left = Depth(node) * m_indent;
        // Zero pixels wide without an image list; the label then starts right at the indent.
        return {left, r.top, left + ImageWidth(), r.bottom};
    }
    RECT LabelRect(const Node* node, int row) {
        const RECT icon = IconRect(node, row);
        HDC dc = GetDC(Hwnd());
        SIZE size{};
        {
            // The inner block ends the font scope while the DC is still held.
            DcTextScope font(dc, Font());
            GetTextExtentPoint32(dc, node->text.c_str(), static_cast<int>(node->text.size()), &size);
        }
        ReleaseDC(Hwnd(), dc);
        const int left = icon.right + (ImageWidth() > 0 ? 3 : 0);
        // The 4 pixels are padding, of which Paint puts 2 before the text. At depth 1 with images
        // 16 wide, the icon spans 19 to 35 and a text of 50 pixels gets a label from 38 to 92.
        return {left, icon.top, left + size.cx + 4, icon.bottom};
    }

    // Whether an item shows an expand button: it has children, or says (or is asked) it has.
    bool HasChildren(Node* node) {
        // Real children outweigh the count given by the parent.
        if (!node->children.empty()) return true;
        if (node->childCount != I_CHILDRENCALLBACK) return node->childCount > 0;
        NMTVDISPINFO info;
        info.item.mask = TVIF_CHILDREN;
        info.item.hItem = ::ui::controls::Handle(node);
        info.item.lParam = node->param;
        info.item.state = node->state;
        // The answer is not stored, so the parent is asked anew at each call, also during
        // painting.
        Notify(TVN_GETDISPINFOW, &info.hdr);
        return info.item.cChildren > 0;
    }

    HTREEITEM Insert(const TVINSERTSTRUCT& insert) {
        Node* parent = nullptr;
        if (insert.hParent != nullptr && insert.hParent != TVI_ROOT) {
            parent = Find(insert.hParent);
            // An unknown parent handle fails the insert instead of placing the item at the root.
            if (parent == nullptr) return nullptr;
        }
        auto owned = std::make_unique<Node>();
        Node* node = owned.get();
        node->parent = parent;
        const TVITEM& item = insert.item;
        // The callback value is a marker and not the address of a string, so it must not be copied
        // from.
        if ((item.mask & TVIF_TEXT) && item.pszText != nullptr && item.pszText != LPSTR_TEXTCALLBACK)
            node->text = item.pszText;
        if (item.mask & TVIF_IMAGE) node->image = item.iImage;
        if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
        if (item.mask & TVIF_PARAM) node->param = item.lParam;
        if (item.mask & TVIF_CHILDREN) node->childCount = item.cChildren;
        // An item cannot be inserted as selected; that would bypass Select and its notifications.
        if (item.mask & TVIF_STATE) node->state = item.state & item.stateMask & ~TVIS_SELECTED;
        std::vector<Node*>& siblings = Siblings(parent);
        // The default place is the end, also for a null or unknown hInsertAfter.
        auto at = siblings.end();
        if (insert.hInsertAfter == TVI_FIRST) {
            at = siblings.begin();
        } else if (insert.hInsertAfter == TVI_SORT) {
            // Finds the first sibling that sorts after the new text, ignoring case: "banana" goes
            // before "Cherry" in "apple", "Cherry". An equal text goes behind the existing ones.
            // This relies on the siblings being in order already.
            at = std::find_if(siblings.begin(), siblings.end(), [&](Node* other) {
                return std::lexicographical_compare(node->text.begin(), node->text.end(), other->text.begin(),
                                                    other->text.end(), [](wchar_t a, wchar_t b) {
                                                        return std::towlower(static_cast<wint_t>(a)) <
                                                               std::towlower(static_cast<wint_t>(b));
                                                    });
            });
        } else if (insert.hInsertAfter != TVI_LAST && insert.hInsertAfter != nullptr) {
            auto after = std::find(siblings.begin(), siblings.end(), Find(insert.hInsertAfter));
            if (after != siblings.end()) at = after + 1;
        }
        siblings.insert(at, node);
        // The map takes ownership here. Moving the pointer does not move the node, so its address
        // in the sibling list and the returned handle stay good.
        m_nodes[::ui::controls::Handle(node)] = std::move(owned);
        Changed();
        return ::ui::controls::Handle(node);
    }

    bool DeleteItem(HTREEITEM handle) {
        // Null and TVI_ROOT both mean the whole tree.
        if (handle == nullptr || handle == TVI_ROOT) {
            while (!m_roots.empty()) DeleteNode(m_roots.back());
            Changed();
            return true;
        }
        Node* node = Find(handle);
        if (node == nullptr) return false;
        DeleteNode(node);
        Changed();
        return true;
    }

    // Removes a branch from the leaves up, so each descendant gets its own notification. The loop
    // over the children ends because each call takes its node out of this list. The caller runs
    // Changed once the branch is gone.
    void DeleteNode(Node* node) {
        while (!node->children.empty()) DeleteNode(node->children.back());
        NMTREEVIEW info;
        info.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        info.itemOld.hItem = ::ui::controls::Handle(node);
        info.itemOld.lParam = node->param;
        // Sent while the node is still in the map, so the parent can still query the item by its
        // handle.
        Notify(TVN_DELETEITEMW, &info.hdr);
        std::vector<Node*>& siblings = Siblings(node->parent);
        // Unlinked before the map entry goes, since erasing that frees the node.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        // Cleared without a selection notification; no other item is selected in its place.
        if (m_selected == node) m_selected = nullptr;
        if (m_dropHilite == node) m_dropHilite = nullptr;
        m_nodes.erase(::ui::controls::Handle(node));
    }

    bool GetItem(TVITEM& out) {
        Node* node = Find(out.hItem);
        if (node == nullptr) return false;
        if ((out.mask & TVIF_TEXT) && out.pszText != nullptr && out.cchTextMax > 0) {
            // One place is kept for the terminator: a buffer of 5 gets 4 characters and a zero.
            const size_t count = std::min(node->text.size(), static_cast<size_t>(out.cchTextMax) - 1);
            std::copy_n(node->text.begin(), count, out.pszText);
            out.pszText[count] = L'\0';
        }
        if (out.mask & TVIF_IMAGE) out.iImage = node->image;
        if (out.mask & TVIF_SELECTEDIMAGE) out.iSelectedImage = node->selectedImage;
        if (out.mask & TVIF_PARAM) out.lParam = node->param;
        if (out.mask & TVIF_STATE) out.state = node->state & out.stateMask;
        // The callback marker is passed on as it is, without asking the parent. Otherwise 1 stands
        // for existing children, however many there are.
        if (out.mask & TVIF_CHILDREN)
            out.cChildren = node->childCount == I_CHILDRENCALLBACK
                                ? I_CHILDRENCALLBACK
                                : (node->children.empty() ? node->childCount : 1);
        return true;
    }

    bool SetItem(const TVITEM& in) {
        Node* node = Find(in.hItem);
        if (node == nullptr) return false;
        if ((in.mask & TVIF_TEXT) && in.pszText != nullptr && in.pszText != LPSTR_TEXTCALLBACK)
            node->text = in.pszText;
        if (in.mask & TVIF_IMAGE) node->image = in.iImage;
        if (in.mask & TVIF_SELECTEDIMAGE) node->selectedImage = in.iSelectedImage;
        if (in.mask & TVIF_PARAM) node->param = in.lParam;
        if (in.mask & TVIF_CHILDREN) node->childCount = in.cChildren;
        if (in.mask & TVIF_STATE) {
            const UINT mask = in.stateMask & ~TVIS_SELECTED;
            // Replaces just the bits named in the mask. Setting or clearing TVIS_EXPANDED this way
            // shows or hides the children without the expand notifications.
            node->state = (node->state & ~mask) | (in.state & mask);
        }
        // Any of these fields can alter the picture, and the expanded bit also alters the number
        // of rows.
        Changed();
        return true;
    }

    HTREEITEM Next(WPARAM code, HTREEITEM from) {
        Node* node = Find(from);
        auto handle = [](Node* n) { return n != nullptr ? ::ui::controls::Handle(n) : nullptr; };
        // These codes concern the whole control and ignore the item passed in; the second switch
        // needs a known one.
        switch (code) {
            case TVGN_ROOT:
                return m_roots.empty() ? nullptr : handle(m_roots.front());
            case TVGN_CARET:
                return handle(m_selected);
            case TVGN_DROPHILITE:
                return handle(m_dropHilite);
            case TVGN_FIRSTVISIBLE: {
                const std::vector<Node*> rows = VisibleNodes();
                return m_top < static_cast<int>(rows.size()) ? handle(rows[static_cast<size_t>(m_top)])
                                                             : nullptr;
            }
            case TVGN_LASTVISIBLE: {
                const std::vector<Node*> rows = VisibleNodes();
                // The last row of the expanded tree, which may lie below the window's edge.
                return rows.empty() ? nullptr : handle(rows.back());
            }
            default:
                break;
        }
        if (node == nullptr) return nullptr;
        switch (code) {
            case TVGN_PARENT:
                return handle(node->parent);
            case TVGN_CHILD:
                return node->children.empty() ? nullptr : handle(node->children.front());
            case TVGN_NEXT:
            case TVGN_PREVIOUS: {
                const std::vector<Node*>& siblings = Siblings(node->parent);
                auto it = std::find(siblings.begin(), siblings.end(), node);
                // The node is in its own sibling list, so the search succeeds and the neighbour
                // can be tested directly.
                if (code == TVGN_NEXT) return (it + 1) < siblings.end() ? handle(*(it + 1)) : nullptr;
                return it != siblings.begin() ? handle(*(it - 1)) : nullptr;
            }
            case TVGN_NEXTVISIBLE:
            case TVGN_PREVIOUSVISIBLE: {
                const std::vector<Node*> rows = VisibleNodes();
                auto it = std::find(rows.begin(), rows.end(), node);
                // An item inside a collapsed branch has no visible neighbours.
                if (it == rows.end()) return nullptr;
                if (code == TVGN_NEXTVISIBLE) return (it + 1) < rows.end() ? handle(*(it + 1)) : nullptr;
                return it != rows.begin() ? handle(*(it - 1)) : nullptr;
            }
            default:
                return nullptr;
        }
    }

    // Expands or collapses after asking the parent, which may fill the children now (TVN_ITEMEXPANDING).
    bool Expand(Node* node, WPARAM code, UINT how) {
        if (node == nullptr) return false;
        // Keeps the expand and collapse bits, which together mean toggle, and strips flags such as
        // TVE_COLLAPSERESET.
        const WPARAM action = code & TVE_TOGGLE;
        const bool expanded = (node->state & TVIS_EXPANDED) != 0;
        bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
        if (action == 0) return false;
        // Already as wanted, which counts as success and sends no notification.
        if (expand == expanded) return true;
        if (expand && !HasChildren(node)) return false;
        NMTREEVIEW info;
        info.action = static_cast<UINT>(expand ? TVE_EXPAND : TVE_COLLAPSE);
        info.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        info.itemNew.hItem = ::ui::controls::Handle(node);
        info.itemNew.lParam = node->param;
        info.itemNew.state = node->state;
        (void)how;
        // A nonzero answer forbids the change. During this call the parent may also insert the
        // children of an item that so far only claimed to have some.
        if (Notify(TVN_ITEMEXPANDINGW, &info.hdr) != 0) return false;
        // The handler may have deleted the item. The handle saved in the record is checked,
        // because the node pointer could be dangling by now.
        if (Find(info.itemNew.hItem) == nullptr) return false;
        if (expand && node->children.empty()) {
            // Nothing was filled in: the item turns out to have no children.
            node->childCount = 0;
            Changed();
            return false;
        }
        node->state =
            expand ? (node->state | TVIS_EXPANDED | TVIS_EXPANDEDONCE) : (node->state & ~TVIS_EXPANDED);
        // A selection inside the branch being closed would vanish from view, so it moves up to the
        // closed item. The parent can refuse that through TVN_SELCHANGING.
        if (!expand && m_selected != nullptr) {
            for (Node* p = m_selected->parent; p != nullptr; p = p->parent) {
                if (p == node) {
                    Select(node, TVC_UNKNOWN);
                    break;
                }
            }
        }
        // Comes after the selection has moved, as deleting the selected child would just clear it.
        // The child count stays, so an item declared as having children keeps its button and can
        // be filled again.
        if ((code & TVE_COLLAPSERESET) && !expand) {
            while (!node->children.empty()) DeleteNode(node->children.back());
            node->state &= ~TVIS_EXPANDEDONCE;
        }
        // Rows and scroll bar are settled before the parent hears that the change is done, and the
        // record then carries the new state.
        Changed();
        info.itemNew.state = node->state;
        Notify(TVN_ITEMEXPANDEDW, &info.hdr);
        return true;
    }

    void Reveal(Node* node) {
        // Works from the nearest ancestor upwards. If the parent window refuses one of them, the
        // item stays hidden and EnsureVisible leaves the scroll position alone.
        for (Node* p = node->parent; p != nullptr; p = p->parent) {
            if (!(p->state & TVIS_EXPANDED)) Expand(p, TVE_EXPAND, TVC_UNKNOWN);
        }
    }

    bool Select(Node* node, UINT how) {
        // Choosing the selected item again scrolls to it but sends no notifications.
        if (node == m_selected) {
            if (node != nullptr) EnsureVisible(node);
            return true;
        }
        NMTREEVIEW info;
        info.action = how;
        info.itemOld.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        // Handles and lParam values are copied now, so the later TVN_SELCHANGED can still name the
        // old item.
        info.itemOld.hItem = m_selected != nullptr ? ::ui::controls::Handle(m_selected) : nullptr;
        info.itemOld.lParam = m_selected != nullptr ? m_selected->param : 0;
        info.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        info.itemNew.hItem = node != nullptr ? ::ui::controls::Handle(node) : nullptr;
        info.itemNew.lParam = node != nullptr ? node->param : 0;
        if (Notify(TVN_SELCHANGINGW, &info.hdr) != 0) return false;
        // The handler may have deleted the very item about to be selected.
        if (node != nullptr && Find(info.itemNew.hItem) == nullptr) return false;
        // Read afresh after the notification: if the old item was deleted there, DeleteNode has
        // set the pointer to null.
        if (m_selected != nullptr) m_selected->state &= ~TVIS_SELECTED;
        m_selected = node;
        if (node != nullptr) {
            node->state |= TVIS_SELECTED;
            Reveal(node);
            EnsureVisible(node);
        }
        Redraw();
        // Comes last, when selection, expansion and scroll position are in place.
        Notify(TVN_SELCHANGEDW, &info.hdr);
        return true;
    }

    // The last top row: the one that shows the last row at the bottom.
    int MaxTop() { return std::max(0, static_cast<int>(VisibleNodes().size()) - VisibleRows()); }

    void SetTop(int top) {
        // Callers may pass values out of range, such as those from the wheel; an empty tree gives
        // 0.
        top = std::clamp(top, 0, MaxTop());
        if (top == m_top) return;
        m_top = top;
        Changed();
    }

    void EnsureVisible(Node* node) {
        const std::vector<Node*> rows = VisibleNodes();
        auto it = std::find(rows.begin(), rows.end(), node);
        if (it == rows.end()) return;
        // Scrolls as little as possible. With 5 rows fitting, an item at row 20 below the window
        // gets top 16 and becomes the bottom row, while one above the window becomes the top row.
        const int absolute = static_cast<int>(it - rows.begin());
        if (absolute < m_top) {
            SetTop(absolute);
        } else if (absolute >= m_top + VisibleRows()) {
            SetTop(absolute - VisibleRows() + 1);
        }
    }

    void HitTest(TVHITTESTINFO& info) {
        info.hItem = nullptr;
        info.flags = 0;
        const CRect client = Client();
        if (info.pt.y < 0) info.flags |= TVHT_ABOVE;
        if (info.pt.y >= client.Height()) info.flags |= TVHT_BELOW;
        if (info.pt.x < 0) info.flags |= TVHT_TOLEFT;
        if (info.pt.x >= client.Width()) info.flags |= TVHT_TORIGHT;
        // Outside the client area there is no item, only the directions; a corner gives two of
        // them.
        if (info.flags != 0) return;
        const std::vector<Node*> rows = VisibleNodes();
        // Counted from the top row shown, as the rectangle helpers expect; m_top is added for the
        // index into the rows.
        const int row = info.pt.y / std::max(1, RowHeight());
        const int absolute = m_top + row;
        if (absolute >= static_cast<int>(rows.size())) {
            info.flags = TVHT_NOWHERE;
            return;
        }
        Node* node = rows[static_cast<size_t>(absolute)];
        info.hItem = ::ui::controls::Handle(node);
        const RECT button = ButtonRect(node, row);
        const RECT icon = IconRect(node, row);
        const RECT label = LabelRect(node, row);
        // The button can be hit 2 pixels beyond either side and over the full row height. Children
        // are not checked here; Expand turns down an item that has none.
        if ((Style() & TVS_HASBUTTONS) && Depth(node) > 0 && info.pt.x >= button.left - 2 &&
            info.pt.x < button.right + 2) {
            info.flags = TVHT_ONITEMBUTTON;
        } else if (info.pt.x < icon.left) {
            info.flags = TVHT_ONITEMINDENT;
        } else if (info.pt.x < icon.right) {
            // Cannot match without images, as the icon is then empty. The gap of 3 pixels between
            // icon and label counts as label.
            info.flags = TVHT_ONITEMICON;
        } else if (info.pt.x < label.right) {
            info.flags = TVHT_ONITEMLABEL;
        } else {
            info.flags = TVHT_ONITEMRIGHT;
        }
    }

    void OnPress(LPARAM lParam, bool doubleClick) {
        if (GetFocus() != Hwnd()) SetFocus(Hwnd());
        TVHITTESTINFO hit;
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        HitTest(hit);
        Node* node = Find(hit.hItem);
        if (node == nullptr) return;
        // A press on the button toggles the branch and leaves the selection to Expand.
        if (hit.flags & TVHT_ONITEMBUTTON) {
            Expand(node, TVE_TOGGLE, TVC_BYMOUSE);
            return;
        }
        // Icon and label select the item; with TVS_FULLROWSELECT the space to the right of the
        // label does too.
        if (hit.flags & (TVHT_ONITEM | ((Style() & TVS_FULLROWSELECT) ? TVHT_ONITEMRIGHT : 0))) {
            Select(node, TVC_BYMOUSE);
            // Selecting runs the parent's handlers, which may have destroyed the window.
            if (!IsWindow(Hwnd())) return;
            if (doubleClick) {
                // A nonzero answer means the parent dealt with the double-click itself. The item
                // is looked up again before use, since the handler may have removed it.
                if (Notify(NM_DBLCLK) == 0 && Find(hit.hItem) != nullptr)
                    Expand(node, TVE_TOGGLE, TVC_BYMOUSE);
            } else {
                Notify(NM_CLICK);
            }
        }
    }

    void OnKey(int key) {
        NMHDR header;
        Notify(TVN_KEYDOWN, &header);
        // Taken after the notification, because the parent may have changed the tree in response
        // to the key.
        const std::vector<Node*> rows = VisibleNodes();
        if (rows.empty()) return;
        auto it = std::find(rows.begin(), rows.end(), m_selected);
        // -1 means no shown item is selected; Up, Down and Home then all lead to the first row.
        const int current = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
        Node* target = nullptr;
        switch (key) {
            case VK_UP:
                target = rows[static_cast<size_t>(std::max(0, current - 1))];
                break;
            case VK_DOWN:
                target = rows[static_cast<size_t>(std::min(static_cast<int>(rows.size()) - 1, current + 1))];
                break;
            case VK_HOME:
                target = rows.front();
                break;
            case VK_END:
                target = rows.back();
                break;
            case VK_PRIOR:
                // A page is one row less than what fits, so one row stays in view as a landmark:
                // with 5 fitting, row 10 goes to 6, and down from 6 to 10.
                target = rows[static_cast<size_t>(std::max(0, current - VisibleRows() + 1))];
                break;
            case VK_NEXT:
                target = rows[static_cast<size_t>(
                    std::min(static_cast<int>(rows.size()) - 1, current + VisibleRows() - 1))];
                break;
            case VK_RIGHT:
                if (m_selected == nullptr) return;
                // The first press opens the item and the next one steps to its first child. Left
                // mirrors this: it closes, then steps to the parent.
                if (!(m_selected->state & TVIS_EXPANDED)) {
                    Expand(m_selected, TVE_EXPAND, TVC_BYKEYBOARD);
                    return;
                }
                // An item without children or, for Left, without a parent is its own target, so
                // Select merely scrolls to it.
                target = m_selected->children.empty() ? m_selected : m_selected->children.front();
                break;
            case VK_LEFT:
                if (m_selected == nullptr) return;
                if (m_selected->state & TVIS_EXPANDED) {
                    Expand(m_selected, TVE_COLLAPSE, TVC_BYKEYBOARD);
                    return;
                }
                target = m_selected->parent != nullptr ? m_selected->parent : m_selected;
                break;
            default:
                return;
        }
        Select(target, TVC_BYKEYBOARD);
    }

    void OnScroll(int code, int thumbPos) {
        // Scrolling is counted in rows: a line is one row and a page is the rows that fit, between
        // 0 and MaxTop.
        const ScrollMetrics rows{m_top, 1, VisibleRows(), 0, MaxTop()};
        // An empty result means the code asks for no scrolling here.
        if (const std::optional<int> top = ScrollTarget(code, thumbPos, rows, kTreeViewScrollCodes))
            SetTop(*top);
    }

    bool SortChildren(Node* parent, HTREEITEM handle, PFNTVCOMPARE compare, LPARAM sortParam) {
        // A null node is right for the root alone; with another handle it means the item is
        // unknown.
        if (parent == nullptr && handle != nullptr && handle != TVI_ROOT) return false;
        std::vector<Node*>& children = Siblings(parent);
        if (compare != nullptr) {
            // Orders direct children and not deeper levels. The callback gets the lParam values of
            // two items, not their handles, and items it calls equal keep their order.
            std::stable_sort(children.begin(), children.end(),
                             [&](Node* a, Node* b) { return compare(a->param, b->param, sortParam) < 0; });
        } else {
            // Without a callback the texts are compared with case ignored. Just the pointers move,
            // so handles stay good.
            std::stable_sort(children.begin(), children.end(), [](Node* a, Node* b) {
                return std::lexicographical_compare(
                    a->text.begin(), a->text.end(), b->text.begin(), b->text.end(), [](wchar_t x, wchar_t y) {
                        return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
                    });
            });
        }
        Changed();
        return true;
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        const COLORREF back =
            m_back == CLR_DEFAULT || m_back == CLR_NONE ? GetSysColor(COLOR_WINDOW) : m_back;
        const COLORREF text =
            m_text == CLR_DEFAULT || m_text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : m_text;
        // The whole client area is filled, so the space below the last row is covered as well.
        gdi::FillSolidRect(hdc, client, back);
        DcTextScope font(hdc, Font());
        SetBkMode(hdc, TRANSPARENT);
        const std::vector<Node*> rows = VisibleNodes();
        const COLORREF lines = GetSysColor(COLOR_GRAYTEXT);
        for (int row = 0; m_top + row < static_cast<int>(rows.size()); ++row) {
            const RECT rowRect = RowRect(row);
            // A row cut off by the lower edge is still drawn; the first one fully below ends the
            // loop.
            if (rowRect.top >= client.bottom) break;
            // Rows outside the update area are skipped, which also spares the parent their child
            // count requests.
            if (rowRect.bottom <= ps.rcPaint.top || rowRect.top >= ps.rcPaint.bottom) continue;
            Node* node = rows[static_cast<size_t>(m_top + row)];
            // HasChildren stands last because it may send a notification; style and depth rule out
            // most needless ones first.
            if ((Style() & TVS_HASBUTTONS) && Depth(node) > 0 && HasChildren(node)) {
                const RECT button = ButtonRect(node, row);
                gdi::FillSolidRect(hdc, button, back);
                gdi::ScopedObject<HBRUSH> frame(CreateSolidBrush(lines));
                FrameRect(hdc, &button, frame.Get());
                const int cy = (button.top + button.bottom) / 2;
                const int cx = (button.left + button.right) / 2;
                // The horizontal stroke alone reads as minus; a collapsed item gets the vertical
                // stroke too, which makes a plus.
                gdi::FillSolidRect(hdc, {button.left + 2, cy, button.right - 2, cy + 1}, text);
                if (!(node->state & TVIS_EXPANDED))
                    gdi::FillSolidRect(hdc, {cx, button.top + 2, cx + 1, button.bottom - 2}, text);
            }
            const RECT icon = IconRect(node, row);
            if (m_images != nullptr) {
                const int image = (node->state & TVIS_SELECTED) ? node->selectedImage : node->image;
                // The image is centred in the row. The overlay index sits in the same bits of the
                // item state and the draw flags, so it is passed on unshifted.
                ImageList_Draw(m_images, image, hdc, icon.left, icon.top + (RowHeight() - ImageHeight()) / 2,
                               ILD_TRANSPARENT | (node->state & TVIS_OVERLAYMASK));
            }
            CRect label(LabelRect(node, row));
            const bool selected =
                (node->state & TVIS_SELECTED) && (m_focused || (Style() & TVS_SHOWSELALWAYS));
            // Without focus the selection shows only with TVS_SHOWSELALWAYS, whereas the drop
            // target is highlighted regardless of focus.
            if (selected || node == m_dropHilite) {
                gdi::FillSolidRect(hdc, label, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(hdc, text);
            }
            CRect textRect = label;
            // Half of the 4 pixels that LabelRect adds to the text width.
            textRect.left += 2;
            // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
            DrawText(hdc, node->text.c_str(), static_cast<int>(node->text.size()), &textRect,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (m_focused && node == m_selected) DrawFocusRect(hdc, &label);
        }
        EndPaint(Hwnd(), &ps);
    }

    // Sole owner of the nodes; the other node pointers in this class are borrowed and must be
    // cleared before an entry is erased.
    std::map<HTREEITEM, std::unique_ptr<Node>> m_nodes;
    std::vector<Node*> m_roots;
    Node* m_selected = nullptr;
    Node* m_dropHilite = nullptr;
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_stateImages = nullptr;
    // Absolute index of the first row shown, kept between 0 and MaxTop by Changed and SetTop.
    int m_top = 0;
    int m_indent = kDefaultIndent;
    // 0 means derived from font and images.
    int m_rowHeight = 0;
    // 0 means not measured yet.
    int m_fontHeight = 0;
    bool m_focused = false;
    bool m_redraw = true;
    // CLR_DEFAULT and CLR_NONE are resolved to the system colour at each paint, so a changed
    // colour scheme is followed.
    COLORREF m_back = CLR_DEFAULT;
    COLORREF m_text = CLR_DEFAULT;
};

}  // namespace

LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<TreeView>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls
