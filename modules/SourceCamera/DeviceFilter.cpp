/*
 * The list is split and lower-cased once, then each device name is lowered and searched for every
 * fragment.
 */
#include "modules/SourceCamera/DeviceFilter.h"

#include <algorithm>
#include <cctype>

namespace modules {

namespace {

// The unsigned char parameter matters: tolower is undefined for negative values, which UTF-8 bytes
// can give as plain char.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> SplitDeviceFragments(const std::string& list) {
    std::vector<std::string> fragments;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string fragment = list.substr(start, end - start);
        const std::size_t first = fragment.find_first_not_of(' ');
        fragment = first == std::string::npos ? std::string() : fragment.substr(first);
        // For an empty fragment npos + 1 wraps to 0, so the erase does nothing.
        fragment.erase(fragment.find_last_not_of(' ') + 1);
        if (!fragment.empty()) fragments.push_back(Lower(fragment));
        start = end + 1;
    }
    return fragments;
}

// Fragments must already be lower-case and non-empty, as SplitDeviceFragments leaves them; an
// empty one would match every name.
bool IsExcludedDevice(const std::string& name, const std::vector<std::string>& fragments) {
    const std::string lowered = Lower(name);
    return std::any_of(fragments.begin(), fragments.end(), [&lowered](const std::string& fragment) {
        return lowered.find(fragment) != std::string::npos;
    });
}

}  // namespace modules
