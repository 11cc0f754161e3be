/*
 * Runs the mixer settings page: it lists the sound devices, drives the level meters and the test
 * sound, and edits the mixing mode and voice effects. A control change becomes a stored value,
 * goes to the sound module as a named parameter and is saved in the settings, in many handlers
 * only once the module accepted it. Levels and the end of the test sound arrive on module threads
 * and are posted to the window through an atomic handle. OnInitDialog binds the pictures before
 * InitLayout applies the skin, fills the controls and starts monitoring; DestroyWindow undoes this
 * in reverse.
 */
#include "audioui/MixerDialog.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "audio/SoundEffectSettings.h"
#include "audioui/MixerNeighbours.h"
#include "audioui/StoredEffectValues.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/MainWindowMessages.h"
#include "interfaces/SoundParts.h"
#include "platform/base/TextConv.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Progress.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/Trackbar.h"
#include "platform/mfc/CDC.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/BitmapSlider.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

using namespace mixerid;

namespace {

constexpr wchar_t kLayoutIni[] = L"/SettingsDlgRes/MixerDialog.ini";
constexpr wchar_t kPageSkinIni[] = L"/GeneralRes/skinMixerDialog.ini";

// The controls of software mixing, shown and hidden with the mode.
constexpr int kEffectControls[] = {kNoiseSuppression,
                                   1403,
                                   kDelayTime,
                                   1381,
                                   kReverbEnvCombo,
                                   1382,
                                   kDryVolume,
                                   1396,
                                   kReverbVolume,
                                   1401,
                                   kQualityRadio,
                                   kFastRadio,
                                   1409,
                                   kDryDb,
                                   1410,
                                   kWetDb,
                                   kReverbDefault,
                                   kQualityLabel,
                                   kFastLabel};

// The layout entries: control id and ini section, in the order they are added.
struct LayoutEntry {
    int id;
    const wchar_t* section;
};
// OnInitDialog also searches this table for the section of each picture control, so an id added to
// kPictureIds needs an entry here too, or it gets no picture.
constexpr LayoutEntry kLayouts[] = {
    {1457, L"BMP_AUDIOSETTINGSLINE"},
    {1459, L"BMP_MIXSETTINGSLINE"},
    {1535, L"STATIC_LINE"},
    {1385, L"COMBO_AUDIOINPUT"},
    {1384, L"PROGRESS_MIC"},
    {1383, L"COMBO_AUDIOOUTPUT"},
    {1386, L"PROGRESS_MUSIC"},
    {1389, L"COMBO_WAVEMIXTYPE"},
    {1390, L"COMBO_REVERBIRSELECT"},
    {1456, L"STATIC_TIP_AUDIOSETTINGS"},
    {1387, L"STATIC_TIP_AUDIOINPUT"},
    {1391, L"STATIC_TIP_STRINGMIC"},
    {1393, L"STATIC_TIP_MICINPUTERROR"},
    {1388, L"STATIC_TIP_AUDIO"},
    {1395, L"STATIC_TIP_CLICKIT"},
    {1294, L"BT_MUSICSTART"},
    {1394, L"STATIC_TIP_MICOUTPUTERROR"},
    {1377, L"BMP_MICTEST"},
    {1378, L"BMP_MICOUTTEST"},
    {1458, L"STATIC_TIP_MIXMUSICSETTINGS"},
    {1381, L"STATIC_TIP_REVERBIRSELECT"},
    {1401, L"STATIC_TIP_REVERBTYPE"},
    {1533, L"STATIC_RADIO_QUILTY"},
    {1534, L"STATIC_RADIO_FAST"},
    {1521, L"RADIO_QUILTY"},
    {1522, L"RADIO_FAST"},
    {1382, L"STATIC_TIP_REVERBINPUT"},
    {1409, L"STATIC_TIP_DRYDB"},
    {1314, L"SLIDER_REVERBINPUTVALUE"},
    {1322, L"SLIDER_DRYDB"},
    {1410, L"STATIC_TIP_WETDB"},
    {1323, L"SLIDER_WETDB"},
    {1396, L"STATIC_TIP_REVERIR"},
    {1315, L"SLIDER_REVERBIRVALUE"},
    {1403, L"STATIC_TIP_TOTALTIME"},
    {1316, L"SLIDER_TOTALTIME"},
    {1380, L"CHK_LINEENABLENS"},
    {1413, L"BT_REVERBDEFAULT"},
    {1516, L"CHECK_OPNESET"},
    {1317, L"SLIDER_INTERTIME"},
    {1327, L"SLIDER_HIGHT"},
    {1326, L"SLIDER_LOW"},
    {1324, L"SLIDER_OUTPUT"},
    {1325, L"SLIDER_RATIO"},
    {1392, L"COMBO_EQSELECT"},
    {1420, L"BT_EQDEFAULT"},
    {1318, L"SLIDER_EQ1"},
    {1319, L"SLIDER_EQ2"},
    {1320, L"SLIDER_EQ3"},
    {1321, L"SLIDER_EQ4"},
    {1328, L"SLIDER_EQ5"},
    {1329, L"SLIDER_EQ6"},
    {1330, L"SLIDER_EQ7"},
    {1331, L"SLIDER_EQ8"},
    {1332, L"SLIDER_EQ9"},
    {1333, L"SLIDER_EQ10"},
    {1532, L"STATIC_EXPLAINA"},
    {1404, L"STATIC_TIP_INTERTIME"},
    {1412, L"STATIC_TIP_LOW"},
    {1528, L"STATIC_TIP_HIGHT"},
    {1411, L"STATIC_TIP_OUTPUT"},
    {1520, L"STATIC_TIP_RATIO"},
    {1397, L"STATIC_TIP_EQSELECT"},
    {1405, L"STATIC_TIP_EQ1"},
    {1406, L"STATIC_TIP_EQ2"},
    {1407, L"STATIC_TIP_EQ3"},
    {1408, L"STATIC_TIP_EQ4"},
    {1414, L"STATIC_TIP_EQ5"},
    {1415, L"STATIC_TIP_EQ6"},
    {1416, L"STATIC_TIP_EQ7"},
    {1417, L"STATIC_TIP_EQ8"},
    {1418, L"STATIC_TIP_EQ9"},
    {1419, L"STATIC_TIP_EQ10"},
    {1462, L"BMP_EQLEFT"},
    {1463, L"BMP_EQMID1"},
    {1464, L"BMP_EQMID2"},
    {1467, L"BMP_EQMID3"},
    {1468, L"BMP_EQMID4"},
    {1469, L"BMP_EQMID5"},
    {1470, L"BMP_EQMID6"},
    {1472, L"BMP_EQMID7"},
    {1473, L"BMP_EQMID8"},
    {1474, L"BMP_EQMID9"},
    {1475, L"BMP_EQMIDRIGHT"},
};

// The picture controls: the section's Bitmap key names their picture in the layout ini's folder.
constexpr int kPictureIds[] = {1457, 1459, 1535, 1377, 1378, 1462, 1463, 1464,
                               1467, 1468, 1469, 1470, 1472, 1473, 1474, 1475};

// The controls of each tab.
constexpr int kDelayControls[] = {1404, kDelayInterval};
constexpr int kExciterControls[] = {kBbeHigh, 1412, kBbeLow, 1528};
constexpr int kCompressorControls[] = {1411, kCompressorOutput, 1520, kCompressorRatio};
// The equaliser group holds its preset combo and reset button, ten sliders, ten labels and the
// pictures between them. A control missing from its group would stay visible on the other tabs.
constexpr int kEqControls[] = {1397, kEqPresetCombo, kEqReset, 1318, 1319, 1320, 1321, 1328, 1329,
                               1330, 1331,           1332,     1333, 1405, 1406, 1407, 1408, 1414,
                               1415, 1416,           1417,     1418, 1419, 1462, 1463, 1464, 1467,
                               1468, 1469,           1470,     1472, 1473, 1474, 1475};

// The environments of combo 1390, in list order.
constexpr soundfx::ReverbEnv kEnvByIndex[] = {soundfx::ReverbEnv::Ktv, soundfx::ReverbEnv::Hifi,
                                              soundfx::ReverbEnv::Cd};
// Runs parallel to kEnvByIndex: 0 is Ktv, 1 is Hifi and 2 is Cd. A new environment must be added
// to both arrays and to the index conversions in FillReverbEnvironments,
// OnReverbEnvironmentChanged and ReloadReverbValues, which send everything else to index 1.
constexpr const wchar_t* kEnvNames[] = {L"KTV包厢", L"演唱会", L"录音棚"};
// The position in this list is also the number stored by SetMicEQ and sent as LINE_EQ_presetStyle,
// so reordering the names would change what stored numbers mean. Entry 0 is the user's own curve,
// which SaveCustomEq selects.
constexpr const wchar_t* kEqPresetNames[] = {L"自定义", L"小清新", L"古典风", L"摇滚范",
                                             L"电子乐", L"男生",   L"女生"};

// Indexed by band number, in step with kBands.
const char* kEqBandErrors[] = {"LINE_ST_EQ_bandGain0 error", "LINE_ST_EQ_bandGain1 error",
                               "LINE_ST_EQ_bandGain2 error", "LINE_ST_EQ_bandGain3 error",
                               "LINE_ST_EQ_bandGain4 error", "LINE_ST_EQ_bandGain5 error",
                               "LINE_ST_EQ_bandGain6 error", "LINE_ST_EQ_bandGain7 error",
                               "LINE_ST_EQ_bandGain8 error", "LINE_ST_EQ_bandGain9 error"};

std::string Narrow(const CString& text) {
    return text::WideToUtf8(std::wstring_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

// A null text becomes an empty string.
CString Wide(const char* text) {
    return CString(text::Utf8ToWide(text != nullptr ? text : "").c_str());
}

void LogError(const char* text) {
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it is.
    LOG_AT(LOG_ERROR, "%s", text);
}

// Sends one parameter; false (with the log line) when the module refused it. Without the audio part the call
// is skipped and the value counts as taken: it is stored, and the render panel sends the stored values when
// the module comes up.
bool Send(const char* name, float value, const char* errorText) {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr) return true;
    // The module answers 0 when it took the value.
    if (audio->SetParameter(name, value) == 0) return true;
    // A null errorText only silences the log; the caller still gets false.
    if (errorText != nullptr) LogError(errorText);
    return false;
}

// The module's device list, or null; an exception out of the module counts as no list.
DeviceList* QueryDevices(bool capture) {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr) return nullptr;
    DeviceList* list = nullptr;
    try {
        if (capture)
            audio->GetCaptureDevices(&list);
        else
            audio->GetPlaybackDevices(&list);
    } catch (...) {
        return nullptr;
    }
    return list;
}

// The caller guarantees a list and an index from 0 to count - 1, neither of which is checked here.
// A missing name array or entry gives an empty text, so the result can be used as a string without
// a null test.
const char* ListName(const DeviceList* list, int index) {
    return list->names != nullptr && list->names[index] != nullptr ? list->names[index] : "";
}

// Every id without a case of its own is taken for the compressor ratio, so equaliser sliders have
// to be sorted out with BandOf before this is called.
soundfx::EffectSlider SliderKind(int id) {
    switch (id) {
        case kDryVolume:
            return soundfx::EffectSlider::DryVolume;
        case kReverbVolume:
            return soundfx::EffectSlider::ReverbVolume;
        case kDryDb:
            return soundfx::EffectSlider::DryDb;
        case kWetDb:
            return soundfx::EffectSlider::WetDb;
        case kDelayTime:
            return soundfx::EffectSlider::DelayTotal;
        case kDelayInterval:
            return soundfx::EffectSlider::DelayInterval;
        case kBbeLow:
            return soundfx::EffectSlider::ExciterLow;
        case kBbeHigh:
            return soundfx::EffectSlider::ExciterHigh;
        case kCompressorOutput:
            return soundfx::EffectSlider::CompressorOutput;
        default:
            return soundfx::EffectSlider::CompressorRatio;
    }
}

// Falls back to the compressor ratio in the same way as SliderKind; a new slider needs a case in
// both.
const char* SliderError(int id) {
    switch (id) {
        case kDryVolume:
            return "LINE_ST_dryVolume error";
        case kReverbVolume:
            return "LIN_ST_reverbVolume error";
        case kDryDb:
            return "LINE_ST_Reverb_dryDB error";
        case kWetDb:
            return "LINE_ST_Reverb_wetDB error";
        case kDelayTime:
            return "LINE_ST_Delay_totalTime error";
        case kDelayInterval:
            return "LINE_ST_Delay_interTime error";
        case kBbeLow:
            return "LINE_ST_BBE_lowIndex error";
        case kBbeHigh:
            return "LINE_ST_BBE_highIndex error";
        case kCompressorOutput:
            return "LINE_ST_Compressor_output error";
        default:
            return "LINE_ST_Compressor_ratio error";
    }
}

// Answers the position of a slider in kBands, or -1 for a slider that is no equaliser band.
// OnSliderReleased relies on the -1 to pick its route.
int BandOf(int id) {
    for (int band = 0; band < 10; ++band)
        if (kBands[band] == id) return band;
    return -1;
}

}  // namespace

const CMessageTable& CMixerDialog::MessageTable() {
    // Sliders are wired to the release of the mouse capture, so a value is sent and stored once
    // per drag and not for each position on the way. The last three messages are those the
    // listener methods post from the module's threads.
    static const CMessageTable table =
        CMessageTable::Builder<CMixerDialog>(&CBmpBkDlg::MessageTable())
            .Control(CBN_SELCHANGE, kInputCombo, &CMixerDialog::OnInputDeviceChanged)
            .Control(CBN_SELCHANGE, kOutputCombo, &CMixerDialog::OnOutputDeviceChanged)
            .Control(CBN_SELCHANGE, kMixModeCombo, &CMixerDialog::OnMixModeChanged)
            .Control(CBN_SELCHANGE, kReverbEnvCombo, &CMixerDialog::OnReverbEnvironmentChanged)
            .Control(CBN_SELCHANGE, kEqPresetCombo, &CMixerDialog::OnEqPresetChanged)
            .Command(kTestSound, &CMixerDialog::OnTestSound)
            .Command(kMicHelp, &CMixerDialog::OnMicInputHelp)
            .Command(kMicPlayback, &CMixerDialog::OnMicPlayback)
            .Command(kNoiseSuppression, &CMixerDialog::OnNoiseSuppression)
            .Command(kQualityRadio, &CMixerDialog::OnReverbQuality)
            .Command(kFastRadio, &CMixerDialog::OnReverbFast)
            .Command(kQualityLabel, &CMixerDialog::OnQualityLabel)
            .Command(kFastLabel, &CMixerDialog::OnFastLabel)
            .Command(kReverbDefault, &CMixerDialog::OnReverbDefault)
            .Command(kAdvancedCheck, &CMixerDialog::OnAdvancedCheck)
            .Command(kEqReset, &CMixerDialog::OnEqReset)
            .Command(kAdvancedSet, &CMixerDialog::OnAdvancedSet)
            .Command(kDelayTab, &CMixerDialog::OnDelayTab)
            .Command(kExciterTab, &CMixerDialog::OnExciterTab)
            .Command(kCompressorTab, &CMixerDialog::OnCompressorTab)
            .Command(kEqTab, &CMixerDialog::OnEqTab)
            .Notify(NM_RELEASEDCAPTURE, kDryVolume, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kReverbVolume, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kDelayTime, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kDelayInterval, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kDryDb, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kWetDb, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kCompressorOutput, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kCompressorRatio, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kBbeLow, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, kBbeHigh, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1318, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1319, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1320, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1321, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1328, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1329, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1330, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1331, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1332, &CMixerDialog::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, 1333, &CMixerDialog::OnSliderReleased)
            .Message(kMicLevelMessage, &CMixerDialog::OnMicLevel)
            .Message(kMusicLevelMessage, &CMixerDialog::OnMusicLevel)
            .Message(kTestEndMessage, &CMixerDialog::OnTestPlayEnded)
            .Build();
    return table;
}

CMixerDialog::CMixerDialog() : CBmpBkDlg(kTemplate, nullptr) {}

// The call resolves to this class's DestroyWindow, so the module stops reporting to the page
// before its members are gone.
CMixerDialog::~CMixerDialog() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CMixerDialog::Create(CWnd* parent) {
    return CDialog::Create(kTemplate, parent);
}

CString CMixerDialog::GetSkinFile() {
    return GetSkinFolder() + kPageSkinIni;
}

// ---- life ----

BOOL CMixerDialog::OnInitDialog() {
    // The coloured texts and pictures are bound before the skin wraps the remaining children.
    m_audioHeading.SubclassDlgItem(kAudioHeading, this);
    // The second heading and the explanation get their colours at the end of InitLayout, through
    // these bound objects.
    m_mixHeading.SubclassDlgItem(kMixHeading, this);
    m_explanation.SubclassDlgItem(kExplanation, this);
    const CString ini = GetSkinFolder() + kLayoutIni;
    const CString iniFolder = GetFileFolder(ini);
    for (int id : kPictureIds) {
        auto picture = std::make_unique<CBitmapStatic>();
        // A control the template lacks is skipped, and its unused wrapper is freed at once.
        if (!picture->SubclassDlgItem(static_cast<UINT>(id), this)) continue;
        for (const LayoutEntry& entry : kLayouts) {
            if (entry.id != id) continue;
            const CString file = SkinReadString(ini, entry.section, L"Bitmap");
            if (!file.IsEmpty()) picture->SetBitmapPath(iniFolder + file);
        }
        // The page owns the wrappers and keeps them until the window is destroyed, because the
        // bound controls send their messages through them.
        m_pictures.push_back(std::move(picture));
    }
    // Set before InitLayout, which starts the microphone monitor: levels that arrive earlier would
    // be dropped for want of a target.
    m_postTarget.store(m_hWnd);
    // InitLayout also calls the base class's OnInitDialog, which is why that call does not appear
    // here.
    InitLayout();
    return TRUE;
}

BOOL CMixerDialog::DestroyWindow() {
    // Cleared before anything is stopped, so a level that arrives during the shutdown is no longer
    // posted.
    m_postTarget.store(nullptr);
    // Without the sound module there is nothing to stop, and the parts are not touched.
    if (soundModuleManager.load() != nullptr) {
        if (m_monitorRunning != 0) StopMicMonitor();
        if (m_testPlaying != 0) StopTestPlay();
    }
    m_bandTexts.clear();
    // The timer ends with the window, so only the flag is reset. This matters when the stops above
    // were skipped and did not kill the timer.
    m_meterTimer = false;
    // Comes after the stops, so the module lets go of the page even when the window is already
    // gone.
    if (m_hWnd == nullptr) return FALSE;
    const BOOL destroyed = CBmpBkDlg::DestroyWindow();
    // Released only after the window: the picture controls still receive messages through their
    // wrappers while they are being destroyed.
    m_pictures.clear();
    return destroyed;
}

// The page does not close itself. It asks the main window to close the settings and stays open
// until that happens; without a main window nothing happens.
void CMixerDialog::OnOK() {
    HWND main = mixerpage::Neighbours().MainWindow();
    if (main != nullptr) ::PostMessage(main, mainwnd::WM_USER_CLOSE_SETTINGS, 0, 0);
}

// Cancelling takes nothing back, since changes were applied and stored as they were made.
void CMixerDialog::OnCancel() {
    OnOK();
}

// ---- listeners (module threads) ----

void CMixerDialog::PostToSelf(UINT message, WPARAM wParam) {
    // The handle is read once, so the test and the post use the same value even if DestroyWindow
    // clears it in between. Posting keeps the module's thread from waiting for the UI thread.
    HWND target = m_postTarget.load();
    if (target != nullptr) ::PostMessage(target, message, wParam, 0);
}

void CMixerDialog::OnMicValue(int level) {
    // Levels outside 0 to 100, such as -1 or 101, are dropped here, so the cast to WPARAM never
    // sees a negative number.
    if (level >= 0 && level <= 100) PostToSelf(kMicLevelMessage, static_cast<WPARAM>(level));
}

void CMixerDialog::OnMusicValue(int level) {
    if (level >= 0 && level <= 100) PostToSelf(kMusicLevelMessage, static_cast<WPARAM>(level));
}

// Stopping the player and resetting m_testPlaying is left to OnTestPlayEnded, which runs on the
// window's thread.
void CMixerDialog::OnTestPlayEnd() {
    PostToSelf(kTestEndMessage, 0);
}

// ---- helpers ----

void CMixerDialog::ShowItem(int id, bool show) {
    // An id the template lacks is passed over, so the control groups can be walked without a check
    // by the caller.
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int CMixerDialog::SliderPos(int id) const {
    return static_cast<int>(SendDlgItemMessage(id, TBM_GETPOS));
}

// The lower end is set without a redraw and the upper end with one, so the slider is painted once
// for both.
void CMixerDialog::SetSliderRange(int id, int minPos, int maxPos) {
    SendDlgItemMessage(id, TBM_SETRANGEMIN, FALSE, minPos);
    SendDlgItemMessage(id, TBM_SETRANGEMAX, TRUE, maxPos);
}

void CMixerDialog::SetSliderPos(int id, int pos) {
    SendDlgItemMessage(id, TBM_SETPOS, TRUE, pos);
}

// The range goes first because a trackbar cuts a position to its current range: 150 sent while the
// upper end is still 100 would end up as 100.
void CMixerDialog::SetSlider(int id, int minPos, int maxPos, int pos) {
    SetSliderRange(id, minPos, maxPos);
    SetSliderPos(id, pos);
}

// A missing control, or one the skin did not wrap as a bitmap slider, counts as not being dragged.
bool CMixerDialog::SliderDragging(int id) const {
    HWND item = nullptr;
    GetDlgItem(id, &item);
    auto* slider = dynamic_cast<CBitmapSlider*>(GetWrapper(item));
    return slider != nullptr && slider->IsDragging();
}

// Answers -1 when nothing is selected; callers either test for it or map it to an entry.
int CMixerDialog::ComboSelection(int id) const {
    return static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL));
}

// Empty when nothing is selected, when the combo reports an error or when the entry has no text.
// The reported length leaves out the terminator, hence the extra character in the buffer.
CString CMixerDialog::ComboText(int id) const {
    const int index = ComboSelection(id);
    if (index < 0) return CString();
    const int length = static_cast<int>(SendDlgItemMessage(id, CB_GETLBTEXTLEN, index));
    if (length <= 0) return CString();
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    SendDlgItemMessage(id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.c_str());
}

// Takes the keyboard focus away from a combo after a choice, so that arrow keys pressed later do
// not change the selection again.
void CMixerDialog::FocusTestButton() {
    if (CWnd* button = GetDlgItem(kTestSound)) button->SetFocus();
}

CString CMixerDialog::CutDeviceName(const CString& name) {
    // The member holds kDeviceNameSize UTF-16 units with the terminator, as the module's other users count;
    // a character outside the basic plane takes two, and the cut never splits one.
    constexpr int kMaxUnits = kDeviceNameSize - 1;
    int units = 0;
    int length = 0;
    while (length < name.GetLength()) {
        const unsigned ch = static_cast<unsigned>(name[length]);
        const bool pairStart = sizeof(wchar_t) == 2 && ch >= 0xD800 && ch <= 0xDBFF;
        // Counts a character outside the basic plane as two units whether wchar_t has two bytes or
        // four. If the limit were 31 with 30 units used, such a character would not fit (30 + 2 >
        // 31) and the name would end before it.
        const int width = (sizeof(wchar_t) == 4 && ch > 0xFFFF) || pairStart ? 2 : 1;
        if (units + width > kMaxUnits) break;
        units += width;
        length += pairStart ? 2 : 1;
    }
    // The length can pass the end by one when the text stops on the first half of a pair, so the
    // test is for greater or equal.
    return length >= name.GetLength() ? name : name.Left(length);
}

// ---- devices, meters and the test sound ----

int CMixerDialog::FillInputDevices() {
    // Answers 1 when the module gave a list, even one without entries, and 0 otherwise; InitLayout
    // opens the devices and starts monitoring only on 1. With an empty list the combo has no
    // selection, so m_inputDevice becomes empty, which stands for the default device.
    if (partAudio.load() == nullptr || GetDlgItem(kInputCombo) == nullptr) return 0;
    DeviceList* list = QueryDevices(true);
    if (list == nullptr) {
        ShowItem(kMicWarning, true);
        return 0;
    }
    const std::string stored = Narrow(UserSettings::Instance()->GetMicInput());
    int chosen = 0;
    for (int i = 0; i < list->count; ++i) {
        const char* name = ListName(list, i);
        SendDlgItemMessage(kInputCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).GetString()));
        // An entry matches when the stored text contains its name. A later match replaces an
        // earlier one, and without a match entry 0 stays chosen.
        if (stored.find(name) != std::string::npos) chosen = i;
    }
    SendDlgItemMessage(kInputCombo, CB_SETCURSEL, chosen);
    m_inputDevice = CutDeviceName(ComboText(kInputCombo));
    ShowItem(kMicWarning, false);
    return 1;
}

void CMixerDialog::FillOutputDevices() {
    if (partAudio.load() == nullptr || GetDlgItem(kOutputCombo) == nullptr) return;
    DeviceList* list = QueryDevices(false);
    if (list == nullptr) {
        ShowItem(kSpeakerWarning, true);
        // Without a playback list the test sound has no device to play on, so its button is
        // disabled along with the warning.
        if (CWnd* button = GetDlgItem(kTestSound)) button->EnableWindow(FALSE);
        return;
    }
    const std::string stored = Narrow(UserSettings::Instance()->GetMicOutput());
    int chosen = 0;
    for (int i = 0; i < list->count; ++i) {
        const char* name = ListName(list, i);
        SendDlgItemMessage(kOutputCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).GetString()));
        // The output name has to be equal to the stored one, whereas the input search accepts a
        // name contained in it.
        if (stored == name) chosen = i;
    }
    SendDlgItemMessage(kOutputCombo, CB_SETCURSEL, chosen);
    m_outputDevice = CutDeviceName(ComboText(kOutputCombo));
    ShowItem(kSpeakerWarning, false);
}

void CMixerDialog::ReopenAudioDevices() {
    // Both parts are needed, one for the device lists and the other for opening; without either
    // the devices stay as they are. Names that have gone are emptied only in the page's members,
    // so the stored settings still hold the user's choice.
    IPartAudio* audio = partAudio.load();
    IPartBase* base = partBase.load();
    if (audio == nullptr || base == nullptr) return;
    // A name that left the list since it was chosen is emptied, so the module opens its default device. The
    // page may hold a cut name; the module gets the listed name it stands for.
    auto resolve = [](CString& member, bool capture) -> std::string {
        if (member.IsEmpty()) return std::string();
        DeviceList* list = QueryDevices(capture);
        if (list == nullptr) {
            // Without a list a chosen microphone is still tried by the name the page holds, while
            // a chosen output is forgotten and the default opened.
            if (capture) return Narrow(member);
            member.Empty();
            return std::string();
        }
        for (int i = 0; i < list->count; ++i) {
            const char* name = ListName(list, i);
            // The listed name is cut in the same way before comparing, so a long name matches the
            // shortened form in the member. What is returned is the full listed name.
            if (CutDeviceName(Wide(name)) == member) return name;
        }
        member.Empty();
        return std::string();
    };
    // Both names are settled before the module is stopped, which keeps the list queries out of the
    // time between Stop and Start.
    const std::string input = resolve(m_inputDevice, true);
    const std::string output = resolve(m_outputDevice, false);
    base->Stop();
    // An empty name is passed as null. The strings are locals that live past the call, so the
    // pointers stay valid during it.
    base->OpenDevices(input.empty() ? nullptr : input.c_str(), output.empty() ? nullptr : output.c_str());
    base->Start(1);
}

void CMixerDialog::StartMicMonitor() {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr) return;
    // The listener is registered before levels are switched on, so none is lost at the start.
    audio->SetMicValueListener(this);
    audio->EnableLevelMonitor(true);
    if (IPartBase* base = partBase.load()) {
        // Stopping first turns this into a restart when the monitor is already running, as after a
        // change of device.
        base->StopLevelMonitor();
        base->StartLevelMonitor();
    }
    m_monitorRunning = 1;
    UpdateMeterTimer();
}

// Without the audio part it returns early and leaves m_monitorRunning as it was.
void CMixerDialog::StopMicMonitor() {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr) return;
    audio->EnableLevelMonitor(false);
    audio->SetMicValueListener(nullptr);
    if (IPartBase* base = partBase.load()) base->StopLevelMonitor();
    m_monitorRunning = 0;
    // OnMusicLevel waits for a number of messages before it judges the loudspeaker; that wait
    // begins again here.
    m_musicMessageCount = 0;
    // No more levels come: the meter shows silence rather than the last level it was given.
    SetMeter(kMicMeter, 0);
    UpdateMeterTimer();
}

void CMixerDialog::StartTestPlay() {
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (player == nullptr) return;
    const std::string path = Narrow(CString(GetModulePath()) + L"/LoopyMusic.wav");
    // An answer of 0 means the sound is playing. On any other answer the devices are opened again
    // and m_testPlaying is left alone, so the next click on the button may try once more.
    if (player->StartTestPlay(path.c_str(), this, this) == 0)
        m_testPlaying = 1;
    else
        ReopenAudioDevices();
    UpdateMeterTimer();
}

// Also called when no test is playing, as on a change of output, where it just stops the player
// and clears the meter again.
void CMixerDialog::StopTestPlay() {
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (player == nullptr) return;
    player->StopTestPlay();
    m_testPlaying = 0;
    SetMeter(kMusicMeter, 0);
    UpdateMeterTimer();
}

void CMixerDialog::SetMeter(int id, int level) {
    // DestroyWindow can stop the monitor or the test after the window has gone, and both end up
    // here.
    if (m_hWnd == nullptr) return;
    SendDlgItemMessage(id, PBM_SETPOS, level);
}

// One timer serves both meters and runs while either source is active. Ending the test while the
// microphone is still monitored therefore leaves it running, and it is killed only when the second
// source stops.
void CMixerDialog::UpdateMeterTimer() {
    if (m_hWnd == nullptr) return;
    const bool wanted = m_monitorRunning != 0 || m_testPlaying != 0;
    if (wanted && !m_meterTimer) {
        m_micHeard = m_musicHeard = false;
        // If the timer could not be made the flag stays false, and the next call tries again.
        m_meterTimer = SetTimer(kMeterTimer, kMeterTimerMs) != 0;
    } else if (!wanted && m_meterTimer) {
        KillTimer(kMeterTimer);
        m_meterTimer = false;
    }
}

void CMixerDialog::OnTimer(UINT_PTR id) {
    if (id != kMeterTimer) {
        CBmpBkDlg::OnTimer(id);
        return;
    }
    // A module that stopped reporting (a stream that ended, a device that went away) leaves no last word: a
    // meter that heard nothing for a whole period falls back to zero.
    if (!m_micHeard) SetMeter(kMicMeter, 0);
    if (!m_musicHeard) SetMeter(kMusicMeter, 0);
    // Each tick starts a new period. A level that arrives just after one tick holds its meter over
    // the next and lets it fall on the one after, so a silent meter drops one to two periods after
    // its last level.
    m_micHeard = m_musicHeard = false;
}

LRESULT CMixerDialog::OnMicLevel(WPARAM level, LPARAM) {
    // Every level is shown, silence too, so that the meter falls when the voice stops.
    SetMeter(kMicMeter, static_cast<int>(level));
    m_micHeard = true;
    return 0;
}

LRESULT CMixerDialog::OnMusicLevel(WPARAM level, LPARAM) {
    SetMeter(kMusicMeter, static_cast<int>(level));
    m_musicHeard = true;
    if (level > 0) m_musicSignalSeen = 1;
    // The count is tested before it is raised, so messages with counts 0 to 35 decide nothing and
    // the 37th is the first to show or hide the warning. The wait gives the sound time to begin;
    // one positive level is enough to keep the warning hidden.
    if (m_musicMessageCount > 35) ShowItem(kSpeakerWarning, m_musicSignalSeen == 0);
    ++m_musicMessageCount;
    return 0;
}

LRESULT CMixerDialog::OnTestPlayEnded(WPARAM, LPARAM) {
    StopTestPlay();
    return 0;
}

// The choice is stored before the devices are reopened, because reopening may empty the member if
// the name has left the list. Monitoring pauses for the change and starts again on the new device.
void CMixerDialog::OnInputDeviceChanged() {
    FocusTestButton();
    m_inputDevice = CutDeviceName(ComboText(kInputCombo));
    UserSettings::Instance()->SetMicInput(m_inputDevice);
    StopMicMonitor();
    ReopenAudioDevices();
    // Noise suppression is sent again for the newly opened device. The stored switch does not
    // change, so a refusal is only logged.
    if (UserSettings::Instance()->GetMicEnableNS() != 0) Send("LINE_enableNS", 1.0f, "LINE_enableNS error");
    StartMicMonitor();
}

void CMixerDialog::OnOutputDeviceChanged() {
    FocusTestButton();
    m_outputDevice = CutDeviceName(ComboText(kOutputCombo));
    UserSettings::Instance()->SetMicOutput(m_outputDevice);
    // The test sound ends before its device is replaced, and the user has to start it again.
    StopTestPlay();
    ReopenAudioDevices();
    IPartAudio* audio = partAudio.load();
    // Reopening replaces the input as well, so a running monitor is restarted. Its listener was
    // never withdrawn and needs no new registration.
    if (m_monitorRunning != 0 && audio != nullptr) {
        if (IPartBase* base = partBase.load()) {
            base->StopLevelMonitor();
            base->StartLevelMonitor();
        }
        audio->EnableLevelMonitor(true);
    }
}

void CMixerDialog::OnTestSound() {
    // A second click during the sound is ignored, so it does not start over.
    if (m_testPlaying != 0) return;
    // Gives the new test its own run of messages before the loudspeaker is judged.
    m_musicMessageCount = 0;
    StartTestPlay();
}

void CMixerDialog::OnMicInputHelp() {
    mixerpage::Neighbours().ShowMicInputTip(this);
}

// Acts only when the box and the stored switch disagree, so a repeated click message changes
// nothing. Switching on is stored only if the module did not answer -1.
void CMixerDialog::OnMicPlayback() {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr) return;
    UserSettings* settings = UserSettings::Instance();
    const bool ticked = IsDlgButtonChecked(kMicPlayback) == BST_CHECKED;
    if (ticked && settings->GetMicPlayback() == 0) {
        if (audio->EnableLevelMonitor(true) != -1) settings->SetMicPlayback(1);
    } else if (!ticked && settings->GetMicPlayback() == 1) {
        audio->EnableLevelMonitor(false);
        settings->SetMicPlayback(0);
    }
}

// ---- mixing mode and voice effects ----

void CMixerDialog::InitEffects() {
    UserSettings* settings = UserSettings::Instance();
    // Entry 0 stands for mode 1 and entry 1 for mode 2; the order in which the two texts are added
    // fixes this for OnMixModeChanged as well.
    SendDlgItemMessage(kMixModeCombo, CB_RESETCONTENT);
    SendDlgItemMessage(kMixModeCombo, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LoadResString(969).GetString()));
    SendDlgItemMessage(kMixModeCombo, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LoadResString(968).GetString()));
    m_mixMode = settings->GetMixerFirstType();
    // A stored value other than 2, including one that was never chosen, shows the page as mode 1.
    if (m_mixMode == 2) {
        SendDlgItemMessage(kMixModeCombo, CB_SETCURSEL, 1);
        ShowEffectControls(true);
        // Reverb follows the mode: on with software mixing, off otherwise. The module is only told
        // when the stored switch disagrees.
        if (settings->GetMicReverbEnable() == 0) {
            Send("LINE_enableReverb", 1.0f, nullptr);
            settings->SetMicReverbEnable(1);
        }
    } else {
        SendDlgItemMessage(kMixModeCombo, CB_SETCURSEL, 0);
        ShowEffectControls(false);
        if (settings->GetMicReverbEnable() != 0) {
            Send("LINE_enableReverb", 0.0f, nullptr);
            settings->SetMicReverbEnable(0);
        }
    }
    CheckDlgButton(kNoiseSuppression, settings->GetMicEnableNS() != 0 ? BST_CHECKED : BST_UNCHECKED);
    const int reverbType = settings->GetMicReverbType();
    CheckDlgButton(kQualityRadio, reverbType != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kFastRadio, reverbType == 0 ? BST_CHECKED : BST_UNCHECKED);
    // Also loads the slider values for the chosen environment, and needs the reverb type to know
    // which pair of sliders to load.
    FillReverbEnvironments(reverbType);
    // Has to follow ShowEffectControls(true), which shows both pairs of reverb sliders; this hides
    // the pair that does not belong to the type.
    if (m_mixMode == 2) ShowReverbSliders(reverbType != 0);
    CheckDlgButton(kAdvancedCheck, settings->GetMicAdvanced() != 0 ? BST_CHECKED : BST_UNCHECKED);
    ApplyAdvancedState();
}

void CMixerDialog::OnMixModeChanged() {
    FocusTestButton();
    UserSettings* settings = UserSettings::Instance();
    const int index = ComboSelection(kMixModeCombo);
    // Without the sound module neither branch runs, so m_mixMode and the settings below keep the
    // mode that was already in force. An index of -1 also falls through.
    if (soundModuleManager.load() != nullptr) {
        if (index == 1) {
            ShowEffectControls(true);
            m_mixMode = 2;
            if (IPartMixer* mixer = partMixer.load()) {
                // StartSoftMixing reports its result through these three, but the page has no use
                // for them and drops them. The null name leaves the microphone to the module.
                DeviceList* none = nullptr;
                int device = -1;
                bool on = true;
                mixer->StartSoftMixing(nullptr, &none, &device, &on);
            }
            settings->SetSoftMixOn(1);
        } else if (index == 0) {
            ShowEffectControls(false);
            m_mixMode = 1;
            if (IPartMixer* mixer = partMixer.load()) {
                bool on = false;
                mixer->StopSoftMixing(&on);
            }
            settings->SetSoftMixOn(0);
        }
    }
    settings->SetMicReverbEnable(m_mixMode == 2 ? 1 : 0);
    settings->SetMixerFirstType(m_mixMode);
    // Called after the mode and the reverb switch are stored, so code that reads the settings
    // there finds the new mode.
    mixerpage::Neighbours().SoftWareMixInit();
    // ShowEffectControls has just shown both pairs of reverb sliders, so the one that does not fit
    // the type is hidden again.
    if (m_mixMode == 2) ShowReverbSliders(settings->GetMicReverbType() != 0);
}

void CMixerDialog::ShowEffectControls(bool show) {
    for (int id : kEffectControls) ShowItem(id, show);
    ShowButton(kAdvancedSet, show ? SW_SHOW : SW_HIDE);
    // OnAdvancedSet is a toggle, so calling it while the part is open closes it. This happens on
    // showing as well as hiding: a change of mode always leaves the page scrolled back to its top.
    if (m_advancedOpen) {
        OnAdvancedSet();
        SetButtonState(kAdvancedSet, 0);
    }
}

// The two types use different sliders on the page: dry and reverb volume for quality, the two dB
// sliders for fast. Only one pair is visible at a time.
void CMixerDialog::ShowReverbSliders(bool quality) {
    for (int id : {1382, kDryVolume, 1396, kReverbVolume}) ShowItem(id, quality);
    for (int id : {1409, kDryDb, 1410, kWetDb}) ShowItem(id, !quality);
}

// The setting changes only when the module took the value, which also holds when there is no audio
// part, as Send then answers true.
void CMixerDialog::OnNoiseSuppression() {
    const bool on = IsDlgButtonChecked(kNoiseSuppression) == BST_CHECKED;
    if (Send("LINE_enableNS", on ? 1.0f : 0.0f, "LINE_enableNS error"))
        UserSettings::Instance()->SetMicEnableNS(on ? 1 : 0);
}

void CMixerDialog::FillReverbEnvironments(int reverbType) {
    SendDlgItemMessage(kReverbEnvCombo, CB_RESETCONTENT);
    for (const wchar_t* name : kEnvNames)
        SendDlgItemMessage(kReverbEnvCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    const CString stored = UserSettings::Instance()->GetMicReverbIRSelect();
    soundfx::ReverbEnv env = soundfx::ReverbEnv::Hifi;
    // A text that names no environment shows as Hifi, at list index 1, with that environment's
    // values on the sliders.
    if (!soundfx::EnvFromText(stored, false, env)) env = soundfx::ReverbEnv::Hifi;
    const int index = env == soundfx::ReverbEnv::Ktv ? 0 : env == soundfx::ReverbEnv::Cd ? 2 : 1;
    SendDlgItemMessage(kReverbEnvCombo, CB_SETCURSEL, index);
    LoadReverbValues(index, reverbType);
    // An unknown stored text is kept, so saving and resetting do nothing until an environment is chosen.
    m_reverbEnv = stored;
}

// envIndex must be 0 to 2, as it indexes kEnvByIndex without a check. Only the pair of sliders of
// the given type is loaded, so the members of the other pair may still hold another environment's
// values; SaveReverbValue makes the same distinction and does not store them.
void CMixerDialog::LoadReverbValues(int envIndex, int reverbType) {
    using soundfx::EffectSlider;
    const soundfx::ReverbEnv env = kEnvByIndex[envIndex];
    // Each environment has its own key for each slider, and a key without a value gives that
    // environment's default.
    auto stored = [env](EffectSlider slider) {
        return storedfx::Get(soundfx::ReverbKey(env, slider), soundfx::DefaultStored(slider, env));
    };
    if (reverbType != 0) {
        m_dryVolume = stored(EffectSlider::DryVolume);
        m_reverbVolume = stored(EffectSlider::ReverbVolume);
        SetSlider(kDryVolume, 0, soundfx::Scale(EffectSlider::DryVolume).positionMax,
                  soundfx::PositionFromStored(EffectSlider::DryVolume, m_dryVolume));
        SetSlider(kReverbVolume, 0, soundfx::Scale(EffectSlider::ReverbVolume).positionMax,
                  soundfx::PositionFromStored(EffectSlider::ReverbVolume, m_reverbVolume));
    } else {
        m_dryLevel = stored(EffectSlider::DryDb);
        m_wetLevel = stored(EffectSlider::WetDb);
        SetSlider(kDryDb, 0, soundfx::Scale(EffectSlider::DryDb).positionMax,
                  soundfx::PositionFromStored(EffectSlider::DryDb, m_dryLevel));
        SetSlider(kWetDb, 0, soundfx::Scale(EffectSlider::WetDb).positionMax,
                  soundfx::PositionFromStored(EffectSlider::WetDb, m_wetLevel));
    }
    // The delay time belongs to both types, so it is loaded in either case.
    m_delayTime = stored(EffectSlider::DelayTotal);
    SetSlider(kDelayTime, 0, soundfx::Scale(EffectSlider::DelayTotal).positionMax,
              soundfx::PositionFromStored(EffectSlider::DelayTotal, m_delayTime));
}

void CMixerDialog::OnReverbEnvironmentChanged() {
    FocusTestButton();
    const int index = ComboSelection(kReverbEnvCombo);
    // No selection (-1) is treated like index 1, Hifi.
    const int envIndex = index == 0 ? 0 : index == 2 ? 2 : 1;
    // Set before the values are saved, because SaveReverbValue derives its keys from this text.
    // With the old text the new values would be written over the previous environment's.
    m_reverbEnv = Wide(soundfx::EnvText(kEnvByIndex[envIndex]));
    LoadReverbValues(envIndex, UserSettings::Instance()->GetMicReverbType());
    // Values that were only defaults until now are written out too. All five sliders are named,
    // and SaveReverbValue passes over the pair that does not fit the type.
    for (int id : {kDryVolume, kReverbVolume, kDryDb, kWetDb, kDelayTime}) SaveReverbValue(id);
    // Must come before ApplyReverbEnvironment, which reads the environment back from the settings.
    UserSettings::Instance()->SetMicReverbIRSelect(m_reverbEnv);
    ApplyReverbEnvironment();
}

// Sends the environment first and the slider values after it, so the values on the page are the
// last the module receives.
void CMixerDialog::ApplyReverbEnvironment() {
    if (IPartAudio* audio = partAudio.load()) {
        const std::string env = Narrow(UserSettings::Instance()->GetMicReverbIRSelect());
        audio->SetStringParameter("LINE_reverbIRSelect", env.c_str());
    }
    ApplyReverbValues();
}

// A refusal leaves setting, sliders and values as they were. On success the type is stored first,
// because the steps that follow read it to decide which pair of values to load, save and send.
void CMixerDialog::OnReverbQuality() {
    if (!Send("LINE_reverbType", 1.0f, "line LINE_ST_reverbType 1 error")) return;
    UserSettings::Instance()->SetMicReverbType(1);
    ShowReverbSliders(true);
    ReloadReverbValues();
}

// The counterpart of OnReverbQuality, with the same order of steps for type 0.
void CMixerDialog::OnReverbFast() {
    if (!Send("LINE_reverbType", 0.0f, "line LINE_ST_reverbType 0 error")) return;
    UserSettings::Instance()->SetMicReverbType(0);
    ShowReverbSliders(false);
    ReloadReverbValues();
}

// Makes a click on the label count as a click on the radio. Setting a check mark from code sends
// no click, so the command is posted as well, and OnReverbQuality runs once this handler has
// returned.
void CMixerDialog::OnQualityLabel() {
    PostMessage(WM_COMMAND, MAKEWPARAM(kQualityRadio, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(kQualityRadio)->GetSafeHwnd()));
    CheckDlgButton(kQualityRadio, BST_CHECKED);
    // CheckDlgButton changes one button only, so the other radio is cleared by hand.
    CheckDlgButton(kFastRadio, BST_UNCHECKED);
}

void CMixerDialog::OnFastLabel() {
    PostMessage(WM_COMMAND, MAKEWPARAM(kFastRadio, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(kFastRadio)->GetSafeHwnd()));
    CheckDlgButton(kFastRadio, BST_CHECKED);
    CheckDlgButton(kQualityRadio, BST_UNCHECKED);
}

void CMixerDialog::ReloadReverbValues() {
    soundfx::ReverbEnv env;
    // With an unknown environment text nothing is loaded or saved, but the members still go to the
    // module below.
    if (soundfx::EnvFromText(m_reverbEnv, true, env)) {
        const int index = env == soundfx::ReverbEnv::Ktv ? 0 : env == soundfx::ReverbEnv::Cd ? 2 : 1;
        LoadReverbValues(index, UserSettings::Instance()->GetMicReverbType());
        for (int id : {kDryVolume, kReverbVolume, kDryDb, kWetDb, kDelayTime}) SaveReverbValue(id);
    }
    ApplyReverbValues();
}

// Writes nothing for an unknown environment, nor for a slider of the type not in use. With quality
// chosen, a call for kDryDb or kWetDb ends without a write, which lets callers pass all five ids.
void CMixerDialog::SaveReverbValue(int sliderId) {
    soundfx::ReverbEnv env;
    if (!soundfx::EnvFromText(m_reverbEnv, true, env)) return;
    const bool quality = UserSettings::Instance()->GetMicReverbType() != 0;
    using soundfx::EffectSlider;
    switch (sliderId) {
        case kDryVolume:
            if (quality) storedfx::Set(soundfx::ReverbKey(env, EffectSlider::DryVolume), m_dryVolume);
            break;
        case kReverbVolume:
            if (quality) storedfx::Set(soundfx::ReverbKey(env, EffectSlider::ReverbVolume), m_reverbVolume);
            break;
        case kDryDb:
            if (!quality) storedfx::Set(soundfx::ReverbKey(env, EffectSlider::DryDb), m_dryLevel);
            break;
        case kWetDb:
            if (!quality) storedfx::Set(soundfx::ReverbKey(env, EffectSlider::WetDb), m_wetLevel);
            break;
        case kDelayTime:
            storedfx::Set(soundfx::ReverbKey(env, EffectSlider::DelayTotal), m_delayTime);
            break;
        default:
            break;
    }
}

// Sends what the members hold, not the slider positions, so the members must be up to date before
// the call. A refused value is logged and the rest are still sent.
void CMixerDialog::ApplyReverbValues() {
    using soundfx::EffectSlider;
    auto send = [](EffectSlider slider, int stored, int id) {
        Send(soundfx::Scale(slider).parameter, soundfx::SentFromStored(slider, stored), SliderError(id));
    };
    if (UserSettings::Instance()->GetMicReverbType() != 0) {
        send(EffectSlider::DryVolume, m_dryVolume, kDryVolume);
        send(EffectSlider::ReverbVolume, m_reverbVolume, kReverbVolume);
    } else {
        send(EffectSlider::DryDb, m_dryLevel, kDryDb);
        send(EffectSlider::WetDb, m_wetLevel, kWetDb);
    }
    send(EffectSlider::DelayTotal, m_delayTime, kDelayTime);
}

// Resets only the current environment and the current type, plus the delay time they share; values
// stored for the other environments and the other type are kept.
void CMixerDialog::ResetReverbDefaults() {
    if (m_reverbEnv.IsEmpty()) return;
    soundfx::ReverbEnv env;
    if (!soundfx::EnvFromText(m_reverbEnv, true, env)) return;
    using soundfx::EffectSlider;
    // Brings member, slider and stored value to the default together. Sending is left to the
    // single ApplyReverbValues call at the end.
    auto reset = [this, env](EffectSlider slider, int id, int& member) {
        member = soundfx::DefaultStored(slider, env);
        SetSliderPos(id, soundfx::PositionFromStored(slider, member));
        storedfx::Set(soundfx::ReverbKey(env, slider), member);
    };
    if (UserSettings::Instance()->GetMicReverbType() != 0) {
        reset(EffectSlider::DryVolume, kDryVolume, m_dryVolume);
        reset(EffectSlider::ReverbVolume, kReverbVolume, m_reverbVolume);
    } else {
        reset(EffectSlider::DryDb, kDryDb, m_dryLevel);
        reset(EffectSlider::WetDb, kWetDb, m_wetLevel);
    }
    reset(EffectSlider::DelayTotal, kDelayTime, m_delayTime);
    ApplyReverbValues();
}

void CMixerDialog::OnReverbDefault() {
    ResetReverbDefaults();
}

void CMixerDialog::OnAdvancedCheck() {
    // Stored first, because ApplyAdvancedState takes the state from the setting and not from the
    // box.
    UserSettings::Instance()->SetMicAdvanced(IsDlgButtonChecked(kAdvancedCheck) == BST_CHECKED ? 1 : 0);
    ApplyAdvancedState();
}

// Switching off sends defaults but keeps the stored values, so switching on again brings the
// user's values back. ApplyCompressor has to stay last of the four, because it clears the flag the
// others test.
void CMixerDialog::ApplyAdvancedState() {
    const bool advanced = UserSettings::Instance()->GetMicAdvanced() != 0;
    ApplyDelayInterval(!advanced);
    ApplyExciter(!advanced);
    ApplyEqualizer(!advanced);
    ApplyCompressor(!advanced);
    EnableAdvancedControls(advanced);
}

// The controls stay visible and are only disabled while the advanced settings are off.
void CMixerDialog::EnableAdvancedControls(bool enable) {
    for (int id :
         {kDelayInterval, kBbeLow, kBbeHigh, kCompressorOutput, kCompressorRatio, kEqPresetCombo, kEqReset})
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
    for (int id : kBands)
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

// The four advanced routines send the fixed defaults while the advanced settings are off and the stored
// values while they are on; none of them stores anything.
void CMixerDialog::ApplyDelayInterval(bool defaults) {
    using soundfx::EffectSlider;
    const EffectSlider slider = EffectSlider::DelayInterval;
    // Ranges never change afterwards, so they are set on the first pass only, and before the
    // position, which the slider would otherwise cut.
    if (m_firstTime) SetSliderRange(kDelayInterval, 0, soundfx::Scale(slider).positionMax);
    // The stored interval is one value for all environments, so the default is always taken from
    // Hifi.
    const int stored = defaults ? soundfx::DefaultStored(slider, soundfx::ReverbEnv::Hifi)
                                : UserSettings::Instance()->GetMicDelay_interTime();
    SetSliderPos(kDelayInterval, soundfx::PositionFromStored(slider, stored));
    Send(soundfx::Scale(slider).parameter, soundfx::SentFromStored(slider, stored), nullptr);
}

void CMixerDialog::ApplyExciter(bool defaults) {
    using soundfx::EffectSlider;
    if (m_firstTime) {
        SetSliderRange(kBbeLow, 0, soundfx::Scale(EffectSlider::ExciterLow).positionMax);
        SetSliderRange(kBbeHigh, 0, soundfx::Scale(EffectSlider::ExciterHigh).positionMax);
    }
    // The fixed exciter defaults (3 and 2) differ from the keys' defaults (1 and 3).
    const int low = defaults ? 3 : UserSettings::Instance()->GetMicBBELow();
    const int high = defaults ? 2 : UserSettings::Instance()->GetMicBBEHight();
    SetSliderPos(kBbeLow, soundfx::PositionFromStored(EffectSlider::ExciterLow, low));
    SetSliderPos(kBbeHigh, soundfx::PositionFromStored(EffectSlider::ExciterHigh, high));
    Send(soundfx::Scale(EffectSlider::ExciterLow).parameter,
         soundfx::SentFromStored(EffectSlider::ExciterLow, low), nullptr);
    Send(soundfx::Scale(EffectSlider::ExciterHigh).parameter,
         soundfx::SentFromStored(EffectSlider::ExciterHigh, high), nullptr);
}

void CMixerDialog::ApplyEqualizer(bool defaults) {
    if (m_firstTime) {
        SendDlgItemMessage(kEqPresetCombo, CB_RESETCONTENT);
        for (const wchar_t* name : kEqPresetNames)
            SendDlgItemMessage(kEqPresetCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // The combo shows the stored preset even when the defaults are being applied, since the
        // user's choice is kept.
        SendDlgItemMessage(kEqPresetCombo, CB_SETCURSEL, UserSettings::Instance()->GetMicEQ());
        for (int id : kBands) SetSliderRange(id, 0, soundfx::kBandPositionMax);
    }
    // With the advanced settings off the module gets preset 0, whatever the combo shows.
    const int preset = defaults ? 0 : UserSettings::Instance()->GetMicEQ();
    Send("LINE_EQ_presetStyle", static_cast<float>(preset), "LINE_ST_EQ_presetStyle error");
    ShowEqualizerBands();
}

void CMixerDialog::ApplyCompressor(bool defaults) {
    using soundfx::EffectSlider;
    if (m_firstTime) {
        SetSliderRange(kCompressorOutput, 0, soundfx::Scale(EffectSlider::CompressorOutput).positionMax);
        SetSliderRange(kCompressorRatio, 0, soundfx::Scale(EffectSlider::CompressorRatio).positionMax);
        // Ends the first pass for all four routines. If this ran before the others, their sliders
        // would get no range and the preset list would stay empty.
        m_firstTime = false;
    }
    // The fixed compressor defaults: output 18 (sent -2), ratio stored 3 (sent 4).
    const int output = defaults ? 18 : UserSettings::Instance()->GetMicCompressorOutput();
    const int ratio = defaults ? 3 : UserSettings::Instance()->GetMicCompressorRatio();
    SetSliderPos(kCompressorOutput, soundfx::PositionFromStored(EffectSlider::CompressorOutput, output));
    SetSliderPos(kCompressorRatio, soundfx::PositionFromStored(EffectSlider::CompressorRatio, ratio));
    Send(soundfx::Scale(EffectSlider::CompressorOutput).parameter,
         soundfx::SentFromStored(EffectSlider::CompressorOutput, output), nullptr);
    Send(soundfx::Scale(EffectSlider::CompressorRatio).parameter,
         soundfx::SentFromStored(EffectSlider::CompressorRatio, ratio), nullptr);
}

// Asks the neighbour for the band texts and moves the sliders to match. Without a render panel the
// earlier texts are kept; when the answer is not ten texts, or they do not parse, the sliders stay
// where they are. The texts remain in m_bandTexts, where SaveCustomEq uses them.
void CMixerDialog::ShowEqualizerBands() {
    IMixerNeighbours& neighbours = mixerpage::Neighbours();
    if (!neighbours.RenderPanelExists()) return;
    m_bandTexts.clear();
    neighbours.DoEQSettings(m_bandTexts);
    if (m_bandTexts.size() != 10) return;
    float gains[eqpresets::kBandCount] = {};
    CString joined;
    // The parser takes a single text, so the parts are joined with commas: "1", "2" and "0" become
    // "1,2,0".
    for (std::size_t i = 0; i < m_bandTexts.size(); ++i) joined += (i > 0 ? L"," : L"") + m_bandTexts[i];
    if (!soundfx::ParseEqGains(joined, gains)) return;
    for (int band = 0; band < 10; ++band)
        SetSliderPos(kBands[band], soundfx::BandPositionFromGain(gains[band]));
}

void CMixerDialog::OnEqPresetChanged() {
    FocusTestButton();
    // The list index is the preset number, so no conversion is needed.
    const int index = ComboSelection(kEqPresetCombo);
    if (Send("LINE_EQ_presetStyle", static_cast<float>(index), "LINE_ST_EQ_presetStyle error"))
        UserSettings::Instance()->SetMicEQ(index);
    ShowEqualizerBands();
}

// Overwrites the user's own curve with ten zeros as well as selecting preset 0. Both are stored
// before the module is told, and a refusal does not undo them.
void CMixerDialog::OnEqReset() {
    UserSettings* settings = UserSettings::Instance();
    settings->SetMicEQSetting(L"0,0,0,0,0,0,0,0,0,0");
    settings->SetMicEQ(0);
    SendDlgItemMessage(kEqPresetCombo, CB_SETCURSEL, 0);
    Send("LINE_EQ_presetStyle", 0.0f, "mixerdilog eq set default error");
    ShowEqualizerBands();
}

void CMixerDialog::SaveCustomEq() {
    // A band text that is missing (the stored custom text did not split into ten) is taken from its slider,
    // so that ten numbers are always stored.
    m_bandTexts.resize(10);
    CString joined;
    for (int band = 0; band < 10; ++band) {
        if (m_bandTexts[band].IsEmpty())
            m_bandTexts[band] = soundfx::BandText(soundfx::BandGainFromPosition(SliderPos(kBands[band])));
        // A comma goes before each band but the first, so ten bands give nine commas, the same
        // form that OnEqReset writes.
        joined += (band > 0 ? L"," : L"") + m_bandTexts[band];
    }
    // Moving one band turns any preset into the user's own curve. With preset 3 shown, m_bandTexts
    // holds its ten gains; one is replaced, all ten are stored as the custom text, and both combo
    // and setting go to 0.
    SendDlgItemMessage(kEqPresetCombo, CB_SETCURSEL, 0);
    UserSettings::Instance()->SetMicEQ(0);
    UserSettings::Instance()->SetMicEQSetting(joined);
}

void CMixerDialog::OnSliderReleased(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int id = static_cast<int>(header->idFrom);
    // A release reported while the slider still counts as dragged is ignored.
    if (SliderDragging(id)) return;
    // Bands are sorted out first, because SliderKind would take their ids for the compressor
    // ratio.
    const int band = BandOf(id);
    if (band >= 0)
        OnEqBandReleased(band);
    else
        OnEffectSliderReleased(id);
}

void CMixerDialog::OnEffectSliderReleased(int id) {
    const soundfx::EffectSlider slider = SliderKind(id);
    // A value has three forms here: the slider's position, the number in the settings and the one
    // the module receives. The stored form is the middle one, from which the other two are
    // derived.
    const int stored = soundfx::StoredFromPosition(slider, SliderPos(id));
    // The reverb sliders' members take the new value before it is sent, as the page mirrors the sliders.
    switch (id) {
        case kDryVolume:
            m_dryVolume = stored;
            break;
        case kReverbVolume:
            m_reverbVolume = stored;
            break;
        case kDryDb:
            m_dryLevel = stored;
            break;
        case kWetDb:
            m_wetLevel = stored;
            break;
        case kDelayTime:
            m_delayTime = stored;
            break;
        default:
            break;
    }
    // A refused value is logged and not stored. For a reverb slider the member has already
    // changed, so the next ApplyReverbValues sends it again.
    if (!Send(soundfx::Scale(slider).parameter, soundfx::SentFromStored(slider, stored), SliderError(id)))
        return;
    // Reverb values are stored under a key for each environment, the others under a single key for
    // the slider.
    switch (id) {
        case kDryVolume:
        case kReverbVolume:
        case kDryDb:
        case kWetDb:
        case kDelayTime:
            SaveReverbValue(id);
            break;
        default:
            storedfx::Set(soundfx::SettingKey(slider), stored);
            break;
    }
}

void CMixerDialog::OnEqBandReleased(int band) {
    const float gain = soundfx::BandGainFromPosition(SliderPos(kBands[band]));
    const std::string parameter = Narrow(soundfx::BandParameter(band));
    // On a refusal neither the band text nor the stored curve changes.
    if (!Send(parameter.c_str(), gain, kEqBandErrors[band])) return;
    // Guarantees that the index below exists when fewer than ten texts were received; entries
    // added here are empty, and SaveCustomEq fills them from their sliders.
    m_bandTexts.resize(10);
    m_bandTexts[band] = soundfx::BandText(gain);
    SaveCustomEq();
}

// ---- layout, tabs and scrolling ----

void CMixerDialog::InitLayout() {
    // Runs after OnInitDialog has bound the coloured texts and pictures, which must happen before
    // the base class wraps the children.
    CBmpBkDlg::OnInitDialog();
    const CString ini = GetSkinFolder() + kLayoutIni;
    LoadBackground(ini);
    AddButton(kMicHelp, L"BT_MICINPUTHELP", L"麦克风设置帮助");
    // The texts are in the order of the states that OnAdvancedSet gives the button: 0 while the
    // part is closed, 1 while it is open.
    CStringArray advancedTexts;
    advancedTexts.Add(L"高级设置");
    advancedTexts.Add(L"收起设置");
    AddButtonWithTips(kAdvancedSet, L"BT_ADVANCEDSET", advancedTexts);
    AddButton(kDelayTab, L"BT_DELAYSET", L"");
    AddButton(kExciterTab, L"BT_ENCOURAGE", L"");
    AddButton(kCompressorTab, L"BT_COMPRESSOR", L"");
    AddButton(kEqTab, L"BT_EQ", L"");
    CreateButtons(this, ini);
    // A one-look button shows its window text; the tabs are labelled so.
    const std::pair<int, const wchar_t*> tabTexts[] = {
        {kDelayTab, L"延时"}, {kExciterTab, L"激励"}, {kCompressorTab, L"压限"}, {kEqTab, L"均衡"}};
    // Done after CreateButtons, so that the buttons exist; one that was not created is passed
    // over.
    for (const auto& [id, text] : tabTexts)
        if (CSkinButton* tab = GetButton(id)) tab->SetWindowText(text);
    for (const LayoutEntry& entry : kLayouts) AddLayout(ini, entry.section, GetDlgItem(entry.id), TRUE);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    CRect window;
    GetWindowRect(&window);
    // Only the height is used later: it is the full length of the page, against which the visible
    // part is measured for scrolling.
    m_pageRect = window;
    m_scrollPos = 0;
    const int inputListed = FillInputDevices();
    // Must come before ReopenAudioDevices, which opens the output named in m_outputDevice.
    FillOutputDevices();
    // Without a capture list the devices are not opened from here and no monitoring starts.
    if (inputListed == 1) {
        ReopenAudioDevices();
        StartMicMonitor();
    }
    InitEffects();
    // The box appears only while the advanced part is open; OnAdvancedSet shows and hides it.
    ShowItem(kAdvancedCheck, false);
    // Shows the first tab's controls and hides those of the other three, which the template and
    // layout leave undecided.
    OnDelayTab();
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = m_pageRect.Height() / 3;
    // With a page size of 0 the thumb can travel all the way to nMax.
    info.nPage = 0;
    info.nPos = 0;
    SetScrollInfo(SB_VERT, &info, TRUE);
    ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    m_audioHeading.SetTextColor(0);
    m_mixHeading.SetTextColor(0);
    m_explanation.SetTextColor(RGB(96, 96, 96));
}

void CMixerDialog::OnDelayTab() {
    SelectTab(kDelayTab, 1519);
}

void CMixerDialog::OnExciterTab() {
    SelectTab(kExciterTab, 1520);
}

void CMixerDialog::OnCompressorTab() {
    SelectTab(kCompressorTab, 1521);
}

void CMixerDialog::OnEqTab() {
    // This tab has no explanation: 0 skips the text, and ShowTabControls hides the control.
    SelectTab(kEqTab, 0);
}

void CMixerDialog::SelectTab(int id, UINT explanation) {
    // A click on the tab already shown ends here, without repainting.
    if (m_currentTab == id) return;
    // The page takes the focus before the clicked button is disabled, as a disabled window that
    // held the focus would swallow the keyboard input.
    SetFocus();
    SetTabButtonStates(id);
    m_currentTab = id;
    if (explanation != 0) {
        if (CWnd* text = GetDlgItem(kExplanation)) {
            CRect area;
            text->GetWindowRect(&area);
            ScreenToClient(&area);
            // The explanation is drawn transparently, so its area on the page has to be erased
            // too; otherwise the old text would show through the new one.
            InvalidateRect(&area, TRUE);
            text->SetWindowText(LoadResString(explanation));
        }
    }
    ShowTabControls(id == kDelayTab, id == kExciterTab, id == kCompressorTab, id == kEqTab);
}

// The selected tab is the disabled one, which sets it apart and keeps it from being clicked again.
void CMixerDialog::SetTabButtonStates(int selected) {
    for (int id : {kDelayTab, kExciterTab, kCompressorTab, kEqTab}) EnableButton(id, id != selected);
}

void CMixerDialog::ShowTabControls(bool delay, bool exciter, bool compressor, bool equaliser) {
    // Hide first, so that a control of two sections would end shown.
    const std::pair<const int*, std::size_t> sections[] = {
        {kDelayControls, std::size(kDelayControls)},
        {kExciterControls, std::size(kExciterControls)},
        {kCompressorControls, std::size(kCompressorControls)},
        {kEqControls, std::size(kEqControls)},
    };
    // In the same order as sections, so both are read with one index.
    const bool shown[] = {delay, exciter, compressor, equaliser};
    for (int s = 0; s < 4; ++s)
        if (!shown[s])
            for (std::size_t i = 0; i < sections[s].second; ++i) ShowItem(sections[s].first[i], false);
    for (int s = 0; s < 4; ++s)
        if (shown[s])
            for (std::size_t i = 0; i < sections[s].second; ++i) ShowItem(sections[s].first[i], true);
    // The three tabs other than the equaliser share this one text control.
    ShowItem(kExplanation, !equaliser);
}

void CMixerDialog::OnAdvancedSet() {
    if (!m_advancedOpen) {
        // A page that fits its area has nothing below to reach: the offset is never negative.
        const int offset = std::max(0, m_pageRect.Height() - m_visibleHeight);
        // The bar is shown before the scroll: showing it resizes the client area, and the size handling
        // places the controls again from the skin, which must happen before they move.
        ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
        // The scroll moves the pixels and every child window, each by the offset exactly once.
        ScrollWindow(0, -offset);
        // With a page of 700 and a visible height of 500 the offset is 200: the content moves up
        // by 200 pixels and the position becomes 200. Closing scrolls back by m_scrollPos, so it
        // must always equal the distance moved.
        m_scrollPos = offset;
        SetScrollPos(SB_VERT, m_scrollPos, TRUE);
        // The three other tab buttons line up to the right of the first on its (moved) row.
        // The windows are moved, not the buttons' skin places, so that the size handling still puts them
        // back.
        if (CSkinButton* first = GetButton(kDelayTab)) {
            CRect rect;
            first->GetWindowRect(&rect);
            ScreenToClient(&rect);
            const int width = rect.Width();
            const int tabs[] = {kExciterTab, kCompressorTab, kEqTab};
            // If the first tab ends at 100 and is 80 wide, the others start at 100, 180 and 260.
            for (int i = 0; i < 3; ++i)
                if (CSkinButton* tab = GetButton(tabs[i]))
                    tab->SetWindowPos(nullptr, rect.right + i * width, rect.top, 0, 0,
                                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        m_advancedOpen = true;
        SetButtonState(kAdvancedSet, 1);
        ShowItem(kAdvancedCheck, true);
    } else {
        // Uses the current position and not the offset from opening, because the user may have
        // scrolled since then.
        ScrollWindow(0, m_scrollPos);
        m_scrollPos = 0;
        SetScrollPos(SB_VERT, 0, TRUE);
        ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
        m_advancedOpen = false;
        SetButtonState(kAdvancedSet, 0);
        ShowItem(kAdvancedCheck, false);
    }
}

// A positive step moves the page down and therefore the content up. The step is not limited here:
// callers keep the position within 0 to the range. Position and pixels change together, which
// closing the advanced part relies on.
void CMixerDialog::ScrollBy(int step) {
    m_scrollPos += step;
    SetScrollPos(SB_VERT, m_scrollPos, TRUE);
    if (step != 0) ScrollWindow(0, -step);
}

void CMixerDialog::OnVScroll(UINT code, UINT pos, CWnd* bar) {
    const int range = std::max(0, m_pageRect.Height() - m_visibleHeight);
    switch (code) {
        case SB_LINEUP:
            // A line is a hundredth of the range and a page a tenth: 2 and 20 pixels for a range
            // of 200. The smaller of step and remaining distance is used, so a page down from 195
            // moves 5 and stops at 200.
            if (m_scrollPos > 0) ScrollBy(-std::min(range / 100, m_scrollPos));
            break;
        case SB_LINEDOWN:
            if (m_scrollPos < range) ScrollBy(std::min(range / 100, range - m_scrollPos));
            break;
        case SB_PAGEUP:
            if (m_scrollPos > 0) ScrollBy(-std::min(range / 10, m_scrollPos));
            break;
        case SB_PAGEDOWN:
            if (m_scrollPos < range) ScrollBy(std::min(range / 10, range - m_scrollPos));
            break;
        case SB_THUMBTRACK:
            // The bar reports an absolute position, so the step is its difference from the current
            // one.
            ScrollBy(static_cast<int>(pos) - m_scrollPos);
            break;
        default:
            // Other codes, such as the end of scrolling, move nothing and are not passed to the
            // base class.
            return;
    }
    CBmpBkDlg::OnVScroll(code, pos, bar);
}

// Moves one line per call, up for direction 0 and down for 1; other directions and the last two
// arguments are ignored. While the advanced part is closed the page does not scroll.
void CMixerDialog::ScrollPage(int direction, int, int) {
    if (!m_advancedOpen) return;
    const int range = std::max(0, m_pageRect.Height() - m_visibleHeight);
    if (direction == 0) {
        if (m_scrollPos > 0) ScrollBy(-std::min(range / 100, m_scrollPos));
    } else if (direction == 1) {
        if (m_scrollPos < range) ScrollBy(std::min(range / 100, range - m_scrollPos));
    }
}

void CMixerDialog::OnSize(UINT type, int cx, int cy) {
    CBmpBkDlg::OnSize(type, cx, cy);
    // The scroll range is worked out from this height at each use, so a new size takes effect with
    // the next scroll.
    m_visibleHeight = cy + 26;
}

HBRUSH CMixerDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The hollow brush and the transparent mode leave the page's background visible behind the
    // explanation. The brush is a stock object, so nobody has to delete it.
    if (wnd != nullptr && wnd->GetDlgCtrlID() == kExplanation) {
        dc->SetTextColor(RGB(96, 96, 96));
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    }
    return CBmpBkDlg::OnCtlColor(dc, wnd, ctlColor);
}
