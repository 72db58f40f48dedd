#pragma once
// A pad-to-note map of the pad-based model: 6 banks of 16 pads. Here the map's identity (its
// mode and, for a program's own map, the program); reading and writing the notes belongs to
// the pad maps themselves.
namespace VELMO_NS {

class CW26Device;
class CProgram;

class CPad {
 public:
  enum ePadType : unsigned { ePadProgram = 0, ePadDefault = 1, ePadChromatic = 2 };
  static constexpr int kBanks = 6;
  static constexpr int kPadsPerBank = 16;

  CPad(CW26Device* device, ePadType mode) : mpDevice(device), mMode(mode) {}
  explicit CPad(CProgram* program) : mpProgram(program), mMode(ePadProgram) {}
  virtual ~CPad() = default;
  CPad(const CPad&) = delete;
  CPad& operator=(const CPad&) = delete;

  ePadType GetMode() const { return mMode; }
  CProgram* GetProgram() const { return mpProgram; }
  CW26Device* GetDevice() const { return mpDevice; }

 private:
  CW26Device* mpDevice = nullptr;
  CProgram* mpProgram = nullptr;
  ePadType mMode;
};

}  // namespace VELMO_NS
