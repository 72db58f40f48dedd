#pragma once
// What every editor-window creator shares: one window, made on the first Show through
// EditorWindowFactory and afterwards only shown or hidden, deleted with the creator; the node
// the window belongs to and whether the window should show. `Self` is the creator class (the
// window's constructor takes its pointer), `Owner` the node, `Frame` the window class.
#include <memory>

#include "devices/common/editors/EditorWindowFactory.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

template <class Self, class Owner, class Frame>
class CEditorWindowCreator {
 public:
  CEditorWindowCreator() = default;
  virtual ~CEditorWindowCreator() {
    if (mpFrame && mDeleteFrame) mDeleteFrame(mpFrame);
    mpFrame = nullptr;
  }
  CEditorWindowCreator(const CEditorWindowCreator&) = delete;
  CEditorWindowCreator& operator=(const CEditorWindowCreator&) = delete;

  bool IsShown() const { return mShown; }
  void OnWindowClosed() { mShown = false; }
  Frame* GetFrame() const { return mpFrame; }

 protected:
  // Keeps the owner and the wanted visibility, and shows or hides the window when it exists.
  // Otherwise asks the factory for it: the new window, which the caller then opens, or null
  // (nothing more to do now; the next Show tries again).
  Frame* ShowOrMake(Owner* owner, bool show) {
    mpOwner = owner;
    mShown = show;
    if (mpFrame) {
      mpFrame->Show(show, false);
      return nullptr;
    }
    // Deleted through a function made here, where the window class is complete.
    mDeleteFrame = [](Frame* frame) { delete frame; };
    mpFrame = EditorWindowFactory<Frame>::New(static_cast<Self*>(this));
    return mpFrame;
  }

  Frame* mpFrame = nullptr;
  Owner* mpOwner = nullptr;
  bool mShown = false;
  // The theme pack the window draws from, kept alive for as long as the window uses it (the
  // window goes first).
  std::shared_ptr<velmo::ResourceModule> mTheme;

 private:
  void (*mDeleteFrame)(Frame*) = nullptr;
};

}  // namespace VELMO_NS
