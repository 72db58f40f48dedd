#pragma once
// A program editor open on the fake unit with one of its pages shown, and the frames a page's
// keygroup parameters send.
#include "model/CKeygroupData.h"
#include "model/CProgramData.h"
#include "editors/CW26ProgramPage.h"
#include "EditorFixture.h"
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"

namespace w26test {

class PagesFixture : public EditorFixture {
 protected:
  // Opens the editor of `name` on page `number`; the page, or null.
  template <class Page>
  Page* OpenPage(const std::string& name, int number) {
    if (!OpenEditor(name)) return nullptr;
    editor->ShowPage(number);
    return dynamic_cast<Page*>(editor->GetPage(number));
  }
  w26::CKeygroupData* Keygroup() {
    w26::CProgramData* data = program ? program->GetProgramData() : nullptr;
    return data ? data->GetKeygroup(w26::CProgramData::kCurrent) : nullptr;
  }
  CParameterList* List(unsigned id) {
    w26::CKeygroupData* k = Keygroup();
    return k ? k->GetParamList(ParamListID(id)) : nullptr;
  }
  CIntParameter* Param(unsigned list, uint8_t item) {
    CParameterList* l = List(list);
    return l ? CIntParameter::FindParameterByID(l->GetParameterList(), 0x61, item) : nullptr;
  }
  // Stores a value as if the unit had sent it (nothing goes to the unit).
  void Store(unsigned list, uint8_t item, int32_t value) {
    if (CIntParameter* p = Param(list, item)) p->SetValueDirect(CParamVal(value));
  }
  // The frame a keygroup parameter change of the current keygroup sends.
  Bytes KeygroupSet(uint8_t item, Bytes value) const {
    return Cat({{0x61, 0x02}, H(program->GetHandle()), {0x00}, value});
  }
};

}  // namespace w26test
