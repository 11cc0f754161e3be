#include "effectpanels/MyXListCtrl.h"

#include <algorithm>

#include "core/Logger.h"
#include "effects/LoadThumbMgr.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/Objects.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

CString FileNameOfPath(const CString& path) {
    const int cut = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return path.Mid(cut + 1);
}

const CMessageTable& CMyXListCtrl::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CMyXListCtrl>(&CSkinListCtrl::MessageTable())
                                           .Message(WM_USER_THUMB_FOLDER_COUNT, &CMyXListCtrl::OnFileCount)
                                           .Message(WM_USER_THUMB_FOLDER_ITEM, &CMyXListCtrl::OnThumbLoaded)
                                           .Build();
    return table;
}

CMyXListCtrl::~CMyXListCtrl() {
    ClearItems();
}

void CMyXListCtrl::ClearItems() {
    if (m_hWnd == nullptr) return;
    for (int i = 0; i < GetItemCount(); ++i) {
        delete GetRecord(i);
        (void)SetItemData(i, nullptr);
    }
    DeleteAllItems();
}

int CMyXListCtrl::LoadFolder(const CString& folder, const CString& filter) {
    m_folder = folder;
    if (!m_folder.IsEmpty() && (m_folder.Right(1) == L"/" || m_folder.Right(1) == L"\\"))
        m_folder = m_folder.Left(m_folder.GetLength() - 1);
    m_nextIndex = 0;
    m_expected = 0;
    ClearItems();
    if (m_images) SetImageList(nullptr, LVSIL_NORMAL);
    m_images = std::make_unique<CImageList>();
    (void)m_images->Create(THUMB_WIDTH, THUMB_HEIGHT, ILC_COLOR32, 1, 1);
    (void)m_images->SetImageCount(1);
    SetImageList(m_images.get(), LVSIL_NORMAL);

    auto job = std::make_unique<ThumbJobRecord>();
    SetRecordText(job->Folder, m_folder);
    SetRecordText(job->Filter, filter);
    const int queued = CLoadThumbMgr::Instance()->PostCommand(
        THUMB_CMD_FOLDER, reinterpret_cast<UINT_PTR>(m_hWnd), job.get(), CMD_FLAG_TAIL);
    if (queued != 0) {
        LOG_AT(LOG_INFO, "CLoadThumbMgr CMyXListCtrl.");
        return -1;
    }
    (void)job.release();
    return queued;
}

LRESULT CMyXListCtrl::OnFileCount(WPARAM wParam, LPARAM) {
    m_expected = static_cast<int>(wParam);
    if (m_images) (void)m_images->SetImageCount(static_cast<UINT>(wParam) + 1);
    return 0;
}

LRESULT CMyXListCtrl::OnThumbLoaded(WPARAM wParam, LPARAM lParam) {
    std::unique_ptr<ThumbFileRecord> record = ui::AdoptPayload<ThumbFileRecord>(lParam);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(wParam);
    if (bitmap != nullptr) {
        if (m_images) {
            if (m_nextIndex >= m_images->GetImageCount())
                (void)m_images->SetImageCount(static_cast<UINT>(m_nextIndex) + 1);
            CBitmap wrapped;
            wrapped.Attach(bitmap);
            (void)m_images->Replace(m_nextIndex, &wrapped, nullptr);
        } else {
            DeleteObject(bitmap);
        }
    }
    if (!record) return 0;
    CString label = GetRecordText(record->Name);
    if (label.IsEmpty()) label = FileNameOfPath(GetRecordText(record->Path));
    const int index = InsertItemImage(m_nextIndex, label, m_nextIndex);
    if (index < 0 || !SetItemData(index, record.get())) {
        if (index >= 0) DeleteItem(index);
        return 0;
    }
    (void)record.release();
    ++m_nextIndex;
    return 0;
}

void CMyXListCtrl::OnDestroy() {
    ClearItems();
    CSkinListCtrl::OnDestroy();
}
