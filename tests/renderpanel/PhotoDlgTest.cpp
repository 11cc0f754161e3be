// The photo dialog run modally over a grabbed frame: the proposed name saved as "<name>.jpg" beside it, names
// refused, an existing photo overwritten (its old thumbnail removed only after the new picture is there), the
// picture record the slide-show panel receives byte for byte, a listed entry of the same thumbnail marked,
// and the photo button's request. The dialog is rendered for review.
#include <cstring>
#include <memory>
#include <vector>

#include "interfaces/ISourceModule.h"
#include "interfaces/PictureRecord.h"
#include "platform/base/TextConv.h"
#include "platform/image/ImageLoader.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/sys/Module.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/PhotoDlg.h"
#include "tests/common/BuildPaths.h"
#include "tests/renderpanel/RecordingTestSupport.h"
#include "video/FramePost.h"

using namespace recordingtest;

namespace {

// The records the slide-show panel was sent, copied while the sender's record lives.
std::vector<std::vector<std::uint8_t>>& Records() {
    // The list is built on first use and lives for the whole process, so records of one test would
    // still be there in the next unless SetUp cleared them.
    static std::vector<std::vector<std::uint8_t>> records;
    return records;
}
LRESULT SlideShowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message with a null lParam goes on to DefWindowProc, so it leaves no record behind.
    if (message == modules::WM_USER_ADD_PICTURE && lParam != 0) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(lParam);
        // The sender must pass a complete PictureRecord, since sizeof(PictureRecord) bytes are
        // read from the pointer. One vector is added per message, so the size of Records() is also
        // the number of messages received.
        Records().emplace_back(bytes, bytes + sizeof(modules::PictureRecord));
        return 1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
HWND MakeSlideShowPanel() {
    // The static initializer runs once per process. Registering the same class name a second time
    // would fail, while later calls just create another window of the class.
    static const bool registered = [] {
        WNDCLASSEX wc{};
        wc.lpfnWndProc = SlideShowProc;
        wc.lpszClassName = L"SlideShowPanelDouble";
        return RegisterClassEx(&wc) != 0;
    }();
    (void)registered;
    // The window has no parent that would destroy it, so the caller owns the handle and has to
    // call DestroyWindow.
    return CreateWindowEx(0, L"SlideShowPanelDouble", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
}

// Reads one fixed-size text field of a record. It ends at the first zero unit or after
// kRecordTextUnits units, so a field filled to the brim needs no terminator. The units are copied
// with memcpy because a byte buffer promises no alignment for char16_t.
std::u16string Text16(const std::uint8_t* bytes) {
    std::u16string text;
    for (int i = 0; i < modules::kRecordTextUnits; ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes + i * 2, 2);
        if (unit == 0) break;
        text += unit;
    }
    return text;
}
// Narrows each wchar_t to one 16-bit unit so that the text compares with a record field. This
// holds for characters up to U+FFFF, as used in these tests.
std::u16string U16(const CString& text) {
    std::u16string out;
    for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char16_t>(text[i]);
    return out;
}
// Reads in the machine's own byte order and without a bounds check: offset + 4 must not pass the
// end of bytes.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Adds no state to the dialog and just exposes its modal result, which is -1 while the modal loop
// has not been ended.
class TestPhotoDlg : public CPhotoDlg {
public:
    using CPhotoDlg::CPhotoDlg;
    int Result() const { return m_nModalResult; }
};

// Gives each test an empty photo folder with its thumbnail folder and one 480 x 360 frame. Save()
// drives the dialog through its real controls, and the message boxes it raises land in m_spy,
// whose queued answers decide the yes/no questions.
class PhotoDlgTest : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        Records().clear();
        m_photos = m_app.root() / "Photos";
        // Creates Photos and PicThumb in one call. Tests put old thumbnails into PicThumb by hand,
        // so it has to exist beforehand.
        fs::create_directories(m_photos / "PicThumb");
        UserSettings::Instance()->SetMyPhotoPath(CString(m_photos.string().c_str()));
        // A frame of the tick's size: the upper half white, the lower half black (rows bottom-up).
        std::vector<BYTE> pixels(480 * 360 * 3, 0);
        // Rows are stored bottom-up, so the first 180 rows, 480 * 180 * 3 = 259200 bytes, are the
        // lower half and stay black; the rest becomes white. A row is 1440 bytes, a multiple of 4,
        // so no padding is needed.
        std::fill(pixels.begin() + 480 * 180 * 3, pixels.end(), 255);
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = 480;
        header.bmiHeader.biHeight = 360;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 24;
        // The frame outlives the local pixel vector, so it needs its own copy of the bytes.
        m_frame = MakeOwnedFrameCopy(header, pixels.data(), DWORD(pixels.size()));
    }
    void TearDown() override {
        // The answer callback is shared by the whole dialog class and captures locals of a
        // finished test by reference, so it must be gone before another dialog could run it.
        CPhotoDlg::SetAutoAnswer(nullptr);
        if (m_slideShow != nullptr) DestroyWindow(m_slideShow);
        RecordingFixture::TearDown();
    }

    // What one run of the dialog showed: whether it was still running after the save button, the
    // name it offered, and the path it reported once closed.
    struct Outcome {
        bool stayedOpen = false;
        CString proposed;
        CString path;
    };
    // Types name (null: keeps the proposal) and presses save; a dialog that stays open is closed.
    Outcome Save(const wchar_t* name) {
        // The callback fills this by reference while DoModal runs further down, so it must be
        // declared before the dialog and is complete once DoModal returns.
        Outcome outcome;
        CPhotoDlg::SetAutoAnswer([&](CPhotoDlg& dlg) {
            // The proposal is read first, because the next step replaces the text of the same
            // field.
            dlg.GetDlgItemText(IDC_PHOTO_NAME, outcome.proposed);
            if (name != nullptr) dlg.SetDlgItemText(IDC_PHOTO_NAME, name);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PHOTO_SAVE, BN_CLICKED), 0);
            // SendMessage returns after the button's handler has run, so the result is already
            // decided here: -1 means the name was not taken. The downcast holds because Save()
            // itself creates the dialog as a TestPhotoDlg.
            outcome.stayedOpen = static_cast<TestPhotoDlg&>(dlg).Result() == -1;
            // Without this press DoModal would never return after a refused name, and the test
            // would hang.
            if (outcome.stayedOpen) dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PHOTO_CLOSE, BN_CLICKED), 0);
        });
        TestPhotoDlg dialog(m_frame, m_panel, m_spy);
        // IDOK comes back after a save and after a close alike, so the return value cannot tell
        // them apart; stayedOpen does.
        EXPECT_EQ(dialog.DoModal(), IDOK);
        outcome.path = dialog.GetPhotoPath();
        return outcome;
    }
    // Decodes the file instead of trusting its extension. Placeholder text such as "old photo"
    // fails here, so success means that a real picture of the frame's size was written.
    static bool IsJpeg(const fs::path& file) {
        image::Picture picture;
        return image::Load(file.string(), picture).ok() && picture.format == image::ImageFormat::Jpeg &&
               picture.width == 480 && picture.height == 360;
    }

    fs::path m_photos;
    VideoFrameRef m_frame;
    // Set by tests that need a panel window. The fixture destroys it in TearDown; null means there
    // is none.
    HWND m_slideShow = nullptr;
};

TEST_F(PhotoDlgTest, TheProposedNameIsSavedWithALowerCaseExtensionInThePhotoFolder) {
    const Outcome outcome = Save(nullptr);
    EXPECT_FALSE(outcome.stayedOpen);
    ASSERT_TRUE(outcome.proposed.Left(5) == L"Vexa_") << text::WideToUtf8(outcome.proposed.GetString());
    EXPECT_EQ(outcome.proposed.Find(L'.'), -1) << "shown without its extension";
    // The dialog shows the bare name and the extension is added on saving, so the expected file is
    // the proposal plus ".jpg".
    const fs::path file = m_photos / (outcome.proposed.ToUtf8() + ".jpg");
    EXPECT_EQ(outcome.path, CString(file.string().c_str()));
    EXPECT_TRUE(IsJpeg(file));
}

TEST_F(PhotoDlgTest, BlankLongAndForbiddenNamesKeepTheDialogOpen) {
    struct Case {
        const char* name;
        CString typed;
        bool accepted;
    };
    // The first two cases sit on either side of the length limit: 128 characters pass, 129 do not.
    const Case cases[] = {
        {"128 characters", CString(L'p', 128), true},
        {"129 characters", CString(L'p', 129), false},
        {"spaces", L"   ", false},
        {"a colon", L"a:b", false},
    };
    for (const Case& c : cases) {
        // The spy keeps collecting boxes, so the count per case is right only after a reset.
        m_spy.boxes.clear();
        const Outcome outcome = Save(c.typed.GetString());
        EXPECT_EQ(outcome.stayedOpen, !c.accepted) << c.name;
        // A refused name gives exactly one box. The close press that follows in Save() must not
        // add a second one.
        EXPECT_EQ(m_spy.boxes.size(), c.accepted ? 0u : 1u) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(IsJpeg(m_photos / (c.typed.ToUtf8() + ".jpg"))) << c.name;
        }
    }
}

// The dialog's boxes and its frame view ask the host it is handed; made with its parent alone, it asks the
// program's installed one.
TEST_F(PhotoDlgTest, TheDialogAsksTheHostItIsHanded) {
    // Overrides the two calls the test watches and inherits the rest from the null host.
    struct Recorder : testing_support::NullPreviewHost {
        int ShowMessageBox(const CString& text, const CString&, UINT) override {
            boxes.push_back(text);
            return IDOK;
        }
        int GetRecordSeconds() override {
            ++clockReads;
            return 0;
        }
        std::vector<CString> boxes;
        int clockReads = 0;
    };
    for (const bool handed : {true, false}) {
        SCOPED_TRACE(handed ? "handed" : "parent alone");
        Recorder handedHost, installedHost;
        // A host is installed in both rounds. In the "handed" round a question that went to the
        // installed host by mistake would therefore show up in the checks on the other recorder.
        PreviewNeighbours::Install(&installedHost);
        // Spaces are refused with one box, and the close button then ends the dialog, so one run
        // makes exactly one box.
        CPhotoDlg::SetAutoAnswer([&](CPhotoDlg& dlg) {
            dlg.SetDlgItemText(IDC_PHOTO_NAME, L"   ");
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PHOTO_SAVE, BN_CLICKED), 0);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PHOTO_CLOSE, BN_CLICKED), 0);
        });
        std::unique_ptr<CPhotoDlg> dialog = handed ? std::make_unique<CPhotoDlg>(m_frame, m_panel, handedHost)
                                                   : std::make_unique<CPhotoDlg>(m_frame, m_panel);
        (void)dialog->DoModal();
        Recorder& asked = handed ? handedHost : installedHost;
        const Recorder& other = handed ? installedHost : handedHost;
        EXPECT_EQ(asked.boxes.size(), 1u) << "the refused name's box";
        // How often the clock is read is not fixed by the test, so it asks for more than zero and
        // not for a count.
        EXPECT_GT(asked.clockReads, 0) << "the frame view read the host's recording clock";
        EXPECT_TRUE(other.boxes.empty());
        EXPECT_EQ(other.clockReads, 0);
        EXPECT_TRUE(m_spy.boxes.empty());
        // Both recorders die at the end of this round. The fixture's spy has to be installed again
        // before that, or the program would keep a pointer to a destroyed host.
        PreviewNeighbours::Install(&m_spy);
    }
}

TEST_F(PhotoDlgTest, OverwritingWritesTheNewPictureThenRemovesTheOldThumbnail) {
    // Plain text stands in for the old files, so a replaced or untouched file is recognised by its
    // content alone.
    testing_support::WriteFileBytes(m_photos / "合影.jpg", "old photo");
    testing_support::WriteFileBytes(m_photos / "PicThumb" / "合影.jpg", "old thumb");
    // 7 is IDNO, the answer the spy gives to the overwrite question; 6, used further down, is
    // IDYES.
    m_spy.answers = {7};
    Outcome outcome = Save(L"合影");
    EXPECT_TRUE(outcome.stayedOpen) << "no: the dialog stays";
    EXPECT_EQ(testing_support::ReadFileBytes(m_photos / "合影.jpg"), "old photo");
    EXPECT_TRUE(fs::exists(m_photos / "PicThumb" / "合影.jpg"));
    ASSERT_EQ(m_spy.boxes.size(), 1u);
    CString question;
    question.Format(LoadResString(883), L"合影");
    // The question names the photo as typed, without folder or extension.
    EXPECT_EQ(m_spy.boxes[0], question);
    // 36 is 32 + 4, MB_ICONQUESTION together with MB_YESNO.
    EXPECT_EQ(m_spy.types[0], 36u);

    m_spy.answers = {6};
    outcome = Save(L"合影");
    EXPECT_FALSE(outcome.stayedOpen);
    EXPECT_TRUE(IsJpeg(m_photos / "合影.jpg")) << "the new picture";
    // This test connects no slide-show panel, so nothing writes a thumbnail again and the removal
    // stays visible.
    EXPECT_FALSE(fs::exists(m_photos / "PicThumb" / "合影.jpg")) << "the slide show writes a new thumbnail";
}

TEST_F(PhotoDlgTest, TheSlideShowModuleWritesTheNewThumbnailOfAnOverwrittenPhoto) {
    // The program folder's slide-show module with its panel, as the right-hand panel holds it.
    const HMODULE module = LoadLibrary(CString((m_app.bin() / "SourceLantern/Brisel.so").string().c_str()));
    ASSERT_NE(module, nullptr);
    using GetInterface = ISourceModule* (*)();
    // GetProcAddress returns an untyped function pointer, so the cast must match the signature the
    // module exports.
    auto get = reinterpret_cast<GetInterface>(GetProcAddress(module, "GetSourceLanternInterface"));
    ASSERT_NE(get, nullptr);
    ISourceModule* source = get();
    ASSERT_NE(source, nullptr);
    m_spy.slideShowPanel = source->CreatePanel(m_main);
    ASSERT_TRUE(IsWindow(m_spy.slideShowPanel));

    testing_support::WriteFileBytes(m_photos / "合影.jpg", "old photo");
    testing_support::WriteFileBytes(m_photos / "PicThumb" / "合影.jpg", "old thumb");
    m_spy.answers = {6};
    EXPECT_FALSE(Save(L"合影").stayedOpen);
    EXPECT_TRUE(IsJpeg(m_photos / "合影.jpg"));
    image::Picture thumb;
    // The text "old thumb" cannot be decoded as a picture, so a successful load proves the module
    // wrote the file. It also fixes the order: a dialog that removed the thumbnail after telling
    // the panel would delete the new one.
    EXPECT_TRUE(image::Load((m_photos / "PicThumb" / "合影.jpg").string(), thumb).ok())
        << "the old thumbnail went before the module wrote the new one";
    EXPECT_EQ(thumb.format, image::ImageFormat::Jpeg);

    // The spy forgets the panel before the module goes away. Release() runs code inside the
    // library, so it has to come before FreeLibrary.
    m_spy.slideShowPanel = nullptr;
    source->Release();
    FreeLibrary(module);
}

TEST_F(PhotoDlgTest, AFailedWriteKeepsTheOldPhotoAndItsThumbnail) {
    // A folder where the picture should go: the write fails and tells the user.
    fs::create_directories(m_photos / "占用.jpg" / "inside");
    testing_support::WriteFileBytes(m_photos / "PicThumb" / "占用.jpg", "old thumb");
    // A yes is queued so that an overwrite question about the name already in use does not stop
    // the attempt before the write.
    m_spy.answers = {6};
    m_slideShow = MakeSlideShowPanel();
    // The panel is connected on purpose: without a receiver, an empty Records() would prove
    // nothing.
    m_spy.slideShowPanel = m_slideShow;
    const Outcome outcome = Save(L"占用");
    EXPECT_FALSE(outcome.stayedOpen) << "a photo that was not written ends the dialog";
    EXPECT_EQ(testing_support::ReadFileBytes(m_photos / "PicThumb" / "占用.jpg"), "old thumb");
    EXPECT_TRUE(Records().empty()) << "the slide show is not told";
}

TEST_F(PhotoDlgTest, TheSlideShowPanelGetsThePictureRecordAndAListedEntryIsMarked) {
    m_slideShow = MakeSlideShowPanel();
    m_spy.slideShowPanel = m_slideShow;
    // The panel's list already shows a picture of that thumbnail (named in other case).
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 100), CWnd::FromHandle(m_main), 4242));
    list.InsertColumn(0, L"", LVCFMT_LEFT, 100);
    // Zero-initialised, so both states start at 0 and the path copied in below is terminated by
    // the zeros behind it.
    modules::PictureRecord other{}, listed{};
    // Differs from the thumbnail path of "Sunset" in letter case alone: PICTHUMB for PicThumb and
    // JPG for jpg.
    const CString listedThumb = CString((m_photos.string() + "/PICTHUMB/Sunset.JPG").c_str());
    for (int i = 0; i < listedThumb.GetLength(); ++i)
        listed.thumbPath[i] = static_cast<char16_t>(listedThumb[i]);
    ASSERT_EQ(list.InsertItem(0, L"other"), 0);
    ASSERT_EQ(list.InsertItem(1, L"listed"), 1);
    // The list stores bare pointers to these local records, so they must live until the list is
    // destroyed at the end of the test.
    ASSERT_TRUE(list.SetItemData(0, reinterpret_cast<DWORD_PTR>(&other)));
    ASSERT_TRUE(list.SetItemData(1, reinterpret_cast<DWORD_PTR>(&listed)));
    m_spy.pictureList = list.m_hWnd;

    const Outcome outcome = Save(L"dawn");
    EXPECT_FALSE(outcome.stayedOpen);
    EXPECT_EQ(listed.state, 0) << "a different name";
    (void)Save(L"Sunset");
    // Saving "Sunset" changes the matching entry's state from 0 to 2, while the entry with an
    // empty thumbnail path keeps 0.
    EXPECT_EQ(listed.state, 2) << "the same thumbnail, ignoring case";
    EXPECT_EQ(other.state, 0);

    // Two saves give two records in the order of saving, so index 1 is the one for "Sunset".
    ASSERT_EQ(Records().size(), 2u);
    const std::vector<std::uint8_t>& r = Records()[1];
    const CString photo = CString((m_photos.string() + "/Sunset.jpg").c_str());
    const CString thumb = CString((m_photos.string() + "/PicThumb/Sunset.jpg").c_str());
    // The offsets are spelled out so that a changed record layout fails here. Five text fields of
    // 520 bytes fill 0 to 2599, three 4-byte integers start at 2600, 2604 and 2608, and two single
    // bytes follow at 2612.
    EXPECT_EQ(Text16(r.data() + 0), U16(photo));
    EXPECT_EQ(Text16(r.data() + 520), u"");
    EXPECT_EQ(Text16(r.data() + 1040), u"Sunset");
    EXPECT_EQ(Text16(r.data() + 1560), U16(thumb));
    EXPECT_EQ(Text16(r.data() + 2080), u"");
    EXPECT_EQ(Int32At(r, 2600), 5);
    EXPECT_EQ(Int32At(r, 2604), 1000);
    EXPECT_EQ(Int32At(r, 2608), 2);
    EXPECT_EQ(r[2612], 0);
    EXPECT_EQ(r[2613], 0);
    // The spy drops the list's handle before the window is destroyed, so no later call can reach a
    // dead window.
    m_spy.pictureList = nullptr;
    list.DestroyWindow();
}

TEST_F(PhotoDlgTest, ThePhotoButtonAsksForAPhotoAndTheNeighboursShowTheDialog) {
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(ID_BT_GRABFRAME, BN_CLICKED), 0);
    // SendMessage has run the button's handler by the time it returns, so the counters can be read
    // at once.
    EXPECT_EQ(m_spy.photoRequests, 1);
    EXPECT_EQ(m_spy.adRemoved, 1);
    int shown = 0;
    CPhotoDlg::SetAutoAnswer([&](CPhotoDlg& dlg) {
        ++shown;
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PHOTO_CLOSE, BN_CLICKED), 0);
    });
    // The preview hands a grabbed frame to the neighbours, which run the panel's photo dialog.
    ASSERT_TRUE(PostFrameRef(m_panel->Preview().m_hWnd, WM_USER_PREVIEW_PHOTO, m_frame));
    // The frame was posted, not sent, so nothing happens until the queue is pumped. The modal
    // dialog then opens and is closed by the callback inside this call.
    uitest::Pump();
    EXPECT_EQ(shown, 1);
    // Closing without saving must leave no thumbnail behind.
    EXPECT_TRUE(fs::is_empty(m_photos / "PicThumb"));
}

// With the tab bar the photo button takes no photo itself: it opens the beauty page, whose photo button takes
// it, and shows the tab bar when it was hidden.
TEST_F(PhotoDlgTest, WithTheTabBarThePhotoButtonOpensTheBeautyPage) {
    m_spy.rightMenu = true;
    m_spy.rightMenuShown = false;
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(ID_BT_GRABFRAME, BN_CLICKED), 0);
    EXPECT_EQ(m_spy.beautyPages, 1);
    EXPECT_EQ(m_spy.photoRequests, 0);
    EXPECT_EQ(m_spy.adRemoved, 1);
    EXPECT_TRUE(m_spy.rightMenuShown) << "the hidden tab bar is shown with the page";
    // The second press starts with the bar already shown. It opens the page again but must not
    // toggle the bar off.
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(ID_BT_GRABFRAME, BN_CLICKED), 0);
    EXPECT_EQ(m_spy.beautyPages, 2);
    EXPECT_TRUE(m_spy.rightMenuShown) << "a shown tab bar stays";
}

TEST_F(PhotoDlgTest, ThePhotoButtonBringsTheNextTicksFrameIntoTheDialog) {
    // Here the request is passed on to CFrameOutput instead of merely being counted, so the whole
    // way from button to dialog is run.
    m_spy.photoToFrameOutput = true;
    (void)CFrameOutput::Instance()->AttachRenderWnd(m_panel->Preview().m_hWnd);
    int shown = 0;
    CPhotoDlg::SetAutoAnswer([&](CPhotoDlg& dlg) {
        ++shown;
        uitest::Pump();
        // Both start at 0, so a dialog that has no frame yet fails the size checks.
        int width = 0, height = 0;
        dlg.PhotoView().GetFrameSize(width, height);
        EXPECT_EQ(width, 480);
        EXPECT_EQ(height, 360);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PHOTO_CLOSE, BN_CLICKED), 0);
    });
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(ID_BT_GRABFRAME, BN_CLICKED), 0);
    uitest::Pump();
    EXPECT_EQ(shown, 0) << "the photo waits for the next tick";
    CFrameOutput::Instance()->Tick();
    uitest::Pump();
    EXPECT_EQ(shown, 1);
    // A second tick without a new press must bring nothing: the request is used up by the first
    // one.
    CFrameOutput::Instance()->Tick();
    uitest::Pump();
    EXPECT_EQ(shown, 1) << "one photo per press";
}

TEST_F(PhotoDlgTest, ThePhotoDialogRendersInsideItsClientArea) {
    // A fixed screen size keeps the layout and the saved picture independent of earlier tests.
    ui::headless::SetScreenSize(1024, 768);
    CPhotoDlg::SetAutoAnswer([](CPhotoDlg& dlg) {
        uitest::Pump();
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (dir / "PhotoDlg161.png").string()));
        CRect client;
        dlg.GetClientRect(&client);
        // The controls have to stay clear of the dialog's bands too, so the allowed area is the
        // client rectangle less these margins.
        const CRect bands = dlg.GetBandMargins();
        for (int id :
             {IDC_PHOTO_VIEW, IDC_PHOTO_NAME, IDC_PHOTO_NAME_LABEL, IDC_PHOTO_SAVE, IDC_PHOTO_CLOSE}) {
            // The RECT is mapped as two points, its corners, from screen to client coordinates,
            // which makes it comparable with the client rectangle.
            CRect r;
            ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, id), &r);
            ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_TRUE(r.left >= bands.left && r.top >= bands.top && r.right <= client.right - bands.right &&
                        r.bottom <= client.bottom - bands.bottom)
                << id << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
        }
        // The frame shows: white above, black below.
        const HWND view = ::GetDlgItem(dlg.m_hWnd, IDC_PHOTO_VIEW);
        // Both points share a column, one high and one low in the view. The limits of 200 and 60
        // leave room for scaling between pure white (255) and black (0), and the red channel is
        // enough for a grey picture.
        const COLORREF top = ui::headless::WindowPixel(view, 160, 40);
        const COLORREF bottom = ui::headless::WindowPixel(view, 160, 200);
        EXPECT_GT(GetRValue(top), 200);
        EXPECT_LT(GetRValue(bottom), 60);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PHOTO_CLOSE, BN_CLICKED), 0);
    });
    // A plain CPhotoDlg will do, since this callback does not look at the modal result.
    CPhotoDlg dialog(m_frame, m_panel);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
