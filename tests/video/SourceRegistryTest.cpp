// The source registry: slots start with the default picture, producers' pictures are copied or scaled on
// fetch, malformed frames are refused without touching the slot, and the registry's lock always comes before
// a slot's.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "core/BitmapFunctions.h"
#include "video/DefaultPicture.h"
#include "video/SourceAgentCenter.h"
#include "video/SourceLockOrder.h"

namespace {

std::vector<BYTE> Picture(int width, int height, BYTE seed) {
    std::vector<BYTE> pixels(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(seed + i * 7);
    return pixels;
}

std::vector<BYTE> DefaultAt(int width, int height) {
    std::vector<BYTE> pixels(std::size_t(width) * height * 3);
    GetDefaultPicture(pixels.data(), width, height);
    return pixels;
}

// Fetches id at width x height into a buffer followed by guard bytes; checks the guard stays intact.
std::vector<BYTE> Fetch(CSourceAgentCenter& center, int id, int width, int height, int* result = nullptr) {
    const std::size_t length = std::size_t(width) * height * 3;
    std::vector<BYTE> buffer(length + 16, 0xEE);
    const int r = center.GetFrame(id, width, height, buffer.data(), static_cast<int>(length));
    if (result) *result = r;
    for (std::size_t i = length; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "wrote past the end";
    buffer.resize(length);
    return buffer;
}

}  // namespace

TEST(SourceRegistry, NewSlotShowsTheDefaultPictureAtAnySize) {
    CSourceAgentCenter center;
    center.CreateAgent(SOURCE_IMAGE, 480, 360);
    EXPECT_EQ(Fetch(center, SOURCE_IMAGE, 480, 360), DefaultAt(480, 360));
    EXPECT_EQ(Fetch(center, SOURCE_IMAGE, 250, 131), DefaultAt(250, 131));
}

TEST(SourceRegistry, FetchCopiesAtTheProducersSizeAndScalesOtherwise) {
    CSourceAgentCenter center;
    CSourceAgent* slot = center.CreateAgent(SOURCE_CAMERA, 480, 360);
    // A producer switching to another size: the slot re-allocates and records the new size.
    const std::vector<BYTE> frame = Picture(5, 3, 11);
    ASSERT_EQ(slot->PutFrame(5, 3, frame.data(), static_cast<int>(frame.size())), 0);
    int width = 0, height = 0;
    slot->GetSize(width, height);
    EXPECT_EQ(width * 10 + height, 53);

    int result = 0;
    EXPECT_EQ(Fetch(center, SOURCE_CAMERA, 5, 3, &result), frame);
    EXPECT_EQ(result, 5 * 3 * 3);

    // Odd widths both ways: packed rows, exactly width x height x 3 bytes written, the pipeline's one scaler.
    std::vector<BYTE> expected(7 * 5 * 3);
    StretchDib(expected.data(), 7, 5, frame.data(), 5, 3);
    EXPECT_EQ(Fetch(center, SOURCE_CAMERA, 7, 5, &result), expected);
    EXPECT_EQ(result, 7 * 5 * 3);
}

TEST(SourceRegistry, MalformedFramesAreRefusedAndTheSlotKeepsItsPicture) {
    CSourceAgentCenter center;
    CSourceAgent* slot = center.CreateAgent(SOURCE_LANTERN, 4, 4);
    const std::vector<BYTE> good = Picture(4, 4, 3);
    ASSERT_EQ(slot->PutFrame(4, 4, good.data(), 48), 0);

    const std::vector<BYTE> big = Picture(64, 64, 9);
    struct Case {
        const char* name;
        int width, height;
        const BYTE* data;
        int length;
    };
    const Case cases[] = {
        {"short buffer for the size", 64, 64, big.data(), 48},
        {"long buffer for the size", 2, 2, big.data(), 48},
        {"zero width", 0, 16, big.data(), 0},
        {"negative height", 4, -4, big.data(), 48},
        {"null data", 4, 4, nullptr, 48},
        {"size overflowing an int", 65536, 65536, big.data(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slot->PutFrame(c.width, c.height, c.data, c.length), -1) << c.name;
        EXPECT_EQ(Fetch(center, SOURCE_LANTERN, 4, 4), good) << c.name;
        int width = 0, height = 0;
        slot->GetSize(width, height);
        EXPECT_TRUE(width == 4 && height == 4) << c.name;
    }
    // A good frame after the bad ones is taken again.
    const std::vector<BYTE> next = Picture(4, 4, 99);
    EXPECT_EQ(slot->PutFrame(4, 4, next.data(), 48), 0);
    EXPECT_EQ(Fetch(center, SOURCE_LANTERN, 4, 4), next);
}

TEST(SourceRegistry, FetchRefusalsLeaveTheDestinationAlone) {
    CSourceAgentCenter center;
    center.CreateAgent(SOURCE_IMAGE, 8, 8);
    std::vector<BYTE> buffer(8 * 8 * 3, 0x42);
    EXPECT_EQ(center.GetFrame(SOURCE_VSCAP, 8, 8, buffer.data(), 192), -1) << "no slot";
    EXPECT_EQ(center.GetFrame(SOURCE_IMAGE, 8, 8, buffer.data(), 191), -1) << "wrong length";
    EXPECT_EQ(center.GetFrame(SOURCE_IMAGE, 8, 8, nullptr, 192), -1) << "null destination";
    EXPECT_EQ(center.GetFrame(SOURCE_IMAGE, 0, 8, buffer.data(), 0), -1) << "empty size";
    EXPECT_EQ(buffer, std::vector<BYTE>(8 * 8 * 3, 0x42));
}

// A producer may ask the slot to keep the picture it put there, and a buffer that holds the slot's picture
// is not copied into again, until another picture takes the slot's place: a new put or a re-size's default
// picture. A buffer scribbled on after a fetch shows whether the next fetch copied.
TEST(SourceRegistry, AnUnchangedPictureIsKeptAndNotFetchedAgainUntilAnotherTakesItsPlace) {
    CSourceAgentCenter center;
    CSourceAgent* slot = center.CreateAgent(SOURCE_IMAGE, 4, 4);
    const std::vector<BYTE> first = Picture(4, 4, 1), second = Picture(4, 4, 2);
    const std::vector<BYTE> scribbled(48, 0x5A);
    std::vector<BYTE> buffer(48), small(2 * 2 * 3);
    PictureStamp held;
    const struct {
        const char* what;
        std::function<void()> act;
        int repeat;                    // what the producer hears when it asks to keep its picture
        const std::vector<BYTE>* got;  // what a fetch into a buffer that held the picture before leaves there
    } steps[] = {
        {"a new slot", [] {}, -1, nullptr},
        {"a put", [&] { ASSERT_EQ(slot->PutFrame(4, 4, first.data(), 48), 0); }, 0, &first},
        {"nothing new", [] {}, 0, &scribbled},
        {"a refused put", [&] { EXPECT_EQ(slot->PutFrame(4, 4, first.data(), 47), -1); }, 0, &scribbled},
        {"the registry asks for the same size", [&] { center.CreateAgent(SOURCE_IMAGE, 4, 4); }, 0,
         &scribbled},
        {"another put of the same size", [&] { ASSERT_EQ(slot->PutFrame(4, 4, second.data(), 48), 0); }, 0,
         &second},
        {"a re-size and back",
         [&] {
             ASSERT_EQ(slot->Resize(8, 8), 0);
             ASSERT_EQ(slot->Resize(4, 4), 0);
         },
         -1, nullptr},
        {"a put after the re-size", [&] { ASSERT_EQ(slot->PutFrame(4, 4, first.data(), 48), 0); }, 0, &first},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(slot->RepeatFrame(4, 4), step.repeat) << step.what;
        EXPECT_EQ(slot->RepeatFrame(2, 2), -1) << step.what << ": at another size";
        buffer = scribbled;
        EXPECT_EQ(center.GetFrame(SOURCE_IMAGE, 4, 4, buffer.data(), 48, held), 48) << step.what;
        EXPECT_EQ(buffer, step.got != nullptr ? *step.got : DefaultAt(4, 4)) << step.what;
        // The picture fetched at another size is another picture, whatever the buffer held at 4 x 4.
        PictureStamp heldAt4x4 = held;
        small.assign(small.size(), 0x5A);
        EXPECT_EQ(center.GetFrame(SOURCE_IMAGE, 2, 2, small.data(), 12, heldAt4x4), 12) << step.what;
        EXPECT_EQ(small, Fetch(center, SOURCE_IMAGE, 2, 2)) << step.what;
    }
    EXPECT_EQ(center.GetFrame(SOURCE_VSCAP, 4, 4, buffer.data(), 48, held), -1) << "no slot";
    EXPECT_FALSE(held.Empty()) << "a fetch from no slot leaves what the buffer holds alone";
}

TEST(SourceRegistry, ActiveSourceAndSlotLifetime) {
    CSourceAgentCenter center;
    EXPECT_EQ(center.GetActive(), SOURCE_NONE);
    EXPECT_EQ(center.SetActive(SOURCE_CAMERA), -1);  // no slot yet
    EXPECT_EQ(center.GetActive(), SOURCE_NONE);

    CSourceAgent* camera = center.CreateAgent(SOURCE_CAMERA, 480, 360);
    EXPECT_EQ(center.SetActive(SOURCE_CAMERA), 0);
    EXPECT_EQ(center.SetActive(SOURCE_CAMERA), 0);  // already active
    EXPECT_EQ(center.GetActive(), SOURCE_CAMERA);

    // Creating an existing id gives the same slot at the new size, holding the default picture again.
    EXPECT_EQ(center.CreateAgent(SOURCE_CAMERA, 320, 240), camera);
    EXPECT_EQ(Fetch(center, SOURCE_CAMERA, 320, 240), DefaultAt(320, 240));
    int width = 0, height = 0;
    camera->GetSize(width, height);
    EXPECT_TRUE(width == 320 && height == 240);

    center.DestroyAgent(SOURCE_CAMERA);
    EXPECT_EQ(center.FindAgent(SOURCE_CAMERA), nullptr);
    int result = 0;
    Fetch(center, SOURCE_CAMERA, 4, 4, &result);
    EXPECT_EQ(result, -1);
}

TEST(SourceRegistry, LockOrderHoldsUnderConcurrentProducersAndTicks) {
    CSourceAgentCenter center;
    CSourceAgent* camera = center.CreateAgent(SOURCE_CAMERA, 64, 48);
    CSourceAgent* image = center.CreateAgent(SOURCE_IMAGE, 64, 48);
    std::atomic<bool> stop{false};
    std::vector<std::thread> producers;
    for (CSourceAgent* slot : {camera, image}) {
        producers.emplace_back([slot, &stop] {
            const std::vector<BYTE> a = Picture(64, 48, 1), b = Picture(32, 24, 2);
            for (int i = 0; !stop; ++i) {
                if (i % 2) {
                    (void)slot->PutFrame(64, 48, a.data(), static_cast<int>(a.size()));
                } else {
                    (void)slot->PutFrame(32, 24, b.data(), static_cast<int>(b.size()));
                }
                (void)slot->SetState(i);
            }
        });
    }
    std::vector<BYTE> out(40 * 30 * 3);
    for (int tick = 0; tick < 2000; ++tick) {
        const int id = tick % 2 ? SOURCE_CAMERA : SOURCE_IMAGE;
        ASSERT_EQ(center.SetActive(id), 0);
        ASSERT_EQ(center.GetFrame(center.GetActive(), 40, 30, out.data(), static_cast<int>(out.size())),
                  static_cast<int>(out.size()));
        if (tick % 100 == 0) center.CreateAgent(SOURCE_IMAGE, 64, 48);
    }
    stop = true;
    for (auto& thread : producers) thread.join();
    EXPECT_EQ(source_lock_order::Violations(), 0);

    // The check itself: the registry taken while a slot is held counts as a violation.
    source_lock_order::EnterSlot();
    source_lock_order::EnterRegistry();
    source_lock_order::LeaveRegistry();
    source_lock_order::LeaveSlot();
    EXPECT_EQ(source_lock_order::Violations(), 1);
}
