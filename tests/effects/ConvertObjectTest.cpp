// The sound module's converter as the thumbnail loader reaches it (the effects' converter factory over the
// module's CreateConvertObject): the picture one second in, fitted into 320 x 240, in the format of the
// extension; a short clip's last picture; the failures; and the object's own controls (output size, grab
// point as a share of the length, the worker mode).
#include "effects/MediaConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/IConvertObject.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImageLoader.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::ClipSpec;
using testing_support::Rgb;

// The effects' factory over the built module, for one test.
class ModuleConverter {
public:
    ModuleConverter() { InstallConvertObjectCreator(testing_support::LoadConvertCreator()); }
    ~ModuleConverter() { InstallConvertObjectCreator(nullptr); }
    int Convert(const std::string& source, const std::string& destination, int mode) {
        std::unique_ptr<IMediaConverter> converter = CreateConvertObject();
        EXPECT_NE(converter, nullptr) << "the module's converter is there";
        return converter ? converter->Convert(source, destination, mode) : -1;
    }
};

// The colour at the picture's centre (below the white top quarter of the palette clip).
Rgb CentreColour(const image::Picture& picture) {
    const auto& pixels = picture.frames.front().pixels;
    const std::size_t at = (std::size_t(picture.height) * 5 / 8 * picture.width + picture.width / 2) * 4;
    return Rgb{pixels[at + 2], pixels[at + 1], pixels[at]};
}

TEST(ConvertObjectTest, SavesThePictureOneSecondInFittedAndInTheFormatOfTheExtension) {
    testing_support::TempDir temp;
    ClipSpec clipSpec;
    clipSpec.width = 640;
    clipSpec.height = 360;
    clipSpec.frames = 20;
    clipSpec.fps = 10;
    const std::string clip = (temp / "clip.mp4").string();
    std::string error;
    ASSERT_TRUE(testing_support::WriteTestClip(clip, clipSpec, &error)) << error;

    struct Case {
        const char* name;
        image::ImageFormat format;
    } const cases[] = {
        {"thumb.jpg", image::ImageFormat::Jpeg},
        {"thumb.PNG", image::ImageFormat::Png},
        {"thumb.bmp", image::ImageFormat::Bmp},
        {"thumb", image::ImageFormat::Jpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string destination = (temp / c.name).string();
        ModuleConverter converter;
        ASSERT_EQ(converter.Convert(clip, destination, 0), 0);
        image::Picture picture;
        ASSERT_TRUE(image::Load(destination, picture).ok());
        EXPECT_EQ(picture.format, c.format);
        // 640 x 360 fitted into 320 x 240 keeps its aspect.
        EXPECT_EQ(picture.width, 320);
        EXPECT_EQ(picture.height, 180);
        // Picture 10 is shown at one second.
        EXPECT_EQ(testing_support::NearestClipColour(CentreColour(picture), 40), 10);
    }
}

TEST(ConvertObjectTest, ShortClipGivesItsLastPictureAndBadInputFails) {
    testing_support::TempDir temp;
    ClipSpec clipSpec;
    clipSpec.frames = 4;
    clipSpec.fps = 10;
    clipSpec.sound = false;
    const std::string clip = (temp / "short.avi").string();
    ASSERT_TRUE(testing_support::WriteTestClip(clip, clipSpec));

    ModuleConverter converter;
    const std::string thumb = (temp / "short.jpg").string();
    ASSERT_EQ(converter.Convert(clip, thumb, 0), 0);
    image::Picture picture;
    ASSERT_TRUE(image::Load(thumb, picture).ok());
    EXPECT_EQ(picture.width, clipSpec.width);  // smaller than the box: kept as it is
    EXPECT_EQ(testing_support::NearestClipColour(CentreColour(picture), 40), 3);

    EXPECT_EQ(converter.Convert((temp / "missing.mp4").string(), (temp / "x.jpg").string(), 0), 1);
    const std::string text = (temp / "notes.mp4").string();
    std::FILE* file = std::fopen(text.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("no media in here\n", file);
    std::fclose(file);
    EXPECT_EQ(converter.Convert(text, (temp / "y.jpg").string(), 0), 1);
    EXPECT_EQ(converter.Convert(clip, (temp / "no-folder" / "z.jpg").string(), 0), 2);
}

TEST(ConvertObjectTest, OutputSizeGrabPointAndTheWorkerModeAreTheObjectsOwn) {
    testing_support::TempDir temp;
    ClipSpec clipSpec;
    clipSpec.width = 640;
    clipSpec.height = 360;
    clipSpec.frames = 20;
    clipSpec.fps = 10;
    const std::string clip = (temp / "clip.mp4").string();
    ASSERT_TRUE(testing_support::WriteTestClip(clip, clipSpec));
    const CreateConvertObjectFunc create = testing_support::LoadConvertCreator();
    ASSERT_NE(create, nullptr);

    struct Case {
        const char* what;
        int mode;
        float share;  // negative: not set
        int width, height;
        int picture;  // the first shown at or after the grab point
    } const cases[] = {
        {"now, a quarter in, smaller", CONVERT_MODE_NOW, 0.27f, 160, 160, 6},
        {"on the worker, three quarters in", CONVERT_MODE_WORKER, 0.76f, 320, 240, 16},
        {"on the worker, the default point", CONVERT_MODE_WORKER, -1.0f, 320, 240, 10},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = (temp / ("still" + std::to_string(n++) + ".png")).string();
        IConvertObject* object = create();
        ASSERT_NE(object, nullptr);
        object->SetOutputSize(c.width, c.height);
        if (c.share >= 0) object->SetGrabPoint(c.share);
        EXPECT_EQ(object->Convert(clip.c_str(), target.c_str(), c.mode, 0), 0);
        // Release waits for the worker.
        object->Release();
        image::Picture picture;
        ASSERT_TRUE(image::Load(target, picture).ok());
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.width * 360 / 640);
        EXPECT_EQ(testing_support::NearestClipColour(CentreColour(picture), 40), c.picture);
    }

    IConvertObject* object = create();
    EXPECT_EQ(object->Convert(nullptr, "x.png", CONVERT_MODE_NOW, 0), 3);
    EXPECT_EQ(object->Convert(clip.c_str(), "x.png", 7, 0), 3);
    object->Release();
}

// The module's objects as a module counts them: made, released, and any call after the release.
struct CountedObjects {
    static inline int made = 0;
    static inline int released = 0;
    static inline int callsAfterRelease = 0;
};

class CountedObject final : public IConvertObject {
public:
    int Convert(const char*, const char*, int, int) override { return Call(0); }
    void Release() override {
        if (m_released) ++CountedObjects::callsAfterRelease;
        m_released = true;
        ++CountedObjects::released;
    }
    void SetOutputSize(int, int) override { (void)Call(0); }
    void SetGrabPoint(float) override { (void)Call(0); }
    int IsFinished() override { return Call(0); }

private:
    int Call(int result) {
        if (m_released) ++CountedObjects::callsAfterRelease;
        return result;
    }
    bool m_released = false;
};

// The objects stay until the test ends: a released one must still count the calls that reach it.
std::vector<std::unique_ptr<CountedObject>>& CountedPool() {
    static std::vector<std::unique_ptr<CountedObject>> pool;
    return pool;
}

IConvertObject* CreateCountedObject() {
    ++CountedObjects::made;
    return CountedPool().emplace_back(std::make_unique<CountedObject>()).get();
}

// Panels keep their converters until they go, which is after the module was unloaded: withdrawing the creator
// gives back the objects of the converters still alive, once each, and those converters then fail without
// reaching the module; a converter made after the withdrawal does not exist.
TEST(ConvertObjectTest, ConvertersThatOutliveTheirCreatorGiveTheirObjectsBackAtItsWithdrawal) {
    CountedObjects::made = CountedObjects::released = CountedObjects::callsAfterRelease = 0;
    InstallConvertObjectCreator(&CreateCountedObject);
    std::unique_ptr<IMediaConverter> kept = CreateConvertObject();
    std::unique_ptr<IMediaConverter> dropped = CreateConvertObject();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(kept->Convert("a.mp4", "a.jpg", CONVERT_MODE_NOW), 0);
    dropped.reset();
    EXPECT_EQ(CountedObjects::released, 1) << "a converter that goes releases its object";

    InstallConvertObjectCreator(nullptr);
    EXPECT_EQ(CountedObjects::released, 2) << "the kept converter's object went back with the creator";
    EXPECT_EQ(CreateConvertObject(), nullptr);
    EXPECT_NE(kept->Convert("a.mp4", "a.jpg", CONVERT_MODE_NOW), 0);
    kept->SetOutputSize(10, 10);
    kept->SetGrabPoint(0.5f);
    EXPECT_EQ(kept->IsFinished(), 1);
    kept.reset();
    EXPECT_EQ(CountedObjects::released, 2);
    EXPECT_EQ(CountedObjects::callsAfterRelease, 0);
    EXPECT_EQ(CountedObjects::made, 2);
    CountedPool().clear();
}

}  // namespace
