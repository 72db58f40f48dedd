/*
 * Turns mouse input into edits of a pad's note and of its four velocity zones, and draws both.
 * Clicks, wheel steps and moves outside a drag go through PointToField, which also sets
 * mOverZones; the cursor choice, the popup text and the text colours read that flag afterwards.
 * Zone drags, wheel steps over the note and menu choices are reported with SendValueToParent under
 * different codes. mHoverZone follows the pointer, while mMenuZone keeps the zone a menu was
 * opened on.
 */
#include "controls/CW26PadXFadeCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QFontMetrics>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CDIB.h"
#include "controls/CFontManager.h"
#include "framework/CNode.h"
#include "controls/CPopupMenu.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CValueEdit.h"

namespace {

const char* const kDrumNames[] = {
    "GM=Snare Roll",     "GM=Finger Snap",   "GM=High Q",        "GM=Slap",          "GM=Scratch Push",
    "GM=Scratch Pull",   "GM=Sticks",        "GM=Square Clk",    "GM=Metro Clk",     "GM=Metro Bell",
    "GM=Ac BassDrum",    "GM=BassDrum",      "GM=Side Stick",    "GM=Ac Snare",      "GM=Hand Clap",
    "GM=Electric Snare", "GM=Low Floor Tom", "GM=Closed Hi Hat", "GM=Hi Floor Tom",  "GM=Pedal Hi Hat",
    "GM=Low Tom",        "GM=Open Hi Hat",   "GM=Low Mid Tom",   "GM=Hi Mid Tom",    "GM=Crash Cym1",
    "GM=High Tom",       "GM=Ride Cym1",     "GM=Chinese Cym",   "GM=Ride Bell",     "GM=Tambourine",
    "GM=Splash Cym",     "GM=Cowbell",       "GM=Crash Cym2",    "GM=Vibra slap",    "GM=Ride Cym2",
    "GM=Hi Bongo",       "GM=Low Bongo",     "GM=Mute Hi Conga", "GM=Open Hi Conga", "GM=Low Conga",
    "GM=Hi Timbale",     "GM=Low Timbale",   "GM=High Agogo",    "GM=Low Agogo",     "GM=Cabasa",
    "GM=Maracas",        "GM=Short Whistle", "GM=Long Whistle",  "GM=Short Guiro",   "GM=Long Guiro",
    "GM=Claves",         "GM=Hi Wood Blck",  "GM=Lo Wood Blck",  "GM=Mute Cuica",    "GM=Open Cuica",
    "GM=Mt Trngle",      "GM=Op Trngle",     "GM=Shaker",        "GM=Jingle Bell",   "GM=Bell Tree",
    "GM=Castanets",      "GM=Mt Surdo",      "GM=Op Surdo",
};
static_assert(sizeof kDrumNames / sizeof kDrumNames[0] == 63, "one name per note 25 to 87");

const char* const kPitchNames[12] = {"C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "G#", "A ", "Bb", "B "};

}  // namespace

CW26PadXFadeCtrl::CW26PadXFadeCtrl(CRect bounds) : CXFadeSmallCtrl(bounds), mNoteField(0, 0, bounds.Width(), 16) {
  // Each pair is high, then low: zone 0 starts as 10 to 100.
  const unsigned char zones[kZones][2] = {{100, 10}, {80, 20}, {127, 0}, {127, 80}};
  for (int k = 0; k < kZones; ++k) SetValue(static_cast<unsigned char>(k), zones[k][0], zones[k][1]);
}

CW26PadXFadeCtrl::~CW26PadXFadeCtrl() {
  *mAlive = false;
  ReleasePictures();
}

// The table starts at note 25, so note 38 reads entry 13, "GM=Ac Snare". Notes outside 25 to 87
// must not reach the table.
const char* CW26PadXFadeCtrl::DrumName(int note) { return note >= 25 && note <= 87 ? kDrumNames[note - 25] : "GM=*"; }

// Measures the names again only when the small font or the box width changes, since this runs on
// every paint. The result points into this control and is overwritten by a later change; it is
// null when there is no small font.
const CFont* CW26PadXFadeCtrl::DrumNameFont() {
  CFontManager* fonts = CComCtrls::GetFontManager();
  CFont* small = fonts ? fonts->GetSmallArial() : nullptr;
  if (!small) return nullptr;
  const int width = DrumNameRect().Width();
  const QString chosenFor = small->font.key() + QLatin1Char('/') + QString::number(width);
  if (chosenFor != mNameFontFor) {
    mNameFontFor = chosenFor;
    mNameFont = *small;
    const QFontMetrics metrics(small->font);
    int widest = 0;
    for (const char* name : kDrumNames) widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(name)));
    // One name that is too wide switches all of them to the narrow face.
    if (widest > width) mNameFont.font = velmo::DrawContext::NarrowFace(small->font);
  }
  return &mNameFont;
}

// The pointers are cleared as well, so a second call deletes nothing twice and OnPaint skips the
// pictures.
void CW26PadXFadeCtrl::ReleasePictures() {
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  for (CDIB** p : {&mpBack, &mpZoneBar, &mpGrey}) {
    if (*p) bm->DeleteBitmap(*p);
    *p = nullptr;
  }
}

void CW26PadXFadeCtrl::PostInit() {
  // Pictures from an earlier call are given back first, or their pointers would be overwritten and
  // never released.
  ReleasePictures();
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  mpBack = bm->CreateBitmap(kBackBitmap, c->GetResourceHandle(), false);
  mpZoneBar = bm->CreateBitmap(kZoneBitmap, c->GetResourceHandle(), false);
  mpGrey = bm->CreateBitmap(kGreyBitmap, c->GetResourceHandle(), false);
}

// More than a query: it records in mOverZones whether the point is over the zones, so it has to
// run before ChangeCursor or GetValueString for the same point. The note field is tested first and
// therefore still answers while the zones are greyed; everything else is then eNone.
CW26PadXFadeCtrl::eHitTest CW26PadXFadeCtrl::PointToField(CPoint local) {
  eHitTest r = eZones;
  if (mNoteField.PtInRect(local)) r = eNoteField;
  else if (mGreyed) r = eNone;
  mOverZones = r == eZones;
  return r;
}

int CW26PadXFadeCtrl::PointToZone(CPoint local) {
  // A control too short for four rows still has rows of one pixel: no division by zero.
  const int row = std::max((mBounds.Height() - 15) / 4, 1);
  // At a height of 71 a row is (71 - 15) / 4 = 14 pixels, so y 45 gives 30 / 14, zone 2. Points
  // above or below the rows count as the first or last zone.
  return std::clamp((local.y - 15) / row, 0, kZones - 1);
}

// One pixel is one velocity step: x 13 is 0 and x 140 or more is 127. Left of x 13 the result is
// 255, which is no velocity and which ChangeCursor tests for.
int CW26PadXFadeCtrl::PointToValue(CPoint local) {
  const int v = local.x - 13;
  if (v < 0) return 255;
  return std::min(v, 127);
}

void CW26PadXFadeCtrl::ChangeCursor(CPoint local) {
  if (mOverZones && PointToValue(local) != 255) CXFadeSmallCtrl::ChangeCursor(local);
  else if (CSurfaceContainer* c = GetContainer()) c->SetArrowCursor();
}

void CW26PadXFadeCtrl::SetNoteValue(unsigned char note, bool redraw) {
  if (note >= 128) note = 127;
  // The changed flag is raised by a different note and stays up until GetNote, so setting the same
  // note again reports no change.
  if (note != mNote) {
    mNote = note;
    mNoteChanged = true;
  }
  if (redraw) Redraw();
}

// Reading the note also clears the changed flag, so HasNoteValueChanged has to be asked first.
unsigned char CW26PadXFadeCtrl::GetNote() {
  mNoteChanged = false;
  return mNote;
}

void CW26PadXFadeCtrl::SetZonesGreyed(bool greyed) {
  mGreyed = greyed;
  Redraw();
}

void CW26PadXFadeCtrl::SetValue(std::string value) {
  CSurfaceContainer* c = GetContainer();
  CValueEdit* edit = c ? c->GetValEdit() : nullptr;
  // Text is taken only while the open box carries the note's ID, which OnLeftClick gives it; any
  // other text is ignored.
  if (!edit || edit->GetID() != kNoteEditID) return;
  // Typed text: a negative number is the lowest note, not a wrapped high one.
  const long typed = std::strtol(value.c_str(), nullptr, 10);
  // "200" becomes 127, and text that is not a number becomes 0.
  SetNoteValue(static_cast<unsigned char>(std::clamp<long>(typed, 0, 127)));
}

void CW26PadXFadeCtrl::GetDisplayCharBuf(char* buf) {
  // Octaves are counted from -2, so note 60 reads "60 / C 3".
  if (buf) std::snprintf(buf, kValueTextSize, "%d / %s%d", mNote, kPitchNames[mNote % 12], mNote / 12 - 2);
}

void CW26PadXFadeCtrl::OnLeftClick(UINT flags, CPoint point) {
  const CPoint local = ParentToLocal(point);
  const eHitTest field = PointToField(local);
  if (field == eNoteField) {
    // The box takes the mouse: the pad is left now, or it would stay drawn as under the
    // pointer (the container forgets it below) until the pointer came back and went again.
    OnMouseLeave();
    // The box covers the note number only: it ends 53 pixels in, just before the drum name at 55.
    const CRect r(mBounds.left + mNoteField.left, mBounds.top + mNoteField.top, mBounds.left + mNoteField.left + 53,
                  mBounds.top + mNoteField.bottom);
    OpenValueEdit(r, true);
    CSurfaceContainer* c = GetContainer();
    // SetValue recognises the note's box by this ID.
    if (c && c->GetValEdit()) c->GetValEdit()->SetID(kNoteEditID);
    if (c) c->ClearControlWithMouse();
    mDragging = false;
    mHoverZone = -1;
    return;
  }
  if (field != eZones) return;
  CXFadeSmallCtrl::OnLeftClick(flags, point);
  HideCursor();
  // The height of the click is kept so that OnLeftButtonUp can bring the cursor back on the same
  // row.
  mClickY = local.y;
  mChangedDuringDrag = false;
}

void CW26PadXFadeCtrl::OnMouseMove(UINT flags, CPoint point) {
  CSurfaceContainer* c = GetContainer();
  if (c && c->IsEditOpen()) return;
  const CPoint local = ParentToLocal(point);
  if (mDragging) {
    // The step is measured from the previous move, as mLast is updated below, and the parent is
    // told only when MoveHoverZone returns true.
    if (MoveHoverZone(DragDelta(mLast, point), (flags & MK_SHIFT) != 0)) {
      mChangedDuringDrag = true;
      SendValueToParent(0);
    }
  } else if (PointToField(local) == eZones) {
    mHoverZone = static_cast<signed char>(PointToZone(local));
    ChangeCursor(local);
    SetDoPopup(true);
    if (!mpValuePopup) OpenValuePopup(true);
  } else {
    ChangeCursor(local);
    OpenValuePopup(false);
    SetDoPopup(false);
  }
  Redraw();
  mLast = point;
  ShowValueInPopup();
}

void CW26PadXFadeCtrl::OnLeftButtonUp(CPoint point) {
  // Only a drag reports: a release after the note box opened or a menu closed changes nothing.
  if (!mDragging) return;
  const bool changed = mChangedDuringDrag;
  CXFadeSmallCtrl::OnLeftButtonUp(point);
  if (changed && mHoverZone >= 0 && mHoverZone < kZones) {
    const zoneXFade& z = mZones[mHoverZone];
    // The cursor comes back on the edge that was dragged, not where the hidden pointer ended up.
    // Adding 13 reverses PointToValue: velocity 50 is x 63.
    ShowCursorAt(CPoint((mDragHigh ? z.high : z.low) + 13, mClickY));
  } else {
    ShowCursorAt(ParentToLocal(point));
  }
}

void CW26PadXFadeCtrl::OnMouseLeave() {
  CXFadeSmallCtrl::OnMouseLeave();
  mDragging = false;
  mHoverZone = -1;
  // With no hovered zone, GetValueString falls back to the note number whatever this flag says.
  mOverZones = true;
}

void CW26PadXFadeCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  const eHitTest field = PointToField(ParentToLocal(point));
  if (field == eNoteField) {
    // A notch away from the user lowers the note, down to 0 and no further.
    const int note = std::clamp(int(mNote) + (delta > 0 ? -1 : delta < 0 ? 1 : 0), 0, 127);
    SetNoteValue(static_cast<unsigned char>(note));
    SendValueToParent(1);
    return;
  }
  if (field == eZones) CXFadeSmallCtrl::OnMouseWheel(flags, delta, point);
}

void CW26PadXFadeCtrl::GetValueString(char* out) {
  if (!out) return;
  if (mOverZones && mHoverZone >= 0 && mHoverZone < kZones) {
    const zoneXFade& z = mZones[mHoverZone];
    std::snprintf(out, kValueTextSize, "(Zone %d) %d - %d", mHoverZone + 1, z.low, z.high);
  } else {
    std::snprintf(out, kValueTextSize, "%d", mNote);
  }
}

void CW26PadXFadeCtrl::OnRightClick(UINT, CPoint point) {
  const CPoint local = ParentToLocal(point);
  if (PointToField(local) != eZones) return;
  mHoverZone = static_cast<signed char>(PointToZone(local));
  // Kept apart from mHoverZone, which OnMouseLeave resets to -1 while the menu may still be open.
  mMenuZone = static_cast<unsigned char>(mHoverZone);
  // A sample from an earlier menu must not be read together with a command such as Clear.
  mSampleToAssign.clear();
  mpCurrentSample = nullptr;

  CPopupMenu menu(48, true);
  CPopupMenu* assign = menu.AppendSubMenu("Assign..", 48, true);
  UINT id = kFirstChild;
  // IDs are given in sibling order, and MenuChosen counts along the same chain to find the child
  // again.
  for (CNode* child = mpFolder ? mpFolder->GetChild() : nullptr; child; child = child->GetSibling())
    assign->AppendItem(id++, child->GetName());
  menu.AppendItem(kSearch, "Search...");
  menu.AppendItem(kClear, "Clear");
  // Playing, editing and showing the properties need the zone's sample in the folder.
  const char* name = mMenuZone < kZones ? mZones[mMenuZone].sampleName : "";
  const bool held = mpFolder && name[0] && mpFolder->GetChildItemByName(name);
  menu.AppendItem(kAudition, "Audition ...", true, held);
  menu.AppendItem(kEdit, "Edit", true, held);
  menu.AppendItem(kProperties, "Properties ...", true, held);
  // A chosen command comes back through OnCommand; the control may be gone when the menu
  // returns, so nothing of it is touched unless it is still there.
  std::weak_ptr<bool> alive = mAlive;
  const UINT chosen = menu.TrackFor(this, point);
  // A chosen command has already been reported through OnCommand, so only a menu closed without a
  // choice is reported here.
  if (chosen == 0 && !alive.expired()) MenuChosen(0);
}

void CW26PadXFadeCtrl::OnCommand(UINT id) { MenuChosen(id); }

void CW26PadXFadeCtrl::MenuChosen(UINT id) {
  if (id >= kFirstChild) {
    // The first child is ID 6, so ID 8 walks two siblings on to the third child.
    UINT k = kFirstChild;
    CNode* child = mpFolder ? mpFolder->GetChild() : nullptr;
    while (child && k < id) child = child->GetSibling(), ++k;
    if (!child) return;  // the folder changed while the menu was open
    mSampleToAssign = child->GetName();
    mpCurrentSample = child;
  }
  // Codes 0 and 1 stand for a zone drag and a wheel step on the note, so menu results are moved up
  // by 2: no choice is sent as 2, Clear as 4 and the first child as 8. The sample has to be stored
  // before this call for the parent to read it.
  SendValueToParent(static_cast<int>(id) + 2);
}

void CW26PadXFadeCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  const CRect& b = mBounds;
  if (mpBack) mpBack->Draw(dc, b.left, b.top, 0, 0, b.Width(), b.Height());
  CFontManager* fonts = CComCtrls::GetFontManager();
  dc->SelectFont(fonts->GetSmallArial());
  dc->SetBkMode(velmo::TRANSPARENT);
  char note[kValueTextSize] = {};
  GetDisplayCharBuf(note);
  dc->SetTextColor(!mOverZones && IsHover() ? RGB(255, 0, 0) : RGB(0, 0, 0));
  dc->DrawText(note, CRect(b.left + 2, b.top + 1, b.left + 52, b.top + 15), DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  dc->SelectFont(DrumNameFont());
  dc->DrawText(DrumName(mNote), DrumNameRect(), DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  // The drum name may have selected the narrow face; the sample names below use the small one
  // again.
  dc->SelectFont(fonts->GetSmallArial());
  if (mGreyed) {
    // The grey picture replaces the zone rows, but the note above it is still drawn.
    if (mpGrey) mpGrey->Draw(dc, b.left + 1, b.top + 16, 0, 0, b.Width() - 2, b.Height() - 17);
    return;
  }
  for (int k = 0; k < kZones; ++k) {
    // These rows are a fixed 14 pixels apart, while PointToZone derives its rows from the height.
    // The two line up, to within a pixel, when the control is 71 to 74 pixels high.
    const int top = b.top + 16 + 14 * k;
    const zoneXFade& z = mZones[k];
    // A zone whose ends meet or cross still shows a bar one pixel wide.
    const int width = z.high > z.low ? z.high - z.low : 1;
    // The bar is cut from the picture at the zone's own offset, so each velocity keeps its part of
    // the picture: 20 to 80 draws 60 columns from column 20, at 34 pixels from the left edge.
    if (mpZoneBar) mpZoneBar->Draw(dc, b.left + 14 + z.low, top, z.low, 0, width, 13);
    if (z.low > 0) dc->Line(CPoint(b.left + 14 + z.low, top), CPoint(b.left + 14 + z.low, top + 13), RGB(32, 108, 184));
    if (z.high < 128)
      dc->Line(CPoint(b.left + 14 + z.high, top), CPoint(b.left + 14 + z.high, top + 13), RGB(32, 108, 184));
    dc->SetTextColor(k == mHoverZone && mOverZones && IsHover() ? RGB(255, 0, 0) : RGB(0, 0, 0));
    dc->DrawText(z.sampleName[0] ? z.sampleName : "---", CRect(b.left + 16, top, b.right, top + 13),
                 DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }
}
