#pragma once
// The older family's gallery host: a hub and one device on a fake unit attached directly to
// the device's USB link.
#include "model/CK34Device.h"
#include "FakeK34Unit.h"

namespace k34gallery {

k34::CK34Device* Device();
velmo::test::FakeK34Unit& Unit();

}  // namespace k34gallery
