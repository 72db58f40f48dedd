#pragma once
// Envelope preset rows offered by the envelope preset combos of every editor: a name of up to
// 31 characters (zero-filled to 32 bytes) and the envelope's values.

struct SADSRTemplate {
  char mName[32];
  unsigned char mAttack;
  unsigned char mDecay;
  unsigned char mSustain;
  unsigned char mRelease;
};

// Rates and levels of the four stages: R1, L1, R2, L2, R3, L3, R4, L4.
struct SFourStageEnvTemplate {
  char mName[32];
  unsigned char mRate1, mLevel1;
  unsigned char mRate2, mLevel2;
  unsigned char mRate3, mLevel3;
  unsigned char mRate4, mLevel4;
};

extern const SADSRTemplate sADSRTemplate[20];
extern const SFourStageEnvTemplate sFourStageEnvTemplate[26];
