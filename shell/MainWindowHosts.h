// CMainWindowHosts: what the main window's owner hands it when it is made, one reference per role: the
// program and its process, the menu's dialogs, the windows the main window makes and destroys, the settings
// window, the login, the notices and the shut-down's steps, and the song's neighbours. Each referenced object
// outlives the main window. UI thread.
#pragma once

class IProgramHost;
class IMainMenuHost;
class IMainWindowPartsHost;
class ISettingsWindowHost;
class ILoginHost;
class INoticesHost;
class ITeardownHost;
class IShellNeighbours;

struct CMainWindowHosts {
    IProgramHost& program;
    IMainMenuHost& menu;
    IMainWindowPartsHost& parts;
    ISettingsWindowHost& settings;
    ILoginHost& login;
    INoticesHost& notices;
    ITeardownHost& teardown;
    IShellNeighbours& song;
};
