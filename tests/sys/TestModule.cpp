// A shared library for the module-loading tests, with exports under C names as the program's modules have.
extern "C" __attribute__((visibility("default"))) int VexaTestAdd(int a, int b) {
    return a + b;
}

extern "C" __attribute__((visibility("default"))) const char* VexaTestName() {
    return "test module";
}
