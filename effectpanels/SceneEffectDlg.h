// CSceneEffectDlg: the "现场效果" tool window, docked at the main window's right edge. Its upper half holds
// the sound pads (CSoundDlg, four tabs, categories 104 to 107) with the clip-volume slider; its lower half
// the emotions (categories 100 to 103, animations the scene-effect worker plays over the output) and the
// personal effects (category 108, face masks handed to the right-hand panel) in one thumbnail list. The nine
// lists come from the thumbnail loader (command 4) reading the list files, or scanning the folders when a
// list file is missing; the panel then writes the missing list files. One clip sounds at a time through the
// panel's clip player. One panel, made by Instance and shown again on later calls. UI thread; the clip
// player's report 4 arrives as a posted message.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/ThumbRecords.h"
#include "effectpanels/SceneClipPlayer.h"
#include "effectpanels/SoundDlg.h"
#include "effectpanels/VorListCtrl.h"
#include "effects/MediaConverter.h"
#include "skin/BitmapSlider.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_SCENE_EFFECT = 402;
constexpr int IDC_SCENE_VOLUME = 1568;
constexpr int IDC_SCENE_EMOTIONS = 1569;
constexpr int ID_SCENE_EMOTION_TAB1 = 65377;
constexpr int ID_SCENE_PERSONAL_TAB = 65381;
constexpr int ID_SCENE_SOUND_TAB1 = 65382;
constexpr int ID_SCENE_ADD_LOCAL_SOUND = 65386;

constexpr int SCENE_EMOTION_FIRST = 100;
constexpr int SCENE_PERSONAL = 108;
constexpr int SCENE_WIDTH = 475;
constexpr int SCENE_HEIGHT = 445;
// The personal effects reach the right-hand panel as this effect kind (a face mask).
constexpr int SCENE_PERSONAL_KIND = 7;
// An emotion started playing.
constexpr int FEATURE_SCENE_EMOTION = 19;

// Posted by the clip player's report 4, handled on the UI thread.
constexpr UINT WM_USER_SCENE_CLIP_STOP = WM_USER + 1112;

// The list-file setting of a scene category 100 to 108 (empty for any other).
const CString& SceneListFileOf(int category);

class CSceneEffectDlg : public CBmpBkDlg, public ISoundPadHost {
public:
    explicit CSceneEffectDlg(CWnd* pParent);
    ~CSceneEffectDlg() override;

    static CSceneEffectDlg* Instance();
    static bool Exists();
    // Destroys the window and the panel (the render panel's shutdown).
    static void Release();
    // What the render panel's button 65394 does: creates the window with parent (the right-hand panel) on
    // first use, or shows it again.
    static CSceneEffectDlg* ShowPanel(CWnd* parent);

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;

    void ShowEmotionTab(int category);
    void ShowSoundTab(int category);
    // Adds the chosen sound files to the current sound tab and rewrites its list file when there is one.
    void AddLocalSounds(const std::vector<CString>& files);

    // ISoundPadHost
    ISoundClipPlayer* GetClipPlayer() override { return m_clip.get(); }
    int GetCurrentSoundCategory() override { return m_soundCategory; }
    HWND GetRightPanelWindow() override;

    int GetCurrentEmotionCategory() const { return m_emotionCategory; }
    // The records of an emotion category 100 to 103 or 108; empty for any other.
    const std::vector<std::unique_ptr<EffectItemRecord>>& GetEmotionRecords(int category) const;
    CVorListCtrl& GetEmotionList() { return m_list; }
    CBitmapSlider& GetVolumeSlider() { return m_slider; }
    CSoundDlg* GetPads() const { return m_pads.get(); }
    CSceneClipPlayer* GetClip() const { return m_clip.get(); }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnMove(int x, int y) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    // The files the user picks; separate so that tests answer without a dialog.
    virtual std::vector<CString> ChooseSoundFiles();

private:
    using RecordList = std::vector<std::unique_ptr<EffectItemRecord>>;
    RecordList* EmotionRecords(int category);
    void RequestEffectList(const CString& folder, const CString& pattern, const CString& listFile,
                           int category);
    void RequestAllLists();
    void SettleThumbnail(EffectItemRecord& record);
    void AddEmotionItem(const EffectItemRecord& record);
    void AddPersonalItem(const EffectItemRecord& record);
    void ShowPendingThumbnails();
    void SetPersonalThumbnail(const CString& path, int item);
    void WriteEmotionList(int category);
    void WriteSoundList(int tab);
    int Convert(const CString& source, const CString& destination);
    void SetStaticPicture(int id, const CString& picture);

    void OnEmotionTab(UINT id);
    void OnSoundTab(UINT id);
    void OnAddLocalSound();
    LRESULT OnEffectListItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnEffectListEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnBeforeItemDelete(WPARAM wParam, LPARAM lParam);
    LRESULT OnAfterItemDelete(WPARAM wParam, LPARAM lParam);
    LRESULT OnEffectDownloadStarted(WPARAM wParam, LPARAM lParam);
    LRESULT OnEffectDownloadDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnEffectDownloadFailed(WPARAM wParam, LPARAM lParam);
    LRESULT OnClipStopReport(WPARAM wParam, LPARAM lParam);
    void OnEmotionListClick(NMHDR* header, LRESULT* result);
    void OnVolumeReleased(NMHDR* header, LRESULT* result);

    CVorListCtrl m_list;
    CBitmapSlider m_slider;
    std::array<RecordList, 5> m_emotions;
    int m_emotionCategory = SCENE_EMOTION_FIRST;
    int m_soundCategory = SOUND_FIRST_CATEGORY;
    std::unique_ptr<IMediaConverter> m_converter;
    std::unique_ptr<CSoundDlg> m_pads;
    std::unique_ptr<CSceneClipPlayer> m_clip;
    std::vector<HBITMAP> m_pictures;
    CString m_morePicture;
    CString m_iniFile;
};
