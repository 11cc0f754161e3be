#include "selfcheck/AutoCheckDlg.h"

#include <sys/stat.h>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "online/ServiceSettings.h"
#include "online/UrlConfig.h"
#include "platform/base/ByteSizeText.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/MedPlMsgDlg.h"
#include "selfcheck/PackDownload.h"

namespace {

// The run thread has read the four presence flags (wParam: decoder, Flash, media player, font in bits 0-3).
constexpr UINT WM_AUTOCHECK_CHECKS_READ = WM_USER + 811;
// A repair step's thread has ended (wParam: the kind; lParam: the kind's result count when it started).
constexpr UINT WM_AUTOCHECK_STEP_ENDED = WM_USER + 812;

constexpr COLORREF kTitleInk = RGB(44, 106, 157);
constexpr COLORREF kStatusInk = RGB(80, 80, 80);
constexpr COLORREF kMissingInk = RGB(255, 0, 0);
// The bars' ground where the skin gives the dialog no background picture.
constexpr COLORREF kSurface = RGB(245, 245, 245);
// The bar pictures' rows are stretched to this height; the caption goes below.
constexpr int kBarStripHeight = 10;
constexpr int kBarPictureRows = 6;

// The status texts in the order of the dialog's members, and the layout sections of every control.
constexpr int kStatusIds[] = {IDC_CHECK_OVERALL, IDC_CHECK_MEDIA_PLAYER, IDC_CHECK_FLASH, IDC_CHECK_FONT,
                              IDC_CHECK_DECODER};
constexpr const wchar_t* kStatusSections[] = {L"STATIC_AUTOCHECKRUNGING", L"STATIC_LACKAUDIOCOMTEXT",
                                              L"STATIC_LACKFLASHPLUGTEXT", L"STATIC_LACKXFONTTEXT",
                                              L"STATIC_LACKDECODERTEXT"};
constexpr const wchar_t* kPictureSections[] = {L"ST_DOTDEC", L"XFONTDOT_ST", L"FLASHDOT_ST",
                                               L"AUDIOCOMDOT_ST", L"PICFLAG_ST"};

// What the rows say where nothing can be repaired from here.
constexpr wchar_t kFlashUnavailable[] = L"本系统没有Flash插件，也无法在此安装";
constexpr wchar_t kDecodersIncomplete[] = L"程序自带的解码组件不完整，请重新安装本程序";
// The reasons a repair fails, as its row shows them.
constexpr wchar_t kNoServiceForRepair[] = L"修复失败：尚未配置在线服务，无法下载修复包";
constexpr wchar_t kRepairUnfinished[] = L"修复失败：修复包未能下载或安装";
constexpr wchar_t kPackNotInstalled[] = L"修复失败：修复包无法解压或安装";
constexpr wchar_t kCodecsNotRegistered[] = L"修复失败：解码器注册未成功";
constexpr wchar_t kFontNotInstalled[] = L"修复失败：字体无法安装";

const wchar_t* FailureText(LPARAM code) {
    switch (code) {
        case PACK_FAIL_EMPTY:
            return L"修复失败：服务器没有提供修复包";
        case PACK_FAIL_OPEN:
            return L"修复失败：无法连接修复包的下载地址";
        case PACK_FAIL_HTTP_STATUS:
            return L"修复失败：服务器拒绝了修复包的下载";
        case PACK_FAIL_SHORT:
            return L"修复失败：修复包下载不完整，请再试一次";
        case PACK_FAIL_VERIFY:
            return L"修复失败：修复包校验不符，已删除";
        default:
            return L"修复失败：无法读取修复包，请稍后再试";
    }
}

bool FileExists(const CString& path) {
    struct stat st {};
    return stat(path.ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CString ByteSize(std::int64_t bytes) {
    wchar_t text[256] = {};
    StrFormatByteSize(bytes, text, 256);
    return text;
}

}  // namespace

const CMessageTable& CAutoCheckDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CAutoCheckDlg>(&CBmpBkDlg::MessageTable())
            .Command(ID_CHECK_DECODER_REPAIR, &CAutoCheckDlg::OnBtnDecoderRepair)
            .Command(ID_CHECK_FONT_REPAIR, &CAutoCheckDlg::OnBtnXFontRepair)
            .Command(ID_CHECK_MEDIA_PLAYER_HELP, &CAutoCheckDlg::OnBtnAudioComRepair)
            .Command(ID_CHECK_RUN_NOW, &CAutoCheckDlg::OnBtnRunNow)
            .Command(IDC_CHECK_NO_PROMPT, &CAutoCheckDlg::OnChkNoPrompt)
            .Message(WM_AUTOCHECK_CHECKS_READ, &CAutoCheckDlg::OnChecksRead)
            .Message(WM_USER_PACK_DL_PROGRESS, &CAutoCheckDlg::OnPackDownloadProgress)
            .Message(WM_USER_PACK_DL_DONE, &CAutoCheckDlg::OnPackDownloaded)
            .Message(WM_USER_PACK_FAILED, &CAutoCheckDlg::OnPackFailed)
            .Message(WM_USER_PACK_CONFIG_READY, &CAutoCheckDlg::OnPackConfigReady)
            .Message(WM_USER_CODEC_REGISTERED, &CAutoCheckDlg::OnCodecRegistered)
            .Message(WM_USER_PACK_ABORT, &CAutoCheckDlg::OnPackAbort)
            .Message(WM_USER_PACK_OUTDATED, &CAutoCheckDlg::OnPackOutdated)
            .Message(WM_USER_FONT_PACK_READY, &CAutoCheckDlg::OnFontPackReady)
            .Message(WM_AUTOCHECK_STEP_ENDED, &CAutoCheckDlg::OnRepairStepEnded)
            .Build();
    return table;
}

CAutoCheckDlg::CAutoCheckDlg(CWnd* parent)
    : CBmpBkDlg(IDD_AUTO_CHECK, parent), m_run(std::make_shared<SelfCheckRun>()) {
    m_run->programFolder = GetModuleDir();
    m_run->packFolder = GetPackFolder();
    const CString base = GetServiceBase(ServiceServer::ConfigWeb);
    if (base.GetLength() > 0) m_run->configBase = base + L"/config/";
    m_run->installed = [](int kind) {
        UserSettings* settings = UserSettings::Instance();
        return kind == PACK_DECODER ? settings->GetDowmCodecDlgShow() != 0 : settings->GetXFontShow() != 0;
    };
    m_run->registrar = ProgramFormatsDecode;
}

INT_PTR CAutoCheckDlg::ShowModal(bool openedFromMenu) {
    CAutoCheckDlg* dialog = Instance();
    dialog->SetOpenedFromMenu(openedFromMenu);
    const INT_PTR result = dialog->DoModal();
    Release();
    return result;
}

CAutoCheckDlg::~CAutoCheckDlg() {
    StopThreads();
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CAutoCheckDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

const CLrcColorStatic& CAutoCheckDlg::Status(int id) const {
    for (int i = 0; i < 5; ++i) {
        if (kStatusIds[i] == id) return m_statuses[i];
    }
    return m_statuses[0];
}

BOOL CAutoCheckDlg::OnInitDialog() {
    // Bound before the skinned base wraps the dialog's statics, so these keep their own look.
    for (int i = 0; i < 5; ++i) (void)m_statuses[i].SubclassDlgItem(kStatusIds[i], this);
    for (int i = 0; i < 5; ++i) (void)m_pictures[i].SubclassDlgItem(IDC_CHECK_DECODER_DOT + i, this);
    m_flashLink = std::make_unique<CStaticLink>(UrlConfig::Global().FlashPlug.GetString());
    (void)m_flashLink->SubclassDlgItem(IDC_CHECK_FLASH_LINK, this);

    const CString skinIni = GetSkinFolder() + L"/MainDlgRes/AutoCheck.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinIni);
    for (int i = 0; i < 4; ++i) m_pictures[i].SetBitmapPath(GetSkinFolder() + L"/MainDlgRes/dot.bmp");
    m_pictures[4].SetBitmapPath(GetSkinFolder() + L"/MainDlgRes/test_speed.bmp");

    AddButton(ID_CHECK_DECODER_REPAIR, L"BT_DECODERREPAIR", L"");
    AddButton(ID_CHECK_FONT_REPAIR, L"BT_XFONTREPAIR", L"");
    AddButton(ID_CHECK_MEDIA_PLAYER_HELP, L"BT_AUDIOCOMREPAIR", L"");
    AddButton(ID_CHECK_RUN_NOW, L"BT_LOGIN_QOVI", L"");
    CreateButtons(this, skinIni);
    for (int i = 0; i < 5; ++i) AddLayout(skinIni, kStatusSections[i], &m_statuses[i], FALSE);
    for (int i = 0; i < 5; ++i) AddLayout(skinIni, kPictureSections[i], &m_pictures[i], FALSE);
    AddLayout(skinIni, L"FlashPlugLink", m_flashLink.get(), FALSE);
    AddLayout(skinIni, L"CHISAUTOCHECK", CWnd::FromHandle(::GetDlgItem(m_hWnd, IDC_CHECK_NO_PROMPT)), FALSE);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    LOGFONTW font{};
    font.lfHeight = 13;
    font.lfWeight = 500;
    wcscpy(font.lfFaceName, L"宋体");
    m_statuses[0].SetTextFont(&font);
    m_statuses[0].SetTextColor(kTitleInk);
    for (int i = 1; i < 5; ++i) m_statuses[i].SetTextColor(kStatusInk);

    // Always on top, centred on the desktop, with rounded corners.
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    SetWindowPos(&CWnd::wndTopMost, desktop.left + (desktop.Width() - kWidth) / 2,
                 desktop.top + (desktop.Height() - kHeight) / 2, kWidth, kHeight, SWP_NOACTIVATE);
    ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 5, 5), TRUE);

    SetStatusText(IDC_CHECK_OVERALL, L"欢迎, 正在体检...", kTitleInk);
    // The decoder repair starts by itself when the checks find the decoder missing, never from a button.
    ShowButton(ID_CHECK_DECODER_REPAIR, SW_HIDE);
    UserSettings* settings = UserSettings::Instance();
    if (!m_fromMenu) {
        SetButtonText(ID_CHECK_RUN_NOW, L"立即运行");
        ShowButton(ID_CHECK_RUN_NOW, SW_SHOW);
    } else {
        if (settings->GetAUTOCHECK() != 0) ::ShowWindow(::GetDlgItem(m_hWnd, IDC_CHECK_NO_PROMPT), SW_HIDE);
        ShowButton(ID_CHECK_RUN_NOW, SW_HIDE);
    }
    CheckDlgButton(IDC_CHECK_NO_PROMPT, settings->GetAUTOCHECK() != 0 ? BST_CHECKED : BST_UNCHECKED);

    // The run thread only reads the flags; the checks themselves change controls, so they run here.
    const HWND dialog = m_hWnd;
    StartThread(
        [dialog] {
            UserSettings* s = UserSettings::Instance();
            const WPARAM flags =
                (s->GetDowmCodecDlgShow() != 0 ? 1u : 0u) | (s->GetFlashFlugShow() != 0 ? 2u : 0u) |
                (s->GetMediaPlayerShow() != 0 ? 4u : 0u) | (s->GetXFontShow() != 0 ? 8u : 0u);
            ::PostMessage(dialog, WM_AUTOCHECK_CHECKS_READ, flags, 0);
        },
        false);
    return TRUE;
}

LRESULT CAutoCheckDlg::OnChecksRead(WPARAM flags, LPARAM) {
    RunChecks((flags & 1u) != 0, (flags & 2u) != 0, (flags & 4u) != 0, (flags & 8u) != 0);
    SetStatusText(IDC_CHECK_OVERALL, L"QOVI体检已完成", kTitleInk);
    return 0;
}

void CAutoCheckDlg::RunChecks(int decoder, int flash, int mediaPlayer, int font) {
    if (decoder != 0) {
        m_decoderInstalled = true;
        SetButtonText(ID_CHECK_DECODER_REPAIR, L"已安装");
        SetStatusText(IDC_CHECK_DECODER, L"检测到解码器已安装", kStatusInk);
    } else {
        m_decoderInstalled = false;
        SetStatusText(IDC_CHECK_DECODER, LoadResString(1030), kMissingInk);
        SetButtonText(ID_CHECK_DECODER_REPAIR, L"修复");
        OnBtnDecoderRepair();
    }
    // No download page can bring a Flash plug-in here, so the row says so and offers no link.
    m_flashLink->ShowWindow(SW_HIDE);
    if (flash != 0) {
        SetStatusText(IDC_CHECK_FLASH, L"检测到Flash插件已安装", kStatusInk);
    } else {
        SetStatusText(IDC_CHECK_FLASH, kFlashUnavailable, kStatusInk);
    }
    if (mediaPlayer != 0) {
        SetButtonText(ID_CHECK_MEDIA_PLAYER_HELP, L"已安装");
        SetStatusText(IDC_CHECK_MEDIA_PLAYER, L"检测到MediaPlayer已安装", kStatusInk);
    } else {
        // The media player is the program's own decoders: the installation steps of another system's
        // player would not help, so the button goes.
        ShowButton(ID_CHECK_MEDIA_PLAYER_HELP, SW_HIDE);
        SetStatusText(IDC_CHECK_MEDIA_PLAYER, kDecodersIncomplete, kMissingInk);
    }
    if (font != 0) {
        m_fontInstalled = true;
        SetButtonText(ID_CHECK_FONT_REPAIR, L"已安装");
        SetStatusText(IDC_CHECK_FONT, L"检测到华文楷体字体已安装", kStatusInk);
    } else {
        m_fontInstalled = false;
        SetStatusText(IDC_CHECK_FONT, LoadResString(1031), kMissingInk);
        SetButtonText(ID_CHECK_FONT_REPAIR, L"修复");
    }
}

void CAutoCheckDlg::SetStatusText(int id, const CString& text, COLORREF colour) {
    for (int i = 0; i < 5; ++i) {
        if (kStatusIds[i] != id) continue;
        m_statuses[i].SetTextColor(colour);
        m_statuses[i].SetWindowText(text);
        return;
    }
    ::SetWindowText(::GetDlgItem(m_hWnd, id), text);
}

void CAutoCheckDlg::SetButtonText(int id, const CString& text) {
    if (CSkinButton* button = GetButton(id)) {
        button->SetWindowText(text);
        button->Invalidate(FALSE);
    }
}

void CAutoCheckDlg::OnBtnDecoderRepair() {
    StartRepair(PACK_DECODER);
}

void CAutoCheckDlg::OnBtnXFontRepair() {
    StartRepair(PACK_FONT);
}

void CAutoCheckDlg::StartRepair(int kind) {
    const bool font = kind == PACK_FONT;
    if ((font ? m_fontInstalled : m_decoderInstalled) ||
        (font ? m_fontRepairStarted : m_decoderRepairStarted))
        return;
    std::shared_ptr<AutoCheckTask>& task = font ? m_fontTask : m_decoderTask;
    if (!task) {
        task = std::make_shared<AutoCheckTask>();
        InitPackTask(*task, kind, font ? kFontPackName : kDecoderPackName);
    }
    ::ShowWindow(::GetDlgItem(m_hWnd, font ? IDC_CHECK_FONT : IDC_CHECK_DECODER), SW_HIDE);
    // The empty bar takes the status text's place at once, so the row never stands blank.
    m_bars[kind] = Bar{};
    m_bars[kind].visible = true;
    SetButtonText(font ? ID_CHECK_FONT_REPAIR : ID_CHECK_DECODER_REPAIR, L"修复中");
    (font ? m_fontRepairStarted : m_decoderRepairStarted) = true;
    // Without the service's configuration folder there is nothing to download the pack from.
    if (m_run->configBase.IsEmpty()) {
        FailRepair(kind, kNoServiceForRepair);
        return;
    }
    DrawBar(kind);
    std::shared_ptr<SelfCheckRun> run = m_run;
    std::shared_ptr<AutoCheckTask> step = task;
    StartRepairStep(kind, [run, step] { RunPackConfigStep(*step, *run); });
}

void CAutoCheckDlg::InitPackTask(AutoCheckTask& task, int kind, const wchar_t* packName) {
    task.packPath = m_run->packFolder + L"/" + packName;
    task.dialog = m_hWnd;
    task.kind = kind;
    const int status = kind == PACK_DECODER ? IDC_CHECK_DECODER
                       : kind == PACK_FONT  ? IDC_CHECK_FONT
                       : kind == PACK_FLASH ? IDC_CHECK_FLASH
                                            : IDC_CHECK_MEDIA_PLAYER;
    CRect rect;
    ::GetWindowRect(::GetDlgItem(m_hWnd, status), &rect);
    POINT origin{rect.left, rect.top};
    ::ScreenToClient(m_hWnd, &origin);
    task.barOrigin = origin;
    task.drawOrigin = origin;
}

void CAutoCheckDlg::OnBtnAudioComRepair() {
    CMedPlMsgDlg notice(this);
    (void)notice.DoModal();
}

void CAutoCheckDlg::OnBtnRunNow() {
    m_run->stop = true;
    OnOK();
}

void CAutoCheckDlg::OnChkNoPrompt() {
    UserSettings::Instance()->SetAUTOCHECK(IsDlgButtonChecked(IDC_CHECK_NO_PROMPT) == BST_CHECKED ? 1 : 0);
}

void CAutoCheckDlg::OnClose() {
    m_run->stop = true;
    CBmpBkDlg::OnClose();
}

void CAutoCheckDlg::OnSysCommand(UINT id, LPARAM lParam) {
    CBmpBkDlg::OnSysCommand(id, lParam);
    const UINT command = id & 0xFFF0;
    if (command == SC_MINIMIZE) {
        CSkinDialog::ShowWindow(SW_MINIMIZE);
    } else if (command == SC_SIZE || command == SC_MOVE || command == SC_RESTORE) {
        for (int status : {IDC_CHECK_DECODER, IDC_CHECK_MEDIA_PLAYER, IDC_CHECK_FLASH, IDC_CHECK_FONT})
            ::InvalidateRect(::GetDlgItem(m_hWnd, status), nullptr, FALSE);
    }
}

std::shared_ptr<AutoCheckTask> CAutoCheckDlg::TaskOf(WPARAM kind) const {
    return kind == PACK_FONT ? m_fontTask : kind == PACK_DECODER ? m_decoderTask : nullptr;
}

LRESULT CAutoCheckDlg::OnPackConfigReady(WPARAM kind, LPARAM) {
    NoteResult(kind);
    if (std::shared_ptr<AutoCheckTask> task = TaskOf(kind)) StartPackDownload(*task);
    return 0;
}

LRESULT CAutoCheckDlg::OnPackOutdated(WPARAM kind, LPARAM) {
    NoteResult(kind);
    if (std::shared_ptr<AutoCheckTask> task = TaskOf(kind)) StartPackDownload(*task);
    return 0;
}

void CAutoCheckDlg::StartPackDownload(AutoCheckTask& task) {
    if (task.fileSize == 0 && task.updateUrl.IsEmpty()) {
        FailRepair(task.kind, FailureText(PACK_FAIL_EMPTY));
        return;
    }
    if (FileExists(task.packPath) && !FileExists(PackSideFile(task.packPath))) {
        StartUnpack(task);
        return;
    }
    std::shared_ptr<SelfCheckRun> run = m_run;
    std::shared_ptr<AutoCheckTask> step = TaskOf(task.kind);
    StartRepairStep(task.kind, [run, step] {
        ::PostMessage(step->dialog, WM_USER_PACK_DL_STARTED, 0, 0);
        (void)DownloadPackResumable(*step, *run);
    });
}

void CAutoCheckDlg::StartUnpack(AutoCheckTask& task) {
    Bar& bar = m_bars[task.kind];
    bar.percent = 0;
    bar.width = 0;
    bar.visible = true;
    SetUnpackCaption(task.kind);
    DrawBar(task.kind);
    std::shared_ptr<SelfCheckRun> run = m_run;
    std::shared_ptr<AutoCheckTask> step = TaskOf(task.kind);
    const UnpackLimits limits = m_unpackLimits;
    StartRepairStep(task.kind, [run, step, limits] { RunUnpackStep(*step, *run, limits); });
}

void CAutoCheckDlg::SetUnpackCaption(int kind) {
    m_bars[kind].caption = kind == PACK_FONT ? L"解压X字体压缩包中..." : L"解压解码器压缩包中...";
}

LRESULT CAutoCheckDlg::OnPackDownloadProgress(WPARAM kind, LPARAM total) {
    const std::shared_ptr<AutoCheckTask> task = TaskOf(kind);
    if (!task || total <= 0) return 0;
    const std::int64_t bytes = task->bytesDownloaded.load();
    Bar& bar = m_bars[kind];
    bar.percent = static_cast<int>(bytes * 100 / total);
    CString caption;
    caption.Format(kind == PACK_FONT ? L"字体下载进度 ：%s / %s" : L"解码器下载进度 ：%s / %s",
                   ByteSize(bytes).GetString(), ByteSize(total).GetString());
    bar.caption = caption;
    bar.width = static_cast<int>(static_cast<double>(bytes) * (static_cast<double>(kBarWidth) / total));
    DrawBar(static_cast<int>(kind));
    return 0;
}

LRESULT CAutoCheckDlg::OnPackDownloaded(WPARAM kind, LPARAM) {
    NoteResult(kind);
    const std::shared_ptr<AutoCheckTask> task = TaskOf(kind);
    if (!task) return 0;
    if (!FileExists(task->packPath)) {
        WriteCodecRegLog(m_run->programFolder, L"strFileSavePath == " + task->packPath + L" 错误");
        FailRepair(task->kind, FailureText(PACK_FAIL_READ));
        return 0;
    }
    StartUnpack(*task);
    return 0;
}

LRESULT CAutoCheckDlg::OnPackFailed(WPARAM kind, LPARAM code) {
    NoteResult(kind);
    LOG_AT(LOG_ERROR, "A component repair failed (code %d).", static_cast<int>(code));
    if (kind == PACK_DECODER || kind == PACK_FONT) FailRepair(static_cast<int>(kind), FailureText(code));
    return 0;
}

LRESULT CAutoCheckDlg::OnPackAbort(WPARAM kind, LPARAM) {
    NoteResult(kind);
    if (kind == PACK_DECODER || kind == PACK_FONT) FailRepair(static_cast<int>(kind), kPackNotInstalled);
    return 0;
}

LRESULT CAutoCheckDlg::OnCodecRegistered(WPARAM kind, LPARAM payload) {
    const std::unique_ptr<CodecRegistered> done = ui::AdoptPayload<CodecRegistered>(payload);
    if (!done || kind != PACK_DECODER) return 0;
    Bar& bar = m_bars[PACK_DECODER];
    if (!done->registered) bar.registrationFailed = true;
    bar.width = done->percent * kBarWidth / 100;
    bar.captionLeft = 0;
    bar.caption = L"注册文件:" + done->file;
    if (bar.width < kBarWidth) {
        DrawBar(PACK_DECODER);
        return 0;
    }
    // Only the last file ends the step; a file that could not be registered fails the repair.
    NoteResult(kind);
    if (bar.registrationFailed) {
        FailRepair(PACK_DECODER, kCodecsNotRegistered);
        return 0;
    }
    Finish(PACK_DECODER);
    return 0;
}

LRESULT CAutoCheckDlg::OnFontPackReady(WPARAM kind, LPARAM) {
    if (kind != PACK_FONT) return 0;
    NoteResult(kind);
    // Installing tells every top-level window, so it runs here rather than on the unpack thread.
    if (!InstallXFont(m_run->programFolder)) {
        FailRepair(PACK_FONT, kFontNotInstalled);
        return 0;
    }
    Finish(PACK_FONT);
    return 0;
}

void CAutoCheckDlg::NoteResult(WPARAM kind) {
    if (kind == PACK_DECODER || kind == PACK_FONT) ++m_results[kind];
}

bool CAutoCheckDlg::RepairRunning(int kind) const {
    const bool started = kind == PACK_FONT ? m_fontRepairStarted : m_decoderRepairStarted;
    const bool installed = kind == PACK_FONT ? m_fontInstalled : m_decoderInstalled;
    return started && !installed && !m_bars[kind].failed;
}

LRESULT CAutoCheckDlg::OnRepairStepEnded(WPARAM kind, LPARAM resultsBefore) {
    if (kind != PACK_DECODER && kind != PACK_FONT) return 0;
    // A closing dialog stopped the step itself.
    if (m_run->stop.load()) return 0;
    // The step's own messages were posted before this one, so they have all arrived.
    if (m_results[kind] == resultsBefore && RepairRunning(static_cast<int>(kind)))
        FailRepair(static_cast<int>(kind), kRepairUnfinished);
    return 0;
}

void CAutoCheckDlg::FailRepair(int kind, const CString& text) {
    const bool font = kind == PACK_FONT;
    Bar& bar = m_bars[kind];
    bar.failed = true;
    bar.visible = false;
    // The status text comes back in place of the bar, with the reason.
    const int status = font ? IDC_CHECK_FONT : IDC_CHECK_DECODER;
    SetStatusText(status, text, kMissingInk);
    ::ShowWindow(::GetDlgItem(m_hWnd, status), SW_SHOW);
    if (const std::shared_ptr<AutoCheckTask> task = TaskOf(kind)) {
        const RECT area{task->drawOrigin.x, task->drawOrigin.y, task->drawOrigin.x + kBarWidth,
                        task->drawOrigin.y + kBarHeight};
        ::InvalidateRect(m_hWnd, &area, TRUE);
    }
    // The font is repaired from its button, which offers it again; the decoder's repair starts by itself.
    if (font) {
        m_fontRepairStarted = false;
        SetButtonText(ID_CHECK_FONT_REPAIR, L"修复");
    } else {
        m_decoderRepairStarted = false;
        SetButtonText(ID_CHECK_DECODER_REPAIR, L"修复");
    }
}

void CAutoCheckDlg::Finish(int kind) {
    const bool font = kind == PACK_FONT;
    const CString text = font ? L"华文楷体字体已安装" : L"解码器已安装";
    (font ? m_fontInstalled : m_decoderInstalled) = true;
    Bar& bar = m_bars[kind];
    bar.finished = true;
    bar.percent = 0;
    bar.width = kBarWidth;
    bar.captionLeft = 93;
    // The full bar stays where the status text was, and says what the text says.
    bar.caption = text;
    DrawBar(kind);
    SetStatusText(font ? IDC_CHECK_FONT : IDC_CHECK_DECODER, text, kStatusInk);
    SetButtonText(font ? ID_CHECK_FONT_REPAIR : ID_CHECK_DECODER_REPAIR, L"已安装");
    if (font) {
        UserSettings::Instance()->SetXFontShow(1);
    } else {
        UserSettings::Instance()->SetDowmCodecDlgShow(1);
    }
}

void CAutoCheckDlg::DrawBar(int kind) {
    if (m_hWnd == nullptr) return;
    CClientDC dc(this);
    PaintBar(&dc, kind);
}

void CAutoCheckDlg::PaintBar(CDC* dc, int kind) {
    const Bar& bar = m_bars[kind];
    const std::shared_ptr<AutoCheckTask> task = TaskOf(kind);
    if (!bar.visible || !task) return;
    const HDC target = dc->GetSafeHdc();
    const HDC image = ::CreateCompatibleDC(target);
    const HBITMAP canvas = ::CreateCompatibleBitmap(target, kBarWidth, kBarHeight);
    const HGDIOBJ oldCanvas = ::SelectObject(image, canvas);
    // The caption below the strip stands on the dialog's own surface.
    const COLORREF surface = GetSurfaceColour() != CLR_INVALID ? GetSurfaceColour() : kSurface;
    gdi::FillSolidRect(image, RECT{0, 0, kBarWidth, kBarHeight}, surface);

    const HDC picture = ::CreateCompatibleDC(target);
    const auto stretch = [&](int id, int width) {
        const auto bitmap =
            reinterpret_cast<HBITMAP>(::LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, 0));
        if (bitmap == nullptr || width <= 0) {
            if (bitmap != nullptr) ::DeleteObject(bitmap);
            return;
        }
        const HGDIOBJ old = ::SelectObject(picture, bitmap);
        ::StretchBlt(image, 0, 0, width, kBarStripHeight, picture, 0, 0, width, kBarPictureRows, SRCCOPY);
        ::SelectObject(picture, old);
        ::DeleteObject(bitmap);
    };
    if (bar.finished) {
        stretch(IDB_CHECK_BAR_FULL, kBarWidth);
    } else {
        stretch(IDB_CHECK_BAR_EMPTY, kBarWidth);
        stretch(IDB_CHECK_BAR_FILLED, std::min(bar.width, static_cast<int>(kBarWidth)));
    }
    ::DeleteDC(picture);

    ::SetBkMode(image, TRANSPARENT);
    ::SetTextColor(image, kStatusInk);
    const HGDIOBJ oldFont = ::SelectObject(image, GetInterfaceGdiFont());
    RECT captionRect{bar.captionLeft, kBarStripHeight, bar.captionLeft + kBarWidth, kBarHeight};
    ::DrawTextW(image, bar.caption.GetString(), -1, &captionRect,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (bar.percent != 0) {
        CString percent;
        percent.Format(L"%d%%", bar.percent);
        RECT percentRect{kBarWidth / 2, kBarStripHeight, kBarWidth, kBarHeight};
        ::DrawTextW(image, percent.GetString(), -1, &percentRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    ::SelectObject(image, oldFont);
    ::BitBlt(target, task->drawOrigin.x, task->drawOrigin.y, kBarWidth, kBarHeight, image, 0, 0, SRCCOPY);
    ::SelectObject(image, oldCanvas);
    ::DeleteObject(canvas);
    ::DeleteDC(image);
}

void CAutoCheckDlg::OnPaint() {
    CBmpBkDlg::OnPaint();
    // The bars are not controls: a dialog that was covered draws them again.
    CClientDC dc(this);
    PaintBar(&dc, PACK_DECODER);
    PaintBar(&dc, PACK_FONT);
}

void CAutoCheckDlg::StartThread(std::function<void()> work, bool repair) {
    m_threads.emplace_back(std::move(work));
    if (repair) ++m_repairThreads;
}

void CAutoCheckDlg::StartRepairStep(int kind, std::function<void()> work) {
    const HWND dialog = m_hWnd;
    const LPARAM before = m_results[kind];
    StartThread(
        [dialog, kind, before, work = std::move(work)] {
            work();
            ::PostMessage(dialog, WM_AUTOCHECK_STEP_ENDED, static_cast<WPARAM>(kind), before);
        },
        true);
}

void CAutoCheckDlg::StopThreads() {
    m_run->stop = true;
    for (std::thread& thread : m_threads) {
        if (thread.joinable()) thread.join();
    }
    m_threads.clear();
}

BOOL CAutoCheckDlg::DestroyWindow() {
    StopThreads();
    m_decoderTask.reset();
    m_fontTask.reset();
    return CBmpBkDlg::DestroyWindow();
}
