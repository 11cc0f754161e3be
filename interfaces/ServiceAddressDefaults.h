// The built-in values of the two service addresses the source modules take, until the address configuration
// supplies its own: the capture devices never offered as cameras and the decoder's download page.
#pragma once

constexpr wchar_t kDefaultExcludeDevices[] = L"Dummy video device;loopback;Virtual Camera";
constexpr wchar_t kDefaultDownloadDecoderUrl[] = L"https://www.vexa.example/download/decoder.html";
