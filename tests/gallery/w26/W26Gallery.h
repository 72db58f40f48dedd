#pragma once
// The newer family's gallery host: a hub with the family's plug-in entry points and one fake
// unit on the in-process USB back-end, started as the program starts it.
#include "model/CW26Device.h"
#include "FakeW26Unit.h"

namespace w26gallery {

w26::CW26Device* Device();
fakew26::FakeW26Unit& Unit();

}  // namespace w26gallery
