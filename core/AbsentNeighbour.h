// The log line of a neighbour that is not there: a registry asked before the program installed its real
// neighbour (or after it took it back) answers with its absent class, and every call of that class reports
// here. Each call of each seam is logged at Error once per run, so a missing installation shows in the log
// without flooding it from a frame tick or a worker loop. Any thread.
#pragma once

// seam names the interface ("IRightNeighbours"), call the method ("RunSoundTest"). True when this call
// was the first of its kind, for a caller that adds a line of its own only then.
bool LogAbsentNeighbour(const char* seam, const char* call);

// The same for a call that answers: logs it and gives back answer, as in
// `return AbsentAnswer("ISongSessionHost", __func__, false);`.
template <typename Answer>
Answer AbsentAnswer(const char* seam, const char* call, Answer answer) {
    LogAbsentNeighbour(seam, call);
    return answer;
}
