#pragma once

// The process's one renderer, that of the clock window. Only the program's
// top-level glue names it (the render thread's start, the clock window's
// requests and the settings dialog's context) and hands it on; the renderer's
// functions, the render thread and the settings dialog work on the renderer
// they are given.

#include "render/renderer_win.h"

extern Renderer clockRenderer;
