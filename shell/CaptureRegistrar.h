// Registration of the virtual camera's capture filter: the device registry keys through which video programs
// find the camera and under which its display name is kept (core/RegistryFunctions.h reads and writes it
// there). Written only when the video-input category's entry for the product is missing, so that a name the
// user gave the camera is never overwritten. Any thread.
#pragma once

// True when the keys were missing and have been written with the product's name as the display name; false
// when they were there already or could not be written (then an Error line is logged).
bool RegisterCaptureFilterIfMissing();
