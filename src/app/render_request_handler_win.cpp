#include "app/render_request_handler_win.h"

#include <cstddef>

#include "base/window_messages_win.h"
#include "render/bounded_text_win.h"
#include "render/renderer_win.h"
#include "res/user_texts_win.h"
#include "screen/window_placement_win.h"

namespace {

inline constexpr std::size_t RateTextUnits = 64;  // terminator included

bool Take(std::atomic<bool>& request) { return request.exchange(false, std::memory_order_acq_rel); }

void ResizeIfAsked(Renderer& renderer, RenderRequests& requests, HWND window) {
  if (!Take(requests.resize)) return;
  const PixelSize size = LastFitSize(renderer);
  // HWND_TOP without SWP_NOZORDER: the window also goes to the top of its band.
  SetWindowPos(window, HWND_TOP, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOACTIVATE);
  // The frame that asked for the resize drew into the window at its old
  // size; the part just added shows the back buffer at once.
  PresentBackBuffer(renderer, window);
}

// A resize asked for before the pull comes first, whichever of their
// messages arrives first, so the pull sees the new size.
void KeepOnScreenIfAsked(Renderer& renderer, RenderRequests& requests, HWND window) {
  ResizeIfAsked(renderer, requests, window);
  if (Take(requests.keepOnScreen)) KeepWindowOnScreen(window);
}

void KeepInSightIfAsked(Renderer& renderer, RenderRequests& requests, HWND window) {
  ResizeIfAsked(renderer, requests, window);
  if (Take(requests.keepInSight)) KeepWindowInSight(window);
}

void ShowRateIfAsked(RenderRequests& requests, HWND window, HWND label) {
  if (!Take(requests.showRate)) return;
  // A double: "%2.02f" takes one.
  const double fps = requests.measuredFps.load(std::memory_order_relaxed);
  SetWindowTextF(window, RateTextUnits, UserTextW(TextId::TitleWithRate), UserTextW(TextId::AppTitle), fps);
  // A label whose dialog has closed meanwhile is no window any more: the call
  // then fails without effect.
  if (label != nullptr) SetWindowTextF(label, RateTextUnits, UserTextW(TextId::RateLabel), fps);
}

}  // namespace

RenderRequests renderRequests;

bool HandleRenderRequest(Renderer& renderer, RenderRequests& requests, HWND window, UINT message,
                         HWND rateLabel) {
  switch (message) {
    case WM_RENDER_RESIZE:
      ResizeIfAsked(renderer, requests, window);
      return true;
    case WM_RENDER_KEEP_ON_SCREEN:
      KeepOnScreenIfAsked(renderer, requests, window);
      return true;
    case WM_RENDER_KEEP_IN_SIGHT:
      KeepInSightIfAsked(renderer, requests, window);
      return true;
    case WM_RENDER_SHOW_RATE:
      ShowRateIfAsked(requests, window, rateLabel);
      return true;
    default:
      return false;
  }
}
