#pragma once
// The red "Stop" popup of an audition: it places itself at the mouse pointer, takes the
// mouse, and ends at the first button press anywhere (or "Stop" / Enter).
#include "devices/common/dialogs/CItemDialog.h"

namespace VELMO_NS {

class CStopDlg : public CItemDialog {
 public:
  explicit CStopDlg(QWidget* parent = nullptr);
  ~CStopDlg() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void done(int result) override;
};

}  // namespace VELMO_NS
