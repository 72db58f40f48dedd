#pragma once
// A started device with its memory open and one program's data loaded, for the editors.
#include <QMimeData>
#include <QUrl>

#include "controls/CComCtrls.h"
#include "model/CKeygroupData.h"
#include "model/CProgramData.h"
#include "editors/CW26ProgramEditorFrame.h"
#include "ProgramFixture.h"
#include "framework/CHub.h"

namespace w26test {

class EditorFixture : public ProgramFixture {
 protected:
  // Opens the memory and loads the program data of `name`; null when that failed.
  w26::CProgramData* Load(const std::string& name) {
    Open();
    program = Program(name);
    if (!program) return nullptr;
    program->LoadProgramData();
    return program->GetProgramData();
  }
  size_t Mark() const { return unit.mFrames.size(); }
  size_t Writes() const { return usb ? usb->mWrites.size() : 0; }
  // Raw writes (not SysEx) since `from`.
  std::vector<Bytes> WritesSince(size_t from) const {
    return usb ? std::vector<Bytes>(usb->mWrites.begin() + long(from), usb->mWrites.end()) : std::vector<Bytes>{};
  }

  // The program editor window of `name`, open on the unit.
  w26::CW26ProgramEditorFrame* OpenEditor(const std::string& name) {
    CComCtrls::Init();
    CContainerFrame::mSavePosition = false;
    if (!Load(name)) return nullptr;
    return OpenLoadedEditor();
  }
  // The program editor window of the program loaded last; with `keepPositions`, as with the
  // "Save editor positions" option on (a placement stored for it is read, and written when the
  // window goes while shown).
  w26::CW26ProgramEditorFrame* OpenLoadedEditor(bool keepPositions = false) {
    CComCtrls::Init();
    CContainerFrame::mSavePosition = keepPositions;
    if (!program) return nullptr;
    editor = std::make_unique<w26::CW26ProgramEditorFrame>();
    HINSTANCE module =
        device->GetProgramThemeResource() ? device->GetProgramThemeResource() : CComCtrls::LibraryModule();
    editor->CreateWnd(CRect(40, 40, 40 + 767, 40 + 449), CRect(0, 0, 767, 449),
                      program->GetName() + " [" + device->GetName() + "]", module, program, 0, true, false);
    editor->UpdateSizes();
    return editor.get();
  }
  void TearDown() override {
    if (auto* h = dynamic_cast<CHub*>(CNode::mpHub)) h->SetDragNodesResolver(nullptr);
    editor.reset();
    ProgramFixture::TearDown();
  }

  static std::unique_ptr<QMimeData> Files(std::initializer_list<std::string> paths) {
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& p : paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
    mime->setUrls(urls);
    return mime;
  }
  // Drags of `node` out of the browser, as the shell reports them.
  void DragNode(CNode* node) {
    if (auto* h = dynamic_cast<CHub*>(CNode::mpHub))
      h->SetDragNodesResolver([node](const QMimeData* m) {
        return m && m->hasFormat("application/x-velmo-nodes") ? std::vector<CNode*>{node} : std::vector<CNode*>();
      });
  }
  static std::unique_ptr<QMimeData> NodeDrag() {
    auto mime = std::make_unique<QMimeData>();
    mime->setData("application/x-velmo-nodes", "token");
    return mime;
  }

  w26::CProgram* program = nullptr;
  std::unique_ptr<w26::CW26ProgramEditorFrame> editor;
};

}  // namespace w26test
