#include "model/CPad.h"

#include <algorithm>

#include "model/CKeygroupData.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "model/EditorWindows.h"
#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

namespace {

// System items of the unit's device-wide maps.
constexpr uint32_t kItemPadNote = 0x53;
constexpr uint32_t kItemChromaticBase = 0x54;

}  // namespace

CPad::CPad(CW26Device* device, ePadType mode) : mpDevice(device), mMode(mode) {
  if (mMode == ePadChromatic) FillChromatic(0);
}

CPad::CPad(CProgram* program)
    : mpDevice(program ? program->GetDevice() : nullptr), mpProgram(program), mMode(ePadProgram) {}

CPad::~CPad() {
  // A program's map may go without its program telling the device first.
  if (CEditorWindows* windows = CEditorWindows::Get()) windows->ForgetPad(mpDevice, this);
  if (mpDevice) mpDevice->ForgetPad(this);
}

uint32_t CPad::Handle() const { return mpProgram ? mpProgram->GetHandle() : 0; }

void CPad::FillChromatic(unsigned base) {
  for (unsigned pad = 0; pad < kPads; ++pad) mNotes[pad] = static_cast<unsigned char>(std::min(base + pad, 127u));
}

template <class Build>
unsigned char CPad::Request(Build build, uint32_t* value) {
  if (!mpDevice) return 0;
  CW26Device* master = mpDevice->GetMaster() ? mpDevice->GetMaster() : mpDevice;
  CW26Msg msg(master, mpDevice, 80);
  msg.SetDataLen(build(msg.GetData()));
  msg.Send();
  const unsigned char status = msg.GetReplyStatus();
  if (value && status == 'R') {
    const SW26Value* v = msg.GetNextValue();
    if (!v) return 0;
    *value = CW26Device::PadSettingValue(*v);
  }
  return status;
}

unsigned char CPad::Load(unsigned first, unsigned count) {
  using S = CW26SysEx;
  if (mMode == ePadChromatic) {
    // One base note gives the whole map.
    uint32_t base = 0;
    if (Request([](uint8_t* b) { return S::MakeGetSystemMsg(b, kItemChromaticBase); }, &base) != 'R' || base > kMaxNote)
      return 0;
    FillChromatic(base);
    return 1;
  }
  if (mMode == ePadProgram && !mpProgram) return 0;
  unsigned char all = 1;
  const unsigned end = std::min(first + count, static_cast<unsigned>(kPads));
  // One exchange per position: the one form of the request a unit is known to answer.
  for (unsigned pad = first; pad < end; ++pad) {
    uint32_t note = 0;
    const unsigned char status =
        mMode == ePadProgram
            ? Request([&](uint8_t* b) { return S::MakeGetProgramPadNoteMsg(b, pad, Handle()); }, &note)
            : Request([&](uint8_t* b) { return S::MakeGetSystemValueMsg(b, kItemPadNote, S::eTypeByte, pad); }, &note);
    // A reply without a value leaves the pad as it was; a value of any width keeps its low
    // eight bits.
    if (status != 'R') {
      all = 0;
      continue;
    }
    mNotes[pad] = static_cast<unsigned char>(note & 0xFF);
  }
  return all;
}

unsigned char CPad::LoadFromDevice() { return Load(0, kPads); }

unsigned char CPad::LoadBank(unsigned char bank) {
  if (bank >= kBanks) return 0;
  // Every bank from the first up to this one: 16 x (bank + 1) exchanges.
  const unsigned char all = Load(0, (static_cast<unsigned>(bank) + 1) * kPadsPerBank);
  for (unsigned char pad = 0; pad < kPadsPerBank; ++pad) GetKeygroupForPad(bank, pad, true);
  return all;
}

unsigned char CPad::SetNote(unsigned char bank, unsigned char pad, unsigned char note) {
  using S = CW26SysEx;
  if (!mpDevice || bank >= kBanks || pad >= kPadsPerBank) return 0;
  if (mMode == ePadProgram && !mpProgram) return 0;
  if (note == 255) note = 0;
  else if (note > kMaxNote) note = kMaxNote;
  const unsigned position = static_cast<unsigned>(bank) * kPadsPerBank + pad;
  unsigned char status = 0;
  unsigned base = 0;
  switch (mMode) {
    case ePadProgram:
      status = Request([&](uint8_t* b) { return S::MakeSetProgramPadNoteMsg(b, position, note, Handle()); }, nullptr);
      break;
    case ePadDefault:
      status = Request(
          [&](uint8_t* b) { return S::MakeSetSystemMsg(b, kItemPadNote, S::eTypeByte, position, S::eTypeByte, note); },
          nullptr);
      break;
    case ePadChromatic:
      // The pad keeps its place in the run: the base is what puts `note` on it, as far as the
      // unit's base range (0..32) allows.
      base = static_cast<unsigned>(std::clamp(int(note) - int(position), 0, 32));
      status = Request(
          [&](uint8_t* b) { return S::MakeSetSystemMsg(b, kItemChromaticBase, S::eTypeByte, base, S::eTypeNone, 0); },
          nullptr);
      break;
    default: return 0;
  }
  if (status != 'D') return 0;
  if (mMode == ePadChromatic) FillChromatic(base);
  else mNotes[position] = note;
  return 1;
}

std::string CPad::GetName() const {
  switch (mMode) {
    case ePadProgram: return mpProgram ? mpProgram->GetName() : "!";
    case ePadDefault: return "Default";
    case ePadChromatic: return "Chromatic";
  }
  return "!";
}

CKeygroupData* CPad::GetKeygroupForPad(unsigned char bank, unsigned char pad, bool force) {
  if (mMode != ePadProgram || !mpProgram || bank >= kBanks || pad >= kPadsPerBank) return nullptr;
  CProgramData* data = mpProgram->GetProgramData();
  CKeygroupData* keygroup = data ? data->GetKeygroup(static_cast<unsigned short>(GetNote(bank, pad) + 1)) : nullptr;
  if (keygroup && (force || !keygroup->ZonesLoaded())) keygroup->RequestAllLists();
  return keygroup;
}

unsigned char CPad::SetBaseNote(unsigned note) {
  using S = CW26SysEx;
  if (mMode != ePadChromatic || note > kMaxNote) return 0;
  const unsigned char status = Request(
      [&](uint8_t* b) { return S::MakeSetSystemMsg(b, kItemChromaticBase, S::eTypeByte, note, S::eTypeNone, 0); },
      nullptr);
  if (status != 'D') return 0;
  FillChromatic(note);
  return 1;
}

}  // namespace VELMO_NS
