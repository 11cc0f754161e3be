// Shared pieces of the self-check tests: a program folder (with its "Log" folder) and a user data folder in a
// temporary place, a repair run over them, a window that records the step messages, a step run on its own
// thread while the test thread pumps, and 7z packs written with libarchive.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "online/Md5Helpers.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "selfcheck/AutoCheckTask.h"
#include "selfcheck/PackDownload.h"
#include "tests/common/TestSupport.h"
#include "tests/online/OnlineTestSupport.h"

namespace selfchecktest {

namespace fs = std::filesystem;

inline std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

inline std::string Md5Of(const fs::path& file) {
    char digest[33] = {};
    int size = 0;
    EXPECT_TRUE(MD5File(CString(file.string()).GetString(), digest, &size)) << file;
    return digest;
}

// Runs work on its own thread; the test thread dispatches what arrives meanwhile and after.
inline void RunPumping(const std::function<void()>& work) {
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        work();
        SetEvent(done);
    });
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &done, FALSE, 60000, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) break;
        ASSERT_EQ(woke, WAIT_OBJECT_0 + 1) << "the step did not end";
        online_test::DispatchWaiting();
    }
    worker.join();
    online_test::DispatchWaiting();
    CloseHandle(done);
}

// One entry of a test pack.
struct PackEntry {
    enum Kind { File, Folder, Link };
    std::string name;
    std::string data;
    Kind kind = File;
};

// Writes a 7z archive of the entries; false when libarchive refuses one.
inline bool Write7z(const fs::path& path, const std::vector<PackEntry>& entries) {
    struct archive* writer = archive_write_new();
    archive_write_set_format_7zip(writer);
    bool ok = archive_write_open_filename(writer, path.c_str()) == ARCHIVE_OK;
    for (const PackEntry& e : entries) {
        if (!ok) break;
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_perm(entry, e.kind == PackEntry::Folder ? 0755 : 0644);
        if (e.kind == PackEntry::Folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
        } else if (e.kind == PackEntry::Link) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.data.c_str());
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        }
        ok = archive_write_header(writer, entry) == ARCHIVE_OK;
        if (ok && e.kind == PackEntry::File && !e.data.empty())
            ok = archive_write_data(writer, e.data.data(), e.data.size()) ==
                 static_cast<la_ssize_t>(e.data.size());
        archive_entry_free(entry);
    }
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    archive_write_free(writer);
    return ok;
}

// Every path below folder, relative, sorted; the log folder left out.
inline std::vector<std::string> TreeOf(const fs::path& folder) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), folder).string();
        if (rel.rfind("Log", 0) == 0) continue;
        out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A program folder and a user data folder of their own, and a repair run over them.
class RepairTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_bin = m_dir.path() / "app" / "bin";
        fs::create_directories(m_bin / "Log");
        m_data = m_dir.path() / "data";
        setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        m_run.programFolder = CString(m_bin.string());
        m_run.packFolder = GetPackFolder();
        m_run.installed = [this](int kind) { return kind == PACK_DECODER ? m_decoderInstalled : false; };
        m_run.registrar = [this](const CString& file) {
            m_registered.push_back(file.ToUtf8());
            return true;
        };
        // The registered file travels as the message's payload, which its receiver owns.
        m_dialog.answer = [this](UINT message, WPARAM) -> LRESULT {
            if (message == WM_USER_CODEC_REGISTERED) {
                const auto done = ui::AdoptPayload<CodecRegistered>(m_dialog.received.back().lParam);
                m_announced.push_back(done->file.ToUtf8());
                m_percents.push_back(done->percent);
            }
            return 0;
        };
    }
    void TearDown() override { ui::DestroyThreadMessageQueue(); }

    AutoCheckTask& Task(int kind = PACK_DECODER) {
        AutoCheckTask& task = kind == PACK_FONT ? m_fontTask : m_decoderTask;
        task.kind = kind;
        task.dialog = m_dialog.hwnd;
        task.packPath = m_run.packFolder + L"/" + (kind == PACK_FONT ? kFontPackName : kDecoderPackName);
        return task;
    }
    fs::path PackPath(int kind = PACK_DECODER) const {
        return m_data / "ZAQOVI" / (kind == PACK_FONT ? "XFont.7z" : "VideoDecoder62.7z");
    }
    // The lines of today's self-check log (empty when none was written).
    std::string Log() const {
        for (const auto& entry : fs::directory_iterator(m_bin / "Log")) {
            if (entry.path().filename().string().rfind("CodecRegError", 0) == 0)
                return testing_support::ReadFileBytes(entry.path());
        }
        return {};
    }
    std::vector<UINT> Steps() const { return m_dialog.Messages(); }
    // The failure codes posted.
    std::vector<LPARAM> Failures() const {
        std::vector<LPARAM> out;
        for (const auto& r : m_dialog.Of(WM_USER_PACK_FAILED)) out.push_back(r.lParam);
        return out;
    }

    testing_support::TempDir m_dir;
    fs::path m_bin;
    fs::path m_data;
    SelfCheckRun m_run;
    AutoCheckTask m_decoderTask;
    AutoCheckTask m_fontTask;
    online_test::Recorder m_dialog;
    bool m_decoderInstalled = false;
    std::vector<std::string> m_registered;
    std::vector<std::string> m_announced;
    std::vector<int> m_percents;
};

}  // namespace selfchecktest
