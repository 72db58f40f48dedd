#pragma once
// The unit's effects board. Here only what the device node asks of it; the board's model,
// parameters and preset files come with the effects board itself.
#include <string>

namespace VELMO_NS {

class CK34Device;

class CMF60 {
 public:
  explicit CMF60(CK34Device* device) : mpDevice(device) {}
  virtual ~CMF60() = default;
  // Whether the unit has the board fitted (unknown here: not fitted).
  virtual bool IsHardwarePresent() { return false; }
  void SetName(std::string name) { mName = std::move(name); }
  const std::string& GetName() const { return mName; }

 protected:
  CK34Device* mpDevice;
  std::string mName;
};

}  // namespace VELMO_NS
