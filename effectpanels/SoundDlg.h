// CSoundDlg: the scene panel's grid of sound pads, one tab of four at a time (categories 104 to 107; tab 0 is
// the favourites tab "常用"). It owns the sound records of the four tabs and the pads (CEffectStatic) made
// for them, lays the pads out in rows of 89 x 30 with a gap of 20 (the first row led by the more-downloads
// button 10001), scrolls them, adds local and downloaded sounds, and deletes a pad or copies it into the
// favourites from its context menu. The pads play through the scene panel's clip player, which the panel
// reaches through ISoundPadHost. UI thread.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "audioui/EffectStatic.h"
#include "core/ThumbRecords.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CMenu.h"

constexpr UINT IDD_SOUND_PADS = 406;
constexpr int ID_SOUND_MORE = 10001;
constexpr int ID_SOUND_DELETE = 1024;
constexpr int ID_SOUND_ADD_FAVOURITE = 1025;
constexpr int SOUND_TAB_COUNT = 4;
constexpr int SOUND_FIRST_CATEGORY = 104;
constexpr int SOUND_PAD_WIDTH = 89;
constexpr int SOUND_PAD_HEIGHT = 30;
constexpr int SOUND_PAD_GAP = 20;
constexpr int SOUND_PAGE_WIDTH = 440;
constexpr int SOUND_PAGE_HEIGHT = 135;

// What the pad panel needs of the scene panel that holds it.
class ISoundPadHost {
public:
    // The scene panel's clip player; null while there is none.
    virtual ISoundClipPlayer* GetClipPlayer() = 0;
    // The sound category of the tab the scene panel shows (104 to 107).
    virtual int GetCurrentSoundCategory() = 0;
    // The right-hand panel's window, to which the more-downloads button posts; null while there is none.
    virtual HWND GetRightPanelWindow() = 0;

protected:
    ~ISoundPadHost() = default;
};

class CSoundDlg : public CDialog, public ISoundPadPanel {
public:
    // The host is borrowed and outlives the panel.
    CSoundDlg(ISoundPadHost& host, CWnd* pParent);
    ~CSoundDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    // Takes the record; null or a tab outside 0-3 is ignored (and the record freed).
    void AddTabRecord(int tab, std::unique_ptr<EffectItemRecord> record);
    void ShowTab(int tab);
    // Adds the tab's records to the thumbnail loader's shared list.
    void AddTabRecordsToList(int tab);
    // Adds a sound file to a tab; false when its title is already there.
    bool AddLocalSound(int tab, const CString& path);
    // A download of a sound started for a tab: a record (copied) and a pad, unless its title is there.
    void OnDownloadStarted(int tab, const EffectItemRecord& record);
    void ScrollByWheel(bool down);

    // ISoundPadPanel
    CEffectStatic* GetPlayingPad() override { return m_playingPad; }
    void SetPlayingPad(CEffectStatic* pad) override { m_playingPad = pad; }
    ISoundClipPlayer* GetClipPlayer() override { return m_host.GetClipPlayer(); }

    const std::vector<std::unique_ptr<EffectItemRecord>>& GetRecords(int tab) const;
    // The tab's pads, in order; empty before the tab's pads were made.
    std::vector<CEffectStatic*> GetPads(int tab) const;
    CWnd* GetMoreButton() const { return m_more.get(); }
    int GetContentHeight() const { return m_contentHeight; }
    int GetScrollPosition() const { return m_scrollPos; }
    bool IsScrollBarShown() const { return m_scrollBarShown; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    // Opens the pad menu at the cursor; separate so that tests answer it.
    virtual void OpenPadMenu(CMenu& menu);
    const CMenu& GetFavouritesMenu() const { return m_favouritesMenu; }
    // Tests set a content height that the layout in rows of 50 cannot give.
    void SetContentHeight(int height) { m_contentHeight = height; }

private:
    struct Pad {
        std::unique_ptr<CEffectStatic> window;
        std::unique_ptr<SoundPadItem> item;
    };
    using PadList = std::vector<Pad>;

    static bool ValidTab(int tab) { return tab >= 0 && tab < SOUND_TAB_COUNT; }
    int CurrentTab() const;
    bool HasTitle(int tab, const char16_t* title) const;
    Pad MakePad(EffectItemRecord* record, bool visible);
    void PlaceAtCursor(CEffectStatic& pad);
    void RewriteListFile(int tab);
    void SetScroll(int position);
    // One scroll-bar step; false for a code that does not scroll.
    bool Scroll(UINT code, UINT pos);
    LRESULT OnPadMenu(WPARAM wParam, LPARAM lParam);
    void OnMore();
    void OnDeletePad();
    void OnAddFavourite();

    ISoundPadHost& m_host;
    std::array<std::vector<std::unique_ptr<EffectItemRecord>>, SOUND_TAB_COUNT> m_records;
    std::array<std::unique_ptr<PadList>, SOUND_TAB_COUNT> m_pads;
    std::unique_ptr<CStatic> m_more;
    HBITMAP m_moreBitmap = nullptr;
    CMenu m_favouritesMenu, m_tabMenu;
    CEffectStatic* m_playingPad = nullptr;
    CEffectStatic* m_menuPad = nullptr;
    int m_x = 0, m_y = 0;
    int m_contentHeight = 150;
    int m_scrollPos = 0;
    bool m_scrollBarShown = false;
};
