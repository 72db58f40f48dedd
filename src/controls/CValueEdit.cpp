#include "controls/CValueEdit.h"

#include <QKeyEvent>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "controls/CControl.h"
#include "controls/CSurfaceContainer.h"
#include "controls/ValueText.h"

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
  // Typed numbers are read whatever the locale and never overflow.
  if (t[0] == 'L' || t[0] == 'l' || t[0] == 'R' || t[0] == 'r') return ctltext::ParseInt(t.substr(1));
  return ctltext::ParseInt(t);
}

void CValueEdit::SetInt(int value) { SetString(std::to_string(value)); }

// "." is the decimal point whatever the locale the program runs in.
float CValueEdit::GetFloat() const {
  const std::string t = GetString();
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i < t.size() && t[i] == '+') ++i;
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(t.data() + i, t.data() + t.size(), v);
  if (end == t.data() + i || ec != std::errc() || !std::isfinite(v)) return 0.0f;
  return v;
}

void CValueEdit::SetFloat(float value) {
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(value), std::chars_format::fixed, 1);
  *(ec == std::errc() ? end : buf) = 0;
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
  if (e->key() == Qt::Key_Escape) {
    // Esc takes the typing back: the box goes and the owner keeps its value, nothing is sent.
    e->accept();
    MarkClosed();
    if (mpOwner) mpOwner->CloseValueEdit();  // an owner is left only while this is its view's box
    return;
  }
  mKeyPressed = true;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;  // completes on release
  if (mNumeric) {
    // Only digits and "." reach the box; the minus sign, backspace and the rest are dropped.
    const QString t = e->text();
    if (t.size() != 1 || !(t[0].isDigit() || t[0] == '.')) {
      const int k = e->key();
      const bool navigation =
          k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_Tab;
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
