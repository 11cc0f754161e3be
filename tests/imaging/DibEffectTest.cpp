/*
 * Runs picture effects on small pictures and compares single pixels, or the whole pixel memory,
 * with results worked out by hand. A pattern whose colour depends on the position shows where
 * pixels moved, while a uniform fill shows whether a filter drifts or reads beyond the edges. Byte
 * snapshots take in the row padding as well, so they also catch stray writes there. Within a test,
 * later steps often start from the picture the earlier ones left, so steps can't be reordered
 * freely.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/FCDibEffect.h"
#include "platform/gdi/Gdi.h"

namespace {

// Pixel (x, y) of the pattern: (r = 40x + 7, g = 30y + 11, b = 5x + 3y + 13).
DWORD PatternColor(int x, int y) {
    // The channels stay within a byte up to x = 6 and y = 8, where red is 247 and green 251. At x
    // = 7 red would be 287 and spill into the top byte, so larger pictures need another pattern.
    return static_cast<DWORD>((5 * x + 3 * y + 13) | (30 * y + 11) << 8 | (40 * x + 7) << 16);
}

void FillPattern(FCDib& dib) {
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) dib.SetPixelColor(x, y, PatternColor(x, y));
}

// Writes the raw pixel value, not a colour, so on a 32-bit picture the top byte is set too, as
// with 0x7F112233.
void FillUniform(FCDib& dib, DWORD color) {
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) dib.SetPixelValue(x, y, color);
}

// Takes the rows in memory order with their padding, pitch x height bytes in all. Two equal
// results therefore mean that the padding is unchanged too.
std::vector<BYTE> Bytes(const FCDib& dib) {
    return std::vector<BYTE>(dib.GetMemStart(), dib.GetMemStart() + dib.GetPitch() * dib.Height());
}

// A 3 x 2 24-bit pattern picture: 9 bytes of pixels in each 12-byte row, the padding set to 0xEE.
void MakeOdd(FCDib& dib) {
    ASSERT_EQ(dib.Create(3, 2, 24), 1);
    // The marker goes in before the pattern, which then overwrites only the 9 pixel bytes of each
    // row. The other order would wipe out the pattern.
    std::memset(dib.GetMemStart(), 0xEE, 24);
    FillPattern(dib);
}

// Looks only at the padding, not at what the effects do to the colours. A loop that treats a row
// as 12 bytes of pixels, or the picture as one unbroken run, would change a marked byte. New
// effects that keep the size can be added to the table.
TEST(DibEffectTest, SameSizeEffectsNeverWritePadding) {
    const std::vector<std::pair<const char*, std::function<void(FCDibEffect&)>>> effects = {
        {"brightness", [](FCDibEffect& d) { d.ApplyBrightness(180, 0); }},
        {"brightness offset", [](FCDibEffect& d) { d.ApplyBrightness(90, 1); }},
        {"contrast", [](FCDibEffect& d) { d.ApplyContrast(170); }},
        {"saturation", [](FCDibEffect& d) { d.ApplyHueSaturation(10); }},
        {"rgb", [](FCDibEffect& d) { d.ApplyRGB(100, -100, 50); }},
        {"colorize", [](FCDibEffect& d) { d.Colorize(0.4); }},
        {"flip h", [](FCDibEffect& d) { d.FlipHorizontal(nullptr); }},
        {"flip v", [](FCDibEffect& d) { d.FlipVertical(nullptr); }},
        {"invert", [](FCDibEffect& d) { d.Invert(nullptr); }},
        {"smooth", [](FCDibEffect& d) { d.SmoothPadded(3, nullptr); }},
        {"kernel", [](FCDibEffect& d) { d.ApplyKernel(8); }},
        {"emboss", [](FCDibEffect& d) { d.Emboss(3, 0, nullptr); }},
        {"edge", [](FCDibEffect& d) { d.EdgeEnhance(2, nullptr); }},
        {"motion", [](FCDibEffect& d) { d.MotionBlur(2, 16, true); }},
        {"cylinder", [](FCDibEffect& d) { d.Cylinder(); }},
        {"lens", [](FCDibEffect& d) { d.Lens(30); }},
        {"shift left", [](FCDibEffect& d) { d.ShiftLeft(1); }},
        {"shift right", [](FCDibEffect& d) { d.ShiftRight(2); }},
        {"shift up", [](FCDibEffect& d) { d.ShiftUp(1); }},
        {"shift down", [](FCDibEffect& d) { d.ShiftDown(1); }},
        {"wave", [](FCDibEffect& d) { d.Wave(100, 30); }},
    };
    for (const auto& [name, run] : effects) {
        FCDibEffect dib;
        // A new picture for each effect keeps one effect's stray write from being blamed on the
        // next.
        MakeOdd(dib);
        run(dib);
        const BYTE* mem = dib.GetMemStart();
        // These offsets follow the 9 pixel bytes of the two 12-byte rows: 9 to 11 in the first and
        // 21 to 23 in the second.
        for (int pad : {9, 10, 11, 21, 22, 23}) EXPECT_EQ(mem[pad], 0xEE) << name << " padding byte " << pad;
    }
}

TEST(DibEffectTest, FlipsMoveAMarkedPixelAndUndoTwice) {
    FCDibEffect dib;
    MakeOdd(dib);
    const std::vector<BYTE> original = Bytes(dib);
    // Starting at -1 proves that the flip itself wrote the final 100. The progress pointer may
    // also be null, as in the second flip.
    int progress = -1;
    dib.FlipHorizontal(&progress);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(dib.GetPixelColor(2, 0), PatternColor(0, 0));
    EXPECT_EQ(dib.GetPixelColor(0, 1), PatternColor(2, 1));
    // With an odd width the middle column is its own mirror image and must stay.
    EXPECT_EQ(dib.GetPixelColor(1, 1), PatternColor(1, 1));
    dib.FlipHorizontal(nullptr);
    EXPECT_EQ(Bytes(dib), original);
    dib.FlipVertical(&progress);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(dib.GetPixelColor(0, 0), PatternColor(0, 1));
    EXPECT_EQ(dib.GetPixelColor(2, 1), PatternColor(2, 0));

    // A 32-bit row keeps each pixel's four bytes together.
    FCDibEffect wide;
    ASSERT_EQ(wide.Create(3, 1, 32), 1);
    // Four different bytes tell a pixel-wise flip from a byte-wise one, which would give
    // 0x04030201.
    wide.SetPixelValue(0, 0, 0x01020304);
    wide.FlipHorizontal(nullptr);
    EXPECT_EQ(wide.GetPixelValue(2, 0), 0x01020304u);
}

TEST(DibEffectTest, InvertTwiceIsIdentity) {
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(3, 2, 32), 1);
    FillPattern(dib);
    // Gives one pixel a top byte other than 0, so that inverting it along with the colour would
    // show.
    dib.SetPixelValue(1, 1, 0xAB000000u | PatternColor(1, 1));
    const std::vector<BYTE> original = Bytes(dib);
    dib.Invert(nullptr);
    EXPECT_EQ(dib.GetPixelValue(1, 1), 0xAB000000u | (~PatternColor(1, 1) & 0xFFFFFF)) << "alpha kept";
    dib.Invert(nullptr);
    EXPECT_EQ(Bytes(dib), original);

    FCDibEffect pal;
    ASSERT_EQ(pal.Create(2, 1, 8), 1);
    // On a palette picture the colour table is inverted and the index is left alone: pixel value
    // 10 stays, while its gray 10 becomes 255 - 10 = 245 = 0xF5 and the reserved 0 becomes 0xFF.
    pal.SetPixelValue(0, 0, 10);
    pal.Invert(nullptr);
    EXPECT_EQ(pal.GetPixelValue(0, 0), 10u);
    EXPECT_EQ(pal.GetPixelColor(0, 0), 0xFFF5F5F5u) << "the whole table entry, reserved byte included";
}

TEST(DibEffectTest, UndoAndRedoRestoreTheBytes) {
    // Passing true turns on the undo list. The plain picture at the end of the test is built
    // without it and records nothing.
    FCDibEffect dib(true);
    MakeOdd(dib);
    const std::vector<BYTE> original = Bytes(dib);
    dib.ApplyBrightness(150, 0);
    const std::vector<BYTE> brighter = Bytes(dib);
    // If the brightness step changed nothing, the comparisons below could pass without any undo
    // having worked.
    ASSERT_NE(brighter, original);
    dib.Invert(nullptr);
    EXPECT_EQ(dib.UndoCount(), 2);
    dib.Undo();
    EXPECT_EQ(Bytes(dib), brighter);
    dib.Undo();
    EXPECT_EQ(Bytes(dib), original);
    EXPECT_EQ(dib.RedoCount(), 2);
    // Undo on an empty list must leave the picture as it is, not fail or step further back.
    dib.Undo();  // nothing left
    EXPECT_EQ(Bytes(dib), original);
    // Only one of the two undone steps is redone, so the invert is still on the redo list when the
    // flip below clears it.
    dib.Redo();
    EXPECT_EQ(Bytes(dib), brighter);
    // A new effect clears the redo list.
    dib.FlipVertical(nullptr);
    EXPECT_EQ(dib.RedoCount(), 0);
    dib.Undo();
    EXPECT_EQ(Bytes(dib), brighter);

    // With a selection only its box is kept; undo pastes it back at its corner.
    dib.ClearUndo();
    // Selects the two pixels (1, 0) and (2, 0), since right and bottom are exclusive. Pixel (0, 0)
    // serves as the untouched neighbour.
    dib.SelectRect(1, 0, 3, 1, 0);
    ASSERT_TRUE(dib.HasSelection());
    const DWORD outside = dib.GetPixelColor(0, 0), inside = dib.GetPixelColor(1, 0);
    dib.Invert(nullptr);
    EXPECT_EQ(dib.GetPixelColor(0, 0), outside);
    // The complement also sets the top byte, which a 24-bit pixel doesn't have, so it is masked
    // off.
    EXPECT_EQ(dib.GetPixelColor(1, 0), ~inside & 0xFFFFFF);
    EXPECT_EQ(dib.UndoCount(), 1);
    dib.Undo();
    EXPECT_EQ(Bytes(dib), brighter);
    // Redo must put back the box at the same corner and leave an undo step behind, or the undo
    // that follows couldn't restore the bytes.
    dib.Redo();
    dib.Undo();
    EXPECT_EQ(Bytes(dib), brighter);

    // A size change is undone by the whole snapshot.
    dib.ClearSelection();
    // The picture goes from 3 x 2 to 2 x 3. Pasting old pixels into the new shape could not bring
    // back the size, so the width is checked along with the bytes.
    dib.Rotate90();
    EXPECT_EQ(dib.Width(), 2);
    dib.Undo();
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(Bytes(dib), brighter);

    FCDibEffect plain;
    MakeOdd(plain);
    plain.Invert(nullptr);
    EXPECT_EQ(plain.UndoCount(), 0);
}

// The last argument of the select calls decides how the new shape meets the current selection: 0
// replaces it, 1 adds to it and 2 subtracts from it. The steps build on one another, so their
// order matters.
TEST(DibEffectTest, SelectionShapesAndCombination) {
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(10, 10, 24), 1);
    dib.SelectRect(-5, 2, 4, 6, 0);
    EXPECT_EQ(dib.SelectionRect().left, 0) << "clipped to the picture";
    EXPECT_EQ(dib.SelectionRect().bottom, 6);
    dib.SelectRect(6, 2, 20, 3, 1);  // added
    EXPECT_EQ(dib.SelectionRect().right, 10);
    // Subtracting everything leaves an empty region, which must count as no selection at all.
    dib.SelectRect(0, 0, 10, 10, 2);  // everything subtracted
    EXPECT_FALSE(dib.HasSelection());
    // Corners 2 and 5 are both part of the ellipse, so its box ends at the exclusive edge 6,
    // unlike SelectRect, where the right and bottom passed in are already exclusive.
    dib.SelectEllipse(2, 2, 5, 5, 0);  // right and bottom edges included
    EXPECT_EQ(dib.SelectionRect().right, 6);
    EXPECT_EQ(dib.SelectionRect().bottom, 6);
    // The box 2 to 6 would move to 8 to 12 and is cut at the picture's width of 10.
    dib.OffsetSelection(6, 0);
    EXPECT_EQ(dib.SelectionRect().left, 8);
    EXPECT_EQ(dib.SelectionRect().right, 10);
    // The long side runs along x + y = 9, so (1, 1) lies inside and (8, 8) well outside.
    const POINT triangle[3] = {{0, 0}, {9, 0}, {0, 9}};
    dib.SelectPolygon(triangle, 3, ALTERNATE, 0);
    EXPECT_TRUE(dib.HasSelection());
    EXPECT_TRUE(PtInRegion(dib.SelectionRegion(), 1, 1));
    EXPECT_FALSE(PtInRegion(dib.SelectionRegion(), 8, 8));
    dib.ClearSelection();
    EXPECT_FALSE(dib.HasSelection());
}

TEST(DibEffectTest, MoveAndExportSelection) {
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(6, 4, 24), 1);
    FillPattern(dib);
    dib.SelectRect(0, 0, 2, 2, 0);
    // The 2 x 2 block's corner goes from (0, 0) to (3, 1), so its pixel (1, 1) lands on (4, 2).
    // The selection moves along with the pixels.
    dib.MoveSelection(3, 1, false);
    EXPECT_EQ(dib.GetPixelColor(3, 1), PatternColor(0, 0));
    EXPECT_EQ(dib.GetPixelColor(4, 2), PatternColor(1, 1));
    EXPECT_EQ(dib.GetPixelColor(0, 0), 0xFFFFFFu) << "the source is filled white";
    EXPECT_EQ(dib.SelectionRect().left, 3);

    FCDibEffect pic;
    ASSERT_EQ(pic.Create(4, 4, 24), 1);
    FillUniform(pic, 0x102030);
    pic.SelectEllipse(0, 0, 3, 3, 0);
    FCDib out;
    // The ellipse's box is 4 x 4, the same as the output, so nothing is scaled and exact colours
    // can be compared.
    ASSERT_TRUE(pic.ExportScaled(out, 4, 4));
    EXPECT_EQ(out.GetPixelColor(0, 0), 0xFFFFFFu) << "outside the ellipse";
    EXPECT_EQ(out.GetPixelColor(1, 1), 0x102030u);
    EXPECT_EQ(pic.GetPixelColor(0, 0), 0x102030u) << "the picture stays as it was";
}

TEST(DibEffectTest, AreaFilters) {
    // Mosaic 2 on a 3 x 3 picture: blocks of 2 x 2, 1 x 2, 2 x 1 and 1 x 1.
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(3, 3, 24), 1);
    // The 51 makes the first block's sum 121, not a multiple of 4, so the expected 30 also fixes
    // that the average is rounded down.
    const int values[3][3] = {{10, 20, 30}, {40, 51, 60}, {70, 80, 90}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) dib.SetPixelColor(x, y, static_cast<DWORD>(values[y][x]) * 0x010101u);
    FCDibEffect copy;
    // The copy must be taken before Mosaic, which changes the picture in place, because the
    // smoothing below needs the original values.
    copy.Copy(dib);
    dib.Mosaic(2);
    EXPECT_EQ(dib.GetPixelColor(1, 1), 30u * 0x010101u);  // (10 + 20 + 40 + 51) / 4 = 30
    EXPECT_EQ(dib.GetPixelColor(2, 0), 45u * 0x010101u);  // (30 + 60) / 2
    EXPECT_EQ(dib.GetPixelColor(0, 2), 75u * 0x010101u);  // (70 + 80) / 2
    EXPECT_EQ(dib.GetPixelColor(2, 2), 90u * 0x010101u);

    // Smooth 3: the centre averages all nine (451 / 9 = 50); border pixels have no full box and stay.
    copy.Smooth(3, nullptr);
    EXPECT_EQ(copy.GetPixelColor(1, 1), 50u * 0x010101u);
    EXPECT_EQ(copy.GetPixelColor(0, 0), 10u * 0x010101u);

    // Padded smoothing and kernels keep a uniform picture uniform up to the edges.
    for (int id : {1, 2, 4, 8, 16}) {
        FCDibEffect flat;
        ASSERT_EQ(flat.Create(4, 3, 24), 1);
        FillUniform(flat, 0x405060);
        flat.ApplyKernel(id);
        EXPECT_EQ(flat.Width(), 4) << id;
        EXPECT_EQ(flat.GetPixelColor(0, 0), 0x405060u) << id;
        EXPECT_EQ(flat.GetPixelColor(3, 2), 0x405060u) << id;
    }
    // Edge kernels sum to 0: a uniform picture turns black.
    FCDibEffect flat;
    ASSERT_EQ(flat.Create(4, 3, 24), 1);
    FillUniform(flat, 0x405060);
    flat.ApplyKernel(131072);
    EXPECT_EQ(flat.GetPixelColor(2, 1), 0u);
    // The edge kernel turned the picture black, so it is filled again to give the calls that must
    // do nothing a colour to preserve.
    FillUniform(flat, 0x405060);
    flat.ApplyKernel(3);  // no such kernel
    const int zeroKernel[9] = {};
    flat.Convolve(zeroKernel, 3, 0);  // a divisor of 0 does nothing
    EXPECT_EQ(flat.GetPixelColor(1, 1), 0x405060u);
    flat.SmoothPadded(2, nullptr);
    EXPECT_EQ(flat.GetPixelColor(3, 2), 0x405060u);
}

TEST(DibEffectTest, EmbossEdgeAndMotionBlur) {
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(3, 1, 24), 1);
    dib.SetPixelColor(0, 0, 0x0A0A0A);
    dib.SetPixelColor(1, 0, 0x040404);
    dib.SetPixelColor(2, 0, 0x070707);
    FCDibEffect edge;
    edge.Copy(dib);
    FCDibEffect blur;
    // Both copies are taken before Emboss overwrites the picture, so all three effects start from
    // the grays 10, 4 and 7.
    blur.Copy(dib);
    // strength 2: 2 x ((30 - 12) / 3) + 128 = 140; 2 x ((12 - 21) / 3) + 128 = 122; the last pixel 128.
    dib.Emboss(2, 1, nullptr);
    EXPECT_EQ(dib.GetPixelColor(0, 0), 140u * 0x010101u);
    EXPECT_EQ(dib.GetPixelColor(1, 0), 122u * 0x010101u);
    EXPECT_EQ(dib.GetPixelColor(2, 0), 128u * 0x010101u);
    // strength 3: 10 + 3 x (10 - 4) = 28; 4 + 3 x (4 - 7) = -5 -> 0; the last pixel has no neighbour.
    edge.EdgeEnhance(3, nullptr);
    EXPECT_EQ(edge.GetPixelColor(0, 0), 28u * 0x010101u);
    EXPECT_EQ(edge.GetPixelColor(1, 0), 0u);
    EXPECT_EQ(edge.GetPixelColor(2, 0), 7u * 0x010101u);
    // length 1 from the left: (10), (10 + 4) / 2 = 7, (4 + 7) / 2 = 5.
    blur.MotionBlurRow(0, 1, 8);
    EXPECT_EQ(blur.GetPixelColor(0, 0), 10u * 0x010101u);
    EXPECT_EQ(blur.GetPixelColor(1, 0), 7u * 0x010101u);
    // The 5 shows that the original left neighbour 4 is used. Averaging with the 7 just written
    // would give (7 + 7) / 2 = 7.
    EXPECT_EQ(blur.GetPixelColor(2, 0), 5u * 0x010101u);
    blur.MotionBlurRow(5, 1, 8);   // no such row
    blur.MotionBlurRow(0, 1, 12);  // no such direction
    EXPECT_EQ(blur.GetPixelColor(1, 0), 7u * 0x010101u);
}

TEST(DibEffectTest, RotationsAndShifts) {
    FCDibEffect dib;
    MakeOdd(dib);
    dib.Rotate90();
    ASSERT_EQ(dib.Width(), 2);
    ASSERT_EQ(dib.Height(), 3);
    // new (x, y) = old (y, oldHeight - 1 - x)
    EXPECT_EQ(dib.GetPixelColor(0, 0), PatternColor(0, 1));
    // From the formula with an old height of 2: new (1, 2) = old (2, 2 - 1 - 1) = old (2, 0).
    EXPECT_EQ(dib.GetPixelColor(1, 2), PatternColor(2, 0));
    dib.Rotate270();
    ASSERT_EQ(dib.Width(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.GetPixelColor(x, y), PatternColor(x, y));

    // The shifts keep the size and fill the vacated column or row with white. After one to the
    // left and one down, the pixel first at (1, 0) is at (0, 1).
    dib.ShiftLeft(1);
    EXPECT_EQ(dib.GetPixelColor(0, 0), PatternColor(1, 0));
    EXPECT_EQ(dib.GetPixelColor(2, 1), 0xFFFFFFu);
    dib.ShiftDown(1);
    EXPECT_EQ(dib.GetPixelColor(0, 1), PatternColor(1, 0));
    EXPECT_EQ(dib.GetPixelColor(0, 0), 0xFFFFFFu);
    // The height is 2, so a shift of 2 would leave no row of the picture. Such a shift is ignored
    // and does not blank the picture.
    dib.ShiftUp(2);  // out of range: nothing
    dib.ShiftRight(0);
    EXPECT_EQ(dib.GetPixelColor(0, 1), PatternColor(1, 0));

    FCDibEffect angled;
    ASSERT_EQ(angled.Create(10, 4, 24), 1);
    FillUniform(angled, 0x123456);
    // The size is rounded up to whole pixels so that the corners still fit. The centre keeps its
    // colour, and the corners that the turned picture doesn't reach are white.
    angled.RotateAngle(30);
    // The box of the turned picture: 10 cos 30 + 4 sin 30 = 10.66, 10 sin 30 + 4 cos 30 = 8.46.
    EXPECT_EQ(angled.Width(), 11);
    EXPECT_EQ(angled.Height(), 9);
    EXPECT_EQ(angled.GetPixelColor(5, 4), 0x123456u);
    EXPECT_EQ(angled.GetPixelColor(0, 0), 0xFFFFFFu);
}

TEST(DibEffectTest, MarginsAndStretch) {
    FCDibEffect dib;
    MakeOdd(dib);
    // The order is left, top, right, bottom: 3 + 1 + 0 = 4 wide and 2 + 2 + 1 = 5 high. The added
    // area is black, and cutting the same margins gives back the old picture.
    dib.AddMargins(1, 2, 0, 1);
    ASSERT_EQ(dib.Width(), 4);
    ASSERT_EQ(dib.Height(), 5);
    EXPECT_EQ(dib.GetPixelColor(1, 2), PatternColor(0, 0));
    EXPECT_EQ(dib.GetPixelColor(0, 0), 0u);
    dib.CutMargins(1, 2, 0, 1);
    ASSERT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.GetPixelColor(2, 1), PatternColor(2, 1));
    dib.CutMargins(2, 0, 1, 0);  // the margins meet: nothing
    EXPECT_EQ(dib.Width(), 3);

    // Same order of sides, so the old picture starts at (2, 1). Column 3 then repeats old column 1
    // above the picture, and row 2 repeats old row 1 to its left.
    dib.ExtendEdges(2, 1, 1, 2);
    ASSERT_EQ(dib.Width(), 6);
    ASSERT_EQ(dib.Height(), 5);
    EXPECT_EQ(dib.GetPixelColor(0, 0), PatternColor(0, 0)) << "top-left corner block";
    EXPECT_EQ(dib.GetPixelColor(5, 4), PatternColor(2, 1)) << "bottom-right corner block";
    EXPECT_EQ(dib.GetPixelColor(3, 0), PatternColor(1, 0)) << "top edge repeated";
    EXPECT_EQ(dib.GetPixelColor(0, 2), PatternColor(0, 1)) << "left edge repeated";

    FCDibEffect s;
    ASSERT_EQ(s.Create(4, 2, 24), 1);
    s.Stretch(6, 6, true);  // factor min(6 / 4, 6 / 2) = 1.5
    EXPECT_EQ(s.Width(), 6);
    EXPECT_EQ(s.Height(), 3);
    // Without the ratio kept, the requested size is taken exactly.
    s.Stretch(2, 5, false);
    EXPECT_EQ(s.Width(), 2);
    EXPECT_EQ(s.Height(), 5);
}

// On a uniform picture each sample or average has the same colour, so a changed byte means a read
// outside the picture or a rounding error. The 0x7F top byte covers the fourth channel, and 32-bit
// rows have no padding to confuse the comparison.
TEST(DibEffectTest, DistortionsKeepAUniformPicture) {
    const std::vector<std::pair<const char*, std::function<void(FCDibEffect&)>>> effects = {
        {"cylinder", [](FCDibEffect& d) { d.Cylinder(); }},
        {"lens", [](FCDibEffect& d) { d.Lens(1); }},
        {"diffuse", [](FCDibEffect& d) { d.Diffuse(5); }},
        {"smooth", [](FCDibEffect& d) { d.SmoothPadded(5, nullptr); }},
        {"motion", [](FCDibEffect& d) { d.MotionBlur(4, 8, false); }},
    };
    for (const auto& [name, run] : effects) {
        FCDibEffect dib;
        ASSERT_EQ(dib.Create(16, 12, 32), 1);
        FillUniform(dib, 0x7F112233);
        const std::vector<BYTE> before = Bytes(dib);
        run(dib);
        EXPECT_EQ(Bytes(dib), before) << name;
    }
    // The wave lifts the picture by A = 100 x 20 x 95 / 10000 = 19 rows and leaves white behind.
    FCDibEffect wave;
    ASSERT_EQ(wave.Create(8, 20, 24), 1);
    FillUniform(wave, 0x010203);
    // Of 20 rows lifted by 19, only the old bottom row is left, now at row 0, so row 1 is already
    // white.
    wave.Wave(100, 0);
    EXPECT_EQ(wave.GetPixelColor(0, 0), 0x010203u);
    EXPECT_EQ(wave.GetPixelColor(7, 1), 0xFFFFFFu);
    // Diffuse works on 32-bit pictures only.
    FCDibEffect rgb;
    MakeOdd(rgb);
    const std::vector<BYTE> before = Bytes(rgb);
    rgb.Diffuse(2);
    EXPECT_EQ(Bytes(rgb), before);
}

TEST(DibEffectTest, FillAndFrameSelection) {
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(5, 5, 24), 1);
    dib.SelectRect(1, 1, 4, 4, 0);
    // In a COLORREF red is the low byte, whereas the picture's colour form has it in bits 16 to
    // 23. The same red therefore reads back as 0xFF0000.
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    dib.FillSelection(brush);
    EXPECT_EQ(dib.GetPixelColor(2, 2), 0xFF0000u);
    EXPECT_EQ(dib.GetPixelColor(0, 0), 0u);
    FCDibEffect framed;
    ASSERT_EQ(framed.Create(5, 5, 24), 1);
    framed.SelectRect(1, 1, 4, 4, 0);
    // Only the border of the 3 x 3 selection is painted, so its single inner pixel (2, 2) stays
    // black.
    framed.FrameSelection(brush);
    EXPECT_EQ(framed.GetPixelColor(1, 1), 0xFF0000u);
    EXPECT_EQ(framed.GetPixelColor(2, 2), 0u);
    // The brush remains the test's own after both calls, so it is deleted only once both pictures
    // are done with it.
    DeleteObject(brush);
}

}  // namespace
