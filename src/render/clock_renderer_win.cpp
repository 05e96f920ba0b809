#include "render/clock_renderer_win.h"

Renderer clockRenderer;
