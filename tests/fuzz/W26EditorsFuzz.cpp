// The newer family's editor windows, open on a fuzz unit (offscreen), fed what a unit and the
// desktop send them: replies to the program, the multi, its parts, the sample and the device
// (each reaching the open windows' reply handlers; the device's also as the front panel's
// lights and pots that a screen answer carries), the part activity a notification leaves
// (the multi editor's LEDs), re-reads whose requests the input answers, and drops of arbitrary
// "text/uri-list" data on the program, pad and multi editors and on the hub's pane.
// The windows are opened once per process; every input then works on them. Input: records
// [op][a][b][length][bytes]; a re-read's bytes are replies, each [length][bytes].
// Nothing may be read past what came, and a drop may offer only the files its list names.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "model/CFolderNode.h"
#include "editors/CFrontPanelCreator.h"
#include "framework/CHub.h"
#include "app/CHubListView.h"
#include "model/CMemMltFolder.h"
#include "model/CMulti.h"
#include "editors/CMultiEditorCreator.h"
#include "model/CMultiPart.h"
#include "model/CPad.h"
#include "framework/COSConnect.h"
#include "editors/CPadEditorCreator.h"
#include "model/CProgram.h"
#include "editors/CProgramEditorCreator.h"
#include "model/CSample.h"
#include "editors/CSampleEditorCreator.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "editors/CW26MultiEditorFrame.h"
#include "editors/CW26PadEditorFrame.h"
#include "editors/CW26ProgramEditorFrame.h"
#include "editors/CW26ProgramHeaderSurface.h"
#include "editors/CW26SampleEditorFrame.h"
#include "editors/CW26FrontPanelFrame.h"
#include "editors/CW26FrontPanelSurface.h"
#include "controls/CW26ScreenGrabCtrl.h"
#include "model/W26Themes.h"
#include "fuzz/FuzzUnit.h"
#include "platform/LocalPaths.h"

using namespace w26;

extern "C" int Init();

namespace {

uint32_t Callback(e_VelmoAppCallBackMsg, void*, void*) { return 0; }

constexpr unsigned kParts = 4;  // the multi's parts, each with its strip

// The fuzz unit, which can also stand for the pad-based model.
class Unit : public fuzz::FuzzUnit {
 public:
  Unit() : fuzz::FuzzUnit(nullptr, 0, true) {}
  void SetModel(uchar model) { mModel = model; }
};

struct World {
  CHub* hub = nullptr;
  Unit* unit = nullptr;
  CProgram* program = nullptr;
  CMulti* multi = nullptr;
  CSample* sample = nullptr;
  CHubListView* pane = nullptr;
  CPad* programPads = nullptr;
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
    n.unit = new Unit;
    n.hub->AddChild(n.unit);
    n.unit->Answer(nullptr, 0);
    n.program = new CProgram(n.unit, "Piano", 0x2001);
    n.unit->AddChild(n.program);
    n.program->PostInit();
    n.multi = new CMulti(n.unit, "Band", 0x1001);
    n.unit->AddChild(n.multi);
    n.sample = new CSample(n.unit, "Kick", 0x3001);
    n.unit->AddChild(n.sample);
    // Each window on its own: one that fails to open leaves the others.
    auto open = [](auto&& show) {
      try {
        show();
      } catch (CVelmoException&) {
      }
    };
    open([&] { n.program->ShowEditor(); });
    n.multi->CreateParts(kParts);
    open([&] { n.multi->OnMenuCommand(5); });
    open([&] { n.sample->ShowEditor(); });
    RestorePanelTheme(n.unit);                // the built-in panel: no packs are installed
    open([&] { n.unit->OnMenuCommand(3); });  // the front panel
    n.unit->SetModel(CW26Device::kModelRVT7740);
    open([&] { n.unit->OnMenuCommand(3); });  // the pad editor
    // A drop from another program does not ask before it replaces a keygroup.
    CW26ProgramHeaderSurface::AskAppendReplace() = [](CAppendReplaceDlg&) { return 0; };
    // The pad editor shows the program's pads.
    if (CPadEditorCreator* c = n.unit->GetPadEditor())
      if (CW26PadEditorFrame* f = c->GetFrame()) {
        n.programPads = new CPad(n.program);
        f->SetCurrentPad(n.programPads);
      }
    n.pane = new CHubListView;
    n.pane->InitList();
    n.pane->ShowNode(n.unit);
    return n;
  }();
  return w;
}

CNode* Target(World& w, uint8_t a, uint8_t b) {
  switch (a % 5) {
    case 0: return w.program;
    case 1: return w.multi;
    case 2: {
      CMultiPart* part = w.multi->GetPartCount() ? w.multi->GetPart(b % w.multi->GetPartCount()) : nullptr;
      return part ? static_cast<CNode*>(part) : w.multi;
    }
    case 3: return w.sample;
    default: return w.unit;
  }
}

// A reply to a request of `target`, as the link hands it back: the windows hear of it through
// the node's callback (a done reply when the message ends, any other at once).
void Reply(CNode* target, const uint8_t* bytes, size_t n) {
  CW26Msg msg(nullptr, target, 512);
  n = std::min<size_t>(n, msg.GetBufferSize());
  if (n) std::memcpy(msg.GetData(), bytes, n);
  msg.SetDataLen(static_cast<uint32_t>(n));
  if (n > 6) msg.SetChange(bytes[5], bytes[6], n > 7 ? bytes[7] : CW26Msg::kNoChange);
  msg.SetReply(msg.GetData());
  msg.TakeReply();
  if (msg.GetReplyStatus() != 'D') msg.NotifyTarget();
}

// The lights and pots a screen answer carries, as the front panel reads them from its display.
void PanelState(World& w, const uint8_t* bytes, size_t n) {
  CFrontPanelCreator* c = w.unit->GetFrontPanel();
  CW26FrontPanelFrame* f = c ? c->GetFrame() : nullptr;
  CW26FrontPanelSurface* s = f ? f->GetSurface() : nullptr;
  CW26ScreenGrabCtrl* display = s ? s->GetDisplay() : nullptr;
  if (!display) return;
  CVelmoMsg& msg = display->GetMessage();
  n = std::min<size_t>(n, msg.GetBufferSize());
  if (n) std::memcpy(msg.GetData(), bytes, n);
  msg.SetDataLen(static_cast<uint32_t>(n));
  s->OnControlChange(CW26FrontPanelSurface::kDisplay, 1);
}

void Reread(World& w, uint8_t a) {
  switch (a % 5) {
    case 0:
      w.program->LoadProgramData();
      if (CProgramEditorCreator* c = w.program->GetEditorCreator())
        if (CW26ProgramEditorFrame* f = c->GetFrame()) {
          f->ShowPage(1 + a / 5 % 5);
          f->UpdateFromNode();
        }
      break;
    case 1:
    case 2: w.multi->SyncDataWithDevice(); break;
    case 3:
      w.sample->SyncDataWithDevice();
      if (CSampleEditorCreator* c = w.sample->GetEditorCreator())
        if (CW26SampleEditorFrame* f = c->GetFrame()) f->UpdateFromNode();
      break;
    default:
      w.unit->CheckCurrents();
      w.unit->UpdatePadEditor(1);
      break;
  }
}

void Drop(World& w, uint8_t a, uint8_t b, const uint8_t* bytes, size_t n) {
  QMimeData mime;
  mime.setData(QStringLiteral("text/uri-list"), QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(n)));
  const CPoint at(a * 3, b * 2);
  const DROPEFFECT effect = (a & 1) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  if (CProgramEditorCreator* c = w.program->GetEditorCreator())
    if (CW26ProgramEditorFrame* f = c->GetFrame())
      if (f->OnDragOver(&mime, 0, at) != DROPEFFECT_NONE) f->OnDrop(&mime, effect, at);
  if (CPadEditorCreator* c = w.unit->GetPadEditor())
    if (CW26PadEditorFrame* f = c->GetFrame())
      if (f->OnDragOver(&mime, 0, at) != DROPEFFECT_NONE) f->OnDrop(&mime, effect, at);
  if (CMultiEditorCreator* c = w.multi->GetEditorCreator())
    if (CW26MultiEditorFrame* f = c->GetFrame())
      if (f->OnDragOver(&mime, 0, at) != DROPEFFECT_NONE) f->OnDrop(&mime, effect, at);

  // The hub's pane: a drop on the shown unit offers only local files its list names.
  std::vector<QString> offered;
  QObject::connect(w.pane, &CHubListView::FileDropped, w.pane, [&offered](const PendingFileDrop& drop) {
    for (const QString& f : drop.files) offered.push_back(f);
  });
  (void)w.pane->EvaluateDrop(w.unit, &mime, Qt::NoModifier);
  QDropEvent event(QPointF(a, b), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  if (QAbstractItemView* view = w.pane->CurrentPane()) w.pane->PaneDrop(view, &event);
  QObject::disconnect(w.pane, &CHubListView::FileDropped, w.pane, nullptr);
  const QList<QUrl> urls = mime.urls();
  // A file is offered under the bytes its URL names (kept whole where they are not UTF-8).
  for (const QString& f : offered)
    if (std::none_of(urls.begin(), urls.end(), [&f](const QUrl& u) {
          const std::string path = velmo::LocalPathOfUrl(u);
          return !path.empty() && velmo::PathString(path) == f;
        }))
      __builtin_trap();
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
  size_t at = 0;
  for (int records = 0; at + 4 <= size && records < 32; ++records) {
    const uint8_t op = data[at], a = data[at + 1], b = data[at + 2];
    const size_t n = std::min<size_t>(data[at + 3], size - at - 4);
    const uint8_t* bytes = data + at + 4;
    at += 4 + n;
    w.unit->Answer(nullptr, 0);
    try {
      switch (op % 4) {
        case 0:
          Reply(Target(w, a, b), bytes, n);
          if (a % 5 == 4) PanelState(w, bytes, n);
          break;
        case 1: {
          // What the unit's notification leaves for the current multi's parts.
          uint8_t activity[CMemMltFolder::kActivityBytes] = {};
          std::memcpy(activity, bytes, std::min(n, sizeof activity));
          w.multi->SetPartLEDs(activity);
          break;
        }
        case 2:
          w.unit->Answer(bytes, n);
          Reread(w, a);
          break;
        default: Drop(w, a, b, bytes, n); break;
      }
    } catch (CVelmoException&) {
      // A request the unit refuses ends the operation; that is its answer.
    }
  }
  w.unit->Answer(nullptr, 0);
  return 0;
}
