#pragma once
// The signals with which the system ends a program: SIGTERM (logout, shutdown, kill), SIGINT
// (Ctrl+C in the terminal that started it) and SIGHUP (that terminal closed). Their default
// action ends the process on the spot, in the middle of whatever it does: a file half written
// beside its destination, the settings of the session never stored. Once watched, each of them
// only marks itself in a pipe (all a signal handler may safely do) and the event loop calls
// the handler given here on its next pass, where the program can end as it would on a close.
//
// A signal that was ignored when the program started (started with nohup, or in the
// background by a shell without job control) stays ignored.
#include <functional>

namespace velmo {

class EndSignals {
 public:
  // Watches the three signals; `onSignal` gets the signal's number on the calling thread's
  // event loop (several signals before it runs give one call, with the last). False when the
  // pipe cannot be made: the signals then keep their default action.
  static bool Watch(std::function<void(int)> onSignal);
  // Gives the signals back their default action (those found ignored stay ignored).
  static void Stop();
  // Whether Watch is in effect.
  static bool Watching();
};

}  // namespace velmo
