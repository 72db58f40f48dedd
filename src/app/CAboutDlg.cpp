#include "app/CAboutDlg.h"

#include <QPainter>
#include <QScreen>

#include "platform/ResourceModule.h"

int& CAboutDlg::FadeAlpha() {
  static int alpha = 70;
  return alpha;
}

QString CAboutDlg::VersionText() { return "Velmo : v2.53"; }
QString CAboutDlg::DateText() { return "22-Aug-2002"; }
QString CAboutDlg::ExtraText() { return "for Linux"; }

CAboutDlg::CAboutDlg(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("AboutDlg");
  setAttribute(Qt::WA_OpaquePaintEvent);  // the fade draws over what was there
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  mShown = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  mShown.fill(Qt::black);
  // Centred over the owner, or on the screen without one.
  const QRect area = owner && owner->isVisible()
                         ? owner->frameGeometry()
                         : (screen() ? screen()->availableGeometry() : QRect(0, 0, kWidth, kHeight));
  move(area.center() - QPoint(kWidth / 2, kHeight / 2));
  mTimer.setInterval(kTickMs);
  connect(&mTimer, &QTimer::timeout, this, &CAboutDlg::Tick);
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DrawPicture() {
  // The built-in picture carries the three texts already, drawn when the program was built: the
  // splash, shown at every start, costs no font here.
  const velmo::ResourceModule* own = velmo::BuiltinModule("Velmo");
  const QImage picture = own ? own->Image(kPictureId) : QImage();
  mPicture = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  mPicture.fill(QColor(24, 26, 30));
  QPainter p(&mPicture);
  if (!picture.isNull()) {
    p.drawImage(0, 0, picture);
    return;
  }
  // Without its picture the box still says what it is, in the font the windows use already.
  p.fillRect(QRect(0, 138, kWidth, kHeight - 138), QColor(222, 226, 232));
  p.setPen(Qt::black);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  p.drawText(QRect(QPoint(8, 142), QPoint(259, 157)), flags, VersionText());
  p.drawText(QRect(QPoint(8, 158), QPoint(259, 173)), flags, DateText());
  p.drawText(QRect(QPoint(86, 158), QPoint(337, 173)), flags, ExtraText());
}

void CAboutDlg::StartFade() {
  mStep = 0;
  mTimer.start();
}

void CAboutDlg::Tick() {
  int& alpha = FadeAlpha();
  if (alpha > 100) {
    alpha = 70;
    mStep = 0;
    mTimer.stop();
    return;
  }
  mStep += 10;
  alpha += mStep / 100;
  if (mPicture.isNull()) DrawPicture();  // made when first needed: it is not cheap
  QPainter p(&mShown);
  p.setOpacity(alpha / 255.0);
  p.drawImage(0, 0, mPicture);
  p.end();
  update();
}

void CAboutDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, mShown);
}
