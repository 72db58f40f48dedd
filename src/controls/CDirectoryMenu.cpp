/*
 * Builds a popup menu from a folder tree and turns a chosen id back into a file path. BuildMenu
 * and GetPathFromID both go through Walk, so they visit files in the same order and number them
 * alike. A left click refills mMenuPaths while the menu is built, and OnCommand looks the id up
 * there, stores the path and notifies the parent. The button picture belongs to the bitmap manager
 * and goes back to it before a reload and at destruction.
 */
#include "controls/CDirectoryMenu.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CDIB.h"
#include "controls/CPopupMenu.h"
#include "controls/CSurfaceContainer.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;
  fs::path path;
  bool folder;
};

// Lower-case name first, so that the menu reads alphabetically whatever the case.
bool NameLess(const Entry& a, const Entry& b) {
  std::string la = a.name, lb = b.name;
  for (char& c : la) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : lb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Names that differ only in case fall back to a byte comparison, so "A.txt" comes before "a.txt"
  // whatever order the directory gives. The numbering of files depends on this fixed order.
  return la != lb ? la < lb : a.name < b.name;
}

std::vector<Entry> ListFolder(const fs::path& folder) {
  std::vector<Entry> out;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // The error-code forms do not throw: a folder that cannot be opened gives an empty list, and a
  // failure part way keeps the entries read so far.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code se;
    const bool isFolder = it->is_directory(se);
    // An entry whose type cannot be read is listed as a file. A link to a folder counts as a
    // folder, because is_directory follows links.
    out.push_back({it->path().filename().string(), it->path(), isFolder && !se});
  }
  std::sort(out.begin(), out.end(), NameLess);
  return out;
}

// The menu text of a file: its name less the last extension.
std::string FileTitle(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A leading dot is not an extension: ".profile" stays whole, while "a.tar.gz" becomes "a.tar".
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// One depth-first walk: `file` is called for every file in menu order, `enter`/`leave`
// around every sub-folder that is walked. A folder already walked (a link back up the tree)
// or one below kMaxDepth is not entered.
template <class File, class Enter, class Leave>
void Walk(const fs::path& folder, int depth, std::set<fs::path>& seen, File&& file, Enter&& enter, Leave&& leave) {
  std::error_code ec;
  const fs::path real = fs::canonical(folder, ec);
  // The resolved path is what is remembered, so one folder reached under two names is walked once.
  if (ec || !seen.insert(real).second) return;
  for (const Entry& e : ListFolder(folder)) {
    if (e.folder) {
      std::error_code ce;
      const fs::path sub = fs::canonical(e.path, ce);
      // Tested before enter, so that a folder Walk would refuse does not leave an empty sub-menu.
      // The root has depth 0, so with kMaxDepth 16 the deepest folder walked has depth 15.
      if (ce || seen.count(sub) || depth + 1 >= CDirectoryMenu::kMaxDepth) continue;
      if (!enter(e.name)) return;
      Walk(e.path, depth + 1, seen, file, enter, leave);
      leave();
    } else {
      // A false answer ends this folder only; the walks of the folders above it carry on.
      if (!file(e.name, e.path)) return;
    }
  }
}

}  // namespace

CDirectoryMenu::CDirectoryMenu() { SetDoPopup(false); }

CDirectoryMenu::CDirectoryMenu(CRect bounds, CString rootFolder, UINT bitmapId)
    : CControl(bounds), mRoot(std::move(rootFolder)), mBitmapId(bitmapId) {
  SetDoPopup(false);
}

CDirectoryMenu::~CDirectoryMenu() {
  if (mpPicture) CComCtrls::GetBitmapManager()->DeleteBitmap(mpPicture);
  mpPicture = nullptr;
}

void CDirectoryMenu::PostInit() {
  // A repeated call returns the old picture first. Without a container none is made, and OnPaint
  // then draws nothing.
  if (mpPicture) CComCtrls::GetBitmapManager()->DeleteBitmap(mpPicture);
  mpPicture = nullptr;
  if (GetContainer()) mpPicture = CComCtrls::GetBitmapManager()->CreateBitmap(mBitmapId, GetResourceHandle(), false);
}

void CDirectoryMenu::OnPaint(CDC* dc) {
  if (!dc || !mpPicture) return;
  // The second picture starts two pixels after the first: for a button 20 wide, at source x 22.
  mpPicture->Draw(dc, mBounds.left, mBounds.top, mPictureOffset ? mBounds.Width() + 2 : 0, 0, mBounds.Width(),
                  mBounds.Height());
}

void CDirectoryMenu::BuildMenu(const CString& folder, CPopupMenu* menu, int* nextId, std::vector<CString>* paths) {
  if (folder.empty() || !menu || !nextId) return;
  // The last element is the menu of the folder being walked; enter pushes its sub-menu and leave
  // pops it, so later files land in the parent menu again.
  std::vector<CPopupMenu*> stack{menu};
  std::set<fs::path> seen;
  Walk(
      fs::path(folder), 0, seen,
      [&](const std::string& name, const fs::path& path) {
        stack.back()->AppendItem(static_cast<UINT>((*nextId)++), FileTitle(name), false);
        if (paths) paths->push_back(path.string());
        return true;
      },
      [&](const std::string& name) {
        stack.push_back(stack.back()->AppendSubMenu(name, CPopupMenu::kDefaultWidth, false, false));
        return true;
      },
      [&] { stack.pop_back(); });
}

CString CDirectoryMenu::GetPathFromID(const CString& folder, int* counter, int id) {
  if (folder.empty() || !counter) return CString();
  CString found;
  std::set<fs::path> seen;
  Walk(
      fs::path(folder), 0, seen,
      [&](const std::string&, const fs::path& path) {
        // The counter steps past id on the match too, so files still visited in the parent folders
        // cannot match again.
        if ((*counter)++ == id) {
          found = path.string();
          return false;
        }
        return true;
      },
      [&](const std::string&) { return true; }, [] {});
  return found;
}

void CDirectoryMenu::OnLeftClick(UINT, CPoint) {
  CPopupMenu menu;
  // Ids start at 1 because OnCommand takes 0 as no choice.
  int next = 1;
  mMenuPaths.clear();
  BuildMenu(mRoot, &menu, &next, &mMenuPaths);
  menu.TrackFor(this, CPoint(mBounds.left, mBounds.bottom));
}

void CDirectoryMenu::OnLeftButtonUp(CPoint) {}

void CDirectoryMenu::OnCommand(UINT id) {
  // Done before the id is checked, so the pressed state ends even when no file was chosen.
  if (CSurfaceContainer* view = GetContainer())
    if (view->GetPressedControl() == this) view->OnPublicLButtonUp(0, CPoint(0, 0));
  // Only ids of the menu just shown name a file.
  if (id == 0 || id > mMenuPaths.size()) return;
  mSelected = mMenuPaths[id - 1];
  // The path is stored first, so the parent can read it with GetPath while handling this; the 1
  // does not say which file it is.
  SendValueToParent(1);
  Redraw();
}
