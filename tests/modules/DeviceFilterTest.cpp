// The camera module's excluded-devices rule: which device names a semicolon list of fragments skips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/SourceCamera/DeviceFilter.h"

TEST(CameraDeviceFilter, SkipsNamesContainingAFragmentWithoutCase) {
    struct Case {
        const char* list;
        const char* name;
        bool excluded;
    };
    const std::vector<Case> cases = {
        {"Dummy video device;loopback", "Dummy video device (0x0000)", true},
        {"Dummy video device;loopback", "v4l2 LOOPBACK camera", true},
        {"Dummy video device;loopback", "Integrated Camera: Integrated C", false},
        {" virtual cam ; ", "My Virtual Cam 2", true},
        {"", "Any camera", false},
        {";;", "Any camera", false},
        {"cam", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modules::IsExcludedDevice(c.name, modules::SplitDeviceFragments(c.list)), c.excluded)
            << "list \"" << c.list << "\", device \"" << c.name << "\"";
    }
    EXPECT_EQ(modules::SplitDeviceFragments(" A ;b;; C"), (std::vector<std::string>{"a", "b", "c"}));
}
