#pragma once
// The parameter chain of one editable unit of a device (a multi, a part, a sample, a page of
// a program's settings) under a list id. The list owns its chain; each plug-in derives one
// list class per unit and defines how its parameters are created, read and sent.
//
// Binding controls safely: a list's chain is freed when the list is rebuilt
// (CreateParameters) or destroyed. Anything that keeps a pointer to one of its parameters
// either
//   - holds a CParameterRef (below), which finds its parameter again after a rebuild and
//     answers null once the list has gone, or
//   - registers a CParameterListObserver and drops its pointers in OnParametersFreed, or
//   - remembers GetGeneration() when it binds and re-finds its parameter whenever the
//     generation has changed (only while the list itself is known to be alive).
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CIntParameter.h"
#include "framework/CListener.h"

// List ids: the device plug-ins define the values, one per kind of list.
enum ParamListID : uint32_t { eParamListNone = 0 };

class CParameterList;

// Told before a list's parameters are freed and when the list itself goes away.
class CParameterListObserver {
 public:
  virtual ~CParameterListObserver() = default;
  // Every parameter of the list is about to be deleted (a rebuild or the list's end): drop
  // all pointers to them. The list's new parameters, if any, exist once the call that
  // rebuilds the list has returned.
  virtual void OnParametersFreed(CParameterList* list) = 0;
  // The list itself is being destroyed: drop the list pointer too (the observer is already
  // unregistered).
  virtual void OnParameterListDestroyed(CParameterList* list) {}
};

class CParameterList : public CListener {
 public:
  explicit CParameterList(ParamListID id);
  CParameterList(const CParameterList&) = delete;
  CParameterList& operator=(const CParameterList&) = delete;
  // Tells the observers, then deletes the whole chain.
  ~CParameterList() override;

  // Virtual operations, in interface order after the destructor.
  void OnBroadcast(CMsg* msg) override;
  // Deletes any chain the list holds (DestroyParameters), then creates the list's parameters.
  virtual unsigned char CreateParameters() = 0;
  virtual unsigned char ReadFromDevice() = 0;
  virtual unsigned char WriteToDevice() = 0;

  ParamListID GetID() const { return mID; }
  CIntParameter* GetParameterList() const { return mpParams; }
  operator CIntParameter*() const { return mpParams; }

  // The display text of the first parameter whose section and item id equal the low bytes of
  // the arguments; empty when none matches.
  std::string GetParamValString(uint32_t section, uint32_t id) const;

  // Changes whenever the chain is replaced or freed: a pointer to a parameter taken under
  // another generation must not be used.
  uint64_t GetGeneration() const { return mGeneration; }
  void AddObserver(CParameterListObserver* observer);
  void RemoveObserver(CParameterListObserver* observer);

 protected:
  void InitCParameterList();
  // Tells the observers, deletes the chain and clears the head.
  void DestroyParameters();
  // Makes `head` the list's chain (the list owns it from now on); a different chain held
  // before is destroyed first.
  void SetParameterList(CIntParameter* head);
  // Appends one parameter to the chain (it becomes the head of an empty list); answers it.
  CIntParameter* AddParameter(CIntParameter* p);

  ParamListID mID;

 private:
  void NotifyFreed();

  CIntParameter* mpParams;
  uint64_t mGeneration = 0;
  std::vector<CParameterListObserver*> mObservers;
};

// A safe binding to one parameter of a list, by section and item id. Get() answers the
// parameter of the list's present chain (looked up again after a rebuild), or null when the
// list has no such parameter or has been destroyed. Not copyable; unbinds itself on
// destruction.
class CParameterRef : private CParameterListObserver {
 public:
  CParameterRef() = default;
  CParameterRef(CParameterList* list, unsigned char section, unsigned char item) { Bind(list, section, item); }
  CParameterRef(const CParameterRef&) = delete;
  CParameterRef& operator=(const CParameterRef&) = delete;
  ~CParameterRef() override { Unbind(); }

  void Bind(CParameterList* list, unsigned char section, unsigned char item);
  void Unbind();
  CIntParameter* Get();
  CParameterList* GetList() const { return mpList; }
  explicit operator bool() { return Get() != nullptr; }

 private:
  void OnParametersFreed(CParameterList* list) override;
  void OnParameterListDestroyed(CParameterList* list) override;

  CParameterList* mpList = nullptr;
  CIntParameter* mpParam = nullptr;
  bool mStale = true;
  unsigned char mSection = 0;
  unsigned char mItem = 0;
};
