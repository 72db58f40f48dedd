#include "CAboutDlg.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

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
  mPicture = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&mPicture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0.0, QColor(24, 40, 72));
  sky.setColorAt(0.75, QColor(70, 110, 160));
  sky.setColorAt(1.0, QColor(210, 215, 225));
  p.fillRect(mPicture.rect(), sky);
  // A sampled wave across the middle.
  QPainterPath wave;
  for (int x = 0; x <= kWidth; ++x) {
    const double t = x / double(kWidth);
    const double y = 78 + 30 * std::sin(t * 18.0) * std::exp(-2.2 * t) * std::cos(t * 3.0);
    if (x == 0) wave.moveTo(x, y);
    else wave.lineTo(x, y);
  }
  p.setPen(QPen(QColor(150, 220, 255), 2));
  p.drawPath(wave);
  QFont title("DejaVu Sans", 30, QFont::Bold);
  p.setFont(title);
  p.setPen(QColor(245, 245, 250));
  p.drawText(QRect(0, 14, kWidth, 50), Qt::AlignHCenter | Qt::AlignVCenter, "Velmo");
  p.fillRect(QRect(0, 138, kWidth, kHeight - 138), QColor(222, 226, 232));

  // The dialog font's size: the date must fit the 78 pixels before the third text starts.
  QFont font("Arial");
  font.setPixelSize(12);
  p.setFont(font);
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
