/*
 * Shows the effects board as a stack of strips, one per channel, each presenting one page of its
 * module's parameters on a row of pots. The values live in the board: UpdateFromNode copies them
 * into the controls, OnControlChange writes user changes back, and DrawLabels reads the same page
 * list for the texts. Preset names and their changed marks belong to the multi instead. The frame
 * supplies both, and it must be given a multi through UpdateNames before the strips accept input.
 */
#include "editors/CK34EffectsEditorFrame.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <QFontMetrics>

#include "framework/CBusyCursor.h"
#include "controls/CButtonBase.h"
#include "controls/CComCtrls.h"
#include "controls/CDirectoryMenu.h"
#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "model/CFXPresetFile.h"
#include "controls/CFontManager.h"
#include "model/CK34Device.h"
#include "model/CMF60.h"
#include "model/CMulti.h"
#include "framework/CParameter.h"
#include "controls/CPotControl.h"
#include "controls/CSurfaceContainer.h"
#include "model/K34Module.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/CSaveFile.h"
#include "framework/COSConnect.h"
#include "platform/DrawContext.h"
#include "platform/FileDialogs.h"
#include "platform/ResourceModule.h"
#include "devices/common/editors/EditorWindowFactory.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW(CK34EffectsEditorFrame);

namespace {

constexpr const char* kDashes = "-------------------";
constexpr uint32_t kReverbType = 14;

void Warn(const std::string& text) {
  if (CHub::mpOSConnect) CHub::mpOSConnect->WarnUser(text);
}

// The reverb types from "GATED 1" on have no early reflections: their "Near", "LF Damp" and
// "HF Damp" (page 1) mean nothing.
bool GreyedByReverbType(const CEffectModule* module, int32_t reverbType, const CParameter* p) {
  // The type counts only for a reverb module. With type 4, IDs 4, 7 and 8 on page 1 are greyed;
  // with type 3, or -1 for an unknown type, nothing is.
  if (!module || const_cast<CEffectModule*>(module)->GetType() != kReverbType || reverbType < 4) return false;
  const uint32_t id = p->GetID();
  return p->GetPageID() == 1 && (id == 4 || id == 7 || id == 8);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Strip

CK34EffectsEditorSurface::CK34EffectsEditorSurface(CSurfaceContainer* container, CRect bounds, UINT bitmapId,
                                                   uint32_t channel, CK34EffectsEditorFrame* frame)
    : CControlSurface(container, bounds, bitmapId, true), mChannel(channel), mpFrame(frame) {}

// Looked up on each use rather than stored, so a strip holds no board pointer that could go stale.
// The result is null without a frame, a device or a board, and callers must test for that.
CMF60* CK34EffectsEditorSurface::Model() const {
  CK34Device* device = mpFrame ? mpFrame->GetDevice() : nullptr;
  return device ? device->GetMF60() : nullptr;
}

CMulti* CK34EffectsEditorSurface::Multi() const { return mpFrame ? mpFrame->GetMulti() : nullptr; }

bool CK34EffectsEditorSurface::CreateControls() {
  // Control rectangles are in strip coordinates: adding a control moves it onto the strip.
  auto at = [](int l, int t, int r, int b) { return CRect(l, t, r, b); };
  // This one-pixel control lies left of the picture. Strips start at x 0, so its x stays negative
  // on each of them and it is never in view.
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));
  AddControl(new CPressButton(at(67, 54, 95, 70), 13701, true));
  AddControl(new CPressButton(at(129, 54, 156, 70), 13701, true));
  AddControl(new CDirectoryMenu(at(40, 10, 180, 38), CK34EffectsEditorFrame::PresetFolder(), 0));
  AddControl(new CLEDButton(at(510, 18, 538, 34), 13703, true));
  AddControl(new CLEDButton(at(510, 54, 538, 70), 13702, true));
  AddControl(new CToggleButton(at(570, 18, 598, 34), 13704, true));
  // Pots stand 60 pixels apart: pot 0 spans x 212 to 240, pot 2 spans 332 to 360. The range 0 to
  // 100 is only a start value, as UpdateFromNode sets the range of the parameter shown.
  for (int i = 0; i < kPots; ++i)
    AddControl(new CParamPotControl(at(212 + 60 * i, 47, 240 + 60 * i, 75), 0, 100, 13499));
  return true;
}

// Entry i belongs to pot i, for the controls and the labels alike. Both flags must be valid
// pointers; they are cleared first, so a missing board gives an empty page with no neighbours.
std::vector<CK34EffectsEditorSurface::Entry> CK34EffectsEditorSurface::PageEntries(bool* hasNext, bool* hasPrev) {
  std::vector<Entry> entries;
  *hasNext = *hasPrev = false;
  CMF60* model = Model();
  if (!model) return entries;
  CParameter* chain = model->GetPageList(mChannel, hasNext, hasPrev);
  CEffectModule* module = model->GetSelectedModule(mChannel);
  // Stays -1 for other modules, or when a reverb has no parameter with ID 0. That is below 4, so
  // nothing gets greyed.
  int32_t reverbType = -1;
  if (module && module->GetType() == kReverbType)
    if (CParameter* t = CParameter::FindParameterByID(module->GetParameterList(), 0, 0xFFFFFFFFu)) reverbType = *t;
  // Fillers are kept as disabled entries instead of being skipped, so that the parameters after
  // them stay under their own pots. A page longer than the row is cut at kPots.
  for (CParameter* p = chain; p && entries.size() < size_t(kPots); p = p->GetNextParameterInPage())
    entries.push_back({p, p->GetID() == CMF60::kIdBlank || GreyedByReverbType(module, reverbType, p)});
  return entries;
}

// Rebuilds the state of the strip's controls from the board and the multi. Call it whenever the
// page, module or multi may have changed; Redraw alone only renews the picture and labels.
void CK34EffectsEditorSurface::UpdateFromNode() {
  QWidget* view = mpContainer;
  // Painting is held back so that half-updated controls do not show. It has to be switched on
  // again at the end, so an early return must not be added in between.
  if (view) view->setUpdatesEnabled(false);
  const bool active = Multi() != nullptr;
  bool hasNext = false, hasPrev = false;
  const std::vector<Entry> entries = PageEntries(&hasNext, &hasPrev);
  // Without a multi a preset would name nothing: the strip offers no preset command, so that
  // no button or menu choice is there that does nothing.
  for (UINT id : {kLoad, kSave, kFolderMenu})
    if (CControl* c = GetControl(static_cast<int>(id))) c->Enable(active);
  if (CControl* next = GetControl(kNextPage)) {
    next->SetValue(hasNext && active ? 1 : 0);
    next->Enable(hasNext && active);
  }
  if (CControl* prev = GetControl(kPrevPage)) {
    prev->SetValue(hasPrev && active ? 1 : 0);
    prev->Enable(hasPrev && active);
  }
  CMF60* model = Model();
  CEffectChannel* channel = model ? model->GetIndexedChannel(mChannel) : nullptr;
  CParameter* mute = channel ? CParameter::FindParameterByID(channel->GetParameterList(), 0, 0xFFFFFFFFu) : nullptr;
  if (CControl* m = GetControl(kMute)) {
    m->SetValue(mute ? static_cast<int>(static_cast<int32_t>(*mute)) : 0);
    // The mute button needs a multi as well as a channel with a parameter of ID 0; otherwise it
    // stands at 0 and is disabled.
    m->Enable(active && mute);
  }
  for (int i = 0; i < kPots; ++i) {
    auto* pot = dynamic_cast<CParamPotControl*>(GetControl(static_cast<int>(kFirstPot) + i));
    if (!pot) continue;
    // A page with three entries leaves pot 3 and those after it disabled, and without a multi this
    // happens to the whole row.
    if (!active || size_t(i) >= entries.size()) {
      pot->Enable(false);
      continue;
    }
    CParameter* p = entries[size_t(i)].param;
    // The range goes in before the value, so that the value is placed on the new parameter's scale
    // and not on that of the parameter shown before.
    pot->SetMinMax(p->GetMinValue().l, p->GetMaxValue().l);
    // OnControlChange finds the parameter to write by this ID, so it must be renewed whenever the
    // pot gets another parameter.
    pot->SetParamID(static_cast<unsigned short>(p->GetID()));
    if (entries[size_t(i)].disabled) {
      pot->Enable(false);
    } else {
      pot->Enable(true);
      pot->SetValue(static_cast<int>(static_cast<int32_t>(*p)));
    }
  }
  if (view) view->setUpdatesEnabled(true);
  Redraw();
}

// Carries a user action to the board or the multi. Without either one it does nothing, matching
// the controls that UpdateFromNode disables.
void CK34EffectsEditorSurface::OnControlChange(UINT id, int value) {
  CMulti* multi = Multi();
  CMF60* model = Model();
  if (!multi || !model) return;
  CEffectModule* module = model->GetSelectedModule(mChannel);
  switch (id) {
    case kLoad:
      if (value == 1) OnLoadButton();
      break;
    case kSave:
      if (value == 1) OnSaveButton();
      break;
    case kFolderMenu:
      if (value == 1)
        if (auto* menu = dynamic_cast<CDirectoryMenu*>(GetControl(kFolderMenu)); menu && !menu->GetPath().empty())
          LoadPreset(menu->GetPath());
      break;
    case kPrevPage:
      // Pages never step below the first or past the last.
      if (value && module && module->GetCurrentPageIndex() > 0) {
        module->SetCurrentPageIndex(module->GetCurrentPageIndex() - 1);
        UpdateFromNode();
      }
      break;
    case kNextPage:
      if (value && module && module->HasNextPage()) {
        module->SetCurrentPageIndex(module->GetCurrentPageIndex() + 1);
        UpdateFromNode();
      }
      break;
    case kMute:
      // Muting writes the channel's own parameter and leaves the preset's changed mark alone.
      if (CEffectChannel* channel = model->GetIndexedChannel(mChannel))
        if (CParameter* mute = CParameter::FindParameterByID(channel->GetParameterList(), 0, 0xFFFFFFFFu))
          *mute = long(value);
      break;
    default:
      if (id >= kFirstPot && id < kFirstPot + kPots) {
        auto* pot = dynamic_cast<CParamPotControl*>(GetControl(static_cast<int>(id)));
        bool hasNext = false, hasPrev = false;
        // The page list is fetched anew because an earlier change may have rebuilt it. If the
        // pot's ID is no longer on the page, nothing is written.
        CParameter* chain = model->GetPageList(mChannel, &hasNext, &hasPrev);
        CParameter* p = pot ? CParameter::FindParameterInPageListByID(chain, pot->GetParamID(), 0xFFFFFFFFu) : nullptr;
        if (!p) break;
        // The ID is read before the write, since the write can rebuild the page and p should not
        // be followed after that.
        const uint32_t pid = p->GetID();
        *p = long(value);  // sends it; a module or type change rebuilds the page
        if (pid == CMF60::kIdModule || pid == CMF60::kIdType) UpdateFromNode();
        // Choosing another module does not mark the preset as changed, whereas a new type or any
        // other pot value does.
        if (pid != CMF60::kIdModule) multi->SetFXPresetChanged(mChannel, true);
        Redraw();
      }
      break;
  }
}

std::string CK34EffectsEditorSurface::PresetLine() const { return Multi() ? "PRESET : " : kDashes; }

std::string CK34EffectsEditorSurface::ChannelLabel() const {
  CMF60* model = Model();
  CEffectChannel* channel = model ? model->GetIndexedChannel(mChannel) : nullptr;
  return channel ? channel->GetName() : std::string();
}

// A preset "Hall" reads "Hall", or "Hall*" once edited. A channel without a preset name reads
// "NONE" even when it is marked as changed.
std::string CK34EffectsEditorSurface::NameLine() const {
  CMulti* multi = Multi();
  if (!multi) return kDashes;
  const std::string name = multi->GetFXPresetName(mChannel);
  if (name.empty()) return "NONE";
  return name + (multi->IsFXPresetChanged(mChannel) ? "*" : "");
}

// Shortens the name rather than the whole line, so that the star of a changed preset stays
// visible. Lines without a star are returned in full.
std::string CK34EffectsEditorSurface::NameLineWithin(const QFont& font, int width) const {
  const std::string line = NameLine();
  CMulti* multi = Multi();
  if (!multi || !multi->IsFXPresetChanged(mChannel) || multi->GetFXPresetName(mChannel).empty()) return line;
  const QString text = QString::fromStdString(line);
  // Drawn in the face the line fits in best, as the label itself chooses it.
  const QFontMetrics fm(velmo::DrawContext::FittingFont(font, text, width));
  if (fm.horizontalAdvance(text) <= width) return line;
  const QString name = QString::fromStdString(multi->GetFXPresetName(mChannel));
  // The star's width is set aside first: in a box 150 wide with a star 8 wide, the name is elided
  // to 142 and the star appended.
  return (fm.elidedText(name, Qt::ElideRight, width - fm.horizontalAdvance(QStringLiteral("*"))) + "*").toStdString();
}

// Returns the name and value text for pot i, or dashes when the pot has nothing to show. The page
// list is built again on each call, so the texts follow the board's present state.
std::pair<std::string, std::string> CK34EffectsEditorSurface::PotLabels(int i) {
  bool hasNext = false, hasPrev = false;
  const std::vector<Entry> entries = PageEntries(&hasNext, &hasPrev);
  if (i < 0 || size_t(i) >= entries.size() || !Multi()) return {"-", "-"};
  // Greyed by the reverb type: nothing to say about it (a filler keeps its own blank texts).
  if (entries[size_t(i)].disabled && entries[size_t(i)].param->GetID() != CMF60::kIdBlank) return {"-", "-"};
  CParameter* p = entries[size_t(i)].param;
  return {p->GetName(), static_cast<std::string>(*p)};
}

void CK34EffectsEditorSurface::DrawLabels(CDC* dc) {
  if (!mpContainer || !dc || !mpFrame || !mpFrame->GetDevice()) return;
  CFontManager* fonts = CComCtrls::GetFontManager();
  CFont* mono = fonts ? fonts->GetBigMono() : nullptr;
  const COLORREF dark = RGB(64, 64, 64);
  const int x = mBounds.left, y = mBounds.top;
  mpContainer->DrawLabel(dc, CRect(x + 50, y + 13, x + 200, y + 25), PresetLine(), mono, RGB(0, 0, 102), dark, 0, 0,
                         false, false);
  const CRect nameBox(x + 50, y + 25, x + 200, y + 37);
  mpContainer->DrawLabel(dc, nameBox, mono ? NameLineWithin(mono->font, nameBox.Width()) : NameLine(), mono,
                         RGB(0, 0, 102), dark, 0, 0, false, false);
  // Without a board only the two preset lines are drawn; the channel name and pot boxes would have
  // no source.
  if (!Model()) return;
  // The strips share one picture: each names its own channel at its left end, so that the
  // reverb channels do not stand under the effects channels' name.
  mpContainer->DrawLabel(dc, CRect(x + 4, y + 18, x + 46, y + 32), ChannelLabel(),
                         fonts ? fonts->GetSmallArial() : nullptr, RGB(0, 0, 102), RGB(200, 206, 216), 1, 0, false,
                         false);
  // Every pot gets its boxes filled: past the end of a short page they say "-", as the unit's
  // own filler entries do, so that no pot stands under an empty name box.
  for (int i = 0; i < kPots; ++i) {
    const auto [name, value] = PotLabels(i);
    // Boxes are 58 wide at a step of 59, which leaves one pixel between them. For i = 2 the box
    // spans 318 to 376, centred at 347, while its pot is centred at 346.
    const int left = x + 200 + 59 * i;
    mpContainer->DrawLabel(dc, CRect(left, y + 12, left + 58, y + 25), name, mono, RGB(0, 0, 102), RGB(32, 32, 32), 1,
                           0, false, false);
    mpContainer->DrawLabel(dc, CRect(left, y + 25, left + 58, y + 38), value, mono, RGB(0, 0, 102), RGB(32, 32, 32), 1,
                           0, false, false);
  }
}

// Checks the whole file before the board is touched, so a refused preset leaves the channel, its
// name and its changed mark as they were.
bool CK34EffectsEditorSurface::LoadPreset(const std::string& path) {
  CMF60* model = Model();
  if (!model) return false;
  std::unique_ptr<CFXPresetFile> file;
  // Any result other than 1 refuses the file. A failed open leaves this at 0, so the test below
  // stops before it reaches the null file pointer.
  uint32_t stored = 0;
  try {
    file = std::make_unique<CFXPresetFile>(path, CFile::modeRead);
    stored = file->ReadChunks() ? file->GetNumChannels() : 0;
  } catch (const CFileException&) {
    // Unreadable and damaged files alike: nothing of them reaches the board.
    stored = 0;
  }
  // A channel stored under an index no board channel has would apply nothing: the file is
  // refused rather than naming the channel after it.
  if (stored != 1 || !file->HoldsBoardChannel(0)) {
    Warn(kNotAPreset);
    return false;
  }
  CBusyCursor busy;
  // The file's single channel, index 0, is applied to this strip's channel, which need not be the
  // one it was saved from.
  file->ApplyChannel(model, 0, mChannel);
  std::string name = std::filesystem::path(path).filename().string();
  // Only the last extension is dropped: "Plate.v2.nfx" becomes "Plate.v2". A file name without a
  // dot gives an empty name, which NameLine shows as "NONE".
  const size_t dot = name.rfind('.');
  name = dot == std::string::npos ? std::string() : name.substr(0, dot);
  if (CMulti* multi = Multi()) {
    multi->SetFXPresetName(mChannel, name);
    multi->SetFXPresetChanged(mChannel, false);
  }
  // The preset may have brought another module, so the pots need new ranges and IDs, not just a
  // repaint.
  UpdateFromNode();
  return true;
}

// Collects the channel in memory before writing. The multi takes the new name and loses the
// changed mark only after the save succeeded, so a failure keeps the star.
bool CK34EffectsEditorSurface::SavePreset(const std::string& path) {
  CMF60* model = Model();
  if (!model) return false;
  CFXPresetFile preset;
  preset.StoreChannel(model, mChannel);
  // An existing preset of that name is replaced only by a whole new one.
  std::string reason;
  if (!SaveWhole(
          path,
          [&preset](CFile& file) {
            preset.WriteTo(&file);
            return true;
          },
          &reason)) {
    Warn("The preset could not be saved as " + path + (reason.empty() ? "" : ": " + reason) + ".");
    return false;
  }
  if (CMulti* multi = Multi()) {
    multi->SetFXPresetName(mChannel, std::filesystem::path(path).stem().string());
    multi->SetFXPresetChanged(mChannel, false);
  }
  // Saving alters no parameter, so redrawing the name line is enough.
  Redraw();
  return true;
}

// An empty path means that no file was chosen. The view is repainted at once in either case,
// without waiting for the next paint event.
void CK34EffectsEditorSurface::OnLoadButton() {
  const std::string path = CK34EffectsEditorFrame::FileHook()(false, CK34EffectsEditorFrame::PresetFolder());
  if (!path.empty()) LoadPreset(path);
  if (mpContainer) mpContainer->viewport()->repaint();
}

void CK34EffectsEditorSurface::OnSaveButton() {
  std::string path = CK34EffectsEditorFrame::FileHook()(true, CK34EffectsEditorFrame::PresetFolder());
  if (path.empty()) return;
  // "Hall" becomes "Hall.nfx", but "Hall.v2" already has an extension and is saved under exactly
  // that name.
  if (std::filesystem::path(path).extension().empty()) path += ".nfx";
  SavePreset(path);
}

// ---------------------------------------------------------------------------------------
// Frame

CK34EffectsEditorFrame::FileChooser& CK34EffectsEditorFrame::FileHook() {
  // Created on first use and returned by reference, so assigning to the result replaces the
  // chooser for both loading and saving in every strip.
  static FileChooser chooser = [](bool save, const std::string& folder) {
    // A name typed bare is saved with ".nfx": the dialog asks about replacing that file.
    return velmo::ChooseFile(save, folder, "FX Preset Files (*.nfx)", nullptr, "nfx");
  };
  return chooser;
}

std::string CK34EffectsEditorFrame::PresetFolder() { return PresetsFolder(); }

CK34EffectsEditorFrame::~CK34EffectsEditorFrame() = default;

CMulti* CK34EffectsEditorFrame::GetMulti() const {
  // The multi is kept only while it is still one of the unit's multis: a refresh that took
  // it away leaves the editor inert until it is named again.
  if (!mpMulti) return nullptr;
  CK34Device* device = GetDevice();
  CNode* folder = device ? CNode::FindFirstNode(eNodeMultisFolder, device->GetChild()) : nullptr;
  // The kept pointer is only compared; the cast is done on the node found in the folder, which is
  // known to exist. An absent device or folder gives null.
  for (CNode* n = folder ? folder->GetChild() : nullptr; n; n = n->GetSibling())
    if (n == mpMulti) return dynamic_cast<CMulti*>(n);
  return nullptr;
}

CK34Device* CK34EffectsEditorFrame::GetDevice() const { return dynamic_cast<CK34Device*>(mView.GetNode()); }

// Takes any number: a negative or too large channel gives null, as does a surface of another
// class.
CK34EffectsEditorSurface* CK34EffectsEditorFrame::GetStrip(int channel) {
  auto& surfaces = mView.GetSurfaceArray();
  return channel >= 0 && size_t(channel) < surfaces.size()
             ? dynamic_cast<CK34EffectsEditorSurface*>(surfaces[size_t(channel)])
             : nullptr;
}

bool CK34EffectsEditorFrame::CreateSurfaces() {
  const int w = CK34EffectsEditorSurface::kWidth, h = CK34EffectsEditorSurface::kHeight;
  mView.SetScrollSizes(CSize(w, h * kChannels));
  // Strip i is placed at height h * i and edits channel i. GetStrip uses the channel as an index
  // into the surfaces, so the order of adding matters.
  for (int i = 0; i < kChannels; ++i)
    mView.AddSurface(new CK34EffectsEditorSurface(&mView, CRect(0, h * i, w, h * (i + 1)), kStripBitmap,
                                                  static_cast<uint32_t>(i), this));
  if (velmo::ResourceModule* own = PluginResourceModule()) {
    QIcon icon;
    // The sizes of both icon resources are merged into one icon, so the system can pick the
    // fitting one. If neither yields a picture, the window's icon is left unchanged.
    for (int id : {157, 10038}) {
      const QIcon i = own->Icon(id);
      for (const QSize& s : i.availableSizes()) icon.addPixmap(i.pixmap(s));
    }
    if (!icon.isNull()) setWindowIcon(icon);
  }
  return true;
}

void CK34EffectsEditorFrame::UpdateNames(CMulti* multi) {
  mpMulti = multi;  // kept as a node: compared, never followed, until found live again
  CK34Device* device = GetDevice();
  CMF60* model = device ? device->GetMF60() : nullptr;
  // The title takes the board's name, not the multi's, so the board must be renamed before this
  // runs. Missing parts are left empty.
  ReTitle("MF60  " + (model ? model->GetName() : std::string()) + " [" + (device ? device->GetName() : std::string()) +
          "]");
  // This comes after mpMulti is set, because each strip asks the frame for its multi to decide
  // whether it is active.
  for (int i = 0; i < kChannels; ++i)
    if (CK34EffectsEditorSurface* s = GetStrip(i)) s->UpdateFromNode();
}

}  // namespace VELMO_NS
