// Ids of the settings dialog (resource script settings_dialog.rc).
#pragma once

#define IDD_SETTINGS 132
#define IDC_SETTINGS_RATE 1028
