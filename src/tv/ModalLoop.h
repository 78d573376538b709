#pragma once
// The loop under every modal run of the framework (a group's run, a menu, a mouse gesture, a
// window moved by keyboard, a question on the status line): fetch the next event, stop as soon
// as the application terminates, and otherwise let the run decide on the event whether it ends.
#include "tv/Application.h"

#include <optional>

namespace tv {

// Fetches events through `source` (its GetEvent, so a view's owners and the application see
// them as in any run) and hands each to `step`, which returns the run's result to end it or
// std::nullopt to go on. Gives std::nullopt when the application terminates (or the source is
// in none), before or after a fetch: the event that was fetched then is not handled.
template <class Result, class Step> std::optional<Result> RunModalLoop(View& source, Step&& step) {
    for (;;) {
        const Application* app = source.App();
        if (app == nullptr || app->Terminating()) {
            return std::nullopt;
        }
        Event event;
        source.GetEvent(event);
        if (app->Terminating()) {
            return std::nullopt;
        }
        if (std::optional<Result> end = step(event)) {
            return end;
        }
    }
}

} // namespace tv
