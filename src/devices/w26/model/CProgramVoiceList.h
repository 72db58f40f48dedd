#pragma once
// The voice settings of one program (list id 3): polyphony and voice reassignment. Requests
// and change handling as the level list's.
#include "framework/CParameterList.h"

namespace VELMO_NS {

class CProgram;

class CProgramVoiceList : public CParameterList {
 public:
  explicit CProgramVoiceList(CProgram* program);
  ~CProgramVoiceList() override;

  unsigned char CreateParameters() override;
  unsigned char ReadFromDevice() override;
  unsigned char WriteToDevice() override;

  CProgram* GetProgram() const { return mpProgram; }

 private:
  CProgram* mpProgram = nullptr;
};

}  // namespace VELMO_NS
