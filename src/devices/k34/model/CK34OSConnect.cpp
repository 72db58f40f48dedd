/*
 * Shows the plug-in's modal dialogs, carries values in and out of them, and builds paths for items
 * saved to disk. Except for the preference list, a resource switch to the plug-in's module is in
 * force while a dialog runs. It is declared ahead of the dialog because locals are destroyed in
 * reverse order, so the dialog is gone before the switch ends. The class holds no data, so calls
 * don't depend on each other.
 */
#include "model/CK34OSConnect.h"

#include <QDialog>
#include <QPointer>
#include <algorithm>
#include <QWidget>

#include "model/CK34Prefs.h"
#include "framework/CNode.h"
#include "model/CSample.h"
#include "model/EditorWindows.h"
#include "model/K34Module.h"
#include "platform/Paths.h"
#include "platform/ResourceModule.h"
#include "devices/common/model/CCheckListDlg.h"
#include "devices/common/dialogs/CKeygroupCountDlg.h"
#include "devices/common/dialogs/CNewFolderDlg.h"
#include "devices/common/dialogs/CNewMultiDlg.h"
#include "devices/common/dialogs/CNewProgramDlg.h"
#include "devices/common/dialogs/CStopDlg.h"

namespace VELMO_NS {

uchar CK34OSConnect::DoNewMultiDlg(SNewItemData* data) {
  if (!data) return 0;
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  CNewMultiDlg dlg(CItemDialog::FocusWindow());
  dlg.mName = data->mName;
  // Only choices 0 to 2 are accepted; a record that arrives with 5, for instance, opens with
  // choice 0.
  dlg.mPartButton = data->mCount <= 2 ? data->mCount : 0;
  const int result = dlg.exec();
  data->mName = dlg.mName;
  // The range test comes before the cast because a button value of -1 would otherwise be stored as
  // 65535.
  data->mCount = static_cast<uint16_t>(dlg.mPartButton >= 0 && dlg.mPartButton <= 2 ? dlg.mPartButton : 0);
  return result == QDialog::Accepted ? 1 : 0;
}

uchar CK34OSConnect::DoNewProgramDlg(SNewItemData* data) {
  if (!data) return 0;
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  CNewProgramDlg dlg(CItemDialog::MainWindow());
  dlg.mName = data->mName;
  // The record's count is output only here: the dialog starts at 1 whatever mCount held.
  dlg.mNumKeygroups = 1;
  const int result = dlg.exec();
  data->mName = dlg.mName;
  data->mCount = static_cast<uint16_t>(dlg.mNumKeygroups);
  return result == QDialog::Accepted ? 1 : 0;
}

uchar CK34OSConnect::DoNewFolderDlg(std::string* name) {
  if (!name) return 0;
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  CNewFolderDlg dlg(CItemDialog::MainWindow());
  dlg.mName = *name;
  const int result = dlg.exec();
  *name = dlg.mName;
  return result == QDialog::Accepted ? 1 : 0;
}

unsigned short CK34OSConnect::DoKeygroupCountDlg(short maximum) {
  // A control that holds the mouse would keep it from the dialog.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  // A negative maximum becomes 0 first; cast directly, -1 would allow 65535 keygroups.
  CKeygroupCountDlg dlg(static_cast<unsigned short>(maximum < 0 ? 0 : maximum), CItemDialog::FocusWindow());
  dlg.mCount = 1;
  if (dlg.exec() != QDialog::Accepted) return 0;
  return static_cast<unsigned short>(dlg.mCount);
}

uchar CK34OSConnect::DoAuditionStopDlg(CNode* node) {
  {
    // The inner block destroys the dialog and restores the resources before the audition is ended.
    // The result of exec is ignored, since closing the popup in whatever way means stop.
    velmo::ResourceModuleSwitch resources(PluginResourceModule());
    CStopDlg dlg(CItemDialog::FocusWindow());
    dlg.exec();
  }
  if (node) node->EndAudition();
  return 0;
}

bool CK34OSConnect::DoFileAuditionStopDlg(CNode* node) {
  DoAuditionStopDlg(node);
  return false;
}

uchar CK34OSConnect::DoSamplePropertiesDlg(CNode* sample) {
  QWidget* main = CItemDialog::MainWindow();
  // Disabling the window takes the keyboard from the pane that had it; it goes back there.
  QPointer<QWidget> focus = main ? main->focusWidget() : nullptr;
  // Each step here is undone below, so an early return added in between would leave the main
  // window disabled.
  if (main) main->setEnabled(false);
  {
    velmo::ResourceModuleSwitch resources(PluginResourceModule());
    // A node that is not a CSample reaches the call as a null pointer. Without editor windows
    // nothing opens, but the window is still enabled again.
    if (CEditorWindows* windows = CEditorWindows::Required())
      windows->RunSampleProperties(dynamic_cast<CSample*>(sample));
  }
  if (main) main->setEnabled(true);
  // This must follow setEnabled(true), because a child of a disabled window counts as disabled and
  // can't take focus. The QPointer turns null if the widget was deleted while the dialog was open.
  if (focus && focus->isEnabled() && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
  return 0;
}

void CK34OSConnect::DoPrefsDlg(CK34Prefs* prefs, CK34Device*) {
  CCheckListDlg dlg(prefs, CItemDialog::MainWindow());
  dlg.exec();
}

// The results are folder node types, not the item types that MakeFilePath takes, so the two can't
// be chained directly.
uchar CK34OSConnect::GetFileTypeFromExtension(const std::string& e) {
  if (e == ".wav" || e == ".WAV") return eNodeSamplesFolder;
  if (e == ".nvp" || e == ".NVP") return eNodeProgramsFolder;
  if (e == ".nvm" || e == ".NVM") return eNodeMultisFolder;
  if (e == ".asc" || e == ".ASC") return eNodeScenesFolder;
  if (e == ".mid" || e == ".MID") return eNodeMidiFilesFolder;
  return 0;
}

std::string CK34OSConnect::MakeFilePath(const std::string& folder, const std::string& name, int nodeType) {
  const char* extension = "";
  if (nodeType == eNodeProgram) extension = ".nvp";
  else if (nodeType == eNodeSample) extension = ".wav";
  else if (nodeType == eNodeMulti) extension = ".nvm";
  std::string path = folder;
  // An empty folder gets no slash, as that would turn a relative name into a path from the root.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  // A name without one visible character would give a hidden file such as ".wav".
  const bool visible = std::any_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c != 0x7F; });
  // Types without an extension skip this fallback, so the last choice below can only mean a multi.
  if (!visible && *extension) {
    const char* kind = nodeType == eNodeProgram ? "Program" : nodeType == eNodeSample ? "Sample" : "Multi";
    return path + velmo::SafePathComponent(std::string("Unnamed ") + kind + extension);
  }
  return path + velmo::SafePathComponent(WithExtension(name, extension));
}

}  // namespace VELMO_NS
