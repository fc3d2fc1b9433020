// The reference host's import target as the plug-in sees it, for tests: the relay in front of a
// builder of entries, each call replayed at once on the calling thread.
#pragma once

#include "receiver/EntryBuilder.h"
#include "receiver/Relay.h"

#include <vector>

namespace mv72::host {

class HostTarget {
public:
    // `more` hear the calls after the builder (a trace).
    explicit HostTarget(std::vector<ReportWriter*> writers, std::vector<CallSink*> more = {},
                        InputWatcher* input = nullptr)
        : builder(std::move(writers), input),
          relay(Sinks(builder, more), Relay::Threading::Inline) {}

    // The relay first: a call it holds reaches the builder before the files end.
    void Finish(bool failed) {
        relay.Finish();
        builder.Finish(failed);
    }

    EntryBuilder builder;
    Relay relay;

private:
    static std::vector<CallSink*> Sinks(EntryBuilder& builder, std::vector<CallSink*> more) {
        more.insert(more.begin(), &builder);
        return more;
    }
};

} // namespace mv72::host
