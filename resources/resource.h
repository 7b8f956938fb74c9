// Identifiers of the program's resources: commands, menus, toolbar, accelerators, strings, dialog
// templates and their controls. The same names are used in the XRC files; LoadProgramResources()
// (resources/Resources.cpp) binds each XRC name to its value before any XRC is loaded, so that
// XRCID("ID_FILE_SELECT") == ID_FILE_SELECT.
#pragma once

// wxWidgets accepts menu and tool identifiers below 0x7FFF only, so a command's identifier is its
// resource number less 0x4000 (the program's own commands, numbers 32771 to 32786) or less 0x8000
// (the framework's commands, numbers 57600 and up). KV_COMMAND_NUMBER gives the number back.
#define KV_PROGRAM_COMMAND(number)   ((number) - 0x4000)
#define KV_FRAMEWORK_COMMAND(number) ((number) - 0x8000)
#define KV_COMMAND_NUMBER(id)        ((id) >= 0x6000 ? (id) + 0x8000 : (id) + 0x4000)

// Commands of the program.
#define ID_DELETE_ALL            KV_PROGRAM_COMMAND(32771)
#define ID_DELETE_SELECTED       KV_PROGRAM_COMMAND(32772)
#define ID_RESET_ALL             KV_PROGRAM_COMMAND(32773)
#define ID_RESET_SELECTED        KV_PROGRAM_COMMAND(32774)
#define ID_ANALYZE_PAUSE         KV_PROGRAM_COMMAND(32775)
#define ID_ANALYZE_START         KV_PROGRAM_COMMAND(32776)
#define ID_EDIT_REFERENCE_VALUE  KV_PROGRAM_COMMAND(32777)
#define ID_CSV_EXPORT            KV_PROGRAM_COMMAND(32778)
#define ID_FILE_SELECT           KV_PROGRAM_COMMAND(32779)
#define ID_FOLDER_SELECT         KV_PROGRAM_COMMAND(32780)
#define ID_HELP_CONTENTS         KV_PROGRAM_COMMAND(32781)
#define ID_CONTEXT_DELETE        KV_PROGRAM_COMMAND(32782)
#define ID_CONTEXT_RESET         KV_PROGRAM_COMMAND(32783)
#define ID_OPEN_FILE             KV_PROGRAM_COMMAND(32784)
#define ID_CHECK_DETAIL          KV_PROGRAM_COMMAND(32785)
#define ID_OPTIONS               KV_PROGRAM_COMMAND(32786)

// Commands and window identifiers of the application framework that the program uses.
#define ID_FILE_NEW              KV_FRAMEWORK_COMMAND(57600)
#define ID_APP_ABOUT             KV_FRAMEWORK_COMMAND(57664)
#define ID_APP_EXIT              KV_FRAMEWORK_COMMAND(57665)
#define ID_VIEW_TOOLBAR          KV_FRAMEWORK_COMMAND(59392)
#define ID_VIEW_STATUS_BAR       KV_FRAMEWORK_COMMAND(59393)
#define AFX_IDW_TOOLBAR          KV_FRAMEWORK_COMMAND(59392)
#define AFX_IDW_STATUS_BAR       KV_FRAMEWORK_COMMAND(59393)

// Menus, toolbar, accelerators, icon and document template.
#define IDR_MAINFRAME            128   // main menu, accelerator table, toolbar, icon, template string
#define IDR_MENU_NCCODECHECK     138   // pop-up of the reference-value page
#define IDR_MENU_LISTMAIN        139   // pop-up of the file list

// Strings of the application framework.
#define AFX_IDS_APP_TITLE        57344
#define AFX_IDS_IDLEMESSAGE      57345

// Dialog templates.
#define IDD_ABOUTBOX                      100
#define IDD_DIALOG_CODE_CHECK_PARAMETER   131
#define IDD_DIALOG_OPTION                 132
#define IDD_DIALOG_PROPERTY               133
#define IDD_FORMVIEW_OPTION_GENERAL       134
#define IDD_FORMVIEW_OPTION_NCCODECHECK   135
#define IDD_FORMVIEW_OPTION_NCCODESETTING 136
#define IDD_FORMVIEW_OPTION_VISIBLECOLUMN 137

// Controls of the about box.
#define IDC_STATIC_VERSION       1019

// Private window messages of the program, counted from WM_USER + 100.
#define WM_USER_BASE             0x0400
#define WM_ADDCOMMANDLINEPATHS   (WM_USER_BASE + 100)
#define WM_PROPERTY_RESET_CARET  (WM_USER_BASE + 101)
