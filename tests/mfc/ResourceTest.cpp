// Program resources: the menus of res/Menus.txt with their items, the compiled-in
// pictures (every GIF decodes into an animation of its size; the icon and cursors are 32 x 32 ICO/CUR
// images with their hot spots), and registering, replacing and removing resources by type and id.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/image/ImageLoader.h"
#include "platform/sys/ResourceRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuResource.h"

namespace {

TEST(ResourceTest, ProgramMenusHoldTheirPopupsAndItems) {
    // Item ids of a menu's first pop-up, 0 for a separator.
    auto popupIds = [](UINT menuId) {
        std::vector<UINT> ids;
        HMENU menu = LoadMenu(nullptr, menuId);
        if (menu == nullptr) return ids;
        HMENU popup = GetSubMenu(menu, 0);
        for (int i = 0; popup != nullptr && i < GetMenuItemCount(popup); ++i)
            ids.push_back(GetMenuItemID(popup, i));
        DestroyMenu(menu);
        return ids;
    };
    // Position = colour template.
    EXPECT_EQ(popupIds(388),
              (std::vector<UINT>{32775, 32774, 32773, 32794, 32795, 32796, 32797, 32798, 32799}));
    EXPECT_EQ(popupIds(389), (std::vector<UINT>{32801, 0, 32802, 32806, 32772, 32774, 0, 32804}));
    EXPECT_EQ(popupIds(391), (std::vector<UINT>{32787, 32783, 32785}));
    EXPECT_EQ(LoadMenu(nullptr, UINT{390}), nullptr);

    HMENU colours = LoadMenu(nullptr, UINT{388});
    ASSERT_NE(colours, nullptr);
    wchar_t text[32] = {};
    GetMenuString(GetSubMenu(colours, 0), 0, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"  经典白  ");
    DestroyMenu(colours);
}

TEST(ResourceTest, ProgramGifsAreAnimations) {
    struct Case {
        UINT id;
        int width;
        int height;
    };
    const Case cases[] = {{380, 128, 84}, {393, 40, 40}, {396, 20, 20}, {1538, 30, 18}};
    for (const Case& c : cases) {
        std::vector<BYTE> bytes;
        ASSERT_TRUE(LoadResourceData(kResourceGif, c.id, &bytes)) << c.id;
        ASSERT_TRUE(LoadResourceData(L"gif", c.id, nullptr)) << "type names compare without case";
        image::Picture picture;
        const image::ImageStatus status = image::LoadFromMemory(bytes.data(), bytes.size(), picture);
        ASSERT_TRUE(status.ok()) << c.id << ": " << status.message;
        EXPECT_EQ(picture.format, image::ImageFormat::Gif) << c.id;
        EXPECT_EQ(picture.width, c.width) << c.id;
        EXPECT_EQ(picture.height, c.height) << c.id;
        EXPECT_GT(picture.FrameCount(), 1) << c.id;
        EXPECT_GT(picture.frames[0].delayMs, 0) << c.id;
        // Frames differ: the picture moves.
        EXPECT_NE(picture.frames[0].pixels, picture.frames[1].pixels) << c.id;
    }
}

TEST(ResourceTest, IconAndCursorsAreIconFileImages) {
    struct Case {
        std::wstring_view type;
        UINT id;
        int kind;  // 1 icon, 2 cursor
        int hotX;
        int hotY;
    };
    const Case cases[] = {{kResourceIcon, 5, 1, 1, 32},
                          {kResourceCursor, 334, 2, 0, 0},
                          {kResourceCursor, 383, 2, 0, 0},
                          {kResourceCursor, 384, 2, 0, 0},
                          {kResourceCursor, 385, 2, 15, 15}};
    for (const Case& c : cases) {
        std::vector<BYTE> bytes;
        ASSERT_TRUE(LoadResourceData(c.type, c.id, &bytes)) << c.id;
        ASSERT_GE(bytes.size(), 22u + 40u) << c.id;
        auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
        EXPECT_EQ(word(0), 0) << c.id;
        EXPECT_EQ(word(2), c.kind) << c.id;
        EXPECT_EQ(word(4), 1) << c.id;  // one image
        EXPECT_EQ(bytes[6], 32) << c.id;
        EXPECT_EQ(bytes[7], 32) << c.id;
        // Icons: planes and bit count; cursors: the hot spot.
        EXPECT_EQ(word(10), c.hotX) << c.id;
        EXPECT_EQ(word(12), c.hotY) << c.id;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
        std::memcpy(&size, &bytes[14], 4);
        std::memcpy(&offset, &bytes[18], 4);
        EXPECT_EQ(static_cast<std::size_t>(offset) + size, bytes.size()) << c.id;
        // 32 x 32 pixels of 4 bytes and a 1-bit mask of 4-byte rows after the 40-byte header.
        EXPECT_EQ(size, 40u + 32u * 32u * 4u + 32u * 4u) << c.id;
    }
}

TEST(ResourceTest, RegisteringAddsReplacesAndRemoves) {
    const BYTE first[] = {1, 2, 3};
    const BYTE second[] = {9};
    std::vector<BYTE> out;
    EXPECT_FALSE(LoadResourceData(L"DATA", 42, &out));
    RegisterResource(L"DATA", 42, first, sizeof(first));
    ASSERT_TRUE(LoadResourceData(L"data", 42, &out));
    EXPECT_EQ(out, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_FALSE(LoadResourceData(L"OTHER", 42, nullptr));
    RegisterResource(L"Data", 42, second, sizeof(second));
    ASSERT_TRUE(LoadResourceData(L"DATA", 42, &out));
    EXPECT_EQ(out, (std::vector<BYTE>{9}));
    RegisterResource(L"DATA", 42, nullptr, 0);
    EXPECT_FALSE(LoadResourceData(L"DATA", 42, &out));
    EXPECT_TRUE(out.empty());
    // A program resource can be replaced and removed like any other.
    RegisterResource(kResourceGif, 393, second, sizeof(second));
    ASSERT_TRUE(LoadResourceData(kResourceGif, 393, &out));
    EXPECT_EQ(out.size(), 1u);
    UnregisterResource(kResourceGif, 393);
    EXPECT_FALSE(LoadResourceData(kResourceGif, 393, nullptr));
}

}  // namespace
