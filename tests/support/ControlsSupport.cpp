/*
 * Builds a live view with one recording surface, feeds it synthetic Qt key and mouse events, and
 * turns menus, pictures and parameter changes into values a test can compare. ViewFixture's menu
 * hook and MessageCatcher's handler are static to the library and capture the object that set
 * them, so each is cleared again when that object is done.
 */
#include "ControlsSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/CValueEdit.h"

namespace ctltest {

// Hands out the address of `name` and of the object itself as callback context, so a Param must
// stay where it was built.
Param::Param(CParamVal v, short lo, short hi) : param(v, &name, lo, hi, 0x20, 7, &Param::Callback, this, nullptr) {}

void Param::Callback(CIntParameter* p, void* ctx, unsigned char, unsigned char) {
  auto* self = static_cast<Param*>(ctx);
  ++self->calls;
  self->lastSent = static_cast<int>(p->GetParamVal().Get32bits());
}

MessageCatcher::MessageCatcher() {
  CComCtrls::SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
}

MessageCatcher::~MessageCatcher() { CComCtrls::SetMessageHandler(nullptr); }

// Each channel stays at 20 or more, so no frame is mistaken for the black of a gap. Frame 7 gives
// red 20 + 259 % 230 = 49, green 200 - 77 = 123, blue 40.
QRgb StripColour(int frame) { return qRgb(20 + (frame * 37) % 230, 200 - (frame * 11) % 180, 40 + frame % 7 * 30); }

// The gap follows each frame, the last one too: 3 frames of width 10 with gap 2 make 36 pixels,
// and frame 2 starts at 24.
QImage Strip(int frames, int w, int h, int gap) {
  QImage img((w + gap) * frames, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  for (int k = 0; k < frames; ++k) p.fillRect((w + gap) * k, 0, w, h, QColor(StripColour(k)));
  return img;
}

// Needs at least one edge, as the last one is the picture's width. Edges {5, 10, 20} leave pixels
// 0 to 4 black.
QImage Bands(std::initializer_list<int> edges, int height) {
  const std::vector<int> e(edges);
  QImage img(e.back(), height, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  for (size_t k = 0; k + 1 < e.size(); ++k) p.fillRect(e[k], 0, e[k + 1] - e[k], height, QColor(StripColour(int(k))));
  return img;
}

std::string Describe(const CPopupMenu& menu) {
  std::string out;
  for (const CPopupMenu::Item& item : menu.Items()) {
    if (!out.empty()) out += ",";
    if (item.sub) out += item.text + ">[" + Describe(*item.sub) + "]";
    else out += item.text + "=" + std::to_string(item.id) + (item.enabled ? "" : " (greyed)");
  }
  return out;
}

void ViewFixture::SetUp() {
  savedRound = CComCtrls::doRoundControl;
  view = new CSurfaceContainer();
  view->Create(nullptr, CRect(0, 0, 300, 200), "test", &module, nullptr, 0, false);
  view->resize(300, 200);
  view->show();
  view->OnActive(true);
  surface = new RecordingSurface(view, CRect(10, 20, 300, 200), 0, true);
  view->AddSurface(surface);
  // Returning 0 when no chooser is set cancels the menu.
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

// The hook goes first because it captures this fixture; the surface goes before the view it was
// added to.
void ViewFixture::TearDown() {
  CPopupMenu::TrackHook() = nullptr;
  delete surface;
  delete view;
  QApplication::processEvents();
  CComCtrls::doRoundControl = savedRound;
}

void ViewFixture::Type(const std::string& keys) {
  for (char c : keys) {
    // Looked up again for each key, since Enter or Esc may have closed the box.
    CValueEdit* edit = view->GetValEdit();
    ASSERT_NE(edit, nullptr) << "no edit box open for key " << c;
    // Qt numbers letter keys by their capitals, so 'c' becomes Key_A + 2; digits and signs already
    // equal their ASCII codes.
    const int key = c == '\r'                ? Qt::Key_Return
                    : c == '\x1b'            ? Qt::Key_Escape
                    : (c >= 'a' && c <= 'z') ? Qt::Key_A + (c - 'a')
                                             : int(c);
    const QString text = QString(QChar(c));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
  }
}

QRgb ViewFixture::Pixel(int x, int y) { return view->Compose().pixel(x, y) | 0xFF000000u; }

void SetKeys(CSurfaceContainer* view, bool shift, bool control) {
  Qt::KeyboardModifiers mods;
  if (shift) mods |= Qt::ShiftModifier;
  if (control) mods |= Qt::ControlModifier;
  // Far below every control, so that no control sees the move.
  const QPointF at(2, 198);
  // The modifiers travel inside the event, so no real key has to be held.
  QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, mods);
  QApplication::sendEvent(view->viewport(), &move);
}

}  // namespace ctltest
