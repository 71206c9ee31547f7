// WebTransferSlot.h -- what a browser transfer hands back to its request (web build only).
#pragma once

#include <string>

namespace engine {

struct WebTransferSlot {
    bool inFlight = false;  // a browser fetch is running for it
    bool ended = false;     // the answer (or the failure) is in
    bool orphaned = false;  // its request is gone; the fetch's end frees the slot
    bool tooLarge = false;
    unsigned short status = 0;  // HTTP status; 0 for a network error
    std::string body;
    std::string error;
};

}  // namespace engine
