#pragma once

// The back-buffer renderer: every frame is painted into an off-screen bitmap
// held by a memory device context and copied to the clock window in one
// transfer, so the clock never flickers. The renderer also sizes the window to
// the clock text plus the margins. It draws and measures the text it is given;
// the render loop owns that text.
//
// A frame that would leave every pixel as it is (the same text and edge as
// the last one drawn, and no change to the objects since) is not drawn: the
// window and the back buffer keep showing the last one.
//
// Threads: everything runs on the render thread except SetBackgroundBrush,
// SetRendererTextColor (the settings dialog), PresentBackBuffer (the clock
// window after a resize), PaintFromBackBuffer (its paint message) and
// ForgetShownFrame (a change of the system's colours), which run on the UI
// thread; drawLock keeps those apart from drawing. No operation waits for the
// UI thread: a fit that needs a new window size says so, and the render loop
// asks the window's thread for it (frames/render_requests_win.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "base/scoped_handles_win.h"
#include "base/win32.h"
#include "render/glyph_tiles.h"
#include "render/shown_frame.h"
#include "screen/display_scale.h"
#include "screen/window_fit.h"
#include "screen/window_placement.h"
#include "settings/settings.h"

// The clock window's drawing objects. Each object is selected into memoryDC
// the moment it is made; its holder keeps the object it displaced and selects
// that back before the object is deleted, so memoryDC never holds a deleted
// object. memoryDC comes first: members go in reverse order, so the objects
// are selected out before the device context is deleted.
struct Renderer {
  MemoryDC memoryDC;                       // background mode TRANSPARENT, text colour TX_COLOR
  SelectedObject<HBITMAP> backBuffer;      // bufferRect.right x bufferRect.bottom, compatible with the window
  SelectedObject<HBRUSH> backgroundBrush;  // solid brush of BG_COLOR
  SelectedObject<HFONT> rendererFont;      // made from LOGFONT scaled to dpi
  int dpi = StandardDpi;                   // the window's DPI that the font and the margins are scaled to
  RECT bufferRect{};                       // 0, 0, width, height of the last fit; all 0 before it
  ScreenPoint textOrigin{};                // where the last fit puts the text: half its margins in effect
  ShownFrame shown;                        // what the back buffer shows; forgotten by every change above
  // rendererFont's characters as met so far, for laying out a frame's text
  // without measuring it (render/text_cells.h); emptied with every new font.
  CharacterMetricsCache characters;
  int inkMargin = -1;  // InkMarginOfFont of rendererFont; -1 until its first measurement
  // False when rendererFont's texts cannot be laid out cell by cell: natural
  // ClearType widths, no ABC widths (a raster font), or a character whose
  // advance changed with its neighbours. Its frames then draw the whole text.
  bool cellsByCharacter = false;
  std::vector<TextCell> frameCells;  // the cells of the frame being drawn
  std::vector<int> measuredEnds;     // the partial extents of a text measured for its cells
  // The back buffer's pixels (a DIB section of 32 bits a pixel, backHeight
  // rows top down, backWidth pixels each); null without a back buffer.
  std::uint32_t* backPixels = nullptr;
  int backWidth = 0;
  int backHeight = 0;
  // The pixels of the cells shown so far (render/glyph_tiles.h), in an
  // atlas of their own: up to TileShelves shelves as wide and as high as
  // the inside of the frame edge, at most AtlasPixels pixels in all (1 MB);
  // with the default font 233 x 224 pixels, 209 KB, of which only the
  // shelves filled are ever touched. Emptied with every change that the
  // shown frame is forgotten for; made larger when a new buffer needs it.
  std::unique_ptr<std::uint32_t[]> atlas;
  std::size_t atlasSize = 0;  // pixels
  GlyphTiles tiles;
  std::vector<TileSlot> frameTiles;  // the tiles a frame copies, in the order of its cells
  // Frames whose changed cells came from the tiles, and tiles taken: what
  // the tests and benchmarks read to see which way frames are drawn.
  std::uint32_t framesFromTiles = 0;
  std::uint32_t tilesTaken = 0;
  // The size the last fit needs the window to have. Unlike bufferRect it is
  // kept when the renderer is released, for a resize request still on its way.
  PixelSize windowSize{};
  // Held by every change of the objects above and by DrawFrame, which only
  // tries it and skips the frame when it is busy. Not re-entrant.
  std::mutex drawLock;
};

// Every operation below works on the renderer it is given: the program passes
// its one (clock_renderer_win.h), tests their own.

// Which frame edge a frame shows when B_FRAME is set: sunken while the clock
// is being dragged, raised otherwise.
enum class FrameEdge { Raised, Sunken };

// Render thread, once at start: creates the missing objects, the font at
// dpi (the window's DPI; font and margins are stored in 96-DPI units), and
// fits the window to text. True when the window needs the fit's size.
[[nodiscard]] bool InitRenderer(Renderer& renderer, HWND window, const LogFontRecord& font,
                                COLORREF background, COLORREF textColor, std::u16string_view text,
                                const Settings& settings, int dpi);
// Render thread: measures text, scales the stored margins to the renderer's
// dpi, holds them to what keeps it within the desktop (desktop_fit_win.h)
// and, when the size differs from bufferRect, replaces the back buffer and
// records the size in windowSize. True when the window needs that new size:
// the caller then has the window's thread resize it (LastFitSize).
[[nodiscard]] bool FitWindowToText(Renderer& renderer, HWND window, std::u16string_view text,
                                   const Settings& settings);
// Render thread, every frame: fill, text at the last fit's origin, optional
// edge, one copy to target; nothing when the frame would show what the back
// buffer shows already (the target is taken to show it too: the window's
// paint message copies the back buffer, PaintFromBackBuffer). When only the
// text differs from the frame shown, only the columns its changed
// characters can touch are filled, drawn and copied.
void DrawFrame(Renderer& renderer, HDC target, std::u16string_view text, FrameEdge edge,
               const Settings& settings);
// UI thread, for a resize request: the size the last fit needs the window to
// have, read under drawLock; 0 x 0 before the first fit.
PixelSize LastFitSize(Renderer& renderer);
// UI thread, right after it has resized the window: copies the back buffer
// into the whole window, so a grown window shows no unpainted strip until the
// next frame. Waits for drawLock; a frame due meanwhile is skipped.
void PresentBackBuffer(Renderer& renderer, HWND window);
// UI thread, for the window's WM_PAINT: validates what the system asks to be
// painted and copies the back buffer there, so a window uncovered between
// two drawn frames shows the last frame. Waits for drawLock; a frame due
// meanwhile is skipped.
void PaintFromBackBuffer(Renderer& renderer, HWND window);
// UI thread, when the system's colours, settings, theme or display mode have
// changed: what a frame draws may then differ (the edge is drawn in system
// colours), so the next frame is drawn even with the text and edge of the
// last. Waits for drawLock.
void ForgetShownFrame(Renderer& renderer);
// Render thread: replaces the font with one made at dpi, which the margins
// then follow too (the caller refits afterwards).
void RecreateFont(Renderer& renderer, const LogFontRecord& font, int dpi);
// Render thread, at its end: deletes every object and empties the renderer.
void ReleaseRenderer(Renderer& renderer);
// UI thread: replaces the brush; the next frame shows it. GDI only: the
// caller stores BG_COLOR first, so a renderer made later starts with it.
void SetBackgroundBrush(Renderer& renderer, COLORREF color);
// UI thread: sets the text colour of memoryDC. GDI only: the caller stores
// TX_COLOR first.
void SetRendererTextColor(Renderer& renderer, COLORREF color);
