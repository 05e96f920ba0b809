// Ids of the About dialog (resource script about_dialog.rc).
#pragma once

#define IDD_ABOUT 103
#define IDC_ABOUT_TEXT 1000
