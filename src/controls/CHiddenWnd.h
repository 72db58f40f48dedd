#pragma once
// The owner of all editor windows: hiding it hides every editor and the editor list at once,
// showing it brings back those that were shown. It is never on screen itself.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "controls/ControlTypes.h"

class CContainerFrame;

class CHiddenWnd : public QWidget {
  Q_OBJECT
 public:
  CHiddenWnd();
  ~CHiddenWnd() override;
  int Create(const CString& title);
  // Hides every shown editor window and the list, remembering which were shown.
  void Minimise();
  // Shows again what Minimise hid, and the list.
  void Restore();
  void RestoreIfMinimised() {
    if (mMinimised) Restore();
  }
  bool IsMinimised() const { return mMinimised; }

 private:
  bool mMinimised = false;
  std::vector<QPointer<QWidget>> mHidden;
};
