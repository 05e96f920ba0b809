#pragma once

// The process's one renderer, that of the clock window. Only the program's
// top-level glue names it (the render thread's start, the clock window's
// requests, the settings dialog's colours) and hands it on; the renderer's
// functions and the render thread work on the renderer they are given.

#include "render/renderer_win.h"

extern Renderer clockRenderer;
