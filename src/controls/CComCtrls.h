#pragma once
// The control library's handle object (placeholder until the control library lands).
class CComCtrls {
 public:
  static bool Init();
};
