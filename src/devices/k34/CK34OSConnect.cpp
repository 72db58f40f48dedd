/*
 * Matches file extensions with the unit's kinds of item in both directions, and answers the
 * preference dialog as not shown.
 */
#include "CK34OSConnect.h"

namespace VELMO_NS {

// The extension must include its dot; mixed case such as ".Wav" matches nothing and gives 0.
uchar CK34OSConnect::GetFileTypeFromExtension(const std::string& e) {
  if (e == ".wav" || e == ".WAV") return eNodeSamplesFolder;
  if (e == ".nvp" || e == ".NVP") return eNodeProgramsFolder;
  if (e == ".nvm" || e == ".NVM") return eNodeMultisFolder;
  if (e == ".asc" || e == ".ASC") return eNodeScenesFolder;
  if (e == ".mid" || e == ".MID") return eNodeMidiFilesFolder;
  return 0;
}

std::string CK34OSConnect::MakeFilePath(const std::string& folder, const std::string& name, int nodeType) {
  std::string path = folder;
  // An empty folder gets the slash too: "" and "Kick" give "/Kick.wav" for a sample.
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  path += name;
  if (nodeType == eNodeProgram) path += ".nvp";
  else if (nodeType == eNodeSample) path += ".wav";
  else if (nodeType == eNodeMulti) path += ".nvm";
  return path;
}

bool CK34OSConnect::DoPrefsDlg(CK34Prefs*, CK34Device*) { return false; }

}  // namespace VELMO_NS
