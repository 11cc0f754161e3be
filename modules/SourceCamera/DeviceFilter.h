// The excluded-devices rule of the camera module: capture devices whose name contains one of the fragments of
// a semicolon-separated list (other programs' virtual cameras) are skipped. Fragments are trimmed of spaces,
// empty ones ignored, and compared without case. Any thread; no state.
#pragma once

#include <string>
#include <vector>

namespace modules {

std::vector<std::string> SplitDeviceFragments(const std::string& list);
bool IsExcludedDevice(const std::string& name, const std::vector<std::string>& fragments);

}  // namespace modules
