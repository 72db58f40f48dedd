#pragma once
// The two-word payload that a broadcaster hands to its listeners.

class CMsg {
 public:
  CMsg() = default;
  CMsg(void* first, void* second) : mpFirst(first), mpSecond(second) {}
  CMsg(const CMsg&) = default;
  CMsg& operator=(const CMsg&) = default;
  virtual ~CMsg() = default;

  void* GetFirst() const { return mpFirst; }
  void* GetSecond() const { return mpSecond; }
  void SetFirst(void* p) { mpFirst = p; }
  void SetSecond(void* p) { mpSecond = p; }

  void* mpFirst = nullptr;
  void* mpSecond = nullptr;
};
