#include "core/GetHDSerial.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kArphrdLoopback = 772;
constexpr unsigned long kIffLoopback = 0x8;

// The whole content of a small sysfs or udev file; false when it cannot be read.
bool ReadSmallFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string FirstLine(const fs::path& path) {
    std::string text;
    if (!ReadSmallFile(path, text)) return std::string();
    return text.substr(0, text.find('\n'));
}

// Disk identify data pads and splits its serial with blanks; all of them are dropped, as is anything that is
// not printable ASCII (sysfs adds a newline, some firmware zero bytes).
std::string CleanSerial(std::string_view raw) {
    std::string out;
    for (const char c : raw) {
        if (c > 0x20 && c < 0x7F) out.push_back(c);
    }
    return out;
}

// Unit serial number page (0x80) of the SCSI vital product data: a 4-byte header with the length, then the
// text.
std::string SerialFromVpdPage80(const std::string& page) {
    if (page.size() < 4 || static_cast<unsigned char>(page[1]) != 0x80) return std::string();
    const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(page[2])) << 8) |
                               static_cast<unsigned char>(page[3]);
    return CleanSerial(std::string_view(page).substr(4, length));
}

std::string SerialFromUdevData(const fs::path& file) {
    std::ifstream in(file);
    static constexpr std::string_view kKey = "E:ID_SERIAL_SHORT=";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, kKey.size(), kKey) == 0)
            return CleanSerial(std::string_view(line).substr(kKey.size()));
    }
    return std::string();
}

// "aa:bb:cc" to its bytes; false for anything else.
bool ParseHardwareAddress(const std::string& text, std::vector<std::uint8_t>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
            return false;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
        if (i < text.size() && text[i++] != ':') return false;
    }
    return !out.empty();
}

bool IsLoopback(const fs::path& interfaceFolder, const std::string& name) {
    if (name == "lo") return true;
    try {
        const std::string type = FirstLine(interfaceFolder / "type");
        if (!type.empty() && std::stoi(type) == kArphrdLoopback) return true;
        const std::string flags = FirstLine(interfaceFolder / "flags");
        if (!flags.empty() && (std::stoul(flags, nullptr, 0) & kIffLoopback) != 0) return true;
    } catch (const std::exception&) {
        // An unreadable type or flags value says nothing about the interface.
    }
    return false;
}

CString FormatAddress(const std::vector<std::uint8_t>& bytes) {
    CString text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text.AppendChar(L'-');
        text.AppendFormat(L"%02x", bytes[i]);
    }
    return text;
}

}  // namespace

CGetHDSerial::CGetHDSerial(fs::path sysRoot, fs::path udevDataRoot)
    : m_sysRoot(std::move(sysRoot)), m_udevDataRoot(std::move(udevDataRoot)) {}

std::string CGetHDSerial::ReadDiskSerial(const fs::path& disk) const {
    std::string text;
    for (const fs::path& file : {disk / "device" / "serial", disk / "serial"}) {
        if (ReadSmallFile(file, text)) {
            std::string serial = CleanSerial(text);
            if (!serial.empty()) return serial;
        }
    }
    if (ReadSmallFile(disk / "device" / "vpd_pg80", text)) {
        std::string serial = SerialFromVpdPage80(text);
        if (!serial.empty()) return serial;
    }
    const std::string numbers = FirstLine(disk / "dev");
    // "major:minor" names the device's entry in the udev database.
    if (!numbers.empty() && numbers.find_first_not_of("0123456789:") == std::string::npos) {
        return SerialFromUdevData(m_udevDataRoot / ("b" + numbers));
    }
    return std::string();
}

const char* CGetHDSerial::GetHDSerial() {
    std::vector<fs::path> disks;
    std::error_code ec;
    for (fs::directory_iterator it(m_sysRoot / "block", ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& disk = it->path();
        // Loop, RAM, device-mapper and other virtual block devices have no device behind them; optical
        // drives, card readers and sticks are removable.
        std::error_code existsError;
        if (!fs::exists(disk / "device", existsError) || FirstLine(disk / "removable") == "1") continue;
        disks.push_back(disk);
    }
    std::sort(disks.begin(), disks.end());

    std::string serial;
    for (const fs::path& disk : disks) {
        serial = ReadDiskSerial(disk);
        if (!serial.empty()) break;
    }
    const std::size_t length = std::min(serial.size(), sizeof m_serial - 1);
    std::memcpy(m_serial, serial.data(), length);
    m_serial[length] = '\0';
    return m_serial;
}

std::vector<CGetHDSerial::Adapter> CGetHDSerial::ListAdapters() const {
    std::vector<Adapter> adapters;
    std::error_code ec;
    for (fs::directory_iterator it(m_sysRoot / "class" / "net", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& folder = it->path();
        Adapter adapter;
        adapter.name = folder.filename().string();
        if (IsLoopback(folder, adapter.name)) continue;
        if (!ParseHardwareAddress(FirstLine(folder / "address"), adapter.address)) continue;
        if (std::all_of(adapter.address.begin(), adapter.address.end(),
                        [](std::uint8_t b) { return b == 0; })) {
            continue;
        }
        try {
            adapter.index = std::stoll(FirstLine(folder / "ifindex"));
        } catch (const std::exception&) {
            adapter.index = std::numeric_limits<long long>::max();
        }
        adapters.push_back(std::move(adapter));
    }
    // Interface index order is the order in which the system brought the adapters up, the nearest thing to
    // the system's own adapter list.
    std::sort(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) {
        return a.index != b.index ? a.index < b.index : a.name < b.name;
    });
    return adapters;
}

CString CGetHDSerial::GetMacByAdaptersAddresses() const {
    const std::vector<Adapter> adapters = ListAdapters();
    return adapters.empty() ? CString() : FormatAddress(adapters.front().address);
}

CString CGetHDSerial::GetMacByAdaptersInfo() const {
    const std::vector<Adapter> adapters = ListAdapters();
    if (adapters.empty()) return CString();
    std::vector<std::uint8_t> six = adapters.back().address;
    six.resize(6, 0);
    return FormatAddress(six);
}

CString CGetHDSerial::GetMacByNetbios() const {
    return CString();
}
