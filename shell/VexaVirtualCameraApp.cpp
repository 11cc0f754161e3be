#include "shell/VexaVirtualCameraApp.h"

#include <cstdio>
#include <string>

#include "audio/CInitModules.h"
#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/RegistryFunctions.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "coreui/InterfaceFont.h"
#include "effects/MediaConverter.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/SoundParts.h"
#include "online/UrlConfig.h"
#include "platform/base/Format.h"
#include "platform/base/PlatformLog.h"
#include "platform/gdiplus/Startup.h"
#include "platform/media/FfmpegLog.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Process.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/Sync.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/X11GlobalKeys.h"
#include "selfcheck/AutoCheckDlg.h"
#include "shell/CaptureRegistrar.h"
#include "shell/MainWindowSeam.h"
#include "shell/PendingInstaller.h"
#include "shell/Prerequisites.h"
#include "shell/ProcessKiller.h"
#include "shell/ServiceAddress.h"
#include "shell/SingleInstance.h"
#include "shell/StartFlags.h"
#include "skin/MessageBoxEx.h"

namespace {

// The executable's file name without its extension: the application name, which the main window also sets
// as its property so that a second start finds it.
CString ApplicationName() {
    const CString path = sys::GetExecutablePath();
    CString name = path.Mid(path.ReverseFind(L'/') + 1);
    const int dot = name.ReverseFind(L'.');
    if (dot > 0) name = name.Left(dot);
    return name;
}

// A component is missing: the self-check shows it and repairs what it can; the program then goes on however
// the dialog ended. Without a display nobody could answer the dialog, so the program goes on at once.
void RunSelfCheckDialog(bool onDisplay) {
    if (!onDisplay) {
        LOG_AT(LOG_WARNING, "A component is missing; without a display the self-check is not shown.");
        return;
    }
    (void)CAutoCheckDlg::ShowModal(false);
}

// Tells the console when the run is silent, and why: the sound module is missing, no sound server answers,
// or the server has nowhere to play. The module keeps running either way.
void SaySoundState() {
    IPartAudio* audio = partAudio.load();
    const char* lack = nullptr;
    if (audio == nullptr) {
        lack = "the sound module is missing or did not start";
    } else {
        DeviceList* playback = nullptr;
        DeviceList* capture = nullptr;
        const bool noPlayback =
            audio->GetPlaybackDevices(&playback) != 0 || playback == nullptr || playback->count == 0;
        const bool noCapture =
            audio->GetCaptureDevices(&capture) != 0 || capture == nullptr || capture->count == 0;
        // A server always lists at least the monitor of a playback device: nothing at all means no server.
        if (noPlayback && noCapture) {
            lack = "no sound server answers";
        } else if (noPlayback) {
            lack = "the sound server has no playback device";
        }
    }
    if (lack == nullptr) return;
    LOG_AT(LOG_WARNING, "Sound is silent: %s.", lack);
    std::printf(
        "VexaVirtualCamera: %s: sound is silent (songs, effects and the microphone are not heard); "
        "frames still go to the virtual camera\n",
        lack);
}

// A start that gives way tells the user in a box on the display what became of it (the console may be
// nobody's: a browser starts the program to hand it a song). Without a display the box is said on the
// console instead. The display is opened for the box alone and closed after it.
void SayOnScreen(const CString& text) {
    std::string failure;
    const ui::DisplayChoice display = ui::InstallDisplayBackend(&failure);
    (void)CMessageBoxEx::Show(nullptr, text, LoadResString(637), MB_OK | MB_ICONWARNING);
    (void)display;
    ui::CloseDisplayBackend();
}

}  // namespace

CVexaVirtualCameraApp::CVexaVirtualCameraApp(const CString& commandLine)
    : CWinApp(nullptr), m_lpCmdLine(commandLine) {
    m_pszAppName = ApplicationName();
    m_versionText.Format(L"%u.%u.%u.%u", product::kVersionNumbers[0], product::kVersionNumbers[1],
                         product::kVersionNumbers[2], product::kVersionNumbers[3]);
}

CVexaVirtualCameraApp::~CVexaVirtualCameraApp() = default;

BOOL CVexaVirtualCameraApp::InitInstance() {
    // The main window's template names this class, so the running copy can be found by it.
    RegisterDialogClassAs(product::kName);

    const StartSwitches switches = ParseStartSwitches(m_lpCmdLine);
    ApplyStartSwitches(switches);

    const CString binFolder = GetModuleDir();
    CProcessKiller& killer = CProcessKiller::Global();
    killer.Load(binFolder);

    CMiniDump::Install(this);

    CLogger* logger = CLogger::Instance();
    logger->SetSinks(LOG_SINK_FILE);
    logger->SetLevelMask(LOG_ERROR);
    // The platform layer's errors and warnings go to the same log.
    platform_log::SetSink([](platform_log::Level level, const char* line) {
        WriteLog(level == platform_log::Level::Error ? LOG_ERROR : LOG_WARNING, "%s", line);
    });
    // FFmpeg's own chatter (every loop of a song may bring some) goes there too, never to the console.
    media::RouteFfmpegLog();

    bool anotherRunning = false;
    m_appMutex = TakeInstanceMutex(&anotherRunning);
    if (m_appMutex == nullptr) LOG_AT(LOG_ERROR, "The single-instance mutex cannot be made.");
    if (anotherRunning && GiveWayToRunningInstance()) return FALSE;
    if (UpdaterRunning()) {
        std::printf(
            "VexaVirtualCamera: the updater is running; start the program again when it has finished\n");
        std::fflush(stdout);
        return FALSE;
    }

    killer.EndStaleProcesses();

    LOG_AT(LOG_STARTUP, "App init.");
    UserSettings* settings = UserSettings::Instance();
    settings->Load();
    settings->LoadDisplayTips();
    m_settingsLoaded = true;

    installedVersion = ReadInstalledVersion(binFolder);
    CString refusal;
    switch (RunPendingInstaller(binFolder, &refusal)) {
        case PendingInstaller::Started:
            // The installer replaces the program's files: this copy ends before any window.
            m_exitCode = 1;
            m_settingsLoaded = false;
            return FALSE;
        case PendingInstaller::Refused:
        case PendingInstaller::StartFailed:
            LOG_AT(LOG_WARNING, "The pending installer was not run: %ls",
                   static_cast<const wchar_t*>(refusal));
            std::printf("VexaVirtualCamera: the pending installer was not run: %s\n",
                        refusal.ToUtf8().c_str());
            break;
        case PendingInstaller::None:
        case PendingInstaller::PathMissing:
            break;
    }

    m_servicesStarted = true;
    // The sound module and its parts; without it the program runs silent.
    if (CInitModules::Instance()->Init() != 0) LOG_AT(LOG_WARNING, "Running without the sound module.");
    InstallConvertObjectCreator(CInitModules::Instance()->ConvertCreator());
    SaySoundState();

    std::printf("VexaVirtualCamera: settings loaded (per-user folder %s), log in %s\n",
                settings->GetSongListPath().ToUtf8().c_str(), logger->GetLogFolder().ToUtf8().c_str());

    // Before the first window: real windows when there is a display.
    std::string displayFailure;
    const ui::DisplayChoice display = ui::InstallDisplayBackend(&displayFailure);
    if (display == ui::DisplayChoice::DisplayFailed) {
        LOG_AT(LOG_WARNING, "%s; running without a display", displayFailure.c_str());
    }
    // Without windows the program still serves the virtual camera: the user is told both.
    switch (display) {
        case ui::DisplayChoice::X11:
            std::printf("VexaVirtualCamera: preview window on the X display\n");
            break;
        case ui::DisplayChoice::Headless:
            std::printf(
                "VexaVirtualCamera: preview window headless (no display: DISPLAY is not set); running "
                "without windows, frames still go to the virtual camera\n");
            break;
        case ui::DisplayChoice::DisplayFailed:
            std::printf(
                "VexaVirtualCamera: preview window headless (%s); running without windows, frames still "
                "go to the virtual camera\n",
                displayFailure.c_str());
            break;
    }
    // The render panel's hot keys are pressed anywhere on the display; without the observer they come from
    // nowhere (the Error line says why).
    if (display == ui::DisplayChoice::X11) m_globalKeysInstalled = ui::InstallX11GlobalKeys(nullptr);
    // Other programs of the user reach the program's windows (a second start, copied data, the client audio
    // channel).
    if (!ui::PublishWindows()) {
        LOG_AT(LOG_WARNING, "The program's windows cannot be reached by other programs.");
        // A runtime folder another user holds shuts this user's other programs out: the user must hear it.
        const std::string refused = sys::RefusedRuntimeFolder();
        if (!refused.empty()) {
            std::printf(
                "VexaVirtualCamera: the runtime folder %s is not a folder of this user (another user "
                "may hold it); other programs cannot reach this one until it is removed\n",
                refused.c_str());
        } else {
            std::printf("VexaVirtualCamera: other programs cannot reach this one (the log says why)\n");
        }
        std::fflush(stdout);
    }

    shell::LoadServiceAddresses(UrlConfig::Global());
    m_handCursorLoaded = LoadHandCursor() != FALSE;
    const Gdiplus::GdiplusStartupInput gdiplusInput;
    m_gdiplusStarted = Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr) == Gdiplus::Ok;

    if (CreateFontIfInstalled(L"宋体", 0, 12.0f) == 0) {
        AddPrivateFontFile(binFolder + L"/xFont/simsun.ttc", 0, 12.0f);
    }

    if (!switches.skipChecks) {
        CheckPrerequisites(SystemPrerequisiteProbe(), *settings);
        if (NeedsSelfCheck(*settings)) RunSelfCheckDialog(display == ui::DisplayChoice::X11);
    }
    isVistaOrLater = IsVistaOrLater() ? 1 : 0;

    m_pMainWnd = main_window::Create();
    // The camera is found through its registry entries; there is no filter library to register here.
    RegisterCaptureFilterIfMissing();
    main_window::RunModal();
    killer.EndProtectors();
    main_window::Release();
    m_pMainWnd = nullptr;
    return FALSE;
}

int CVexaVirtualCameraApp::ExitInstance() {
    LOG_AT(LOG_SHUTDOWN, "App uninit.");
    if (m_servicesStarted) {
        // Converters go before the module that made them.
        InstallConvertObjectCreator(nullptr);
        CInitModules::Release();
        if (m_globalKeysInstalled) ui::RemoveX11GlobalKeys();
        m_globalKeysInstalled = false;
        ui::CloseDisplayBackend();
        main_window::DisplayClosed();
    }
    // Also after an early stop: the search for the running copy may have opened connections.
    ui::StopPublishingWindows();
    if (UserSettings::Exists()) {
        LOG_AT(LOG_SHUTDOWN, "TextTop:%d", UserSettings::Instance()->GetTextTop());
        if (m_settingsLoaded) {
            // The stopping line promised a save; the user learns whether it happened.
            UserSettings* settings = UserSettings::Instance();
            if (settings->Save()) {
                SaySettingsSaved(settings->GetUserIniPath().ToUtf8());
            } else {
                std::printf("VexaVirtualCamera: settings NOT saved: %s\n",
                            settings->GetSaveFailure().ToUtf8().c_str());
            }
            std::fflush(stdout);
        }
        UserSettings::Release();
    }
    platform_log::SetSink(nullptr);
    CLogger::Release();
    if (m_appMutex != nullptr) {
        // The next start may run from here on.
        (void)ReleaseMutex(m_appMutex);
        CloseHandle(m_appMutex);
        m_appMutex = nullptr;
    }
    if (m_handCursorLoaded) FreeHandCursor();
    m_handCursorLoaded = false;
    if (m_gdiplusStarted) Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusStarted = false;
    std::fflush(stdout);
    return CWinApp::ExitInstance();
}

bool CVexaVirtualCameraApp::GiveWayToRunningInstance() {
    // The running copy keeps the stage; this one gives way without a window, handing on the song or page the
    // library asked for. That copy may have started at the same moment and not have its window yet: it is
    // waited for, and should it end first, this start carries on as the running copy.
    bool tookOver = false;
    const HWND running = AwaitRunningInstanceWindow(m_appMutex, m_pszAppName, &tookOver);
    if (tookOver) {
        std::printf("VexaVirtualCamera: the copy that was starting has ended; this one runs\n");
        std::fflush(stdout);
        return false;
    }
    if (running == nullptr) {
        std::printf(
            "VexaVirtualCamera: another copy holds the program but its window did not answer within %u s; "
            "this one ends\n",
            static_cast<unsigned>(kRunningCopyWaitMs / 1000));
        const CString lost = TextForRunningInstance(m_lpCmdLine);
        if (!lost.IsEmpty()) {
            std::printf("VexaVirtualCamera: the song text was not handed over: %s\n", lost.ToUtf8().c_str());
        }
        std::fflush(stdout);
        CString text = LoadResString(IDS_RUNNING_COPY_NOT_ANSWERING);
        if (!lost.IsEmpty()) {
            CString song;
            song.Format(LoadResString(IDS_SONG_NOT_HANDED_OVER).GetString(),
                        NameOfHandedText(lost).GetString());
            text += L"\n" + song;
        }
        SayOnScreen(text);
        return true;
    }
    const CString handed = TextForRunningInstance(m_lpCmdLine);
    bool taken = true;
    if (!handed.IsEmpty()) {
        taken = HandToRunningInstance(running, handed);
        if (taken) {
            std::printf("VexaVirtualCamera: a copy is already running; the song text was handed to it\n");
        } else {
            std::printf("VexaVirtualCamera: a copy is already running but did not take the song text: %s\n",
                        handed.ToUtf8().c_str());
        }
    }
    RestoreRunningInstance(running);
    std::printf("VexaVirtualCamera: a copy is already running; its window was brought back\n");
    std::fflush(stdout);
    if (!taken) {
        CString text;
        text.Format(LoadResString(IDS_SONG_NOT_TAKEN).GetString(), NameOfHandedText(handed).GetString());
        SayOnScreen(text);
    }
    return true;
}

bool CVexaVirtualCameraApp::SaveSettingsBeforeTeardown() {
    if (!m_settingsLoaded || !UserSettings::Exists()) return false;
    UserSettings* settings = UserSettings::Instance();
    if (settings->Save()) {
        m_settingsSavedBeforeTeardown = settings->GetUserIniPath().ToUtf8();
        return true;
    }
    std::printf("VexaVirtualCamera: settings NOT saved before the shut-down: %s\n",
                settings->GetSaveFailure().ToUtf8().c_str());
    std::fflush(stdout);
    return false;
}

void CVexaVirtualCameraApp::SaySettingsSaved(const std::string& file) {
    std::printf("VexaVirtualCamera: settings saved in %s\n", file.c_str());
    std::fflush(stdout);
}

void CVexaVirtualCameraApp::OnDumpWritten(const CString& dumpPath) {
    sys::ProcessStart start;
    start.program = GetModuleDir() + L"/VexaCrashReporter";
    start.arguments = {dumpPath, m_versionText};
    start.hidden = false;
    HANDLE reporter = sys::StartProcess(start);
    if (reporter != nullptr) CloseHandle(reporter);
}
