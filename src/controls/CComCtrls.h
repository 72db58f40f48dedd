#pragma once
// The control library's handle: the objects kept for the whole process (font and bitmap
// managers, bitmap text, the hidden owner of all editors and the editor list), the library's
// switches, the F6/F10 key filter and the window-placement profile functions.
//
// The application calls CComCtrls::Init() once at start (a module holding a CComCtrls object
// may call obj.Init() too; later calls do nothing) and CComCtrls::Shutdown() before its
// QApplication goes (done by itself when the event loop quits).
#include <QEvent>
#include <QMargins>
#include <functional>
#include <string>

#include "controls/ControlTypes.h"

class CBitmapManager;
class CEditorList;
class CFontManager;
class CHiddenWnd;
class CSmallText;
class QWidget;

class CComCtrls {
 public:
  CComCtrls();
  virtual ~CComCtrls();
  CComCtrls(const CComCtrls&) = delete;
  CComCtrls& operator=(const CComCtrls&) = delete;

  // Creates the hidden editors window ("Velmo editors") and the editor list ("Editors ") when
  // they do not exist yet. Needs a QApplication. Always true.
  static bool Init();
  // Saves the editor list's placement and destroys the list and the hidden window; editor
  // windows that still exist stay and are simply no longer listed.
  static void Shutdown();

  // Shows (non-zero) or hides every editor window and the list together.
  static void ShowEditorList(int show);
  static int IsEditorListVisible();
  // Non-zero for a key press of F6 or F10, which the caller then drops.
  static int PreTranslateMessage(const QEvent* event);
  // Pots follow a circular drag (true) or a linear one.
  static void SetPotControl(bool round);
  static bool GetPotControl() { return doRoundControl; }
  static void SetEditorSavePosition(bool save);

  // The placement text: "swp", a blank, then ten "%08d" numbers (show command, minimised x and
  // y, maximised x and y, flags, normal left, top, right, bottom).
  static std::string PlacementToText(const WINDOWPLACEMENT& wp);
  // False unless the first word is "swp"; fields whose numbers cannot be read stay as they are.
  static bool PlacementFromText(const std::string& text, WINDOWPLACEMENT& wp);
  static int WritePlacementToPrefs(const std::string& section, const std::string& entry, const WINDOWPLACEMENT& wp);
  static int ReadPlacementFromPrefs(const std::string& section, const std::string& entry, WINDOWPLACEMENT& wp);
  // The least width and height of a stored window rectangle that is used: a smaller one (a
  // damaged profile) would open the window as a sliver with no title bar to grab.
  static constexpr int kMinPlacedSize = 50;
  // A window's inside read from the profile, kept on the available screens: the window with
  // its frame (`frame`, what the window manager adds around the inside) no larger than the
  // screen it meets most (the main window's, else the primary one, when it meets none) and
  // moved to lie wholly on it, so that its title bar is in sight. A placement saved on a larger
  // screen shrinks the inside, not just the window without its frame.
  static CRect KeepOnScreen(const CRect& rect, const QMargins& frame);
  // What the window manager's frame adds around `window`: its own frame once it has one; a
  // typical frame with a title bar for a window not framed yet (or none given).
  static QMargins FrameMargins(const QWidget* window);
  // For a window placed by KeepOnScreen before it had a frame: once the window manager has
  // framed it (within a few seconds of showing it), it is kept on the screen again with the
  // frame it got, which may be larger than the typical one it was placed for.
  static void RefitWhenFramed(QWidget* window);

  // The process-wide objects (made on first use).
  static CFontManager* GetFontManager();
  // Whether the fonts have been made yet.
  static bool FontsMade();
  static CBitmapManager* GetBitmapManager();
  static CSmallText* GetSmallText();
  static CHiddenWnd* GetHiddenWnd() { return sHiddenWnd; }
  static CEditorList* GetEditorList() { return sEditorList; }
  // The control library's own resources (its cursors, glyph strips and icons).
  static HINSTANCE LibraryModule();

  // Message boxes of the library (captioned "Velmo"); tests and headless runs replace the
  // handler. Without one a message box is shown.
  static void MessageBox(const std::string& text);
  static void SetMessageHandler(std::function<void(const std::string&)> handler);

  int GetNumber() const { return mNumber; }
  static int GetInstanceCount() { return mInstCnt; }

  static bool doRoundControl;

 private:
  int mNumber;
  static int mInstCnt;
  static CHiddenWnd* sHiddenWnd;
  static CEditorList* sEditorList;
};
