// Relative paths taken as relative to the folder of the running program,
// whatever the current folder is.
#pragma once

// True for a path that names no drive and does not begin at a root.
bool isRelativePath(const char* path);

// For a relative path that names an existing file or folder in the folder of
// modulePath: that full path, built in out. Otherwise path itself, unchanged
// (an absolute path, a missing file, or a result that would not fit outSize).
const char* pathInModuleFolder(const char* path, const char* modulePath, char* out, int outSize);
