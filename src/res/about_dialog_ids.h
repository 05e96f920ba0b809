// Ids of the About dialog (resource script about_dialog.rc).
#pragma once

#define IDD_ABOUT 103
#define IDC_ABOUT_TEXT 1000  // the title and the notice, in the cycling hue
#define IDC_ABOUT_ICON 1018  // icon 135
// The OK button is IDOK.
