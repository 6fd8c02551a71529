// A process-wide stopwatch.
#pragma once


namespace quillan {

// A process-wide stopwatch: stop_time gives the microseconds since start_time.
void start_time();
long stop_time();

}  // namespace quillan
