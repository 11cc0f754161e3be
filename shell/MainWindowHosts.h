// CMainWindowHosts: what the main window's owner hands it when it is made, one reference per role: the
// program and its process, the menu's dialogs, the windows the main window makes and destroys, the settings
// window, the login, the notices and the shut-down's steps, the song's neighbours, the song's play state and
// the two sessions over it. Each referenced object outlives the main window. UI thread.
#pragma once

class IProgramHost;
class IMainMenuHost;
class IMainWindowPartsHost;
class ISettingsWindowHost;
class ILoginHost;
class INoticesHost;
class ITeardownHost;
class IShellNeighbours;
class CMediaSession;
class CSongPlayState;
class CSongSession;

struct CMainWindowHosts {
    IProgramHost& program;
    IMainMenuHost& menu;
    IMainWindowPartsHost& parts;
    ISettingsWindowHost& settings;
    ILoginHost& login;
    INoticesHost& notices;
    ITeardownHost& teardown;
    IShellNeighbours& song;
    // The song's play state: one model for the program, handed by reference to the render panel, the
    // right-hand panel (its song player, worker and feeds), the lyric tools and the login.
    CSongPlayState& songState;
    // The song session over that play state, handed by reference to both panels (the tab bar hands it to the
    // right-hand panel it makes, which lends it its song lists while it lives); the lyric tools read its
    // feeds.
    CSongSession& songSession;
    // The media session beside it, over the same play state: the render panel and its media bar drive it,
    // the right-hand panel hands it the media source page's lists.
    CMediaSession& mediaSession;
};
