/*
 * Turns a folder's children into a popup menu and a menu choice back into a child. A click lists
 * the children as they are at that moment and keeps their names in mMenuNames. The chosen number
 * later reaches SendValueToParent, where ChildForChoice maps it to one of those names and looks
 * the node up again. The pickers then store the name for painting and for the value popup before
 * they tell the surface. Node pointers kept between calls go through LiveChild before they are
 * handed out, since the folder may have changed.
 */
#include "controls/CFolderListCombo.h"

#include <algorithm>
#include <cstdio>
#include <QFontMetrics>

#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CFontManager.h"
#include "framework/CIntParameter.h"
#include "framework/CNode.h"
#include "controls/CPopupMenu.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CValuePopupWnd.h"

namespace {
constexpr int kFolderMenuWidth = 96;
constexpr int kPickerMenuWidth = 48;
}  // namespace

// The folder may be null: Children() then gives an empty list and the count starts at 0.
CFolderListCombo::CFolderListCombo(CRect bounds, CNode* folder, UINT colourStringId)
    : CCombo(bounds, nullptr, 0, false, colourStringId), mpFolder(folder) {
  SetDoPopup(true);
  mCount = static_cast<unsigned>(Children().size());
}

std::vector<CNode*> CFolderListCombo::Children() const {
  std::vector<CNode*> out;
  if (mpFolder)
    for (CNode* c = mpFolder->GetChild(); c; c = c->GetSibling()) out.push_back(c);
  return out;
}

// Compares addresses only and never reads through `node`, so a pointer to a child that has since
// been deleted can be passed in.
CNode* CFolderListCombo::LiveChild(CNode* node) const {
  if (!node) return nullptr;
  for (CNode* c : Children())
    if (c == node) return node;
  return nullptr;
}

// A true result does not promise a node: when the name was in the menu but the folder no longer
// has it, `name` is set and `node` stays null. Callers must allow for that.
bool CFolderListCombo::ChildForChoice(int k, std::string& name, CNode*& node) const {
  node = nullptr;
  if (k < 1) return false;
  // The names stay after the menu closes, so k keeps meaning the row the user saw. With names A,
  // B, C and B removed meanwhile, k = 3 still gives C, where counting the present children would
  // find nothing.
  if (!mMenuNames.empty()) {
    if (static_cast<size_t>(k) > mMenuNames.size()) return false;
    name = mMenuNames[static_cast<size_t>(k) - 1];
    if (mpFolder) node = mpFolder->GetChildItemByName(name);
    return true;
  }
  const std::vector<CNode*> children = Children();
  if (static_cast<size_t>(k) > children.size()) return false;
  node = children[static_cast<size_t>(k) - 1];
  name = node->GetName();
  return true;
}

void CFolderListCombo::OnPaint(CDC* dc) {
  CSurfaceContainer* view = GetContainer();
  CFontManager* fonts = CComCtrls::GetFontManager();
  if (!dc || !view || !fonts) return;
  view->DrawLabel(dc, mBounds, mValue.empty() ? std::string("------------") : mName, fonts->GetRotatedSmallFont(), 0,
                  mHover ? mHighlightColour : mTextColour, 0, 0, true, false);
}

void CFolderListCombo::OnLeftClick(UINT, CPoint) {
  delete mpValuePopup;
  mpValuePopup = nullptr;
  if (!mpSurface) return;
  CPopupMenu menu(kFolderMenuWidth, false);
  // "None" takes id 1 and the children start at 2, so after the subtraction of 1 the first child
  // is choice 1 and "None" is choice 0.
  menu.AppendItem(1, "None", mOwnerDrawn);
  int widest = menu.GetTextSize("None").cx;
  const std::vector<CNode*> children = Children();
  mMenuNames.clear();
  for (size_t i = 0; i < children.size(); ++i) {
    const std::string name = children[i]->GetName();
    mMenuNames.push_back(name);
    menu.AppendItem(static_cast<UINT>(i + 2), name, mOwnerDrawn);
    widest = std::max(widest, menu.GetTextSize(name).cx);
  }
  mCount = static_cast<unsigned>(children.size());
  menu.SetItemWidth(widest);
  menu.TrackFor(this, CPoint(mBounds.left, mBounds.bottom));
}

void CFolderListCombo::OnLeftButtonUp(CPoint) {
  mHover = false;
  Redraw();
}

void CFolderListCombo::OnMouseEnter() {
  ChangeCursor(kHandCursor);
  CControl::OnMouseEnter();
}

// Does not redraw; the derived pickers do that after calling this.
void CFolderListCombo::SetValue(std::string value) {
  mName = value;
  mValue = value;
}

// Empty on purpose of the override: turning the wheel over a picker leaves its assignment as it
// is.
void CFolderListCombo::OnMouseWheel(UINT, short, CPoint) {}

// `out` must have room for kValueTextSize characters; at most 31 bytes of the name are copied.
void CFolderListCombo::GetValueString(char* out) {
  if (!out) return;
  std::snprintf(out, kValueTextSize, "%.31s", mValue.empty() ? EmptyValueText() : mValue.c_str());
}

void CFolderListCombo::OpenValuePopup(bool open) {
  if (!GetDoPopup()) return;
  CSurfaceContainer* view = GetContainer();
  // While an edit box is open the call ends here, before the delete, so a popup already there
  // stays.
  if (view && view->IsEditOpen()) return;
  delete mpValuePopup;
  mpValuePopup = nullptr;
  if (!open || !view) return;
  mpValuePopup = new CValuePopupWnd();
  if (!mpValuePopup->Create(view)) {
    delete mpValuePopup;
    mpValuePopup = nullptr;
    return;
  }
  char text[kValueTextSize] = {};
  GetValueString(text);
  CFontManager* fonts = CComCtrls::GetFontManager();
  const QFontMetrics fm(fonts ? fonts->GetSmallArial()->font : QFont());
  const int width = fm.horizontalAdvance(QString::fromUtf8(text)) + 12;
  const CPoint scroll = view->GetDeviceScrollPosition();
  // Centres the popup under the field in scrolled view coordinates. Bounds from 100 to 200 with a
  // scroll of 30 give cx = 120; a text 48 wide makes width 60, so the popup starts at x = 90.
  const int cx = (mBounds.left + mBounds.right) / 2 - scroll.x;
  const QPoint g = view->viewport()->mapToGlobal(QPoint(cx - width / 2, mBounds.bottom + 2 - scroll.y));
  CValuePopupWnd::ShowRequest request{CRect(g.x(), g.y(), g.x() + width, g.y() + 16), false, true};
  mpValuePopup->Command(CValuePopupWnd::kShow, 0, &request);
  // Must come before the kSetText command, which is given the member mValueText and not the local
  // buffer.
  SetValueText(text);
  mpValuePopup->Command(CValuePopupWnd::kSetText, 0, mValueText);
}

// The commands take ids 1, 2 and so on, so firstChildId must be greater than the number of
// commands, or a child and a command would share an id.
void CFolderListCombo::TrackPickerMenu(const std::vector<const char*>& commands, UINT firstChildId, CPoint viewPoint,
                                       const std::vector<UINT>& greyed) {
  delete mpValuePopup;
  mpValuePopup = nullptr;
  CPopupMenu menu(kPickerMenuWidth, false);
  CPopupMenu* assign = menu.AppendSubMenu("Assign..", kPickerMenuWidth, false, false);
  const std::vector<CNode*> children = Children();
  mMenuNames.clear();
  for (size_t i = 0; i < children.size(); ++i) {
    mMenuNames.push_back(children[i]->GetName());
    assign->AppendItem(static_cast<UINT>(firstChildId + i), mMenuNames.back(), false);
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    const UINT id = static_cast<UINT>(i + 1);
    menu.AppendItem(id, commands[i], false, std::find(greyed.begin(), greyed.end(), id) == greyed.end());
  }
  // The highest id in the menu: three children starting at id 6 use 6, 7 and 8, and 3 + 6 - 1 = 8.
  mCount = static_cast<unsigned>(children.size()) + firstChildId - 1;
  menu.TrackFor(this, viewPoint);
}

// ---- CSampleFolderListCombo ----

CSampleFolderListCombo::CSampleFolderListCombo(CRect bounds, CNode* folder, UINT colourStringId)
    : CFolderListCombo(bounds, folder, colourStringId) {}

void CSampleFolderListCombo::OnPaint(CDC* dc) {
  CSurfaceContainer* view = GetContainer();
  CFontManager* fonts = CComCtrls::GetFontManager();
  if (!dc || !view || !fonts) return;
  view->DrawLabel(dc, CRect(mBounds.left + 4, mBounds.top, mBounds.right, mBounds.bottom),
                  mValue.empty() ? std::string("NO SAMPLE") : mName, fonts->GetSmallArial(), 0, mTextColour, 0, 0,
                  false, false);
}

void CSampleFolderListCombo::OnLeftClick(UINT, CPoint) {
  // Playing, editing and showing the properties need a sample of the folder: an empty zone, or
  // one naming a sample the unit no longer holds, greys them.
  std::vector<UINT> greyed;
  if (!GetCurrentNode()) greyed = {3, 4, 5};
  TrackPickerMenu({"Search...", "Clear", "Audition ...", "Edit", "Properties ..."}, 6,
                  CPoint(mBounds.left, mBounds.bottom), greyed);
}

void CSampleFolderListCombo::SetValue(std::string value) {
  CFolderListCombo::SetValue(value);
  // Null when the folder has no sample of that name; the name is still shown, but the next menu
  // greys the commands that need a sample.
  mpCurrent = mpFolder ? mpFolder->GetChildItemByName(value) : nullptr;
  Redraw();
}

void CSampleFolderListCombo::SendValueToParent(int value) {
  std::string name;
  CNode* node = nullptr;
  // Samples start at id 6, reported as 5, so 5 - 4 = 1 is the first child. Value 4 is "Properties
  // ..." and gives k = 0, which ChildForChoice refuses, so the shown name stays.
  if (value >= 4 && ChildForChoice(value - 4, name, node)) {
    mLastSent = value;
    mLastValue = value;
    mName = mValue = name;
    mpCurrent = node;
  }
  if (value >= 4 && mpParameter) mpParameter->SetStringValue(mValue.c_str(), 1, 1);
  // Told last, so that a surface asking back for the name or the current node gets the new choice.
  // Commands arrive here too, with the name unchanged.
  if (mpSurface) mpSurface->OnControlChange(mID, value);
  ShowValueInPopup();
}

// ---- CProgramFolderListCombo ----

CProgramFolderListCombo::CProgramFolderListCombo(CRect bounds, CNode* folder, UINT colourStringId)
    : CFolderListCombo(bounds, folder, colourStringId) {
  // Undoes the base constructor's setting, so OpenValuePopup returns at once for program pickers.
  SetDoPopup(false);
}

void CProgramFolderListCombo::OnLeftClick(UINT, CPoint point) {
  // "Edit" opens the editor of the program the picker shows: with none of the folder's shown
  // there is nothing to open.
  std::vector<UINT> greyed;
  if (!mpFolder || mValue.empty() || !mpFolder->GetChildItemByName(mValue)) greyed = {3};
  TrackPickerMenu({"Search...", "Clear", "Edit"}, 5, point, greyed);
}

void CProgramFolderListCombo::SetValue(std::string value) {
  CFolderListCombo::SetValue(value);
  Redraw();
}

void CProgramFolderListCombo::SendValueToParent(int value) {
  std::string name;
  CNode* node = nullptr;
  // Programs start at id 5, reported as 4, so 4 - 3 = 1 is the first child. Unlike the sample
  // picker, no parameter is written: the surface alone learns of the choice.
  if (value >= 4 && ChildForChoice(value - 3, name, node)) {
    mLastSent = value;
    mLastValue = value;
    mName = mValue = name;
  }
  if (mpSurface) mpSurface->OnControlChange(mID, value);
  ShowValueInPopup();
}

// ---- CW26ProgramFolderListCombo ----

CW26ProgramFolderListCombo::CW26ProgramFolderListCombo(CRect bounds, CNode* folder, UINT colourStringId)
    : CProgramFolderListCombo(bounds, folder, colourStringId) {}

// A command leaves the kept node alone, while a chosen program that has left the folder sets it to
// null. The base call resolves the same choice again for the name.
void CW26ProgramFolderListCombo::SendValueToParent(int value) {
  std::string name;
  CNode* node = nullptr;
  // Kept before the surface hears of the choice: it asks for the node at once.
  if (value >= 4 && ChildForChoice(value - 3, name, node)) mpCurrent = node;
  CProgramFolderListCombo::SendValueToParent(value);
}
