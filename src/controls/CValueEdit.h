#pragma once
// The in-place text box a control opens over or below itself so that the user can type a
// value. It completes once: Enter (after a key went down in the box), losing the focus or the
// window going inactive hand the text to the owning control's OnEditComplete, and nothing
// after that reaches the owner again, also not while the box is being closed. Esc closes the
// box without handing anything over.
#include <QLineEdit>
#include <string>

#include "controls/ControlTypes.h"

class CControl;
class CSurfaceContainer;

class CValueEdit : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int kChildID = 1000;
  // Opens the box on `r` (view coordinates) in the view, limited to 32 characters, focused,
  // its text selected.
  CValueEdit(CRect r, CSurfaceContainer* view, CFont* font, CControl* owner);
  ~CValueEdit() override;

  // The smaller form: 14 characters.
  int CreateCtrl(CRect r, CSurfaceContainer* view, CFont* font);

  int GetInt() const;
  void SetInt(int value);
  float GetFloat() const;
  void SetFloat(float value);
  void SetString(const std::string& text);
  std::string GetString() const;
  void SetID(UINT id) { mID = id; }
  UINT GetID() const { return mID; }
  void MakeNumeric() { mNumeric = true; }
  bool IsNumeric() const { return mNumeric; }
  CControl* GetOwner() const { return mpOwner; }
  bool IsCompleted() const { return mCompleted; }

  // Hands the text to the owner unless that already happened.
  void Complete();
  // No completion from now on (the box is being closed).
  void MarkClosed() { mCompleted = true; }
  // The owning control is going away.
  void DetachOwner() { mpOwner = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void Place(CRect r, CSurfaceContainer* view, CFont* font, int maxLength);
  UINT mID = 0;
  bool mNumeric = false;
  bool mKeyPressed = false;
  bool mCompleted = false;
  CControl* mpOwner;
};
