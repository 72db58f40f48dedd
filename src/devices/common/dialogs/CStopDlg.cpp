/*
 * Shows a small red popup at the pointer that holds the mouse until it is dismissed. The button
 * and a mouse press both end in done, which gives the mouse back.
 */
#include "devices/common/dialogs/CStopDlg.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

namespace VELMO_NS {

CStopDlg::CStopDlg(QWidget* parent) : CItemDialog(parent, false) {
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 0, 0));
  setPalette(pal);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* stop = new QPushButton(QStringLiteral("Stop"), this);
  stop->setObjectName(QStringLiteral("stop"));
  stop->setDefault(true);
  connect(stop, &QPushButton::clicked, this, [this] { done(1); });
  layout->addWidget(stop);
}

CStopDlg::~CStopDlg() = default;

void CStopDlg::showEvent(QShowEvent* event) {
  move(QCursor::pos() - QPoint(48, 16));
  CItemDialog::showEvent(event);
  // The grab also brings presses outside the popup to mousePressEvent.
  grabMouse();
}

void CStopDlg::mousePressEvent(QMouseEvent* event) {
  // Any button, wherever it is pressed: the popup has the mouse.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    done(1);
    return;
  }
  // Only the left and right buttons end the popup here.
  CItemDialog::mousePressEvent(event);
}

void CStopDlg::done(int result) {
  // Pairs with the grab in showEvent and comes before the base class ends the dialog.
  releaseMouse();
  CItemDialog::done(result);
}

}  // namespace VELMO_NS
