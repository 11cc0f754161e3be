// Identifiers of the machine for the identity the program sends to the online service: the serial number of
// the first hard disk and a network adapter's hardware (MAC) address. On Linux both come from the kernel's
// sysfs tree and the udev database, read without privileges; each root is a parameter so that tests read a
// fixture tree. Every failure gives an empty text, silently. One object per thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/CString.h"

class CGetHDSerial {
public:
    explicit CGetHDSerial(std::filesystem::path sysRoot = "/sys",
                          std::filesystem::path udevDataRoot = "/run/udev/data");

    // The serial of the first disk that has one (disks in name order; removable and virtual block devices are
    // not disks here) with every blank and control byte dropped, at most 255 characters; empty when none has
    // one (as in containers). The text is held in the object.
    const char* GetHDSerial();

    // The hardware address of the first adapter (in interface index order, loopback and all-zero addresses
    // skipped) as lower-case hexadecimal pairs joined by "-", one pair per address byte.
    CString GetMacByAdaptersAddresses() const;
    // The first six bytes of the last such adapter's address, "%02x-%02x-%02x-%02x-%02x-%02x".
    CString GetMacByAdaptersInfo() const;
    // There is no NetBIOS here: always empty.
    CString GetMacByNetbios() const;

private:
    struct Adapter {
        long long index = 0;
        std::string name;
        std::vector<std::uint8_t> address;
    };
    std::vector<Adapter> ListAdapters() const;
    std::string ReadDiskSerial(const std::filesystem::path& disk) const;

    std::filesystem::path m_sysRoot;
    std::filesystem::path m_udevDataRoot;
    char m_serial[256] = {};
};
