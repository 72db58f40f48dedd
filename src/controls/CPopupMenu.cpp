#include "controls/CPopupMenu.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>
#include <map>

#include "controls/CComCtrls.h"
#include "controls/CControl.h"
#include "controls/CControlSurface.h"
#include "controls/CFontManager.h"
#include "controls/CSurfaceContainer.h"

namespace {

// The editors' menu colours: grey items, black under the pointer, cream and gold text.
const char* const kMenuStyle =
    "QMenu { background-color: rgb(96,96,96); border: 1px solid black; padding: 0px; }"
    "QMenu::item { background-color: rgb(96,96,96); color: rgb(249,242,226); padding: 1px 12px 1px 4px;"
    " margin: 1px 0px; min-height: 14px; }"
    "QMenu::item:selected { background-color: black; color: rgb(255,215,0); }";

// Whether a control still lies on one of the view's surfaces.
bool ControlIsThere(CSurfaceContainer* view, CControl* control) {
  for (CControlSurface* s : view->GetSurfaceArray())
    if (s)
      for (int i = 0; i < s->GetControlCount(); ++i)
        if (s->ControlAt(i) == control) return true;
  return false;
}

}  // namespace

CPopupMenu::CPopupMenu() = default;

CPopupMenu::CPopupMenu(int width, bool small) : mWidth(width), mSmall(small) {}

CPopupMenu::~CPopupMenu() = default;

void CPopupMenu::AppendItem(UINT id, const std::string& text, bool ownerDrawn, bool enabled) {
  Item item;
  item.text = text;
  item.id = id;
  item.ownerDrawn = ownerDrawn;
  item.enabled = enabled;
  mItems.push_back(std::move(item));
}

CPopupMenu* CPopupMenu::AppendSubMenu(const std::string& text, int width, bool small, bool ownerDrawn) {
  Item item;
  item.text = text;
  item.ownerDrawn = ownerDrawn;
  item.sub = std::make_unique<CPopupMenu>(width, small);
  CPopupMenu* sub = item.sub.get();
  mItems.push_back(std::move(item));
  return sub;
}

const CPopupMenu::Item* CPopupMenu::FindItem(UINT id) const {
  if (id == 0) return nullptr;
  for (const Item& item : mItems) {
    if (item.sub) {
      if (const Item* found = item.sub->FindItem(id)) return found;
    } else if (item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

UINT CPopupMenu::FindID(const std::string& text) const {
  for (const Item& item : mItems) {
    if (item.sub) {
      if (UINT id = item.sub->FindID(text)) return id;
    } else if (item.text == text) {
      return item.id;
    }
  }
  return 0;
}

CFont* CPopupMenu::GetFont() const {
  CFontManager* fonts = CComCtrls::GetFontManager();
  if (!fonts) return nullptr;
  return mSmall ? fonts->GetSmallFont() : fonts->GetNormalFont();
}

CSize CPopupMenu::GetTextSize(const std::string& text) const {
  CFont* font = GetFont();
  const QFontMetrics fm(font ? font->font : QFont());
  return CSize(fm.horizontalAdvance(QString::fromStdString(text)), fm.height());
}

namespace {

void Fill(const CPopupMenu& from, QMenu& to, std::map<QAction*, UINT>& ids) {
  CFont* font = from.GetFont();
  bool styled = false;
  for (const CPopupMenu::Item& item : from.Items()) styled = styled || item.ownerDrawn;
  if (styled) {
    to.setStyleSheet(kMenuStyle);
    if (font) to.setFont(font->font);
  }
  to.setMinimumWidth(from.GetItemWidth());
  // Owner-drawn items are as wide as the menu's item width: when one text is longer, every
  // owner-drawn item takes the face's narrow cut, so that the list reads in one font, and what
  // does not fit even so ends in "...".
  const int width = std::max(from.GetItemWidth(), 8);
  QFont ownerFont = to.font();
  for (const CPopupMenu::Item& item : from.Items())
    if (item.ownerDrawn && ownerFont == to.font())
      ownerFont = velmo::DrawContext::FittingFont(to.font(), QString::fromStdString(item.text), width);
  for (const CPopupMenu::Item& item : from.Items()) {
    QString text = QString::fromStdString(item.text);
    QFont itemFont = to.font();
    if (item.ownerDrawn) {
      itemFont = ownerFont;
      text = QFontMetrics(itemFont).elidedText(text, Qt::ElideRight, width);
    }
    // No mnemonics: "&" is an ordinary character.
    text.replace("&", "&&");
    QAction* action = nullptr;
    if (item.sub) {
      QMenu* sub = to.addMenu(text);
      Fill(*item.sub, *sub, ids);
      action = sub->menuAction();
    } else {
      action = to.addAction(text);
      action->setEnabled(item.enabled);
      ids[action] = item.id;
    }
    if (itemFont != to.font()) action->setFont(itemFont);
  }
}

}  // namespace

UINT CPopupMenu::Track(CPoint screen) {
  if (Tracker& hook = TrackHook()) return hook(*this, screen);
  // Nothing to choose: shown, an empty menu would sit as a bare box and take the next click.
  if (mItems.empty()) return 0;
  QMenu menu;  // no parent: the menu outlives whatever closes while it is open
  std::map<QAction*, UINT> ids;
  Fill(*this, menu, ids);
  QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
  const auto it = ids.find(chosen);
  return it == ids.end() ? 0 : it->second;
}

UINT CPopupMenu::TrackFor(CControl* control, CPoint viewPoint) {
  CControlSurface* surface = control ? control->GetSurface() : nullptr;
  QPointer<CSurfaceContainer> view = surface ? surface->GetContainer() : nullptr;
  if (!view) return 0;
  const CPoint client = viewPoint - view->GetDeviceScrollPosition();
  const QPoint global = view->viewport()->mapToGlobal(client.ToQPoint());
  const UINT id = Track(CPoint(global.x(), global.y()));
  if (!view || !ControlIsThere(view, control)) return 0;
  if (id == 0) {
    // The release went to the menu: end the press here.
    if (view->GetPressedControl() == control) view->OnPublicLButtonUp(0, CPoint(0, 0));
    return 0;
  }
  if (view->GetPressedControl() == control) {
    view->RouteCommand(id);
    // The release went to the menu here too: the press ends once the command is carried out,
    // or the control would go on taking every move of the mouse as a drag.
    if (view && view->GetPressedControl() == control && ControlIsThere(view, control))
      view->OnPublicLButtonUp(0, CPoint(0, 0));
  } else {
    control->OnCommand(id);
  }
  return id;
}

CPopupMenu::Tracker& CPopupMenu::TrackHook() {
  static Tracker hook;
  return hook;
}
