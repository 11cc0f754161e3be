/*
 * Shows a captured video frame in a modal dialog, lets the user name it and writes it as a JPEG
 * into the photo folder. The constructor takes the frame and a generated path, OnInitDialog lays
 * out the window and offers that path's bare name, and OnSave builds the final path from what was
 * typed. After a successful write OnSave brings the picture list and the slide show panel up to
 * date, when they exist. Saving, closing and the unattended answer handled here all end with IDOK,
 * so that result does not tell whether a photo was written.
 */
#include "renderpanel/PhotoDlg.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "interfaces/PictureRecord.h"
#include "platform/controls/ListView.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/PreviewHost.h"
#include "renderpanel/PreviewNeighbours.h"
#include "renderpanel/RecordPromptDlg.h"
#include "renderpanel/RecordingNeighbours.h"
#include "video/FrameNeighbours.h"
#include "video/FramePost.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kYesNoQuestion = 36;
constexpr UINT kInformation = 64;
constexpr int kAnswerYes = 6;
// The frame view and the rows below it, in client pixels below the caption band.
constexpr int kMargin = 14;
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 240;
constexpr int kRowHeight = 24;

// The error_code overload keeps a failed lookup from throwing; it counts as "not there", as does
// an empty path.
bool FileExists(const CString& path) {
    std::error_code error;
    return !path.IsEmpty() && fs::exists(fs::path(path.ToUtf8()), error);
}

// Gives -1 when the path has no separator, so the callers' slash + 1 then starts at the first
// character.
int LastSeparator(const CString& path) {
    return std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
}

// Cuts the text to one unit less than the array holds, so the terminating zero always fits.
void CopyText(char16_t* to, const CString& text) {
    const int length = std::min(text.GetLength(), modules::kRecordTextUnits - 1);
    for (int i = 0; i < length; ++i) to[i] = static_cast<char16_t>(text[i]);
    to[length] = 0;
}

// Stops at the zero or at the array's end, so a completely filled field is still read within its
// bounds.
CString RecordText(const char16_t* text) {
    CString out;
    for (int i = 0; i < modules::kRecordTextUnits && text[i] != 0; ++i) out += static_cast<wchar_t>(text[i]);
    return out;
}

}  // namespace

const CMessageTable& CPhotoDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CPhotoDlg>(&CBmpBkDlg::MessageTable())
                                           .Command(IDC_PHOTO_SAVE, &CPhotoDlg::OnSave)
                                           .Command(IDC_PHOTO_CLOSE, &CPhotoDlg::OnClose)
                                           .Message(kAutoAnswerMessage, &CPhotoDlg::OnAutoAnswer)
                                           .Build();
    return table;
}

CPhotoDlg::CPhotoDlg(const VideoFrameRef& frame, CWnd* parent)
    : CPhotoDlg(frame, parent, PreviewNeighbours::Get()) {}

CPhotoDlg::CPhotoDlg(const VideoFrameRef& frame, CWnd* parent, IPreviewHost& host)
    : CBmpBkDlg(IDD_PHOTO, parent),
      m_photoPath(UserSettings::Instance()->MakePhotoFileName()),
      m_host(host),
      m_photoView(host),
      m_photoFrame(frame) {
    m_photoView.SetFullScreenEnabled(0);
}

// The window goes while the members are still alive; they are destroyed only after this body, and
// the frame view is a child of this window.
CPhotoDlg::~CPhotoDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CPhotoDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

BOOL CPhotoDlg::OnInitDialog() {
    const CString skinIni = GetSkinFolder() + L"/GeneralRes/GeneralDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinIni);

    // The frame view under the caption band, the name row below it.
    const CRect bands = GetBandMargins();
    const int left = bands.left + kMargin;
    const int top = bands.top + kMargin;
    (void)m_photoView.Create(L"", WS_CHILD | WS_VISIBLE,
                             RECT{left, top, left + kViewWidth, top + kViewHeight}, this, IDC_PHOTO_VIEW);
    const int row = top + kViewHeight + kMargin;
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PHOTO_NAME_LABEL), left, row + 4, 40, 16, FALSE);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PHOTO_NAME), left + 42, row + 2, 150, 20, FALSE);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PHOTO_SAVE), left + kViewWidth - 126, row, 60, kRowHeight, FALSE);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PHOTO_CLOSE), left + kViewWidth - 60, row, 60, kRowHeight, FALSE);
    // SetWindowPos takes the outer size, so the difference between window and client is added to
    // the content. With all bands zero, the width is 14 + 320 + 14 = 348 and the height 268 + 24 +
    // 14 = 306, plus that difference.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int width = left + kViewWidth + kMargin + bands.right + (window.Width() - client.Width());
    const int height = row + kRowHeight + kMargin + bands.bottom + (window.Height() - client.Height());

    // The frame is posted ahead of the size request, and both wait for the message loop, so the
    // view handles them after this set-up returns.
    if (m_photoFrame.Get() != nullptr)
        (void)PostFrameRef(m_photoView.m_hWnd, WM_USER_PREVIEW_FRAME, m_photoFrame);
    (void)::PostMessage(m_photoView.m_hWnd, WM_USER_PREVIEW_SIZE_SOURCE, 0, 0);
    CreateButtons(this, skinIni);
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    // The name lies between the last separator and the last dot: "/photos/a.b.jpg" has them at 7
    // and 11 and gives "a.b". A dot before the separator belongs to a folder and is ignored.
    const int slash = LastSeparator(m_photoPath);
    const int dot = m_photoPath.ReverseFind(L'.');
    const CString name =
        dot > slash ? m_photoPath.Mid(slash + 1, dot - slash - 1) : m_photoPath.Mid(slash + 1);
    SetDlgItemText(IDC_PHOTO_NAME, name);
    HWND edit = ::GetDlgItem(m_hWnd, IDC_PHOTO_NAME);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);

    // Beside the right-hand panel when there is one, else over the middle of the desktop.
    if (HWND right = FrameNeighbours::Shell().GetRightPanelWnd()) {
        CRect place;
        ::GetWindowRect(right, &place);
        SetWindowPos(nullptr, place.left + 106, place.top + 122, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // SWP_NOMOVE makes the two zeros meaningless; the size is set first because centring
        // depends on it.
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    }
    RequestAutoAnswer(*this, true);
    // FALSE tells the dialog manager that the focus is already set, so it stays on the name field
    // with its text selected.
    return FALSE;
}

// An unusable name or a refused overwrite returns to the name field with the dialog still open; a
// write attempt closes it whether or not it succeeds.
void CPhotoDlg::OnSave() {
    CString typed;
    GetDlgItemText(IDC_PHOTO_NAME, typed);
    const CString name = CheckMediaName(typed);
    if (name.IsEmpty()) {
        CString text;
        text.Format(LoadResString(892), LoadResString(845).GetString());
        (void)m_host.ShowMessageBox(text, LoadResString(884), kInformation);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_PHOTO_NAME));
        return;
    }
    // For the folder "/p" and the name "cat" this gives "/p/cat.jpg" and the thumbnail
    // "/p/PicThumb/cat.jpg".
    const CString path = UserSettings::Instance()->GetMyPhotoPath() + L"/" + name + L".jpg";
    const CString thumb = path.Left(std::max(LastSeparator(path), 0)) + L"/PicThumb/" + name + L".jpg";
    bool overwrite = false;
    if (FileExists(path)) {
        CString question;
        question.Format(LoadResString(883), name.GetString());
        if (m_host.ShowMessageBox(question, CString(), kYesNoQuestion) != kAnswerYes) {
            ::SetFocus(::GetDlgItem(m_hWnd, IDC_PHOTO_NAME));
            return;
        }
        overwrite = true;
    }
    m_photoPath = path;
    // The new picture replaces the old one in one step; only once it is there does the old thumbnail go, so
    // a failed write leaves the old photo whole.
    if (!CStaticEx::SaveJpeg(m_photoFrame, path, m_host) || !FileExists(path)) {
        EndDialog(IDOK);
        return;
    }
    if (overwrite && FileExists(thumb)) {
        // A thumbnail that cannot be removed is ignored, since the new photo is already in place.
        std::error_code error;
        fs::remove(fs::path(thumb.ToUtf8()), error);
    }
    IRecordingNeighbours& rec = RecordingNeighbours::Get();
    // Rows are matched by thumbnail path, ignoring case, and only the first match is marked. The
    // record belongs to the list's row and is changed in place through its lParam.
    if (HWND list = rec.GetPictureList()) {
        const int count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            LVITEM row{};
            row.mask = LVIF_PARAM;
            row.iItem = i;
            if (::SendMessage(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row)) == 0) continue;
            auto* item = reinterpret_cast<modules::PictureRecord*>(row.lParam);
            if (item != nullptr && RecordText(item->thumbPath).CompareNoCase(thumb) == 0) {
                item->state = 2;
                break;
            }
        }
    }
    if (HWND panel = rec.GetSlideShowPanel()) {
        // The record lives on this stack, so it must be sent, not posted: SendMessage returns only
        // after the panel has handled it. Zero initialisation leaves the fields not set here
        // empty.
        modules::PictureRecord record{};
        CopyText(record.path, path);
        CopyText(record.title, name);
        CopyText(record.thumbPath, thumb);
        record.value = 5;
        record.category = 1000;
        record.state = 2;
        (void)::SendMessage(panel, modules::WM_USER_ADD_PICTURE, 0, reinterpret_cast<LPARAM>(&record));
    }
    EndDialog(IDOK);
}

void CPhotoDlg::OnClose() {
    EndDialog(IDOK);
}

// When RunAutoAnswer reports false, the dialog closes without saving, so its modal loop cannot
// wait forever for a user.
LRESULT CPhotoDlg::OnAutoAnswer(WPARAM, LPARAM) {
    if (!RunAutoAnswer(*this)) {
        LOG_AT(LOG_INFO, "The photo dialog has no user to answer it: closed.");
        EndDialog(IDOK);
    }
    return 0;
}
