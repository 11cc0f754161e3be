// The sound module's converter (CreateConvertObject): a picture of a media file saved as a still (the
// thumbnail of a downloaded video). Narrow paths in the program's code page (UTF-8). One thread per object;
// Release frees it. The slot order is the module's binary contract.
#pragma once

// Modes of Convert.
constexpr int CONVERT_MODE_NOW = 0;
constexpr int CONVERT_MODE_WORKER = 1;

class IConvertObject {
public:
    // 0 on success; 1 no picture in the source, 2 the target cannot be written, 3 a bad argument.
    virtual int Convert(const char* source, const char* target, int mode, int reserved) = 0;
    virtual void Release() = 0;
    // The largest picture written; the source's shape is kept.
    virtual void SetOutputSize(int width, int height) = 0;
    // Where the picture is taken, as a share of the file's length (0.0 to 1.0).
    virtual void SetGrabPoint(float share) = 0;
    // Non-zero once the conversion started last has ended (at once for mode 0, when the worker is done for
    // mode 1).
    virtual int IsFinished() = 0;

protected:
    ~IConvertObject() = default;
};
