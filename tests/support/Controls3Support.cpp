/*
 * Runs menu and edit box tests without a user. SetUp shows a view and puts a hook in place of menu
 * tracking; the hook records each menu as text and returns what `choose` picks. Type sends key
 * events straight to the view's open edit box.
 */
#include "Controls3Support.h"

#include <QApplication>
#include <QKeyEvent>

#include "CValueEdit.h"

namespace ctl3 {

// `name` is declared before `param`, so it already exists when its address is passed; `this` comes
// back to Callback as `ctx`.
Param::Param(CParamVal v, short lo, short hi) : param(v, &name, lo, hi, 0x20, 7, &Param::Callback, this, nullptr) {}

void Param::Callback(CIntParameter*, void* ctx, unsigned char, unsigned char) { ++static_cast<Param*>(ctx)->calls; }

std::string Describe(const CPopupMenu& menu) {
  std::string out;
  for (const CPopupMenu::Item& item : menu.Items()) {
    if (!out.empty()) out += ",";
    if (item.sub) out += item.text + ">[" + Describe(*item.sub) + "]";
    else out += item.text + "=" + std::to_string(item.id);
  }
  return out;
}

void ViewFixture::SetUp() {
  view = new CSurfaceContainer();
  view->Create(nullptr, CRect(0, 0, 300, 200), "test", &module, nullptr, 0, false);
  view->resize(300, 200);
  view->show();
  view->OnActive(true);
  surface = new RecordingSurface(view, CRect(10, 20, 300, 200), 0, true);
  view->AddSurface(surface);
  CPopupMenu::TrackHook() = [this](const CPopupMenu& menu, CPoint) -> UINT {
    ++menusShown;
    lastMenu = Describe(menu);
    return choose ? choose(menu) : 0;
  };
}

void ViewFixture::Fresh() {
  delete surface;
  surface = new RecordingSurface(view, CRect(10, 20, 300, 200), 0, true);
  view->AddSurface(surface);
}

void ViewFixture::TearDown() {
  // The hook holds `this`, so it must go before the fixture does.
  CPopupMenu::TrackHook() = nullptr;
  delete surface;
  delete view;
  QApplication::processEvents();
}

void ViewFixture::Type(const std::string& keys) {
  for (char c : keys) {
    // Looked up again for each key, since an earlier key may have closed the box; without one,
    // typing stops with a failure.
    CValueEdit* edit = view->GetValEdit();
    ASSERT_NE(edit, nullptr) << "no edit box open for key " << c;
    // Qt numbers letter keys by their capitals, so 'c' becomes Key_A + 2, Key_C, while the text
    // stays "c".
    const int key = c == '\r' ? Qt::Key_Return : (c >= 'a' && c <= 'z') ? Qt::Key_A + (c - 'a') : int(c);
    const QString text = c == '\r' ? QString("\r") : QString(QChar(c));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
  }
}

// Alpha is forced to opaque so that the result compares equal to a qRgb colour.
QRgb ViewFixture::Pixel(int x, int y) { return view->Compose().pixel(x, y) | 0xFF000000u; }

}  // namespace ctl3
