// CMediaControlHosts: what the media control bar asks of the parts around the render panel, handed to it by
// the panel as the panel makes it, from the panel's own parts: the right-hand panel (whether it is there,
// its page, its window), the media-player source it drives, the main window's feature marks, and the song's
// play state (a media file's sound joins the mix while no song plays). Each referenced object outlives the
// bar. UI thread.
#pragma once

#include "renderpanel/RenderPanelHosts.h"

class CSongPlayState;
class IMainWindowHost;
class IMediaSourceHost;
class IRightPanelLinkHost;

struct CMediaControlHosts {
    IRightPanelLinkHost& rightPanel;
    IMediaSourceHost& media;
    IMainWindowHost& mainWindow;
    CSongPlayState& song;

    // The bar's share of the panel's parts.
    static CMediaControlHosts Of(const CRenderPanelHosts& panel) {
        return CMediaControlHosts{panel.rightPanel, panel.media, panel.mainWindow, panel.song};
    }
};
