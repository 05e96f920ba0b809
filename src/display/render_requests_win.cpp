#include "display/render_requests_win.h"

#include <bit>
#include <cstdint>

#include "display/bounded_text_win.h"
#include "display/renderer_win.h"
#include "display/window_placement_win.h"
#include "res/app_title.h"
#include "window_messages_win.h"

namespace {

inline constexpr std::size_t RateTextUnits = 64;  // terminator included

// Sizes travel as the 32 bits of a signed int in either message parameter.
WPARAM SizeAsWParam(int size) { return static_cast<WPARAM>(static_cast<std::uint32_t>(size)); }
int SizeFromWParam(WPARAM value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

void ShowRateTexts(HWND window, float measuredFps, HWND label) {
  const double fps = measuredFps;  // "%2.02f" takes a double
  SetWindowTextF(window, RateTextUnits, L"%s - %2.02f fps", AsWide(AppTitle), fps);
  // A label whose dialog has closed meanwhile is no window any more: the call
  // then fails without effect.
  if (label != nullptr) SetWindowTextF(label, RateTextUnits, L"現在[%2.02f fps]", fps);
}

}  // namespace

void PostResize(HWND window, int width, int height) {
  PostMessageW(window, WM_RENDER_RESIZE, SizeAsWParam(width), static_cast<LPARAM>(height));
}

void PostKeepOnScreen(HWND window) { PostMessageW(window, WM_RENDER_KEEP_ON_SCREEN, 0, 0); }

void PostRateTexts(HWND window, float measuredFps, HWND label) {
  PostMessageW(window, WM_RENDER_SHOW_RATE, static_cast<WPARAM>(std::bit_cast<std::uint32_t>(measuredFps)),
               reinterpret_cast<LPARAM>(label));
}

bool HandleRenderRequest(Renderer& renderer, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RENDER_RESIZE:
      // HWND_TOP without SWP_NOZORDER: the window also goes to the top of its band.
      SetWindowPos(window, HWND_TOP, 0, 0, SizeFromWParam(wParam), static_cast<int>(lParam),
                   SWP_NOMOVE | SWP_NOACTIVATE);
      // The frame that asked for the resize drew into the window at its old
      // size; the part just added shows the back buffer at once.
      PresentBackBuffer(renderer, window);
      return true;
    case WM_RENDER_KEEP_ON_SCREEN:
      KeepWindowOnScreen(window);
      return true;
    case WM_RENDER_SHOW_RATE:
      ShowRateTexts(window, std::bit_cast<float>(static_cast<std::uint32_t>(wParam)),
                    reinterpret_cast<HWND>(lParam));
      return true;
    default:
      return false;
  }
}
