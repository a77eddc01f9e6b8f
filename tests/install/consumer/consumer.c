/* SPDX-License-Identifier: MIT */
/* A host program that only knows the installed package. */
#include <stdio.h>

#include <vivavoru61.h>

int main(void) {
    if (sqrt_int(1000000u) != 1000 || hypot_int(3, 4) != 5) {
        fprintf(stderr, "vivavoru61 answered wrongly\n");
        return 1;
    }
    printf("consumer: vivavoru61 works\n");
    return 0;
}
