// The song lists over any file of any version: a load never faults, and what a load took is what a save
// writes and the next load reads back.
#include <cstdlib>
#include <memory>

#include "core/Logger.h"
#include "fuzz/FuzzSupport.h"
#include "lyrics/KtvLstFile.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (CLogger::Instance()->SetSinks(0), true);
    (void)quiet;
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
