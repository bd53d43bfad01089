/*
 * Condenses the events that WatchRuntime recorded into one Regions, in a single pass after the
 * watched function has returned.
 */
#include "construct_observer.h"

#include "runtime_events.h"

bool RegionsAreObservable()
{
    return WatchedRuntime() != nullptr;
}

Regions ObserveRegions(const std::function<void()> &fn)
{
    Regions regions;
    for (const RuntimeEvent &event : WatchRuntime(fn)) {
        switch (event.kind) {
        case EventKind::Fork:
            // Counts add up over regions while requests overwrite: two regions of 2 threads each
            // give started 2, team_threads 4 and requested_threads 2.
            ++regions.started;
            regions.requested_threads = event.first;
            break;
        case EventKind::Enter:
            ++regions.team_threads;
            break;
        case EventKind::Arguments:
            regions.first_argument = event.words[0];
            regions.second_argument = event.words[1];
            break;
        case EventKind::Sections:
            regions.sections = event.first;
            break;
        default:
            break;
        }
    }
    return regions;
}
