#pragma once
// Envelope preset combos: a combo over a table of preset rows (ADSR or four-stage). The
// chosen row's index is reported to the surface, which reads the row (GetData) and applies
// its values; no parameter is written.
#include <string>
#include <vector>

#include "controls/CCombo.h"
#include "framework/EnvelopePresets.h"

class CPresetCombo : public CCombo {
 public:
  void OnPaint(CDC* dc) override;
  void PostInit() override;
  // Selects the row when it is in the table and not the selection already.
  void SetValue(int value) override;
  using CCombo::SetValue;
  void SendValueToParent(int value) override;
  // Leaves the text as it is.
  void GetValueString(char* out) override;
  // The selected row's index.
  unsigned GetTemplateID() const { return mSelection; }

 protected:
  CPresetCombo(CRect bounds, std::vector<std::string> names, bool smallFont, UINT colourStringId);

 private:
  std::vector<std::string> mNames;
  std::vector<char*> mNamePtrs;
};

class CADSRCombo : public CPresetCombo {
 public:
  // The table is not copied: it must live as long as the combo.
  CADSRCombo(CRect bounds, const SADSRTemplate* rows, unsigned rowCount, bool smallFont, UINT colourStringId);
  // The selected row; null when the selection is not a row of the table.
  const SADSRTemplate* GetData() const;

 private:
  const SADSRTemplate* mRows;
  unsigned mRowCount;
};

class CFourStageCombo : public CPresetCombo {
 public:
  CFourStageCombo(CRect bounds, const SFourStageEnvTemplate* rows, unsigned rowCount, bool smallFont,
                  UINT colourStringId);
  const SFourStageEnvTemplate* GetData() const;

 private:
  const SFourStageEnvTemplate* mRows;
  unsigned mRowCount;
};
