// The text of an application/x-www-form-urlencoded body from (name, value) pairs: "name=value" joined by "&",
// each value percent-encoded from UTF-8 so that "&", "=" and non-ASCII text reach the service as they were.
// Every form the program posts is built here. Any thread.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/CString.h"

using FormFields = std::vector<std::pair<CString, CString>>;

// Letters, digits and "-._~" stay; a space becomes "%20"; every other byte of the UTF-8 form becomes "%XX".
CString PercentEncode(const CString& value);
// Names are written as they stand (they are the program's own constants); values are encoded.
CString BuildFormText(const FormFields& fields);
