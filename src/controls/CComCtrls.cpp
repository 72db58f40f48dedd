#include "CComCtrls.h"

bool CComCtrls::Init() { return true; }
