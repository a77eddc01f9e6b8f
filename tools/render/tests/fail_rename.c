/* SPDX-License-Identifier: MIT */
/* Preloaded into the render tool by the output tests: rename() fails with
 * EIO when its new name ends in $VV_FAIL_RENAME_TO, as a rename of a full
 * or failing disk would, midway through a commit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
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
