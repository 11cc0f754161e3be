// A module of the program folder that a wrapper under test has already loaded, held open so that the test
// reads what the module received through the getters the stand-in modules export. Opening never loads a
// module the wrapper did not. Test thread only.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace paneltest {

class LoadedModule {
public:
    LoadedModule() = default;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() { Close(); }

    // False when no module at path is mapped into the process.
    bool Open(const std::filesystem::path& path) {
        Close();
        m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        return m_handle != nullptr;
    }
    void Close() {
        if (m_handle != nullptr) dlclose(m_handle);
        m_handle = nullptr;
    }
    // What the getter answers; a failed expectation and missing when the module has no such getter.
    int Get(const char* getter, int missing) const {
        auto* call = m_handle != nullptr ? reinterpret_cast<int (*)()>(dlsym(m_handle, getter)) : nullptr;
        EXPECT_NE(call, nullptr) << getter;
        return call != nullptr ? call() : missing;
    }

private:
    void* m_handle = nullptr;
};

}  // namespace paneltest
