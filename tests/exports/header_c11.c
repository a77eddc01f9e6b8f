/* SPDX-License-Identifier: MIT */
/* The public header compiles as C11, where it checks the records' layout. */
#include "vivavoru61.h"
