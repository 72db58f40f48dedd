// The profile is a text file anyone may edit: arbitrary bytes as the profile, then the values
// the program parses from it (USB id lists, window placements kept on the screens, numbers)
// and the same parsers on the raw bytes. What was read is then the program's own profile's
// too, where a device's choices (a byte each) and the windows' placements are read back.
#include <unistd.h>

#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/CComCtrls.h"
#include "framework/CBaseDevice.h"
#include "framework/COSConnect.h"
#include "fuzz/FuzzProcess.h"
#include "platform/Profile.h"
#include "platform/UsbTransport.h"

namespace {
// A placement read is kept on the screens.
void CheckOnScreen(const WINDOWPLACEMENT& wp) {
  const CRect r = CComCtrls::KeepOnScreen(wp.rcNormalPosition, CComCtrls::FrameMargins(nullptr));
  // Without screens the fallback area is 1024 x 768 at the origin.
  if (r.Width() < 0 || r.Height() < 0 || r.Width() > 1024 || r.Height() > 768 || r.left < 0 || r.top < 0) std::abort();
  (void)CComCtrls::PlacementToText(wp);
}

void CheckPlacement(const std::string& text) {
  WINDOWPLACEMENT wp;
  if (CComCtrls::PlacementFromText(text, wp)) CheckOnScreen(wp);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string raw(reinterpret_cast<const char*>(data), size);
  (void)velmo::ParseUsbIds(raw);
  CheckPlacement(raw);

  // In memory where the system has it: the reset below makes the profile write its file (and
  // make it durable) on every run.
  static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/velmo-profile-fuzz-" + std::to_string(getpid()) + ".ini";
  {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(raw.data(), static_cast<qint64>(raw.size()));
  }
  {
    velmo::Profile profile(path);
    for (const char* family : {"w26", "k34"}) (void)velmo::ParseUsbIds(profile.GetString("usb", family, ""));
    for (const char* entry : {"mainfrm", "edlistWP"}) CheckPlacement(profile.GetString("velmo", entry, "invalid"));
    for (const char* name : {"version", "Column Width", "Output Debug", "USB task priority", "Run Demos"}) {
      (void)profile.GetInt("velmo", name, 0);
      (void)profile.GetInt("options", name, 0);
    }
    for (const std::string& name : profile.Names("velmo")) (void)profile.GetString("velmo", name, "");
    // The values of a device's section and the placements, as the program's own profile holds them.
    velmo::Profile& app = velmo::Profile::App();
    for (const std::string& name : profile.Names("Fuzz Unit"))
      app.WriteString("Fuzz Unit", name, profile.GetString("Fuzz Unit", name, ""));
    for (const char* entry : {"mainfrm", "edlistWP"})
      app.WriteString("velmo", entry, profile.GetString("velmo", entry, ""));
    // The settings-version reset keeps the user's unit list as it reads.
    const std::string w26 = profile.GetString("usb", "w26", ""), k34 = profile.GetString("usb", "k34", "");
    profile.ClearExcept({"usb"});
    if (profile.GetString("usb", "w26", "") != w26 || profile.GetString("usb", "k34", "") != k34) std::abort();
  }
  CBaseDevice device;
  device.SetName("Fuzz Unit");
  COSConnect os;
  for (const char* name : {"Program editors activate items", "Show midi folder", "Show scene folder"}) {
    SPrefDesc pref(name, 0, 0, nullptr);
    os.ReadPref(&device, &pref);
  }
  for (const char* entry : {"mainfrm", "edlistWP"}) {
    WINDOWPLACEMENT wp;
    if (CComCtrls::ReadPlacementFromPrefs("velmo", entry, wp)) CheckOnScreen(wp);
  }
  velmo::Profile::App().RemoveSection("Fuzz Unit");
  std::remove(path.c_str());
  return 0;
}
