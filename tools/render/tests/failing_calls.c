/* SPDX-License-Identifier: MIT */
/* Preloaded into the render tool by the output tests, system calls that fail
 * on purpose:
 *   - rename() fails with EIO when its new name ends in $VV_FAIL_RENAME_TO,
 *     as on a failing disk, midway through a commit;
 *   - with $VV_NO_TMPFILE set, open() refuses O_TMPFILE with EOPNOTSUPP, as
 *     file systems without unnamed files do. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int rename(const char *from, const char *to) {
    static int (*real)(const char *, const char *);
    const char *failing = getenv("VV_FAIL_RENAME_TO");
    size_t n = failing ? strlen(failing) : 0, m = strlen(to);
    if (n > 0 && m >= n && strcmp(to + m - n, failing) == 0) {
        errno = EIO;
        return -1;
    }
    if (!real) real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}

static int open_as(const char *symbol, const char *path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && getenv("VV_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int (*real)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, symbol);
    return real(path, flags, mode);
}

/* open and open64 alike; the mode is there with O_CREAT or O_TMPFILE. */
#define OPEN_AS(symbol)                                                        \
    int symbol(const char *path, int flags, ...) {                             \
        va_list args;                                                          \
        va_start(args, flags);                                                 \
        mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE    \
                          ? va_arg(args, mode_t)                               \
                          : 0;                                                 \
        va_end(args);                                                          \
        return open_as(#symbol, path, flags, mode);                            \
    }
OPEN_AS(open)
OPEN_AS(open64)
