// Relative paths taken as relative to the folder of the running program,
// whatever the current folder is.
#pragma once

// For a relative path that names an existing file or folder in folder (a
// folder path ending in a backslash): that full path, built in out. Otherwise
// path itself, unchanged (an absolute path, a missing file, or a result that
// would not fit outSize).
const char* pathInModuleFolder(const char* path, const char* folder, char* out, int outSize);

// folder (ending in a backslash) cut to the folder that holds it, still
// ending in a backslash: a plug-in's "...\Plugins\" gives the launcher's
// folder. False, and folder unchanged, when it has no folder above it.
bool folderAbove(char* folder);
