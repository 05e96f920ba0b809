#include "display/render_signals_win.h"

RenderSignals renderSignals;
