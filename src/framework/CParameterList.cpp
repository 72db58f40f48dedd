#include "framework/CParameterList.h"

#include <algorithm>

CParameterList::CParameterList(ParamListID id) {
  InitCParameterList();
  mID = id;
}

void CParameterList::InitCParameterList() {
  mID = eParamListNone;
  mpParams = nullptr;
}

CParameterList::~CParameterList() {
  DestroyParameters();
  // Observers are told after the chain is gone; each is unregistered before its call so that
  // it may do anything but touch this list.
  std::vector<CParameterListObserver*> observers;
  observers.swap(mObservers);
  for (CParameterListObserver* o : observers) o->OnParameterListDestroyed(this);
}

void CParameterList::OnBroadcast(CMsg*) {}

std::string CParameterList::GetParamValString(uint32_t section, uint32_t id) const {
  CIntParameter* p = CIntParameter::FindParameterByID(mpParams, uint8_t(section), uint8_t(id));
  if (!p) return std::string();
  char buffer[CIntParameter::kDisplaySize] = {};
  p->GetDisplayCharBuf(buffer);
  buffer[sizeof(buffer) - 1] = 0;
  return std::string(buffer);
}

void CParameterList::AddObserver(CParameterListObserver* observer) {
  if (observer && std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end())
    mObservers.push_back(observer);
}

void CParameterList::RemoveObserver(CParameterListObserver* observer) {
  mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
}

void CParameterList::NotifyFreed() {
  ++mGeneration;
  // An observer may remove itself (or others) while being told: work on a copy and skip
  // those no longer registered.
  const std::vector<CParameterListObserver*> observers = mObservers;
  for (CParameterListObserver* o : observers)
    if (std::find(mObservers.begin(), mObservers.end(), o) != mObservers.end()) o->OnParametersFreed(this);
}

void CParameterList::DestroyParameters() {
  if (!mpParams) return;
  NotifyFreed();
  CIntParameter* head = mpParams;
  mpParams = nullptr;
  CIntParameter::DestroyParameterList(head);
}

void CParameterList::SetParameterList(CIntParameter* head) {
  if (head == mpParams) return;
  DestroyParameters();
  mpParams = head;
  ++mGeneration;
}

CIntParameter* CParameterList::AddParameter(CIntParameter* p) {
  if (!p) return nullptr;
  if (!mpParams) {
    p->SetNextParameter(nullptr);
    SetParameterList(p);
  } else {
    mpParams->AppendParameterToList(p);
  }
  return p;
}

// ---- CParameterRef ----

void CParameterRef::Bind(CParameterList* list, unsigned char section, unsigned char item) {
  Unbind();
  mpList = list;
  mSection = section;
  mItem = item;
  mStale = true;
  if (mpList) mpList->AddObserver(this);
}

void CParameterRef::Unbind() {
  if (mpList) mpList->RemoveObserver(this);
  mpList = nullptr;
  mpParam = nullptr;
  mStale = true;
}

CIntParameter* CParameterRef::Get() {
  if (!mpList) return nullptr;
  if (mStale) {
    mpParam = CIntParameter::FindParameterByID(mpList->GetParameterList(), mSection, mItem);
    // A list being filled has no chain yet: keep looking until one appears.
    mStale = (mpParam == nullptr);
  }
  return mpParam;
}

void CParameterRef::OnParametersFreed(CParameterList*) {
  mpParam = nullptr;
  mStale = true;
}

void CParameterRef::OnParameterListDestroyed(CParameterList*) {
  mpList = nullptr;
  mpParam = nullptr;
  mStale = true;
}
