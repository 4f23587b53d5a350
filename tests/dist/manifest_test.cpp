// How Windows runs the two programs, read from the manifests built into
// them: as the user who starts them (so a 32-bit program writing beside
// itself is never redirected to a per-user copy), on Windows 7 to 11, aware
// of the system's DPI (drawn sharp, not stretched, at larger display
// scaling) but not of each monitor's, and the editor with version 6 of the
// common controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "harness.h"

namespace {

std::string manifestOf(const std::string& program) {
    HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return "";
    std::string manifest;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
    if (found != nullptr) {
        manifest.assign(static_cast<const char*>(LockResource(LoadResource(module, found))),
                        SizeofResource(module, found));
    }
    FreeLibrary(module);
    return manifest;
}

TEST(Manifests, BothProgramsRunAsInvokerOnWindows7To11AwareOfTheSystemDpi) {
    const char* const required[] = {
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // 7
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",  // 8
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",  // 8.1
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // 10 and 11
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
    };
    for (const char* program : {"qztamlo.exe", "qzovxset.exe"}) {
        SCOPED_TRACE(program);
        std::string manifest = manifestOf(harness::distFolder() + "\\" + program);
        ASSERT_FALSE(manifest.empty()) << "no manifest";
        for (const char* text : required) EXPECT_NE(manifest.find(text), std::string::npos) << text;
        // Per-monitor awareness would oblige the editor to lay its list out
        // again whenever its window moves to another monitor.
        EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
        size_t at = manifest.find("name=\"Microsoft.Windows.Common-Controls\"");
        bool commonControls6 = at != std::string::npos && manifest.find("version=\"6.0.0.0\"", at) != std::string::npos;
        EXPECT_EQ(commonControls6, std::string(program) == "qzovxset.exe");
    }
}

}  // namespace
