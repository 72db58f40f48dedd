#pragma once
// The About box, also shown as the start-up splash: a borderless picture with the program's
// version texts that fades in, every 80 ms tick laying the picture over what the ticks before
// drew with a slowly rising opacity. The fade's opacity is kept for the whole run: a box
// closed during its fade leaves it where it stood, and the next showing goes on from there.
#include <QImage>
#include <QTimer>
#include <QWidget>

class CAboutDlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 254;
  static constexpr int kHeight = 178;
  static constexpr int kTickMs = 80;
  // The picture, with the three texts drawn in, in the program's built-in module.
  static constexpr int kPictureId = 206;

  explicit CAboutDlg(QWidget* owner = nullptr);
  ~CAboutDlg() override;

  // Starts the fade (step 0, a tick every 80 ms).
  void StartFade();
  bool Fading() const { return mTimer.isActive(); }
  // One tick of the fade.
  void Tick();
  int Step() const { return mStep; }
  // The picture with its texts (made at the first tick), and what the window shows.
  const QImage& Picture() const { return mPicture; }
  const QImage& Shown() const { return mShown; }

  // The fade opacity (out of 255) of the run; 70 at start.
  static int& FadeAlpha();
  // The three texts the picture shows.
  static QString VersionText();
  static QString DateText();
  static QString ExtraText();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void DrawPicture();

  int mStep = 0;
  QImage mPicture;
  QImage mShown;
  QTimer mTimer;
};
