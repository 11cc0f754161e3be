// The thumbnail loader, answering a test window: a folder scan (a movie and its thumbnail listed once, a
// large picture filling the 64 x 48 box, a small one centred on white, a package's own thumbnail), a picker
// list from its list file and from a folder scan, a mask folder without a list, media conversions, and
// replies whose window is gone freed by their disposers.
#include "effects/LoadThumbMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "effects/EffectListFile.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Objects.h"
#include "platform/image/ImageEncoder.h"
#include "platform/ui/MessagePayload.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/EffectSamples.h"

namespace {

using testing_support::TempDir;
using uitest::Recorder;

constexpr int kBarrier = 99;  // a code the loader ignores: a sent command waits for everything before it

struct FolderItem {
    CString path;
    CString name;
    std::vector<std::uint8_t> pixels;  // BGRA rows bottom-up; empty without a bitmap
    int width = 0, height = 0;
};

// Reads a pixel of a 64 x 48 thumbnail from the top left; y = 0 is stored row 47. The size is
// fixed, so items of another size, such as the package thumbnails, must not be read through it.
COLORREF ThumbPixel(const FolderItem& item, int x, int y) {
    const std::uint8_t* p = item.pixels.data() + (std::size_t(47 - y) * 64 + std::size_t(x)) * 4;
    return RGB(p[2], p[1], p[0]);
}

// The marker covers the whole picture, so no transparent background is left to show in the
// thumbnail.
std::vector<std::uint8_t> Opaque(int width, int height, std::uint32_t rgb) {
    return samples::MarkerPng(width, height, {0, 0, width, height, rgb});
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    testing_support::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

// Allocates a job for the loader, which frees it after the command. A test must not touch the job
// once it has been posted.
ThumbJobRecord* Job(const std::filesystem::path& folder, const CString& filter, const CString& list,
                    int category) {
    auto* job = new ThumbJobRecord;
    SetRecordText(job->Folder, CString(folder.string()));
    SetRecordText(job->Filter, filter);
    SetRecordText(job->ListPath, list);
    job->Category = category;
    return job;
}

class LoadThumbMgrTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        m_window = uitest::MakeWindow();
        ASSERT_NE(m_window, nullptr);
        // The loader is a singleton with its own thread. Its replies reach the handlers below on
        // the test thread when messages are pumped, so the handlers can fill the members without a
        // lock.
        m_loader = CLoadThumbMgr::Instance();
        ASSERT_NE(m_loader->Create(THREAD_NO_WATCHDOG), 0);
        Recorder::Get().On(m_window, WM_USER_THUMB_FOLDER_ITEM, [this](HWND, WPARAM w, LPARAM l) {
            // The handler becomes the owner of the record, which is freed when it returns, so the
            // texts are copied out first.
            auto record = ui::AdoptPayload<ThumbFileRecord>(l);
            FolderItem item{GetRecordText(record->Path), GetRecordText(record->Name), {}, 0, 0};
            if (w != 0) {
                const HBITMAP bitmap = reinterpret_cast<HBITMAP>(w);
                BITMAPINFO info{};
                info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                // With no buffer and a bit count of 0, GetDIBits fills in the header alone. This
                // gives the size needed for the buffer of the second call.
                EXPECT_NE(GetDIBits(nullptr, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
                item.width = info.bmiHeader.biWidth;
                item.height = info.bmiHeader.biHeight;
                // At 32 bits a row is exactly width * 4 bytes, with no padding, as ThumbPixel
                // expects.
                info.bmiHeader.biBitCount = 32;
                item.pixels.resize(std::size_t(item.width) * std::size_t(item.height) * 4);
                EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, UINT(item.height), item.pixels.data(), &info,
                                    DIB_RGB_COLORS),
                          item.height);
                // The bitmap comes with the message and belongs to the receiver; without this call
                // it would leak.
                DeleteObject(reinterpret_cast<HGDIOBJ>(w));
            }
            m_folderItems.push_back(item);
            return LRESULT(0);
        });
        Recorder::Get().On(m_window, WM_USER_THUMB_PICKER_ITEM, [this](HWND, WPARAM w, LPARAM l) {
            auto record = ui::AdoptPayload<EffectItemRecord>(l);
            m_pickerFlags.push_back(int(w));
            // Stores a copy, as the adopted record does not outlive the handler.
            m_pickerItems.push_back(*record);
            return LRESULT(0);
        });
        Recorder::Get().On(m_window, WM_USER_THUMB_CONVERTED, [this](HWND, WPARAM w, LPARAM l) {
            auto record = ui::AdoptPayload<EffectItemRecord>(l);
            // Compares addresses, not text: the first parameter points at the thumbnail path
            // inside the record itself. It is valid just as long as the record and must not be
            // freed on its own.
            EXPECT_EQ(reinterpret_cast<const char16_t*>(w), record->ThumbPath);
            m_converted.push_back(GetRecordText(record->FilePath));
            return LRESULT(0);
        });
    }
    void TearDown() override {
        // The loader goes first, while the settings, the list file and the converter factory are
        // still there for its thread.
        CLoadThumbMgr::Release();
        EffectListFile::Release();
        UserSettings::Release();
        InstallMediaConverterFactory(nullptr);
        // One test destroys the window itself, so the handle may already be dead.
        if (IsWindow(m_window)) DestroyWindow(m_window);
        uitest::UiTest::TearDown();
    }
    // Posts a command and pumps once the loader has handled it.
    void Run(int code, void* data) {
        // The target window travels in the first parameter and the job or record in the data
        // pointer, which the loader takes over.
        ASSERT_EQ(m_loader->PostCommand(code, reinterpret_cast<UINT_PTR>(m_window), data, CMD_FLAG_TAIL), 0);
        // The loader has queued its replies by the time this send returns. Pumping without it
        // could run before the replies exist and miss them.
        ASSERT_EQ(m_loader->SendCommand(kBarrier, 0, nullptr, CMD_FLAG_TAIL), 0);
        uitest::Pump();
    }
    // Picks the recorded messages of the test window. The count and done messages carry plain
    // numbers. For item messages the second parameter is a payload its handler has already
    // adopted, so it must not be followed.
    std::vector<std::pair<WPARAM, LPARAM>> Calls(UINT message) const {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const uitest::Call& c : Recorder::Get().Calls()) {
            if (c.hwnd == m_window && c.message == message) out.emplace_back(c.wParam, c.lParam);
        }
        return out;
    }

    TempDir m_dir;
    HWND m_window = nullptr;
    CLoadThumbMgr* m_loader = nullptr;
    std::vector<FolderItem> m_folderItems;
    std::vector<int> m_pickerFlags;
    std::vector<EffectItemRecord> m_pickerItems;
    std::vector<CString> m_converted;
};

TEST_F(LoadThumbMgrTest, FolderScanAnswersWithAThumbnailPerFile) {
    const auto folder = m_dir / "effects";
    WriteBytes(folder / "big.png", Opaque(640, 480, 0x3366CC));
    WriteBytes(folder / "icon.png", Opaque(32, 32, 0xCC3300));
    // Just the first bytes of a movie, too few to draw a picture from, so the thumbnail has to
    // come from the JPEG beside it.
    WriteBytes(folder / "clip.mp4", {0, 0, 0, 0x18, 'f', 't', 'y', 'p'});
    WriteBytes(folder / "clip.mp4Thumb.jpg", [] {
        std::vector<std::uint8_t> bgra(16 * 12 * 4, 0xFF), jpeg;
        EXPECT_TRUE(image::EncodeJpeg(image::ImageView::Bgra(bgra.data(), 16, 12), 90, jpeg));
        return jpeg;
    }());
    // Matches no pattern of the filter and must not be counted.
    WriteBytes(folder / "notes.txt", {'x'});
    ASSERT_TRUE(samples::WriteSamplePackages(folder.string()));

    Run(THUMB_CMD_FOLDER, Job(folder, L"*.png;*.mp4;*.jpg;*.efc", L"", 0));
    const auto counts = Calls(WM_USER_THUMB_FOLDER_COUNT);
    ASSERT_EQ(counts.size(), 1u);
    // The five are two PNG files, the movie and two sample packages. The JPEG matches *.jpg but
    // counts together with its movie.
    EXPECT_EQ(counts[0].first, 5u);
    ASSERT_EQ(m_folderItems.size(), 5u);

    // Looking the items up by file name keeps the test independent of the order in which the
    // folder is read.
    std::map<std::string, FolderItem> byName;
    for (const FolderItem& item : m_folderItems) {
        EXPECT_TRUE(item.name.IsEmpty());
        byName[std::filesystem::path(item.path.ToUtf8()).filename().string()] = item;
    }
    ASSERT_EQ(byName.count("clip.mp4"), 1u) << "the movie's thumbnail lists as the movie";
    ASSERT_FALSE(byName["clip.mp4"].pixels.empty()) << "drawn from the movie's thumbnail picture";
    EXPECT_EQ(ThumbPixel(byName["clip.mp4"], 32, 24), COLORREF(0xFFFFFF));

    const FolderItem& big = byName["big.png"];
    ASSERT_FALSE(big.pixels.empty());
    // 640 x 480 has the same 4:3 shape as the box, so the picture reaches the corners (0, 0) and
    // (63, 47) with no white border. 0x3366CC reads as 0xCC6633 in a COLORREF.
    for (auto [x, y] : {std::pair{0, 0}, {63, 47}, {32, 24}})
        EXPECT_EQ(ThumbPixel(big, x, y), COLORREF(0xCC6633));
    const FolderItem& icon = byName["icon.png"];
    ASSERT_FALSE(icon.pixels.empty());
    EXPECT_EQ(ThumbPixel(icon, 32, 24), COLORREF(0x0033CC)) << "a small picture keeps its size, centred";
    // The 32 x 32 icon starts at (64 - 32) / 2 = 16 and (48 - 32) / 2 = 8, so it covers columns 16
    // to 47 and rows 8 to 39. The probes below at columns 15 and 48 and at row 7 are the first
    // ones outside it.
    EXPECT_EQ(ThumbPixel(icon, 16, 8), COLORREF(0x0033CC));
    EXPECT_EQ(ThumbPixel(icon, 15, 24), COLORREF(0xFFFFFF));
    EXPECT_EQ(ThumbPixel(icon, 48, 24), COLORREF(0xFFFFFF));
    EXPECT_EQ(ThumbPixel(icon, 32, 7), COLORREF(0xFFFFFF));
    EXPECT_EQ(big.width, 64);
    EXPECT_EQ(big.height, 48);
    for (const char* package : {"SampleMask.efc", "SampleSequence.efc"}) {
        // The package's own thumbnail picture, at its own size.
        ASSERT_FALSE(byName[package].pixels.empty()) << package;
        EXPECT_EQ(byName[package].width, 32) << package;
        EXPECT_EQ(byName[package].height, 24) << package;
    }
}

TEST_F(LoadThumbMgrTest, PickerListFromItsFileAndFromAFolderScan) {
    testing_support::AppFolder app;
    UserSettings::Instance()->Load();
    const CString listPath = EffectListFile::GetCategoryListPath(4);
    ASSERT_FALSE(listPath.IsEmpty());
    const auto folder = m_dir / "flash";
    // This file matters for being present on disk: an entry keeps its thumbnail path when the file
    // exists. The bytes are a PNG despite the name.
    WriteBytes(folder / "kept.jpg", Opaque(8, 8, 0x101010));
    EffectListFile list;
    list.AddEntry(L"/fx/one.swf", L"url1", L"One", CString((folder / "kept.jpg").string()), L"t1", 5, 6, 4,
                  L"x");
    // deleted.jpg is not written to the folder, so this entry points at a missing thumbnail.
    list.AddEntry(L"/fx/two.swf", L"url2", L"Two", CString((folder / "deleted.jpg").string()), L"", 0, 0, 4,
                  L"");
    ASSERT_EQ(list.Save(listPath), 1);

    // The folder holds no .swf file, so the two items can come from the saved list alone and not
    // from a scan.
    Run(THUMB_CMD_LIST, Job(folder, L"*.swf", listPath, 4));
    ASSERT_EQ(m_pickerItems.size(), 2u);
    // Flag 1 marks items read from a list file; the folder scan in the next test gives 0.
    EXPECT_EQ(m_pickerFlags, (std::vector<int>{1, 1}));
    const EffectItemRecord& one = m_pickerItems[0];
    EXPECT_EQ(GetRecordText(one.FilePath), CString(L"/fx/one.swf"));
    EXPECT_EQ(GetRecordText(one.Text1), CString(L"url1"));
    EXPECT_EQ(GetRecordText(one.Title), CString(L"One"));
    EXPECT_EQ(GetRecordText(one.ThumbPath), CString((folder / "kept.jpg").string()));
    EXPECT_EQ(GetRecordText(one.Text4), CString(L"t1"));
    EXPECT_EQ(GetRecordText(one.Text6), CString(L"x"));
    EXPECT_EQ(one.Value, 5);
    EXPECT_EQ(one.Value2, 6);
    EXPECT_EQ(one.Category, 4);
    EXPECT_TRUE(GetRecordText(m_pickerItems[1].ThumbPath).IsEmpty()) << "a deleted thumbnail is cleared";
    const auto done = Calls(WM_USER_THUMB_PICKER_DONE);
    ASSERT_EQ(done.size(), 1u);
    // One closing message follows, with the same flag and the job's category.
    EXPECT_EQ(done[0], (std::pair<WPARAM, LPARAM>{1, 4}));
}

TEST_F(LoadThumbMgrTest, PickerListFromAFolderScanWithoutListFile) {
    const auto folder = m_dir / "scene";
    WriteBytes(folder / "Wave Hello.swf", {'F', 'W', 'S'});
    // Matches *.jpg too, but as the movie's thumbnail it must not become an item of its own.
    WriteBytes(folder / "Wave Hello.swfThumb.jpg", {'x'});
    // missing.dat does not exist, which makes the loader fall back to scanning the folder.
    Run(THUMB_CMD_SCENE_LIST, Job(folder, L"*.swf;*.jpg", CString((m_dir / "missing.dat").string()), 102));
    ASSERT_EQ(m_pickerItems.size(), 1u);
    EXPECT_EQ(m_pickerFlags, (std::vector<int>{0}));
    EXPECT_EQ(GetRecordText(m_pickerItems[0].FilePath), CString((folder / "Wave Hello.swf").string()));
    // A scanned item has no stored texts, so its name is made from the file name without the
    // extension.
    EXPECT_EQ(GetRecordText(m_pickerItems[0].Text1), CString(L"Wave Hello"));
    EXPECT_EQ(m_pickerItems[0].Category, 102);
    const auto done = Calls(WM_USER_THUMB_PICKER_DONE);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], (std::pair<WPARAM, LPARAM>{0, 102}));
}

TEST_F(LoadThumbMgrTest, MaskFolderWithoutListPostsNothing) {
    const auto folder = m_dir / "MagicFace" / "MaskEffect" / "animals";
    ASSERT_TRUE(samples::WriteSamplePackages(folder.string()));
    // The packages match *.efc, yet no scan result comes back. The done message is missing as
    // well, so a window must not wait for it after such a job.
    Run(THUMB_CMD_LIST, Job(folder, L"*.efc", L"", 0));
    EXPECT_TRUE(Calls(WM_USER_THUMB_PICKER_ITEM).empty());
    EXPECT_TRUE(Calls(WM_USER_THUMB_PICKER_DONE).empty());
}

class FakeConverter : public IMediaConverter {
public:
    // Writes no output file; the result code alone decides whether the loader answers. 0 means
    // converted, and 5 stands for a failure.
    int Convert(const std::string& source, const std::string&, int) override {
        return source.find("good") != std::string::npos ? 0 : 5;
    }
};

// Allocates the record for a conversion command; like a job, it passes to the loader when posted.
EffectItemRecord* Item(const CString& path, const CString& thumb) {
    auto* record = new EffectItemRecord;
    SetRecordText(record->FilePath, path);
    SetRecordText(record->ThumbPath, thumb);
    return record;
}

TEST_F(LoadThumbMgrTest, ConversionsAnswerOnlyWhenDone) {
    // The stand-in converter cannot be made: only the Flash item answers.
    Run(THUMB_CMD_CONVERT, Item(L"/dl/a.mp4", L"/dl/a.mp4Thumb.jpg"));
    // A .swf item is answered without a converter, which is why it succeeds while the .mp4 before
    // it gets no reply.
    Run(THUMB_CMD_CONVERT, Item(L"/dl/b.swf", L"/bin/flash.bmp"));
    EXPECT_EQ(m_converted, (std::vector<CString>{L"/dl/b.swf"}));
    // Called directly on the test thread: without a converter the result is 1, not 0.
    EXPECT_EQ(m_loader->RunConverter(L"/a", L"/b", 0), 1);

    CLoadThumbMgr::Release();  // the converter is made on first use: a fresh loader sees the factory
    InstallMediaConverterFactory(
        []() -> std::unique_ptr<IMediaConverter> { return std::make_unique<FakeConverter>(); });
    // The old pointer died with the release. The new instance needs its own Create before it can
    // take commands.
    m_loader = CLoadThumbMgr::Instance();
    ASSERT_NE(m_loader->Create(THREAD_NO_WATCHDOG), 0);
    // Drops the Flash answer from the first half, so the final comparison sees just the results of
    // the fake converter.
    m_converted.clear();
    Run(THUMB_CMD_CONVERT, Item(L"/dl/good.mp4", L"/dl/good.jpg"));
    // The converter returns 5 for this path. The window gets no message about the failure, so it
    // cannot tell a failed conversion from one still running.
    Run(THUMB_CMD_CONVERT, Item(L"/dl/bad.mp4", L"/dl/bad.jpg"));
    EXPECT_EQ(m_converted, (std::vector<CString>{L"/dl/good.mp4"}));
}

TEST_F(LoadThumbMgrTest, RepliesToAWindowThatIsGoneAreFreed) {
    const auto folder = m_dir / "effects";
    WriteBytes(folder / "a.png", Opaque(20, 20, 0x00FF00));
    WriteBytes(folder / "b.png", Opaque(20, 20, 0x0000FF));
    // Queued replies whose window is destroyed before they are pumped: their disposers free records and
    // bitmaps (the leak checker fails the test otherwise).
    ASSERT_EQ(m_loader->PostCommand(THUMB_CMD_FOLDER, reinterpret_cast<UINT_PTR>(m_window),
                                    Job(folder, L"*.png", L"", 0), CMD_FLAG_TAIL),
              0);
    ASSERT_EQ(m_loader->PostCommand(THUMB_CMD_LIST, reinterpret_cast<UINT_PTR>(m_window),
                                    Job(folder, L"*.png", L"", 1), CMD_FLAG_TAIL),
              0);
    // The test does not use Run here because Run pumps at once. The barrier makes sure that the
    // replies are queued before the window goes.
    ASSERT_EQ(m_loader->SendCommand(kBarrier, 0, nullptr, CMD_FLAG_TAIL), 0);
    DestroyWindow(m_window);
    uitest::Pump();
    // Empty lists show that no handler ran, so the records and bitmaps were left to the disposers.
    EXPECT_TRUE(m_folderItems.empty());
    EXPECT_TRUE(m_pickerItems.empty());

    // A job for a window that is already gone is dropped by the loader, which frees the job.
    Run(THUMB_CMD_FOLDER, Job(folder, L"*.png", L"", 0));
    // The Flash item would be answered if the window existed, as ConversionsAnswerOnlyWhenDone
    // shows, so the missing reply is due to the dead window.
    Run(THUMB_CMD_CONVERT, Item(L"/dl/b.swf", L"/bin/flash.bmp"));
    EXPECT_TRUE(Calls(WM_USER_THUMB_FOLDER_COUNT).empty());
    EXPECT_TRUE(m_converted.empty());
}

}  // namespace
