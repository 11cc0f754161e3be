// One row of the render panel's control-bar tables: the button, its section in the skin and its tip (a
// string-table id), and for a two-state button the tip of its second state. The panel's start and its
// language refresh each keep a table of these; their tip ids differ on purpose.
#pragma once

#include <span>

#include "platform/base/WinTypes.h"

struct ControlBarButton {
    int id;
    const wchar_t* key;
    UINT tip;
    UINT secondTip;  // 0 for a push button
};

using ControlBarButtons = std::span<const ControlBarButton>;
