// The back-buffer renderer on a real window, read back from the screen.
// The test thread plays the render thread; the window belongs to a thread of
// its own that carries out the posted resizes, as the clock's UI thread does.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/scoped_handles_win.h"
#include "debug_output.h"
#include "gdi_objects.h"
#include "render/renderer_win.h"
#include "render_test_support.h"
#include "screen_pixels.h"
#include "settings_dialog/settings_dialog_win.h"
#include "test_window.h"

namespace {

constexpr COLORREF Sentinel = RGB(0xFF, 0x00, 0xFF);  // what the window shows where nothing was drawn

// How long a test waits for a thread of its own to get on before it counts
// the thread as stuck.
constexpr ULONGLONG StuckThreadMs = 10'000;

// Waits until done() holds, looking again after each Sleep(pollMs); false
// when it did not within StuckThreadMs.
template <class Done>
bool WaitForThread(DWORD pollMs, Done done) {
  const ULONGLONG end = GetTickCount64() + StuckThreadMs;
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    Sleep(pollMs);
  }
  return true;
}

// A thread of the test stuck inside the renderer can be neither joined nor
// left running with the test's objects gone: the failure ends the run.
[[noreturn]] void EndRunOnStuckThread(const char* what) {
  ADD_FAILURE() << what << " within " << StuckThreadMs / 1000 << " s; the thread is stuck, the run ends here";
  std::fflush(stdout);
  std::_Exit(1);
}

// The window's pixels as the renderer should leave them: background, with the
// reference text placed at x, y and cut at the window's edges.
PixelImage ExpectedFrame(int width, int height, const PixelImage& text, int x, int y, COLORREF background) {
  PixelImage expected(width, height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const int tx = column - x;
      const int ty = row - y;
      const bool inText = tx >= 0 && ty >= 0 && tx < text.width() && ty < text.height();
      expected.set(column, row, inText ? text.at(tx, ty) : background);
    }
  return expected;
}

// Leaves both pictures in the temp folder and says where.
std::string KeepPictures(const PixelImage& expected, const PixelImage& actual, const char* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring base = std::wstring(folder) + L"quenmo-" + std::wstring(name, name + strlen(name));
  expected.SaveBmp((base + L"-expected.bmp").c_str());
  actual.SaveBmp((base + L"-actual.bmp").c_str());
  std::string narrow(base.begin(), base.end());
  return "pictures kept at " + narrow + "-{expected,actual}.bmp";
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// The window read back from the screen once the screen shows what was drawn
// into it (two equal reads in a row).
PixelImage SettledCapture(const TestWindow& window) {
  // Wine keeps a window's pixels in a surface of its own and copies it to
  // the screen when a thread goes idle in its message loop (or when the
  // drawing goes on for longer than that thread has been idle). The
  // window's thread goes idle after each of these two requests.
  window.WaitForPostedRequests();
  window.WaitForPostedRequests();
  PixelImage last = CaptureWindowOnScreen(window.handle());
  for (int attempt = 0; attempt < 50; ++attempt) {
    Sleep(20);
    PixelImage now = CaptureWindowOnScreen(window.handle());
    if (now == last) return now;
    last = now;
  }
  return last;
}

// Paints the whole window in colour from the test's thread, behind the
// renderer's back: what a later frame leaves undrawn keeps the colour.
void PaintOver(const TestWindow& window, COLORREF colour) {
  WindowDC target(window.handle());
  HBRUSH brush = CreateSolidBrush(colour);
  RECT client{};
  GetClientRect(window.handle(), &client);
  FillRect(target.get(), &client, brush);
  DeleteObject(brush);
}

// The first frame of a renderer that has drawn nothing before, made with
// these settings and this text at dpi in a window of its own, fitted to
// fittedText (the text itself unless given): what any frame with the same
// inputs must show.
PixelImage FreshFrame(const Settings& settings, const std::u16string& text, FrameEdge edge, int dpi,
                      const std::u16string* fittedText = nullptr) {
  TestWindow fresh(200, 320, 30, 12, RGB(0xFF, 0x00, 0xFF));
  InitRendererOn(fresh, settings, fittedText != nullptr ? *fittedText : text, dpi);
  fresh.WaitForPostedRequests();
  UpdateWindow(fresh.handle());
  {
    WindowDC target(fresh.handle());
    DrawFrame(fresh.renderer(), target.get(), text, edge, settings);
  }
  PixelImage image = SettledCapture(fresh);
  ReleaseRenderer(fresh.renderer());
  return image;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = RendererTestSettings();
    storedSettings.Replace(settings);
    clockText = u"12:34:56";
    window = std::make_unique<TestWindow>(200, 150, 30, 12, Sentinel);
    InitRendererOn(*window, settings, clockText, StandardDpi);
    Settle();
  }
  // The window's renderer: each test makes and releases its own.
  Renderer& renderer() { return window->renderer(); }
  void TearDown() override {
    ReleaseRenderer(renderer());
    window.reset();
  }

  // Fits as the render thread does and waits until the window has carried
  // out what the fit posted.
  void Fit() {
    FitRendererOn(*window, clockText, settings);
    Settle();
  }
  // A resize uncovers new window area, which the window's thread paints
  // with the sentinel when its queue is empty: done here, before a frame.
  void Settle() {
    window->WaitForPostedRequests();
    UpdateWindow(window->handle());
  }

  // Draws one frame into the window and reads the window back from the
  // screen once the screen shows it (two equal reads in a row).
  PixelImage DrawAndCapture() {
    {
      WindowDC target(window->handle());
      DrawFrame(renderer(), target.get(), clockText, edge, settings);
    }
    return SettledScreen();
  }

  PixelImage SettledScreen() const { return SettledCapture(*window); }

  Settings settings;
  // What a colour chosen in the settings dialog is stored in: the test's own.
  SharedSettings storedSettings;
  std::u16string clockText;  // what the render loop would hand the renderer
  FrameEdge edge = FrameEdge::Raised;
  std::unique_ptr<TestWindow> window;
};

// COLORREF is 0x00BBGGRR: red in the low byte.
static_assert(RGB(0x12, 0x34, 0x56) == 0x00563412);

struct MarginCase {
  const char* name;
  int offsetX;
  int offsetY;
  int textX;  // where the text's top-left corner lands
  int textY;
};

class MarginTest : public RendererTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(MarginTest, TextLandsAtHalfTheMarginsInAWindowOfTextPlusMargins) {
  const MarginCase& c = GetParam();
  settings.N_OFFSET_X = c.offsetX;
  settings.N_OFFSET_Y = c.offsetY;
  Fit();

  const SIZE text = MeasureText(settings.LOGFONT, clockText);
  const RECT placed = window->ScreenRect();
  EXPECT_EQ(Width(placed), text.cx + c.offsetX);
  EXPECT_EQ(Height(placed), text.cy + c.offsetY);
  EXPECT_EQ(renderer().bufferRect.right, text.cx + c.offsetX);
  EXPECT_EQ(renderer().bufferRect.bottom, text.cy + c.offsetY);

  const PixelImage reference = ReferenceText(settings.LOGFONT, clockText, TestBackground, TestText);
  const std::optional<RECT> ink = reference.BoundsOfAllBut(TestBackground);
  ASSERT_TRUE(ink);
  // A text cut at the left would hide a wrong x; this one's ink starts inside.
  ASSERT_GE(ink->left, 1);

  const PixelImage actual = DrawAndCapture();
  const PixelImage expected =
      ExpectedFrame(Width(placed), Height(placed), reference, c.textX, c.textY, TestBackground);
  EXPECT_TRUE(actual == expected) << KeepPictures(expected, actual, c.name);
  const std::optional<RECT> drawn = actual.BoundsOfAllBut(TestBackground);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->left, ink->left + c.textX);
  EXPECT_EQ(drawn->top, ink->top + c.textY);
}

INSTANTIATE_TEST_SUITE_P(Margins, MarginTest,
                         ::testing::Values(MarginCase{"default_6_4", 6, 4, 3, 2},
                                           MarginCase{"odd_7", 7, 4, 3, 2},  // right margin 4
                                           MarginCase{"negative_minus3", -3, 4, -1, 2},
                                           MarginCase{"none", 0, 0, 0, 0},
                                           MarginCase{"tall_10_9", 10, 9, 5, 4}),
                         [](const auto& param) {
                           return std::string(param.param.name);
                         });

// The stored font and margins are in 96-DPI units: a renderer made for a
// window at another DPI makes the font and the margins at that scale, and
// draws exactly what the platform draws with the scaled font.
struct DpiCase {
  const char* name;
  int dpi;
  std::int32_t fontHeight;  // TestFont's -20 at the DPI
  int marginX, marginY;     // the stored 6 and 4 at the DPI
};

class RendererDpiTest : public RendererTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(RendererDpiTest, MakesTheFontAndMarginsAtTheWindowsDpi) {
  const DpiCase& c = GetParam();
  ReleaseRenderer(renderer());
  InitRendererOn(*window, settings, clockText, c.dpi);
  Settle();
  EXPECT_EQ(renderer().dpi, c.dpi);

  LogFontRecord scaled = settings.LOGFONT;
  scaled.lfHeight = c.fontHeight;
  const SIZE text = MeasureText(scaled, clockText);
  const RECT placed = window->ScreenRect();
  EXPECT_EQ(Width(placed), text.cx + c.marginX) << "text " << text.cx << " wide";
  EXPECT_EQ(Height(placed), text.cy + c.marginY) << "text " << text.cy << " high";

  const PixelImage reference = ReferenceText(scaled, clockText, TestBackground, TestText);
  const PixelImage actual = DrawAndCapture();
  const PixelImage expected =
      ExpectedFrame(Width(placed), Height(placed), reference, c.marginX / 2, c.marginY / 2, TestBackground);
  EXPECT_TRUE(actual == expected) << KeepPictures(expected, actual, c.name);
  // The stored values stay in 96-DPI units.
  EXPECT_EQ(settings.LOGFONT.lfHeight, -20);
  EXPECT_EQ(settings.N_OFFSET_X, 6);
}

TEST_F(RendererTest, RecreatingTheFontAtAnotherDpiRescalesTheFontAndTheMargins) {
  const RECT at96 = window->ScreenRect();
  RecreateFont(renderer(), settings.LOGFONT, 192);
  Fit();
  LogFontRecord doubled = settings.LOGFONT;
  doubled.lfHeight = -40;
  const SIZE text = MeasureText(doubled, clockText);
  EXPECT_EQ(Width(window->ScreenRect()), text.cx + 12);
  EXPECT_EQ(Height(window->ScreenRect()), text.cy + 8);
  EXPECT_EQ(renderer().textOrigin.x, 6);
  EXPECT_EQ(renderer().textOrigin.y, 4);

  RecreateFont(renderer(), settings.LOGFONT, StandardDpi);
  Fit();
  EXPECT_EQ(Width(window->ScreenRect()), Width(at96));
  EXPECT_EQ(Height(window->ScreenRect()), Height(at96));
}

INSTANTIATE_TEST_SUITE_P(Scales, RendererDpiTest,
                         ::testing::Values(DpiCase{"dpi96", 96, -20, 6, 4}, DpiCase{"dpi120", 120, -25, 8, 5},
                                           DpiCase{"dpi144", 144, -30, 9, 6},
                                           DpiCase{"dpi192", 192, -40, 12, 8}),
                         [](const auto& param) {
                           return std::string(param.param.name);
                         });

RECT DesktopRect() {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  return desktop;
}

// Margins too large for the desktop: the window takes the desktop's size and
// the text sits at half of the margins that leaves.
TEST_F(RendererTest, MarginsTooLargeForTheDesktopGiveAWindowOfTheDesktopsSize) {
  const RECT desktop = DesktopRect();
  const int desktopWidth = Width(desktop);
  const int desktopHeight = Height(desktop);
  const SIZE text = MeasureText(settings.LOGFONT, clockText);
  const struct {
    const char* name;
    std::int32_t x;
    std::int32_t y;
  } cases[] = {
      {"largest", INT32_MAX, INT32_MAX},
      {"desktop-sized", desktopWidth, desktopHeight},
      {"one above the room", desktopWidth - text.cx + 1, desktopHeight - text.cy + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.N_OFFSET_X = c.x;
    settings.N_OFFSET_Y = c.y;
    Fit();
    EXPECT_EQ(Width(window->ScreenRect()), desktopWidth);
    EXPECT_EQ(Height(window->ScreenRect()), desktopHeight);
    EXPECT_EQ(renderer().bufferRect.right, desktopWidth);
    EXPECT_EQ(renderer().bufferRect.bottom, desktopHeight);
  }

  // The whole window on the screen, to read it back.
  SetWindowPos(window->handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  const PixelImage reference = ReferenceText(settings.LOGFONT, clockText, TestBackground, TestText);
  const PixelImage expected =
      ExpectedFrame(desktopWidth, desktopHeight, reference, (desktopWidth - text.cx) / 2,
                    (desktopHeight - text.cy) / 2, TestBackground);
  const PixelImage actual = DrawAndCapture();
  EXPECT_TRUE(actual == expected) << KeepPictures(expected, actual, "desktop-sized");
}

// A margin stored as the largest for a text, and then a wider text (a field
// that gained a digit, another font): the window stays as wide as the
// desktop, the margin in effect shrinks, and the whole text is drawn.
TEST_F(RendererTest, AWiderTextKeepsAWindowOfTheDesktopsWidth) {
  const RECT desktop = DesktopRect();
  const int desktopWidth = Width(desktop);
  const SIZE narrow = MeasureText(settings.LOGFONT, clockText);
  settings.N_OFFSET_X = desktopWidth - narrow.cx;
  Fit();
  ASSERT_EQ(Width(window->ScreenRect()), desktopWidth);

  clockText = u"12:34:56 wider";
  const SIZE wide = MeasureText(settings.LOGFONT, clockText);
  ASSERT_GT(wide.cx, narrow.cx);
  ASSERT_LT(wide.cx, desktopWidth);
  Fit();
  EXPECT_EQ(Width(window->ScreenRect()), desktopWidth);
  EXPECT_EQ(Height(window->ScreenRect()), wide.cy + settings.N_OFFSET_Y);

  SetWindowPos(window->handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  const PixelImage reference = ReferenceText(settings.LOGFONT, clockText, TestBackground, TestText);
  const PixelImage expected =
      ExpectedFrame(desktopWidth, wide.cy + settings.N_OFFSET_Y, reference, (desktopWidth - wide.cx) / 2,
                    settings.N_OFFSET_Y / 2, TestBackground);
  const PixelImage actual = DrawAndCapture();
  EXPECT_TRUE(actual == expected) << KeepPictures(expected, actual, "wider-text");
}

TEST_F(RendererTest, ShowsTheChosenColoursAndStoresThemInTheSettings) {
  const PixelImage first = DrawAndCapture();
  EXPECT_EQ(first.Count(TestBackground) + first.Count(TestText),
            static_cast<std::size_t>(first.width() * first.height()));
  EXPECT_GT(first.Count(TestText), 0u);

  const COLORREF background = 0x00563412;  // red 0x12, green 0x34, blue 0x56
  const COLORREF text = 0x0010A0F0;        // red 0xF0, green 0xA0, blue 0x10
  // The settings dialog changes them on the UI thread, as it does with the
  // chooser's answer.
  std::thread ui([&] {
    TakeChosenColour(renderer(), storedSettings, ChosenColour::Background, background);
    TakeChosenColour(renderer(), storedSettings, ChosenColour::Text, text);
  });
  ui.join();

  const PixelImage changed = DrawAndCapture();
  EXPECT_EQ(changed.Count(background), first.Count(TestBackground));
  EXPECT_EQ(changed.Count(text), first.Count(TestText));
  EXPECT_EQ(GetRValue(changed.at(0, 0)), 0x12);
  EXPECT_EQ(GetBValue(changed.at(0, 0)), 0x56);
  const Settings stored = storedSettings.Copy();
  EXPECT_EQ(stored.BG_COLOR, background);
  EXPECT_EQ(stored.TX_COLOR, text);
  // A colour change does not refit.
  EXPECT_EQ(window->resizeRequests(), 1);
}

enum class Edge { None, Raised, Sunken };

struct EdgeCase {
  const char* name;
  std::uint8_t frame;
  bool dragging;
  Edge edge;
};

class EdgeTest : public RendererTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeTest, FrameEdgeFollowsBFrameAndDragging) {
  const EdgeCase& c = GetParam();
  settings.B_FRAME = c.frame;
  edge = c.dragging ? FrameEdge::Sunken : FrameEdge::Raised;
  const PixelImage image = DrawAndCapture();
  const int w = image.width();
  const int h = image.height();
  const int midX = w / 2;
  const int midY = h / 2;
  // Outer and inner line of each side of the two-pixel edge.
  const COLORREF leftOuter = image.at(0, midY), leftInner = image.at(1, midY);
  const COLORREF topOuter = image.at(midX, 0), topInner = image.at(midX, 1);
  const COLORREF rightOuter = image.at(w - 1, midY), rightInner = image.at(w - 2, midY);
  const COLORREF bottomOuter = image.at(midX, h - 1), bottomInner = image.at(midX, h - 2);

  const COLORREF light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), darkShadow = GetSysColor(COLOR_3DDKSHADOW);
  switch (c.edge) {
    case Edge::None:
      for (COLORREF pixel :
           {leftOuter, leftInner, topOuter, topInner, rightOuter, rightInner, bottomOuter, bottomInner})
        EXPECT_EQ(pixel, TestBackground);
      break;
    case Edge::Raised:  // light top-left, dark bottom-right
      EXPECT_EQ(leftOuter, light);
      EXPECT_EQ(topOuter, light);
      EXPECT_EQ(leftInner, highlight);
      EXPECT_EQ(topInner, highlight);
      EXPECT_EQ(rightOuter, darkShadow);
      EXPECT_EQ(bottomOuter, darkShadow);
      EXPECT_EQ(rightInner, shadow);
      EXPECT_EQ(bottomInner, shadow);
      break;
    case Edge::Sunken:  // dark top-left, light bottom-right
      EXPECT_EQ(leftOuter, shadow);
      EXPECT_EQ(topOuter, shadow);
      EXPECT_EQ(leftInner, darkShadow);
      EXPECT_EQ(topInner, darkShadow);
      EXPECT_EQ(rightOuter, highlight);
      EXPECT_EQ(bottomOuter, highlight);
      EXPECT_EQ(rightInner, light);
      EXPECT_EQ(bottomInner, light);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeTest,
                         ::testing::Values(EdgeCase{"raised", 1, false, Edge::Raised},
                                           EdgeCase{"sunken_while_dragging", 1, true, Edge::Sunken},
                                           EdgeCase{"none", 0, false, Edge::None},
                                           EdgeCase{"none_while_dragging", 0, true, Edge::None}),
                         [](const auto& param) {
                           return std::string(param.param.name);
                         });

// A proportional font and two texts in it whose widths differ by exactly one
// pixel (same height). Which faces exist depends on the machine; Wine always
// has its own Tahoma.
struct OnePixelApart {
  LogFontRecord font;
  std::u16string narrow;
  std::u16string wide;
};

std::optional<OnePixelApart> FindTextsOnePixelApart() {
  const std::u16string base = u"12:34:56";
  std::u16string tails;
  for (char16_t c = 0x21; c < 0x7F; ++c) tails += c;
  for (const char16_t* face : {u"ＭＳ Ｐゴシック", u"Tahoma", u"Arial", u"DejaVu Sans"})
    for (std::int32_t height = -20; height <= -12; ++height) {
      const LogFontRecord font = TestFont(height, face);
      for (char16_t a : tails)
        for (char16_t b : tails) {
          const std::u16string narrow = base + a, wide = base + b;
          const SIZE n = MeasureText(font, narrow), w = MeasureText(font, wide);
          if (w.cx == n.cx + 1 && w.cy == n.cy) return OnePixelApart{font, narrow, wide};
        }
    }
  return std::nullopt;
}

TEST_F(RendererTest, SameSizeTextTouchesNeitherWindowNorBackBuffer) {
  const HBITMAP buffer = renderer().backBuffer.get();
  const RECT before = window->ScreenRect();
  const int requests = window->resizeRequests();
  const int changes = window->sizeChanges();

  clockText = u"98:76:50";  // other digits, same width in this face
  ASSERT_EQ(MeasureText(settings.LOGFONT, clockText).cx, MeasureText(settings.LOGFONT, u"12:34:56").cx);
  Fit();
  // The window resized behind the renderer's back: the fit compares with
  // its own last size, not the window's, and leaves the window alone.
  SetWindowPos(window->handle(), nullptr, 0, 0, Width(before) + 5, Height(before), SWP_NOMOVE | SWP_NOZORDER);
  window->WaitForPostedRequests();
  Fit();

  EXPECT_EQ(window->resizeRequests(), requests);
  EXPECT_EQ(window->sizeChanges(), changes + 1);  // only the test's own resize
  EXPECT_EQ(renderer().backBuffer.get(), buffer);
  EXPECT_EQ(Width(window->ScreenRect()), Width(before) + 5);
}

TEST_F(RendererTest, OnePixelWiderTextGrowsWindowAndBufferAndKeepsTheCorner) {
  const std::optional<OnePixelApart> texts = FindTextsOnePixelApart();
  ASSERT_TRUE(texts) << "no two texts one pixel apart in any face tried";
  settings.LOGFONT = texts->font;
  RecreateFont(renderer(), settings.LOGFONT, StandardDpi);
  clockText = texts->narrow;
  Fit();
  const RECT before = window->ScreenRect();
  const HBITMAP buffer = renderer().backBuffer.get();
  const int requests = window->resizeRequests();
  const int changes = window->sizeChanges();

  clockText = texts->wide;
  Fit();

  const RECT after = window->ScreenRect();
  EXPECT_EQ(window->resizeRequests(), requests + 1);
  EXPECT_EQ(window->sizeChanges(), changes + 1);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(Width(after), Width(before) + 1);
  EXPECT_EQ(Height(after), Height(before));
  EXPECT_NE(renderer().backBuffer.get(), buffer);
  EXPECT_EQ(GetObjectType(buffer), 0u) << "the old back buffer is deleted";
  BITMAP bitmap{};
  ASSERT_TRUE(GetObjectW(renderer().backBuffer.get(), sizeof bitmap, &bitmap));
  EXPECT_EQ(bitmap.bmWidth, Width(after));
  EXPECT_EQ(bitmap.bmHeight, Height(after));
  EXPECT_EQ(GetCurrentObject(renderer().memoryDC.get(), OBJ_BITMAP), renderer().backBuffer.get());
}

TEST_F(RendererTest, GrownTextIsCutAtTheBufferUntilTheNextFit) {
  const RECT before = window->ScreenRect();
  clockText = u"12:34:56 78:90";
  const PixelImage cut = DrawAndCapture();
  EXPECT_EQ(cut.width(), Width(before));
  const PixelImage reference = ReferenceText(settings.LOGFONT, clockText, TestBackground, TestText);
  EXPECT_TRUE(cut == ExpectedFrame(Width(before), Height(before), reference, 3, 2, TestBackground));
  Fit();
  EXPECT_GT(Width(window->ScreenRect()), Width(before));
}

TEST_F(RendererTest, BusyRendererSkipsTheFrameWithItsDebuggerLine) {
  const PixelImage shown = DrawAndCapture();
  clockText = u"00:00:00";
  DebugOutputCapture output;
  std::atomic<bool> held{false}, release{false};
  // The lock is held until the frame is done, or for StuckThreadMs at most:
  // a frame that waited for the lock instead of skipping would otherwise
  // wait for ever.
  std::thread holder([&] {
    std::lock_guard<std::mutex> guard(renderer().drawLock);
    held.store(true);
    WaitForThread(1, [&] {
      return release.load();
    });
  });
  if (!WaitForThread(1, [&] {
        return held.load();
      }))
    EndRunOnStuckThread("the drawing lock was not taken");
  const DWORD start = GetTickCount();
  {
    WindowDC target(window->handle());
    DrawFrame(renderer(), target.get(), clockText, edge, settings);
  }
  const DWORD took = GetTickCount() - start;
  release.store(true);
  holder.join();

  EXPECT_EQ(output.Count(L"RENDER ERROR:ロック中\n"), 1);
  EXPECT_GE(took, 9u) << "a busy frame sleeps 10 ms";
  EXPECT_TRUE(SettledScreen() == shown) << "the window keeps its last frame";
  EXPECT_FALSE(DrawAndCapture() == shown) << "the next frame draws the new text";
}

TEST_F(RendererTest, FailedMeasurementChangesNothing) {
  const RECT before = window->ScreenRect();
  const RECT buffer = renderer().bufferRect;
  const int requests = window->resizeRequests();
  ReleaseRenderer(renderer());  // no memory DC: the measurement cannot succeed
  renderer().bufferRect = buffer;
  DebugOutputCapture output;
  clockText = u"a much longer text than before";
  Fit();
  EXPECT_EQ(output.Count(L"ERROR:文字列からウィンドウのサイズ計算に失敗\n"), 1);
  EXPECT_EQ(window->resizeRequests(), requests);
  EXPECT_EQ(renderer().bufferRect.right, buffer.right);
  EXPECT_EQ(Width(window->ScreenRect()), Width(before));
}

// ---- Frames that would change no pixel ------------------------------------------

TEST_F(RendererTest, AFrameOfTheTextAndEdgeShownDrawsNothing) {
  settings.B_FRAME = 1;
  const PixelImage first = DrawAndCapture();
  ASSERT_EQ(first.Count(Sentinel), 0u);
  PaintOver(*window, Sentinel);
  const std::size_t all = static_cast<std::size_t>(first.width() * first.height());
  EXPECT_EQ(DrawAndCapture().Count(Sentinel), all) << "the same text and edge again: nothing drawn";
  // Nor does the window's own paint message come into it: the frame did not
  // reach the window at all.
  EXPECT_EQ(DrawAndCapture().Count(Sentinel), all);
}

// After a frame that drew nothing, a change of anything a frame shows is
// drawn: the window then shows what a renderer that never drew before shows
// with the new inputs.
enum class Altered {
  TextColour,      // the settings dialog's text colour
  Background,      // its background colour
  Sunken,          // dragging starts
  EdgeOff,         // B_FRAME cleared
  EdgeOn,          // B_FRAME set
  Font,            // a font chosen, then the refit
  UnderlinedFont,  // the same font underlined: no refit
  Dpi,             // the window moved to a monitor at 144 DPI
  WiderText,       // a text that refits the window
  SameSizeText,    // other digits of the same width: no refit
  ShiftedText,     // a narrower text and a wider margin: the same size, the text moved
  SystemChange,    // the system's colours or settings changed
};

struct RedrawCase {
  const char* name;
  Altered change;
  std::uint8_t frameBefore;  // B_FRAME of the frames before the change
  // The window is painted over before the change: the frame after it must
  // draw every pixel. (A change of the text alone may leave what it does
  // not change as the window shows it.)
  bool wholeFrame;
  std::int32_t offsetX = 6;  // the margins
  std::int32_t offsetY = 4;
  bool dragging = false;  // the frames before the change show the sunken edge
};
void PrintTo(const RedrawCase& c, std::ostream* out) { *out << c.name; }

// Two texts in some face whose widths differ by exactly pixels (same height).
struct TextsApart {
  LogFontRecord font;
  std::u16string wide;
  std::u16string narrow;
};
std::optional<TextsApart> FindTextsApart(int pixels) {
  const std::u16string base = u"12:34:56";
  for (const char16_t* face : {u"Tahoma", u"ＭＳ Ｐゴシック", u"Arial", u"DejaVu Sans"})
    for (std::int32_t height = -20; height <= -12; ++height) {
      const LogFontRecord font = TestFont(height, face);
      for (char16_t a = 0x21; a < 0x7F; ++a)
        for (char16_t b = 0x21; b < 0x7F; ++b) {
          const std::u16string wide = base + a, narrow = base + b;
          const SIZE w = MeasureText(font, wide), n = MeasureText(font, narrow);
          if (w.cx == n.cx + pixels && w.cy == n.cy) return TextsApart{font, wide, narrow};
        }
    }
  return std::nullopt;
}

class RedrawTest : public RendererTest, public ::testing::WithParamInterface<RedrawCase> {
 protected:
  void Apply(Altered change) {
    switch (change) {
      case Altered::TextColour:
        settings.TX_COLOR = RGB(0x10, 0xE0, 0x60);
        SetRendererTextColor(renderer(), settings.TX_COLOR);
        break;
      case Altered::Background:
        settings.BG_COLOR = RGB(0x60, 0x10, 0x30);
        SetBackgroundBrush(renderer(), settings.BG_COLOR);
        break;
      case Altered::Sunken:
        edge = FrameEdge::Sunken;
        break;
      case Altered::EdgeOff:
        settings.B_FRAME = 0;
        break;
      case Altered::EdgeOn:
        settings.B_FRAME = 1;
        break;
      case Altered::Font:
        settings.LOGFONT = TestFont(-26, u"Tahoma");
        RecreateFont(renderer(), settings.LOGFONT, dpi);
        Fit();
        break;
      case Altered::UnderlinedFont:  // the same face and size, underlined
        settings.LOGFONT.lfUnderline = 1;
        RecreateFont(renderer(), settings.LOGFONT, dpi);
        Fit();
        break;
      case Altered::Dpi:
        dpi = 144;
        RecreateFont(renderer(), settings.LOGFONT, dpi);
        Fit();
        break;
      case Altered::WiderText:
        clockText = u"12:34:56 78";
        Fit();
        break;
      case Altered::SameSizeText:
        clockText = u"12:34:57";
        Fit();
        break;
      case Altered::ShiftedText:
        clockText = shifted.narrow;
        settings.N_OFFSET_X += 2;
        Fit();
        break;
      case Altered::SystemChange:
        ForgetShownFrame(renderer());
        break;
    }
  }

  // The frames before the change: their edge, margins and text.
  void PrepareFramesBefore(const RedrawCase& c) {
    settings.B_FRAME = c.frameBefore;
    settings.N_OFFSET_X = c.offsetX;
    settings.N_OFFSET_Y = c.offsetY;
    if (c.dragging) edge = FrameEdge::Sunken;
    Fit();
    if (c.change == Altered::ShiftedText) {
      const std::optional<TextsApart> texts = FindTextsApart(2);
      ASSERT_TRUE(texts) << "no two texts two pixels apart in any face tried";
      shifted = *texts;
      settings.LOGFONT = shifted.font;
      RecreateFont(renderer(), settings.LOGFONT, dpi);
      clockText = shifted.wide;
      Fit();
    }
  }

  int dpi = StandardDpi;
  TextsApart shifted{};
};

TEST_P(RedrawTest, AChangeAfterAnUndrawnFrameIsDrawn) {
  const RedrawCase& c = GetParam();
  PrepareFramesBefore(c);
  if (HasFatalFailure()) return;
  const PixelImage before = DrawAndCapture();
  const RECT fittedBefore = renderer().bufferRect;
  const ScreenPoint originBefore = renderer().textOrigin;
  // The same frame again draws nothing (AFrameOfTheTextAndEdgeShownDrawsNothing).
  EXPECT_TRUE(DrawAndCapture() == before);

  if (c.wholeFrame) PaintOver(*window, Sentinel);
  Apply(c.change);
  if (c.change == Altered::UnderlinedFont) {
    ASSERT_EQ(renderer().bufferRect.right, fittedBefore.right) << "the underlined font is as wide";
    ASSERT_EQ(renderer().bufferRect.bottom, fittedBefore.bottom) << "the underlined font is as high";
  }
  if (c.change == Altered::ShiftedText) {
    ASSERT_EQ(renderer().bufferRect.right, fittedBefore.right) << "the window keeps its size";
    ASSERT_EQ(renderer().textOrigin.x, originBefore.x + 1) << "the text moves one pixel right";
  }
  const PixelImage after = DrawAndCapture();
  const PixelImage expected = FreshFrame(settings, clockText, edge, dpi);
  // A change of the system's colours or settings that leaves the frame as
  // it was still draws it: the painted-over window shows that it did.
  if (c.change != Altered::SystemChange) {
    EXPECT_FALSE(expected == before) << "the change shows";
  }
  EXPECT_TRUE(after == expected) << KeepPictures(expected, after, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RedrawTest,
    ::testing::Values(RedrawCase{"text_colour", Altered::TextColour, 1, true},
                      RedrawCase{"background", Altered::Background, 1, true},
                      RedrawCase{"sunken_edge", Altered::Sunken, 1, true},
                      RedrawCase{"edge_off", Altered::EdgeOff, 1, true},
                      RedrawCase{"edge_on", Altered::EdgeOn, 0, true},
                      RedrawCase{"font", Altered::Font, 1, true},
                      RedrawCase{"underlined_font", Altered::UnderlinedFont, 1, true},
                      RedrawCase{"dpi", Altered::Dpi, 1, true},
                      RedrawCase{"wider_text", Altered::WiderText, 1, true},
                      RedrawCase{"same_size_text", Altered::SameSizeText, 1, false},
                      RedrawCase{"same_size_text_no_edge", Altered::SameSizeText, 0, false},
                      // The text reaches into the edge, which covers it there.
                      RedrawCase{"same_size_text_under_the_edge", Altered::SameSizeText, 1, false, -3, -2},
                      // A window no more than four pixels high: all edge.
                      RedrawCase{"same_size_text_all_edge", Altered::SameSizeText, 1, false, 6, -17},
                      RedrawCase{"same_size_text_sunken", Altered::SameSizeText, 1, false, 6, 4, true},
                      RedrawCase{"shifted_text", Altered::ShiftedText, 1, true},
                      RedrawCase{"system_change", Altered::SystemChange, 1, true}),
    [](const auto& param) {
      return std::string(param.param.name);
    });

// The tiles kept before a change show the cells as they were drawn then.
// After a change of anything else a frame shows, the cells that change are
// drawn anew, then copied from their new tiles: every frame shows what a
// fresh renderer draws.
class TilesAfterAChangeTest : public RedrawTest {
 protected:
  // The text with its eighth character, a digit of the seconds, changed.
  static std::u16string OtherSecond(std::u16string text) {
    text[7] = text[7] == u'6' ? u'7' : u'6';
    return text;
  }
  // Two frames of text and two of its other second: the cells of both
  // seconds are kept by the first two and copied by the last two.
  void DrawSecondsTwice(const std::u16string& text) {
    for (const std::u16string& frame : {text, OtherSecond(text), text, OtherSecond(text)}) {
      SCOPED_TRACE(::testing::Message() << "frame of " << std::string(frame.begin(), frame.end()));
      clockText = frame;
      const PixelImage shown = DrawAndCapture();
      const PixelImage expected = FreshFrame(settings, frame, edge, dpi, &text);
      ASSERT_TRUE(shown == expected) << KeepPictures(expected, shown, GetParam().name);
    }
  }
};

TEST_P(TilesAfterAChangeTest, CellsDrawnAfterTheChangeShowIt) {
  const RedrawCase& c = GetParam();
  PrepareFramesBefore(c);
  if (HasFatalFailure()) return;
  DrawSecondsTwice(clockText);
  if (HasFatalFailure()) return;
  const std::uint32_t copiedBefore = renderer().framesFromTiles;
  ASSERT_GT(copiedBefore, 0u) << "the cells of the seconds came from their tiles before the change";
  Apply(c.change);
  DrawSecondsTwice(clockText);
  if (HasFatalFailure()) return;
  EXPECT_GT(renderer().framesFromTiles, copiedBefore) << "and from their new tiles after it";
}

INSTANTIATE_TEST_SUITE_P(Changes, TilesAfterAChangeTest,
                         ::testing::Values(RedrawCase{"text_colour", Altered::TextColour, 0, false},
                                           RedrawCase{"background", Altered::Background, 1, false},
                                           RedrawCase{"sunken_edge", Altered::Sunken, 1, false},
                                           RedrawCase{"edge_off", Altered::EdgeOff, 1, false},
                                           RedrawCase{"edge_on", Altered::EdgeOn, 0, false},
                                           RedrawCase{"font", Altered::Font, 1, false},
                                           RedrawCase{"underlined_font", Altered::UnderlinedFont, 1, false},
                                           RedrawCase{"dpi", Altered::Dpi, 1, false},
                                           RedrawCase{"system_change", Altered::SystemChange, 1, false}),
                         [](const auto& param) {
                           return std::string(param.param.name);
                         });

// ---- Frames that redraw only the characters that changed ----------------------

// A clock text changing from frame to frame as a clock's does: at its first,
// its last and a middle character, at several at once, by a character more
// or less, and by weekdays of other widths, which move what follows them in
// a proportional font; then a few changes in the middle, twice over. small
// marks a change of a few cells that leaves the rest where it was: such a
// frame copies less than half of the window. fromTiles marks a change from
// and to texts that an earlier frame changed from and to: the cells it
// changes were drawn as text then, and are copied from their tiles now.
struct SequenceStep {
  const char16_t* text;
  bool small;
  bool fromTiles = false;
};
const SequenceStep TextSequence[] = {
    {u"Wed 12:34:56.789秒", false},   // the first frame draws it all
    {u"Wed 12:34:56.780秒", true},    // one before the last
    {u"Wed 12:34:56.780分", true},    // the last
    {u"Thu 12:34:56.780分", false},   // the first ones, of other widths
    {u"Thu 12:35:56.780分", true},    // one in the middle
    {u"Thu 13:35:57.781分", false},   // several apart
    {u"Thu 13:35:57.7810分", false},  // one more before the last
    {u"Thu 13:35:57.781分", false},   // and taken away again
    {u"Thu 13:35:57.781", true},      // the last taken away
    {u"Thu 13:35:57.781分秒", true},  // two more at the end
    {u"Fri 1:35:57.781分秒", false},  // one fewer near the start: all after it moves
    {u"Fri 1:35:57.111分秒", true},   // narrower digits at the end
    {u"iii 1:35:57.111分秒", false},  // the narrowest letters first
    {u"WWW 1:35:57.111分秒", false},  // the widest
    {u"Wed 12:34:56.111秒", false},   // back within the window's width
    // Two apart, then more, and all three again.
    {u"Wed 12:34:58.121秒", true},
    {u"Wed 12:34:59.131秒", true},
    {u"Wed 12:34:56.111秒", true},
    {u"Wed 12:34:58.121秒", true, true},
    {u"Wed 12:34:59.131秒", true, true},
    {u"Wed 12:34:56.111秒", true, true},
};

struct SequenceCase {
  const char* name;
  LogFontRecord font;
  std::uint8_t frame;  // B_FRAME
  int dpi;
  // The font has a character whose ink reaches two pixels or more past its
  // advance (FindOverhangingPair): the sequence then changes it too.
  bool overhangs;
};
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

LogFontRecord Italic(LogFontRecord font) {
  font.lfItalic = 1;
  return font;
}

// Two characters of one advance in font at dpi, the first of which has ink
// reaching at least two pixels past its advance (an italic f): a change from
// one to the other leaves its neighbours where they were, and must still
// erase that ink where it lies over them.
std::optional<std::u16string> FindOverhangingPair(const LogFontRecord& record, int dpi) {
  LOGFONTW font;
  const LogFontRecord scaled = FontAtDpi(record, dpi);
  std::memcpy(&font, &scaled, sizeof font);
  MemoryDC dc;
  dc.CreateCompatibleWith(nullptr);
  SelectedObject<HFONT> selected;
  selected.Replace(dc.get(), CreateFontIndirectW(&font));
  const auto abcOf = [&](char16_t unit) {
    ABC abc{};
    GetCharABCWidthsW(dc.get(), unit, unit, &abc);
    return abc;
  };
  const auto advance = [](const ABC& abc) {
    return abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
  };
  for (char16_t x = 0x21; x < 0x7F; ++x) {
    const ABC reaching = abcOf(x);
    if (std::max(-reaching.abcA, -reaching.abcC) < 2) continue;
    for (char16_t y = 0x21; y < 0x7F; ++y)
      if (y != x && advance(abcOf(y)) == advance(reaching)) return std::u16string{x, y};
  }
  return std::nullopt;
}

class TextSequenceTest : public RendererTest, public ::testing::WithParamInterface<SequenceCase> {
 protected:
  // Draws text as the next frame and holds it, and what it copied to the
  // window, to a fresh renderer's frame; small: it copies less than half of
  // the window; fromTiles: its changed cells come from their tiles.
  void DrawAndCompare(const std::u16string& text, bool small, const std::u16string& fitted,
                      bool fromTiles = false) {
    const SequenceCase& c = GetParam();
    clockText = text;
    SCOPED_TRACE(::testing::Message() << "frame of " << std::string(text.begin(), text.end()));
    const RECT area = renderer().bufferRect;
    // What the frame does not copy keeps the sentinel in the window.
    PaintOver(*window, Sentinel);
    WindowDC target(window->handle());
    const std::uint32_t tileFramesBefore = renderer().framesFromTiles;
    DrawFrame(renderer(), target.get(), clockText, edge, settings);
    if (fromTiles) {
      EXPECT_EQ(renderer().framesFromTiles, tileFramesBefore + 1)
          << "the changed cells come from their tiles";
    }
    const PixelImage buffer = CaptureDC(renderer().memoryDC.get(), 0, 0, area.right, area.bottom);
    const PixelImage shown = CaptureDC(target.get(), 0, 0, area.right, area.bottom);
    const PixelImage fresh = FreshFrame(settings, clockText, edge, c.dpi, &fitted);
    ASSERT_TRUE(buffer == fresh) << KeepPictures(fresh, buffer, c.name);
    // Every pixel copied is the fresh frame's.
    int copiedColumns = 0;
    for (int x = 0; x < shown.width(); ++x) {
      bool copied = false;
      for (int y = 0; y < shown.height(); ++y) {
        if (shown.at(x, y) == Sentinel) continue;
        copied = true;
        ASSERT_EQ(shown.at(x, y), fresh.at(x, y)) << "at " << x << ", " << y;
      }
      copiedColumns += copied ? 1 : 0;
    }
    if (small) {
      EXPECT_LT(copiedColumns, shown.width() / 2);
    }
  }
};

TEST_P(TextSequenceTest, EveryFrameShowsWhatAFreshRendererDrawsAndSmallChangesCopyLittle) {
  const SequenceCase& c = GetParam();
  settings.LOGFONT = c.font;
  settings.B_FRAME = c.frame;
  const std::u16string fitted = TextSequence[0].text;
  ReleaseRenderer(renderer());
  InitRendererOn(*window, settings, fitted, c.dpi);
  Settle();
  for (const SequenceStep& step : TextSequence) {
    DrawAndCompare(step.text, step.small, fitted, step.fromTiles);
    if (HasFatalFailure()) return;
  }
  if (!c.overhangs) return;
  const std::optional<std::u16string> pair = FindOverhangingPair(settings.LOGFONT, c.dpi);
  ASSERT_TRUE(pair) << "no character of this font reaches two pixels past its advance";
  const std::u16string before = u"Thu 13:35:57.781", after = u"分";
  // The first of these changes much of the text; the others one character.
  bool small = false;
  for (char16_t unit : {(*pair)[1], (*pair)[0], (*pair)[1]}) {
    DrawAndCompare(before + unit + after, small, fitted);
    if (HasFatalFailure()) return;
    small = true;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, TextSequenceTest,
    ::testing::Values(
        SequenceCase{"default_font", DefaultLogFont(), 1, StandardDpi, false},
        SequenceCase{"default_font_no_edge", DefaultLogFont(), 0, StandardDpi, false},
        SequenceCase{"default_font_144dpi", DefaultLogFont(), 1, 144, false},
        SequenceCase{"italic", Italic(TestFont()), 1, StandardDpi, false},
        SequenceCase{"italic_no_edge", Italic(TestFont()), 0, StandardDpi, false},
        SequenceCase{"italic_144dpi", Italic(TestFont()), 1, 144, false},
        SequenceCase{"proportional", TestFont(-20, u"Tahoma"), 1, StandardDpi, true},
        SequenceCase{"proportional_no_edge", TestFont(-20, u"Tahoma"), 0, StandardDpi, false},
        SequenceCase{"proportional_italic", Italic(TestFont(-20, u"Tahoma")), 1, StandardDpi, true},
        SequenceCase{"proportional_italic_144dpi", Italic(TestFont(-20, u"Tahoma")), 1, 144, true},
        SequenceCase{"oblique_no_edge", Italic(TestFont(-20, u"DejaVu Sans")), 0, StandardDpi, true},
        // An upright face whose J reaches past its advance at this scale.
        SequenceCase{"upright_overhang_144dpi_no_edge", TestFont(-20, u"DejaVu Sans"), 0, 144, true}),
    [](const auto& param) {
      return std::string(param.param.name);
    });

// What the window showed after one frame of the drawing thread.
struct FrameSeen {
  int index;            // order in which frames started
  bool skipped;         // the renderer was busy: nothing was drawn
  bool uniform;         // one background colour and one text colour, nothing else
  COLORREF background;  // the background where every drawn frame draws
  COLORREF text;        // the one other colour, or the background when none
};

// The window after a frame: a frame that draws at all repaints the probe
// (background there, at least in its top row, which lies in the margin
// above the text), which was painted with the sentinel before the frame. The
// rest of the window may still show what earlier frames left, where this one
// redrew only the columns that changed; all of it must be of one background
// and one text colour.
FrameSeen Inspect(int index, const PixelImage& image, const RECT& probe) {
  const COLORREF probed = image.at(probe.left, probe.top);
  FrameSeen seen{index, false, true, probed, probed};
  if (probed == Sentinel) {
    seen.skipped = true;
    return seen;
  }
  bool textSeen = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const COLORREF pixel = image.at(x, y);
      if (pixel == seen.background) continue;
      if (!textSeen) {
        seen.text = pixel;
        textSeen = true;
      } else if (pixel != seen.text) {
        seen.uniform = false;
      }
    }
  return seen;
}

TEST_F(RendererTest, ColourChangeFromAnotherThreadNeverShowsHalfAFrame) {
  const RECT area = renderer().bufferRect;
  std::atomic<int> started{0}, finished{0};
  std::atomic<bool> stop{false};
  std::vector<FrameSeen> frames;
  frames.reserve(50000);
  // The text alternates between two of one width that differ in their last
  // character only, so that every frame has something to draw and only a
  // busy renderer skips one. A frame after a colour change draws in full;
  // the others may redraw only the last character's columns, which is why
  // those columns, the whole window's height, are the probe: any frame that
  // draws covers them.
  const std::u16string frameTexts[2] = {clockText, u"12:34:57"};
  const std::u16string common = clockText.substr(0, clockText.size() - 1);
  ASSERT_EQ(common, frameTexts[1].substr(0, frameTexts[1].size() - 1));
  const LONG textWidth = MeasureText(settings.LOGFONT, frameTexts[0]).cx;
  ASSERT_EQ(textWidth, MeasureText(settings.LOGFONT, frameTexts[1]).cx);
  const LONG lastCell = renderer().textOrigin.x + MeasureText(settings.LOGFONT, common).cx;
  const RECT probe{lastCell, 0, renderer().textOrigin.x + textWidth, area.bottom};
  ASSERT_LT(probe.left, probe.right);
  ASSERT_GE(probe.left, 0);
  ASSERT_LE(probe.right, area.right);
  // No frame edge: a frame that redraws the last character's columns redraws
  // them from the top row down.
  ASSERT_EQ(settings.B_FRAME, 0);
  ASSERT_GT(renderer().textOrigin.y, 0) << "the probe's top row lies in the margin above the text";
  // The render thread's part: frame after frame into the window, each read
  // back from the window's device context before the next one starts. The
  // probe is painted with the sentinel first, so a skipped frame shows.
  std::thread render([&] {
    WindowDC target(window->handle());
    HBRUSH sentinel = CreateSolidBrush(Sentinel);
    while (!stop.load()) {
      FillRect(target.get(), &probe, sentinel);
      const int index = started.fetch_add(1);
      DrawFrame(renderer(), target.get(), frameTexts[index % 2], edge, settings);
      frames.push_back(Inspect(index, CaptureDC(target.get(), 0, 0, area.right, area.bottom), probe));
      finished.fetch_add(1);
    }
    DeleteObject(sentinel);
  });

  // The settings dialog's part: many changes, each a brush and then a text
  // colour, as the dialog makes them.
  struct Change {
    COLORREF background;
    COLORREF text;
    int framesDoneBefore;  // frames finished before the change began
    int firstFrameAfter;   // index of the first frame that started after it
  };
  const COLORREF backgrounds[2] = {RGB(0x10, 0x20, 0x30), RGB(0x30, 0x20, 0x10)};
  const COLORREF texts[2] = {RGB(0xE0, 0xE0, 0x40), RGB(0x40, 0xE0, 0xE0)};
  std::vector<Change> changes;
  for (int i = 0; i < 80; ++i) {
    // Two frames since the last change: the first of them has finished.
    const int wanted = changes.empty() ? 2 : changes.back().firstFrameAfter + 2;
    if (!WaitForThread(0, [&] {
          return started.load() >= wanted;
        }))
      EndRunOnStuckThread("the drawing thread did not start its next frames");
    Change change{backgrounds[i % 2], texts[i % 2], finished.load(), 0};
    SetBackgroundBrush(renderer(), change.background);
    SetRendererTextColor(renderer(), change.text);
    change.firstFrameAfter = started.load();
    changes.push_back(change);
  }
  if (!WaitForThread(1, [&] {
        return started.load() >= changes.back().firstFrameAfter + 3;
      }))
    EndRunOnStuckThread("the drawing thread did not start its next frames");
  stop.store(true);
  render.join();

  int drawn = 0, exact = 0;
  std::size_t inForce = 0;  // the last change that had ended when the frame started
  for (const FrameSeen& frame : frames) {
    if (frame.skipped) continue;
    ++drawn;
    EXPECT_TRUE(frame.uniform) << "frame " << frame.index << " mixes colours";
    while (inForce + 1 < changes.size() && changes[inForce + 1].firstFrameAfter <= frame.index) ++inForce;
    if (frame.index < changes[0].firstFrameAfter) continue;  // drawn around the first change
    const Change& now = changes[inForce];
    const bool overlapsNext =
        inForce + 1 < changes.size() && frame.index >= changes[inForce + 1].framesDoneBefore;
    if (!overlapsNext) {
      ++exact;
      EXPECT_EQ(frame.background, now.background) << "frame " << frame.index;
      EXPECT_EQ(frame.text, now.text) << "frame " << frame.index;
      continue;
    }
    // Drawn while the next change was being made: the old or the new colour,
    // each whole (the brush and the text colour change separately).
    const Change& next = changes[inForce + 1];
    EXPECT_TRUE(frame.background == now.background || frame.background == next.background) << frame.index;
    EXPECT_TRUE(frame.text == now.text || frame.text == next.text) << frame.index;
  }
  // The first frame after each change was drawn, and shows that change.
  for (const Change& change : changes) {
    const FrameSeen& frame = frames[static_cast<std::size_t>(change.firstFrameAfter)];
    ASSERT_EQ(frame.index, change.firstFrameAfter);
    EXPECT_FALSE(frame.skipped) << "frame " << frame.index;
    EXPECT_EQ(frame.background, change.background) << "frame " << frame.index;
    EXPECT_EQ(frame.text, change.text) << "frame " << frame.index;
  }
  EXPECT_GE(exact, static_cast<int>(changes.size()));
  std::printf("colour change: %d frames drawn (%d between changes), %d skipped while the renderer was busy\n",
              drawn, exact, static_cast<int>(frames.size()) - drawn);
}

TEST_F(RendererTest, HoldsNoMoreGdiObjectsAfterReleaseAndAThousandChanges) {
  std::printf("GDI objects counted by %s\n",
              GdiCountIsHandleScan() ? "scanning the handle table (GetGuiResources answers 0 here), "
                                       "without the window manager's window DCs, regions and window surfaces"
                                     : "GetGuiResources(GR_GDIOBJECTS)");
  const HBRUSH firstBrush = renderer().backgroundBrush.previous();
  const HFONT firstFont = renderer().rendererFont.previous();
  const HBITMAP firstBitmap = renderer().backBuffer.previous();
  const std::u16string digits = u"1234567890123456789";
  const auto change = [&](int i) {
    clockText = digits.substr(0, static_cast<std::size_t>(1 + i % 18));  // a new size every time
    RecreateFont(renderer(), TestFont(i % 2 ? -13 : -20), StandardDpi);
    FitRendererOn(*window, clockText, settings);
    SetBackgroundBrush(renderer(), i % 2 ? TestBackground : RGB(1, 2, 3));
    SetRendererTextColor(renderer(), i % 2 ? TestText : RGB(4, 5, 6));
    WindowDC target(window->handle());
    DrawFrame(renderer(), target.get(), clockText, edge, settings);
  };
  const auto settle = [&] {
    window->WaitForPostedRequests();
    UpdateWindow(window->handle());
  };
  // The system makes some objects once, on first use (the window's cached
  // device contexts and their regions): a warm-up round makes them before
  // the count.
  for (int i = 0; i < 20; ++i) change(i);
  ReleaseRenderer(renderer());
  settle();
  const GdiObjects before = CountGdiObjects();
  // The count sees objects at all (else before and after would agree at 0).
  EXPECT_GT(before.total, 0u) << before.Describe();

  InitRendererOn(*window, settings, clockText, StandardDpi);
  for (int i = 0; i < 1000; ++i) change(i);
  // The displaced objects kept are still a memory DC's own first ones (the
  // system's stock objects, the same for every new memory DC), never one of
  // the renderer's deleted objects.
  EXPECT_EQ(renderer().backgroundBrush.previous(), firstBrush);
  EXPECT_EQ(renderer().rendererFont.previous(), firstFont);
  EXPECT_EQ(renderer().backBuffer.previous(), firstBitmap);
  EXPECT_EQ(GetCurrentObject(renderer().memoryDC.get(), OBJ_BRUSH), renderer().backgroundBrush.get());
  EXPECT_EQ(GetCurrentObject(renderer().memoryDC.get(), OBJ_FONT), renderer().rendererFont.get());
  EXPECT_EQ(GetCurrentObject(renderer().memoryDC.get(), OBJ_BITMAP), renderer().backBuffer.get());
  // ...and it sees the renderer's own four: memory DC, brush, font and back buffer.
  const GdiObjects held = CountGdiObjects();
  EXPECT_GE(held.total, before.total + 4) << "before: " << before.Describe() << "; held: " << held.Describe();
  ReleaseRenderer(renderer());
  settle();

  const GdiObjects after = CountGdiObjects();
  EXPECT_TRUE(after == before) << "before: " << before.Describe() << "; after: " << after.Describe();
  EXPECT_EQ(renderer().memoryDC.get(), nullptr);
  EXPECT_EQ(renderer().backBuffer.get(), nullptr);
  EXPECT_EQ(renderer().backgroundBrush.get(), nullptr);
  EXPECT_EQ(renderer().rendererFont.get(), nullptr);
  EXPECT_EQ(renderer().bufferRect.right, 0);
}

}  // namespace
