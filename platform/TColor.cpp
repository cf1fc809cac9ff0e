#include "TColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Scheme colours that the palette has a role for; the rest fall back to the classic scheme.
QColor schemeColor(unsigned index) {
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
  case 5: return pal.color(QPalette::Base);              // window (the inside of edit controls)
  case 8: return pal.color(QPalette::Text);              // window text
  case 13: return pal.color(QPalette::Highlight);        // highlight
  case 15: return pal.color(QPalette::Button);           // button face
  case 16: return pal.color(QPalette::Dark);             // button shadow
  case 20: return pal.color(QPalette::Light);            // button highlight
  default: return QColor(192, 192, 192);
  }
}

} // namespace

QColor toQColor(TColor c) {
  if (isSystemColor(c)) return schemeColor(c & 0xFFu);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}
