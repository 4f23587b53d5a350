// Resource numbers of every plug-in, included by the plug-ins' .rc files and
// by the editor, which reads them: each is written here and nowhere else.
#pragma once

// The plug-in's icon.
#define IDI_PLUGIN 1

// The string table by which a plug-in declares itself to the editor.
#define IDS_PLUGIN_MARKER 11000  // holds PLUGIN_MARKER_TEXT
#define IDS_PLUGIN_NAME 11001
#define IDS_PLUGIN_DESCRIPTION 11002
#define IDS_PLUGIN_VERSION 11003

// The text of IDS_PLUGIN_MARKER in every plug-in.
#define PLUGIN_MARKER_TEXT "qzTamloPlugin"
