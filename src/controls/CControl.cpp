/*
 * Links a rectangle on a surface with an optional parameter. SendValueToParent writes the
 * parameter, tells the surface and refreshes the popup; UpdateFromParameter goes the other way and
 * hands the parameter's value to SetValue. The view is reached through the surface by
 * GetContainer, and a null result means there is no view to act on. ControlListWatch clears the
 * parameter pointer when the owning list frees its parameters. Init has to come before
 * SetParameter, because it drops any binding.
 */
#include "controls/CControl.h"

#include <QCursor>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CFontManager.h"
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CValueEdit.h"
#include "controls/CValuePopupWnd.h"

// Drops the control's binding when the parameter list it came from frees its parameters.
class ControlListWatch : public CParameterListObserver {
 public:
  ControlListWatch(CControl* control, CParameterList* list) : mpControl(control), mpList(list) {
    mpList->AddObserver(this);
  }
  ~ControlListWatch() override {
    if (mpList) mpList->RemoveObserver(this);
  }
  void OnParametersFreed(CParameterList*) override { mpControl->mpParameter = nullptr; }
  // Clearing mpList keeps the destructor from calling RemoveObserver on a list that is gone.
  void OnParameterListDestroyed(CParameterList*) override {
    mpControl->mpParameter = nullptr;
    mpList = nullptr;
  }
  CParameterList* List() const { return mpList; }

 private:
  CControl* mpControl;
  CParameterList* mpList;
};

CControl::CControl() = default;

CControl::CControl(CRect bounds) : mBounds(bounds) {}

// GetContainer goes through mpSurface, so the surface must still exist here unless the control has
// been detached from its view.
CControl::~CControl() {
  delete mpValuePopup;
  mpValuePopup = nullptr;
  if (CSurfaceContainer* c = GetContainer()) c->ForgetControl(this);
}

void CControl::OnPaint(CDC*) {}
void CControl::OnTimer(UINT) {}
void CControl::PostInit() {}
void CControl::OnLeftClick(UINT, CPoint) {}
// By default a double click acts as a right click and a right click as a left click, so a control
// that overrides only OnLeftClick answers all three.
void CControl::OnLeftDblClick(UINT flags, CPoint point) { OnRightClick(flags, point); }
void CControl::OnRightClick(UINT flags, CPoint point) { OnLeftClick(flags, point); }
void CControl::OnRightButtonUp(CPoint point) { OnLeftButtonUp(point); }
void CControl::OnLeftButtonUp(CPoint) {}
void CControl::OnMouseMove(UINT, CPoint) {}

void CControl::OnMouseEnter() {
  // A buddy takes over the hover entirely: this control's own flag and popup stay as they are.
  if (mpBuddy) return mpBuddy->OnMouseEnter();
  mHover = true;
  OpenValuePopup(true);
  Redraw();
}

void CControl::OnMouseLeave() {
  if (mpBuddy) return mpBuddy->OnMouseLeave();
  mHover = false;
  OpenValuePopup(false);
  Redraw();
}

void CControl::OnCommand(UINT) {}
bool CControl::WantsMouse() { return true; }
void CControl::OnActive(bool) {}
void CControl::SetValue(std::string) {}
void CControl::SetValue(int) {}
bool CControl::WantsRightClick() { return true; }
bool CControl::WantsMouseWheel() { return true; }

void CControl::OnEditComplete(UINT) {
  CSurfaceContainer* c = GetContainer();
  CValueEdit* edit = c ? c->GetValEdit() : nullptr;
  const std::string text = edit ? edit->GetString() : std::string();
  // The parameter branch calls OnControlChange itself, since SendValueToParent(1) could write the
  // number 1 over the text just entered.
  if (mpParameter) {
    mpParameter->SetStringValue(text.c_str(), 1, 1);
    if (mpSurface) mpSurface->OnControlChange(mID, 1);
    UpdateFromParameter();
  } else {
    SetValue(text);
    SendValueToParent(1);
  }
  if (CSurfaceContainer* c2 = GetContainer()) c2->CloseValEdit();
  Redraw();
}

CRect CControl::GetBounds() { return mBounds; }

// The parameter is written before the surface's handler runs. mLastValue changes last, so
// GetLastValue still returns the earlier value during that handler.
void CControl::SendValueToParent(int value) {
  if (mpParameter && mValueDirect) mpParameter->SetIntValue(static_cast<uint32_t>(value), 1, 1);
  if (mpSurface) mpSurface->OnControlChange(mID, value);
  ShowValueInPopup();
  mLastValue = value;
}

void CControl::Redraw() {
  if (CSurfaceContainer* c = GetContainer()) c->RedrawRect(GetBounds());
}

void CControl::OnMouseWheel(UINT, short, CPoint) {}
bool CControl::HitTest(CPoint point) { return GetBounds().PtInRect(point); }
void CControl::OnResourceHandleChange() {}

void CControl::GetValueString(char* out) {
  if (out) std::snprintf(out, kValueTextSize, "%s", "oops");
}

void CControl::OpenValuePopup(bool open) {
  CSurfaceContainer* c = GetContainer();
  // While an edit box is open or popups are switched off, even a call to close changes nothing.
  if ((c && c->IsEditOpen()) || !mDoPopup) return;
  delete mpValuePopup;
  mpValuePopup = nullptr;
  if (!open || !c) return;
  mpValuePopup = new CValuePopupWnd();
  if (!mpValuePopup->Create(c)) {
    delete mpValuePopup;
    mpValuePopup = nullptr;
    return;
  }
  // 30 by 15 pixels, centred under the control, 2 pixels below it.
  const CRect b = GetBounds();
  // Bounds are in view coordinates, so the scroll offset is taken off before mapping to the
  // screen. Bounds of 100 to 140 across with bottom 60, scrolled by (0, 20), give a box from (105,
  // 42) to (135, 57) in the viewport.
  const CPoint scroll = c->GetDeviceScrollPosition();
  const int cx = (b.left + b.right) / 2 - scroll.x;
  CRect r(cx - 15, b.bottom + 2 - scroll.y, cx + 15, b.bottom + 17 - scroll.y);
  const QPoint g = c->viewport()->mapToGlobal(QPoint(r.left, r.top));
  r.MoveToXY(g.x(), g.y());
  CValuePopupWnd::ShowRequest request{r, false, true};
  mpValuePopup->Command(CValuePopupWnd::kShow, 0, &request);
  ShowValueInPopup();
}

CString CControl::GetMappedString() { return CString(); }

void CControl::ClearParameters() {
  mpParameter = nullptr;
  mpWatch.reset();
  mValueDirect = true;
  // With no parameter the base version returns at once, so only an override does anything here.
  UpdateFromParameter();
}

void CControl::UpdateFromParameter() {
  if (!mpParameter) return;
  const CParamVal v = mpParameter->GetValue();
  switch (mpParameter->GetType()) {
    case CParamVal::eUChar: SetValue(static_cast<int>(static_cast<unsigned char>(v))); break;
    // Plain char is unsigned on some platforms; going through signed char makes 0xFF arrive as -1
    // on all of them.
    case CParamVal::eChar: SetValue(static_cast<int>(static_cast<signed char>(static_cast<char>(v)))); break;
    case CParamVal::eUShort: SetValue(static_cast<int>(static_cast<unsigned short>(v))); break;
    case CParamVal::eShort: SetValue(static_cast<int>(static_cast<short>(v))); break;
    case CParamVal::eULong:
    case CParamVal::eLong:
    case CParamVal::eRaw32: SetValue(static_cast<int>(static_cast<int32_t>(v))); break;
    case CParamVal::eText: {
      const char* text = static_cast<char*>(v);
      // A text value is at most 63 characters.
      SetValue(text ? std::string(text, strnlen(text, CParamVal::kTextSize - 1)) : std::string());
      // Text skips the Redraw below, so a repaint is left to the SetValue override.
      return;
    }
    default: SetValue(0); break;
  }
  Redraw();
}

void CControl::Enable(bool enable) {
  mEnabled = enable;
  Redraw();
}

void CControl::Init(CControlSurface* surface, UINT id) {
  if (!surface) return;
  mHover = false;
  mpSurface = surface;
  mID = id;
  // Turns surface coordinates into view coordinates: (10, 10) on a surface at (200, 50) becomes
  // (210, 60). A second Init would add the offset again.
  mBounds.OffsetRect(surface->GetBounds().TopLeft());
  delete mpValuePopup;
  mpValuePopup = nullptr;
  mLastValue = kNoValue;
  SetValueText("---");
  mpParameter = nullptr;
  mpWatch.reset();
  mCursorShown = true;
  mEnabled = true;
}

void CControl::WatchList(CParameterList* list) {
  mpWatch.reset();
  if (list) mpWatch = std::make_unique<ControlListWatch>(this, list);
}

// Without an owner nothing watches the parameter, so the caller must unbind it before it is freed.
void CControl::SetParameter(CIntParameter* parameter, CParameterList* owner) {
  mpParameter = parameter;
  WatchList(parameter ? owner : nullptr);
  mValueDirect = true;
  UpdateFromParameter();
}

CSurfaceContainer* CControl::GetContainer() const {
  // Testing mContainerGone first means a detached control no longer goes through its surface
  // pointer here.
  if (mContainerGone || !mpSurface) return nullptr;
  return mpSurface->GetContainer();
}

HINSTANCE CControl::GetResourceHandle() const {
  CSurfaceContainer* c = GetContainer();
  return c ? c->GetResourceHandle() : nullptr;
}

void CControl::SetValueText(const std::string& text) { std::snprintf(mValueText, kValueTextSize, "%s", text.c_str()); }

void CControl::ShowValueInPopup() {
  if (!mpValuePopup) return;
  char buf[kValueTextSize] = {};
  GetValueString(buf);
  // Overrides fill the buffer, so the terminator is forced here whatever they wrote.
  buf[kValueTextSize - 1] = 0;
  SetValueText(buf);
  mpValuePopup->Command(CValuePopupWnd::kSetText, 0, mValueText);
}

void CControl::OpenValueEdit(CRect r, bool mono) {
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  // Must come before SetValEdit, because OpenValuePopup ignores calls once an edit box is open.
  OpenValuePopup(false);
  CFontManager* fonts = CComCtrls::GetFontManager();
  auto* edit = new CValueEdit(r, c, mono ? fonts->GetSmallMono() : fonts->GetNormalFont(), this);
  c->SetValEdit(edit);
  char buf[kValueTextSize] = {};
  GetValueString(buf);
  buf[kValueTextSize - 1] = 0;
  edit->SetString(buf);
}

void CControl::CloseValueEdit() {
  if (CSurfaceContainer* c = GetContainer()) c->CloseValEdit();
}

void CControl::HideCursor() {
  if (!mCursorShown) return;
  if (CSurfaceContainer* c = GetContainer()) c->HideViewCursor();
  mCursorShown = false;
}

// Does nothing unless HideCursor ran before, so a mouse-up handler can call it without knowing the
// drag mode.
void CControl::ShowCursorAt(CPoint local) {
  if (mCursorShown) return;
  if (CSurfaceContainer* c = GetContainer()) c->ShowViewCursorAt(LocalToParent(local));
  mCursorShown = true;
}

bool CControl::MoveCursorTo(CPoint local) {
  CSurfaceContainer* c = GetContainer();
  // A finger or pen stays where it is whatever the pointer does: the next event comes from it.
  if (!c || c->IsPointerAbsolute()) return false;
  const CPoint view = LocalToParent(local);
  const QPoint global = c->viewport()->mapToGlobal((view - c->GetDeviceScrollPosition()).ToQPoint());
  QCursor::setPos(global);
  // QCursor::setPos returns no result, so reading the position back is how a refused or limited
  // move is noticed.
  return QCursor::pos() == global;
}

void CControl::ChangeCursor(UINT id) {
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  if (auto cursor = velmo::BuiltinModule("NVComCtrls")->FindCursor(static_cast<int>(id))) c->SetViewCursor(*cursor);
}

void CControl::DumpParams() { CIntParameter::DumpSingleParam(mpParameter); }

// Tries nine digits in a row first: "(255128000)" gives 255, 128, 0. Otherwise "(12,5,300)" gives
// 12, 5, 255, while "(1234" fails because a comma must follow after at most three digits. The
// closing bracket is not checked, and out is written only on success.
bool CControl::ParseColourAt(const std::string& text, size_t paren, COLORREF& out) {
  if (paren >= text.size() || text[paren] != '(') return false;
  int v[3] = {0, 0, 0};
  // The fixed form: three three-digit numbers right behind the "(".
  bool fixed = text.size() >= paren + 10;
  for (size_t i = 0; fixed && i < 9; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[paren + 1 + i]))) fixed = false;
  if (fixed) {
    for (int k = 0; k < 3; ++k) v[k] = std::stoi(text.substr(paren + 1 + 3 * k, 3));
  } else {
    // The separated form: up to three digits each, with "," between.
    size_t pos = paren + 1;
    for (int k = 0; k < 3; ++k) {
      if (k > 0) {
        if (pos >= text.size() || text[pos] != ',') return false;
        ++pos;
      }
      const size_t start = pos;
      while (pos < text.size() && pos - start < 3 && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
      // An empty number ends the parse here, so std::stoi gets one to three digits and can't
      // throw.
      if (pos == start) return false;
      v[k] = std::stoi(text.substr(start, pos - start));
    }
  }
  for (int& c : v) c = c > 255 ? 255 : c;
  out = RGB(v[0], v[1], v[2]);
  return true;
}

bool CControl::ParseThemeColour(const std::string& text, COLORREF& out) {
  const size_t idc = text.find("IDC");
  if (idc == std::string::npos) return false;
  // The bracket need not touch "IDC": "IDC_A(010020030)" gives 10, 20, 30.
  const size_t paren = text.find('(', idc + 3);
  if (paren == std::string::npos) return false;
  return ParseColourAt(text, paren, out);
}

bool CControl::LoadSurfaceString(UINT id, std::string& out) const {
  HINSTANCE module = GetResourceHandle();
  if (!module) return false;
  velmo::ResourceModuleSwitch use(module);
  if (!module->HasString(static_cast<int>(id))) return false;
  out = module->String(static_cast<int>(id));
  return true;
}

bool CControl::LoadThemeColour(UINT id, COLORREF& out) const {
  std::string text;
  // Id 0 fails before any lookup, and only a complete parse writes to out.
  return id != 0 && LoadSurfaceString(id, text) && ParseThemeColour(text, out);
}

void CControl::PlaceBesideOnce(CRect& box, bool& placed) const {
  // Before Init there is no surface; placed stays false then, so a later call still moves the box.
  if (!mpSurface || placed) return;
  box.OffsetRect(mpSurface->GetBounds().TopLeft());
  placed = true;
}

CRect CControl::BoundsWith(const CRect& box) const {
  CRect r;
  r.UnionRect(mBounds, box);
  return r;
}

void CControl::DrawValueBox(CDC* dc, const CRect& box) {
  char text[kValueTextSize] = {};
  GetValueString(text);
  CRect r = box;
  r.OffsetRect(-1, 4);
  // The surface paints its other controls with the same context, so font, mode and colour are
  // saved here and put back at the end.
  const CFont* oldFont = dc->GetFont();
  const int oldMode = dc->GetBkMode();
  const COLORREF oldColour = dc->GetTextColor();
  dc->SelectFont(CComCtrls::GetFontManager()->GetSmallMono());
  dc->SetBkMode(velmo::TRANSPARENT);
  dc->SetTextColor(RGB(0xE0, 0xE0, 0xE0));
  dc->DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  dc->SelectFont(oldFont);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
}
