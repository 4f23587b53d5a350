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

// text with its %NAME% variables expanded from the program's environment
// (an undefined one stays as written), as the launcher starts an entry and
// the lists find its icon: text itself when it holds no '%', else out.
// Null when the result needs more than outSize characters with its end:
// such a text is never cut.
const wchar_t* expandedText(const wchar_t* text, wchar_t* out, int outSize);
