#pragma once
// The small floating list of all editor windows. Each row shows a window's title and a state
// picture: 1 hidden, 2 hidden and always on top, 3 shown, 4 shown and always on top. A click
// on a row's text shows or hides its window; a click on the state picture of a shown window
// toggles its always-on-top state. The pin keeps the list itself on top. Closing or
// minimising the list hides every editor together with it.
#include <QWidget>

#include "controls/ControlTypes.h"

class CContainerFrame;
class QListWidget;
class QListWidgetItem;
class QToolButton;

class CEditorList : public QWidget {
  Q_OBJECT
 public:
  CEditorList();
  ~CEditorList() override;

  int Create(const CString& title, QWidget* parent);
  void AddWindow(CContainerFrame* frame);
  void DeleteWindow(CContainerFrame* frame);
  void RenameItem(CContainerFrame* frame);
  void ItemChanged(CContainerFrame* frame, int unused);
  void SetStateImage(int row);

  int RowCount() const;
  CContainerFrame* RowFrame(int row) const;
  CString RowText(int row) const;
  // The state picture of a row (1-4), 0 for no such row.
  int RowState(int row) const;
  // A click on a row: on its state picture or on its text.
  void ClickRow(int row, bool onStateImage);
  bool IsListTopMost() const { return mTopMost; }
  void SetListTopMost(bool topMost);
  void ShowWithoutActivating();
  void SavePlacement();
  QToolButton* PinButton() const { return mPin; }

  // The state picture a window has (1-4).
  static int StateOf(const CContainerFrame* frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  int FindRow(const CContainerFrame* frame) const;
  QIcon PinIcon(bool topMost) const;
  QListWidget* mList = nullptr;
  QToolButton* mPin = nullptr;
  QIcon mStateIcons[4];
  bool mTopMost = false;
  bool mPinPressed = false;
};
