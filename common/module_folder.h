// Relative paths taken as relative to the folder of the running program,
// whatever the current folder is.
#pragma once

// For a relative path that names an existing file or folder in folder (a
// folder path ending in a backslash): that full path, built in out. Otherwise
// path itself, unchanged (an absolute path, a missing file, or a result that
// would not fit outSize).
const wchar_t* pathInModuleFolder(const wchar_t* path, const wchar_t* folder, wchar_t* out, int outSize);

// folder (ending in a backslash) cut to the folder that holds it, still
// ending in a backslash: a plug-in's "...\Plugins\" gives the launcher's
// folder. False, and folder unchanged, when it has no folder above it.
bool folderAbove(wchar_t* folder);
