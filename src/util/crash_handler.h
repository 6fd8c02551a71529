// The SIGSEGV handler the programs install (util/crash_handler.cpp).
#pragma once

#include <csignal>

namespace quillan {

// Installs crit_err_hdlr for SIGSEGV, on an alternate signal stack so that a
// stack overflow is reported too.
void install_error_handler();
// Prints the signal, the faulting addresses and a backtrace to standard error
// and ends the process with status 1. Does not return.
void crit_err_hdlr(int sig_num, siginfo_t* info, void* ucontext);

}  // namespace quillan
