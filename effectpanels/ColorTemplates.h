// The colour page's templates as the image-effects module takes them: the template's block, with the tone
// curves of the curve templates 3 to 6 (red, green, blue; x1, y1, x2, y2; 999 leaves a channel as it is).
// Shared by the page and the build tool that draws the template pictures. Header only; any thread.
#pragma once

#include "interfaces/FramePassHooks.h"

inline constexpr int kColorTemplateCurves[4][3][4] = {
    {{45, 83, 198, 193}, {999, 999, 999, 999}, {999, 999, 999, 999}},  // 3 彩虹
    {{7, 65, 160, 183}, {71, 126, 173, 218}, {91, 136, 168, 223}},     // 4 LOMO
    {{20, 141, 187, 179}, {52, 96, 171, 196}, {71, 85, 163, 202}},     // 5 甜美
    {{49, 99, 181, 172}, {90, 76, 185, 160}, {54, 111, 192, 190}},     // 6 秋日
};

// The block of template index with the given hue turn; the curves are the template's or unchanged.
inline ColorTemplateBlock ColorTemplateFor(int index, double hueDegrees) {
    ColorTemplateBlock block{index, hueDegrees};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i)
            block.curves[c][i] = index >= 3 && index <= 6 ? kColorTemplateCurves[index - 3][c][i]
                                                          : ColorTemplateBlock::kUnchanged;
    return block;
}
