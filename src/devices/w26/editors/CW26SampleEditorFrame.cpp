/*
 * Edits one sample in a window of its own: the frame finds the sample behind the view's node, and
 * the surface shows its name, tuning, root pitch, loop mode and read-only figures. Bound controls
 * deal with their parameters directly, while the name, the tune mode and the play button go
 * through OnControlChange. Name changes reach the field by three ways, an edit here, a message
 * from the unit and a node rename, which all end in ShowSampleName. Audition is likewise the
 * single path for the play button, the space bar and the loss of activation.
 */
#include "editors/CW26SampleEditorFrame.h"

#include <algorithm>

#include "controls/CAniPushButton.h"
#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "controls/CContinousEncoder.h"
#include "controls/CEditCtrl.h"
#include "controls/CImageStrip.h"
#include "model/CSample.h"
#include "model/CSampleParamList.h"
#include "controls/CStripPotControl.h"
#include "controls/CSurfaceContainer.h"
#include "model/W26Module.h"
#include "protocol/CW26Msg.h"
#include "framework/CIntParameter.h"
#include "platform/ResourceModule.h"
#include "devices/common/editors/EditorWindowFactory.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW(CW26SampleEditorFrame);

namespace {
char* kLoopModes[] = {const_cast<char*>("NO LOOP"), const_cast<char*>("LOOP"), const_cast<char*>("ONE SHOT")};
}  // namespace

// ---------------------------------------------------------------------------------------
// Surface

CW26SampleEditorSurface::CW26SampleEditorSurface(CSurfaceContainer* container, CRect bounds, UINT bitmapId,
                                                 CSample* sample)
    : CControlSurface(container, bounds, bitmapId, true), mpSample(sample) {}

// Fails without a sample or its parameter list, before any control is added; the later uses of
// mpSample rely on this check.
bool CW26SampleEditorSurface::CreateControls() {
  CSampleParamList* list = mpSample ? mpSample->GetParamList() : nullptr;
  if (!list) return false;
  // Binds a control and shows its value at once. An item the list does not have leaves the control
  // in place but unbound.
  auto bind = [list](CControl* c, uint8_t item) {
    if (CIntParameter* p = list->Find(item)) {
      c->SetParameter(p, list);
      c->UpdateFromParameter();
    }
  };
  // Takes id 0. Other methods fetch controls by fixed ids, so a control inserted between these
  // AddControl calls would shift those after it.
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));
  // The name is typed into the field and renames the sample.
  auto* name = new CEditCtrl(CRect(8, 8, 110, 22), true, 0, false);
  name->SetNameField(mpSample->GetMaxNameLength());
  AddControl(name);
  AddControl(new CImageStrip(CRect(179, 6, 205, 24), 26, 2, 13952));
  AddControl(new CAniPushButton(CRect(50, 34, 64, 48), 13900, 14, true, true));
  // Lies over the fine-tune encoder, with the same value field and the same parameter. It starts
  // disabled, and the tune mode button decides which of the two is active.
  mpTransposePot =
      new CStripTransposeControl(CRect(15, 47, 57, 89), -50, 50, 13832, 37, CRect(17, 82, 57, 98), true, 0);
  AddControl(mpTransposePot);
  mpTransposePot->Enable(false);
  bind(mpTransposePot, CSampleParamList::kTune);
  mpTuneEncoder = new CContinousEncoder(CRect(22, 54, 52, 88), 13904, 16, CRect(17, 82, 57, 98), true);
  AddControl(mpTuneEncoder);
  bind(mpTuneEncoder, CSampleParamList::kTune);
  CControl* root = new CStripPotControl(CRect(85, 47, 127, 89), 0, 127, 13830, 37, CRect(87, 82, 127, 98), true, 0);
  AddControl(root);
  bind(root, CSampleParamList::kPitch);
  CControl* loop = new CCombo(CRect(142, 55, 194, 70), kLoopModes, 3, false, 0);
  AddControl(loop);
  bind(loop, CSampleParamList::kLoopMode);
  AddControl(new CAlphaPressHoldButton(CRect(144, 81, 191, 98), 13951, true));
  const uint8_t readOnly[] = {CSampleParamList::kLength, CSampleParamList::kRate, CSampleParamList::kBitDepth,
                              CSampleParamList::kNumRegions};
  for (int i = 0; i < 4; ++i) {
    CControl* field = new CEditCtrl(CRect(84, 122 + 20 * i, 180, 136 + 20 * i), false, 0, false);
    AddControl(field);
    bind(field, readOnly[i]);
  }
  UpdateFromNode();
  return true;
}

void CW26SampleEditorSurface::UpdateFromNode() {
  QWidget* view = mpContainer;
  if (view) view->setUpdatesEnabled(false);
  if (mpSample) {
    if (CControl* name = GetControl(kName)) name->SetValue(mpSample->GetName());
    // Frame 0 mono, 1 stereo; a channel count the strip has no frame for shows mono.
    const int channels = mpSample->GetNumChannels();
    // The clamp gives frame 0 for zero or one channel and frame 1 for two or more: 2 channels make
    // 2 - 1 = 1.
    if (CControl* strip = GetControl(kMonoStereo)) strip->SetValue(std::clamp(channels - 1, 0, 1));
  }
  for (int i = 0; i < GetControlCount(); ++i)
    if (CControl* c = ControlAt(i)) c->UpdateFromParameter();
  if (view) view->setUpdatesEnabled(true);
  Redraw();
}

void CW26SampleEditorSurface::ShowSampleName() {
  CControl* name = GetControl(kName);
  if (!name || !mpSample) return;
  name->SetValue(mpSample->GetName());
  name->Redraw();
}

void CW26SampleEditorSurface::OnControlChange(UINT id, int value) {
  switch (id) {
    case kName:
      if (CControl* name = GetControl(kName); name && mpSample) {
        char text[CControl::kValueTextSize] = {};
        name->GetValueString(text);
        // Ends the text after 63 characters at most, whatever the field delivered. The buffer must
        // therefore hold at least 64.
        text[63] = 0;
        mpSample->Rename(text);
        // A blank or refused name is not kept in the field.
        ShowSampleName();
      }
      break;
    case kTuneMode:
      if (mpTransposePot && mpTuneEncoder) {
        // Value 1 selects the semitone pot, any other the encoder. The pot re-reads the tuning,
        // which the encoder may have changed meanwhile.
        mpTransposePot->Enable(value == 1);
        mpTuneEncoder->Enable(value != 1);
        mpTransposePot->UpdateFromParameter();
      }
      Redraw();
      break;
    case kPlay: Audition(value == 1); break;
    default: break;
  }
}

// Sets the button as well, so that it follows a start or stop that came from the keyboard or from
// the window losing activation. A stop is passed on even when nothing was started.
void CW26SampleEditorSurface::Audition(bool play) {
  if (mpSample) {
    if (play) mpSample->StartAudition();
    else mpSample->EndAudition();
  }
  if (CControl* button = GetControl(kPlay)) button->SetValue(play ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Frame

CW26SampleEditorFrame::~CW26SampleEditorFrame() {
  // Detaches only while this frame is still the registered context; if another window has attached
  // itself since, its callback must stay.
  if (mpSample && mpSample->GetUICallbackContext() == this) mpSample->AttachUICallback(nullptr, nullptr);
}

// A sample "Kick" on a device "Unit" gives "Kick [Unit]"; without a device the brackets stay
// empty.
std::string CW26SampleEditorFrame::TitleFor(CSample* sample) {
  if (!sample) return std::string();
  CNode* device = sample->GetDeviceNode();
  return sample->GetName() + " [" + (device ? device->GetName() : std::string()) + "]";
}

// Static, because it is registered as a plain callback; `context` is the frame handed to
// AttachUICallback. It answers 1 whether or not the message concerned the name.
uint32_t CW26SampleEditorFrame::OnSampleMessage(CVelmoMsg* message, void* context) {
  auto* self = static_cast<CW26SampleEditorFrame*>(context);
  auto* msg = dynamic_cast<CW26Msg*>(message);
  if (!self || !msg || !self->mpSample) return 1;
  if (msg->GetChangeSection() == 0x1C && msg->GetChangeItem() == 0x0D) {
    if (self->mpSurface) self->mpSurface->ShowSampleName();
    self->ReTitle(TitleFor(self->mpSample));
  }
  return 1;
}

bool CW26SampleEditorFrame::CreateSurfaces() {
  auto* sample = dynamic_cast<CSample*>(mView.GetNode());
  mpSample = sample;
  mView.SetScrollSizes(CSize(CW26SampleEditorSurface::kWidth, CW26SampleEditorSurface::kHeight));
  mpSurface = new CW26SampleEditorSurface(
      &mView, CRect(0, 0, CW26SampleEditorSurface::kWidth, CW26SampleEditorSurface::kHeight), kBackground, sample);
  mView.AddSurface(mpSurface);
  if (velmo::ResourceModule* own = PluginResourceModule()) {
    QIcon icon;
    // Merges the sizes of both icons into one, so that the window system can pick a fitting size.
    // If neither yields a picture, the window keeps the icon it has.
    for (int id : {20040, 20041}) {
      const QIcon i = own->Icon(id);
      for (const QSize& s : i.availableSizes()) icon.addPixmap(i.pixmap(s));
    }
    if (!icon.isNull()) setWindowIcon(icon);
  }
  // Attached after the sample and surface pointers are set, since the callback uses both.
  if (sample) sample->AttachUICallback(&CW26SampleEditorFrame::OnSampleMessage, this);
  return true;
}

void CW26SampleEditorFrame::UpdateFromNode() {
  if (mpSurface) mpSurface->UpdateFromNode();
}

void CW26SampleEditorFrame::HandleKeyPress(UINT key, UINT, UINT flags, int down) {
  // Without this, holding the space bar would start the audition again with every repeat. Releases
  // pass, because `down` is 0 for them.
  if (down && (flags & (1u << 14))) return;  // auto-repeat of a held key
  if (key == VK_SPACE && mpSurface) mpSurface->Audition(down != 0);
}

void CW26SampleEditorFrame::OnNodeRenamed(const CNode* node) {
  if (node && node == mpSample && mpSurface) mpSurface->ShowSampleName();
}

// A space bar released after the window has lost activation is not reported here, so the audition
// would otherwise go on.
void CW26SampleEditorFrame::OnActive(bool active) {
  if (!active && mpSurface) mpSurface->Audition(false);
}

}  // namespace VELMO_NS
