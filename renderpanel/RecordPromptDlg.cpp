/*
 * Runs the naming prompt for a finished recording. OnInitDialog lays out the controls and
 * preselects the proposed name, and both buttons go through Save(), which checks the name, moves
 * the video and its thumbnail and tells the media-player panel. Save() writes the new path back
 * through the caller's m_recordPath and copies it to m_publishPath, which OnSaveAndPublish reads
 * next. A refused name, a declined overwrite or a failed rename makes Save() return false, which
 * keeps the dialog open.
 */
#include "renderpanel/RecordPromptDlg.h"

#include <filesystem>
#include <system_error>

#include "core/IniFile.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "coreui/InterfaceFont.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/MessageBoxHost.h"
#include "renderpanel/PreviewHost.h"
#include "renderpanel/PreviewNeighbours.h"
#include "renderpanel/RecordingNeighbours.h"

namespace {

namespace fs = std::filesystem;

// MB_YESNO (4) plus MB_ICONQUESTION (32); the answer it is compared with is IDYES (6).
constexpr UINT kYesNoQuestion = 36;
constexpr UINT kInformation = 64;
constexpr int kAnswerYes = 6;
constexpr COLORREF kIconKey = RGB(255, 0, 255);

fs::path FsPath(const CString& path) {
    return fs::path(path.ToUtf8());
}

// An empty path counts as missing. With the error_code overload a failed lookup does not throw and
// reads as "not there".
bool FileExists(const CString& path) {
    std::error_code error;
    return !path.IsEmpty() && fs::exists(FsPath(path), error);
}

// Takes either separator, whichever stands last: "/rec/a.wmv" gives "/rec". Without one, both
// searches return -1 and the folder is empty.
CString FolderOf(const CString& path) {
    const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return slash < 0 ? CString() : path.Left(slash);
}

}  // namespace

// The length is counted after trimming, so 128 characters with blanks around them pass and 129 are
// refused. The forbidden characters come from string 845, which RefuseName() also shows, so the
// check and its explanation agree.
CString CheckMediaName(const CString& typed) {
    CString name = typed;
    name.Trim();
    if (name.IsEmpty() || name.GetLength() > kMaxMediaNameLength) return CString();
    const CString forbidden = LoadResString(845);
    if (name.FindOneOf(forbidden.GetString()) >= 0) return CString();
    return name;
}

const CMessageTable& CRecordVideoPromptDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CRecordVideoPromptDlg>(&CBmpBkDlg::MessageTable())
            .Command(IDC_PROMPT_SAVE, &CRecordVideoPromptDlg::OnSave)
            .Command(IDC_PROMPT_PUBLISH, &CRecordVideoPromptDlg::OnSaveAndPublish)
            .Message(kAutoAnswerMessage, &CRecordVideoPromptDlg::OnAutoAnswer)
            .Build();
    return table;
}

// The host is looked up once, here; one installed later does not reach a prompt that already
// exists.
CRecordVideoPromptDlg::CRecordVideoPromptDlg(CWnd* parent, const CString& message, const CString& caption,
                                             const CString& defaultName, CString* recordPath, int iconType,
                                             ULONGLONG fileSize, int flags)
    : CRecordVideoPromptDlg(parent, message, caption, defaultName, recordPath, iconType, fileSize, flags,
                            PreviewNeighbours::Get()) {}

CRecordVideoPromptDlg::CRecordVideoPromptDlg(CWnd* parent, const CString& message, const CString& caption,
                                             const CString& defaultName, CString* recordPath, int iconType,
                                             ULONGLONG fileSize, int /*flags*/, IMessageBoxHost& boxes)
    : CBmpBkDlg(IDD_RECORD_PROMPT, parent),
      m_boxes(boxes),
      m_iconType(iconType),
      m_caption(caption),
      m_message(message),
      m_defaultName(defaultName),
      m_recordPath(recordPath),
      m_fileSize(fileSize) {
    // OnPaint hands this text to DrawText, so a line break is a single \n from here on.
    m_message.Replace(L"\r\n", L"\n");
}

// Destroyed here, while the object is still whole: in the base destructor, virtual calls would no
// longer reach this class.
CRecordVideoPromptDlg::~CRecordVideoPromptDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

// The general skin for the base class; the prompt's own background and buttons come from
// RecordVideoPromptDlgSkin.ini, loaded in OnInitDialog.
CString CRecordVideoPromptDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

void CRecordVideoPromptDlg::SetLanguageTexts() {
    SetDlgItemText(IDOK, LoadResString(524));
    SetDlgItemText(IDC_PROMPT_SAVE, LoadResString(793));
    SetDlgItemText(IDC_PROMPT_PUBLISH, LoadResString(794));
}

BOOL CRecordVideoPromptDlg::OnInitDialog() {
    const CString skinFolder = GetSkinFolder();
    const CString skinIni = skinFolder + L"/GeneralRes/RecordVideoPromptDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinIni);
    if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(5))) {
        SetIcon(icon, FALSE);
        SetIcon(icon, TRUE);
    }
    const CIniFile ini(skinIni);
    int width = 0, height = 0;
    ini.ReadInt(L"Background", L"MinWidth", width);
    ini.ReadInt(L"Background", L"MinHeight", height);
    // Size first, then centre: CenterWindow works from the current size, so the other order would
    // leave the window off centre.
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));

    SetLanguageTexts();
    // The mask keeps the icon bits of a message-box type: 36 (0x24) gives 0x20, the question mark.
    // 64 (0x40) matches neither test and gets the information picture, as does a type without an
    // icon.
    const int type = m_iconType & 0xF0;
    const wchar_t* icon = type == 0x30   ? L"/Images/IconExclamation.bmp"
                          : type == 0x20 ? L"/Images/IconQuestion.bmp"
                                         : L"/Images/IconInformation.bmp";
    // A missing picture leaves the icon's place empty.
    (void)m_iconBitmap.ReloadImage(skinFolder + icon);

    SetWindowText(m_caption);
    SetDlgItemText(IDC_PROMPT_NAME, m_defaultName);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PROMPT_NAME_LABEL), 70, 80, 50, 23, FALSE);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PROMPT_NAME), 120, 78, 150, 17, FALSE);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PROMPT_SAVE), 70, 120, 70, 23, FALSE);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PROMPT_PUBLISH), 175, 120, 140, 23, FALSE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDOK), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_PROMPT_PUBLISH), SW_SHOW);
    CreateButtons(this, skinIni);
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    HWND edit = ::GetDlgItem(m_hWnd, IDC_PROMPT_NAME);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    // Without a user (headless, no scripted answer) the prompt closes itself, so nothing waits forever.
    RequestAutoAnswer(*this, true);
    // FALSE tells the dialog manager that the focus was set here; with TRUE it would choose the
    // control itself.
    return FALSE;
}

void CRecordVideoPromptDlg::OnPaint() {
    // The base paints the background first; drawn earlier, the icon and the text would be covered
    // by it.
    CBmpBkDlg::OnPaint();
    CClientDC dc(this);
    m_iconBitmap.DrawTransparent(&dc, 15, 51, kIconKey);
    CRect client;
    GetClientRect(&client);
    // The text's place follows the window's size: a client area of 400 by 240 gives (70, 45) to
    // (396, 135). DrawText wraps at the right edge and clips at the bottom.
    CRect text(70, 45, client.Width() - 4, client.Height() - 105);
    HFONT font = GetInterfaceGdiFont();
    // Without an interface font the dialog's own is used; if that is null too, the DC keeps its
    // default and nothing has to be selected back.
    if (font == nullptr) font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? ::SelectObject(dc.m_hDC, font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_message, &text, DT_LEFT | DT_WORDBREAK);
    if (old != nullptr) ::SelectObject(dc.m_hDC, old);
}

// One box answers a blank, an overlong and a forbidden name alike; the focus goes back to the
// field for another try.
void CRecordVideoPromptDlg::RefuseName() {
    CString text;
    text.Format(LoadResString(892), LoadResString(845).GetString());
    (void)m_boxes.ShowMessageBox(text, LoadResString(884), kInformation);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_PROMPT_NAME));
}

// Also returns true when the recording's file is gone: m_publishPath then stays empty, so
// OnSaveAndPublish ends the dialog without an upload.
bool CRecordVideoPromptDlg::Save() {
    CString typed;
    GetDlgItemText(IDC_PROMPT_NAME, typed);
    const CString name = CheckMediaName(typed);
    if (name.IsEmpty()) {
        RefuseName();
        return false;
    }
    // This refers to the caller's own string, which is assigned further down, so the old
    // thumbnail's name is built before that.
    CString& recordPath = *m_recordPath;
    // The thumbnail's name keeps the video's extension: "/rec/a.wmv" renamed to "song" becomes
    // "/rec/song.wmv", and "/rec/a.wmv.jpg" becomes "/rec/song.wmv.jpg".
    const CString newPath = FolderOf(recordPath) + L"/" + name + L".wmv";
    const CString oldThumb = recordPath + L".jpg";
    const CString newThumb = newPath + L".jpg";
    if (!FileExists(recordPath)) return true;

    // The recording's own name: nothing to rename, and nothing of it may be removed.
    std::error_code error;
    // The comparison of texts misses one file reached by two spellings, such as through a link;
    // equivalent finds it. If nothing has the new name yet it yields false, and the rename sets
    // error afresh.
    const bool sameFile = newPath == recordPath || fs::equivalent(FsPath(newPath), FsPath(recordPath), error);
    if (!sameFile) {
        if (FileExists(newPath)) {
            CString question;
            question.Format(LoadResString(883), name.GetString());
            if (m_boxes.ShowMessageBox(question, LoadResString(637), kYesNoQuestion) != kAnswerYes) {
                ::SetFocus(::GetDlgItem(m_hWnd, IDC_PROMPT_NAME));
                return false;
            }
        }
        // One step over whatever holds the new name: a failure leaves both files as they were.
        fs::rename(FsPath(recordPath), FsPath(newPath), error);
        if (error) {
            LOG_AT(LOG_ERROR, "Rename <%ls> to <%ls> failed: %s.", recordPath.GetString(),
                   newPath.GetString(), error.message().c_str());
            CString text;
            text.Format(LoadResString(696), newPath.GetString());
            (void)m_boxes.ShowMessageBox(text, LoadResString(637), kInformation);
            ::SetFocus(::GetDlgItem(m_hWnd, IDC_PROMPT_NAME));
            return false;
        }
        // The video has already moved by now, so a thumbnail that cannot follow is logged and does
        // not fail the save.
        if (FileExists(oldThumb)) {
            fs::rename(FsPath(oldThumb), FsPath(newThumb), error);
            if (error)
                LOG_AT(LOG_ERROR, "Rename <%ls> failed: %s.", oldThumb.GetString(), error.message().c_str());
        } else if (FileExists(newThumb)) {
            // The overwritten recording's thumbnail would otherwise stand for this one.
            fs::remove(FsPath(newThumb), error);
        }
        recordPath = newPath;
    }
    m_publishPath = recordPath;
    // SendMessage returns after the panel has handled the message, so the string's buffer is valid
    // throughout; a posted message would carry a pointer that could outlive it.
    if (HWND panel = RecordingNeighbours::Get().GetMediaPlayerPanel())
        (void)::SendMessage(panel, modules::WM_USER_ADD_VIDEO, 0,
                            reinterpret_cast<LPARAM>(recordPath.GetString()));
    return true;
}

void CRecordVideoPromptDlg::OnSave() {
    if (Save()) EndDialog(IDOK);
}

void CRecordVideoPromptDlg::OnSaveAndPublish() {
    if (!Save()) return;
    if (!m_publishPath.IsEmpty()) {
        IRecordingNeighbours& n = RecordingNeighbours::Get();
        // Without a login the path is stored before the label is clicked, so it is in place when
        // the login starts. The dialog ends either way and does not wait for the login.
        if (!n.IsLoggedIn()) {
            n.SetPendingUpload(m_publishPath);
            n.ClickLoginLabel();
        } else if (FileExists(m_publishPath)) {
            n.UploadRecording(m_publishPath);
        }
    }
    m_publishPath.Empty();
    EndDialog(IDOK);
}

LRESULT CRecordVideoPromptDlg::OnAutoAnswer(WPARAM, LPARAM) {
    // False means that no scripted answer ran; the dialog then ends without calling Save(), so
    // m_recordPath stays as it was.
    if (!RunAutoAnswer(*this)) {
        LOG_AT(LOG_INFO, "The recording prompt has no user to answer it: the recording keeps its name.");
        EndDialog(IDOK);
    }
    return 0;
}
