// Identifiers of Talvok's resources, shared by talvok.rc and the program's code.
// Plain #defines only: windres reads this file too.
#ifndef TALVOK_RES_RESOURCE_H
#define TALVOK_RES_RESOURCE_H

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_MAIN_DIALOG 102

// Strings
#define IDS_ABOUTBOX 101

// Icon group of the program
#define IDR_MAINFRAME 128

// Controls
#define IDC_LOWER_EDIT 1000
#define IDC_UPPER_EDIT 1001
#define IDC_COPY_BUTTON 1002
#define IDC_PASTE_COPY_BUTTON 1003
#define IDC_HOME_LINK 1004
#define IDC_ABOUT_BUTTON 1005
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// System-menu commands (the low four bits are reserved by Windows)
#define IDM_ABOUTBOX 0x0010

#endif  // TALVOK_RES_RESOURCE_H
