#pragma once

// Title of both windows, caption of every message box, tip of the tray icon
// and prefix of the title that carries the frame rate.
inline constexpr char16_t AppTitle[] = u"Quenmo - ver 2025.09 GDI";
