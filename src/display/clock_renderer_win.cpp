#include "display/clock_renderer_win.h"

Renderer clockRenderer;
