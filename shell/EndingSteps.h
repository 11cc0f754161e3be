// The steps every end of the program takes before anything is taken down, whichever way it ends: the main
// window closed or the exit prompt answered, SIGINT, SIGTERM or SIGHUP (also a session's end), or the X
// display gone under it at a logout. What is being written is finished: the running recording's file gets its
// index and its true length, then the settings are saved. None of them needs the display, so the thread that
// found it gone runs them while the UI thread may never come back from it. Any thread; two calls at once take
// turns, and a second call finds the recording finished already.
#pragma once

namespace shell {

void RunEndingSteps();

}  // namespace shell
