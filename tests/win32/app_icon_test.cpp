// Icon 135 at the size each place needs, in this process (whose module holds
// the program's resources) at the display scale of the prefix the test runs
// in (QUENMO_TEST_DPI names it): the system's icon sizes at each DPI, the
// resource's image of each size, the icon the notification area gets (which
// no other process can read back from the shell), and a window class
// registered with the icon, which keeps its icons only when it is registered.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/app_icon_win.h"
#include "app/shell_state_win.h"
#include "base/scoped_handles_win.h"
#include "gdi_objects.h"
#include "res/app_icon_image_win.h"
#include "screen/window_dpi_win.h"
#include "test_scale.h"

namespace {

// The system's icon sizes at each scale: 32 and 16 pixels at 96 DPI, scaled.
struct IconSizes {
  int dpi;
  int largeIcon;
  int smallIcon;
};
constexpr IconSizes Scales[] = {{96, 32, 16}, {120, 40, 20}, {144, 48, 24}, {192, 64, 32}};
void PrintTo(const IconSizes& row, std::ostream* out) { *out << row.dpi << " DPI"; }

IconSizes AtTestDpi() {
  for (const IconSizes& row : Scales)
    if (row.dpi == TestDpi()) return row;
  ADD_FAILURE() << "no icon sizes for " << TestDpi() << " DPI";
  return Scales[0];
}

// The size of an icon held for the length of a check.
std::optional<SIZE> SizeOf(HICON icon) {
  OwnedObject<HICON> held;
  held.Replace(icon);
  return IconImageSize(held.get());
}

class IconPixels : public testing::TestWithParam<IconSizes> {};

TEST_P(IconPixels, AreTheSystemsIconSizesAtTheDpi) {
  EXPECT_EQ(IconPixelsAtDpi(SM_CXICON, GetParam().dpi), GetParam().largeIcon);
  EXPECT_EQ(IconPixelsAtDpi(SM_CXSMICON, GetParam().dpi), GetParam().smallIcon);
}

INSTANTIATE_TEST_SUITE_P(Scales, IconPixels, testing::ValuesIn(Scales),
                         [](const testing::TestParamInfo<IconSizes>& row) {
                           return "dpi" + std::to_string(row.param.dpi);
                         });

class AppIcon : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ScreenLogPixels(), TestDpi()) << "the prefix's LogPixels";
    appInstance = GetModuleHandleW(nullptr);
  }
};

// Each size comes from the resource's own image: a load at that size gives
// an icon of exactly that size.
TEST_F(AppIcon, LoadsAtEachSizeTheResourceHolds) {
  for (const int pixels : {16, 20, 24, 32, 40, 48, 64, 256}) {
    const std::optional<SIZE> size = SizeOf(LoadAppIcon(appInstance, pixels));
    ASSERT_TRUE(size.has_value()) << pixels << " pixels: no icon";
    EXPECT_EQ(size->cx, pixels);
    EXPECT_EQ(size->cy, pixels);
  }
}

TEST_F(AppIcon, TheTrayIconHasTheSmallIconSizeOfTheScale) {
  const std::optional<SIZE> size = SizeOf(LoadTrayIcon());
  ASSERT_TRUE(size.has_value()) << "no tray icon";
  EXPECT_EQ(size->cx, AtTestDpi().smallIcon);
  EXPECT_EQ(size->cy, AtTestDpi().smallIcon);
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// The class has the large and the small icon of the scale; a second
// registration of the same class is refused and leaves the icons that the
// first one holds alone.
TEST_F(AppIcon, AClassIsRegisteredWithTheIconsOfTheScale) {
  constexpr wchar_t ClassName[] = L"QuenmoTestIconClass";
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = PlainWindowProc;
  windowClass.hInstance = appInstance;
  windowClass.lpszClassName = ClassName;
  ClassIcons held;
  ASSERT_TRUE(RegisterClassWithAppIcon(windowClass, held, true));
  WNDCLASSEXW registered{};
  registered.cbSize = sizeof registered;
  ASSERT_TRUE(GetClassInfoExW(appInstance, ClassName, &registered));
  EXPECT_EQ(registered.hIcon, held.icon.get());
  EXPECT_EQ(registered.hIconSm, held.smallIcon.get());
  const std::optional<SIZE> icon = IconImageSize(held.icon.get());
  const std::optional<SIZE> smallIcon = IconImageSize(held.smallIcon.get());
  ASSERT_TRUE(icon.has_value());
  ASSERT_TRUE(smallIcon.has_value());
  EXPECT_EQ(icon->cx, AtTestDpi().largeIcon);
  EXPECT_EQ(icon->cy, AtTestDpi().largeIcon);
  EXPECT_EQ(smallIcon->cx, AtTestDpi().smallIcon);
  EXPECT_EQ(smallIcon->cy, AtTestDpi().smallIcon);

  const HICON first = held.icon.get();
  EXPECT_FALSE(RegisterClassWithAppIcon(windowClass, held, true)) << "the class was registered twice";
  EXPECT_EQ(held.icon.get(), first);
  EXPECT_TRUE(IconImageSize(first).has_value()) << "the registered class's icon was destroyed";
  EXPECT_TRUE(UnregisterClassW(ClassName, appInstance));
}

}  // namespace
