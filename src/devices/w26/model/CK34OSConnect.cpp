/*
 * Runs the plug-in's small modal dialogs and works on item names and file extensions. The dialogs
 * that fill a record seed their fields, block in exec, copy the fields back and only then turn the
 * result into 1 or 0, while the count dialogs return the number itself. The class holds no data,
 * so no call depends on an earlier one.
 */
#include "model/CK34OSConnect.h"

#include <QApplication>
#include <QWidget>

#include "model/CK34Prefs.h"
#include "model/W26Module.h"
#include "devices/common/model/CCheckListDlg.h"
#include "devices/common/dialogs/CKeygroupCountDlg.h"
#include "devices/common/dialogs/CMultiPartsDlg.h"
#include "devices/common/dialogs/CNewFolderDlg.h"
#include "devices/common/dialogs/CNewMultiDlg.h"
#include "devices/common/dialogs/CNewProgramDlg.h"
#include "devices/common/dialogs/CStopDlg.h"
#include "framework/CNode.h"
#include "platform/Paths.h"
#include "platform/ResourceModule.h"

namespace VELMO_NS {

namespace {

// A widget that grabs the mouse receives all mouse events, so a dialog opened meanwhile could not
// be clicked. The count dialogs call this first.
void ReleaseMouseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

}  // namespace

uchar CK34OSConnect::DoNewMultiDialog(SNewMultiData* data) {
  if (!data) return 0;
  // Declared before the dialog, so it is still in force while the dialog is built, run and
  // destroyed.
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  CNewMultiDlg dlg(CItemDialog::FocusWindow());
  dlg.mName = data->mName;
  // The record's part count is not read: the dialog starts at 32 whatever the caller put there.
  dlg.mNumParts = 32;
  const int result = dlg.exec();
  data->mName = dlg.mName;
  data->mNumParts = static_cast<unsigned short>(dlg.mNumParts);
  return result == QDialog::Accepted ? 1 : 0;
}

uchar CK34OSConnect::DoNewProgramDialog(SNewProgramData* data) {
  if (!data) return 0;
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  CNewProgramDlg dlg(CItemDialog::MainWindow());
  dlg.mName = data->mName;
  dlg.mNumKeygroups = 1;
  const int result = dlg.exec();
  data->mName = dlg.mName;
  data->mNumKeygroups = static_cast<unsigned short>(dlg.mNumKeygroups);
  data->mProgramType = static_cast<uchar>(dlg.mProgramType);
  return result == QDialog::Accepted ? 1 : 0;
}

uchar CK34OSConnect::DoNewFolderDialog(SNewFolderData* data) {
  if (!data) return 0;
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  CNewFolderDlg dlg(CItemDialog::MainWindow());
  dlg.mName = data->mName;
  const int result = dlg.exec();
  data->mName = dlg.mName;
  return result == QDialog::Accepted ? 1 : 0;
}

unsigned short CK34OSConnect::DoKeygroupCountDialog(int maximum) {
  ReleaseMouseCapture();
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  // Clamped before the cast because a negative maximum would wrap: -1 would become 65535.
  CKeygroupCountDlg dlg(static_cast<unsigned short>(maximum < 0 ? 0 : maximum), CItemDialog::FocusWindow());
  dlg.mCount = 1;
  if (dlg.exec() != QDialog::Accepted) return 0;
  return static_cast<unsigned short>(dlg.mCount);
}

unsigned short CK34OSConnect::DoMultiPartsCountDialog(int maximum) {
  ReleaseMouseCapture();
  velmo::ResourceModuleSwitch resources(PluginResourceModule());
  CMultiPartsDlg dlg(static_cast<unsigned short>(maximum < 0 ? 0 : maximum), CItemDialog::FocusWindow());
  dlg.mCount = 1;
  if (dlg.exec() != QDialog::Accepted) return 0;
  return static_cast<unsigned short>(dlg.mCount);
}

uchar CK34OSConnect::DoStopDialog(CNode* node) {
  {
    // The inner block destroys the popup and the resource switch before the audition is ended
    // below.
    velmo::ResourceModuleSwitch resources(PluginResourceModule());
    CStopDlg dlg(CItemDialog::FocusWindow());
    dlg.exec();
  }
  if (node) node->EndAudition();
  return 0;
}

void CK34OSConnect::DoPropertiesDialog(CK34Prefs* prefs, CNode*) {
  CCheckListDlg dlg(prefs, CItemDialog::MainWindow());
  dlg.exec();
}

std::string CK34OSConnect::MakeFilePath(std::string folder, std::string name, e_VelmoNodeType type) {
  const char* extension = "";
  switch (type) {
    case eNodeProgram: extension = ".nvp"; break;
    case eNodeSample: extension = ".wav"; break;
    case eNodeMulti: extension = ".nvm"; break;
    default: break;
  }
  // An empty folder gets no separator, so the result is a bare relative name and not one at the
  // root.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + velmo::SafePathComponent(WithExtension(name, extension));
}

// The dot is part of the match, and mixed case such as ".Wav" yields 0. The results are folder
// types, unlike the item types that MakeFilePath takes.
uint32_t CK34OSConnect::GetFileTypeFromExtension(std::string ext) {
  if (ext == ".wav" || ext == ".WAV") return eNodeSamplesFolder;
  if (ext == ".nvp" || ext == ".NVP") return eNodeProgramsFolder;
  if (ext == ".nvm" || ext == ".NVM") return eNodeMultisFolder;
  if (ext == ".mid" || ext == ".MID") return eNodeMidiFilesFolder;
  if (ext == ".asc" || ext == ".ASC") return eNodeScenesFolder;
  return 0;
}

int CK34OSConnect::CompareNames(const char* a, const char* b) {
  if (!a || !b) return 0;
  // Folds a to z to capitals without using the locale. Bytes from 0x80 up become negative and so
  // sort before ASCII.
  auto fold = [](char c) -> signed char {
    const unsigned char u = static_cast<unsigned char>(c);
    return static_cast<signed char>(u >= 0x61 && u <= 0x7A ? u - 0x20 : u);
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  while (a[i] && b[i] && fold(a[i]) == fold(b[i])) ++i;
  if (!a[i] && !b[i]) return 0;
  if (!a[i]) return -1;
  if (!b[i]) return 1;
  if (!isDigit(a[i]) || !isDigit(b[i])) return fold(a[i]) - fold(b[i]);
  // Both runs start at the first difference. The longer one ranks higher, so "Kick 10" follows
  // "Kick 9" (2 digits against 1). At equal length that first digit decides: for 12 and 15 it is
  // '2' - '5' = -3.
  size_t ra = i, rb = i;
  while (isDigit(a[ra])) ++ra;
  while (isDigit(b[rb])) ++rb;
  if (ra - i != rb - i) return ra - i > rb - i ? 1 : -1;
  return a[i] - b[i];
}

}  // namespace VELMO_NS
