// The string-table texts that tell the user no online service is configured (every [Service] address is
// empty by default): the one of web pages and menu commands, and the one of the lyric search. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

constexpr UINT IDS_SERVICE_NOT_CONFIGURED = 4001;
constexpr UINT IDS_LYRIC_SERVICE_NOT_CONFIGURED = 4002;
