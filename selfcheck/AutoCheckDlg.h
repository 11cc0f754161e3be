// CAutoCheckDlg (template 430): the self-check. It shows whether the four components the program relies on
// are present (the video decoder pack, the font "华文楷体", the Flash plug-in, the media player component),
// repairs the decoder by itself when it is missing and offers the font repair on a button. There is no Flash
// plug-in on this system and nothing can install one, and the media player stands for the program's own
// decoders, which only a new installation of the program brings back: those two rows say so plainly. It runs
// modally at start (when a component it can repair is missing and the user did not turn the prompt off) and
// from the main window's menu.
//
// A repair is a chain of steps on worker threads (configuration, download, unpack and registration, see
// PackDownload.h and PackInstall.h). Threads never touch a control: they post step messages and the UI
// thread sets the texts and draws the progress bar, also when the dialog is painted again. Every repair ends
// in its row with a result: the finished bar, or the reason it failed in red (no service configured, a step
// that failed, or a step that ended without passing the repair on). Closing the dialog sets the run's stop
// flag, which also cancels a transfer in progress, and waits for every thread. UI thread.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "core/Singleton.h"
#include "selfcheck/AutoCheckTask.h"
#include "selfcheck/PackInstall.h"
#include "skin/BitmapStatic.h"
#include "skin/BmpBkDlg.h"
#include "skin/LrcColorStatic.h"
#include "skin/StaticLink.h"

constexpr UINT IDD_AUTO_CHECK = 430;
constexpr int IDC_CHECK_OVERALL = 1599;
constexpr int IDC_CHECK_MEDIA_PLAYER = 1600;
constexpr int IDC_CHECK_FONT = 1601;
constexpr int IDC_CHECK_DECODER = 1602;
constexpr int IDC_CHECK_FLASH = 1603;
constexpr int IDC_CHECK_DECODER_DOT = 1584;
constexpr int IDC_CHECK_FONT_DOT = 1585;
constexpr int IDC_CHECK_FLASH_DOT = 1586;
constexpr int IDC_CHECK_MEDIA_PLAYER_DOT = 1587;
constexpr int IDC_CHECK_PICTURE = 1588;
constexpr int IDC_CHECK_FLASH_LINK = 1589;
constexpr int IDC_CHECK_NO_PROMPT = 1516;
constexpr int ID_CHECK_MEDIA_PLAYER_HELP = 65377;
constexpr int ID_CHECK_DECODER_REPAIR = 65378;
constexpr int ID_CHECK_FONT_REPAIR = 65379;
constexpr int ID_CHECK_RUN_NOW = 65380;

// The bitmaps of the progress bar: empty, filled, and the finished bar.
constexpr int IDB_CHECK_BAR_EMPTY = 423;
constexpr int IDB_CHECK_BAR_FILLED = 424;
constexpr int IDB_CHECK_BAR_FULL = 429;

class CAutoCheckDlg : public CBmpBkDlg, public Singleton<CAutoCheckDlg> {
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 300;
    static constexpr int kBarWidth = 374;
    static constexpr int kBarHeight = 30;

    explicit CAutoCheckDlg(CWnd* parent = nullptr);
    ~CAutoCheckDlg() override;

    // Creates the single instance, runs it modally and releases it: the check at start (openedFromMenu
    // false) and the main window's menu command. Returns the dialog's result.
    static INT_PTR ShowModal(bool openedFromMenu);

    // Before DoModal: whether the main window exists (opened from its menu) or not (the check at start).
    void SetOpenedFromMenu(bool fromMenu) { m_fromMenu = fromMenu; }
    // Before DoModal: the run's folders, configuration address and registrar (tests point them elsewhere).
    SelfCheckRun& Run() { return *m_run; }
    void SetUnpackLimits(const UnpackLimits& limits) { m_unpackLimits = limits; }

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    // For the tests and the renders.
    const CLrcColorStatic& Status(int id) const;
    bool DecoderInstalled() const { return m_decoderInstalled; }
    bool FontInstalled() const { return m_fontInstalled; }
    bool DecoderRepairStarted() const { return m_decoderRepairStarted; }
    bool FontRepairStarted() const { return m_fontRepairStarted; }
    // The repair of a kind ended in a failure shown in its row.
    bool RepairFailed(int kind) const { return m_bars[kind].failed; }
    // Every repair thread started so far (the run thread not counted).
    int RepairThreadsStarted() const { return m_repairThreads; }
    // The bar of a kind as last drawn: its filled width and percentage.
    int BarWidth(int kind) const { return m_bars[kind].width; }
    int BarPercent(int kind) const { return m_bars[kind].percent; }
    bool BarFinished(int kind) const { return m_bars[kind].finished; }
    const CString& BarCaption(int kind) const { return m_bars[kind].caption; }
    std::shared_ptr<AutoCheckTask> Task(int kind) const {
        return kind == PACK_FONT ? m_fontTask : m_decoderTask;
    }

    void SetStatusText(int id, const CString& text, COLORREF colour);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    void OnClose() override;
    void OnSysCommand(UINT id, LPARAM lParam) override;

private:
    struct Bar {
        bool visible = false;
        bool finished = false;
        bool failed = false;
        bool registrationFailed = false;
        int width = 0;
        int percent = 0;
        int captionLeft = 93;
        CString caption;
    };

    void OnBtnDecoderRepair();
    void OnBtnXFontRepair();
    void OnBtnAudioComRepair();
    void OnBtnRunNow();
    void OnChkNoPrompt();
    LRESULT OnChecksRead(WPARAM flags, LPARAM);
    LRESULT OnPackDownloadProgress(WPARAM kind, LPARAM total);
    LRESULT OnPackDownloaded(WPARAM kind, LPARAM);
    LRESULT OnPackFailed(WPARAM, LPARAM code);
    LRESULT OnPackConfigReady(WPARAM kind, LPARAM);
    LRESULT OnCodecRegistered(WPARAM kind, LPARAM file);
    LRESULT OnPackAbort(WPARAM, LPARAM);
    LRESULT OnPackOutdated(WPARAM kind, LPARAM);
    LRESULT OnFontPackReady(WPARAM kind, LPARAM);
    LRESULT OnRepairStepEnded(WPARAM kind, LPARAM resultsBefore);

    void RunChecks(int decoder, int flash, int mediaPlayer, int font);
    void StartRepair(int kind);
    void InitPackTask(AutoCheckTask& task, int kind, const wchar_t* packName);
    void StartPackDownload(AutoCheckTask& task);
    void StartUnpack(AutoCheckTask& task);
    void SetUnpackCaption(int kind);
    void DrawBar(int kind);
    void PaintBar(CDC* dc, int kind);
    void Finish(int kind);
    // Ends the repair of a kind with text in red where its row shows; the font's button offers it again.
    void FailRepair(int kind, const CString& text);
    bool RepairRunning(int kind) const;
    // Counts a step message that carries a repair on or ends it.
    void NoteResult(WPARAM kind);
    // Starts a worker; the dialog waits for every one when it closes.
    void StartThread(std::function<void()> work, bool repair);
    // Starts a step of a repair; when the step ends without having posted a result, the repair fails.
    void StartRepairStep(int kind, std::function<void()> work);
    void StopThreads();
    std::shared_ptr<AutoCheckTask> TaskOf(WPARAM kind) const;
    void SetButtonText(int id, const CString& text);

    std::shared_ptr<SelfCheckRun> m_run;
    std::shared_ptr<AutoCheckTask> m_decoderTask;
    std::shared_ptr<AutoCheckTask> m_fontTask;
    std::vector<std::thread> m_threads;
    int m_repairThreads = 0;
    UnpackLimits m_unpackLimits;
    bool m_fromMenu = false;
    bool m_decoderInstalled = false;
    bool m_fontInstalled = false;
    bool m_decoderRepairStarted = false;
    bool m_fontRepairStarted = false;
    Bar m_bars[2];
    // Per kind, the step messages so far that carried a repair on or ended it; never reset, so that a step
    // of an earlier repair that ends late is not taken for one of the repair running now.
    int m_results[2] = {0, 0};

    CLrcColorStatic m_statuses[5];  // 1599, 1600, 1603, 1601, 1602
    std::unique_ptr<CStaticLink> m_flashLink;
    CBitmapStatic m_pictures[5];  // 1584 to 1588
};
