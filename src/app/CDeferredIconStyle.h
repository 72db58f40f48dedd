#pragma once
// The application's style, with the pictures of the overflow buttons of the menu bar and the
// toolbars fetched from the underlying style only when one is first drawn or measured. The
// style reads those pictures from image files, and the first image file a process reads makes
// it load every image-format plug-in: a window whose bars fit never needs the pictures, so
// start-up no longer pays for that.
//
// Over the toolkit's own "fusion" style it also draws the main window's top toolbar itself, to
// the same pixels: that style draws the bar's three edge lines with a pen, whose pixels the
// toolkit's painter blends in batches that it hands to a pool of worker threads, so that the
// window's first paint started eight threads and waited for them to draw the lines. Filled as
// one-pixel rectangles, the lines are drawn on the window's thread at once.
//
// Every other request goes to the underlying style as is.
#include <QProxyStyle>

class CDeferredIconStyle : public QProxyStyle {
 public:
  explicit CDeferredIconStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;

  // Wraps the application's style (the one chosen by the command line, the environment or the
  // desktop) in this one; the wrapped style lives on inside it.
  static void Install();
};
