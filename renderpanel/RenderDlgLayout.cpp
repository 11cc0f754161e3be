// The render panel's layout: where its skin puts the preview and the controls of the band below it.
#include "renderpanel/RenderDlg.h"

#include "skin/SkinFile.h"

namespace {

constexpr UINT kMicVolumeId = 1225;
constexpr UINT kWaveVolumeId = 1230;

}  // namespace

void CRenderDlg::ApplySkinLayouts(const CString& skinFile) {
    const struct {
        UINT id;
        const wchar_t* key;
    } places[] = {
        {IDC_PLAY_PROGRESS, L"SL_PLAYPROGRESS"}, {kMicVolumeId, L"SL_MICVOL"},
        {kWaveVolumeId, L"SL_WAVEVOL"},          {IDC_SONG_INFO, L"ST_SONGINFO"},
        {IDC_PLAY_LENGTH, L"ST_PLAYLEN"},
    };
    // A skin without a place for the preview leaves it where it was made.
    if (SkinReadInt(skinFile.GetString(), L"RenderWndPosition", L"Width", 0) > 0)
        AddLayout(skinFile.GetString(), L"RenderWndPosition", &m_preview, TRUE);
    for (const auto& place : places) {
        if (SkinReadInt(skinFile.GetString(), place.key, L"Width", 0) <= 0) continue;
        AddLayout(skinFile.GetString(), place.key, GetDlgItem(place.id), FALSE);
    }
    ApplyLayouts();
}
