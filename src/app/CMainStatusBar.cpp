#include "app/CMainStatusBar.h"

#include <QChildEvent>
#include <QLabel>

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName("StatusBar");
  setSizeGripEnabled(true);
  mMessage = new QLabel("Ready", this);
  mMessage->setObjectName("MessagePane");
  mMessage->setMinimumWidth(10);
  mFreeMem = new QLabel(this);
  mFreeMem->setObjectName("FreeMemPane");
  mFreeMem->setFrameShape(QFrame::NoFrame);
  addWidget(mMessage, 1);
  addPermanentWidget(mFreeMem, 0);
}

void CMainStatusBar::SetMessage(const QString& text) {
  // The pane has one line: the line break that ends a unit's transfer text, or any inside a
  // text, would make the bar grow under the browser while the text stands.
  QString line = text;
  while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(u'\n', u' ');
  line.replace(u'\r', u' ');
  mMessage->setText(line);
}

QString CMainStatusBar::Message() const { return mMessage->text(); }

void CMainStatusBar::SetFreeMem(const QString& text, bool shown) {
  // Called at every idle pass: a frame set again, even unchanged, would paint the pane anew.
  const int style = (shown ? QFrame::StyledPanel : QFrame::NoFrame) | QFrame::Sunken;
  if (mFreeMem->frameStyle() != style) mFreeMem->setFrameStyle(style);
  if (mFreeMem->text() != text) {
    mFreeMem->setText(text);
    if (!shown) repaint();  // the pane goes blank at once
  }
}

QRect CMainStatusBar::MessageRect() const { return mMessage->geometry(); }

void CMainStatusBar::childEvent(QChildEvent* event) {
  // Children draw straight onto the bar: no background of their own.
  if (event->added())
    if (auto* w = qobject_cast<QWidget*>(event->child())) w->setAutoFillBackground(false);
  QStatusBar::childEvent(event);
}
