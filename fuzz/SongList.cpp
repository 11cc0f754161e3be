// The song lists over any file of any version: a load never faults, and what a load took is what a save
// writes and the next load reads back. Then the song store of the my-songs page over the same file, as the
// program keeps it: a library song whose name comes from the input joins what loaded, and what the store
// saves loads again whole, every unit of every text as the store holds it; a save the store refuses leaves
// the list file as it was.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "fuzz/FuzzSupport.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongStore.h"
#include "lyrics/KtvLstFile.h"
#include "platform/base/TextConv.h"
#include "platform/sys/ExePath.h"

namespace {

bool SameString(const LstString& a, const LstString& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        if (*a.GetAt(i) != *b.GetAt(i)) return false;
    }
    return true;
}

bool SameEntry(const KtvLstEntry& a, const KtvLstEntry& b) {
    return SameString(a.m_name, b.m_name) && SameString(a.m_singer, b.m_singer) &&
           SameString(a.m_media, b.m_media) && SameString(a.m_lyric, b.m_lyric) &&
           SameString(a.m_tag, b.m_tag) && SameString(a.m_extra, b.m_extra) &&
           SameString(a.m_list, b.m_list) && SameString(a.m_localPath, b.m_localPath) &&
           SameString(a.m_spare, b.m_spare) && a.m_id == b.m_id && a.m_flag == b.m_flag &&
           a.m_state == b.m_state && a.m_quality == b.m_quality;
}

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A program folder in the scratch folder with its settings read: the default user's list file.
fs::path UserListPath() {
    static const fs::path list = [] {
        const fs::path root = fuzz::Scratch() / "app";
        fs::create_directories(root / "bin");
        ::setenv("XDG_DATA_HOME", (fuzz::Scratch() / "data").c_str(), 1);
        sys::SetExecutablePathOverride(CString((root / "bin" / "VexaVirtualCamera").c_str()));
        UserSettings::Instance()->Load();
        return root / "Users" / "DeFault" / "HistoryKtvLst.dat";
    }();
    return list;
}

void CheckStore(const std::uint8_t* data, std::size_t size) {
    const fs::path list = UserListPath();
    fuzz::EmptyFolder(list.parent_path());
    fs::create_directories(list.parent_path());
    fuzz::WriteScratch("songs.lst", data, size);
    fs::copy_file(fuzz::Scratch() / "songs.lst", list, fs::copy_options::overwrite_existing);

    CSongStore store;
    store.InitMySongs();
    // The input's last bytes as a song name, as a peer's copied song would bring one.
    const std::size_t tail = size < 256 ? size : 256;
    const std::wstring name =
        text::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data) + size - tail, tail));
    (void)store.AddToMySongs(CString(L"#VexaMTV;http://h/a/b.mkv;http://h/a/b.ksc;" + name + L";S;x;2"), 0);

    const std::string before = FileBytes(list);
    if (!store.SaveSongLists()) {
        if (FileBytes(list) != before) std::abort();
        return;
    }
    CKtvLstFile expected;
    for (const auto& [key, song] : store.GetSongs()) AddSongEntry(expected, *song);
    CKtvLstFile again;
    if (again.Load(CString(list.c_str())) != 1 || again.IsDamaged()) std::abort();
    const int count = expected.GetCount() < KTV_LST_MAX_ENTRIES ? expected.GetCount() : KTV_LST_MAX_ENTRIES;
    if (again.GetCount() != count) std::abort();
    for (int i = 0; i < count; ++i) {
        if (!SameEntry(expected.GetEntries()[std::size_t(i)], again.GetEntries()[std::size_t(i)]))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (CLogger::Instance()->SetSinks(0), true);
    (void)quiet;
    CheckStore(data, size);
    const CString path(fuzz::WriteScratch("songs.lst", data, size).c_str());
    const auto list = std::make_unique<CKtvLstFile>();
    if (!list->Load(path)) return 0;
    for (const KtvLstEntry& entry : list->GetEntries()) (void)entry.m_name.ToCString();

    const CString saved((fuzz::Scratch() / "saved.lst").c_str());
    if (!list->Save(saved)) std::abort();
    const auto again = std::make_unique<CKtvLstFile>();
    if (!again->Load(saved) || again->IsDamaged() || again->GetCount() != list->GetCount()) std::abort();
    for (int i = 0; i < list->GetCount(); ++i) {
        if (!SameEntry(list->GetEntries()[i], again->GetEntries()[i])) std::abort();
    }
    return 0;
}
