#pragma once
// A started unit with its memory tree, and the unit's multis modelled further than the fake
// unit does on its own: per-part parameters, part count changes, part deletion, program
// assignment and the key-range and mute/solo rules a unit applies.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <optional>
#include <tuple>

#include "model/CFolderNode.h"
#include "model/CMemMltFolder.h"
#include "model/CMulti.h"
#include "model/CMultiPart.h"
#include "model/CMultiPartParamList.h"
#include "DeviceFixture.h"
#include "support/TestEnv.h"

namespace w26test {

namespace V = fakew26::V;

inline uint32_t Read28At(const Bytes& f, size_t at) {
  return f[at] | (f[at + 1] << 7) | (f[at + 2] << 14) | (uint32_t(f[at + 3]) << 21);
}
// 7-bit groups of a handle, least significant first.
inline Bytes H(uint32_t handle) {
  return {uint8_t(handle & 0x7F), uint8_t((handle >> 7) & 0x7F), uint8_t((handle >> 14) & 0x7F),
          uint8_t((handle >> 21) & 0x7F)};
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class MultiFixture : public DeviceFixture {
 protected:
  static constexpr uint8_t kNoPart = 0x7F;  // key of the multi-level parameters

  void SetUp() override {
    DeviceFixture::SetUp();
    // A hub whose application side also answers the save destination.
    hub.reset();
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&Callback, this);
    CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
    unit.mAnswerHook = [this](const Bytes& f) { return Answer(f); };
  }

  static uint32_t Callback(e_VelmoAppCallBackMsg code, void* arg, void* context) {
    auto* self = static_cast<MultiFixture*>(context);
    if (code == eCBGetSaveDestination) {
      auto* data = static_cast<SaveToData*>(arg);
      data->mSavePrograms = self->savePrograms;
      data->mpPath = self->saveDir.empty() ? nullptr : new std::string(self->saveDir);
    }
    if (code == eCBTransferFailed) self->failedPaths.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
    return HubCallback(code, arg, context);
  }

  void Open() {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(device->Expand(1), 1);
    ASSERT_NE(Multis(), nullptr);
  }
  w26::CMemMltFolder* Multis() {
    return device && device->GetChild() ? dynamic_cast<w26::CMemMltFolder*>(Child(device->GetChild(), "Multis"))
                                        : nullptr;
  }
  w26::CMulti* Multi(const std::string& name) { return dynamic_cast<w26::CMulti*>(Child(Multis(), name)); }
  fakew26::Item& UnitMulti(uint32_t handle) { return *unit.FindItem(0x18, handle); }

  // Sets the unit's parts of a multi: programs, and optionally their states.
  void SetUnitParts(uint32_t handle, std::vector<std::string> programs) {
    fakew26::Item& m = UnitMulti(handle);
    m.parts = uint8_t(programs.size());
    m.partPrograms = std::move(programs);
    m.partStates.assign(m.parts, 0);
  }

  // ---- The unit's per-part values ----
  static bool Signed(uint8_t item) { return item == 19 || item == 23 || item == 24; }
  int32_t& Value(uint32_t handle, uint8_t part, uint8_t item) { return values[{handle, part, item}]; }

  std::optional<Bytes> Answer(const Bytes& f) {
    if (f.size() < 12 || f[4] != 0x63) return std::nullopt;
    const uint8_t cmd = f[5];
    const uint32_t handle = Read28At(f, 6);
    fakew26::Item* multi = unit.FindItem(0x18, handle);
    if (!multi) return std::nullopt;
    const size_t last = f.size() - 1;
    if (cmd == 0) {
      const uint8_t item = f[11];
      if (item == 0x42 && f[10] >= 2) {
        const uint8_t p = f[12];
        if (p >= multi->parts) return fakew26::ErrorFrame(0x63, 0, 3);
        multi->partPrograms.erase(multi->partPrograms.begin() + p);
        multi->partStates.erase(multi->partStates.begin() + p);
        --multi->parts;
        return fakew26::ReplyFrame('D', 0x63, 0);
      }
      if (item == 0x43) {
        for (size_t p = multi->partPrograms.size(); p-- > 0 && multi->parts > 1;)
          if (multi->partPrograms[p].empty()) {
            multi->partPrograms.erase(multi->partPrograms.begin() + p);
            multi->partStates.erase(multi->partStates.begin() + p);
            --multi->parts;
          }
        return fakew26::ReplyFrame('D', 0x63, 0);
      }
      return std::nullopt;
    }
    if (cmd == 3) {
      Bytes payload;
      for (size_t p = 10; p < last;) {
        const uint8_t len = f[p], item = f[p + 1];
        if (item == 0x48) return std::nullopt;  // the fake unit's own
        if (item == 0x0F) {
          // 14 bits: a plain byte cannot carry 128 parts.
          const Bytes count = V::U14(multi->parts);
          payload.insert(payload.end(), count.begin(), count.end());
          p += 1 + len;
          continue;
        }
        const uint8_t part = len >= 2 ? f[p + 2] : kNoPart;
        if (part != kNoPart && part >= multi->parts) return fakew26::ErrorFrame(0x63, 3, 3);
        const int32_t v = Value(handle, part, item);
        const Bytes typed = Signed(item) ? V::Signed28(v) : V::U28(uint32_t(v));
        payload.insert(payload.end(), typed.begin(), typed.end());
        p += 1 + len;
      }
      return fakew26::ReplyFrame('R', 0x63, 3, payload);
    }
    if (cmd == 2) {
      for (size_t p = 10; p < last;) {
        const uint8_t len = f[p], item = f[p + 1];
        const uint8_t* d = &f[p + 2];
        if (item == 0x0F) {
          const unsigned total = d[0] | (d[1] << 7);
          multi->partPrograms.resize(total);
          multi->partStates.resize(total);
          multi->parts = uint8_t(std::min(total, 255u));
        } else if (item == 0x0A) {
          const uint8_t part = d[0];
          std::string name(reinterpret_cast<const char*>(d + 1));
          if (part >= multi->parts || rejectPrograms) return fakew26::ErrorFrame(0x63, 2, 3);
          multi->partPrograms[part] = name;
        } else if ((item == 3 || item == 8) && len == 5) {
          // The multi's own values: no part byte, 28 bits.
          Value(handle, kNoPart, item) = int32_t(Read28At(f, p + 2));
        } else if (len >= 3 && len <= 7) {
          // item, part, then the value in the width of its tag: a byte, 14 bits, a sign and
          // 14 bits, 28 bits, or a sign and 28 bits.
          const uint8_t part = d[0];
          const uint8_t* v0 = d + 1;
          int32_t v = 0;
          switch (len - 2) {
            case 1: v = v0[0]; break;
            case 2: v = v0[0] | (v0[1] << 7); break;
            case 3: v = (v0[1] | (v0[2] << 7)) * (v0[0] ? -1 : 1); break;
            case 4: v = int32_t(Read28At(f, p + 3)); break;
            case 5: v = int32_t(Read28At(f, p + 4)) * (v0[0] ? -1 : 1); break;
          }
          if (part >= multi->parts) return fakew26::ErrorFrame(0x63, 2, 3);
          Value(handle, part, item) = v;
          if (item == 27 && v < Value(handle, part, 26)) Value(handle, part, 27) = Value(handle, part, 26);
          if (item == 17 || item == 18) {
            // A solo on one part takes the solo off the others.
            uint8_t& s = multi->partStates[part];
            const uint8_t bit = item == 17 ? 1 : 2;
            s = v ? (s | bit) : (s & ~bit);
            if (item == 18 && v)
              for (size_t o = 0; o < multi->partStates.size(); ++o)
                if (o != part) multi->partStates[o] &= ~2;
          }
        }
        p += 1 + len;
      }
      return fakew26::ReplyFrame('D', 0x63, 2);
    }
    return std::nullopt;
  }

  // Accepts the next modal dialog with a text typed into its field (when given).
  void AnswerDialog(const char* field, std::string text, bool ok = true) {
    QTimer::singleShot(0, [field, text, ok] {
      QWidget* dlg = QApplication::activeModalWidget();
      ASSERT_NE(dlg, nullptr);
      if (field) dlg->findChild<QLineEdit*>(field)->setText(QString::fromStdString(text));
      dlg->findChild<QPushButton*>(ok ? "ok" : "cancel")->click();
    });
  }

  std::map<std::tuple<uint32_t, uint8_t, uint8_t>, int32_t> values;
  bool rejectPrograms = false;
  std::string saveDir;
  uchar savePrograms = 0;
  std::vector<std::string> failedPaths;
};

}  // namespace w26test
