/*
 * Gives two kinds of list control one face, IMediaList, so that code choosing the next media file
 * need not know which kind it holds. One adapter forwards to the skinned control and reads paths
 * from its rows' records; the other talks to a list-view window by SendMessage alone and keeps the
 * playing mark as the focus. The two factory functions at the end are the way in. Neither adapter
 * deletes the control it points at, so the control has to outlive its adapter.
 */
#include "rightpanel/MediaLists.h"

#include <iterator>

#include "core/ThumbRecords.h"
#include "effectpanels/VorListCtrl.h"
#include "interfaces/SourcePanelMessages.h"
#include "platform/controls/ListView.h"
#include "platform/ui/MessageQueue.h"

namespace {

class VorMediaList final : public IMediaList {
public:
    explicit VorMediaList(CVorListCtrl* list) : m_list(list) {}
    const void* Control() const override { return m_list; }
    int GetItemCount() override { return m_list->GetItemCount(); }
    int GetColumnCount() override { return m_list->GetColumnCount(); }
    int FindPlayingItem() override { return m_list->FindPlayingItem(); }
    void SetPlayingItem(int row) override { (void)m_list->SetPlayingItem(row); }
    void SetCellPlaying(int row, int column, bool playing) override {
        m_list->SetCellPlaying(row, column, playing ? TRUE : FALSE);
    }
    void SetRowChosen(int row, bool chosen) override {
        const UINT mask = LVIS_SELECTED | LVIS_FOCUSED;
        (void)m_list->SetItemState(row, chosen ? mask : 0, mask);
    }
    void EnsureVisible(int row) override { (void)m_list->EnsureVisible(row, FALSE); }
    CString GetItemPath(int row) override {
        // A row without a record yields an empty path, which callers read as nothing to play.
        const EffectItemRecord* record = m_list->GetRecord(row);
        if (record == nullptr) return {};
        return GetRecordText(record->FilePath);
    }

private:
    CVorListCtrl* m_list;
};

class WindowMediaList final : public IMediaList {
public:
    explicit WindowMediaList(HWND list) : m_list(list) {}
    const void* Control() const override { return m_list; }
    int GetItemCount() override { return static_cast<int>(::SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0)); }
    // The path column is no column a user sees.
    int GetColumnCount() override { return 1; }
    // Searching from -1 starts before the first row, so row 0 is found too; the answer is -1 when
    // no row has the focus.
    int FindPlayingItem() override {
        return static_cast<int>(
            ::SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    }
    void SetPlayingItem(int row) override { SetState(row, LVIS_FOCUSED, LVIS_FOCUSED); }
    // The focused, selected row is the mark of the playing file here.
    void SetCellPlaying(int, int, bool) override {}
    void SetRowChosen(int row, bool chosen) override {
        const UINT mask = LVIS_SELECTED | LVIS_FOCUSED;
        SetState(row, chosen ? mask : 0, mask);
    }
    void EnsureVisible(int row) override {
        ::SendMessage(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0);
    }
    CString GetItemPath(int row) override {
        if (row < 0 || row >= GetItemCount()) return {};
        // Holds 4095 characters and the closing zero; a longer path arrives cut off. SendMessage
        // returns only after the list has filled the buffer, so a local one is enough.
        wchar_t buffer[4096] = {};
        LVITEM item{};
        item.iSubItem = modules::kMediaListPathColumn;
        item.pszText = buffer;
        item.cchTextMax = static_cast<int>(std::size(buffer));
        ::SendMessage(m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return CString(buffer);
    }

private:
    // Changes only the bits set in mask. Callers must pass a real row: a list view takes -1 as
    // every row.
    void SetState(int row, UINT state, UINT mask) {
        LVITEM item{};
        item.state = state;
        item.stateMask = mask;
        ::SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    HWND m_list;
};

}  // namespace

std::unique_ptr<IMediaList> MakeWindowMediaList(HWND list) {
    if (list == nullptr) return nullptr;
    return std::make_unique<WindowMediaList>(list);
}

std::unique_ptr<IMediaList> MakeVorMediaList(CVorListCtrl* list) {
    if (list == nullptr) return nullptr;
    return std::make_unique<VorMediaList>(list);
}
