// The render panel's control band: its buttons' ids and the one table of its buttons, each with its section
// in the skin and its tips (string-table ids). The panel registers the table when it is made and again on a
// language refresh; both read the rows here. UI thread (constants only).
#pragma once

#include <span>

#include "platform/base/WinTypes.h"

// The control bar's buttons.
constexpr int ID_BT_GRABFRAME = 65377;
constexpr int ID_BT_CAMERA = 65378;
constexpr int ID_BT_RECORD = 65379;
constexpr int ID_BT_PLAY = 65380;
constexpr int ID_BT_LAST = 65381;
constexpr int ID_BT_NEXT = 65382;
constexpr int ID_BT_STOP = 65383;
constexpr int ID_BT_LYRIC = 65384;
constexpr int ID_BT_BALANCE = 65385;
constexpr int ID_BT_KTVLIST = 65386;
constexpr int ID_BT_KTVLISTB = 65387;
constexpr int ID_BT_PHONE = 65388;
constexpr int ID_BT_WAVE = 65389;
constexpr int ID_BT_VOICELINE = 65390;
constexpr int ID_BT_VSCAP = 65391;
constexpr int ID_BT_VSCAPFAST = 65392;
constexpr int ID_BT_HOSTPIP = 65393;
constexpr int ID_BT_SCENEEFFECT = 65394;

struct ControlBarButton {
    int id;
    const wchar_t* key;
    UINT tip;        // as the panel is made
    UINT secondTip;  // the second state's tip, both times; 0 for a push button
    // After a language refresh; 0 when the refresh leaves the button as it was.
    UINT refreshedTip;
};

using ControlBarButtons = std::span<const ControlBarButton>;

// The control bar, in the skin's keys. Three rows read differently after a language refresh, and they are
// kept so because that is what users see:
// - the photo button opens with the short tip "take a photo" (802); a refresh gives it the longer text
//   that also names the online photo (551);
// - the stop button's tip is one of two string-table entries (733 as made, 607 after a refresh), which
//   read alike in the shipped table but are separate entries a translated table may word apart;
// - the scene-effect button is not refreshed at all: it keeps the tip it was made with.
inline constexpr ControlBarButton kControlBarButtons[] = {
    {ID_BT_GRABFRAME, L"BT_GRABFRAME", 802, 0, 551}, {ID_BT_CAMERA, L"BT_CAMERA", 552, 553, 552},
    {ID_BT_RECORD, L"BT_RECORD", 512, 513, 512},     {ID_BT_PLAY, L"BT_PLAY", 743, 606, 743},
    {ID_BT_LAST, L"BT_LAST", 735, 0, 735},           {ID_BT_NEXT, L"BT_NEXT", 745, 0, 745},
    {ID_BT_STOP, L"BT_STOP", 733, 0, 607},           {ID_BT_LYRIC, L"BT_LYRIC", 808, 0, 808},
    {ID_BT_BALANCE, L"BT_BALANCE", 747, 0, 747},     {ID_BT_KTVLIST, L"BT_KTVLIST", 1022, 0, 1022},
    {ID_BT_KTVLISTB, L"BT_KTVLISTB", 1023, 0, 1023}, {ID_BT_PHONE, L"BT_PHONE", 797, 798, 797},
    {ID_BT_WAVE, L"BT_WAVE", 891, 890, 891},         {ID_BT_VOICELINE, L"BT_VOICELINE", 804, 0, 804},
    {ID_BT_VSCAP, L"BT_VSCAP", 814, 0, 814},         {ID_BT_VSCAPFAST, L"BT_VSCAPFAST", 738, 0, 738},
    {ID_BT_HOSTPIP, L"BT_HOSTPIP", 946, 0, 946},     {ID_BT_SCENEEFFECT, L"BT_SCENEEFFECT", 947, 0, 0},
};
