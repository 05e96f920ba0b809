#include "settings/shared_settings_win.h"

SharedSettings sharedSettings;
