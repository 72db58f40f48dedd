#pragma once
// A program with its data loaded, and a fake unit whose parameter answers a test scripts by
// (kind, item, argument byte of the group) before the program fixture's model answers.
#include <map>
#include <tuple>

#include "model/CKeygroupData.h"
#include "model/CProgramData.h"
#include "ProgramFixture.h"

namespace w26test {

class ListsFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    unit.mAnswerHook = [this](const Bytes& f) { return Answer(f); };
  }

  // Opens the memory and the data of program `name` (Piano 2 keygroups, Strings 1, Bass 3).
  w26::CProgramData* Load(const std::string& name) {
    Open();
    program = Program(name);
    if (!program) return nullptr;
    program->LoadProgramData();
    return program->GetProgramData();
  }
  CParameterList* KeygroupList(unsigned short keygroup, uint32_t id) {
    w26::CKeygroupData* k = program->GetProgramData()->GetKeygroup(keygroup);
    return k ? k->GetParamList(ParamListID(id)) : nullptr;
  }
  static CIntParameter* Param(CParameterList* list, uint8_t section, uint8_t item) {
    return list ? CIntParameter::FindParameterByID(list->GetParameterList(), section, item) : nullptr;
  }
  // Bodies (no header, no F7) sent since `from`.
  std::vector<Bytes> Since(size_t from) const { return Bodies(from); }
  size_t Mark() const { return unit.mFrames.size(); }

  // Get requests (commands 3, 7) of kinds 0x61/0x62 whose items have a scripted value are
  // answered from `values` (a group without one gets V::Byte(0)); sets answer 'D' unless
  // `refuseSets`. Everything else goes to the program fixture.
  std::optional<Bytes> Answer(const Bytes& f) {
    using namespace fakew26;
    if (f.size() < 11 || (f[4] != 0x61 && f[4] != 0x62) || values.empty()) return Hook(f);
    const uint8_t kind = f[4], cmd = f[5];
    if (cmd == 2 || cmd == 6) return refuseSets ? ErrorFrame(kind, cmd, 4) : ReplyFrame('D', kind, cmd);
    if (cmd != 3 && cmd != 7) return Hook(f);
    size_t at = (cmd == 7 || kind == 0x61) ? 11 : 10;
    const size_t last = f.size() - 1;
    Bytes out;
    size_t n = 0;
    for (; at < last && f[at] != 0 && at + 1 + f[at] <= last; at += 1 + f[at], ++n) {
      if (n >= answerCount) break;
      const uint8_t item = f[at + 1];
      const uint8_t arg = f[at] > 1 ? f[at + 2] : 0;
      auto it = values.find({kind, item, arg});
      if (it == values.end()) it = values.find({kind, item, 0xFF});
      const Bytes v = it != values.end() ? it->second : V::Byte(0);
      out.insert(out.end(), v.begin(), v.end());
    }
    return ReplyFrame('R', kind, cmd, out);
  }

  // (kind, item, argument byte or 0xFF for any) -> typed value.
  std::map<std::tuple<uint8_t, uint8_t, uint8_t>, Bytes> values;
  size_t answerCount = 1000;  // values answered per get request
  bool refuseSets = false;
  w26::CProgram* program = nullptr;
};

}  // namespace w26test
