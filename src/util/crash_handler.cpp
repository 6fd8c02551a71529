// The SIGSEGV handler the programs install. It runs in a process whose state
// may be broken (heap corrupted, stack exhausted), so it uses only
// async-signal-safe calls: write(2), backtrace_symbols_fd and _exit. Numbers and
// addresses are formatted by hand, the signal's name is looked up when the
// handler is installed, and the handler runs on its own stack so that a stack
// overflow is reported like any other fault.
#include "util/crash_handler.h"

#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillan {

namespace {

const int MAX_FRAMES = 50;
const size_t ALT_STACK_SIZE = 64 * 1024;

char g_signal_name[64];

void write_text(const char* text) {
    size_t len = 0;
    while (text[len])
        ++len;
    while (len > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, len);
        if (n <= 0)
            return;
        text += n;
        len -= static_cast<size_t>(n);
    }
}

void write_decimal(long value) {
    char buf[24];
    char* p = buf + sizeof buf;
    *--p = '\0';
    unsigned long v = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0)
        *--p = '-';
    write_text(p);
}

// As printf's %p writes it on this system: "(nil)" or 0x and lower-case hex.
void write_pointer(const void* address) {
    if (!address) {
        write_text("(nil)");
        return;
    }
    char buf[2 + 2 * sizeof(uintptr_t) + 1];
    char* p = buf + sizeof buf;
    *--p = '\0';
    uintptr_t v = reinterpret_cast<uintptr_t>(address);
    do {
        *--p = "0123456789abcdef"[v & 0xF];
        v >>= 4;
    } while (v);
    *--p = 'x';
    *--p = '0';
    write_text(p);
}

void* instruction_pointer(void* ucontext) {
    if (!ucontext)
        return nullptr;
    const ucontext_t* uc = static_cast<const ucontext_t*>(ucontext);
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

}  // namespace

void crit_err_hdlr(int sig_num, siginfo_t* info, void* ucontext) {
    void* caller_address = instruction_pointer(ucontext);

    write_text("signal ");
    write_decimal(sig_num);
    write_text(" (");
    write_text(g_signal_name[0] ? g_signal_name : "Unknown signal");
    write_text("), address is ");
    write_pointer(info ? info->si_addr : nullptr);
    write_text(" from ");
    write_pointer(caller_address);
    write_text("\n");

    void* frames[MAX_FRAMES];
    const int size = backtrace(frames, MAX_FRAMES);
    // Frame 1 is the signal trampoline; the faulting instruction says more.
    if (size > 1 && caller_address)
        frames[1] = caller_address;
    for (int i = 1; i < size; ++i) {
        write_text("[bt]: (");
        write_decimal(i);
        write_text(") ");
        backtrace_symbols_fd(&frames[i], 1, STDERR_FILENO);  // the frame's text and a newline
    }
    _exit(1);
}

namespace {
// The alternate signal stack. Never freed: it must outlive every later fault.
// Held here, not only by the kernel, so that a leak checker sees it in use.
void* volatile g_alt_stack = nullptr;
}  // namespace

void install_error_handler() {
    static bool alt_stack_installed = false;
    if (!alt_stack_installed) {
        void* stack_memory = std::malloc(ALT_STACK_SIZE);
        if (stack_memory) {
            stack_t ss;
            std::memset(&ss, 0, sizeof ss);
            ss.ss_sp = stack_memory;
            ss.ss_size = ALT_STACK_SIZE;
            ss.ss_flags = 0;
            if (sigaltstack(&ss, nullptr) == 0) {
                alt_stack_installed = true;
                g_alt_stack = stack_memory;
            } else {
                std::free(stack_memory);
            }
        }
    }

    // strsignal is not safe inside a handler: look the name up now.
    std::snprintf(g_signal_name, sizeof g_signal_name, "%s", strsignal(SIGSEGV));

    // The first backtrace call may load the unwinder library (dlopen and
    // malloc); do it now, while the process is sound.
    void* warm_up[2];
    (void)backtrace(warm_up, 2);

    struct sigaction sigact;
    std::memset(&sigact, 0, sizeof sigact);
    sigemptyset(&sigact.sa_mask);
    sigact.sa_sigaction = crit_err_hdlr;
    sigact.sa_flags = SA_RESTART | SA_SIGINFO | SA_ONSTACK;
    if (sigaction(SIGSEGV, &sigact, nullptr) != 0) {
        std::fprintf(stderr, "error setting signal handler for %d (%s)\n", SIGSEGV, strsignal(SIGSEGV));
        std::exit(1);
    }
}

}  // namespace quillan
