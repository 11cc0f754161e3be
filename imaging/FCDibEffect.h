// FCDibEffect: a picture (FCDib) with pixel effects, an optional selection (a region that limits an effect to
// part of the picture) and optional undo and redo. The frame tick keeps one instance of the output size for
// its colour adjustment (brightness, contrast, saturation, RGB balance, colorize); the rest are the general
// picture effects. Effects silently do nothing on an empty picture, an unsupported depth or an argument out
// of range. Progress fields, when given, receive 0 at the start, the share done after each row (or
// colour-table entry) and 100 at the end, stored atomically so that another thread may poll them. One thread
// uses an instance.
#pragma once

#include <memory>
#include <vector>

#include "imaging/FCDib.h"

class FCDibEffect : public FCDib {
public:
    explicit FCDibEffect(bool undoEnabled = false);
    ~FCDibEffect() override;
    FCDibEffect(const FCDibEffect&) = delete;
    FCDibEffect& operator=(const FCDibEffect&) = delete;

    // ---- colour adjustment (the frame tick's forms pass the object's own progress field) ----
    void ApplyBrightness(int value, int mode) { AdjustBrightness(value, mode, &m_progress); }
    void ApplyContrast(int value) { AdjustContrast(value, &m_progress); }
    void ApplyHueSaturation(int saturation) { AdjustHueSaturation(100, saturation, &m_progress); }
    void ApplyRGB(int red, int green, int blue) { AdjustRGB(red, green, blue, &m_progress); }

    // Mode 0 scales by value percent (100 = unchanged); any other mode adds value to every byte, alpha
    // included.
    void AdjustBrightness(int value, int mode, int* progress);
    // Percent; 100 = unchanged, below 100 pulls colours toward 128.
    void AdjustContrast(int value, int* progress);
    // Percents of hue and saturation; 100 leaves that component unchanged.
    void AdjustHueSaturation(int hue, int saturation, int* progress);
    // Offsets added to each channel with saturation; 0 leaves the channel untouched.
    void AdjustRGB(int red, int green, int blue, int* progress);
    // Every pixel takes the hue (0.0 to 1.0), keeping its lightness and saturation. Returns the height, 0
    // when nothing was done.
    int Colorize(double hue);

    // ---- undo and redo ----
    void SaveUndo();
    void PushUndoRect(const RECT& rect, bool clearRedo);
    void PushUndoWhole(bool clearRedo);
    void Undo();
    void Redo();
    void ClearUndo() { m_undoList.clear(); }
    void ClearRedo() { m_redoList.clear(); }
    int UndoCount() const { return static_cast<int>(m_undoList.size()); }
    int RedoCount() const { return static_cast<int>(m_redoList.size()); }
    bool UndoEnabled() const { return m_undoEnabled != 0; }

    // ---- selection (picture coordinates, row 0 at the top) ----
    // mode 0 replaces the selection, 1 adds to it, any other value subtracts from it.
    void SelectRect(int left, int top, int right, int bottom, int mode);
    void SelectEllipse(int left, int top, int right, int bottom, int mode);
    void SelectRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                         int mode);
    void SelectPolygon(const POINT* points, int count, int fillMode, int mode);
    void ClearSelection();
    void OffsetSelection(int dx, int dy);
    void FillSelection(HBRUSH brush);
    void FrameSelection(HBRUSH brush);
    void MoveSelection(int dx, int dy, bool keepSource);
    // Copies source onto the picture at (x, y), only where the selection region lies (everywhere without
    // one).
    bool PasteInRegion(const FCDib& source, int x, int y);
    bool HasSelection() const;
    const RECT& SelectionRect() const { return m_selectionRect; }
    HRGN SelectionRegion() const { return m_selectionRegion; }

    // ---- the other effects ----
    void FlipHorizontal(int* progress);
    void FlipVertical(int* progress);
    void Invert(int* progress);
    void Stretch(int width, int height, bool keepAspect);
    void AddMargins(int left, int top, int right, int bottom);
    void CutMargins(int left, int top, int right, int bottom);
    void ExtendEdges(int left, int top, int right, int bottom);
    void Mosaic(int blockSize);
    void Smooth(int size, int* progress);
    void SmoothPadded(int size, int* progress);
    // kernel: size x size integers, top row first.
    void Convolve(const int* kernel, int size, int divisor);
    void ConvolvePadded(const int* kernel, int size, int divisor);
    void ApplyKernel(int kernelId);
    void Emboss(int strength, int flag, int* progress);
    void EdgeEnhance(int strength, int* progress);
    // direction 8: the trail runs left to right (each pixel averages itself and the length pixels on its
    // left); 16: right to left.
    void MotionBlurRow(int row, int length, int direction);
    void MotionBlur(int length, int direction, bool fixed);
    void Diffuse(int radius);
    void Wave(int amplitudePercent, int frequency);
    void Cylinder();
    void Lens(int amount);
    void Rotate90();
    void Rotate270();
    void RotateAngle(int degrees);
    void ShiftLeft(int pixels);
    void ShiftRight(int pixels);
    void ShiftUp(int rows);
    void ShiftDown(int rows);
    // The picture, or the selection's box with the unselected parts white, scaled into destination.
    bool ExportScaled(FCDib& destination, int width, int height) const;

private:
    struct UndoEntry {
        int kind = 0;  // 0: a rectangle at (x, y); 1: the whole picture
        std::unique_ptr<FCDib> snapshot;
        int x = 0;
        int y = 0;
    };
    using UndoList = std::vector<UndoEntry>;

    // The undo snapshot and the selection part of the in-place effects. Returns true when the caller should
    // now process the whole picture; false when the effect ran on the selection (through onPart) instead.
    template <class Fn>
    bool BeginEffect(Fn&& onPart);
    // Size-changing effects work on the whole picture: a whole snapshot, and the selection is dropped because
    // its coordinates no longer mean anything.
    void BeginResize();
    void PushRect(UndoList& list, const RECT& rect);
    void PushWhole(UndoList& list);
    void StepHistory(UndoList& from, UndoList& to);
    void SetSelection(HRGN shape, int mode);
    void ClipSelection();

    // Rotate90 and Rotate270: the picture turned a quarter, its width and height swapped.
    void DoQuarterTurn(bool by90);
    void DoAddMargins(int left, int top, int right, int bottom);
    void DoCutMargins(int left, int top, int right, int bottom);
    void DoExtendEdges(int left, int top, int right, int bottom);
    void DoSmooth(int size, int* progress);
    void DoConvolve(const int* kernel, int size, int divisor);
    void DoStretch(int width, int height);
    void DoShiftUp(int rows);
    void CopyRowsFrom(const FCDib& same);

    BYTE m_undoEnabled = 0;
    RECT m_selectionRect{};
    HRGN m_selectionRegion = nullptr;
    UndoList m_undoList;
    UndoList m_redoList;
};

template <class Fn>
bool FCDibEffect::BeginEffect(Fn&& onPart) {
    if (m_undoEnabled) SaveUndo();
    if (!HasSelection()) return true;
    FCDibEffect part(false);
    if (CropTo(part, m_selectionRect)) {
        onPart(part);
        PasteInRegion(part, m_selectionRect.left, m_selectionRect.top);
    }
    return false;
}
