#include "CVelmoMsg.h"

#include <cstring>

CVelmoMsg::CVelmoMsg() : CVelmoMsg(nullptr, kMinBufferSize, 0) {}

CVelmoMsg::CVelmoMsg(CNode* target, uint32_t bufferSize, uchar flag)
    : mpTarget(target), mBufferSize(bufferSize < kMinBufferSize ? kMinBufferSize : bufferSize), mFlag(flag) {
  mpData = new unsigned char[mBufferSize];
  std::memset(mpData, 0, mBufferSize);
}

CVelmoMsg::~CVelmoMsg() { delete[] mpData; }
