#pragma once
// The busy popup's custom-drawn progress bar. In percentage mode it fills from the left with a
// gradient and prints the percentage; in indeterminate mode (newer family) a block half the
// bar long runs from left to right, one step per SetPos. The transfers that drive it block the
// user-interface thread, so a change must be painted without the event loop: a bar on its own
// repaints at once; a bar inside the busy popup hands the change to the popup, which paints
// at a bounded rate.
#include <QColor>
#include <QWidget>
#include <functional>

namespace VELMO_NS {

class CProgressBarWnd : public QWidget {
 public:
  enum { kPercentage = 0, kIndeterminate = 1 };

  explicit CProgressBarWnd(QWidget* parent = nullptr);

  // Stores both bounds and sets the position to the lower one.
  void SetRange(int lower, int upper);
  // Percentage mode: the position, clamped; indeterminate mode: one step of the animation.
  void SetPos(int pos);
  // 1 indeterminate, any other value percentage.
  void SetMode(int mode);
  // Moves the position straight to a value without painting (a change of mode resets it).
  void ResetPos(int pos) { mPos = pos; }

  int GetMode() const { return mMode; }
  int GetPos() const { return mPos; }
  int GetLower() const { return mLower; }
  int GetUpper() const { return mUpper; }
  bool ShowsPercentage() const { return mShowPercentage != 0; }
  // Paint passes so far (tests check that the bar painted while the thread was blocked).
  unsigned PaintCount() const { return mPaintCount; }
  // Called instead of an immediate repaint when what the bar shows changed.
  void SetChangeHandler(std::function<void()> handler) { mOnChange = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintPercentage(class QPainter& p, int w, int h);
  void PaintIndeterminate(class QPainter& p, int w, int h);
  void PaintBlock(class QPainter& p, double a, double b, int h);
  void Changed();

  int mMode = kPercentage;
  int mPos = 0;
  int mLower = 0;
  int mUpper = 100;
  QColor mBackground;
  QColor mTextColour = Qt::black;
  int mShowPercentage = 1;
  unsigned mPaintCount = 0;
  std::function<void()> mOnChange;
};

}  // namespace VELMO_NS
