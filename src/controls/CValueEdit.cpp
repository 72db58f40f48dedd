#include "CValueEdit.h"

#include <QKeyEvent>
#include <cstdlib>

#include "CControl.h"
#include "CSurfaceContainer.h"

CValueEdit::CValueEdit(CRect r, CSurfaceContainer* view, CFont* font, CControl* owner)
    : QLineEdit(view ? view->viewport() : nullptr), mpOwner(owner) {
  Place(r, view, font, 32);
}

CValueEdit::~CValueEdit() = default;

int CValueEdit::CreateCtrl(CRect r, CSurfaceContainer* view, CFont* font) {
  Place(r, view, font, 14);
  return 1;
}

void CValueEdit::Place(CRect r, CSurfaceContainer* view, CFont* font, int maxLength) {
  if (view) {
    const CPoint scroll = view->GetDeviceScrollPosition();
    r.OffsetRect(-scroll.x, -scroll.y);
  }
  setObjectName("CValueEdit");
  setMaxLength(maxLength);
  setFrame(true);
  if (font) setFont(font->font);
  setGeometry(r.ToQRect());
  show();
  setFocus(Qt::OtherFocusReason);
  selectAll();
}

int CValueEdit::GetInt() const {
  const std::string t = GetString();
  if (t.empty() || t == "MID") return 0;
  if (t[0] == 'L' || t[0] == 'l' || t[0] == 'R' || t[0] == 'r') return std::atoi(t.c_str() + 1);
  return std::atoi(t.c_str());
}

void CValueEdit::SetInt(int value) { SetString(std::to_string(value)); }

float CValueEdit::GetFloat() const { return static_cast<float>(std::atof(GetString().c_str())); }

void CValueEdit::SetFloat(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(value));
  SetString(buf);
}

void CValueEdit::SetString(const std::string& text) {
  setText(QString::fromStdString(text));
  selectAll();
}

std::string CValueEdit::GetString() const { return text().toStdString(); }

void CValueEdit::Complete() {
  if (mCompleted) return;
  mCompleted = true;
  if (mpOwner) mpOwner->OnEditComplete(mID);
}

void CValueEdit::keyPressEvent(QKeyEvent* e) {
  mKeyPressed = true;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;  // completes on release
  if (mNumeric) {
    // Only digits and "." reach the box; the minus sign, backspace and the rest are dropped.
    const QString t = e->text();
    if (t.size() != 1 || !(t[0].isDigit() || t[0] == '.')) {
      const int k = e->key();
      const bool navigation = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End ||
                              k == Qt::Key_Tab || k == Qt::Key_Escape;
      if (!navigation || t.size() == 1) return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void CValueEdit::keyReleaseEvent(QKeyEvent* e) {
  QLineEdit::keyReleaseEvent(e);
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mKeyPressed) Complete();
}

void CValueEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  Complete();
}

void CValueEdit::mousePressEvent(QMouseEvent*) {
  // The click only ends the box's hold on the mouse; it does not move the caret.
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

bool CValueEdit::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) Complete();
  return QLineEdit::event(e);
}
