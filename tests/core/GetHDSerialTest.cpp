#include "core/GetHDSerial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::pair<std::string, std::string>>;

// A sysfs tree and a udev database under a temporary folder, holding only the given files.
class FixtureTree {
public:
    explicit FixtureTree(const Files& files) {
        fs::create_directories(sys());
        fs::create_directories(udev());
        for (const auto& [path, content] : files)
            testing_support::WriteFileBytes(m_temp.path() / path, content);
    }
    fs::path sys() const { return m_temp.path() / "sys"; }
    fs::path udev() const { return m_temp.path() / "udev"; }

private:
    testing_support::TempDir m_temp;
};

// The unit serial number page as a SCSI disk reports it: header, then the text padded with blanks.
std::string VpdPage80(const std::string& text) {
    return std::string("\x00\x80\x00", 3) + static_cast<char>(text.size()) + text;
}

Files Adapter(const std::string& name, const std::string& index, const std::string& address,
              const std::string& type = "1") {
    const std::string folder = "sys/class/net/" + name + "/";
    return {{folder + "ifindex", index + "\n"},
            {folder + "address", address + "\n"},
            {folder + "type", type + "\n"}};
}

Files Join(std::initializer_list<Files> parts) {
    Files all;
    for (const Files& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST(GetHDSerialTest, DiskSerialFromEachSourceWithBlanksDropped) {
    struct Case {
        const char* what;
        Files files;
        std::string serial;
    };
    const Case cases[] = {
        {"controller serial with blanks around and inside",
         {{"sys/block/nvme0n1/device/serial", "  WD-WX 12AB  \n"}},
         "WD-WX12AB"},
        {"virtio disk",
         {{"sys/block/vda/device/driver", ""}, {"sys/block/vda/serial", "QM00005\n"}},
         "QM00005"},
        {"SCSI vital product data",
         {{"sys/block/sda/device/vpd_pg80", VpdPage80("    S1Z2NEAD123456  ")}},
         "S1Z2NEAD123456"},
        {"udev database",
         {{"sys/block/sdb/device/model", "X\n"},
          {"sys/block/sdb/dev", "8:16\n"},
          {"udev/b8:16", "S:disk/by-id/ata-X\nE:ID_SERIAL=X_ABC123\nE:ID_SERIAL_SHORT=ABC123\n"}},
         "ABC123"},
        {"first disk by name that has a serial",
         {{"sys/block/sdc/device/serial", "LATER\n"},
          {"sys/block/sda/device/model", "no serial\n"},
          {"sys/block/sdb/device/serial", "FIRST\n"}},
         "FIRST"},
        {"virtual and removable devices are not disks",
         {{"sys/block/loop0/dev", "7:0\n"},
          {"udev/b7:0", "E:ID_SERIAL_SHORT=LOOP\n"},
          {"sys/block/sr0/removable", "1\n"},
          {"sys/block/sr0/device/serial", "CDROM\n"}},
         ""},
        {"no block devices at all (a container)", {}, ""},
        {"long serial cut to 255",
         {{"sys/block/sda/device/serial", std::string(300, 'Z')}},
         std::string(255, 'Z')},
    };
    for (const Case& c : cases) {
        const FixtureTree tree(c.files);
        CGetHDSerial identity(tree.sys(), tree.udev());
        EXPECT_EQ(std::string(identity.GetHDSerial()), c.serial) << c.what;
    }
}

TEST(GetHDSerialTest, MissingSysfsGivesEmptyTexts) {
    CGetHDSerial identity("/nonexistent/sys", "/nonexistent/udev");
    EXPECT_STREQ(identity.GetHDSerial(), "");
    EXPECT_TRUE(identity.GetMacByAdaptersAddresses().IsEmpty());
    EXPECT_TRUE(identity.GetMacByAdaptersInfo().IsEmpty());
    EXPECT_TRUE(identity.GetMacByNetbios().IsEmpty());
}

TEST(GetHDSerialTest, AdaptersInIndexOrderSkippingLoopbackAndEmptyAddresses) {
    const FixtureTree tree(Join({
        Adapter("lo", "1", "00:00:00:00:00:00", "772"),
        Adapter("lo9", "9", "02:00:00:00:00:09", "772"),  // a second loopback, known by its type
        Adapter("wlan0", "3", "52:54:00:ab:cd:02"),
        Adapter("eth0", "2", "52:54:00:AB:CD:01"),
        Adapter("dummy0", "4", "00:00:00:00:00:00"),
        Adapter("tun0", "5", ""),
        Adapter("ib0", "6", "80:00:02:08:fe:80:00:00:00:00:00:00:00:11:22:33:44:55:66:77", "32"),
    }));
    const CGetHDSerial identity(tree.sys(), tree.udev());
    // The first adapter with an address, every byte of it.
    EXPECT_EQ(identity.GetMacByAdaptersAddresses().str(), L"52-54-00-ab-cd-01");
    // The last adapter in the list, its first six bytes.
    EXPECT_EQ(identity.GetMacByAdaptersInfo().str(), L"80-00-02-08-fe-80");
    EXPECT_TRUE(identity.GetMacByNetbios().IsEmpty());
}

TEST(GetHDSerialTest, AddressesOfOtherLengthsGiveThatManyPairs) {
    const FixtureTree tree(Join({
        Adapter("lo", "1", "00:00:00:00:00:00", "772"),
        Adapter("ib0", "2", "80:00:02:08:fe:80:00:00:00:00:00:00:00:11:22:33:44:55:66:77", "32"),
        Adapter("eth0", "3", "52:54:00:ab:cd:01"),
    }));
    const CGetHDSerial identity(tree.sys(), tree.udev());
    EXPECT_EQ(identity.GetMacByAdaptersAddresses().str(),
              L"80-00-02-08-fe-80-00-00-00-00-00-00-00-11-22-33-44-55-66-77");
    EXPECT_EQ(identity.GetMacByAdaptersInfo().str(), L"52-54-00-ab-cd-01");
}

TEST(GetHDSerialTest, OnlyLoopbackGivesNoAddress) {
    const FixtureTree tree(Adapter("lo", "1", "00:00:00:00:00:00", "772"));
    const CGetHDSerial identity(tree.sys(), tree.udev());
    EXPECT_TRUE(identity.GetMacByAdaptersAddresses().IsEmpty());
    EXPECT_TRUE(identity.GetMacByAdaptersInfo().IsEmpty());
}
