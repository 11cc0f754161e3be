#include "core/UserSettings.h"

#include "core/IniFile.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/ProgramPlaces.h"
#include "core/RegistryFunctions.h"
#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/UserFolders.h"

#include <utility>

namespace {

// This thread's change batches: how deep, and whether an observed key was written inside them.
thread_local int t_batchDepth = 0;
thread_local bool t_batchChanged = false;

constexpr const wchar_t* kGeneral = L"General";
constexpr const wchar_t* kRegistryKey = L"Software\\ZAQOVI";
constexpr const wchar_t* kDefaultUser = L"DeFault";
// The most selected effects the right-hand panel can hold at once, which is all it ever saves: five masks and
// one effect of every other kind (seven general kinds, the special effect, the text, colour and two flip
// effects, and the three beauty effects). A hand-edited EffectNumber beyond it would only make the panel
// start and stop effect workers for nothing while it restores them.
constexpr int kMaxSavedEffects = 20;

CString ExeFolder() {
    const wchar_t* folder = GetModulePath();
    return CString(folder ? folder : L"");
}

// Start index of the first element named "bin" (without case) that is a folder, i.e. followed by "/"; -1 if
// none.
int FindFirstBinFolder(const CString& path) {
    int start = 0;
    const int length = path.GetLength();
    while (start < length) {
        const int slash = path.Find(L'/', start);
        if (slash < 0) break;
        if (text::EqualsNoCase(path.view().substr(start, slash - start), L"bin")) return start;
        start = slash + 1;
    }
    return -1;
}

// True when the top-level folder of an absolute path exists (the counterpart of a drive's root).
bool TopFolderExists(const CString& path) {
    if (path.IsEmpty() || path[0] != L'/') return false;
    const int next = path.Find(L'/', 1);
    const CString top = next < 0 ? path : path.Left(next);
    return PathIsDirectory(top);
}

bool IsUnder(const CString& path, const CString& folder) {
    if (folder.IsEmpty()) return false;
    if (path == folder) return true;
    return path.GetLength() > folder.GetLength() &&
           path.view().substr(0, folder.GetLength()) == folder.view() && path[folder.GetLength()] == L'/';
}

// Workers read the list files while the UI thread reloads; they only change with the executable's folder, so
// an unchanged value is not written again.
void AssignIfChanged(CString& member, const CString& value) {
    if (member != value) member = value;
}

void CreateUserKey() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, L"software\\ZAQOVI", 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, &disposition) != 0) {
        LOG_AT(LOG_ERROR, "RegCreateKeyEx error:%s", "software\\ZAQOVI");
        return;
    }
    RegCloseKey(key);
}

// Why writes to an ini file failed, in words a user can act on.
CString DescribeWriteFailure(const CString& path, DWORD error) {
    const int slash = path.ReverseFind(L'/');
    const CString folder = slash > 0 ? path.Left(slash) : CString(L"/");
    if (PathIsDirectory(path)) return L"<" + path + L"> is a folder, not a file";
    if (!PathIsDirectory(folder)) return L"its folder <" + folder + L"> does not exist";
    // The engine writes a new file beside the old one and renames it, so the folder must be writable.
    if (_waccess(folder, 2) != 0) return L"the folder <" + folder + L"> is read-only";
    CString reason;
    switch (error) {
        case ERROR_WRITE_FAULT:
            reason = L"the disk is full or failed";
            break;
        case ERROR_ACCESS_DENIED:
            reason = L"access was denied";
            break;
        case ERROR_INVALID_DATA:
            reason = L"it holds bytes a save would turn into other text; such a write is not made";
            break;
        default:
            reason.Format(L"system error %u", static_cast<unsigned>(error));
    }
    return L"<" + path + L"> cannot be written (" + reason + L")";
}

}  // namespace

UserSettings::UserSettings() {
    const CString exeFolder = ExeFolder();
#define SETTINGS_EXE_STRING(key, suffix) m_values.key = exeFolder + suffix;
#include "core/SettingsKeys.def"
    FindSongListPath();
}

CString UserSettings::ReplaceLast(const CString& text, const CString& find, const CString& replacement) {
    if (find.IsEmpty()) return text;
    int last = -1;
    for (int at = text.Find(find.GetString()); at >= 0;
         at = text.Find(find.GetString(), at + find.GetLength())) {
        last = at;
    }
    if (last < 0) return text;
    return text.Left(last) + replacement + text.Mid(last + find.GetLength());
}

CString UserSettings::ReplaceBinFolder(const CString& path, const CString& replacement) {
    int found = -1;
    int foundEnd = -1;
    const int length = path.GetLength();
    for (int start = 0; start <= length;) {
        int end = path.Find(L'/', start);
        if (end < 0) end = length;
        if (text::EqualsNoCase(path.view().substr(start, end - start), L"bin")) {
            found = start;
            foundEnd = end;
        }
        start = end + 1;
    }
    if (found < 0) return path;
    return path.Left(found) + replacement + path.Mid(foundEnd);
}

bool UserSettings::IsUsableUserName(const CString& name) {
    if (name.IsEmpty()) return false;
    bool onlyDots = true;
    for (wchar_t ch : name.view()) {
        if (ch == L'/' || ch == L'\\' || ch == L'\0') return false;
        if (ch != L'.') onlyDots = false;
    }
    return !onlyDots;
}

CString UserSettings::GetExecutableIniPath() {
    const wchar_t* exe = GetModuleFileNamePart(1);
    CString path(exe ? exe : L"");
    if (path.IsEmpty()) return path;
    // Only a dot in the file name starts an extension; a leading dot is part of the name.
    const int slash = path.ReverseFind(L'/');
    const int dot = path.ReverseFind(L'.');
    if (dot > slash + 1) path = path.Left(dot);
    return path + L".ini";
}

CString UserSettings::GetUserFolderName() const {
    CString folder(L"Users/");
    std::lock_guard<std::mutex> lock(m_copyLock);
    folder += IsLoggedIn() && IsUsableUserName(m_userName) ? m_userName : CString(kDefaultUser);
    return folder;
}

CString UserSettings::GetUserIniPath() const {
    const CString exeIni = GetExecutableIniPath();
    if (exeIni.IsEmpty() || (IsLoggedIn() && !IsUsableUserName(GetUserNameCopy()))) return CString();
    return ReplaceBinFolder(exeIni, GetUserFolderName());
}

CString UserSettings::FolderCopy(const CString& folder) const {
    std::lock_guard<std::mutex> lock(m_copyLock);
    CString copy = folder;
    // The root itself keeps its "/".
    if (copy.GetLength() > 1 && copy[copy.GetLength() - 1] == L'/') copy = copy.Left(copy.GetLength() - 1);
    return copy;
}

void UserSettings::SetMyPhotoPath(const CString& value) {
    std::lock_guard<std::mutex> lock(m_copyLock);
    m_myPhotoPath = value;
}

void UserSettings::SetOutPutPath(const CString& value) {
    std::lock_guard<std::mutex> lock(m_copyLock);
    m_outPutPath = value;
}

void UserSettings::SetUserName(const CString& name) {
    std::lock_guard<std::mutex> lock(m_copyLock);
    m_userName = name;
}

CString UserSettings::GetUserNameCopy() const {
    std::lock_guard<std::mutex> lock(m_copyLock);
    return m_userName;
}

void UserSettings::SetDigImageCapBG(const BYTE* bytes, std::size_t length) {
    if (bytes == nullptr) return;
    m_digImageCapBG.assign(bytes, bytes + length);
}

void UserSettings::FindSongListPath() {
    const CString programFolder = program_places::ProgramFolder(ExeFolder());
    CString stored;
    RegReadString(HKEY_CURRENT_USER, kRegistryKey, L"SongListPath", stored);
    if (!stored.IsEmpty()) {
        m_songListPath = program_places::FromStored(stored, programFolder);
        // An absolute value inside the program folder, or one of a program folder that was moved away, is
        // written again relative to it.
        const CString storedNow = program_places::ToStored(m_songListPath, programFolder);
        if (storedNow != stored) {
            RegWriteExpandString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"SongListPath", storedNow);
        }
        CreateFolderTree(m_songListPath);
        return;
    }

    // The installed program's path decides where the users' folders lie: beside its "bin" folder.
    CString mainRun;
    RegReadString(HKEY_LOCAL_MACHINE, kRegistryKey, L"MainRun", mainRun);
    mainRun.Remove(L'"');
    const int bin = FindFirstBinFolder(mainRun);
    CString users;
    if (bin < 0) {
        // No value, or one without a "bin" folder (which would put the users' folders at the file system's
        // root): beside the running executable's own "bin" folder.
        users = ReplaceBinFolder(ExeFolder(), L"Users");
    } else {
        users.Format(L"%s/Users", mainRun.Left(bin).GetString());
    }
    m_songListPath = users;

    CreateUserKey();
    RegWriteExpandString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"SongListPath",
                         program_places::ToStored(m_songListPath, programFolder));
    CreateFolderTree(m_songListPath);
}

void UserSettings::ReadGeneralKeys(const CIniFile& ini, const CString& exeFolder) {
#define SETTINGS_FLAG(key, def)                               \
    {                                                         \
        int value = 0;                                        \
        ini.ReadBool(kGeneral, L"" #key, value, def);         \
        m_values.key.store(value, std::memory_order_relaxed); \
    }
#define SETTINGS_INT(key, def)                                \
    {                                                         \
        int value = 0;                                        \
        ini.ReadIntDefault(kGeneral, L"" #key, value, def);   \
        m_values.key.store(value, std::memory_order_relaxed); \
    }
#define SETTINGS_STRING(key, def)                  \
    {                                              \
        CString value;                             \
        ini.ReadString(kGeneral, L"" #key, value); \
        if (value.IsEmpty()) value = def;          \
        m_values.key = value;                      \
    }
#define SETTINGS_EXE_STRING(key, suffix)                   \
    {                                                      \
        CString value;                                     \
        ini.ReadString(kGeneral, L"" #key, value);         \
        if (value.IsEmpty()) value = exeFolder + (suffix); \
        m_values.key = value;                              \
    }
#define SETTINGS_FOLDER(key)                       \
    {                                              \
        CString value;                             \
        ini.ReadString(kGeneral, L"" #key, value); \
        Set##key(value);                           \
    }
#include "core/SettingsKeys.def"
}

int UserSettings::WriteGeneralKeys(const CIniFile& ini) const {
    const CString programFolder = program_places::ProgramFolder(ExeFolder());
    int failures = 0;
#define SETTINGS_FLAG(key, def) failures += ini.WriteBool(kGeneral, L"" #key, Get##key()) ? 0 : 1;
// These effects start switched off at the next run, whatever their state at exit.
#define SETTINGS_FLAG_OFF(key) failures += ini.WriteBool(kGeneral, L"" #key, 0) ? 0 : 1;
#define SETTINGS_INT(key, def) failures += ini.WriteInt(kGeneral, L"" #key, Get##key()) ? 0 : 1;
#define SETTINGS_STRING(key, def) failures += ini.WriteString(kGeneral, L"" #key, m_values.key) ? 0 : 1;
#define SETTINGS_FOLDER(key) \
    failures +=              \
        ini.WriteString(kGeneral, L"" #key, program_places::ToStored(Get##key(), programFolder)) ? 0 : 1;
#include "core/SettingsKeys.def"
    return failures;
}

CString UserSettings::ResolveUserFolder(const CString& stored, const CString& defaultFolder,
                                        const CString& exeFolder) const {
    CString folder;
    const CString place = program_places::FromStored(stored, program_places::ProgramFolder(exeFolder));
    if (place.IsEmpty()) {
        folder = defaultFolder;
    } else if (stored[0] != L'/') {
        folder = place;
    } else if (place != stored) {
        // The same place in the program folder, which was moved.
        folder = place;
    } else if (!TopFolderExists(stored)) {
        // A folder kept relative to the executable's folder.
        folder = exeFolder + stored;
    } else {
        folder = stored;
    }

    // Folders inside the executable's folder move to the same place in the user's folder; folders elsewhere
    // are the user's own choice and stay where they are.
    const CString userFolder = ReplaceBinFolder(exeFolder, GetUserFolderName());
    auto intoUserFolder = [&](const CString& path) {
        return IsUnder(path, exeFolder) ? userFolder + path.Mid(exeFolder.GetLength()) : path;
    };
    folder = intoUserFolder(folder);
    if (CreateFolderTree(folder)) return folder;

    const CString fallback = intoUserFolder(defaultFolder);
    if (fallback != folder) {
        LOG_AT(LOG_ERROR, "Settings: folder <%s> cannot be made, using <%s>.", folder.ToUtf8().c_str(),
               fallback.ToUtf8().c_str());
        CreateFolderTree(fallback);
    }
    return fallback;
}

void UserSettings::SetChangeHook(ChangeHook hook, std::span<const SettingsKey> observed) {
    // A write on another thread between these stores may miss the hook, or call the new one for a key it
    // does not observe: a listener reads what it follows once after installing itself.
    m_changeHook.store(nullptr, std::memory_order_release);
    for (std::atomic<bool>& flag : m_observed) flag.store(false, std::memory_order_relaxed);
    if (hook == nullptr) return;
    for (SettingsKey key : observed)
        m_observed[static_cast<std::size_t>(key)].store(true, std::memory_order_relaxed);
    m_changeHook.store(hook, std::memory_order_release);
}

void UserSettings::Changed() {
    if (t_batchDepth > 0) {
        t_batchChanged = true;
        return;
    }
    if (ChangeHook hook = m_changeHook.load(std::memory_order_acquire)) hook();
}

UserSettings::ChangeBatch::ChangeBatch() {
    ++t_batchDepth;
}

UserSettings::ChangeBatch::~ChangeBatch() {
    if (--t_batchDepth == 0 && std::exchange(t_batchChanged, false)) UserSettings::Instance()->Changed();
}

void UserSettings::Load() {
    // Any key may change here: the hook runs once, after the whole store is read.
    ChangeBatch reload;
    Changed();

    const CString exeFolder = ExeFolder();
    const CString exeIniPath = GetExecutableIniPath();
    const CIniFile exeIni(exeIniPath);
    int autoCheck = 0;
    exeIni.ReadBool(kGeneral, L"AUTOCHECK", autoCheck, 0);
    SetAUTOCHECK(autoCheck);

    // A user without an ini of their own starts from the executable's ini.
    CString iniPath = GetUserIniPath();
    if (iniPath.IsEmpty()) {
        LOG_AT(LOG_ERROR,
               "Settings: no ini for user <%s> (the name cannot name a folder); loading the defaults.",
               GetUserNameCopy().ToUtf8().c_str());
    }
    if (iniPath.IsEmpty() || !PathFileExists(iniPath)) iniPath = exeIniPath;
    const CIniFile ini(iniPath);

    ReadGeneralKeys(ini, exeFolder);

    CString effectPath, framePath, otherPath, hostPath, emoPath, soundPath, photoPath, outputPath, basePath;
    ini.ReadString(kGeneral, L"EffectPath", effectPath);
    ini.ReadString(kGeneral, L"FramePath", framePath);
    ini.ReadString(kGeneral, L"OtherPath", otherPath);
    ini.ReadString(kGeneral, L"HostPath", hostPath);
    ini.ReadString(kGeneral, L"EmoPath", emoPath);
    ini.ReadString(kGeneral, L"SoundPath", soundPath);
    ini.ReadString(kGeneral, L"MyPhotoPath", photoPath);
    ini.ReadString(kGeneral, L"OutPutPath", outputPath);
    ini.ReadString(kGeneral, L"EffectBasePath", basePath);

    LoadDeskLyricSettings();

    // Songs, lyrics, photos and recordings are the user's own files: by default they go to the user's music,
    // pictures and videos folders, never into the program's folder, which may be read-only.
    const CString programFolder = program_places::ProgramFolder(exeFolder);
    const CString music(sys::GetUserMediaFolder(sys::UserMediaFolder::Music));
    SetDownloadSongPath(program_places::FromStored(GetDownloadSongPath(), programFolder));
    SetDownloadLyricPath(program_places::FromStored(GetDownloadLyricPath(), programFolder));
    if (m_values.DownloadSongPath.IsEmpty()) SetDownloadSongPath(music + L"/Songs");
    if (m_values.DownloadLyricPath.IsEmpty()) SetDownloadLyricPath(music + L"/Lyrics");
    // The user's own folder in the program folder, where the user's ini is saved.
    const CString userIni = GetUserIniPath();
    if (!userIni.IsEmpty()) CreateFolderTree(GetParentFolder(userIni));
    CreateFolderTree(m_values.DownloadSongPath);
    CreateFolderTree(m_values.DownloadLyricPath);

    // The scrolling speed is unsigned: a negative value in the file becomes the largest speed.
    int speed = 0;
    ini.ReadIntDefault(kGeneral, L"TranSpeed", speed, 30);
    UINT tranSpeed = static_cast<UINT>(speed);
    if (tranSpeed == 0) tranSpeed = 1;
    if (tranSpeed > 100) tranSpeed = 100;
    SetTranSpeed(tranSpeed);

    auto categoryFolder = [&](const CString& stored, const wchar_t* defaultSuffix) {
        return exeFolder + (stored.IsEmpty() ? CString(defaultSuffix) : stored);
    };
    m_effectPath = categoryFolder(effectPath, L"/Effect/cartoon");
    m_framePath = categoryFolder(framePath, L"/Effect/frame");
    m_otherPath = categoryFolder(otherPath, L"/Effect/other");
    m_lightPath = exeFolder + L"/Effect/light";
    m_flashPath = exeFolder + L"/Effect/flash";
    m_newPath = exeFolder + L"/Effect/new";
    m_hostPath = categoryFolder(hostPath, L"/Effect/host");
    m_emoPath = categoryFolder(emoPath, L"/Effect/emo");
    m_soundPath = categoryFolder(soundPath, L"/Effect/sound");
    m_effectBasePath = categoryFolder(basePath, L"/MagicFace/MaskEffect");

    SetMyPhotoPath(ResolveUserFolder(
        photoPath, CString(sys::GetUserMediaFolder(sys::UserMediaFolder::Pictures)), exeFolder));
    SetOutPutPath(ResolveUserFolder(
        outputPath, CString(sys::GetUserMediaFolder(sys::UserMediaFolder::Videos)), exeFolder));

    for (const CString* folder : {&m_effectPath, &m_framePath, &m_otherPath, &m_emoPath, &m_soundPath}) {
        CreateFolderTree(*folder);
    }
    for (const wchar_t* tab : {L"/tab1", L"/tab2", L"/tab3", L"/tab4"}) {
        CreateFolderTree(m_emoPath + tab);
        CreateFolderTree(m_soundPath + tab);
    }
    CreateFolderTree(m_effectBasePath);

    const CString allPictures =
        L"*.GIF;*.PKG;*.JPG;*.BMP;*.TGA;*.JPEG;*.JPE;*.JFIF;*.TIF;*.TIFF;*.PNG;*.EFC;*.SWF";
    const CString pictures = L"*.GIF;*.PKG;*.JPG;*.BMP;*.TGA;*.JPEG;*.JPE;*.JFIF;*.TIF;*.TIFF;*.PNG;*.SWF";
    m_cartoonFilter = allPictures;
    m_hostFilter = allPictures;
    m_frameFilter = pictures;
    m_otherFilter = pictures;
    m_lightFilter = pictures;
    m_newFilter = pictures;
    m_flashFilter = L"*.SWF;*.PKG";
    m_emoFilter = L"*.SWF";
    m_soundFilter = L"*.MP3";

    int effectNumber = 0;
    ini.ReadIntDefault(kGeneral, L"EffectNumber", effectNumber, 0);
    RemoveAllEffects();
    if (effectNumber > kMaxSavedEffects) {
        LOG_AT(LOG_ERROR, "Settings: EffectNumber %d in <%s> is too large, reading %d.", effectNumber,
               iniPath.ToUtf8().c_str(), kMaxSavedEffects);
        effectNumber = kMaxSavedEffects;
    }
    for (int n = 1; n <= effectNumber; ++n) {
        CString section;
        section.Format(L"%s%d", L"Effect", n);
        EffectEntry entry;
        ini.ReadIntDefault(section, L"Type", entry.Type, 0);
        ini.ReadIntDefault(section, L"HID", entry.HID, 0);
        ini.ReadIntDefault(section, L"LID", entry.LID, 0);
        ini.ReadString(section, L"File", entry.File);
        ini.ReadString(section, L"DisplayName", entry.DisplayName);
        m_effects.push_back(entry);
    }

    AssignIfChanged(m_faceXmlPath, exeFolder + L"/MagicFace/face.xml");
    AssignIfChanged(m_eyeXmlPath, exeFolder + L"/MagicFace/eye.xml");
    AssignIfChanged(m_historyKtvLstPath, exeFolder + L"/HistoryKtvLst.dat");
    AssignIfChanged(m_historyScoreLstPath, exeFolder + L"/HistoryScoreLst.dat");
    AssignIfChanged(m_mediaLstPath, exeFolder + L"/MediaLst.dat");

    // The effect lists are shared by all users.
    const CString users = ReplaceBinFolder(exeFolder, L"Users");
    CreateFolderTree(users);
    AssignIfChanged(m_efcFrameLstPath, users + L"/EfcFrameLst.dat");
    AssignIfChanged(m_efcOtherLstPath, users + L"/EfcOtherLst.dat");
    AssignIfChanged(m_efcLightLstPath, users + L"/EfcLightLst.dat");
    AssignIfChanged(m_efcFlashLstPath, users + L"/EfcFlashLst.dat");
    AssignIfChanged(m_efcNewLstPath, users + L"/EfcNewLst.dat");
    AssignIfChanged(m_efcHostLstPath, users + L"/EfcHostLst.dat");
    for (int tab = 0; tab < 4; ++tab) {
        CString name;
        name.Format(L"/EmoTab%dLst.dat", tab + 1);
        AssignIfChanged(m_emoTabLstPath[tab], users + name);
        name.Format(L"/MscTab%dLst.dat", tab + 1);
        AssignIfChanged(m_mscTabLstPath[tab], users + name);
    }
    AssignIfChanged(m_emoPsnEfcLstPath, users + L"/EmoPsnEfcLst.dat");
    AssignIfChanged(m_efcLstPath, users + L"/EfcLst.dat");

    // Written for other programs, which take them as they stand: the places as this run resolved them.
    CreateUserKey();
    RegWriteExpandString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"MyPhotoPath", m_myPhotoPath);
    RegWriteExpandString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"OutPutPath", m_outPutPath);
}

bool UserSettings::Save() {
    m_saveFailure.Empty();
    auto noteFailure = [this](const CString& why) {
        if (!m_saveFailure.IsEmpty()) m_saveFailure += L"; ";
        m_saveFailure += why;
    };
    const CString exeFolder = ExeFolder();
    CIniFile exeIni(GetExecutableIniPath());
    exeIni.SetQuietWrites(true);
    if (!exeIni.WriteBool(kGeneral, L"AUTOCHECK", GetAUTOCHECK())) {
        const CString why = DescribeWriteFailure(exeIni.GetPath(), exeIni.GetFirstWriteError());
        LOG_AT(LOG_ERROR, "Settings: AUTOCHECK could not be written: %s.", why.ToUtf8().c_str());
        noteFailure(why);
    }

    const CString iniPath = GetUserIniPath();
    if (iniPath.IsEmpty()) {
        LOG_AT(LOG_ERROR, "Settings not saved: no ini for user <%s> (the name cannot name a folder).",
               GetUserNameCopy().ToUtf8().c_str());
        noteFailure(L"no ini for user <" + GetUserNameCopy() + L"> (the name cannot name a folder)");
        return false;
    }
    const CString iniFolder = GetParentFolder(iniPath);
    if (!iniFolder.IsEmpty() && !CreateFolderTree(iniFolder)) {
        LOG_AT(LOG_ERROR, "Settings not saved: folder <%s> cannot be made.", iniFolder.ToUtf8().c_str());
        noteFailure(L"the folder <" + iniFolder + L"> cannot be made");
        return false;
    }
    // One Error line for the file, not one per value: a file that cannot be written fails every value alike.
    // The values go to the file in one replace, so that a save cut short leaves the old settings whole.
    CIniFile ini(iniPath);
    ini.SetQuietWrites(true);
    ini.BeginBatch();
    int failures = 0;

    // Category folders are stored relative to the executable's folder. One outside it cannot be stored that
    // way: the file keeps its former value rather than a path that Load would misread.
    auto writeRelative = [&](const wchar_t* key, const CString& folder) {
        if (folder.IsEmpty()) return;
        if (!IsUnder(folder, exeFolder)) {
            LOG_AT(LOG_ERROR, "Settings: %S <%s> lies outside the program folder and is not saved.", key,
                   folder.ToUtf8().c_str());
            return;
        }
        failures += ini.WriteString(kGeneral, key, folder.Mid(exeFolder.GetLength())) ? 0 : 1;
    };
    writeRelative(L"EffectPath", m_effectPath);
    writeRelative(L"FramePath", m_framePath);
    writeRelative(L"OtherPath", m_otherPath);
    writeRelative(L"HostPath", m_hostPath);
    const CString programFolder = program_places::ProgramFolder(exeFolder);
    if (!m_myPhotoPath.IsEmpty()) {
        failures += ini.WriteString(kGeneral, L"MyPhotoPath",
                                    program_places::ToStored(GetMyPhotoPath(), programFolder))
                        ? 0
                        : 1;
    }
    if (!m_outPutPath.IsEmpty()) {
        failures +=
            ini.WriteString(kGeneral, L"OutPutPath", program_places::ToStored(GetOutPutPath(), programFolder))
                ? 0
                : 1;
    }
    writeRelative(L"EffectBasePath", m_effectBasePath);
    writeRelative(L"EmoPath", m_emoPath);
    writeRelative(L"SoundPath", m_soundPath);

    failures += WriteGeneralKeys(ini);
    failures += ini.WriteInt(kGeneral, L"TranSpeed", static_cast<int>(GetTranSpeed())) ? 0 : 1;
    failures += ini.WriteString(kGeneral, L"DEFAULTUSERNAME", m_userName) ? 0 : 1;

    failures += ini.WriteInt(kGeneral, L"EffectNumber", GetEffectNumber()) ? 0 : 1;
    int n = 0;
    for (const EffectEntry& entry : m_effects) {
        CString section;
        section.Format(L"%s%d", L"Effect", ++n);
        failures += ini.WriteInt(section, L"Type", entry.Type) ? 0 : 1;
        failures += ini.WriteInt(section, L"HID", entry.HID) ? 0 : 1;
        failures += ini.WriteInt(section, L"LID", entry.LID) ? 0 : 1;
        failures += ini.WriteString(section, L"File", entry.File) ? 0 : 1;
        failures += ini.WriteString(section, L"DisplayName", entry.DisplayName) ? 0 : 1;
    }
    if (!ini.CommitBatch()) failures += ini.GetWriteFailures();

    if (failures > 0) {
        const CString why = DescribeWriteFailure(iniPath, ini.GetFirstWriteError());
        LOG_AT(LOG_ERROR, "Settings: %d values could not be written to <%s>: %s.", failures,
               iniPath.ToUtf8().c_str(), why.ToUtf8().c_str());
        noteFailure(why);
    }
    return m_saveFailure.IsEmpty();
}

void UserSettings::LoadDisplayTips() {
    const CIniFile exeIni(GetExecutableIniPath());
    int tips = 0;
    exeIni.ReadBool(kGeneral, L"DisplayTips", tips, 0);
    SetDisplayTips(tips);
    SetFirstRun(tips == 0);
}

void UserSettings::SaveDisplayTips() {
    const CIniFile exeIni(GetExecutableIniPath());
    if (!exeIni.WriteBool(kGeneral, L"DisplayTips", GetDisplayTips())) {
        LOG_AT(LOG_ERROR, "Settings: DisplayTips could not be written to <%s>.",
               exeIni.GetPath().ToUtf8().c_str());
    }
}

void UserSettings::LoadDeskLyricSettings() {
    m_deskLyricIniPath = ReplaceBinFolder(GetExecutableIniPath(), CString(L"Users/") + kDefaultUser);
    const CIniFile ini(m_deskLyricIniPath);
#define DESK_FLAG(key, def)                                   \
    {                                                         \
        int value = 0;                                        \
        ini.ReadBool(kGeneral, L"" #key, value, def);         \
        m_values.key.store(value, std::memory_order_relaxed); \
    }
#define DESK_INT(key)                                         \
    {                                                         \
        int value = 0;                                        \
        ini.ReadInt(kGeneral, L"" #key, value);               \
        m_values.key.store(value, std::memory_order_relaxed); \
    }
#define DESK_STRING(key) ini.ReadString(kGeneral, L"" #key, m_values.key);
#include "core/SettingsKeys.def"
}

void UserSettings::SaveDeskLyricSettings() {
    SetDeskInit(0);
    if (m_deskLyricIniPath.IsEmpty()) {
        m_deskLyricIniPath = ReplaceBinFolder(GetExecutableIniPath(), CString(L"Users/") + kDefaultUser);
    }
    const CString folder = GetParentFolder(m_deskLyricIniPath);
    if (!folder.IsEmpty() && !CreateFolderTree(folder)) {
        LOG_AT(LOG_ERROR, "Desktop lyrics settings not saved: folder <%s> cannot be made.",
               folder.ToUtf8().c_str());
        return;
    }
    CIniFile ini(m_deskLyricIniPath);
    ini.SetQuietWrites(true);
    ini.BeginBatch();
    int failures = 0;
#define DESK_FLAG(key, def) failures += ini.WriteBool(kGeneral, L"" #key, Get##key()) ? 0 : 1;
#define DESK_INT(key) failures += ini.WriteInt(kGeneral, L"" #key, Get##key()) ? 0 : 1;
#define DESK_STRING(key) failures += ini.WriteString(kGeneral, L"" #key, m_values.key) ? 0 : 1;
#include "core/SettingsKeys.def"
    failures += ini.WriteInt(kGeneral, L"LyricShowType", GetLyricShowType()) ? 0 : 1;
    if (!ini.CommitBatch()) failures += ini.GetWriteFailures();
    if (failures > 0) {
        LOG_AT(LOG_ERROR, "Desktop lyrics settings: %d values could not be written to <%s>: %s.", failures,
               m_deskLyricIniPath.ToUtf8().c_str(),
               DescribeWriteFailure(m_deskLyricIniPath, ini.GetFirstWriteError()).ToUtf8().c_str());
    }
}

CString UserSettings::MakePhotoFileName() {
    for (;;) {
        const CString folder = GetMyPhotoPath();
        CString name;
        name.Format(L"%s/%s%d.JPG", folder.GetString(), L"Vexa_", static_cast<int>(GetTickCount()));
        if (TopFolderExists(folder)) CreateFolderTree(folder);
        if (!PathFileExists(name)) return name;
        // The tick count names the file: wait for it to move on.
        Sleep(1);
    }
}

CString MakeRecordFileName() {
    return MakeRecordFileName(UserSettings::Instance()->GetOutPutPath());
}

CString MakeSoftMixFileName() {
    return MakeSoftMixFileName(UserSettings::Instance()->GetOutPutPath());
}
