// Reply frames of the older family from an untrusted unit: every reader must stay inside the
// bytes it is given, whatever they hold.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "model/CK34Device.h"
#include "protocol/CNorvQ7750SysEx.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

using namespace k34;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copy into a buffer of exactly the input's size so that any read past it is caught.
  std::unique_ptr<uint8_t[]> frame(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(frame.get(), data, size);

  for (const OlderDialect* d : {&kK34Dialect, &kW26Dialect}) {
    const COlderReply r(frame.get(), size, *d);
    (void)r.Status();
    (void)r.Byte(0);
    (void)r.Number14(0);
    (void)r.Number28(1);
    (void)r.SignMagnitude(2);
    (void)r.ErrorCode();
    size_t next = 0;
    (void)r.Name(0, &next);
    (void)r.Name(next);
    (void)r.Names(1000);
    (void)r.DriveEntries(1000);
    (void)r.FileEntries(1000);
  }
  const COlderReply r(frame.get(), size);
  (void)CNorvQ7750SysEx::ReadOSVersion(r);
  (void)CNorvQ7750SysEx::ReadByte(r, r.Section(), r.Op());
  (void)CNorvQ7750SysEx::ReadNumber(r, r.Section(), r.Op());
  (void)CNorvQ7750SysEx::ReadName(r, r.Section(), r.Op());
  (void)CNorvQ7750SysEx::ReadPartValues(r);
  (void)CNorvQ7750SysEx::ReadProgNum(r, r.Section(), r.Op());
  (void)CNorvQ7750SysEx::ReadDiskList(r, 64);
  (void)CNorvQ7750SysEx::ReadFileSize(r);
  (void)CNorvQ7750SysEx::ReadSampleInfo(r);
  (void)CNorvQ7750SysEx::ReadSampleSettings(r);
  (void)CNorvQ7750SysEx::ReadPartStatus(r, 64);
  for (auto recs : {CNorvQ7750SysEx::ProgramRequestRecords(), CNorvQ7750SysEx::ProgramRequest2Records(),
                    CNorvQ7750SysEx::ProgramRequest3Records(), CNorvQ7750SysEx::LFORequestRecords(),
                    CNorvQ7750SysEx::KeygroupRequestRecords(1), CNorvQ7750SysEx::KeygroupRequestRecords(6)})
    (void)CNorvQ7750SysEx::ReadRecordValues(r, r.Section(), recs);
  std::array<int32_t, kZoneValueCount> zone{};
  std::string name;
  (void)CNorvQ7750SysEx::ReadZoneReply(r, zone, name);

  // The device's reply dispatch, as the link delivers a reply read into a message.
  static k34::CK34Device device(static_cast<k34::CK34Device*>(nullptr));
  CVelmoMsg msg(&device, static_cast<uint32_t>(size), 1);
  if (size) std::memcpy(msg.GetData(), data, size);
  msg.SetReply(msg.GetData());
  msg.SetDataLen(static_cast<uint32_t>(size));
  try {
    device.RouteMessage(&msg);
  } catch (CVelmoException&) {
    // Replies the device does not take are refused with an exception; that is their answer.
  }
  return 0;
}
