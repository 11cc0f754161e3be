/*
 * Answers calls to the program's neighbours through whichever IRenderNeighbours is installed, or
 * through a built-in object while none is. That object does nothing and hands back zero, false,
 * null or empty values, so callers need no test before a call. Its methods pass their own name to
 * small Absent helpers, which log the call and return the answer. Song calls take one step more:
 * SongSession hands out a second built-in object that works the same way. Get and Install share
 * one plain pointer without a lock, so both belong on the same thread.
 */
#include "renderpanel/RenderNeighbours.h"

#include "core/AbsentNeighbour.h"
#include "core/Logger.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongPlayState.h"

namespace {

// The song while nobody installed the program's neighbours: no song, nothing played; each kind of call is
// logged once at Error.
class CAbsentSongControl final : public ISongControl {
public:
    // __func__ has to be written in each method: inside Absent it would name the helper, and the
    // log could not tell one call from another.
    int GetSongPosition() override { return Absent(__func__, 0); }
    CString FormatSongLength(int) override { return Absent(__func__, CString()); }
    CString GetSongTitle() override { return Absent(__func__, CString()); }
    CString GetSongName() override { return Absent(__func__, CString()); }
    void ResumeSong() override { Absent(__func__); }
    void PauseSongPlayer() override { Absent(__func__); }
    void PlayOrStopSong() override { Absent(__func__); }
    void PlayPreviousSong() override { Absent(__func__); }
    void PlayNextSong() override { Absent(__func__); }
    void StopSong() override { Absent(__func__); }
    void PlaySelectedSong() override { Absent(__func__); }
    bool IsSongLoaded() override { return Absent(__func__, false); }
    void SeekSong(int) override { Absent(__func__); }
    void PauseSong(int) override { Absent(__func__); }
    void PostTrackSwitch(int) override { Absent(__func__); }
    void PlayPromptSong() override { Absent(__func__); }
    void PlayMediaFile(const CString&) override { Absent(__func__); }
    void SetSongTimer(int) override { Absent(__func__); }
    // A panel subscribes as it is made; without a session nothing is told, which is no fault of its own.
    void AddStateListener(ISongStateListener*) override {}
    // Silent like the subscription: no listener was kept, so there is nothing to take out.
    void RemoveStateListener(ISongStateListener*) override {}

private:
    // Logs through the overload below and passes the answer on, so methods with and without a
    // result leave the same trace.
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    // Song calls are logged under the name IRenderNeighbours too, as this object is reached
    // through that interface; the method name tells them apart.
    static void Absent(const char* call) { LogAbsentNeighbour("IRenderNeighbours", call); }
};

// The answers while nobody installed the program's neighbours (before the main window made the panel, after
// it went, or a part used alone): no windows, no panels, no player, nothing done. A call that comes here is
// a part of the program that does not work, so each kind is logged once at Error, and a message box's text
// goes to the log in full.
class CAbsentRenderNeighbours final : public IRenderNeighbours {
public:
    // A panel made alone keeps a play state of its own, which no other part sees.
    CSongPlayState& SongPlayState() override {
        Absent(__func__);
        // The same object is returned on each call, so a value stored through it can be read back.
        // Nothing here carries it over to an implementation installed later.
        return m_ownState;
    }
    HWND GetMainWnd() override { return Absent(__func__, nullptr); }
    void MaximiseMainWnd() override { Absent(__func__); }
    bool IsAdShown() override { return Absent(__func__, false); }
    int GetAdLinkKind() override { return Absent(__func__, 0); }
    CString GetAdLinkUrl() override { return Absent(__func__, CString()); }
    void RemoveAdEffect() override { Absent(__func__); }
    void OpenInBrowser(const CString&) override { Absent(__func__); }
    bool KtvListExists() override { return Absent(__func__, false); }
    void KtvListNavigate(const CString&) override { Absent(__func__); }
    bool TextEffectPanelExists() override { return Absent(__func__, false); }
    void OnTextMoved(const RECT&) override { Absent(__func__); }
    bool HostFrameExists() override { return Absent(__func__, false); }
    int GetRecordSeconds() override { return Absent(__func__, 0); }
    void MoveHostPip(int) override { Absent(__func__); }
    void ShowPhotoDialog(const VideoFrameRef&) override { Absent(__func__); }
    // The answer 0 is none of the button ids (IDOK is 1), so a caller that compares the result
    // with a button finds none pressed. A question asked this way therefore counts as not
    // confirmed.
    int ShowMessageBox(const CString& text, const CString& caption, UINT) override {
        return Absent(__func__, 0, text, caption);
    }
    int ShowMessageBoxOver(HWND, const CString& text, const CString& caption, UINT) override {
        return Absent(__func__, 0, text, caption);
    }
    // Getting the song object is not logged, as it does no work; the calls made on it are. The
    // reference stays good for the life of the program.
    ISongControl& SongSession() override { return m_ownSong; }
    bool RightPanelExists() override { return Absent(__func__, false); }
    int GetRightPage() override { return Absent(__func__, 0); }
    int GetMediaPlayState() override { return Absent(__func__, 0); }
    void StopMedia() override { Absent(__func__); }
    HWND GetRightPanelWnd() override { return Absent(__func__, nullptr); }
    double GetMediaPosition() override { return Absent(__func__, 0); }
    CString FormatMediaLength(int) override { return Absent(__func__, CString()); }
    void ResumeMedia() override { Absent(__func__); }
    void PauseMedia() override { Absent(__func__); }
    void PlayOrStopVideo() override { Absent(__func__); }
    void PlayNextVideo() override { Absent(__func__); }
    int GetCurrentListCount() override { return Absent(__func__, 0); }
    void SeekMedia(int) override { Absent(__func__); }
    void MarkFeatureUsed(int) override { Absent(__func__); }
    bool IsRecording() override { return Absent(__func__, false); }
    void StopRecording() override { Absent(__func__); }
    bool IsScreenCaptureRecording() override { return Absent(__func__, false); }
    void StopScreenCapture() override { Absent(__func__); }
    void SetHostPipRect(const RECT&) override { Absent(__func__); }
    CString GetDownloadDecoderUrl() override { return Absent(__func__, CString()); }
    void DisableAd() override { Absent(__func__); }
    void PostSelectCameraPage(int) override { Absent(__func__); }
    void SendSwitchSource(int) override { Absent(__func__); }
    void ClearSelectedEffects() override { Absent(__func__); }
    bool CreateHostFrame() override { return Absent(__func__, false); }
    void DeleteHostFrame() override { Absent(__func__); }
    bool DesktopLyricsExists() override { return Absent(__func__, false); }
    void CreateDesktopLyrics() override { Absent(__func__); }
    void DestroyDesktopLyrics() override { Absent(__func__); }
    void SetLyricsHidden(bool) override { Absent(__func__); }
    void ShowSoundTestOnce() override { Absent(__func__); }
    HWND GetSettingsWnd() override { return Absent(__func__, nullptr); }
    int GetSettingsTab() override { return Absent(__func__, 0); }
    void ShowSettingsWnd(bool) override { Absent(__func__); }
    void CloseSettingsDialog() override { Absent(__func__); }
    void ShowSettingsDialog() override { Absent(__func__); }
    void RunMicSetup() override { Absent(__func__); }
    void ShowMicTip() override { Absent(__func__); }
    void SendSelectCameraPage(int) override { Absent(__func__); }
    void SetToolbarPlayButton(int) override { Absent(__func__); }
    void SetToolbarTrackButton(int) override { Absent(__func__); }
    void EnableToolbarRecordButton(bool) override { Absent(__func__); }

private:
    // The answer's type is taken from the argument and converted in the calling method's return:
    // nullptr becomes a null HWND, and the 0 of GetMediaPosition becomes 0.0.
    template <typename Answer>
    Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    // Two entries are made: the call's name through the usual helper, and then the caption and
    // text, written on every call so that no message a user should have seen is lost.
    int Absent(const char* call, int answer, const CString& text, const CString& caption) {
        Absent(call);
        LOG_AT(LOG_ERROR, "Render panel message box [%s]: %s", caption.ToUtf8().c_str(),
               text.ToUtf8().c_str());
        return answer;
    }
    void Absent(const char* call) { LogAbsentNeighbour("IRenderNeighbours", call); }

private:
    CSongPlayState m_ownState;
    CAbsentSongControl m_ownSong;
};

// Built with the program's other globals. C++ leaves their order across source files open, so
// Get() should not be called from the constructor of a global elsewhere.
CAbsentRenderNeighbours g_absent;
IRenderNeighbours* g_installed = nullptr;

}  // namespace

// The choice is made anew on each call. A reference kept across an Install still points to the
// earlier object, so call Get() again where it is needed instead of storing the result.
IRenderNeighbours& RenderNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

// There is one slot and no stack: a second Install replaces the first without remembering or
// deleting it, and null goes back to the built-in answers, not to the one before.
void RenderNeighbours::Install(IRenderNeighbours* neighbours) {
    g_installed = neighbours;
}
