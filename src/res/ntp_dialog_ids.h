// Ids of the NTP dialog (resource script ntp_dialog.rc).
#pragma once

#define IDD_NTP 131
