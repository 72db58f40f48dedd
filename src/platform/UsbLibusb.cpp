// libusb back-end of the units' transport.
//
// A unit is a USB device whose vendor:product pair the caller lists; nothing else on the bus
// is opened, claimed or written to. Its read pipe "PIPE00" is the bulk IN endpoint and its
// write pipe "PIPE01" the bulk OUT endpoint of interface 0 (alternate setting 0): the first
// and second endpoint when they are a bulk IN and a bulk OUT, else the first bulk IN and the
// first bulk OUT found there.
//
// The protocol reads meaning into transfer boundaries (a lone "NorV" transfer, an F0 F7
// transfer, a short data request), so every Read is exactly one bulk IN transfer and every
// Write exactly one bulk OUT transfer. What a read does with the transfer's packets (a bounce
// buffer rounded up to whole packets, the surplus handed out by the next Read) is
// WholePacketReader's; this file makes the transfers.
#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/UsbTransport.h"
#include "platform/WholePacketReader.h"

namespace velmo {

namespace {

// The library context, shared by the transport and every open unit, so that a unit that
// outlives the transport object (destruction order at process end) still has its context.
class LibusbContext {
 public:
  LibusbContext() {
    if (libusb_init(&mCtx) != 0) mCtx = nullptr;
  }
  ~LibusbContext() {
    if (mCtx) libusb_exit(mCtx);
  }
  LibusbContext(const LibusbContext&) = delete;
  LibusbContext& operator=(const LibusbContext&) = delete;
  libusb_context* Get() const { return mCtx; }

 private:
  libusb_context* mCtx = nullptr;
};

struct Endpoints {
  uint8_t in = 0;
  uint8_t out = 0;
  uint16_t inPacket = 0;
};

bool IsBulk(const libusb_endpoint_descriptor& ep) {
  return (ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK;
}
bool IsIn(const libusb_endpoint_descriptor& ep) {
  return (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
}

// Finds the two pipes of interface 0, alternate setting 0 (descriptors only; no traffic).
bool FindEndpoints(libusb_device* dev, Endpoints* out) {
  libusb_config_descriptor* cfg = nullptr;
  if (libusb_get_active_config_descriptor(dev, &cfg) != 0 || !cfg) {
    if (libusb_get_config_descriptor(dev, 0, &cfg) != 0 || !cfg) return false;
  }
  bool found = false;
  if (cfg->bNumInterfaces > 0 && cfg->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& alt = cfg->interface[0].altsetting[0];
    const libusb_endpoint_descriptor* in = nullptr;
    const libusb_endpoint_descriptor* outEp = nullptr;
    if (alt.bNumEndpoints >= 2 && IsBulk(alt.endpoint[0]) && IsIn(alt.endpoint[0]) && IsBulk(alt.endpoint[1]) &&
        !IsIn(alt.endpoint[1])) {
      in = &alt.endpoint[0];
      outEp = &alt.endpoint[1];
    } else {
      for (int i = 0; i < alt.bNumEndpoints; ++i) {
        const libusb_endpoint_descriptor& ep = alt.endpoint[i];
        if (!IsBulk(ep)) continue;
        if (IsIn(ep) && !in) in = &ep;
        if (!IsIn(ep) && !outEp) outEp = &ep;
      }
    }
    if (in && outEp) {
      out->in = in->bEndpointAddress;
      out->out = outEp->bEndpointAddress;
      out->inPacket = static_cast<uint16_t>(in->wMaxPacketSize & 0x7FF);
      if (out->inPacket == 0) out->inPacket = 64;
      found = true;
    }
  }
  libusb_free_config_descriptor(cfg);
  return found;
}

std::string LocationOf(libusb_device* dev) {
  uint8_t ports[8];
  const int n = libusb_get_port_numbers(dev, ports, sizeof ports);
  std::string id = "usb:" + std::to_string(libusb_get_bus_number(dev)) + "-";
  if (n <= 0) return id + "addr" + std::to_string(libusb_get_device_address(dev));
  for (int i = 0; i < n; ++i) {
    if (i) id += ".";
    id += std::to_string(ports[i]);
  }
  return id;
}

class LibusbUnit : public UsbUnit {
 public:
  LibusbUnit(std::shared_ptr<LibusbContext> ctx, libusb_device_handle* h, Endpoints ep, std::string id)
      : mCtx(std::move(ctx)),
        mHandle(h),
        mEp(ep),
        mId(std::move(id)),
        mIn(ep.inPacket, [this](uint8_t* data, int length, int* transferred, unsigned timeoutMs) {
          return libusb_bulk_transfer(mHandle, mEp.in, data, length, transferred, timeoutMs);
        }) {}
  ~LibusbUnit() override {
    libusb_release_interface(mHandle, 0);
    libusb_close(mHandle);
  }

  std::string Id() const override { return mId; }

  UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs) override { return mIn.Read(buf, max, timeoutMs); }

  UsbResult Write(const uint8_t* data, size_t n, unsigned timeoutMs) override {
    if (n == 0) return {UsbStatus::Ok, 0};
    if (n > static_cast<size_t>(INT32_MAX)) return {UsbStatus::WriteError, 0};
    int sent = 0;
    const int rc = libusb_bulk_transfer(mHandle, mEp.out, const_cast<uint8_t*>(data), static_cast<int>(n), &sent,
                                        std::max(timeoutMs, 1u));
    const size_t done = sent > 0 ? static_cast<size_t>(sent) : 0;
    if (rc == 0) return {done == n ? UsbStatus::Ok : UsbStatus::WriteError, done};
    if (rc == LIBUSB_ERROR_TIMEOUT) return {UsbStatus::Timeout, done};
    if (rc == LIBUSB_ERROR_NO_DEVICE) return {UsbStatus::Gone, done};
    return {UsbStatus::WriteError, done};
  }

  void Abort() override {
    // Synchronous transfers end by themselves at their time-out; what is left is a stalled
    // endpoint, which clearing the halt recovers. Errors (an unplugged unit) mean nothing here.
    libusb_clear_halt(mHandle, mEp.in);
    libusb_clear_halt(mHandle, mEp.out);
    mIn.DropSurplus();
  }

 private:
  std::shared_ptr<LibusbContext> mCtx;
  libusb_device_handle* mHandle;
  Endpoints mEp;
  std::string mId;
  WholePacketReader mIn;  // the read pipe's rounding to whole packets and its surplus
};

class LibusbTransportImpl : public UsbTransport {
 public:
  std::vector<std::unique_ptr<UsbUnit>> OpenUnits(const std::vector<UsbId>& ids) override {
    std::vector<std::unique_ptr<UsbUnit>> units;
    if (ids.empty()) return units;
    std::shared_ptr<LibusbContext> ctx = Context();
    if (!ctx->Get()) return units;

    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(ctx->Get(), &list);
    if (count < 0) return units;

    struct Candidate {
      libusb_device* dev;
      UsbId id;
      std::string location;
      uint8_t bus;
      std::vector<uint8_t> ports;
    };
    std::vector<Candidate> found;
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device_descriptor desc;
      if (libusb_get_device_descriptor(list[i], &desc) != 0) continue;
      const UsbId id{desc.idVendor, desc.idProduct};
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
      uint8_t ports[8];
      const int n = libusb_get_port_numbers(list[i], ports, sizeof ports);
      found.push_back({list[i], id, LocationOf(list[i]), libusb_get_bus_number(list[i]),
                       std::vector<uint8_t>(ports, ports + std::max(n, 0))});
    }
    // Bus order, so that the same units come back in the same order at every refresh.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
      return a.bus != b.bus ? a.bus < b.bus : a.ports < b.ports;
    });

    for (const Candidate& c : found) {
      // A unit that cannot be opened is skipped (the next one may open) and noted, for the
      // user to be told, and for a terminal.
      auto unopened = [&c](const std::string& reason) {
        std::fprintf(stderr, "velmo: cannot open %s: %s\n", c.location.c_str(), reason.c_str());
        NoteUsbOpenFailure({c.location, c.id, reason});
      };
      Endpoints ep;
      if (!FindEndpoints(c.dev, &ep)) {
        unopened("it has no pair of bulk pipes on its first interface");
        continue;
      }
      libusb_device_handle* h = nullptr;
      const int rc = libusb_open(c.dev, &h);
      if (rc != 0 || !h) {
        unopened(libusb_strerror(rc));  // usually missing permissions (packaging/70-velmo.rules)
        continue;
      }
      libusb_set_auto_detach_kernel_driver(h, 1);
      const int claim = libusb_claim_interface(h, 0);
      if (claim != 0) {
        unopened(libusb_strerror(claim));
        libusb_close(h);
        continue;
      }
      units.push_back(std::make_unique<LibusbUnit>(ctx, h, ep, c.location));
    }
    libusb_free_device_list(list, 1);
    return units;
  }

 private:
  std::shared_ptr<LibusbContext> Context() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mCtx) mCtx = std::make_shared<LibusbContext>();
    return mCtx;
  }

  std::mutex mMutex;
  std::shared_ptr<LibusbContext> mCtx;
};

}  // namespace

UsbTransport& LibusbTransport() {
  static LibusbTransportImpl t;
  return t;
}

}  // namespace velmo
