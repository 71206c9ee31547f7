// RoomsSystem.cpp -- the per-frame dispatch of the rooms client.
#include "platform/net/RoomsSystem.h"

#include "platform/net/RoomsClient.h"

namespace engine {

void RoomsSystem::OnInputPoll() { RoomsClient::Get().Service(); }

}  // namespace engine
