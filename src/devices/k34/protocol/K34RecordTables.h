/*
 * Constant data in two forms: tables of set records, and tables of request records that ask for
 * the same parameters under other codes. The fourth field, the parameter type, joins the two
 * forms, while the first two fields pick the record and the third gives the value's form. Row
 * position does not join them, because some request tables list the types in another order. Type
 * numbers start again for program, LFO, keygroup and zone, so a type means nothing without its
 * table.
 */
#pragma once
// The record messages' tables of the older family: which records each message carries, in
// the order they travel, and the value type each record reads or writes. The program data
// states every parameter by name against these (model/K34ParamTable.h) and fails to compile
// when a record here and its parameter's name there disagree.
#include "protocol/CNorvQ7750SysEx.h"

namespace VELMO_NS::k34records {

using R = SK34Record;

// Program records in message order; type = program parameter type.
inline constexpr R kProgramRecords[] = {
    {0x43, 0, R::S, 18}, {0x41, 0, R::U, 16}, {0x42, 0, R::U, 17}, {0x40, 0, R::U, 15}, {0x31, 0, R::S, 13},
    {0x71, 1, R::U, 25}, {0x72, 1, R::U, 26}, {0x72, 2, R::U, 27}, {0x72, 3, R::U, 28}, {0x70, 1, R::U, 23},
    {0x70, 2, R::U, 24}, {0x0D, 0, R::U, 29}, {0x44, 0, R::U, 21}, {0x20, 0, R::U, 0},  {0x23, 1, R::S, 7},
    {0x23, 2, R::S, 8},  {0x22, 1, R::U, 2},  {0x22, 2, R::U, 3},  {0x25, 1, R::S, 9},  {0x25, 2, R::S, 10},
    {0x25, 3, R::S, 11}, {0x24, 1, R::U, 4},  {0x24, 2, R::U, 5},  {0x24, 3, R::U, 6},  {0x21, 0, R::S, 1},
    {0x45, 0, R::U, 19}, {0x46, 0, R::U, 20}, {0x47, 0, R::U, 22}, {0x30, 0, R::S, 12}, {0x32, 0, R::U, 14},
};
// Ten of these codes come back in kLFO2Records with 2 as the second field, so a lookup by code
// alone would mix up the two LFOs. Only 0x54, 0x5C and 0x5D are LFO 1's own.
inline constexpr R kLFO1Records[] = {
    {0x50, 1, R::U, 0},  {0x51, 1, R::U, 1},  {0x52, 1, R::U, 2},  {0x53, 1, R::U, 3}, {0x56, 1, R::U, 4},
    {0x57, 1, R::S, 5},  {0x58, 1, R::U, 6},  {0x59, 1, R::S, 7},  {0x5A, 1, R::U, 8}, {0x5B, 1, R::S, 9},
    {0x54, 1, R::U, 10}, {0x5C, 1, R::U, 11}, {0x5D, 1, R::U, 12},
};
// Types run on from the first LFO: a shared code has its LFO 1 type plus 13, so 0x57 is type 5
// there and 18 here.
inline constexpr R kLFO2Records[] = {
    {0x50, 2, R::U, 13}, {0x51, 2, R::U, 14}, {0x52, 2, R::U, 15}, {0x53, 2, R::U, 16}, {0x56, 2, R::U, 17},
    {0x57, 2, R::S, 18}, {0x58, 2, R::U, 19}, {0x59, 2, R::S, 20}, {0x5A, 2, R::U, 21}, {0x5B, 2, R::S, 22},
    {0x55, 2, R::U, 23}, {0x5E, 2, R::U, 24}, {0x5F, 2, R::U, 25},
};
// Together with the next two tables this asks for each program type from 0 to 29 once. Codes lie 8
// above the set codes (0x20 becomes 0x28), except that 0x70 to 0x72 become 0x74 to 0x76. Type 29
// also changes its second field, from 0 when set to 1 here.
inline constexpr R kProgramRequest[] = {
    {0x28, 0, R::U, 0},  {0x29, 0, R::S, 1},  {0x2A, 1, R::U, 2},  {0x2B, 1, R::S, 7},  {0x2A, 2, R::U, 3},
    {0x2B, 2, R::S, 8},  {0x2C, 1, R::U, 4},  {0x2D, 1, R::S, 9},  {0x2C, 2, R::U, 5},  {0x2D, 2, R::S, 10},
    {0x2C, 3, R::U, 6},  {0x2D, 3, R::S, 11}, {0x74, 1, R::U, 23}, {0x74, 2, R::U, 24}, {0x75, 1, R::U, 25},
    {0x76, 1, R::U, 26}, {0x76, 2, R::U, 27}, {0x76, 3, R::U, 28}, {0x15, 1, R::U, 29},
};
inline constexpr R kProgramRequest2[] = {{0x38, 0, R::S, 12}, {0x39, 0, R::S, 13}, {0x3A, 0, R::U, 14}};
inline constexpr R kProgramRequest3[] = {
    {0x48, 0, R::U, 15}, {0x49, 0, R::U, 16}, {0x4A, 0, R::U, 17}, {0x4B, 0, R::S, 18},
    {0x4C, 0, R::U, 21}, {0x4D, 0, R::U, 19}, {0x4E, 0, R::U, 20}, {0x4F, 0, R::U, 22},
};
// One request covers both LFOs, though they are set through two tables. Each code is the set code
// plus 0x10: 0x5B with 2 becomes 0x6B with 2, still signed and still type 22.
inline constexpr R kLFORequest[] = {
    {0x60, 1, R::U, 0},  {0x61, 1, R::U, 1},  {0x62, 1, R::U, 2},  {0x63, 1, R::U, 3},  {0x66, 1, R::U, 4},
    {0x67, 1, R::S, 5},  {0x68, 1, R::U, 6},  {0x69, 1, R::S, 7},  {0x6A, 1, R::U, 8},  {0x6B, 1, R::S, 9},
    {0x64, 1, R::U, 10}, {0x6C, 1, R::U, 11}, {0x6D, 1, R::U, 12}, {0x60, 2, R::U, 13}, {0x61, 2, R::U, 14},
    {0x62, 2, R::U, 15}, {0x63, 2, R::U, 16}, {0x66, 2, R::U, 17}, {0x67, 2, R::S, 18}, {0x68, 2, R::U, 19},
    {0x69, 2, R::S, 20}, {0x6A, 2, R::U, 21}, {0x6B, 2, R::S, 22}, {0x65, 2, R::U, 23}, {0x6E, 2, R::U, 24},
    {0x6F, 2, R::U, 25},
};
inline constexpr R kGetProgNum[] = {{0x11, 1, R::U, 0}};

// Keygroup requests; types are keygroup parameter types.
inline constexpr R kKgReq1[] = {
    {0x0A, 0, R::U, kTypeLowKey}, {0x0B, 0, R::U, kTypeHighKey}, {0x0C, 0, R::U, 1}, {0x0F, 0, R::U, 2}};
// Codes are those of kKgRec2 plus 8, except for types 6 and 10, where 0x07 and 0x08 become 0x0D
// and 0x0E.
inline constexpr R kKgReq2[] = {{0x18, 0, R::S, 3}, {0x19, 0, R::S, 4}, {0x1A, 0, R::U, 5}, {0x0D, 0, R::U, 6},
                                {0x1B, 1, R::S, 7}, {0x1B, 2, R::S, 8}, {0x1C, 1, R::S, 9}, {0x0E, 0, R::U, 10}};
// Type 16 is asked for with 0x47, which is 0x10 above its set code; the other rows are 8 above
// theirs. kKgReq4 skips 0x47 accordingly.
inline constexpr R kKgReq3[] = {{0x29, 0, R::U, 11}, {0x2A, 0, R::U, 12}, {0x2B, 0, R::S, 13},
                                {0x2D, 0, R::U, 14}, {0x28, 0, R::U, 15}, {0x47, 0, R::S, 16},
                                {0x2C, 1, R::S, 17}, {0x2C, 2, R::S, 18}, {0x2C, 3, R::S, 19}};
inline constexpr R kKgReq4[] = {{0x40, 0, R::U, 20}, {0x41, 0, R::S, 21}, {0x42, 0, R::U, 22}, {0x43, 0, R::U, 23},
                                {0x44, 0, R::U, 24}, {0x45, 0, R::S, 25}, {0x46, 0, R::S, 26}, {0x48, 0, R::S, 27}};
inline constexpr R kKgReq5[] = {{0x58, 0, R::U, 28}, {0x59, 0, R::S, 29}, {0x5A, 0, R::U, 30}, {0x5B, 0, R::U, 31},
                                {0x5C, 0, R::U, 32}, {0x5D, 0, R::S, 33}, {0x5E, 0, R::S, 34}, {0x5F, 0, R::S, 35}};
inline constexpr R kKgReq6[] = {{0x68, 1, R::U, 36}, {0x68, 2, R::U, 37}, {0x68, 3, R::U, 38}, {0x68, 4, R::U, 39},
                                {0x69, 1, R::S, 40}, {0x6A, 0, R::S, 41}, {0x69, 4, R::S, 42}, {0x6C, 4, R::S, 43},
                                {0x6B, 1, R::U, 44}, {0x6B, 2, R::U, 45}, {0x6B, 3, R::U, 46}, {0x6B, 4, R::U, 47}};

// Keygroup records 2..6 (set ops).
inline constexpr R kKgRec2[] = {{0x10, 0, R::S, 3}, {0x11, 0, R::S, 4}, {0x12, 0, R::U, 5}, {0x07, 0, R::U, 6},
                                {0x13, 1, R::S, 7}, {0x13, 2, R::S, 8}, {0x14, 1, R::S, 9}, {0x08, 0, R::U, 10}};
inline constexpr R kKgRec3[] = {{0x21, 0, R::U, 11}, {0x22, 0, R::U, 12}, {0x23, 0, R::S, 13},
                                {0x25, 0, R::U, 14}, {0x20, 0, R::U, 15}, {0x37, 0, R::S, 16},
                                {0x24, 1, R::S, 17}, {0x24, 2, R::S, 18}, {0x24, 3, R::S, 19}};
// Type 21 travels last here but second in kKgReq4, so the two must be matched by type, not by
// index. Type 29 in the next table moves in the same way.
inline constexpr R kKgRec4[] = {{0x30, 0, R::U, 20}, {0x32, 0, R::U, 22}, {0x33, 0, R::U, 23}, {0x34, 0, R::U, 24},
                                {0x35, 0, R::S, 25}, {0x36, 0, R::S, 26}, {0x38, 0, R::S, 27}, {0x31, 0, R::S, 21}};
inline constexpr R kKgRec5[] = {{0x50, 0, R::U, 28}, {0x52, 0, R::U, 30}, {0x53, 0, R::U, 31}, {0x54, 0, R::U, 32},
                                {0x55, 0, R::S, 33}, {0x56, 0, R::S, 34}, {0x57, 0, R::S, 35}, {0x51, 0, R::S, 29}};
// Types 41 and 42 stand in the opposite order in kKgReq6. The second field is part of the key:
// 0x61 with 1 is type 40, with 4 it is type 42.
inline constexpr R kKgRec6[] = {{0x60, 1, R::U, 36}, {0x60, 2, R::U, 37}, {0x60, 3, R::U, 38}, {0x60, 4, R::U, 39},
                                {0x61, 1, R::S, 40}, {0x61, 4, R::S, 42}, {0x62, 0, R::S, 41}, {0x64, 4, R::S, 43},
                                {0x63, 1, R::U, 44}, {0x63, 2, R::U, 45}, {0x63, 3, R::U, 46}, {0x63, 4, R::U, 47}};

// Zone records (set ops); the 0x0D record carries the keygroup-wide flag word.
inline constexpr R kZoneRecords[] = {
    {0x02, kZoneSub, R::S, 0},
    {0x03, kZoneSub, R::U, 1},
    {0x04, kZoneSub, R::U, 2},
    {0x05, kZoneSub, R::S, 3},
    {0x06, kZoneSub, R::S, 4},
    {0x07, kZoneSub, R::S, 5},
    {0x08, kZoneSub, R::U, 6},
    {0x09, kZoneSub, R::U, 7},
    {0x0B, kZoneSub, R::U, 10},
    {0x0C, kZoneSub, R::U, 9},
    {0x0D, kZoneSub, R::U, kZoneFlagType},
    {0x0E, kZoneSub, R::U, 12},
    {0x0A, kZoneSub, R::S14, 8},
};
// Codes are the set codes plus 0x20. The S14 value, type 8, follows type 7 here but comes last in
// kZoneRecords, and 0x2D names type 11 where the set record names kZoneFlagType.
inline constexpr R kZoneRequest[] = {
    {0x22, kZoneSub, R::S, 0},   {0x23, kZoneSub, R::U, 1},  {0x24, kZoneSub, R::U, 2}, {0x25, kZoneSub, R::S, 3},
    {0x26, kZoneSub, R::S, 4},   {0x27, kZoneSub, R::S, 5},  {0x28, kZoneSub, R::U, 6}, {0x29, kZoneSub, R::U, 7},
    {0x2A, kZoneSub, R::S14, 8}, {0x2B, kZoneSub, R::U, 10}, {0x2C, kZoneSub, R::U, 9}, {0x2D, kZoneSub, R::U, 11},
    {0x2E, kZoneSub, R::U, 12},
};
// Type 0 is unsigned here but signed in kZoneRequest, so this row cannot simply be merged into
// that table.
inline constexpr R kZoneNameRequest[] = {{0x21, kZoneSub, R::U, 0}};

}  // namespace VELMO_NS::k34records
