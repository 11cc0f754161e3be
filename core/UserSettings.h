// The settings store: every user preference of the program and the folders and files derived from them, kept
// in members, read from the ini files by Load (at start and after every login or logout) and written back by
// Save (at exit, before a login or logout, and by the settings pages). Accessors are named after the ini keys
// (GetSnowingThreshold, SetEnableSnowing ...) and touch memory only; nothing reaches a file before the next
// Save.
//
// Files: the executable's ini (<root>/bin/VexaVirtualCamera.ini: AUTOCHECK, DisplayTips), the current user's
// ini
// (<root>/Users/<user>/VexaVirtualCamera.ini, or Users/DeFault while nobody is logged in: every other
// [General] key and the saved effect sections) and the default user's ini for the desktop lyrics. A user
// without an ini of their own reads the executable's ini as a template. The per-user registry key
// "software\ZAQOVI" holds the users folder and the final photo and output folders.
//
// Threads: Load, Save, the desktop-lyrics and tips load/save and every setter run on the UI thread. Workers
// and the frame tick may read integer values at any time (each is read whole), and the folder getters that
// return copies (download, photo and output folders, GetUserNameCopy) are safe against a concurrent Load.
// Getters that return references are for the UI thread, or for workers reading values that only change at
// Load.
//
// One listener may follow integer keys through the change hook (SetChangeHook): it is called on the writer's
// thread after a setter wrote a key it observes, and once after each Load.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

#include "core/EffectEntry.h"
#include "core/SettingsKey.h"
#include "core/Singleton.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CIniFile;

class UserSettings : public Singleton<UserSettings> {
    friend class Singleton<UserSettings>;

public:
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    void Load();
    // False when some value could not be saved; GetSaveFailure then says where and why.
    bool Save();
    const CString& GetSaveFailure() const { return m_saveFailure; }
    void LoadDisplayTips();
    void SaveDisplayTips();
    void LoadDeskLyricSettings();
    // Stores DeskInit as 0 (the window geometry is now saved) together with the other desktop-lyrics keys.
    void SaveDeskLyricSettings();

    // The text with its last occurrence of find replaced (case-sensitive); unchanged when find does not occur
    // or is empty.
    static CString ReplaceLast(const CString& text, const CString& find, const CString& replacement);
    // The path with its last element named "bin" (compared without case) replaced; unchanged when it has
    // none.
    static CString ReplaceBinFolder(const CString& path, const CString& replacement);
    // A user name is one path element: not empty, no "/" or "\", not made of dots only.
    static bool IsUsableUserName(const CString& name);
    // "<executable path without its extension>.ini".
    static CString GetExecutableIniPath();
    // "Users/<user name>" while a user with a usable name is logged in, else "Users/DeFault".
    CString GetUserFolderName() const;
    // Where the current user's ini belongs; empty while the logged-in user's name is not usable (or the
    // executable path is unknown).
    CString GetUserIniPath() const;
    const CString& GetDeskLyricIniPath() const { return m_deskLyricIniPath; }

    // A photo file name in the photo folder that no file has yet: "<folder>/Vexa_<tick count>.JPG".
    CString MakePhotoFileName();

    // The saved selected effects, in list order.
    void RemoveAllEffects() { m_effects.clear(); }
    void AddEffect(const EffectEntry& entry) { m_effects.push_back(entry); }
    const std::vector<EffectEntry>& GetEffects() const { return m_effects; }
    int GetEffectNumber() const { return static_cast<int>(m_effects.size()); }

    // The change hook. Installing one replaces the one before and observes the given keys only; a null hook
    // observes nothing. The hook runs on the writer's thread and must not write observed keys.
    using ChangeHook = void (*)();
    void SetChangeHook(ChangeHook hook, std::span<const SettingsKey> observed);

    // While one lives on a thread, that thread's writes of observed keys call the hook once, when the
    // outermost batch ends, so that a listener sees a group of keys written together as one change.
    class ChangeBatch {
    public:
        ChangeBatch();
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;
    };

    // Accessors of the plain keys.
#define SETTINGS_FLAG(key, def)                               \
    int Get##key() const {                                    \
        return m_values.key.load(std::memory_order_relaxed);  \
    }                                                         \
    void Set##key(int value) {                                \
        m_values.key.store(value, std::memory_order_relaxed); \
        Written(SettingsKey::key);                            \
    }
#define SETTINGS_INT(key, def) SETTINGS_FLAG(key, def)
#define SETTINGS_STRING(key, def)         \
    const CString& Get##key() const {     \
        return m_values.key;              \
    }                                     \
    CString Get##key##Copy() const {      \
        return m_values.key;              \
    }                                     \
    void Set##key(const CString& value) { \
        m_values.key = value;             \
    }
#define SETTINGS_EXE_STRING(key, suffix) SETTINGS_STRING(key, L"")
#define SETTINGS_FOLDER(key)                          \
    CString Get##key() const {                        \
        return FolderCopy(m_values.key);              \
    }                                                 \
    void Set##key(const CString& value) {             \
        std::lock_guard<std::mutex> lock(m_copyLock); \
        m_values.key = value;                         \
    }
#define DESK_FLAG(key, def) SETTINGS_FLAG(key, def)
#define DESK_INT(key) SETTINGS_FLAG(key, 0)
#define DESK_STRING(key) SETTINGS_STRING(key, L"")
#include "core/SettingsKeys.def"

    // Keys with their own handling.
    int GetAUTOCHECK() const {
        return m_autoCheck.load(std::memory_order_relaxed);
    }
    void SetAUTOCHECK(int value) {
        m_autoCheck.store(value, std::memory_order_relaxed);
    }
    int GetDisplayTips() const {
        return m_displayTips.load(std::memory_order_relaxed);
    }
    void SetDisplayTips(int value) {
        m_displayTips.store(value, std::memory_order_relaxed);
    }
    // Whether DisplayTips was 0 when LoadDisplayTips read it: this run is the first and its guide shows. The
    // main window sets DisplayTips at once, so later readers ask this instead.
    bool IsFirstRun() const {
        return m_firstRun.load(std::memory_order_relaxed);
    }
    void SetFirstRun(bool firstRun) {
        m_firstRun.store(firstRun, std::memory_order_relaxed);
    }
    UINT GetTranSpeed() const {
        return m_tranSpeed.load(std::memory_order_relaxed);
    }
    void SetTranSpeed(UINT value) {
        m_tranSpeed.store(value, std::memory_order_relaxed);
    }
    // The device keys are spelt "Micinput" and "Micoutput" in the file.
    const CString& GetMicInput() const {
        return GetMicinput();
    }
    void SetMicInput(const CString& value) {
        SetMicinput(value);
    }
    const CString& GetMicOutput() const {
        return GetMicoutput();
    }
    void SetMicOutput(const CString& value) {
        SetMicoutput(value);
    }

    // Photo and output folders: absolute; the getters drop one trailing "/".
    CString GetMyPhotoPath() const {
        return FolderCopy(m_myPhotoPath);
    }
    void SetMyPhotoPath(const CString& value);
    CString GetOutPutPath() const {
        return FolderCopy(m_outPutPath);
    }
    void SetOutPutPath(const CString& value);

    // Effect-category folders, absolute.
    const CString& GetEffectPath() const {
        return m_effectPath;
    }
    void SetEffectPath(const CString& value) {
        m_effectPath = value;
    }
    const CString& GetFramePath() const {
        return m_framePath;
    }
    void SetFramePath(const CString& value) {
        m_framePath = value;
    }
    const CString& GetOtherPath() const {
        return m_otherPath;
    }
    void SetOtherPath(const CString& value) {
        m_otherPath = value;
    }
    const CString& GetLightPath() const {
        return m_lightPath;
    }
    const CString& GetFlashPath() const {
        return m_flashPath;
    }
    const CString& GetNewPath() const {
        return m_newPath;
    }
    const CString& GetHostPath() const {
        return m_hostPath;
    }
    void SetHostPath(const CString& value) {
        m_hostPath = value;
    }
    const CString& GetEmoPath() const {
        return m_emoPath;
    }
    void SetEmoPath(const CString& value) {
        m_emoPath = value;
    }
    const CString& GetSoundPath() const {
        return m_soundPath;
    }
    void SetSoundPath(const CString& value) {
        m_soundPath = value;
    }
    const CString& GetEffectBasePath() const {
        return m_effectBasePath;
    }
    void SetEffectBasePath(const CString& value) {
        m_effectBasePath = value;
    }

    // File-dialog filters of the categories (";"-separated patterns).
    const CString& GetCartoonFilter() const {
        return m_cartoonFilter;
    }
    const CString& GetFrameFilter() const {
        return m_frameFilter;
    }
    const CString& GetOtherFilter() const {
        return m_otherFilter;
    }
    const CString& GetLightFilter() const {
        return m_lightFilter;
    }
    const CString& GetFlashFilter() const {
        return m_flashFilter;
    }
    const CString& GetNewFilter() const {
        return m_newFilter;
    }
    const CString& GetHostFilter() const {
        return m_hostFilter;
    }
    const CString& GetEmoFilter() const {
        return m_emoFilter;
    }
    const CString& GetSoundFilter() const {
        return m_soundFilter;
    }

    // Files beside the executable and the effect list files shared by all users.
    const CString& GetFaceXmlPath() const {
        return m_faceXmlPath;
    }
    const CString& GetEyeXmlPath() const {
        return m_eyeXmlPath;
    }
    const CString& GetHistoryKtvLstPath() const {
        return m_historyKtvLstPath;
    }
    const CString& GetHistoryScoreLstPath() const {
        return m_historyScoreLstPath;
    }
    const CString& GetMediaLstPath() const {
        return m_mediaLstPath;
    }
    const CString& GetEfcLstPath() const {
        return m_efcLstPath;
    }
    const CString& GetEfcFrameLstPath() const {
        return m_efcFrameLstPath;
    }
    const CString& GetEfcOtherLstPath() const {
        return m_efcOtherLstPath;
    }
    const CString& GetEfcLightLstPath() const {
        return m_efcLightLstPath;
    }
    const CString& GetEfcFlashLstPath() const {
        return m_efcFlashLstPath;
    }
    const CString& GetEfcNewLstPath() const {
        return m_efcNewLstPath;
    }
    const CString& GetEfcHostLstPath() const {
        return m_efcHostLstPath;
    }
    const CString& GetEmoTab1LstPath() const {
        return m_emoTabLstPath[0];
    }
    const CString& GetEmoTab2LstPath() const {
        return m_emoTabLstPath[1];
    }
    const CString& GetEmoTab3LstPath() const {
        return m_emoTabLstPath[2];
    }
    const CString& GetEmoTab4LstPath() const {
        return m_emoTabLstPath[3];
    }
    const CString& GetEmoPsnEfcLstPath() const {
        return m_emoPsnEfcLstPath;
    }
    const CString& GetMscTab1LstPath() const {
        return m_mscTabLstPath[0];
    }
    const CString& GetMscTab2LstPath() const {
        return m_mscTabLstPath[1];
    }
    const CString& GetMscTab3LstPath() const {
        return m_mscTabLstPath[2];
    }
    const CString& GetMscTab4LstPath() const {
        return m_mscTabLstPath[3];
    }
    // The folder that holds every user's folder.
    const CString& GetSongListPath() const {
        return m_songListPath;
    }

    // Login state.
    void SetLoggedIn(int loggedIn) {
        m_loggedIn.store(loggedIn, std::memory_order_relaxed);
    }
    int IsLoggedIn() const {
        return m_loggedIn.load(std::memory_order_relaxed);
    }
    void SetUserName(const CString& name);
    const CString& GetUserName() const {
        return m_userName;
    }
    CString GetUserNameCopy() const;

    // Values that live only while the program runs.
    int GetTextEffectOn() const {
        return m_textEffectOn.load(std::memory_order_relaxed);
    }
    void SetTextEffectOn(int on) {
        m_textEffectOn.store(on, std::memory_order_relaxed);
    }
    int GetSetColorHue() const {
        return m_setColorHue.load(std::memory_order_relaxed);
    }
    void SetSetColorHue(int hue) {
        m_setColorHue.store(hue, std::memory_order_relaxed);
    }
    // Colour-adjust mode: 0 none, 1 balance, 2 animated hue shift, 15 the image-effects module's templates.
    int GetSetColorMode() const {
        return m_setColorMode.load(std::memory_order_relaxed);
    }
    void SetCustomColorOn(int mode) {
        m_setColorMode.store(mode, std::memory_order_relaxed);
        Written(SettingsKey::SetColorMode);
    }
    int GetSetColorIndex() const {
        return m_setColorIndex.load(std::memory_order_relaxed);
    }
    void SetSetColorIndex(int index) {
        m_setColorIndex.store(index, std::memory_order_relaxed);
    }
    int GetMicPlayback() const {
        return m_micPlayback.load(std::memory_order_relaxed);
    }
    void SetMicPlayback(int on) {
        m_micPlayback.store(on, std::memory_order_relaxed);
    }
    // 1 while the microphone is mixed in software.
    int GetSoftwareMixing() const {
        return m_softMixOn.load(std::memory_order_relaxed);
    }
    int GetSoftMixOn() const {
        return GetSoftwareMixing();
    }
    void SetSoftMixOn(int on) {
        m_softMixOn.store(on, std::memory_order_relaxed);
    }

    int GetImgFilterPreset() const {
        return m_imgFilterPreset;
    }
    void SetImgFilterPreset(int value) {
        m_imgFilterPreset = value;
    }
    int GetImgFilterAlpha() const {
        return m_imgFilterAlpha;
    }
    void SetImgFilterAlpha(int value) {
        m_imgFilterAlpha = value;
    }
    int GetImgFilterHue() const {
        return m_imgFilterHue;
    }
    void SetImgFilterHue(int value) {
        m_imgFilterHue = value;
    }
    int GetImgFilterSaturation() const {
        return m_imgFilterSaturation;
    }
    void SetImgFilterSaturation(int value) {
        m_imgFilterSaturation = value;
    }
    int GetImgFilterRed() const {
        return m_imgFilterRed;
    }
    void SetImgFilterRed(int value) {
        m_imgFilterRed = value;
    }
    int GetImgFilterGreen() const {
        return m_imgFilterGreen;
    }
    void SetImgFilterGreen(int value) {
        m_imgFilterGreen = value;
    }
    int GetImgFilterBlue() const {
        return m_imgFilterBlue;
    }
    void SetImgFilterBlue(int value) {
        m_imgFilterBlue = value;
    }
    int GetImgFilterBrightness() const {
        return m_imgFilterBrightness;
    }
    void SetImgFilterBrightness(int value) {
        m_imgFilterBrightness = value;
    }
    int GetImgFilterContrast() const {
        return m_imgFilterContrast;
    }
    void SetImgFilterContrast(int value) {
        m_imgFilterContrast = value;
    }
    int GetImgFilterRotation() const {
        return m_imgFilterRotation;
    }
    void SetImgFilterRotation(int value) {
        m_imgFilterRotation = value;
    }
    int GetImgFilterBlendMode() const {
        return m_imgFilterBlendMode;
    }
    void SetImgFilterBlendMode(int value) {
        m_imgFilterBlendMode = value;
    }
    const CString& GetImgFilterMask() const {
        return m_imgFilterMask;
    }
    void SetImgFilterMask(const CString& value) {
        m_imgFilterMask = value;
    }
    BYTE GetImgFilterCustom() const {
        return m_imgFilterCustom;
    }
    void SetImgFilterCustom(BYTE value) {
        m_imgFilterCustom = value;
    }

    BYTE GetFlipHorizontal() const {
        return m_flipHorizontal.load(std::memory_order_relaxed);
    }
    void SetFlipHorizontal(bool on) {
        m_flipHorizontal.store(on ? 1 : 0, std::memory_order_relaxed);
        Written(SettingsKey::FlipHorizontal);
    }
    void SetHorizontalFlip(bool on) {
        SetFlipHorizontal(on);
    }
    BYTE GetFlipVertical() const {
        return m_flipVertical.load(std::memory_order_relaxed);
    }
    void SetFlipVertical(bool on) {
        m_flipVertical.store(on ? 1 : 0, std::memory_order_relaxed);
        Written(SettingsKey::FlipVertical);
    }
    void SetVerticalFlip(bool on) {
        SetFlipVertical(on);
    }

    // The captured empty-scene frame: a private copy of the given bytes; a null pointer keeps the old copy.
    void SetDigImageCapBG(const BYTE* bytes, std::size_t length);
    // Null while no frame was captured.
    const BYTE* GetDigImageCapBG() const {
        return m_digImageCapBG.empty() ? nullptr : m_digImageCapBG.data();
    }
    std::size_t GetDigImageCapBGSize() const {
        return m_digImageCapBG.size();
    }

private:
    UserSettings();
    ~UserSettings() = default;

    // Members of the plain keys, named after them.
    struct Values {
#define SETTINGS_FLAG(key, def) std::atomic<int> key{def};
#define SETTINGS_INT(key, def) SETTINGS_FLAG(key, def)
#define SETTINGS_STRING(key, def) CString key{def};
#define DESK_FLAG(key, def) SETTINGS_FLAG(key, def)
#define DESK_INT(key) SETTINGS_FLAG(key, 0)
#define DESK_STRING(key) SETTINGS_STRING(key, L"")
#include "core/SettingsKeys.def"
    };

    void Written(SettingsKey key) {
        if (m_observed[static_cast<std::size_t>(key)].load(std::memory_order_relaxed)) Changed();
    }
    // Calls the hook, or leaves it to the end of this thread's outermost batch.
    void Changed();

    CString FolderCopy(const CString& folder) const;
    void FindSongListPath();
    void ReadGeneralKeys(const CIniFile& ini, const CString& exeFolder);
    [[nodiscard]] int WriteGeneralKeys(const CIniFile& ini) const;
    CString ResolveUserFolder(const CString& stored, const CString& defaultFolder,
                              const CString& exeFolder) const;

    std::vector<EffectEntry> m_effects;

    std::atomic<ChangeHook> m_changeHook{nullptr};
    std::array<std::atomic<bool>, kSettingsKeyCount> m_observed{};

    CString m_saveFailure;  // why the latest Save failed, empty when it saved everything
    CString m_effectPath;
    CString m_framePath;
    CString m_otherPath;
    CString m_lightPath;
    CString m_flashPath;
    CString m_newPath;
    CString m_hostPath;
    CString m_emoPath;
    CString m_soundPath;
    CString m_effectBasePath;

    CString m_cartoonFilter;
    CString m_frameFilter;
    CString m_otherFilter;
    CString m_lightFilter;
    CString m_flashFilter;
    CString m_newFilter;
    CString m_hostFilter;
    CString m_emoFilter;
    CString m_soundFilter;

    // Guards the members that other threads copy: the four folders with copying getters and the user name.
    mutable std::mutex m_copyLock;
    CString m_myPhotoPath;
    CString m_outPutPath;

    std::atomic<int> m_loggedIn{0};
    CString m_userName;

    CString m_faceXmlPath;
    CString m_eyeXmlPath;

    Values m_values;
    std::atomic<int> m_autoCheck{0};
    std::atomic<int> m_displayTips{0};
    std::atomic<bool> m_firstRun{false};
    std::atomic<UINT> m_tranSpeed{30};

    CString m_historyKtvLstPath;
    CString m_historyScoreLstPath;
    CString m_mediaLstPath;
    CString m_efcLstPath;
    CString m_efcFrameLstPath;
    CString m_efcOtherLstPath;
    CString m_efcLightLstPath;
    CString m_efcFlashLstPath;
    CString m_efcNewLstPath;
    CString m_efcHostLstPath;
    CString m_emoTabLstPath[4];
    CString m_emoPsnEfcLstPath;
    CString m_mscTabLstPath[4];

    std::atomic<int> m_textEffectOn{1};
    std::atomic<int> m_setColorHue{180};
    std::atomic<int> m_setColorMode{0};
    std::atomic<int> m_setColorIndex{0};
    std::atomic<int> m_micPlayback{0};
    std::atomic<int> m_softMixOn{0};
    int m_imgFilterPreset = 0;
    int m_imgFilterAlpha = 50;
    int m_imgFilterHue = 0;
    int m_imgFilterSaturation = 0;
    int m_imgFilterRed = 0;
    int m_imgFilterGreen = 0;
    int m_imgFilterBlue = 0;
    int m_imgFilterBrightness = 0;
    int m_imgFilterContrast = 0;
    int m_imgFilterRotation = 0;
    int m_imgFilterBlendMode = 0;
    CString m_imgFilterMask{L"经典lomo.jpg"};
    BYTE m_imgFilterCustom = 0;
    std::atomic<BYTE> m_flipHorizontal{0};
    std::atomic<BYTE> m_flipVertical{0};
    std::vector<BYTE> m_digImageCapBG;

    CString m_songListPath;
    CString m_deskLyricIniPath;
};

// MakeRecordFileName and MakeSoftMixFileName of Paths.h in the output folder of the settings.
CString MakeRecordFileName();
CString MakeSoftMixFileName();
