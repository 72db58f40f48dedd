// The older family's editor windows, open on a fuzz unit (offscreen), fed what a unit and the
// desktop send them: replies routed to the program, the multi, its parts and the device (each
// reaching the item's own handler and the open windows' reply handlers), the notification
// block of the current multi (the multi editor's LEDs), re-reads whose requests the input
// answers, drags (and the drops they end in) of arbitrary "text/uri-list" data over the
// program and multi editors, and effects preset files loaded into a strip of the effects
// editor (a file the strip refuses leaves the board as it was). The input's first bytes are
// also the text typed into a sample's tune field in Properties.
// The windows are opened once per process; every input then works on them. Input: records
// [op][a][b][length][bytes]; a re-read's bytes are replies, each [length][bytes]; a preset's
// record takes the rest of the input as the file (its length byte is not read).
// Nothing may be read past what came.
#include <QApplication>
#include <QMimeData>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "editors/CFrontPanelCreator.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "devices/common/dialogs/CAppendReplaceDlg.h"
#include "editors/CK34EffectsEditorFrame.h"
#include "editors/CK34MultiEditorFrame.h"
#include "editors/CK34ProgramKeyboardPage.h"
#include "editors/CK34ProgramEditorFrame.h"
#include "editors/CSamplePropertiesDlg.h"
#include "model/CMemMltFolder.h"
#include "model/CMulti.h"
#include "editors/CMultiEditorCreator.h"
#include "model/CMultiPart.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "editors/CProgramEditorCreator.h"
#include "model/K34Module.h"
#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "framework/CParameter.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"
#include "model/CMF60.h"

using namespace k34;

extern "C" int Init();

namespace {

uint32_t Callback(e_VelmoAppCallBackMsg, void*, void*) { return 0; }

struct World {
  CHub* hub = nullptr;
  fuzz::FuzzUnit* unit = nullptr;
  CProgram* program = nullptr;
  CMulti* multi = nullptr;
  CK34EffectsEditorFrame* effects = nullptr;
};

// Every window opened on a silent unit: what the windows read while opening is the unit's
// silence; what they read afterwards comes from the inputs.
World& Open() {
  static World w = [] {
    World n;
    CComCtrls::Init();
    Init();  // the plug-in starts: its editor windows' maker is handed over
    CContainerFrame::mSavePosition = false;
    n.hub = new CHub(&Callback, nullptr);
    CHub::mpOSConnect->SetWarnUser(0);
    // A keygroup file dropped on a keygroup tab is not asked about: it replaces the keygroup,
    // or, dropped while the previous drop replaced, is appended twice.
    CK34ProgramKeyboardPage::SetAppendReplaceAsker([](CAppendReplaceDlg& dlg) {
      static bool append = false;
      append = !append;
      if (!append) return CAppendReplaceDlg::kReplaceId;
      dlg.mCount = 2;
      return CAppendReplaceDlg::kAppendId;
    });
    n.unit = new fuzz::FuzzUnit(nullptr, 0);
    n.hub->AddChild(n.unit);
    n.program = new CProgram(n.unit);
    n.unit->AddChild(n.program);
    n.program->SetIndex(2);
    n.multi = new CMulti(n.unit);
    n.unit->AddChild(n.multi);
    n.multi->SetIndex(1);
    // Each window on its own: one that fails to open leaves the others.
    auto open = [](auto&& show) {
      try {
        show();
      } catch (CVelmoException&) {
      }
    };
    open([&] { n.program->OpenEditor(); });
    // The multi's part count (every request is given it; only the part count's takes it), so
    // that its editor opens with a strip for each part.
    static const uint8_t kPartCount[] = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'R', 0x2C, 0x44, 0x03, 0xF7};
    std::vector<uint8_t> replies;
    for (int i = 0; i < 8; ++i) {
      replies.push_back(sizeof kPartCount);
      replies.insert(replies.end(), std::begin(kPartCount), std::end(kPartCount));
    }
    n.unit->Answer(replies.data(), replies.size());
    open([&] { n.multi->SyncDataWithDevice(); });
    open([&] { n.multi->OnMenuCommand(5); });
    n.unit->Answer(nullptr, 0);
    RestorePanelTheme(n.unit);                // the built-in panel: no packs are installed
    open([&] { n.unit->OnMenuCommand(1); });  // the front panel
    open([&] { n.unit->OnMenuCommand(2); });  // the meters
    // The effects editor over a board of four channels, with the multi current.
    n.unit->FitBoard(fuzz::BoardModel());
    n.effects = new CK34EffectsEditorFrame();
    n.effects->CreateWnd(CRect(30, 30, 696, 382), CRect(0, 0, 666, 352), "MF60", nullptr, n.unit, 0, true, false);
    n.effects->UpdateNames(n.multi);
    return n;
  }();
  return w;
}

CNode* Target(World& w, uint8_t a, uint8_t b) {
  switch (a % 4) {
    case 0: return w.program;
    case 1: return w.multi;
    case 2: {
      CMultiPart* part = w.multi->GetPartCount() ? w.multi->GetPart(b % w.multi->GetPartCount()) : nullptr;
      return part ? static_cast<CNode*>(part) : w.multi;
    }
    default: return w.unit;
  }
}

// A reply to a request of `target`, routed as the link routes it: the item's handler, then
// the windows through the item's callback.
void Reply(World& w, CNode* target, const uint8_t* bytes, size_t n) {
  CVelmoMsg msg(target, 512, 0);
  n = std::min<size_t>(n, msg.GetBufferSize());
  if (n) std::memcpy(msg.GetData(), bytes, n);
  msg.SetDataLen(static_cast<uint32_t>(n));
  msg.SetReply(msg.GetData());
  w.unit->RouteMessage(&msg);
}

void Reread(World& w, uint8_t a) {
  switch (a % 4) {
    case 0:
      w.program->SyncDataWithDevice();
      if (CProgramEditorCreator* c = w.program->GetEditorCreator())
        if (CK34ProgramEditorFrame* f = c->GetFrame()) f->UpdateFromNode();
      break;
    case 1:
    case 2:
      w.multi->SyncDataWithDevice();
      if (CMultiEditorCreator* c = w.multi->GetEditorCreator())
        if (CK34MultiEditorFrame* f = c->GetFrame()) f->UpdateFromNode();
      break;
    default: w.unit->CheckCurrents(); break;
  }
}

// Every value of a channel of the board: its own parameters, then its modules'.
std::vector<int32_t> ChannelValues(CMF60* board, uint32_t channel) {
  std::vector<int32_t> out;
  CEffectChannel* c = board ? board->GetIndexedChannel(channel) : nullptr;
  if (!c) return out;
  for (CParameter* p = c->GetParameterList(); p; p = p->GetNextParameter()) out.push_back(p->GetValue().l);
  for (CEffectModule* m = c->GetModuleList(); m; m = m->GetNextModule())
    for (CParameter* p = m->GetParameterList(); p; p = p->GetNextParameter()) out.push_back(p->GetValue().l);
  return out;
}

// A preset file loaded into a strip of the effects editor: read whole and applied, or refused
// with the board as it was.
void LoadPreset(World& w, uint8_t a, const uint8_t* bytes, size_t n) {
  const uint32_t channel = a % CK34EffectsEditorFrame::kChannels;
  CK34EffectsEditorSurface* strip = w.effects ? w.effects->GetStrip(int(channel)) : nullptr;
  if (!strip) return;
  const std::vector<int32_t> before = ChannelValues(w.unit->GetMF60(), channel);
  if (!strip->LoadPreset(fuzz::WriteFile("Warm.nfx", bytes, n)) && ChannelValues(w.unit->GetMF60(), channel) != before)
    __builtin_trap();
}

void Drag(World& w, uint8_t a, uint8_t b, const uint8_t* bytes, size_t n) {
  QMimeData mime;
  mime.setData(QStringLiteral("text/uri-list"), QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(n)));
  const CPoint at(a * 3, b * 2);
  const DROPEFFECT effect = (a & 1) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  if (CProgramEditorCreator* c = w.program->GetEditorCreator())
    if (CK34ProgramEditorFrame* f = c->GetFrame())
      if (f->OnDragOver(&mime, 0, at) != DROPEFFECT_NONE) f->OnDrop(&mime, effect, at);
  if (CMultiEditorCreator* c = w.multi->GetEditorCreator())
    if (CK34MultiEditorFrame* f = c->GetFrame())
      if (f->OnDragOver(&mime, 0, at) != DROPEFFECT_NONE) f->OnDrop(&mime, effect, at);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Never destroyed: the windows outlive every input, and Qt's own teardown at exit would
  // run after the globals it needs are gone.
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  Open();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 13) return 0;
  World& w = Open();
  const QString typed =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(std::min<size_t>(size, 32)));
  if (auto tune = CSamplePropertiesDlg::ReadTune(typed, -36, 36); tune && (*tune < -36 || *tune > 36)) __builtin_trap();
  size_t at = 0;
  for (int records = 0; at + 4 <= size && records < 32; ++records) {
    const uint8_t op = data[at], a = data[at + 1], b = data[at + 2];
    const size_t n = std::min<size_t>(data[at + 3], size - at - 4);
    const uint8_t* bytes = data + at + 4;
    at += 4 + n;
    w.unit->Answer(nullptr, 0);
    try {
      switch (op % 5) {
        case 0: Reply(w, Target(w, a, b), bytes, n); break;
        case 1: {
          // The block the unit's notification leaves for the current multi.
          uint8_t block[CMemMltFolder::kNotificationSize] = {};
          std::memcpy(block, bytes, std::min(n, sizeof block));
          w.multi->OnNotification(block);
          break;
        }
        case 2:
          w.unit->Answer(bytes, n);
          Reread(w, a);
          break;
        case 3: Drag(w, a, b, bytes, n); break;
        default:
          // The rest of the input is the file.
          LoadPreset(w, a, data + at - n, size - (at - n));
          at = size;
          break;
      }
    } catch (CVelmoException&) {
      // A request the unit refuses ends the operation; that is its answer.
    }
  }
  w.unit->Answer(nullptr, 0);
  return 0;
}
