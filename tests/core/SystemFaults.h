#pragma once

// Faults of the system, made on purpose in a test's child process: a system call that fails with a
// chosen error, for this process and every process it starts from here on. Real file systems
// without unnamed files, or disks that fail a flush, are hard to come by on a test machine.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#include <cstdint>

namespace SystemFaults {

#if defined(__x86_64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
inline constexpr std::uint32_t kArch = 0;
#endif

// Makes system call `number` fail with `error`; with `flagArgument` >= 0, only when that argument
// has a bit of `flags` set. False when the kernel refuses.
inline bool Fail(long number, int error, int flagArgument = -1, std::uint32_t flags = 0) {
    if (kArch == 0) return false;
    const auto argument = static_cast<std::uint32_t>(offsetof(seccomp_data, args) +
                                                     8 * (flagArgument < 0 ? 0 : flagArgument));
    const auto otherwise = static_cast<std::uint8_t>(flagArgument < 0 ? 1 : 0);
    const std::uint32_t fail = SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & 0xFFFF);
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(number), 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument),
        // Without a flag test both ways lead to the failure.
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, flagArgument < 0 ? 0xFFFFFFFFu : flags, 1, otherwise),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, fail),
    };
    // The jumps count from the instruction after them: the last two are "allow" and "fail".
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// A file system without unnamed files, as FUSE exFAT is: O_TMPFILE gives EOPNOTSUPP.
inline bool NoUnnamedFiles() {
    // __O_TMPFILE without O_DIRECTORY, which plain folder opens carry too.
    constexpr std::uint32_t kTmpFileBit = 020000000;
    return Fail(SYS_openat, EOPNOTSUPP, 2, kTmpFileBit);
}

}  // namespace SystemFaults
