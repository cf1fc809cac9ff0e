#pragma once
// The 32-bit colour of the stored window settings: 0x00BBGGRR for an RGB colour (red in the
// low byte), or a colour of the desktop scheme when the top bit is set (0x80000000 plus the
// scheme colour's index). Scheme colours are resolved through the application palette.

#include <QColor>
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clBtnShadow = 0x80000010;
constexpr TColor clBtnHighlight = 0x80000014;

constexpr bool isSystemColor(TColor c) { return (c & 0x80000000u) != 0; }

// An RGB colour in the stored encoding.
constexpr TColor rgbColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The colour as it is drawn now: a scheme colour takes the palette's current value.
QColor toQColor(TColor c);
