// WebSystem.h -- drives every web request: one non-blocking curl multi poll per frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class WebRequest;

class WebSystem : public System {
public:
    WebSystem();
    // Requests still running finish as network errors ("Aborted").
    ~WebSystem() override;

    const char* name() const override { return "web"; }
    void OnInputPoll() override { Poll(); }

    // Advances transfers and finishes those that ended; never blocks. Tests without an
    // Engine call it directly.
    void Poll();
    size_t activeCount() const { return active_.size(); }

    // The live system requests attach to (one at a time), or null.
    static WebSystem* Current();

private:
    friend class WebRequest;
    bool Add(WebRequest& r);
    void Remove(WebRequest& r);

    void* multi_ = nullptr;  // CURLM*
    std::vector<WebRequest*> active_;
};

}  // namespace engine
