#pragma once
// Folder pickers: combos whose entries are the children of a folder node of the browser tree
// (the samples or programs of a unit), with fixed commands around them. A choice is reported
// as its menu id - 1; the pickers show the name of the item assigned.
//
// The names offered are taken when the menu opens, and a chosen item is found again by that
// name, so a folder that changes while the menu is open cannot assign another item. The item
// kept as current is handed out only while it is still a child of the folder.
#include <string>
#include <vector>

#include "controls/CCombo.h"

class CNode;

class CFolderListCombo : public CCombo {
 public:
  static constexpr UINT kHandCursor = 2000;

  // The folder is not owned.
  CFolderListCombo(CRect bounds, CNode* folder, UINT colourStringId);

  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseEnter() override;
  // Shows the name (name and value text both become it).
  void SetValue(std::string value) override;
  using CCombo::SetValue;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void GetValueString(char* out) override;
  void OpenValuePopup(bool open) override;

  CNode* GetFolder() const { return mpFolder; }
  const std::string& GetNameText() const { return mName; }
  const std::string& GetValueTextString() const { return mValue; }
  // The folder's children in tree order.
  std::vector<CNode*> Children() const;

 protected:
  // What is shown when no item is assigned ("Assign a program" / "Assign a sample").
  virtual const char* EmptyValueText() const { return "Assign a program"; }
  // Opens the "Assign.." menu: the children's names with ids firstChildId, firstChildId + 1 ...
  // followed by the fixed commands, at `viewPoint`. A command whose id is in `greyed` shows
  // greyed: it would have nothing to act on.
  void TrackPickerMenu(const std::vector<const char*>& commands, UINT firstChildId, CPoint viewPoint,
                       const std::vector<UINT>& greyed = {});
  // The child chosen as child k (1, 2 ...) of the menu last shown (found by its name), or
  // the k-th child when no menu was shown; `name` gets its name. False when there is none.
  bool ChildForChoice(int k, std::string& name, CNode*& node) const;
  // The current item when it is still a child of the folder.
  CNode* LiveChild(CNode* node) const;

  CNode* mpFolder;
  std::string mName;
  std::string mValue;
  std::vector<std::string> mMenuNames;
};

// Sample picker: "Assign.." (the folder's samples), "Search...", "Clear", "Audition ...",
// "Edit", "Properties ..." report 0 to 4 (ids 1 to 5); samples report 5, 6 ... A chosen
// sample's name is written to the bound parameter.
class CSampleFolderListCombo : public CFolderListCombo {
 public:
  CSampleFolderListCombo(CRect bounds, CNode* folder, UINT colourStringId);

  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void SetValue(std::string value) override;
  using CFolderListCombo::SetValue;
  void SendValueToParent(int value) override;

  std::string GetSampleName() const { return mValue; }
  CNode* GetCurrentNode() const { return LiveChild(mpCurrent); }

 protected:
  const char* EmptyValueText() const override { return "Assign a sample"; }

 private:
  CNode* mpCurrent = nullptr;
};

// Program picker: "Assign.." (the folder's programs), "Search...", "Clear", "Edit" report 0
// to 2 (ids 1 to 3); programs report 4, 5 ...
class CProgramFolderListCombo : public CFolderListCombo {
 public:
  CProgramFolderListCombo(CRect bounds, CNode* folder, UINT colourStringId);

  void OnLeftClick(UINT flags, CPoint point) override;
  void SetValue(std::string value) override;
  using CFolderListCombo::SetValue;
  void SendValueToParent(int value) override;

  std::string GetProgramName() const { return mValue; }

 protected:
  const char* EmptyValueText() const override { return "Assign a sample"; }
};

// The newer family's program picker: keeps the chosen program node.
class CW26ProgramFolderListCombo : public CProgramFolderListCombo {
 public:
  CW26ProgramFolderListCombo(CRect bounds, CNode* folder, UINT colourStringId);

  void SendValueToParent(int value) override;
  CNode* GetCurrentNode() const { return LiveChild(mpCurrent); }

 private:
  CNode* mpCurrent = nullptr;
};
