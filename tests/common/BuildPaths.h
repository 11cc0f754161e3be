// Where the build folder keeps what the tests read (the assembled program folder and its list, the source
// tree's fixtures) and where the tests leave files for review (renders, curves, screenshots). Only
// BuildPaths.cpp is compiled with the build folder's place, so that a test program's other objects are the
// same in every clone of the sources and the compiler cache serves them to a new clone.
#pragma once

namespace testing_support {

// build/app: the assembled program folder.
const char* BuildAppDir();
// The list of what the build assembled into BuildAppDir(), one path a line.
const char* ProgramFilesList();
// build/app/bin.
const char* BuildBinDir();
// The source tree's root.
const char* SourceDir();
// build/skin-renders: the headless renders of the windows the tests show, kept for review.
const char* SkinRenderDir();
// build/<name>: a folder of the build folder for files a test leaves for review.
const char* BuildOutputDir(const char* name);
// A helper program, a module or a folder the build makes for the tests, by the name its CMakeLists.txt gives
// it with vexa_test_build_file. An unknown name stops the process: the test program was built without it.
const char* BuildFile(const char* name);

}  // namespace testing_support
