#include "frames/render_signals_win.h"

RenderSignals renderSignals;
