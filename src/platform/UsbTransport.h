#pragma once
// The units' USB transport. Each unit offers two bulk pipes: "PIPE00", its bulk IN endpoint
// (unit to computer), and "PIPE01", its bulk OUT endpoint (computer to unit). The protocol
// reads meaning into transfer boundaries, so one Read is exactly one bulk transfer and one
// Write is exactly one bulk transfer (one SysEx packet, one block).
//
// Three back-ends implement it: libusb for real units, the simulator link, and an in-process
// fake that the tests' fake units answer through.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

enum class UsbStatus { Ok, Timeout, ReadError, WriteError, Gone };

struct UsbResult {
  UsbStatus status = UsbStatus::Ok;
  size_t bytes = 0;
  bool ok() const { return status == UsbStatus::Ok; }
};

struct UsbId {
  uint16_t vendor = 0;
  uint16_t product = 0;
  bool operator==(const UsbId&) const = default;
};

// One opened unit: its pair of pipes.
class UsbUnit {
 public:
  virtual ~UsbUnit() = default;
  // A stable description of where the unit is attached (for logs and identity).
  virtual std::string Id() const = 0;
  // One bulk IN transfer of at most `max` bytes, waiting at most timeoutMs.
  virtual UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs) = 0;
  // One bulk OUT transfer of n bytes, waiting at most timeoutMs. A short write is an error.
  virtual UsbResult Write(const uint8_t* data, size_t n, unsigned timeoutMs) = 0;
  // Cancels whatever the pipes are doing (the pipe abort).
  virtual void Abort() = 0;
};

class UsbTransport {
 public:
  virtual ~UsbTransport() = default;
  // Opens every present unit whose vendor:product is in `ids`, in bus order. A unit that
  // fails to open is skipped and hides no other. Devices not in `ids` are never touched.
  virtual std::vector<std::unique_ptr<UsbUnit>> OpenUnits(const std::vector<UsbId>& ids) = 0;
};

// The transport the plug-ins' managers use: libusb unless a test installed another.
UsbTransport& CurrentUsbTransport();
// Installs a transport (not owned); null goes back to the default.
void SetUsbTransport(UsbTransport* transport);
// The libusb back-end, created on first use (see UsbLibusb.cpp).
UsbTransport& LibusbTransport();

// A unit of a listed vendor:product that is on the bus but could not be opened: where it is
// attached, its ids, and why, in the system's words ("Access denied (insufficient
// permissions)" when the udev rule is missing, "Resource busy" when another program holds it).
struct UsbOpenFailure {
  std::string location;
  UsbId id;
  std::string reason;
};
// The transports note every unit they could not open; whoever tells the user takes the notes
// (which forgets them). A unit that cannot be opened is skipped without a word otherwise, and
// the user, looking at a tree without it, would have nothing to go on.
void NoteUsbOpenFailure(UsbOpenFailure failure);
std::vector<UsbOpenFailure> TakeUsbOpenFailures();
// The box's words for the failures, one line each (a unit noted twice, by both families'
// lists, once); empty for none.
std::string UsbOpenFailuresText(const std::vector<UsbOpenFailure>& failures);

// Parses "vvvv:pppp" pairs separated by commas, blanks or semicolons (hex, as lsusb prints
// them); malformed entries are skipped.
std::vector<UsbId> ParseUsbIds(std::string_view text);
// The profile section where the user lists the units to open. The user writes it by hand, so
// the settings-version reset keeps it.
inline constexpr std::string_view kUsbSection = "usb";
// The ids listed for a family ("w26" or "k34") in the profile section kUsbSection.
std::vector<UsbId> UsbIdsFromProfile(std::string_view family);

// ---------------------------------------------------------------------------------------
// In-process fake: a unit whose other end is a callback. Every Write is handed to the peer
// at once; the peer queues what the unit sends back, one entry per bulk transfer.
class FakeUsbUnit : public UsbUnit {
 public:
  using WriteHandler = std::function<void(FakeUsbUnit& unit, const uint8_t* data, size_t n)>;

  explicit FakeUsbUnit(std::string id = "fake") : mId(std::move(id)) {}
  std::string Id() const override { return mId; }
  UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs) override;
  UsbResult Write(const uint8_t* data, size_t n, unsigned timeoutMs) override;
  void Abort() override { ++mAborts; }

  // Peer side.
  void SetWriteHandler(WriteHandler h) { mOnWrite = std::move(h); }
  void PushRead(std::vector<uint8_t> transfer) { mReads.push_back(std::move(transfer)); }
  void PushRead(std::string_view bytes) { mReads.emplace_back(bytes.begin(), bytes.end()); }
  size_t PendingReads() const { return mReads.size(); }
  void ClearReads() {
    mReads.clear();
    mFrontRead = 0;
  }

  // Faults to simulate.
  bool mGone = false;        // every call fails as if unplugged
  bool mFailWrites = false;  // writes fail
  size_t mShortWriteBy = 0;  // writes report this many bytes fewer than asked
  unsigned mAborts = 0;
  std::vector<std::vector<uint8_t>> mWrites;  // every write, in order

 private:
  std::string mId;
  std::deque<std::vector<uint8_t>> mReads;
  size_t mFrontRead = 0;  // bytes of the front transfer already read
  WriteHandler mOnWrite;
};

class FakeUsbTransport : public UsbTransport {
 public:
  // Units handed out by the next OpenUnits (whatever the ids), in order; the fake keeps a
  // non-owning pointer to each for the test to script.
  void AddUnit(std::unique_ptr<FakeUsbUnit> unit) { mPending.push_back(std::move(unit)); }
  // Units the next OpenUnits finds and cannot open: noted as the libusb back-end notes them.
  void AddOpenFailure(UsbOpenFailure failure) { mFailures.push_back(std::move(failure)); }
  std::vector<std::unique_ptr<UsbUnit>> OpenUnits(const std::vector<UsbId>& ids) override;
  unsigned mOpenCalls = 0;

 private:
  std::vector<std::unique_ptr<FakeUsbUnit>> mPending;
  std::vector<UsbOpenFailure> mFailures;
};

}  // namespace velmo
