// What the song-library page (CKtvListDlg) reads from the browser's navigations: the song anchors that add a
// song to the user's list, and whether the browser is on the home page (Back is refused there). Pure state;
// UI thread.
#pragma once

#include "platform/base/CString.h"

// The page's neighbours: the right-hand panel that adds songs and the tab bar's going-back flag. Null
// default: the lead's wiring installs the panel's and tab bar's own.
class IKtvListNeighbours {
public:
    virtual ~IKtvListNeighbours() = default;
    // Adds the song the anchor text describes (CRightDlg::AddToMySongs with kind 0).
    virtual void AddToMySongs(const CString& anchorText, int kind) = 0;
    // The right-hand panel selects the last song of its list after the next addition.
    virtual void SetSelectLastSong(BOOL select) = 0;
    // The tab bar's flag that a Back is under way.
    virtual bool IsGoingBack() const = 0;
    virtual void SetGoingBack(bool goingBack) = 0;
};
void SetKtvListNeighbours(IKtvListNeighbours* neighbours);
IKtvListNeighbours* KtvListNeighbours();

class KtvListRules {
public:
    // The two built-in pages that count as home while the user has not gone away: the partner portal's
    // song-list index and the statistics page.
    static constexpr wchar_t kPartnerIndexPath[] = L"/qovi62/index.htm";
    static constexpr wchar_t kStatisticsPath[] = L"/AddOnline.aspx";

    explicit KtvListRules(const CString& songListUrl) : m_songListUrl(songListUrl), m_lastUrl(songListUrl) {}
    // The two pages' full addresses (the configured servers with the paths above); an empty one never
    // matches.
    void SetHomePages(const CString& partnerIndex, const CString& statistics);

    // A navigation is about to start. Returns the song anchor's text ("#VexaMTV;..." or "#roziVUV;...", with
    // "%20" and "%26" turned into " " and "&") when the address carries one, else empty and the home state
    // is updated.
    CString OnBeforeNavigate(const CString& url);

    bool AtHome() const { return m_atHome; }
    bool Away() const { return m_away; }
    const CString& LastUrl() const { return m_lastUrl; }
    const CString& SongListUrl() const { return m_songListUrl; }

    // The text before the last "&"; empty for a text without "&".
    static CString BeforeLastAmpersand(const CString& text);

private:
    CString m_songListUrl;
    CString m_lastUrl;
    CString m_partnerIndex;
    CString m_statistics;
    bool m_atHome = false;
    bool m_away = false;
};
