#include "effects/MediaFileConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/image/ImageFormat.h"
#include "platform/image/ImageLoader.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::ClipSpec;
using testing_support::Rgb;

// The colour at the picture's centre (below the white top quarter of the palette clip).
Rgb CentreColour(const image::Picture& picture) {
    const auto& pixels = picture.frames.front().pixels;
    const std::size_t at = (std::size_t(picture.height) * 5 / 8 * picture.width + picture.width / 2) * 4;
    return Rgb{pixels[at + 2], pixels[at + 1], pixels[at]};
}

TEST(MediaFileConverterTest, SavesThePictureOneSecondInFittedAndInTheFormatOfTheExtension) {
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
        CMediaFileConverter converter;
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

TEST(MediaFileConverterTest, ShortClipGivesItsLastPictureAndBadInputFails) {
    testing_support::TempDir temp;
    ClipSpec clipSpec;
    clipSpec.frames = 4;
    clipSpec.fps = 10;
    clipSpec.sound = false;
    const std::string clip = (temp / "short.avi").string();
    ASSERT_TRUE(testing_support::WriteTestClip(clip, clipSpec));

    CMediaFileConverter converter;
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

}  // namespace
