#pragma once
// TRQV_progressbar: a progress bar with a bar colour and a background colour of its own.
//
// The control paints every pixel itself: the whole client area in `Color1_1`, then the bar from
// the left edge in the colour `ElementColor1` had when it was last assigned (a scheme colour is
// resolved at that moment, as the bar colour is handed over as RGB). No frame and no text.
// `Smooth` draws one continuous bar; otherwise the bar is made of blocks with gaps between them.

#include "TColor.h"

#include <QColor>
#include <QProgressBar>

class TRQV_progressbar : public QProgressBar {
  Q_OBJECT

public:
  // Range 0 to 100, position 0, blocks; bar `clHighlight`, background `clBtnFace`.
  explicit TRQV_progressbar(QWidget *parent = nullptr);

  TColor ElementColor1() const { return m_elementColor1; }
  // Resolves the colour to RGB and applies it to the bar, on every assignment, equal or not.
  void setElementColor1(TColor value);

  TColor Color1_1() const { return m_color1_1; }
  // Stores the background colour and repaints the control with it.
  void setColor1_1(TColor value);

  bool Smooth() const { return m_smooth; }
  void setSmooth(bool value);

signals:
  // Emitted each time a bar colour is applied, with the RGB value the bar now uses.
  void barColorApplied(const QColor &rgb);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  int barLength() const;

  TColor m_elementColor1 = clHighlight;
  TColor m_color1_1 = clBtnFace;
  QColor m_barRgb;
  bool m_smooth = false;
};
