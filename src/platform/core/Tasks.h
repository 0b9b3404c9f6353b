// Work kept off the frame. On the desktop each task runs on a thread of its own. The browser
// build has no threads (a page with them needs cross-origin isolation, which static hosts and
// game portals cannot give): there a task runs in steps on the main loop, at the next
// RunPending after it is due, between two frames.
#pragma once

#include <functional>

namespace platform::tasks {

// Whether tasks run on threads of their own (the desktop) or on the main loop (the browser).
bool Threaded();
// The threads a job that splits itself (nav mesh tiles) may use: 1 without threads.
int MaxWorkers();
// Runs `work` off the frame. It must not touch the world, which only the main thread uses;
// it hands its result back through what it captured (an atomic flag the frame polls).
void Run(std::function<void()> work);
// Without threads only: runs `work` on the main loop once `seconds` of real time have
// passed (a stand-in's answer delay). On the desktop it runs `work` on a thread after a sleep.
void RunAfter(float seconds, std::function<void()> work);
// Whether the main loop belongs to the browser: it holds frames to the display itself, and
// nothing on the main thread may sleep (a sleep there is a busy wait that freezes the page).
bool BrowserLoop();
// The main loop, between frames: runs the tasks that are due (none on the desktop). Tasks
// queued while it runs wait for the next call.
void RunPending();

}  // namespace platform::tasks
