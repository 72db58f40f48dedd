#pragma once
// A picture button that opens a menu of the files below a folder (one sub-menu per
// sub-folder, files shown without their last extension) and reports the chosen file.
//
// The menu is made from one walk of the folder and every item remembers its file, so a
// folder that changes while the menu is open cannot make a choice name another file.
// Sub-folders reached twice (through links that loop) and folders deeper than kMaxDepth are
// left out.
#include <string>
#include <vector>

#include "controls/CControl.h"

class CDIB;
class CPopupMenu;

class CDirectoryMenu : public CControl {
 public:
  static constexpr int kMaxDepth = 16;

  CDirectoryMenu();
  CDirectoryMenu(CRect bounds, CString rootFolder, UINT bitmapId);
  ~CDirectoryMenu() override;

  void PostInit() override;
  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnCommand(UINT id) override;

  // The file last chosen (empty before any choice).
  CString GetPath() const { return mSelected; }
  CString GetRootFolder() const { return mRoot; }
  void SetPictureOffset(bool offset) { mPictureOffset = offset; }

  // Adds the entries of `folder` to `menu`, files numbered from *nextId on (it goes up by
  // one per file); nothing for an empty folder path or a null menu. Entries are taken in name
  // order. `paths`, when given, receives each file's full path at index id - first id.
  static void BuildMenu(const CString& folder, CPopupMenu* menu, int* nextId, std::vector<CString>* paths = nullptr);
  // The full path of the file that BuildMenu numbers `id` when counting from *counter;
  // empty when there is none.
  static CString GetPathFromID(const CString& folder, int* counter, int id);

 private:
  CString mRoot;
  CString mSelected;
  CDIB* mpPicture = nullptr;
  UINT mBitmapId = 0;
  bool mPictureOffset = false;
  // The files of the menu last built, by id - 1.
  std::vector<CString> mMenuPaths;
};
