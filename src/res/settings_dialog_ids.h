// Ids of the settings dialog (resource script settings_dialog.rc).
#pragma once

#define IDD_SETTINGS 132

// Buttons; OK and Cancel are IDOK and IDCANCEL.
#define IDC_SETTINGS_BG_COLOR 1005    // choose BG_COLOR
#define IDC_SETTINGS_TEXT_COLOR 1006  // choose TX_COLOR
#define IDC_SETTINGS_FONT 1007        // choose LOGFONT
#define IDC_SETTINGS_PLAY 1027        // play the sound file field's text

// Fields.
#define IDC_SETTINGS_FORMAT 1008      // TIME_FORMAT
#define IDC_SETTINGS_FONT_FACE 1011   // LOGFONT's face name, read-only
#define IDC_SETTINGS_FRAMERATE 1021   // N_FRAMERATE
#define IDC_SETTINGS_OFFSET_X 1022    // N_OFFSET_X
#define IDC_SETTINGS_OFFSET_Y 1023    // N_OFFSET_Y
#define IDC_SETTINGS_SOUND_FILE 1024  // SOUND_FILE

// Check boxes.
#define IDC_SETTINGS_TOPMOST 1014  // B_TOPMOST
#define IDC_SETTINGS_FRAME 1019    // B_FRAME
#define IDC_SETTINGS_HOLD 1020     // B_HOLD
#define IDC_SETTINGS_SOUND 1026    // N_SOUND

// Static texts: the two colour swatches and the measured frame rate.
#define IDC_SETTINGS_BG_SWATCH 1009
#define IDC_SETTINGS_TEXT_SWATCH 1010
#define IDC_SETTINGS_RATE 1028

// Labels have no id of their own.
#define IDC_SETTINGS_LABEL (-1)
