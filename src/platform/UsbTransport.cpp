/*
 * Picks the USB transport in use, collects failed opens for the user, parses id lists and
 * simulates units for tests. A transport's OpenUnits adds failures to a list shared under a lock;
 * TakeUsbOpenFailures empties it, and UsbOpenFailuresText makes one message of what was taken. A
 * fake unit answers reads from a queue, which its write handler can fill while Write is still
 * running.
 */
#include "platform/UsbTransport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/Profile.h"

namespace velmo {

namespace {
UsbTransport* gTransport = nullptr;

std::mutex gFailuresLock;
std::vector<UsbOpenFailure> gFailures;  // guarded by gFailuresLock
}  // namespace

UsbTransport& CurrentUsbTransport() { return gTransport ? *gTransport : LibusbTransport(); }
void SetUsbTransport(UsbTransport* transport) { gTransport = transport; }

void NoteUsbOpenFailure(UsbOpenFailure failure) {
  std::lock_guard lock(gFailuresLock);
  gFailures.push_back(std::move(failure));
}

std::vector<UsbOpenFailure> TakeUsbOpenFailures() {
  std::lock_guard lock(gFailuresLock);
  // Copying out and emptying happen under one lock, so a failure noted meanwhile is neither lost
  // nor taken twice.
  return std::exchange(gFailures, {});
}

std::string UsbOpenFailuresText(const std::vector<UsbOpenFailure>& failures) {
  std::string lines;
  std::vector<std::string> told;
  for (const UsbOpenFailure& f : failures) {
    // The first reason noted for a location wins; the count of distinct locations then picks the
    // singular or plural heading.
    if (std::find(told.begin(), told.end(), f.location) != told.end()) continue;
    told.push_back(f.location);
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", f.id.vendor, f.id.product);
    lines += "\n" + f.location + " (" + ids + "): " + f.reason;
  }
  if (lines.empty()) return {};
  return (told.size() == 1 ? "Velmo found a unit it could not open:" : "Velmo found units it could not open:") + lines +
         "\n\nVelmo needs read and write permission on a unit's USB device, which the udev rule "
         "packaging/70-velmo.rules gives (see \"Attaching a unit\" in the README), and no other "
         "program may hold the unit.";
}

std::vector<UsbId> ParseUsbIds(std::string_view text) {
  std::vector<UsbId> ids;
  size_t i = 0;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == ';' || text[i] == '\t')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ',' && text[j] != ' ' && text[j] != ';' && text[j] != '\t') ++j;
    std::string_view tok = text.substr(i, j - i);
    // Advances before the continue below, so a malformed token cannot stall the loop. Trailing
    // separators leave an empty token, dropped for having no colon.
    i = j;
    const size_t colon = tok.find(':');
    // Each side needs one to four characters, so its value fits 16 bits: "1a:2b3" has 2 and 3,
    // while "12345:1" has its colon at 5 and is dropped.
    if (colon == std::string_view::npos || colon == 0 || colon > 4 || tok.size() - colon - 1 == 0 ||
        tok.size() - colon - 1 > 4)
      continue;
    uint32_t v = 0, p = 0;
    bool ok = true;
    // A bad digit clears ok, and max keeps its -1 out of the unsigned sum. "1a" gives 1, then 1 *
    // 16 + 10 = 26.
    for (char c : tok.substr(0, colon)) ok = ok && hex(c) >= 0, v = v * 16 + static_cast<uint32_t>(std::max(0, hex(c)));
    for (char c : tok.substr(colon + 1))
      ok = ok && hex(c) >= 0, p = p * 16 + static_cast<uint32_t>(std::max(0, hex(c)));
    if (ok) ids.push_back({static_cast<uint16_t>(v), static_cast<uint16_t>(p)});
  }
  return ids;
}

std::vector<UsbId> UsbIdsFromProfile(std::string_view family) {
  return ParseUsbIds(Profile::App().GetString(kUsbSection, family, ""));
}

UsbResult FakeUsbUnit::Read(uint8_t* buf, size_t max, unsigned) {
  if (mGone) return {UsbStatus::Gone, 0};
  if (mReads.empty()) return {UsbStatus::Timeout, 0};
  const std::vector<uint8_t>& front = mReads.front();
  // A bulk transfer longer than the buffer is an overflow on real hardware; keep the rest
  // for the next read rather than lose it, so tests see every byte the peer sent. What was
  // read is skipped by an offset, not erased: a long transfer read in small pieces costs its
  // length, not its length squared.
  const size_t n = std::min(max, front.size() - mFrontRead);
  if (n) std::memcpy(buf, front.data() + mFrontRead, n);
  mFrontRead += n;
  // A 10-byte transfer read 4 at a time gives 4, 4 and 2, then leaves the queue. An empty transfer
  // gives Ok with 0 bytes, unlike an empty queue's Timeout.
  if (mFrontRead == front.size()) {
    mReads.pop_front();
    mFrontRead = 0;
  }
  return {UsbStatus::Ok, n};
}

UsbResult FakeUsbUnit::Write(const uint8_t* data, size_t n, unsigned) {
  if (mGone) return {UsbStatus::Gone, 0};
  if (mFailWrites) return {UsbStatus::WriteError, 0};
  mWrites.emplace_back(data, data + n);
  if (mOnWrite) mOnWrite(*this, data, n);
  // Clamped so the unsigned subtraction cannot wrap: 5 bytes short by 2 report 3, short by 8
  // report 0.
  const size_t written = mShortWriteBy >= n ? 0 : n - mShortWriteBy;
  return {UsbStatus::Ok, written};
}

std::vector<std::unique_ptr<UsbUnit>> FakeUsbTransport::OpenUnits(const std::vector<UsbId>&) {
  ++mOpenCalls;
  for (UsbOpenFailure& failure : mFailures) NoteUsbOpenFailure(std::move(failure));
  mFailures.clear();
  std::vector<std::unique_ptr<UsbUnit>> out;
  for (auto& u : mPending) out.push_back(std::move(u));
  mPending.clear();
  return out;
}

}  // namespace velmo
