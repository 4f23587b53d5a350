// Resource numbers of the settings editor qzovxset, included by
// qzovxset.rc and by the code: each number is written here and
// nowhere else.
#pragma once

// Icons: the program's, and the Windows key in front of the hotkey field.
#define IDI_EDITOR 1
#define IDI_WINDOWS_KEY 105

// Dialogs: the entry list, and one entry.
#define IDD_MAIN 101
#define IDD_ENTRY 103

// Controls of the main dialog.
#define IDC_ENTRY_LIST 1001
#define IDC_ADD 1002
#define IDC_DELETE 1003
#define IDC_EDIT 1004
#define IDC_OK 1005  // also the entry dialog's OK

// Controls of the entry dialog.
#define IDC_FILE_RADIO 1007
#define IDC_ACTION_GROUP 1008
#define IDC_FILE 1009
#define IDC_FILE_BROWSE 1011
#define IDC_PLUGIN_RADIO 1012
#define IDC_PLUGIN_LIST 1013
#define IDC_NUMBER_LABEL 1014
#define IDC_HOTKEY 1016
#define IDC_TITLE 1017
#define IDC_DESCRIPTION 1018
#define IDC_DIR 1020
#define IDC_DIR_BROWSE 1021
#define IDC_PARAM 1022
#define IDC_RUNNING 1023
#define IDC_RUN_AS 1024
#define IDC_WINDOW 1025
#define IDC_ENABLED 1026

// Labels and pictures no code addresses.
#define IDC_STATIC (-1)
