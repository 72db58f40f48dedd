#pragma once
// Where the creators get their editor windows from. A creator never names a window's
// constructor: it asks EditorWindowFactory<Frame>::New(), which answers null until the
// window's own source file registers how to make it:
//
//   // in CW26MultiEditorFrame.cpp
//   VELMO_EDITOR_WINDOW(CW26MultiEditorFrame);
//
// A creator whose window kind is not registered opens nothing (as when allocating the window
// failed) and tries again on the next Show. A window whose constructor needs the creator
// registers a maker that takes it (VELMO_EDITOR_WINDOW_WITH).
#include <new>

namespace VELMO_NS {

template <class Frame>
struct EditorWindowFactory {
  using Make = Frame* (*)(void* creator);
  static inline Make make = nullptr;
  static Frame* New(void* creator = nullptr) { return make ? make(creator) : nullptr; }
  static bool Registered() { return make != nullptr; }
};

template <class Frame>
bool RegisterEditorWindow(typename EditorWindowFactory<Frame>::Make make) {
  EditorWindowFactory<Frame>::make = make;
  return true;
}

}  // namespace VELMO_NS

#define VELMO_EDITOR_WINDOW(Frame)                              \
  [[maybe_unused]] static const bool Frame##_windowRegistered = \
      ::VELMO_NS::RegisterEditorWindow<Frame>([](void*) -> Frame* { return new (std::nothrow) Frame(); })

// `Creator` is the creator class whose pointer the window's constructor takes.
#define VELMO_EDITOR_WINDOW_WITH(Frame, Creator)                                                         \
  [[maybe_unused]] static const bool Frame##_windowRegistered = ::VELMO_NS::RegisterEditorWindow<Frame>( \
      [](void* c) -> Frame* { return new (std::nothrow) Frame(static_cast<Creator*>(c)); })
