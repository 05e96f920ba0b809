#include "render/renderer_win.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "render/desktop_fit_win.h"
#include "screen/display_scale.h"
#include "screen/monitors_win.h"
#include "screen/window_fit.h"

namespace {

// LogFontRecord is the platform's LOGFONTW byte for byte; the font functions
// get a copy of it.
static_assert(sizeof(LogFontRecord) == sizeof(LOGFONTW));
static_assert(offsetof(LogFontRecord, lfHeight) == offsetof(LOGFONTW, lfHeight));
static_assert(offsetof(LogFontRecord, lfWeight) == offsetof(LOGFONTW, lfWeight));
static_assert(offsetof(LogFontRecord, lfItalic) == offsetof(LOGFONTW, lfItalic));
static_assert(offsetof(LogFontRecord, lfCharSet) == offsetof(LOGFONTW, lfCharSet));
static_assert(offsetof(LogFontRecord, lfPitchAndFamily) == offsetof(LOGFONTW, lfPitchAndFamily));
static_assert(offsetof(LogFontRecord, lfFaceName) == offsetof(LOGFONTW, lfFaceName));

// The stored font (96-DPI units) made at dpi.
HFONT CreateFontAtDpi(const LogFontRecord& record, int dpi) {
  const LogFontRecord scaled = FontAtDpi(record, dpi);
  LOGFONTW font;
  std::memcpy(&font, &scaled, sizeof font);
  return CreateFontIndirectW(&font);
}

// DrawEdge's raised and sunken edges: an outer and an inner line of one
// pixel each on every side.
constexpr int EdgeWidth = 2;

const wchar_t* WideText(std::u16string_view text) { return AsWide(text.data()); }
int TextUnits(std::u16string_view text) { return static_cast<int>(text.size()); }
int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// Something a frame's pixels depend on besides its text and edge has changed
// (a colour, the font or its DPI, the buffer, the text's place, the system's
// colours): the next frame is drawn, and no tile kept shows its cells as
// they are drawn now.
void ForgetFrame(Renderer& renderer) {
  renderer.shown.Forget();
  renderer.tiles.Clear();
}

void CreateMemoryDC(Renderer& renderer, HWND window, COLORREF text) {
  {
    WindowDC windowDC(window);
    renderer.memoryDC.CreateCompatibleWith(windowDC.get());
  }
  SetBkMode(renderer.memoryDC.get(), TRANSPARENT);
  SetTextColor(renderer.memoryDC.get(), text);
}

// A 32-bit top-down DIB section replaces the back buffer: GDI draws into it
// as into any bitmap, and the tiles of its cells are copied in and out of
// its pixels directly. It starts in the background colour: the window may
// show it before the next frame has drawn into it.
void ReplaceBackBuffer(Renderer& renderer, HDC windowDC, int width, int height) {
  ForgetFrame(renderer);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // negative: the first row is the top one
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  renderer.backBuffer.Replace(renderer.memoryDC.get(),
                              CreateDIBSection(windowDC, &format, DIB_RGB_COLORS, &pixels, nullptr, 0));
  renderer.backPixels = renderer.backBuffer.get() != nullptr ? static_cast<std::uint32_t*>(pixels) : nullptr;
  renderer.backWidth = width;
  renderer.backHeight = height;
  FillRect(renderer.memoryDC.get(), &renderer.bufferRect, renderer.backgroundBrush.get());
}

// A new font: none of its characters has been met yet. Natural ClearType
// widths place glyphs at fractional advances, so a character's cell there
// depends on the characters before it.
void ForgetCharacterMetrics(Renderer& renderer, const LogFontRecord& font) {
  renderer.characters.Clear();
  renderer.inkMargin = -1;
  renderer.cellsByCharacter = font.lfQuality != CLEARTYPE_NATURAL_QUALITY;
}

void MakeFont(Renderer& renderer, const LogFontRecord& font, int dpi) {
  renderer.dpi = UsableDpi(dpi);
  renderer.rendererFont.Replace(renderer.memoryDC.get(), CreateFontAtDpi(font, renderer.dpi));
  ForgetCharacterMetrics(renderer, font);
}

// From now on every frame in this font draws its whole text.
bool StopLayingOutCells(Renderer& renderer) {
  renderer.cellsByCharacter = false;
  return false;
}

// The metrics of one character of the font, its advance in the text
// measured; false when the platform has no ABC widths for it.
bool MeasureCharacter(Renderer& renderer, char16_t unit, int advance, CharacterMetrics& metrics) {
  ABC abc;
  const UINT character = unit;
  if (!GetCharABCWidthsW(renderer.memoryDC.get(), character, character, &abc)) return false;
  metrics = MetricsFromInk(advance, abc.abcA, static_cast<int>(abc.abcB), renderer.inkMargin);
  renderer.characters.Store(unit, metrics);
  return true;
}

// Lays out text into frameCells from the partial extents the platform
// measures, and keeps the metrics of its characters not met before. A
// character met before must keep its advance here: cells that depend on
// their neighbours cannot be laid out from the cache.
bool MeasureCells(Renderer& renderer, std::u16string_view text) {
  const HDC memory = renderer.memoryDC.get();
  if (renderer.inkMargin < 0) {
    TEXTMETRICW font;
    if (!GetTextMetricsW(memory, &font)) return false;
    renderer.inkMargin = InkMarginOfFont(font.tmItalic != 0, font.tmAscent, font.tmDescent, font.tmOverhang);
  }
  std::vector<int>& ends = renderer.measuredEnds;
  ends.resize(text.size());
  SIZE extent{};
  if (!GetTextExtentExPointW(memory, WideText(text), TextUnits(text), 0, nullptr, ends.data(), &extent))
    return false;
  renderer.frameCells.resize(text.size());
  int start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int advance = ends[i] - start;
    CharacterMetrics metrics{};
    if (const CharacterMetrics* known = renderer.characters.Find(text[i])) {
      if (known->advance != advance) return StopLayingOutCells(renderer);
      metrics = *known;
    } else if (!MeasureCharacter(renderer, text[i], advance, metrics)) {
      return StopLayingOutCells(renderer);
    }
    renderer.frameCells[i] = CellAt(start, metrics);
    start = ends[i];
  }
  return true;
}

// This frame's text laid out into frameCells, measured only when it holds a
// character not met before in the font. False when its cells are unknown.
bool LayOutFrameCells(Renderer& renderer, std::u16string_view text) {
  if (!renderer.cellsByCharacter || !DrawsCellByCell(text)) return false;
  if (text.empty()) {
    renderer.frameCells.clear();
    return true;
  }
  return LayOutCells(text, renderer.characters, renderer.frameCells) || MeasureCells(renderer, text);
}

// Narrows area to the columns that differ between the text shown and text
// (laid out in frameCells); empty when none of them lies within it.
void NarrowToChangedColumns(const Renderer& renderer, std::u16string_view text, RECT& area) {
  const ChangedSpan span =
      FindChangedSpan(renderer.shown.text(), renderer.shown.cells(), text, renderer.frameCells);
  if (span.left == span.right) {
    area = RECT{};
    return;
  }
  const long long origin = renderer.textOrigin.x;
  area.left = static_cast<LONG>(std::max<long long>(area.left, origin + span.left));
  if (!span.toEnd) area.right = static_cast<LONG>(std::min<long long>(area.right, origin + span.right));
  if (area.left >= area.right) area = RECT{};
}

// The background brush is selected into memoryDC whenever there is one, so
// a pattern copy fills with it without selecting it in and out as FillRect
// does. Without one (its creation failed) nothing is filled, as FillRect
// fills nothing then.
void FillWithBackground(Renderer& renderer, const RECT& area) {
  if (renderer.backgroundBrush.get() == nullptr) return;
  PatBlt(renderer.memoryDC.get(), area.left, area.top, area.right - area.left, area.bottom - area.top,
         PATCOPY);
}

// Fills area of the back buffer, draws the text clipped to it and copies it
// to target: what lies outside area is left as it is. With the text's cells
// known (in frameCells), only the characters whose ink reaches into area are
// drawn, each where it lies in the whole text.
void RedrawArea(Renderer& renderer, HDC target, std::u16string_view text, bool cellsKnown, const RECT& area) {
  const HDC memory = renderer.memoryDC.get();
  FillWithBackground(renderer, area);
  int x = renderer.textOrigin.x;
  std::u16string_view drawn = text;
  if (cellsKnown) {
    const std::vector<TextCell>& cells = renderer.frameCells;
    const CellRange reaching = CellsReaching(cells, area.left - x, area.right - x);
    if (reaching.first > 0) x += cells[reaching.first - 1].end;
    drawn = text.substr(reaching.first, reaching.end - reaching.first);
  }
  ExtTextOutW(memory, x, renderer.textOrigin.y, ETO_CLIPPED, &area, WideText(drawn),
              static_cast<UINT>(drawn.size()), nullptr);
  BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left,
         area.top, SRCCOPY);
}

// The rows that tiles are taken at inside the edge.
TileRows RowsOfTiles(const Renderer& renderer, const RECT& inside) {
  return TileRows{inside.top, Height(inside), renderer.textOrigin.y};
}

// The atlas set for tiles of the rows and columns inside: the tiles start
// anew, and the atlas grows where it must, when they were set for others (a
// new buffer, the text's place, the edge on or off). False when there is no
// room for tiles there.
bool PrepareTiles(Renderer& renderer, const RECT& inside) {
  const TileRows rows = RowsOfTiles(renderer, inside);
  const int width = Width(inside);
  if (renderer.tiles.SetFor(rows, width)) return renderer.tiles.HasRoom();
  int shelves = renderer.backPixels != nullptr ? AtlasShelves(width, rows.height) : 0;
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows.height * shelves);
  // Left unset: a page of it is touched only when a tile is kept there.
  if (pixels > renderer.atlasSize) {
    renderer.atlas.reset(new (std::nothrow) std::uint32_t[pixels]);
    renderer.atlasSize = renderer.atlas != nullptr ? pixels : 0;
  }
  if (renderer.atlas == nullptr) shelves = 0;
  renderer.tiles.Reset(rows, width, shelves);
  return shelves > 0;
}

// Copies height rows of width pixels from one pixel array to another, each
// with the pixels of its rows one after the other, stride apart. Pixel by
// pixel: a row of a tile is a few pixels, fewer than what a call to the C
// library's memcpy costs.
void CopyPixels(const std::uint32_t* from, int fromStride, std::uint32_t* to, int toStride, int width,
                int height) {
  for (int row = 0; row < height; ++row, from += fromStride, to += toStride)
    for (int x = 0; x < width; ++x) to[x] = from[x];
}

std::uint32_t* BackPixel(const Renderer& renderer, int x, int y) {
  return renderer.backPixels + static_cast<std::ptrdiff_t>(y) * renderer.backWidth + x;
}
std::uint32_t* AtlasPixel(const Renderer& renderer, const TileSlot& slot) {
  return renderer.atlas.get() + renderer.tiles.PixelOf(slot);
}

// The columns inside the edge, from the text's origin, when they hold the
// whole text (laid out in frameCells): then every one of them is a tile's.
// False when the text reaches past them (into the edge, or past a buffer
// fitted to a narrower text), or when the back buffer's pixels are not those
// of bufferRect (a fit that found no window DC keeps the old buffer): such a
// frame is drawn as text.
bool TilesWithin(const Renderer& renderer, const RECT& inside, LineColumns& within) {
  const int x = renderer.textOrigin.x;
  within = LineColumns{inside.left - x, inside.right - x};
  const bool pixels = renderer.backPixels != nullptr && renderer.backWidth == renderer.bufferRect.right &&
                      renderer.backHeight == renderer.bufferRect.bottom;
  return pixels && !renderer.frameCells.empty() && within.left <= 0 &&
         within.right >= renderer.frameCells.back().end;
}

// Keeps the tiles not kept yet of the cells (of text, laid out in
// frameCells) whose tiles area touches: what the back buffer shows there is
// what a frame drawn whole shows. A tile kept already counts as used.
void TakeTiles(Renderer& renderer, std::u16string_view text, const RECT& inside, const RECT& area) {
  LineColumns within{};
  if (!TilesWithin(renderer, inside, within) || !PrepareTiles(renderer, inside)) return;
  // What GDI was asked to draw is in the pixels before they are read.
  GdiFlush();
  const std::vector<TextCell>& cells = renderer.frameCells;
  const int x = renderer.textOrigin.x;
  const CellRange touched = CellsWithTilesIn(cells, within, area.left - x, area.right - x);
  for (std::size_t i = touched.first; i < touched.end; ++i) {
    TileKey key;
    if (!TileKeyOfCell(text, cells, i, within, key) || renderer.tiles.Use(key) != nullptr) continue;
    const LineColumns columns = TileColumns(cells, i, within);
    const int width = columns.right - columns.left;
    TileSlot slot{};
    if (!renderer.tiles.Place(key, width, slot)) continue;
    CopyPixels(BackPixel(renderer, x + columns.left, inside.top), renderer.backWidth,
               AtlasPixel(renderer, slot), width, width, Height(inside));
    ++renderer.tilesTaken;
  }
}

// Copies the tiles of the cells (of text, laid out in frameCells) that area
// touches into the back buffer, and their columns to target. False, with
// nothing drawn, when the text does not lie wholly inside or one of those
// cells has no tile.
bool CopyCellsFromTiles(Renderer& renderer, HDC target, std::u16string_view text, const RECT& inside,
                        const RECT& area) {
  LineColumns within{};
  if (!TilesWithin(renderer, inside, within) ||
      !renderer.tiles.SetFor(RowsOfTiles(renderer, inside), Width(inside)))
    return false;
  const std::vector<TextCell>& cells = renderer.frameCells;
  const int x = renderer.textOrigin.x;
  const CellRange touched = CellsWithTilesIn(cells, within, area.left - x, area.right - x);
  if (touched.first == touched.end) return false;
  std::vector<TileSlot>& slots = renderer.frameTiles;
  slots.clear();
  for (std::size_t i = touched.first; i < touched.end; ++i) {
    TileKey key;
    const TileSlot* slot = TileKeyOfCell(text, cells, i, within, key) ? renderer.tiles.Use(key) : nullptr;
    // A cell of no advance in the middle has no columns to copy.
    const LineColumns columns = TileColumns(cells, i, within);
    if (slot == nullptr && columns.right > columns.left) return false;
    slots.push_back(slot != nullptr ? *slot : TileSlot{});
  }
  const int height = Height(inside);
  // What GDI was asked to do with the back buffer (the last frame's copy to
  // the window) is done before its pixels change.
  GdiFlush();
  for (std::size_t i = touched.first; i < touched.end; ++i) {
    const LineColumns columns = TileColumns(cells, i, within);
    const TileSlot& slot = slots[i - touched.first];
    if (columns.right > columns.left)
      CopyPixels(AtlasPixel(renderer, slot), columns.right - columns.left,
                 BackPixel(renderer, x + columns.left, inside.top), renderer.backWidth,
                 columns.right - columns.left, height);
  }
  const HDC memory = renderer.memoryDC.get();
  const int left = x + TileColumns(cells, touched.first, within).left;
  const int right = x + TileColumns(cells, touched.end - 1, within).right;
  BitBlt(target, left, inside.top, right - left, height, memory, left, inside.top, SRCCOPY);
  ++renderer.framesFromTiles;
  return true;
}

}  // namespace

bool InitRenderer(Renderer& renderer, HWND window, const LogFontRecord& font, COLORREF background,
                  COLORREF textColor, std::u16string_view text, const Settings& settings, int dpi) {
  ForgetFrame(renderer);
  if (renderer.memoryDC.get() == nullptr) CreateMemoryDC(renderer, window, textColor);
  if (renderer.backgroundBrush.get() == nullptr)
    renderer.backgroundBrush.Replace(renderer.memoryDC.get(), CreateSolidBrush(background));
  if (renderer.rendererFont.get() == nullptr) MakeFont(renderer, font, dpi);
  return FitWindowToText(renderer, window, text, settings);
}

// Under drawLock. The window itself is resized by its own thread, after the
// lock is released.
bool FitWindowToText(Renderer& renderer, HWND window, std::u16string_view text, const Settings& settings) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  SIZE extent{};
  if (!GetTextExtentPoint32W(renderer.memoryDC.get(), WideText(text), TextUnits(text), &extent)) {
    OutputDebugStringW(L"ERROR:文字列からウィンドウのサイズ計算に失敗\n");
    return false;
  }
  // The margins in effect: the stored ones at the window's scale, held to
  // what keeps this text within the monitor the window is on (the text may
  // have grown, the font changed or the window moved to a smaller monitor
  // since the margin was stored). Every frame draws the text at half of them.
  const PixelSize measured{extent.cx, extent.cy};
  const ClockMargins shown = MarginsAtDpi({settings.N_OFFSET_X, settings.N_OFFSET_Y}, renderer.dpi);
  const ClockMargins margins = LimitMargins(shown, measured, MonitorSizeOf(window));
  const ScreenPoint origin = TextOrigin(margins.x, margins.y);
  if (origin.x != renderer.textOrigin.x || origin.y != renderer.textOrigin.y) ForgetFrame(renderer);
  renderer.textOrigin = origin;
  const PixelSize size = FittedWindowSize(measured, margins.x, margins.y);
  // Compared with the last fit, not with the window's current size.
  if (size.width == renderer.bufferRect.right && size.height == renderer.bufferRect.bottom) return false;

  renderer.bufferRect = RECT{0, 0, size.width, size.height};
  renderer.windowSize = size;
  ForgetFrame(renderer);
  WindowDC windowDC(window);
  // Without the window's device context the back buffer keeps its old size
  // until a later fit finds yet another size.
  if (windowDC.get() != nullptr) ReplaceBackBuffer(renderer, windowDC.get(), size.width, size.height);
  return true;
}

void DrawFrame(Renderer& renderer, HDC target, std::u16string_view text, FrameEdge edge,
               const Settings& settings) {
  std::unique_lock<std::mutex> guard(renderer.drawLock, std::try_to_lock);
  if (!guard.owns_lock()) {
    // A colour or font change is under way: this frame is skipped and the
    // window keeps its last one.
    Sleep(10);
    OutputDebugStringW(L"RENDER ERROR:ロック中\n");
    return;
  }
  const ShownEdge shownEdge = settings.B_FRAME == 0       ? ShownEdge::None
                              : edge == FrameEdge::Sunken ? ShownEdge::Sunken
                                                          : ShownEdge::Raised;
  // Every pixel would come out as it is: the frame counts, but draws nothing.
  if (renderer.shown.Shows(text, shownEdge)) return;
  const HDC memory = renderer.memoryDC.get();
  const RECT& area = renderer.bufferRect;
  const bool cellsLaidOut = LayOutFrameCells(renderer, text);
  // The edge covers a band of EdgeWidth pixels all round, over the text.
  // When the back buffer shows the same edge and nothing else has changed
  // since, that band is as this frame would draw it: only what lies inside
  // is drawn, the text clipped to it, and only that is copied; and of that,
  // when the cells of both texts are known, only the columns of the
  // characters that changed, the ink that reaches past their cells included.
  // The columns that change are copied from the tiles of their cells where
  // each has one, and drawn as text otherwise, which keeps their tiles for
  // the frames after.
  RECT inside = area;
  if (shownEdge != ShownEdge::None) InflateRect(&inside, -EdgeWidth, -EdgeWidth);
  if (renderer.shown.ShowsEdge(shownEdge) && !IsRectEmpty(&inside)) {
    RECT changed = inside;
    const bool narrowed = cellsLaidOut && renderer.shown.HasCells();
    if (narrowed) NarrowToChangedColumns(renderer, text, changed);
    if (!IsRectEmpty(&changed) &&
        !(narrowed && CopyCellsFromTiles(renderer, target, text, inside, changed))) {
      RedrawArea(renderer, target, text, cellsLaidOut, changed);
      if (cellsLaidOut) TakeTiles(renderer, text, inside, changed);
    }
  } else {
    FillRect(memory, &area, renderer.backgroundBrush.get());
    TextOutW(memory, renderer.textOrigin.x, renderer.textOrigin.y, WideText(text), TextUnits(text));
    if (settings.B_FRAME != 0) {
      RECT edgeRect = area;  // DrawEdge takes a writable rectangle
      DrawEdge(memory, &edgeRect, edge == FrameEdge::Sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    BitBlt(target, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    if (cellsLaidOut && !IsRectEmpty(&inside)) TakeTiles(renderer, text, inside, inside);
  }
  renderer.shown.Record(text, shownEdge, cellsLaidOut ? &renderer.frameCells : nullptr);
}

PixelSize LastFitSize(Renderer& renderer) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  return renderer.windowSize;
}

void PresentBackBuffer(Renderer& renderer, HWND window) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  if (renderer.memoryDC.get() == nullptr) return;
  {
    WindowDC target(window);
    if (target.get() == nullptr) return;
    const RECT& area = renderer.bufferRect;
    BitBlt(target.get(), 0, 0, area.right, area.bottom, renderer.memoryDC.get(), 0, 0, SRCCOPY);
    // Done before the lock is let go: the render thread writes the back
    // buffer's pixels directly, which a copy still batched here would read.
    GdiFlush();
  }
  // Every pixel now comes from the back buffer: nothing is left for a paint
  // message to do.
  ValidateRect(window, nullptr);
}

void PaintFromBackBuffer(Renderer& renderer, HWND window) {
  PAINTSTRUCT paint;
  const HDC target = BeginPaint(window, &paint);
  if (target != nullptr) {
    std::lock_guard<std::mutex> guard(renderer.drawLock);
    const RECT& area = paint.rcPaint;
    // Before the first fit (and after the release) there is nothing to show.
    if (renderer.memoryDC.get() != nullptr && renderer.backBuffer.get() != nullptr) {
      BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top,
             renderer.memoryDC.get(), area.left, area.top, SRCCOPY);
      GdiFlush();  // before the lock is let go, as in PresentBackBuffer
    }
  }
  EndPaint(window, &paint);
}

void ForgetShownFrame(Renderer& renderer) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  ForgetFrame(renderer);
}

void RecreateFont(Renderer& renderer, const LogFontRecord& font, int dpi) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  ForgetFrame(renderer);
  MakeFont(renderer, font, dpi);
}

void ReleaseRenderer(Renderer& renderer) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  // Each object goes back out of memoryDC before it is deleted; then the DC.
  renderer.backgroundBrush.Forget();
  renderer.rendererFont.Forget();
  renderer.backBuffer.Forget();
  renderer.backPixels = nullptr;
  renderer.atlas.reset();
  renderer.atlasSize = 0;
  renderer.tiles.Reset(TileRows{}, 0, 0);
  renderer.memoryDC.Reset();
  // Empty again, as before InitRenderer.
  renderer.bufferRect = RECT{};
  renderer.textOrigin = ScreenPoint{};
  renderer.dpi = StandardDpi;
  renderer.shown.Forget();
  renderer.characters.Clear();
  renderer.inkMargin = -1;
  renderer.cellsByCharacter = false;
}

void SetBackgroundBrush(Renderer& renderer, COLORREF color) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  // Before InitRenderer (or after ReleaseRenderer) there is no memoryDC to
  // select into: InitRenderer makes the brush from the stored setting.
  if (renderer.memoryDC.get() == nullptr) return;
  renderer.backgroundBrush.Replace(renderer.memoryDC.get(), CreateSolidBrush(color));
  ForgetFrame(renderer);
}

void SetRendererTextColor(Renderer& renderer, COLORREF color) {
  std::lock_guard<std::mutex> guard(renderer.drawLock);
  if (renderer.memoryDC.get() == nullptr) return;
  SetBkMode(renderer.memoryDC.get(), TRANSPARENT);
  SetTextColor(renderer.memoryDC.get(), color);
  ForgetFrame(renderer);
}
