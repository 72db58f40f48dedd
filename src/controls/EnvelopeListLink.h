#pragma once
// The parameter list an envelope editor is bound to. The list is not the editor's: when the
// list goes away first the link forgets it, so the editor never writes to a list that is gone,
// and the parameters are looked up afresh on every use, so a rebuilt chain is never read
// through an old pointer.
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"

class EnvelopeListLink : private CParameterListObserver {
 public:
  static constexpr unsigned char kSection = 97;

  EnvelopeListLink() = default;
  EnvelopeListLink(const EnvelopeListLink&) = delete;
  EnvelopeListLink& operator=(const EnvelopeListLink&) = delete;
  ~EnvelopeListLink() override { Attach(nullptr); }

  void Attach(CParameterList* list) {
    if (mpList) mpList->RemoveObserver(this);
    mpList = list;
    if (mpList) mpList->AddObserver(this);
  }
  CParameterList* List() const { return mpList; }
  CIntParameter* Find(unsigned char id) const {
    return mpList ? CIntParameter::FindParameterByID(mpList->GetParameterList(), kSection, id) : nullptr;
  }

 private:
  void OnParametersFreed(CParameterList*) override {}
  void OnParameterListDestroyed(CParameterList*) override { mpList = nullptr; }
  CParameterList* mpList = nullptr;
};
