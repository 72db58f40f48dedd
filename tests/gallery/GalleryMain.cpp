// One family's gallery: `gallery_<family> OUTDIR` writes OUTDIR/<window class>.png for every
// registered window; `--list` prints the class names; `--texts` checks that every entry of
// every list control of every window shows whole in its field, one line per entry that does
// not; `--pictures` checks that every picture a window reads is one the family lists for that
// window (the pictures its units decode ahead), one line per picture that is not. Exits
// non-zero when a window could not be opened or written, an entry is cut or a picture unlisted.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/CADSRCombo.h"
#include "controls/CBitmapManager.h"
#include "controls/CCombo.h"
#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "controls/CControlSurface.h"
#include "controls/CFolderListCombo.h"
#include "controls/CFontManager.h"
#include "controls/CW26PadXFadeCtrl.h"
#include "controls/CSurfaceContainer.h"
#include "Gallery.h"
#include "ScratchHome.h"

namespace gallery {

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

Registrar::Registrar(std::string name, std::function<CContainerFrame*()> open) {
  Entries().push_back({std::move(name), std::move(open)});
}

void Settle(int milliseconds) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace gallery

namespace {

// Every entry of every list control (combos, the pads' drum names) on every surface of the window (shown or not)
// against the field the combo draws it in: the text in the font it is drawn in (or that font's narrow cut, which a too
// wide text takes) must be no wider and its line no taller than the field. Picture combos draw no text; folder pickers
// show the unit's own names, not a list of ours.
struct ListField {
  const CControl* control;
  CRect field;
  const CFont* font;
  std::vector<std::string> entries;
  // Entries shown side by side (the pads' drum names) take no narrow cut of their own: each
  // fits in the one face they share.
  bool oneFace = false;
};

std::vector<ListField> ListFields(CControl* control) {
  if (auto* combo = dynamic_cast<CCombo*>(control)) {
    if (dynamic_cast<CLabelCombo*>(combo) || dynamic_cast<CFolderListCombo*>(combo) || !combo->EntryFont()) return {};
    ListField f{control, combo->GetBounds(), combo->EntryFont(), {}};
    for (unsigned e = 0; e < combo->GetCount(); ++e) f.entries.push_back(combo->EntryText(e));
    return {f};
  }
  if (auto* pad = dynamic_cast<CW26PadXFadeCtrl*>(control)) {
    // The drum name of the pad's note, right of the note field on the pad's top row.
    ListField f{control, pad->DrumNameRect(), pad->DrumNameFont(), {}, true};
    for (int note = 24; note <= 88; ++note) f.entries.emplace_back(CW26PadXFadeCtrl::DrumName(note));
    return {f};
  }
  return {};
}

int CheckTexts(const std::string& window, CContainerFrame* frame) {
  int cut = 0;
  for (CControlSurface* surface : frame->GetView()->GetSurfaceArray()) {
    if (!surface) continue;
    for (int i = 0; i < surface->GetControlCount(); ++i) {
      for (const ListField& f : ListFields(surface->ControlAt(i))) {
        for (const std::string& entry : f.entries) {
          const QString text = QString::fromStdString(entry);
          const QFontMetrics fm(f.oneFace ? f.font->font : CDC::FittingFont(f.font->font, text, f.field.Width()));
          const int w = fm.horizontalAdvance(text), h = fm.height();
          if (w <= f.field.Width() && h <= f.field.Height()) continue;
          std::printf("%s: control %u at (%d,%d): \"%s\" needs %dx%d, the field is %dx%d\n", window.c_str(),
                      f.control->GetID(), f.field.left, f.field.top, qPrintable(text), w, h, f.field.Width(),
                      f.field.Height());
          ++cut;
        }
      }
    }
  }
  return cut;
}

// Every picture loaded, by id and module serial, with its use count.
std::map<std::pair<unsigned, uint64_t>, int> HeldPictures() {
  std::map<std::pair<unsigned, uint64_t>, int> held;
  for (const CBitmapManager::Held& p : CComCtrls::GetBitmapManager()->Pictures()) held[{p.id, p.module}] = p.uses;
  return held;
}

// The pictures window `name` took since `before` (each one loaded, or used once more), against
// the family's list of its pictures; answers the count of those not listed.
int CheckPictures(const std::string& name, const std::map<std::pair<unsigned, uint64_t>, int>& before) {
  std::set<std::pair<unsigned, uint64_t>> read;
  for (const auto& [key, uses] : HeldPictures()) {
    const auto it = before.find(key);
    if (it == before.end() || it->second < uses) read.insert(key);
  }
  const std::vector<std::string> unlisted = gallery::UnlistedPictures(name, read);
  for (const std::string& line : unlisted) std::printf("%s: %s\n", name.c_str(), line.c_str());
  return static_cast<int>(unlisted.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings and scratch folders of a throw-away user: the gallery leaves no trace.
  velmo::test::ScratchHome home("velmo-gallery");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR | --list\n", argv[0]);
    return 2;
  }
  if (std::strcmp(argv[1], "--list") == 0) {
    for (const auto& e : gallery::Entries()) std::printf("%s\n", e.name.c_str());
    return 0;
  }
  const bool texts = std::strcmp(argv[1], "--texts") == 0;
  const bool pictures = std::strcmp(argv[1], "--pictures") == 0;
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!texts && !pictures) QDir().mkpath(out);
  CComCtrls::Init();
  gallery::SetUpFamily();
  int failures = 0;
  for (const auto& e : gallery::Entries()) {
    const std::map<std::pair<unsigned, uint64_t>, int> before = HeldPictures();
    CContainerFrame* frame = e.open();
    if (!frame || !frame->IsCreated()) {
      std::fprintf(stderr, "%s: the window did not open\n", e.name.c_str());
      ++failures;
      continue;
    }
    if (texts) {
      failures += CheckTexts(e.name, frame);
      continue;
    }
    if (pictures) {
      frame->show();
      gallery::Settle(100);
      failures += CheckPictures(e.name, before);
      continue;
    }
    frame->show();
    gallery::Settle(300);
    QImage img = frame->grab().toImage();
    // A shaped window shows only what its mask keeps (the offscreen platform ignores masks).
    if (!frame->mask().isEmpty()) {
      img = img.convertToFormat(QImage::Format_ARGB32);
      const QRegion mask = frame->mask();
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (!mask.contains(QPoint(x, y))) img.setPixel(x, y, 0);
    }
    const QString path = out + "/" + QString::fromStdString(e.name) + ".png";
    if (img.isNull() || !img.save(path)) {
      std::fprintf(stderr, "%s: could not write %s\n", e.name.c_str(), qPrintable(path));
      ++failures;
      continue;
    }
    std::printf("%s\n", qPrintable(path));
  }
  gallery::TearDownFamily();
  CComCtrls::Shutdown();
  return failures ? 1 : 0;
}
