/*
 * Measures elapsed wall-clock time against one static start shared by both functions; it begins at
 * zero, so stop_time without start_time counts from the epoch.
 */
#include "util/timer.h"

#include <sys/time.h>

namespace quillan {

namespace {
struct timeval& timer_start() {
    static struct timeval start = {0, 0};
    return start;
}
}  // namespace

void start_time() {
    gettimeofday(&timer_start(), nullptr);
}

long stop_time() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    const struct timeval& start = timer_start();
    return (now.tv_sec - start.tv_sec) * 1000000L + (now.tv_usec - start.tv_usec);
}

}  // namespace quillan
